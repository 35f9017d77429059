#pragma once
// Vector shapes: a named list of shapes with the placement the layer mapping
// takes over, each shape a list of move, line and cubic points with a fill
// rule and the way it combines with the shapes before it (unite, subtract,
// intersect). The painter path of each shape and the combined path of a list
// are kept in the render context, rebuilt when the change stamps they were
// made from are no longer current.
//
// Both kinds are counted and shared copy-on-write between document states:
// whoever changes one first replaces a shared object (count 2 or more) by a
// private copy. A shared shape is read on more than one thread; its lazily
// computed bounds and its flag word are guarded (a lock, an atomic word).
// The caches take no lock: a render context serves one thread at a time.
//
// A cubic is a type-2 point followed by two type-3 points (second control
// point, end point), its start the point before the type-2 point. A type-2
// point without a point before it or without two points after it counts as a
// line point in bounds, paths and flattening.
//
// Matrices are nine doubles in QTransform's order: m11, m12, m13, m21, m22,
// m23, dx, dy, m33. A matrix is affine when |m13|, |m23| and |m33 - 1| are
// at most 1e-6 (the single-precision constant); otherwise mapped points are
// divided by w = m13 x + m23 y + m33.

#include "document/LayerMapping.h"
#include "pixel/BufferMgr.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"
#include "base/RefCounted.h"
#include "base/Tagged.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {

// The render context of layer operations.
using RenderContext = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

// The point types of a shape, those of a painter path's elements.
enum ShapePointType : std::uint32_t {
    kMoveTo = 0,
    kLineTo = 1,
    kCurveTo = 2,    // first control point of a cubic
    kCurveData = 3,  // second control point, then end point
};

struct ShapePoint {
    double X = 0;
    double Y = 0;
    std::uint32_t Type = kMoveTo;
};

// How a shape combines with the shapes before it; other values unite.
enum ShapeOperation : std::uint32_t { kShapeUnite = 0, kShapeSubtract = 1, kShapeIntersect = 2 };

class Shape_Elements : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using ptr_t = CountedPtr<Shape_Elements>;

    enum FlagBits : std::uint32_t {
        kWinding = 0x2,      // fill rule: set winding, clear odd-even
        kBoundsStale = 0x8,  // the cached bounds are out of date
        kStampUnused = 0x10, // no path rebuild has used the current stamp yet
    };

    // No points, unite, odd-even, stamp 0 (never drawn until stamped).
    Shape_Elements() = default;
    // A new id and count; the operation, flags, stamp, points and cached
    // bounds of other.
    Shape_Elements(const Shape_Elements& other);
    Shape_Elements& operator=(const Shape_Elements&) = delete;
    ~Shape_Elements() override = default;

    std::uint32_t Operation = kShapeUnite;
    std::vector<ShapePoint> Points;

    std::uint32_t Flags() const { return m_flags.load(std::memory_order_acquire); }
    void SetFlags(std::uint32_t flags) { m_flags.store(flags, std::memory_order_release); }
    std::uint32_t Stamp() const { return m_stamp; }

    // After a change of the points (true): a new stamp, unless the current
    // one has not been used by a path rebuild yet, and the bounds marked out
    // of date. False only marks the bounds current.
    void SetChanged(bool changed);
    // {min x, min y, max x, max y}, recomputed when out of date. A line of
    // no width (or height) is one unit wide (or high); one point has no
    // extent, and a shape without points gives (0, 0, 0, 0).
    DRectF GetBounds() const;
    // Maps every point, then SetChanged(true).
    void Transform(const double m[9]);
    // Brings this shape's path in its "ShapeCache_%1" entry up to date;
    // answers the path.
    QPainterPath UpdatePath(RenderContext* context);
    // The outline as polylines within the tolerance (points of one polyline
    // at least two); curves are split at their midpoints until flat.
    void Flatten(std::vector<QPolygonF>& out, double tolerance) const;

    // The path of the points with the shape's fill rule.
    QPainterPath BuildPath() const;

private:
    mutable std::atomic<std::uint32_t> m_flags{kBoundsStale};
    std::uint32_t m_stamp = 0;
    mutable double m_bounds[4] = {0, 0, 0, 0};
    mutable std::mutex m_boundsLock;
};

class Shapes : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using ptr_t = CountedPtr<Shapes>;

    explicit Shapes(const char* name);
    ~Shapes() override = default;

    QString Name;
    std::vector<Shape_Elements::ptr_t> Elements;
    float Rotation = 0;
    double ScaleX = 1.0, ScaleY = 1.0;
    double ShearX = 0, ShearY = 0;
    double PerspectiveX = 0, PerspectiveY = 0;

    // A new object (count 0, new id) sharing every shape and copying the
    // name and the placement.
    Shapes* Clone() const;

    // Maps every shape, a shared one replaced by a private copy first.
    void Transform(const double m[9]);
    // Brings the combined path in the "QPath_%1" entry up to date.
    void UpdatePath(RenderContext* context);
    // The combined path of all shapes (a null context: built for the call).
    QPainterPath GetPath(RenderContext* context);
    // The content's bounding rectangle {x1, y1, x2, y2} in whole pixels,
    // {0, 0, 0, 0} without shapes.
    IRect GetBounds(RenderContext* context);
    // The mapping of content of the bounds' size grown by pad on every side,
    // with this placement, at offset (null: (0, 0)).
    void FillLayerMapping(LayerMapping& out, RenderContext* context, const IPoint* offset, int pad);

private:
    Shapes(const Shapes& other);
};

namespace Private {

// One shape's path and the stamp it was built from (0: never built).
class sShapeCache : public RefCounted<MultiThreadedLocks> {
public:
    std::uint32_t stamp = 0;
    QPainterPath path;
};

// The combined path of a list and the stamps of its shapes.
class sShapesCache : public RefCounted<MultiThreadedLocks> {
public:
    std::vector<std::uint32_t> stamps;
    QPainterPath path;
};

} // namespace Private

// Appends to out every element of in mapped through m; a cubic's control
// points and end point are mapped together.
void MapPath(const QPainterPath& in, QPainterPath& out, const double m[9]);
// The exact bounding rectangle {x, y, width, height} of the cubic p0 .. p3.
QRectF CubicBounds(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3);

} // namespace Document
} // namespace Zelvo
