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
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>界面缩放</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>界面主题</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>初始缩放</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>适合视图</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小 (像素)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>锁定控制面板</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>使用 GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>设置面板下方</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>图像窗口下方</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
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
