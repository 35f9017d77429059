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
</TS>
