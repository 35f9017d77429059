// The image window's input routes, logged by the spy tool and filter: the
// split line of the joined view takes its own presses, menu, wheel and
// double click; the Space-bar hand runs as an assistant and hands the tool
// back the buttons and modifiers it believes held; the wheel scrolls and
// zooms when the tool leaves it; keys go to the tool and then the filter;
// tabbed mode switches on a press the tool leaves; the pointer's viewport
// becomes the active one; pen data goes with the mouse events that follow
// the tablet's; popup windows count and pass the pointer on.

#include "support/ViewSpies.h"
#include "support/WindowImage.h"
#include "view/window/ViewSettled.h"

#include "view/opengl/GPUWidget.h"
#include "view/tools/MoveTool.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/TabletTracker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Zelvo::DPoint;
using Zelvo::IRect;
using Zelvo::DataView::ImageWindow;
using Zelvo::DataView::MultiViewport;
using Zelvo::DataView::TabletTracker;
using TestSupport::FakeInputQuery;
using TestSupport::SpyFilter;
using TestSupport::SpyTool;
using TestSupport::WindowImage;

namespace {

using Log = std::vector<std::string>;

bool contains(const Log& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

// Whether a line of the log starts with the prefix.
bool hasPrefix(const Log& log, const std::string& prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The window and what the cases play into it: mouse input through the GPU
// widget's native window as the window system gives it, keys and wheel turns
// sent to the widget, the filter's clock held still.
// Below and left of the window, off the corner where other programs' windows
// open.
const QPoint kPointerAway(5, 1100);

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        TabletTracker::SetClock([this] { return m_now; });
        window = std::make_unique<ImageWindow>();
        window->resize(620, 420);
        // Away from the corner where other programs' windows open, and on
        // top: the viewport under the pointer is the one the display shows.
        window->move(900, 600);
        // The display's own pointer goes off the window first: one left over
        // it by an earlier program (the display is shared) brings crossing
        // and motion events of the window system, which take the hovered
        // viewport and the cursor from the input the cases play.
        QCursor::setPos(kPointerAway);
        ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == kPointerAway; }, 5000));
        window->show();
        window->raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(gpu()->windowHandle());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gpu()->windowHandle()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::widgetAt(gpu()->mapToGlobal(gpu()->rect().center())) == gpu(); }, 3000))
            << "another window covers the GPU widget";
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        window->SetTool(nullptr);
        window->SetFilter(nullptr);
        images.clear();
        window.reset();
        m_tools.clear();
        m_filters.clear();
        TabletTracker::SetClock({});
    }

    // Spies of the fixture's, installed; they go after the window.
    SpyTool& installTool(unsigned mask = 1) {
        m_tools.push_back(std::make_unique<SpyTool>(mask));
        window->SetTool(m_tools.back().get());
        return *m_tools.back();
    }
    SpyFilter& installFilter() {
        m_filters.push_back(std::make_unique<SpyFilter>());
        window->SetFilter(m_filters.back().get());
        return *m_filters.back();
    }

    Zelvo::GPU::GPUWidget* gpu() const { return window->GetGPUWidget(); }
    QWindow* handle() const { return gpu()->windowHandle(); }
    MultiViewport* mv() const { return window->GetMultiViewport(); }

    void showImage(int index, QSize size = QSize(1000, 500)) {
        images.push_back(std::make_unique<WindowImage>(window->GetViewport(index), size));
        // The software GL of a loaded machine can take seconds for the frames.
        EXPECT_TRUE(QTest::qWaitFor([this] { return WindowTest::viewSettled(*window); }, 20000))
            << "the view did not settle";
    }
    // A point of a viewport (or the split line) in GPU widget pixels.
    static QPoint centreOf(Zelvo::GPU::FastViewport* v) {
        const IRect r = v->GetViewportRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(handle(), b, m, p);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(handle(), b, m, p);
    }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    // An event sent to the GPU widget; whether the window consumed it.
    bool send(QEvent& event) { return window->eventFilter(gpu(), &event); }
    bool key(QEvent::Type type, int k, Qt::KeyboardModifiers m = {}, bool repeat = false) {
        QKeyEvent event(type, k, m, QString(), repeat);
        return send(event);
    }
    bool wheel(QPoint p, int delta, Qt::KeyboardModifiers m = {}) {
        QWheelEvent event(QPointF(p), QPointF(gpu()->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                          Qt::NoScrollPhase, false);
        return send(event);
    }
    bool mouse(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m = {}) {
        QMouseEvent event(type, QPointF(p), QPointF(gpu()->mapToGlobal(p)), b, bs, m);
        return send(event);
    }

    std::unique_ptr<ImageWindow> window;
    std::vector<std::unique_ptr<WindowImage>> images;
    std::vector<std::unique_ptr<SpyTool>> m_tools;
    std::vector<std::unique_ptr<SpyFilter>> m_filters;
    qint64 m_now = 1000000;
};

// --- the split line of the joined view

TEST_F(Input, TheJoinedSplitLineTakesItsPressesMenuWheelAndDoubleClick) {
    showImage(0);
    window->SetSplitMode(2, 0);
    showImage(1);
    SpyTool& tool = installTool(3);
    Zelvo::GPU::FastViewport* line = mv()->GetSplitLineViewport();
    ASSERT_NE(line, nullptr);
    const QPoint onLine = centreOf(line);

    move(onLine);
    EXPECT_EQ(window->GetHoveredViewport(), line);
    EXPECT_EQ(gpu()->cursor().shape(), Qt::SplitHCursor);

    tool.Clear();
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, onLine, Qt::LeftButton, Qt::LeftButton));
    EXPECT_TRUE(window->GetLayout()->IsDraggingDivider());
    mouse(QEvent::MouseButtonRelease, onLine, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(window->GetLayout()->IsDraggingDivider());
    EXPECT_FALSE(hasPrefix(tool.log, "OnMousePress"));

    // The right button: the five positions; 66 % is taken.
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            texts << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("66%"))
                a->trigger();
        menu->close();
    });
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, onLine, Qt::RightButton, Qt::RightButton));
    EXPECT_EQ(texts, (QStringList{"25%", "33%", "50%", "66%", "75%"}));
    EXPECT_DOUBLE_EQ(mv()->GetSplitPosition(), 0.66);
    mouse(QEvent::MouseButtonRelease, onLine, Qt::RightButton, Qt::NoButton);

    const DPoint pivot = window->GetImagePivot();
    EXPECT_TRUE(wheel(centreOf(mv()->GetSplitLineViewport()), 120));
    EXPECT_EQ(window->GetImagePivot(), pivot);
    EXPECT_FALSE(hasPrefix(tool.log, "OnMouseWheel"));

    EXPECT_TRUE(mouse(QEvent::MouseButtonDblClick, centreOf(mv()->GetSplitLineViewport()), Qt::LeftButton,
                      Qt::LeftButton));
    EXPECT_DOUBLE_EQ(mv()->GetSplitPosition(), 0.5);
    EXPECT_FALSE(hasPrefix(tool.log, "OnMousePress")) << tool.log.back();
    EXPECT_FALSE(hasPrefix(tool.log, "OnMouseDblClick"));
}

// --- the Space-bar hand

// The joined split line shows its cursor over the widget's own and gives
// it back when the pointer goes, also when the split mode changed while the
// pointer was over the line, and when an assistant ended there.
TEST_F(Input, TheSplitLinesCursorGoesWithThePointer) {
    showImage(0);
    struct Case {
        const char* name;
        std::function<void(ImageWindow&)> whileOnTheLine;
    };
    const Case cases[] = {
        {"nothing", [](ImageWindow&) {}},
        {"split mode changed", [](ImageWindow& w) { w.SetSplitMode(3, 0); }},
        {"split mode changed and back",
         [](ImageWindow& w) {
             w.SetSplitMode(3, 0);
             w.SetSplitMode(2, 0);
         }},
        {"assistant ended",
         [](ImageWindow& w) {
             w.SetInternalAssistant(1);
             w.SetInternalAssistant(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetSplitMode(0, 0);
        move(QPoint(5, 5));
        gpu()->setCursor(Qt::CrossCursor);
        window->SetSplitMode(2, 0);
        Zelvo::GPU::FastViewport* line = mv()->GetSplitLineViewport();
        ASSERT_NE(line, nullptr);
        move(centreOf(line));
        ASSERT_EQ(window->GetHoveredViewport(), line);
        ASSERT_EQ(gpu()->cursor().shape(), Qt::SplitHCursor);
        c.whileOnTheLine(*window);
        // Into the first viewport, away from the line.
        move(QPoint(5, 5));
        EXPECT_EQ(gpu()->cursor().shape(), Qt::CrossCursor) << "the widget's own cursor is back";
        // Nothing of the line is left to bring back: an assistant that ends
        // away from it keeps the cursor the widget has now.
        gpu()->setCursor(Qt::PointingHandCursor);
        window->SetInternalAssistant(1);
        window->SetInternalAssistant(0);
        EXPECT_EQ(gpu()->cursor().shape(), Qt::PointingHandCursor) << "no stale cursor of the line";
    }
}

TEST_F(Input, SpaceWithTheLeftButtonHeldStartsThePanAtOnceWhenTheToolAllowsIt) {
    showImage(0);
    window->SetImageZoom(2.0);
    FakeInputQuery query;
    SpyTool& tool = installTool();
    query.buttons = Qt::LeftButton;
    query.cursorPos = gpu()->mapToGlobal(QPoint(200, 150));

    // Not allowed: the key is left alone.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_FALSE(window->IsAssistantActive());

    tool.allowsAssistantDuringPress = true;
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    ASSERT_TRUE(window->IsAssistantActive());
    EXPECT_EQ(window->GetAssistant(), window->GetHandTool());
    EXPECT_TRUE(window->GetHandTool()->IsPressed());
    // The hand follows the pointer from the start position.
    const DPoint pivot = window->GetImagePivot();
    mouse(QEvent::MouseMove, QPoint(180, 150), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(window->GetImagePivot().x(), pivot.x() + 10.0, 1e-9);

    // Auto-repeat: consumed, nothing restarts.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space, {}, true));
    EXPECT_TRUE(window->GetHandTool()->IsPressed());
    EXPECT_NEAR(window->GetImagePivot().x(), pivot.x() + 10.0, 1e-9);
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space, {}, true));
    EXPECT_TRUE(window->IsAssistantActive());
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));
    EXPECT_FALSE(window->IsAssistantActive());
}

// L down, Space down, L up, Space up: the tool saw the press only.
void playButtonHeldThroughTheHand(const std::function<void(const char*)>& step, SpyTool& tool,
                                  ImageWindow& window) {
    step("left down");
    ASSERT_TRUE(contains(tool.log, "OnMousePress (200,150) b=1 m=0 button=1"));
    step("space down");
    ASSERT_TRUE(window.IsAssistantActive());
    step("left up");
    step("space up");
    ASSERT_FALSE(window.IsAssistantActive());
    EXPECT_FALSE(hasPrefix(tool.log, "OnMouseRelease"));
    tool.Clear();
    step("move");
    EXPECT_TRUE(hasPrefix(tool.log, "OnMouseMove (220,160) b=1")) << tool.log.size();
    tool.Clear();
    step("left down");
    EXPECT_FALSE(hasPrefix(tool.log, "OnMousePress"));
    step("left up");
    EXPECT_TRUE(hasPrefix(tool.log, "OnMouseRelease (220,160) b=0 m=0 button=1"));
}

TEST_F(Input, AButtonReleasedUnderTheHandStaysHeldForTheToolUntilItsNextRelease) {
    showImage(0);
    FakeInputQuery query;
    SpyTool& tool = installTool();
    tool.allowsAssistantDuringPress = true;
    QPoint at(200, 150);
    query.cursorPos = gpu()->mapToGlobal(at);
    playButtonHeldThroughTheHand(
        [&](const char* what) {
            const std::string s = what;
            if (s == "left down") {
                query.buttons = Qt::LeftButton;
                mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            } else if (s == "left up") {
                query.buttons = Qt::NoButton;
                mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            } else if (s == "space down") {
                key(QEvent::KeyPress, Qt::Key_Space);
            } else if (s == "space up") {
                key(QEvent::KeyRelease, Qt::Key_Space);
            } else if (s == "move") {
                at = QPoint(220, 160);
                query.cursorPos = gpu()->mapToGlobal(at);
                mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            }
        },
        tool, *window);
}

TEST_F(Input, AModifierPressedUnderTheHandIsHiddenFromTheToolAndItsReleaseSwallowed) {
    showImage(0);
    FakeInputQuery query;
    SpyTool& tool = installTool();
    query.cursorPos = gpu()->mapToGlobal(QPoint(100, 100));
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    ASSERT_TRUE(window->IsAssistantActive());
    query.modifiers = Qt::ShiftModifier;
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    query.cursorPos = gpu()->mapToGlobal(QPoint(110, 100));
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_FALSE(window->IsAssistantActive());
    // The move that brings the tool to the pointer carries no Shift.
    EXPECT_TRUE(contains(tool.log, "OnMouseMove (110,100) b=0 m=0")) << tool.log.back();
    mouse(QEvent::MouseMove, QPoint(120, 100), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(contains(tool.log, "OnMouseMove (120,100) b=0 m=0"));
    tool.Clear();
    query.modifiers = Qt::NoModifier;
    EXPECT_FALSE(key(QEvent::KeyRelease, Qt::Key_Shift));
    EXPECT_FALSE(hasPrefix(tool.log, "OnKeyRelease"));
    // The next Shift is the tool's again.
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(hasPrefix(tool.log, "OnKeyPress " + std::to_string(Qt::Key_Shift)));
}

// The same two sequences as the X server delivers them (xdotool plays real
// keyboard and pointer input).
class RealInput : public Input {
protected:
    static void xdotool(const QStringList& args) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
        QTest::qWait(150);
    }
    void SetUp() override {
        Input::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        gpu()->setFocus(Qt::OtherFocusReason);
        TabletTracker::SetClock({});
    }
    void TearDown() override {
        QProcess::execute(QStringLiteral("xdotool"), {"keyup", "space", "keyup", "shift", "mouseup", "1"});
        Input::TearDown();
    }
    void pointTo(QPoint local) {
        const QPoint g = gpu()->mapToGlobal(local);
        xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
    }
};

TEST_F(RealInput, AButtonReleasedUnderTheHandStaysHeldForTheToolUntilItsNextRelease) {
    showImage(0);
    SpyTool& tool = installTool();
    tool.allowsAssistantDuringPress = true;
    pointTo(QPoint(200, 150));
    playButtonHeldThroughTheHand(
        [&](const char* what) {
            const std::string s = what;
            if (s == "left down")
                xdotool({"mousedown", "1"});
            else if (s == "left up")
                xdotool({"mouseup", "1"});
            else if (s == "space down")
                xdotool({"keydown", "space"});
            else if (s == "space up")
                xdotool({"keyup", "space"});
            else if (s == "move")
                pointTo(QPoint(220, 160));
        },
        tool, *window);
}

TEST_F(RealInput, AModifierPressedUnderTheHandIsHiddenFromTheTool) {
    showImage(0);
    SpyTool& tool = installTool();
    pointTo(QPoint(100, 100));
    xdotool({"keydown", "space"});
    ASSERT_TRUE(window->IsAssistantActive());
    xdotool({"keydown", "shift"});
    xdotool({"keyup", "space"});
    EXPECT_FALSE(window->IsAssistantActive());
    tool.Clear();
    pointTo(QPoint(120, 100));
    EXPECT_TRUE(contains(tool.log, "OnMouseMove (120,100) b=0 m=0"));
    xdotool({"keyup", "shift"});
    EXPECT_FALSE(hasPrefix(tool.log, "OnKeyRelease"));
}

// --- wheel and keys

TEST_F(Input, AltWheelStepsTheZoomAroundThePointerUntilTheLadderEnds) {
    showImage(0, QSize(3000, 2000));
    window->SetImageZoom(1.0);
    window->SetImagePivot(DPoint(1500, 1000));
    const QPoint at(150, 120);
    const DPoint under = window->MapPointToImage(DPoint(at));
    EXPECT_FALSE(wheel(at, 120, Qt::AltModifier));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.25);
    const DPoint now = window->MapPointFromImage(under);
    EXPECT_NEAR(now.x(), at.x(), 0.5);
    EXPECT_NEAR(now.y(), at.y(), 0.5);
    wheel(at, -120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.0);

    window->SetImageZoom(64.0);
    const DPoint pivot = window->GetImagePivot();
    EXPECT_FALSE(wheel(at, 120, Qt::AltModifier));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 64.0);
    EXPECT_EQ(window->GetImagePivot(), pivot);
}

TEST_F(Input, ThePlainWheelScrollsTwentyScreenPixelsAndControlTurnsItSideways) {
    showImage(0, QSize(3000, 2000));
    window->SetImageZoom(2.0);
    window->SetImagePivot(DPoint(1500, 1000));
    const DPoint pivot = window->GetImagePivot();
    EXPECT_FALSE(wheel(QPoint(100, 100), 120));
    EXPECT_NEAR(window->GetImagePivot().y(), pivot.y() - 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x(), pivot.x());
    wheel(QPoint(100, 100), -120);
    EXPECT_NEAR(window->GetImagePivot().y(), pivot.y(), 1e-9);
    wheel(QPoint(100, 100), 120, Qt::ControlModifier);
    EXPECT_NEAR(window->GetImagePivot().x(), pivot.x() - 10.0, 1e-9);
    EXPECT_NEAR(window->GetImagePivot().y(), pivot.y(), 1e-9);
}

TEST_F(Input, WithoutAnImageTheWheelIsConsumedAndNothingMoves) {
    const DPoint pivot = window->GetImagePivot();
    const double zoom = window->GetImageZoom();
    EXPECT_TRUE(wheel(QPoint(100, 100), 120));
    EXPECT_TRUE(wheel(QPoint(100, 100), 120, Qt::AltModifier));
    EXPECT_EQ(window->GetImagePivot(), pivot);
    EXPECT_EQ(window->GetImageZoom(), zoom);
}

TEST_F(Input, AWheelTheToolTakesGoesNoFurther) {
    showImage(0);
    SpyTool& tool = installTool();
    tool.accept = true;
    const DPoint pivot = window->GetImagePivot();
    EXPECT_TRUE(wheel(QPoint(100, 100), -240));
    EXPECT_TRUE(contains(tool.log, "OnMouseWheel (100,100) b=0 m=0 delta=-240"));
    EXPECT_EQ(window->GetImagePivot(), pivot);
}

TEST_F(Input, KeysGoToTheToolThenTheFilterAndWithNeitherOnlySpaceIsTaken) {
    showImage(0);
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A));
    EXPECT_FALSE(key(QEvent::KeyRelease, Qt::Key_A));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Control));
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));

    SpyFilter& filter = installFilter();
    SpyTool& tool = installTool();
    filter.Clear();
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier));
    const std::string line = "OnKeyPress " + std::to_string(Qt::Key_A) + " m=" + std::to_string(int(Qt::ShiftModifier));
    EXPECT_TRUE(contains(tool.log, line));
    EXPECT_EQ(filter.log, Log{line});
    filter.accept = true;
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_A));
    EXPECT_TRUE(contains(filter.log, "OnKeyRelease " + std::to_string(Qt::Key_A) + " m=0"));
    // Taken by the tool: the filter does not see it.
    tool.accept = true;
    filter.Clear();
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_B));
    EXPECT_TRUE(filter.log.empty());
}

TEST_F(Input, NoActiveViewportLeavesSpaceAlone) {
    showImage(0);
    mv()->SetActiveViewportIndex(2);
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_FALSE(window->IsAssistantActive());
}

// --- tabs and hover

TEST_F(Input, TabSwitchOnPressAsksTheToolFirstAndShowsTheOtherTabWhileHeld) {
    showImage(0);
    window->SetSplitMode(1, 0);
    showImage(1);
    window->SetTabSwitchOnPress(true);
    SpyTool& tool = installTool(3);
    const int tab = window->GetSplitTabbedIndex();
    const QPoint at(200, 150);
    press(at);
    EXPECT_TRUE(hasPrefix(tool.log, "OnMousePress"));
    EXPECT_EQ(window->GetSplitTabbedIndex(), 1 - tab);
    // The wheel is swallowed while the other tab shows.
    EXPECT_TRUE(wheel(at, 120));
    release(at);
    EXPECT_EQ(window->GetSplitTabbedIndex(), tab);

    tool.accept = true;
    press(at);
    EXPECT_EQ(window->GetSplitTabbedIndex(), tab);
    release(at);
    EXPECT_EQ(window->GetSplitTabbedIndex(), tab);
}

TEST_F(Input, CrossingFromMasterToSlaveMakesItActiveWithoutTellingTheTool) {
    showImage(0);
    window->SetSplitMode(3, 0);
    showImage(1);
    SpyTool& tool = installTool(3);
    const QPoint inMaster = centreOf(window->GetMasterViewport());
    const QPoint inSlave = centreOf(window->GetSlaveViewport());
    move(inMaster);
    ASSERT_EQ(window->GetActiveViewportIndex(), 0);
    tool.Clear();
    move(inSlave);
    EXPECT_EQ(window->GetActiveViewportIndex(), 1);
    EXPECT_FALSE(hasPrefix(tool.log, "OnActiveViewportChanged"));
    ASSERT_GE(tool.log.size(), 2u);
    EXPECT_EQ(tool.log[0], "OnLeave (0,0)");
    EXPECT_TRUE(hasPrefix(tool.log, "OnEnter"));
}

// --- pen data

TEST_F(Input, AMousePressGetsThePensRecordWithin150msElseTheProximityOne) {
    showImage(0);
    SpyTool& tool = installTool();
    const QPoint at(200, 150);
    auto tablet = [&](QEvent::Type type, double pressure) {
        QTabletEvent event(type, QPointF(at), QPointF(gpu()->mapToGlobal(at)), int(QTabletEvent::Stylus),
                           int(QTabletEvent::Pen), pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 7, Qt::LeftButton,
                           Qt::LeftButton);
        EXPECT_FALSE(send(event));
    };
    struct Case {
        qint64 delay;
        bool near;
        const char* expected;
    };
    const Case cases[] = {{149, false, "pen"}, {150, true, "proximity"}, {150, false, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        if (c.near) {
            QTabletEvent enter(QEvent::TabletEnterProximity, QPointF(), QPointF(), int(QTabletEvent::Stylus),
                               int(QTabletEvent::Pen), 0, 0, 0, 0, 0, 0, Qt::NoModifier, 7, Qt::NoButton,
                               Qt::NoButton);
            send(enter);
        }
        tablet(QEvent::TabletPress, 0.625);
        m_now += c.delay;
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        const std::string what = !tool.hadTablet ? "none"
                                 : tool.lastTablet.pressure == 0.625f ? "pen"
                                 : tool.lastTablet.pressure == 1.0f && tool.lastTablet.xTilt == 60 ? "proximity"
                                                                                                    : "other";
        EXPECT_EQ(what, c.expected);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QTabletEvent leave(QEvent::TabletLeaveProximity, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, 0, 0,
                           Qt::NoModifier, 7, Qt::NoButton, Qt::NoButton);
        send(leave);
        m_now += 1000;
    }

    // A double click within 60 ms of the taken press carries the pen's record.
    tablet(QEvent::TabletPress, 0.25);
    m_now += 5;
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    m_now += 50;
    mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(tool.hadTablet);
    EXPECT_FLOAT_EQ(tool.lastTablet.pressure, 0.25f);
}

// --- popup windows

TEST_F(Input, APopupIsCountedAndPassesThePointerOverAViewportOn) {
    showImage(0);
    SpyTool& tool = installTool();
    QMenu popup;
    popup.addAction(QStringLiteral("entry"));
    popup.popup(window->mapToGlobal(QPoint(400, 300)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(window->GetPopupCount(), 1);
    tool.Clear();
    const QPoint global = gpu()->mapToGlobal(QPoint(120, 90));
    QMouseEvent over(QEvent::MouseMove, QPointF(popup.mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(window->eventFilter(&popup, &over));
    EXPECT_EQ(window->GetHoveredViewport(), window->GetMasterViewport());
    EXPECT_TRUE(contains(tool.log, "OnMouseMove (120,90) b=0 m=0"));
    popup.hide();
    EXPECT_EQ(window->GetPopupCount(), 0);
}

} // namespace
