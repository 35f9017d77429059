// The view geometry of a fast viewport: pan clamping around a pivot, the
// zoom ladder and truncation, the pending view across base-image changes,
// fitting, the mappings, the signals of a shown view, and snapshots read by
// other threads while the view pans and zooms.

#include "view/viewport/ViewGeometry.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace Zelvo::GPU;
using Zelvo::DPoint;
using Zelvo::ISize;

namespace {

// A shown 400 x 300 viewport on a base image of the size.
void showBase(cViewGeometry& g, const ISize& base) {
    g.SetViewportSize(ISize(400, 300));
    g.UpdateBaseImage(base, true);
}

} // namespace

TEST(ViewGeometry, PanKeepsTheImageInView) {
    struct Row {
        std::string name;
        ISize base;
        int align;
        DPoint pivot;
        DPoint pan;
        DPoint shownPivot;
    };
    const std::vector<Row> rows = {
        {"centre", ISize(1000, 500), 0, DPoint(500, 250), DPoint(300, 100), DPoint(500, 250)},
        {"top left", ISize(1000, 500), 0, DPoint(0, 0), DPoint(0, 0), DPoint(200, 150)},
        {"bottom right", ISize(1000, 500), 0, DPoint(1000, 500), DPoint(600, 200), DPoint(800, 350)},
        {"smaller image centred", ISize(100, 100), 0, DPoint(10, 90), DPoint(-150, -100), DPoint(50, 50)},
        {"x left free", ISize(1000, 500), 1, DPoint(0, 0), DPoint(-200, 0), DPoint(0, 0)},
        {"y left free", ISize(1000, 500), -1, DPoint(0, 0), DPoint(0, -150), DPoint(0, 0)},
    };
    ZelvoTest::runCases(rows, [](const Row& row) {
        cViewGeometry g;
        showBase(g, row.base);
        g.SetAlignMode(row.align);
        g.SetImagePivot(row.pivot, false);
        EXPECT_EQ(g.Pan(), row.pan);
        EXPECT_EQ(g.Pivot(), row.shownPivot);
        EXPECT_EQ(g.PendingPivot(), row.shownPivot);
    });
}

TEST(ViewGeometry, ScaleByLadderOrTruncated) {
    struct Row {
        std::string name;
        DPoint requested;
        bool ladder;
        double scale;
        double pending;
    };
    const std::vector<Row> rows = {
        {"ladder rounds to thousandths", DPoint(0.12345, 0.12345), true, 0.123, 0.123},
        {"ladder minimum", DPoint(0.0004, 0.0004), true, 0.01, 0.01},
        {"ladder maximum", DPoint(100, 100), true, 64, 64},
        {"truncated to six decimals", DPoint(0.3333337, 0.3333337), false, 0.333333, 0.333333},
        {"truncated to nothing", DPoint(0.0000004, 0.0000004), false, 1e-6, 0},
        {"near one is one", DPoint(0.9999992, 0.9999992), false, 1.0, 0.999999},
        {"only the horizontal scale counts", DPoint(2, 3), false, 2, 2},
    };
    ZelvoTest::runCases(rows, [](const Row& row) {
        cViewGeometry g;
        showBase(g, ISize(1000, 500));
        // From another scale: a request within 1e-6 of the current one only pans.
        g.SetImagePivotScale(DPoint(500, 250), DPoint(5, 5), false);
        g.SetImagePivotScale(DPoint(500, 250), row.requested, row.ladder);
        EXPECT_EQ(g.GetImageScale(), DPoint(row.scale, row.scale));
        EXPECT_EQ(g.PendingScale(), DPoint(row.pending, row.pending));
    });
}

TEST(ViewGeometry, ShownViewSignalsZoomAndMoveApart) {
    cViewGeometry g;
    QSignalSpy zoomed(&g, &cViewGeometry::ImageZoomed);
    QSignalSpy moved(&g, &cViewGeometry::ViewportMoved);
    QSignalSpy repaints(&g, &cViewGeometry::RepaintRequested);
    // Changes before a base image is applied are silent.
    g.SetImagePivotScale(DPoint(10, 10), DPoint(2, 2), false);
    EXPECT_EQ(zoomed.count() + moved.count() + repaints.count(), 0);
    showBase(g, ISize(1000, 500));
    EXPECT_EQ(zoomed.count() + moved.count() + repaints.count(), 0) << "applying the pending view is silent";

    g.SetImagePivotScale(DPoint(500, 250), DPoint(3, 3), false);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_EQ(zoomed.at(0).at(0).toDouble(), 3.0);
    EXPECT_EQ(moved.count(), 0) << "a zoom moves without ViewportMoved";
    g.SetImagePivot(DPoint(100, 100), false);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).value<DPoint>(), g.Pivot());
    const int repaintsBefore = repaints.count();
    g.SetImagePivot(DPoint(100, 100), true);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(repaints.count(), repaintsBefore) << "an unchanged pan does nothing";

    QSignalSpy sized(&g, &cViewGeometry::ViewportSized);
    EXPECT_TRUE(g.SetViewportSize(ISize(500, 300)));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized.at(0).at(0).value<ISize>(), ISize(500, 300));
    EXPECT_FALSE(g.SetViewportSize(ISize(500, 300)));
}

TEST(ViewGeometry, PendingViewFollowsTheBaseImage) {
    cViewGeometry g;
    showBase(g, ISize(1000, 500));
    g.SetImagePivot(DPoint(300, 200), false);
    ASSERT_EQ(g.PendingPivot(), DPoint(300, 200));
    // The image comes back at twice the size: the pivot follows it.
    g.UpdateBaseImage(ISize(2000, 1000), true);
    EXPECT_EQ(g.PendingPivot(), DPoint(600, 400));
    EXPECT_EQ(g.Pivot(), DPoint(600, 400));
    // A pivot set as pending is applied as it is.
    g.SetPendingPivot(DPoint(50, 60));
    g.UpdateBaseImage(ISize(1000, 500), true);
    EXPECT_EQ(g.Pivot(), DPoint(200, 150)) << "(50, 60) clamps to the top-left view";
    // Hidden: nothing is applied; no base image: the view resets.
    g.UpdateBaseImage(ISize(1000, 500), false);
    EXPECT_EQ(g.GetBaseState(), cViewGeometry::kHidden);
    g.SetImagePivotScale(DPoint(1, 1), DPoint(2, 2), false);
    g.UpdateBaseImage(ISize(0, 0), true);
    EXPECT_EQ(g.GetImageScale(), DPoint(1, 1));
    EXPECT_EQ(g.Pan(), DPoint(0, 0));
    EXPECT_EQ(g.GetBaseImageSize(), ISize(0, 0));
}

TEST(ViewGeometry, FittingAndMappings) {
    cViewGeometry g;
    showBase(g, ISize(1000, 500));
    g.FitImage(false);
    EXPECT_EQ(g.GetImageScale(), DPoint(0.4, 0.4));
    EXPECT_EQ(g.GetVisibleImageRect(g.GetBaseImageSize(), DPoint(), true), DRect(0, 0, 1000, 500))
        << "a viewport larger than the image sees all of it";
    // Truncation toward zero: -0.5 gives 0.
    cViewGeometry small;
    showBase(small, ISize(100, 100));
    small.SetImagePivotScale(DPoint(50, 50), DPoint(2, 2), false);
    ASSERT_EQ(small.Pan(), DPoint(-100, -50));
    EXPECT_EQ(small.MapPointToImage(DPoint(99, 49)), DPoint(-0.5, -0.5));
    EXPECT_EQ(small.MapPointToImage(QPoint(99, 49)), QPoint(0, 0));
    EXPECT_EQ(small.MapPointFromImage(DPoint(10, 20), DPoint(3, 4)), DPoint(126, 98));
    const Zelvo::DAffineTransform t = small.GetImageTransform(DPoint(3, 4));
    EXPECT_EQ(t.map(QPointF(10, 20)), QPointF(126, 98));
    EXPECT_EQ(small.MapRectFromImage(Zelvo::Detail::RectT<int>(0, 0, 100, 100)),
              Zelvo::Detail::RectT<int>(100, 50, 300, 250));
    const DRect collapsed = small.MapRectFromImage(DRect(5, 5, 5, 6));
    EXPECT_NEAR(collapsed.right - collapsed.left, cViewGeometry::kWiden, 1e-9) << "a collapsed side is widened";
    // An empty viewport resets to scale 1 around the image centre.
    cViewGeometry empty;
    empty.UpdateBaseImage(ISize(1000, 500), true);
    empty.SetImagePivotScale(DPoint(0, 0), DPoint(3, 3), false);
    empty.FitImage(true);
    EXPECT_EQ(empty.GetImageScale(), DPoint(1, 1));
}

// Readers on other threads see whole states while the interface thread pans
// and zooms: the pivot k and the scale 1 + k % 3 of one state, never parts of
// two.
TEST(ViewGeometryConcurrency, SnapshotsAreWholeStates) {
    cViewGeometry g;
    g.SetViewportSize(ISize(400, 300));
    g.UpdateBaseImage(ISize(1 << 20, 1 << 20), true);
    g.SetImagePivotScale(DPoint(1000, 1000), DPoint(2, 2), false);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            while (!done.load()) {
                const cViewGeometry::sSnapshot s = g.Snapshot();
                const double k = (s.pan.x() + 200) / s.scale.x();
                const bool whole = k == (s.pan.y() + 150) / s.scale.y() && s.scale.x() == 1 + double(int(k) % 3) &&
                                   std::fabs(s.VisibleImageRect(true).width() * s.scale.x() - 400) < 1e-6;
                if (!whole)
                    ++torn;
                ++reads;
            }
        });
    for (int k = 1000; k < 4000; ++k) {
        const double s = 1 + k % 3;
        g.SetImagePivotScale(DPoint(k, k), DPoint(s, s), false);
        if (k % 7 == 0)
            g.SetImagePivot(DPoint(k, k), true);
    }
    while (reads.load() < 1000)
        std::this_thread::yield();
    done = true;
    for (std::thread& r : readers)
        r.join();
    EXPECT_EQ(torn.load(), 0);
}
