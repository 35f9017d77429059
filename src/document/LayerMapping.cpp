/*
 * Converts between placement parameters and matrices: linearPart multiplies the factors without
 * translation, Update appends the translation and computes the inverse, and Decompose recovers
 * parameters from a finished matrix. Set drives the chain in a fixed order, since FitOffset reads
 * the rect and pivot and Update reads the translation. Assigning a parameter directly leaves
 * forward and inverse as they were until Update runs.
 */
#include "document/LayerMapping.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {

namespace {

// The single-precision threshold, widened to double.
constexpr double kEps = double(1e-6f);
constexpr double kDegrees = 57.29577951308232;

DAffineTransform fromEntries(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                             double m21, double m22) {
    return DAffineTransform::fromEntries(m00, m01, m02, m10, m11, m12, m20, m21, m22);
}

// The negated comparison makes NaN count as near zero, so Decompose rejects a matrix whose divisor
// or determinant is NaN.
bool nearZero(double v) { return !(std::fabs(v) > kEps); }

} // namespace

void LayerMapping::Reset() { *this = LayerMapping(); }

DAffineTransform LayerMapping::linearPart() const {
    // The pivot moves to the origin first, so that every later factor acts about it. Factors that
    // are neutral within the threshold are skipped.
    DAffineTransform t = fromEntries(1, 0, 0, 0, 1, 0, -pivot.x(), -pivot.y(), 1);
    if (!(nearZero(scale.x() - 1) && nearZero(scale.y() - 1)))
        t = t * fromEntries(scale.x(), 0, 0, 0, scale.y(), 0, 0, 0, 1);
    if (!(nearZero(shear.x()) && nearZero(shear.y())))
        t = t * fromEntries(1, shear.y(), 0, shear.x(), 1, 0, 0, 0, 1);
    if (!(nearZero(perspective.x()) && nearZero(perspective.y())))
        t = t * fromEntries(1, 0, perspective.x(), 0, 1, perspective.y(), 0, 0, 1);
    if (std::fabs(angle) > 1e-6f) {
        const double a = double(angle) * M_PI / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        t = t * fromEntries(c, s, 0, -s, c, 0, 0, 0, 1);
    }
    return t;
}

void LayerMapping::Update() {
    forward = linearPart() * DAffineTransform::translation(translation.x(), translation.y());
    if (!forward.Invert(inverse)) {
        // No inverse: nothing may be resampled through this mapping.
        inverse = DAffineTransform();
        // The invalid rect makes IsUnset true. Update never restores it, so correcting the
        // parameters is not enough; Set has to place the content again.
        rect = IRect(0, 0, -1, -1);
    }
}

QPointF LayerMapping::FitOffset() const {
    if (IsUnset())
        return QPointF(0, 0);
    // Without any factor the box starts at -pivot, so the pivot itself is the offset: 100 x 50
    // content gives (50, 25).
    const bool identity = std::fabs(angle) <= 1e-6f && nearZero(shear.x()) && nearZero(shear.y()) &&
                          nearZero(perspective.x()) && nearZero(perspective.y()) && nearZero(scale.x() - 1) &&
                          nearZero(scale.y() - 1);
    if (identity)
        return pivot;
    DRectF box;
    DAffineTransform::MapRect(linearPart(), DRectF(0, 0, rect.width(), rect.height()), box);
    return QPointF(-box.left, -box.top);
}

void LayerMapping::Set(const IPoint& offset, const QSize& size) {
    rect = IRect(offset.x, offset.y, offset.x + size.width(), offset.y + size.height());
    pivot = QPointF(size.width() * 0.5, size.height() * 0.5);
    // With default parameters, 100 x 50 content at (10, 20) gets translation (60, 45), and its
    // corner maps through (-50, -25) back to (10, 20).
    translation = FitOffset() + QPointF(offset.x, offset.y);
    Update();
}

void LayerMapping::MapRect(DRectF& out, const LayerMapping& mapping, const DRectF& r) {
    DAffineTransform::MapRect(mapping.forward, r, out);
}

bool LayerMapping::Decompose(TransformParams& out, const DAffineTransform& matrix) {
    double m[9];
    std::copy(matrix.m, matrix.m + 9, m);
    if (nearZero(m[8]))
        return false;
    if (!nearZero(m[8] - 1)) {
        const double w = m[8];
        for (double& v : m)
            v /= w;
    }
    DAffineTransform normalisedMatrix;
    std::copy(m, m + 9, normalisedMatrix.m);
    // A singular transform has no parameters (and no inverse to render with).
    if (nearZero(normalisedMatrix.determinant()))
        return false;

    const double tx = m[6], ty = m[7];
    out.translationX = tx;
    out.translationY = ty;
    out.perspectiveA = m[2];
    out.perspectiveB = m[5];
    // The appended translation added tx and ty times the third column to the first two; this takes
    // it out again.
    const double ax = m[0] - m[2] * tx, ay = m[1] - m[2] * ty;
    const double bx = m[3] - m[5] * tx, by = m[4] - m[5] * ty;
    const double d = ax * by - bx * ay;
    if (nearZero(d))
        return false;

    double scaleX, scaleY, shearX, shearY, dirX, dirY;
    // One shear is enough to describe any remaining 2 x 2 part, so each branch fixes the other at
    // 0. A quarter turn with rows (0, 1) and (-1, 0) takes the second branch and yields scales 1
    // and angle 90.
    if (std::fabs(bx) > kEps && std::fabs(by) > kEps) {
        shearY = 0;
        scaleX = std::hypot(ax, ay);
        const double c = ax / scaleX, s = ay / scaleX;
        shearX = (c * bx + s * by) / (c * by - s * bx);
        scaleY = by / (s * shearX + c);
        dirX = c;
        dirY = s;
    } else {
        shearX = 0;
        scaleY = std::hypot(bx, by);
        const double u = bx / scaleY, v = by / scaleY;
        shearY = (ax * u + ay * v) / (ax * v - ay * u);
        // The determinant form: a.x / (u shear.y + v) is 0 / 0 for an exact
        // quarter turn.
        scaleX = ax * v - ay * u;
        // The angle of the rotation that takes (0, 1) to (u, v).
        dirX = v;
        dirY = -u;
    }
    // Negating both scales and the direction leaves the product unchanged, as the extra half turn
    // cancels the signs.
    if (d < 0) {
        scaleX = -scaleX;
        scaleY = -scaleY;
        dirX = -dirX;
        dirY = -dirY;
    }
    out.angle = std::atan2(dirY, dirX) * kDegrees;
    out.scaleX = scaleX;
    out.scaleY = scaleY;
    out.shearX = shearX;
    out.shearY = shearY;
    // Scale and shear also act on the third column, so the perspective terms are solved back
    // through them.
    const double pa = m[2] / scaleX, pb = m[5] / scaleY;
    const double k = 1 - shearX * shearY;
    out.perspectiveA = (pa - shearY * pb) / k;
    out.perspectiveB = (pb - shearX * pa) / k;
    return true;
}

} // namespace Document
} // namespace Zelvo
