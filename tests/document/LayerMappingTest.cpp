// Layer geometry against QTransform: placement, composition of the
// parameters, the inverse, decomposition back into parameters, and the
// mappings a layer gives of its content and mask.

#include "DocTestSupport.h"

#include "document/LayerMapping.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <random>

using namespace DocTest;

namespace {

// Checks the layer transform matrices by building the same transforms with QTransform and
// comparing them entry by entry. oracle() rebuilds a matrix from the mapping's parameters, and
// expectSameMatrix() does the comparing. Set() is used where offset and size decide the placement,
// Update() where the translation is given directly; one of them has to run after the parameters
// are assigned and before the matrices are read. Later tests take matrices apart with Decompose()
// and ask layers for the mappings of their content and mask.
QTransform toQt(const DAffineTransform& t) {
    const double* m = t.m;
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

void expectSameMatrix(const QTransform& a, const QTransform& b, double tolerance) {
    const double x[9] = {a.m11(), a.m12(), a.m13(), a.m21(), a.m22(), a.m23(), a.m31(), a.m32(), a.m33()};
    const double y[9] = {b.m11(), b.m12(), b.m13(), b.m21(), b.m22(), b.m23(), b.m31(), b.m32(), b.m33()};
    // The tolerance is absolute for entries up to 1 and relative above: with 1e-9, an entry of 500
    // may be off by 5e-7.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x[i], y[i], tolerance * std::max(1.0, std::fabs(y[i]))) << "entry " << i;
}

// The same composition written with Qt's operations.
QTransform oracle(const LayerMapping& m) {
    // Qt multiplies row vectors from the left, so the leftmost factor acts first: pivot to the
    // origin, scale, shear, perspective, rotation, translation. Swapping two factors generally
    // gives another matrix.
    QTransform t = QTransform::fromTranslate(-m.pivot.x(), -m.pivot.y());
    t = t * QTransform::fromScale(m.scale.x(), m.scale.y());
    t = t * QTransform(1, m.shear.y(), 0, m.shear.x(), 1, 0, 0, 0, 1);
    t = t * QTransform(1, 0, m.perspective.x(), 0, 1, m.perspective.y(), 0, 0, 1);
    // Rotated in a matrix of its own: rotate() called on t would put the turn before the steps
    // already in t.
    QTransform r;
    r.rotate(double(m.angle));
    t = t * r;
    return t * QTransform::fromTranslate(m.translation.x(), m.translation.y());
}

TEST(LayerMapping, PlacementWithoutParametersIsAMove) {
    LayerMapping m;
    EXPECT_TRUE(m.IsUnset());
    m.Set(IPoint(5, 7), QSize(10, 20));
    EXPECT_FALSE(m.IsUnset());
    EXPECT_EQ(m.rect, IRect(5, 7, 15, 27));
    // The pivot is the content's centre and the translation is that plus the offset, (10, 17).
    // Moving by -pivot and then by the translation leaves exactly the offset (5, 7).
    EXPECT_EQ(m.pivot, QPointF(5, 10));
    EXPECT_EQ(m.translation, QPointF(10, 17));
    expectSameMatrix(toQt(m.forward), QTransform::fromTranslate(5, 7), 1e-12);
    expectSameMatrix(toQt(m.inverse), QTransform::fromTranslate(-5, -7), 1e-12);

    LayerMapping tiny;
    // A real turn of 1e-7 degrees would put about 1.7e-9 into the matrix, far above the tolerance,
    // so such an angle has to be treated as none.
    tiny.angle = 1e-7f;
    tiny.Set(IPoint(5, 7), QSize(10, 20));
    expectSameMatrix(toQt(tiny.forward), QTransform::fromTranslate(5, 7), 1e-12);

    EXPECT_TRUE(IsUnset(IRect(0, 0, -1, -1)));
    EXPECT_FALSE(IsUnset(IRect(3, 3, 3, 3)));
    EXPECT_FALSE(IsUnset(IRect(0, 0, 1, 1)));
}

// Turned about its centre (5, 10), the 10 by 20 content would cover x -5 to 15 and y 5 to 15.
// Set() has to shift it by (5, -5) so that the box starts at the offset.
TEST(LayerMapping, QuarterTurnFitsItsBoxAtTheOffset) {
    LayerMapping m;
    m.angle = 90;
    m.Set(IPoint(0, 0), QSize(10, 20));
    DRectF box;
    LayerMapping::MapRect(box, m, DRectF(0, 0, 10, 20));
    EXPECT_NEAR(box.left, 0, 1e-9);
    EXPECT_NEAR(box.top, 0, 1e-9);
    EXPECT_NEAR(box.right, 20, 1e-9);
    EXPECT_NEAR(box.bottom, 10, 1e-9);
}

TEST(LayerMapping, ComposesAsQtDoesAndInverts) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 200; ++i) {
        LayerMapping m;
        m.angle = static_cast<float>(u(rng) * 180);
        m.scale = QPointF(0.2 + std::fabs(u(rng)) * 3, 0.2 + std::fabs(u(rng)) * 3);
        m.shear = QPointF(u(rng) * 0.5, i % 3 ? 0.0 : u(rng) * 0.5);
        m.perspective = i % 2 ? QPointF(u(rng) * 1e-3, u(rng) * 1e-3) : QPointF();
        m.Set(IPoint(int(u(rng) * 100), int(u(rng) * 100)), QSize(30 + i, 20 + i / 2));
        SCOPED_TRACE(i);
        // The oracle takes the translation Set() worked out, so this checks the composition alone;
        // the box check below covers the placement.
        expectSameMatrix(toQt(m.forward), oracle(m), 1e-12);
        expectSameMatrix(toQt(m.forward) * toQt(m.inverse), QTransform(), 1e-9);
        // The transformed content's box starts at the offset.
        DRectF box;
        LayerMapping::MapRect(box, m, DRectF(0, 0, m.rect.width(), m.rect.height()));
        if (m.perspective.isNull()) {
            EXPECT_NEAR(box.left, m.rect.left, 1e-9);
            EXPECT_NEAR(box.top, m.rect.top, 1e-9);
        }
    }
}

TEST(LayerMapping, DecomposeRecomposesToTheSameMatrix) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 500; ++i) {
        LayerMapping m;
        m.angle = static_cast<float>(u(rng) * 180);
        m.scale = QPointF((0.3 + std::fabs(u(rng)) * 3) * (i % 4 == 1 ? -1 : 1), 0.3 + std::fabs(u(rng)) * 3);
        m.shear = i % 2 ? QPointF(u(rng) * 0.7, 0) : QPointF(0, u(rng) * 0.7);
        m.perspective = i % 3 ? QPointF() : QPointF(u(rng) * 1e-3, u(rng) * 1e-3);
        m.translation = QPointF(u(rng) * 500, u(rng) * 500);
        m.Update();
        TransformParams p;
        SCOPED_TRACE(i);
        // Angle, two scales and two shears are five numbers for the four entries of the linear
        // part, so different parameters can describe one matrix. That is why the recomposed matrix
        // is compared and not the parameters.
        ASSERT_TRUE(LayerMapping::Decompose(p, m.forward));
        // Recomposed in double precision (the record keeps its angle in single).
        const double a = p.angle * M_PI / 180.0;
        // There is no pivot step: the translation comes straight from entries 6 and 7 of the
        // matrix, which already include the pivot.
        const QTransform back = QTransform::fromScale(p.scaleX, p.scaleY) *
                                QTransform(1, p.shearY, 0, p.shearX, 1, 0, 0, 0, 1) *
                                QTransform(1, 0, p.perspectiveA, 0, 1, p.perspectiveB, 0, 0, 1) *
                                QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0) *
                                QTransform::fromTranslate(p.translationX, p.translationY);
        expectSameMatrix(back, toQt(m.forward), 1e-9);
    }

    LayerMapping plain;
    plain.scale = QPointF(2, 3);
    plain.angle = 30;
    plain.translation = QPointF(4, 5);
    plain.Update();
    TransformParams p;
    ASSERT_TRUE(LayerMapping::Decompose(p, plain.forward));
    EXPECT_NEAR(p.scaleX, 2, 1e-9);
    EXPECT_NEAR(p.scaleY, 3, 1e-9);
    EXPECT_NEAR(p.angle, 30, 1e-5);
    EXPECT_NEAR(p.shearX, 0, 1e-9);
    EXPECT_NEAR(p.shearY, 0, 1e-9);
    EXPECT_EQ(p.translationX, plain.forward.m[6]);
    EXPECT_EQ(p.translationY, plain.forward.m[7]);
}

TEST(LayerMapping, DegenerateMatricesHaveNoParameters) {
    DAffineTransform quarter;
    // A quarter turn has 0 as its first entry, so dividing by that entry would give infinity or
    // NaN.
    const double q[9] = {0, 1, 0, -1, 0, 0, 3, 4, 1};
    std::copy(q, q + 9, quarter.m);
    TransformParams p;
    ASSERT_TRUE(LayerMapping::Decompose(p, quarter));
    for (double v : {p.angle, p.scaleX, p.scaleY, p.shearX, p.shearY, p.perspectiveA, p.perspectiveB})
        EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(p.angle, 90, 1e-12);
    EXPECT_NEAR(p.scaleX, 1, 1e-12);
    EXPECT_NEAR(p.scaleY, 1, 1e-12);

    DAffineTransform flat = quarter;
    flat.m[8] = 0;
    EXPECT_FALSE(LayerMapping::Decompose(p, flat));

    LayerMapping zero;
    // A zero scale flattens the content to a line. There is no inverse, and Set() leaves the
    // mapping unset even with a valid offset and size.
    zero.scale = QPointF(0, 1);
    zero.Set(IPoint(0, 0), QSize(10, 10));
    EXPECT_TRUE(zero.IsUnset());
    EXPECT_FALSE(LayerMapping::Decompose(p, zero.forward));
}

TEST(LayerMapping, LayersMapTheirWholePlaneOrNothing) {
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(0x201C), kTypeU8, 100, 50);
    layer->SetPosition(IPoint(10, 10));
    EXPECT_EQ(layer->GetLayerMapping(true).rect, IRect(10, 10, 110, 60));
    EXPECT_EQ(layer->GetLayerMapping(false).rect, IRect(0, 0, 100, 50));
    EXPECT_TRUE(RasterLayer().GetLayerMapping(true).IsUnset());

    EXPECT_TRUE(layer->GetMaskMapping(true).IsUnset());
    DataChannel::ptr_t mask(new DataChannel(40, 30, kTypeU8));
    const std::uint8_t v = 1;
    // One painted pixel is enough: the mapping covers the whole 40 by 30 channel, so from (-3, 4)
    // it ends at (37, 34) whatever the painted bounds are.
    mask->fill(IRect(5, 5, 6, 6), &v);
    layer->SetMask(mask);
    layer->SetMaskPosition(IPoint(-3, 4));
    EXPECT_EQ(layer->GetMaskMapping(true).rect, IRect(-3, 4, 37, 34));
    EXPECT_EQ(layer->GetMaskMapping(false).rect, IRect(0, 0, 40, 30));
}

} // namespace
