<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>About Quarvex</source>
        <translation>Über Quarvex</translation>
    </message>
    <message>
        <source>   Quarvex is a log analyzer and data mine for your web site.        </source>
        <translation>   Quarvex ist ein Log-Analysator und eine Datenmine für Ihre Website.</translation>
    </message>
    <message>
        <source>   It shows statistics for each day, hour, visitor, web file, search </source>
        <translation>   Es zeigt Statistiken für jeden Tag, jede Stunde, jeden Besucher, jede</translation>
    </message>
    <message>
        <source>   engine and keywords, etc.  It allows tracking the activity of an  </source>
        <translation>   Webdatei, Suchmaschinen und Suchwörter usw. Es verfolgt die Aktivität</translation>
    </message>
    <message>
        <source>   item over a period of time.  It allows items to be sorted by      </source>
        <translation>   eines Eintrags über einen Zeitraum. Einträge lassen sich nach Namen</translation>
    </message>
    <message>
        <source>   name or ranked by number of hits.  It allows filtering of items.  </source>
        <translation>   sortieren oder nach der Zahl der Zugriffe ordnen und filtern.</translation>
    </message>
    <message>
        <source>   Quarvex reads Apache and nginx access logs in any line format,    </source>
        <translation>   Quarvex liest Zugriffslogs von Apache und nginx in jedem Zeilenformat,</translation>
    </message>
    <message>
        <source>   rotated sets and compressed files (gzip, bzip2, xz, zstd) as they </source>
        <translation>   rotierte Folgen und komprimierte Dateien (gzip, bzip2, xz, zstd), wie sie</translation>
    </message>
    <message>
        <source>   are.  Choose File &gt; Open, or drop the files on the window, then   </source>
        <translation>   sind. Wählen Sie Datei &gt; Öffnen oder ziehen Sie die Dateien auf das Fenster</translation>
    </message>
    <message>
        <source>   click on the report you want to view.  Double-click a line, or    </source>
        <translation>   und klicken Sie dann auf den gewünschten Bericht. Ein Doppelklick auf eine</translation>
    </message>
    <message>
        <source>   use the Item menu or the right mouse button, to show the history  </source>
        <translation>   Zeile, das Menü Eintrag oder die rechte Maustaste zeigt den Verlauf oder</translation>
    </message>
    <message>
        <source>   or tracking of its item.  Help &gt; Quarvex Handbook tells more.     </source>
        <translation>   die Verfolgung ihres Eintrags. Hilfe &gt; Quarvex-Handbuch sagt mehr.</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>&amp;Open ...</source>
        <translation>Ö&amp;ffnen ...</translation>
    </message>
    <message>
        <source>&amp;Close ...</source>
        <translation>&amp;Schließen ...</translation>
    </message>
    <message>
        <source>&amp;Large logs</source>
        <translation>&amp;Große Logs</translation>
    </message>
    <message>
        <source>Log &amp;Format...</source>
        <translation>Log-&amp;Format...</translation>
    </message>
    <message>
        <source>Countries of &amp;Addresses</source>
        <translation>Länder der &amp;Adressen</translation>
    </message>
    <message>
        <source>Country &amp;Database ...</source>
        <translation>Länder&amp;datenbank ...</translation>
    </message>
    <message>
        <source>Look Up &amp;Names</source>
        <translation>&amp;Namen nachschlagen</translation>
    </message>
    <message>
        <source>Cancel Look-&amp;Up</source>
        <translation>Nachschlagen a&amp;bbrechen</translation>
    </message>
    <message>
        <source>Follow Lo&amp;g</source>
        <translation>Log &amp;verfolgen</translation>
    </message>
    <message>
        <source>Update the report, history or tracking as lines are added to the log.</source>
        <translation>Den Bericht, den Verlauf oder die Verfolgung erneuern, während Zeilen zum Log hinzukommen.</translation>
    </message>
    <message>
        <source>Keep &amp;Snapshots</source>
        <translation>Schnappschüsse be&amp;halten</translation>
    </message>
    <message>
        <source>Keep a snapshot of big and followed logs, so that the next load reads only what was added.</source>
        <translation>Von großen und verfolgten Logs einen Schnappschuss behalten, damit das nächste Laden nur das Hinzugekommene liest.</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>E&amp;xit </source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Print Set&amp;up...</source>
        <translation>Drucker&amp;einrichtung...</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;Find ...</source>
        <translation>&amp;Suchen ...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>&lt;- &amp;Back</source>
        <translation>&lt;- &amp;Zurück</translation>
    </message>
    <message>
        <source>Refresh ...</source>
        <translation>Aktualisieren ...</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>History (Left Dbl Clk)</source>
        <translation>Verlauf (Doppelklick links)</translation>
    </message>
    <message>
        <source>Subset </source>
        <translation>Teilmenge </translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>Verfolgung</translation>
    </message>
    <message>
        <source>7 point</source>
        <translation>7 Punkt</translation>
    </message>
    <message>
        <source>8 point</source>
        <translation>8 Punkt</translation>
    </message>
    <message>
        <source>9 point</source>
        <translation>9 Punkt</translation>
    </message>
    <message>
        <source>10 point</source>
        <translation>10 Punkt</translation>
    </message>
    <message>
        <source>11 point</source>
        <translation>11 Punkt</translation>
    </message>
    <message>
        <source>12 point</source>
        <translation>12 Punkt</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variabel</translation>
    </message>
    <message>
        <source>30 char</source>
        <translation>30 Zeichen</translation>
    </message>
    <message>
        <source>40 char</source>
        <translation>40 Zeichen</translation>
    </message>
    <message>
        <source>50 char</source>
        <translation>50 Zeichen</translation>
    </message>
    <message>
        <source>60 char</source>
        <translation>60 Zeichen</translation>
    </message>
    <message>
        <source>70 char</source>
        <translation>70 Zeichen</translation>
    </message>
    <message>
        <source>80 char</source>
        <translation>80 Zeichen</translation>
    </message>
    <message>
        <source>1,000  lines</source>
        <translation>1.000  Zeilen</translation>
    </message>
    <message>
        <source>2,000  lines</source>
        <translation>2.000  Zeilen</translation>
    </message>
    <message>
        <source>5,000  lines</source>
        <translation>5.000  Zeilen</translation>
    </message>
    <message>
        <source>10,000  lines</source>
        <translation>10.000  Zeilen</translation>
    </message>
    <message>
        <source>20,000  lines</source>
        <translation>20.000  Zeilen</translation>
    </message>
    <message>
        <source>30,000  lines</source>
        <translation>30.000  Zeilen</translation>
    </message>
    <message>
        <source>20  items</source>
        <translation>20  Einträge</translation>
    </message>
    <message>
        <source>30  items</source>
        <translation>30  Einträge</translation>
    </message>
    <message>
        <source>40  items</source>
        <translation>40  Einträge</translation>
    </message>
    <message>
        <source>50  items</source>
        <translation>50  Einträge</translation>
    </message>
    <message>
        <source>100  items</source>
        <translation>100  Einträge</translation>
    </message>
    <message>
        <source>200  items</source>
        <translation>200  Einträge</translation>
    </message>
    <message>
        <source>All items</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>&amp;Hits</source>
        <translation>&amp;Zugriffe</translation>
    </message>
    <message>
        <source>&amp;Bytes</source>
        <translation>&amp;Bytes</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Umgekehrt</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Aus</translation>
    </message>
    <message>
        <source>O&amp;n</source>
        <translation>&amp;Ein</translation>
    </message>
    <message>
        <source>Add Item to Filter</source>
        <translation>Eintrag zum Filter hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Filter</source>
        <translation>Aus dem Filter entfernen</translation>
    </message>
    <message>
        <source>Hide &amp;Robots</source>
        <translation>&amp;Robots ausblenden</translation>
    </message>
    <message>
        <source>&amp;Agent Rules...</source>
        <translation>A&amp;gentenregeln...</translation>
    </message>
    <message>
        <source>Quarvex &amp;Handbook</source>
        <translation>Quarvex-&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;About Quarvex</source>
        <translation>Ü&amp;ber Quarvex</translation>
    </message>
    <message>
        <source>Open an existing Log File.</source>
        <translation>Eine vorhandene Logdatei öffnen.</translation>
    </message>
    <message>
        <source>Close the active Log File.</source>
        <translation>Die aktive Logdatei schließen.</translation>
    </message>
    <message>
        <source>Size the tables from the log file, so that logs of millions of lines load.</source>
        <translation>Die Tabellen nach der Logdatei bemessen, damit Logs mit Millionen Zeilen laden.</translation>
    </message>
    <message>
        <source>Choose the line format of the logs, or let their first lines tell it.</source>
        <translation>Das Zeilenformat der Logs wählen oder aus ihren ersten Zeilen erkennen lassen.</translation>
    </message>
    <message>
        <source>Place numeric visitors in countries with a geolocation database.</source>
        <translation>Numerische Besucher mit einer Geodatenbank Ländern zuordnen.</translation>
    </message>
    <message>
        <source>Choose the geolocation database (.mmdb or GeoIP .dat).</source>
        <translation>Die Geodatenbank wählen (.mmdb oder GeoIP .dat).</translation>
    </message>
    <message>
        <source>Look up the host names of numeric visitors after each load.</source>
        <translation>Nach jedem Laden die Hostnamen numerischer Besucher nachschlagen.</translation>
    </message>
    <message>
        <source>Stop looking up host names; the names found so far are used.</source>
        <translation>Die Namenssuche beenden; die bisher gefundenen Namen werden verwendet.</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Dieses Dokument öffnen</translation>
    </message>
    <message>
        <source>Quit the Quarvex program.</source>
        <translation>Das Programm Quarvex beenden.</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Ein neues Dokument anlegen</translation>
    </message>
    <message>
        <source>Print the active Report.</source>
        <translation>Den aktiven Bericht drucken.</translation>
    </message>
    <message>
        <source>Display full pages.</source>
        <translation>Ganze Seiten anzeigen.</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Drucker und Druckoptionen ändern</translation>
    </message>
    <message>
        <source>Copy the selected lines of the report.</source>
        <translation>Die gewählten Zeilen des Berichts kopieren.</translation>
    </message>
    <message>
        <source>Select every line of the report.</source>
        <translation>Alle Zeilen des Berichts auswählen.</translation>
    </message>
    <message>
        <source>Find a text in the report.</source>
        <translation>Einen Text im Bericht suchen.</translation>
    </message>
    <message>
        <source>Find the next line with the text.</source>
        <translation>Die nächste Zeile mit dem Text suchen.</translation>
    </message>
    <message>
        <source>Go Back to previous report. </source>
        <translation>Zurück zum vorigen Bericht. </translation>
    </message>
    <message>
        <source>Refresh the Report after resizing the window. </source>
        <translation>Den Bericht nach einer Größenänderung des Fensters neu aufbauen. </translation>
    </message>
    <message>
        <source>Show or hide the main toolbar.</source>
        <translation>Die Werkzeugleiste zeigen oder verbergen.</translation>
    </message>
    <message>
        <source>Show complete History for this item.</source>
        <translation>Den ganzen Verlauf dieses Eintrags zeigen.</translation>
    </message>
    <message>
        <source>Show a Subset History of this item within the current history.</source>
        <translation>Einen Teilverlauf dieses Eintrags im aktuellen Verlauf zeigen.</translation>
    </message>
    <message>
        <source>Track this Item over the whole time period.</source>
        <translation>Diesen Eintrag über den ganzen Zeitraum verfolgen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 7 points.</source>
        <translation>Die Schriftgröße des Berichts auf 7 Punkt setzen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 8 points.</source>
        <translation>Die Schriftgröße des Berichts auf 8 Punkt setzen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 9 points.</source>
        <translation>Die Schriftgröße des Berichts auf 9 Punkt setzen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 10 points.</source>
        <translation>Die Schriftgröße des Berichts auf 10 Punkt setzen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 11 points.</source>
        <translation>Die Schriftgröße des Berichts auf 11 Punkt setzen.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 12 points.</source>
        <translation>Die Schriftgröße des Berichts auf 12 Punkt setzen.</translation>
    </message>
    <message>
        <source>Adjust the width of the first column to fit the item, using the fixed value as a maximum.</source>
        <translation>Die Breite der ersten Spalte dem Eintrag anpassen, höchstens den festen Wert.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 30 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 30 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 40 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 40 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 50 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 50 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 60 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 60 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 70 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 70 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 80 characters.</source>
        <translation>Höchstbreite der ersten Spalte auf 80 Zeichen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 1,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 1.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 2,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 2.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 5,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 5.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 10,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 10.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 20,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 20.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Set Length of Report to 30,000 lines at most.</source>
        <translation>Länge des Berichts auf höchstens 30.000 Zeilen setzen.</translation>
    </message>
    <message>
        <source>Show only the Top 20 items for a summary report.</source>
        <translation>Nur die Top 20 Einträge eines Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show only the Top 30 items for a summary report.</source>
        <translation>Nur die Top 30 Einträge eines Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show only the Top 40 items for a summary report.</source>
        <translation>Nur die Top 40 Einträge eines Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show only the Top 50 items for a summary report.</source>
        <translation>Nur die Top 50 Einträge eines Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show only the Top 100 items for this summary report.</source>
        <translation>Nur die Top 100 Einträge dieses Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show only the Top 200 items for this summary report.</source>
        <translation>Nur die Top 200 Einträge dieses Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show All the items for a summary report.</source>
        <translation>Alle Einträge eines Übersichtsberichts zeigen.</translation>
    </message>
    <message>
        <source>Show Count as number of Hits to an item. </source>
        <translation>Zählung als Zahl der Zugriffe auf einen Eintrag zeigen. </translation>
    </message>
    <message>
        <source>Show Count as number of Bytes transferred.</source>
        <translation>Zählung als Zahl der übertragenen Bytes zeigen.</translation>
    </message>
    <message>
        <source>Turn Off the alphabetical Sort.  Rank the data by number of hits.</source>
        <translation>Die alphabetische Sortierung ausschalten.  Nach der Zahl der Zugriffe ordnen.</translation>
    </message>
    <message>
        <source>Sort the first column of the summary report in alphabetical order.</source>
        <translation>Die erste Spalte des Übersichtsberichts alphabetisch sortieren.</translation>
    </message>
    <message>
        <source>Sort on Reversed name.</source>
        <translation>Nach umgekehrtem Namen sortieren.</translation>
    </message>
    <message>
        <source>Turn Off the data Filter.</source>
        <translation>Den Datenfilter ausschalten.</translation>
    </message>
    <message>
        <source>Turn On the data Filter.</source>
        <translation>Den Datenfilter einschalten.</translation>
    </message>
    <message>
        <source>Add this Item to the Filter.</source>
        <translation>Diesen Eintrag dem Filter hinzufügen.</translation>
    </message>
    <message>
        <source>Remove this Item from the Filter.</source>
        <translation>Diesen Eintrag aus dem Filter entfernen.</translation>
    </message>
    <message>
        <source>Leave the records of robots and crawlers out of every report.</source>
        <translation>Die Einträge von Robotern und Crawlern in allen Berichten weglassen.</translation>
    </message>
    <message>
        <source>Choose the agent rules file that the next load classifies agents by.</source>
        <translation>Die Datei der Agentenregeln wählen, nach der das nächste Laden Agenten einordnet.</translation>
    </message>
    <message>
        <source>Open the handbook of the program.</source>
        <translation>Das Handbuch des Programms öffnen.</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen</translation>
    </message>
    <message>
        <source>&amp;Search crawlers</source>
        <translation>&amp;Suchmaschinen-Crawler</translation>
    </message>
    <message>
        <source>Leave the records of search crawlers out of every report.</source>
        <translation>Die Datensätze von Suchmaschinen-Crawlern aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>&amp;AI crawlers and fetchers</source>
        <translation>&amp;KI-Crawler und -Abrufer</translation>
    </message>
    <message>
        <source>Leave the records of AI crawlers and fetchers out of every report.</source>
        <translation>Die Datensätze von KI-Crawlern und -Abrufern aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>S&amp;EO and monitoring</source>
        <translation>S&amp;EO und Überwachung</translation>
    </message>
    <message>
        <source>Leave the records of SEO and monitoring robots out of every report.</source>
        <translation>Die Datensätze von SEO- und Überwachungs-Robots aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>&amp;Feed readers</source>
        <translation>&amp;Feedreader</translation>
    </message>
    <message>
        <source>Leave the records of feed readers out of every report.</source>
        <translation>Die Datensätze von Feedreadern aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>&amp;Tools and libraries</source>
        <translation>&amp;Werkzeuge und Bibliotheken</translation>
    </message>
    <message>
        <source>Leave the records of tools and libraries out of every report.</source>
        <translation>Die Datensätze von Werkzeugen und Bibliotheken aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>Security s&amp;canners</source>
        <translation>Sicherheits-S&amp;canner</translation>
    </message>
    <message>
        <source>Leave the records of security scanners out of every report.</source>
        <translation>Die Datensätze von Sicherheits-Scannern aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>&amp;Other robots</source>
        <translation>&amp;Andere Robots</translation>
    </message>
    <message>
        <source>Leave the records of the other robots out of every report.</source>
        <translation>Die Datensätze der anderen Robots aus jedem Bericht weglassen.</translation>
    </message>
    <message>
        <source>Filter List &amp;File...</source>
        <translation>Filterlisten-&amp;Datei...</translation>
    </message>
    <message>
        <source>Choose where the filter list is kept: beside each log, or in one file for every log.</source>
        <translation>Wählen, wo die Filterliste liegt: neben jedem Log oder in einer Datei für alle Logs.</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>&amp;Only matching lines</source>
        <translation>&amp;Nur passende Zeilen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>No line holds the text</source>
        <translation>Keine Zeile enthält den Text</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 Zeilen</translation>
    </message>
    <message>
        <source>%1 of %2 lines</source>
        <translation>%1 von %2 Zeilen</translation>
    </message>
</context>
<context>
    <name>Handbook</name>
    <message>
        <source>The handbook cannot be read: %1.</source>
        <translation>Das Handbuch kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>Quarvex Handbook</source>
        <translation>Quarvex-Handbuch</translation>
    </message>
    <message>
        <source>handbook.html</source>
        <translation>handbook_de.html</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Item (reversed)</source>
        <translation>Eintrag (umgekehrt)</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Hits</source>
        <translation>Zugriffe</translation>
    </message>
    <message>
        <source>Visitors</source>
        <translation>Besucher</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Ite&amp;m</source>
        <translation>&amp;Eintrag</translation>
    </message>
    <message>
        <source>F&amp;ont</source>
        <translation>&amp;Schrift</translation>
    </message>
    <message>
        <source>&amp;Width</source>
        <translation>B&amp;reite</translation>
    </message>
    <message>
        <source>&amp;Length</source>
        <translation>&amp;Länge</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>&amp;Top</translation>
    </message>
    <message>
        <source>&amp;Count</source>
        <translation>Z&amp;ählung</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>S&amp;ortierung</translation>
    </message>
    <message>
        <source>F&amp;ilter</source>
        <translation>F&amp;ilter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Hide Robots of C&amp;lass</source>
        <translation>Robots nach K&amp;lasse ausblenden</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Country Database</source>
        <translation>Länderdatenbank</translation>
    </message>
    <message>
        <source>Look-up of host names cancelled.</source>
        <translation>Suche der Hostnamen abgebrochen.</translation>
    </message>
    <message>
        <source>Most visitors are numeric addresses: File &gt; Countries of Addresses places them in countries, File &gt; Look Up Names finds their names.</source>
        <translation>Die meisten Besucher sind numerische Adressen: Datei &gt; Länder der Adressen ordnet sie Ländern zu, Datei &gt; Namen nachschlagen findet ihre Namen.</translation>
    </message>
    <message>
        <source>Looking up host names: %1 of %2 addresses (File &gt; Cancel Look-Up stops).</source>
        <translation>Hostnamen werden gesucht: %1 von %2 Adressen (Datei &gt; Suche abbrechen hält an).</translation>
    </message>
    <message>
        <source>Host names found for %1 addresses.</source>
        <translation>Hostnamen für %1 Adressen gefunden.</translation>
    </message>
    <message>
        <source>Agent Rules</source>
        <translation>Agentenregeln</translation>
    </message>
    <message>
        <source>%1
The filter changes are kept while the program runs: load a log of that folder again to save them.</source>
        <translation>%1
Die Filteränderungen bleiben erhalten, solange das Programm läuft: Laden Sie ein Log dieses Ordners erneut, um sie zu speichern.</translation>
    </message>
    <message>
        <source>Log Format</source>
        <translation>Log-Format</translation>
    </message>
    <message>
        <source>Line format (a preset, or an Apache LogFormat or nginx log_format string):</source>
        <translation>Zeilenformat (eine Vorgabe oder ein Apache-LogFormat- bzw. nginx-log_format-Text):</translation>
    </message>
    <message>
        <source>This format cannot be used: %1.</source>
        <translation>Dieses Format kann nicht verwendet werden: %1.</translation>
    </message>
    <message>
        <source>It is a folder.</source>
        <translation>Es ist ein Ordner.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>Cannot open the file %1.
%2</source>
        <translation>Die Datei %1 kann nicht geöffnet werden.
%2</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Typen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Loading cancelled: no log is open.</source>
        <translation>Laden abgebrochen: kein Log ist geöffnet.</translation>
    </message>
    <message>
        <source>This log is too large for the standard tables: choose File &gt; Large logs and open it again.</source>
        <translation>Dieses Log ist zu groß für die Standardtabellen: Wählen Sie Datei &gt; Große Logs und öffnen Sie es erneut.</translation>
    </message>
    <message>
        <source>The log is too large for the standard tables.</source>
        <translation>Das Log ist zu groß für die Standardtabellen.</translation>
    </message>
    <message>
        <source>Open with Large logs</source>
        <translation>Mit großen Logs öffnen</translation>
    </message>
    <message>
        <source>&amp;Export Report...</source>
        <translation>Bericht &amp;exportieren...</translation>
    </message>
    <message>
        <source>Write the report as CSV, JSON, HTML or plain text</source>
        <translation>Den Bericht als CSV, JSON, HTML oder reinen Text schreiben</translation>
    </message>
    <message>
        <source>Copy as C&amp;SV</source>
        <translation>Als C&amp;SV kopieren</translation>
    </message>
    <message>
        <source>Copy the selected items, or the whole report, as CSV</source>
        <translation>Die gewählten Einträge oder den ganzen Bericht als CSV kopieren</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Bericht exportieren</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Report written to %1.</source>
        <translation>Bericht nach %1 geschrieben.</translation>
    </message>
    <message>
        <source>Geolocation databases (*.mmdb *.dat);;All files (*)</source>
        <translation>Geolokalisierungsdatenbanken (*.mmdb *.dat);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Agent rules (*.yaml *.yml);;All Files (*)</source>
        <translation>Agentenregeln (*.yaml *.yml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Filter List File</source>
        <translation>Filterlisten-Datei</translation>
    </message>
    <message>
        <source>&amp;Beside each log (Quarvex.dat in its folder)</source>
        <translation>&amp;Neben jedem Log (Quarvex.dat in seinem Ordner)</translation>
    </message>
    <message>
        <source>In &amp;one file for every log:</source>
        <translation>In &amp;einer Datei für alle Logs:</translation>
    </message>
    <message>
        <source>Bro&amp;wse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>Log files (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;All Files (*)</source>
        <translation>Logdateien (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source> (+%1 files)</source>
        <translation> (+%1 Dateien)</translation>
    </message>
    <message>
        <source>Following the log.</source>
        <translation>Das Log wird verfolgt.</translation>
    </message>
    <message>
        <source>Update failed %1: %2</source>
        <translation>Erneuern fehlgeschlagen %1: %2</translation>
    </message>
    <message>
        <source>Updated %1, %2 new records</source>
        <translation>Erneuert %1, %2 neue Datensätze</translation>
    </message>
</context>
<context>
    <name>Period</name>
    <message>
        <source>Period</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Whole log</source>
        <translation>Ganzes Log</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Letzter Tag</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Letzte 7 Tage</translation>
    </message>
    <message>
        <source>A day of the list</source>
        <translation>Ein Tag der Liste</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigener</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Vorgabe:</translation>
    </message>
    <message>
        <source>&amp;Day:</source>
        <translation>&amp;Tag:</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Von:</translation>
    </message>
    <message>
        <source>&amp;To (not included):</source>
        <translation>&amp;Bis (ausschließlich):</translation>
    </message>
    <message>
        <source>&amp;Period</source>
        <translation>&amp;Zeitraum</translation>
    </message>
    <message>
        <source>&amp;Choose Period...</source>
        <translation>Zeitraum &amp;wählen...</translation>
    </message>
    <message>
        <source>Restrict the reports to a period of the log</source>
        <translation>Die Berichte auf einen Zeitraum des Logs beschränken</translation>
    </message>
    <message>
        <source>&amp;Narrow to Selected Day</source>
        <translation>Auf gewählten &amp;Tag beschränken</translation>
    </message>
    <message>
        <source>Restrict the reports to the day on the selected line</source>
        <translation>Die Berichte auf den Tag der gewählten Zeile beschränken</translation>
    </message>
    <message>
        <source>&amp;Previous Period</source>
        <translation>&amp;Voriger Zeitraum</translation>
    </message>
    <message>
        <source>Return to the period before this one</source>
        <translation>Zum Zeitraum vor diesem zurückkehren</translation>
    </message>
    <message>
        <source>&amp;Whole Log</source>
        <translation>&amp;Ganzes Log</translation>
    </message>
    <message>
        <source>Show the whole log again</source>
        <translation>Wieder das ganze Log zeigen</translation>
    </message>
    <message>
        <source>Period %1 to %2</source>
        <translation>Zeitraum %1 bis %2</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>Dieser Monat</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>Letzter Monat</translation>
    </message>
</context>
<context>
    <name>Sites</name>
    <message>
        <source>We&amp;b Sites</source>
        <translation>&amp;Websites</translation>
    </message>
    <message>
        <source>&amp;All Sites</source>
        <translation>&amp;Alle Websites</translation>
    </message>
    <message>
        <source>Show the records of every site again</source>
        <translation>Die Datensätze aller Websites wieder zeigen</translation>
    </message>
    <message>
        <source>Show the records of this site too, or no more</source>
        <translation>Die Datensätze dieser Website auch zeigen, oder nicht mehr</translation>
    </message>
    <message>
        <source>Sites %1</source>
        <translation>Websites %1</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Filter Off</source>
        <translation>Filter aus</translation>
    </message>
    <message>
        <source>Filter On</source>
        <translation>Filter ein</translation>
    </message>
</context>
</TS>
