/*
 * Keeps a slider and a spin box showing one number. The box holds the value; the slider holds only
 * a position, and m_scale converts between the two. A change on either side arrives in its own
 * handler, which updates the other side with signals blocked so that it does not echo back.
 * m_lastValue is the value last set or announced, and the timer and the finalize handlers compare
 * against it to decide whether valueChanged is still owed. After a resize the slider is placed
 * again from the box.
 */
#include "ui/widgets/ZelvoParam.h"

#include "ui/style/StyleOptions.h"
#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include "ui_Param.h"

#include <QCursor>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimerEvent>

#include <cmath>
#include <limits>

namespace Zelvo {
namespace GUI {

namespace {
// Rounds half away from zero into int's range.
int roundToInt(double d) {
    const double r = std::round(d);
    // Written as a negated test so that a NaN also ends here; casting a NaN or an out-of-range
    // double to int is undefined.
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(r);
}
} // namespace

int Param::DrawingScaleBase::toSlider(int value) const {
    if (isIdentity())
        return value;
    if (!isLinear())
        return 0;
    return roundToInt((double(value) - m_offset) / ratio());
}

int Param::DrawingScaleBase::toValue(int position) const {
    if (isIdentity())
        return position;
    if (!isLinear())
        return m_offset;
    // The scaled step is rounded before the offset is added, and the sum is clamped while still a
    // double. With ratio 2.5 and offset 10, position 3 gives 7.5, rounded to 8, so the value is
    // 18.
    return int(qBound(double(std::numeric_limits<int>::min()), std::round(position * ratio()) + m_offset,
                      double(std::numeric_limits<int>::max())));
}

// The scale starts with zero values, which OnResized takes as the sign that no range has been set.
Param::Param(QWidget* parent) : QWidget(parent), m_scale(new DrawingScaleBase(0, 0, 0)), m_ui(new Ui::ParamClass) {
    m_ui->setupUi(this);
    m_ui->spinBox->setMinimumWidth(
        style()->pixelMetric(Style::toQt(Style::PM_ParamSpinBoxWidth), nullptr, m_ui->spinBox));
    connect(m_ui->spinBox, &ZelvoSpinBox::valueChanged, this, &Param::OnSpinBoxChanged);
    connect(m_ui->spinBox, &ZelvoSpinBox::finalizedValue, this, &Param::OnSpinBoxFinalized);
    connect(m_ui->slider, &QAbstractSlider::valueChanged, this, &Param::OnSliderChanged);
    connect(m_ui->slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized);
    // Queued, so OnResized runs from the event loop once the resize event has been handled, not in
    // the middle of it.
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param() {
    stopTimer();
}

GeneralSlider* Param::slider() const {
    return m_ui->slider;
}

ZelvoSpinBox* Param::spinBox() const {
    return m_ui->spinBox;
}

int Param::value() const { return m_ui->spinBox->value(); }
int Param::minimum() const { return m_ui->spinBox->minimum(); }
int Param::maximum() const { return m_ui->spinBox->maximum(); }
int Param::singleStep() const { return m_ui->spinBox->singleStep(); }
void Param::setSingleStep(int step) { m_ui->spinBox->setSingleStep(step); }
QString Param::prefix() const { return m_ui->spinBox->prefix(); }
void Param::setPrefix(const QString& prefix) { m_ui->spinBox->setPrefix(prefix); }
QString Param::suffix() const { return m_ui->spinBox->suffix(); }
void Param::setSuffix(const QString& suffix) { m_ui->spinBox->setSuffix(suffix); }

void Param::setText(const QString& text) {
    m_ui->label->setText(text);
}

int Param::positionCount() const {
    return m_ui->slider->maximum() - m_ui->slider->minimum() + 1;
}

void Param::setValue(int v) {
    const int old = m_lastValue;
    m_lastValue = v;
    {
        // Both children are blocked, otherwise their change handlers would run and could announce
        // the value a second time.
        const QSignalBlocker boxBlocker(m_ui->spinBox);
        m_ui->spinBox->setValue(v);
    }
    {
        const QSignalBlocker sliderBlocker(m_ui->slider);
        m_ui->slider->setValue(m_scale->toSlider(v));
    }
    if (v != old && !signalsBlocked())
        emit valueChanged(v);
}

void Param::setRange(int min, int max) {
    if (max < min)
        max = min;
    // Counted in 64 bits because a full int range holds 4294967296 values; the count is then
    // capped to what an int can hold.
    const qint64 count = qint64(max) - min + 1;
    // The new scale is in place before the box gets its range, so a change the box reports from
    // that call is converted with the new scale.
    m_scale.reset(new DrawingScaleBase(positionCount(), int(qMin<qint64>(count, std::numeric_limits<int>::max())), min));
    m_ui->spinBox->setRange(min, max);
}

void Param::setMinimum(int min) {
    // A minimum above the current maximum pulls the maximum along: 0 to 100 with a new minimum of
    // 150 becomes 150 to 150. setMaximum does the same downwards.
    setRange(min, qMax(min, maximum()));
}

void Param::setMaximum(int max) {
    setRange(qMin(minimum(), max), max);
}

void Param::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized() {
    m_scale->setPositions(positionCount());
    if (m_scale->values() == 0) {
        // No range was given yet: the box's own range is the one to show.
        m_scale.reset(new DrawingScaleBase(positionCount(), maximum() - minimum() + 1, minimum()));
    }
    // The position comes from the box, not from the old slider position, so repeated resizes do
    // not round the value away. With ratio 10 and offset 0, 37 sits at position 4, which would
    // read back as 40; the blocker below keeps that 40 out of the box.
    const int position = m_scale->toSlider(value());
    const QSignalBlocker sliderBlocker(m_ui->slider);
    m_ui->slider->setRange(0, positionCount() - 1);
    m_ui->slider->setValue(position);
}

void Param::stopTimer() {
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void Param::takeBoxFocus() {
    GeneralSlider* slider = m_ui->slider;
    if (!isVisible() || m_ui->spinBox->hasFocus() || !slider->rect().contains(slider->mapFromGlobal(QCursor::pos())))
        return;
    m_ui->spinBox->setFocus(Qt::OtherFocusReason);
    if (QSpinBox* box = m_ui->spinBox->spinBox())
        box->selectAll();
}

void Param::OnSliderChanged(int position) {
    {
        // setValue overwrites m_lastValue, so the announced value is put back afterwards; without
        // this the timer and OnSliderFinalized would find nothing left to send.
        const int kept = m_lastValue;
        const QSignalBlocker selfBlocker(this);
        setValue(m_scale->toValue(position));
        m_lastValue = kept;
    }
    const int v = value();
    // The inner blocker has ended, so this sees only blocking set up by a caller. The value then
    // counts as known and is not sent later.
    if (signalsBlocked()) {
        m_lastValue = v;
    } else if (m_delayWhileDragging && m_ui->slider->isPressed()) {
        // Counting starts again from this change, on a fresh timer, so
        // that the value goes out a full eight ticks after the last move.
        stopTimer();
        m_ticks = 0;
        m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
    } else {
        emit valueChanged(v);
        m_lastValue = v;
    }
    takeBoxFocus();
}

void Param::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // The timer keeps running after a send, so a long drag is checked again after every full
    // count, and an unchanged value stays quiet.
    if (m_ticks++ < kTicksToSend - 1)
        return;
    m_ticks = 0;
    const int v = value();
    if (v != m_lastValue) {
        emit valueChanged(v);
        m_lastValue = v;
    }
}

void Param::OnSliderFinalized(int) {
    const int v = value();
    // A live timer means valueChanged may have been held back during the drag, so it goes out
    // before finalizedValue. Without a timer OnSliderChanged has already dealt with it.
    if (m_timerId != 0) {
        stopTimer();
        if (v != m_lastValue)
            emit valueChanged(v);
    }
    emit finalizedValue(v);
    m_lastValue = v;
}

void Param::OnSpinBoxChanged(int v) {
    const int position = m_scale->toSlider(v);
    // Several values can share one position: with ratio 10 and offset 0, both 37 and 41 map to 4.
    // Such a change is not announced here; m_lastValue stays behind, so OnSpinBoxFinalized sends
    // it.
    if (position == m_ui->slider->value())
        return;
    {
        const QSignalBlocker sliderBlocker(m_ui->slider);
        m_ui->slider->setValue(position);
    }
    if (!m_ui->slider->isPressed()) {
        if (!signalsBlocked())
            emit valueChanged(v);
        m_lastValue = v;
    }
}

void Param::OnSpinBoxFinalized(int) {
    // During a drag the slider's own finalize handler closes the edit.
    if (m_ui->slider->isPressed())
        return;
    stopTimer();
    const int v = value();
    if (v != m_lastValue)
        emit valueChanged(v);
    emit finalizedValue(v);
    m_lastValue = v;
}

} // namespace GUI
} // namespace Zelvo
