#pragma once
// Pieces the skinned style's painting files share: the widget's shape mark,
// the base colours every painting call starts from, and style-palette
// lookups with a fallback.

#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/WidgetMarks.h"
#include "ui/style/ZelvoStyle.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStyleOption>
#include <QWidget>

class QPainter;

namespace Zelvo {
namespace Style {
namespace Drawing {

inline QString shapeOf(const QWidget* widget) {
    return widget ? widget->property(kShapeProperty).toString() : QString();
}

// The border and alpha-corner colours of frames, and the bevel gradient
// ends.
struct BaseColors {
    QColor border;
    QColor corner;
    QColor gradientStart;
    QColor gradientStop;
};

inline BaseColors baseColors(const QStyleOption* option, const QWidget* widget) {
    BaseColors c;
    const QPalette& pal = option->palette;
    c.border = pal.color(QPalette::Window).darker(178);
    const QColor back = widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window);
    c.corner = mergedColors(back, c.border, 50);
    c.gradientStart = pal.color(QPalette::Button).lighter(104);
    c.gradientStop = pal.color(QPalette::Button).darker(105);
    return c;
}

// A colour of this style's own extended palette, or the fallback.
inline QColor styleRole(const ZelvoStyle* style, int role, const QColor& fallback) {
    const ExtendedPalette* map = style->extendedPalette();
    return map ? colorFromPalette(*map, role, fallback) : fallback;
}

// What the two style families paint differently in a menu item.
struct MenuItemLook {
    // The painter saved whole (save and restore) rather than its pen, brush
    // and clip only.
    bool saveWholePainter = false;
    // The separator's line, and how far its right end runs past the margin.
    QColor separatorLine;
    int separatorOverhang = 0;
    // The separator title's advance measured with the option's font metrics
    // rather than with the item's font.
    bool titleByOptionMetrics = false;
    // Pixels between the text and the shortcut after its tab.
    int shortcutGap = 0;
    // The icon centred at its size in device-independent pixels rather than
    // at its pixel size.
    bool iconAtLogicalSize = false;
};

// A menu item (CE_MenuItem) as both families paint it: a separator with its
// title and line, or the highlighted row with the check mark or the checked
// icon's box, the icon in its column, the text with its shortcut and the
// submenu arrow; lengths at the style's scale.
void drawMenuItem(const ZelvoStyle* style, const QStyleOptionMenuItem* item, QPainter* painter,
                  const QWidget* widget, const MenuItemLook& look);

// The skin image name of a check box or radio button in that state.
inline const char* indicatorSkin(QStyle::State state, bool radio) {
    const bool disabled = !(state & QStyle::State_Enabled);
    const bool pressed = state & QStyle::State_Sunken;
    const bool hovered = state & QStyle::State_MouseOver;
    enum { kDisabled, kClicked, kHovered, kPlain };
    const int v = disabled ? kDisabled : pressed ? kClicked : hovered ? kHovered : kPlain;
    static const char* const partial[] = {"skin/checkbox-partial-disabled.svg", "skin/checkbox-partial-clicked.svg",
                                          "skin/checkbox-partial-hovered.svg", "skin/checkbox-partial.svg"};
    static const char* const checked[] = {"skin/checkbox-checked-disabled.svg", "skin/checkbox-checked-clicked.svg",
                                          "skin/checkbox-checked-hovered.svg", "skin/checkbox-checked.svg"};
    static const char* const normal[] = {"skin/checkbox-normal-disabled.svg", "skin/checkbox-normal-clicked.svg",
                                         "skin/checkbox-normal-hovered.svg", "skin/checkbox-normal.svg"};
    static const char* const radioChecked[] = {
        "skin/radiobutton-checked-disabled.svg", "skin/radiobutton-checked-clicked.svg",
        "skin/radiobutton-checked-hovered.svg", "skin/radiobutton-checked.svg"};
    static const char* const radioNormal[] = {"skin/radiobutton-normal-disabled.svg",
                                              "skin/radiobutton-normal-clicked.svg",
                                              "skin/radiobutton-normal-hovered.svg", "skin/radiobutton-normal.svg"};
    if (radio) return (state & QStyle::State_On) ? radioChecked[v] : radioNormal[v];
    if (state & QStyle::State_NoChange) return partial[v];
    return (state & QStyle::State_On) ? checked[v] : normal[v];
}

} // namespace Drawing
} // namespace Style
} // namespace Zelvo
