<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Preimpostazione Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Migliora i dettagli</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correzione dei toni</translation>
    </message>
</context>
</TS>
