#include "document/Shapes.h"

#include "base/RectRegion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Zelvo {
namespace Document {

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
// Depth of the subdivision stack of one cubic.
constexpr int kCurveStack = 32;

// Change stamps of every shape: pre-incremented, the first is 1.
std::atomic<std::uint32_t> g_stampCounter{0};

bool isAffine(const double m[9]) {
    return std::fabs(m[2]) <= kEpsilon && std::fabs(m[5]) <= kEpsilon && std::fabs(m[8] - 1) <= kEpsilon;
}

QPointF mapPoint(const double m[9], bool affine, double x, double y) {
    double nx = m[0] * x + m[3] * y + m[6];
    double ny = m[1] * x + m[4] * y + m[7];
    if (!affine) {
        const double w = m[2] * x + m[5] * y + m[8];
        nx /= w;
        ny /= w;
    }
    return QPointF(nx, ny);
}

// Whether the type-2 point at i has the point before it and the two after
// it that make it a cubic; otherwise it counts as a line point.
bool isCubicAt(const std::vector<ShapePoint>& points, std::size_t i) {
    return i >= 1 && i + 2 < points.size();
}

struct Extent {
    double minX, minY, maxX, maxY;
    void widen(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// The roots in [0, 1] of a t^2 + b t + c, each passed to f.
template <class F>
void rootsInUnit(double a, double b, double c, F&& f) {
    if (std::fabs(a) > kEpsilon) {
        const double disc = b * b - 4 * a * c;
        if (disc < 0)
            return;
        const double s = std::sqrt(disc);
        for (double t : {(-b + s) / (2 * a), (-b - s) / (2 * a)})
            if (t >= 0 && t <= 1)
                f(t);
    } else if (std::fabs(b) > kEpsilon) {
        const double t = -c / b;
        if (t >= 0 && t <= 1)
            f(t);
    }
}

QPointF cubicAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return QPointF(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x(), a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y());
}

struct Cubic {
    QPointF p[4];
};

// The two halves of a cubic at t = 0.5 (de Casteljau).
void splitCubic(const Cubic& c, Cubic& first, Cubic& second) {
    const QPointF p01 = (c.p[0] + c.p[1]) * 0.5, p12 = (c.p[1] + c.p[2]) * 0.5, p23 = (c.p[2] + c.p[3]) * 0.5;
    const QPointF p012 = (p01 + p12) * 0.5, p123 = (p12 + p23) * 0.5;
    const QPointF mid = (p012 + p123) * 0.5;
    first = Cubic{{c.p[0], p01, p012, mid}};
    second = Cubic{{mid, p123, p23, c.p[3]}};
}

// Appends the end points of the flattened cubic to the polyline.
void flattenCubic(const Cubic& curve, double tolerance, QPolygonF& polyline) {
    Cubic stack[kCurveStack];
    int top = 0;
    stack[0] = curve;
    while (top >= 0) {
        const Cubic& c = stack[top];
        const double x1 = c.p[0].x(), y1 = c.p[0].y(), x2 = c.p[1].x(), y2 = c.p[1].y();
        const double x3 = c.p[2].x(), y3 = c.p[2].y(), x4 = c.p[3].x(), y4 = c.p[3].y();
        const double dx = x4 - x1, dy = y4 - y1;
        double l = std::fabs(dx) + std::fabs(dy);
        double d;
        if (l > 1) {
            d = std::fabs(dx * (y1 - y2) - dy * (x1 - x2)) + std::fabs(dx * (y1 - y3) - dy * (x1 - x3));
        } else {
            d = std::fabs(x1 - x2) + std::fabs(y1 - y2) + std::fabs(x1 - x3) + std::fabs(y1 - y3);
            l = 1;
        }
        if (d < tolerance * l || top == kCurveStack - 1) {
            polyline.append(c.p[3]);
            --top;
            continue;
        }
        Cubic first, second;
        splitCubic(c, first, second);
        stack[top] = second;
        stack[top + 1] = first;
        ++top;
    }
}

QString shapeCacheKey(std::uint32_t tag) { return QStringLiteral("ShapeCache_%1").arg(tag, 0, 16); }

} // namespace

// --- Shape_Elements -----------------------------------------------------------

Shape_Elements::Shape_Elements(const Shape_Elements& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(other), Operation(other.Operation), Points(other.Points),
      m_flags(other.Flags()), m_stamp(other.m_stamp) {
    std::lock_guard<std::mutex> lock(other.m_boundsLock);
    std::copy(other.m_bounds, other.m_bounds + 4, m_bounds);
    m_flags.store(other.Flags(), std::memory_order_relaxed);
}

void Shape_Elements::SetChanged(bool changed) {
    if (!changed) {
        m_flags.fetch_and(~std::uint32_t(kBoundsStale), std::memory_order_acq_rel);
        return;
    }
    if (!(Flags() & kStampUnused))
        m_stamp = ++g_stampCounter;
    m_flags.fetch_or(kBoundsStale | kStampUnused, std::memory_order_acq_rel);
}

DRectF Shape_Elements::GetBounds() const {
    std::lock_guard<std::mutex> lock(m_boundsLock);
    if (Flags() & kBoundsStale) {
        Extent e{0, 0, 0, 0};
        if (!Points.empty()) {
            e = Extent{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
            std::size_t i = 1;
            while (i < Points.size()) {
                const ShapePoint& p = Points[i];
                if (p.Type == kCurveTo && isCubicAt(Points, i)) {
                    const QRectF r = CubicBounds(QPointF(Points[i - 1].X, Points[i - 1].Y), QPointF(p.X, p.Y),
                                                 QPointF(Points[i + 1].X, Points[i + 1].Y),
                                                 QPointF(Points[i + 2].X, Points[i + 2].Y));
                    e.widen(r.left(), r.top());
                    e.widen(r.left() + r.width(), r.top() + r.height());
                    i += 3;
                    continue;
                }
                if (p.Type == kMoveTo || p.Type == kLineTo || p.Type == kCurveTo)
                    e.widen(p.X, p.Y);
                ++i;
            }
            const double w = e.maxX - e.minX, h = e.maxY - e.minY;
            if (w == 0 && h > 0)
                e.maxX = e.minX + 1;
            if (h == 0 && e.maxX - e.minX > 0)
                e.maxY = e.minY + 1;
        }
        m_bounds[0] = e.minX;
        m_bounds[1] = e.minY;
        m_bounds[2] = e.maxX;
        m_bounds[3] = e.maxY;
        m_flags.fetch_and(~std::uint32_t(kBoundsStale), std::memory_order_acq_rel);
    }
    return DRectF(m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3]);
}

void Shape_Elements::Transform(const double m[9]) {
    const bool affine = isAffine(m);
    for (ShapePoint& p : Points) {
        const QPointF q = mapPoint(m, affine, p.X, p.Y);
        p.X = q.x();
        p.Y = q.y();
    }
    SetChanged(true);
}

QPainterPath Shape_Elements::BuildPath() const {
    QPainterPath path;
    path.setFillRule((Flags() & kWinding) ? Qt::WindingFill : Qt::OddEvenFill);
    bool started = false;
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const ShapePoint& p = Points[i];
        if (p.Type >= kCurveData)
            continue;
        // A path starts at its first point: a first line or curve point
        // moves there instead of drawing from the origin.
        if (p.Type == kMoveTo || !started) {
            path.moveTo(p.X, p.Y);
            started = true;
            continue;
        }
        if (p.Type == kCurveTo && isCubicAt(Points, i)) {
            path.cubicTo(p.X, p.Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X, Points[i + 2].Y);
            i += 2;
            continue;
        }
        path.lineTo(p.X, p.Y);
    }
    return path;
}

QPainterPath Shape_Elements::UpdatePath(RenderContext* context) {
    if (!context)
        return BuildPath();
    Private::sShapeCache* cache = context->GetCache<Private::sShapeCache>(shapeCacheKey(tag()), true);
    if (!cache)
        return BuildPath();
    if (cache->stamp == m_stamp)
        return cache->path;
    m_flags.fetch_and(~std::uint32_t(kStampUnused), std::memory_order_acq_rel);
    cache->path = BuildPath();
    cache->stamp = m_stamp;
    return cache->path;
}

void Shape_Elements::Flatten(std::vector<QPolygonF>& out, double tolerance) const {
    out.clear();
    if (Points.empty())
        return;
    QPolygonF current;
    auto close = [&] {
        if (current.size() >= 2)
            out.push_back(current);
        current = QPolygonF();
        current.reserve(16);
    };
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const ShapePoint& p = Points[i];
        if (p.Type == kMoveTo) {
            close();
            current.append(QPointF(p.X, p.Y));
        } else if (p.Type == kLineTo || (p.Type == kCurveTo && !isCubicAt(Points, i))) {
            current.append(QPointF(p.X, p.Y));
        } else if (p.Type == kCurveTo) {
            const Cubic c{{QPointF(Points[i - 1].X, Points[i - 1].Y), QPointF(p.X, p.Y),
                           QPointF(Points[i + 1].X, Points[i + 1].Y), QPointF(Points[i + 2].X, Points[i + 2].Y)}};
            flattenCubic(c, tolerance, current);
            i += 2;
        }
    }
    close();
}

// --- Shapes -------------------------------------------------------------------

Shapes::Shapes(const char* name) : Name(QString::fromUtf8(name)) {}

Shapes::Shapes(const Shapes& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(other), Name(other.Name), Elements(other.Elements),
      Rotation(other.Rotation), ScaleX(other.ScaleX), ScaleY(other.ScaleY), ShearX(other.ShearX),
      ShearY(other.ShearY), PerspectiveX(other.PerspectiveX), PerspectiveY(other.PerspectiveY) {}

Shapes* Shapes::Clone() const { return new Shapes(*this); }

void Shapes::Transform(const double m[9]) {
    for (Shape_Elements::ptr_t& shape : Elements) {
        if (!shape)
            continue;
        if (shape->refCount() >= 2)
            shape = Shape_Elements::ptr_t(new Shape_Elements(*shape));
        shape->Transform(m);
    }
}

void Shapes::UpdatePath(RenderContext* context) {
    if (!context)
        return;
    Private::sShapesCache* cache = context->GetCache<Private::sShapesCache>(QStringLiteral("QPath_%1").arg(Name), true);
    if (!cache)
        return;
    if (cache->stamps.size() == Elements.size()) {
        bool current = true;
        for (std::size_t i = 0; i < Elements.size() && current; ++i)
            current = Elements[i] && cache->stamps[i] == Elements[i]->Stamp();
        if (current)
            return;
    }
    cache->stamps.assign(Elements.size(), 0);
    QPainterPath accumulated;
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        Shape_Elements* shape = Elements[i].get();
        if (!shape)
            continue;
        cache->stamps[i] = shape->Stamp();
        const QPainterPath p = shape->UpdatePath(context);
        if (shape->Points.empty())
            continue;
        const bool bothWinding = accumulated.fillRule() == Qt::WindingFill && p.fillRule() == Qt::WindingFill;
        if (accumulated.isEmpty()) {
            accumulated = QPainterPath();
            accumulated.setFillRule(p.fillRule());
            accumulated.addPath(p);
        } else if (shape->Operation == kShapeIntersect) {
            accumulated = accumulated.intersected(p);
        } else if (shape->Operation == kShapeSubtract) {
            if (bothWinding && accumulated.controlPointRect().intersects(p.controlPointRect()) &&
                accumulated.contains(p))
                accumulated.addPath(p);
            else
                accumulated = accumulated.subtracted(p);
        } else if (bothWinding) {
            accumulated.addPath(p);
        } else {
            accumulated = accumulated.united(p);
        }
    }
    cache->path = accumulated;
}

QPainterPath Shapes::GetPath(RenderContext* context) {
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    UpdatePath(context);
    Private::sShapesCache* cache = context->GetCache<Private::sShapesCache>(QStringLiteral("QPath_%1").arg(Name), false);
    return cache ? cache->path : QPainterPath();
}

IRect Shapes::GetBounds(RenderContext* context) {
    if (Elements.empty())
        return IRect(0, 0, 0, 0);
    Zelvo::Detail::RectRegion region;
    bool combined = false;
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        if (!Elements[i])
            continue;
        const DRectF b = Elements[i]->GetBounds();
        const IRect r(int(std::floor(b.left)), int(std::floor(b.top)), int(std::ceil(b.right)),
                      int(std::ceil(b.bottom)));
        if (i == 0) {
            region.assign(r);
        } else if (Elements[i]->Operation == kShapeSubtract || Elements[i]->Operation == kShapeIntersect) {
            combined = true;
            break;
        } else {
            region.add(r);
        }
    }
    if (combined) {
        const QRectF r = GetPath(context).boundingRect();
        return IRect(int(std::floor(r.x())), int(std::floor(r.y())), int(std::ceil(r.x() + r.width())),
                     int(std::ceil(r.y() + r.height())));
    }
    return region.bounds();
}

void Shapes::FillLayerMapping(LayerMapping& out, RenderContext* context, const IPoint* offset, int pad) {
    out.Reset();
    const IRect b = GetBounds(context);
    const QSize size(b.right - b.left + 2 * pad, b.bottom - b.top + 2 * pad);
    out.angle = Rotation;
    out.scale = QPointF(ScaleX, ScaleY);
    out.shear = QPointF(ShearX, ShearY);
    out.perspective = QPointF(PerspectiveX, PerspectiveY);
    out.Set(offset ? *offset : IPoint(), size);
}

// --- free functions -------------------------------------------------------------

void MapPath(const QPainterPath& in, QPainterPath& out, const double m[9]) {
    const bool affine = isAffine(m);
    const int n = in.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = in.elementAt(i);
        const QPointF p = mapPoint(m, affine, e.x, e.y);
        if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            const QPainterPath::Element& c2 = in.elementAt(i + 1);
            const QPainterPath::Element& end = in.elementAt(i + 2);
            out.cubicTo(p, mapPoint(m, affine, c2.x, c2.y), mapPoint(m, affine, end.x, end.y));
            i += 2;
        } else if (e.type == QPainterPath::MoveToElement) {
            out.moveTo(p);
        } else {
            out.lineTo(p);
        }
    }
}

QRectF CubicBounds(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3) {
    Extent e{std::min(p0.x(), p3.x()), std::min(p0.y(), p3.y()), std::max(p0.x(), p3.x()), std::max(p0.y(), p3.y())};
    auto widenAt = [&](double t) {
        const QPointF q = cubicAt(p0, p1, p2, p3, t);
        e.widen(q.x(), q.y());
    };
    for (int axis = 0; axis < 2; ++axis) {
        const double c0 = axis ? p0.y() : p0.x(), c1 = axis ? p1.y() : p1.x();
        const double c2 = axis ? p2.y() : p2.x(), c3 = axis ? p3.y() : p3.x();
        const double a = 3 * (-c0 + 3 * c1 - 3 * c2 + c3);
        const double b = 6 * (c0 - 2 * c1 + c2);
        const double c = 3 * (c1 - c0);
        rootsInUnit(a, b, c, widenAt);
    }
    return QRectF(e.minX, e.minY, e.maxX - e.minX, e.maxY - e.minY);
}

} // namespace Document
} // namespace Zelvo
