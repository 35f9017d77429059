/*
 * Works out the geometry around resampling: where a rectangle lands under a matrix, how much
 * source one destination pixel spans, and which source block has to be read. A matrix is inverted
 * first, because the bounds and the reduction factors take both directions. Without perspective
 * one footprint serves the whole image; with it, the footprint is measured again at a given pixel.
 * Nothing is kept between calls, so the results depend on the arguments alone.
 */
#include "document/LayerSampling.h"

#include "app/Utils.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {
namespace Detail {

namespace {

// Mapped bounds are kept well inside the int range.
constexpr double kCoordinateLimit = double(1 << 30);

// NaN becomes 0 and the value is limited before the cast, since converting an out-of-range double
// to int is undefined.
int limitedFloor(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, std::floor(v))));
}
int limitedCeil(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, std::ceil(v))));
}

} // namespace

// Element 8 is not tested, so a matrix whose last element differs from 1 still passes.
bool isFreeOfPerspective(const DAffineTransform& m) {
    return !(std::fabs(m.m[2]) > kSamplingEpsilon) && !(std::fabs(m.m[5]) > kSamplingEpsilon);
}

// Measures how long a unit step along x and along y becomes; taking differences from the mapped
// origin cancels the translation.
void transformScale(const DAffineTransform& t, double& sx, double& sy) {
    const SamplePoint o = mapPoint(t, 0, 0), x = mapPoint(t, 1, 0), y = mapPoint(t, 0, 1);
    sx = std::hypot(x.x - o.x, x.y - o.y);
    sy = std::hypot(y.x - o.x, y.y - o.y);
}

// Divides the adjugate by the determinant. On false, out may already be partly written, so use it
// only after true.
bool invertSampling(const DAffineTransform& m, DAffineTransform& out) {
    for (double v : m.m)
        if (!std::isfinite(v))
            return false;
    const double* f = m.m;
    const double det = m.determinant();
    if (!std::isfinite(det) || det == 0.0)
        return false;
    const double adj[9] = {f[4] * f[8] - f[5] * f[7], f[2] * f[7] - f[1] * f[8], f[1] * f[5] - f[2] * f[4],
                           f[5] * f[6] - f[3] * f[8], f[0] * f[8] - f[2] * f[6], f[2] * f[3] - f[0] * f[5],
                           f[3] * f[7] - f[4] * f[6], f[1] * f[6] - f[0] * f[7], f[0] * f[4] - f[1] * f[3]};
    for (int i = 0; i < 9; ++i) {
        out.m[i] = adj[i] / det;
        // A tiny but nonzero determinant passes the test above and can still overflow the
        // division.
        if (!std::isfinite(out.m[i]))
            return false;
    }
    return true;
}

IRect MapRectBounds(const IRect& rect, const IRect& clip, const DAffineTransform& m, const DAffineTransform& mi) {
    if (rect.isEmpty())
        return IRect(0, 0, 0, 0);
    const SamplePoint c[4] = {mapPoint(m, rect.left, rect.top), mapPoint(m, rect.right, rect.top),
                              mapPoint(m, rect.right, rect.bottom), mapPoint(m, rect.left, rect.bottom)};
    // A projective image that is no longer a convex quad cannot be bounded by its corners, so the
    // clipped mapping supplies the box.
    if (isProjective(m) && !isConvexQuad(QPointF(c[0].x, c[0].y), QPointF(c[1].x, c[1].y),
                                         QPointF(c[2].x, c[2].y), QPointF(c[3].x, c[3].y))) {
        DRectF out;
        mapRectThroughTransform(m, mi, DRectF(rect.left, rect.top, rect.right, rect.bottom),
                                DRectF(clip.left, clip.top, clip.right, clip.bottom), out);
        if (!(out.right > out.left && out.bottom > out.top))
            return IRect(0, 0, 0, 0);
        return IRect(limitedFloor(out.left), limitedFloor(out.top), limitedCeil(out.right), limitedCeil(out.bottom));
    }
    double lox = std::min(c[0].x, c[2].x), loy = std::min(c[0].y, c[2].y);
    // Opposite corners 0 and 2 can share a coordinate, as when a square is turned by 45 degrees;
    // only then is the widening added to this pair. Corners 1 and 3 get it regardless.
    double hix = std::max(c[0].x, c[2].x == c[0].x ? c[2].x + kBoundsWiden : c[2].x);
    double hiy = std::max(c[0].y, c[2].y == c[0].y ? c[2].y + kBoundsWiden : c[2].y);
    for (const SamplePoint& p : {c[1], c[3]}) {
        lox = std::min(lox, p.x);
        loy = std::min(loy, p.y);
        hix = std::max(hix, p.x + kBoundsWiden);
        hiy = std::max(hiy, p.y + kBoundsWiden);
    }
    return IRect(limitedFloor(lox), limitedFloor(loy), limitedCeil(hix), limitedCeil(hiy));
}

Reduction ReductionFactors(const DAffineTransform& m, const DAffineTransform& mi) {
    Reduction r;
    if (isFreeOfPerspective(m)) {
        double sx, sy;
        // The inverse is measured, then reciprocated: if it shrinks x to 0.4, one destination
        // pixel spans 2.5 source pixels and fx becomes 2. A scale near zero yields 1 instead of a
        // division by zero.
        transformScale(mi, sx, sy);
        r.footprint.sx = std::fabs(sx) <= kSamplingEpsilon ? 1.0 : 1.0 / sx;
        r.footprint.sy = std::fabs(sy) <= kSamplingEpsilon ? 1.0 : 1.0 / sy;
        r.precomputed = true;
    }
    // Factors far beyond any channel size are cut there (no cell is larger).
    const auto factor = [](double f) {
        const double a = std::fabs(f);
        return !(a < double(1 << 30)) ? (1 << 30) : std::max(1, static_cast<int>(a));
    };
    r.fx = factor(r.footprint.sx);
    r.fy = factor(r.footprint.sy);
    return r;
}

// p must be the mapped centre of pixel (x, y), since the neighbours are taken at their centres
// too. Spans are capped at one source pixel: 0.4 stays, 3 becomes 1.
Footprint perspectiveFootprint(const DAffineTransform& m, int x, int y, const SamplePoint& p) {
    const SamplePoint right = mapPoint(m, x + 1.5, y + 0.5), below = mapPoint(m, x + 0.5, y + 1.5);
    Footprint f;
    f.sx = std::min(1.0, std::hypot(right.x - p.x, right.y - p.y));
    f.sy = std::min(1.0, std::hypot(below.x - p.x, below.y - p.y));
    return f;
}

namespace {

// Share of a span of width s centred on p that lies within 0..size. With p 9.8, s 1 and size 10
// the span ends at 10.3, so 0.7 remains.
float axisCoverage(double p, double s, int size) {
    const float fs = float(s);
    const float lo = float(p - s / 2), hi = float(p + s / 2);
    float outside = 0.0f;
    if (hi > float(size))
        outside = (hi - float(size)) / fs;
    else if (lo < 0.0f)
        outside = (0.0f - lo) / fs;
    const float a = 1.0f - outside;
    // A span wholly outside gives a negative share; the negated test turns NaN into 0 as well.
    if (!(a >= 0.0f))
        return 0.0f;
    return std::min(1.0f, a);
}

} // namespace

float EdgeCoverage(const SamplePoint& p, const Footprint& footprint, int width, int height) {
    return axisCoverage(p.x, footprint.sx, width) * axisCoverage(p.y, footprint.sy, height);
}

IRect expandBlock(const IRect& r, int marginX, int marginY, int fx, int fy, bool reducing) {
    // 64-bit sums keep the margins from overflowing int; the result is limited on return.
    std::int64_t l = std::int64_t(r.left) - marginX, t = std::int64_t(r.top) - marginY;
    std::int64_t rt = std::int64_t(r.right) + marginX, b = std::int64_t(r.bottom) + marginY;
    if (reducing) {
        // Positive edges move outwards to multiples of the factor, so that cells counted from 0
        // are read whole: with fx 4, 9..21 becomes 8..24. Edges at or below 0 stay put.
        if (fx >= 2) {
            if (l > 0 && l % fx)
                l -= l % fx;
            if (rt > 0 && rt % fx)
                rt += fx - rt % fx;
        }
        if (fy >= 2) {
            if (t > 0 && t % fy)
                t -= t % fy;
            if (b > 0 && b % fy)
                b += fy - b % fy;
        }
    }
    using DataStorage::Kit::clampToInt;
    return IRect(clampToInt(l), clampToInt(t), clampToInt(rt), clampToInt(b));
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
