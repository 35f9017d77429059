// The dock registry: which dock a dragged floating dock may drop on, the
// overlay over the drop zone, the hand-over at the release, and the integer
// animation the kit shares.

#include "DockTestKit.h"

#include "ui/widgets/DockModel.h"

#include <QImage>
#include <QSignalSpy>

#include <functional>

using namespace Zelvo::GUI;
using DockTest::DockFixture;
using DockTest::PlainDock;
using DockTest::WholeLineDock;

namespace {

// ---------------------------------------------------------------- IntAnimation

struct AnimationCase {
    int from;
    int to;
    int timeMs;  // of 100
    int expected;
};

TEST(IntAnimationTest, InterpolatesInSinglePrecisionAndTruncates) {
    TestSupport::widgetApplication();
    const AnimationCase cases[] = {
        {0, 10, 55, 5},    // 5.5
        {10, 0, 55, 4},    // 4.5
        {0, -10, 55, -5},  // -5.5 toward zero
        {3, 3, 40, 3},
        {0, 1000, 100, 1000},
    };
    for (const AnimationCase& c : cases) {
        IntAnimation animation(nullptr);
        animation.setStartValue(c.from);
        animation.setEndValue(c.to);
        animation.setDuration(100);
        std::vector<int> seen;
        QObject::connect(&animation, &IntAnimation::valueChanged, [&seen](int v) { seen.push_back(v); });
        // The time is set by hand and the animation is not started, so the result depends on
        // neither a timer nor the event loop. The connection has to be in place before this call,
        // or the change would go unseen.
        animation.setCurrentTime(c.timeMs);
        EXPECT_EQ(animation.currentValue().toInt(), c.expected) << c.from << " -> " << c.to;
        // Guards the next line, since back() on an empty vector is undefined. Only the last
        // reported value is compared, so the number of signals is left open.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.expected);
    }
}

// ---------------------------------------------------------------- search

class DockList_ : public DockFixture {
protected:
    void SetUp() override {
        DockFixture::SetUp();
        m_draggerOwner.reset(new FloatingDock(nullptr));
        m_dragger = m_draggerOwner.get();
    }
    void TearDown() override {
        // The dragger goes before the base fixture is taken down, the reverse of SetUp. m_dragger
        // dangles from here on.
        m_draggerOwner.reset();
        DockFixture::TearDown();
    }
    // The target the registry would pick for a dragged widget at p.
    BaseDock* targetAt(const QPoint& p, QWidget* dragged, int type = kDockTypeToolPalette, int areas = kDockAreaAll) {
        PDockTarget t = DockList::instance()->findDropTarget(p, dragged, type, areas);
        return t ? t->dock : nullptr;
    }
    std::unique_ptr<FloatingDock> m_draggerOwner;
    FloatingDock* m_dragger = nullptr;
};

// Puts the docks last in the registry, in this order, as activating their
// windows one after the other does.
void activate(std::initializer_list<BaseDock*> docks) {
    // sendEvent delivers at once, so the docks are moved in list order before the function
    // returns, and the event may live on the stack.
    for (BaseDock* dock : docks) {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(dock, &e);
    }
}

// A plain panel, so that a line is not empty (an empty line hides itself).
QWidget* filler() {
    auto* p = new QWidget;
    p->resize(50, 100);
    return p;
}

// Each row turns a dock that would be the target into one that must never be.
struct NeverCase {
    const char* name;
    // Gets the widgets themselves and pointers to the two search arguments, so a row can either
    // change the scene or replace what is dragged or its kind.
    std::function<void(QWidget* window, PlainDock* dock, QWidget** dragged, int* type)> spoil;
};

// Every row asks twice at the same point, before and after spoiling. The first answer must be the
// dock, so a null second answer can only come from the one thing the row changed.
TEST_F(DockList_, DocksThatMayNeverTakeTheDrop) {
    const NeverCase cases[] = {
        {"in a minimised window",
         [](QWidget* window, PlainDock*, QWidget**, int*) { window->setWindowState(Qt::WindowMinimized); }},
        {"the dragged dock itself", [](QWidget*, PlainDock* dock, QWidget** dragged, int*) { *dragged = dock; }},
        {"inside the dragged dock",
         [](QWidget*, PlainDock* dock, QWidget** dragged, int*) { *dragged = dock->parentWidget(); }},
        {"content of another kind", [](QWidget*, PlainDock*, QWidget**, int* type) { *type = kDockTypePanelGroup; }},
    };
    for (const NeverCase& c : cases) {
        // Replacing the window deletes the previous one with its child dock, so each row starts
        // from a fresh scene.
        m_window.reset(new QWidget);
        m_window->setGeometry(100, 100, 400, 300);
        // An extra level between window and dock, which gives the row about a dragged ancestor
        // something other than the window to drag.
        auto* holder = new QWidget(m_window.get());
        holder->setGeometry(20, 20, 200, 200);
        auto* dock = new PlainDock(holder, kDockAreaAll, kDockTypeToolPalette);
        dock->setGeometry(10, 10, 100, 100);
        showWindow();
        // Taken before spoiling, so both searches use the same spot. With the window at (100, 100)
        // it is 100 + 20 + 10 + 50 = 180 on both axes.
        const QPoint p = dock->mapToGlobal(QPoint(50, 50));
        QWidget* dragged = m_dragger;
        int type = kDockTypeToolPalette;
        ASSERT_EQ(targetAt(p, dragged, type), dock) << c.name << ": the unspoilt dock takes it";
        c.spoil(m_window.get(), dock, &dragged, &type);
        EXPECT_EQ(targetAt(p, dragged, type), nullptr) << c.name;
    }
}

TEST_F(DockList_, ALineDockAcceptsOnlyTheKindItHolds) {
    auto* line = new WholeLineDock(kDockAreaLeft, m_window.get());
    line->setGeometry(10, 10, 120, 300);
    line->addWidget(filler());
    showWindow();
    const QPoint p = line->mapToGlobal(QPoint(20, 20));
    EXPECT_EQ(targetAt(p, m_dragger, kDockTypePanelGroup), line) << "a line without palettes takes both kinds";
    line->addWidget(DockTest::paletteWith(2));
    EXPECT_EQ(targetAt(p, m_dragger, kDockTypeToolPalette), line);
    EXPECT_EQ(targetAt(p, m_dragger, kDockTypePanelGroup), nullptr) << "palettes only now";
    // The line was built for the left side, so a search limited to the top shares no side with it,
    // although the kind still fits.
    EXPECT_EQ(targetAt(p, m_dragger, kDockTypeToolPalette, kDockAreaTop), nullptr) << "another side";
}

TEST_F(DockList_, LineDocksComeFirstThenTheEarlierOrTheLeastRecentlyActivated) {
    // The two rounds swap both the creation order and the activation order of the plain dock, to
    // show that its place in the registry does not let it beat a line dock.
    for (bool plainFirst : {true, false}) {
        m_window.reset(new QWidget);
        m_window->setGeometry(100, 100, 400, 300);
        PlainDock* plain = nullptr;
        if (plainFirst)
            plain = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
        auto* first = new WholeLineDock(kDockAreaLeft, m_window.get());
        auto* second = new WholeLineDock(kDockAreaLeft, m_window.get());
        if (!plainFirst)
            plain = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
        // All three share one rectangle, so the point lies in each of them and only kind and order
        // can decide.
        for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
            w->setGeometry(10, 10, 200, 200);
        first->addWidget(filler());
        second->addWidget(filler());
        showWindow();
        if (plainFirst)
            activate({plain, first, second});
        else
            activate({first, second, plain});
        const QPoint p = first->mapToGlobal(QPoint(30, 30));
        EXPECT_EQ(targetAt(p, m_dragger), first) << "plain dock registered first: " << plainFirst;
        // With the plain dock first, the order goes from plain, first, second to plain, second,
        // first, which makes second the earliest line dock.
        activate({first});
        EXPECT_EQ(targetAt(p, m_dragger), second) << "the activated dock stands last";
        // Deleting a child also takes it out of its parent, so the window will not delete it again
        // later.
        delete first;
        delete second;
        EXPECT_EQ(targetAt(p, m_dragger), plain) << "without line docks the other kind takes it";
    }
}

// ---------------------------------------------------------------- zone and hand-over

TEST_F(DockList_, TheOverlayCoversTheZoneInItsOwnColours) {
    auto* dock = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
    dock->setGeometry(20, 20, 200, 150);
    dock->fixedZone = std::make_shared<DockOptions>();
    // The zone is in the dock's own coordinates. The drag point (5, 5) used below lies inside the
    // dock but outside this rectangle, so the dock is found by its own area and not by its zone.
    dock->fixedZone->rect = QRect(10, 10, 40, 30);
    showWindow();
    emit m_dragger->showDockZone(dock->mapToGlobal(QPoint(5, 5)), kDockTypeToolPalette, kDockAreaAll);
    ASSERT_TRUE(DockList::instance()->target());
    EXPECT_EQ(DockList::instance()->target()->dock, dock);
    Overlay* overlay = dock->overlay();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), QRect(10, 10, 40, 30));

    // Format_ARGB32 holds colours not multiplied by alpha. Converting back from a premultiplied
    // picture loses a little: green 160 at alpha 100 is stored as about 63, which returns as 160
    // or 161, hence the tolerances below.
    const QImage picture = overlay->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Makes sure that the pixels read below exist and that one picture pixel is one widget pixel,
    // so (1, 1) falls on the border and (20, 15) in the middle.
    ASSERT_EQ(picture.size(), QSize(40, 30));
    const QColor edge = picture.pixelColor(1, 1);
    EXPECT_EQ(edge, QColor(0, 160, 255, 255));
    const QColor fill = picture.pixelColor(20, 15);
    EXPECT_EQ(fill.alpha(), 100);
    EXPECT_NEAR(fill.red(), 0, 1);
    EXPECT_NEAR(fill.green(), 160, 2);
    EXPECT_NEAR(fill.blue(), 255, 2);

    // A zone without area still names the target but shows nothing.
    dock->fixedZone->rect = QRect();
    emit m_dragger->showDockZone(dock->mapToGlobal(QPoint(5, 5)), kDockTypeToolPalette, kDockAreaAll);
    ASSERT_TRUE(DockList::instance()->target());
    EXPECT_EQ(DockList::instance()->target()->dock, dock);
    EXPECT_FALSE(overlay->isVisible());
    // Ends the drag, so that the registry does not keep this dock as its target after the test.
    emit m_dragger->takeMe();
}

TEST_F(DockList_, TheReleaseHandsOverToTheTargetOnly) {
    auto* dock = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
    dock->setGeometry(20, 20, 200, 150);
    showWindow();

    emit m_dragger->takeMe();
    EXPECT_TRUE(dock->taken.empty()) << "no target, nothing handed over";
    EXPECT_FALSE(DockList::instance()->target());

    emit m_dragger->showDockZone(dock->mapToGlobal(QPoint(5, 5)), kDockTypeToolPalette, kDockAreaAll);
    ASSERT_TRUE(dock->overlay()->isVisible());
    emit m_dragger->takeMe();
    ASSERT_EQ(dock->taken.size(), 1u);
    EXPECT_EQ(dock->taken[0], m_dragger);
    ASSERT_TRUE(dock->lastOptions);
    // Without a fixedZone the zone is the whole dock, starting at (0, 0) and not at the dock's
    // position in the window.
    EXPECT_EQ(dock->lastOptions->rect, QRect(0, 0, 200, 150));
    EXPECT_FALSE(dock->overlay()->isVisible());
    EXPECT_FALSE(DockList::instance()->target());
}

TEST_F(DockList_, ATargetDestroyedDuringTheDragIsForgotten) {
    auto* doomed = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
    auto* other = new PlainDock(m_window.get(), kDockAreaAll, kDockTypeAny);
    doomed->setGeometry(20, 20, 200, 150);
    other->setGeometry(20, 20, 200, 150);
    showWindow();
    // Both docks cover the same place, so this order is what makes doomed the first target and
    // leaves other as the next in line.
    activate({doomed, other});
    const QPoint p = doomed->mapToGlobal(QPoint(5, 5));
    emit m_dragger->showDockZone(p, kDockTypeToolPalette, kDockAreaAll);
    ASSERT_TRUE(DockList::instance()->target());
    ASSERT_EQ(DockList::instance()->target()->dock, doomed);
    delete doomed;
    // Checked before the next drag signal, so it is the destruction itself that must clear the
    // target, not a new search.
    EXPECT_FALSE(DockList::instance()->target());
    emit m_dragger->showDockZone(p, kDockTypeToolPalette, kDockAreaAll);
    ASSERT_TRUE(DockList::instance()->target());
    EXPECT_EQ(DockList::instance()->target()->dock, other);
    emit m_dragger->takeMe();
    EXPECT_EQ(other->taken.size(), 1u);
}

} // namespace
