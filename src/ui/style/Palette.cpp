/*
 * Reads colour palettes from XML and looks colours up in them. Both document readers run through
 * one template loop, which starts from a copy of the defaults and hands each color element to the
 * reader for Qt's roles or to the one for the extended roles. Names are trimmed and then matched
 * exactly, standard ones by a linear search and extended ones through a hash. An extended palette
 * is a sparse map, so a role without an entry reaches the caller as the fallback colour given to
 * the lookup.
 */
#include "ui/style/Palette.h"

#include "ui/style/ZelvoStyle.h"

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <stdexcept>

namespace Zelvo {
namespace Style {

namespace {

// The name at index i belongs to role i + 1: index 0 is role 1, index 116 is role 117. The order
// must therefore follow the enum exactly. The array takes its size from ExtendedRoleCount, so
// raising the count without adding a name still compiles and leaves a null pointer at the end.
const char* const kExtendedRoleNames[ExtendedRoleCount] = {
    "ToolButtonHighlight", "MenuItemHighlight", "Button1", "Button2", "Splitter1", "ChartPen", "ChartGrid", "Layers1", "Layers2", "Layers3", "ColorComponent1", "RangeGradientSlider1", "RangeGradientSlider2", "ColorWidget2Pen", "ColorPalette1", "ColorPalette2", "ColorPaletteDelimiter", "ColorPaletteInnerFrame", "ColorPaletteGradient0", "ColorPaletteGradient1", "ColorPaletteGradient2", "ColorBasketDark", "ColorBasketLight", "ColorBasketSelected", "ColorBasketNormal", "ColorButton1", "ColorButton2", "ColorButton3", "ColorButton4", "ColorButton5", "ComponentDark", "ComponentLight", "ViewportTilteScheme", "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText", "OverlayEdge", "OverlayTransparent", "SwatchesLine", "HintText", "HintBackground", "SepartingLines", "TabLineHighlight", "TabLineShadow", "TabShadow", "TabBorder", "WindowTitle", "WindowBorder", "RulersBackground", "RulersMarks", "RulersMouseMark", "NavigatorTicks", "RollupHeaderColor", "IndicatorArrowBase", "IndicatorArrowShadow", "IndicatorArrowHidhlight", "IndicatorArrowDisabled", "SliderFrame", "SliderArrow", "TopBarBackground", "ProgressBarBackground", "ProgressBarItem", "ShowCaseCheckedItem", "WindowBase", "WindowAlternateBase", "ViewportBackground", "DualSliderMiddleArea", "ViewportSplitterLine", "ViewportSplitterLineDisabled", "ActiveTabHeaderColor", "TabSelectedTextColor", "ButtonNormalColor", "ButtonHoveredColor", "ButtonClickedColor", "ButtonCheckedColor", "ButtonDisabledColor", "TooLButtonBorder", "RollupHeaderTextColor", "RollupTableInnerBorderColor", "DockingUnderTabTitleLineColor", "DockingWindowBorderColor", "DockingFilterFooterSeparatorColor", "SpinBoxBackgroundColor", "ScrollAreaDelimeter", "ShadowEffectColor", "ComboBoxFrameColor", "NavigatorImageFrameColor", "SliderHandleColor", "SliderLeftColor", "SpinBoxFrameColor", "RGBSliderHandleColor", "BrushPresetHoveredColor", "NewDockPresetClickedColor", "NewDockPresetHoveredColor", "NewDockPresetCheskedColor", "HistoryDefaultColor", "FileInfoDefaultColor", "FileInfoAlternativeColor", "BrushPresetUncheckedColor", "SliderHandleFrameColor", "ImageWindowCentralWidgetColor", "MenuAndComboboxSplittersColor", "FloatingDockFrameColor", "DoubleSliderHandsArea", "SliderDisableHandleFrameColor", "SliderDisableHandleColor", "PicturePresetComboBackSelectColor", "PicturePresetComboBackHoverColor", "PicturePresetComboFrameNormalColor", "PicturePresetComboFrameSelectColor", "NotificationsNewsItemBackgroundColor", "ProductModeHoveredColor", "ProductModeSelectedColor", "ProductModeActiveColor", "OnKeyBoardFocusColor", "HighLightDecorationColor", "ScrollSliderColor"};

struct StandardRoleName {
    const char* name;
    QPalette::ColorRole role;
};

// An element whose name has no row here is ignored by readStandardColor. The names are unique, so
// the search there may run on after a hit without changing its result.
const StandardRoleName kStandardRoles[] = {
    {"WindowText", QPalette::WindowText},
    {"Button", QPalette::Button},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},
    {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},
    {"Base", QPalette::Base},
    {"Window", QPalette::Window},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

const QString kColorElement = QStringLiteral("color");
const QString kPaletteDocType = QStringLiteral("palette");

// The decimal parts of a value; empty parts are dropped and a part that is
// not a number counts as 0.
QVector<int> valueParts(const QStringRef& value) {
    QVector<int> parts;
    const QVector<QStringRef> pieces = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    parts.reserve(pieces.size());
    // A piece of blanks is not empty when the value is split, so it survives and counts as 0: "74;
    // ;74" gives 74, 0, 74, while "74;;74" gives only two parts.
    for (const QStringRef& piece : pieces) parts.append(piece.trimmed().toInt());
    return parts;
}

// Pulls a part to the nearer end of 0..255: 300 becomes 255 and -5 becomes 0. Without it QColor
// would turn invalid, and qRgba would keep only the low byte and make 300 into 44.
int clampComponent(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The loop both palettes share. readColor is called while the reader stands on a color start
// element and writes into the working copy; the defaults stay untouched, so they can still be
// returned whole after an error.
template <typename Result, typename ReadColor>
Result readDocument(QXmlStreamReader& reader, const Result& defaults, ReadColor readColor) {
    Result result = defaults;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A syntax error late in the document also drops the colours applied before it; the caller
        // never gets a half-read palette.
        if (token == QXmlStreamReader::Invalid) return defaults;
        // The type is tested only when a DOCTYPE is met, so a document without one is read as a
        // palette. A DOCTYPE stands before the root element, so the throw comes before the first
        // colour.
        if (token == QXmlStreamReader::DTD) {
            if (reader.dtdName() != kPaletteDocType)
                throw std::runtime_error("Type of document is not a palette");
        } else if (token == QXmlStreamReader::StartElement && reader.name() == kColorElement) {
            readColor(reader, result);
        }
    }
    // Catches a reader that had already failed when it was passed in: atEnd() is then true at once
    // and the loop body never runs.
    if (reader.hasError()) return defaults;
    return result;
}

} // namespace

QString extendedRoleName(int role) {
    // The lower bound also shuts out role 0 (None), which would index before the start of the
    // table.
    if (role < 1 || role > ExtendedRoleCount) return QString();
    return QString::fromLatin1(kExtendedRoleNames[role - 1]);
}

int extendedRoleByName(const QString& name) {
    // Built once, on the first call, from the same table that extendedRoleName reads. It stores i
    // + 1, which leaves 0 free to mean no match: "ToolButtonHighlight" gives 1 and
    // "ScrollSliderColor" gives 117.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> map;
        for (int i = 0; i < ExtendedRoleCount; ++i) map.insert(QString::fromLatin1(kExtendedRoleNames[i]), i + 1);
        return map;
    }();
    return byName.value(name, 0);
}

void readStandardColor(QXmlStreamReader& reader, QPalette& palette) {
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString name = attributes.value(QStringLiteral("name")).toString().trimmed();
    const StandardRoleName* found = nullptr;
    for (const StandardRoleName& entry : kStandardRoles)
        if (name == QLatin1String(entry.name)) found = &entry;
    if (!found) return;
    struct Group {
        const char* attribute;
        QPalette::ColorGroup group;
    };
    static const Group groups[] = {
        {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
    // The groups are handled one by one, so an unusable value for one does not stop the others:
    // with a good "active" and a two-part "disabled", Active changes and Disabled keeps its brush.
    for (const Group& g : groups) {
        const QString attribute = QLatin1String(g.attribute);
        if (!attributes.hasAttribute(attribute)) continue;
        const QVector<int> parts = valueParts(attributes.value(attribute));
        // Parts after the third are ignored here: "10;20;30;40" gives an opaque brush, whereas
        // readExtendedColor takes the 40 as alpha.
        if (parts.size() < 3) continue;
        palette.setBrush(g.group, found->role,
                         QBrush(QColor(clampComponent(parts[0]), clampComponent(parts[1]), clampComponent(parts[2]))));
    }
}

// Only the "active" value counts, since an extended role has one colour for all states. When a
// document names a role twice, the later usable element replaces the earlier one.
void readExtendedColor(QXmlStreamReader& reader, ExtendedPalette& palette) {
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString name = attributes.value(QStringLiteral("name")).toString().trimmed();
    const int role = extendedRoleByName(name);
    if (role == None) return;
    const QVector<int> parts = valueParts(attributes.value(QStringLiteral("active")));
    // Unlike the standard reader, this one takes exactly three or four parts; five leave the role
    // as it was. A missing attribute gives no parts and ends here too.
    if (parts.size() != 3 && parts.size() != 4) return;
    const int alpha = parts.size() == 4 ? clampComponent(parts[3]) : 255;
    palette.insert(role, qRgba(clampComponent(parts[0]), clampComponent(parts[1]), clampComponent(parts[2]), alpha));
}

QPalette readStandardPalette(QXmlStreamReader& reader, const QPalette& defaults) {
    return readDocument(reader, defaults, [](QXmlStreamReader& r, QPalette& p) { readStandardColor(r, p); });
}

ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& defaults) {
    return readDocument(reader, defaults, [](QXmlStreamReader& r, ExtendedPalette& p) { readExtendedColor(r, p); });
}

QColor colorFromPalette(const ExtendedPalette& palette, int role, const QColor& fallback) {
    if (role == None) return fallback;
    // Searching with constFind keeps a stored value of 0, which is fully transparent black, apart
    // from a role that has no entry.
    const auto it = palette.constFind(role);
    if (it == palette.constEnd()) return fallback;
    // fromRgba keeps the stored alpha; fromRgb would make the colour opaque.
    return QColor::fromRgba(it.value());
}

QColor extendedColor(int role, const QColor& fallback) {
    // Tested before QApplication::style() is touched, so the function can also be called without
    // an application object or under one that has no widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return fallback;
    const auto* style = qobject_cast<const ZelvoStyle*>(QApplication::style());
    if (!style) return fallback;
    const ExtendedPalette* palette = style->extendedPalette();
    return palette ? colorFromPalette(*palette, role, fallback) : fallback;
}

} // namespace Style
} // namespace Zelvo
