// The 27 full-opacity alpha blend row kernels and the 9 scaled-copy kernels,
// with their bodies.

#include "processing/AlphaBlendRowsImpl.h"
#include "processing/ArithmeticRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

#define ZELVO_BLEND(D, A1, A2)                                                                                         \
    template void alphaBlendRows<D, A1, A2>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<A1>*,                       \
                                            const Kit::TypeOf<A2>*);                                                   \
    template void alphaBlendRowsImpl<D, A1, A2>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<A1>*,              \
                                                const Kit::TypeOf<A2>*);
#define ZELVO_SCALE(D, A2)                                                                                             \
    template void alphaScaleRows<D, A2>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<A2>*, float);                   \
    template void alphaScaleRowsImpl<D, A2>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<A2>*, float);

ZELVO_ALL_CODE_TRIPLES(ZELVO_BLEND)

// clang-format off
ZELVO_SCALE(-1, -1) ZELVO_SCALE(-1, -2) ZELVO_SCALE(-1, -3)
ZELVO_SCALE(-2, -1) ZELVO_SCALE(-2, -2) ZELVO_SCALE(-2, -3)
ZELVO_SCALE(-3, -1) ZELVO_SCALE(-3, -2) ZELVO_SCALE(-3, -3)
// clang-format on

#undef ZELVO_BLEND
#undef ZELVO_SCALE

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
