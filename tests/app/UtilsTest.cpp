#include "app/Utils.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zelvo;

namespace {
const double kDelta = double(1e-5f);

Transform3x3 translation(double dx, double dy) {
    Transform3x3 t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

void expectRect(const DRectF& r, double l, double t, double rr, double b) {
    EXPECT_DOUBLE_EQ(r.left, l);
    EXPECT_DOUBLE_EQ(r.top, t);
    EXPECT_DOUBLE_EQ(r.right, rr);
    EXPECT_DOUBLE_EQ(r.bottom, b);
}
} // namespace

TEST(SignalBlockerTest, BlocksForItsLifetime) {
    QObject o;
    int emitted = 0;
    QObject::connect(&o, &QObject::objectNameChanged, [&] { ++emitted; });
    {
        SignalBlocker blocker(&o);
        EXPECT_TRUE(o.signalsBlocked());
        o.setObjectName("a");
        EXPECT_EQ(emitted, 0);
        {
            // Already blocked: the inner blocker leaves it to the outer one.
            SignalBlocker inner(&o);
        }
        EXPECT_TRUE(o.signalsBlocked());
    }
    EXPECT_FALSE(o.signalsBlocked());
    o.setObjectName("b");
    EXPECT_EQ(emitted, 1);
}

TEST(SignalBlockerTest, AlreadyBlockedStaysBlocked) {
    QObject o;
    o.blockSignals(true);
    { SignalBlocker blocker(&o); }
    EXPECT_TRUE(o.signalsBlocked());
}

TEST(SignalBlockerTest, NullAndDeletedObjects) {
    { SignalBlocker none(nullptr); }
    auto o = std::make_unique<QObject>();
    {
        SignalBlocker blocker(o.get());
        o.reset();  // the blocker must not touch it any more
    }
    SUCCEED();
}

TEST(TransformTest, DividesOnlyWhenProjective) {
    Transform3x3 t;
    t.m[8] = 2;  // |m22 - 1| above 1e-6: projective
    EXPECT_EQ(t.map({4, 6}), QPointF(2, 3));
    t.m[8] = 1 + 5e-7;  // within 1e-6: treated as affine, no division
    EXPECT_TRUE(t.isAffine());
    EXPECT_EQ(t.map({4, 6}), QPointF(4, 6));
    Transform3x3 p;
    p.m[2] = 0.01;  // w = 1 + 0.01 x
    EXPECT_FALSE(p.isAffine());
    const QPointF q = p.map({100, 50});
    EXPECT_DOUBLE_EQ(q.x(), 50);
    EXPECT_DOUBLE_EQ(q.y(), 25);
}

TEST(MapRectThroughTransformTest, OverlapOfIdentities) {
    DRectF out(-1, -1, -1, -1);
    mapRectThroughTransform(Transform3x3(), Transform3x3(), DRectF(0, 0, 10, 10), DRectF(5, 5, 20, 20), out);
    expectRect(out, 5, 5, 10 + kDelta, 10 + kDelta);
}

TEST(MapRectThroughTransformTest, DisjointGivesZeros) {
    DRectF out(-1, -1, -1, -1);
    mapRectThroughTransform(Transform3x3(), Transform3x3(), DRectF(0, 0, 10, 10), DRectF(30, 30, 40, 40), out);
    expectRect(out, 0, 0, 0, 0);
    // Touching only at a corner: fewer than three points.
    mapRectThroughTransform(Transform3x3(), Transform3x3(), DRectF(0, 0, 10, 10), DRectF(10, 10, 20, 20), out);
    EXPECT_LT(out.right - out.left, 1e-4);
}

TEST(MapRectThroughTransformTest, RectInsideClipKeepsItsBounds) {
    DRectF out;
    mapRectThroughTransform(Transform3x3(), Transform3x3(), DRectF(2, 3, 8, 9), DRectF(0, 0, 100, 100), out);
    expectRect(out, 2, 3, 8 + kDelta, 9 + kDelta);
}

TEST(MapRectThroughTransformTest, ResultIsInTheTargetSpace) {
    // t moves content by (100, 50); u is its inverse. The clip lies in the
    // target space: only content x >= 5, y >= 5 survives.
    DRectF out;
    mapRectThroughTransform(translation(100, 50), translation(-100, -50), DRectF(0, 0, 10, 10),
                            DRectF(105, 55, 300, 300), out);
    expectRect(out, 105, 55, 110 + kDelta, 60 + kDelta);
}

TEST(IsConvexQuadTest, Cases) {
    const struct {
        const char* what;
        QPointF c[4];
        bool convex;
    } cases[] = {
        {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true},
        {"rectangle clockwise", {{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true},
        {"crossed", {{0, 0}, {10, 0}, {0, 5}, {10, 5}}, false},
        {"dart (concave)", {{0, 0}, {10, 0}, {3, 3}, {0, 10}}, false},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, true},
        {"trapezoid", {{0, 0}, {10, 0}, {8, 4}, {2, 4}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isConvexQuad(c.c[0], c.c[1], c.c[2], c.c[3]), c.convex) << c.what;
}
