<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Image Processing...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Image Processing...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Image Processing...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor preset</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Improve Detail</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prepress</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Tone Correction</translation>
    </message>
</context>
</TS>
