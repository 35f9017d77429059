<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>画像を処理しています...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>画像を処理しています...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>画像を処理しています...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor プリセット</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>ディテール補正</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>プリプレス</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>トーン補正</translation>
    </message>
</context>
</TS>
