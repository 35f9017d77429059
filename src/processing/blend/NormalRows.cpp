// The normal blend's rows: its compositing rows at every level, and the
// interpolation rows at the loop and SSE2 levels.

#include "processing/RowKernelBlocks.h"
#include "processing/blend/BlendRowsImpl.h"
#include "processing/blend/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// Explicit instantiation: the compositing rows for NormalMode are emitted in this translation
// unit.
template struct CompositeRows<NormalMode>;

namespace {

// Reads the field matching W without rescaling, so the weight must already be in the working type;
// interpolateRows converts it for Const only.
template <class W>
W weightValue(const Sample& s) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return s.f;
    else
        return static_cast<W>(s.i);
}

// Stages x, y and the mask as W in rows 0 to 2, interpolates into row 3, then stores that row in
// the destination's own type. MaskOpacity multiplies mask and weight first.
template <class L, class W, IpolFamily F>
void ipolAt(const IpolCall& call) {
    Kit::StagingRows<W, 4> staging;
    W(*s)[Kit::kTileSide] = staging.row;
    // Const takes its weight from the call, so its mask gets no loader and s[2] is not read below.
    const Kit::StagedInput<W> in[3] = {
        {call.px, sizeOfCode(call.x), Kit::rowLoader<L, W>(call.x)},
        {call.py, sizeOfCode(call.y), Kit::rowLoader<L, W>(call.y)},
        {call.pm, sizeOfCode(call.m), F == IpolFamily::Const ? nullptr : Kit::rowLoader<L, W>(call.m)}};
    const Kit::RowStore<W> store = Kit::rowStorer<L, W>(call.d);
    const std::size_t dSize = sizeOfCode(call.d);
    const W w = weightValue<W>(call.weight);
    Kit::walkStagedRows<W, 3>(call.size, in, s, [&](int row, int column, int width) {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        W* out = s[3];
        // Whole lane groups are computed, so the last may pass width: with width 10 and a step of
        // 4 it covers 8 to 11, while the store is given only 10.
        for (int i = 0; i < width; i += L::kStep) {
            const auto x = IO::template load<W>(s[0] + i);
            const auto y = IO::template load<W>(s[1] + i);
            if constexpr (F == IpolFamily::Mask)
                IO::store(out + i, Simd::lerpUnit(x, y, IO::template load<W>(s[2] + i)));
            else if constexpr (F == IpolFamily::Const)
                IO::store(out + i, Simd::lerpUnit(x, y, IO::splat(w)));
            else
                IO::store(out + i, Simd::lerpUnit(x, y, Kit::mulUnit(IO::template load<W>(s[2] + i), IO::splat(w))));
        }
        store(Kit::elementAt(call.dst, dSize, row, column), out, width);
    });
}

template <class L, class W>
void ipolFamilies(const IpolCall& call) {
    switch (call.family) {
    case IpolFamily::Mask: return ipolAt<L, W, IpolFamily::Mask>(call);
    case IpolFamily::Const: return ipolAt<L, W, IpolFamily::Const>(call);
    case IpolFamily::MaskOpacity: return ipolAt<L, W, IpolFamily::MaskOpacity>(call);
    }
}

template <class L>
void ipolLevel(const IpolCall& call) {
    // Every working code other than U8 and U16 runs in float.
    switch (ipolWorkingCode(call)) {
    case kTypeU8: return ipolFamilies<L, std::uint8_t>(call);
    case kTypeU16: return ipolFamilies<L, std::uint16_t>(call);
    default: return ipolFamilies<L, float>(call);
    }
}

} // namespace

// The mask's type counts only for MaskOpacity; for Mask, the mask is loaded in the type chosen
// from x and y.
int ipolWorkingCode(const IpolCall& call) {
    return call.family == IpolFamily::MaskOpacity ? Simd::mixWorkingCode(call.x, call.y, call.m)
                                                  : Simd::mixInterpolationCode(call.x, call.y);
}

// Works on a copy, so the caller's weight stays unconverted. The weight has no part in the working
// code, so ipolLevel picks the same type the weight was converted to.
void interpolateRows(Level level, const IpolCall& call) {
    IpolCall c = call;
    // The one weight comes in its own type and is taken into L by the
    // path's rounding.
    if (c.family == IpolFamily::Const)
        c.weight = level == Level::Loop ? convertLoop(c.weight, ipolWorkingCode(c))
                                        : convertKernel(c.weight, ipolWorkingCode(c));
    // Any level other than Loop runs the SSE2 lanes.
    if (level == Level::Loop)
        ipolLevel<Kit::ScalarLanes<Kit::RoundFrame>>(c);
    else
        ipolLevel<Kit::Sse2Lanes>(c);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
