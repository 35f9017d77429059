#pragma once
// The members of CombinerFrame<F, K> (processing/CombinerFrame.h) and the
// registration of a mode, for the one file that registers it:
//
//   ZELVO_COMBINER_REGISTER(lighten, internalFuncLighten, Simd::LightenFn)
//
// compiles the mode's frame and rows once (the loop and the vector levels of
// its kind) and defines its factory over Kit::CreatorTable
// (processing/BlendOperator.h, createBlend).

#include "processing/CombinerFrame.h"
#include "processing/CombinerRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template <class F, class K>
void CombinerFrame<F, K>::process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                   const int* size, unsigned) {
    const CombinerCall call = this->callOf(dst, in1, in2, in3, in4, size);
    // Only the vector rows of its kind are compiled for a mode: the kernel,
    // or the loop in lanes for a mode without one.
    byPath(
        call.size,
        [&] {
            if constexpr (K::kHasKernel)
                CombinerRows<F>::kernel(call);
            else
                CombinerRows<F>::lanes(call);
        },
        [&] { CombinerRows<F>::loop(call); });
}

template <class F, class K>
bool CombinerFrame<F, K>::takesChannels(int code, int count) const {
    return combinerTakesChannels(*this, this->m_codes, code, count);
}

template <class F, class K>
bool CombinerFrame<F, K>::channels(const CombinerChannelsCall& call) {
    if (!takesChannels(call.code, call.count) || pathOf(call.size) != Path::Kernel)
        return false;
    CombinerChannelsCall own = call;
    own.opacity = this->clampedOpacity;
    CombinerRows<F>::template channels<K::kHasKernel>(own);
    return true;
}

template <class F>
bool BlendValueFrame<F>::takesChannels(int code, int count) const {
    return combinerTakesChannels(*this, this->m_codes, code, count);
}

template <class F>
bool BlendValueFrame<F>::channels(const CombinerChannelsCall& call) {
    if (!call.px3 || !takesChannels(call.code, call.count) || pathOf(call.size) != Path::Kernel)
        return false;
    CombinerChannelsCall own = call;
    own.opacity = this->clampedOpacity;
    CombinerRows<F>::template channels<false>(own);
    return true;
}

template <class F>
int BlendValueFrame<F>::prepare5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5) {
    return blendValuePrepare(clampedOpacity, m_codes[0], m_codes[2], m_codes[4], u1, u2, u3, u4, u5);
}

template <class F>
void BlendValueFrame<F>::process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                  const void* in5, const int* size, unsigned) {
    CombinerCall call = this->callOf(dst, in1, in2, in3, in4, size);
    call.px3 = in5;
    // The loop in lanes where the kernels would take the width, else the
    // loop: the six-code form compiles no kernel rows.
    byPath(
        call.size, [&] { CombinerRows<F>::lanes(call); }, [&] { CombinerRows<F>::loop(call); });
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo

// The frame and rows of a term of the six-code form, for the one file that
// registers its operator (its factory is its own): the loop and the loop in
// lanes, which are all its process5 and channels run.
#define ZELVO_BLEND_VALUE_REGISTER(Term)                                                                              \
    namespace Blend {                                                                                                  \
    template class BlendValueFrame<Term>;                                                                              \
    template void CombinerRows<Term>::loop(const CombinerCall&);                                                       \
    template void CombinerRows<Term>::lanes(const CombinerCall&);                                                      \
    template void CombinerRows<Term>::lanesSse2(const CombinerCall&);                                                  \
    template void CombinerRows<Term>::lanesAvx2(const CombinerCall&);                                                  \
    }

// Used inside namespace Zelvo::DataStorage: a mode with row kernels
// (ZELVO_COMBINER_MODE) compiles its loop and kernels, a mode without
// (ZELVO_COMBINER_LOOP_MODE, registered by ZELVO_COMBINER_LOOP_REGISTER(name,
// Term)) its loop and its loop in lanes.
#define ZELVO_COMBINER_REGISTER(name, Term, Selector)                                                                 \
    ZELVO_COMBINER_REGISTER_ROWS(name, Term, Selector, kernel, sse2, avx2)
#define ZELVO_COMBINER_LOOP_REGISTER(name, Term)                                                                      \
    ZELVO_COMBINER_REGISTER_ROWS(name, Term, Simd::VoidFn, lanes, lanesSse2, lanesAvx2)
#define ZELVO_COMBINER_REGISTER_ROWS(name, Term, Selector, rows, rowsSse2, rowsAvx2)                                  \
    namespace Blend {                                                                                                  \
    template class CombinerFrame<Term, Selector>;                                                                      \
    template void CombinerRows<Term>::loop(const CombinerCall&);                                                       \
    template void CombinerRows<Term>::rows(const CombinerCall&);                                                       \
    template void CombinerRows<Term>::rowsSse2(const CombinerCall&);                                                   \
    template void CombinerRows<Term>::rowsAvx2(const CombinerCall&);                                                   \
    }                                                                                                                  \
    BaseDataProcessing::ptr_t createDataProcessing_##name(int d, int x1, int a1, int x2, int a2) {                     \
        Blend::requireOneBackdropType(x1, a1);                                                                         \
        return Blend::createBlend<DataProcessing_##name>(d, x1, a1, x2, a2);                                           \
    }
