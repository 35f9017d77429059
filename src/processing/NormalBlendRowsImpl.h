#pragma once
// The bodies of the compositing row kernels (processing/NormalBlendRows.h):
// the row frame of processing/RowKernelBlocks.h with the compositing term,
// at the SSE2 and the AVX2 level; the layer weight is the only difference
// between the three families (a2, a2 * opacity, one alpha). Included by the
// files that compile the instances (BlendNormalU8.cpp, BlendNormalU16.cpp,
// BlendNormalF32.cpp) and by benchmarks.

#include "processing/NormalBlendRows.h"
#include "processing/RowKernelBlocks.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

namespace CompositeDetail {

template <int D, int X1, int A1, int X2, int A2>
struct Types {
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;
};

template <class Weight, class D, class X1, class A1, class X2, class A2>
ZELVO_AVX2_ENTRY void rowsAvx2(const int* size, const Weight& weight, D* dst, const X1* x1, const A1* a1,
                               const X2* x2, const A2* a2) {
    walkLanes<Kit::Avx2Lanes>(CompositeGroup<Weight>{weight}, size, dst, x1, a1, x2, a2);
}

template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void fullAvx2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
              const typename T::TX2* x2, const typename T::TA2* a2) {
    rowsAvx2(size, LayerAlpha{}, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void fullSse2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
              const typename T::TX2* x2, const typename T::TA2* a2) {
    blendRowsImpl<D, X1, A1, X2, A2>(size, Kit::kGroupSize, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void opacityAvx2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
                 const typename T::TX2* x2, const typename T::TA2* a2, float opacity) {
    rowsAvx2(size, LayerAlphaTimesOpacity{opacity}, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void opacitySse2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
                 const typename T::TX2* x2, const typename T::TA2* a2, float opacity) {
    blendRowsOpacityImpl<D, X1, A1, X2, A2>(size, Kit::kGroupSize, dst, x1, a1, x2, a2, opacity);
}
template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void constAlphaAvx2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
                    const typename T::TX2* x2, const typename T::TA2* a2, float a) {
    rowsAvx2(size, ConstLayerAlpha{a}, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2, class T = Types<D, X1, A1, X2, A2>>
void constAlphaSse2(const int* size, typename T::TD* dst, const typename T::TX1* x1, const typename T::TA1* a1,
                    const typename T::TX2* x2, const typename T::TA2* a2, float a) {
    (void)blendRowsConstAlphaImpl<D, X1, A1, X2, A2>(size, Kit::kGroupSize, dst, x1, a1, x2, a2, a);
}

} // namespace CompositeDetail

template <int D, int X1, int A1, int X2, int A2>
void blendRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                   const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2) {
    walkRowsWith(CompositeGroup<LayerAlpha>{{}}, size, step, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2>
void blendRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
               const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2) {
    static const auto kChoice = vectorLevels(&CompositeDetail::fullAvx2<D, X1, A1, X2, A2>,
                                             &CompositeDetail::fullSse2<D, X1, A1, X2, A2>);
    kChoice.get()(size, dst, x1, a1, x2, a2);
}

template <int D, int X1, int A1, int X2, int A2>
void blendRowsOpacityImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                          const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2,
                          float opacity) {
    walkRowsWith(CompositeGroup<LayerAlphaTimesOpacity>{{opacity}}, size, step, dst, x1, a1, x2, a2);
}
template <int D, int X1, int A1, int X2, int A2>
void blendRowsOpacity(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
                      const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2, float opacity) {
    static const auto kChoice = vectorLevels(&CompositeDetail::opacityAvx2<D, X1, A1, X2, A2>,
                                             &CompositeDetail::opacitySse2<D, X1, A1, X2, A2>);
    kChoice.get()(size, dst, x1, a1, x2, a2, opacity);
}

template <int D, int X1, int A1, int X2, int A2>
ConstAlphaResult<D> blendRowsConstAlphaImpl(const int* size, int step, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
                                            const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2, float a) {
    walkRowsWith(CompositeGroup<ConstLayerAlpha>{{a}}, size, step, dst, x1, a1, x2, a2);
    if constexpr (D == kTypeF32)
        return 0;
}
template <int D, int X1, int A1, int X2, int A2>
ConstAlphaResult<D> blendRowsConstAlpha(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                                        const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2,
                                        const Kit::TypeOf<A2>* a2, float a) {
    static const auto kChoice = vectorLevels(&CompositeDetail::constAlphaAvx2<D, X1, A1, X2, A2>,
                                             &CompositeDetail::constAlphaSse2<D, X1, A1, X2, A2>);
    kChoice.get()(size, dst, x1, a1, x2, a2, a);
    if constexpr (D == kTypeF32)
        return 0;
}

// Interpolation: the entries call their bodies with step 16.
template <int D, int X, int Y, int M>
void ipolRowsMaskImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                      const Kit::TypeOf<Y>* y, const Kit::TypeOf<M>* m) {
    using TL = Kit::TypeOf<mixInterpolationCode(X, Y)>;
    walkRowsWith(IpolMaskGroup<TL>{}, size, step, dst, x, y, m);
}
template <int D, int X, int Y, int M>
void ipolRowsMask(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y,
                  const Kit::TypeOf<M>* m) {
    ipolRowsMaskImpl<D, X, Y, M>(size, Kit::kGroupSize, dst, x, y, m);
}

// The weight is brought into L once per call.
template <int D, int X, int Y, int W>
std::enable_if_t<W != -3> ipolRowsConstImpl(const int* size, int step, unsigned w, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y) {
    using TL = Kit::TypeOf<mixInterpolationCode(X, Y)>;
    using TW = Kit::TypeOf<W>;
    walkRowsWith(IpolConstGroup<TL>{kernelSample<TL>(TW(w))}, size, step, dst, x, y);
}
template <int D, int X, int Y, int W>
std::enable_if_t<W == -3> ipolRowsConstImpl(const int* size, int step, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y, float w) {
    using TL = Kit::TypeOf<mixInterpolationCode(X, Y)>;
    walkRowsWith(IpolConstGroup<TL>{kernelSample<TL>(w)}, size, step, dst, x, y);
}
template <int D, int X, int Y, int W>
std::enable_if_t<W != -3> ipolRowsConst(const int* size, unsigned w, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                        const Kit::TypeOf<Y>* y) {
    ipolRowsConstImpl<D, X, Y, W>(size, Kit::kGroupSize, w, dst, x, y);
}
template <int D, int X, int Y, int W>
std::enable_if_t<W == -3> ipolRowsConst(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                        const Kit::TypeOf<Y>* y, float w) {
    ipolRowsConstImpl<D, X, Y, W>(size, Kit::kGroupSize, dst, x, y, w);
}

template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) != -3> ipolRowsMaskOpacityImpl(const int* size, int step, unsigned op,
                                                                        Kit::TypeOf<D>* dst,
                                                                        const Kit::TypeOf<X>* x,
                                                                        const Kit::TypeOf<Y>* y,
                                                                        const Kit::TypeOf<M>* m) {
    using TP = Kit::TypeOf<mixWorkingCode(X, Y, M)>;
    walkRowsWith(IpolMaskOpacityGroup<TP>{TP(op)}, size, step, dst, x, y, m);
}
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) == -3> ipolRowsMaskOpacityImpl(const int* size, int step,
                                                                        Kit::TypeOf<D>* dst,
                                                                        const Kit::TypeOf<X>* x,
                                                                        const Kit::TypeOf<Y>* y,
                                                                        const Kit::TypeOf<M>* m, float op) {
    walkRowsWith(IpolMaskOpacityGroup<float>{op}, size, step, dst, x, y, m);
}
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) != -3> ipolRowsMaskOpacity(const int* size, unsigned op,
                                                                    Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                                                    const Kit::TypeOf<Y>* y,
                                                                    const Kit::TypeOf<M>* m) {
    ipolRowsMaskOpacityImpl<D, X, Y, M>(size, Kit::kGroupSize, op, dst, x, y, m);
}
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) == -3> ipolRowsMaskOpacity(const int* size, Kit::TypeOf<D>* dst,
                                                                    const Kit::TypeOf<X>* x,
                                                                    const Kit::TypeOf<Y>* y,
                                                                    const Kit::TypeOf<M>* m, float op) {
    ipolRowsMaskOpacityImpl<D, X, Y, M>(size, Kit::kGroupSize, dst, x, y, m, op);
}

namespace Testing {
// The AVX2 level's group load of 16 u8 into floats (into f), stores of one
// value into u8 and u16, and the lane mask of zeros == 0, for the tests.
ZELVO_AVX2_ENTRY inline void avx2LoadsAndStores(const std::uint8_t* u8s, float* f, float value, std::uint8_t* d8,
                                                std::uint16_t* d16, const float* zeros, std::uint32_t& mask) {
    using IO = Kit::Avx2Lanes::IO<Kit::Access::Unaligned>;
    const Kit::Wide16<float> loaded = IO::load<float>(u8s);
    IO::store(f, loaded);
    IO::store(d8, IO::splat(value));
    IO::store(d16, IO::splat(value));
    mask = laneBits(Kit::equal(IO::load<float>(zeros), IO::splat(0.0f)));
}
} // namespace Testing

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo

// The compositing entries and bodies of one destination code and one input
// triple (x1 = a1, x2, a2), for the instantiation lists.
#define ZELVO_COMPOSITE_ROWS(D, X, Y, W)                                                                               \
    template void blendRows<D, X, X, Y, W>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<X>*, \
                                           const Kit::TypeOf<Y>*, const Kit::TypeOf<W>*);                              \
    template void blendRowsImpl<D, X, X, Y, W>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,               \
                                               const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*, const Kit::TypeOf<W>*);   \
    template void blendRowsOpacity<D, X, X, Y, W>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,                 \
                                                  const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*,                       \
                                                  const Kit::TypeOf<W>*, float);                                      \
    template void blendRowsOpacityImpl<D, X, X, Y, W>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,        \
                                                      const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*,                   \
                                                      const Kit::TypeOf<W>*, float);                                  \
    template ConstAlphaResult<D> blendRowsConstAlpha<D, X, X, Y, W>(const int*, Kit::TypeOf<D>*,                      \
                                                                    const Kit::TypeOf<X>*, const Kit::TypeOf<X>*,     \
                                                                    const Kit::TypeOf<Y>*, const Kit::TypeOf<W>*,     \
                                                                    float);                                           \
    template ConstAlphaResult<D> blendRowsConstAlphaImpl<D, X, X, Y, W>(                                              \
        const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*,         \
        const Kit::TypeOf<W>*, float);

// The interpolation entries and bodies by a mask and, for an 8- or 16-bit
// working type P, by mask times opacity, of one destination code and one
// input triple (every triple but (-3, -3, -3), whose P is float).
#define ZELVO_IPOL_ROWS(D, X, Y, M)                                                                                    \
    template void ipolRowsMask<D, X, Y, M>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*, \
                                           const Kit::TypeOf<M>*);                                                     \
    template void ipolRowsMaskImpl<D, X, Y, M>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,               \
                                               const Kit::TypeOf<Y>*, const Kit::TypeOf<M>*);                          \
    template void ipolRowsMaskOpacity<D, X, Y, M>(const int*, unsigned, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,       \
                                                  const Kit::TypeOf<Y>*, const Kit::TypeOf<M>*);                      \
    template void ipolRowsMaskOpacityImpl<D, X, Y, M>(const int*, int, unsigned, Kit::TypeOf<D>*,                     \
                                                      const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*,                   \
                                                      const Kit::TypeOf<M>*);
// The same for the all-float triple.
#define ZELVO_IPOL_ROWS_FLOAT(D)                                                                                       \
    template void ipolRowsMask<D, -3, -3, -3>(const int*, Kit::TypeOf<D>*, const float*, const float*, const float*);  \
    template void ipolRowsMaskImpl<D, -3, -3, -3>(const int*, int, Kit::TypeOf<D>*, const float*, const float*,       \
                                                  const float*);                                                      \
    template void ipolRowsMaskOpacity<D, -3, -3, -3>(const int*, Kit::TypeOf<D>*, const float*, const float*,         \
                                                     const float*, float);                                            \
    template void ipolRowsMaskOpacityImpl<D, -3, -3, -3>(const int*, int, Kit::TypeOf<D>*, const float*,              \
                                                         const float*, const float*, float);                          \
    template void ipolRowsConst<D, -3, -3, -3>(const int*, Kit::TypeOf<D>*, const float*, const float*, float);       \
    template void ipolRowsConstImpl<D, -3, -3, -3>(const int*, int, Kit::TypeOf<D>*, const float*, const float*,      \
                                                   float);
// One-weight members with an 8- or 16-bit weight type W.
#define ZELVO_IPOL_CONST_ROWS(D, X, Y, W)                                                                              \
    template void ipolRowsConst<D, X, Y, W>(const int*, unsigned, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,             \
                                            const Kit::TypeOf<Y>*);                                                    \
    template void ipolRowsConstImpl<D, X, Y, W>(const int*, int, unsigned, Kit::TypeOf<D>*, const Kit::TypeOf<X>*,    \
                                                const Kit::TypeOf<Y>*);
// The (x, y, W) triples of the one-weight members with an integer W: W is
// the P of x, y and some mask type (the all-float triple is
// ZELVO_IPOL_ROWS_FLOAT's).
#define ZELVO_IPOL_CONST_TRIPLES(F, D)                                                                                 \
    F(D, -1, -1, -1) F(D, -1, -1, -2) F(D, -1, -3, -1) F(D, -1, -3, -2) F(D, -3, -1, -1) F(D, -3, -1, -2)              \
    F(D, -3, -3, -1) F(D, -3, -3, -2) F(D, -1, -2, -2) F(D, -2, -1, -2) F(D, -2, -2, -2) F(D, -2, -3, -2)              \
    F(D, -3, -2, -2)
