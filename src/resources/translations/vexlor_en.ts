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
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Initial Scale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to View</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview Window Size (pixels)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Use GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor preset</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Improve Detail</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prepress</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Tone Correction</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>Preview size: how far the image is reduced while you tune the parameters. Apply always computes the full size.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>Preview at one eighth of the size: fastest.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>Preview at one quarter of the size.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>Preview at half the size.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>Preview at full size: the exact result, slowest.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Presets&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Choose a preset; its settings replace the current ones.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretization</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Gradient Contrast</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Level of Detail</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Light Detail</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Denoise</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>Number of brightness levels the detail filter works with.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>How much of the darkest tones is clipped when the result is stretched.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>How much of the brightest tones is clipped when the result is stretched.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>Colour saturation of the result.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>Strength of the large structures and tone gradients.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>Strength of the fine detail and texture.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>Contrast below which differences count as detail.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>Lifts the darkest tones of the result.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>Upper end of the result's tones.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>Reduces noise before the detail is enhanced.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Improve Detail</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Work Space not defined</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Work Space in transaction</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>No layer selected</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>More than one layer selected</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Layer data has non-raster type</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Layer inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>All layer data locked</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>Enhances the local detail of the image by a Laplacian pyramid.</translation>
    </message>
</context>
</TS>
