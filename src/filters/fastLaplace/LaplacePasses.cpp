#include "filters/fastLaplace/LaplacePasses.h"

#include "base/CpuFeatures.h"
#include "base/Lanes.h"

#include <cmath>

#include <immintrin.h>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace Kit = DataStorage::Kit;

// The AVX2 kernels are compiled inside their entries only; the note on
// 256-bit values passed between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The values a pass computes on: kLanes outputs at once. evens/odds take
// every other one of 2 * kLanes samples at p; interleave writes e0 o0 e1 o1 ...
struct ScalarPass {
    using V = float;
    static constexpr int kLanes = 1;
    static V load(const float* p) { return *p; }
    static void store(float* p, V v) { *p = v; }
    static V splat(float v) { return v; }
    static V zero() { return 0.f; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    static V div(V a, V b) { return a / b; }
    static V evens(const float* p) { return p[0]; }
    static V odds(const float* p) { return p[1]; }
    static void interleave(float* p, V e, V o) {
        p[0] = e;
        p[1] = o;
    }
    using M = bool;
    static V abs(V a) { return std::fabs(a); }
    static M less(V a, V b) { return a < b; }
    static V select(M m, V a, V b) { return m ? a : b; }
    static bool any(M m) { return m; }
};

struct Sse2Pass {
    using V = __m128;
    static constexpr int kLanes = 4;
    static V load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V splat(float v) { return _mm_set1_ps(v); }
    static V zero() { return _mm_setzero_ps(); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V div(V a, V b) { return _mm_div_ps(a, b); }
    static V evens(const float* p) { return _mm_shuffle_ps(load(p), load(p + 4), _MM_SHUFFLE(2, 0, 2, 0)); }
    static V odds(const float* p) { return _mm_shuffle_ps(load(p), load(p + 4), _MM_SHUFFLE(3, 1, 3, 1)); }
    static void interleave(float* p, V e, V o) {
        store(p, _mm_unpacklo_ps(e, o));
        store(p + 4, _mm_unpackhi_ps(e, o));
    }
    using M = __m128;
    static V abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.f), a); }
    static M less(V a, V b) { return _mm_cmplt_ps(a, b); }
    static V select(M m, V a, V b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
    static bool any(M m) { return _mm_movemask_ps(m) != 0; }
};

struct Avx2Pass {
    using V = __m256;
    static constexpr int kLanes = 8;
    ZELVO_AVX2 static V load(const float* p) { return _mm256_loadu_ps(p); }
    ZELVO_AVX2 static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
    ZELVO_AVX2 static V splat(float v) { return _mm256_set1_ps(v); }
    ZELVO_AVX2 static V zero() { return _mm256_setzero_ps(); }
    ZELVO_AVX2 static V add(V a, V b) { return _mm256_add_ps(a, b); }
    ZELVO_AVX2 static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    ZELVO_AVX2 static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    ZELVO_AVX2 static V div(V a, V b) { return _mm256_div_ps(a, b); }
    // The in-lane shuffle gives a0 a2 b0 b2 | a4 a6 b4 b6; the 64-bit
    // permutation puts the pairs in order.
    ZELVO_AVX2 static V inOrder(V v) {
        return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    ZELVO_AVX2 static V evens(const float* p) {
        return inOrder(_mm256_shuffle_ps(load(p), load(p + 8), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    ZELVO_AVX2 static V odds(const float* p) {
        return inOrder(_mm256_shuffle_ps(load(p), load(p + 8), _MM_SHUFFLE(3, 1, 3, 1)));
    }
    ZELVO_AVX2 static void interleave(float* p, V e, V o) {
        const V lo = _mm256_unpacklo_ps(e, o), hi = _mm256_unpackhi_ps(e, o);
        store(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        store(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    using M = __m256;
    ZELVO_AVX2 static V abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.f), a); }
    ZELVO_AVX2 static M less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    ZELVO_AVX2 static V select(M m, V a, V b) { return _mm256_blendv_ps(b, a, m); }
    ZELVO_AVX2 static bool any(M m) { return _mm256_movemask_ps(m) != 0; }
};

inline float plainTap(const Taps& t, const float* s) {
    float acc = 0.f;
    for (int j = 0; j < t.count; ++j)
        acc += t.w[j] * s[j];
    return acc / t.sum;
}

// The outputs whose kernels are whole form one run in the middle of a pass,
// so a group is whole when its first and last outputs are.
template <class L>
inline void alongRow(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    using V = typename L::V;
    const Taps* taps = plan.taps.data();
    const int full = plan.fullCount;
    int o = o0;
    if (plan.kind == PassKind::kShrink) {
        constexpr int kGroup = L::kLanes;
        while (o < o1) {
            if (o + kGroup <= o1 && taps[o].count == full && taps[o + kGroup - 1].count == full) {
                const Taps& t = taps[o];
                const float* p = in + (t.first - inFirst);
                V acc = L::add(L::zero(), L::mul(L::splat(t.w[0]), L::evens(p)));
                acc = L::add(acc, L::mul(L::splat(t.w[1]), L::odds(p)));
                acc = L::add(acc, L::mul(L::splat(t.w[2]), L::evens(p + 2)));
                acc = L::add(acc, L::mul(L::splat(t.w[3]), L::odds(p + 2)));
                acc = L::add(acc, L::mul(L::splat(t.w[4]), L::evens(p + 4)));
                L::store(out + (o - o0), L::div(acc, L::splat(t.sum)));
                o += kGroup;
            } else {
                out[o - o0] = plainTap(taps[o], in + (taps[o].first - inFirst));
                ++o;
            }
        }
        return;
    }
    constexpr int kGroup = 2 * L::kLanes;
    while (o < o1) {
        if ((o & 1) == 0 && o + kGroup <= o1 && taps[o].count == full && taps[o + kGroup - 1].count == full) {
            const Taps& e = taps[o];
            const Taps& d = taps[o + 1];
            const float* p = in + (e.first - inFirst);
            const V left = L::load(p), centre = L::load(p + 1), right = L::load(p + 2);
            V even = L::add(L::zero(), L::mul(L::splat(e.w[0]), left));
            even = L::add(even, L::mul(L::splat(e.w[1]), centre));
            even = L::add(even, L::mul(L::splat(e.w[2]), right));
            V odd = L::add(L::zero(), L::mul(L::splat(d.w[0]), left));
            odd = L::add(odd, L::mul(L::splat(d.w[1]), centre));
            odd = L::add(odd, L::mul(L::splat(d.w[2]), right));
            L::interleave(out + (o - o0), L::div(even, L::splat(e.sum)), L::div(odd, L::splat(d.sum)));
            o += kGroup;
        } else {
            out[o - o0] = plainTap(taps[o], in + (taps[o].first - inFirst));
            ++o;
        }
    }
}

template <class L>
inline void acrossRows(const Taps& t, const float* const* rows, float* out, int columns) {
    using V = typename L::V;
    int c = 0;
    for (; c + L::kLanes <= columns; c += L::kLanes) {
        V acc = L::zero();
        for (int j = 0; j < t.count; ++j)
            acc = L::add(acc, L::mul(L::splat(t.w[j]), L::load(rows[j] + c)));
        L::store(out + c, L::div(acc, L::splat(t.sum)));
    }
    for (; c < columns; ++c) {
        float acc = 0.f;
        for (int j = 0; j < t.count; ++j)
            acc += t.w[j] * rows[j][c];
        out[c] = acc / t.sum;
    }
}

template <class L>
inline void combineRow(const float* a, const float* b, float* out, int n, bool subtract) {
    int x = 0;
    if (subtract) {
        for (; x + L::kLanes <= n; x += L::kLanes)
            L::store(out + x, L::sub(L::load(a + x), L::load(b + x)));
        for (; x < n; ++x)
            out[x] = a[x] - b[x];
    } else {
        for (; x + L::kLanes <= n; x += L::kLanes)
            L::store(out + x, L::add(L::load(a + x), L::load(b + x)));
        for (; x < n; ++x)
            out[x] = a[x] + b[x];
    }
}

template <class L>
inline bool anyNear(const float* g, int n, float gamma, float delta) {
    const typename L::V gm = L::splat(gamma), dl = L::splat(delta);
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        if (L::any(L::less(L::abs(L::sub(L::load(g + x), gm)), dl)))
            return true;
    for (; x < n; ++x)
        if (std::fabs(g[x] - gamma) < delta)
            return true;
    return false;
}

// Where a = |g - gamma| < delta: acc += (1 - a / delta) * gain * (level - e).
template <class L>
inline void accumulateRow(float* acc, const float* g, const float* level, const float* e, int n, float gamma,
                          float delta, float gain) {
    using V = typename L::V;
    const V gm = L::splat(gamma), dl = L::splat(delta), gn = L::splat(gain), one = L::splat(1.f);
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes) {
        const V a = L::abs(L::sub(L::load(g + x), gm));
        const typename L::M near = L::less(a, dl);
        if (!L::any(near))
            continue;
        const V d = L::sub(L::load(level + x), L::load(e + x));
        const V old = L::load(acc + x);
        const V sum = L::add(old, L::mul(L::mul(L::sub(one, L::div(a, dl)), gn), d));
        L::store(acc + x, L::select(near, sum, old));
    }
    for (; x < n; ++x) {
        const float a = std::fabs(g[x] - gamma);
        if (a < delta)
            acc[x] = acc[x] + (1.f - a / delta) * gain * (level[x] - e[x]);
    }
}

using RowFn = void (*)(const PassPlan&, const float*, int, float*, int, int);
using ColumnFn = void (*)(const Taps&, const float* const*, float*, int);

ZELVO_AVX2_ENTRY void alongRowAvx2(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    alongRow<Avx2Pass>(plan, in, inFirst, out, o0, o1);
}
void alongRowSse2(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    alongRow<Sse2Pass>(plan, in, inFirst, out, o0, o1);
}
void alongRowScalar(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    alongRow<ScalarPass>(plan, in, inFirst, out, o0, o1);
}
ZELVO_AVX2_ENTRY void acrossRowsAvx2(const Taps& t, const float* const* rows, float* out, int columns) {
    acrossRows<Avx2Pass>(t, rows, out, columns);
}
void acrossRowsSse2(const Taps& t, const float* const* rows, float* out, int columns) {
    acrossRows<Sse2Pass>(t, rows, out, columns);
}
void acrossRowsScalar(const Taps& t, const float* const* rows, float* out, int columns) {
    acrossRows<ScalarPass>(t, rows, out, columns);
}

const Kit::KernelChoice<RowFn> kAlongRow = {
    {Kit::kAvx2, alongRowAvx2}, {Kit::kSse2, alongRowSse2}, {0, alongRowScalar}};
const Kit::KernelChoice<ColumnFn> kAcrossRows = {
    {Kit::kAvx2, acrossRowsAvx2}, {Kit::kSse2, acrossRowsSse2}, {0, acrossRowsScalar}};
using CombineFn = void (*)(const float*, const float*, float*, int, bool);
using NearFn = bool (*)(const float*, int, float, float);
using AccumulateFn = void (*)(float*, const float*, const float*, const float*, int, float, float, float);

ZELVO_AVX2_ENTRY void combineAvx2(const float* a, const float* b, float* out, int n, bool subtract) {
    combineRow<Avx2Pass>(a, b, out, n, subtract);
}
void combineSse2(const float* a, const float* b, float* out, int n, bool subtract) {
    combineRow<Sse2Pass>(a, b, out, n, subtract);
}
void combineScalar(const float* a, const float* b, float* out, int n, bool subtract) {
    combineRow<ScalarPass>(a, b, out, n, subtract);
}
ZELVO_AVX2_ENTRY bool nearAvx2(const float* g, int n, float gamma, float delta) {
    return anyNear<Avx2Pass>(g, n, gamma, delta);
}
bool nearSse2(const float* g, int n, float gamma, float delta) { return anyNear<Sse2Pass>(g, n, gamma, delta); }
bool nearScalar(const float* g, int n, float gamma, float delta) { return anyNear<ScalarPass>(g, n, gamma, delta); }
ZELVO_AVX2_ENTRY void accumulateAvx2(float* acc, const float* g, const float* level, const float* e, int n,
                                     float gamma, float delta, float gain) {
    accumulateRow<Avx2Pass>(acc, g, level, e, n, gamma, delta, gain);
}
void accumulateSse2(float* acc, const float* g, const float* level, const float* e, int n, float gamma,
                    float delta, float gain) {
    accumulateRow<Sse2Pass>(acc, g, level, e, n, gamma, delta, gain);
}
void accumulateScalar(float* acc, const float* g, const float* level, const float* e, int n, float gamma,
                      float delta, float gain) {
    accumulateRow<ScalarPass>(acc, g, level, e, n, gamma, delta, gain);
}

const Kit::KernelChoice<CombineFn> kCombine = {
    {Kit::kAvx2, combineAvx2}, {Kit::kSse2, combineSse2}, {0, combineScalar}};
const Kit::KernelChoice<NearFn> kNear = {{Kit::kAvx2, nearAvx2}, {Kit::kSse2, nearSse2}, {0, nearScalar}};
const Kit::KernelChoice<AccumulateFn> kAccumulate = {
    {Kit::kAvx2, accumulateAvx2}, {Kit::kSse2, accumulateSse2}, {0, accumulateScalar}};

} // namespace

void passAlongRow(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    kAlongRow.get()(plan, in, inFirst, out, o0, o1);
}

void passAcrossRows(const Taps& t, const float* const* rows, float* out, int columns) {
    kAcrossRows.get()(t, rows, out, columns);
}

void combineRows(const float* a, const float* b, float* out, int n, bool subtract) {
    kCombine.get()(a, b, out, n, subtract);
}

bool anyNear(const float* g, int n, float gamma, float delta) { return kNear.get()(g, n, gamma, delta); }

void accumulateNear(float* acc, const float* g, const float* level, const float* e, int n, float gamma, float delta,
                    float gain) {
    kAccumulate.get()(acc, g, level, e, n, gamma, delta, gain);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
