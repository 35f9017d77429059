#pragma once
// The three row-kernel families of the alpha blend, r = a + c - a * c on the
// unit scale with c the second input scaled by the opacity:
//
//   alphaBlendRows<D,A1,A2>(size, dst, a1, a2)            c = b (full opacity)
//   alphaBlendRowsOpacity<D,A1,A2>(size, dst, a1, a2, op) c = b * op
//   alphaScaleRows<D,A2>(size, dst, a2, op)               r = c: the first
//       input is 0, so the result is the second input scaled by op in its own
//       precision (8 and 16 bits: op taken to that scale, nearest with ties to
//       even, and a rounded integer product), then converted into D.
//
// The blending families read both inputs as floats on the unit scale and
// store through the kit's group conversion (nearest, ties to even,
// saturating, NaN 0). Called with size {width, height}, width a positive
// multiple of 16, rows 64 elements apart, only while Kit::rowKernelsAllowed().
// Each entry runs its AVX2 level where the active features have AVX2, else
// its SSE2 ...Impl level with step 16; both are the term of
// processing/AlphaBlendTerm.h, which the scalar loops run too. The entries
// forward to the rows of the blend frame (processing/AlphaRows.h),
// compiled once.

#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "processing/AlphaRows.h"
#include "processing/RowEntries.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

} // namespace Simd

namespace Blend {

// The bodies of the alpha blend's row entries (Simd::alphaBlendRows and its
// siblings below): the kernel by the active features, or the SSE2 level for
// the bodies (...Impl).
struct AlphaEntriesBase {
    static void run(bool body, const int* size, AlphaCall call) {
        if (size[0] <= 0 || size[1] <= 0)
            return;
        if (body)
            alphaRows(Level::Sse2, call);
        else
            alphaKernel(call);
    }
};
struct AlphaBlendEntries : AlphaEntriesBase {
    template <int D, int A1, int A2>
    static void rows(bool body, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                     const Kit::TypeOf<A2>* a2) {
        run(body, size, {size, D, A1, A2, dst, a1, a2, AlphaFamily::Full, 0.0f});
    }
};
struct AlphaBlendOpacityEntries : AlphaEntriesBase {
    template <int D, int A1, int A2>
    static void rows(bool body, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                     const Kit::TypeOf<A2>* a2, float op) {
        run(body, size, {size, D, A1, A2, dst, a1, a2, AlphaFamily::Opacity, op});
    }
};
struct AlphaScaleEntries : AlphaEntriesBase {
    template <int D, int A2>
    static void rows(bool body, const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
        run(body, size, {size, D, A2, A2, dst, nullptr, a2, AlphaFamily::Scale, op});
    }
};

} // namespace Blend

namespace Simd {

// The entries run the kernel by the active features, the bodies (…Impl)
// the SSE2 level.
ZELVO_ROW_ENTRIES(alphaBlendRows, alphaBlendRowsImpl, Blend::AlphaBlendEntries)
ZELVO_ROW_ENTRIES(alphaBlendRowsOpacity, alphaBlendRowsOpacityImpl, Blend::AlphaBlendOpacityEntries)
ZELVO_ROW_ENTRIES(alphaScaleRows, alphaScaleRowsImpl, Blend::AlphaScaleEntries)

template <class T>
inline T kernelOpacity(float op) {
    return Kit::RoundTiesToEven::toSample<T>(op);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
