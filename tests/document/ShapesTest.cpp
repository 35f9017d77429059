// Vector shapes: bounds of lines, points and curves, the exact cubic bounds
// against dense sampling, the combined path by operation and fill rule
// against QPainterPath's own point tests, the change stamps that make the
// caches rebuild, transforms, flattening within the tolerance, broken cubics
// and the layer mapping of the content.

#include "document/Shapes.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::Document;

namespace {

Shape_Elements::ptr_t shapeOf(std::vector<ShapePoint> points, std::uint32_t operation = kShapeUnite,
                              bool winding = false) {
    Shape_Elements::ptr_t s(new Shape_Elements());
    s->Points = std::move(points);
    s->Operation = operation;
    s->SetFlags(s->Flags() | (winding ? std::uint32_t(Shape_Elements::kWinding) : 0u));
    s->SetChanged(true);
    return s;
}

// A closed rectangle, clockwise on screen (counter-clockwise when reversed).
Shape_Elements::ptr_t rectShape(double x0, double y0, double x1, double y1, std::uint32_t operation = kShapeUnite,
                                bool winding = false, bool reversed = false) {
    std::vector<ShapePoint> p{{x0, y0, kMoveTo}, {x1, y0, kLineTo}, {x1, y1, kLineTo}, {x0, y1, kLineTo},
                              {x0, y0, kLineTo}};
    if (reversed)
        p = {{x0, y0, kMoveTo}, {x0, y1, kLineTo}, {x1, y1, kLineTo}, {x1, y0, kLineTo}, {x0, y0, kLineTo}};
    return shapeOf(p, operation, winding);
}

// A circle of four cubics.
Shape_Elements::ptr_t circleShape(double cx, double cy, double r, std::uint32_t operation = kShapeUnite) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    std::vector<ShapePoint> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        points.push_back(ShapePoint{e.x, e.y, std::uint32_t(e.type)});
    }
    return shapeOf(points, operation);
}

QPointF cubicPoint(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const double t = len2 > 0 ? std::min(1.0, std::max(0.0, QPointF::dotProduct(p - a, d) / len2)) : 0;
    const QPointF q = a + d * t - p;
    return std::hypot(q.x(), q.y());
}

} // namespace

TEST(Shapes, EmptyShapesHaveNothing) {
    Shapes shapes("ShapesLayer");
    RenderContext context;
    EXPECT_EQ(shapes.GetBounds(&context), IRect(0, 0, 0, 0));
    EXPECT_TRUE(shapes.GetPath(&context).isEmpty());
    LayerMapping m;
    shapes.FillLayerMapping(m, &context, nullptr, 3);
    EXPECT_EQ(m.rect, IRect(0, 0, 6, 6));
}

TEST(Shapes, LinesAndPointsGetTheirBounds) {
    struct Row {
        std::vector<ShapePoint> points;
        DRectF bounds;
    };
    ZelvoTest::runCases(std::vector<Row>{
                            {{{5, 2, kMoveTo}, {5, 9, kLineTo}}, DRectF(5, 2, 6, 9)},
                            {{{1, 4, kMoveTo}, {8, 4, kLineTo}}, DRectF(1, 4, 8, 5)},
                            {{{3, 3, kMoveTo}}, DRectF(3, 3, 3, 3)},
                            {{}, DRectF(0, 0, 0, 0)},
                            // Points of type 3 and above alone are skipped.
                            {{{0, 0, kMoveTo}, {4, 2, kLineTo}, {50, 50, kCurveData}, {60, 60, 7}}, DRectF(0, 0, 4, 2)},
                        },
                        [](const Row& r) {
                            const Shape_Elements::ptr_t s = shapeOf(r.points);
                            const DRectF b = s->GetBounds();
                            EXPECT_EQ(b, r.bounds);
                            EXPECT_FALSE(s->Flags() & Shape_Elements::kBoundsStale);
                        });
}

TEST(Shapes, CubicBoundsMatchDenseSampling) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (int k = 0; k < 6; ++k) {
        QPointF p[4];
        for (QPointF& q : p)
            q = QPointF(coordinate(random), coordinate(random));
        if (k == 5)
            p[3] = p[0] + QPointF(1e-9, 0);  // a loop back to its start
        const QRectF exact = CubicBounds(p[0], p[1], p[2], p[3]);
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        const int n = 1000000;
        for (int i = 0; i <= n; ++i) {
            const QPointF q = cubicPoint(p[0], p[1], p[2], p[3], double(i) / n);
            minX = std::min(minX, q.x());
            minY = std::min(minY, q.y());
            maxX = std::max(maxX, q.x());
            maxY = std::max(maxY, q.y());
        }
        EXPECT_NEAR(exact.left(), minX, 1e-9);
        EXPECT_NEAR(exact.top(), minY, 1e-9);
        EXPECT_NEAR(exact.left() + exact.width(), maxX, 1e-9);
        EXPECT_NEAR(exact.top() + exact.height(), maxY, 1e-9);
    }
    // A shape's bounds take its cubics whole.
    const Shape_Elements::ptr_t circle = circleShape(50, 40, 10);
    const DRectF b = circle->GetBounds();
    EXPECT_NEAR(b.left, 40, 1e-9);
    EXPECT_NEAR(b.bottom, 50, 1e-9);
}

TEST(Shapes, UnitedShapesCoverWhatEitherCovers) {
    Shapes shapes("ShapesLayer");
    shapes.Elements = {circleShape(40, 40, 25), rectShape(50, 30, 110, 70), circleShape(90, 60, 15, 7)};
    RenderContext context;
    const QPainterPath path = shapes.GetPath(&context);
    int wrong = 0;
    for (double y = 0.5; y < 100; y += 1)
        for (double x = 0.5; x < 130; x += 1) {
            const QPointF p(x, y);
            bool inside = false;
            for (const Shape_Elements::ptr_t& s : shapes.Elements)
                inside = inside || s->BuildPath().contains(p);
            wrong += path.contains(p) != inside;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shapes.GetBounds(&context), IRect(15, 15, 110, 75));
}

TEST(Shapes, SubtractionAndIntersectionFollowTheFillRules) {
    RenderContext context;
    // Inside a winding path, a subtracting shape is added as a sub-path:
    // drawn the other way round it cuts the hole by the winding rule.
    Shapes winding("winding");
    winding.Elements = {rectShape(0, 0, 100, 100, kShapeUnite, true),
                        rectShape(30, 30, 60, 60, kShapeSubtract, true, true)};
    const QPainterPath w = winding.GetPath(&context);
    EXPECT_EQ(w.elementCount(), 10);
    EXPECT_FALSE(w.contains(QPointF(45, 45)));
    EXPECT_TRUE(w.contains(QPointF(10, 10)));
    // With the odd-even rule it is subtracted.
    Shapes oddEven("oddEven");
    oddEven.Elements = {rectShape(0, 0, 100, 100), rectShape(30, 30, 60, 60, kShapeSubtract)};
    const QPainterPath o = oddEven.GetPath(&context);
    EXPECT_FALSE(o.contains(QPointF(45, 45)));
    EXPECT_TRUE(o.contains(QPointF(10, 10)));
    EXPECT_EQ(oddEven.GetBounds(&context), IRect(0, 0, 100, 100));

    // An intersection that leaves nothing: the next shape starts anew,
    // whatever its operation.
    Shapes restart("restart");
    restart.Elements = {rectShape(0, 0, 10, 10), rectShape(50, 50, 60, 60, kShapeIntersect),
                        rectShape(70, 0, 90, 20, kShapeSubtract)};
    const QPainterPath r = restart.GetPath(&context);
    EXPECT_TRUE(r.contains(QPointF(80, 10)));
    EXPECT_FALSE(r.contains(QPointF(5, 5)));
    EXPECT_EQ(restart.GetBounds(&context), IRect(70, 0, 90, 20));
}

TEST(Shapes, StampsDecideWhenTheCachesRebuild) {
    RenderContext context;
    Shapes::ptr_t shapes(new Shapes("ShapesLayer"));
    shapes->Elements = {rectShape(0, 0, 10, 10)};
    const std::uint32_t first = shapes->Elements[0]->Stamp();
    EXPECT_GT(first, 0u);
    // Unused by a rebuild, the stamp stays through further changes.
    shapes->Elements[0]->SetChanged(true);
    EXPECT_EQ(shapes->Elements[0]->Stamp(), first);
    EXPECT_TRUE(shapes->GetPath(&context).contains(QPointF(5, 5)));
    EXPECT_FALSE(shapes->Elements[0]->Flags() & Shape_Elements::kStampUnused);

    // A clone shares the shapes and the name: its path is current.
    Shapes::ptr_t clone(shapes->Clone());
    EXPECT_TRUE(clone->GetPath(&context).contains(QPointF(5, 5)));
    // Moving the clone's shape copies it first; the cache follows whichever
    // was asked last.
    const double move[9] = {1, 0, 0, 0, 1, 0, 100, 0, 1};
    clone->Transform(move);
    EXPECT_NE(clone->Elements[0].get(), shapes->Elements[0].get());
    EXPECT_GT(clone->Elements[0]->Stamp(), first);
    EXPECT_EQ(clone->GetBounds(&context), IRect(100, 0, 110, 10));
    EXPECT_TRUE(clone->GetPath(&context).contains(QPointF(105, 5)));
    EXPECT_TRUE(shapes->GetPath(&context).contains(QPointF(5, 5)));
    EXPECT_FALSE(shapes->GetPath(&context).contains(QPointF(105, 5)));
    // A null context builds for the call.
    EXPECT_TRUE(clone->GetPath(nullptr).contains(QPointF(105, 5)));
}

TEST(Shapes, TransformsDivideOnlyWhenProjective) {
    struct Row {
        double m33;
        double x;
    };
    const double above = 1 + 2e-6, below = 1 + 0.5e-6;
    ZelvoTest::runCases(std::vector<Row>{{above, 10 / above}, {below, 10}}, [](const Row& r) {
        const Shape_Elements::ptr_t s = shapeOf({{10, 20, kMoveTo}});
        const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, r.m33};
        s->Transform(m);
        EXPECT_DOUBLE_EQ(s->Points[0].X, r.x);
        QPainterPath in, out;
        in.moveTo(10, 20);
        MapPath(in, out, m);
        EXPECT_DOUBLE_EQ(out.elementAt(0).x, r.x);
    });
    // MapPath keeps cubics as cubics.
    QPainterPath in, out;
    in.moveTo(0, 0);
    in.cubicTo(10, 0, 10, 10, 0, 10);
    const double scale[9] = {2, 0, 0, 0, 3, 0, 1, 1, 1};
    MapPath(in, out, scale);
    ASSERT_EQ(out.elementCount(), 4);
    EXPECT_EQ(out.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(out.elementAt(3)), QPointF(1, 31));
}

TEST(Shapes, FlatteningStaysWithinTheTolerance) {
    // move, move, line: one polyline of two points; a lone move: none.
    std::vector<QPolygonF> out;
    shapeOf({{0, 0, kMoveTo}, {5, 5, kMoveTo}, {9, 5, kLineTo}})->Flatten(out, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], QPolygonF(QVector<QPointF>{QPointF(5, 5), QPointF(9, 5)}));
    shapeOf({{3, 3, kMoveTo}})->Flatten(out, 0.5);
    EXPECT_TRUE(out.empty());
    // A straight cubic is its end point.
    shapeOf({{0, 0, kMoveTo}, {10, 0, kCurveTo}, {20, 0, kCurveData}, {30, 0, kCurveData}})->Flatten(out, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(30, 0)}));

    const QPointF p0(0, 0), p1(200, -150), p2(-40, 300), p3(160, 120);
    for (double tolerance : {0.5, 0.05}) {
        SCOPED_TRACE(tolerance);
        shapeOf({{p0.x(), p0.y(), kMoveTo}, {p1.x(), p1.y(), kCurveTo}, {p2.x(), p2.y(), kCurveData},
                 {p3.x(), p3.y(), kCurveData}})
            ->Flatten(out, tolerance);
        ASSERT_EQ(out.size(), 1u);
        const QPolygonF& line = out[0];
        EXPECT_GT(line.size(), 8);
        EXPECT_EQ(line.back(), p3);
        // Every sample of the curve lies near the polyline.
        double worst = 0;
        for (int i = 0; i <= 4000; ++i) {
            const QPointF q = cubicPoint(p0, p1, p2, p3, i / 4000.0);
            double best = 1e300;
            for (int k = 0; k + 1 < line.size(); ++k)
                best = std::min(best, distanceToSegment(q, line[k], line[k + 1]));
            worst = std::max(worst, best);
        }
        EXPECT_LT(worst, tolerance);
    }
}

TEST(Shapes, BrokenCubicsCountAsLinePoints) {
    // A curve point without two points after it, and one that opens the list.
    const std::vector<ShapePoint> points{{7, 7, kCurveTo}, {0, 0, kMoveTo}, {10, 0, kLineTo}, {20, 30, kCurveTo},
                                         {25, 35, kCurveData}};
    const Shape_Elements::ptr_t s = shapeOf(points);
    EXPECT_EQ(s->GetBounds(), DRectF(0, 0, 20, 30));
    const QPainterPath path = s->BuildPath();
    for (int i = 0; i < path.elementCount(); ++i)
        EXPECT_NE(path.elementAt(i).type, QPainterPath::CurveToElement);
    std::vector<QPolygonF> out;
    s->Flatten(out, 0.5);
    // The opening curve point is a polyline of one point, dropped.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(10, 0), QPointF(20, 30)}));
}

TEST(Shapes, LayerMappingTakesThePlacementAndThePaddedSize) {
    Shapes shapes("ShapesLayer");
    shapes.Elements = {rectShape(10, 20, 50, 40)};
    shapes.Rotation = 90;
    shapes.ScaleX = 2;
    RenderContext context;
    LayerMapping m;
    const IPoint at(5, 6);
    shapes.FillLayerMapping(m, &context, &at, 2);
    EXPECT_EQ(m.angle, 90.0f);
    EXPECT_EQ(m.scale, QPointF(2, 1));
    EXPECT_EQ(m.rect, IRect(5, 6, 5 + 44, 6 + 24));
}
