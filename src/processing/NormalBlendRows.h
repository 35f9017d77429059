#pragma once
// The row entries of the normal blend and of the three-input interpolation,
// by their type codes: each is a forwarder to the rows of the blend frame
// (processing/NormalBlend.h), where the terms run on the lanes of one
// working type and the sample types meet them at the edges.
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
// nothing when width or height is below 1. The rows of CompositeRows and
// IpolRows run their row kernel when Kit::rowKernelTakes(width), else their
// scalar rows; the kernels round floats into integers to nearest with ties
// to even, so the two differ only at exact halves.

#include "base/ChannelTraits.h"
#include "base/Lanes.h"
#include "base/MemFill.h"
#include "base/Rounding.h"
#include "processing/RowKernelBlocks.h"
#include "processing/NormalBlend.h"
#include "processing/RowEntries.h"

#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

// The float-destination members of the constant-alpha family answer an int 0.
template <int D>
using ConstAlphaResult = std::conditional_t<D == -3, int, void>;  // -3: float (a literal keeps the entries external)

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
    return Blend::unitOpacity(o);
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

namespace MixDetail {
template <class T>
inline Blend::Sample sampleOf(T v) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return Blend::floatSample(v);
    else
        return Blend::integerSample(Kit::ChannelTraits<T>::kCode, v);
}
template <int D, int X1, int X2, int A2>
inline Blend::CompositeCall compositeCall(const int* size, void* dst, const void* x1, const void* a1, const void* x2,
                                          const void* a2, Blend::Weight weight, float value) {
    return {size, D, X1, X2, A2, dst, x1, a1, x2, a2, weight, value};
}
template <int D, int X, int Y, int M>
inline Blend::IpolCall ipolCall(const int* size, void* dst, const void* x, const void* y, const void* m,
                                Blend::IpolFamily family, Blend::Sample weight) {
    return {size, D, X, Y, M, dst, x, y, m, family, weight};
}
inline bool hasArea(const int* size) {
    return size[0] > 0 && size[1] > 0;
}
} // namespace MixDetail

// The compositing row kernels (full opacity, a2 * opacity, one alpha; a2 is
// passed to the last and not read): AVX2 where the active features have it,
// else SSE2; the bodies (…Impl, the column step after the size) at the SSE2
// level.
namespace MixDetail {
template <int D, int X1, int X2, int A2>
inline ConstAlphaResult<D> composite(bool sse2, const int* size, void* dst, const void* x1, const void* a1,
                                     const void* x2, const void* a2, Blend::Weight weight, float value) {
    if (hasArea(size)) {
        const Blend::CompositeCall call = compositeCall<D, X1, X2, A2>(size, dst, x1, a1, x2, a2, weight, value);
        sse2 ? Blend::NormalRows::sse2(call) : Blend::NormalRows::kernel(call);
    }
    if constexpr (D == kTypeF32)
        return 0;
}
template <int D, int X, int Y, int M>
inline void interpolate(const int* size, void* dst, const void* x, const void* y, const void* m,
                        Blend::IpolFamily family, Blend::Sample weight) {
    if (hasArea(size))
        Blend::interpolateRows(Blend::Level::Sse2, ipolCall<D, X, Y, M>(size, dst, x, y, m, family, weight));
}
} // namespace MixDetail

} // namespace Simd

namespace Blend {

// The bodies of the normal blend's row entries (Simd::blendRows and its
// siblings below), by the entries' codes.
struct BlendRowsEntries {
    template <int D, int X1, int A1, int X2, int A2>
    static void rows(bool body, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                     const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2) {
        Simd::MixDetail::composite<D, X1, X2, A2>(body, size, dst, x1, a1, x2, a2, Weight::LayerAlpha, 0.0f);
    }
};
struct BlendRowsOpacityEntries {
    template <int D, int X1, int A1, int X2, int A2>
    static void rows(bool body, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                     const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2,
                     float opacity) {
        Simd::MixDetail::composite<D, X1, X2, A2>(body, size, dst, x1, a1, x2, a2, Weight::LayerAlphaTimesOpacity,
                                                  opacity);
    }
};
struct BlendRowsConstAlphaEntries {
    template <int D, int X1, int A1, int X2, int A2>
    static Simd::ConstAlphaResult<D> rows(bool body, const int* size, Kit::TypeOf<D>* dst,
                                          const Kit::TypeOf<X1>* x1, const Kit::TypeOf<A1>* a1,
                                          const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2, float a) {
        return Simd::MixDetail::composite<D, X1, X2, A2>(body, size, dst, x1, a1, x2, a2, Weight::Const, a);
    }
};
struct IpolRowsMaskEntries {
    template <int D, int X, int Y, int M>
    static void rows(bool, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y,
                     const Kit::TypeOf<M>* m) {
        Simd::MixDetail::interpolate<D, X, Y, M>(size, dst, x, y, m, IpolFamily::Mask, {});
    }
};
struct IpolRowsConstEntries {
    template <int D, int X, int Y, int W>
    static std::enable_if_t<W != -3> rows(bool, const int* size, unsigned w, Kit::TypeOf<D>* dst,
                                          const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y) {
        Simd::MixDetail::interpolate<D, X, Y, W>(size, dst, x, y, nullptr, IpolFamily::Const, integerSample(W, w));
    }
    template <int D, int X, int Y, int W>
    static std::enable_if_t<W == -3> rows(bool, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x,
                                          const Kit::TypeOf<Y>* y, float w) {
        Simd::MixDetail::interpolate<D, X, Y, W>(size, dst, x, y, nullptr, IpolFamily::Const, floatSample(w));
    }
};
struct IpolRowsMaskOpacityEntries {
    template <int D, int X, int Y, int M>
    static std::enable_if_t<Simd::mixWorkingCode(X, Y, M) != -3>
    rows(bool, const int* size, unsigned op, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y,
         const Kit::TypeOf<M>* m) {
        Simd::MixDetail::interpolate<D, X, Y, M>(size, dst, x, y, m, IpolFamily::MaskOpacity,
                                                 integerSample(Simd::mixWorkingCode(X, Y, M), op));
    }
    template <int D, int X, int Y, int M>
    static std::enable_if_t<Simd::mixWorkingCode(X, Y, M) == -3>
    rows(bool, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* x, const Kit::TypeOf<Y>* y,
         const Kit::TypeOf<M>* m, float op) {
        Simd::MixDetail::interpolate<D, X, Y, M>(size, dst, x, y, m, IpolFamily::MaskOpacity, floatSample(op));
    }
};

} // namespace Blend

namespace Simd {

// The compositing entries (full opacity, a2 * opacity, one alpha a, with a2
// passed to the last and not read).
ZELVO_ROW_ENTRIES(blendRows, blendRowsImpl, Blend::BlendRowsEntries)
ZELVO_ROW_ENTRIES(blendRowsOpacity, blendRowsOpacityImpl, Blend::BlendRowsOpacityEntries)
ZELVO_ROW_ENTRIES(blendRowsConstAlpha, blendRowsConstAlphaImpl, Blend::BlendRowsConstAlphaEntries)

// The interpolation row kernels (SSE2, entries and bodies alike).
// ipolRowsMask mixes in L by the mask; ipolRowsConst is keyed by the
// weight's type W (the operators pass their P): an 8- or 16-bit weight comes
// second (its low 8 or 16 bits are used), a float weight last;
// ipolRowsMaskOpacity mixes in P by mask times opacity, an integer opacity
// second (low 8 or 16 bits), a float one last.
ZELVO_ROW_ENTRIES(ipolRowsMask, ipolRowsMaskImpl, Blend::IpolRowsMaskEntries)
ZELVO_ROW_ENTRIES(ipolRowsConst, ipolRowsConstImpl, Blend::IpolRowsConstEntries)
ZELVO_ROW_ENTRIES(ipolRowsMaskOpacity, ipolRowsMaskOpacityImpl, Blend::IpolRowsMaskOpacityEntries)

// The rows the operators call for a tile area: the kernel where
// Kit::rowKernelTakes(width), else the scalar rows.
template <int D, int X1, int A1, int X2, int A2>
struct CompositeRows {
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;

    static void full(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2) {
        Blend::NormalRows::run(
            MixDetail::compositeCall<D, X1, X2, A2>(size, dst, x1, a1, x2, a2, Blend::Weight::LayerAlpha, 0.0f));
    }
    // op within 0..1.
    static void opacity(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2,
                        float op) {
        Blend::NormalRows::run(MixDetail::compositeCall<D, X1, X2, A2>(
            size, dst, x1, a1, x2, a2, Blend::Weight::LayerAlphaTimesOpacity, op));
    }
    static void constAlpha(const int* size, TD* dst, const TX1* x1, const TA1* a1, const TX2* x2, const TA2* a2,
                           float a) {
        Blend::NormalRows::run(
            MixDetail::compositeCall<D, X1, X2, A2>(size, dst, x1, a1, x2, a2, Blend::Weight::Const, a));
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
        Blend::interpolate(MixDetail::ipolCall<D, X, Y, M>(size, dst, x, y, m, Blend::IpolFamily::Mask, {}));
    }
    // One weight w of type TM (the callers pass their P here), taken into L.
    static void constWeight(const int* size, TM w, TD* dst, const TX* x, const TY* y) {
        Blend::interpolate(MixDetail::ipolCall<D, X, Y, M>(size, dst, x, y, nullptr, Blend::IpolFamily::Const,
                                                            MixDetail::sampleOf(w)));
    }
    static void maskOpacity(const int* size, TP op, TD* dst, const TX* x, const TY* y, const TM* m) {
        Blend::interpolate(MixDetail::ipolCall<D, X, Y, M>(size, dst, x, y, m, Blend::IpolFamily::MaskOpacity,
                                                            MixDetail::sampleOf(op)));
    }
};

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
