<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Processando a imagem...</translation>
    </message>
</context>
</TS>
