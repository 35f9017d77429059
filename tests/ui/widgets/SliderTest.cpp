// SkinnedSlider's double range and ZelvoSlider's end-of-gesture signal.

#include "WidgetTestKit.h"

#include "ui/widgets/SkinnedSlider.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

using Zelvo::GUI::SkinnedSlider;
using namespace WidgetTest;

::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new TestSupport::WidgetApplicationEnvironment);

class SliderRow : public WidgetFixture {};

TEST_F(SliderRow, MapsBetweenTheIntegerAndTheDoubleRange) {
    SkinnedSlider slider;
    slider.setRange(0, 100);
    slider.setDoubleRange(0.0, 1.0);
    // The mapping is linear: 25 of 0 to 100 is a quarter of the way, hence 0.25 in 0 to 1.
    EXPECT_DOUBLE_EQ(slider.toDouble(25), 0.25);
    EXPECT_DOUBLE_EQ(slider.toDouble(100), 1.0);
    struct Case {
        double in;
        int out;
    };
    // Results are rounded to the nearest integer, 25.6 to 26 and 25.4 to 25. They are not clamped
    // to the slider's range: -0.5 gives -50.
    for (const Case c : {Case{0.256, 26}, Case{0.254, 25}, Case{0.0, 0}, Case{1.0, 100}, Case{-0.5, -50}})
        EXPECT_EQ(slider.toInt(c.in), c.out) << c.in;
    // Doubles far outside int and NaN give bounds, not undefined conversions.
    EXPECT_EQ(slider.toInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(slider.toInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(slider.toInt(std::nan("")), 0);

    // Without a double range the two scales coincide, and only the rounding of toInt remains.
    SkinnedSlider plain;
    plain.setRange(0, 100);
    EXPECT_DOUBLE_EQ(plain.toDouble(7), 7.0);
    EXPECT_EQ(plain.toInt(2.5), 3);
    EXPECT_EQ(plain.toInt(-2.5), -2);  // halves go upwards
    SkinnedSlider empty;
    // An integer range of length 0 has nothing to interpolate over, so the value itself comes back
    // instead of a division by zero.
    empty.setRange(4, 4);
    empty.setDoubleRange(0.0, 1.0);
    EXPECT_DOUBLE_EQ(empty.toDouble(4), 4.0);
}

TEST_F(SliderRow, AnEmptyDoubleRangeIgnoresDoubleValues) {
    SkinnedSlider slider;
    slider.setRange(0, 100);
    slider.setValue(30);
    QSignalSpy spy(&slider, &SkinnedSlider::valueDoubleChanged);
    // No double range was set here, so the call must change neither the value nor send a signal.
    slider.setDoubleValue(0.75);
    EXPECT_EQ(slider.value(), 30);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SliderRow, SetValueWithADoubleRangeReportsTheDoubleTwice) {
    SkinnedSlider slider;
    slider.setRange(0, 100);
    slider.setDoubleRange(0.0, 1.0);
    QSignalSpy spy(&slider, &SkinnedSlider::valueDoubleChanged);
    slider.setValue(25);
    // One change sends the signal twice with the same number. Receivers have to tolerate the
    // repeat, and a change to this count shows up here.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(spy.at(1).at(0).toDouble(), 0.25);
    spy.clear();
    slider.setDoubleValue(0.5);
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(spy.count(), 2);
}

// A delta of 120 is one notch of a common wheel. The event is delivered synchronously, so the
// slider has handled it when this returns.
void wheel(QWidget* w, int delta) {
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

TEST_F(SliderRow, WheelStepsSettleOnceAfterTheLastStep) {
    auto* slider = place(new ZelvoSlider, QSize(200, 20));
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    Stamps stamps;
    stamp(slider, &ZelvoSlider::calculateNowSignal, stamps);
    wheel(slider, 120);
    // This pause is shorter than the settling time, so the second notch arrives while the first
    // one's signal is still pending.
    QTest::qWait(300);
    EXPECT_TRUE(stamps.at.empty());
    wheel(slider, 120);
    const qint64 second = stamps.now();
    // Each notch moves the slider by 3.
    EXPECT_EQ(slider->value(), 6);
    ASSERT_TRUE(waitFor([&] { return !stamps.at.empty(); }));
    // Gives a signal left over from the first notch time to show up as a second entry.
    QTest::qWait(100);
    ASSERT_EQ(stamps.at.size(), 1u);
    // The delay counts from the last notch. Had it run on from the first, the signal would come
    // about 300 ms earlier and fail this bound.
    EXPECT_GE(stamps.at[0] - second, 450);
}

TEST_F(SliderRow, ADragEndsWithOneSignalAtTheRelease) {
    auto* slider = place(new ZelvoSlider, QSize(200, 20));
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    QSignalSpy spy(slider, &ZelvoSlider::calculateNowSignal);
    press(slider, QPoint(3, 10));
    move(slider, QPoint(60, 10));
    move(slider, QPoint(120, 10));
    EXPECT_TRUE(slider->isDragging());
    // The moves of a running drag are silent; only the release reports.
    EXPECT_EQ(spy.count(), 0);
    release(slider, QPoint(120, 10));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(slider->isDragging());
    // A click elsewhere with another button is no gesture of the left one.
    QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, inWindow(slider, QPoint(50, 10)));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SliderRow, AMoveWithoutTheLeftButtonEndsALostDrag) {
    auto* slider = place(new ZelvoSlider, QSize(200, 20));
    slider->setOrientation(Qt::Horizontal);
    QSignalSpy spy(slider, &ZelvoSlider::calculateNowSignal);
    press(slider, QPoint(3, 10));
    // The release happened outside the window: the next move has no button.
    QMouseEvent moved(QEvent::MouseMove, QPointF(40, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the slider, because the event has to state that no button is held although
    // the press was never released.
    QApplication::sendEvent(slider, &moved);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(slider->isDragging());
    // The drag is already over, so an identical move must not report a second end.
    QApplication::sendEvent(slider, &moved);
    EXPECT_EQ(spy.count(), 1);
    // Balances the press above, so that no held button is carried over into the next test.
    QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(slider, QPoint(40, 10)));
}

} // namespace
