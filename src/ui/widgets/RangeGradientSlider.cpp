/*
 * Draws a gradient track with draggable handles and turns mouse drags into values between 0 and 1.
 * A press picks a handle by walking m_order from the front and stores a grab offset; moves and the
 * release convert the pointer column with valueAt and pass it to setHandleValue, which applies the
 * neighbour bounds and pair rules. Changes made during a drag wait in m_values until
 * reportDeferred compares them with m_reported, driven by the timer and finally by the release.
 * Painting walks m_order backwards, so the handle that answers a press first is also drawn on top.
 */
#include "ui/widgets/RangeGradientSlider.h"

#include "ui/style/UIScale.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GUI {

namespace {
constexpr double kMarginAtScale1 = 4.0;
constexpr double kHandleHeightAtScale1 = 8.0;
// Length of the mark of a pair that can be split.
constexpr double kPairMarkAtScale1 = 3.0;

// Evaluated at every call, so a changed UI scale takes effect at the next paint or press. At scale
// 1.5 the margin of 4 becomes 6 and the handle height of 8 becomes 12.
int roundScaled(double v) {
    return int(std::round(v * Style::uiScale()));
}

bool near(float a, float b) {
    return std::fabs(a - b) <= RangeGradientSlider::kValueEpsilon;
}
} // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent) : QWidget(parent) {
    // With tracking on, moves arrive without a held button too, which lets mouseMoveEvent notice a
    // release that went elsewhere.
    setMouseTracking(true);
    setValues({0.0f});
}

int RangeGradientSlider::margin() const {
    return roundScaled(kMarginAtScale1);
}
int RangeGradientSlider::handleHeight() const {
    return roundScaled(kHandleHeightAtScale1);
}

bool RangeGradientSlider::tooSmall() const {
    const int m = margin();
    // A track of no length has no place for a value either.
    return width() - 1 - m < m || height() - 1 - m < 1 || trackLength() < 1;
}

// Gives an offset from the start of the track, not a widget column; tipX adds the margin. On a
// track of length 200, 0.5 gives 100, and with a margin of 4 the tip stands in column 104.
int RangeGradientSlider::pixelOf(float v) const {
    return int(std::round(double(v) * trackLength()));
}

int RangeGradientSlider::tipX(int index) const {
    return index >= 0 && index < count() ? pixelOf(m_values[std::size_t(index)]) + margin() : -1;
}

// Inverse of tipX, corrected by the distance between tip and pointer at the press, so a handle
// doesn't jump when it is taken off-centre. With margin 4, length 200 and a tip in column 104, a
// press in column 102 stores offset 2, and (102 + 2 - 4) / 200 gives 0.5 again. If the track
// shrinks to length 0 during a drag, the quotient isn't finite and setHandleValue drops it.
float RangeGradientSlider::valueAt(double x) const {
    return float(double(int(std::round(x)) + m_grabOffset - margin()) / trackLength());
}

float RangeGradientSlider::value(int index) const {
    return index >= 0 && index < count() ? m_values[std::size_t(index)] : 0.0f;
}

// Pairs are (0, 1), (2, 3) and so on. With five handles, handle 4 finds no index 5 and moves as a
// single handle even in paired mode.
int RangeGradientSlider::partnerOf(int index) const {
    if (!m_paired)
        return -1;
    if (index % 2 == 1)
        return index - 1;
    return index + 1 < count() ? index + 1 : -1;
}

bool RangeGradientSlider::joinedWith(int index, int partner) const {
    return partner >= 0 && near(m_values[std::size_t(index)], m_values[std::size_t(partner)]);
}

// Resets colours and images along with the values, so custom handle colours must be set again
// afterwards. m_reported starts equal to m_values, which leaves nothing for a deferred report.
void RangeGradientSlider::setValues(const std::vector<float>& values) {
    const std::size_t n = values.size();
    m_values.resize(n);
    m_reported.resize(n);
    m_order.resize(n);
    m_fills.resize(n);
    m_outlines.resize(n);
    m_images.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_values[i] = m_reported[i] = values[i];
        m_order[i] = float(i);
        m_fills[i] = Qt::white;
        m_outlines[i] = Qt::black;
        m_images[i] = QPixmap();
    }
    // A drag survives new values as long as its handles still exist; otherwise it ends here, timer
    // included, before a stale index can be used.
    if (m_pressed >= int(n) || m_partner >= int(n)) {
        m_pressed = m_partner = -1;
        m_dragging = false;
        stopReportTimer();
    }
    if (m_lastChanged >= int(n))
        m_lastChanged = -1;
    update();
}

void RangeGradientSlider::setHandleColors(int index, const QColor& fill, const QColor& outline) {
    if (index < 0 || index >= count())
        return;
    m_fills[std::size_t(index)] = fill;
    m_outlines[std::size_t(index)] = outline;
    dropImage(index);
    update();
}

// The cached images depend on the mode, since paired handles may be halves and carry a mark, so
// all of them are discarded.
void RangeGradientSlider::setMode(bool paired) {
    if (paired == m_paired)
        return;
    m_paired = paired;
    for (QPixmap& image : m_images)
        image = QPixmap();
    update();
}

// A null pixmap has size 0 x 0, which can't match the size paintEvent expects, so the next paint
// builds the image again.
void RangeGradientSlider::dropImage(int index) {
    m_images[std::size_t(index)] = QPixmap();
}

// Keeps the relative order of the other handles. From 0, 1, 2, 3, bringing 2 and 3 forward gives
// 2, 3, 0, 1.
void RangeGradientSlider::bringToFront(int index, int second) {
    std::vector<float> order;
    order.reserve(m_order.size());
    order.push_back(float(index));
    if (second >= 0)
        order.push_back(float(second));
    for (float entry : m_order)
        if (int(entry) != index && int(entry) != second)
            order.push_back(entry);
    if (order != m_order) {
        m_order.swap(order);
        update();
    }
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_values.empty() || m_pressed != -1)
        return;
    m_pressed = m_partner = -1;
    m_grabOffset = 0;
    m_linked = false;
    if (tooSmall())
        return;
    const int m = margin();
    const int length = trackLength();
    // Clamped to the track, so a press in the margin counts as one at the nearest end.
    const int p = std::clamp(int(std::round(event->localPos().x())) - m, 0, length);
    const bool control = event->modifiers() & Qt::ControlModifier;

    for (float entry : m_order) {
        const int i = int(entry);
        const int x = pixelOf(m_values[std::size_t(i)]);
        const int partner = partnerOf(i);
        // Single handles and joined pairs without Control are hit as a whole, up to one pixel
        // beyond the margin on either side. m_partner stays -1 here, as a joined pair needs only
        // one member to drive it.
        if (partner < 0 || (!control && joinedWith(i, partner))) {
            if (p >= x - m - 1 && p <= x + m + 1) {
                m_pressed = i;
                m_pressValue = m_partnerPressValue = m_values[std::size_t(i)];
                m_grabOffset = x - p;
                break;
            }
            continue;
        }
        // Split, or pulled apart with Control: each member answers for its
        // own half.
        const auto inHalf = [&](int h) {
            // With margin 4 and both tips at 100, the even member takes 95 to 100 and the odd one
            // 100 to 105. At 100 itself the member that comes first in m_order wins.
            const int hx = pixelOf(m_values[std::size_t(h)]);
            return h % 2 == 0 ? p >= hx - m - 1 && p <= hx : p >= hx && p <= hx + m + 1;
        };
        int taken = -1;
        int other = -1;
        if (inHalf(i)) {
            taken = i;
            other = partner;
        } else if (inHalf(partner)) {
            taken = partner;
            other = i;
        } else {
            continue;
        }
        m_pressed = taken;
        m_partner = other;
        m_pressValue = m_values[std::size_t(taken)];
        m_partnerPressValue = m_values[std::size_t(other)];
        m_grabOffset = pixelOf(m_pressValue) - p;
        break;
    }
    if (m_pressed < 0)
        return;
    m_dragging = true;
    m_linked = true;
    if (m_paired) {
        // A right pair sitting on the left pair at 0, or a left pair under
        // the right one at 1, is pulled away from the edge first.
        const int i = m_pressed;
        const float v = m_values[std::size_t(i)];
        // Such a handle is pinned between its bounds in setHandleValue. With values 0, 0, 0, 0.6,
        // handle 1 can't leave 0 because handle 2 bounds it from above, so a press on it goes to
        // handle 2, which can move right.
        int handOver = -1;
        if (i % 2 == 1 && near(v, 0.0f) && i + 1 < count() && m_values[std::size_t(i + 1)] == v)
            handOver = i + 1;
        else if (i % 2 == 0 && i > 0 && partnerOf(i) >= 0 && v == 1.0f && m_values[std::size_t(i - 1)] == 1.0f)
            handOver = i - 1;
        if (handOver >= 0) {
            m_pressed = handOver;
            m_pressValue = m_partnerPressValue = m_values[std::size_t(handOver)];
            m_partner = -1;
            m_linked = false;
            m_grabOffset = pixelOf(m_pressValue) - p;
        }
    }
    bringToFront(m_pressed, m_paired ? partnerOf(m_pressed) : -1);
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere: finish the drag here.
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // This also clears m_dragging, so further moves without a button are ignored.
        mouseReleaseEvent(&release);
        return;
    }
    setHandleValue(m_pressed, event->modifiers() & Qt::ControlModifier, valueAt(event->localPos().x()));
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // Makes setHandleValue only note the change, leaving its signal to reportDeferred below. With
    // m_dragging already false, it would otherwise emit at once, and the final report could repeat
    // the same change.
    m_releasing = true;
    setHandleValue(m_pressed, event->modifiers() & Qt::ControlModifier, valueAt(event->localPos().x()));
    m_releasing = false;
    stopReportTimer();
    reportDeferred();
    // The partner is compared too because it may have been pushed. From 0.4 and 0.6, dragging
    // handle 0 to 0.8 takes handle 1 along, and dragging back to 0.4 brings both there: handle 0
    // ends where it began, but handle 1 has moved.
    const bool moved = m_pressed >= 0 && !near(m_values[std::size_t(m_pressed)], m_pressValue);
    const bool partnerMoved = m_partner >= 0 && !near(m_values[std::size_t(m_partner)], m_partnerPressValue);
    if (moved || partnerMoved)
        emit valueCommit();
    m_pressed = -1;
}

void RangeGradientSlider::setHandleValue(int i, bool split, float v) {
    const int n = count();
    if (i < 0 || i >= n || !std::isfinite(v))
        return;
    const std::size_t at = std::size_t(i);
    v = std::clamp(v, 0.0f, 1.0f);
    if (near(v, m_values[at]))
        return;
    const int partner = partnerOf(i);
    float lo = 0.0f;
    float hi = 1.0f;
    // The partner isn't a bound, since it can be pushed; only handles outside the pair are. With
    // 0.1, 0.2, 0.5, 0.6 in paired mode, handles 0 and 1 may range from 0 to 0.5, and handles 2
    // and 3 from 0.2 to 1.
    if (partner < 0) {
        if (i > 0)
            lo = m_values[at - 1];
        if (i + 1 < n)
            hi = m_values[at + 1];
    } else if (i % 2 == 0) {
        if (i > 0)
            lo = m_values[at - 1];
        if (i + 2 < n)
            hi = m_values[at + 2];
    } else {
        if (i > 1)
            lo = m_values[at - 2];
        if (i + 1 < n)
            hi = m_values[at + 1];
    }
    // Unlike std::clamp, this stays defined if lo exceeds hi, which values set out of order can
    // cause; hi wins then.
    v = std::min(std::max(v, lo), hi);
    if (near(v, m_values[at]))
        return;

    if (partner >= 0) {
        float& other = m_values[std::size_t(partner)];
        // Must be read before m_values[at] is overwritten, as the test further down compares the
        // old state with the new one.
        const bool joined = near(other, m_values[at]);
        const bool awayOnOwnSide = i % 2 == 0 ? v < other : v > other;
        if (awayOnOwnSide) {
            if (joined && !split)
                other = v;
        } else if (split && joined && m_linked && m_partner >= 0 && i == m_pressed) {
            // Pulled apart towards the other member: the press was meant for
            // the pair's far side, so that member drives from now on.
            std::swap(m_pressed, m_partner);
            // The press values change places with the handles, so the release still compares each
            // handle with its own start.
            std::swap(m_pressValue, m_partnerPressValue);
        } else {
            other = v;
        }
        // Joining or parting switches between one full image and two halves, so both cached images
        // are out of date.
        if (joined != near(other, v)) {
            dropImage(i);
            dropImage(partner);
        }
        m_linked = false;
    }
    m_values[at] = v;
    update();

    // Counted as reported, so that a later deferred report doesn't announce a change made while
    // signals were blocked.
    if (signalsBlocked()) {
        m_reported[at] = v;
        return;
    }
    if (m_releasing) {
        m_lastChanged = i;
        return;
    }
    if (!m_deferredReporting || !m_dragging) {
        emit valueChanged(i, v);
        return;
    }
    m_lastChanged = i;
    // Started by the first change of a drag and kept running until the release; eight ticks of 32
    // ms put reports about 256 ms apart.
    if (m_timerId == 0) {
        m_ticks = 0;
        m_timerId = startTimer(kReportTickMs, Qt::CoarseTimer);
    }
}

void RangeGradientSlider::reportDeferred() {
    if (m_lastChanged < 0 || m_lastChanged >= count())
        return;
    const std::size_t at = std::size_t(m_lastChanged);
    if (m_values[at] == m_reported[at])
        return;
    // Set before the signals go out, so a slot that leads back here finds nothing left to report.
    m_reported[at] = m_values[at];
    emit valueChanged(m_lastChanged, m_values[at]);
    emit defferedValueChanged();
}

void RangeGradientSlider::stopReportTimer() {
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void RangeGradientSlider::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (++m_ticks < kTicksPerReport)
        return;
    m_ticks = 0;
    reportDeferred();
}

// The tip lies in column m of an image 2 * m + 1 wide. At margin 4 and height 8, a left half has
// the corners (4, 0), (0, 4), (0, 7) and (4, 7); a right half mirrors it, and a full handle has
// both sides.
QPixmap RangeGradientSlider::buildImage(int index, bool left, bool right, bool pairMark) {
    const int m = margin();
    const int hs = handleHeight();
    QImage image(2 * m + 1, hs, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPolygon shape;
    shape << QPoint(m, 0);
    if (left)
        shape << QPoint(0, m) << QPoint(0, hs - 1);
    shape << QPoint(m, hs - 1);
    if (right)
        shape << QPoint(2 * m, hs - 1) << QPoint(2 * m, m);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixmap is made from it.
        QPainter painter(&image);
        painter.setPen(QPen(m_outlines[std::size_t(index)], 1));
        painter.setBrush(m_fills[std::size_t(index)]);
        painter.drawPolygon(shape, Qt::OddEvenFill);
        if (pairMark)
            painter.drawLine(QPoint(m, hs - 1 - roundScaled(kPairMarkAtScale1)), QPoint(m, hs - 1));
    }
    ++m_imageBuilds;
    return QPixmap::fromImage(image);
}

void RangeGradientSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    if (tooSmall())
        return;
    const int m = margin();
    const int w = width();
    const int h = height();

    QPen frame(palette().color(QPalette::Midlight), 1);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the right and bottom of a QRect, so the frame
    // closes around the track fill instead of lying under it.
    const QRect frameRect(QPoint(m - 1, 0), QPoint(w - 1 - m, h - 1 - m));
    painter.drawRects(&frameRect, 1);

    // The brush is rebuilt only when this width changes. m_trackLength is one more than
    // trackLength(), and its initial -1 forces a build at the first real paint.
    if (w - 2 * m != m_trackLength) {
        QLinearGradient gradient(0, 0, w - 2 * m, 0);
        gradient.setColorAt(0, m_startColor);
        gradient.setColorAt(1, m_endColor);
        m_trackBrush = QBrush(gradient);
        m_trackLength = w - 2 * m;
    }
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(QPoint(m, 1), QPoint(w - 1 - m, h - 1 - m)), m_trackBrush);

    const int hs = handleHeight();
    const QSize imageSize(2 * m + 1, hs);
    const int n = count();
    // Ascending order matters: outside paired mode a handle can share the image of its left
    // neighbour if the colours match, and that image must be ready by then. The size test also
    // replaces images made at another UI scale.
    for (int i = 0; i < n; ++i) {
        const int partner = partnerOf(i);
        const bool joined = joinedWith(i, partner);
        if (m_paired && i % 2 == 1 && joined)
            continue;
        QPixmap& image = m_images[std::size_t(i)];
        if (image.size() == imageSize)
            continue;
        const bool full = !m_paired || partner < 0 || joined;
        if (!m_paired && i > 0 && m_fills[std::size_t(i)] == m_fills[std::size_t(i - 1)] &&
            m_outlines[std::size_t(i)] == m_outlines[std::size_t(i - 1)] &&
            m_images[std::size_t(i - 1)].size() == imageSize) {
            image = m_images[std::size_t(i - 1)];
            continue;
        }
        image = buildImage(i, full || i % 2 == 0, full || i % 2 == 1, m_paired && full);
    }
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const int i = int(*it);
        if (m_paired && i % 2 == 1 && joinedWith(i, partnerOf(i)))
            continue;
        // The image's left edge goes to the bare pixel offset; its tip, m columns further in, then
        // lands on tipX.
        painter.drawPixmap(pixelOf(m_values[std::size_t(i)]), h - hs, m_images[std::size_t(i)]);
    }
}

} // namespace GUI
} // namespace Zelvo
