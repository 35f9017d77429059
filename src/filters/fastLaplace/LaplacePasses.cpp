#include "filters/fastLaplace/LaplacePasses.h"

#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"
#include "base/Lanes.h"

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace Kit = DataStorage::Kit;

// The AVX2 kernels are compiled inside their entries only; the note on
// 256-bit values passed between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The values a pass computes on are the kit's float lanes of one register
// (base/FloatLanes.h): L::kLanes outputs at once.
using ScalarPass = Kit::ScalarFloatLanes;
using Sse2Pass = Kit::Sse2FloatLanes;
using Avx2Pass = Kit::Avx2FloatLanes;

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
                V acc = L::splat(0.f) + L::splat(t.w[0]) * L::evens(p);
                acc = acc + L::splat(t.w[1]) * L::odds(p);
                acc = acc + L::splat(t.w[2]) * L::evens(p + 2);
                acc = acc + L::splat(t.w[3]) * L::odds(p + 2);
                acc = acc + L::splat(t.w[4]) * L::evens(p + 4);
                L::store(out + (o - o0), acc / L::splat(t.sum));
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
            V even = L::splat(0.f) + L::splat(e.w[0]) * left;
            even = even + L::splat(e.w[1]) * centre;
            even = even + L::splat(e.w[2]) * right;
            V odd = L::splat(0.f) + L::splat(d.w[0]) * left;
            odd = odd + L::splat(d.w[1]) * centre;
            odd = odd + L::splat(d.w[2]) * right;
            L::interleave(out + (o - o0), even / L::splat(e.sum), odd / L::splat(d.sum));
            o += kGroup;
        } else {
            out[o - o0] = plainTap(taps[o], in + (taps[o].first - inFirst));
            ++o;
        }
    }
}

// The whole kernels (five taps of a decimation, three of an expansion) with
// their weights and rows held in registers; the same products and sums in
// the same order as the loop over the taps.
template <class L, int kCount>
inline int acrossRowsWhole(const Taps& t, const float* const* rows, float* out, int columns) {
    using V = typename L::V;
    V w[kCount];
    const float* r[kCount];
    for (int j = 0; j < kCount; ++j) {
        w[j] = L::splat(t.w[j]);
        r[j] = rows[j];
    }
    const V sum = L::splat(t.sum);
    int c = 0;
    for (; c + L::kLanes <= columns; c += L::kLanes) {
        V acc = L::splat(0.f);
        for (int j = 0; j < kCount; ++j)
            acc = acc + w[j] * L::load(r[j] + c);
        L::store(out + c, acc / sum);
    }
    return c;
}

template <class L>
inline void acrossRows(const Taps& t, const float* const* rows, float* out, int columns) {
    using V = typename L::V;
    int c = 0;
    if (t.count == 5)
        c = acrossRowsWhole<L, 5>(t, rows, out, columns);
    else if (t.count == 3)
        c = acrossRowsWhole<L, 3>(t, rows, out, columns);
    for (; c + L::kLanes <= columns; c += L::kLanes) {
        V acc = L::splat(0.f);
        for (int j = 0; j < t.count; ++j)
            acc = acc + L::splat(t.w[j]) * L::load(rows[j] + c);
        L::store(out + c, acc / L::splat(t.sum));
    }
    for (; c < columns; ++c) {
        float acc = 0.f;
        for (int j = 0; j < t.count; ++j)
            acc += t.w[j] * rows[j][c];
        out[c] = acc / t.sum;
    }
}

template <class L>
inline void synthesisRow(const float* c, const float* y, const float* d, float* v, int n, float f, float s) {
    using V = typename L::V;
    const V full = L::splat(f), offset = L::splat(0.01f), zero = L::splat(0.f);
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        L::store(v + x, (L::load(c + x) / full) / (L::load(y + x) + offset));
    for (; x < n; ++x)
        v[x] = (c[x] / f) / (y[x] + 0.01f);
    if (s == 1.f) {
        x = 0;
        for (; x + L::kLanes <= n; x += L::kLanes) {
            const V ratio = L::load(v + x);
            L::store(v + x, Kit::select(Kit::greater(ratio, zero), ratio * L::load(d + x), zero));
        }
        for (; x < n; ++x)
            v[x] = v[x] > 0.f ? v[x] * d[x] : 0.f;
        return;
    }
    for (x = 0; x < n; ++x)
        v[x] = v[x] > 0.f ? saturationPower(v[x], s) * d[x] : 0.f;
}

template <class L>
inline void gatherRow(const float* table, const std::uint16_t* index, float* out, int n) {
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        L::store(out + x, L::gather(table, index + x));
    for (; x < n; ++x)
        out[x] = table[index[x]];
}

template <class L>
inline void combineRow(const float* a, const float* b, float* out, int n, bool subtract) {
    int x = 0;
    if (subtract) {
        for (; x + L::kLanes <= n; x += L::kLanes)
            L::store(out + x, L::load(a + x) - L::load(b + x));
        for (; x < n; ++x)
            out[x] = a[x] - b[x];
    } else {
        for (; x + L::kLanes <= n; x += L::kLanes)
            L::store(out + x, L::load(a + x) + L::load(b + x));
        for (; x < n; ++x)
            out[x] = a[x] + b[x];
    }
}

template <class L>
inline bool anyNear(const float* g, int n, float gamma, float delta) {
    const typename L::V gm = L::splat(gamma), dl = L::splat(delta);
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        if (Kit::any(Kit::less(Kit::abs(L::load(g + x) - gm), dl)))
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
        const V a = Kit::abs(L::load(g + x) - gm);
        const typename L::M near = Kit::less(a, dl);
        if (!Kit::any(near))
            continue;
        const V d = L::load(level + x) - L::load(e + x);
        const V old = L::load(acc + x);
        const V sum = old + ((one - a / dl) * gn) * d;
        L::store(acc + x, Kit::select(near, sum, old));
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
using SynthesisFn = void (*)(const float*, const float*, const float*, float*, int, float, float);
ZELVO_AVX2_ENTRY void synthesisAvx2(const float* c, const float* y, const float* d, float* v, int n, float f,
                                    float s) {
    synthesisRow<Avx2Pass>(c, y, d, v, n, f, s);
}
void synthesisSse2(const float* c, const float* y, const float* d, float* v, int n, float f, float s) {
    synthesisRow<Sse2Pass>(c, y, d, v, n, f, s);
}
void synthesisScalar(const float* c, const float* y, const float* d, float* v, int n, float f, float s) {
    synthesisRow<ScalarPass>(c, y, d, v, n, f, s);
}
const Kit::KernelChoice<SynthesisFn> kSynthesis = {
    {Kit::kAvx2, synthesisAvx2}, {Kit::kSse2, synthesisSse2}, {0, synthesisScalar}};

using GatherFn = void (*)(const float*, const std::uint16_t*, float*, int);
ZELVO_AVX2_ENTRY void gatherAvx2(const float* table, const std::uint16_t* index, float* out, int n) {
    gatherRow<Avx2Pass>(table, index, out, n);
}
void gatherSse2(const float* table, const std::uint16_t* index, float* out, int n) {
    gatherRow<Sse2Pass>(table, index, out, n);
}
void gatherScalar(const float* table, const std::uint16_t* index, float* out, int n) {
    gatherRow<ScalarPass>(table, index, out, n);
}
const Kit::KernelChoice<GatherFn> kGather = {
    {Kit::kAvx2, gatherAvx2}, {Kit::kSse2, gatherSse2}, {0, gatherScalar}};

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

void synthesisRow(const float* c, const float* y, const float* d, float* v, int n, float f, float s) {
    kSynthesis.get()(c, y, d, v, n, f, s);
}

void gatherRow(const float* table, const std::uint16_t* index, float* out, int n) {
    kGather.get()(table, index, out, n);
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
