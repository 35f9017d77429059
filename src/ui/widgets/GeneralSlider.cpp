/*
 * Ties a slider's values to the pixels of its track, so the range changes with the widget's size.
 * Resizes, style changes and setHandleHalf end in fitRangeToTrack, which sets the range and has
 * the track brush rebuilt. The mouse handlers turn a coordinate into a value through valueAt and
 * hand it to setValue, while m_pressed makes OnValueChanged hold finalizedValue back until the
 * release. The combined widget at the end converts between slider positions and spin box values,
 * blocking one control's signals while it is updated from the other.
 */
#include "ui/widgets/GeneralSlider.h"

#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/ScreenColors.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <limits>

namespace Zelvo {
namespace GUI {

namespace {
// A mouse coordinate rounded to the nearest pixel, halves upwards.
int roundedCoordinate(double c) {
    // The floor matters left of or above the widget: -0.7 becomes -1, where a plain cast of -0.2
    // would give 0.
    return int(std::floor(c + 0.5));
}
} // namespace

GeneralSlider::GeneralSlider(QWidget* parent) : QSlider(parent), m_handleHalf(styleHandleHalf()) {
    setMouseTracking(true);
    // QAbstractSlider::setValue emits valueChanged whatever this flag says; in this class it
    // decides only whether finalizedValue also goes out on each move of a drag.
    setTracking(false);
    connect(this, &QAbstractSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

int GeneralSlider::styleHandleHalf() const {
    return style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this) / 2;
}

int GeneralSlider::extent() const {
    return orientation() == Qt::Horizontal ? width() : height();
}

// One more than the highest value: an extent of 111 with a handle half of 5 gives 101 pixels for
// the values 0 to 100.
int GeneralSlider::trackLength() const {
    return extent() - 2 * m_handleHalf;
}

// Negative halves count as 0. The setting lasts until the next style change, when event() computes
// the half anew.
void GeneralSlider::setHandleHalf(int half) {
    m_handleHalf = half < 0 ? 0 : half;
    fitRangeToTrack();
    update();
}

void GeneralSlider::fitRangeToTrack() {
    {
        // setRange clamps the value to the new limits. With the signals blocked, that clamp
        // reaches neither valueChanged nor finalizedValue, so a resize does not pass for an edit.
        const QSignalBlocker blocker(this);
        // On a track too short for the handle the upper limit is negative; QAbstractSlider then
        // raises it to the minimum, leaving the range 0 to 0.
        setRange(0, extent() - 1 - 2 * m_handleHalf);
    }
    // Sent by hand because the blocker swallowed it, and sent even when the limits stayed the
    // same.
    emit rangeChanged(minimum(), maximum());
    updateGradient();
}

int GeneralSlider::valueAt(const QPointF& pos) const {
    const int p = roundedCoordinate(orientation() == Qt::Horizontal ? pos.x() : pos.y());
    const int span = extent() - 1 - 2 * m_handleHalf;
    if (span <= 0 || maximum() == minimum())
        return minimum();
    // With an extent of 111, a half of 5 and the range 0 to 100, pixel 55 gives 100 * 50 / 100 =
    // 50. The product is formed in 64 bits so that a wide range cannot overflow it, and the limits
    // are compared as doubles before the cast back to int.
    const double v = minimum() + double((qint64(maximum()) - minimum()) * (qint64(p) - m_handleHalf)) / span;
    if (v <= minimum())
        return minimum();
    if (v >= maximum())
        return maximum();
    return int(v);
}

void GeneralSlider::setColors(const QVector<QColor>& colors) {
    m_colors = colors;
    // The converted colours replace the given ones, so colors() returns screen colours; passing
    // them in again would convert them twice.
    convertToScreen(this, m_colors);
    updateGradient();
    update();
}

void GeneralSlider::updateGradient() {
    if (m_colors.isEmpty()) {
        m_trackBrush = QBrush(Qt::transparent);
        return;
    }
    const int h = m_handleHalf;
    const int end = extent() - 1 - 2 * h;
    QLinearGradient gradient = orientation() == Qt::Horizontal ? QLinearGradient(h, 0, end, 0)
                                                               : QLinearGradient(0, h, 0, end);
    // A single colour needs its own branch, since the spacing below would divide by zero. Three
    // colours land at 0, 0.5 and 1.
    if (m_colors.size() == 1) {
        gradient.setColorAt(0, m_colors.front());
        gradient.setColorAt(1, m_colors.front());
    } else {
        const int last = m_colors.size() - 1;
        for (int i = 0; i <= last; ++i)
            gradient.setColorAt(double(i) / last, m_colors.at(i));
    }
    m_trackBrush = QBrush(gradient);
}

void GeneralSlider::OnValueChanged(int) {
    if (!m_pressed)
        emit finalizedValue(value());
}

void GeneralSlider::OnReleasedValue() {
    if (!m_pressed)
        emit finalizedValue(value());
}

bool GeneralSlider::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        m_handleHalf = styleHandleHalf();
        fitRangeToTrack();
        update();
    }
    return QSlider::event(event);
}

void GeneralSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Must be set before setValue, or OnValueChanged would report the first value of the drag as
    // settled.
    m_pressed = true;
    m_hovered = false;
    setValue(valueAt(event->localPos()));
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        setValue(valueAt(event->localPos()));
        if (hasTracking())
            emit finalizedValue(value());
        update();
        return;
    }
    if (m_pressed) {
        // The release happened where the slider did not see it.
        const QPointF at(roundedCoordinate(event->localPos().x()), roundedCoordinate(event->localPos().y()));
        // Ends the drag as a real release at the current position would, so finalizedValue still
        // goes out and m_pressed does not stay set.
        QMouseEvent release(QEvent::MouseButtonRelease, at, event->windowPos(), event->screenPos(), Qt::LeftButton,
                            Qt::NoButton, event->modifiers());
        mouseReleaseEvent(&release);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at(roundedCoordinate(event->localPos().x()), roundedCoordinate(event->localPos().y()));
    const bool hovered = handle.contains(at);
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    // Still pressed here, so OnValueChanged stays quiet and the emit below is the only
    // finalizedValue of the release. It also goes out when the value did not change.
    setValue(valueAt(event->localPos()));
    m_pressed = false;
    m_hovered = true;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::paintEvent(QPaintEvent*) {
    Style::GeneralSliderOption option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.activeSubControls = (m_pressed || m_hovered) ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (m_pressed)
        option.state |= QStyle::State_Sunken;
    option.grooveBrush = m_trackBrush;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::resizeEvent(QResizeEvent* event) {
    QSlider::resizeEvent(event);
    // The orientation follows the shape, a square counting as horizontal. It has to be settled
    // first because extent() depends on it.
    setOrientation(height() > width() ? Qt::Vertical : Qt::Horizontal);
    fitRangeToTrack();
}

// ---------------------------------------------------------------------------

ColorSliderNew::ColorSliderNew(QWidget* parent) : GeneralSlider(parent) {
    // Replaces the half the base constructor took from the style. The cast cuts off fractions: a
    // scale of 1.5 gives 7.
    m_handleHalf = int(Style::uiScale() * kHandleHalf);
}

bool ColorSliderNew::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        m_handleHalf = int(Style::uiScale() * kHandleHalf);
        fitRangeToTrack();
        update();
    }
    // Goes past GeneralSlider::event on purpose of the value set above: that method would
    // overwrite it with the style's own slider length.
    return QSlider::event(event);
}

void ColorSliderNew::paintEvent(QPaintEvent*) {
    Style::ColorSliderOption option;
    option.initFrom(this);
    option.handlePos = value();
    option.handleRadius = m_handleHalf;
    option.barBrush = m_trackBrush;
    QPainter painter(this);
    style()->drawComplexControl(Style::toQt(Style::CC_ColorSlider), &option, &painter, this);
}

// ---------------------------------------------------------------------------

SliderAndSpinBox::SliderAndSpinBox(QWidget* parent)
    : QWidget(parent),
      m_label(new QLabel(QStringLiteral("X"), this)),
      m_slider(new ColorSliderNew(this)),
      m_spinBox(new ZelvoSpinBox(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_label->setFixedWidth(9);
    row->addWidget(m_label);
    auto* sliderColumn = new QHBoxLayout;
    sliderColumn->setContentsMargins(0, 7, 0, 0);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slider->setFixedHeight(16);
    m_slider->setMouseTracking(true);
    m_slider->setTracking(false);
    sliderColumn->addWidget(m_slider);
    row->addLayout(sliderColumn);
    m_spinBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_spinBox->setFixedHeight(22);
    m_spinBox->setFixedWidth(40);
    row->addWidget(m_spinBox);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(0, 0);
    // Done before the connections below, so setting up the range cannot reach the handlers.
    setRange(0, 99);
    connect(m_slider, &QAbstractSlider::valueChanged, this, &SliderAndSpinBox::OnSliderChanged);
    connect(m_spinBox, &ZelvoSpinBox::valueChanged, this, &SliderAndSpinBox::OnSpinBoxChanged);
}

int SliderAndSpinBox::toPosition(int v) const {
    const int span = m_slider->maximum() - m_slider->minimum();
    if (m_count < 2 || span <= 0)
        return 0;
    // Adding 0.5 rounds to the nearest position. With 100 values from 0 and a span of 198, one
    // position is worth 0.5, so value 50 lands on 100 and toValue(100) returns 50.
    return int((double(v) - m_minimum) / (double(m_count - 1) / span) + 0.5);
}

int SliderAndSpinBox::toValue(int position) const {
    const int span = m_slider->maximum() - m_slider->minimum();
    if (m_count < 2 || span <= 0)
        return m_minimum;
    return int(position * (double(m_count - 1) / span) + 0.5) + m_minimum;
}

int SliderAndSpinBox::value() const {
    return m_spinBox->value();
}

void SliderAndSpinBox::setValue(int v) {
    m_spinBox->setValue(v);
    placeSlider();
}

void SliderAndSpinBox::setRange(int minimum, int maximum) {
    if (maximum < minimum)
        maximum = minimum;
    m_minimum = minimum;
    // Counted in 64 bits, as the full int range holds more values than an int can express; the
    // count is then capped.
    m_count = int(qMin<qint64>(qint64(maximum) - minimum + 1, std::numeric_limits<int>::max()));
    if (m_spinBox->spinBox())
        m_spinBox->spinBox()->setRange(minimum, maximum);
}

void SliderAndSpinBox::setLabelText(const QString& text) {
    m_label->setText(text);
}

void SliderAndSpinBox::setGradient(const QColor& from, const QColor& to) {
    m_slider->setColors({from, to});
}

void SliderAndSpinBox::placeSlider() {
    const QSignalBlocker blocker(m_slider);
    // Reads the value back from the spin box, so the slider shows what that box holds.
    m_slider->setValue(toPosition(m_spinBox->value()));
}

void SliderAndSpinBox::OnSliderChanged(int position) {
    const int v = toValue(position);
    {
        // Without this the spin box could answer through OnSpinBoxChanged while the slider is
        // still being handled.
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(v);
    }
    // Runs on every value change of a drag, unlike the slider's finalizedValue.
    emit valueChanged(v);
}

void SliderAndSpinBox::OnSpinBoxChanged(int v) {
    const int position = toPosition(v);
    if (position == m_slider->value())
        return;
    {
        // Otherwise OnSliderChanged would write the value of the rounded position back over the
        // number just entered.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(position);
    }
    if (!m_slider->isPressed())
        emit valueChanged(v);
}

bool SliderAndSpinBox::event(QEvent* event) {
    // The slider's range follows its width, so the same value belongs to another position after a
    // resize.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        placeSlider();
    return QWidget::event(event);
}

} // namespace GUI
} // namespace Zelvo
