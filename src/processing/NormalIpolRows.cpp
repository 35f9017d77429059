// The normal blend's interpolation rows at the loop and SSE2 levels and of
// several channels at once, shared with the three-input interpolation
// (processing/NormalBlend.h); the AVX2 level is
// processing/NormalIpolRowsAvx2.cpp, its compositing rows
// processing/NormalRows.cpp.

#include "processing/NormalIpolRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

void ipolSse2(const IpolCall& call) {
    IpolDetail::ipolLevel<Kit::Sse2Lanes>(call);
}

// The channels of an IpolChannelsCall of type T: the weight group of a
// position is made once, then each channel's group is that of ipolGroup.
template <class L, class T, IpolFamily F>
void ipolChannelsOf(const IpolChannelsCall& call) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    constexpr int kMax = ChannelsCall::kMaxChannels;
    T* dst[kMax];
    const T* x[kMax];
    const T* y[kMax];
    for (int k = 0; k < call.count; ++k) {
        dst[k] = static_cast<T*>(call.dst[k]);
        x[k] = static_cast<const T*>(call.px[k]);
        y[k] = static_cast<const T*>(call.py[k]);
    }
    const T w = IpolDetail::weightValue<T>(call.weight);
    T* const first = dst[0];
    // The walk's destination is the first channel's; every other buffer is
    // reached at the same offset.
    auto walk = [&](auto n) {
        Kit::walkFusedRows<L, false>(call.size, first, [&](T* out, const T* m) {
            const std::ptrdiff_t at = out - first;
            const auto weight = IpolDetail::ipolWeight<IO, F>(m, w);
            for (int k = 0; k < int(n); ++k)
                IO::store(dst[k] + at, Kit::lerpUnit(IO::template load<T>(x[k] + at),
                                                      IO::template load<T>(y[k] + at), weight));
        }, static_cast<const T*>(call.pm));
    };
    // The three colours of RGB unrolled: their steps interleave.
    if (call.count == 3)
        walk(std::integral_constant<int, 3>());
    else
        walk(call.count);
}

template <class L, IpolFamily F>
void ipolChannelsFamily(const IpolChannelsCall& call) {
    if (call.code == kTypeU8)
        ipolChannelsOf<L, std::uint8_t, F>(call);
    else
        ipolChannelsOf<L, std::uint16_t, F>(call);
}

template <class L>
void ipolChannelsLevel(const IpolChannelsCall& call) {
    if (call.family == IpolFamily::Mask)
        ipolChannelsFamily<L, IpolFamily::Mask>(call);
    else
        ipolChannelsFamily<L, IpolFamily::MaskOpacity>(call);
}

ZELVO_AVX2_ENTRY void ipolChannelsAvx2(const IpolChannelsCall& call) {
    ipolChannelsLevel<Kit::Avx2Lanes>(call);
}
void ipolChannelsSse2(const IpolChannelsCall& call) {
    ipolChannelsLevel<Kit::Sse2Lanes>(call);
}

} // namespace

bool interpolateChannelsTake(int code, IpolFamily family, int count) {
    // Integer channels only: on float lanes the compiler may order the
    // operands of a sum or a product otherwise in this loop than in the
    // channel's own, and where both are NaN the one kept is the first.
    // With one code throughout, the working type of each channel's own call
    // is that code.
    return (code == kTypeU8 || code == kTypeU16) && count > 0 && count <= ChannelsCall::kMaxChannels &&
           family != IpolFamily::Const;
}

bool interpolateChannels(const IpolChannelsCall& call) {
    if (call.size[0] <= 0 || call.size[1] <= 0 || call.count <= 0)
        return true;
    if (pathOf(call.size) != Path::Kernel || !interpolateChannelsTake(call.code, call.family, call.count))
        return false;
    if (interpolationKernelLevel() == Level::Avx2)
        ipolChannelsAvx2(call);
    else
        ipolChannelsSse2(call);
    return true;
}

int ipolWorkingCode(const IpolCall& call) {
    return call.family == IpolFamily::MaskOpacity ? Simd::mixWorkingCode(call.x, call.y, call.m)
                                                  : Simd::mixInterpolationCode(call.x, call.y);
}

void interpolateRows(Level level, const IpolCall& call) {
    IpolCall c = call;
    // The one weight comes in its own type and is taken into L by the
    // path's rounding.
    if (c.family == IpolFamily::Const)
        c.weight = level == Level::Loop ? convertLoop(c.weight, ipolWorkingCode(c))
                                        : convertKernel(c.weight, ipolWorkingCode(c));
    switch (level) {
    case Level::Loop: return IpolDetail::ipolLevel<Kit::ScalarLanes<Kit::RoundFrame>>(c);
    case Level::Sse2: return ipolSse2(c);
    case Level::Avx2: return IpolDetail::ipolAvx2(c);
    case Level::LanesSse2:
    case Level::LanesAvx2: break;  // the blend modes' levels
    }
}

Level interpolationKernelLevel() {
    return Kit::hasFeatures(Kit::kAvx2) ? Level::Avx2 : Level::Sse2;
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
