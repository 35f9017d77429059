#pragma once
// The 3x3 double transform through which overlays, image shapes, outlines,
// texture tiles and layer content are mapped: the nine entries of
// Transform3x3 (row vectors; only a non-affine transform divides by w) and
// two further words that the operations here leave at 0 and carry along.

#include "app/Utils.h"
#include "base/Rect.h"

namespace Zelvo {

struct DAffineTransform : Transform3x3 {
    double extra[2] = {0, 0};

    // A applied first, then B.
    DAffineTransform operator*(const DAffineTransform& b) const;
    double determinant() const;
    // The inverse (the adjugate over the determinant); false, out untouched,
    // when the determinant is within 1e-6 of 0: such a transform has none.
    bool Invert(DAffineTransform& out) const;
    static DAffineTransform translation(double dx, double dy);
    static DAffineTransform fromEntries(double m11, double m12, double m13, double m21, double m22, double m23,
                                        double m31, double m32, double m33);

    // The bounding rectangle of the four mapped corners (left, top), (right,
    // top), (right, bottom), (left, bottom).
    static void MapRect(const DAffineTransform& t, const DRectF& r, DRectF& out);
    static void MapIRect(const DAffineTransform& t, const Detail::RectT<int>& r, DRectF& out);
    // The lengths of the mapped unit vectors: sx from (0, 0) to (1, 0), sy to
    // (0, 1), each point divided by its own w when the transform is not affine.
    static void GetScale(const DAffineTransform& t, double& sx, double& sy);
    static double ScaleX(const DAffineTransform& t);
};

} // namespace Zelvo
