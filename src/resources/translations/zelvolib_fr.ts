<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer l&apos;image sous</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler l&apos;action</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ouvrir une image&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre une image à traiter. Un clic droit sur ce bouton affiche la liste des fichiers récents.&lt;br&gt;Vous pouvez aussi faire glisser l&apos;image dans l&apos;espace de travail du programme.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Enregistrer l&apos;image sous&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Enregistrer sous&lt;/b&gt; pour enregistrer l&apos;image traitée.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Imprimer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Imprimer&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Aide&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Les fichiers d&apos;aide sont copiés sur votre ordinateur lors de l&apos;installation du programme.&lt;br&gt;Appuyez sur ce bouton pour ouvrir l&apos;aide du programme. Le raccourci clavier est &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;À propos du programme&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la fenêtre indiquant la version du programme et l&apos;adresse de son site web.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Appliquer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton applique le résultat à l&apos;image et ferme le module.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Préférences&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Préférences&lt;/b&gt; pour modifier les options du programme.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Lancer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton lance le traitement de l&apos;image avec les paramètres actuels. &lt;br&gt;Si vous modifiez d&apos;autres paramètres, appuyez de nouveau sur le bouton pour traiter l&apos;image avec les nouveaux réglages.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Annuler&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour fermer le module sans enregistrer les modifications.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Annuler l&apos;action&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Utilisez le bouton pour annuler la dernière opération. Plusieurs opérations successives peuvent être annulées.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Rétablir&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Utilisez le bouton pour rétablir la dernière opération annulée. Plusieurs opérations successives peuvent être rétablies.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Traitement par lots&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Traitement par lots&lt;/b&gt; pour traiter automatiquement une série d&apos;images.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Partager&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le bouton permet de publier des images du programme sur les réseaux sociaux.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Ne pas appliquer</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Voulez-vous appliquer les modifications à %1 ?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Voulez-vous appliquer les modifications ?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, avertissement ou message</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Composantes du modèle de couleur actuel : faites glisser un curseur ou saisissez une valeur</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Définir le mode d&apos;affichage de l&apos;image</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Échanger les positions de l&apos;image originale et du résultat</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Changer la couleur d&apos;arrière-plan de la fenêtre principale</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossible d&apos;initialiser l&apos;accélérateur matériel :
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Aucun accélérateur graphique 3D n&apos;a été trouvé.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La carte graphique &lt;%1&gt; ne dispose pas des capacités requises :
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Taille de texture trop petite : %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Pas assez d&apos;étages de mélange : %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Format de texture non pris en charge : %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Veuillez nous envoyer le fichier journal &quot;ZELVO.log&quot; à support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pouces</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>points</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>picas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>pour cent</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>, °</source>
        <translation>, °</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Exécuter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Aide...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>Site web de ZELVO</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>À propos de ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Page d'accueil de %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progression de la compilation</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Préparation de l'accélération GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Le traitement va être annulé. Êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Le traitement est annulé. Veuillez patienter.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (classique)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Remplacer ce préréglage ?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Supprimer ce préréglage ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Préréglages&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Choisissez un préréglage fourni ou enregistré ; la liste ouverte montre l'aperçu de chacun.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Enregistrer le préréglage&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Enregistre les réglages actuels comme préréglage utilisateur sous le nom affiché dans la liste.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Supprimer le préréglage&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Supprime le préréglage utilisateur choisi ; les préréglages fournis restent.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Réinitialiser&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Rétablit les réglages du préréglage choisi.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Préréglages utilisateur</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Mode : </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Tout supprimer avant l'importation</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si le nom est déjà utilisé :</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renommer et ajouter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Charger des préréglages</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Enregistrer des préréglages</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>Le fichier ne contient aucun préréglage.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>Il n’y a aucun préréglage utilisateur à exporter.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>préréglages</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Exporter le préréglage</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importer un préréglage</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Supprimer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Enregistrer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annuler l'enregistrement du préréglage</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Le nom de préréglage « %1 » est réservé</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>Le préréglage « %1 » existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Ce fichier de préréglages est destiné à un autre effet</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Tout supprimer avant l'importation</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si le nom du préréglage est déjà utilisé :</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renommer et ajouter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Notifications&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ouvre le panneau des notifications avec les dernières nouvelles du programme.</translation>
    </message>
</context>
<context>
    <name>GuideTool</name>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nouveaux repères</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>Aucune actualité n&apos;a pu être récupérée.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Remplir la forme</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Couleur&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligné</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Retrait de première ligne</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Angle&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce paramètre définit l'angle d'inclinaison de la ligne le long de laquelle l'effet s'étend sur l'image. Aux valeurs 0 ou 180, le flou est horizontal ; à la valeur 90, il est vertical.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Transfert</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Densité linéaire +</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Couleur plus foncée</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire -</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Couleur plus claire</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Lumière linéaire</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Lumière vive</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Lumière ponctuelle</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mélange maximal</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transfert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peut être choisi pour un groupe. Les calques du groupe interagissent alors entre eux et avec les calques inférieurs comme s'ils n'étaient pas groupés.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque n'interagit pas avec le calque inférieur. Il n'est fusionné que par son opacité.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit avec une opacité inférieure à 100 %. En baissant l'opacité, des pixels du calque supérieur sont masqués au hasard.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Obscurcir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur assombrit l'image : ses pixels sombres restent, le blanc devient transparent.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Produit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur assombrit le calque inférieur. Le blanc devient transparent.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité couleur +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Augmente le contraste en fusionnant les pixels plus sombres du calque inférieur avec la couleur du calque supérieur. Le blanc devient transparent. Les ombres sont plus fortes qu'avec Produit.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité linéaire +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme Densité couleur +, mais plus doucement.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur plus foncée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le plus sombre des pixels supérieur et inférieur.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Éclaircir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les zones plus claires du calque supérieur remplacent les zones plus sombres en dessous. Le noir devient transparent.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superposition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur éclaircit le calque inférieur. Le noir devient transparent.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité couleur -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Éclaircit l'image inférieure en diminuant son contraste. Le noir devient transparent. L'effet est plus fort qu'avec Superposition.</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité linéaire -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme Densité couleur -, mais plus faiblement.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur plus claire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le plus clair des pixels supérieur et inférieur.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Incrustation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Combine Produit et Superposition selon la luminosité des pixels.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière tamisée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Éclaircit le calque inférieur là où le calque supérieur est plus clair qu'un gris à 50 % et l'assombrit là où il est plus foncé. Le gris neutre reste sans effet.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière crue&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Produit sous le gris neutre, Superposition au-dessus. Donne plus de contraste que Lumière tamisée.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière linéaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Éclaircit ou assombrit par la luminosité, selon que le calque supérieur est plus clair ou plus foncé qu'un gris à 50 %.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière vive&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Assombrit ou éclaircit par le contraste, selon que le calque supérieur est plus foncé ou plus clair qu'un gris à 50 %.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière ponctuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remplace les pixels inférieurs plus sombres là où le calque supérieur est plus clair qu'un gris à 50 %, et les pixels plus clairs là où il est plus foncé.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mélange maximal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Chaque couche devient 0 ou 255 selon la somme des deux valeurs, ce qui donne un résultat postérisé.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Différence&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche la différence tonale des calques. Le blanc inverse le calque inférieur, le noir le laisse inchangé.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme Différence, avec moins de contraste. Les tons moyens deviennent gris.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraction&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La différence des valeurs. Un résultat négatif donne du noir.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Division&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les valeurs du calque inférieur divisées par celles du calque supérieur. Un calque appliqué à sa propre copie devient blanc.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Teinte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat a la luminosité et la saturation du calque inférieur et la teinte du calque supérieur.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat a la luminosité et la teinte du calque inférieur et la saturation du calque supérieur.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat a la luminosité du calque inférieur et la teinte et la saturation du calque supérieur. Utile pour virer une image.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat a la teinte et la saturation du calque inférieur et la luminosité du calque supérieur.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusion par luminosité</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
    </message>
</context>
</TS>
