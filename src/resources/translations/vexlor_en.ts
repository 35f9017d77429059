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
</TS>
