// The defaults of the tool and filter interfaces, seen through the spies of
// the test support: the GPU widget's cursor stack on attach and detach, the
// cursor calls on a change of the active viewport, the wheel's nudge of a
// snapped axis, and what a detached tool answers.

#include "support/ViewSpies.h"
#include "support/WidgetApplication.h"

#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelvo::DataView;
using TestSupport::SpyFilter;
using TestSupport::SpyTool;
using Log = std::vector<std::string>;

TEST(ToolInterfaces, OnlyAToolWorkingInAViewportTouchesTheCursorStack) {
    TestSupport::widgetApplication();
    ImageWindow window;
    Zelvo::GPU::GPUWidget* gpu = window.GetGPUWidget();
    ASSERT_NE(gpu, nullptr);
    struct Row {
        unsigned mask;
        int pushed;
    };
    for (const Row row : {Row{0, 0}, Row{1, 1}, Row{2, 1}, Row{3, 1}, Row{4, 0}}) {
        SCOPED_TRACE(row.mask);
        SpyTool tool(row.mask);
        const int depth = gpu->CursorDepth();
        tool.Attach(&window);
        EXPECT_EQ(gpu->CursorDepth(), depth + row.pushed);
        EXPECT_EQ(tool.GetImageWindow(), &window);
        tool.Detach();
        EXPECT_EQ(gpu->CursorDepth(), depth);
        EXPECT_EQ(tool.GetImageWindow(), nullptr);
    }
    // A filter always pushes and pops.
    SpyFilter filter;
    const int depth = gpu->CursorDepth();
    filter.Attach(&window);
    EXPECT_EQ(gpu->CursorDepth(), depth + 1);
    EXPECT_EQ(filter.GetMasterViewport(), window.GetMasterViewport());
    filter.Detach();
    EXPECT_EQ(gpu->CursorDepth(), depth);
    EXPECT_EQ(filter.GetMasterViewport(), nullptr);
}

TEST(ToolInterfaces, ActiveViewportChangeShowsOrRemovesTheCursorByTheMask) {
    struct Row {
        unsigned mask;
        int index;
        Log log;
    };
    const Row rows[] = {
        {1, 1, {"OnActiveViewportChanged 1", "UpdateCursor 2"}},
        {1, 0, {"OnActiveViewportChanged 0", "UpdateCursor 1"}},
        {2, 1, {"OnActiveViewportChanged 1", "UpdateCursor 1"}},
        {2, 0, {"OnActiveViewportChanged 0", "UpdateCursor 2"}},
        {3, 1, {"OnActiveViewportChanged 1"}},
        {3, 0, {"OnActiveViewportChanged 0"}},
        {1, 2, {"OnActiveViewportChanged 2", "UpdateCursor 2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mask) + " " + std::to_string(row.index));
        SpyTool tool(row.mask);
        tool.OnActiveViewportChanged(row.index);
        EXPECT_EQ(tool.log, row.log);
    }
    // Enter and leave refresh and remove the cursor.
    SpyTool tool;
    tool.OnEnter(QPoint(3, 4));
    tool.OnLeave(QPoint(0, 0));
    EXPECT_EQ(tool.log, (Log{"OnEnter (3,4)", "UpdateCursor 0", "OnLeave (0,0)", "UpdateCursor 2"}));
}

TEST(ToolInterfaces, WheelNudgesOnlyASingleSnappedAxisAtMostFivePixels) {
    struct Row {
        int snappedX, snappedY, delta;
        double x, y;
    };
    const Row rows[] = {
        {1, 0, 120, 5, 0},  {0, 1, 120, 0, 5}, {1, 0, -120, -5, 0},
        {1, 1, 120, 0, 0},  {0, 0, 120, 0, 0}, {1, 0, 60, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.snappedX) + std::to_string(row.snappedY) + " " + std::to_string(row.delta));
        SpyTool tool;
        tool.SetSnapped(row.snappedX, row.snappedY);
        for (int i = 0; i < 11; ++i)
            tool.WheelNudge(row.delta);
        EXPECT_EQ(tool.OffsetX(), row.x);
        EXPECT_EQ(tool.OffsetY(), row.y);
    }
    // Half notches add up: six of them are three pixels.
    SpyTool tool;
    tool.SetSnapped(1, 0);
    for (int i = 0; i < 6; ++i)
        tool.WheelNudge(60);
    EXPECT_EQ(tool.OffsetX(), 3.0);
    tool.ResetSnap();
    EXPECT_EQ(tool.OffsetX(), 0.0);
    EXPECT_EQ(tool.SnappedX(), 0);
}

TEST(ToolInterfaces, ADetachedToolSnapsNothingAndShowsNoCursor) {
    TestSupport::widgetApplication();
    SpyTool tool;
    tool.SetSnapped(1, 0);
    tool.WheelNudge(120);
    EXPECT_EQ(tool.Snap(Zelvo::DPoint(10.4, 3.6)), Zelvo::DPoint(0, 0));
    EXPECT_FALSE(tool.CanSnap());
    EXPECT_FALSE(tool.IsCursorShown());
    EXPECT_EQ(tool.GetMasterViewport(), nullptr);
    EXPECT_EQ(tool.GetActiveViewport(), nullptr);
    EXPECT_EQ(tool.GetNavigatorViewport(), nullptr);
    EXPECT_EQ(tool.GetSnapMask(), 15u);

    // Attached by hand but neither installed nor the assistant: no cursor.
    ImageWindow window;
    tool.Attach(&window);
    EXPECT_FALSE(tool.IsCursorShown());
    EXPECT_EQ(tool.GetMasterViewport(), window.GetMasterViewport());
    // No snap target in the window: nothing to snap to, and a snap that finds
    // nothing drops the offsets of both axes. (The empty image's edges at 0
    // are still offered, as empty rectangles are: the point keeps away from
    // them.)
    EXPECT_FALSE(tool.CanSnap());
    EXPECT_EQ(tool.Snap(Zelvo::DPoint(10.4, 13.6)), Zelvo::DPoint(0, 0));
    EXPECT_EQ(tool.OffsetX(), 0.0);
    EXPECT_EQ(tool.SnappedX(), 0);
    tool.Detach();
}
