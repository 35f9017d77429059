#include "processing/AlphaRows.h"

#include "processing/AlphaBlendTerm.h"
#include "processing/RowKernelBlocks.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

// op on the scale of W by the rounding of the level's path.
template <class L, class W>
W scaleOf(float op) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return op;
    else if constexpr (L::kStep == 1)
        return Kit::RoundHalfUp::toSample<W>(op);
    else
        return Kit::RoundTiesToEven::toSample<W>(op);
}

template <class L, class W>
void scaleRows(const AlphaCall& call) {
    const AlphaBlend::ScaleGroup<W> group{scaleOf<L, W>(call.value)};
    if constexpr (L::kStep != 1) {
        // A destination of the second input's own type (the alpha of a layer
        // over a transparent backdrop): the groups straight on the samples,
        // the staged path's values without staging them and the result.
        if (call.d == call.a2) {
            using IO = typename L::template IO<Kit::Access::Unaligned>;
            Kit::walkFusedRows<L>(
                call.size, static_cast<W*>(call.dst),
                [&group](W* out, const W* b) { group.template group<IO>(out, b); }, static_cast<const W*>(call.p2));
            return;
        }
    }
    const Kit::StagedInput<W> in[1] = {{call.p2, sizeOfCode(call.a2), Kit::rowLoader<L, W>(call.a2)}};
    runStagedRows<L, W>(group, call.size, call.dst, call.d, in);
}

// The blending families of a call whose codes are all T's (the second
// input's not read for one c): the groups straight on the samples, the
// staged path's values without staging.
template <class L, class T, class Group>
void fusedRows(const Group& group, const AlphaCall& call) {
    static_assert(L::kStep != 1, "the scalar loops are staged");
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    const T* a = static_cast<const T*>(call.p1);
    const T* b = call.family == AlphaFamily::Uniform ? a : static_cast<const T*>(call.p2);
    Kit::walkFusedRows<L>(
        call.size, static_cast<T*>(call.dst),
        [&group](T* out, const T* pa, const T* pb) { group.template group<IO>(out, pa, pb); }, a, b);
}

// The scalar loops keep their staged rows, which the compiler vectorises
// without the fused rows' extra code.
template <class L, class Group>
void blendingRows(const Group& group, const AlphaCall& call, const Kit::StagedInput<float> (&in)[2]) {
    if constexpr (L::kStep != 1) {
        if (call.d == call.a1 && (call.a2 == call.a1 || call.family == AlphaFamily::Uniform)) {
            switch (call.d) {
            case kTypeU8: return fusedRows<L, std::uint8_t>(group, call);
            case kTypeU16: return fusedRows<L, std::uint16_t>(group, call);
            case kTypeF32: return fusedRows<L, float>(group, call);
            default: break;
            }
        }
    }
    runStagedRows<L, float>(group, call.size, call.dst, call.d, in);
}

template <class L>
void alphaAt(const AlphaCall& call) {
    const bool uniform = call.family == AlphaFamily::Uniform;
    const Kit::StagedInput<float> in[2] = {
        {call.p1, sizeOfCode(call.a1), Kit::rowLoader<L, float>(call.a1)},
        {call.p2, sizeOfCode(call.a2), uniform ? nullptr : Kit::rowLoader<L, float>(call.a2)}};
    switch (call.family) {
    case AlphaFamily::Full: return blendingRows<L>(AlphaBlend::FullOpacityGroup{}, call, in);
    case AlphaFamily::Opacity: return blendingRows<L>(AlphaBlend::OpacityGroup{call.value}, call, in);
    case AlphaFamily::Uniform: return blendingRows<L>(AlphaBlend::UniformGroup{call.value}, call, in);
    case AlphaFamily::Scale:
        switch (call.a2) {
        case kTypeU8: return scaleRows<L, std::uint8_t>(call);
        case kTypeU16: return scaleRows<L, std::uint16_t>(call);
        default: return scaleRows<L, float>(call);
        }
    }
}

ZELVO_AVX2_ENTRY void alphaAvx2(const AlphaCall& call) {
    alphaAt<Kit::Avx2Lanes>(call);
}
void alphaSse2(const AlphaCall& call) {
    alphaAt<Kit::Sse2Lanes>(call);
}

} // namespace

void alphaRows(Level level, const AlphaCall& call) {
    switch (level) {
    case Level::Loop: return alphaAt<Kit::ScalarLanes<Kit::RoundHalfUp>>(call);
    case Level::Sse2: return alphaSse2(call);
    case Level::Avx2: return alphaAvx2(call);
    case Level::LanesSse2:
    case Level::LanesAvx2: break;  // the blend modes' levels
    }
}

void alphaKernel(const AlphaCall& call) {
    using Fn = void (*)(const AlphaCall&);
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &alphaAvx2}, {0, &alphaSse2}};
    kChoice.get()(call);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
