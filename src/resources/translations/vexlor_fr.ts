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
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Préréglage Vexlor</translation>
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
</context>
</TS>
