#pragma once
// The kernel kit: runs of taps gathered for a group of samples on the float
// lanes of FloatLanes.h. Each sample of the group reads N neighbouring floats
// of one row at its own offset; the gather hands them over turned, one value
// per tap column and one lane per sample:
//
//   TapGather<L>::runs<N>(base, offset, out)   out[c] lane i = base[offset[i] + c],
//                                              c < N (N = 2 or 4), i < L::kLanes
//
//   TapGather<L>::group<N>(offset)              what runs over the group's
//   TapGather<L>::runs<N>(base, group, out)     offsets needs, taken once for
//                                               every row it serves; the same out
//
// Only the N floats of each run are read. The vector forms load a run as one
// 64-bit (N = 2) or 128-bit (N = 4) access and turn the group in registers,
// which serves processors whose gather instruction is slow as well as those
// where it is fast; the values are the loaded floats, bit for bit. At AVX2 a
// group whose runs all lie in the kLanes floats ending with the last run of
// its last sample (a scale up, the runs overlapping), none of them before
// base, is read as those floats in one load and its runs picked in registers.
//
// The whole parts of tap positions, for the same levels:
//
//   TapIndex<L>::truncated(v)   v truncated toward zero, as floats: the
//                               float of int(v) for |v| < 2^31
//   TapIndex<L>::store(p, v)    v, whole numbers within the int range, as
//                               kLanes 32-bit integers at p (unaligned)

#include "base/FloatLanes.h"

#include <cstdint>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

template <class L>
struct TapGather;

template <>
struct TapGather<ScalarFloatLanes> {
    template <int N>
    static void runs(const float* base, const std::int32_t* offset, float* out) {
        const float* p = base + *offset;
        for (int c = 0; c < N; ++c)
            out[c] = p[c];
    }
    // The levels that gather every run apart keep the offsets as the group.
    template <int N>
    static const std::int32_t* group(const std::int32_t* offset) {
        return offset;
    }
};

namespace TapGatherDetail {

// The two floats at a, then the two at b; 64-bit loads without alignment.
inline __m128 pairs(const float* a, const float* b) {
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
    return _mm_castsi128_ps(_mm_unpacklo_epi64(lo, hi));
}

} // namespace TapGatherDetail

template <>
struct TapGather<Sse2FloatLanes> {
    template <int N>
    static void runs(const float* base, const std::int32_t* offset, Float4* out) {
        static_assert(N == 2 || N == 4, "runs of two or four taps");
        if constexpr (N == 2) {
            const __m128 lo = TapGatherDetail::pairs(base + offset[0], base + offset[1]);
            const __m128 hi = TapGatherDetail::pairs(base + offset[2], base + offset[3]);
            out[0].v = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
            out[1].v = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        } else {
            __m128 r0 = _mm_loadu_ps(base + offset[0]), r1 = _mm_loadu_ps(base + offset[1]);
            __m128 r2 = _mm_loadu_ps(base + offset[2]), r3 = _mm_loadu_ps(base + offset[3]);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            out[0].v = r0;
            out[1].v = r1;
            out[2].v = r2;
            out[3].v = r3;
        }
    }
    template <int N>
    static const std::int32_t* group(const std::int32_t* offset) {
        return offset;
    }
};

// A group of eight offsets and, when its runs lie in one window of eight
// floats at start, each sample's place in it.
struct TapWindowGroup {
    const std::int32_t* offset;
    __m256i place;
    std::int32_t start;
    bool windowed;
};

template <>
struct TapGather<Avx2FloatLanes> {
    // Samples i and i + 4 share a register, one in each half, so the turn
    // stays within the halves.
    template <int N>
    ZELVO_AVX2 static void runs(const float* base, const std::int32_t* offset, Float8* out) {
        static_assert(N == 2 || N == 4, "runs of two or four taps");
        if constexpr (N == 2) {
            const __m256 lo = _mm256_set_m128(TapGatherDetail::pairs(base + offset[4], base + offset[5]),
                                              TapGatherDetail::pairs(base + offset[0], base + offset[1]));
            const __m256 hi = _mm256_set_m128(TapGatherDetail::pairs(base + offset[6], base + offset[7]),
                                              TapGatherDetail::pairs(base + offset[2], base + offset[3]));
            out[0].v = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
            out[1].v = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        } else {
            __m256 r[4];
            for (int k = 0; k < 4; ++k)
                r[k] = _mm256_set_m128(_mm_loadu_ps(base + offset[k + 4]), _mm_loadu_ps(base + offset[k]));
            const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
            const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
            out[0].v = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
            out[1].v = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
            out[2].v = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
            out[3].v = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
        }
    }
    template <int N>
    ZELVO_AVX2 static TapWindowGroup group(const std::int32_t* offset) {
        TapWindowGroup g;
        g.offset = offset;
        g.start = offset[7] - (8 - N);
        g.place = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset)),
                                   _mm256_set1_epi32(g.start));
        // Unsigned, a place below 0 is above the limit too.
        const __m256i within = _mm256_cmpeq_epi32(
            _mm256_max_epu32(g.place, _mm256_set1_epi32(8 - N)), _mm256_set1_epi32(8 - N));
        g.windowed = g.start >= 0 && _mm256_movemask_epi8(within) == -1;
        return g;
    }
    template <int N>
    ZELVO_AVX2 static void runs(const float* base, const TapWindowGroup& g, Float8* out) {
        if (!g.windowed) {
            runs<N>(base, g.offset, out);
            return;
        }
        const __m256 w = _mm256_loadu_ps(base + g.start);
        for (int c = 0; c < N; ++c)
            out[c].v = _mm256_permutevar8x32_ps(w, _mm256_add_epi32(g.place, _mm256_set1_epi32(c)));
    }
};

template <class L>
struct TapIndex;

template <>
struct TapIndex<ScalarFloatLanes> {
    static float truncated(float v) { return float(static_cast<std::int32_t>(v)); }
    static void store(std::int32_t* p, float v) { *p = static_cast<std::int32_t>(v); }
};

template <>
struct TapIndex<Sse2FloatLanes> {
    static Float4 truncated(const Float4& v) { return Float4{_mm_cvtepi32_ps(_mm_cvttps_epi32(v.v))}; }
    static void store(std::int32_t* p, const Float4& v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_cvttps_epi32(v.v));
    }
};

template <>
struct TapIndex<Avx2FloatLanes> {
    ZELVO_AVX2 static Float8 truncated(const Float8& v) {
        return Float8{_mm256_cvtepi32_ps(_mm256_cvttps_epi32(v.v))};
    }
    ZELVO_AVX2 static void store(std::int32_t* p, const Float8& v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_cvttps_epi32(v.v));
    }
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
