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
// multiple of 16, rows 64 elements apart, only while rowKernelsAllowed().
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

namespace AlphaDetail {
inline void run(const int* size, Blend::AlphaCall call, bool sse2) {
    if (size[0] <= 0 || size[1] <= 0)
        return;
    if (sse2)
        Blend::alphaRows(Blend::Level::Sse2, call);
    else
        Blend::alphaKernel(call);
}
} // namespace AlphaDetail

// The entries run the kernel by the active features, the bodies (…Impl)
// the SSE2 level.
ZELVO_ROW_ENTRIES((template <int D, int A1, int A2>), (void), alphaBlendRows,
                  (Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2),
                  AlphaDetail::run(size, {size, D, A1, A2, dst, a1, a2, Blend::AlphaFamily::Full, 0.0f}, kBody))
ZELVO_ROW_ENTRIES((template <int D, int A1, int A2>), (void), alphaBlendRowsOpacity,
                  (Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2, float op),
                  AlphaDetail::run(size, {size, D, A1, A2, dst, a1, a2, Blend::AlphaFamily::Opacity, op}, kBody))
ZELVO_ROW_ENTRIES((template <int D, int A2>), (void), alphaScaleRows,
                  (Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op),
                  AlphaDetail::run(size, {size, D, A2, A2, dst, nullptr, a2, Blend::AlphaFamily::Scale, op}, kBody))

template <class T>
inline T kernelOpacity(float op) {
    return Kit::RoundTiesToEven::toSample<T>(op);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
