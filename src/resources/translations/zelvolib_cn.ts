<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>当前颜色模型的分量：拖动滑块或输入数值</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>, °</source>
        <translation>, °</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>运行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>帮助(&amp;H)...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>ZELVO 网站</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>关于 ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 主页...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>编译进度</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>正在准备 GPU 加速...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>将取消处理。确定吗?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>处理已取消,请稍候。</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>灰色</translation>
    </message>
</context>
</TS>
