// The pen data the image window gives mouse events: a tablet event and the
// mouse event Qt makes of it belong together within 150 ms (a double click
// within 60 ms of the taken press), a release goes with a matched press,
// and without a match the proximity record answers while a pen is near.

#include "view/window/TabletTracker.h"

#include <QMouseEvent>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include <memory>

using Zelvo::DataView::TabletInfo;
using Zelvo::DataView::TabletTracker;

namespace {

// A pen event whose pressure tells it apart.
std::unique_ptr<QTabletEvent> pen(QEvent::Type type, double pressure, int z = 0) {
    return std::make_unique<QTabletEvent>(type, QPointF(10, 10), QPointF(110, 110), int(QTabletEvent::Stylus),
                                          int(QTabletEvent::Pen), pressure, 12, -7, 0.25, 30.0, z,
                                          Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
}

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
    return QMouseEvent(type, QPointF(10, 10), button, buttons, Qt::NoModifier);
}

// The proximity record of a window with the pen near (device set) or away.
TabletInfo proximity(bool near) {
    TabletInfo info;
    info.xTilt = 60;
    info.rotation = 360.0f;
    info.device = near ? int(QTabletEvent::Stylus) : 0;
    return info;
}

} // namespace

TEST(TabletTracker, AMousePressWithinTheWindowTakesThePensRecordOnce) {
    struct Case {
        qint64 delay;
        bool penNear;
        const char* expected;  // "pen", "proximity" or "none"
    };
    const Case cases[] = {
        {0, false, "pen"},          {149, false, "pen"},        {150, false, "none"},
        {150, true, "proximity"},   {400, true, "proximity"},   {400, false, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " near " << c.penNear);
        TabletTracker tracker;
        tracker.Record(*pen(QEvent::TabletPress, 0.75, 3), 1000);
        TabletInfo near = proximity(c.penNear);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        const TabletInfo* info = tracker.Answer(press, 1000 + c.delay, true, near);
        const std::string what = !info ? "none" : info == &near ? "proximity" : "pen";
        EXPECT_EQ(what, c.expected);
        if (what == "pen") {
            EXPECT_FLOAT_EQ(info->pressure, 0.75f);
            EXPECT_EQ(info->z, 3);
            EXPECT_EQ(info->xTilt, 12);
            EXPECT_EQ(info->yTilt, -7);
            EXPECT_FLOAT_EQ(info->tangentialPressure, 0.25f);
            EXPECT_FLOAT_EQ(info->rotation, 30.0f);
            EXPECT_EQ(info->device, int(QTabletEvent::Stylus));
            // Taken: a second press in the window finds nothing of the pen.
            EXPECT_EQ(tracker.Lookup(press, 1000 + c.delay), nullptr);
            EXPECT_EQ(tracker.MatchedButtons(), Qt::MouseButtons(Qt::LeftButton));
        }
    }
}

TEST(TabletTracker, TheProximityRecordTakesThePointerTypeOfTheAnswerOrThePens) {
    TabletTracker tracker;
    TabletInfo near = proximity(true);
    near.pointerType = int(QTabletEvent::Eraser);
    auto eraser = std::make_unique<QTabletEvent>(QEvent::TabletPress, QPointF(), QPointF(), int(QTabletEvent::Stylus),
                                                 int(QTabletEvent::Eraser), 0.5, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1,
                                                 Qt::LeftButton, Qt::LeftButton);
    tracker.Record(*eraser, 0);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    near.pointerType = 0;
    ASSERT_NE(tracker.Answer(press, 10, true, near), &near);
    EXPECT_EQ(near.pointerType, int(QTabletEvent::Eraser));
    // No answer: the pen's type; and without the update the record stays.
    EXPECT_EQ(tracker.Answer(press, 20, true, near), &near);
    EXPECT_EQ(near.pointerType, int(QTabletEvent::Pen));
    near.pointerType = int(QTabletEvent::Cursor);
    tracker.Answer(press, 30, false, near);
    EXPECT_EQ(near.pointerType, int(QTabletEvent::Cursor));
}

TEST(TabletTracker, ADoubleClickWithin60msOfTheTakenPressCarriesItsRecord) {
    for (qint64 delay : {0, 59, 60}) {
        SCOPED_TRACE(delay);
        TabletTracker tracker;
        tracker.Record(*pen(QEvent::TabletPress, 0.5), 2000);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        // Not taken yet: the double click finds nothing.
        EXPECT_EQ(tracker.Lookup(dbl, 2000), nullptr);
        ASSERT_NE(tracker.Lookup(press, 2000), nullptr);
        const TabletInfo* info = tracker.Lookup(dbl, 2000 + delay);
        if (delay < 60) {
            ASSERT_NE(info, nullptr);
            EXPECT_FLOAT_EQ(info->pressure, 0.5f);
        } else {
            EXPECT_EQ(info, nullptr);
        }
    }
}

TEST(TabletTracker, AReleaseOfAMatchedButtonGetsTheLaterOfPressAndMove) {
    TabletTracker tracker;
    tracker.Record(*pen(QEvent::TabletPress, 0.5), 100);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    ASSERT_NE(tracker.Lookup(press, 120), nullptr);
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // No tablet release recorded: the press is later than any move.
    const TabletInfo* info = tracker.Lookup(release, 900);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->pressure, 0.5f);
    EXPECT_EQ(tracker.MatchedButtons(), Qt::MouseButtons());
    // Matched once: a second release finds nothing.
    EXPECT_EQ(tracker.Lookup(release, 901), nullptr);

    // A move after the press: the release of the matched button gets the move's.
    EXPECT_EQ(tracker.Lookup(press, 120), nullptr);  // taken already: nothing matched
    tracker.Record(*pen(QEvent::TabletPress, 0.25), 1000);
    ASSERT_NE(tracker.Lookup(press, 1010), nullptr);
    tracker.Record(*pen(QEvent::TabletMove, 0.875), 1100);
    info = tracker.Lookup(release, 1500);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->pressure, 0.875f);
}

TEST(TabletTracker, ATabletReleaseMatchesTheMouseReleaseAndFreesItsButton) {
    TabletTracker tracker;
    tracker.Record(*pen(QEvent::TabletPress, 0.5), 0);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    ASSERT_NE(tracker.Lookup(press, 5), nullptr);
    EXPECT_EQ(tracker.MatchedButtons(), Qt::LeftButton | Qt::RightButton);
    tracker.Record(*pen(QEvent::TabletRelease, 0.125), 300);
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
    const TabletInfo* info = tracker.Lookup(release, 310);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->pressure, 0.125f);
    EXPECT_EQ(tracker.MatchedButtons(), Qt::MouseButtons(Qt::RightButton));
    EXPECT_EQ(tracker.GetEntry(TabletTracker::kRelease).state, TabletTracker::kTaken);
}

TEST(TabletTracker, TheClockCanBeReplacedAndRestored) {
    TabletTracker::SetClock([] { return qint64(42); });
    EXPECT_EQ(TabletTracker::Now(), 42);
    TabletTracker::SetClock({});
    EXPECT_GT(TabletTracker::Now(), qint64(1600000000000));
}
