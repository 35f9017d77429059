#pragma once
// The kernel kit: the loops' rounding at the vector levels.
//
// Sse2Lanes and Avx2Lanes store floats into 8- and 16-bit samples to nearest
// with ties to even, as the row kernels do. A loop whose values are computed
// several samples at a time (the row path of a family without kernels) must
// store what the per-sample loop stores: RoundFrame, trunc(v * F + 0.5) in
// single precision, limited to 0..F, NaN giving 0. These levels are Sse2Lanes
// and Avx2Lanes with that rounding in their stores; loads and every other
// operation are theirs.

#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

namespace LaneDetail {
// trunc(v * m + 0.5) limited to m, for a pack with unsigned saturation:
// what truncates below 0 stays negative and NaN passes the limit (MINPS
// gives its second operand) to the indefinite integer 0x80000000, both of
// which the pack makes 0.
ZELVO_AVX2 inline __m256i frameRound(__m256 v, __m256 m) {
    const __m256 p = _mm256_add_ps(_mm256_mul_ps(v, m), _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_min_ps(m, p));
}
} // namespace LaneDetail

// Wide16 conversions with the loops' rounding of floats into integers.
template <class D, class S>
ZELVO_AVX2 inline Wide16<D> convertWideFrame(const Wide16<S>& s) {
    if constexpr (!std::is_same<S, float>::value || std::is_same<D, float>::value) {
        return convertWide<D>(s);
    } else if constexpr (std::is_same<D, std::uint8_t>::value) {
        const __m256 m = _mm256_set1_ps(255.0f);
        const __m256i a = LaneDetail::frameRound(s.v[0], m), b = LaneDetail::frameRound(s.v[1], m);
        return Wide16<D>{LaneDetail::packBytes32(a, b)};
    } else {
        const __m256 m = _mm256_set1_ps(65535.0f);
        const __m256i a = LaneDetail::frameRound(s.v[0], m), b = LaneDetail::frameRound(s.v[1], m);
        return Wide16<D>{LaneDetail::packU16(a, b)};
    }
}

struct Sse2FrameLanes : Sse2Lanes {
    template <Access A>
    struct IO : Sse2Lanes::IO<A> {
        template <class D, class W>
        static void store(D* p, const Group16<W>& g) {
            Kit::store<A>(p, convert<D, RoundFrame>(g));
        }
    };
};

struct Avx2FrameLanes : Avx2Lanes {
    template <Access A>
    struct IO : Avx2Lanes::IO<A> {
        template <class D, class W>
        ZELVO_AVX2 static void store(D* p, const Wide16<W>& g) {
            // The values are rounded here; the plain store of D into D
            // converts nothing.
            Avx2Lanes::IO<A>::store(p, convertWideFrame<D>(g));
        }
    };
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
