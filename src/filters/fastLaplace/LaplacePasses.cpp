/*
 * Computes single rows for the pyramid filter and the steps around it: blur passes, sample
 * staging, luminance, output synthesis, histogram bins, table look-ups and the weighted sum of
 * details. Each kernel is written once as a template over a lane type and instantiated in thin
 * entries for AVX2, SSE2 and scalar code. The entries' addresses fill one table per level, and the
 * public functions at the end forward each call to the table chosen for the processor. No row data
 * is kept between calls; buffers and plans belong to the caller.
 */
#include "filters/fastLaplace/LaplacePasses.h"

#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"
#include "base/Lanes.h"

#include <cmath>
#include <cstring>
#include <type_traits>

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

// One output from t.count samples starting at s, the first tap's sample. Dividing by the sum of
// the weights in use keeps a flat area flat at a clipped edge: with 0.4, 0.25 and 0.05 left,
// samples of 1 add up to 0.7, and 0.7 / 0.7 is 1 again.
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
    // in[0] is the source sample inFirst and out[0] the output o0, so both buffers may cover just
    // a part of the row. With taps[64].first = 126 and inFirst = 120, output 64 starts reading at
    // in[6].
    const Taps* taps = plan.taps.data();
    const int full = plan.fullCount;
    int o = o0;
    if (plan.kind == PassKind::kShrink) {
        constexpr int kGroup = L::kLanes;
        while (o < o1) {
            if (o + kGroup <= o1 && taps[o].count == full && taps[o + kGroup - 1].count == full) {
                // Whole kernels of a decimation are equal, so the first output's weights and sum
                // serve the group.
                const Taps& t = taps[o];
                const float* p = in + (t.first - inFirst);
                // Neighbouring outputs start two samples apart, so one tap of the whole group is
                // every second sample: p[0], p[2], p[4] for the first, p[1], p[3], p[5] for the
                // second. Starting from zero and adding tap by tap follows plainTap's order, so an
                // output gets the same sum inside a group as outside one.
                V acc = L::splat(0.f) + L::splat(t.w[0]) * L::evens(p);
                acc = acc + L::splat(t.w[1]) * L::odds(p);
                acc = acc + L::splat(t.w[2]) * L::evens(p + 2);
                acc = acc + L::splat(t.w[3]) * L::odds(p + 2);
                acc = acc + L::splat(t.w[4]) * L::evens(p + 4);
                L::store(out + (o - o0), acc / L::splat(t.sum));
                o += kGroup;
            } else {
                // Clipped kernels at the image's ends, and final outputs too few for a group, go
                // one by one.
                out[o - o0] = plainTap(taps[o], in + (taps[o].first - inFirst));
                ++o;
            }
        }
        return;
    }
    // Each source position yields two outputs here, so a group fills two registers: with four
    // lanes, 8 outputs come from the 6 samples p[0] to p[5].
    constexpr int kGroup = 2 * L::kLanes;
    while (o < o1) {
        // A group has to start at an even output, since it takes the even phase's weights from
        // taps[o] and the odd phase's from taps[o + 1]. An odd start costs one single output: from
        // o0 = 5, output 5 goes alone and groups can begin at 6.
        if ((o & 1) == 0 && o + kGroup <= o1 && taps[o].count == full && taps[o + kGroup - 1].count == full) {
            const Taps& e = taps[o];
            const Taps& d = taps[o + 1];
            const float* p = in + (e.first - inFirst);
            // An even output and the odd one after it read the same three samples, so the loads
            // are shared and only the weights differ. The next pair lies one sample further on.
            const V left = L::load(p), centre = L::load(p + 1), right = L::load(p + 2);
            V even = L::splat(0.f) + L::splat(e.w[0]) * left;
            even = even + L::splat(e.w[1]) * centre;
            even = even + L::splat(e.w[2]) * right;
            V odd = L::splat(0.f) + L::splat(d.w[0]) * left;
            odd = odd + L::splat(d.w[1]) * centre;
            odd = odd + L::splat(d.w[2]) * right;
            // Brings the two phases back into output order: even, odd, even, odd.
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
    // kCount is a compile-time constant, so the loops over the taps have a fixed length. It must
    // equal t.count, or taps would be left out or read beyond the kernel.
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
    // The number of columns done, for example 8 of 10 with four lanes; the caller finishes the
    // rest.
    return c;
}

// The vertical pass: one output row from t.count source rows. All columns share one kernel, so
// clipping at the top or bottom changes only t and the row list. Three taps left of a clipped
// five-tap kernel may take the fixed loop for 3 as well, because weights and sum come from t
// either way.
template <class L>
inline void acrossRows(const Taps& t, const float* const* rows, float* out, int columns) {
    using V = typename L::V;
    int c = 0;
    if (t.count == 5)
        c = acrossRowsWhole<L, 5>(t, rows, out, columns);
    else if (t.count == 3)
        c = acrossRowsWhole<L, 3>(t, rows, out, columns);
    // Does work for the other tap counts alone: after a fixed loop fewer than L::kLanes columns
    // remain, and this one ends at once.
    for (; c + L::kLanes <= columns; c += L::kLanes) {
        V acc = L::splat(0.f);
        for (int j = 0; j < t.count; ++j)
            acc = acc + L::splat(t.w[j]) * L::load(rows[j] + c);
        L::store(out + c, acc / L::splat(t.sum));
    }
    // The last columns singly, so that no source row is read and no output written past columns.
    for (; c < columns; ++c) {
        float acc = 0.f;
        for (int j = 0; j < t.count; ++j)
            acc += t.w[j] * rows[j][c];
        out[c] = acc / t.sum;
    }
}

// The rows of the core's kernels come in groups of L::kLanes outputs, the
// last group whole even where the row ends inside it: its inputs are then
// read on past the row's end (rows of a tile or of a staging buffer, which
// hold them). Outputs into buffers of the same kind are written whole;
// outputs into the image are written up to the row's end alone.
template <class L, class Term>
inline void overGroups(int n, Term&& term) {
    // With n = 10 and four lanes the groups start at 0, 4 and 8, and the last covers positions 8
    // to 11. A buffer used in whole groups therefore has to hold 12 values, not 10.
    for (int x = 0; x < n; x += L::kLanes)
        term(x);
}

// Floats of whole values written as samples of T.
template <class L, class T, class V>
inline void storeSamples(T* p, const V& v) {
    // Integer samples lose their fraction here. They come from synthesisOut alone, which has
    // limited them to the full scale before.
    if constexpr (std::is_same_v<T, float>)
        L::store(p, v);
    else
        L::storeTruncated(p, v);
}

// The group of outputs from x written at out + x, those from n on left alone.
template <class L, class T, class V>
inline void storeUpTo(T* out, int x, int n, const V& v) {
    if (x + L::kLanes <= n) {
        storeSamples<L>(out + x, v);
        return;
    }
    // The whole group goes to a local array first; with n = 10 and x = 8, two samples of it are
    // copied out.
    T rest[L::kLanes];
    storeSamples<L>(rest, v);
    std::memcpy(out + x, rest, sizeof(T) * std::size_t(n - x));
}

// Turns integers into floats of the same value, without scaling. out is written in whole groups,
// so it needs room for n rounded up to a multiple of L::kLanes.
template <class L, class T>
inline void stageRow(const T* in, float* out, int n) {
    overGroups<L>(n, [&](int x) { L::store(out + x, L::loadWhole(in + x)); });
}

// Every code but the 8-bit one is read as 16-bit samples, so float rows must not be passed in.
template <class L>
inline void stageRow(const void* in, int code, float* out, int n) {
    if (code == DataStorage::kTypeU8)
        stageRow<L>(static_cast<const std::uint8_t*>(in), out, n);
    else
        stageRow<L>(static_cast<const std::uint16_t*>(in), out, n);
}

// The lanes' samples of a row of T at p as floats (8-bit ones by their
// whole values).
template <class L, class T>
inline typename L::V floatsAt(const T* p) {
    if constexpr (std::is_same_v<T, float>)
        return L::load(p);
    else
        return L::loadWhole(p);
}

// One luminance row from three channels, from four, or for any other count from the first channel
// alone. f is the samples' full scale and scale the factor applied at the end: 1 / 255 brings
// 8-bit samples to 0 to 1.
template <class L, class T>
inline void luminanceOf(int channels, const T* const* in, float* y, int n, float f, float scale) {
    using V = typename L::V;
    const V unit = L::splat(scale);
    if (channels == 3) {
        // The weights add up to 1, so a grey pixel keeps its value apart from rounding.
        const V wr = L::splat(0.299f), wg = L::splat(0.587f), wb = L::splat(0.114f);
        overGroups<L>(n, [&](int x) {
            const V r = floatsAt<L>(in[0] + x), g = floatsAt<L>(in[1] + x), b = floatsAt<L>(in[2] + x);
            storeUpTo<L>(y, x, n, ((wr * r + wg * g) + wb * b) * unit);
        });
    } else if (channels == 4) {
        // Each ink is turned into the light it leaves, and the mean of the first three is
        // multiplied by the fourth. With f = 255 and no ink this is 255 * 765 / 765 = 255 before
        // scale; a full fourth ink makes it 0 whatever the others hold.
        const V full = L::splat(f), third = L::splat(3.f * f);
        overGroups<L>(n, [&](int x) {
            const V c = full - floatsAt<L>(in[0] + x), m = full - floatsAt<L>(in[1] + x);
            const V ye = full - floatsAt<L>(in[2] + x), k = full - floatsAt<L>(in[3] + x);
            storeUpTo<L>(y, x, n, ((k * ((c + m) + ye)) / third) * unit);
        });
    } else {
        overGroups<L>(n, [&](int x) { storeUpTo<L>(y, x, n, floatsAt<L>(in[0] + x) * unit); });
    }
}

// 8-bit samples are read where they are; other rows are floats.
template <class L>
inline void luminanceRow(int channels, int code, const void* const* in, float* y, int n, float f, float scale) {
    const auto run = [&](auto sample) {
        using T = decltype(sample);
        // Entries from channels on stay null and are not read. channels must be from 1 to
        // kLuminanceChannels.
        const T* rows[kLuminanceChannels] = {};
        for (int c = 0; c < channels; ++c)
            rows[c] = static_cast<const T*>(in[c]);
        luminanceOf<L>(channels, rows, y, n, f, scale);
    };
    // The argument is a tag of which only the type counts. 16-bit rows have to pass through
    // stageSamples first, because every code but the 8-bit one is read as float here.
    if (code == DataStorage::kTypeU8)
        run(std::uint8_t());
    else
        run(float());
}

// The ratios go to v; where s is not 1 each positive ratio is raised to s
// there (the rest become 0), so that the output term takes the same steps
// either way: v * d where v > 0, else 0, which is saturationPower(ratio, s)
// * d for a ratio above 0 and 0 for any other. Outputs are limited to the
// full scale f, integers truncated, CMYK ones then f less them (exact on
// whole numbers; 0 + v and 1 * v are v).
template <class L, class T>
inline void synthesisOut(const float* v, const float* d, T* out, int n, float f, bool inverted) {
    using V = typename L::V;
    // Sign and offset let one formula serve both cases: 0 + v for plain samples, f - v for
    // inverted ones, with no branch inside the loop.
    const V zero = L::splat(0.f), full = L::splat(f);
    const V sign = L::splat(inverted ? -1.f : 1.f), offset = L::splat(inverted ? f : 0.f);
    overGroups<L>(n, [&](int x) {
        const V ratio = L::load(v + x);
        const V value = Kit::select(Kit::greater(ratio, zero), ratio * L::load(d + x), zero);
        V limited = Kit::clamp(value * full, zero, full);
        // Truncating has to come before the inversion. With f = 255 and a value of 0.5, 127.5
        // becomes 127 and the inverted sample 128; truncating 255 - 127.5 afterwards would give
        // 127.
        if constexpr (!std::is_same_v<T, float>)
            limited = Kit::truncWhole(limited);
        storeUpTo<L>(out, x, n, offset + sign * limited);
    });
}

// Scales a colour sample by the change in luminance: c holds the old samples as floats, y the old
// luminance and d the new one. The ratio of sample to old luminance is formed first, raised to s
// if asked, then multiplied by d in synthesisOut.
template <class L>
inline void synthesisRow(const float* c, const float* y, const float* d, void* out, int code, int n, float f,
                         float s, bool inverted) {
    using V = typename L::V;
    // The ratios are stored in whole groups, so n rounded up to a multiple of L::kLanes must not
    // exceed kLongestSynthesisRow.
    alignas(32) float v[kLongestSynthesisRow];
    const V full = L::splat(f), offset = L::splat(0.01f);
    overGroups<L>(n, [&](int x) {
        const V sample = inverted ? full - L::load(c + x) : L::load(c + x);
        // The added 0.01 keeps the divisor above zero where the luminance is 0. A sample at half
        // the full scale over a luminance of 0.49 gives 0.5 / 0.5 = 1.
        L::store(v + x, (sample / full) / (L::load(y + x) + offset));
    });
    // The power is taken one value at a time and only up to n; ratios past the row's end stay as
    // they are and never reach out. A NaN fails the comparison and becomes 0. For s = 1 the loop
    // can be skipped, since synthesisOut drops ratios that are not positive itself.
    if (s != 1.f)
        for (int x = 0; x < n; ++x)
            v[x] = v[x] > 0.f ? saturationPower(v[x], s) : 0.f;
    if (code == DataStorage::kTypeU8)
        synthesisOut<L>(v, d, static_cast<std::uint8_t*>(out), n, f, inverted);
    else if (code == DataStorage::kTypeU16)
        synthesisOut<L>(v, d, static_cast<std::uint16_t*>(out), n, f, inverted);
    else
        synthesisOut<L>(v, d, static_cast<float*>(out), n, f, inverted);
}

// Bin numbers at 3000 steps over range, counted from minimum. bins is written in whole groups and
// needs room for n rounded up to a multiple of L::kLanes; range is a divisor and has to be
// nonzero.
template <class L>
inline void histogramBins(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last) {
    using V = typename L::V;
    const V least = L::splat(minimum), span = L::splat(range), scale = L::splat(3000.f);
    const V zero = L::splat(0.f), top = L::splat(float(last));
    overGroups<L>(n, [&](int x) {
        // With minimum 0 and range 1, a value of 0.5 falls into bin 1500. A value of 1 would give
        // 3000 and is held at last, so the top of the range shares the last bin. Limiting before
        // the conversion keeps values outside the range from wrapping in 16 bits.
        L::storeTruncated(bins + x, Kit::clamp((scale * (L::load(v + x) - least)) / span, zero, top));
    });
}

// Reads the table without a bounds check, so every index must lie inside it; those of MakeIndices
// end at 1000, which fits the 1001 entries of a remapping table. Neither index nor out is touched
// past n.
template <class L>
inline void gatherRow(const float* table, const std::uint16_t* index, float* out, int n) {
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes)
        L::store(out + x, L::gather(table, index + x));
    for (; x < n; ++x)
        out[x] = table[index[x]];
}

// Difference or sum of two rows, the choice made once outside the loops. Each group is loaded
// before it is stored, so out may be the same row as a or b, but not one shifted against them.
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

// Whether accumulateRow would change anything for this row: the same strict comparison, so a
// distance of exactly delta does not count. Ends at the first hit and gives false for an empty
// row.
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
    // With gamma = 0.5, delta = 0.25 and g = 0.625 the distance is 0.125 and the weight 0.5; a
    // gain of 2 and a detail of 0.1 then add 0.1. If the next gamma is 0.75, it weighs the same
    // pixel with 0.5 too, so the weights of neighbouring gammas one delta apart add up to 1.
    const V gm = L::splat(gamma), dl = L::splat(delta), gn = L::splat(gain), one = L::splat(1.f);
    int x = 0;
    for (; x + L::kLanes <= n; x += L::kLanes) {
        const V a = Kit::abs(L::load(g + x) - gm);
        const typename L::M near = Kit::less(a, dl);
        // Groups without a near pixel leave acc unwritten and skip the division.
        if (!Kit::any(near))
            continue;
        // The detail is formed here from the level and its expansion e, so no separate plane has
        // to hold the difference.
        const V d = L::load(level + x) - L::load(e + x);
        const V old = L::load(acc + x);
        const V sum = old + ((one - a / dl) * gn) * d;
        // Pixels outside the reach get their old value back; without the selection a distance
        // above delta would enter with a negative weight.
        L::store(acc + x, Kit::select(near, sum, old));
    }
    // The remaining pixels by the same formula, with the products taken in the same order as in
    // the lanes.
    for (; x < n; ++x) {
        const float a = std::fabs(g[x] - gamma);
        if (a < delta)
            acc[x] = acc[x] + (1.f - a / delta) * gain * (level[x] - e[x]);
    }
}

using RowFn = void (*)(const PassPlan&, const float*, int, float*, int, int);
using ColumnFn = void (*)(const Taps&, const float* const*, float*, int);

// The entries give each template instance a plain function address for the tables below. A new
// AVX2 instance needs the same marking on its entry, as its 256-bit code may only be built inside
// such a function.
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


using StageFn = void (*)(const void*, int, float*, int);
using LuminanceFn = void (*)(int, int, const void* const*, float*, int, float, float);
using SynthesisFn = void (*)(const float*, const float*, const float*, void*, int, int, float, float, bool);
using BinsFn = void (*)(const float*, std::uint16_t*, int, float, float, int);

ZELVO_AVX2_ENTRY void stageAvx2(const void* in, int code, float* out, int n) { stageRow<Avx2Pass>(in, code, out, n); }
void stageSse2(const void* in, int code, float* out, int n) { stageRow<Sse2Pass>(in, code, out, n); }
void stageScalar(const void* in, int code, float* out, int n) { stageRow<ScalarPass>(in, code, out, n); }
ZELVO_AVX2_ENTRY void luminanceAvx2(int channels, int code, const void* const* in, float* y, int n, float f,
                                    float scale) {
    luminanceRow<Avx2Pass>(channels, code, in, y, n, f, scale);
}
void luminanceSse2(int channels, int code, const void* const* in, float* y, int n, float f, float scale) {
    luminanceRow<Sse2Pass>(channels, code, in, y, n, f, scale);
}
void luminanceScalar(int channels, int code, const void* const* in, float* y, int n, float f, float scale) {
    luminanceRow<ScalarPass>(channels, code, in, y, n, f, scale);
}
ZELVO_AVX2_ENTRY void synthesisAvx2(const float* c, const float* y, const float* d, void* out, int code, int n,
                                    float f, float s, bool inverted) {
    synthesisRow<Avx2Pass>(c, y, d, out, code, n, f, s, inverted);
}
void synthesisSse2(const float* c, const float* y, const float* d, void* out, int code, int n, float f, float s,
                   bool inverted) {
    synthesisRow<Sse2Pass>(c, y, d, out, code, n, f, s, inverted);
}
void synthesisScalar(const float* c, const float* y, const float* d, void* out, int code, int n, float f, float s,
                     bool inverted) {
    synthesisRow<ScalarPass>(c, y, d, out, code, n, f, s, inverted);
}
ZELVO_AVX2_ENTRY void binsAvx2(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last) {
    histogramBins<Avx2Pass>(v, bins, n, minimum, range, last);
}
void binsSse2(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last) {
    histogramBins<Sse2Pass>(v, bins, n, minimum, range, last);
}
void binsScalar(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last) {
    histogramBins<ScalarPass>(v, bins, n, minimum, range, last);
}

// Every row kernel of one level; the level is chosen in one place.
struct RowKernels {
    // The tables below fill these fields by position. All ten have different signatures, so a
    // swapped pair does not compile, but an entry left off at the end would become a null pointer.
    RowFn along;
    ColumnFn across;
    GatherFn gather;
    CombineFn combine;
    NearFn near;
    AccumulateFn accumulate;
    StageFn stage;
    LuminanceFn luminance;
    SynthesisFn synthesis;
    BinsFn bins;
};

const RowKernels kAvx2Rows = {alongRowAvx2, acrossRowsAvx2, gatherAvx2,    combineAvx2,   nearAvx2,
                              accumulateAvx2, stageAvx2,    luminanceAvx2, synthesisAvx2, binsAvx2};
const RowKernels kSse2Rows = {alongRowSse2,   acrossRowsSse2, gatherSse2,    combineSse2,   nearSse2,
                              accumulateSse2, stageSse2,      luminanceSse2, synthesisSse2, binsSse2};
const RowKernels kScalarRows = {alongRowScalar,   acrossRowsScalar, gatherScalar,    combineScalar,   nearScalar,
                                accumulateScalar, stageScalar,      luminanceScalar, synthesisScalar, binsScalar};
// Listed from the widest level down to the scalar kernels, whose 0 names no processor feature.
const Kit::KernelChoice<const RowKernels*> kRows = {
    {Kit::kAvx2, &kAvx2Rows}, {Kit::kSse2, &kSse2Rows}, {0, &kScalarRows}};

// Every public function below fetches its table here, which costs one look-up and one indirect
// call per row and not per pixel.
[[gnu::noinline]] const RowKernels& rows() { return *kRows.get(); }

} // namespace

// The horizontal pass for outputs o0 to o1 - 1. in must cover the taps of all of them, counted
// from source sample inFirst.
void passAlongRow(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1) {
    rows().along(plan, in, inFirst, out, o0, o1);
}

// sources lists one row pointer per tap of t, in tap order, each already set to the first column
// wanted.
void passAcrossRows(const Taps& t, const float* const* sources, float* out, int columns) {
    rows().across(t, sources, out, columns);
}

void stageSamples(const void* in, int code, float* out, int n) { rows().stage(in, code, out, n); }

// Shares its name with the lane template above; the explicit lane argument in the entries is what
// selects the template there.
void luminanceRow(int channels, int code, const void* const* in, float* y, int n, float f, float scale) {
    rows().luminance(channels, code, in, y, n, f, scale);
}

// c must hold floats in the samples' own scale, as stageSamples delivers them, whatever type code
// names for out.
void synthesisRow(const float* c, const float* y, const float* d, void* out, int code, int n, float f, float s,
                  bool inverted) {
    rows().synthesis(c, y, d, out, code, n, f, s, inverted);
}

void histogramBins(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last) {
    rows().bins(v, bins, n, minimum, range, last);
}

void gatherRow(const float* table, const std::uint16_t* index, float* out, int n) {
    rows().gather(table, index, out, n);
}

// Serves both directions of the pyramid: subtracting an expansion leaves the detail, adding it
// back restores the level up to rounding.
void combineRows(const float* a, const float* b, float* out, int n, bool subtract) {
    rows().combine(a, b, out, n, subtract);
}

bool anyNear(const float* g, int n, float gamma, float delta) { return rows().near(g, n, gamma, delta); }

// Adds to acc, so its earlier content counts: calls for several gammas on the same row build up
// one sum.
void accumulateNear(float* acc, const float* g, const float* level, const float* e, int n, float gamma, float delta,
                    float gain) {
    rows().accumulate(acc, g, level, e, n, gamma, delta, gain);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
