<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Обработка изображения...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Обработка изображения...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Обработка изображения...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Пресет Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Улучшение деталей</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Допечатная подготовка</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Тоновая коррекция</translation>
    </message>
</context>
</TS>
