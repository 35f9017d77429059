/*
 * Geometry for transformed rectangles and corner quadrilaterals, plus a scoped signal blocker. The
 * sign of edgeValue, telling on which side of an edge a point lies, underlies both the inside test
 * and the convexity test. The bounding box is built by collecting the corners of the cut shape,
 * mapping each one and growing a box around them.
 */
#include "app/Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zelvo {

namespace {
// The single-precision constants, widened to double.
constexpr double kEps = double(1e-6f);
constexpr double kDelta = double(1e-5f);

// The edge value of p against the edge a -> b: its sign tells the side.
double edgeValue(const QPointF& p, const QPointF& a, const QPointF& b) {
    return (p.y() - a.y()) * (b.x() - a.x()) - (p.x() - a.x()) * (b.y() - a.y());
}

// Inside means the same side of all four edges, so either winding works. For the square (0,0) to
// (10,10), the point (5,5) gives 50 four times.
bool insideQuad(const QPointF& p, const QPointF (&c)[4]) {
    int negative = 0;
    for (int k = 0; k < 4; ++k)
        if (edgeValue(p, c[k], c[(k + 1) & 3]) < 0) ++negative;
    return negative == 0 || negative == 4;
}
} // namespace

SignalBlocker::SignalBlocker(QObject* object) {
    // With nested blockers on one object, the inner one records nothing, so only the outer one
    // unblocks.
    if (object && !object->signalsBlocked()) {
        m_objects.append(QPointer<QObject>(object));
        object->blockSignals(true);
    }
}

SignalBlocker::~SignalBlocker() {
    for (const QPointer<QObject>& o : m_objects)
        if (o) o->blockSignals(false);
}

bool Transform3x3::isAffine() const {
    // Perspective terms within 1e-6 count as none, and map then skips the division.
    return !(std::fabs(m[2]) > kEps || std::fabs(m[5]) > kEps || std::fabs(m[8] - 1.0) > kEps);
}

QPointF Transform3x3::map(const QPointF& p) const {
    double x = p.x() * m[0] + p.y() * m[3] + m[6];
    double y = p.x() * m[1] + p.y() * m[4] + m[7];
    if (!isAffine()) {
        const double w = p.x() * m[2] + p.y() * m[5] + m[8];
        x /= w;
        y /= w;
    }
    return QPointF(x, y);
}

void mapRectThroughTransform(const Transform3x3& t, const Transform3x3& u, const DRectF& r, const DRectF& s,
                             DRectF& out) {
    const QPointF R[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const QPointF Q[4] = {u.map({s.left, s.top}), u.map({s.right, s.top}), u.map({s.right, s.bottom}),
                          u.map({s.left, s.bottom})};

    std::vector<QPointF> points;
    // At most 4 + 4 corners and 4 x 4 edge crossings.
    points.reserve(24);
    for (int i = 0; i < 4; ++i) {
        if (insideQuad(Q[i], R)) points.push_back(t.map(Q[i]));
        if (insideQuad(R[i], Q)) points.push_back(t.map(R[i]));
        const QPointF& ri = R[i];
        const QPointF e = R[(i + 3) & 3] - ri;
        for (int j = 0; j < 4; ++j) {
            const QPointF f = Q[(j + 3) & 3] - Q[j];
            const QPointF d = ri - Q[j];
            const double den = e.x() * f.y() - f.x() * e.y();
            // Parallel edges have no single crossing; the negated test also skips NaN.
            if (!(std::fabs(den) > kEps)) continue;
            const double uu = (e.x() * d.y() - e.y() * d.x()) / den;
            const double tt = (f.x() * d.y() - d.x() * f.y()) / den;
            // The edges meet where ri + tt * e equals Q[j] + uu * f; both factors within 0 to 1
            // put that point on both edges.
            if (uu >= 0 && uu <= 1 && tt >= 0 && tt <= 1)
                points.push_back(t.map(QPointF(ri.x() + tt * e.x(), ri.y() + tt * e.y())));
        }
    }

    if (points.size() < 3) {
        out = DRectF(0, 0, 0, 0);
        return;
    }

    const QPointF p0 = points[0];
    QPointF p1 = points[1];
    // Gives the starting box some width and height: (2,3) and (2,7) start as x from 2 to 2.00001.
    // The right and bottom edges may thus lie kDelta beyond the outermost point.
    if (p1.x() == p0.x()) p1.setX(p1.x() + kDelta);
    if (p1.y() == p0.y()) p1.setY(p1.y() + kDelta);
    double minX = std::min(p0.x(), p1.x()), maxX = std::max(p0.x(), p1.x());
    double minY = std::min(p0.y(), p1.y()), maxY = std::max(p0.y(), p1.y());
    for (size_t k = 2; k < points.size(); ++k) {
        const QPointF& p = points[k];
        if (!(maxX > minX) || !(maxY > minY)) {
            minX = p.x();
            minY = p.y();
            maxX = p.x() + kDelta;
            maxY = p.y() + kDelta;
        } else {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x() + kDelta);
            maxY = std::max(maxY, p.y() + kDelta);
        }
    }
    out = DRectF(minX, minY, maxX, maxY);
}

bool isConvexQuad(const QPointF& c0, const QPointF& c1, const QPointF& c2, const QPointF& c3) {
    const QPointF c[4] = {c0, c1, c2, c3};
    double reference = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF& a = c[i];
        const QPointF& b = c[(i + 1) & 3];
        // Compares both corners off each edge, which also catches crossed sides: (0,0), (1,1),
        // (1,0), (0,1) gives -1 and then 1 on the first edge, so the result is false.
        for (int k = 2; k < 4; ++k) {
            const double v = edgeValue(c[(i + k) & 3], a, b);
            if (v == 0) continue;
            if (reference == 0)
                reference = v;
            else if (v * reference < 0)
                return false;
        }
    }
    return true;
}

} // namespace Zelvo
