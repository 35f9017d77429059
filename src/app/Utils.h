#pragma once
// Small helpers shared by the document model and the preset panels.

#include "base/Rect.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

namespace Zelvo {

// Blocks an object's signals for the lifetime of the blocker. An object whose
// signals are already blocked is left alone (and stays blocked afterwards);
// an object deleted meanwhile is skipped when the blocker ends.
class SignalBlocker {
public:
    explicit SignalBlocker(QObject* object);
    ~SignalBlocker();
    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    QList<QPointer<QObject>> m_objects;
};

// A 3x3 projective transform of doubles in row order m00 m01 m02 / m10 m11
// m12 / m20 m21 m22, used with row vectors: (x, y) maps to
// (x m00 + y m10 + m20, x m01 + y m11 + m21), divided by x m02 + y m12 + m22
// only when the transform is not affine.
struct Transform3x3 {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static Transform3x3 identity() { return Transform3x3(); }
    bool isAffine() const;
    QPointF map(const QPointF& p) const;
};

using DRectF = Detail::RectT<double>;  // left, top, right, bottom

// Bounding box, after t, of the part of r that lies inside the quadrilateral
// u(s). With u the inverse of t this is the bounding box of t(r) cut to s.
// Fewer than three points in the cut give the rectangle of four zeros.
void mapRectThroughTransform(const Transform3x3& t, const Transform3x3& u, const DRectF& r, const DRectF& s,
                             DRectF& out);

// Whether the four corners, taken in order, form a convex quadrilateral.
// Collinear corners (zero turns) never count against it.
bool isConvexQuad(const QPointF& c0, const QPointF& c1, const QPointF& c2, const QPointF& c3);

} // namespace Zelvo
