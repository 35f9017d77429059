#pragma once
// Byte picks: sixteen bytes of one contiguous row, each at an offset of its
// own, as whole numbers (0..255) in the float values of a lane level. The
// sixteen lanes come in four quarters; quarter q reads the 16-byte window at
// row + windows.start[q], and lane k of it takes the window's byte
// pick[q][4k] (the three bytes after it are 0x80). Several picks of one row
// and one set of windows share the windows' loads. The AVX2 level shuffles
// two windows in one register (VPSHUFB), the SSE2 level reads the bytes one
// at a time. The caller keeps every window inside readable memory.
//
// The way back: sixteen floats of 0..255 (no NaN) truncated toward zero to
// bytes, without the range checks of the general conversions.

#include "base/Lanes.h"

#include <cstdint>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

struct ByteWindows {
    std::int32_t start[4];
};

// pick[q][4k] is lane 4q + k's offset (below 16) in window q, and
// pick[q][4k + 1 .. 4k + 3] are 0x80.
struct BytePicks {
    alignas(32) std::uint8_t pick[4][16];
};

inline Group16<float> pickBytes(Sse2Lanes, const std::uint8_t* row, const ByteWindows& w, const BytePicks& p) {
    alignas(16) float v[16];
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 4; ++k)
            v[4 * q + k] = float(row[w.start[q] + p.pick[q][4 * k]]);
    Group16<float> g;
    for (int i = 0; i < 4; ++i)
        g.v[i] = _mm_load_ps(v + 4 * i);
    return g;
}

namespace PickDetail {
// Windows q and q + 1 picked into eight float lanes.
ZELVO_AVX2 inline __m256 pickHalf(const std::uint8_t* row, const ByteWindows& w, const BytePicks& p, int q) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + w.start[q]));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + w.start[q + 1]));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(p.pick[q]));
    return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(both, c));
}
} // namespace PickDetail

ZELVO_AVX2 inline Wide16<float> pickBytes(Avx2Lanes, const std::uint8_t* row, const ByteWindows& w,
                                          const BytePicks& p) {
    return Wide16<float>{{PickDetail::pickHalf(row, w, p, 0), PickDetail::pickHalf(row, w, p, 2)}};
}

inline Group16<std::uint8_t> truncBytes(Sse2Lanes, const Group16<float>& v) {
    const __m128i low = _mm_packs_epi32(_mm_cvttps_epi32(v.v[0]), _mm_cvttps_epi32(v.v[1]));
    const __m128i high = _mm_packs_epi32(_mm_cvttps_epi32(v.v[2]), _mm_cvttps_epi32(v.v[3]));
    return Group16<std::uint8_t>{_mm_packus_epi16(low, high)};
}

ZELVO_AVX2 inline Wide16<std::uint8_t> truncBytes(Avx2Lanes, const Wide16<float>& v) {
    return Wide16<std::uint8_t>{LaneDetail::packBytes32(_mm256_cvttps_epi32(v.v[0]), _mm256_cvttps_epi32(v.v[1]))};
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
