// The view's and the layers' 3x3 transform: rectangle mapping, scale, the
// affine test that decides the division by w, and the inverse.

#include "app/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using Zelvo::DAffineTransform;
using Zelvo::DRectF;

namespace {

DAffineTransform entries(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                         double m32, double m33) {
    return DAffineTransform::fromEntries(m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

void expectRect(const DRectF& got, const DRectF& want) {
    EXPECT_DOUBLE_EQ(got.left, want.left);
    EXPECT_DOUBLE_EQ(got.top, want.top);
    EXPECT_DOUBLE_EQ(got.right, want.right);
    EXPECT_DOUBLE_EQ(got.bottom, want.bottom);
}

} // namespace

TEST(AffineTransform, MapRectBoundsTheFourMappedCorners) {
    DRectF out;
    // A quarter turn: (x, y) -> (-y, x).
    DAffineTransform::MapRect(entries(0, 1, 0, -1, 0, 0, 0, 0, 1), DRectF(0, 0, 10, 5), out);
    expectRect(out, DRectF(-5, 0, 0, 10));
    DAffineTransform::MapIRect(entries(2, 0, 0, 0, 3, 0, 1, -1, 1), Zelvo::Detail::RectT<int>(1, 2, 4, 6), out);
    expectRect(out, DRectF(3, 5, 9, 17));
}

TEST(AffineTransform, ScaleIsTheLengthOfTheMappedUnitVectors) {
    const double a = 0.7;
    // Scale by 2 and 3, then rotate, then move.
    const DAffineTransform t = entries(2, 0, 0, 0, 3, 0, 0, 0, 1) *
                               entries(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1) *
                               DAffineTransform::translation(40, -7);
    double sx = 0, sy = 0;
    DAffineTransform::GetScale(t, sx, sy);
    EXPECT_NEAR(sx, 2.0, 1e-12);
    EXPECT_NEAR(sy, 3.0, 1e-12);
    EXPECT_NEAR(DAffineTransform::ScaleX(t), 2.0, 1e-12);
    // A projective one divides each point by its own w.
    DAffineTransform::GetScale(entries(1, 0, 1, 0, 1, 0, 0, 0, 1), sx, sy);
    EXPECT_NEAR(sx, 0.5, 1e-12);  // (1, 0) -> (1, 0) / 2
    EXPECT_NEAR(sy, 1.0, 1e-12);
}

TEST(AffineTransform, OnlyATransformBeyondTheToleranceDividesByW) {
    struct Case {
        double m33;
        bool affine;
    };
    for (const Case& c : {Case{1 + 5e-7, true}, Case{1.001, false}}) {
        const DAffineTransform t = entries(1, 0, 0, 0, 1, 0, 0, 0, c.m33);
        EXPECT_EQ(t.isAffine(), c.affine) << c.m33;
        const QPointF p = t.map({10, 20});
        EXPECT_DOUBLE_EQ(p.x(), c.affine ? 10.0 : 10.0 / c.m33);
        EXPECT_DOUBLE_EQ(p.y(), c.affine ? 20.0 : 20.0 / c.m33);
    }
}

TEST(AffineTransform, TheInverseRoundTripsProjectivePointsAndASingularOneHasNone) {
    const DAffineTransform t = entries(1.5, 0.2, 0.001, -0.3, 0.8, 0.002, 12, -4, 1.1);
    DAffineTransform inverse;
    ASSERT_TRUE(t.Invert(inverse));
    EXPECT_FALSE(inverse.isAffine());
    for (const QPointF& p : {QPointF(0, 0), QPointF(100, 50), QPointF(-30.5, 7.25)}) {
        const QPointF back = inverse.map(t.map(p));
        EXPECT_NEAR(back.x(), p.x(), 1e-9);
        EXPECT_NEAR(back.y(), p.y(), 1e-9);
    }
    // A determinant within 1e-6 of 0: no inverse, the output untouched.
    const DAffineTransform flat = entries(1, 2, 0, 2, 4 + 1e-7, 0, 0, 0, 1);
    DAffineTransform untouched = DAffineTransform::translation(3, 4);
    EXPECT_FALSE(flat.Invert(untouched));
    EXPECT_EQ(untouched.m[6], 3);
    EXPECT_EQ(untouched.m[7], 4);
}
