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
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;No browser&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;No browser could be started for this page. Open it in a browser of your choice:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error loading image data from host application</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error saving image data back to host application</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Lighten shadows</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Darken highlights</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Choose a mode, adjust its parameters and press Apply to write the result back into the image.</translation>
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
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Vexlor home page</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Open Image</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Import presets</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post processing</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Open Image&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Opens an image file.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Save&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Saves the result to a file.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Print&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Prints the result image.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Import presets&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Adds the presets of a preset file to the list of the current mode.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Export presets&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Writes the presets of the current mode to a preset file.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Batch processing&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Processes several images with the same settings.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Run&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Computes the result of the current mode over the whole image.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Apply&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Writes the result back into the image and closes the window.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;About&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Shows the version of the program.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Help&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Opens the help pages.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preferences&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Language, style, interface scale and computing options.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;The image with the result of the current mode. Drag to move it, use the wheel to zoom.</translation>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Preview size: how far the image is reduced while you tune the parameters. Apply always computes the full size.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Preview at one eighth of the size: fastest.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Preview at one quarter of the size.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Preview at half the size.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Preview at full size: the exact result, slowest.</translation>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Discretization&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Number of brightness levels the detail filter works with.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Shadows&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;How much of the darkest tones is clipped when the result is stretched.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Highlights&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;How much of the brightest tones is clipped when the result is stretched.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Saturation&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Colour saturation of the result.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Gradient Contrast&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Strength of the large structures and tone gradients.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Level of Detail&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Strength of the fine detail and texture.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Threshold&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Contrast below which differences count as detail.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Lightness&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Lifts the darkest tones of the result.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Light Detail&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Upper end of the result's tones.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Denoise&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reduces noise before the detail is enhanced.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Strength</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview window size (pixels)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Radius&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Width of the borders that are sharpened: small values sharpen fine detail, large values whole objects.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Strength&lt;/span&gt;&lt;/b&gt;&lt;br&gt;How strongly the borders of objects are sharpened.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Shadows&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Lightens (positive) or darkens (negative) the dark tones.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Highlights&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Darkens (positive) or lightens (negative) the light tones.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Quick Preview</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Quick Preview&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Shows the effect inside the preview rectangle; drag the rectangle over the part of the image to check.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Prepress Processing</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Improve Detail</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Tone Correction</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Shape Layer Settings</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Blend Mode</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Prepress Processing&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Sharpens the borders of objects and raises the contrast before printing or publishing.</translation>
    </message>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Improve Detail&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Enhances the local detail of the image by a Laplacian pyramid.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Tone Correction&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Corrects shadows and highlights separately for chosen colours.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Color Indicator&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Move the cursor over the image: the bar shows the colour components of the point under it, to help you choose the colour set for that area.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Color Sets&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;The first set holds the seven colours; the two sets below it have three cells each. Drag colours from set to set to make one to three sets. Click a set to choose it; the chosen set is highlighted in grey.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Radius&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Size of the area analysed around each point.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Shadows&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;At the default 0 dark areas stay unchanged; larger values lighten them.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Highlights&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;At the default 0 light areas stay unchanged; larger values darken them.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview window size (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Shows the result inside the preview rectangle; drag the rectangle where you want it.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigator&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;The whole image with the part the preview shows. Drag the frame to move the view. Click outside the frame to centre the view there. The zoom list, the slider and the minus and plus buttons change the zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigator&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;The whole image with the part the preview shows. Drag the frame to move the view. Click outside the frame to centre the view there. The zoom list and the slider change the zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Fit image</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduce Scale</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Increase Scale</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hand Tool&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Moves the image in the view. Double-click the tool to fit the image into the window.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Zoom Tool&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Changes the zoom of the view. Double-click the tool to show the image at 100 %.</translation>
    </message>
</context>
</TS>
