<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>正在处理图像...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>正在处理图像...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>正在处理图像...</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor 预设</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>增强细节</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>印前</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>色调校正</translation>
    </message>
</context>
</TS>
