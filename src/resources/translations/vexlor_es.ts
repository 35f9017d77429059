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
</TS>
