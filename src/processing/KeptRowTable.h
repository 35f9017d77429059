#pragma once
// The table of the row stores that keep x1 where the result alpha is 0,
// which the normal blend's rows (processing/BlendFrame.cpp) and the blend
// modes' rows (processing/CombinerEdges.cpp) each fill with a store body of
// their own: one entry per (d, x1) pair of u8, u16 and f32 at a lane level
// L, each running Body<L, D, K>::store, entered with the AVX2 attribute at
// the AVX2 levels. For those two files only.

#include "processing/BlendFrame.h"

#include "base/LaneEdges.h"
#include "base/LaneRounding.h"
#include "base/Lanes.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Blend {
namespace KeptRows {

template <template <class, class, class> class Body, class L>
struct Edges {
    template <class D, class K>
    static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<L, D, K>::store(dst, v, r, kept, width);
    }
};
template <template <class, class, class> class Body>
struct Edges<Body, Kit::Avx2Lanes> {
    template <class D, class K>
    ZELVO_AVX2_ENTRY static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<Kit::Avx2Lanes, D, K>::store(dst, v, r, kept, width);
    }
};
template <template <class, class, class> class Body>
struct Edges<Body, Kit::Avx2FrameLanes> {
    template <class D, class K>
    ZELVO_AVX2_ENTRY static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<Kit::Avx2FrameLanes, D, K>::store(dst, v, r, kept, width);
    }
};

// The store of Body at L for the codes d and k.
template <template <class, class, class> class Body, class L>
KeptRowStore storeAt(int d, int k) {
    using E = Edges<Body, L>;
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    static constexpr KeptRowStore kTable[3][3] = {
        {&E::template store<u8, u8>, &E::template store<u8, u16>, &E::template store<u8, float>},
        {&E::template store<u16, u8>, &E::template store<u16, u16>, &E::template store<u16, float>},
        {&E::template store<float, u8>, &E::template store<float, u16>, &E::template store<float, float>}};
    return kTable[Kit::edgeIndex(d)][Kit::edgeIndex(k)];
}

} // namespace KeptRows
} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
