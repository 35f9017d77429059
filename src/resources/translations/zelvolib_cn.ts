<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>图像另存为</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>关于程序</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;打开图像&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开要处理的图像。右键单击此按钮可显示最近使用的文件列表。&lt;br&gt;您也可以将图像拖到程序的工作区中。</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;图像另存为&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;另存为&lt;/b&gt;对话框以保存处理后的图像。</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;打印&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;打印&lt;/b&gt;对话框。</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;帮助&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;帮助文件在安装程序时复制到您的计算机上。&lt;br&gt;按此按钮打开程序的帮助文件。快捷键为&lt;b&gt;F1&lt;/b&gt;。</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;关于程序&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开显示程序版本及其网站地址的窗口。</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;应用&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮将结果应用到图像并关闭插件。</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;首选项&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;首选项&lt;/b&gt;对话框以更改程序的选项。</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;运行&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮使用当前设置开始处理图像。&lt;br&gt;更改其他参数后，需要再次按此按钮，以便使用新设置重新处理图像。</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;取消&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;单击此按钮可关闭插件而不保存更改。</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;撤销&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;使用此按钮撤销上一次操作。可以连续撤销多次操作。</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;重做&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;使用此按钮恢复上一次撤销的操作。可以连续恢复多次操作。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;批处理&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;批处理&lt;/b&gt;对话框以自动处理一系列图像。</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;分享&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮可将程序中的图片发布到社交网络。</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>不应用(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>是否将更改应用到 %1？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>是否应用更改？</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>问题、警告或消息</translation>
    </message>
</context>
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
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>设置图像查看模式</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>交换原始图像和结果的位置</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>更改主窗口的背景颜色</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>无法初始化硬件加速器：
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>未找到 3D 图形加速器。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>显卡 &lt;%1&gt; 不支持所需的功能：
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> 纹理尺寸过小：%1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> 混合阶段不足：%1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> 不支持的纹理格式：%1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
请将日志文件 &quot;ZELVO.log&quot; 发送至 support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>处理后</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>处理前</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>派卡</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>百分比</translation>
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
    <message>
        <source>%1 (classic)</source>
        <translation>%1（经典）</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>覆盖此预设?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>删除此预设?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;预设&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;选择内置或已保存的预设;打开列表时可看到每个预设的预览。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;保存预设&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;将当前设置以列表框中的名称保存为用户预设。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;删除预设&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;删除所选的用户预设;内置预设保留。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;重置&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;将设置恢复为所选预设。&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>用户预设</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>模式: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>导入前全部删除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>如果预设名称已存在,则</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>重命名并添加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>载入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>载入预设</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>保存预设</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>该文件不含任何预设。</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>没有可导出的用户预设。</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>导入预设</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>删除自定义预设</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>保存自定义预设</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>取消保存自定义预设</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>预设名称“%1”为保留名称</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>预设“%1”已存在。是否覆盖?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>该预设文件属于其他效果</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>导入前全部删除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>如果预设名称已被使用:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>重命名并添加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;通知&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;打开通知面板,显示有关本程序的最新消息。</translation>
    </message>
</context>
<context>
    <name>GuideTool</name>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>新建参考线</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>无法获取新闻。</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>填充形状</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>描边</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;颜色&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>首行缩进</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;角度&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此参数设置效果在图像上扩展所沿直线的倾斜角度。值为 0 或 180 时模糊为水平方向，值为 90 时为垂直方向。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>穿透</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>溶解</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>变暗</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>正片叠底</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>颜色加深</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>线性加深</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>变亮</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>滤色</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>颜色减淡</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>线性减淡</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>柔光</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>强光</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>线性光</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>亮光</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>点光</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>实色混合</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差值</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>划分</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;穿透&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;可用于图层组。组内的图层将像未编组一样彼此作用，并与下方图层作用。</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;正常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;图层与下方图层不发生作用，只通过不透明度混合。</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;溶解&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在不透明度低于 100% 时起作用。降低不透明度会随机隐藏上方图层的像素。</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;变暗&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层使图像变暗：其暗像素保留，白色变为透明。</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;正片叠底&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层使下方图层变暗。白色变为透明。</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将下方图层较暗的像素与上方图层的颜色混合以提高对比度。白色变为透明。阴影比正片叠底更强。</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作用与颜色加深相同，但更柔和。</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;深色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;显示上下像素中较暗的一个。</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;变亮&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层较亮的区域替换下方较暗的区域。黑色变为透明。</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滤色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层使下方图层变亮。黑色变为透明。</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;通过降低对比度使下方图像变亮。黑色变为透明。效果比滤色更强。</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作用与颜色减淡相同，但较弱。</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;浅色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;显示上下像素中较亮的一个。</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;叠加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据像素的亮度结合正片叠底与滤色。</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;柔光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层比 50% 灰色亮处使下方图层变亮，暗处使其变暗。中性灰色没有效果。</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;中性灰色以下为正片叠底，以上为滤色。对比度比柔光更强。</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据上方图层比 50% 灰色亮或暗，通过亮度使图像变亮或变暗。</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;亮光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据上方图层比 50% 灰色暗或亮，通过对比度使图像变暗或变亮。</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;点光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层比 50% 灰色亮处替换下方较暗的像素，暗处替换下方较亮的像素。</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;实色混合&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;每个通道根据两个值之和变为 0 或 255，得到色调分离的效果。</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;差值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;显示图层的色调差异。白色使下方图层反相，黑色使其保持不变。</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;排除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与差值相似，但对比度较低。中间调变为灰色。</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;数值之差。负的结果为黑色。</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;划分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下方图层的数值除以上方图层的数值。图层应用于自身副本时变为白色。</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果具有下方图层的亮度和饱和度以及上方图层的色相。</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果具有下方图层的亮度和色相以及上方图层的饱和度。</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果具有下方图层的亮度以及上方图层的色相和饱和度。适用于为图像着色。</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果具有下方图层的色相和饱和度以及上方图层的亮度。</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>按亮度混合</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>本图层</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下一图层</translation>
    </message>
</context>
</TS>
