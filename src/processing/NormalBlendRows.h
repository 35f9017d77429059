#pragma once
// The rows of the normal blend and of the three-input interpolation: one
// term per row family, written over the values of a lane level
// (base/Lanes.h), and the row entries that the operators
// (processing/BlendNormalProcessing.h) call for a piece.
//
// Compositing (normal blend), on the unit scale in single precision, with b
// the backdrop alpha and a the layer weight of the family:
//
//   r = (b + a) - b * a
//   dst = x1                                 where r is 0
//   dst = ((b * x1) * (1 - a) + x2 * a) / r  elsewhere
//
//   compositeRowsFull         a = a2
//   compositeRowsOpacity      a = a2 * op (op within 0..1)
//   compositeRowsConstAlpha   one a for the piece; a2 is not read
//
// Interpolation (shared by both operators: the blend over an opaque
// backdrop is x1 to x2 by the layer weight), x to y by the weight:
//
//   ipolRowsMask<D,X,Y,M>         in L: w = conv_L(m)
//   ipolRowsConst<D,X,Y,W>        in L: one weight conv_L(w), w of type W;
//                                 the weight channel is not read
//   ipolRowsMaskOpacity<D,X,Y,M>  in P: w = mul_P(conv_P(m), op), op of P
//
// with P and L of processing/RowKernelBlocks.h (mixWorkingCode,
// mixInterpolationCode). Integer domains compute in integers
// (ChannelTraits<T>::mulUnit and lerpUnit); conversions between the types
// are the kit's per-sample ones: 8 to 16 bits v * 257, 16 to 8 bits
// (v + 127) / 257, integers to float by the unit, floats to integers
// trunc(v * F + 0.5) in single precision, saturating (NaN 0). A float
// destination takes c / r as it comes, not clamped.
//
// Every entry takes size {width, height} and buffers with rows 64 elements
// apart, reads every input element before it writes the destination element
// at the same place (the destination may be an input's memory) and writes
// nothing when width or height is below 1. An entry runs its row kernel when
// rowKernelTakes(width) and the family has one, else its scalar rows; the
// kernels round floats into integers to nearest with ties to even, so the two
// differ only at exact halves.

#include "base/ChannelTraits.h"
#include "base/Lanes.h"
#include "base/MemFill.h"
#include "base/Rounding.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

// The level of the mixing rows' scalar loops: floats into integers as
// trunc(v * F + 0.5) in single precision.
using MixLoopLanes = Kit::ScalarLanes<Kit::RoundFrame>;

// The scalar rows' frame: rows 64 elements apart, and within a row blocks
// of 16 elements computed into a local group and then copied out, so that
// the compiler may vectorise the block (the inputs and the destination may
// be one buffer, a local group never is); the rest of a row one at a time.
// Every element gets exactly the value of the term at the scalar level.
template <class Term, class D, class... S>
void walkMixRows(const Term& term, const int* size, D* dst, const S*... src) {
    using IO = MixLoopLanes::IO<Kit::Access::Unaligned>;
    constexpr int kBlock = Kit::kGroupSize;
    const int width = size[0], height = size[1];
    for (int r = 0; r < height; ++r) {
        int i = 0;
        for (; i + kBlock <= width; i += kBlock) {
            D block[kBlock];
            for (int k = 0; k < kBlock; ++k)
                term.template group<IO>(block + k, (src + i + k)...);
            for (int k = 0; k < kBlock; ++k)
                dst[i + k] = block[k];
        }
        for (; i < width; ++i)
            term.template group<IO>(dst + i, (src + i)...);
        dst += Kit::kTileSide;
        (void)std::initializer_list<int>{((src += Kit::kTileSide), 0)...};
    }
}

// The kernel condition of the mixing operators, tested in this order: at
// least 2 elements wide, SIMD level 1, a multiple of 16.
inline bool rowKernelTakes(int width) {
    return width >= 2 && simdLevel() >= 1 && (width & 15) == 0;
}

// Which families have row kernels in this build; the others run their scalar
// rows at every width.
enum class MixRowFamily { CompositeFull, CompositeOpacity, CompositeConstAlpha, IpolMask, IpolConst, IpolMaskOpacity };
constexpr bool hasRowKernel(MixRowFamily family) {
    return family == MixRowFamily::CompositeFull || family == MixRowFamily::CompositeOpacity ||
           family == MixRowFamily::CompositeConstAlpha || family == MixRowFamily::IpolMask ||
           family == MixRowFamily::IpolConst || family == MixRowFamily::IpolMaskOpacity;
}

// The compositing row kernels (full opacity, a2 * opacity, one alpha; a2 is
// passed to the last and not read), for the families hasRowKernel names.
template <int D, int X1, int A1, int X2, int A2>
void blendRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
               const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2);
template <int D, int X1, int A1, int X2, int A2>
void blendRowsOpacity(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
                      const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2, float opacity);
// The float-destination members of the last family answer an int 0.
template <int D>
using ConstAlphaResult = std::conditional_t<D == -3, int, void>;  // -3: float (a literal keeps the entries external)
template <int D, int X1, int A1, int X2, int A2>
ConstAlphaResult<D> blendRowsConstAlpha(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                                        const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2,
                                        const Kit::TypeOf<A2>* a2, float a);

// The bodies the entries call with step 16 at the SSE2 level (the column
// advances by step; one group of 16 elements each time).
template <int D, int X1, int A1, int X2, int A2>
void blendRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                   const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2);
template <int D, int X1, int A1, int X2, int A2>
void blendRowsOpacityImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                          const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2,
                          float opacity);
template <int D, int X1, int A1, int X2, int A2>
ConstAlphaResult<D> blendRowsConstAlphaImpl(const int* size, int step, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
                                            const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2, float a);

// The interpolation row kernels. ipolRowsMask mixes in L by the mask;
// ipolRowsConst is keyed by the weight's type W (the operators pass their P,
// so one kernel serves every mask type of that P): an 8- or 16-bit weight
// comes second (its low 8 or 16 bits are used), a float weight last;
// ipolRowsMaskOpacity mixes in P by mask times opacity, an integer opacity
// second (low 8 or 16 bits), a float one last.
template <int D, int X, int Y, int M>
void ipolRowsMask(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y,
                  const Kit::TypeOf<M>* m);
template <int D, int X, int Y, int W>
std::enable_if_t<W != -3> ipolRowsConst(const int* size, unsigned w, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                        const Kit::TypeOf<Y>* y);
template <int D, int X, int Y, int W>
std::enable_if_t<W == -3> ipolRowsConst(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                        const Kit::TypeOf<Y>* y, float w);
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) != -3> ipolRowsMaskOpacity(const int* size, unsigned op,
                                                                    Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                                                    const Kit::TypeOf<Y>* y,
                                                                    const Kit::TypeOf<M>* m);
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) == -3> ipolRowsMaskOpacity(const int* size, Kit::TypeOf<D>* dst,
                                                                    const Kit::TypeOf<X>* x,
                                                                    const Kit::TypeOf<Y>* y,
                                                                    const Kit::TypeOf<M>* m, float op);

// Their bodies, with the step after the size.
template <int D, int X, int Y, int M>
void ipolRowsMaskImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                      const Kit::TypeOf<Y>* y, const Kit::TypeOf<M>* m);
template <int D, int X, int Y, int W>
std::enable_if_t<W != -3> ipolRowsConstImpl(const int* size, int step, unsigned w, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y);
template <int D, int X, int Y, int W>
std::enable_if_t<W == -3> ipolRowsConstImpl(const int* size, int step, Kit::TypeOf<D>* dst,
                                            const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y, float w);
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) != -3> ipolRowsMaskOpacityImpl(const int* size, int step, unsigned op,
                                                                        Kit::TypeOf<D>* dst,
                                                                        const Kit::TypeOf<X>* x,
                                                                        const Kit::TypeOf<Y>* y,
                                                                        const Kit::TypeOf<M>* m);
template <int D, int X, int Y, int M>
std::enable_if_t<mixWorkingCode(X, Y, M) == -3> ipolRowsMaskOpacityImpl(const int* size, int step,
                                                                        Kit::TypeOf<D>* dst,
                                                                        const Kit::TypeOf<X>* x,
                                                                        const Kit::TypeOf<Y>* y,
                                                                        const Kit::TypeOf<M>* m, float op);

// ---------------------------------------------------------------------------
// Terms.
// ---------------------------------------------------------------------------

// One compositing group; Weight::of<IO>(a2) gives the layer weight a.
// At the scalar level the rows' rule: c / r as it comes. At the vector
// levels the kernels' rule: c / r where c < r, else exactly 1; a group whose
// 16 results all keep x1 (r is 0 everywhere) stores x1 without reading x2,
// and one without such a lane skips the selection.
template <class Weight>
struct CompositeGroup {
    Weight weight;
    template <class IO, class D, class X1, class A1, class X2, class A2>
    void group(D* dst, const X1* x1, const A1* a1, const X2* x2, const A2* a2) const {
        const auto b = IO::template load<float>(a1);
        const auto a = weight.template of<IO>(a2);
        const auto r = (b + a) - b * a;
        if constexpr (std::is_same<std::decay_t<decltype(r)>, float>::value) {
            const auto c =
                ((b * IO::template load<float>(x1)) * (IO::splat(1.0f) - a)) + IO::template load<float>(x2) * a;
            // Both sides are formed and one is chosen, without a branch, so
            // that the compiler may vectorise the loop.
            const D kept = IO::template load<D>(x1);
            const float v = c / r;
            D blended;
            IO::store(&blended, v);
            *dst = r == 0.0f ? kept : blended;
        } else {
            const auto transparent = Kit::equal(r, IO::splat(0.0f));
            const std::uint32_t z = laneBits(transparent);
            const auto kept = IO::template load<D>(x1);
            if (z == kAllLanes) {
                IO::store(dst, kept);
                return;
            }
            const auto c =
                ((b * IO::template load<float>(x1)) * (IO::splat(1.0f) - a)) + IO::template load<float>(x2) * a;
            const auto q = quotientBelowOne(c, r);
            if (z == 0)
                IO::store(dst, q);
            else
                IO::store(dst, selectLanes(transparent, kept, lanesAs<D>(q)));
        }
    }
};

// a = a2.
struct LayerAlpha {
    template <class IO, class A2>
    auto of(const A2* a2) const {
        return IO::template load<float>(a2);
    }
};
// a = a2 * op.
struct LayerAlphaTimesOpacity {
    float op;
    template <class IO, class A2>
    auto of(const A2* a2) const {
        return IO::template load<float>(a2) * IO::splat(op);
    }
};
// One a for the piece.
struct ConstLayerAlpha {
    float a;
    template <class IO, class A2>
    auto of(const A2*) const {
        return IO::splat(a);
    }
};

// x to y by the weight m, all in W.
template <class W>
struct IpolMaskGroup {
    template <class IO, class D, class X, class Y, class M>
    static void group(D* dst, const X* x, const Y* y, const M* m) {
        const auto w = IO::template load<W>(m);
        IO::store(dst, lerpUnit(IO::template load<W>(x), IO::template load<W>(y), w));
    }
};
// x to y by one weight in W.
template <class W>
struct IpolConstGroup {
    W w;
    template <class IO, class D, class X, class Y>
    void group(D* dst, const X* x, const Y* y) const {
        IO::store(dst, lerpUnit(IO::template load<W>(x), IO::template load<W>(y), IO::splat(w)));
    }
};
// x to y by m times op, all in W.
template <class W>
struct IpolMaskOpacityGroup {
    W op;
    template <class IO, class D, class X, class Y, class M>
    void group(D* dst, const X* x, const Y* y, const M* m) const {
        const auto w = Kit::mulUnit(IO::template load<W>(m), IO::splat(op));
        IO::store(dst, lerpUnit(IO::template load<W>(x), IO::template load<W>(y), w));
    }
};

// ---------------------------------------------------------------------------
// Per-sample rules the operators use outside the rows.
// ---------------------------------------------------------------------------

// A uniform alpha or weight at full scale: above 254 (u8), above 65534
// (u16), exactly 1.0 (float; a value above 1 is not full).
template <class T>
constexpr bool atFullScale(T v) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return v == T(1);
    else
        return v >= T(Kit::ChannelTraits<T>::kFullScale);
}

// The opacity within 0..1; NaN gives 0.
inline float unitOpacity(float o) {
    return o > 0.0f ? (o < 1.0f ? o : 1.0f) : 0.0f;
}

// The working opacity in P: trunc(o * F + 0.5) of the opacity within 0..1
// (NaN 0), or that opacity itself for float.
template <class P>
inline P workingOpacity(float o) {
    if constexpr (Kit::ChannelTraits<P>::kIsFloat)
        return unitOpacity(o);
    else
        return Kit::RoundFrame::toSample<P>(unitOpacity(o));
}

// One sample of S in T by the rows' rule.
template <class T, class S>
inline T mixSample(S v) {
    return Kit::convertSample<T, Kit::RoundFrame>(v);
}

// ---------------------------------------------------------------------------
// Row entries.
// ---------------------------------------------------------------------------

template <int D, int X1, int A1, int X2, int A2>
struct CompositeRows {
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;

    static void full(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2) {
        if constexpr (hasRowKernel(MixRowFamily::CompositeFull))
            if (rowKernelTakes(size[0]))
                return blendRows<D, X1, A1, X2, A2>(size, dst, x1, a1, x2, a2);
        walkMixRows(CompositeGroup<LayerAlpha>{{}}, size, dst, x1, a1, x2, a2);
    }
    // op within 0..1.
    static void opacity(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2,
                        float op) {
        if constexpr (hasRowKernel(MixRowFamily::CompositeOpacity))
            if (rowKernelTakes(size[0]))
                return blendRowsOpacity<D, X1, A1, X2, A2>(size, dst, x1, a1, x2, a2, op);
        walkMixRows(CompositeGroup<LayerAlphaTimesOpacity>{{op}}, size, dst, x1, a1, x2, a2);
    }
    static void constAlpha(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2,
                           float a) {
        if constexpr (hasRowKernel(MixRowFamily::CompositeConstAlpha))
            if (rowKernelTakes(size[0]))
                return (void)blendRowsConstAlpha<D, X1, A1, X2, A2>(size, dst, x1, a1, x2, a2, a);
        walkMixRows(CompositeGroup<ConstLayerAlpha>{{a}}, size, dst, x1, a1, x2, a2);
    }
};

template <int D, int X, int Y, int M>
struct IpolRows {
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    using TM = Kit::TypeOf<M>;
    using TL = Kit::TypeOf<mixInterpolationCode(X, Y)>;
    using TP = Kit::TypeOf<mixWorkingCode(X, Y, M)>;

    static void mask(const int* size, TD* dst, const TX* x, const TY* y, const TM* m) {
        if constexpr (hasRowKernel(MixRowFamily::IpolMask))
            if (rowKernelTakes(size[0]))
                return ipolRowsMask<D, X, Y, M>(size, dst, x, y, m);
        walkMixRows(IpolMaskGroup<TL>{}, size, dst, x, y, m);
    }
    // One weight w of type TM (the callers pass their P here), taken into L.
    static void constWeight(const int* size, TM w, TD* dst, const TX* x, const TY* y) {
        if constexpr (hasRowKernel(MixRowFamily::IpolConst)) {
            if (rowKernelTakes(size[0])) {
                if constexpr (M == -3)
                    return ipolRowsConst<D, X, Y, M>(size, dst, x, y, w);
                else
                    return ipolRowsConst<D, X, Y, M>(size, unsigned(w), dst, x, y);
            }
        }
        walkMixRows(IpolConstGroup<TL>{mixSample<TL>(w)}, size, dst, x, y);
    }
    static void maskOpacity(const int* size, TP op, TD* dst, const TX* x, const TY* y, const TM* m) {
        if constexpr (hasRowKernel(MixRowFamily::IpolMaskOpacity)) {
            if (rowKernelTakes(size[0])) {
                if constexpr (mixWorkingCode(X, Y, M) == -3)
                    return ipolRowsMaskOpacity<D, X, Y, M>(size, dst, x, y, m, op);
                else
                    return ipolRowsMaskOpacity<D, X, Y, M>(size, unsigned(op), dst, x, y, m);
            }
        }
        walkMixRows(IpolMaskOpacityGroup<TP>{op}, size, dst, x, y, m);
    }
};

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
