#pragma once
// The kernel kit, part 2: rounding a working value into an integer sample.
//
// Three rules are in use and they differ at exact halves (and, for the frame
// rule, in the precision of the product), so a frame names the one it follows;
// there is no default. All of them saturate: the result is limited to 0 and
// the full scale, and NaN gives 0.
//
//   RoundHalfUp     per-sample conversions: trunc(v * M + 0.5), the product
//                   computed in the value's own precision (float or double).
//   RoundTiesToEven the SSE row kernels: v * M rounded to nearest, ties to
//                   even (CVTPS2DQ in the default rounding mode).
//   RoundFrame      the scalar loops of blend frames: trunc(v * M + 0.5) with
//                   v taken to single precision first.

#include "pixel/base/ChannelTraits.h"

#include <cmath>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// p limited to 0..max and truncated; NaN and negative values give 0.
template <class F>
constexpr std::uint32_t saturateTruncate(F p, std::uint32_t max) {
    if (!(p > F(0)))
        return 0;
    if (p >= F(max))
        return max;
    return static_cast<std::uint32_t>(p);
}

struct RoundHalfUp {
    template <class D, class F>
    static D toSample(F v) {
        constexpr std::uint32_t m = ChannelTraits<D>::kFullScale;
        return static_cast<D>(saturateTruncate(v * F(m) + F(0.5), m));
    }
};

struct RoundTiesToEven {
    template <class D, class F>
    static D toSample(F v) {
        constexpr std::uint32_t m = ChannelTraits<D>::kFullScale;
        const F p = v * F(m);
        if (!(p > F(0)))
            return 0;
        if (p >= F(m))
            return static_cast<D>(m);
        return static_cast<D>(std::nearbyint(p));
    }
};

struct RoundFrame {
    template <class D, class F>
    static D toSample(F v) {
        const float f = static_cast<float>(v);
        constexpr std::uint32_t m = ChannelTraits<D>::kFullScale;
        return static_cast<D>(saturateTruncate(f * float(m) + 0.5f, m));
    }
};

// --- Rules of the rescaling bodies -------------------------------------------
//
//   RoundScaledHalfUp  a working value already on the sample scale (0 to the
//                      full scale, as the interpolations and the area sums
//                      produce it): trunc(v + 0.5) in the value's own
//                      precision, saturated. On the sample range this is
//                      rounding half away from zero: below zero v - 0.5 and
//                      v + 0.5 both truncate to 0 or less, and both give 0.
struct RoundScaledHalfUp {
    template <class D, class F>
    static D toSample(F v) {
        return static_cast<D>(saturateTruncate(v + F(0.5), ChannelTraits<D>::kFullScale));
    }
};

// A working value into a sample of D: integers through the policy, floats as
// they are (in D's precision).
template <class D, class Policy, class F>
inline D toSample(F v) {
    if constexpr (ChannelTraits<D>::kIsFloat)
        return static_cast<D>(v);
    else
        return Policy::template toSample<D>(v);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
