#pragma once
// Palette files of the styles. Every style folder holds two XML files of one
// form, "Standard.palette" (Qt's colour roles in the three colour groups) and
// "Extended.palette" (one colour each for the program's own roles below):
//
//   <!DOCTYPE palette>
//   <palette version="1.0">
//     <color name="Window" active="74;74;74" inactive="74;74;74" disabled="74;74;74"/>
//   </palette>
//
// A value is "r;g;b" or "r;g;b;a" (empty parts dropped, so a trailing ';' is
// harmless). The readers take `color` elements at any depth; another document
// type throws, a malformed document gives the defaults alone.

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>
#include <QtGui/qrgb.h>

class QXmlStreamReader;

// X11's headers define some of the role names below as macros.
#pragma push_macro("None")
#pragma push_macro("Button1")
#pragma push_macro("Button2")
#pragma push_macro("Button3")
#pragma push_macro("Button4")
#pragma push_macro("Button5")
#undef None
#undef Button1
#undef Button2
#undef Button3
#undef Button4
#undef Button5

namespace Zelvo {
namespace Style {

// The program's colour roles, numbered as the palette files and every
// caller know them. 0 names no colour.
enum ExtendedRole : int {
    None = 0,
    ToolButtonHighlight = 1,
    MenuItemHighlight = 2,
    Button1 = 3,
    Button2 = 4,
    Splitter1 = 5,
    ChartPen = 6,
    ChartGrid = 7,
    Layers1 = 8,
    Layers2 = 9,
    Layers3 = 10,
    ColorComponent1 = 11,
    RangeGradientSlider1 = 12,
    RangeGradientSlider2 = 13,
    ColorWidget2Pen = 14,
    ColorPalette1 = 15,
    ColorPalette2 = 16,
    ColorPaletteDelimiter = 17,
    ColorPaletteInnerFrame = 18,
    ColorPaletteGradient0 = 19,
    ColorPaletteGradient1 = 20,
    ColorPaletteGradient2 = 21,
    ColorBasketDark = 22,
    ColorBasketLight = 23,
    ColorBasketSelected = 24,
    ColorBasketNormal = 25,
    ColorButton1 = 26,
    ColorButton2 = 27,
    ColorButton3 = 28,
    ColorButton4 = 29,
    ColorButton5 = 30,
    ComponentDark = 31,
    ComponentLight = 32,
    ViewportTilteScheme = 33,
    ZipViewUiBase = 34,
    ZipViewUiHighlight = 35,
    ZipViewUiText = 36,
    OverlayEdge = 37,
    OverlayTransparent = 38,
    SwatchesLine = 39,
    HintText = 40,
    HintBackground = 41,
    SepartingLines = 42,
    TabLineHighlight = 43,
    TabLineShadow = 44,
    TabShadow = 45,
    TabBorder = 46,
    WindowTitle = 47,
    WindowBorder = 48,
    RulersBackground = 49,
    RulersMarks = 50,
    RulersMouseMark = 51,
    NavigatorTicks = 52,
    RollupHeaderColor = 53,
    IndicatorArrowBase = 54,
    IndicatorArrowShadow = 55,
    IndicatorArrowHidhlight = 56,
    IndicatorArrowDisabled = 57,
    SliderFrame = 58,
    SliderArrow = 59,
    TopBarBackground = 60,
    ProgressBarBackground = 61,
    ProgressBarItem = 62,
    ShowCaseCheckedItem = 63,
    WindowBase = 64,
    WindowAlternateBase = 65,
    ViewportBackground = 66,
    DualSliderMiddleArea = 67,
    ViewportSplitterLine = 68,
    ViewportSplitterLineDisabled = 69,
    ActiveTabHeaderColor = 70,
    TabSelectedTextColor = 71,
    ButtonNormalColor = 72,
    ButtonHoveredColor = 73,
    ButtonClickedColor = 74,
    ButtonCheckedColor = 75,
    ButtonDisabledColor = 76,
    TooLButtonBorder = 77,
    RollupHeaderTextColor = 78,
    RollupTableInnerBorderColor = 79,
    DockingUnderTabTitleLineColor = 80,
    DockingWindowBorderColor = 81,
    DockingFilterFooterSeparatorColor = 82,
    SpinBoxBackgroundColor = 83,
    ScrollAreaDelimeter = 84,
    ShadowEffectColor = 85,
    ComboBoxFrameColor = 86,
    NavigatorImageFrameColor = 87,
    SliderHandleColor = 88,
    SliderLeftColor = 89,
    SpinBoxFrameColor = 90,
    RGBSliderHandleColor = 91,
    BrushPresetHoveredColor = 92,
    NewDockPresetClickedColor = 93,
    NewDockPresetHoveredColor = 94,
    NewDockPresetCheskedColor = 95,
    HistoryDefaultColor = 96,
    FileInfoDefaultColor = 97,
    FileInfoAlternativeColor = 98,
    BrushPresetUncheckedColor = 99,
    SliderHandleFrameColor = 100,
    ImageWindowCentralWidgetColor = 101,
    MenuAndComboboxSplittersColor = 102,
    FloatingDockFrameColor = 103,
    DoubleSliderHandsArea = 104,
    SliderDisableHandleFrameColor = 105,
    SliderDisableHandleColor = 106,
    PicturePresetComboBackSelectColor = 107,
    PicturePresetComboBackHoverColor = 108,
    PicturePresetComboFrameNormalColor = 109,
    PicturePresetComboFrameSelectColor = 110,
    NotificationsNewsItemBackgroundColor = 111,
    ProductModeHoveredColor = 112,
    ProductModeSelectedColor = 113,
    ProductModeActiveColor = 114,
    OnKeyBoardFocusColor = 115,
    HighLightDecorationColor = 116,
    ScrollSliderColor = 117,
    ExtendedRoleCount = 117
};

using ExtendedPalette = QMap<int, QRgb>;

// The role's name in the palette files, or an empty string outside 1..117.
QString extendedRoleName(int role);
// The role of a name (compared exactly), 0 when none has it.
int extendedRoleByName(const QString& name);

// The defaults with every colour of the document applied. Throws
// std::runtime_error("Type of document is not a palette") for a document type
// other than "palette".
QPalette readStandardPalette(QXmlStreamReader& reader, const QPalette& defaults);
ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& defaults);

// The current `color` element into the palette or map. A standard colour
// whose "active", "inactive" or "disabled" value is missing or has fewer
// than three parts leaves that colour group alone.
void readStandardColor(QXmlStreamReader& reader, QPalette& palette);
void readExtendedColor(QXmlStreamReader& reader, ExtendedPalette& palette);

// The colour of the role in the installed style's extended palette; the
// fallback for role 0, a role the palette lacks, or a style of another kind.
QColor extendedColor(int role, const QColor& fallback = QColor());
// The same lookup in a given map.
QColor colorFromPalette(const ExtendedPalette& palette, int role, const QColor& fallback = QColor());

} // namespace Style
} // namespace Zelvo

#pragma pop_macro("Button5")
#pragma pop_macro("Button4")
#pragma pop_macro("Button3")
#pragma pop_macro("Button2")
#pragma pop_macro("Button1")
#pragma pop_macro("None")
