#pragma once
// Placement of layer content in the document: the content rectangle, the
// transform parameters (rotation, scale, shear, perspective and translation
// about the centre of the content) and the two transforms computed from them,
// content pixels to document pixels (forward) and back (inverse).
//
// Transforms act on row vectors: (x, y) maps to (x m00 + y m10 + m20,
// x m01 + y m11 + m21), divided by x m02 + y m12 + m22 unless the transform
// is affine. A product A * B applies A first.

#include "app/AffineTransform.h"
#include "app/Utils.h"
#include "base/Rect.h"

#include <QPointF>
#include <QSize>

namespace Zelvo {
namespace Document {

// The transform of the document model is the application's (the name stays
// here as an alias).
using DAffineTransform = Zelvo::DAffineTransform;

// The result of LayerMapping::Decompose.
struct TransformParams {
    double translationX = 0, translationY = 0;
    double angle = 0;  // degrees
    double scaleX = 1, scaleY = 1;
    double shearX = 0, shearY = 0;
    double perspectiveA = 0, perspectiveB = 0;
};

// A mapping is unset when its rect is not valid and x2 or y2 is negative, as
// after Reset; an empty rect at non-negative coordinates is not unset.
inline bool IsUnset(const IRect& r) { return r.isEmpty() && (r.right < 0 || r.bottom < 0); }

class LayerMapping {
public:
    IRect rect{0, 0, -1, -1};
    QPointF pivot{0, 0};
    float angle = 0;
    QPointF scale{1, 1};
    QPointF shear{0, 0};
    QPointF translation{0, 0};
    QPointF perspective{0, 0};
    DAffineTransform forward;
    DAffineTransform inverse;

    void Reset();
    // Places content of the size at the offset: the transformed content's
    // bounding box starts at the offset.
    void Set(const IPoint& offset, const QSize& size);
    // Recomputes forward and inverse from the parameters. A forward transform
    // whose determinant is within 1e-6 of 0 has no inverse: the mapping
    // becomes unset then.
    void Update();
    // The translation that puts the transformed content's bounding box at the origin.
    QPointF FitOffset() const;
    bool IsUnset() const { return Document::IsUnset(rect); }

    static void MapRect(DRectF& out, const LayerMapping& mapping, const DRectF& r);
    // Parameters of a transform whose pivot is the origin. False, out possibly
    // partly written, for a singular or degenerate transform.
    static bool Decompose(TransformParams& out, const DAffineTransform& m);

private:
    // Tc Sc Sh P R: the transform without its translation.
    DAffineTransform linearPart() const;
};

} // namespace Document
} // namespace Zelvo
