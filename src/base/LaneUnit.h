#pragma once
// The kernel kit: values on the unit scale in float lanes (base/Lanes.h),
// for terms written once for one sample (float) and for the lane groups.
//
//   lanesOf(like, v)        v in every lane of the type of like
//   unitClamp(v, one)       v limited to 0..1 (one holds 1 in every lane);
//                           a NaN stays NaN, unlike clamp(v, lo, hi)
//   storeFloats(p, v)       the lanes of v written at p, one sample as itself
//   loadFloats(v, p)        the lanes of v read from p
//
// Every form has all three levels.

#include "base/Lanes.h"
#include "base/SampleGroup.h"

namespace Zelvo {
namespace DataStorage {
namespace Kit {

inline float lanesOf(float, float v) {
    return v;
}
inline Group16<float> lanesOf(const Group16<float>&, float v) {
    return Sse2Lanes::IO<Access::Unaligned>::splat(v);
}
ZELVO_AVX2 inline Wide16<float> lanesOf(const Wide16<float>&, float v) {
    return Avx2Lanes::IO<Access::Unaligned>::splat(v);
}

template <class V>
V unitClamp(const V& v, const V& one) {
    const V zero = one - one;
    return select(less(v, zero), zero, select(greater(v, one), one, v));
}

inline void storeFloats(float* p, float v) {
    *p = v;
}
inline void storeFloats(float* p, const Group16<float>& v) {
    store<Access::Unaligned>(p, v);
}
inline void loadFloats(float& v, const float* p) {
    v = *p;
}
inline void loadFloats(Group16<float>& v, const float* p) {
    load<Access::Unaligned>(v, p);
}
ZELVO_AVX2 inline void storeFloats(float* p, const Wide16<float>& v) {
    Avx2Lanes::IO<Access::Unaligned>::store(p, v);
}
ZELVO_AVX2 inline void loadFloats(Wide16<float>& v, const float* p) {
    v = Avx2Lanes::IO<Access::Unaligned>::load<float>(p);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
