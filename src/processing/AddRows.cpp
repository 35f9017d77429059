// The 27 add row kernels and the bodies of the four with a float
// destination and exactly one float input.

#include "processing/ArithmeticRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

#define ZELVO_ENTRY(D, X, Y)                                                                                           \
    template void addRows<D, X, Y>(const int*, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*);
#define ZELVO_BODY(D, X, Y)                                                                                            \
    template void addRowsImpl<D, X, Y>(const int*, int, Kit::TypeOf<D>*, const Kit::TypeOf<X>*, const Kit::TypeOf<Y>*);

ZELVO_ALL_CODE_TRIPLES(ZELVO_ENTRY)

ZELVO_BODY(-3, -1, -3) ZELVO_BODY(-3, -2, -3) ZELVO_BODY(-3, -3, -1) ZELVO_BODY(-3, -3, -2)

#undef ZELVO_ENTRY
#undef ZELVO_BODY

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
