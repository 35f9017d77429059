// The 27 multiply row kernels and the bodies of the 22 that have one.

#include "processing/ArithmeticRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

#define ZELVO_ENTRY(D, X, Y)                                                                                           \
    template void mulRows<D, X, Y>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*);
#define ZELVO_BODY(D, X, Y)                                                                                            \
    template void mulRowsImpl<D, X, Y>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*);

ZELVO_ALL_CODE_TRIPLES(ZELVO_ENTRY)

// clang-format off
ZELVO_BODY(-1, -1, -2) ZELVO_BODY(-1, -1, -3) ZELVO_BODY(-1, -2, -1) ZELVO_BODY(-1, -2, -2) ZELVO_BODY(-1, -2, -3)
ZELVO_BODY(-1, -3, -1) ZELVO_BODY(-1, -3, -2)
ZELVO_BODY(-2, -1, -2) ZELVO_BODY(-2, -1, -3) ZELVO_BODY(-2, -2, -1) ZELVO_BODY(-2, -2, -2) ZELVO_BODY(-2, -2, -3)
ZELVO_BODY(-2, -3, -1) ZELVO_BODY(-2, -3, -2)
ZELVO_BODY(-3, -1, -1) ZELVO_BODY(-3, -1, -2) ZELVO_BODY(-3, -1, -3) ZELVO_BODY(-3, -2, -1) ZELVO_BODY(-3, -2, -2)
ZELVO_BODY(-3, -2, -3) ZELVO_BODY(-3, -3, -1) ZELVO_BODY(-3, -3, -2)
// clang-format on

#undef ZELVO_ENTRY
#undef ZELVO_BODY

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
