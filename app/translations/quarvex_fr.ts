<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>About Quarvex</source>
        <translation>À propos de Quarvex</translation>
    </message>
    <message>
        <source>   Quarvex is a log analyzer and data mine for your web site.        </source>
        <translation>   Quarvex est un analyseur de journaux et une mine de données pour</translation>
    </message>
    <message>
        <source>   It shows statistics for each day, hour, visitor, web file, search </source>
        <translation>   votre site web. Il donne des statistiques pour chaque jour,</translation>
    </message>
    <message>
        <source>   engine and keywords, etc.  It allows tracking the activity of an  </source>
        <translation>   heure, visiteur, fichier web, moteur de recherche, mot-clé, etc.</translation>
    </message>
    <message>
        <source>   item over a period of time.  It allows items to be sorted by      </source>
        <translation>   Il suit l&apos;activité d&apos;un élément sur une période. Les éléments se</translation>
    </message>
    <message>
        <source>   name or ranked by number of hits.  It allows filtering of items.  </source>
        <translation>   trient par nom ou se classent par nombre d&apos;accès, et se filtrent.</translation>
    </message>
    <message>
        <source>   Quarvex reads Apache and nginx access logs in any line format,    </source>
        <translation>   Quarvex lit tels quels les journaux d&apos;accès d&apos;Apache et de nginx dans tout</translation>
    </message>
    <message>
        <source>   rotated sets and compressed files (gzip, bzip2, xz, zstd) as they </source>
        <translation>   format de ligne, les séries en rotation et les fichiers compressés (gzip,</translation>
    </message>
    <message>
        <source>   are.  Choose File &gt; Open, or drop the files on the window, then   </source>
        <translation>   bzip2, xz, zstd). Choisissez Fichier &gt; Ouvrir, ou déposez les fichiers sur</translation>
    </message>
    <message>
        <source>   click on the report you want to view.  Double-click a line, or    </source>
        <translation>   la fenêtre, puis cliquez sur le rapport voulu. Un double clic sur une</translation>
    </message>
    <message>
        <source>   use the Item menu or the right mouse button, to show the history  </source>
        <translation>   ligne, le menu Élément ou le bouton droit montre l&apos;historique ou le suivi</translation>
    </message>
    <message>
        <source>   or tracking of its item.  Help &gt; Quarvex Handbook tells more.     </source>
        <translation>   de son élément. Aide &gt; Manuel de Quarvex en dit plus.</translation>
    </message>
</context>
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
        <source>Follow Lo&amp;g</source>
        <translation>&amp;Suivre le journal</translation>
    </message>
    <message>
        <source>Update the report, history or tracking as lines are added to the log.</source>
        <translation>Mettre à jour le rapport, l&apos;historique ou le suivi à mesure que des lignes s&apos;ajoutent au journal.</translation>
    </message>
    <message>
        <source>Keep &amp;Snapshots</source>
        <translation>Garder des &amp;instantanés</translation>
    </message>
    <message>
        <source>Keep a snapshot of big and followed logs, so that the next load reads only what was added.</source>
        <translation>Garder un instantané des grands journaux et des journaux suivis, pour que le prochain chargement ne lise que ce qui a été ajouté.</translation>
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
        <translation>1&#x202f;000  lignes</translation>
    </message>
    <message>
        <source>2,000  lines</source>
        <translation>2&#x202f;000  lignes</translation>
    </message>
    <message>
        <source>5,000  lines</source>
        <translation>5&#x202f;000  lignes</translation>
    </message>
    <message>
        <source>10,000  lines</source>
        <translation>10&#x202f;000  lignes</translation>
    </message>
    <message>
        <source>20,000  lines</source>
        <translation>20&#x202f;000  lignes</translation>
    </message>
    <message>
        <source>30,000  lines</source>
        <translation>30&#x202f;000  lignes</translation>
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
    <message>
        <source>Open an existing Log File.</source>
        <translation>Ouvrir un fichier journal existant.</translation>
    </message>
    <message>
        <source>Close the active Log File.</source>
        <translation>Fermer le fichier journal actif.</translation>
    </message>
    <message>
        <source>Size the tables from the log file, so that logs of millions of lines load.</source>
        <translation>Dimensionner les tables d&apos;après le fichier journal, pour charger des journaux de millions de lignes.</translation>
    </message>
    <message>
        <source>Choose the line format of the logs, or let their first lines tell it.</source>
        <translation>Choisir le format de ligne des journaux, ou le déduire de leurs premières lignes.</translation>
    </message>
    <message>
        <source>Place numeric visitors in countries with a geolocation database.</source>
        <translation>Placer les visiteurs numériques dans des pays avec une base de géolocalisation.</translation>
    </message>
    <message>
        <source>Choose the geolocation database (.mmdb or GeoIP .dat).</source>
        <translation>Choisir la base de géolocalisation (.mmdb ou GeoIP .dat).</translation>
    </message>
    <message>
        <source>Look up the host names of numeric visitors after each load.</source>
        <translation>Rechercher les noms d&apos;hôte des visiteurs numériques après chaque chargement.</translation>
    </message>
    <message>
        <source>Stop looking up host names; the names found so far are used.</source>
        <translation>Arrêter la recherche des noms d&apos;hôte ; les noms déjà trouvés sont utilisés.</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Ouvrir ce document</translation>
    </message>
    <message>
        <source>Quit the Quarvex program.</source>
        <translation>Quitter le programme Quarvex.</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Créer un nouveau document</translation>
    </message>
    <message>
        <source>Print the active Report.</source>
        <translation>Imprimer le rapport actif.</translation>
    </message>
    <message>
        <source>Display full pages.</source>
        <translation>Afficher des pages entières.</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Changer l&apos;imprimante et les options d&apos;impression</translation>
    </message>
    <message>
        <source>Copy the selected lines of the report.</source>
        <translation>Copier les lignes sélectionnées du rapport.</translation>
    </message>
    <message>
        <source>Select every line of the report.</source>
        <translation>Sélectionner toutes les lignes du rapport.</translation>
    </message>
    <message>
        <source>Find a text in the report.</source>
        <translation>Chercher un texte dans le rapport.</translation>
    </message>
    <message>
        <source>Find the next line with the text.</source>
        <translation>Chercher la ligne suivante contenant le texte.</translation>
    </message>
    <message>
        <source>Go Back to previous report. </source>
        <translation>Revenir au rapport précédent. </translation>
    </message>
    <message>
        <source>Refresh the Report after resizing the window. </source>
        <translation>Actualiser le rapport après un redimensionnement de la fenêtre. </translation>
    </message>
    <message>
        <source>Show or hide the main toolbar.</source>
        <translation>Afficher ou masquer la barre d&apos;outils.</translation>
    </message>
    <message>
        <source>Show complete History for this item.</source>
        <translation>Afficher l&apos;historique complet de cet élément.</translation>
    </message>
    <message>
        <source>Show a Subset History of this item within the current history.</source>
        <translation>Afficher un historique partiel de cet élément dans l&apos;historique actuel.</translation>
    </message>
    <message>
        <source>Track this Item over the whole time period.</source>
        <translation>Suivre cet élément sur toute la période.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 7 points.</source>
        <translation>Régler la taille de police du rapport à 7 points.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 8 points.</source>
        <translation>Régler la taille de police du rapport à 8 points.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 9 points.</source>
        <translation>Régler la taille de police du rapport à 9 points.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 10 points.</source>
        <translation>Régler la taille de police du rapport à 10 points.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 11 points.</source>
        <translation>Régler la taille de police du rapport à 11 points.</translation>
    </message>
    <message>
        <source>Set the Font Size of the report to 12 points.</source>
        <translation>Régler la taille de police du rapport à 12 points.</translation>
    </message>
    <message>
        <source>Adjust the width of the first column to fit the item, using the fixed value as a maximum.</source>
        <translation>Ajuster la largeur de la première colonne à l&apos;élément, au plus la valeur fixe.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 30 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 30 caractères.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 40 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 40 caractères.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 50 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 50 caractères.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 60 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 60 caractères.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 70 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 70 caractères.</translation>
    </message>
    <message>
        <source>Set first column maximum width to 80 characters.</source>
        <translation>Régler la largeur maximale de la première colonne à 80 caractères.</translation>
    </message>
    <message>
        <source>Set Length of Report to 1,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 1&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Set Length of Report to 2,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 2&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Set Length of Report to 5,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 5&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Set Length of Report to 10,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 10&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Set Length of Report to 20,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 20&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Set Length of Report to 30,000 lines at most.</source>
        <translation>Limiter la longueur du rapport à 30&#x202f;000 lignes.</translation>
    </message>
    <message>
        <source>Show only the Top 20 items for a summary report.</source>
        <translation>N&apos;afficher que les 20 premiers éléments d&apos;un rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show only the Top 30 items for a summary report.</source>
        <translation>N&apos;afficher que les 30 premiers éléments d&apos;un rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show only the Top 40 items for a summary report.</source>
        <translation>N&apos;afficher que les 40 premiers éléments d&apos;un rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show only the Top 50 items for a summary report.</source>
        <translation>N&apos;afficher que les 50 premiers éléments d&apos;un rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show only the Top 100 items for this summary report.</source>
        <translation>N&apos;afficher que les 100 premiers éléments de ce rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show only the Top 200 items for this summary report.</source>
        <translation>N&apos;afficher que les 200 premiers éléments de ce rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show All the items for a summary report.</source>
        <translation>Afficher tous les éléments d&apos;un rapport de synthèse.</translation>
    </message>
    <message>
        <source>Show Count as number of Hits to an item. </source>
        <translation>Compter en nombre d&apos;accès à un élément. </translation>
    </message>
    <message>
        <source>Show Count as number of Bytes transferred.</source>
        <translation>Compter en nombre d&apos;octets transférés.</translation>
    </message>
    <message>
        <source>Turn Off the alphabetical Sort.  Rank the data by number of hits.</source>
        <translation>Désactiver le tri alphabétique.  Classer par nombre d&apos;accès.</translation>
    </message>
    <message>
        <source>Sort the first column of the summary report in alphabetical order.</source>
        <translation>Trier la première colonne du rapport de synthèse par ordre alphabétique.</translation>
    </message>
    <message>
        <source>Sort on Reversed name.</source>
        <translation>Trier sur le nom inversé.</translation>
    </message>
    <message>
        <source>Turn Off the data Filter.</source>
        <translation>Désactiver le filtre de données.</translation>
    </message>
    <message>
        <source>Turn On the data Filter.</source>
        <translation>Activer le filtre de données.</translation>
    </message>
    <message>
        <source>Add this Item to the Filter.</source>
        <translation>Ajouter cet élément au filtre.</translation>
    </message>
    <message>
        <source>Remove this Item from the Filter.</source>
        <translation>Retirer cet élément du filtre.</translation>
    </message>
    <message>
        <source>Leave the records of robots and crawlers out of every report.</source>
        <translation>Exclure de tous les rapports les enregistrements des robots et des crawlers.</translation>
    </message>
    <message>
        <source>Choose the agent rules file that the next load classifies agents by.</source>
        <translation>Choisir le fichier de règles d&apos;agents selon lequel le prochain chargement classe les agents.</translation>
    </message>
    <message>
        <source>Open the handbook of the program.</source>
        <translation>Ouvrir le manuel du programme.</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Afficher les informations du programme, le numéro de version et le copyright</translation>
    </message>
    <message>
        <source>&amp;Search crawlers</source>
        <translation>Robots des &amp;moteurs de recherche</translation>
    </message>
    <message>
        <source>Leave the records of search crawlers out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des robots des moteurs de recherche.</translation>
    </message>
    <message>
        <source>&amp;AI crawlers and fetchers</source>
        <translation>Robots d&apos;&amp;IA</translation>
    </message>
    <message>
        <source>Leave the records of AI crawlers and fetchers out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des robots et collecteurs d&apos;IA.</translation>
    </message>
    <message>
        <source>S&amp;EO and monitoring</source>
        <translation>S&amp;EO et surveillance</translation>
    </message>
    <message>
        <source>Leave the records of SEO and monitoring robots out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des robots de SEO et de surveillance.</translation>
    </message>
    <message>
        <source>&amp;Feed readers</source>
        <translation>&amp;Lecteurs de flux</translation>
    </message>
    <message>
        <source>Leave the records of feed readers out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des lecteurs de flux.</translation>
    </message>
    <message>
        <source>&amp;Tools and libraries</source>
        <translation>&amp;Outils et bibliothèques</translation>
    </message>
    <message>
        <source>Leave the records of tools and libraries out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des outils et bibliothèques.</translation>
    </message>
    <message>
        <source>Security s&amp;canners</source>
        <translation>S&amp;canners de sécurité</translation>
    </message>
    <message>
        <source>Leave the records of security scanners out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des scanners de sécurité.</translation>
    </message>
    <message>
        <source>&amp;Other robots</source>
        <translation>A&amp;utres robots</translation>
    </message>
    <message>
        <source>Leave the records of the other robots out of every report.</source>
        <translation>Exclure de chaque rapport les enregistrements des autres robots.</translation>
    </message>
    <message>
        <source>Filter List &amp;File...</source>
        <translation>&amp;Fichier de la liste de filtres...</translation>
    </message>
    <message>
        <source>Choose where the filter list is kept: beside each log, or in one file for every log.</source>
        <translation>Choisir où la liste de filtres est gardée : à côté de chaque journal, ou dans un seul fichier pour tous.</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>&amp;Only matching lines</source>
        <translation>&amp;Seulement les lignes correspondantes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Chercher :</translation>
    </message>
    <message>
        <source>No line holds the text</source>
        <translation>Aucune ligne ne contient le texte</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 lignes</translation>
    </message>
    <message>
        <source>%1 of %2 lines</source>
        <translation>%1 sur %2 lignes</translation>
    </message>
</context>
<context>
    <name>Handbook</name>
    <message>
        <source>The handbook cannot be read: %1.</source>
        <translation>Le manuel ne peut pas être lu : %1.</translation>
    </message>
    <message>
        <source>Quarvex Handbook</source>
        <translation>Manuel de Quarvex</translation>
    </message>
    <message>
        <source>handbook.html</source>
        <translation>handbook_fr.html</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Item (reversed)</source>
        <translation>Élément (inversé)</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Élément</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Octets</translation>
    </message>
    <message>
        <source>Hits</source>
        <translation>Accès</translation>
    </message>
    <message>
        <source>Visitors</source>
        <translation>Visiteurs</translation>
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
        <translation>Po&amp;lice</translation>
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
    <message>
        <source>Main toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Hide Robots of C&amp;lass</source>
        <translation>Masquer les robots par c&amp;lasse</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Country Database</source>
        <translation>Base des pays</translation>
    </message>
    <message>
        <source>Look-up of host names cancelled.</source>
        <translation>Recherche des noms d&apos;hôte annulée.</translation>
    </message>
    <message>
        <source>Most visitors are numeric addresses: File &gt; Countries of Addresses places them in countries, File &gt; Look Up Names finds their names.</source>
        <translation>La plupart des visiteurs sont des adresses numériques : Fichier &gt; Pays des adresses les place dans des pays, Fichier &gt; Rechercher les noms trouve leurs noms.</translation>
    </message>
    <message>
        <source>Looking up host names: %1 of %2 addresses (File &gt; Cancel Look-Up stops).</source>
        <translation>Recherche des noms d&apos;hôte : %1 sur %2 adresses (Fichier &gt; Annuler la recherche l&apos;arrête).</translation>
    </message>
    <message>
        <source>Host names found for %1 addresses.</source>
        <translation>Noms d&apos;hôte trouvés pour %1 adresses.</translation>
    </message>
    <message>
        <source>Agent Rules</source>
        <translation>Règles d&apos;agents</translation>
    </message>
    <message>
        <source>%1
The filter changes are kept while the program runs: load a log of that folder again to save them.</source>
        <translation>%1
Les modifications du filtre sont gardées tant que le programme tourne : rechargez un journal de ce dossier pour les enregistrer.</translation>
    </message>
    <message>
        <source>Log Format</source>
        <translation>Format du journal</translation>
    </message>
    <message>
        <source>Line format (a preset, or an Apache LogFormat or nginx log_format string):</source>
        <translation>Format de ligne (un préréglage, ou une chaîne LogFormat d&apos;Apache ou log_format de nginx) :</translation>
    </message>
    <message>
        <source>This format cannot be used: %1.</source>
        <translation>Ce format ne peut pas être utilisé : %1.</translation>
    </message>
    <message>
        <source>It is a folder.</source>
        <translation>C&apos;est un dossier.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>Cannot open the file %1.
%2</source>
        <translation>Impossible d&apos;ouvrir le fichier %1.
%2</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Types</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Loading cancelled: no log is open.</source>
        <translation>Chargement annulé : aucun journal n&apos;est ouvert.</translation>
    </message>
    <message>
        <source>This log is too large for the standard tables: choose File &gt; Large logs and open it again.</source>
        <translation>Ce journal est trop grand pour les tables standard : choisissez Fichier &gt; Grands journaux et rouvrez-le.</translation>
    </message>
    <message>
        <source>The log is too large for the standard tables.</source>
        <translation>Le journal est trop grand pour les tables standard.</translation>
    </message>
    <message>
        <source>Open with Large logs</source>
        <translation>Ouvrir avec Grands journaux</translation>
    </message>
    <message>
        <source>&amp;Export Report...</source>
        <translation>&amp;Exporter le rapport...</translation>
    </message>
    <message>
        <source>Write the report as CSV, JSON, HTML or plain text</source>
        <translation>Écrire le rapport en CSV, JSON, HTML ou texte brut</translation>
    </message>
    <message>
        <source>Copy as C&amp;SV</source>
        <translation>Copier en C&amp;SV</translation>
    </message>
    <message>
        <source>Copy the selected items, or the whole report, as CSV</source>
        <translation>Copier les éléments sélectionnés, ou tout le rapport, en CSV</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Exporter le rapport</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>Report written to %1.</source>
        <translation>Rapport écrit dans %1.</translation>
    </message>
    <message>
        <source>Geolocation databases (*.mmdb *.dat);;All files (*)</source>
        <translation>Bases de géolocalisation (*.mmdb *.dat);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Agent rules (*.yaml *.yml);;All Files (*)</source>
        <translation>Règles d&apos;agents (*.yaml *.yml);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Filter List File</source>
        <translation>Fichier de la liste de filtres</translation>
    </message>
    <message>
        <source>&amp;Beside each log (Quarvex.dat in its folder)</source>
        <translation>À &amp;côté de chaque journal (Quarvex.dat dans son dossier)</translation>
    </message>
    <message>
        <source>In &amp;one file for every log:</source>
        <translation>Dans &amp;un seul fichier pour tous les journaux :</translation>
    </message>
    <message>
        <source>Bro&amp;wse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <source>Log files (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;All Files (*)</source>
        <translation>Journaux (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source> (+%1 files)</source>
        <translation> (+%1 fichiers)</translation>
    </message>
    <message>
        <source>Following the log.</source>
        <translation>Suivi du journal.</translation>
    </message>
    <message>
        <source>Update failed %1: %2</source>
        <translation>Échec de la mise à jour %1 : %2</translation>
    </message>
    <message>
        <source>Updated %1, %2 new records</source>
        <translation>Mis à jour %1, %2 nouveaux enregistrements</translation>
    </message>
</context>
<context>
    <name>Period</name>
    <message>
        <source>Period</source>
        <translation>Période</translation>
    </message>
    <message>
        <source>Whole log</source>
        <translation>Journal entier</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Dernier jour</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>7 derniers jours</translation>
    </message>
    <message>
        <source>A day of the list</source>
        <translation>Un jour de la liste</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Préréglage :</translation>
    </message>
    <message>
        <source>&amp;Day:</source>
        <translation>&amp;Jour :</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Du :</translation>
    </message>
    <message>
        <source>&amp;To (not included):</source>
        <translation>&amp;Au (non compris) :</translation>
    </message>
    <message>
        <source>&amp;Period</source>
        <translation>&amp;Période</translation>
    </message>
    <message>
        <source>&amp;Choose Period...</source>
        <translation>&amp;Choisir la période...</translation>
    </message>
    <message>
        <source>Restrict the reports to a period of the log</source>
        <translation>Restreindre les rapports à une période du journal</translation>
    </message>
    <message>
        <source>&amp;Narrow to Selected Day</source>
        <translation>&amp;Restreindre au jour sélectionné</translation>
    </message>
    <message>
        <source>Restrict the reports to the day on the selected line</source>
        <translation>Restreindre les rapports au jour de la ligne sélectionnée</translation>
    </message>
    <message>
        <source>&amp;Previous Period</source>
        <translation>Période &amp;précédente</translation>
    </message>
    <message>
        <source>Return to the period before this one</source>
        <translation>Revenir à la période d&apos;avant</translation>
    </message>
    <message>
        <source>&amp;Whole Log</source>
        <translation>Journal &amp;entier</translation>
    </message>
    <message>
        <source>Show the whole log again</source>
        <translation>Afficher de nouveau tout le journal</translation>
    </message>
    <message>
        <source>Period %1 to %2</source>
        <translation>Période du %1 au %2</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>Ce mois-ci</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>Le mois dernier</translation>
    </message>
</context>
<context>
    <name>Sites</name>
    <message>
        <source>We&amp;b Sites</source>
        <translation>&amp;Sites</translation>
    </message>
    <message>
        <source>&amp;All Sites</source>
        <translation>&amp;Tous les sites</translation>
    </message>
    <message>
        <source>Show the records of every site again</source>
        <translation>Montrer de nouveau les enregistrements de tous les sites</translation>
    </message>
    <message>
        <source>Show the records of this site too, or no more</source>
        <translation>Montrer aussi les enregistrements de ce site, ou ne plus les montrer</translation>
    </message>
    <message>
        <source>Sites %1</source>
        <translation>Sites %1</translation>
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
