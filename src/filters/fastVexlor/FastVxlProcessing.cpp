#include "filters/fastVexlor/FastVxlProcessing.h"

#include "base/ChannelTypes.h"
#include "base/CpuFeatures.h"
#include "base/DoubleLanes.h"
#include "base/FloatLanes.h"

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace Kit = DataStorage::Kit;

// The AVX2 level is compiled inside its entries only; the note on 256-bit
// values passed between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kRowStride = 64;

// What one call shares over its rows: the amount and both half-curves.
struct Blend {
    float amount;
    FastVxlHalfCurve low, high;
    bool bend;
};

// The curve of the lanes of v in (0, 1): F of the lower half at 2 v for
// v <= 0.5, else 1 - F of the upper half at 2 (1 - v), in double precision as
// evalHalfCurve, rounded to float and limited to 0..1 (NaN 0). Each lane
// takes its half's coefficients.
template <class L>
inline typename L::V curveLanes(const typename L::V& v, const Blend& k) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    const auto pick = [](const typename DL::DM& m, double a, double b) {
        return Kit::select(m, DL::splat(a), DL::splat(b));
    };
    const D one = DL::splat(1.0), two = DL::splat(2.0);
    const D x0 = DL::widen(v);
    const typename DL::DM low = Kit::lessEqual(x0, DL::splat(0.5));
    const FastVxlHalfCurve& lo = k.low;
    const FastVxlHalfCurve& hi = k.high;
    const D x = Kit::select(low, two * x0, two * (one - x0));
    const D quadratic = (pick(low, lo.q1, hi.q1) * x + pick(low, lo.q2, hi.q2)) * x;
    const D cubic = ((pick(low, lo.c3, hi.c3) * x + pick(low, lo.c4, hi.c4)) * x + pick(low, lo.c5, hi.c5)) * x +
                    pick(low, lo.c6, hi.c6);
    D f = Kit::select(Kit::less(x, pick(low, lo.d + 0.5, hi.d + 0.5)), quadratic, cubic);
    const D correction = (((pick(low, lo.b7, hi.b7) * x + pick(low, lo.b8, hi.b8)) * x + pick(low, lo.b9, hi.b9)) * x +
                          pick(low, lo.b10, hi.b10)) *
                         x;
    const typename DL::DM corrected = Kit::less(
        DL::splat(0.5), pick(low, lo.hasCorrection ? 1.0 : 0.0, hi.hasCorrection ? 1.0 : 0.0));
    f = Kit::select(corrected, f + correction, f);
    const D r = Kit::select(low, f / two, one - f / two);
    return Kit::clamp(DL::narrow(r), L::splat(0.f), L::splat(1.f));
}

// The band-pass (a - b) scaled by the amount, blended over g like hard
// light; at or beyond 0 and 1 the result is 0 or 1 without the curve.
template <class L, bool Bend>
inline typename L::V blendLanes(const typename L::V& a, const typename L::V& b, const typename L::V& g,
                                const Blend& k) {
    using V = typename L::V;
    const V zero = L::splat(0.f), half = L::splat(0.5f), one = L::splat(1.f), two = L::splat(2.f);
    const V t = (a - b) * L::splat(k.amount) + half;
    const V v = Kit::select(Kit::less(t, half), two * t * g, one - two * (one - t) * (one - g));
    V r = v;
    if (Bend)
        r = curveLanes<L>(v, k);
    r = Kit::select(Kit::lessEqual(v, zero), zero, r);
    return Kit::select(Kit::greaterEqual(v, one), one, r);
}

// One row of n pixels, L::kLanes at a time and the rest one by one: every
// group is loaded before it is stored, so out may be one of the inputs.
template <class L, bool Bend>
inline void blendRow(float* out, const float* a, const float* b, const float* g, int n, const Blend& k) {
    using S = Kit::ScalarFloatLanes;
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        L::store(out + x, blendLanes<L, Bend>(L::load(a + x), L::load(b + x), L::load(g + x), k));
    for (; x < n; ++x)
        S::store(out + x, blendLanes<S, Bend>(S::load(a + x), S::load(b + x), S::load(g + x), k));
}

template <class L>
inline void blendRowAt(float* out, const float* a, const float* b, const float* g, int n, const Blend& k) {
    if (k.bend)
        blendRow<L, true>(out, a, b, g, n, k);
    else
        blendRow<L, false>(out, a, b, g, n, k);
}

using RowFn = void (*)(float*, const float*, const float*, const float*, int, const Blend&);

ZELVO_AVX2_ENTRY void rowAvx2(float* out, const float* a, const float* b, const float* g, int n, const Blend& k) {
    blendRowAt<Kit::Avx2FloatLanes>(out, a, b, g, n, k);
}
void rowSse2(float* out, const float* a, const float* b, const float* g, int n, const Blend& k) {
    blendRowAt<Kit::Sse2FloatLanes>(out, a, b, g, n, k);
}
void rowScalar(float* out, const float* a, const float* b, const float* g, int n, const Blend& k) {
    blendRowAt<Kit::ScalarFloatLanes>(out, a, b, g, n, k);
}

const Kit::KernelChoice<RowFn> kRow = {{Kit::kAvx2, rowAvx2}, {Kit::kSse2, rowSse2}, {0, rowScalar}};

// Rows that share part of their pixels, but not all, would see stores of
// one group in the loads of the next; they run pixel by pixel.
inline bool partlyShared(const float* a, const float* b, int n) {
    const auto pa = reinterpret_cast<std::uintptr_t>(a), pb = reinterpret_cast<std::uintptr_t>(b);
    return pa != pb && pa < pb + std::uintptr_t(n) * sizeof(float) && pb < pa + std::uintptr_t(n) * sizeof(float);
}

} // namespace

FastVxl_FloatDataProcessing::FastVxl_FloatDataProcessing(const FastVxlParams& params)
    : m_amount(params.amount), m_shadows(params.shadows), m_highlights(params.highlights) {}

int FastVxl_FloatDataProcessing::channelType(unsigned i) const { return i <= 3 ? DataStorage::kTypeF32 : 0; }

void FastVxl_FloatDataProcessing::process3(void* dst, const void* in1, const void* in2, const void* in3,
                                           const int* size, unsigned) {
    // Both half-curves are built here, once per call.
    const FastVxlBlendRows rows(FastVxlParams{0.f, m_amount, m_shadows, m_highlights});
    const int w = size[0], h = size[1];
    for (int y = 0; y < h; ++y) {
        const std::size_t at = std::size_t(y) * kRowStride;
        rows.blend(static_cast<float*>(dst) + at, static_cast<const float*>(in1) + at,
                   static_cast<const float*>(in2) + at, static_cast<const float*>(in3) + at, w);
    }
}

FastVxlBlendRows::FastVxlBlendRows(const FastVxlParams& params)
    : m_amount(params.amount), m_low(buildHalfCurve(params.shadows, params.highlights)),
      m_high(buildHalfCurve(params.highlights, params.shadows)),
      m_bend(!(params.shadows == 0.f && params.highlights == 0.f)) {}

void FastVxlBlendRows::blend(float* out, const float* a, const float* b, const float* g, int n) const {
    const Blend k{m_amount, m_low, m_high, m_bend};
    const bool apart = !partlyShared(out, a, n) && !partlyShared(out, b, n) && !partlyShared(out, g, n);
    (apart ? kRow.get() : rowScalar)(out, a, b, g, n, k);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
