<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor-Vorgabe</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Details verbessern</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Druckvorstufe</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Tonwertkorrektur</translation>
    </message>
</context>
</TS>
