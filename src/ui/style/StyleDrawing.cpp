/*
 * Drawing helpers for the styles. Two scope objects remember state in the constructor and put it
 * back in the destructor, so early returns in painting code need no clean-up. The free functions
 * mix colours, build arrows from lines and tile a grip image whose colour table is rewritten from
 * the palette; they draw nothing when the painter is null.
 */
#include "ui/style/StyleDrawing.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/WidgetMarks.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

namespace Zelvo {
namespace Style {

namespace {

const char* const kHandleImage = "skin/toolbar-handle-simple.png";
const char* const kHandleFallback = ":/Styles/ZelvoStyle/skin/toolbar-handle-simple.png";
// QColor::darker takes a percentage, so 178 divides the brightness by 1.78.
constexpr int kHandleBorderDarkness = 178;
constexpr int kHandleCornerAlpha = 170;
constexpr int kHandleGap = 2;

} // namespace

// The light variant remembers pen, brush and clip only. Code that changes the font, transform,
// opacity or render hints needs fullSave, or those changes outlive the guard.
PainterStateGuard::PainterStateGuard(QPainter* painter, bool fullSave) : m_painter(painter), m_fullSave(fullSave) {
    if (!m_painter) return;
    if (m_fullSave) {
        m_painter->save();
        return;
    }
    m_pen = m_painter->pen();
    m_brush = m_painter->brush();
    m_clipping = m_painter->hasClipping();
    // The region is in logical coordinates, so a transform changed under the light variant must be
    // undone before the guard ends, or the clip comes back in another place.
    if (m_clipping) m_clip = m_painter->clipRegion();
}

PainterStateGuard::~PainterStateGuard() {
    if (!m_painter) return;
    if (m_fullSave) {
        m_painter->restore();
        return;
    }
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
    if (m_clipping)
        m_painter->setClipRegion(m_clip, Qt::ReplaceClip);
    else
        m_painter->setClipping(false);
}

// The factor is the share of a in percent and must lie in 0..100 to keep the parts in range. With
// red 200 in a, 100 in b and a factor of 25, the result is (100 * 75 + 200 * 25) / 100 = 125.
QColor mergedColors(const QColor& a, const QColor& b, int factor) {
    QColor result = a;
    result.setRed((b.red() * (100 - factor) + a.red() * factor) / 100);
    result.setGreen((b.green() * (100 - factor) + a.green() * factor) / 100);
    result.setBlue((b.blue() * (100 - factor) + a.blue() * factor) / 100);
    return result;
}

void drawArrowLines(QPainter* painter, const QPoint& centre, int rows, int offset, int direction) {
    if (!painter || rows <= 0) return;
    // The tip, the step from the tip backwards, and the direction across.
    QPoint tip = centre;
    QPoint back;
    QPoint across;
    switch (direction) {
    case kArrowLeft:
        tip.rx() -= offset;
        back = QPoint(1, 0);
        across = QPoint(0, 1);
        break;
    case kArrowUp:
        tip.ry() -= offset;
        back = QPoint(0, 1);
        across = QPoint(1, 0);
        break;
    case kArrowRight:
        tip.rx() += offset;
        back = QPoint(-1, 0);
        across = QPoint(0, 1);
        break;
    case kArrowDown:
        tip.ry() += offset;
        back = QPoint(0, -1);
        across = QPoint(1, 0);
        break;
    default:
        return;
    }
    // Pointing down from centre (10, 10) with 3 rows and offset 1, the tip is (10, 11). The lines
    // are that single point, then x 9..11 at y 10, then x 8..12 at y 9.
    for (int i = 0; i < rows; ++i) {
        const QPoint middle = tip + back * i;
        painter->drawLine(middle - across * i, middle + across * i);
    }
}

void drawHandleDots(QPainter* painter, const QStyleOption* option, const QRect& rect, Qt::Orientation orientation,
                    const QWidget* widget) {
    if (!painter || !option) return;
    QImage image(resourcePath(QString::fromLatin1(kHandleImage)));
    if (image.isNull()) image = QImage(QString::fromLatin1(kHandleFallback));
    // The recolouring below rewrites entries 1 to 3 of the colour table, so it needs an indexed
    // image with at least four entries. Entry 0 keeps the colour it has in the image.
    if (image.isNull() || image.format() != QImage::Format_Indexed8 || image.colorCount() < 4) return;

    const QPalette& palette = option->palette;
    const QColor border = palette.color(QPalette::Window).darker(kHandleBorderDarkness);
    const QColor background = widget ? palette.color(widget->backgroundRole()) : palette.color(QPalette::Window);
    QColor corner = mergedColors(background, border, 50);
    // Set before the mix for entry 2, because mergedColors takes the alpha of its first colour:
    // entries 1 and 2 both get 170, while entry 3 keeps that of the light colour.
    corner.setAlpha(kHandleCornerAlpha);
    const QColor light = palette.color(QPalette::Light);
    image.setColor(1, corner.rgba());
    image.setColor(2, mergedColors(corner, light, 50).rgba());
    image.setColor(3, light.rgba());

    // A vertical orientation tiles across the width, the other one down the height. Each tile
    // counts with its gap: an image 8 pixels wide makes a step of 10, so a width of 35 holds three
    // tiles, at 0, 10 and 20.
    if (orientation == Qt::Vertical) {
        const int step = image.width() + kHandleGap;
        const int n = rect.width() / step;
        for (int i = 0; i < n; ++i) painter->drawImage(QPoint(rect.left() + i * step, rect.top()), image);
    } else {
        const int step = image.height() + kHandleGap;
        const int n = rect.height() / step;
        for (int i = 0; i < n; ++i) painter->drawImage(QPoint(rect.left(), rect.top() + i * step), image);
    }
}

QWindow* widgetWindowHandle(const QWidget* widget) {
    if (!widget) return nullptr;
    // Still null while the top-level window has no native window, so callers must check the
    // result.
    return widget->window()->windowHandle();
}

FakeEnabledScope::FakeEnabledScope(const QStyleOption* option, const QWidget* widget) {
    // An option that already says enabled is left alone, so a nested scope on the same option does
    // nothing and the outer one does the restoring.
    if (!option || !widget || (option->state & QStyle::State_Enabled) || !isFakeDisabled(widget)) return;
    // The caller's own option is changed in place, not a copy. It must outlive this scope and must
    // not itself be a const object.
    m_option = const_cast<QStyleOption*>(option);
    m_state = m_option->state;
    m_option->state |= QStyle::State_Enabled;
    if (m_option->palette.currentColorGroup() == QPalette::Disabled) {
        m_option->palette.setCurrentColorGroup(QPalette::Active);
        m_groupChanged = true;
    }
}

FakeEnabledScope::~FakeEnabledScope() {
    if (!m_option) return;
    // The whole state is put back, so other state flags changed while the scope was alive are lost
    // as well.
    m_option->state = m_state;
    if (m_groupChanged) m_option->palette.setCurrentColorGroup(QPalette::Disabled);
}

} // namespace Style
} // namespace Zelvo
