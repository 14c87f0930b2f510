<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
        <translation>&amp;Zählung</translation>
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
