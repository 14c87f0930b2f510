<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Command</name>
    <message>
        <source>&amp;Open ...</source>
        <translation>&amp;Ouvrir ...</translation>
    </message>
    <message>
        <source>&amp;Close ...</source>
        <translation>&amp;Fermer ...</translation>
    </message>
    <message>
        <source>&amp;Large logs</source>
        <translation>&amp;Grands journaux</translation>
    </message>
    <message>
        <source>Log &amp;Format...</source>
        <translation>&amp;Format du journal...</translation>
    </message>
    <message>
        <source>Countries of &amp;Addresses</source>
        <translation>&amp;Pays des adresses</translation>
    </message>
    <message>
        <source>Country &amp;Database ...</source>
        <translation>&amp;Base des pays ...</translation>
    </message>
    <message>
        <source>Look Up &amp;Names</source>
        <translation>Rechercher les &amp;noms</translation>
    </message>
    <message>
        <source>Cancel Look-&amp;Up</source>
        <translation>Ann&amp;uler la recherche</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Fichier récent</translation>
    </message>
    <message>
        <source>E&amp;xit </source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>&amp;Aperçu avant impression</translation>
    </message>
    <message>
        <source>Print Set&amp;up...</source>
        <translation>&amp;Configuration de l’impression...</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>&amp;Find ...</source>
        <translation>&amp;Rechercher ...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Rechercher le &amp;suivant</translation>
    </message>
    <message>
        <source>&lt;- &amp;Back</source>
        <translation>&lt;- &amp;Retour</translation>
    </message>
    <message>
        <source>Refresh ...</source>
        <translation>Actualiser ...</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>Barre d’&amp;outils</translation>
    </message>
    <message>
        <source>History (Left Dbl Clk)</source>
        <translation>Historique (double clic gauche)</translation>
    </message>
    <message>
        <source>Subset </source>
        <translation>Sous-ensemble </translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>Suivi</translation>
    </message>
    <message>
        <source>7 point</source>
        <translation>7 points</translation>
    </message>
    <message>
        <source>8 point</source>
        <translation>8 points</translation>
    </message>
    <message>
        <source>9 point</source>
        <translation>9 points</translation>
    </message>
    <message>
        <source>10 point</source>
        <translation>10 points</translation>
    </message>
    <message>
        <source>11 point</source>
        <translation>11 points</translation>
    </message>
    <message>
        <source>12 point</source>
        <translation>12 points</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>30 char</source>
        <translation>30 caractères</translation>
    </message>
    <message>
        <source>40 char</source>
        <translation>40 caractères</translation>
    </message>
    <message>
        <source>50 char</source>
        <translation>50 caractères</translation>
    </message>
    <message>
        <source>60 char</source>
        <translation>60 caractères</translation>
    </message>
    <message>
        <source>70 char</source>
        <translation>70 caractères</translation>
    </message>
    <message>
        <source>80 char</source>
        <translation>80 caractères</translation>
    </message>
    <message>
        <source>1,000  lines</source>
        <translation>1 000  lignes</translation>
    </message>
    <message>
        <source>2,000  lines</source>
        <translation>2 000  lignes</translation>
    </message>
    <message>
        <source>5,000  lines</source>
        <translation>5 000  lignes</translation>
    </message>
    <message>
        <source>10,000  lines</source>
        <translation>10 000  lignes</translation>
    </message>
    <message>
        <source>20,000  lines</source>
        <translation>20 000  lignes</translation>
    </message>
    <message>
        <source>30,000  lines</source>
        <translation>30 000  lignes</translation>
    </message>
    <message>
        <source>20  items</source>
        <translation>20  éléments</translation>
    </message>
    <message>
        <source>30  items</source>
        <translation>30  éléments</translation>
    </message>
    <message>
        <source>40  items</source>
        <translation>40  éléments</translation>
    </message>
    <message>
        <source>50  items</source>
        <translation>50  éléments</translation>
    </message>
    <message>
        <source>100  items</source>
        <translation>100  éléments</translation>
    </message>
    <message>
        <source>200  items</source>
        <translation>200  éléments</translation>
    </message>
    <message>
        <source>All items</source>
        <translation>Tous les éléments</translation>
    </message>
    <message>
        <source>&amp;Hits</source>
        <translation>&amp;Accès</translation>
    </message>
    <message>
        <source>&amp;Bytes</source>
        <translation>&amp;Octets</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inversé</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Désactivé</translation>
    </message>
    <message>
        <source>O&amp;n</source>
        <translation>&amp;Activé</translation>
    </message>
    <message>
        <source>Add Item to Filter</source>
        <translation>Ajouter l’élément au filtre</translation>
    </message>
    <message>
        <source>Remove from Filter</source>
        <translation>Retirer du filtre</translation>
    </message>
    <message>
        <source>Hide &amp;Robots</source>
        <translation>Masquer les &amp;robots</translation>
    </message>
    <message>
        <source>&amp;Agent Rules...</source>
        <translation>Règles des a&amp;gents...</translation>
    </message>
    <message>
        <source>Quarvex &amp;Handbook</source>
        <translation>&amp;Manuel de Quarvex</translation>
    </message>
    <message>
        <source>&amp;About Quarvex</source>
        <translation>À &amp;propos de Quarvex</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Ite&amp;m</source>
        <translation>Élé&amp;ment</translation>
    </message>
    <message>
        <source>F&amp;ont</source>
        <translation>&amp;Police</translation>
    </message>
    <message>
        <source>&amp;Width</source>
        <translation>Lar&amp;geur</translation>
    </message>
    <message>
        <source>&amp;Length</source>
        <translation>L&amp;ongueur</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>&amp;Top</translation>
    </message>
    <message>
        <source>&amp;Count</source>
        <translation>&amp;Compte</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>T&amp;ri</translation>
    </message>
    <message>
        <source>F&amp;ilter</source>
        <translation>F&amp;iltre</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aid&amp;e</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Filter Off</source>
        <translation>Filtre désactivé</translation>
    </message>
    <message>
        <source>Filter On</source>
        <translation>Filtre activé</translation>
    </message>
</context>
</TS>
