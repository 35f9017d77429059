#pragma once
// The row kernels of gradient fills (pixel/GradientFill.h) on the kit's
// lanes: the parameter, weight, value and store rows of a render. The
// loop and SSE2 levels (pixel/GradientRowKernels.cpp) and the AVX2 level
// (pixel/GradientRowKernelsAvx2.cpp) compile in units of their own beside
// the renderer, so that none of them is a large compile.

#include "pixel/GradientFill.h"

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/DoubleLanes.h"
#include "base/FloatLanes.h"
#include "base/PixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace GradientKernels {

// One turn in radians.
constexpr double kTurn = 6.283185307179586;

// ---------------------------------------------------------------------------
// The rows of a render on lanes. A row of the part of a tile drawn (at most
// kTileSide pixels) goes through three steps: the parameter of every pixel,
// then (on the calling frame) the segment of each pixel and the dither
// numbers, then the values. A row whose interpolated pixels lie in one
// segment (every row of a two-stop gradient) computes the weights once and
// each channel from them straight into its samples; a row across segments
// computes each channel's values by segment into staging rows that an edge
// stores. Every lane computes what the per-pixel rule computes, operation
// for operation in the same precisions, so every level and thread count
// writes the same bytes. The rule interpolates by a weight taken from the
// pixel's double parameter, so no table of colours indexed by a coarser
// value would.
// ---------------------------------------------------------------------------

// The weight terms of one stop pair: the left position and the span widened
// from single precision; a pair without span weighs 0.
struct PairTerms {
    double left = 0;
    double span = 0;
    bool flat = true;
};

// One segment: the colour and the opacity pair.
struct SegmentTerms {
    PairTerms colour;
    PairTerms opacity;
};

// What the row kernels read of a render.
struct RowPlan {
    std::uint32_t kind = Document::kGradientLinear;
    bool flat = false;
    bool reverse = false;
    double startX = 0, startY = 0;
    double ux = 0, uy = 0;
    double length = 0;
    double startAngle = 0;
    float sigma = 0;
    double oneMinusSigma = 1;
    int channels = 0;
    int alphaIndex = -1;
    // Colour and opacity pairs are the same stops in every segment.
    bool sharedWeight = true;
    const SegmentTerms* segments = nullptr;
    // Per segment and channel: the left and the right stop's value.
    const double* pairValues = nullptr;
    // The first stop's values, then the last stop's, one per channel.
    const double* endValues = nullptr;
    // Per segment and channel: 1 where the undithered interpolation gives
    // the left value's single-precision bits at every weight (see
    // buildRowPlan).
    const std::uint8_t* constantPairs = nullptr;
};

// The staging of one row.
struct alignas(64) RowStage {
    double t[Kit::kTileSide];
    // The segment of each pixel, -1 beyond the ends; read only when
    // uniformSegment is -1.
    double segment[Kit::kTileSide];
    int uniformSegment = 0;
    bool dithered = false;
    // Rows of one segment: the colour and the opacity weight of each pixel,
    // and whether some pixel lies beyond the ends.
    bool hasEnds = true;
    double weight[2][Kit::kTileSide];
    double dither[PixelFormat::kMaxEntries][Kit::kTileSide];
    float value[PixelFormat::kMaxEntries][Kit::kTileSide];
};

alignas(64) constexpr double kColumns[Kit::kTileSide] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// Pixels of a row rounded up to whole lanes of the level.
template <class L>
constexpr int laneEnd(int n) {
    return (n + L::kLanes - 1) / L::kLanes * L::kLanes;
}

// The parameter of the pixels x0 .. x0 + n - 1 of row y, reversed when the
// plan says so, into t (whole lanes).
template <class L>
inline void parameterRow(const RowPlan& p, double x0, double y, int n, double* t) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    const int end = laneEnd<L>(n);
    const double dyScalar = y - p.startY;
    const D dy = DL::splat(dyScalar), sx = DL::splat(p.startX), ux = DL::splat(p.ux), uy = DL::splat(p.uy);
    const D first = DL::splat(x0);
    const std::uint32_t kind = p.flat ? 0xFFFFFFFFu : p.kind;
    switch (kind) {
    case Document::kGradientLinear:
    case Document::kGradientReflected:
        for (int i = 0; i < end; i += L::kLanes) {
            const D dx = first + DL::load(kColumns + i) - sx;
            const D along = dx * ux + dy * uy;
            DL::store(t + i, kind == Document::kGradientReflected ? Kit::abs(along) : along);
        }
        break;
    case Document::kGradientRadial: {
        const D length = DL::splat(p.length);
        for (int i = 0; i < end; i += L::kLanes) {
            const D dx = first + DL::load(kColumns + i) - sx;
            DL::store(t + i, Kit::sqrt(dx * dx + dy * dy) / length);
        }
        break;
    }
    case Document::kGradientDiamond:
        for (int i = 0; i < end; i += L::kLanes) {
            const D dx = first + DL::load(kColumns + i) - sx;
            DL::store(t + i, Kit::abs(dx * ux + dy * uy) + Kit::abs(dx * uy - dy * ux));
        }
        break;
    case Document::kGradientAngle:
        // The library's arc tangent, pixel by pixel.
        for (int i = 0; i < end; ++i) {
            const double dx = x0 + double(i) - p.startX;
            const double a = (std::atan2(dyScalar, dx) - p.startAngle) / kTurn;
            t[i] = a < 0 ? a + 1 : a;
        }
        break;
    default:
        for (int i = 0; i < end; ++i)
            t[i] = 0;
        break;
    }
    if (p.reverse) {
        const D one = DL::splat(1.0);
        for (int i = 0; i < end; i += L::kLanes)
            DL::store(t + i, one - DL::load(t + i));
    }
}

// The weight of the right stop of a pair at t (gradientWeight on lanes): the
// fraction limited to 0..1 as std::min and std::max limit it, the smooth
// step of its single-precision value.
template <class L>
inline typename Kit::DoubleLanes<L>::D pairWeight(const RowPlan& p, const PairTerms& pair,
                                                  const typename Kit::DoubleLanes<L>::D& t) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    const D zero = DL::splat(0.0), one = DL::splat(1.0);
    if (pair.flat)
        return zero;
    D f = (t - DL::splat(pair.left)) / DL::splat(pair.span);
    f = Kit::select(Kit::less(f, zero), zero, f);
    f = Kit::select(Kit::less(one, f), one, f);
    const typename L::V s = DL::narrow(f);
    const typename L::V smooth = L::splat(p.sigma) * (s * ((L::splat(3.0f) - L::splat(2.0f) * s) * s));
    return DL::splat(p.oneMinusSigma) * f + DL::widen(smooth);
}

// Channel c of segment s by weight g: left (1 - g) + right g.
template <class L>
inline typename Kit::DoubleLanes<L>::D pairMix(const RowPlan& p, int s, int c,
                                               const typename Kit::DoubleLanes<L>::D& g) {
    using DL = Kit::DoubleLanes<L>;
    const double* v = p.pairValues + (std::size_t(s) * std::size_t(p.channels) + std::size_t(c)) * 2;
    return DL::splat(v[0]) * (DL::splat(1.0) - g) + DL::splat(v[1]) * g;
}

// Every channel's value of the staged row (whole lanes), in single
// precision: the end stops' values where t is not above 0 (NaN included) or
// reaches 1, the interpolation (plus the dither number) in between.
template <class L>
inline void valueRow(const RowPlan& p, const RowStage& st, int n, float (*out)[Kit::kTileSide]) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    const D zero = DL::splat(0.0), one = DL::splat(1.0);
    const int end = laneEnd<L>(n);
    const double* firstValues = p.endValues;
    const double* lastValues = p.endValues + p.channels;
    for (int i = 0; i < end; i += L::kLanes) {
        const D t = DL::load(st.t + i);
        const auto inside = Kit::less(zero, t);
        const auto beyond = Kit::lessEqual(one, t);
        int low = st.uniformSegment, high = st.uniformSegment;
        if (low < 0) {
            low = 1 << 30;
            high = -1;
            for (int k = 0; k < L::kLanes; ++k) {
                const int s = int(st.segment[i + k]);
                if (s >= 0) {
                    low = std::min(low, s);
                    high = std::max(high, s);
                }
            }
            if (high < 0)
                low = high = 0;
        }
        auto finish = [&](int c, D v) {
            if (st.dithered)
                v = v + DL::load(st.dither[c] + i);
            v = Kit::select(inside, v, DL::splat(firstValues[c]));
            v = Kit::select(beyond, DL::splat(lastValues[c]), v);
            L::store(out[c] + i, DL::narrow(v));
        };
        if (low == high) {
            const SegmentTerms& terms = p.segments[low];
            const D colour = pairWeight<L>(p, terms.colour, t);
            const D opacity = p.sharedWeight ? colour : pairWeight<L>(p, terms.opacity, t);
            for (int c = 0; c < p.channels; ++c)
                finish(c, pairMix<L>(p, low, c, c == p.alphaIndex ? opacity : colour));
        } else {
            // Lanes of several segments: each segment's value where it is
            // the lane's.
            const D segment = DL::load(st.segment + i);
            for (int c = 0; c < p.channels; ++c) {
                D v = zero;
                for (int s = low; s <= high; ++s) {
                    const SegmentTerms& terms = p.segments[s];
                    const D g = pairWeight<L>(p, c == p.alphaIndex ? terms.opacity : terms.colour, t);
                    v = Kit::select(Kit::equal(segment, DL::splat(double(s))), pairMix<L>(p, s, c, g), v);
                }
                finish(c, v);
            }
        }
    }
}

// The stores of values into samples: integers rounded half away from zero
// (the half added in single precision) and limited to the full scale, NaN
// giving 0; floats limited to 0..1, NaN giving 0; doubles the limited float.
template <class L, class P>
inline void storeLanes(P* dst, const typename L::V& v) {
    using V = typename L::V;
    const V zero = L::splat(0.0f);
    if constexpr (Kit::ChannelTraits<P>::kIsFloat) {
        const V limited = Kit::min(Kit::max(v, zero), L::splat(1.0f));
        if constexpr (std::is_same<P, double>::value)
            Kit::DoubleLanes<L>::store(dst, Kit::DoubleLanes<L>::widen(limited));
        else
            L::store(dst, limited);
    } else {
        const V full = L::splat(float(Kit::ChannelTraits<P>::kFullScale));
        L::storeTruncated(dst, Kit::min(Kit::max(v + L::splat(0.5f), zero), full));
    }
}

// n values of a row into n samples: whole lanes, then one by one.
template <class L, class P>
inline void storeRow(P* dst, const float* v, int n) {
    int i = 0;
    if constexpr (L::kLanes > 1)
        for (; i + L::kLanes <= n; i += L::kLanes)
            storeLanes<L, P>(dst + i, L::load(v + i));
    for (; i < n; ++i)
        storeLanes<Kit::ScalarFloatLanes, P>(dst + i, v[i]);
}

// The weights of a row whose interpolated pixels all lie in one segment
// (whole lanes); true when some pixel is beyond the ends.
template <class L>
inline bool weightRow(const RowPlan& p, RowStage& st, int n) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    const D zero = DL::splat(0.0), one = DL::splat(1.0);
    const SegmentTerms& terms = p.segments[st.uniformSegment];
    const int end = laneEnd<L>(n);
    bool ends = false;
    for (int i = 0; i < end; i += L::kLanes) {
        const D t = DL::load(st.t + i);
        ends = ends || !Kit::all(Kit::less(zero, t)) || Kit::any(Kit::lessEqual(one, t));
        const D colour = pairWeight<L>(p, terms.colour, t);
        DL::store(st.weight[0] + i, colour);
        DL::store(st.weight[1] + i, p.sharedWeight ? colour : pairWeight<L>(p, terms.opacity, t));
    }
    return ends;
}

// How a channel of a one-segment row is interpolated.
enum class ChannelMix { kPlain, kDithered, kConstant };

// kLanes samples of channel c of a one-segment row from pixel i.
template <class L, class P, bool Ends, ChannelMix Mix>
inline void channelLanes(const RowPlan& p, const RowStage& st, int c, int i, const double* g, double left,
                         double right, P* dst) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    D v;
    if constexpr (Mix == ChannelMix::kConstant) {
        v = DL::splat(left);
    } else {
        const D w = DL::load(g + i);
        v = DL::splat(left) * (DL::splat(1.0) - w) + DL::splat(right) * w;
        if constexpr (Mix == ChannelMix::kDithered)
            v = v + DL::load(st.dither[c] + i);
    }
    if constexpr (Ends) {
        const D t = DL::load(st.t + i);
        v = Kit::select(Kit::less(DL::splat(0.0), t), v, DL::splat(p.endValues[c]));
        v = Kit::select(Kit::lessEqual(DL::splat(1.0), t), DL::splat(p.endValues[p.channels + c]), v);
    }
    storeLanes<L, P>(dst, DL::narrow(v));
}

template <class L, class P, bool Ends, ChannelMix Mix>
inline void channelRun(const RowPlan& p, const RowStage& st, int c, int n, P* dst) {
    const double* g = st.weight[c == p.alphaIndex ? 1 : 0];
    const std::size_t at = std::size_t(st.uniformSegment) * std::size_t(p.channels) + std::size_t(c);
    const double left = p.pairValues[at * 2], right = p.pairValues[at * 2 + 1];
    int i = 0;
    if constexpr (L::kLanes > 1)
        for (; i + L::kLanes <= n; i += L::kLanes)
            channelLanes<L, P, Ends, Mix>(p, st, c, i, g, left, right, dst + i);
    for (; i < n; ++i)
        channelLanes<Kit::ScalarFloatLanes, P, Ends, Mix>(p, st, c, i, g, left, right, dst + i);
}

template <class L, class P, bool Ends>
inline void channelRunOf(const RowPlan& p, const RowStage& st, int c, int n, P* dst) {
    const std::size_t at = std::size_t(st.uniformSegment) * std::size_t(p.channels) + std::size_t(c);
    if (st.dithered)
        channelRun<L, P, Ends, ChannelMix::kDithered>(p, st, c, n, dst);
    else if (p.constantPairs[at])
        channelRun<L, P, Ends, ChannelMix::kConstant>(p, st, c, n, dst);
    else
        channelRun<L, P, Ends, ChannelMix::kPlain>(p, st, c, n, dst);
}

// Channel c of a one-segment row into n samples at dst.
template <class L, class P>
inline void channelRow(const RowPlan& p, const RowStage& st, int c, int n, P* dst) {
    if (st.hasEnds)
        channelRunOf<L, P, true>(p, st, c, n, dst);
    else
        channelRunOf<L, P, false>(p, st, c, n, dst);
}

// The kernels of one level.
struct RowKernels {
    void (*parameters)(const RowPlan&, double x0, double y, int n, double* t);
    void (*values)(const RowPlan&, const RowStage&, int n, float (*out)[Kit::kTileSide]);
    void (*storeU8)(std::uint8_t*, const float*, int);
    void (*storeU16)(std::uint16_t*, const float*, int);
    void (*storeF32)(float*, const float*, int);
    void (*storeF64)(double*, const float*, int);
    bool (*weights)(const RowPlan&, RowStage&, int n);
    void (*channelU8)(const RowPlan&, const RowStage&, int c, int n, std::uint8_t*);
    void (*channelU16)(const RowPlan&, const RowStage&, int c, int n, std::uint16_t*);
    void (*channelF32)(const RowPlan&, const RowStage&, int c, int n, float*);
    void (*channelF64)(const RowPlan&, const RowStage&, int c, int n, double*);
};

template <class L>
struct LevelKernels {
    static void parameters(const RowPlan& p, double x0, double y, int n, double* t) { parameterRow<L>(p, x0, y, n, t); }
    static void values(const RowPlan& p, const RowStage& st, int n, float (*out)[Kit::kTileSide]) {
        valueRow<L>(p, st, n, out);
    }
    template <class P>
    static void store(P* dst, const float* v, int n) {
        storeRow<L, P>(dst, v, n);
    }
    static bool weights(const RowPlan& p, RowStage& st, int n) { return weightRow<L>(p, st, n); }
    template <class P>
    static void channel(const RowPlan& p, const RowStage& st, int c, int n, P* dst) {
        channelRow<L, P>(p, st, c, n, dst);
    }
};

template <>
struct LevelKernels<Kit::Avx2FloatLanes> {
    using L = Kit::Avx2FloatLanes;
    ZELVO_AVX2_ENTRY static void parameters(const RowPlan& p, double x0, double y, int n, double* t) {
        parameterRow<L>(p, x0, y, n, t);
    }
    ZELVO_AVX2_ENTRY static void values(const RowPlan& p, const RowStage& st, int n, float (*out)[Kit::kTileSide]) {
        valueRow<L>(p, st, n, out);
    }
    template <class P>
    ZELVO_AVX2_ENTRY static void store(P* dst, const float* v, int n) {
        storeRow<L, P>(dst, v, n);
    }
    ZELVO_AVX2_ENTRY static bool weights(const RowPlan& p, RowStage& st, int n) { return weightRow<L>(p, st, n); }
    template <class P>
    ZELVO_AVX2_ENTRY static void channel(const RowPlan& p, const RowStage& st, int c, int n, P* dst) {
        channelRow<L, P>(p, st, c, n, dst);
    }
};

template <class L>
constexpr RowKernels kernelsOf() {
    using K = LevelKernels<L>;
    return RowKernels{&K::parameters,
                      &K::values,
                      &K::template store<std::uint8_t>,
                      &K::template store<std::uint16_t>,
                      &K::template store<float>,
                      &K::template store<double>,
                      &K::weights,
                      &K::template channel<std::uint8_t>,
                      &K::template channel<std::uint16_t>,
                      &K::template channel<float>,
                      &K::template channel<double>};
}

// The kernels of each level.
extern const RowKernels kScalarKernels;
extern const RowKernels kSse2Kernels;
extern const RowKernels kAvx2Kernels;

// The kernels of the best level the processor offers and ZELVO_SIMD_MAX
// allows.
const RowKernels* rowKernels();

} // namespace GradientKernels
} // namespace DataStorage
} // namespace Zelvo
