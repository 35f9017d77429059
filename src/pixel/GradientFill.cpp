#include "pixel/GradientFill.h"

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/DoubleLanes.h"
#include "base/FloatLanes.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
constexpr double kDegree = 0.017453292519943295;
constexpr double kTurn = 6.283185307179586;
// The channels a gradient fills: ids 1 to 30.
constexpr std::uint32_t kFilledChannels = 0x7FFFFFFEu;
// The seed of the dither numbers of every render.
constexpr std::uint32_t kDitherSeed = 1;

// The numbers of std::minstd_rand (x = 48271 x mod 2^31 - 1), the remainder
// taken without a division: with the product p = q 2^31 + r and 2^31 = 1
// modulo 2^31 - 1, p is q + r modulo it, and q + r stays below twice the
// modulus.
class MinimalStandardDraws {
public:
    explicit MinimalStandardDraws(std::uint32_t seed) : m_state(seed % kModulus == 0 ? 1 : seed % kModulus) {}

    std::uint32_t operator()() {
        const std::uint64_t p = std::uint64_t(m_state) * 48271u;
        std::uint32_t r = std::uint32_t(p & kModulus) + std::uint32_t(p >> 31);
        if (r >= kModulus)
            r -= kModulus;
        m_state = r;
        return r;
    }

private:
    static constexpr std::uint32_t kModulus = 0x7FFFFFFFu;
    std::uint32_t m_state;
};

} // namespace

GradientGeometry::GradientGeometry(const Document::GradientFillParams& params, const IRect& reference)
    : Type(params.Type), Opacity(params.Opacity), Mode(params.Mode), Reverse(params.Reverse), Dither(params.Dither) {
    if (reference.right <= reference.left || reference.bottom <= reference.top)
        return;
    const double w = double(reference.right) - double(reference.left);
    const double h = double(reference.bottom) - double(reference.top);
    const double cx = (double(reference.left) + double(reference.right)) / 2 + params.CenterOffsetX * w;
    const double cy = (double(reference.top) + double(reference.bottom)) / 2 + params.CenterOffsetY * h;
    const double s = std::sin(params.Angle * kDegree);
    const double c = std::cos(params.Angle * kDegree);
    double half = 0;
    if (std::fabs(c) > kEpsilon) {
        half = std::fabs(0.5 * w / c);
        if (std::fabs(s) > kEpsilon)
            half = std::min(half, std::fabs(0.5 * h / s));
    } else if (std::fabs(s) > kEpsilon) {
        half = std::fabs(0.5 * h / s);
    }
    const double length = params.Scale * half;
    endX = cx + length * c;
    endY = cy - length * s;
    if (params.Type == Document::kGradientLinear) {
        startX = cx - length * c;
        startY = cy + length * s;
    } else {
        startX = cx;
        startY = cy;
    }
}

namespace {

using Kit::TilePiece;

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

constexpr RowKernels kScalarKernels = kernelsOf<Kit::ScalarFloatLanes>();
constexpr RowKernels kSse2Kernels = kernelsOf<Kit::Sse2FloatLanes>();
constexpr RowKernels kAvx2Kernels = kernelsOf<Kit::Avx2FloatLanes>();

const Kit::KernelChoice<const RowKernels*> kRowKernels = {
    {Kit::kAvx2, &kAvx2Kernels}, {Kit::kSse2, &kSse2Kernels}, {0, &kScalarKernels}};

template <class P>
auto storeOf(const RowKernels& k) {
    if constexpr (std::is_same<P, std::uint8_t>::value)
        return k.storeU8;
    else if constexpr (std::is_same<P, std::uint16_t>::value)
        return k.storeU16;
    else if constexpr (std::is_same<P, float>::value)
        return k.storeF32;
    else
        return k.storeF64;
}

template <class P>
auto channelOf(const RowKernels& k) {
    if constexpr (std::is_same<P, std::uint8_t>::value)
        return k.channelU8;
    else if constexpr (std::is_same<P, std::uint16_t>::value)
        return k.channelU16;
    else if constexpr (std::is_same<P, float>::value)
        return k.channelF32;
    else
        return k.channelF64;
}

// How beginTile answers: skip the tile, draw every pixel of the piece, or
// only those whose mask value is not 0.
enum TileAction : int { kSkipTile = 0, kEveryPixel = 1, kMaskedPixels = 2 };

// The part of a render that depends on the plane's sample type alone: the
// colour table, the placement, the row plan and the rows.
template <class P>
class GradientRows {
protected:
    GradientRows(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry, int level)
        : m_stops(gradient.stops),
          m_sigma(float(gradient.smoothness) * 0.01f),
          m_reverse(geometry.Reverse != 0),
          m_type(geometry.Type) {
        // One stop paints that stop: it is both ends.
        if (m_stops.size() == 1)
            m_stops.push_back(m_stops.front());
        const PixelFormat format = plane.pixelFormat(ChannelSet(kFilledChannels));
        m_format = format;
        m_channelCount = format.count();
        m_alphaIndex = format.indexOf(kChannelAlpha);
        m_allColour = gradient.AllStopsHaveColor();
        m_allOpacity = gradient.AllStopsHaveOpacity();
        buildColourTable(format, plane.profile());

        float levelScale = 1.0f;
        for (int l = 0; l < level; ++l)
            levelScale *= 0.5f;
        m_startX = double(levelScale) * geometry.startX;
        m_startY = double(levelScale) * geometry.startY;
        const double dx = double(levelScale) * (geometry.endX - geometry.startX);
        const double dy = double(levelScale) * (geometry.endY - geometry.startY);
        m_length = std::sqrt(dx * dx + dy * dy);
        m_ux = dx / (m_length * m_length);
        m_uy = dy / (m_length * m_length);
        m_startAngle = std::atan2(m_uy, m_ux);
        // Without a length the parameter is 0 everywhere.
        m_flat = !(m_length > 0) || !std::isfinite(m_ux) || !std::isfinite(m_uy);
        m_dither = !Kit::ChannelTraits<P>::kIsFloat && geometry.Dither != 0;
        // The eleven offsets a draw can give: (draw - 5) / 5 * 0.4 in single
        // precision.
        for (int draw = 0; draw < 11; ++draw)
            m_ditherOffsets[draw] = double(float(draw - 5) / 5.0f * 0.4f);
        buildRowPlan();
    }

    // What one thread keeps for its rows: the segment cache, the staging
    // and the flags of a masked row.
    struct RowState {
        int segment = -1;
        std::unique_ptr<RowStage> stage{new RowStage};
        alignas(64) P samples[Kit::kTileSide];
        std::uint8_t drawn[Kit::kTileSide];
    };

    // The terms of every segment, the stop values as the interpolation reads
    // them, and whether the end stops' values come through the stores as
    // they are (else they are written again after the stores).
    void buildRowPlan() {
        const std::size_t cc = std::size_t(m_channelCount), n = m_stops.size();
        const std::size_t segments = n - 1;
        m_segments.resize(segments);
        m_pairValues.assign(segments * cc * 2, 0.0);
        for (std::size_t s = 0; s < segments; ++s) {
            const GradientSpan span = gradientSpanOf(m_stops, int(s));
            auto pairOf = [&](int left, int right) {
                PairTerms pair;
                const float l = m_stops[std::size_t(left)].position, r = m_stops[std::size_t(right)].position;
                const float width = r - l;
                pair.flat = width == 0.0f;
                pair.left = double(l);
                pair.span = double(width);
                return pair;
            };
            m_segments[s].colour = pairOf(span.colorLeft, span.colorRight);
            m_segments[s].opacity = pairOf(span.opacityLeft, span.opacityRight);
            for (std::size_t c = 0; c < cc; ++c) {
                const bool alpha = int(c) == m_alphaIndex;
                const std::size_t l = std::size_t(alpha ? span.opacityLeft : span.colorLeft);
                const std::size_t r = std::size_t(alpha ? span.opacityRight : span.colorRight);
                m_pairValues[(s * cc + c) * 2] = double(m_table[l * cc + c]);
                m_pairValues[(s * cc + c) * 2 + 1] = double(m_table[r * cc + c]);
            }
        }
        // A pair of equal values a gives a (1 - g) + a g within a few units
        // of the last double place of a whenever |g| and |1 - g| stay
        // within about 1 (finite positions and a smoothness of 0 to 100),
        // far less than half a single-precision step of a: the value
        // rounded to single precision is a itself when a is 0 or a normal
        // single-precision number.
        m_constantPairs.assign(segments * cc, 0);
        const bool boundedWeights = m_sigma >= 0.0f && m_sigma <= 1.0f;
        for (std::size_t s = 0; s < segments && boundedWeights; ++s) {
            const SegmentTerms& terms = m_segments[s];
            for (std::size_t c = 0; c < cc; ++c) {
                const PairTerms& pair = int(c) == m_alphaIndex ? terms.opacity : terms.colour;
                const double a = m_pairValues[(s * cc + c) * 2], b = m_pairValues[(s * cc + c) * 2 + 1];
                const bool finitePair = pair.flat || (std::isfinite(pair.left) && std::isfinite(pair.span));
                const bool single = a == 0 || (std::fabs(a) >= double(std::numeric_limits<float>::min()) &&
                                               std::fabs(a) <= double(std::numeric_limits<float>::max()) &&
                                               double(float(a)) == a);
                m_constantPairs[s * cc + c] = finitePair && a == b && single && !std::signbit(a) ? 1 : 0;
            }
        }
        m_endValues.assign(2 * cc, 0.0);
        m_rewriteEnds = false;
        for (std::size_t c = 0; c < cc; ++c)
            for (int e = 0; e < 2; ++e) {
                const P v = m_table[(e == 0 ? 0 : (n - 1) * cc) + c];
                m_endValues[std::size_t(e) * cc + c] = double(v);
                // The stores limit floats to 0..1 in single precision.
                if constexpr (Kit::ChannelTraits<P>::kIsFloat)
                    m_rewriteEnds =
                        m_rewriteEnds || !(v >= P(0) && v <= P(1) && !std::signbit(v) && P(float(v)) == v);
            }
        m_plan.kind = m_type;
        m_plan.flat = m_flat;
        m_plan.reverse = m_reverse;
        m_plan.startX = m_startX;
        m_plan.startY = m_startY;
        m_plan.ux = m_ux;
        m_plan.uy = m_uy;
        m_plan.length = m_length;
        m_plan.startAngle = m_startAngle;
        m_plan.sigma = m_sigma;
        m_plan.oneMinusSigma = double(1.0f - m_sigma);
        m_plan.channels = m_channelCount;
        m_plan.alphaIndex = m_alphaIndex;
        m_plan.sharedWeight = m_allColour && m_allOpacity;
        m_plan.segments = m_segments.data();
        m_plan.pairValues = m_pairValues.data();
        m_plan.endValues = m_endValues.data();
        m_plan.constantPairs = m_constantPairs.data();
        m_kernels = kRowKernels.get();
    }

    void buildColourTable(const PixelFormat& format, const CMM::cProfile::ptr_t& profile) {
        const std::size_t n = m_stops.size(), cc = std::size_t(m_channelCount);
        m_table.assign(n * cc, P(0));
        if (cc == 0)
            return;
        // Colour values write no 64-bit samples: a double row is the float
        // row widened.
        constexpr bool kWide = std::is_same<P, double>::value;
        using Row = std::conditional_t<kWide, float, P>;
        PixelFormat rowFormat = format;
        if (kWide) {
            rowFormat.clear();
            for (int i = 0; i < format.count(); ++i)
                rowFormat.append(format.channelId(i), kTypeF32);
        }
        std::vector<Row> row(cc);
        for (std::size_t i = 0; i < n; ++i) {
            std::fill(row.begin(), row.end(), Row(0));
            m_stops[i].color.toPixel(rowFormat, profile, row.data());
            for (std::size_t c = 0; c < cc; ++c)
                m_table[i * cc + c] = P(row[c]);
            if (m_alphaIndex >= 0)
                m_table[i * cc + std::size_t(m_alphaIndex)] = opacitySample(m_stops[i].opacity);
        }
    }

    static P opacitySample(std::int32_t opacity) {
        const double unit = double(opacity) * 0.01;
        if constexpr (Kit::ChannelTraits<P>::kIsFloat)
            return P(unit);
        else
            return P(Kit::saturateTruncate(unit * double(Kit::ChannelTraits<P>::kFullScale), Kit::ChannelTraits<P>::kFullScale));
    }

    // The staged values of every channel into the samples of a row.
    void storeRows(RowState& run, P* const* out, std::size_t rowStart, const std::uint8_t* drawn, int n) {
        const auto store = storeOf<P>(*m_kernels);
        for (std::size_t c = 0; c < std::size_t(m_channelCount); ++c) {
            P* row = out[c] + rowStart;
            if (!drawn) {
                store(row, run.stage->value[c], n);
                continue;
            }
            store(run.samples, run.stage->value[c], n);
            for (int i = 0; i < n; ++i)
                if (drawn[i])
                    row[i] = run.samples[i];
        }
    }

    // Pixels left .. right - 1 of row y of the tile at origin (every pixel,
    // or those whose flag in mask, from left on, is set).
    void renderRow(RowState& run, P* const* out, const std::uint8_t* mask, int originX, int originY, int y, int left,
                   int right) {
        RowStage& st = *run.stage;
        const int n = right - left;
        const std::size_t rowStart = Kit::elementIndex(Kit::offsetInTile(left), Kit::offsetInTile(y));
        auto drawn = [&](int i) { return !mask || mask[i] != 0; };
        m_kernels->parameters(m_plan, double(originX + Kit::offsetInTile(left)),
                              double(originY + Kit::offsetInTile(y)), n, st.t);
        // The segments, from the segment of the pixel before.
        const std::size_t stops = m_stops.size();
        if (stops == 2) {
            st.uniformSegment = 0;
        } else {
            int uniform = -2;
            for (int i = 0; i < Kit::kTileSide; ++i) {
                const double t = st.t[i];
                if (i >= n || !(t > 0) || t >= 1 || !drawn(i)) {
                    st.segment[i] = -1;
                    continue;
                }
                run.segment = run.segment < 0 ? gradientSegmentOf(m_stops, t)
                                              : gradientSegmentFrom(m_stops, run.segment, t);
                st.segment[i] = double(run.segment);
                uniform = uniform == -2 ? run.segment : uniform == run.segment ? uniform : -1;
            }
            st.uniformSegment = uniform == -2 ? 0 : uniform;
        }
        // The dither numbers of the interpolated samples, in walk order.
        st.dithered = m_dither;
        if (m_dither) {
            const std::size_t cc = std::size_t(m_channelCount);
            for (int i = 0; i < Kit::kTileSide; ++i) {
                const double t = st.t[i];
                const bool inside = i < n && t > 0 && t < 1 && drawn(i);
                for (std::size_t c = 0; c < cc; ++c) {
                    double offset = 0;
                    if (inside)
                        offset = m_ditherOffsets[m_random() % 11u];
                    st.dither[c][i] = offset;
                }
            }
        }
        const std::size_t cc = std::size_t(m_channelCount);
        if (st.uniformSegment >= 0) {
            // One segment: the weights once, then channel by channel from
            // the weights straight into the samples.
            st.hasEnds = m_kernels->weights(m_plan, st, n);
            const auto channel = channelOf<P>(*m_kernels);
            for (std::size_t c = 0; c < cc; ++c) {
                P* row = out[c] + rowStart;
                if (!mask) {
                    channel(m_plan, st, int(c), n, row);
                    continue;
                }
                channel(m_plan, st, int(c), n, run.samples);
                for (int i = 0; i < n; ++i)
                    if (drawn(i))
                        row[i] = run.samples[i];
            }
        } else {
            m_kernels->values(m_plan, st, n, st.value);
            storeRows(run, out, rowStart, mask, n);
        }
        if (m_rewriteEnds) {
            for (int i = 0; i < n; ++i) {
                const double t = st.t[i];
                if ((t > 0 && t < 1) || !drawn(i))
                    continue;
                const P* ends = m_table.data() + (t >= 1 ? (stops - 1) * cc : 0);
                for (std::size_t c = 0; c < cc; ++c)
                    out[c][rowStart + std::size_t(i)] = ends[c];
            }
        }
    }

    std::vector<GradientStop> m_stops;
    float m_sigma;
    bool m_reverse;
    std::uint32_t m_type;
    int m_channelCount = 0;
    int m_alphaIndex = -1;
    bool m_allColour = true;
    bool m_allOpacity = true;
    std::vector<P> m_table;
    double m_startX = 0, m_startY = 0;
    double m_ux = 0, m_uy = 0;
    double m_length = 0;
    double m_startAngle = 0;
    bool m_flat = false;
    bool m_dither = false;
    std::vector<SegmentTerms> m_segments;
    std::vector<double> m_pairValues;
    std::vector<double> m_endValues;
    std::vector<std::uint8_t> m_constantPairs;
    bool m_rewriteEnds = false;
    RowPlan m_plan;
    const RowKernels* m_kernels = nullptr;
    PixelFormat m_format;
    double m_ditherOffsets[11] = {};
    // Drawn only while one thread walks (dithered integer planes).
    MinimalStandardDraws m_random{kDitherSeed};
};

// One render of a plane of sample type P through a mask of sample type M
// (M is not read without a mask).
template <class P, class M>
class GradientRenderer : private GradientRows<P> {
public:
    GradientRenderer(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                     const DataChannel* mask, int level)
        : GradientRows<P>(plane, gradient, geometry, level), m_grid(plane.width(), plane.height()), m_mask(mask) {
        for (int i = 0; i < this->m_channelCount; ++i)
            m_channels.push_back(plane.channelForOverwrite(this->m_format.channelId(i)));
    }

    void render(const Detail::RectRegion& rects, ProgressData* progress) {
        ProgressStage stage(progress);
        double total = 0;
        if (rects.size() == 1) {
            const IRect& b = rects.bounds();
            total = double(b.width()) * double(b.height());
        } else {
            for (const IRect& r : rects)
                if (!r.isEmpty())
                    total += double(r.width()) * double(r.height());
        }
        for (const IRect& r : rects) {
            if (progress && progress->isCancelled())
                break;
            if (progress && !progress->isFlat() && total > 0)
                progress->beginStep(r.isEmpty() ? 0.0 : double(r.width()) * double(r.height()) / total);
            renderRect(r, progress);
        }
    }

private:
    // What one thread holds while it draws its tiles: the channel writers,
    // the mask reader, the current tile's origin and the row state.
    struct Run {
        GradientRenderer* self = nullptr;
        std::vector<DataChannel::TileReadWrite> writers;
        DataChannel::TileReadOnly maskReader{nullptr};
        int originX = 0;
        int originY = 0;
        typename GradientRows<P>::RowState rows;

        int operator()(const TilePiece& piece) { return self->renderPiece(*this, piece); }
    };

    void renderRect(const IRect& rect, ProgressData* progress) {
        ProgressStage stage(progress);
        const IRect clipped = rect.intersected(m_grid.bounds());
        if (progress)
            progress->setSteps(int(Kit::tileSpanOf(clipped).count()));
        Kit::SchedulePlan plan;
        // The dither numbers follow the walk: one thread walks.
        plan.maxThreads = this->m_dither ? 1 : 0;
        plan.stepsBefore = 1;
        plan.cancelPoint = Kit::CancelPoint::kAfterSteps;
        Kit::forEachTile(m_grid, clipped, plan, progress, [this] { return makeRun(); });
    }

    Run makeRun() {
        Run run;
        run.self = this;
        run.writers.reserve(m_channels.size());
        for (DataChannel* c : m_channels)
            run.writers.emplace_back(c);
        run.maskReader.attach(m_mask);
        return run;
    }

    int beginTile(Run& run, const TilePiece& piece) {
        int action = kEveryPixel;
        if (m_mask) {
            if (m_mask->isTileUniform(piece.number)) {
                M value{};
                m_mask->tileValue(piece.number, &value);
                if (value == M(0))
                    return kSkipTile;
            } else {
                run.maskReader.switchTo(piece.number);
                action = kMaskedPixels;
            }
        }
        run.originX = piece.tile.x * Kit::kTileSide;
        run.originY = piece.tile.y * Kit::kTileSide;
        const DataChannel::WriteIntent intent =
            action == kEveryPixel && piece.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent;
        for (DataChannel::TileReadWrite& w : run.writers)
            w.switchTo(piece.number, intent);
        return action;
    }

    int renderPiece(Run& run, const TilePiece& piece) {
        const int action = beginTile(run, piece);
        if (action == kSkipTile)
            return 0;
        const IRect& r = piece.rect;
        const M* maskPixels = action == kMaskedPixels ? run.maskReader.template pixels<M>() : nullptr;
        P* out[PixelFormat::kMaxEntries];
        for (std::size_t c = 0; c < run.writers.size(); ++c)
            out[c] = run.writers[c].template pixels<P>();
        const int n = r.right - r.left;
        for (int y = r.top; y < r.bottom; ++y) {
            const std::uint8_t* drawn = nullptr;
            if (maskPixels) {
                // A NaN mask value is not 0.
                const M* mask = maskPixels + Kit::elementIndex(Kit::offsetInTile(r.left), Kit::offsetInTile(y));
                for (int i = 0; i < n; ++i)
                    run.rows.drawn[i] = mask[i] == M(0) ? 0 : 1;
                drawn = run.rows.drawn;
            }
            this->renderRow(run.rows, out, drawn, run.originX, run.originY, y, r.left, r.right);
        }
        return 0;
    }

    Kit::TileGrid m_grid;
    const DataChannel* m_mask;
    std::vector<DataChannel*> m_channels;
};

// The render of one pair of sample types.
template <class P, class M>
void fillGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                  const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress) {
    if (rects.isEmpty())
        return;
    GradientRenderer<P, M> renderer(plane, gradient, geometry, mask, level);
    renderer.render(rects, progress);
}

} // namespace

bool renderGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                    const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress) {
    if (gradient.stops.empty()) {
        qCWarning(lcDataStorage, "renderGradient: a gradient without stops; nothing drawn");
        return false;
    }
    if (mask && (mask->width() != plane.width() || mask->height() != plane.height())) {
        qCWarning(lcDataStorage, "renderGradient: a %dx%d mask on a %dx%d plane; nothing drawn", mask->width(),
                  mask->height(), plane.width(), plane.height());
        return false;
    }
    const ChannelType planeType = plane.channelType(0);
    const ChannelType maskType = mask ? mask->type() : kTypeU8;
    bool known = false;
    Kit::withType<Kit::TypeSet::Samples>(planeType, [&](auto planeTag) {
        known = Kit::withType<Kit::TypeSet::Samples>(maskType, [&](auto maskTag) {
            fillGradient<typename decltype(planeTag)::Type, typename decltype(maskTag)::Type>(
                plane, gradient, geometry, rects, mask, level, progress);
        });
    });
    if (!known) {
        qCWarning(lcDataStorage, "renderGradient: plane type %d, mask type %d: not a sample type; nothing drawn",
                  int(planeType), int(maskType));
        return false;
    }
    return true;
}

} // namespace DataStorage
} // namespace Zelvo
