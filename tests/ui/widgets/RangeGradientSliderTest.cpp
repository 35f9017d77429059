// The range slider under the mouse: which handle a press takes, how pairs
// move together, apart and against their neighbours, the deferred reports
// of a drag, the handle image cache, and what a too narrow widget does.
//
// The slider is 209 pixels wide, so at interface scale 1 (margin 4) the
// track is 200 pixels long and a value v sits at track pixel 200 v.

#include "WidgetTestKit.h"

#include "ui/widgets/RangeGradientSlider.h"

#include <QSignalSpy>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>

using Zelvo::GUI::RangeGradientSlider;

namespace {

constexpr int kMargin = 4;
constexpr int kTrack = 200;
// The track runs from 0 to 200 inclusive, which is 201 pixels; that is the extra one. With a
// margin of 4 on each side this makes 209, and value 1 sits at x = 204.
const QSize kSize(kTrack + 2 * kMargin + 1, 20);

class RangeSlider : public WidgetTest::WidgetFixture {
protected:
    // Can be called several times in one test. The helpers below act on the slider made last.
    RangeGradientSlider* make(const std::vector<float>& values, bool paired, const QSize& size = kSize) {
        auto* slider = new RangeGradientSlider;
        slider->setMode(paired);
        slider->setValues(values);
        m_slider = place(slider, size);
        return m_slider;
    }

    // Mouse input through the window with the given buttons and modifiers
    // (QTest's moves carry no modifiers), at a track pixel.
    void mouse(QEvent::Type type, int trackX, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        const QPoint at = inWindow(m_slider, QPoint(kMargin + trackX, m_slider->height() / 2));
        // Synchronous, so the slider has handled the event when the call returns. The held buttons
        // are passed separately from the button concerned, which lets a test send a move with no
        // button down.
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle(), at, handle()->mapToGlobal(at), buttons, Qt::LeftButton, type, modifiers);
        QApplication::processEvents();
    }
    void pressAt(int trackX, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, trackX, Qt::LeftButton, m);
    }
    void dragTo(int trackX, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseMove, trackX, Qt::LeftButton, m);
    }
    // The buttons are those still held after the event, hence none at a release.
    void releaseAt(int trackX, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseButtonRelease, trackX, Qt::NoButton, m);
    }

    std::vector<float> values() const {
        std::vector<float> v;
        for (int i = 0; i < m_slider->count(); ++i)
            v.push_back(m_slider->value(i));
        return v;
    }

    RangeGradientSlider* m_slider = nullptr;
};

// Values compared at the precision of a track pixel.
::testing::AssertionResult sameValues(const std::vector<float>& got, const std::vector<float>& expected) {
    // The sizes are compared first, so the loop cannot index past the shorter vector.
    bool same = got.size() == expected.size();
    // One track pixel is 1 / 200 = 0.005, so a tolerance of 0.0001 forgives float rounding but not
    // a shift by a pixel.
    for (std::size_t i = 0; same && i < got.size(); ++i)
        same = std::fabs(got[i] - expected[i]) < 1e-4f;
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "values";
    for (float v : got)
        failure << ' ' << v;
    failure << ", expected";
    for (float v : expected)
        failure << ' ' << v;
    return failure;
}

TEST_F(RangeSlider, APressAtTheLeftEndTakesTheJoinedPairThatThenMovesAsOne) {
    make({0, 0, 1, 1}, true);
    // Both handles of the first pair sit at 0, and the press is expected to take the lower one.
    pressAt(0);
    EXPECT_EQ(m_slider->pressedHandle(), 0);
    // 50 / 200 = 0.25, and the partner comes along without being pressed itself.
    dragTo(50);
    EXPECT_TRUE(sameValues(values(), {0.25f, 0.25f, 1, 1}));
    dragTo(80);
    releaseAt(80);
    EXPECT_TRUE(sameValues(values(), {0.4f, 0.4f, 1, 1}));
    EXPECT_EQ(m_slider->pressedHandle(), -1);
}

TEST_F(RangeSlider, PressesOnAPairStuckAtAnEdgeGoToThePairThatCanMove) {
    struct Case {
        std::vector<float> start;
        int pressX;
        Qt::KeyboardModifiers modifiers;
        int pressed;
        // The grab keeps the pointer's distance to the handle's tip.
        int dragX;
        std::vector<float> after;
        const char* what;
    };
    // In the first case the press at 2 is 2 right of the tip at 0, so a drag to 42 puts the tip at
    // 40, which is 0.2. In the second the press at 198 is 2 left of the tip at 200, so 148 puts it
    // at 150, which is 0.75.
    const Case cases[] = {
        // Control pulls the pair at 0 apart; its right half is handle 1,
        // which hands the press on to handle 2 sitting on it.
        {{0, 0, 0, 1}, 2, Qt::ControlModifier, 2, 42, {0, 0, 0.2f, 1}, "handle 1 at 0 under handle 2"},
        // Handle 2 of the pair at 1 hands the press back to handle 1.
        {{0, 1, 1, 1}, kTrack - 2, Qt::NoModifier, 1, 148, {0, 0.75f, 1, 1}, "handle 2 at 1 over handle 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.start, true);
        pressAt(c.pressX, c.modifiers);
        // Checked before the drag, since the hand-over to the neighbour happens at the press.
        EXPECT_EQ(m_slider->pressedHandle(), c.pressed);
        dragTo(c.dragX);
        releaseAt(c.dragX);
        EXPECT_TRUE(sameValues(values(), c.after));
    }
}

TEST_F(RangeSlider, APairIsHeldBetweenItsNeighbouringPairs) {
    make({0.1f, 0.3f, 0.6f, 0.9f}, true);
    pressAt(60); // the split handle 1 by its right half
    ASSERT_EQ(m_slider->pressedHandle(), 1);
    // 180 would be 0.9, but the next pair begins at 0.6 and is not pushed.
    dragTo(180);
    EXPECT_TRUE(sameValues(values(), {0.1f, 0.6f, 0.6f, 0.9f})) << "handle 1 stops at handle 2";
    releaseAt(180);
    // Handles 1 and 2 now share the tip at 120. A press 2 pixels left of it falls on the left
    // half, which belongs to the even handle.
    pressAt(118); // the left half of handle 2, split from 3, beside handle 1
    ASSERT_EQ(m_slider->pressedHandle(), 2);
    dragTo(5);
    releaseAt(5);
    EXPECT_TRUE(sameValues(values(), {0.1f, 0.6f, 0.6f, 0.9f})) << "handle 2 stops at handle 1";
}

TEST_F(RangeSlider, ASplitHandleDraggedPastItsPartnerPushesItAndThePairStaysJoined) {
    make({0.3f, 0.5f, 0.8f, 0.9f}, true);
    pressAt(100);
    ASSERT_EQ(m_slider->pressedHandle(), 1);
    // Handle 1 arrives at 0.2, below handle 0 at 0.3, and takes it along instead of stopping.
    dragTo(40);
    EXPECT_TRUE(sameValues(values(), {0.2f, 0.2f, 0.8f, 0.9f}));
    dragTo(20);
    EXPECT_TRUE(sameValues(values(), {0.1f, 0.1f, 0.8f, 0.9f}));
    // Handle 0 does not return to its old 0.3: once pushed, it is part of a joined pair and moves
    // with handle 1.
    dragTo(100);
    EXPECT_TRUE(sameValues(values(), {0.5f, 0.5f, 0.8f, 0.9f})) << "joined, the partner follows back";
    releaseAt(100);
}

TEST_F(RangeSlider, ControlMovesOneMemberOfAJoinedPair) {
    struct Case {
        Qt::KeyboardModifiers pressModifiers;
        std::vector<int> moves;
        // One list of values for each entry of moves, compared after that move.
        std::vector<std::vector<float>> after;
        int drivingAtTheEnd;
        const char* what;
    };
    // Control at the press is what allows the pair to come apart. Dragged right, handle 0 passes
    // its partner by one move, to 0.6 against 0.5; from the next move on handle 1 is the one that
    // is driven, while handle 0 stays at 0.6.
    const Case cases[] = {
        {Qt::ControlModifier, {80, 60}, {{0.4f, 0.5f}, {0.3f, 0.5f}}, 0, "left half dragged left: 0 alone"},
        {Qt::ControlModifier,
         {120, 140, 160},
         {{0.6f, 0.5f}, {0.6f, 0.7f}, {0.6f, 0.8f}},
         1,
         "left half dragged right: 0 moves once, then 1 follows"},
        // Without Control at the press no partner is recorded: the pressed
        // handle keeps driving and pushes its partner along.
        {Qt::NoModifier, {120, 140}, {{0.6f, 0.6f}, {0.7f, 0.7f}}, 0, "Control only while moving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make({0.5f, 0.5f}, true);
        pressAt(100, c.pressModifiers);
        ASSERT_EQ(m_slider->pressedHandle(), 0);
        // Each step is checked, because the crossed values after the first move right would no
        // longer be visible at the end.
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            dragTo(c.moves[i], Qt::ControlModifier);
            EXPECT_TRUE(sameValues(values(), c.after[i])) << "after move " << i;
        }
        // Shows the change of the driven handle: 1 after a drag to the right with Control,
        // otherwise still 0.
        EXPECT_EQ(m_slider->pressedHandle(), c.drivingAtTheEnd);
        releaseAt(c.moves.back(), Qt::ControlModifier);
    }
}

TEST_F(RangeSlider, WithoutPairsHandlesNeverPassEachOther) {
    make({0.2f, 0.5f, 0.7f}, false);
    pressAt(100);
    ASSERT_EQ(m_slider->pressedHandle(), 1);
    // 190 would be 0.95, but the handle stops at its neighbour's 0.7. The way back stops at 0.2 in
    // the same manner, and neither neighbour is moved.
    dragTo(190);
    EXPECT_TRUE(sameValues(values(), {0.2f, 0.7f, 0.7f}));
    dragTo(0);
    releaseAt(0);
    EXPECT_TRUE(sameValues(values(), {0.2f, 0.2f, 0.7f}));
}

TEST_F(RangeSlider, ASteadyDragReportsAboutFourTimesASecondAndOnceMoreAtTheRelease) {
    struct Case {
        bool moveAfterLastTick;
        int reportsAtRelease;
    };
    // The release reports once more if a move came after the last tick, and not at all if a tick
    // has already reported the final position.
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.moveAfterLastTick ? "moved after the last tick" : "resting since the last tick");
        make({0.0f}, false);
        QSignalSpy deferred(m_slider, &RangeGradientSlider::defferedValueChanged);
        QSignalSpy changed(m_slider, &RangeGradientSlider::valueChanged);
        pressAt(0);
        QElapsedTimer clock;
        clock.start();
        int x = 0;
        // A move about every 10 ms for a second, going round the pixels 0 to 149. The reports have
        // to keep their own rhythm, however many moves arrive.
        while (clock.elapsed() < 1000) {
            dragTo(++x % 150);
            QTest::qWait(10);
        }
        const int during = deferred.count();
        // Four are expected in the second, with one either way for timer jitter.
        EXPECT_GE(during, 3);
        EXPECT_LE(during, 5);
        EXPECT_EQ(changed.count(), during) << "valueChanged keeps the same rhythm";
        if (c.moveAfterLastTick) {
            // 170 lies outside the 0 to 149 used so far, so this is certain to be a new value that
            // no tick has reported yet.
            dragTo(170);
        } else {
            // Long enough for a tick to report the last position.
            QTest::qWait(2 * RangeGradientSlider::kReportTickMs * RangeGradientSlider::kTicksPerReport);
            ASSERT_EQ(deferred.count(), during + 1);
        }
        const int beforeRelease = deferred.count();
        // Releases at the position of the last move, so the release itself brings no new value.
        releaseAt(c.moveAfterLastTick ? 170 : x % 150);
        EXPECT_EQ(deferred.count(), beforeRelease + c.reportsAtRelease);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_FLOAT_EQ(changed.last().at(1).toFloat(), m_slider->value(0)) << "the last report is the final value";
        // Longer than one report interval at four a second, so a timer still running would show
        // itself.
        QTest::qWait(400);
        EXPECT_EQ(deferred.count(), beforeRelease + c.reportsAtRelease) << "nothing after the release";
    }
}

TEST_F(RangeSlider, ACommitFollowsOnlyADragThatLeftAValueElsewhere) {
    struct Case {
        std::vector<int> moves;
        int commits;
        const char* what;
    };
    // What counts is the value at the press against the value at the release. The first drag moves
    // a good deal but ends at pixel 40, again 0.2, so it commits nothing.
    const Case cases[] = {
        {{60, 90, 40}, 0, "back where it began"},
        {{60, 90}, 1, "moved"},
        {{}, 0, "a click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make({0.2f, 0.8f}, false);
        QSignalSpy commit(m_slider, &RangeGradientSlider::valueCommit);
        pressAt(40);
        for (int x : c.moves)
            dragTo(x);
        // back() must not be called for the click, whose list of moves is empty; it is released
        // where it was pressed.
        releaseAt(c.moves.empty() ? 40 : c.moves.back());
        EXPECT_EQ(commit.count(), c.commits);
    }
}

// A release the slider never saw (the button let go elsewhere) ends the
// drag at the next move, with the reports of a release.
TEST_F(RangeSlider, AMoveWithoutTheButtonFinishesTheDrag) {
    make({0.2f, 0.8f}, false);
    QSignalSpy commit(m_slider, &RangeGradientSlider::valueCommit);
    QSignalSpy deferred(m_slider, &RangeGradientSlider::defferedValueChanged);
    pressAt(40);
    dragTo(70);
    // The press at 40 hit the tip of 0.2 exactly, so this move to 90 sets 90 / 200 = 0.45 before
    // the drag is ended.
    mouse(QEvent::MouseMove, 90, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_slider->pressedHandle(), -1);
    EXPECT_FLOAT_EQ(m_slider->value(0), 0.45f) << "the last position counts, as at a release";
    EXPECT_EQ(commit.count(), 1);
    EXPECT_EQ(deferred.count(), 1);
    mouse(QEvent::MouseMove, 120, Qt::NoButton, Qt::NoModifier);
    EXPECT_FLOAT_EQ(m_slider->value(0), 0.45f) << "no drag any more";
}

TEST_F(RangeSlider, HandleImagesAreBuiltOnceAndRebuiltOnlyWhenDropped) {
    make({0.2f, 0.2f, 0.6f, 0.9f}, false);
    // Painting is what builds the images, so each change below is followed by a grab before the
    // count is read.
    m_slider->grab();
    // The number itself is left open. The checks that follow compare against it, so they do not
    // depend on how many images a mode needs.
    const int unpaired = m_slider->imageBuilds();
    EXPECT_GT(unpaired, 0);
    m_slider->grab();
    EXPECT_EQ(m_slider->imageBuilds(), unpaired) << "a repaint only blits";
    // Paired handles are drawn as halves, so the images of the other mode cannot be reused.
    m_slider->setMode(true);
    m_slider->grab();
    const int paired = m_slider->imageBuilds();
    EXPECT_GT(paired, unpaired) << "the mode changes the shapes";
    m_slider->setMode(true);
    m_slider->grab();
    EXPECT_EQ(m_slider->imageBuilds(), paired) << "the same mode again drops nothing";
    m_slider->setHandleColors(2, Qt::darkGray, Qt::black);
    m_slider->grab();
    EXPECT_EQ(m_slider->imageBuilds(), paired + 1) << "a colour change rebuilds that handle alone";
}

TEST_F(RangeSlider, PairsShowBothHalvesJoinedAndOneHalfEachWhenSplit) {
    make({0.25f, 0.25f, 0.5f, 0.75f}, true);
    for (int i = 0; i < 4; ++i)
        m_slider->setHandleColors(i, QColor(255, 0, 0), Qt::black);
    const QImage image = m_slider->grab().toImage();
    // Close to the lower edge of the widget, where the probes expect the body of a handle on
    // either side of its tip.
    const int y = m_slider->height() - 3;
    const QColor red(255, 0, 0);
    struct Probe {
        int handle;
        int dx;
        bool filled;
        const char* what;
    };
    // Two pixels either side of the tip tell the halves apart. Handles 0 and 1 share 0.25 and show
    // both; 2 and 3 stand apart, so the even one keeps its left half and the odd one its right.
    const Probe probes[] = {
        {0, -2, true, "joined pair: left half"}, {0, 2, true, "joined pair: right half"},
        {2, -2, true, "split even: left half"},  {2, 2, false, "split even: no right half"},
        {3, 2, true, "split odd: right half"},   {3, -2, false, "split odd: no left half"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const QColor got = image.pixelColor(m_slider->tipX(p.handle) + p.dx, y);
        // Red was given to each handle as its fill and serves as the marker: a pixel of any other
        // colour counts as not filled.
        EXPECT_EQ(got == red, p.filled) << got.name().toStdString();
    }
}

TEST_F(RangeSlider, AWidgetTooNarrowForItsMarginsPaintsItsBackgroundAndTakesNoPress) {
    // 8 pixels are used up by the two margins, so no track is left to divide by or to place a
    // handle on.
    make({0.0f, 1.0f}, true, QSize(2 * kMargin, 20));
    const QColor window = m_slider->palette().color(QPalette::Window);
    const QImage image = m_slider->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), window) << x << ", " << y;
    QSignalSpy changed(m_slider, &RangeGradientSlider::valueChanged);
    // Uses plain widget coordinates, as the track helpers make no sense without a track. The move
    // and release that follow must not start a drag either.
    press(m_slider, QPoint(2, 10));
    EXPECT_EQ(m_slider->pressedHandle(), -1);
    move(m_slider, QPoint(6, 10));
    release(m_slider, QPoint(6, 10));
    EXPECT_TRUE(changed.isEmpty());
}

// The blend properties panel hands range bytes over as b / 255 and reads
// them back as trunc(v x 255 + 0.5).
TEST_F(RangeSlider, RangeBytesSurviveTheRoundTrip) {
    make({0, 0, 1, 1}, true);
    for (int b = 0; b <= 255; ++b) {
        const float v = float(b) / 255.0f;
        m_slider->setValues({v, v, v, v});
        // The cast truncates, so the added 0.5 does the rounding. Without it a product a hair
        // below b would come out as b - 1.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(int(m_slider->value(i) * 255.0f + 0.5f), b) << "handle " << i;
    }
    // Through the mouse's setter as well, within the pair bounds.
    m_slider->setValues({0, 0, 1, 1});
    // From 1 to 254 handle 1 stays strictly between handle 0 at 0 and handle 2 at 1, so no
    // neighbour stops it and each value has to arrive unchanged.
    for (int b = 1; b <= 254; ++b) {
        m_slider->setHandleValue(1, true, float(b) / 255.0f);
        ASSERT_EQ(int(m_slider->value(1) * 255.0f + 0.5f), b);
    }
}

} // namespace
