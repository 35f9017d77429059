#pragma once
// Sampling of layer pixels through a transform: the geometry of a sampling
// transform, the source block one destination tile reads, its box
// reductions and the three per-element rules (0 nearest, 1 bilinear,
// 2 bicubic) with their edge treatment and rounding. The resampling drivers
// (LayerResampling.h) walk the destination tiles around these.
//
// The sampling transform M maps destination pixel coordinates to source
// pixel coordinates (row vectors, see DAffineTransform). Destination element
// (x, y) is sampled at P = M(x + 0.5, y + 0.5); source pixel (i, j) covers
// [i, i + 1) x [j, j + 1). Per-element arithmetic is single precision,
// positions are double.

#include "document/LayerMapping.h"
#include "base/ChannelTraits.h"
#include "base/Rect.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

// The single-precision thresholds of the geometry, widened to double.
constexpr double kSamplingEpsilon = double(1e-6f);
constexpr double kBoundsWiden = double(1e-5f);

enum class Interpolation : int { kNearest = 0, kBilinear = 1, kBicubic = 2 };

// Whether the divide by w applies (|m02|, |m12| or |m22 - 1| above epsilon).
inline bool isProjective(const DAffineTransform& m) {
    return std::fabs(m.m[2]) > kSamplingEpsilon || std::fabs(m.m[5]) > kSamplingEpsilon ||
           std::fabs(m.m[8] - 1.0) > kSamplingEpsilon;
}
// Whether m is free of perspective (|m02| and |m12| at most epsilon; m22 is
// not looked at).
bool isFreeOfPerspective(const DAffineTransform& m);

struct SamplePoint {
    double x = 0, y = 0;
};

// m applied to (x, y), divided by w when m is projective.
inline SamplePoint mapPoint(const DAffineTransform& m, double x, double y) {
    const double* e = m.m;
    double X = x * e[0] + y * e[3] + e[6];
    double Y = x * e[1] + y * e[4] + e[7];
    if (isProjective(m)) {
        const double w = x * e[2] + y * e[5] + e[8];
        X /= w;
        Y /= w;
    }
    return SamplePoint{X, Y};
}

// The lengths of the images of the unit x and y steps under t.
void transformScale(const DAffineTransform& t, double& sx, double& sy);

// The inverse of a sampling transform (adjugate over determinant); false for
// a singular transform or one with non-finite entries.
bool invertSampling(const DAffineTransform& m, DAffineTransform& out);

// The integer rectangle of source pixels that the destination rectangle
// touches under m (mi its inverse); clip bounds the source content and is used
// only when the image of rect straddles the horizon of a perspective.
IRect MapRectBounds(const IRect& rect, const IRect& clip, const DAffineTransform& m, const DAffineTransform& mi);

// The extent in source pixels of one destination pixel along each axis.
struct Footprint {
    double sx = 1.0, sy = 1.0;
};

// Integer shrink factors of modes 1 and 2 and the footprint of a transform
// free of perspective (precomputed); (1, 1) and not precomputed otherwise.
struct Reduction {
    int fx = 1, fy = 1;
    Footprint footprint;
    bool precomputed = false;
    bool reduces() const { return fx >= 2 || fy >= 2; }
};
Reduction ReductionFactors(const DAffineTransform& m, const DAffineTransform& mi);

// The footprint of element (x, y) at P under a transform with perspective:
// the distances to the mapped centres of its right and lower neighbours,
// each at most 1.
Footprint perspectiveFootprint(const DAffineTransform& m, int x, int y, const SamplePoint& p);

// The part of an edge sample's footprint that lies inside the W x H source.
float EdgeCoverage(const SamplePoint& p, const Footprint& footprint, int width, int height);

// ---- the source block -------------------------------------------------------

// The sums of the plain reductions: 64-bit for the integer types (any cell
// size stays exact), single precision for float.
template <class T>
using ReduceSum = std::conditional_t<DataStorage::Kit::ChannelTraits<T>::kIsFloat, float, std::uint64_t>;

// Where the block of one tile lies and how it is reduced.
struct BlockGeometry {
    int bx0 = 0, by0 = 0;  // source pixel of the block's top-left element
    int bw = 0, bh = 0;    // block size in source pixels
    int fx = 1, fy = 1;    // reduction factors
    int rw = 0, rh = 0;    // reduced size (the block size without reduction)

    void setBlock(const IRect& clipped, int factorX, int factorY, bool reducing) {
        bx0 = clipped.left;
        by0 = clipped.top;
        bw = clipped.width();
        bh = clipped.height();
        fx = reducing ? factorX : 1;
        fy = reducing ? factorY : 1;
        rw = (bw + fx - 1) / fx;
        rh = (bh + fy - 1) / fy;
    }
};

// The source pixels of one destination tile: one channel, row stride in
// elements (rw after BoxReduce, bw after BoxReduceInterleaved or without
// reduction). Buffer and accumulator are reused from tile to tile.
template <class T>
struct SourceBlock : BlockGeometry {
    std::vector<T> buffer;
    std::ptrdiff_t rowStride = 0;
    std::vector<ReduceSum<T>> acc;

    T at(int col, int row) const { return buffer[std::size_t(row) * std::size_t(rowStride) + std::size_t(col)]; }
};

// The source rectangle that the block of a tile reads before clipping: r
// widened by the margin and, when reducing, aligned to the global grid of
// reduction cells (a negative left or top edge is not moved).
IRect expandBlock(const IRect& r, int marginX, int marginY, int fx, int fy, bool reducing);

namespace SamplingDetail {

// The full scale of the integer types; 1 for float.
template <class T>
constexpr std::uint32_t fullScale() {
    if constexpr (DataStorage::Kit::ChannelTraits<T>::kIsFloat)
        return 1;
    else
        return DataStorage::Kit::ChannelTraits<T>::kFullScale;
}

// The divisor of a cell: full cells fx * fy, the last column and row by what
// is left of the width and height.
inline std::uint32_t cellCount(int cx, int cy, int width, int height, int fx, int fy, int rw, int rh) {
    const int cw = (cx == rw - 1 && width % fx) ? width % fx : fx;
    const int ch = (cy == rh - 1 && height % fy) ? height % fy : fy;
    return std::uint32_t(cw) * std::uint32_t(ch);
}

template <class T, class S>
T averageOf(S sum, std::uint32_t count) {
    if constexpr (DataStorage::Kit::ChannelTraits<T>::kIsFloat)
        return T(sum / float(count));
    else
        return T(sum / count);
}

// One channel of an element-strided block reduced into cells: reads
// block[(y * width + x) * step], writes cell (cx, cy) to
// block[(cy * outStride + cx) * step].
template <class T>
void reduceChannel(int fx, int fy, int width, int height, T* block, std::vector<ReduceSum<T>>& acc, int step,
                   std::ptrdiff_t outStride) {
    const int rw = (width + fx - 1) / fx, rh = (height + fy - 1) / fy;
    acc.assign(std::size_t(rw) * std::size_t(rh), ReduceSum<T>(0));
    for (int y = 0; y < height; ++y) {
        ReduceSum<T>* cells = acc.data() + std::size_t(y / fy) * std::size_t(rw);
        const T* row = block + std::size_t(y) * std::size_t(width) * std::size_t(step);
        for (int x = 0; x < width; ++x)
            cells[x / fx] += ReduceSum<T>(row[std::size_t(x) * std::size_t(step)]);
    }
    for (int cy = 0; cy < rh; ++cy)
        for (int cx = 0; cx < rw; ++cx)
            block[(std::size_t(cy) * std::size_t(outStride) + std::size_t(cx)) * std::size_t(step)] = averageOf<T>(
                acc[std::size_t(cy) * std::size_t(rw) + std::size_t(cx)], cellCount(cx, cy, width, height, fx, fy, rw, rh));
}

// The same weighted by alpha / F; cells of weight below 1e-5 keep the sum.
template <class T>
void reduceChannelWeighted(int fx, int fy, int width, int height, T* block, std::vector<float>& sums,
                           const T* alpha, std::vector<float>& weights, int step, std::ptrdiff_t outStride) {
    const int rw = (width + fx - 1) / fx, rh = (height + fy - 1) / fy;
    const std::size_t cells = std::size_t(rw) * std::size_t(rh);
    sums.assign(cells, 0.0f);
    weights.assign(cells, 0.0f);
    const float scale = float(fullScale<T>());
    for (int y = 0; y < height; ++y) {
        const std::size_t c0 = std::size_t(y / fy) * std::size_t(rw);
        const T* row = block + std::size_t(y) * std::size_t(width) * std::size_t(step);
        const T* arow = alpha + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const float a = float(arow[x]) / scale;
            sums[c0 + std::size_t(x / fx)] += float(row[std::size_t(x) * std::size_t(step)]) * a;
            weights[c0 + std::size_t(x / fx)] += a;
        }
    }
    for (int cy = 0; cy < rh; ++cy)
        for (int cx = 0; cx < rw; ++cx) {
            const std::size_t c = std::size_t(cy) * std::size_t(rw) + std::size_t(cx);
            const float v = weights[c] >= 1e-5f ? sums[c] / weights[c] : sums[c];
            T out;
            if constexpr (DataStorage::Kit::ChannelTraits<T>::kIsFloat)
                out = v;
            else
                out = T(DataStorage::Kit::RoundHalfAwayFromZero::toRange(v, 0, fullScale<T>()));
            block[(std::size_t(cy) * std::size_t(outStride) + std::size_t(cx)) * std::size_t(step)] = out;
        }
}

} // namespace SamplingDetail

// Averages a single-channel width x height block in place into cells of
// fx x fy, packed with row stride rw. Integer averages truncate.
template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* block, std::vector<ReduceSum<T>>& acc) {
    SamplingDetail::reduceChannel(fx, fy, width, height, block, acc, 1, (width + fx - 1) / fx);
}

// The same for interleaved pixels of `channels` elements; the reduced image
// keeps the block's layout (row stride width * channels).
template <class T>
void BoxReduceInterleaved(int fx, int fy, int width, int height, T* block, std::vector<ReduceSum<T>>& acc,
                          int channels) {
    for (int c = 0; c < channels; ++c)
        SamplingDetail::reduceChannel(fx, fy, width, height, block + c, acc, channels, width);
}

// Alpha-weighted averages of one channel (alpha: the same layout, one
// channel); packed with row stride rw. Integer results round half away from
// zero.
template <class T>
void BoxReduceWeighted(int fx, int fy, int width, int height, T* block, std::vector<float>& sums, const T* alpha,
                       std::vector<float>& weights) {
    SamplingDetail::reduceChannelWeighted(fx, fy, width, height, block, sums, alpha, weights, 1,
                                          (width + fx - 1) / fx);
}

// The same for interleaved pixels; the alpha block stays one channel and the
// reduced image keeps the block's layout.
template <class T>
void BoxReduceWeightedInterleaved(int fx, int fy, int width, int height, T* block, std::vector<float>& sums,
                                  const T* alpha, std::vector<float>& weights, int channels) {
    for (int c = 0; c < channels; ++c)
        SamplingDetail::reduceChannelWeighted(fx, fy, width, height, block + c, sums, alpha, weights, channels,
                                              width);
}

// ---- taps and weights ---------------------------------------------------------

// v rounded half away from zero when it is a finite value well inside the int
// range; false otherwise.
inline bool roundToIndex(double v, int& out) {
    if (!(std::fabs(v) < double(1 << 30)))
        return false;
    out = static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
    return true;
}

// The position of P in the (reduced) block: u = (P.x - 0.5 - bx0) / fx in
// double, then single precision.
// A factor of 1 divides nothing: the quotient by 1.0 is the dividend itself.
inline float blockCoordinate(double p, int origin, int factor) {
    const double d = p - 0.5 - origin;
    return float(factor == 1 ? d : d / factor);
}

// floor of a finite float that fits an int, and the fraction.
inline int floorWithFraction(float u, float& t) {
    int i = static_cast<int>(u);
    t = u - float(i);
    if (t < 0.0f) {
        i -= 1;
        t += 1.0f;
    }
    return i;
}

// Cubic convolution with a = -0.75: the piece of distances up to 1, the
// piece of distances from 1 to 2, and the kernel.
inline float cubicInner(float d) { return (1.25f * d + 0.75f - 3.0f) * d * d + 1.0f; }
inline float cubicOuter(float d) { return ((d - 5.0f) * -0.75f * d - 6.0f) * d + 3.0f; }
inline float cubicWeight(float d) {
    if (d <= 1.0f)
        return cubicInner(d);
    if (d < 2.0f)
        return cubicOuter(d);
    return 0.0f;
}

// The N x N taps of one sample (N = 2 bilinear, 4 bicubic): columns and rows
// in the reduced block (clamped at edges) and their weights.
template <int N>
struct Taps {
    int col[N];
    int row[N];
    float wx[N];
    float wy[N];
    bool edge = false;
};

// The weights of the N taps at fraction t, 0 <= t <= 1.
template <int N>
inline void tapWeights(float t, float* w) {
    if constexpr (N == 2) {
        w[0] = 1.0f - t;
        w[1] = t;
    } else {
        // For 0 <= t <= 1 each distance keeps to one piece: where it reaches
        // 1 or 2 (also by rounding) both pieces and the kernel give +0
        // exactly, so the weights are the kernel's without its tests.
        w[0] = cubicOuter(1.0f + t);
        w[1] = cubicInner(t);
        w[2] = cubicInner(1.0f - t);
        w[3] = cubicOuter(2.0f - t);
    }
}

// The taps at block position (u, v); false when the sample lies too far
// outside the block (ix < -1, ix > rw, likewise rows). u and v must be finite
// and fit an int.
template <int N>
__attribute__((always_inline)) inline bool tapsAt(float u, float v, int rw, int rh, Taps<N>& t) {
    float tx, ty;
    const int ix = floorWithFraction(u, tx), iy = floorWithFraction(v, ty);
    if (ix < -1 || ix > rw || iy < -1 || iy > rh)
        return false;
    constexpr int first = N == 2 ? 0 : -1;
    const int lo = -first;
    t.edge = !(ix >= lo && ix < rw - (N + first - 1) && iy >= lo && iy < rh - (N + first - 1));
    for (int k = 0; k < N; ++k) {
        int c = ix + first + k, r = iy + first + k;
        if (t.edge) {
            c = std::min(std::max(c, 0), rw - 1);
            r = std::min(std::max(r, 0), rh - 1);
        }
        t.col[k] = c;
        t.row[k] = r;
    }
    tapWeights<N>(tx, t.wx);
    tapWeights<N>(ty, t.wy);
    return true;
}

// Whether a sample of modes 1 and 2 is skipped before any tap is looked at
// (also for non-finite positions).
inline bool outsideSampling(const SamplePoint& p, int width, int height, int fx, int fy) {
    return !(p.x <= double(width) + fx && p.x >= -double(fx) && p.y <= double(height) + fy && p.y >= -double(fy));
}

// A working value into an element: integers rounded half away from zero and
// saturated; float as computed, or limited to 0..1 when clamping.
template <class T>
inline T storeSample(float s, bool clampFloat) {
    if constexpr (DataStorage::Kit::ChannelTraits<T>::kIsFloat) {
        if (clampFloat)
            return s > 1.0f ? 1.0f : (s < 0.0f ? 0.0f : s);
        return s;
    } else {
        return T(DataStorage::Kit::RoundHalfAwayFromZero::toRange(s, 0, SamplingDetail::fullScale<T>()));
    }
}

// ---- the per-element rules --------------------------------------------------
//
// Each computes one destination element from P and the prepared block and
// either stores it in out (true) or leaves out untouched (false). footprint()
// gives the element's footprint; it is asked for edge samples only.

template <class T>
bool SampleNearest(const SamplePoint& p, const SourceBlock<T>& b, T& out) {
    int i, j;
    if (!roundToIndex(p.x - 0.5, i) || !roundToIndex(p.y - 0.5, j))
        return false;
    i -= b.bx0;
    j -= b.by0;
    if (i < 0 || j < 0 || i >= b.bw || j >= b.bh)
        return false;
    out = b.at(i, j);
    return true;
}

namespace SamplingDetail {

// The sample at P from its taps t.
template <int N, class T, class FootprintOf>
T weighTaps(const SamplePoint& p, const SourceBlock<T>& b, const Taps<N>& t, int width, int height,
            FootprintOf&& footprint, T background, bool clampFloat) {
    float s = 0.0f;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            s += float(b.at(t.col[c], t.row[r])) * (t.wx[c] * t.wy[r]);
    if (t.edge) {
        const float cov = EdgeCoverage(p, footprint(), width, height);
        s = cov * s + (1.0f - cov) * float(background);
    }
    return storeSample<T>(s, clampFloat);
}

template <int N, class T, class FootprintOf>
bool sampleFiltered(const SamplePoint& p, const SourceBlock<T>& b, int width, int height, FootprintOf&& footprint,
                    T background, bool clampFloat, T& out) {
    if (outsideSampling(p, width, height, b.fx, b.fy))
        return false;
    Taps<N> t;
    if (!tapsAt<N>(blockCoordinate(p.x, b.bx0, b.fx), blockCoordinate(p.y, b.by0, b.fy), b.rw, b.rh, t))
        return false;
    out = weighTaps<N>(p, b, t, width, height, footprint, background, clampFloat);
    return true;
}

} // namespace SamplingDetail

template <class T, class FootprintOf>
bool SampleBilinear(const SamplePoint& p, const SourceBlock<T>& b, int width, int height, FootprintOf&& footprint,
                    T background, T& out) {
    return SamplingDetail::sampleFiltered<2>(p, b, width, height, footprint, background, false, out);
}

// The integer types always saturate; float clamps to 0..1 when clamp is set.
template <class T, class FootprintOf>
bool SampleBicubic(const SamplePoint& p, const SourceBlock<T>& b, int width, int height, FootprintOf&& footprint,
                   T background, bool clamp, T& out) {
    return SamplingDetail::sampleFiltered<4>(p, b, width, height, footprint, background, clamp, out);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
