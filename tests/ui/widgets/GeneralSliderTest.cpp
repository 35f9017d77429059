// The gradient-track sliders: one step per pixel, settled values at the end
// of a drag, the style's option records, screen colours, and the slider
// joined to a spin box.

#include "ScreenProfileKit.h"
#include "WidgetTestKit.h"

#include "cmm/BuiltinProfiles.h"
#include "cmm/Managers.h"
#include "ui/style/StyleOptions.h"
#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QLinearGradient>
#include <QSignalSpy>

namespace {

using namespace WidgetTest;
using Zelvo::GUI::ColorSliderNew;
using Zelvo::GUI::GeneralSlider;
using Zelvo::GUI::SliderAndSpinBox;

class TrackSlider : public WidgetFixture {
protected:
    // The half handle is set before the slider gets its size, because the range depends on both: a
    // length of 120 with a half handle of 5 leaves 120 - 2 * 5 = 110 positions.
    GeneralSlider* makeSlider(const QSize& size, int handleHalf = 5) {
        auto* slider = new GeneralSlider;
        slider->setHandleHalf(handleHalf);
        return place(slider, size);
    }
};

TEST_F(TrackSlider, HasOneStepPerPixelAndMapsPressesIntoItsRange) {
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 109);
    EXPECT_EQ(slider->trackLength(), 110);
    struct Case {
        int x, value;
    };
    // The value is the pointer position less the half handle, held within the range: 65 - 5 = 60,
    // 114 - 5 = 109, and 200 is cut to 109. Anything left of 5, even outside the slider, gives 0.
    for (const Case c : {Case{5, 0}, Case{114, 109}, Case{200, 109}, Case{0, 0}, Case{-30, 0}, Case{65, 60}}) {
        press(slider, QPoint(c.x, 8));
        release(slider, QPoint(c.x, 8));
        EXPECT_EQ(slider->value(), c.value) << c.x;
    }
}

TEST_F(TrackSlider, WithTrackingOffADragFinalisesOnceAtTheRelease) {
    // The slider starts with tracking off, although a plain QAbstractSlider starts with it on.
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    QSignalSpy moved(slider, &QAbstractSlider::valueChanged);
    QSignalSpy finalized(slider, &GeneralSlider::finalizedValue);
    press(slider, QPoint(10, 8));
    move(slider, QPoint(30, 8));
    move(slider, QPoint(50, 8));
    EXPECT_TRUE(slider->isPressed());
    // Even without tracking, valueChanged comes for the press and for both moves (5, 25 and 45).
    // Only finalizedValue waits for the release.
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(finalized.count(), 0);
    release(slider, QPoint(70, 8));
    ASSERT_EQ(finalized.count(), 1);
    // The release position counts by itself: no move was sent to 70, yet the final value is 70 - 5
    // = 65.
    EXPECT_EQ(finalized.at(0).at(0).toInt(), 65);
    EXPECT_FALSE(slider->isPressed());
    // The handle has followed the pointer, so it is still under it after the release.
    EXPECT_TRUE(slider->isHovered());

    // With tracking on every move is final; a value set by code at once.
    slider->setTracking(true);
    finalized.clear();
    press(slider, QPoint(10, 8));
    move(slider, QPoint(30, 8));
    move(slider, QPoint(50, 8));
    // Two for the two moves: with tracking on, the press alone finalises nothing.
    EXPECT_EQ(finalized.count(), 2);
    release(slider, QPoint(50, 8));
    // Drops whatever the release added, so that the count below belongs to setValue() alone. The
    // value goes from 45 to 3, a real change.
    finalized.clear();
    slider->setValue(3);
    EXPECT_EQ(finalized.count(), 1);
}

TEST_F(TrackSlider, AReleaseItDidNotSeeEndsTheDragAtTheNextMove) {
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    QSignalSpy finalized(slider, &GeneralSlider::finalizedValue);
    press(slider, QPoint(10, 8));
    // Built by hand because it must report no pressed button, as the first move does after a
    // release that went elsewhere. The slider takes this move as the end of the drag and finalises
    // its position: 40.4 becomes 40, and 40 - 5 = 35.
    QMouseEvent moved(QEvent::MouseMove, QPointF(40.4, 8), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &moved);
    EXPECT_FALSE(slider->isPressed());
    ASSERT_EQ(finalized.count(), 1);
    EXPECT_EQ(finalized.at(0).at(0).toInt(), 35);
    // Balances the press above, so that no button stays down for the tests that follow.
    QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(slider, QPoint(40, 8)));
}

TEST_F(TrackSlider, HoveringTheHandleLightsItUp) {
    // The application owns the style once it is set, so this pointer holds until another style is
    // installed.
    auto* style = new OptionKeepingStyle;
    QApplication::setStyle(style);
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    slider->setValue(0);
    move(slider, QPoint(100, 8));
    EXPECT_FALSE(slider->isHovered());
    // At value 0 the handle is centred on x = 5 and reaches about 5 pixels to each side, so 2 is
    // on it and 100 is not.
    move(slider, QPoint(2, 8));
    EXPECT_TRUE(slider->isHovered());
    // repaint() paints at once, and with the list emptied first, back() can only be a record of
    // that painting.
    style->drawn.clear();
    slider->repaint();
    ASSERT_FALSE(style->drawn.empty());
    EXPECT_EQ(style->drawn.back().active, QStyle::SC_SliderHandle);
    // Hovering makes the handle the active part but does not sink it. Sunken is kept for a press.
    EXPECT_FALSE(style->drawn.back().state & QStyle::State_Sunken);
    move(slider, QPoint(100, 8));
    EXPECT_FALSE(slider->isHovered());
    style->drawn.clear();
    slider->repaint();
    ASSERT_FALSE(style->drawn.empty());
    EXPECT_EQ(style->drawn.back().active, QStyle::SC_None);
}

TEST_F(TrackSlider, ATallerThanWideSliderTurnsVertical) {
    GeneralSlider* slider = makeSlider(QSize(16, 120));
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_EQ(slider->maximum(), 109);
    press(slider, QPoint(8, 65));
    release(slider, QPoint(8, 65));
    // Values grow downwards: 65 - 5 = 60 from the top. Counted from the bottom, the same press
    // would give 49.
    EXPECT_EQ(slider->value(), 60);
    slider->resize(120, 16);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
}

TEST_F(TrackSlider, NoTrackOrOneValueGivesTheMinimum) {
    // Two half handles of 5 use up the whole length of 10, so the track is 0 long and the range
    // shrinks to one value. Being wider than high, the slider still counts as horizontal.
    GeneralSlider* tiny = makeSlider(QSize(10, 8));
    EXPECT_EQ(tiny->orientation(), Qt::Horizontal);
    EXPECT_EQ(tiny->maximum(), tiny->minimum());
    press(tiny, QPoint(9, 4));
    release(tiny, QPoint(9, 4));
    EXPECT_EQ(tiny->value(), tiny->minimum());

    GeneralSlider* single = makeSlider(QSize(120, 16));
    // Set after the slider has its size, because sizing it sets a range of its own.
    single->setRange(7, 7);
    for (int x : {0, 60, 119}) {
        press(single, QPoint(x, 8));
        release(single, QPoint(x, 8));
        EXPECT_EQ(single->value(), 7) << x;
    }
}

TEST_F(TrackSlider, IsPaintedAsASliderWithItsTrackBrush) {
    auto* style = new OptionKeepingStyle;
    QApplication::setStyle(style);
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    slider->setColors({Qt::red, Qt::blue});
    style->drawn.clear();
    slider->repaint();
    ASSERT_FALSE(style->drawn.empty());
    // This reference points into the recorded list and is dead after the next drawn.clear(), so
    // the checks after the press call back() again.
    const OptionKeepingStyle::Drawn& d = style->drawn.back();
    EXPECT_EQ(d.control, int(QStyle::CC_Slider));
    // The slider is announced as Qt's own control, while the option has a higher version and casts
    // to the program's record, which is where the track brush travels.
    EXPECT_EQ(d.version, 2);
    EXPECT_TRUE(d.castToOwnRecord);
    EXPECT_EQ(d.brush.style(), Qt::LinearGradientPattern);
    EXPECT_FALSE(d.state & QStyle::State_Sunken);

    press(slider, QPoint(40, 8));
    style->drawn.clear();
    slider->repaint();
    ASSERT_FALSE(style->drawn.empty());
    EXPECT_TRUE(style->drawn.back().state & QStyle::State_Sunken);
    EXPECT_EQ(style->drawn.back().active, QStyle::SC_SliderHandle);
    release(slider, QPoint(40, 8));
}

TEST_F(TrackSlider, TheColourSliderIsDrawnAsTheStylesColourSlider) {
    auto* style = new OptionKeepingStyle;
    QApplication::setStyle(style);
    auto* slider = place(new ColorSliderNew, QSize(120, 16));
    // Nothing sets the half handle here: 5 is this class's own default, and it gives the same 110
    // positions.
    EXPECT_EQ(slider->handleHalf(), 5);
    EXPECT_EQ(slider->maximum(), 109);
    slider->setValue(33);
    slider->setColors({Qt::black, Qt::white});
    style->drawn.clear();
    slider->repaint();
    ASSERT_FALSE(style->drawn.empty());
    const OptionKeepingStyle::Drawn& d = style->drawn.back();
    EXPECT_EQ(d.control, int(QStyle::CC_CustomBase) + 9);
    EXPECT_TRUE(d.castToOwnRecord);
    // The handle position is counted along the track, without the half handle in front of it: 33,
    // not 38.
    EXPECT_EQ(d.handlePos, 33);
    EXPECT_EQ(d.handleRadius, 5);
    EXPECT_EQ(d.brush.style(), Qt::LinearGradientPattern);
}

// A brush without a gradient gives an empty list, so a missing gradient fails the size checks
// below instead of dereferencing null.
QGradientStops stopsOf(const GeneralSlider* slider) {
    const QGradient* g = slider->trackBrush().gradient();
    return g ? g->stops() : QGradientStops();
}

TEST_F(TrackSlider, GradientStopsAreOpaqueAndEvenlySpaced) {
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    // Before any colours are set the track brush is transparent.
    EXPECT_EQ(slider->trackBrush().color(), QColor(Qt::transparent));
    slider->setColors({QColor(255, 0, 0, 128), QColor(0, 255, 0, 0), QColor(0, 0, 255, 10)});
    const QGradientStops stops = stopsOf(slider);
    ASSERT_EQ(stops.size(), 3);
    const QColor expected[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        // Three stops lie at 0, 0.5 and 1. The alphas 128, 0 and 10 given above are all replaced
        // by 255.
        EXPECT_DOUBLE_EQ(stops[i].first, i / 2.0);
        EXPECT_EQ(stops[i].second, expected[i]) << i;
        EXPECT_EQ(stops[i].second.alpha(), 255);
    }
    // A single colour still makes a gradient, with the same colour at both ends. An empty list
    // takes the brush back to a solid one.
    slider->setColors({QColor(10, 20, 30, 40)});
    const QGradientStops one = stopsOf(slider);
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one.front().second, QColor(10, 20, 30));
    EXPECT_EQ(one.back().second, QColor(10, 20, 30));
    slider->setColors({});
    EXPECT_EQ(slider->trackBrush().style(), Qt::SolidPattern);
}

TEST_F(TrackSlider, StopsAreConvertedToTheScreensProfile) {
    auto* manager = Zelvo::DataStorage::cManagerCMM_Profile::Instance();
    // Kept so that it can be put back. The manager is shared by the whole program, and a profile
    // left behind would change the colours in later tests.
    const Zelvo::CMM::cProfile::ptr_t srgb = manager->GetProfile(QStringLiteral("*sRGB"));
    const Zelvo::CMM::cProfile::ptr_t display = WidgetTest::gammaScreenProfile();
    ASSERT_TRUE(display);
    manager->SetProfile(QStringLiteral("*SCREEN0"), display);
    GeneralSlider* slider = makeSlider(QSize(120, 16));
    slider->setColors({QColor(128, 128, 128, 100), Qt::white, Qt::black});
    // Put back before the first ASSERT that could leave the test early. The stops were converted
    // inside setColors(), so they keep the values of the display profile.
    manager->SetProfile(QStringLiteral("*SCREEN0"), srgb);
    const QGradientStops stops = stopsOf(slider);
    ASSERT_EQ(stops.size(), 3);
    // sRGB 128 is 21.6 % linear light, which a gamma 1.8 screen encodes as
    // about 109.
    const QColor grey = stops[0].second;
    EXPECT_NEAR(grey.red(), 109, 3);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_GE(stops[1].second.red(), 253);
    EXPECT_LE(stops[2].second.red(), 2);

    // With sRGB back in place the same grey passes unchanged, so the profile is looked up again at
    // each setColors().
    slider->setColors({QColor(128, 128, 128)});
    EXPECT_EQ(stopsOf(slider).front().second, QColor(128, 128, 128));
}

// ---------------------------------------------------------------------------

class JoinedRow : public WidgetFixture {
protected:
    // A row whose slider has 100 positions.
    SliderAndSpinBox* makeRow() {
        auto* row = place(new SliderAndSpinBox, QSize(200, 30));
        // A width of 110 less two half handles of 5 leaves positions 0 to 99. The events let the
        // row's layout apply it before the check.
        row->slider()->setFixedWidth(110);
        QApplication::processEvents();
        EXPECT_EQ(row->slider()->maximum(), 99);
        return row;
    }
};

TEST_F(JoinedRow, ATypedValueOnTheSamePositionEmitsNothing) {
    SliderAndSpinBox* row = makeRow();
    row->setRange(0, 255);
    QSignalSpy changed(row, &SliderAndSpinBox::valueChanged);
    row->setValue(100);
    // 100 * 99 / 255 is 38.8, rounded to 39. Setting the value by code moves the slider without a
    // signal.
    EXPECT_EQ(row->slider()->value(), 39);
    EXPECT_EQ(changed.count(), 0);
    row->spinBox()->spinBox()->setValue(101);  // still position 39
    EXPECT_EQ(changed.count(), 0);
    row->spinBox()->spinBox()->setValue(103);  // position 40
    // 101 * 99 / 255 is 39.2 and stays on 39, while 103 gives 39.99 and reaches 40. Only the step
    // to another position is announced.
    EXPECT_EQ(row->slider()->value(), 40);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 103);
}

TEST_F(JoinedRow, TheSliderGivesValuesOfTheRange) {
    SliderAndSpinBox* row = makeRow();
    row->setRange(0, 255);
    QSignalSpy changed(row, &SliderAndSpinBox::valueChanged);
    // 5 is the half handle and 99 the last position, which must give exactly the end of the range.
    press(row->slider(), QPoint(5 + 99, 8));
    release(row->slider(), QPoint(5 + 99, 8));
    EXPECT_EQ(row->value(), 255);
    // The number of signals is left open, since only the last one has to carry the final value.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 255);
    row->setRange(10, 10);
    // With one value in the range every position means 10, and 10 lies at position 0. The scale
    // between the two has no length here.
    EXPECT_EQ(row->toValue(50), 10);
    EXPECT_EQ(row->toPosition(10), 0);
}

TEST_F(JoinedRow, ARangeChangeMovesTheSliderOnlyAtTheNextResize) {
    SliderAndSpinBox* row = makeRow();
    row->setValue(50);
    EXPECT_EQ(row->slider()->value(), 50);
    row->setRange(0, 199);
    EXPECT_EQ(row->slider()->value(), 50);
    row->resize(201, 30);
    // 50 * 99 / 199 is 24.9, rounded to 25. The row becomes one pixel wider because a resize to
    // the same size would send no resize event. The slider's fixed width keeps its 100 positions.
    EXPECT_EQ(row->slider()->value(), 25);
}

} // namespace
