<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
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
