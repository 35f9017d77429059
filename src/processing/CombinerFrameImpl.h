#pragma once
// The members of CombinerFrame<F, K> (processing/CombinerFrame.h) and the
// registration of a mode, for the one file that registers it:
//
//   ZELVO_COMBINER_REGISTER(lighten, internalFuncLighten, Simd::LightenFn)
//
// compiles the mode's frame and rows once (every level) and defines its
// factory over Kit::CreatorTable (processing/BlendOperator.h, createBlend).

#include "processing/CombinerFrame.h"
#include "processing/CombinerRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template <class F, class K>
void CombinerFrame<F, K>::process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                   const int* size, unsigned) {
    CombinerRows<F>::run(this->callOf(dst, in1, in2, in3, in4, size), K::kHasKernel);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo

// Used inside namespace Zelvo::DataStorage.
#define ZELVO_COMBINER_REGISTER(name, Term, Selector)                                                                 \
    namespace Blend {                                                                                                  \
    template class CombinerFrame<Term, Selector>;                                                                      \
    template struct CombinerRows<Term>;                                                                                \
    }                                                                                                                  \
    BaseDataProcessing::ptr_t createDataProcessing_##name(int d, int x1, int a1, int x2, int a2) {                     \
        Blend::requireOneBackdropType(x1, a1);                                                                         \
        return Blend::createBlend<DataProcessing_##name>(d, x1, a1, x2, a2);                                           \
    }
