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
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Predefinição Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Melhorar detalhes</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correção de tons</translation>
    </message>
</context>
</TS>
