// The hand tool in a shown window: drags pan and report the settled view
// once, at the release, and only when it moved; Control and Alt clicks step
// the zoom around the clicked point, with the cursor showing what a click
// will do; Escape cancels a zoom click; a double click restarts the drag.

#include "ToolWindow.h"

#include "view/tools/MoveTool.h"

#include <gtest/gtest.h>

using namespace ToolTest;
using Zelvo::DataView::MoveTool;
using Zelvo::DataView::ToolCursors;

namespace {

void expectNear(const DPoint& a, const DPoint& b, double tolerance) {
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
}

} // namespace

TEST(MoveTool, APressWithoutAnImageIsRefused) {
    ToolWindow w{QSize()};
    MoveTool& tool = w.install<MoveTool>();
    const DPoint pivot = w.window->GetImagePivot();
    w.press(QPoint(200, 150));
    EXPECT_FALSE(tool.IsPressed());
    w.move(QPoint(250, 180));
    w.release(QPoint(250, 180));
    EXPECT_EQ(w.window->GetImagePivot(), pivot);
}

TEST(MoveTool, ADragPansAndReportsTheSettledViewOnceAtTheReleaseOnlyWhenItMoved) {
    ToolWindow w;
    MoveTool& tool = w.install<MoveTool>();
    w.view(2.0);
    w.deferred->clear();

    // Out and back: the view is where it was, nothing to report.
    const DPoint start = w.window->GetImagePivot();
    w.press(QPoint(200, 150));
    EXPECT_TRUE(tool.IsPressed());
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kHandClose)));
    w.move(QPoint(260, 120));
    expectNear(w.window->GetImagePivot(), start + DPoint(-30.0, 15.0), 1e-9);
    w.move(QPoint(200, 150));
    w.release(QPoint(200, 150));
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kHandOpen)));
    w.settle();
    EXPECT_EQ(w.deferred->count(), 0);
    EXPECT_EQ(w.window->GetImagePivot(), start);

    // A drag that moved: one report, started by the release (the last move
    // went to the release's own position).
    w.press(QPoint(200, 150));
    w.move(QPoint(180, 170));
    w.release(QPoint(150, 190));
    EXPECT_TRUE(w.window->IsDeferredPending());
    EXPECT_EQ(w.deferred->count(), 0);
    expectNear(w.window->GetImagePivot(), start + DPoint(25.0, -20.0), 1e-9);
    w.settle();
    EXPECT_EQ(w.deferred->count(), 1);
}

TEST(MoveTool, ControlClickAtTheMaximumChangesNothingAndShowsZoomNone) {
    ToolWindow w;
    MoveTool& tool = w.install<MoveTool>();
    w.view(64.0);
    const DPoint pivot = w.window->GetImagePivot();
    w.keyPress(Qt::Key_Control);
    EXPECT_EQ(tool.ZoomMode(), 1);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomNone)));
    w.press(QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    w.release(QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 64.0);
    EXPECT_EQ(w.window->GetImagePivot(), pivot);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomNone)));
    // Below the maximum the same key shows the zoom-in magnifier.
    w.keyRelease(Qt::Key_Control, Qt::ControlModifier);
    w.window->SetImageZoom(2.0);
    w.keyPress(Qt::Key_Control);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomIn)));
    w.keyRelease(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(tool.ZoomMode(), 0);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kHandOpen)));
}

TEST(MoveTool, AltClickAt100PercentZoomsOutToTheNextStepKeepingTheClickedPoint) {
    ToolWindow w;
    MoveTool& tool = w.install<MoveTool>();
    w.view(1.0);
    const QPoint click(143, 97);
    const DPoint under = w.imageAt(click);
    w.keyPress(Qt::Key_Alt);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomOut)));
    w.press(click, Qt::LeftButton, Qt::AltModifier);
    // The zoom happens at the release.
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 1.0);
    w.release(click, Qt::LeftButton, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 0.66);
    expectNear(w.window->MapPointFromImage(under), DPoint(click), 0.5);
}

TEST(MoveTool, EscapeDuringAZoomClickCancelsIt) {
    ToolWindow w;
    MoveTool& tool = w.install<MoveTool>();
    w.view(1.0);
    w.keyPress(Qt::Key_Control);
    w.press(QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    w.keyPress(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(tool.ZoomMode(), 0);
    EXPECT_FALSE(tool.IsPressed());
    w.release(QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 1.0);
}

TEST(MoveTool, ControlDuringADragKeepsPanning) {
    ToolWindow w;
    MoveTool& tool = w.install<MoveTool>();
    w.view(1.0);
    const DPoint start = w.window->GetImagePivot();
    w.press(QPoint(200, 150));
    w.keyPress(Qt::Key_Control);
    EXPECT_EQ(tool.ZoomMode(), 0);
    w.move(QPoint(190, 150));
    w.release(QPoint(180, 150), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 1.0);
    expectNear(w.window->GetImagePivot(), start + DPoint(20.0, 0.0), 1e-9);
}

TEST(MoveTool, ADoubleClickRestartsTheDragFromItsOwnPosition) {
    ToolWindow w;
    w.install<MoveTool>();
    w.view(2.0);
    w.press(QPoint(100, 100));
    w.move(QPoint(140, 100));
    const DPoint before = w.window->GetImagePivot();
    w.doubleClick(QPoint(300, 200));
    w.move(QPoint(310, 204));
    expectNear(w.window->GetImagePivot(), before + DPoint(-5.0, -2.0), 1e-9);
    w.release(QPoint(310, 204));
}
