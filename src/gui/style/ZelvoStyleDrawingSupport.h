#pragma once
// Pieces the skinned style's painting files share: the widget's shape mark,
// the base colours every painting call starts from, and style-palette
// lookups with a fallback.

#include "gui/style/Palette.h"
#include "gui/style/StyleDrawing.h"
#include "gui/style/WidgetMarks.h"
#include "gui/style/ZelvoStyle.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStyleOption>
#include <QWidget>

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

} // namespace Drawing
} // namespace Style
} // namespace Zelvo
