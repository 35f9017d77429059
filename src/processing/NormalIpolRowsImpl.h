#pragma once
// The bodies of the normal blend's interpolation rows (processing/NormalBlend.h),
// included by the two units that compile them: the loop and SSE2 levels
// with the channels at once (processing/NormalIpolRows.cpp) and the AVX2
// level (processing/NormalIpolRowsAvx2.cpp), so that neither is a large
// compile.

#include "processing/RowKernelBlocks.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {
namespace IpolDetail {


template <class W>
W weightValue(const Sample& s) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return s.f;
    else
        return static_cast<W>(s.i);
}

// The family's weight of one group in W: m itself, the one weight w, or m
// times w.
template <class IO, IpolFamily F, class M, class W>
inline auto ipolWeight(const M* m, W w) {
    if constexpr (F == IpolFamily::Mask)
        return IO::template load<W>(m);
    else if constexpr (F == IpolFamily::Const)
        return IO::splat(w);
    else
        return Kit::mulUnit(IO::template load<W>(m), IO::splat(w));
}

// x to y by the family's weight: one group into out.
template <class IO, IpolFamily F, class D, class S, class M, class W>
inline void ipolGroup(D* out, const S* x, const S* y, const M* m, W w) {
    const auto vx = IO::template load<W>(x);
    const auto vy = IO::template load<W>(y);
    IO::store(out, Kit::lerpUnit(vx, vy, ipolWeight<IO, F>(m, w)));
}

// The members whose destination and colour codes are all T's: the groups
// straight on the samples, the weights read as they are where they are of T
// too (or not read, for one weight), else staged into W.
template <class L, class T, class W, IpolFamily F>
void fusedIpol(const IpolCall& call) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    T* d = static_cast<T*>(call.dst);
    const T* x = static_cast<const T*>(call.px);
    const T* y = static_cast<const T*>(call.py);
    const W w = weightValue<W>(call.weight);
    auto run = [w](T* out, const T* px, const T* py, const auto* pm) { ipolGroup<IO, F>(out, px, py, pm, w); };
    if constexpr (F == IpolFamily::Const) {
        return Kit::walkFusedRows<L>(call.size, d, run, x, y, x);
    } else {
        if (L::kStep == 1 || call.m == Kit::ChannelTraits<T>::kCode)
            return Kit::walkFusedRows<L>(call.size, d, run, x, y, static_cast<const T*>(call.pm));
        // At the vector levels a weight of another type is loaded into W in
        // the loop itself, by the loader's own group load.
        if constexpr (L::kStep != 1) {
            switch (call.m) {
            case kTypeU8:
                return Kit::walkFusedRows<L>(call.size, d, run, x, y, static_cast<const std::uint8_t*>(call.pm));
            case kTypeU16:
                return Kit::walkFusedRows<L>(call.size, d, run, x, y, static_cast<const std::uint16_t*>(call.pm));
            default:
                return Kit::walkFusedRows<L>(call.size, d, run, x, y, static_cast<const float*>(call.pm));
            }
        }
    }
}

template <class L, class W, IpolFamily F>
void ipolAt(const IpolCall& call) {
    // The scalar loops fuse only the members whose codes are all W's (the
    // weight's too, unless it is not read): their vectorised blocks are many
    // times the plain loop's code, worth it where the staging would be most
    // of the work.
    const bool colours = call.d == call.x && call.x == call.y;
    if (colours && (F == IpolFamily::Const || Kit::edgeIndex(call.m) < 3)) {
        if constexpr (L::kStep == 1) {
            if (call.d == Kit::ChannelTraits<W>::kCode && (F == IpolFamily::Const || call.m == call.d))
                return fusedIpol<L, W, W, F>(call);
        } else if constexpr (F != IpolFamily::MaskOpacity) {
            // W is L, the colours' own type.
            if (call.d == Kit::ChannelTraits<W>::kCode)
                return fusedIpol<L, W, W, F>(call);
        } else {
            switch (call.d) {
            case kTypeU8: return fusedIpol<L, std::uint8_t, W, F>(call);
            case kTypeU16: return fusedIpol<L, std::uint16_t, W, F>(call);
            default: return fusedIpol<L, float, W, F>(call);
            }
        }
    }
    Kit::StagingRows<W, 4> staging;
    W(*s)[Kit::kTileSide] = staging.row;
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
        for (int i = 0; i < width; i += L::kStep)
            ipolGroup<IO, F>(out + i, s[0] + i, s[1] + i, s[2] + i, w);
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
    switch (ipolWorkingCode(call)) {
    case kTypeU8: return ipolFamilies<L, std::uint8_t>(call);
    case kTypeU16: return ipolFamilies<L, std::uint16_t>(call);
    default: return ipolFamilies<L, float>(call);
    }
}

// The rows at the AVX2 level (processing/NormalIpolRowsAvx2.cpp).
void ipolAvx2(const IpolCall& call);

} // namespace IpolDetail
} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
