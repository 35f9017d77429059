/*
 * Draws a gradient as a bar with a round marker for each stop and lets the mouse add, drag, remove
 * and open stops. A press classifies the spot through hitTest, moves act on the resulting
 * m_hitCode and m_selected, and the release reports the edit with dataChanged. A stop dragged off
 * the bar leaves the gradient but waits in m_heldStop until the pointer returns. The popup edits a
 * copy of the selected stop, which OnContextChanged writes back, so m_selected must keep pointing
 * at that stop while the popup is open.
 */
#include "ui/widgets/GradientEdit.h"

#include "cmm/Managers.h"
#include "cmm/screen/ScreenProfile.h"
#include "ui/style/Style.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/GradientContextUI.h"
#include "ui/widgets/PopupDialog.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;
using DataStorage::Gradient;
using DataStorage::GradientStop;

namespace {

constexpr double kMarkerRadiusAtScale1 = 6.0;
constexpr int kCheckerSide = 8;
const QColor kCheckerDark(0xC0, 0xC0, 0xC0);
const QColor kCheckerLight(0xFF, 0xFF, 0xFF);

const QPixmap& checkerboard() {
    // Built at the first call rather than at program start, because a QPixmap needs the
    // application object to exist.
    static const QPixmap board = [] {
        QPixmap p(kCheckerSide, kCheckerSide);
        p.fill(kCheckerLight);
        QPainter painter(&p);
        const int half = kCheckerSide / 2;
        painter.fillRect(0, 0, half, half, kCheckerDark);
        painter.fillRect(half, half, half, half, kCheckerDark);
        return p;
    }();
    return board;
}

// The grey of a disabled editor, alpha kept.
QColor disabledGrey(const QColor& c) {
    // Squeezes the grey into 51 to 255, so black turns into dark grey and white stays white (8 *
    // 255 / 10 + 51 = 255).
    const int level = 8 * qGray(c.red(), c.green(), c.blue()) / 10 + 51;
    return QColor(level, level, level, c.alpha());
}

// Cuts off fractions: 0 and 255 at weight 0.5 give 127.
int mix(int a, int b, double w) {
    return int(double(a) * (1.0 - w) + double(b) * w);
}

} // namespace

void paintGradientBar(QPainter& painter, const QWidget* widget, const Gradient& gradient, const QRect& bar,
                      bool enabled) {
    painter.save();
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(QBrush(checkerboard()));
    // A one-pixel pen draws the right and bottom edges just beyond the rectangle, so the frame
    // ends up one pixel outside the bar on all four sides and the columns drawn later do not cover
    // it.
    painter.drawRect(QRect(QPoint(bar.left() - 1, bar.top() - 1), QPoint(bar.right(), bar.bottom())));

    const std::vector<GradientStop>& stops = gradient.stops;
    const int n = int(stops.size());
    // A gradient without stops still shows its frame and checkerboard; shown.front() below needs
    // at least one stop.
    if (n == 0 || bar.width() <= 0) {
        painter.restore();
        return;
    }
    // Each stop is converted for the widget's screen once, and the columns are then mixed from the
    // converted colours instead of being converted one by one.
    const CMM::cProfile::ptr_t screen =
        DataStorage::cManagerCMM_Profile::Instance()->GetProfile(DataStorage::ScreenProfileName(widget));
    std::vector<QColor> shown;
    shown.reserve(std::size_t(n));
    for (const GradientStop& s : stops) {
        QColor c = s.color.toQColor(screen);
        // Opacity is a percentage and setAlphaF accepts only 0 to 1, hence the clamp.
        c.setAlphaF(std::min(std::max(double(s.opacity) * 0.01, 0.0), 1.0));
        shown.push_back(c);
    }
    const float sigma = float(gradient.smoothness) * 0.01f;
    const bool allColor = gradient.AllStopsHaveColor();
    const bool allOpacity = gradient.AllStopsHaveOpacity();
    const int span = bar.right() + 1 - bar.left();
    int segment = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        // Runs from 0 to just under 1: on a bar 99 pixels wide the last column is at 98/99.
        const double t = double(x - bar.left()) / span;
        // Stands for the first column and for a gradient with a single stop, which has no second
        // stop to mix with.
        QColor column = shown.front();
        if (t > 0.0 && n >= 2) {
            // t only grows from column to column, so the search goes on from the last segment
            // found instead of starting over.
            segment = DataStorage::gradientSegmentFrom(stops, segment, t);
            DataStorage::GradientSpan pair = DataStorage::gradientSpanOf(stops, segment);
            // When each stop has a colour, the two ends of the segment are the pair to mix.
            // Otherwise the pair from gradientSpanOf stands; opacity is treated the same way on
            // its own.
            if (allColor) {
                pair.colorLeft = segment;
                pair.colorRight = segment + 1;
            }
            if (allOpacity) {
                pair.opacityLeft = segment;
                pair.opacityRight = segment + 1;
            }
            const QColor& a = shown[std::size_t(pair.colorLeft)];
            const QColor& b = shown[std::size_t(pair.colorRight)];
            const double w = DataStorage::gradientWeight(stops[std::size_t(pair.colorLeft)].position,
                                                         stops[std::size_t(pair.colorRight)].position, t, sigma);
            // Colour and opacity may run between different stops and then need separate weights.
            // If a middle stop at 0.5 carries only a colour, the colour at 0.25 lies between the
            // stops at 0 and 0.5, but the opacity between those at 0 and 1.
            const double wa =
                pair.opacityLeft == pair.colorLeft && pair.opacityRight == pair.colorRight
                    ? w
                    : DataStorage::gradientWeight(stops[std::size_t(pair.opacityLeft)].position,
                                                  stops[std::size_t(pair.opacityRight)].position, t, sigma);
            column = QColor(
                mix(a.red(), b.red(), w), mix(a.green(), b.green(), w), mix(a.blue(), b.blue(), w),
                mix(shown[std::size_t(pair.opacityLeft)].alpha(), shown[std::size_t(pair.opacityRight)].alpha(), wa));
        }
        painter.setPen(QPen(enabled ? column : disabledGrey(column), 1));
        painter.drawLine(x, bar.top(), x, bar.bottom());
    }
    painter.restore();
}

GradientEdit::GradientEdit(QWidget* parent) : QWidget(parent) {
    // Moves must arrive without a button held, or the cursor could not follow what lies under it.
    setMouseTracking(true);
    // Has no parent until the first showStopPopup puts it into the popup's layout, which makes the
    // popup its owner. Until then the destructor must delete it.
    m_panel = new GradientContextUI(nullptr);
    connect(m_panel.data(), &GradientContextUI::ParamsChanged, this, &GradientEdit::OnContextChanged);
}

GradientEdit::~GradientEdit() {
    // A panel that was never shown has no parent to take it along.
    if (m_panel && !m_panel->parent())
        delete m_panel.data();
}

// Takes over the stops and the smoothness only, and emits no dataChanged, so an owner may call it
// while answering that signal.
void GradientEdit::setGradient(const Gradient& gradient) {
    m_gradient.stops = gradient.stops;
    m_gradient.smoothness = gradient.smoothness;
    // A drag under way loses its stop when the stops are replaced.
    if (m_selected >= int(m_gradient.stops.size())) {
        m_selected = 0;
        m_hitCode = kHitNothing;
    }
    update();
}

int GradientEdit::markerRadius() const {
    return int(std::round(kMarkerRadiusAtScale1 * Style::uiScale()));
}

QRect GradientEdit::barRect() const {
    const int r = markerRadius();
    // Both corner points belong to the QRect. A width of 113 with radius 6 gives the columns 7 to
    // 105.
    return QRect(QPoint(r + 1, 1), QPoint(width() - 2 - r, height() - 2));
}

QPointF GradientEdit::markerCentre(float position) const {
    const int r = markerRadius();
    return QPointF(double(position) * (width() - 2 - 2 * r) + r + 1, height() - 3 - r);
}

// Uses the same scale as positionAt, so pressing and dragging agree: with width 113 and radius 6,
// position 0.5 is at x = 56, and positionAt(56) returns 0.5.
QPoint GradientEdit::hitCentre(float position) const {
    const int r = markerRadius();
    return QPoint(int(double(position) * (width() - 1 - 2 * r) + r), height() - 3 - r);
}

// Not clamped: an x left of the track gives a negative position, which the move handler takes as
// being off the bar.
float GradientEdit::positionAt(int x) const {
    const int r = markerRadius();
    const int length = width() - 1 - 2 * r;
    return length > 0 ? float(double(x - r) / length) : 0.0f;
}

bool GradientEdit::popupVisible() const {
    return m_popup && m_popup->isVisible();
}

// More than a query: a hit also sets m_selected and m_selectedX, while a miss leaves both as they
// were. Where markers overlap, the lowest index wins.
int GradientEdit::hitTest(const QPoint& point) {
    const int r = markerRadius();
    const int n = int(m_gradient.stops.size());
    for (int i = 0; i < n; ++i) {
        const QPoint c = hitCentre(m_gradient.stops[std::size_t(i)].position);
        const int dx = c.x() - point.x();
        const int dy = c.y() - point.y();
        if (dx * dx + dy * dy < r * r) {
            m_selected = i;
            m_selectedX = c.x();
            return i == 0 ? kHitFirstStop : i == n - 1 ? kHitLastStop : kHitInnerStop;
        }
    }
    const int y = point.y();
    // The band is the strip of rows the markers occupy: height 30 and radius 6 give y from 15 to
    // 26.
    return height() - 3 - 2 * r <= y && y < height() - 3 ? kHitBand : kHitNothing;
}

void GradientEdit::updateCursor() {
    if (m_hitCode == kHitBand)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void GradientEdit::mousePressEvent(QMouseEvent* event) {
    // hitTest would change m_selected while the panel is still editing that stop.
    if (popupVisible())
        return;
    const QPoint pos = event->pos();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_hitCode = hitTest(pos);
        if (m_hitCode == kHitBand) {
            const float t = positionAt(pos.x());
            // No stop is added close to either end. The hit code then stays kHitBand, and the
            // following moves change nothing.
            if (t > kEndGuard && t < 1.0f - kEndGuard) {
                const int index = m_gradient.InsertStopAt(t);
                if (index >= 0) {
                    m_selected = index;
                    m_selectedX = pos.x();
                    // Turns the new stop into the one being dragged, so the same press can go on
                    // to move it and its release emits dataChanged.
                    m_hitCode = kHitInnerStop;
                    update();
                }
            }
        }
        // Keeps a marker from jumping to the pointer: grabbed at 97 with its centre at 100, the
        // offset is 3, and a move to 120 puts it at 123.
        m_grabOffset = m_selectedX - pos.x();
        return;
    }
    if (event->button() == Qt::RightButton && !m_pressed) {
        m_hitCode = hitTest(pos);
        // Relies on the codes for stops being the ones from kHitFirstStop upwards.
        if (m_hitCode >= kHitFirstStop)
            showStopPopup(m_selected);
    }
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event) {
    if (popupVisible())
        return;
    const QPoint pos = event->pos();
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        m_hitCode = hitTest(pos);
        updateCursor();
        return;
    }
    // Only inner stops can be dragged; the first and the last stay where they are.
    if (m_hitCode != kHitInnerStop)
        return;
    const float t = positionAt(pos.x() + m_grabOffset);
    // Leaving the widget above or below, or coming close to an end, takes the stop out.
    const bool off = t < kEndGuard || t > 1.0f - kEndGuard || pos.y() < 0 || pos.y() > height() - 1;
    if (m_selected >= 0) {
        if (off) {
            // Copied before the removal, so that its colour, opacity and flags survive if the
            // pointer comes back.
            m_heldStop = m_gradient.stops[std::size_t(m_selected)];
            m_gradient.RemoveStop(m_selected);
            // From here on -1 means the dragged stop is in m_heldStop. If the button is released
            // now, it stays removed.
            m_selected = -1;
            update();
        } else if (m_gradient.stops[std::size_t(m_selected)].position != t) {
            m_gradient.stops[std::size_t(m_selected)].position = t;
            // Dragging past a neighbour changes the order, so the selection takes the index the
            // stop has afterwards.
            m_selected = m_gradient.SortStop(m_selected);
            update();
        }
    } else if (!off) {
        m_heldStop.position = t;
        m_selected = m_gradient.AddStop(m_heldStop);
        update();
    }
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A release without the press the editor took (one ignored while the
    // popup was up, or the one after a right click) edited nothing.
    const bool edited = m_pressed && m_hitCode == kHitInnerStop;
    // Cleared before the signal, so a handler of dataChanged finds the drag already over.
    m_pressed = false;
    if (edited)
        emit dataChanged();
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (popupVisible())
        return;
    if (!m_pressed) {
        m_hitCode = hitTest(event->pos());
        if (m_hitCode >= kHitFirstStop) {
            showStopPopup(m_selected);
            return;
        }
    }
    // Qt's default treats a double click as another press, so away from the markers it goes
    // through mousePressEvent.
    QWidget::mouseDoubleClickEvent(event);
}

void GradientEdit::enterEvent(QEvent* event) {
    updateCursor();
    QWidget::enterEvent(event);
}

void GradientEdit::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
}

void GradientEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = isEnabled();
    paintGradientBar(painter, this, m_gradient, barRect(), enabled);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int r = markerRadius();
    for (const GradientStop& s : m_gradient.stops) {
        const QPointF c = markerCentre(s.position);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        // The white ring, one pixel wider than the marker, sets it off from a bar of similar
        // colour.
        painter.drawEllipse(c, r + 1, r + 1);
        const QColor fill = s.color.toQColor();
        painter.setPen(QPen(enabled ? QColor(Qt::black) : QColor(Qt::darkGray), 1));
        painter.setBrush(enabled ? fill : disabledGrey(fill));
        painter.drawEllipse(c, r, r);
    }
}

void GradientEdit::showStopPopup(int index) {
    const int n = int(m_gradient.stops.size());
    if (!m_panel || index < 0 || index >= n)
        return;
    m_selected = index;
    // The panel works on a copy, and both fields must be filled before updateControls reads them.
    m_panel->stop = m_gradient.stops[std::size_t(index)];
    m_panel->endStop = index == 0 || index == n - 1;
    m_panel->updateControls();
    // Created at the first opening and then reused, with the panel inside it.
    if (!m_popup) {
        m_popup = new PopupDialog(this, PopupDialog::kDragByMouse);
        auto* layout = new QVBoxLayout(m_popup.data());
        if (Style::isModern())
            layout->setContentsMargins(3, 3, 7, 7);
        else
            layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        layout->addWidget(m_panel.data());
        connect(m_popup.data(), &PopupDialog::finished, this, &GradientEdit::StopPopupForm);
    }
    // The panel's height depends on its sliders; set it before placing.
    m_panel->fitParentHeight();
    // Starts two pixels up and left of the pointer; fitToScreen may shift it further to keep it on
    // the screen.
    m_popup->popup(PopupDialog::fitToScreen(QCursor::pos() - QPoint(2, 2), m_popup.data()).topLeft());
    emit EyedropperEnabled(true, m_selected);
}

void GradientEdit::StopPopupForm(int) {
    emit EyedropperEnabled(false, 0);
}

void GradientEdit::OnContextChanged() {
    // The index is checked again because setGradient may have replaced the stops since the popup
    // opened.
    if (!m_panel || m_selected < 0 || m_selected >= int(m_gradient.stops.size()))
        return;
    GradientStop& s = m_gradient.stops[std::size_t(m_selected)];
    const GradientStop& edited = m_panel->stop;
    s.opacity = edited.opacity;
    s.position = edited.position;
    s.isColorStop = edited.isColorStop;
    s.isOpacityStop = edited.isOpacityStop;
    s.color = edited.color;
    // A new position typed in the panel can pass other stops, so the order and the selection are
    // brought up to date before the owner is told.
    m_selected = m_gradient.SortStop(m_selected);
    update();
    emit dataChanged();
}

} // namespace GUI
} // namespace Zelvo
