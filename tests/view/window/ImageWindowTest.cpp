// The image window's protocol with its tool, filter, assistants and
// navigator, seen through the logging spies: which calls each gets and in
// what order, the cursor counters, the split-mode requests with their
// signals, the deferred update, and what the window leaves behind when it
// goes.

#include "support/ViewSpies.h"
#include "support/WidgetApplication.h"
#include "support/WindowImage.h"

#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataView;
using TestSupport::FakeInputQuery;
using TestSupport::SpyFilter;
using TestSupport::SpyTool;
using Log = std::vector<std::string>;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        m_window = std::make_unique<ImageWindow>();
    }
    void TearDown() override { m_window.reset(); }

    void showAt(int width, int height) {
        m_window->setGeometry(60, 60, width, height);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    std::unique_ptr<ImageWindow> m_window;
};

} // namespace

TEST_F(Window, AToolInstalledTwiceStaysAttachedAndAReplacedOneIsDetached) {
    SpyTool first;
    SpyTool second;
    m_window->SetTool(&first);
    m_window->SetTool(&first);
    EXPECT_EQ(first.log, (Log{"Attach"}));
    EXPECT_EQ(first.GetImageWindow(), m_window.get());
    EXPECT_TRUE(first.IsCursorShown());
    m_window->SetTool(&second);
    EXPECT_EQ(first.log, (Log{"Attach", "Detach"}));
    EXPECT_EQ(second.log, (Log{"Attach"}));
    EXPECT_EQ(first.GetImageWindow(), nullptr);
    m_window->SetTool(nullptr);
    EXPECT_EQ(second.log, (Log{"Attach", "Detach"}));
    EXPECT_EQ(m_window->GetTool(), nullptr);
}

TEST_F(Window, SetFilterDropsTheToolEvenForTheFilterInstalled) {
    SpyFilter filter;
    SpyTool tool;
    m_window->SetFilter(&filter);
    // A tool set later leaves the filter in place.
    m_window->SetTool(&tool);
    EXPECT_EQ(m_window->GetFilter(), &filter);
    m_window->SetFilter(&filter);
    EXPECT_EQ(m_window->GetTool(), nullptr);
    EXPECT_EQ(tool.log, (Log{"Attach", "Detach"}));
    EXPECT_EQ(filter.log, (Log{"Attach"})) << "the same filter is not attached again";

    SpyFilter other;
    m_window->SetFilter(&other);
    EXPECT_EQ(filter.log, (Log{"Attach", "Detach"}));
    EXPECT_EQ(other.log, (Log{"Attach"}));
    EXPECT_EQ(filter.GetImageWindow(), nullptr);
    m_window->SetFilter(nullptr);
    EXPECT_EQ(other.log, (Log{"Attach", "Detach"}));
}

TEST_F(Window, TheCurrentSplitModeOnlyChangesTheDirectionAndNothingHappensDuringAnAssistant) {
    SpyTool tool;
    SpyFilter filter;
    m_window->SetTool(&tool);
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    tool.Clear();
    filter.Clear();
    QSignalSpy modes(m_window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy directions(m_window.get(), &ImageWindow::SplitDirectionChanged);

    m_window->SetSplitMode(0, 0);  // the current mode, direction unchanged
    m_window->SetSplitMode(0, 1);
    ASSERT_EQ(directions.count(), 2);
    EXPECT_EQ(directions[0][0].toInt(), 0);
    EXPECT_EQ(directions[1][0].toInt(), 1);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(m_window->GetSplitDirection(), 1);
    EXPECT_TRUE(tool.log.empty());

    SpyTool assistant(3);
    m_window->StartAssistant(&assistant);
    ASSERT_TRUE(m_window->IsAssistantActive());
    m_window->SetSplitMode(2, 0);
    m_window->SetSplitMode(0, 0);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(directions.count(), 2);
    EXPECT_EQ(m_window->GetSplitMode(), 0);
    m_window->StartAssistant(nullptr);
    EXPECT_FALSE(m_window->IsAssistantActive());
    tool.Clear();

    m_window->SetSplitMode(2, 0);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].toInt(), 2);
    EXPECT_EQ(m_window->GetSplitMode(), 2);
    // The layout re-announces the view (no image: pivot (0, 0)), then the mode.
    EXPECT_EQ(tool.log, (Log{"OnViewportMoved (0,0)", "OnSplitModeChanged 2"}));
    EXPECT_EQ(filter.log, (Log{"OnViewportMoved (0,0)", "OnSplitModeChanged 2"}));
    // No such mode or direction: refused, nothing changes.
    m_window->SetSplitMode(7, 0);
    m_window->SetSplitMode(1, 5);
    EXPECT_EQ(m_window->GetSplitMode(), 2);
    EXPECT_EQ(modes.count(), 1);
    m_window->SetTool(nullptr);
    m_window->SetFilter(nullptr);
}

TEST_F(Window, CursorCountersRemoveTheCursorOnceAndShowItAgainOnce) {
    SpyTool tool;  // works in the master, the active viewport
    m_window->SetTool(&tool);
    tool.Clear();
    m_window->SetCursorEnabled(false, false);
    m_window->SetCursorEnabled(false, false);
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2"}));
    EXPECT_FALSE(tool.IsCursorShown());
    m_window->SetCursorEnabled(true, false);
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2"})) << "still disabled once";
    m_window->SetCursorEnabled(true, false);
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2", "UpdateCursor 0"}));
    EXPECT_TRUE(tool.IsCursorShown());

    // The second counter shows it again with mode 1; the integer form of the
    // other pieces is the same call.
    tool.Clear();
    m_window->SetCursorEnabled(false, 1);
    m_window->SetCursorEnabled(true, 1);
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2", "UpdateCursor 1"}));

    // A tool not working in the active viewport leaves the cursor to the
    // GPU widget; with only a filter the filter gets the calls.
    m_window->SetTool(nullptr);
    SpyFilter filter;
    m_window->SetFilter(&filter);
    filter.Clear();
    m_window->SetCursorEnabled(false, 0);
    m_window->SetCursorEnabled(true, 0);
    EXPECT_EQ(filter.log, (Log{"UpdateCursor 2", "UpdateCursor 0"}));
    m_window->SetFilter(nullptr);
}

TEST_F(Window, AnAssistantTakesTheCursorAndTheReconciledEndTellsTheToolWhatChanged) {
    FakeInputQuery input;
    showAt(400, 300);
    Zelvo::GPU::FastViewport* master = m_window->GetMasterViewport();
    const QPoint origin = m_window->GetGPUWidget()->mapToGlobal(QPoint(0, 0));
    SpyTool tool;
    m_window->SetTool(&tool);
    tool.Clear();

    // The left button held when the hand starts, released before it ends:
    // the tool still believes it held and keeps getting it.
    input.cursorPos = origin + QPoint(10, 10);
    input.buttons = Qt::LeftButton;
    m_window->SetInternalAssistant(1);
    ASSERT_TRUE(m_window->IsAssistantActive());
    EXPECT_EQ(m_window->GetAssistant(), m_window->GetHandTool());
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2"}));
    EXPECT_TRUE(m_window->GetHandTool()->IsCursorShown());
    EXPECT_FALSE(tool.IsCursorShown());
    m_window->SetInternalAssistant(1);  // one at a time
    tool.Clear();

    input.cursorPos = origin + QPoint(30, 20);
    input.buttons = Qt::NoButton;
    input.modifiers = Qt::ShiftModifier;
    m_window->SetInternalAssistant(-1);
    EXPECT_FALSE(m_window->IsAssistantActive());
    ASSERT_EQ(master->MapFromGlobal(input.cursorPos), QPoint(30, 20));
    // Shift was pressed meanwhile: hidden from the tool.
    EXPECT_EQ(tool.log, (Log{"OnEnter (30,20)", "UpdateCursor 0", "UpdateCursor 1",
                             "OnMouseMove (30,20) b=1 m=0"}));
    EXPECT_EQ(m_window->GetHoveredViewport(), master);
    EXPECT_TRUE(tool.IsCursorShown());

    // A plain end forgets all of it.
    tool.Clear();
    input.cursorPos = origin + QPoint(-50, -50);  // outside the view
    SpyTool ruler(3);
    m_window->StartAssistant(&ruler);
    m_window->StartAssistant(nullptr);
    EXPECT_EQ(ruler.log, (Log{"Attach", "Detach"}));
    // The pointer did not move and is outside the view: no enter, no move.
    EXPECT_EQ(tool.log, (Log{"UpdateCursor 2", "UpdateCursor 1"}));
    EXPECT_EQ(m_window->GetHoveredViewport(), nullptr);
    m_window->SetTool(nullptr);
}

TEST_F(Window, TwoQuickResetsGiveOneDeferredUpdateAndAnUndoneChangeNone) {
    showAt(400, 300);
    TestSupport::WindowImage image(m_window->GetMasterViewport(), QSize(1000, 500));
    ASSERT_TRUE(m_window->HasImage());
    SpyTool tool;
    SpyFilter filter;
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    QSignalSpy deferred(m_window.get(), &ImageWindow::DefferedUpdate);
    auto settle = [&] { return QTest::qWaitFor([&] { return !m_window->IsDeferredPending(); }, 3000); };
    ASSERT_TRUE(settle());
    deferred.clear();
    tool.Clear();
    filter.Clear();

    m_window->SetImageZoom(2.0);
    m_window->Reset();
    m_window->Reset();
    EXPECT_TRUE(m_window->IsDeferredPending());
    ASSERT_TRUE(settle());
    QTest::qWait(50);
    EXPECT_EQ(deferred.count(), 1);
    EXPECT_EQ(std::count(tool.log.begin(), tool.log.end(), "OnDefferedUpdate"), 1);
    EXPECT_EQ(std::count(filter.log.begin(), filter.log.end(), "OnDefferedUpdate"), 1);

    // Zoomed and back before the timer fires: the same view, nothing told.
    m_window->SetImageZoom(3.0);
    m_window->SetImageZoom(1.0);
    m_window->SetImagePivot(m_window->GetImagePivot());
    ASSERT_TRUE(settle());
    QTest::qWait(50);
    EXPECT_EQ(deferred.count(), 1);
    m_window->SetTool(nullptr);
    m_window->SetFilter(nullptr);
}

TEST_F(Window, TheMultiViewportsNotificationsReachToolFilterAndListeners) {
    showAt(400, 300);
    TestSupport::WindowImage image(m_window->GetMasterViewport(), QSize(1000, 500));
    SpyTool tool;
    SpyTool blind(0);
    SpyFilter filter;
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    QSignalSpy zoomed(m_window.get(), &ImageWindow::ImageZoomed);
    tool.Clear();
    filter.Clear();
    m_window->SetImageZoom(2.0);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_EQ(zoomed[0][0].toDouble(), 2.0);
    EXPECT_NE(std::find(tool.log.begin(), tool.log.end(), "OnImageZoomed 2"), tool.log.end());
    EXPECT_NE(std::find(filter.log.begin(), filter.log.end(), "OnImageZoomed 2"), filter.log.end());
    // A tool working in no viewport hears nothing of the view.
    m_window->SetTool(&blind);
    blind.Clear();
    m_window->SetImageZoom(1.0);
    EXPECT_TRUE(blind.log.empty());
    m_window->SetTool(nullptr);
    m_window->SetFilter(nullptr);
}

TEST_F(Window, ANavigatorIsOfferedWhileItIsShownAndTakenBackWhenItGoes) {
    auto navigator = std::make_unique<Navigator>();
    SpyTool tool;
    SpyFilter filter;
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    m_window->show();
    tool.Clear();
    filter.Clear();
    // Hidden when linked: not offered.
    m_window->SetNavigator(navigator.get());
    EXPECT_EQ(navigator->GetMultiViewport(), m_window->GetMultiViewport());
    EXPECT_TRUE(tool.log.empty());
    navigator->show();
    EXPECT_EQ(filter.log, (Log{"SetViewport"}));
    EXPECT_EQ(tool.log, (Log{"SetViewport"}));
    EXPECT_EQ(tool.GetNavigatorViewport(), navigator->GetViewport());
    EXPECT_EQ(filter.GetNavigatorViewport(), navigator->GetViewport());
    navigator->hide();
    EXPECT_EQ(tool.log, (Log{"SetViewport", "ClearViewport"}));
    EXPECT_EQ(filter.log, (Log{"SetViewport", "ClearViewport"}));
    navigator->show();
    tool.Clear();
    filter.Clear();
    // A navigator that is destroyed is taken back from both.
    navigator.reset();
    EXPECT_EQ(tool.log, (Log{"ClearViewport"}));
    EXPECT_EQ(filter.log, (Log{"ClearViewport"}));
    EXPECT_EQ(m_window->GetNavigator(), nullptr);
    m_window->SetTool(nullptr);
    m_window->SetFilter(nullptr);
}

TEST_F(Window, TheWindowDetachesWhatIsStillInstalledWhenItGoes) {
    SpyFilter filter;
    SpyTool tool;
    SpyTool assistant(3);
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    m_window->StartAssistant(&assistant);
    m_window.reset();
    EXPECT_EQ(assistant.log.back(), "Detach");
    EXPECT_EQ(tool.log.back(), "Detach");
    EXPECT_EQ(filter.log.back(), "Detach");
    EXPECT_EQ(tool.GetImageWindow(), nullptr);
    EXPECT_EQ(filter.GetImageWindow(), nullptr);
    EXPECT_EQ(assistant.GetImageWindow(), nullptr);
}

TEST_F(Window, TabChangesReachToolFilterAndListenersOnlyInTabbedModeAndWhenAsked) {
    SpyTool tool(3);
    SpyFilter filter;
    m_window->SetFilter(&filter);
    m_window->SetTool(&tool);
    QSignalSpy tabs(m_window.get(), &ImageWindow::SplitTabbedIndexChanged);
    // Outside tabbed mode the tab is only remembered.
    m_window->SetSplitTabbedIndex(1, true);
    EXPECT_EQ(m_window->GetSplitTabbedIndex(), 1);
    EXPECT_EQ(tabs.count(), 0);
    m_window->SetSplitMode(1, 0);
    EXPECT_EQ(m_window->GetActiveViewportIndex(), 1) << "the remembered tab is shown";
    tool.Clear();
    filter.Clear();
    m_window->SetSplitTabbedIndex(0, false);
    EXPECT_EQ(m_window->GetActiveViewportIndex(), 0);
    EXPECT_EQ(tabs.count(), 0);
    m_window->SetSplitTabbedIndex(1, true);
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs[0][0].toInt(), 1);
    EXPECT_EQ(tool.log, (Log{"OnActiveViewportChanged 1"}));
    EXPECT_EQ(filter.log, (Log{"OnActiveViewportChanged 1"}));
    EXPECT_EQ(m_window->GetTabbedViewport(), m_window->GetSlaveViewport());
    // A click on the other tab's button is the same change.
    m_window->GetLayout()->GetTabButton(0)->click();
    EXPECT_EQ(m_window->GetSplitTabbedIndex(), 0);
    EXPECT_EQ(tabs.count(), 2);
    m_window->SetTool(nullptr);
    m_window->SetFilter(nullptr);
}
