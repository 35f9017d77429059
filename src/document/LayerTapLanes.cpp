#include "document/LayerTapLanes.h"

#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"
#include "base/TapGather.h"

namespace Zelvo {
namespace Document {
namespace Detail {

namespace Kit = DataStorage::Kit;

namespace {

template <class L, int N>
inline void weightsTerm(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                        float* sum, float* coverage, float top) {
    const auto fullLanes = L::splat(full), one = L::splat(1.0f), half = L::splat(0.5f), zero = L::splat(0.0f);
    for (int i = 0; i < b.count; i += L::kLanes) {
        auto s = L::splat(0.0f);
        for (int r = 0; r < N; ++r) {
            const auto wy = L::load(b.wy[r] + i);
            typename L::V a[N];
            if (alpha)
                Kit::TapGather<L>::template runs<N>(alpha + r * stride, b.offset + i, a);
            for (int c = 0; c < N; ++c) {
                const int t = r * N + c;
                auto w = L::load(b.wx[c] + i) * wy;
                if (alpha)
                    w = w * (a[c] / fullLanes);
                s = s + w;
                L::store(weights + t * kTapRow + i, w);
            }
        }
        const auto total = alpha ? s : one;
        L::store(sum + i, total);
        if (coverage) {
            // The coverage a, as the channels' results: an integer store
            // rounds a * F the same way.
            auto a = N == 2 ? total : Kit::min(one, total);
            if (top > 0.0f)
                a = Kit::clamp(a * fullLanes + half, zero, L::splat(top));
            L::store(coverage + i, a);
        }
    }
}

template <class L, int N>
inline void channelTerm(const TapBatch<N>& b, const float* weights, const float* block, std::ptrdiff_t stride,
                        const float* sum, TapOutput output, float background, float full, float* result) {
    const auto one = L::splat(1.0f), bg = L::splat(background), zero = L::splat(0.0f), half = L::splat(0.5f),
               top = L::splat(full);
    for (int i = 0; i < b.count; i += L::kLanes) {
        auto s = L::splat(0.0f);
        for (int r = 0; r < N; ++r) {
            typename L::V v[N];
            Kit::TapGather<L>::template runs<N>(block + r * stride, b.offset + i, v);
            for (int c = 0; c < N; ++c)
                s = s + L::load(weights + (r * N + c) * kTapRow + i) * v[c];
        }
        if (output != TapOutput::kPlain) {
            const auto total = L::load(sum + i);
            s = s / total;
            if (output == TapOutput::kComposite) {
                // The bicubic coverage is min(sum, 1) with the sum's NaN kept.
                const auto a = N == 2 ? total : Kit::min(one, total);
                s = a * s + (one - a) * bg;
            }
        }
        if (full > 0.0f)
            s = Kit::clamp(s + half, zero, top);
        L::store(result + i, s);
    }
}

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
    if (!fn)
        return false;
    fn(result, count, out);
    return true;
}

template <int N>
using WeightsFn = void (*)(const TapBatch<N>&, const float*, std::ptrdiff_t, float, float*, float*, float*, float);
template <int N>
using ChannelFn = void (*)(const TapBatch<N>&, const float*, const float*, std::ptrdiff_t, const float*, TapOutput,
                           float, float, float*);

template <int N>
void weightsScalar(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                   float* sum, float* coverage, float top) {
    weightsTerm<Kit::ScalarFloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
}
template <int N>
void weightsSse2(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full, float* weights,
                 float* sum, float* coverage, float top) {
    weightsTerm<Kit::Sse2FloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
}
template <int N>
ZELVO_AVX2_ENTRY void weightsAvx2(const TapBatch<N>& b, const float* alpha, std::ptrdiff_t stride, float full,
                                  float* weights, float* sum, float* coverage, float top) {
    weightsTerm<Kit::Avx2FloatLanes, N>(b, alpha, stride, full, weights, sum, coverage, top);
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
void tapWeightsOnLanes(const TapBatch<N>& batch, const float* alpha, std::ptrdiff_t stride, float full,
                       float* weights, float* sum, float* coverage, float top) {
    static const Kit::KernelChoice<WeightsFn<N>> choice{
        {Kit::kAvx2, &weightsAvx2<N>}, {Kit::kSse2, &weightsSse2<N>}, {0, &weightsScalar<N>}};
    choice.get()(batch, alpha, stride, full, weights, sum, coverage, top);
}

template <int N>
void tapChannelOnLanes(const TapBatch<N>& batch, const float* weights, const float* block, std::ptrdiff_t stride,
                       const float* sum, TapOutput output, float background, float full, float* result) {
    static const Kit::KernelChoice<ChannelFn<N>> choice{
        {Kit::kAvx2, &channelAvx2<N>}, {Kit::kSse2, &channelSse2<N>}, {0, &channelScalar<N>}};
    choice.get()(batch, weights, block, stride, sum, output, background, full, result);
}

bool tapStoreRun(const float* result, int count, std::uint8_t* out) { return storeRun(result, count, out); }
bool tapStoreRun(const float* result, int count, std::uint16_t* out) { return storeRun(result, count, out); }

template void tapWeightsOnLanes<2>(const TapBatch<2>&, const float*, std::ptrdiff_t, float, float*, float*, float*,
                                   float);
template void tapWeightsOnLanes<4>(const TapBatch<4>&, const float*, std::ptrdiff_t, float, float*, float*, float*,
                                   float);
template void tapChannelOnLanes<2>(const TapBatch<2>&, const float*, const float*, std::ptrdiff_t, const float*,
                                   TapOutput, float, float, float*);
template void tapChannelOnLanes<4>(const TapBatch<4>&, const float*, const float*, std::ptrdiff_t, const float*,
                                   TapOutput, float, float, float*);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
