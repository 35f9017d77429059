#pragma once
// The makers of the normal blend and interpolation instances, for the three
// files that compile them (one destination type each: BlendNormalU8.cpp,
// BlendNormalU16.cpp, BlendNormalF32.cpp).

#include "processing/BlendNormalProcessing.h"

namespace Zelvo {
namespace DataStorage {
namespace NormalBlend {

template <int D, int X1, int X2, int A2>
BaseDataProcessing::ptr_t makeBlend() {
    return BaseDataProcessing::ptr_t(new DataProcessing_blend<D, X1, X1, X2, A2>);
}

template <int D, int X, int Y, int M>
BaseDataProcessing::ptr_t makeIpol3() {
    return BaseDataProcessing::ptr_t(new DataProcessing_ipol3<D, X, Y, M>);
}

} // namespace NormalBlend
} // namespace DataStorage
} // namespace Zelvo

// The 27 input code triples of one destination code: F(D, X, Y, W).
#define ZELVO_MIX_INPUT_TRIPLES(F, D)                                                                                  \
    F(D, -1, -1, -1) F(D, -1, -1, -2) F(D, -1, -1, -3) F(D, -1, -2, -1) F(D, -1, -2, -2) F(D, -1, -2, -3)              \
    F(D, -1, -3, -1) F(D, -1, -3, -2) F(D, -1, -3, -3) F(D, -2, -1, -1) F(D, -2, -1, -2) F(D, -2, -1, -3)              \
    F(D, -2, -2, -1) F(D, -2, -2, -2) F(D, -2, -2, -3) F(D, -2, -3, -1) F(D, -2, -3, -2) F(D, -2, -3, -3)              \
    F(D, -3, -1, -1) F(D, -3, -1, -2) F(D, -3, -1, -3) F(D, -3, -2, -1) F(D, -3, -2, -2) F(D, -3, -2, -3)              \
    F(D, -3, -3, -1) F(D, -3, -3, -2) F(D, -3, -3, -3)

// The 26 of them whose working type P is 8- or 16-bit (all but (-3, -3, -3)).
#define ZELVO_MIX_INTEGER_P_TRIPLES(F, D)                                                                              \
    F(D, -1, -1, -1) F(D, -1, -1, -2) F(D, -1, -1, -3) F(D, -1, -2, -1) F(D, -1, -2, -2) F(D, -1, -2, -3)              \
    F(D, -1, -3, -1) F(D, -1, -3, -2) F(D, -1, -3, -3) F(D, -2, -1, -1) F(D, -2, -1, -2) F(D, -2, -1, -3)              \
    F(D, -2, -2, -1) F(D, -2, -2, -2) F(D, -2, -2, -3) F(D, -2, -3, -1) F(D, -2, -3, -2) F(D, -2, -3, -3)              \
    F(D, -3, -1, -1) F(D, -3, -1, -2) F(D, -3, -1, -3) F(D, -3, -2, -1) F(D, -3, -2, -2) F(D, -3, -2, -3)              \
    F(D, -3, -3, -1) F(D, -3, -3, -2)

#define ZELVO_MIX_INSTANCES(D, X, Y, W)                                                                                \
    template BaseDataProcessing::ptr_t makeBlend<D, X, Y, W>();                                                        \
    template BaseDataProcessing::ptr_t makeIpol3<D, X, Y, W>();
