#pragma once
// The group I/O of the blend-mode row kernels under the names their bodies
// use: 16 samples of a pixel type code between a row and the kit's groups
// (base/SampleGroup.h), the way the operator frame's kernels move them
// (processing/CombinerRowsImpl.h, processing/CombinerEdges.cpp):
//
//   loadGroup<T>(p, invert)      16 samples of code T at p (unaligned), the
//                                colours complemented in their type when
//                                invert is set (255 - v, 65535 - v, 1 - v)
//   unitFloats<T>(g)             the group as floats on the unit scale
//                                (integers times ChannelTraits::kUnit, floats
//                                as they are)
//   convertGroup<S, D>(g)        a backdrop group of code S in code D, as the
//                                frame copies x1 where the result alpha is 0
//   storeGroup<D>(p, v, kept, transparent, lanes, invert)
//                                the values v, on the unit scale as the
//                                kernels compute them, stored into D by the
//                                kernels' rounding (v times the full scale,
//                                nearest, ties to even, saturating, NaN 0;
//                                floats as they are), kept in the lanes
//                                of the mask transparent (lanes its
//                                laneBits), the complement undone when invert
//                                is set, written unaligned
//
// Thin forwarders onto the kit: nothing here computes on its own.

#include "base/ChannelTraits.h"
#include "base/LaneOps.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

// The group of a pixel type code.
template <int T>
using GroupOfCode = Kit::Group16<Kit::TypeOf<T>>;

namespace GroupIODetail {
using IO = Kit::Sse2Lanes::IO<Kit::Access::Unaligned>;

// The complement of a group in its type: the full scale minus every sample.
template <class W>
inline Kit::Group16<W> complement(const Kit::Group16<W>& g) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return IO::splat(1.0f) - g;
    else
        return Kit::subWrap(IO::splat(W(Kit::ChannelTraits<W>::kFullScale)), g);
}
} // namespace GroupIODetail

template <int T>
inline GroupOfCode<T> loadGroup(const Kit::TypeOf<T>* p, bool invert) {
    GroupOfCode<T> g;
    Kit::load<Kit::Access::Unaligned>(g, p);
    return invert ? GroupIODetail::complement(g) : g;
}

template <int T>
inline Kit::Group16<float> unitFloats(const GroupOfCode<T>& g) {
    return Kit::convert<float, Kit::RoundTiesToEven>(g);
}

template <int S, int D>
inline GroupOfCode<D> convertGroup(const GroupOfCode<S>& g) {
    return Kit::convert<Kit::TypeOf<D>, Kit::RoundTiesToEven>(g);
}

template <int D>
inline void storeGroup(Kit::TypeOf<D>* p, const Kit::Group16<float>& v, const GroupOfCode<D>& kept,
                       const Kit::Mask16& transparent, std::uint32_t lanes, bool invert) {
    GroupOfCode<D> out = lanes == Kit::kAllLanes ? kept : Kit::convert<Kit::TypeOf<D>, Kit::RoundTiesToEven>(v);
    if (lanes != 0 && lanes != Kit::kAllLanes)
        out = Kit::selectLanes(transparent, kept, out);
    Kit::store<Kit::Access::Unaligned>(p, invert ? GroupIODetail::complement(out) : out);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
