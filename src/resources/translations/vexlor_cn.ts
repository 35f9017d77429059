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
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;没有浏览器&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;无法为此页面启动浏览器。请在您选择的浏览器中打开它：&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>从主机应用程序加载图像数据时出错</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>将图像数据写回主机应用程序时出错</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>提亮阴影</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>压暗高光</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;选择一种模式，调整其参数，然后按“应用”将结果写回图像。</translation>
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
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Vexlor 主页</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>导入预设</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>后期处理</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;打开图像&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;打开图像文件。</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;保存&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;将结果保存到文件。</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;打印&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;打印结果图像。</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;导入预设&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;将预设文件中的预设添加到当前模式的列表中。</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;导出预设&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;将当前模式的预设写入预设文件。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;批处理&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;使用相同设置处理多幅图像。</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;运行&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在整幅图像上计算当前模式的结果。</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;应用&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;将结果写回图像并关闭窗口。</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;关于&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;显示程序版本。</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;帮助&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;打开帮助页面。</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;首选项&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;语言、样式、界面缩放和计算选项。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;显示当前模式结果的图像。拖动可移动，滚轮可缩放。</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>高质量</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;预览大小：调整参数时图像缩小的程度。应用总是按原始尺寸计算。</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;按八分之一尺寸预览：最快。</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;按四分之一尺寸预览。</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;按一半尺寸预览。</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;按原始尺寸预览：结果精确，最慢。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;预设&lt;/span&gt;&lt;/b&gt;&lt;br&gt;选择一个预设，其设置将替换当前设置。</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>离散化</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>渐变对比度</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>细节级别</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>亮部细节</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;离散化&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;细节滤镜使用的亮度级数。</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;阴影&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;拉伸结果时裁去的最暗色调的比例。</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;高光&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;拉伸结果时裁去的最亮色调的比例。</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;饱和度&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;结果的色彩饱和度。</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;渐变对比度&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;大结构和色调渐变的强度。</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;细节级别&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;细微细节和纹理的强度。</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;阈值&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;低于此对比度的差异视为细节。</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;亮度&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;提亮结果中最暗的色调。</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;亮部细节&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;结果色调的上限。</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;降噪&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在增强细节之前降低噪点。</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>强度</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>高光</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小（像素）</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;半径&lt;/span&gt;&lt;/b&gt;&lt;br&gt;锐化边缘的宽度：小值锐化细节，大值锐化整个物体。</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;强度&lt;/span&gt;&lt;/b&gt;&lt;br&gt;物体边缘锐化的强度。</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;阴影&lt;/span&gt;&lt;/b&gt;&lt;br&gt;提亮（正值）或压暗（负值）暗部色调。</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;高光&lt;/span&gt;&lt;/b&gt;&lt;br&gt;压暗（正值）或提亮（负值）亮部色调。</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>快速预览</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;快速预览&lt;/span&gt;&lt;/b&gt;&lt;br&gt;在预览框内显示效果；将预览框拖到要检查的图像部分。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>印前处理</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>增强细节</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>抓手工具</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>缩放工具</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>色调校正</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>形状图层设置</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>混合模式</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;印前处理&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在打印或发布前锐化物体边缘并提高对比度。</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>未定义工作区</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>工作区正在处理事务</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>未选择图层</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>选择了多个图层</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>图层数据不是栅格类型</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>图层不可访问</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>所有图层数据已锁定</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;增强细节&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;用拉普拉斯金字塔增强图像的局部细节。</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;色调校正&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;针对所选颜色分别校正阴影和高光。</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;颜色指示器&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在图像上移动光标，横条会显示光标下那一点的颜色成分，帮助您为该区域选择颜色组。</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;颜色组&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;第一组包含七种颜色，其下方的两组各有三个格子。把颜色从一组拖到另一组，组成一到三个颜色组。左键单击可选择一组；选中的组以灰色突出显示。</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;半径&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在每个点周围分析的区域大小。</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>阴影</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;阴影&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;默认值 0 时暗部保持不变；数值越大，暗部越亮。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>高光</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;高光&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;默认值 0 时亮部保持不变；数值越大，亮部越暗。</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小（像素）</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在预览框中显示结果；把预览框拖到需要的位置。</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>导航器</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;导航器&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;整幅图像及预览中显示的部分。拖动框可移动视图。 在框外单击可将视图居中于该处。缩放列表、滑块以及减号和加号按钮可更改缩放比例。</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;导航器&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;整幅图像及预览中显示的部分。拖动框可移动视图。 在框外单击可将视图居中于该处。缩放列表和滑块可更改缩放比例。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>适合图像</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>放大</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;抓手工具&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;在视图中移动图像。双击该工具可使图像适合窗口。</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;缩放工具&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;更改视图的缩放。双击该工具可按 100 % 显示图像。</translation>
    </message>
</context>
</TS>
