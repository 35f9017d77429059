// The zoom tool's band pulled onto the image edge by the holder's snap
// search: the magenta mark along the edge while dragging, the fit from the
// edge after the release.

#include "RulersTestAccess.h"
#include "view/tools/ToolWindow.h"

#include "view/rulers/RulersAndGuides.h"
#include "view/tools/ZoomTool.h"

#include <gtest/gtest.h>

using Zelvo::DPoint;
using namespace Zelvo::DataView;

namespace {

// Rows of the column that show the snap mark's magenta.
int magentaRows(const QImage& frame, int x) {
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        if ((frame.pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu)
            ++n;
    return n;
}

} // namespace

TEST(ZoomBandSnap, TheBandSnapsToTheLeftEdgeAndTheFitStartsThere) {
    ToolTest::ToolWindow tw(QSize(2000, 1500));
    const Zelvo::ISize view = tw.window->GetMasterViewport()->GetSize();
    // Zoom 1, scrolled to the image's left edge.
    tw.window->SetImagePivotZoom(DPoint(view.width() / 2.0, 750), 1.0);
    tw.settle();
    ASSERT_NEAR(tw.window->GetVisibleImageRect(true).left, 0.0, 1e-9);
    ZoomTool zoom;
    tw.window->SetTool(&zoom);
    EXPECT_TRUE(zoom.CanSnap());

    tw.press(QPoint(403, 200));
    tw.move(QPoint(200, 250));
    tw.move(QPoint(3, 300));
    RulersAndGuidesTestAccess access(*tw.window->GetRulersAndGuides());
    EXPECT_TRUE(access.SnapMark().IsVisible());
    const std::vector<DPoint> mark = RulersAndGuidesTestAccess::Lines(access.SnapMark(), 1);
    ASSERT_EQ(mark.size(), 2u) << "the left edge only";
    EXPECT_EQ(mark[0].x(), 0.0);
    EXPECT_EQ(mark[1].x(), 0.0);
    const QImage frame = tw.grabbed();
    ASSERT_FALSE(frame.isNull()) << "no GL context";
    EXPECT_GT(magentaRows(frame, 0), view.height() / 2) << "the mark runs along the edge";
    EXPECT_EQ(magentaRows(frame, 10), 0);

    tw.release(QPoint(3, 300));
    tw.settle();
    EXPECT_FALSE(access.SnapMark().IsVisible());
    EXPECT_NEAR(tw.window->GetVisibleImageRect(true).left, 0.0, 0.5) << "the view starts at column 0, not 3";
    EXPECT_GT(tw.window->GetImageZoom(), 1.0);
    tw.window->SetTool(nullptr);
}
