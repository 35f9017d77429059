/*
 * Paints a field of hues and lightnesses and reports the colour under the mouse through hover,
 * selection and finish signals. Painting uses two cached images, built on demand when m_cachedRect
 * no longer matches the widget's rectangle; resizes and style changes reset that rectangle.
 * Picking does not read the images but computes the colour again by the same formula, so the
 * reported colour is free of the screen conversion. Press and drag store m_current, which the
 * release then reports.
 */
#include "ui/widgets/ColorPalette.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/ScreenColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

// Needs w and h above 1, since both divisions use the size minus 1; colorAt and buildImages check
// this first. With w = 101 and h = 51, x = 50 gives hue 0.5 and y = 25 gives lightness 0.5.
QColor spectrumColor(int x, int y, int w, int h) {
    QColor c;
    c.setHslF(double(x) / (w - 1), 1.0, 1.0 - double(y) / (h - 1), 1.0);
    return c;
}

} // namespace

ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent) {
    static const int registered = qRegisterMetaType<ColorExchange>("Zelvo::DataStorage::ColorExchange");
    (void)registered;
    // Without tracking, move events come only while a button is held, and plain hovering would
    // report no colour.
    setMouseTracking(true);
    m_eyedropper = Style::loadCursor(QStringLiteral("EyeDrop_32x32.png"), 2, 15, -1);
    updateCellSize();
}

void ColorPalette::updateCellSize() {
    double s = Style::uiScale();
    if (s == 0)
        s = Style::autoUIScale();
    // A scale of 1.5 gives 16.5, rounded to 17.
    m_cellSize = int(std::round(11 * s));
    setMinimumHeight(m_cellSize);
}

QRect ColorPalette::spectrumRect() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

bool ColorPalette::colorAt(int x, int y, ColorExchange& out) const {
    const QRect area = spectrumRect();
    const int w = area.width(), h = area.height();
    if (w <= 1 || h <= 1 || x < 0 || y < 0 || x >= w || y >= h)
        return false;
    out = ColorExchange(spectrumColor(x, y, w, h));
    return true;
}

// Rounds to whole pixels before the test, so 1.6 counts as 2, the first column inside the margin.
bool ColorPalette::colorUnder(const QPointF& pos, ColorExchange& out) const {
    const QPoint at(int(std::round(pos.x())), int(std::round(pos.y())));
    const QRect area = spectrumRect();
    if (!area.contains(at))
        return false;
    return colorAt(at.x() - area.left(), at.y() - area.top(), out);
}

void ColorPalette::buildImages() {
    const QRect area = spectrumRect();
    const int w = std::max(0, area.width()), h = std::max(0, area.height());
    m_spectrum = QImage(w, h, QImage::Format_ARGB32);
    m_grey = QImage(w, h, QImage::Format_ARGB32);
    m_spectrum.fill(0);
    m_grey.fill(0);
    // Set before the early return, so that a field too small to draw is not rebuilt at each paint.
    m_cachedRect = rect();
    if (w <= 1 || h <= 1)
        return;
    QVector<QColor> colors;
    colors.reserve(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) colors.push_back(spectrumColor(x, y, w, h));
    convertToScreen(this, colors);
    for (int y = 0; y < h; ++y) {
        auto* spectrumRow = reinterpret_cast<QRgb*>(m_spectrum.scanLine(y));
        auto* greyRow = reinterpret_cast<QRgb*>(m_grey.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = colors[y * w + x].rgba();
            spectrumRow[x] = p;
            // The weights add up to 32, so a white of 255 stays 255; a pure red of 255 gives 11 *
            // 255 / 32 = 87.
            const int g = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
            greyRow[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
}

bool ColorPalette::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        updateCellSize();
        m_cachedRect = QRect();
        update();
    }
    return QWidget::event(event);
}

void ColorPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_cachedRect = QRect();
}

void ColorPalette::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled())
        setCursor(m_eyedropper);
}

void ColorPalette::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!isEnabled())
        return;
    unsetCursor();
    emit colorHoverLeave();
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!isEnabled())
        return;
    ColorExchange c;
    if (!colorUnder(event->localPos(), c))
        return;
    emit colorHoverEnter(c);
    if (event->buttons() & Qt::LeftButton) {
        m_current = c;
        emit colorSelected(c);
    }
}

void ColorPalette::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    ColorExchange c;
    if (!colorUnder(event->localPos(), c))
        return;
    m_current = c;
    emit colorSelected(c);
}

// Does not look at the position: a drag that ends outside the area finishes with the last colour
// it met inside.
void ColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton)
        emit colorFinished(m_current);
}

void ColorPalette::paintEvent(QPaintEvent*) {
    if (m_cachedRect != rect())
        buildImages();
    QPainter painter(this);
    QPen frame(m_frameColor, kFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(frame);
    const int half = kFrameWidth / 2;
    // With a 1 pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // hence the extra -1 here and for the ring.
    painter.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
    QPen ring(palette().color(QPalette::Window), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(ring);
    painter.drawRect(rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth - 1, -kFrameWidth - 1));
    if (spectrumRect().width() > 1 && spectrumRect().height() > 1)
        painter.drawImage(QPoint(kMargin, kMargin), isEnabled() ? m_spectrum : m_grey);
}

} // namespace GUI
} // namespace Zelvo
