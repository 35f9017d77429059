#pragma once
// The kernel kit, part 2: rounding a working value into an integer sample.
//
// Three rules convert working values into samples and they differ at exact
// halves (and, for the frame rule, in the precision of the product), so a frame
// names the one it follows; there is no default. All of them saturate: the
// result is limited to 0 and the full scale, and NaN gives 0. The rules of the
// edges (truncating filter outputs, integer rescaling and the colour engine's
// rounding) follow at the end.
//
//   RoundHalfUp     per-sample conversions: trunc(v * M + 0.5), the product
//                   computed in the value's own precision (float or double).
//   RoundTiesToEven the SSE row kernels: v * M rounded to nearest, ties to
//                   even (CVTPS2DQ in the default rounding mode).
//   RoundFrame      the scalar loops of blend frames: trunc(v * M + 0.5) with
//                   v taken to single precision first.

#include "base/ChannelTraits.h"

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// p limited to 0..max and truncated; NaN and negative values give 0.
// Written as two selections, without branches, so that loops over it
// compile to minimum and maximum instructions.
template <class F>
constexpr std::uint32_t saturateTruncate(F p, std::uint32_t max) {
    const F low = p > F(0) ? p : F(0);
    const F limited = low < F(max) ? low : F(max);
    // Through the signed type, which converts in one instruction (the value
    // is within 0..max).
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(limited));
}

struct RoundHalfUp {
    // The same rule onto a full scale of its own (the host's 16-bit samples
    // run to 32768).
    template <std::uint32_t M, class F>
    static constexpr std::uint32_t toScale(F v) {
        return saturateTruncate(v * F(M) + F(0.5), M);
    }
    template <class D, class F>
    static D toSample(F v) {
        return static_cast<D>(toScale<ChannelTraits<D>::kFullScale>(v));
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

// ---- The rules of the edges: truncation, integer rescaling, the colour engine.
//
//   RoundTruncate          filter outputs that keep the whole part:
//                          trunc(v * M), saturating.
//   rescaleHalfUp          an integer sample between two full scales, to
//                          nearest, exact halves up (the host's 16-bit range).
//   RoundHalfAwayFromZero  the colour engine: v to the nearest integer, exact
//                          halves away from zero, limited to a signed range.

struct RoundTruncate {
    template <class D, class F>
    static D toSample(F v) {
        constexpr std::uint32_t m = ChannelTraits<D>::kFullScale;
        return static_cast<D>(saturateTruncate(v * F(m), m));
    }
};

// v (0..From) onto the full scale To: (v * To + From / 2) / From. An odd From
// has no exact halves, and From / 2 then rounds down.
template <std::uint32_t From, std::uint32_t To>
constexpr std::uint32_t rescaleHalfUp(std::uint32_t v) {
    static_assert(std::uint64_t(From) * To + From / 2 <= 0xFFFFFFFFu, "the product fits 32 bits");
    return (v * To + From / 2) / From;
}

struct RoundHalfAwayFromZero {
    // lo or hi for values at or beyond them; NaN gives 0 whatever the range.
    template <class F>
    static std::int64_t toRange(F v, std::int64_t lo, std::int64_t hi) {
        if (std::isnan(v))
            return 0;
        const F r = v < F(0) ? v - F(0.5) : v + F(0.5);
        if (!(r > F(lo)))
            return lo;
        if (!(r < F(hi)))
            return hi;
        return static_cast<std::int64_t>(r);
    }
};

// v truncated toward zero to 64 bits by the processor's conversion
// (CVTTSS2SI, CVTTSD2SI): NaN and values out of range give the "integer
// indefinite" 0x8000000000000000 rather than C++'s undefined behaviour.
inline std::int64_t truncateToInt64(float v) { return _mm_cvttss_si64(_mm_set_ss(v)); }
inline std::int64_t truncateToInt64(double v) { return _mm_cvttsd_si64(_mm_set_sd(v)); }

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
