/*
 * Keeps a slider's integer position and an optional double range in step by linear mapping, and
 * reports the end of a user's gesture. Changes to the position pass through sliderChange(), which
 * announces the mapped double. ZelvoSlider sets a flag on a left press and starts a single-shot
 * timer on a wheel step; the release or the timeout then emits calculateNowSignal().
 */
#include "ui/widgets/SkinnedSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace Zelvo {
namespace GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

void SkinnedSlider::setDoubleRange(double minimum, double maximum) {
    m_doubleMinimum = minimum;
    m_doubleMaximum = maximum;
}

double SkinnedSlider::doubleValue() const {
    return hasDoubleRange() ? toDouble(value()) : 0.0;
}

double SkinnedSlider::toDouble(int v) const {
    if (maximum() == minimum() || !hasDoubleRange())
        return v;
    // With a track of 0..100 for 0.0..1.0, 25 gives 0.0 + 25 * 1.0 / 100 = 0.25. The 64-bit
    // differences cannot overflow even when the track spans all of int.
    return m_doubleMinimum + double(qint64(v) - minimum()) * (m_doubleMaximum - m_doubleMinimum) /
                                 double(qint64(maximum()) - minimum());
}

int SkinnedSlider::toInt(double d) const {
    double mapped = d;
    if (maximum() != minimum() && hasDoubleRange())
        mapped = minimum() + (d - m_doubleMinimum) * double(qint64(maximum()) - minimum()) /
                                 (m_doubleMaximum - m_doubleMinimum);
    if (std::isnan(mapped))
        return minimum();
    // Kept inside int so that the rounding below is defined.
    const double low = double(std::numeric_limits<int>::min());
    const double high = double(std::numeric_limits<int>::max());
    if (mapped <= low)
        return std::numeric_limits<int>::min();
    if (mapped >= high - 0.5)
        return std::numeric_limits<int>::max();
    return qRound(mapped);
}

void SkinnedSlider::setValue(int v) {
    if (v != value())
        QAbstractSlider::setValue(v);
    if (hasDoubleRange())
        emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::setDoubleValue(double d) {
    if (!hasDoubleRange())
        return;
    // Doubles that round to the current step change nothing and emit nothing: at 25 on a 0..100
    // track for 0.0..1.0, 0.253 maps to 25.3 and rounds back to 25.
    const int i = toInt(d);
    if (i != value()) {
        QAbstractSlider::setValue(i);
        emit valueDoubleChanged(doubleValue());
    }
}

void SkinnedSlider::sliderChange(SliderChange change) {
    QSlider::sliderChange(change);
    if (change != SliderRangeChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace GUI
} // namespace Zelvo

ZelvoSlider::ZelvoSlider(QWidget* parent) : Zelvo::GUI::SkinnedSlider(parent) {
    QApplication::style()->polish(this);
    m_wheelTimer.setInterval(kWheelSettleMs);
    m_wheelTimer.setSingleShot(true);
    connect(&m_wheelTimer, &QTimer::timeout, this, &ZelvoSlider::calculateNowSignal);
}

ZelvoSlider::~ZelvoSlider() = default;

void ZelvoSlider::mousePressEvent(QMouseEvent* event) {
    QSlider::mousePressEvent(event);
    // A second left press during a drag must not get in: it would record the drag's own mouse
    // tracking as the earlier setting, and the release would leave tracking on.
    if (event->button() == Qt::LeftButton && !m_dragging) {
        m_dragging = true;
        // Moves without a button reach a widget only while it tracks the
        // mouse; the drag needs them to notice a release it did not see.
        m_trackedBefore = hasMouseTracking();
        setMouseTracking(true);
    }
}

void ZelvoSlider::mouseMoveEvent(QMouseEvent* event) {
    QSlider::mouseMoveEvent(event);
    if (m_dragging && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (outside the window, say): end the drag
        // here as if it had been seen.
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}

void ZelvoSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        setMouseTracking(m_trackedBefore);
        // Emitted last, so a slot that asks isDragging() already gets false.
        emit calculateNowSignal();
    }
}

void ZelvoSlider::wheelEvent(QWheelEvent* event) {
    QAbstractSlider::wheelEvent(event);
    // Restarting a running single-shot timer puts its timeout off, so a run of wheel steps gives
    // one signal.
    m_wheelTimer.start();
}
