<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>About</name>
    <message>
        <source>About Quarvex</source>
        <translation>Acerca de Quarvex</translation>
    </message>
    <message>
        <source>   Quarvex is a log analyzer and data mine for your web site.        </source>
        <translation>   Quarvex es un analizador de registros y una mina de datos para</translation>
    </message>
    <message>
        <source>   It shows statistics for each day, hour, visitor, web file, search </source>
        <translation>   su sitio web. Muestra estadísticas de cada día, hora, visitante,</translation>
    </message>
    <message>
        <source>   engine and keywords, etc.  It allows tracking the activity of an  </source>
        <translation>   archivo web, buscador, palabra clave, etc. Sigue la actividad de</translation>
    </message>
    <message>
        <source>   item over a period of time.  It allows items to be sorted by      </source>
        <translation>   un elemento durante un periodo. Los elementos se ordenan por</translation>
    </message>
    <message>
        <source>   name or ranked by number of hits.  It allows filtering of items.  </source>
        <translation>   nombre o se clasifican por número de accesos, y se filtran.</translation>
    </message>
    <message>
        <source>   Quarvex reads Apache and nginx access logs in any line format,    </source>
        <translation>   Quarvex lee tal cual los registros de acceso de Apache y nginx en</translation>
    </message>
    <message>
        <source>   rotated sets and compressed files (gzip, bzip2, xz, zstd) as they </source>
        <translation>   cualquier formato de línea, las series rotadas y los archivos comprimidos</translation>
    </message>
    <message>
        <source>   are.  Choose File &gt; Open, or drop the files on the window, then   </source>
        <translation>   (gzip, bzip2, xz, zstd). Elija Archivo &gt; Abrir, o suelte los archivos en</translation>
    </message>
    <message>
        <source>   click on the report you want to view.  Double-click a line, or    </source>
        <translation>   la ventana, y haga clic en el informe que quiera ver. Un doble clic en</translation>
    </message>
    <message>
        <source>   use the Item menu or the right mouse button, to show the history  </source>
        <translation>   una línea, el menú Elemento o el botón derecho muestra el historial o el</translation>
    </message>
    <message>
        <source>   or tracking of its item.  Help &gt; Quarvex Handbook tells more.     </source>
        <translation>   seguimiento de su elemento. Ayuda &gt; Manual de Quarvex dice más.</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>&amp;Open ...</source>
        <translation>&amp;Abrir ...</translation>
    </message>
    <message>
        <source>&amp;Close ...</source>
        <translation>&amp;Cerrar ...</translation>
    </message>
    <message>
        <source>&amp;Large logs</source>
        <translation>&amp;Registros grandes</translation>
    </message>
    <message>
        <source>Log &amp;Format...</source>
        <translation>&amp;Formato del registro...</translation>
    </message>
    <message>
        <source>Countries of &amp;Addresses</source>
        <translation>&amp;Países de las direcciones</translation>
    </message>
    <message>
        <source>Country &amp;Database ...</source>
        <translation>Base de &amp;datos de países ...</translation>
    </message>
    <message>
        <source>Look Up &amp;Names</source>
        <translation>Buscar &amp;nombres</translation>
    </message>
    <message>
        <source>Cancel Look-&amp;Up</source>
        <translation>Cancelar &amp;búsqueda</translation>
    </message>
    <message>
        <source>Follow Lo&amp;g</source>
        <translation>Se&amp;guir el registro</translation>
    </message>
    <message>
        <source>Update the report, history or tracking as lines are added to the log.</source>
        <translation>Actualizar el informe, el historial o el seguimiento a medida que se añaden líneas al registro.</translation>
    </message>
    <message>
        <source>Keep &amp;Snapshots</source>
        <translation>Guardar &amp;instantáneas</translation>
    </message>
    <message>
        <source>Keep a snapshot of big and followed logs, so that the next load reads only what was added.</source>
        <translation>Guardar una instantánea de los registros grandes y seguidos, para que la próxima carga lea solo lo añadido.</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Archivo reciente</translation>
    </message>
    <message>
        <source>E&amp;xit </source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>&amp;Vista previa</translation>
    </message>
    <message>
        <source>Print Set&amp;up...</source>
        <translation>&amp;Configurar impresión...</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
    <message>
        <source>&amp;Find ...</source>
        <translation>&amp;Buscar ...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Buscar &amp;siguiente</translation>
    </message>
    <message>
        <source>&lt;- &amp;Back</source>
        <translation>&lt;- &amp;Atrás</translation>
    </message>
    <message>
        <source>Refresh ...</source>
        <translation>Actualizar ...</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>Barra de &amp;herramientas</translation>
    </message>
    <message>
        <source>History (Left Dbl Clk)</source>
        <translation>Historial (doble clic izquierdo)</translation>
    </message>
    <message>
        <source>Subset </source>
        <translation>Subconjunto </translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>Seguimiento</translation>
    </message>
    <message>
        <source>7 point</source>
        <translation>7 puntos</translation>
    </message>
    <message>
        <source>8 point</source>
        <translation>8 puntos</translation>
    </message>
    <message>
        <source>9 point</source>
        <translation>9 puntos</translation>
    </message>
    <message>
        <source>10 point</source>
        <translation>10 puntos</translation>
    </message>
    <message>
        <source>11 point</source>
        <translation>11 puntos</translation>
    </message>
    <message>
        <source>12 point</source>
        <translation>12 puntos</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>30 char</source>
        <translation>30 caracteres</translation>
    </message>
    <message>
        <source>40 char</source>
        <translation>40 caracteres</translation>
    </message>
    <message>
        <source>50 char</source>
        <translation>50 caracteres</translation>
    </message>
    <message>
        <source>60 char</source>
        <translation>60 caracteres</translation>
    </message>
    <message>
        <source>70 char</source>
        <translation>70 caracteres</translation>
    </message>
    <message>
        <source>80 char</source>
        <translation>80 caracteres</translation>
    </message>
    <message>
        <source>1,000  lines</source>
        <translation>1.000  líneas</translation>
    </message>
    <message>
        <source>2,000  lines</source>
        <translation>2.000  líneas</translation>
    </message>
    <message>
        <source>5,000  lines</source>
        <translation>5.000  líneas</translation>
    </message>
    <message>
        <source>10,000  lines</source>
        <translation>10.000  líneas</translation>
    </message>
    <message>
        <source>20,000  lines</source>
        <translation>20.000  líneas</translation>
    </message>
    <message>
        <source>30,000  lines</source>
        <translation>30.000  líneas</translation>
    </message>
    <message>
        <source>20  items</source>
        <translation>20  elementos</translation>
    </message>
    <message>
        <source>30  items</source>
        <translation>30  elementos</translation>
    </message>
    <message>
        <source>40  items</source>
        <translation>40  elementos</translation>
    </message>
    <message>
        <source>50  items</source>
        <translation>50  elementos</translation>
    </message>
    <message>
        <source>100  items</source>
        <translation>100  elementos</translation>
    </message>
    <message>
        <source>200  items</source>
        <translation>200  elementos</translation>
    </message>
    <message>
        <source>All items</source>
        <translation>Todos los elementos</translation>
    </message>
    <message>
        <source>&amp;Hits</source>
        <translation>&amp;Accesos</translation>
    </message>
    <message>
        <source>&amp;Bytes</source>
        <translation>&amp;Bytes</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Invertido</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Desactivado</translation>
    </message>
    <message>
        <source>O&amp;n</source>
        <translation>Ac&amp;tivado</translation>
    </message>
    <message>
        <source>Add Item to Filter</source>
        <translation>Añadir elemento al filtro</translation>
    </message>
    <message>
        <source>Remove from Filter</source>
        <translation>Quitar del filtro</translation>
    </message>
    <message>
        <source>Hide &amp;Robots</source>
        <translation>Ocultar &amp;robots</translation>
    </message>
    <message>
        <source>&amp;Agent Rules...</source>
        <translation>Reglas de a&amp;gentes...</translation>
    </message>
    <message>
        <source>Quarvex &amp;Handbook</source>
        <translation>&amp;Manual de Quarvex</translation>
    </message>
    <message>
        <source>&amp;About Quarvex</source>
        <translation>A&amp;cerca de Quarvex</translation>
    </message>
    <message>
        <source>Open an existing Log File.</source>
        <translation>Abrir un archivo de registro existente.</translation>
    </message>
    <message>
        <source>Close the active Log File.</source>
        <translation>Cerrar el archivo de registro activo.</translation>
    </message>
    <message>
        <source>Size the tables from the log file, so that logs of millions of lines load.</source>
        <translation>Dimensionar las tablas según el archivo de registro, para cargar registros de millones de líneas.</translation>
    </message>
    <message>
        <source>Choose the line format of the logs, or let their first lines tell it.</source>
        <translation>Elegir el formato de línea de los registros, o deducirlo de sus primeras líneas.</translation>
    </message>
    <message>
        <source>Place numeric visitors in countries with a geolocation database.</source>
        <translation>Situar a los visitantes numéricos en países con una base de geolocalización.</translation>
    </message>
    <message>
        <source>Choose the geolocation database (.mmdb or GeoIP .dat).</source>
        <translation>Elegir la base de geolocalización (.mmdb o GeoIP .dat).</translation>
    </message>
    <message>
        <source>Look up the host names of numeric visitors after each load.</source>
        <translation>Buscar los nombres de host de los visitantes numéricos tras cada carga.</translation>
    </message>
    <message>
        <source>Stop looking up host names; the names found so far are used.</source>
        <translation>Detener la búsqueda de nombres de host; se usan los nombres hallados hasta ahora.</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Abrir este documento</translation>
    </message>
    <message>
        <source>Quit the Quarvex program.</source>
        <translation>Salir del programa Quarvex.</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Crear un documento nuevo</translation>
    </message>
    <message>
        <source>Print the active Report.</source>
        <translation>Imprimir el informe activo.</translation>
    </message>
    <message>
        <source>Display full pages.</source>
        <translation>Mostrar páginas completas.</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Cambiar la impresora y las opciones de impresión</translation>
    </message>
    <message>
        <source>Copy the selected lines of the report.</source>
        <translation>Copiar las líneas seleccionadas del informe.</translation>
    </message>
    <message>
        <source>Select every line of the report.</source>
        <translation>Seleccionar todas las líneas del informe.</translation>
    </message>
    <message>
        <source>Find a text in the report.</source>
        <translation>Buscar un texto en el informe.</translation>
    </message>
    <message>
        <source>Find the next line with the text.</source>
        <translation>Buscar la siguiente línea con el texto.</translation>
    </message>
    <message>
        <source>Go Back to previous report. </source>
        <translation>Volver al informe anterior. </translation>
    </message>
    <message>
        <source>Refresh the Report after resizing the window. </source>
        <translation>Actualizar el informe tras cambiar el tamaño de la ventana. </translation>
    </message>
    <message>
        <source>Show or hide the main toolbar.</source>
        <translation>Mostrar u ocultar la barra de herramientas.</translation>
    </message>
    <message>
        <source>Show complete History for this item.</source>
        <translation>Mostrar el historial completo de este elemento.</translation>
    </message>
    <message>
        <source>Show a Subset History of this item within the current history.</source>
        <translation>Mostrar un historial parcial de este elemento dentro del historial actual.</translation>
    </message>
    <message>
        <source>Track this Item over the whole time period.</source>
        <translation>Seguir este elemento durante todo el periodo.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 7 points.</source>
        <translation>Fijar el tamaño de letra del informe en 7 puntos.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 8 points.</source>
        <translation>Fijar el tamaño de letra del informe en 8 puntos.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 9 points.</source>
        <translation>Fijar el tamaño de letra del informe en 9 puntos.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 10 points.</source>
        <translation>Fijar el tamaño de letra del informe en 10 puntos.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 11 points.</source>
        <translation>Fijar el tamaño de letra del informe en 11 puntos.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 12 points.</source>
        <translation>Fijar el tamaño de letra del informe en 12 puntos.</translation>
    </message>
    <message>
        <source>Adjust the width of the first column to fit the item, using the fixed value as a maximum.</source>
        <translation>Ajustar el ancho de la primera columna al elemento, como máximo el valor fijo.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 30 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 30 caracteres.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 40 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 40 caracteres.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 50 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 50 caracteres.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 60 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 60 caracteres.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 70 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 70 caracteres.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 80 characters.</source>
        <translation>Fijar el ancho máximo de la primera columna en 80 caracteres.</translation>
    </message>
    <message>
        <source>Set Length of Report to 1,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 1.000 líneas.</translation>
    </message>
    <message>
        <source>Set Length of Report to 2,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 2.000 líneas.</translation>
    </message>
    <message>
        <source>Set Length of Report to 5,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 5.000 líneas.</translation>
    </message>
    <message>
        <source>Set Length of Report to 10,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 10.000 líneas.</translation>
    </message>
    <message>
        <source>Set Length of Report to 20,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 20.000 líneas.</translation>
    </message>
    <message>
        <source>Set Length of Report to 30,000 lines at most.</source>
        <translation>Limitar la longitud del informe a 30.000 líneas.</translation>
    </message>
    <message>
        <source>Show only the Top 20 items for a summary report.</source>
        <translation>Mostrar solo los 20 primeros elementos de un informe resumen.</translation>
    </message>
    <message>
        <source>Show only the Top 30 items for a summary report.</source>
        <translation>Mostrar solo los 30 primeros elementos de un informe resumen.</translation>
    </message>
    <message>
        <source>Show only the Top 40 items for a summary report.</source>
        <translation>Mostrar solo los 40 primeros elementos de un informe resumen.</translation>
    </message>
    <message>
        <source>Show only the Top 50 items for a summary report.</source>
        <translation>Mostrar solo los 50 primeros elementos de un informe resumen.</translation>
    </message>
    <message>
        <source>Show only the Top 100 items for this summary report.</source>
        <translation>Mostrar solo los 100 primeros elementos de este informe resumen.</translation>
    </message>
    <message>
        <source>Show only the Top 200 items for this summary report.</source>
        <translation>Mostrar solo los 200 primeros elementos de este informe resumen.</translation>
    </message>
    <message>
        <source>Show All the items for a summary report.</source>
        <translation>Mostrar todos los elementos de un informe resumen.</translation>
    </message>
    <message>
        <source>Show Count as number of Hits to an item. </source>
        <translation>Contar como número de accesos a un elemento. </translation>
    </message>
    <message>
        <source>Show Count as number of Bytes transferred.</source>
        <translation>Contar como número de bytes transferidos.</translation>
    </message>
    <message>
        <source>Turn Off the alphabetical Sort.  Rank the data by number of hits.</source>
        <translation>Desactivar el orden alfabético.  Clasificar por número de accesos.</translation>
    </message>
    <message>
        <source>Sort the first column of the summary report in alphabetical order.</source>
        <translation>Ordenar alfabéticamente la primera columna del informe resumen.</translation>
    </message>
    <message>
        <source>Sort on Reversed name.</source>
        <translation>Ordenar por el nombre invertido.</translation>
    </message>
    <message>
        <source>Turn Off the data Filter.</source>
        <translation>Desactivar el filtro de datos.</translation>
    </message>
    <message>
        <source>Turn On the data Filter.</source>
        <translation>Activar el filtro de datos.</translation>
    </message>
    <message>
        <source>Add this Item to the Filter.</source>
        <translation>Añadir este elemento al filtro.</translation>
    </message>
    <message>
        <source>Remove this Item from the Filter.</source>
        <translation>Quitar este elemento del filtro.</translation>
    </message>
    <message>
        <source>Leave the records of robots and crawlers out of every report.</source>
        <translation>Excluir de todos los informes los registros de robots y rastreadores.</translation>
    </message>
    <message>
        <source>Choose the agent rules file that the next load classifies agents by.</source>
        <translation>Elegir el archivo de reglas de agentes con el que la próxima carga clasifica los agentes.</translation>
    </message>
    <message>
        <source>Open the handbook of the program.</source>
        <translation>Abrir el manual del programa.</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Mostrar la información del programa, el número de versión y el copyright</translation>
    </message>
    <message>
        <source>&amp;Search crawlers</source>
        <translation>Rastreadores de &amp;buscadores</translation>
    </message>
    <message>
        <source>Leave the records of search crawlers out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los rastreadores de buscadores.</translation>
    </message>
    <message>
        <source>&amp;AI crawlers and fetchers</source>
        <translation>Rastreadores de &amp;IA</translation>
    </message>
    <message>
        <source>Leave the records of AI crawlers and fetchers out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los rastreadores y recolectores de IA.</translation>
    </message>
    <message>
        <source>S&amp;EO and monitoring</source>
        <translation>S&amp;EO y monitorización</translation>
    </message>
    <message>
        <source>Leave the records of SEO and monitoring robots out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los robots de SEO y monitorización.</translation>
    </message>
    <message>
        <source>&amp;Feed readers</source>
        <translation>&amp;Lectores de feeds</translation>
    </message>
    <message>
        <source>Leave the records of feed readers out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los lectores de feeds.</translation>
    </message>
    <message>
        <source>&amp;Tools and libraries</source>
        <translation>&amp;Herramientas y bibliotecas</translation>
    </message>
    <message>
        <source>Leave the records of tools and libraries out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de herramientas y bibliotecas.</translation>
    </message>
    <message>
        <source>Security s&amp;canners</source>
        <translation>Es&amp;cáneres de seguridad</translation>
    </message>
    <message>
        <source>Leave the records of security scanners out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los escáneres de seguridad.</translation>
    </message>
    <message>
        <source>&amp;Other robots</source>
        <translation>&amp;Otros robots</translation>
    </message>
    <message>
        <source>Leave the records of the other robots out of every report.</source>
        <translation>Dejar fuera de cada informe los registros de los demás robots.</translation>
    </message>
    <message>
        <source>Filter List &amp;File...</source>
        <translation>&amp;Archivo de la lista de filtros...</translation>
    </message>
    <message>
        <source>Choose where the filter list is kept: beside each log, or in one file for every log.</source>
        <translation>Elegir dónde se guarda la lista de filtros: junto a cada registro, o en un archivo para todos.</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>&amp;Only matching lines</source>
        <translation>&amp;Solo las líneas que coinciden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>No line holds the text</source>
        <translation>Ninguna línea contiene el texto</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 líneas</translation>
    </message>
    <message>
        <source>%1 of %2 lines</source>
        <translation>%1 de %2 líneas</translation>
    </message>
</context>
<context>
    <name>Handbook</name>
    <message>
        <source>The handbook cannot be read: %1.</source>
        <translation>No se puede leer el manual: %1.</translation>
    </message>
    <message>
        <source>Quarvex Handbook</source>
        <translation>Manual de Quarvex</translation>
    </message>
    <message>
        <source>handbook.html</source>
        <translation>handbook_es.html</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Item (reversed)</source>
        <translation>Elemento (invertido)</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Elemento</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Hits</source>
        <translation>Accesos</translation>
    </message>
    <message>
        <source>Visitors</source>
        <translation>Visitantes</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Ite&amp;m</source>
        <translation>Ele&amp;mento</translation>
    </message>
    <message>
        <source>F&amp;ont</source>
        <translation>&amp;Fuente</translation>
    </message>
    <message>
        <source>&amp;Width</source>
        <translation>Anc&amp;ho</translation>
    </message>
    <message>
        <source>&amp;Length</source>
        <translation>&amp;Longitud</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>&amp;Top</translation>
    </message>
    <message>
        <source>&amp;Count</source>
        <translation>&amp;Cuenta</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>O&amp;rden</translation>
    </message>
    <message>
        <source>F&amp;ilter</source>
        <translation>F&amp;iltro</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation>Barra de herramientas</translation>
    </message>
    <message>
        <source>Hide Robots of C&amp;lass</source>
        <translation>Ocultar robots por c&amp;lase</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Country Database</source>
        <translation>Base de países</translation>
    </message>
    <message>
        <source>Look-up of host names cancelled.</source>
        <translation>Búsqueda de nombres de host cancelada.</translation>
    </message>
    <message>
        <source>Most visitors are numeric addresses: File &gt; Countries of Addresses places them in countries, File &gt; Look Up Names finds their names.</source>
        <translation>La mayoría de los visitantes son direcciones numéricas: Archivo &gt; Países de las direcciones los sitúa en países, Archivo &gt; Buscar nombres halla sus nombres.</translation>
    </message>
    <message>
        <source>Looking up host names: %1 of %2 addresses (File &gt; Cancel Look-Up stops).</source>
        <translation>Buscando nombres de host: %1 de %2 direcciones (Archivo &gt; Cancelar búsqueda la detiene).</translation>
    </message>
    <message>
        <source>Host names found for %1 addresses.</source>
        <translation>Nombres de host hallados para %1 direcciones.</translation>
    </message>
    <message>
        <source>Agent Rules</source>
        <translation>Reglas de agentes</translation>
    </message>
    <message>
        <source>%1
The filter changes are kept while the program runs: load a log of that folder again to save them.</source>
        <translation>%1
Los cambios del filtro se conservan mientras el programa funciona: vuelva a cargar un registro de esa carpeta para guardarlos.</translation>
    </message>
    <message>
        <source>Log Format</source>
        <translation>Formato del registro</translation>
    </message>
    <message>
        <source>Line format (a preset, or an Apache LogFormat or nginx log_format string):</source>
        <translation>Formato de línea (uno predefinido, o una cadena LogFormat de Apache o log_format de nginx):</translation>
    </message>
    <message>
        <source>This format cannot be used: %1.</source>
        <translation>Este formato no se puede usar: %1.</translation>
    </message>
    <message>
        <source>It is a folder.</source>
        <translation>Es una carpeta.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>No es un archivo normal.</translation>
    </message>
    <message>
        <source>Cannot open the file %1.
%2</source>
        <translation>No se puede abrir el archivo %1.
%2</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Tipos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Loading cancelled: no log is open.</source>
        <translation>Carga cancelada: no hay ningún registro abierto.</translation>
    </message>
    <message>
        <source>This log is too large for the standard tables: choose File &gt; Large logs and open it again.</source>
        <translation>Este registro es demasiado grande para las tablas estándar: elija Archivo &gt; Registros grandes y ábralo de nuevo.</translation>
    </message>
    <message>
        <source>The log is too large for the standard tables.</source>
        <translation>El registro es demasiado grande para las tablas estándar.</translation>
    </message>
    <message>
        <source>Open with Large logs</source>
        <translation>Abrir con Registros grandes</translation>
    </message>
    <message>
        <source>&amp;Export Report...</source>
        <translation>&amp;Exportar informe...</translation>
    </message>
    <message>
        <source>Write the report as CSV, JSON, HTML or plain text</source>
        <translation>Escribir el informe como CSV, JSON, HTML o texto plano</translation>
    </message>
    <message>
        <source>Copy as C&amp;SV</source>
        <translation>Copiar como C&amp;SV</translation>
    </message>
    <message>
        <source>Copy the selected items, or the whole report, as CSV</source>
        <translation>Copiar los elementos seleccionados, o todo el informe, como CSV</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Exportar informe</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>Report written to %1.</source>
        <translation>Informe escrito en %1.</translation>
    </message>
    <message>
        <source>Geolocation databases (*.mmdb *.dat);;All files (*)</source>
        <translation>Bases de geolocalización (*.mmdb *.dat);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Agent rules (*.yaml *.yml);;All Files (*)</source>
        <translation>Reglas de agentes (*.yaml *.yml);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Filter List File</source>
        <translation>Archivo de la lista de filtros</translation>
    </message>
    <message>
        <source>&amp;Beside each log (Quarvex.dat in its folder)</source>
        <translation>&amp;Junto a cada registro (Quarvex.dat en su carpeta)</translation>
    </message>
    <message>
        <source>In &amp;one file for every log:</source>
        <translation>En &amp;un archivo para todos los registros:</translation>
    </message>
    <message>
        <source>Bro&amp;wse...</source>
        <translation>&amp;Examinar...</translation>
    </message>
    <message>
        <source>Log files (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;All Files (*)</source>
        <translation>Registros (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source> (+%1 files)</source>
        <translation> (+%1 archivos)</translation>
    </message>
    <message>
        <source>Following the log.</source>
        <translation>Siguiendo el registro.</translation>
    </message>
    <message>
        <source>Update failed %1: %2</source>
        <translation>Falló la actualización %1: %2</translation>
    </message>
    <message>
        <source>Updated %1, %2 new records</source>
        <translation>Actualizado %1, %2 registros nuevos</translation>
    </message>
</context>
<context>
    <name>Period</name>
    <message>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>Whole log</source>
        <translation>Registro completo</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Último día</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 días</translation>
    </message>
    <message>
        <source>A day of the list</source>
        <translation>Un día de la lista</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Predefinido:</translation>
    </message>
    <message>
        <source>&amp;Day:</source>
        <translation>&amp;Día:</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Desde:</translation>
    </message>
    <message>
        <source>&amp;To (not included):</source>
        <translation>&amp;Hasta (no incluido):</translation>
    </message>
    <message>
        <source>&amp;Period</source>
        <translation>&amp;Periodo</translation>
    </message>
    <message>
        <source>&amp;Choose Period...</source>
        <translation>&amp;Elegir periodo...</translation>
    </message>
    <message>
        <source>Restrict the reports to a period of the log</source>
        <translation>Limitar los informes a un periodo del registro</translation>
    </message>
    <message>
        <source>&amp;Narrow to Selected Day</source>
        <translation>&amp;Limitar al día seleccionado</translation>
    </message>
    <message>
        <source>Restrict the reports to the day on the selected line</source>
        <translation>Limitar los informes al día de la línea seleccionada</translation>
    </message>
    <message>
        <source>&amp;Previous Period</source>
        <translation>Periodo &amp;anterior</translation>
    </message>
    <message>
        <source>Return to the period before this one</source>
        <translation>Volver al periodo anterior a este</translation>
    </message>
    <message>
        <source>&amp;Whole Log</source>
        <translation>Registro &amp;completo</translation>
    </message>
    <message>
        <source>Show the whole log again</source>
        <translation>Mostrar de nuevo todo el registro</translation>
    </message>
    <message>
        <source>Period %1 to %2</source>
        <translation>Periodo del %1 al %2</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>Este mes</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>El mes pasado</translation>
    </message>
</context>
<context>
    <name>Sites</name>
    <message>
        <source>We&amp;b Sites</source>
        <translation>&amp;Sitios</translation>
    </message>
    <message>
        <source>&amp;All Sites</source>
        <translation>&amp;Todos los sitios</translation>
    </message>
    <message>
        <source>Show the records of every site again</source>
        <translation>Mostrar de nuevo los registros de todos los sitios</translation>
    </message>
    <message>
        <source>Show the records of this site too, or no more</source>
        <translation>Mostrar también los registros de este sitio, o dejar de mostrarlos</translation>
    </message>
    <message>
        <source>Sites %1</source>
        <translation>Sitios %1</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Filter Off</source>
        <translation>Filtro desactivado</translation>
    </message>
    <message>
        <source>Filter On</source>
        <translation>Filtro activado</translation>
    </message>
</context>
</TS>
