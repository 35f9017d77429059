#pragma once
// Small drawing pieces the styles share: a painter state guard, colour
// mixing, line-drawn arrows, handle grips, and the scope that paints a
// fake-disabled widget with its enabled look.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStyle>

class QPainter;
class QStyleOption;
class QWidget;
class QWindow;

namespace Zelvo {
namespace Style {

// Puts back what it found: with fullSave false the pen, the brush and the
// clip (region, or clipping off); with fullSave true QPainter::save/restore.
class PainterStateGuard {
public:
    PainterStateGuard(QPainter* painter, bool fullSave = false);
    ~PainterStateGuard();
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter* m_painter;
    bool m_fullSave;
    QPen m_pen;
    QBrush m_brush;
    bool m_clipping = false;
    QRegion m_clip;
};

// A copy of `a` whose red, green and blue are (b (100 - factor) + a factor)
// / 100, truncated; alpha that of `a`.
QColor mergedColors(const QColor& a, const QColor& b, int factor = 50);

// Directions of drawArrowLines.
enum ArrowDirection : int { kArrowLeft = 0, kArrowUp = 1, kArrowRight = 2, kArrowDown = 3 };
// A solid triangle of `rows` lines in the current pen, its tip `offset`
// pixels from the centre in the direction; line i lies i pixels back from
// the tip and runs from -i to +i across.
void drawArrowLines(QPainter* painter, const QPoint& centre, int rows, int offset, int direction);

// The grip of a handle, tiled from the indexed image
// "skin/toolbar-handle-simple.png" recoloured from the palette.
void drawHandleDots(QPainter* painter, const QStyleOption* option, const QRect& rect, Qt::Orientation orientation,
                    const QWidget* widget);

// The window handle of the widget's top-level window; null for null.
QWindow* widgetWindowHandle(const QWidget* widget);

// While alive, an option handed to the style for a fake-disabled widget
// says enabled (and its palette's Disabled group reads as Active); the
// caller's state and colour group come back when it ends.
class FakeEnabledScope {
public:
    FakeEnabledScope(const QStyleOption* option, const QWidget* widget);
    ~FakeEnabledScope();
    FakeEnabledScope(const FakeEnabledScope&) = delete;
    FakeEnabledScope& operator=(const FakeEnabledScope&) = delete;

    bool active() const { return m_option != nullptr; }

private:
    QStyleOption* m_option = nullptr;
    QStyle::State m_state;
    bool m_groupChanged = false;
};

} // namespace Style
} // namespace Zelvo
