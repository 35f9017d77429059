/*
 * Resamples the interior samples of a destination tile row in lane groups, in stages that hand
 * over through rows the caller owns. Positions become a batch of tap offsets and axis weights; the
 * batch then yields one weight per tap and a sum per sample, which are reused for each channel's
 * weighted sum, and integer results are finally truncated into the output. The weights stage must
 * therefore run before the channel stage on the same batch. Each stage is one template over a lane
 * type, and a static table of kernels picks the instruction set.
 */
#include "document/LayerTapLanes.h"

#include "base/CpuFeatures.h"
#include "base/DoubleLanes.h"
#include "base/FloatLanes.h"
#include "base/TapGather.h"

namespace Zelvo {
namespace Document {
namespace Detail {

namespace Kit = DataStorage::Kit;

namespace {

// The loop advances by whole lane groups, so the last group also computes and stores lanes past
// the count: 5 samples on 4 lanes fill entries 0 to 7. The weights, sum and coverage rows
// therefore need the padding of kTapRow.
template <class L, int N>
inline bool weightsTerm(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                        float* sum, float* coverage, float top) {
    const auto fullLanes = L::splat(full), one = L::splat(1.0f), half = L::splat(0.5f), zero = L::splat(0.0f);
    const auto least = L::splat(1e-5f);
    bool kept = true;
    for (int i = 0; i < b.count; i += L::kLanes) {
        auto s = L::splat(0.0f);
        for (int r = 0; r < N; ++r) {
            const auto wy = L::load(b.wy[r] + i);
            typename L::V a[N];
            // The samples' offsets stay the same for each tap row; moving the base pointer by r *
            // stride moves all of them down r rows. a[c] then holds column c of every lane's run.
            if (alpha)
                Kit::TapGather<L>::template runs<N>(alpha + r * stride, b.offset + i, a);
            for (int c = 0; c < N; ++c) {
                const int t = r * N + c;
                // wx times wy is formed first, as in weighTaps; grouping the product with alpha
                // differently could change the last bit.
                auto w = L::load(b.wx[c] + i) * wy;
                if (alpha)
                    w = w * a[c];
                s = s + w;
                L::store(weights + t * kTapRow + i, w);
            }
        }
        // Without alpha the sum is set to exactly 1, because the added weights can miss 1 by
        // rounding and a later division by them would alter the sample.
        const auto total = alpha ? s : one;
        L::store(sum + i, total);
        if (alpha) {
            // The lanes past the count are not asked.
            const int left = b.count - i;
            // With 11 samples on 8 lanes the second group has 3 left and the mask is (1 << 3) - 1
            // = 7; a full group gives 255. Otherwise stale padding could reject a batch.
            const std::uint32_t asked = left >= L::kLanes ? (1u << L::kLanes) - 1u : (1u << left) - 1u;
            const std::uint32_t bits = Kit::laneBits(N == 2 ? Kit::greater(total, least)
                                                            : Kit::greaterEqual(total, least));
            // One failing lane makes the answer false for the whole batch without telling which.
            // The loop still runs on, so all rows are filled either way.
            kept = kept && (bits & asked) == asked;
        }
        // Bicubic sums can exceed 1 since the outer weights are negative. At fraction 0.5 they are
        // -0.09375, 0.59375, 0.59375, -0.09375; with alpha 1 under the two inner columns and 0
        // under the outer ones the sum is 1.1875, limited to 1.
        if (coverage) {
            // The coverage a, as the channels' results: an integer store
            // rounds a * F the same way.
            auto a = N == 2 ? total : Kit::min(one, total);
            // top is both the switch and the limit. With full and top 255, a = 0.5 gives 127.5 +
            // 0.5 = 128, and a = 1 gives 255.5, cut to 255 before the store truncates.
            if (top > 0.0f)
                a = Kit::clamp(a * fullLanes + half, zero, L::splat(top));
            L::store(coverage + i, a);
        }
    }
    return kept;
}

// Needs the weights and sums of the same batch. sum is not read for kPlain. As with the weights,
// the last group writes result entries past the count, so result needs padding too.
template <class L, int N>
inline void channelTerm(const TapBatch<N>& b, const float* weights, const float* block, std::ptrdiff_t stride,
                        const float* sum, TapOutput output, float background, float full, float* result) {
    const auto one = L::splat(1.0f), bg = L::splat(background), zero = L::splat(0.0f), half = L::splat(0.5f),
               top = L::splat(full);
    for (int i = 0; i < b.count; i += L::kLanes) {
        auto s = L::splat(0.0f);
        // Prepared once per lane group and reused for all N tap rows, which differ in the base
        // pointer alone.
        const auto group = Kit::TapGather<L>::template group<N>(b.offset + i);
        for (int r = 0; r < N; ++r) {
            typename L::V v[N];
            Kit::TapGather<L>::template runs<N>(block + r * stride, group, v);
            for (int c = 0; c < N; ++c)
                s = s + L::load(weights + (r * N + c) * kTapRow + i) * v[c];
        }
        // Dividing by the sum takes the alpha weighting out again: value 200 under alpha 0.25 at
        // every tap gives s = 50, and 50 / 0.25 = 200. A sum of zero would give NaN or infinity
        // here, which is what the answer of the weights stage lets the caller rule out.
        if (output != TapOutput::kPlain) {
            const auto total = L::load(sum + i);
            s = s / total;
            if (output == TapOutput::kComposite) {
                // The bicubic coverage is min(sum, 1) with the sum's NaN kept.
                const auto a = N == 2 ? total : Kit::min(one, total);
                // Continuing with 200 at coverage 0.25 over a background of 100: 0.25 * 200 + 0.75
                // * 100 = 125.
                s = a * s + (one - a) * bg;
            }
        }
        // A full of 0 leaves float results as computed, bicubic overshoot included. With 255, a
        // value of 300 ends at 255 and -3.2 at 0.
        if (full > 0.0f)
            s = Kit::clamp(s + half, zero, top);
        L::store(result + i, s);
    }
}

// Added to the column of a group's first lane to number the others; eight entries serve the widest
// group, kTapLanesMost.
constexpr float kLaneNumbers[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The rows of a batch of either tap count, each kTapRow long.
struct BatchRows {
    // Points at row 0; row k starts k * kTapRow floats further on, which relies on TapBatch
    // keeping its weight rows contiguous.
    float* wx;
    float* wy;
    std::int32_t* offset;
    std::int32_t* x;
    // A pointer, because groups are appended behind the samples already in the batch and the
    // batch's own count must advance.
    int* count;
};

// One term for both tap counts: the two differ only in their weights, the
// first tap's place and the block's limits.
template <class L>
inline int rowTerm(const TapRowPlace& p, int taps, int from, int to, const BatchRows& b) {
    using D = Kit::DoubleLanes<L>;
    using Index = Kit::TapIndex<L>;
    // Bilinear taps are floor and floor + 1, bicubic ones floor - 1 to floor + 2.
    const int first = taps == 2 ? 0 : -1;
    const auto rx = D::splat(p.rx), ry = D::splat(p.ry), tx = D::splat(p.tx), ty = D::splat(p.ty);
    const auto left = D::splat(p.left), right = D::splat(p.right), top = D::splat(p.top),
               bottom = D::splat(p.bottom);
    const auto half = D::splat(0.5), ox = D::splat(p.originX), oy = D::splat(p.originY),
               fx = D::splat(double(p.fx)), fy = D::splat(double(p.fy));
    // lo and colEnd bound the floor column so that no tap leaves the block. For rw = 10 bilinear
    // accepts 0 to 8 and bicubic 1 to 7, whose last tap is column 9.
    const auto zero = L::splat(0.0f), one = L::splat(1.0f), lo = L::splat(float(-first)),
               colEnd = L::splat(float(p.rw - (taps + first - 1))),
               rowEnd = L::splat(float(p.rh - (taps + first - 1))), firstF = L::splat(float(first)),
               stride = L::splat(float(p.stride));
    // Keys' kernel with a = -0.75, as cubicInner and cubicOuter give it.
    const auto inner = [](const typename L::V& d) {
        // 0.75 and -3 stay separate steps; folding them into -2.25 could round differently from
        // cubicInner.
        return (((L::splat(1.25f) * d + L::splat(0.75f)) - L::splat(3.0f)) * d) * d + L::splat(1.0f);
    };
    const auto outer = [](const typename L::V& d) {
        return ((((d - L::splat(5.0f)) * L::splat(-0.75f)) * d - L::splat(6.0f)) * d) + L::splat(3.0f);
    };
    // The weights at fraction t into row k of w from n, as tapWeights gives them.
    const auto weights = [&](const typename L::V& t, float* w, int n) {
        // A two-tap batch has no rows 2 and 3; storing them would overwrite the members that
        // follow.
        if (taps == 2) {
            L::store(w + n, one - t);
            L::store(w + kTapRow + n, t);
        } else {
            L::store(w + n, outer(one + t));
            L::store(w + kTapRow + n, inner(t));
            L::store(w + 2 * kTapRow + n, inner(one - t));
            L::store(w + 3 * kTapRow + n, outer(L::splat(2.0f) - t));
        }
    };
    int i = from;
    // Whole groups only; a remainder shorter than a group is left to the caller through the
    // returned column.
    for (; i + L::kLanes <= to; i += L::kLanes) {
        const auto px = (D::load(p.cx + i) + rx) + tx;
        const auto py = (D::load(p.cy + i) + ry) + ty;
        // One lane outside the limits stops the run before anything of its group is stored, so the
        // caller resumes at i with no sample doubled. Testing first also keeps positions beyond
        // the limits away from the truncation to an index.
        if (!(Kit::all(Kit::lessEqual(px, right)) && Kit::all(Kit::lessEqual(left, px)) &&
              Kit::all(Kit::lessEqual(py, bottom)) && Kit::all(Kit::lessEqual(top, py))))
            break;
        const auto dx = (px - half) - ox, dy = (py - half) - oy;
        // Kept in double until here and rounded to float once, like blockCoordinate: p = 12.75
        // with origin 8 and factor 2 gives 4.25 / 2 = 2.125, column 2 at fraction 0.125.
        const auto u = D::narrow(p.fx == 1 ? dx : dx / fx);
        const auto v = D::narrow(p.fy == 1 ? dy : dy / fy);
        // floorWithFraction on lanes.
        auto ix = Index::truncated(u), iy = Index::truncated(v);
        auto fu = u - ix, fv = v - iy;
        // Truncation goes toward zero, so negative coordinates need a step down: u = -0.25
        // truncates to 0 with fraction -0.25 and becomes -1 with 0.75.
        const auto belowU = Kit::less(fu, zero), belowV = Kit::less(fv, zero);
        ix = Kit::select(belowU, ix - one, ix);
        fu = Kit::select(belowU, fu + one, fu);
        iy = Kit::select(belowV, iy - one, iy);
        fv = Kit::select(belowV, fv + one, fv);
        // A tap outside the block would need clamped columns and the edge coverage blend, which
        // this path does not do, so the group is left to the caller.
        if (!(Kit::all(Kit::greaterEqual(ix, lo)) && Kit::all(Kit::less(ix, colEnd)) &&
              Kit::all(Kit::greaterEqual(iy, lo)) && Kit::all(Kit::less(iy, rowEnd))))
            break;
        const int n = *b.count;
        weights(fu, b.wx, n);
        weights(fv, b.wy, n);
        // For bicubic with ix = 5, iy = 3 and stride 20 this is 2 * 20 + 4 = 44. The arithmetic is
        // in float, hence the size limit on stride.
        Index::store(b.offset + n, (iy + firstF) * stride + (ix + firstF));
        Index::store(b.x + n, L::splat(float(p.x0 + i)) + L::load(kLaneNumbers));
        *b.count = n + L::kLanes;
    }
    return i;
}

// Takes the tap count at run time, so one body serves both batch types. Call it only once rowLanes
// has answered true.
ZELVO_AVX2_ENTRY int rowAvx2(const TapRowPlace& p, int taps, int from, int to, const BatchRows& b) {
    return rowTerm<Kit::Avx2FloatLanes>(p, taps, from, to, b);
}

// Expects values already rounded and limited by the earlier terms, as it merely truncates. The
// tail goes one by one because out has no padding: 11 samples on 8 lanes are one group and 3
// single stores.
template <class L, class T>
inline void storeTerm(const float* result, int count, T* out) {
    int i = 0;
    for (; i + L::kLanes <= count; i += L::kLanes)
        L::storeTruncated(out + i, L::load(result + i));
    for (; i < count; ++i)
        Kit::ScalarFloatLanes::storeTruncated(out + i, result[i]);
}

template <class T>
using StoreFn = void (*)(const float*, int, T*);

template <class T>
void storeSse2(const float* result, int count, T* out) {
    storeTerm<Kit::Sse2FloatLanes>(result, count, out);
}
template <class T>
ZELVO_AVX2_ENTRY void storeAvx2(const float* result, int count, T* out) {
    storeTerm<Kit::Avx2FloatLanes>(result, count, out);
}
// The scalar level keeps the per-element stores.
template <class T>
bool storeRun(const float* result, int count, T* out) {
    static const Kit::KernelChoice<StoreFn<T>> choice{
        {Kit::kAvx2, &storeAvx2<T>}, {Kit::kSse2, &storeSse2<T>}, {0, nullptr}};
    const StoreFn<T> fn = choice.get();
    // The null entry stands for the scalar level; out is untouched and the caller must store the
    // samples itself.
    if (!fn)
        return false;
    fn(result, count, out);
    return true;
}

template <int N>
using WeightsFn = bool (*)(const TapBatch<N>&, const float*, std::ptrdiff_t, float, float*, float*, float*, float);
template <int N>
using ChannelFn = void (*)(const TapBatch<N>&, const float*, const float*, std::ptrdiff_t, const float*, TapOutput,
                           float, float, float*);

// The wrappers here and below each fix the lane type, giving plain functions of one signature
// whose addresses fit a kernel table.
template <int N>
bool weightsScalar(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                   float* sum, float* coverage, float top) {
    return weightsTerm<Kit::ScalarFloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
}
template <int N>
bool weightsSse2(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                 float* sum, float* coverage, float top) {
    return weightsTerm<Kit::Sse2FloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
}
template <int N>
ZELVO_AVX2_ENTRY bool weightsAvx2(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full,
                                  float* weights, float* sum, float* coverage, float top) {
    return weightsTerm<Kit::Avx2FloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
}

template <int N>
void channelScalar(const TapBatch<N>& b, const float* w, const float* block, std::ptrdiff_t stride, const float* sum,
                   TapOutput o, float bg, float full, float* r) {
    channelTerm<Kit::ScalarFloatLanes, N>(b, w, block, stride, sum, o, bg, full, r);
}
template <int N>
void channelSse2(const TapBatch<N>& b, const float* w, const float* block, std::ptrdiff_t stride, const float* sum,
                 TapOutput o, float bg, float full, float* r) {
    channelTerm<Kit::Sse2FloatLanes, N>(b, w, block, stride, sum, o, bg, full, r);
}
template <int N>
ZELVO_AVX2_ENTRY void channelAvx2(const TapBatch<N>& b, const float* w, const float* block, std::ptrdiff_t stride,
                                  const float* sum, TapOutput o, float bg, float full, float* r) {
    channelTerm<Kit::Avx2FloatLanes, N>(b, w, block, stride, sum, o, bg, full, r);
}

} // namespace

template <int N>
bool tapWeightsOnLanes(const TapBatch<N>& batch, const float* alpha, std::ptrdiff_t stride, float full,
                       float* weights, float* sum, float* coverage, float top) {
    static const Kit::KernelChoice<WeightsFn<N>> choice{
        {Kit::kAvx2, &weightsAvx2<N>}, {Kit::kSse2, &weightsSse2<N>}, {0, &weightsScalar<N>}};
    return choice.get()(batch, alpha, stride, full, weights, sum, coverage, top);
}

template <int N>
void tapChannelOnLanes(const TapBatch<N>& batch, const float* weights, const float* block, std::ptrdiff_t stride,
                       const float* sum, TapOutput output, float background, float full, float* result) {
    static const Kit::KernelChoice<ChannelFn<N>> choice{
        {Kit::kAvx2, &channelAvx2<N>}, {Kit::kSse2, &channelSse2<N>}, {0, &channelScalar<N>}};
    choice.get()(batch, weights, block, stride, sum, output, background, full, result);
}

namespace {

// Below AVX2, whose double lanes are half as wide, the per-element loop
// stays. One choice serves both tap counts.
int rowLevel() { return 1; }

// rowLevel is never called; its address merely marks that the AVX2 entry was chosen, and null
// means it was not.
__attribute__((noinline)) bool rowLanes() {
    static const Kit::KernelChoice<int (*)()> choice{{Kit::kAvx2, &rowLevel}, {0, nullptr}};
    return choice.get() != nullptr;
}

} // namespace

template <int N>
int tapRowOnLanes(const TapRowPlace& place, int from, int to, TapBatch<N>& batch) {
    // The batch stays unchanged and the returned column equals from, so the caller's loop handles
    // the entire row.
    if (!rowLanes())
        return from;
    const BatchRows rows{batch.wx[0], batch.wy[0], batch.offset, batch.x, &batch.count};
    return rowAvx2(place, N, from, to, rows);
}

bool tapStoreRun(const float* result, int count, std::uint8_t* out) { return storeRun(result, count, out); }
bool tapStoreRun(const float* result, int count, std::uint16_t* out) { return storeRun(result, count, out); }

// The templates are defined in this source file, so other sources can link only to the tap counts
// instantiated here, 2 and 4.
template bool tapWeightsOnLanes<2>(const TapBatch<2>&, const float*, std::ptrdiff_t, float, float*, float*, float*,
                                   float);
template bool tapWeightsOnLanes<4>(const TapBatch<4>&, const float*, std::ptrdiff_t, float, float*, float*, float*,
                                   float);
template int tapRowOnLanes<2>(const TapRowPlace&, int, int, TapBatch<2>&);
template int tapRowOnLanes<4>(const TapRowPlace&, int, int, TapBatch<4>&);
template void tapChannelOnLanes<2>(const TapBatch<2>&, const float*, const float*, std::ptrdiff_t, const float*,
                                   TapOutput, float, float, float*);
template void tapChannelOnLanes<4>(const TapBatch<4>&, const float*, const float*, std::ptrdiff_t, const float*,
                                   TapOutput, float, float, float*);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
