<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Ajuste de Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Mejorar detalles</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Preimpresión</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Corrección de tonos</translation>
    </message>
</context>
</TS>
