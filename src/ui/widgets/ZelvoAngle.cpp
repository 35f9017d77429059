/*
 * Turns mouse positions into whole degrees and keeps a dial and a number box on the same angle.
 * Mouse input runs through angleAt() into ZelvoAngle::setValue(), which wraps the angle, emits
 * shiftChanged and repaints; the dial's valueChanged follows only when the left button is
 * released. ZelvoAngleParam copies shiftChanged into the box at once and passes valueChanged on,
 * while a change made in the box is written to the dial. Both copies block the receiver's signals,
 * so an edit does not echo between the two.
 */
#include "ui/widgets/ZelvoAngle.h"

#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"

#include "ui_ZelvoAngleParam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace Zelvo {
namespace GUI {

namespace {
constexpr int kTurn = 360;
constexpr double kPi = 3.14159265358979323846;
// Half the side of the dial at interface scale 1.
constexpr double kHalfSide = 20.0;
constexpr double kDotRadius = 2.0;
constexpr double kPenWidth = 1.2;
constexpr int kShiftSnap = 5;
constexpr int kControlSnap = 10;
} // namespace

ZelvoAngle::ZelvoAngle(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
}

// Adds or takes off whole turns, their number rounded up, until v is in the range. With a minimum
// of -180, 190 is 10 over, (10 + 359) / 360 makes 1 turn and the result is -170, while 180 itself
// stays. The 64-bit arithmetic keeps values near the limits of int from overflowing.
int ZelvoAngle::wrap(int v) const {
    const qint64 low = m_minimum;
    const qint64 high = low + kTurn;
    qint64 w = v;
    if (w < low)
        w += (low - w + kTurn - 1) / kTurn * kTurn;
    else if (w > high)
        w -= (w - high + kTurn - 1) / kTurn * kTurn;
    return int(w);
}

int ZelvoAngle::margin() const {
    int frame = 0;
    if (frameStyle() != 0)
        frame = frameStyle() == 2 ? lineWidth() : frameWidth();
    return frame + 2;
}

QRect ZelvoAngle::innerRect() const {
    const int m = margin();
    return rect().adjusted(m, m, -m, -m);
}

QPointF ZelvoAngle::centre() const {
    return QPointF(innerRect().center());
}

double ZelvoAngle::radius() const {
    const QRect inner = innerRect();
    // A widget smaller than its margins gets 0, not a negative radius.
    return qMax(0, qMin(inner.width(), inner.height()) / 2);
}

int ZelvoAngle::angleAt(const QPointF& pos, Qt::KeyboardModifiers modifiers) const {
    const QPointF c = centre();
    // Screen y grows downwards, so its difference is taken the other way round. A point straight
    // below the centre gives -90, which the reversed setting turns into 90.
    double degrees = std::atan2(c.y() - pos.y(), pos.x() - c.x()) * 180.0 / kPi;
    int a = int(std::round(degrees));
    if (m_reversed)
        a = -a;
    // Integer division cuts towards zero: with Shift, 48 becomes 45 and -48 becomes -45. Shift
    // wins when both keys are held.
    if (modifiers & Qt::ShiftModifier)
        a = a / kShiftSnap * kShiftSnap;
    else if (modifiers & Qt::ControlModifier)
        a = a / kControlSnap * kControlSnap;
    return wrap(a);
}

QSize ZelvoAngle::sizeHint() const {
    const int d = int(std::round(kHalfSide * Style::uiScale()));
    // The odd side leaves a middle pixel for the centre: 41 at scale 1.
    return QSize(2 * d + 1, 2 * d + 1);
}

void ZelvoAngle::setValue(int v) {
    const int w = wrap(v);
    if (w != m_value)
        m_value = w;
    emit shiftChanged(m_value);
    update();
}

void ZelvoAngle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setValue(angleAt(event->localPos(), event->modifiers()));
    else
        QFrame::mousePressEvent(event);
}

void ZelvoAngle::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        setValue(angleAt(event->localPos(), event->modifiers()));
    else
        QFrame::mouseMoveEvent(event);
}

void ZelvoAngle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setValue(angleAt(event->localPos(), event->modifiers()));
        emit valueChanged(m_value);
    } else {
        QFrame::mouseReleaseEvent(event);
    }
}

void ZelvoAngle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frameStyle() != 0)
        drawFrame(&painter);
    const int m = margin();
    const QRect inner = innerRect();
    if (inner.width() < m || inner.height() < m)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, kPenWidth));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = centre();
    const double r = radius();
    // Undoes the negation made in angleAt(): a reversed 90 is drawn at -90, and subtracting its
    // sine of -1 puts the end of the line r below the centre.
    const double shown = (m_reversed ? -m_value : m_value) * kPi / 180.0;
    painter.drawLine(c, QPointF(c.x() + r * std::cos(shown), c.y() - r * std::sin(shown)));
    painter.drawEllipse(c, r, r);
    painter.setBrush(ink);
    const double dot = kDotRadius * Style::uiScale();
    painter.drawEllipse(c, dot, dot);
}

} // namespace GUI
} // namespace Zelvo

namespace {
constexpr int kTurn = 360;
constexpr int kWheelNotch = 120;
constexpr int kShiftStep = 5;
constexpr int kControlStep = 10;
} // namespace

ZelvoAngleParam::ZelvoAngleParam(QWidget* parent) : QFrame(parent), m_ui(new Ui::ZelvoAngleParamClass) {
    m_ui->setupUi(this);
    QSpinBox* box = m_ui->spinBox;
    Zelvo::GUI::ZelvoAngle* dial = m_ui->zelAngle;
    box->setMinimumWidth(style()->pixelMetric(Zelvo::Style::toQt(Zelvo::Style::PM_ParamSpinBoxWidth), nullptr, box));
    // The box spans the range that wrap() keeps. Range and value are set before the connections,
    // so setting up announces nothing.
    box->setRange(dial->minimum(), dial->minimum() + kTurn);
    box->setValue(dial->value());
    // On the application the filter sees events for other objects too, which is why eventFilter()
    // checks type and target first.
    qApp->installEventFilter(this);
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &ZelvoAngleParam::my_valueChanged);
    connect(dial, &Zelvo::GUI::ZelvoAngle::valueChanged, this, &ZelvoAngleParam::my_valueChanged);
    connect(dial, &Zelvo::GUI::ZelvoAngle::shiftChanged, this, &ZelvoAngleParam::my_shiftChanged);
}

ZelvoAngleParam::~ZelvoAngleParam() {
    if (qApp)
        qApp->removeEventFilter(this);
}

Zelvo::GUI::ZelvoAngle* ZelvoAngleParam::dial() const {
    return m_ui->zelAngle;
}

QSpinBox* ZelvoAngleParam::spinBox() const {
    return m_ui->spinBox;
}

void ZelvoAngleParam::setReversed(bool reversed) {
    m_ui->zelAngle->setReversed(reversed);
}

QString ZelvoAngleParam::text() const {
    return m_ui->labelAngle->text();
}

void ZelvoAngleParam::setText(const QString& text) {
    m_ui->labelAngle->setText(text);
    m_ui->label->setText(text.isEmpty() ? QString()
                                        : QCoreApplication::translate("ZelvoAngleParamClass", ", \u00b0"));
}

void ZelvoAngleParam::setValue(int v) {
    // The box follows through shiftChanged; this widget's own valueChanged is not emitted.
    m_ui->zelAngle->setValue(v);
}

void ZelvoAngleParam::my_valueChanged(int v) {
    if (sender() == m_ui->spinBox && m_ui->zelAngle->value() != v) {
        const QSignalBlocker blocker(m_ui->zelAngle);
        m_ui->zelAngle->setValue(v);
    }
    emit valueChanged(v);
}

void ZelvoAngleParam::my_shiftChanged(int v) {
    // Without the block, dragging the dial would emit valueChanged at each move instead of on
    // release.
    const QSignalBlocker blocker(m_ui->spinBox);
    m_ui->spinBox->setValue(v);
}

bool ZelvoAngleParam::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || watched != m_ui->spinBox)
        return QFrame::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    QSpinBox* box = m_ui->spinBox;
    const int delta = wheel->angleDelta().y();
    const bool up = delta >= kWheelNotch;
    const bool allowed = box->wrapping() || (up ? box->value() < box->maximum() : box->value() > box->minimum());
    if (allowed) {
        // A delta of 240 is 2 notches: 2 steps, 10 with Shift or 20 with Control, which is tested
        // first here.
        int steps = delta / kWheelNotch;
        if (wheel->modifiers() & Qt::ControlModifier)
            steps *= kControlStep;
        else if (wheel->modifiers() & Qt::ShiftModifier)
            steps *= kShiftStep;
        box->stepBy(steps);
    }
    // Consumed even when no step was allowed, so the box's own wheel handling does not run as
    // well.
    wheel->accept();
    return true;
}
