<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Traitement de l'image...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Traitement de l'image...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Traitement de l'image...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l&apos;interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom initial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajuster à la vue</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d&apos;aperçu (pixels)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Astuces</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de contrôle</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Utiliser le GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre d&apos;image</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Préréglage Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aucun navigateur&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aucun navigateur n'a pu être lancé pour cette page. Ouvrez-la dans le navigateur de votre choix :&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erreur lors du chargement de l’image depuis l’application hôte</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erreur lors de l’écriture de l’image dans l’application hôte</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Éclaircir les ombres</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Assombrir les hautes lumières</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Choisissez un mode, réglez ses paramètres et cliquez sur Appliquer pour réécrire le résultat dans l'image.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Améliorer les détails</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prépresse</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correction des tons</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Page d’accueil de Vexlor</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exporter des préréglages</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post-traitement</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ouvrir une image&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ouvre un fichier image.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Enregistrer&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Enregistre le résultat dans un fichier.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Imprimer&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Imprime l’image résultat.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Importer des préréglages&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ajoute les préréglages d’un fichier à la liste du mode actuel.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Exporter des préréglages&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Écrit les préréglages du mode actuel dans un fichier.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Traitement par lots&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Traite plusieurs images avec les mêmes réglages.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Lancer&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Calcule le résultat du mode actuel sur toute l’image.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Appliquer&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Écrit le résultat dans l’image et ferme la fenêtre.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;À propos&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Affiche la version du programme.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aide&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ouvre les pages d’aide.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Préférences&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Langue, style, échelle de l’interface et options de calcul.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L’image avec le résultat du mode actuel. Faites glisser pour la déplacer, la molette zoome.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Taille de l'aperçu : réduction de l'image pendant le réglage. Appliquer calcule toujours la taille réelle.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aperçu au huitième de la taille : le plus rapide.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aperçu au quart de la taille.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aperçu à la moitié de la taille.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aperçu en taille réelle : le résultat exact, le plus lent.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Préréglages&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Choisissez un préréglage ; ses réglages remplacent les réglages actuels.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discrétisation</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste des dégradés</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Niveau de détail</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Détails clairs</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Débruitage</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Discrétisation&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Nombre de niveaux de luminosité du filtre de détail.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombres&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Part des tons les plus sombres écrêtée lors de l'étirement.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hautes lumières&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Part des tons les plus clairs écrêtée lors de l'étirement.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Saturation&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Saturation des couleurs du résultat.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Contraste des dégradés&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Force des grandes structures et des dégradés de tons.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Niveau de détail&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Force des détails fins et de la texture.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Seuil&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Contraste en dessous duquel les écarts comptent comme détail.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luminosité&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Éclaircit les tons les plus sombres du résultat.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Détails clairs&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Limite haute des tons du résultat.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Débruitage&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Réduit le bruit avant l'accentuation des détails.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d’aperçu (pixels)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Rayon&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Largeur des contours accentués : les petites valeurs accentuent les détails fins, les grandes des objets entiers.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Intensité&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Force de l’accentuation des contours des objets.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Ombres&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Éclaircit (positif) ou assombrit (négatif) les tons sombres.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Hautes lumières&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Assombrit (positif) ou éclaircit (négatif) les tons clairs.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu rapide</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Aperçu rapide&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Montre l’effet dans le rectangle d’aperçu ; faites glisser le rectangle sur la partie de l’image à vérifier.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Prépresse</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Améliorer les détails</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correction des tons</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Paramètres du calque de formes</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Mode de fusion</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Prépresse&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Accentue les contours des objets et augmente le contraste avant l’impression ou la publication.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espace de travail non défini</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espace de travail en cours de transaction</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Aucun calque sélectionné</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Plusieurs calques sélectionnés</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Les données du calque ne sont pas matricielles</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Calque inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Toutes les données du calque sont verrouillées</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Améliorer les détails&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Renforce les détails locaux de l'image par une pyramide laplacienne.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Correction des tons&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Corrige les ombres et les hautes lumières séparément pour les couleurs choisies.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Indicateur de couleur&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Déplacez le curseur sur l'image : la barre montre les composantes de couleur du point situé dessous, pour vous aider à choisir le groupe de couleurs de cette zone.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Groupes de couleurs&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Le premier groupe contient les sept couleurs, les deux groupes en dessous ont trois cases chacun. Faites glisser les couleurs d'un groupe à l'autre pour obtenir un à trois groupes. Un clic gauche choisit un groupe ; le groupe choisi est surligné en gris.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Rayon&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Taille de la zone analysée autour de chaque point.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombres&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;À la valeur par défaut 0, les zones sombres restent inchangées ; des valeurs plus grandes les éclaircissent.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hautes lumières&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;À la valeur par défaut 0, les zones claires restent inchangées ; des valeurs plus grandes les assombrissent.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d'aperçu (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Montre le résultat dans le rectangle d'aperçu ; faites glisser le rectangle à l'endroit voulu.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigateur&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'image entière avec la partie affichée dans l'aperçu. Faites glisser le cadre pour déplacer la vue. Cliquez hors du cadre pour y centrer la vue. La liste de zoom, le curseur et les boutons moins et plus changent le zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigateur&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'image entière avec la partie affichée dans l'aperçu. Faites glisser le cadre pour déplacer la vue. Cliquez hors du cadre pour y centrer la vue. La liste de zoom et le curseur changent le zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajuster l&apos;image</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Réduire l&apos;échelle</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Augmenter l&apos;échelle</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Outil Main&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Déplace l'image dans la vue. Double-cliquez sur l'outil pour ajuster l'image à la fenêtre.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Outil Zoom&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Modifie le zoom de la vue. Double-cliquez sur l'outil pour afficher l'image à 100 %.</translation>
    </message>
</context>
</TS>
