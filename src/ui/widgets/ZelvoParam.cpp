/*
 * Keeps a number box and a slider on one integer value and reports it at two rates. A change made
 * in either control reaches sliderValueChanged(), which, while the widget is enabled, restarts the
 * rest timer and emits sliderChanged at once. When the timer runs out, editing finishes or the
 * slider asks for it, ParamBoxEndEditing() compares the value with m_lastValue and, if it differs,
 * snaps it to the step and has calculateNowSignal() emit valueChanged. Several triggers in a row
 * therefore announce a value once.
 */
#include "ui/widgets/ZelvoParam.h"

#include "ui/style/StyleOptions.h"
#include "ui/widgets/SkinnedSlider.h"

#include "ui_ZelvoParam.h"

#include <QCursor>
#include <QSignalBlocker>
#include <QStyle>

#include <cmath>
#include <limits>

ZelvoParam::ZelvoParam(QWidget* parent) : QFrame(parent), m_ui(new Ui::ZelvoParamClass) {
    m_ui->setupUi(this);
    m_ui->ParamBox->setMinimumWidth(
        style()->pixelMetric(Zelvo::Style::toQt(Zelvo::Style::PM_ParamSpinBoxWidth), nullptr, this));
    m_ui->label->setBuddy(m_ui->ParamBox);
    m_ui->labelSuffix->clear();
    m_singleStep = m_ui->ParamSlider->singleStep();
    m_lastValue = m_ui->ParamSlider->value();
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(kRestMs);
    connect(m_ui->ParamBox, qOverload<int>(&QSpinBox::valueChanged), m_ui->ParamSlider, &ZelvoSlider::setValue);
    connect(m_ui->ParamBox, &QAbstractSpinBox::editingFinished, this, &ZelvoParam::ParamBoxEndEditing);
    connect(m_ui->ParamSlider, &ZelvoSlider::calculateNowSignal, this, &ZelvoParam::ParamBoxEndEditing);
    connect(m_ui->ParamSlider, &QAbstractSlider::valueChanged, this, &ZelvoParam::sliderValueChanged);
    connect(&m_restTimer, &QTimer::timeout, this, &ZelvoParam::ParamBoxEndEditing);
}

ZelvoParam::~ZelvoParam() = default;

ZelvoSlider* ZelvoParam::slider() const {
    return m_ui->ParamSlider;
}

QWidget* ZelvoParam::spinBox() const {
    return m_ui->ParamBox;
}

int ZelvoParam::value() const {
    return m_ui->ParamSlider->value();
}

double ZelvoParam::doubleValue() const {
    return m_ui->ParamSlider->doubleValue();
}

void ZelvoParam::setText(const QString& text) {
    m_ui->label->setText(text);
}

// A minimum of 0 gives -1. Nothing lies below the lowest int, and subtracting there would
// overflow, so that case takes the largest int.
int ZelvoParam::belowRange(int minimum) {
    // A value no slider of the range can show, so that the next end of
    // editing announces whatever value there is.
    return minimum > std::numeric_limits<int>::min() ? minimum - 1 : std::numeric_limits<int>::max();
}

void ZelvoParam::setShown(int v) {
    // Unblocked, either control would pass the change on and end in sliderValueChanged().
    const QSignalBlocker boxBlocker(m_ui->ParamBox);
    const QSignalBlocker sliderBlocker(m_ui->ParamSlider);
    m_ui->ParamBox->setValue(v);
    m_ui->ParamSlider->setValue(v);
}

void ZelvoParam::setIntValue(int v) {
    v = qBound(m_ui->ParamBox->minimum(), v, m_ui->ParamBox->maximum());
    if (m_ui->ParamSlider->value() == v)
        return;
    setShown(v);
    // A value set from code counts as settled: sliderChanged tells of it, and the next end of
    // editing stays silent.
    m_lastValue = v;
    if (!signalsBlocked())
        emit sliderChanged(v);
}

void ZelvoParam::setDoubleValue(double d) {
    setIntValue(m_ui->ParamSlider->toInt(d));
}

void ZelvoParam::setIntRange(int min, int max) {
    // Read before the new limits go in, because they clamp the slider's value.
    const int remembered = m_ui->ParamSlider->value();
    {
        const QSignalBlocker boxBlocker(m_ui->ParamBox);
        const QSignalBlocker sliderBlocker(m_ui->ParamSlider);
        m_ui->ParamBox->setRange(min, max);
        m_ui->ParamSlider->setRange(min, max);
    }
    setIntValue(qBound(m_ui->ParamSlider->minimum(), remembered, m_ui->ParamSlider->maximum()));
    // Has to follow setIntValue(), which may store the current value here.
    m_lastValue = belowRange(m_ui->ParamSlider->minimum());
}

void ZelvoParam::setRange(int min, int max, double dmin, double dmax) {
    setIntRange(min, max);
    // Two zero limits leave the slider's double range as it is.
    if (dmin == 0.0 && dmax == 0.0)
        return;
    {
        const QSignalBlocker sliderBlocker(m_ui->ParamSlider);
        m_ui->ParamSlider->setDoubleRange(dmin, dmax);
    }
    m_lastValue = belowRange(m_ui->ParamSlider->minimum());
}

void ZelvoParam::setSteps(int step) {
    // A step of 0 or less turns off the snapping in ParamBoxEndEditing().
    m_singleStep = step;
    const QSignalBlocker boxBlocker(m_ui->ParamBox);
    const QSignalBlocker sliderBlocker(m_ui->ParamSlider);
    m_ui->ParamBox->setSingleStep(step);
    m_ui->ParamSlider->setSingleStep(step);
}

void ZelvoParam::sliderValueChanged(int v) {
    {
        const QSignalBlocker boxBlocker(m_ui->ParamBox);
        m_ui->ParamBox->setValue(v);
    }
    if (!isEnabled() || signalsBlocked())
        return;
    ZelvoSlider* slider = m_ui->ParamSlider;
    // Only a change made with the pointer over the slider moves the focus to the box, and the zero
    // timer delays that until control is back in the event loop.
    if (isVisible() && !m_ui->ParamBox->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos())))
        QTimer::singleShot(0, this, &ZelvoParam::setSpinBoxFocus);
    if (sender() == slider)
        m_restTimer.start();
    emit sliderChanged(v);
}

void ZelvoParam::setSpinBoxFocus() {
    m_ui->ParamBox->setFocus(Qt::OtherFocusReason);
    m_ui->ParamBox->selectAll();
}

void ZelvoParam::ParamBoxEndEditing() {
    int v = m_ui->ParamBox->value();
    if (v == m_lastValue)
        return;
    if (m_singleStep > 0) {
        // With a step of 5, 13 gives 2.6, rounds to 3 and becomes 15. With a step of 40 in 0 to
        // 100, 100 rounds up to 120 and is clamped back to 100.
        const float steps = std::round(float(v) / float(m_singleStep));
        const double snapped = double(steps) * m_singleStep;
        // The snapped value stays a value of the range.
        v = int(qBound(double(m_ui->ParamBox->minimum()), snapped, double(m_ui->ParamBox->maximum())));
    }
    // Stored before anything is emitted, so a receiver that takes the focus, and so ends editing
    // again, finds nothing new to announce.
    m_lastValue = v;
    setShown(v);
    calculateNowSignal();
}

void ZelvoParam::calculateNowSignal() {
    m_restTimer.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    // Read once before the emits, so the int and text forms agree even if a receiver of the double
    // form moves the slider.
    const int v = m_ui->ParamSlider->value();
    emit valueChanged(m_ui->ParamSlider->doubleValue());
    emit valueChanged(v);
    emit valueChanged(QString::number(v));
}
