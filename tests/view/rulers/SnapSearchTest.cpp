// The snap search on its own: candidates, ties, masks and the mark's lines.

#include "view/rulers/SnapSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Zelvo::DPoint;
using namespace Zelvo::DataView;

namespace {

// The targets point at this object's own vectors, so a copied Search would still read the lists of
// the one it came from; each test builds its own in place. Refilling a vector is fine, since its
// address stays. The -1 in snapped is neither result value, so a 0 or 1 afterwards was written by
// Run.
struct Search {
    sSnapTargets targets;
    std::vector<DRect> layers;
    std::vector<DPoint> points;
    std::vector<Guideline> guides;
    cSnapSearch search;
    int snapped[2] = {-1, -1};

    Search() {
        targets.image = QSize(400, 300);
        targets.layers = &layers;
        targets.points = &points;
        targets.guides = &guides;
    }
    // The snapped point.
    DPoint run(const DPoint& p, unsigned mask) { return p + search.Run(p, snapped, mask, targets); }
    // The segment is computed against the same 400 x 300 as the image, and before the push,
    // because the list keeps a copy.
    void addGuide(double x, double y, float angle) {
        Guideline g(x, y, angle);
        g.ComputeSegment(DRect(0, 0, 400, 300));
        guides.push_back(g);
    }
};

} // namespace

TEST(SnapSearch, TheToleranceIsFiveViewportPixels) {
    Search s;
    s.targets.zoom = 2.0;
    // Five viewport pixels at zoom 2 are 2.5 image pixels, so 2.5 is just within reach of the left
    // edge and 2.6 is not. At y 150 the top and bottom edges are far away.
    EXPECT_EQ(s.run(DPoint(2.5, 150), kSnapImage), DPoint(0, 150));
    EXPECT_EQ(s.snapped[0], 1);
    EXPECT_EQ(s.snapped[1], 0);
    EXPECT_EQ(s.run(DPoint(2.6, 150), kSnapImage), DPoint(2.6, 150));
    EXPECT_EQ(s.snapped[0], 0);
    EXPECT_FALSE(s.search.RecordX().IsSet());
    // The nearer of two candidates wins; both axes at once.
    s.targets.zoom = 1.0;
    // On x the layer's edge at 3 is 1 away and the image's at 0 is 2 away; on y it is 297 against
    // 300, again 1 against 2.
    s.layers = {DRect(3, 0, 50, 297)};
    EXPECT_EQ(s.run(DPoint(2, 298), kSnapImage | kSnapLayers), DPoint(3, 297));
    EXPECT_EQ(s.search.RecordX().first, DPoint(3, 0));
    EXPECT_EQ(s.search.RecordX().kind, sSnapRecord::kVertical);
    EXPECT_EQ(s.search.RecordY().kind, sSnapRecord::kHorizontal);
}

TEST(SnapSearch, ATieTakesTheLaterCandidateAndTheRecordSpansBoth) {
    Search s;
    s.targets.gridShown = true;
    s.targets.grid.spacing = 8;
    s.targets.grid.subdivisions = 2;  // a line every 4 image pixels
    // x 6 is 2 away from both 4 and 8, a true tie. y 101 has no tie: 100 is 1 away and 104 is 3.
    const DPoint snapped = s.run(DPoint(6, 101), kSnapGrid);
    EXPECT_EQ(snapped.x(), 8.0) << "between 4 and 8: the later one";
    EXPECT_EQ(s.snapped[0], 1);
    EXPECT_EQ(s.search.RecordX().first.x(), 4.0);
    EXPECT_EQ(s.search.RecordX().second.x(), 8.0);
    EXPECT_EQ(snapped.y(), 100.0);
    EXPECT_EQ(s.snapped[1], 1);
}

TEST(SnapSearch, OptionBitsKeepAnAxisOrAddCentres) {
    Search s;
    s.addGuide(200, 150, 30);
    s.targets.guidesShown = true;
    s.addGuide(3, 0, 90);
    // Bit 8: nothing on x, neither the image edge nor the vertical guide,
    // but the angled guide still pulls.
    DPoint p = s.run(DPoint(2, 150), kSnapImage | kSnapGuides | kSnapNoX);
    EXPECT_EQ(s.snapped[0], 0);
    EXPECT_FALSE(s.search.RecordX().IsSet());
    // Near the angled guide, off every edge.
    p = s.run(DPoint(201, 149), kSnapGuides | kSnapNoX);
    // The guide passes through (200, 150), which puts it less than 1.5 pixels from the probe, well
    // within the tolerance of 5.
    EXPECT_TRUE(s.search.RecordD().IsSet());
    EXPECT_NE(p, DPoint(201, 149));
    EXPECT_EQ(s.snapped[0], 1) << "the guide runs along x too";
    // With both axes held, an angled guide has no direction left to pull in.
    p = s.run(DPoint(201, 149), kSnapGuides | kSnapNoX | kSnapNoY);
    EXPECT_EQ(p, DPoint(201, 149));
    EXPECT_FALSE(s.search.RecordD().IsSet());
    // Bit 7: the image's centre lines.
    EXPECT_EQ(s.run(DPoint(198, 152), kSnapImage), DPoint(198, 152));
    // The probe is 2 pixels from 200 and from 150, but at least 148 from an edge, so only the
    // centre bit can move it.
    EXPECT_EQ(s.run(DPoint(198, 152), kSnapImage | kSnapCentres), DPoint(200, 150));
}

TEST(SnapSearch, ASkippedGuideNeverAttracts) {
    Search s;
    s.targets.guidesShown = true;
    s.addGuide(100, 0, 777.0f);
    s.guides.back().first = DPoint(100, 0);
    s.guides.back().second = DPoint(100, 300);
    EXPECT_EQ(s.run(DPoint(101, 50), kSnapGuides), DPoint(101, 50));
    EXPECT_FALSE(cSnapSearch::HasTarget(kSnapGuides, sSnapTargets()));
    // Shown guides only.
    s.addGuide(100, 0, 90);
    s.targets.guidesShown = false;
    EXPECT_EQ(s.run(DPoint(101, 50), kSnapGuides), DPoint(101, 50));
    s.targets.guidesShown = true;
    EXPECT_EQ(s.run(DPoint(101, 50), kSnapGuides), DPoint(100, 50));
}

TEST(SnapSearch, TargetsThatExistAndEmptySelections) {
    sSnapTargets t;
    std::vector<DRect> layers;
    t.layers = &layers;
    EXPECT_FALSE(cSnapSearch::HasTarget(0xFF, t)) << "no image, nothing";
    t.image = QSize(10, 10);
    EXPECT_TRUE(cSnapSearch::HasTarget(kSnapImage, t));
    EXPECT_FALSE(cSnapSearch::HasTarget(0, t)) << "an empty mask";
    // The layer list is still empty, the selection unset and the grid not shown, so none of the
    // three bits finds a target.
    EXPECT_FALSE(cSnapSearch::HasTarget(kSnapLayers | kSnapSelection | kSnapGrid, t));
    layers.push_back(DRect(1, 1, 2, 2));
    EXPECT_TRUE(cSnapSearch::HasTarget(kSnapLayers, t));
    t.selection = DRect(5, 5, 5, 9);
    EXPECT_FALSE(cSnapSearch::HasTarget(kSnapSelection, t)) << "empty bounds do not count";
    // ... but their edges are offered.
    Search s;
    s.targets.selection = DRect(50, 60, 50, 90);
    // Run is called directly here, without asking HasTarget. The selection has no width, yet x
    // goes from 52 to 50 and y from 61 to 60.
    EXPECT_EQ(s.run(DPoint(52, 61), kSnapSelection), DPoint(50, 60));
}

TEST(SnapSearch, FourPointsOfARectangleActAsOne) {
    Search s;
    s.points = {DPoint(10, 20), DPoint(110, 20), DPoint(110, 220), DPoint(10, 220)};
    // y 120 is the middle of 20 and 220, and no point lies there: it exists only because the four
    // points are taken as a rectangle.
    EXPECT_EQ(s.run(DPoint(12, 118), kSnapPoints | kSnapCentres), DPoint(10, 120));
    EXPECT_EQ(s.search.RecordX().first, DPoint(10, 20)) << "the rectangle's left edge";
    s.points = {DPoint(10, 20), DPoint(110, 21)};
    // Two points stay separate candidates: for y 19 the first point's 20 beats the second's 21,
    // while x 110 comes from the second.
    EXPECT_EQ(s.run(DPoint(108, 19), kSnapPoints), DPoint(110, 20));
}

TEST(SnapSearch, AnInchGridWithoutResolutionOffersNothing) {
    Search s;
    s.targets.gridShown = true;
    s.targets.grid.unit = 1;
    s.targets.grid.spacing = 1;  // quarter inches: 18 pixels at 72 per inch
    for (double r : {0.0, -72.0, std::nan("")}) {
        s.targets.resolution = DPoint(r, 72);
        // Only the x resolution is unusable. y keeps 72, so its lines are 18 apart and 35 goes to
        // 36.
        const DPoint p = s.run(DPoint(3, 35), kSnapGrid);
        EXPECT_EQ(p.x(), 3.0) << r;
        EXPECT_EQ(p.y(), 36.0) << r << ": the other axis still snaps";
    }
}

TEST(SnapMark, APointSnapIsMarkedOneHundredViewportPixelsLong) {
    Search s;
    s.targets.zoom = 2.0;
    s.targets.gridShown = true;  // a line every 25 image pixels
    s.run(DPoint(51, 80), kSnapGrid | kSnapNoY);
    std::vector<DPoint> mark;
    s.search.MarkSegments(mark);
    ASSERT_EQ(mark.size(), 2u);
    EXPECT_EQ(mark[0], DPoint(50, 80 - 25));
    EXPECT_EQ(mark[1], DPoint(50, 80 + 25)) << "50 image pixels at zoom 2";
}

TEST(SnapMark, AnEdgeIsLengthenedToTheSnappedPoint) {
    Search s;
    s.layers = {DRect(100, 100, 200, 150)};
    // y 170 is 20 below the layer's bottom at 150, so only x snaps, and the right edge, 100 to
    // 150, must grow to reach the point.
    const DPoint p = s.run(DPoint(198, 170), kSnapLayers);
    EXPECT_EQ(p, DPoint(200, 170));
    std::vector<DPoint> mark;
    s.search.MarkSegments(mark);
    ASSERT_EQ(mark.size(), 2u);
    EXPECT_EQ(mark[0], DPoint(200, 100));
    EXPECT_EQ(mark[1], DPoint(200, 170)) << "the edge reaches the snapped point";
    // Both axes: the horizontal line first.
    s.run(DPoint(198, 148), kSnapLayers);
    // The list still holds the two ends from before; a size of 4 rather than 6 shows that
    // MarkSegments replaces its contents.
    s.search.MarkSegments(mark);
    ASSERT_EQ(mark.size(), 4u);
    EXPECT_EQ(mark[0], DPoint(100, 150));
    EXPECT_EQ(mark[1], DPoint(200, 150));
    EXPECT_EQ(mark[2], DPoint(200, 100));
    EXPECT_EQ(mark[3], DPoint(200, 150));
}
