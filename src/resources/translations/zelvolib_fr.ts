<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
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
</context>
</TS>
