// Decorations: their flags through set-up, batches, showing and moving; the
// dirty rectangles on the 8-pixel grain; hit tests of every shape; the
// shapes' bounds and vertices; and, on a shown widget, what the draw modes
// draw, image shapes with their clipping, outlines and profile changes, and
// clip masks.

#include "OverlayTestKit.h"

#include "support/MessageCapture.h"
#include "view/viewport/ClipperItem.h"
#include "view/viewport/Decoration.h"

#include "pixel/PyramidTransfer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using namespace OverlayTest;
using Zelvo::DAffineTransform;
using Zelvo::DPoint;
namespace DS = Zelvo::DataStorage;

namespace {

// Large enough to hold the area of mappedArea whole, so rectangles are cut only in the tests that
// pass a smaller paint rectangle or move the shape out.
const IRect kPaint(0, 0, 400, 300);

// Scales first and then moves: x becomes sx * x + dx and y becomes sy * y + dy, with the offsets
// in the last row of the matrix.
DAffineTransform affine(double sx, double sy, double dx, double dy) {
    return DAffineTransform::fromEntries(sx, 0, 0, 0, sy, 0, dx, dy, 1);
}

// A decoration whose one area maps to the bounds (10.2, 20.7, 30.1, 40.0).
void mappedArea(Decoration& d) {
    // The corners of an area are inclusive pixels, so 0 to 9 spans 10 units. The right edge is
    // therefore 10.2 + 1.99 * 10 = 30.1 and the bottom edge 20.7 + 1.93 * 10 = 40.0.
    d.Init(kDrawColour, true, 0, 1.0f);
    d.AddArea(true, true, -1, 0, 0, 9, 9);
    d.RecalcBounds();
    d.SetTransform(affine(1.99, 1.93, 10.2, 20.7));
}

// Copies the region into a vector so that a test can compare the exact list of rectangles, where
// bounds() would hide gaps between them.
std::vector<IRect> rects(const Zelvo::Detail::RectRegion& region) {
    std::vector<IRect> out;
    for (const IRect& r : region)
        out.push_back(r);
    return out;
}

} // namespace

// --- state

TEST(DecorationState, FlagsThroughInitBoundsVisibilityAndConnection) {
    Decoration d;
    EXPECT_EQ(d.Flags(), 104u) << "visible, mapped bounds and geometry stale";
    d.Init(kDrawColour, false, 3, 0.5f);
    // Against the 104 of a new decoration, Init as hidden drops the visible bit 8 and sets bit 2,
    // which gives 98. RecalcBounds clears bit 2 again, hence the 96 further down.
    EXPECT_EQ(d.Flags(), 98u);
    EXPECT_EQ(d.GetOrder(), 3);
    d.AddLine(true, -1, 0, 0, 10, 0);
    EXPECT_EQ(d.Flags(), 98u) << "adding a shape changes no flag";
    EXPECT_FLOAT_EQ(d.Shapes().front()->Opacity(), 0.5f) << "the shape takes the defaults";
    d.RecalcBounds();
    EXPECT_EQ(d.Flags(), 96u) << "hidden: no visible shapes, layout done";
    d.SetVisible(true);
    // The mask is 8 + 16 + 32 = 56, so all three flags must be set. The flag for visible shapes
    // was clear while the decoration was hidden and comes back with SetVisible, without another
    // RecalcBounds.
    EXPECT_EQ(d.Flags() & (Decoration::kVisible | Decoration::kHasVisibleShapes | Decoration::kMappedStale), 56u);
    d.SetShapeVisible(-1, false);
    d.RecalcBounds();
    EXPECT_FALSE(d.HasVisibleShapes());
    EXPECT_TRUE(d.Bounds().isEmpty()) << "a hidden shape adds no bounds";
    // A second Init starts over and drops the shapes added before. The final 104 therefore lacks
    // bit 16, because there is no shape left to be visible.
    d.Init(kDrawColour, true, 0, 1.0f);
    EXPECT_TRUE(d.Shapes().empty());
    d.RecalcBounds();
    EXPECT_TRUE(d.Bounds().isEmpty());
    EXPECT_EQ(d.Flags(), 104u);
}

TEST(DecorationState, RepaintSignalsOnlyWhenConnectedAndOutsideABatch) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    d.AddArea(true, true, -1, 0, 0, 9, 9);
    d.RecalcBounds();
    QSignalSpy repaint(&d, &Decoration::Repaint);
    // Both changes happen before SetConnected and must stay silent. They also leave the decoration
    // hidden, so the later SetVisible(true) is a real change.
    d.SetVisible(false);
    d.SetTransform(affine(1, 1, 5, 5));
    EXPECT_EQ(repaint.count(), 0) << "not connected";
    d.SetConnected(true);
    d.SetVisible(true);
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.takeFirst().front().toBool()) << "showing redraws all";
    d.SetVisible(true);
    EXPECT_EQ(repaint.count(), 0) << "already shown";
    // The signal carries false for a move because TestPaint can report the old and the new
    // rectangle itself, so the rest of the view need not be redrawn.
    d.SetTransform(affine(1, 1, 6, 6));
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_FALSE(repaint.takeFirst().front().toBool()) << "a move repaints the reported rectangles";

    // A batch of additions, a hide and a move emits one repaint at its end.
    d.BeginUpdate();
    d.AddLine(true, -2, 0, 0, 30, 0);
    // A null pointer with a count of zero is a legal empty Dots shape, and it adds nothing to the
    // bounds checked below.
    d.AddDots(nullptr, 0, true, -3);
    d.SetVisible(false);
    d.SetVisible(true);
    d.SetTransform(affine(1, 1, 7, 7));
    d.SetLine(-2, 0, 0, 40, 0);
    EXPECT_EQ(repaint.count(), 0);
    d.EndUpdate();
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.takeFirst().front().toBool()) << "nothing painted yet: a full redraw";
    // The line of width 1 now ends at x 40 and reaches 40 + 1 + 0.5 = 41.5, with half a width
    // before its start at -0.5. The bottom of 10 comes from the area. Bounds() is in shape
    // coordinates, so the move by 7 does not show.
    EXPECT_EQ(d.Bounds(), Zelvo::GPU::DRect(-0.5, -0.5, 41.5, 10)) << "the bounds of the batch's shapes";
}

TEST(DecorationState, SetOperationsAddressTheFirstShapeOfTheirIdAndKind) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    d.SetColor(Qt::red);
    // The three shapes keep the order in which they were added: a line with id 0, an area with id
    // 7, then a line with the same id 7. The duplicate id is what tells a lookup by id from a
    // lookup by id and kind.
    d.AddLine(true, 0, 0, 0, 5, 5);
    d.AddArea(false, true, 7, 0, 0, 3, 3);
    d.AddLine(true, 7, 0, 0, 5, 5);
    d.RecalcBounds();
    const std::uint32_t flags = d.Flags();
    d.SetShapeColor(0, Qt::blue);
    d.SetShapeOpacity(0, 0.25f);
    d.SetShapeVisible(0, false);
    EXPECT_EQ(d.Shapes()[0]->Color(), QColor(Qt::red)) << "id 0 addresses no shape";
    EXPECT_FLOAT_EQ(d.Shapes()[0]->Opacity(), 1.0f);
    EXPECT_TRUE(d.Shapes()[0]->IsVisible());
    EXPECT_EQ(d.Flags(), flags);
    d.SetShapeColor(7, Qt::green);
    EXPECT_EQ(d.Shapes()[1]->Color(), QColor(Qt::green)) << "the first shape of the id";
    EXPECT_EQ(d.Shapes()[2]->Color(), QColor(Qt::red));
    EXPECT_EQ(d.Flags(), flags) << "a colour marks nothing stale";
    // SetLine passes over the area, though it comes first with id 7, and changes the line behind
    // it. The new bounds run from 1 - 0.5 to 2 + 1 + 0.5.
    d.SetLine(7, 1, 1, 2, 2);
    EXPECT_EQ(d.Shapes()[2]->GetBounds(), Zelvo::GPU::DRect(0.5, 0.5, 3.5, 3.5)) << "the first line of the id";
    EXPECT_EQ(d.Flags() & 96u, 96u);
    // An id that no shape has is ignored, as is an id that exists only for another kind. The area
    // with corners 0 and 3 keeps its bounds of 0 to 4.
    d.SetArea(99, true, 0, 0, 1, 1);
    d.SetLines(7, nullptr, 0); // no Lines shape with that id
    EXPECT_EQ(d.Shapes()[1]->GetBounds(), Zelvo::GPU::DRect(0, 0, 4, 4));
}

// --- dirty rectangles

TEST(DecorationFrames, MappedBoundsGiveTheirRectangleOnTheEightPixelGrain) {
    Decoration d;
    mappedArea(d);
    EXPECT_NEAR(d.GetBounds().left, 10.2, 1e-9);
    EXPECT_NEAR(d.GetBounds().bottom, 40.0, 1e-9);
    Zelvo::Detail::RectRegion region;
    EXPECT_TRUE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    // Left 10.2 falls to 8, top 20.7 to 16, and right 30.1 rises to 32. The bottom edge at 40.0 is
    // expected at 48 and not at 40, so an edge on a grain line still takes in the next 8 pixels.
    EXPECT_EQ(rects(region), std::vector<IRect>{IRect(8, 16, 32, 48)});
    EXPECT_EQ(d.PaintedRect(), IRect(8, 16, 32, 48));
    EXPECT_FALSE(d.Flags() & Decoration::kGeometryStale);
    // NeedsPaint works on a finer scale than the 8-pixel rectangle: the pixel at (30, 40) still
    // touches the decoration, while a rectangle starting at (32, 42) does not.
    EXPECT_TRUE(d.NeedsPaint(Zelvo::Detail::RectRegion(IRect(30, 40, 31, 41))));
    EXPECT_FALSE(d.NeedsPaint(Zelvo::Detail::RectRegion(IRect(32, 42, 40, 50)))) << "one pixel beyond the bounds";
}

TEST(DecorationFrames, HidingErasesTheLastRectangleOnceClipped) {
    struct Case {
        std::string name;
        IRect paint;
        IRect erased;
    };
    for (const Case& c : std::vector<Case>{{"inside", kPaint, IRect(8, 16, 32, 48)},
                                           {"cut by the paint rectangle", IRect(0, 0, 20, 30), IRect(8, 16, 20, 30)}}) {
        Decoration d;
        mappedArea(d);
        Zelvo::Detail::RectRegion first;
        // This first pass stores the painted rectangle. Without it, hiding the decoration would
        // leave nothing to erase.
        ASSERT_TRUE(d.TestPaint(nullptr, first, kPaint, false, nullptr));
        d.SetVisible(false);
        Zelvo::Detail::RectRegion region;
        EXPECT_TRUE(d.TestPaint(nullptr, region, c.paint, false, nullptr)) << c.name;
        // The stored rectangle is cut to the current paint rectangle without rounding again, so
        // (8, 16, 32, 48) within (0, 0, 20, 30) gives (8, 16, 20, 30).
        EXPECT_EQ(rects(region), std::vector<IRect>{c.erased}) << c.name;
        region.clear();
        // The pass before has used up the stored rectangle, so a hidden decoration reports its
        // erasure one time and then stays quiet.
        EXPECT_FALSE(d.TestPaint(nullptr, region, c.paint, false, nullptr)) << c.name;
        EXPECT_TRUE(region.isEmpty()) << c.name;
        EXPECT_FALSE(d.NeedsPaint(Zelvo::Detail::RectRegion(kPaint)));
    }
}

TEST(DecorationFrames, AMoveAddsTheOldAndTheNewRectangle) {
    Decoration d;
    mappedArea(d);
    Zelvo::Detail::RectRegion region;
    ASSERT_TRUE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    d.SetTransform(affine(1.99, 1.93, 100.2, 20.7));
    region.clear();
    EXPECT_TRUE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    // The region now holds the old (8, 16, 32, 48) and the new (96, 16, 128, 48). Their common
    // bounds are compared, so the test does not depend on how the region splits or orders its
    // rectangles.
    EXPECT_EQ(region.bounds(), IRect(8, 16, 128, 48));
    EXPECT_EQ(d.PaintedRect(), IRect(96, 16, 128, 48)) << "the new rectangle alone is remembered";

    // Moving out of the paint rectangle adds the last rectangle once.
    d.SetTransform(affine(1.99, 1.93, 1000, 20.7));
    region.clear();
    // At x 1000 the shape lies beyond the paint rectangle's right edge of 400. The pass still
    // returns true, because the place it left has to be redrawn.
    EXPECT_TRUE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    EXPECT_EQ(rects(region), std::vector<IRect>{IRect(96, 16, 128, 48)});
    region.clear();
    EXPECT_FALSE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    EXPECT_TRUE(d.PaintedRect().isEmpty());
}

TEST(DecorationFrames, OldAndNewOutsideThePaintRectangleAddNothingAndForgetTheOld) {
    Decoration d;
    mappedArea(d);
    Zelvo::Detail::RectRegion region;
    ASSERT_TRUE(d.TestPaint(nullptr, region, kPaint, false, nullptr));
    d.SetTransform(affine(1.99, 1.93, 50, 20.7));
    region.clear();
    const IRect elsewhere(200, 200, 300, 300);
    // Neither the old place near x 8 to 32 nor the new one from x 50 touches this paint rectangle.
    // The pass still forgets the old rectangle, which is why the later hide has nothing to erase,
    // even with the full kPaint.
    EXPECT_FALSE(d.TestPaint(nullptr, region, elsewhere, false, nullptr));
    EXPECT_TRUE(region.isEmpty());
    EXPECT_TRUE(d.PaintedRect().isEmpty());
    region.clear();
    d.SetVisible(false);
    EXPECT_FALSE(d.TestPaint(nullptr, region, kPaint, false, nullptr)) << "nothing left to erase";
}

TEST(DecorationFrames, StripeShapesAskForAnimationFramesWhileInView) {
    Decoration d;
    d.Init(kDrawStripes, true, 0, 1.0f);
    d.AddLine(true, 0, 0, 0, 20, 0);
    d.AddArea(false, true, 0, 0, 5, 9, 9);
    // The draw mode is taken by the shapes added after it is set. The line and the area above stay
    // striped, and the next line does not count as an animation request.
    d.SetDrawMode(kDrawColour);
    d.AddLine(true, 0, 0, 0, 20, 0);
    d.RecalcBounds();
    int requests = 0;
    Zelvo::Detail::RectRegion region;
    ASSERT_TRUE(d.TestPaint(nullptr, region, kPaint, false, &requests));
    EXPECT_EQ(requests, 2) << "one per mode-8 shape";
    d.SetTransform(affine(1, 1, 1000, 0));
    region.clear();
    d.TestPaint(nullptr, region, kPaint, false, &requests);
    // TestPaint adds to the counter and does not reset it, so an unchanged 2 means that the pass
    // out of view asked for nothing.
    EXPECT_EQ(requests, 2) << "out of view: no animation";
}

// --- hit tests

TEST(DecorationHitTest, ShapesUnderAViewportPoint) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    // Width is a default copied into the next shapes, so it has to be set before the Add call it
    // is meant for.
    d.SetWidth(3);
    const DPoint dots[2] = {DPoint(0, 0), DPoint(10, 5)};
    d.AddDots(dots, 2, true, -1);
    d.SetWidth(1);
    d.AddLine(true, -2, 0, 50, 100, 50);
    d.SetWidth(10);
    d.AddLine(true, -3, 0, 80, 100, 80);
    d.SetWidth(1);
    // The points of a Lines shape are taken in pairs, not as a chain. These three give one segment
    // from (200, 0) to (200, 40), and the third point has no partner.
    const DPoint three[3] = {DPoint(200, 0), DPoint(200, 40), DPoint(260, 40)};
    d.AddLines(three, 3, true, -4);
    d.AddArea(false, true, 5, 300, 0, 340, 40); // positive id: never reported
    d.AddArea(false, true, -6, 300, 100, 339, 139);
    // Angles run anticlockwise on the screen, where y grows downwards: 0 to a quarter turn covers
    // the upper right. The point (112, 188) is 12 right and 12 up, about 17 from the centre and so
    // within the radius of 20. Its mirror image at (88, 188) lies outside the angle.
    d.AddPie(DPoint(100, 200), true, true, -7, 20, 1.0, 0, M_PI / 2);
    // The factor 0.5 halves the vertical radius to 10. The point (190, 196) gives (10/20)² +
    // (4/10)² = 0.41, which is below 1 and inside, while (200, 211) is 11 below the centre and
    // outside.
    d.AddPie(DPoint(200, 200), true, true, -8, 20, 0.5, 0, 2 * M_PI - 0.01);
    d.RecalcBounds();
    EXPECT_EQ(d.Shapes()[0]->GetBounds(), Zelvo::GPU::DRect(-1.5, -1.5, 12.5, 7.5));

    struct Case {
        std::string name;
        DPoint point;
        bool border;
        std::vector<int> ids;
    };
    // The reach of a line does not grow in step with its width: 3.5 at width 1, but between 6.75
    // and 6.8 at width 10. It does not extend past the ends either. The point (230, 41) would be
    // one pixel from a line between the second and third points, so its miss proves the pairing.
    // An unfilled area is hit in its interior as well, unless the border alone is asked for.
    const std::vector<Case> cases = {
        {"a dot", {11, 6}, false, {-1}},
        {"beyond the dot's reach", {10, 10.1}, false, {}},
        {"width 1 at 3.5", {50, 53.5}, false, {-2}},
        {"width 1 at 3.6", {50, 53.6}, false, {}},
        {"width 10 at 6.75", {50, 86.75}, false, {-3}},
        {"width 10 at 6.8", {50, 86.8}, false, {}},
        {"past the line's end", {104, 50}, false, {}},
        {"the first segment", {201, 20}, false, {-4}},
        {"the dangling third point", {230, 41}, false, {}},
        {"a positive id", {320, 20}, false, {}},
        {"inside an area", {320, 120}, false, {-6}},
        {"inside, border only", {320, 120}, true, {}},
        {"on its border", {338, 120}, true, {-6}},
        {"a quarter pie's centre", {100, 200}, false, {}},
        {"inside the quarter", {112, 188}, false, {-7}},
        {"outside the quarter's angle", {88, 188}, false, {}},
        {"near the rim, border only", {100, 183}, true, {-7}},
        {"a full ellipse anywhere inside", {190, 196}, false, {-8}},
        {"beyond its vertical radius", {200, 211}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.HitTest(c.point, c.border), c.ids) << c.name;

    // The point is mapped back through the transform; the mapped bounds are
    // half open.
    d.SetTransform(affine(2, 2, 1000, 0));
    // The transform turns (320, 120) into (1640, 240), and HitTest undoes it before it looks at
    // the shapes, giving area -6 again.
    EXPECT_EQ(d.HitTest(DPoint(1000 + 2 * 320, 2 * 120), false), std::vector<int>{-6});
    // GetBounds is mapped by the transform, so its edges can be used directly as viewport points.
    const Zelvo::GPU::DRect b = d.GetBounds();
    EXPECT_TRUE(d.HitTest(DPoint(b.right, 2 * 120), false).empty()) << "the right edge";
    EXPECT_TRUE(d.HitTest(DPoint(1000 + 2 * 100, b.bottom), true).empty()) << "the bottom edge";
    d.SetVisible(false);
    EXPECT_TRUE(d.HitTest(DPoint(1000 + 2 * 320, 2 * 120), false).empty());
}

TEST(DecorationHitTest, ClipMasksLimitTheTestArea) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    d.AddArea(true, true, -1, 0, 0, 99, 99);
    d.RecalcBounds();
    ClipperItem clipper;
    clipper.SetRect(Zelvo::GPU::DRect(50, 50, 200, 200));
    d.SetClipper(&clipper);
    // The flag changes after the clipper was set, and the next hit test must follow it without
    // another call to the decoration. The same holds for the new rectangle below.
    clipper.SetFlags(clipper.Flags() | ClipperItem::kInside);
    EXPECT_EQ(d.HitTest(DPoint(60, 60), false), std::vector<int>{-1});
    EXPECT_TRUE(d.HitTest(DPoint(10, 10), false).empty()) << "outside an inside clipper";
    clipper.SetFlags(clipper.Flags() & ~std::uint32_t(ClipperItem::kInside));
    // An outside clipper removes what lies within its rectangle. The point (10, 10) is outside
    // (50, 50, 200, 200), so the area is hit again.
    EXPECT_EQ(d.HitTest(DPoint(10, 10), false), std::vector<int>{-1});
    clipper.SetRect(Zelvo::GPU::DRect(-10, -10, 200, 200));
    EXPECT_TRUE(d.HitTest(DPoint(10, 10), false).empty()) << "wholly inside an outside clipper";
    // The clipper is declared after the decoration and is therefore destroyed first. Unless it is
    // unset here, its destructor would end the process, as the death test below shows.
    d.SetClipper(nullptr);
}

TEST(DecorationDeathTest, AClipperDestroyedWhileSetEndsTheProcess) {
    // The block runs in a child process, so its abort does not stop the test program. The text is
    // matched against what the child writes to stderr.
    EXPECT_DEATH(
        {
            Decoration d;
            auto* clipper = new ClipperItem;
            d.SetClipper(clipper);
            delete clipper;
        },
        "Clipper Item destroyed before disconnect from decoration\n");
}

TEST(DecorationState, AnInvalidatedClipperRepaintsAConnectedLaidOutDecoration) {
    ClipperItem clipper;
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    d.SetClipper(&clipper);
    QSignalSpy repaint(&d, &Decoration::Repaint);
    d.SetConnected(true);
    emit clipper.Invalidate();
    // Being connected is not enough. Until RecalcBounds has done the first layout, a change of the
    // clipper is not passed on.
    EXPECT_EQ(repaint.count(), 0) << "the initial layout is pending";
    d.RecalcBounds();
    emit clipper.Invalidate();
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.front().front().toBool());
    d.SetClipper(nullptr);
}

// --- shapes

TEST(DecorationShapes, PieSegmentsFollowTheRadius) {
    struct Case {
        double radius;
        int segments;
        bool closed; // the first rim point is appended when the ends differ
    };
    // The segment count rises far more slowly than the radius: 102 at 100 and 250 at 10000. At
    // radius 0.25 the two ends of the arc count as equal, so no closing point is added and 6
    // segments give 7 points, where 102 segments give 104.
    for (const Case& c : std::vector<Case>{{100, 102, true}, {1, 10, true}, {0.25, 6, false}, {10000, 250, true}}) {
        EXPECT_EQ(cShapePie::SegmentCount(c.radius, 1.0), c.segments) << "radius " << c.radius;
        Decoration d;
        d.Init(kDrawColour, true, 0, 1.0f);
        d.AddPie(DPoint(0, 0), false, true, 0, c.radius, 1.0, 0, 1.0);
        d.Shapes().front()->UpdateVertices();
        // The rim is a flat list of x and y values, so half its size is the number of points.
        const auto& rim = static_cast<cShapePie*>(d.Shapes().front())->Rim();
        EXPECT_EQ(rim.size() / 2, std::size_t(c.segments + (c.closed ? 2 : 1)))
            << "n + 1 rim points, radius " << c.radius;
    }
    // Radius 50 at scale 2 is 100 on the screen and gets the same 102 segments as radius 100 at
    // scale 1.
    EXPECT_EQ(cShapePie::SegmentCount(50, 2.0), 102) << "the transform's scale counts";
}

TEST(DecorationShapes, AnAreaOutlineRunsThroughItsEdgePixels) {
    struct Case {
        std::string name;
        DAffineTransform transform;
        std::vector<float> vertices;
    };
    // The outline joins the edge pixels themselves, so it runs from 0 to 9 and not to 10, and its
    // first point is repeated to close it. Under the half turn x becomes 20 - x: pixel 0 covers 19
    // to 20 on the screen and is therefore pixel 19. Mapping the bare corner would give 20, one
    // pixel too far.
    const std::vector<Case> cases = {
        {"identity", affine(1, 1, 0, 0), {0, 0, 9, 0, 9, 9, 0, 9, 0, 0}},
        {"moved", affine(1, 1, 5, 7), {5, 7, 14, 7, 14, 16, 5, 16, 5, 7}},
        {"turned a half", affine(-1, -1, 20, 20), {19, 19, 10, 19, 10, 10, 19, 10, 19, 19}},
        // Pixels x 10..19, y 0..9 on the screen.
        {"a quarter turn clockwise",
         DAffineTransform::fromEntries(0, 1, 0, -1, 0, 0, 20, 0, 1),
         {19, 0, 19, 9, 10, 9, 10, 0, 19, 0}},
        // Pixels x 0..9, y 10..19.
        {"a quarter turn anticlockwise",
         DAffineTransform::fromEntries(0, -1, 0, 1, 0, 0, 0, 20, 1),
         {0, 19, 0, 10, 9, 10, 9, 19, 0, 19}},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.Init(kDrawColour, true, 0, 1.0f);
        d.AddArea(false, true, 0, 0, 0, 9, 9);
        // The vertices are in screen coordinates, so the transform must be set before
        // UpdateVertices.
        d.SetTransform(c.transform);
        d.Shapes().front()->UpdateVertices();
        EXPECT_EQ(d.Shapes().front()->Vertices(), c.vertices) << c.name;
    }
    Decoration filled;
    filled.Init(kDrawColour, true, 0, 1.0f);
    filled.AddArea(true, true, 0, 0, 0, 9, 9);
    filled.Shapes().front()->UpdateVertices();
    EXPECT_EQ(filled.Shapes().front()->Vertices(), (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}))
        << "a filled area covers the whole pixels";
}

// --- drawn on a shown widget

namespace {

class ShownDecoration : public ShownOverlay {
protected:
    // A mid-grey base image under everything.
    void SetUp() override {
        // The base class has to set up first, since connect relies on its fixture. The flat image
        // gives the pixels around a decoration one known colour to compare with.
        ShownOverlay::SetUp();
        connect(flatRgb(400, 300, qRgb(100, 150, 200)), kItemBaseImage);
    }
};

// The runs of pixels along row y from x0 to x1 that differ from the colour.
std::vector<std::pair<int, int>> runs(const QImage& image, int y, int x0, int x1, QRgb background) {
    std::vector<std::pair<int, int>> out;
    for (int x = x0; x < x1; ++x) {
        if (rgbAt(image, x, y) == background)
            continue;
        // A run is stored as its start and its length, so start plus length is the next pixel that
        // would extend it. A gap makes the test fail and begins a new run.
        if (!out.empty() && out.back().first + out.back().second == x)
            ++out.back().second;
        else
            out.push_back({x, 1});
    }
    return out;
}

} // namespace

TEST_F(ShownDecoration, StipplesDashTheLineAndAnEmptyPatternDrawsNothing) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    d.SetColor(QColor(255, 255, 0));
    // The low 16 bits, 0x3333, have two bits set in each group of four. That gives dashes 2 pixels
    // long that start 4 pixels apart, as the loop below checks.
    d.SetStipple(0x13333);
    d.AddLine(true, 0, 20, 40, 180, 40);
    d.SetStipple(0x10000);
    d.AddLine(true, 0, 20, 80, 180, 80);
    d.SetStipple(0x1FFFF);
    d.AddLine(true, 0, 20, 120, 180, 120);
    const DPoint three[3] = {DPoint(20, 160), DPoint(180, 160), DPoint(180, 200)};
    d.AddLines(three, 3, true, 0);
    d.RecalcBounds();
    // The result of attach is held to the end of the test. Being declared after the decoration, it
    // is destroyed before it.
    const auto attached = attach(d);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    // The constant loses its alpha byte here because rgbAt is compared with plain 24-bit colours
    // throughout.
    const QRgb grey = qRgb(100, 150, 200) & 0xFFFFFFu;
    // The range stays 10 pixels away from both ends of the line. Its 140 pixels hold about 35
    // dashes, well above the 20 asked for next.
    const auto dashes = runs(image, 40, 30, 170, grey);
    // Stops the test when there are too few dashes, since the loop would pass without checking
    // anything on an empty list.
    ASSERT_GT(dashes.size(), 20u);
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        EXPECT_EQ(dashes[i].second, 2) << "dash " << i;
        if (i > 0) {
            EXPECT_EQ(dashes[i].first - dashes[i - 1].first, 4) << "dash " << i;
        }
        EXPECT_EQ(rgbAt(image, dashes[i].first, 40), 0xFFFF00u);
    }
    EXPECT_TRUE(runs(image, 80, 0, 400, grey).empty()) << "pattern 0";
    // The run starts at x 20 and is 160 long, so the last pixel drawn is 179: the end point at 180
    // is left out.
    EXPECT_EQ(runs(image, 120, 0, 400, grey), (std::vector<std::pair<int, int>>{{20, 160}})) << "solid";
    EXPECT_EQ(runs(image, 160, 0, 400, grey), (std::vector<std::pair<int, int>>{{20, 160}}));
    EXPECT_EQ(rgbAt(image, 180, 190), grey) << "the third point of a Lines shape draws nothing";
}

TEST_F(ShownDecoration, ColourModesScaleTheAlphaAndModeNineInverts) {
    Decoration d;
    d.Init(kDrawColour, true, 0, 0.5f);
    d.SetColor(QColor(0, 0, 0));
    d.AddArea(true, true, 0, 10, 10, 49, 49);
    // Colour and opacity carry over from the area before, and the mode changes for the shapes that
    // follow.
    d.SetDrawMode(kDrawInverting);
    d.AddArea(true, true, 0, 100, 10, 139, 49);
    d.SetDrawMode(kDrawColourAlt);
    d.SetOpacity(1.0f);
    d.SetColor(QColor(255, 0, 0, 51));
    d.AddPie(DPoint(250, 30), true, true, 0, 20, 1.0, 0, 2 * M_PI);
    d.RecalcBounds();
    const auto attached = attach(d);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    const QColor half(rgbAt(image, 30, 30));
    // Black at opacity 0.5 halves the base colour (100, 150, 200) to (50, 75, 100).
    EXPECT_NEAR(half.red(), 50, 1);
    EXPECT_NEAR(half.green(), 75, 1);
    EXPECT_NEAR(half.blue(), 100, 1);
    // The inverting stage sharpens towards black and white first where the
    // GPU can: every channel lands on the other side of the middle.
    const QColor inverted(rgbAt(image, 100, 30));
    EXPECT_GT(inverted.red(), 127) << "the outline inverts what lies below";
    EXPECT_LT(inverted.green(), 128);
    EXPECT_LT(inverted.blue(), 128);
    EXPECT_EQ(rgbAt(image, 120, 30), qRgb(100, 150, 200) & 0xFFFFFFu) << "filled counts as the outline";
    const QColor pie(rgbAt(image, 250, 30));
    // Alpha 51 of 255 is 0.2, so red is 100 * 0.8 + 51 = 131, green 150 * 0.8 = 120 and blue 200 *
    // 0.8 = 160.
    EXPECT_NEAR(pie.red(), 131, 1);
    EXPECT_NEAR(pie.green(), 120, 1);
    EXPECT_NEAR(pie.blue(), 160, 1);
}

TEST_F(ShownDecoration, AnImageShapeShowsItsClippedPartAtMinusItsPosition) {
    const DS::PixelPlane plane = planeOf(formatOf({2, 3, 4}, -1), QSize(40, 30), [](int x, int y, unsigned char* p) {
        // The factors keep the values within a byte, at most 39 * 6 = 234 and 29 * 8 = 232. Each
        // source pixel has its own colour, so a shift by a single pixel would be noticed.
        p[0] = std::uint8_t(x * 6);
        p[1] = std::uint8_t(y * 8);
        p[2] = 7;
    });
    Decoration d;
    d.Init(kDrawColour, true, 0, 1.0f);
    // The source rectangle reaches past the 40 by 30 plane, and 10 by 10 pixels from (30, 20)
    // remain. The position is negated for drawing, so (-50, -60) puts the top left corner at (50,
    // 60).
    d.AddImage(plane, IRect(30, 20, 60, 50), DPoint(-50, -60), true, -1);
    d.RecalcBounds();
    auto* shape = static_cast<cShapeImage*>(d.Shapes().front());
    EXPECT_EQ(shape->ImageRect(), Zelvo::GPU::DRect(0, 0, 10, 10)) << "the source rectangle cut to the plane";
    EXPECT_EQ(d.Bounds(), Zelvo::GPU::DRect(50, 60, 60, 70));
    EXPECT_EQ(d.HitTest(DPoint(50, 60), false), std::vector<int>{-1});
    EXPECT_TRUE(d.HitTest(DPoint(60, 65), false).empty());
    const auto attached = attach(d);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    int wrong = 0;
    // The first pixel drawn must be source pixel (30, 20) with the colour (180, 160, 7), not the
    // plane's own corner.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            wrong += rgbAt(image, 50 + x, 60 + y) != (qRgb((30 + x) * 6, (20 + y) * 8, 7) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rgbAt(image, 49, 65), qRgb(100, 150, 200) & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(image, 60, 65), qRgb(100, 150, 200) & 0xFFFFFFu);
}

TEST_F(ShownDecoration, AStripeImageShapeDrawsItsChannelsMovingOutline) {
    const DS::PixelPlane mask =
        planeOf(formatOf({DS::kChannelSelection}, -1), QSize(60, 40),
                [](int x, int y, unsigned char* p) { p[0] = x >= 10 && x < 50 && y >= 10 && y < 30 ? 255 : 0; });
    // Drawn at an offset of 100, the selected block covers x 110 to 149 and y 110 to 129 on the
    // screen.
    Decoration d;
    d.Init(kDrawStripes, true, 0, 1.0f);
    d.AddImage(mask, mask.rect(), DPoint(-100, -100), true, 0);
    d.RecalcBounds();
    auto* shape = static_cast<cShapeImage*>(d.Shapes().front());
    EXPECT_EQ(shape->Pyramid(), nullptr) << "an outline keeps no pyramid";
    const auto attached = attach(d);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(6));
    EXPECT_GE(m_viewport->Requests(), 1) << "the stripes ask for animation frames";
    const QImage image = grabbed();
    const QRgb grey = qRgb(100, 150, 200) & 0xFFFFFFu;
    std::set<QRgb> edge;
    // Row 110 is the top row of the block, and the range keeps clear of its corners. The stripes
    // move, so the test looks for both colours somewhere in the 30 pixels and not at fixed places.
    for (int x = 115; x < 145; ++x)
        edge.insert(rgbAt(image, x, 110));
    EXPECT_TRUE(edge.count(0xFFFFFFu) && edge.count(0u)) << "white and black stripes on the top edge";
    EXPECT_EQ(rgbAt(image, 130, 120), grey) << "inside the outline";
    EXPECT_EQ(rgbAt(image, 105, 105), grey) << "outside the outline";
}

TEST_F(ShownDecoration, AMonitorProfileChangeReloadsImageShapesButNotOutlines) {
    // Declared first, so the swapped profile is in place before the window is shown and stays
    // until the decorations are gone.
    SwappedScreen swapped;
    ASSERT_TRUE(swapped.ok()) << swappedProfilePath();
    const DS::PixelPlane plane = planeOf(formatOf({2, 3, 4}, -1), QSize(20, 20), [](int, int, unsigned char* p) {
        p[0] = 200;
        p[1] = 20;
        p[2] = 20;
    });
    const DS::PixelPlane mask = planeOf(formatOf({DS::kChannelSelection}, -1), QSize(20, 20),
                                        [](int x, int, unsigned char* p) { p[0] = x < 10 ? 255 : 0; });
    Decoration image, outline;
    image.Init(kDrawColour, true, 0, 1.0f);
    image.AddImage(plane, plane.rect(), DPoint(-10, -10), true, 0);
    image.RecalcBounds();
    outline.Init(kDrawStripes, true, 0, 1.0f);
    outline.AddImage(mask, mask.rect(), DPoint(-50, -10), true, 0);
    outline.RecalcBounds();
    const auto attachedImage = attach(image);
    const auto attachedOutline = attach(outline);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(6));
    // The plane's red of 200 shows up in the green channel, which proves that the image was
    // converted with the screen's profile before the reload is tested.
    EXPECT_EQ(QColor(rgbAt(grabbed(), 15, 15)).green(), 200) << "red and green swapped on this screen";
    // The reference is read again after the reload, so the test counts on ReloadImages keeping the
    // same shape and grid.
    auto& grid = static_cast<cShapeImage*>(image.Shapes().front())->Grid();
    const auto uploads = grid.Uploads();
    // An outline has no colours to convert. It returns false and marks nothing stale, so no upload
    // is caused for it.
    EXPECT_FALSE(outline.ReloadImages());
    EXPECT_FALSE(outline.Flags() & Decoration::kGeometryStale);
    EXPECT_TRUE(image.ReloadImages());
    // The mask 96 holds the two stale bits, 32 for the mapped bounds and 64 for the geometry. The
    // upload itself follows in a later frame, hence the settle before the counter is compared.
    EXPECT_EQ(image.Flags() & 96u, 96u);
    ASSERT_TRUE(settle(6));
    EXPECT_GT(grid.Uploads(), uploads) << "the image shape uploaded again";
}

TEST_F(ShownDecoration, AnInsideClipperMissingTheDirtyAreaKeepsTheDecorationOut) {
    struct Case {
        std::string name;
        std::uint32_t flags;
        bool drawn;
    };
    for (const Case& c : std::vector<Case>{{"inside clipper", ClipperItem::kInside, false}, {"flag clear", 0, true}}) {
        SCOPED_TRACE(c.name);
        // Declared before the decoration and so destroyed after it, which keeps the clipper alive
        // for as long as it is set.
        ClipperItem clipper;
        Decoration d;
        // This replaces the flags a new clipper starts with, stale bit included. SetRect comes
        // afterwards and marks the mapped rectangle stale again.
        clipper.SetFlags(c.flags);
        clipper.SetRect(Zelvo::GPU::DRect(200, 200, 220, 220));
        d.Init(kDrawColour, true, 0, 1.0f);
        d.SetColor(QColor(0, 255, 0));
        d.AddArea(true, true, 0, 10, 10, 29, 29);
        d.RecalcBounds();
        d.SetClipper(&clipper);
        const auto attached = attach(d);
        ASSERT_TRUE(showWindow()) << "no GL context";
        ASSERT_TRUE(settle());
        const QImage image = grabbed();
        EXPECT_EQ(rgbAt(image, 20, 20) == 0x00FF00u, c.drawn);
        // Both cases share one viewport, so the decoration is taken out before it goes out of
        // scope, and a further settle lets the viewport paint without it.
        m_viewport->DisconnectDecoration(&d);
        ASSERT_TRUE(settle());
    }
}

TEST_F(ShownDecoration, EffectModesOfAnImageShapeTintInsideOrOutsideItsAlpha) {
    // Opaque on the left half, transparent on the right.
    const DS::PixelPlane plane = planeOf(formatOf({2, 3, 4, 13}, -1), QSize(40, 20), [](int x, int, unsigned char* p) {
        // The plane's colour is black, so a tint mixed with the image's own pixels would come out
        // much darker than the values expected below.
        p[0] = p[1] = p[2] = 0;
        p[3] = x < 20 ? 255 : 0;
    });
    Decoration inside, outside;
    for (Decoration* d : {&inside, &outside}) {
        d->Init(d == &inside ? kDrawEffectInside : kDrawEffectOutside, true, 0, 1.0f);
        // The second shape lies 40 pixels lower, so the two 20-pixel high images do not overlap
        // and can be checked in one grab.
        d->AddImage(plane, plane.rect(), d == &inside ? DPoint(-10, -10) : DPoint(-10, -50), true, 0);
        d->RecalcBounds();
    }
    const auto attachedInside = attach(inside);
    const auto attachedOutside = attach(outside);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    const QRgb grey = qRgb(100, 150, 200) & 0xFFFFFFu;
    // The default effect colour (255, 0, 0) at alpha 128 over the image.
    auto tinted = [&](int x, int y) {
        const QColor c(rgbAt(image, x, y));
        // Alpha 128 is about half: red 100 moves halfway to 255 and gives 178, green falls from
        // 150 to 75 and blue from 200 to 100. The margin of 2 allows for rounding.
        return std::abs(c.red() - 178) <= 2 && std::abs(c.green() - 75) <= 2 && std::abs(c.blue() - 100) <= 2;
    };
    // With the offset of 10, x 15 is column 5 in the opaque half and x 45 is column 35 in the
    // transparent half. The two modes must give opposite results at these columns.
    EXPECT_TRUE(tinted(15, 20)) << "inside: the opaque part is tinted";
    EXPECT_EQ(rgbAt(image, 45, 20), grey);
    EXPECT_EQ(rgbAt(image, 15, 60), grey) << "outside: the opaque part is left";
    EXPECT_TRUE(tinted(45, 60));
}
