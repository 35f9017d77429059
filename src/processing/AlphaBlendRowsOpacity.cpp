// The 27 alpha blend row kernels with an opacity, with their bodies.

#include "processing/AlphaBlendRowsImpl.h"
#include "processing/ArithmeticRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

#define ZELVO_BLEND(D, A1, A2)                                                                                         \
    template void alphaBlendRowsOpacity<D, A1, A2>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<A1>*,                \
                                                   const Kit::TypeOf<A2>*, float);                                     \
    template void alphaBlendRowsOpacityImpl<D, A1, A2>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<A1>*,       \
                                                       const Kit::TypeOf<A2>*, float);

ZELVO_ALL_CODE_TRIPLES(ZELVO_BLEND)

#undef ZELVO_BLEND

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
