#pragma once
// The kernel kit: float lanes of one register, for passes over float rows
// that step by a register rather than by a group of 16 (filters on float
// planes). The operations are those of the float values of base/Lanes.h,
// with the same rules and bits; a level L offers its value L::V, its mask
// L::M, its width L::kLanes and the features it needs L::kNeeds:
//
//   ScalarFloatLanes   float and bool, one lane
//   Sse2FloatLanes     Float4 and Mask4, four lanes of an SSE2 register
//   Avx2FloatLanes     Float8 and Mask8, eight lanes of an AVX2 register
//
// and, every access unaligned:
//
//   L::load(const float* p)            kLanes floats at p
//   L::store(float* p, v)              v written at p
//   L::splat(float v)                  v in every lane
//   L::evens(p), L::odds(p)            p[0] p[2] p[4] .. and p[1] p[3] ..
//                                      of the 2 * kLanes floats at p
//   L::interleave(float* p, e, o)      e0 o0 e1 o1 .. written at p
//   L::gather(table, const u16* index) table[index[0]] .. table[index[kLanes - 1]]
//   L::loadWhole(const T* p)           kLanes samples of T (u8 or u16) at p
//                                      as floats of their whole values
//   L::storeTruncated(T* p, v)         v truncated toward zero into kLanes
//                                      samples of T (u8 or u16) at p; every
//                                      lane must lie within 0..the range of T
//   L::transpose(V* rows)              the kLanes values at rows turned on their
//                                      diagonal: lane j of row i becomes lane i
//                                      of row j
//
// On the values: + - * /, sqrt, min, max, abs, clamp, truncWhole (toward
// zero to a whole number, kept a float; |v| below 2^31); the compares less,
// lessEqual, greater, greaterEqual, equal (ordered: false when either is
// NaN), notEqual (its complement) and unordered, giving masks; select(mask,
// a, b); maskAnd, maskOr, maskNot; any, all and laneBits of a mask.
//
// The AVX2 forms are compiled per function with target attributes and run
// inside an entry marked ZELVO_AVX2_ENTRY that a KernelChoice reaches only
// with kAvx2.

#include "base/CpuFeatures.h"
#include "base/Lanes.h"

#include <cstdint>
#include <cstring>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

inline float truncWhole(float v) { return float(static_cast<std::int32_t>(v)); }

struct ScalarFloatLanes {
    using V = float;
    using M = bool;
    static constexpr int kLanes = 1;
    static constexpr std::uint32_t kNeeds = 0;
    static V load(const float* p) { return *p; }
    static void store(float* p, V v) { *p = v; }
    static V splat(float v) { return v; }
    static V evens(const float* p) { return p[0]; }
    static V odds(const float* p) { return p[1]; }
    static void interleave(float* p, V e, V o) {
        p[0] = e;
        p[1] = o;
    }
    static V gather(const float* table, const std::uint16_t* index) { return table[*index]; }
    static V loadWhole(const std::uint8_t* p) { return float(*p); }
    static V loadWhole(const std::uint16_t* p) { return float(*p); }
    static void storeTruncated(std::uint8_t* p, V v) { *p = static_cast<std::uint8_t>(v); }
    static void storeTruncated(std::uint16_t* p, V v) { *p = static_cast<std::uint16_t>(v); }
    static void transpose(V*) {}
};

// ---------------------------------------------------------------------------
// SSE2: four lanes.
// ---------------------------------------------------------------------------

struct Float4 {
    __m128 v;
};
struct Mask4 {
    __m128 v;
};

inline Float4 operator+(const Float4& a, const Float4& b) { return Float4{_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(const Float4& a, const Float4& b) { return Float4{_mm_sub_ps(a.v, b.v)}; }
inline Float4 operator*(const Float4& a, const Float4& b) { return Float4{_mm_mul_ps(a.v, b.v)}; }
inline Float4 operator/(const Float4& a, const Float4& b) { return Float4{_mm_div_ps(a.v, b.v)}; }
inline Float4 sqrt(const Float4& v) { return Float4{_mm_sqrt_ps(v.v)}; }
inline Float4 min(const Float4& a, const Float4& b) { return Float4{_mm_min_ps(a.v, b.v)}; }
inline Float4 max(const Float4& a, const Float4& b) { return Float4{_mm_max_ps(a.v, b.v)}; }
inline Float4 abs(const Float4& v) { return Float4{_mm_andnot_ps(_mm_set1_ps(-0.0f), v.v)}; }
inline Float4 clamp(const Float4& v, const Float4& lo, const Float4& hi) { return min(max(v, lo), hi); }
inline Float4 truncWhole(const Float4& v) { return Float4{_mm_cvtepi32_ps(_mm_cvttps_epi32(v.v))}; }

inline Mask4 less(const Float4& a, const Float4& b) { return Mask4{_mm_cmplt_ps(a.v, b.v)}; }
inline Mask4 lessEqual(const Float4& a, const Float4& b) { return Mask4{_mm_cmple_ps(a.v, b.v)}; }
inline Mask4 greater(const Float4& a, const Float4& b) { return Mask4{_mm_cmpgt_ps(a.v, b.v)}; }
inline Mask4 greaterEqual(const Float4& a, const Float4& b) { return Mask4{_mm_cmpge_ps(a.v, b.v)}; }
inline Mask4 equal(const Float4& a, const Float4& b) { return Mask4{_mm_cmpeq_ps(a.v, b.v)}; }
inline Mask4 notEqual(const Float4& a, const Float4& b) { return Mask4{_mm_cmpneq_ps(a.v, b.v)}; }
inline Mask4 unordered(const Float4& a, const Float4& b) { return Mask4{_mm_cmpunord_ps(a.v, b.v)}; }
inline Float4 select(const Mask4& m, const Float4& a, const Float4& b) {
    return Float4{_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))};
}
inline Mask4 maskAnd(const Mask4& a, const Mask4& b) { return Mask4{_mm_and_ps(a.v, b.v)}; }
inline Mask4 maskOr(const Mask4& a, const Mask4& b) { return Mask4{_mm_or_ps(a.v, b.v)}; }
inline Mask4 maskNot(const Mask4& m) { return Mask4{_mm_xor_ps(m.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }
inline std::uint32_t laneBits(const Mask4& m) { return std::uint32_t(_mm_movemask_ps(m.v)); }
inline bool any(const Mask4& m) { return _mm_movemask_ps(m.v) != 0; }
inline bool all(const Mask4& m) { return _mm_movemask_ps(m.v) == 0xf; }

struct Sse2FloatLanes {
    using V = Float4;
    using M = Mask4;
    static constexpr int kLanes = 4;
    static constexpr std::uint32_t kNeeds = kSse2;
    static V load(const float* p) { return V{_mm_loadu_ps(p)}; }
    static void store(float* p, const V& v) { _mm_storeu_ps(p, v.v); }
    static V splat(float v) { return V{_mm_set1_ps(v)}; }
    static V evens(const float* p) {
        return V{_mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0))};
    }
    static V odds(const float* p) {
        return V{_mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(3, 1, 3, 1))};
    }
    static void interleave(float* p, const V& e, const V& o) {
        _mm_storeu_ps(p, _mm_unpacklo_ps(e.v, o.v));
        _mm_storeu_ps(p + 4, _mm_unpackhi_ps(e.v, o.v));
    }
    // SSE2 has no gather: four loads put together.
    static V gather(const float* table, const std::uint16_t* index) {
        return V{_mm_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]])};
    }
    static V loadWhole(const std::uint8_t* p) {
        int bytes;
        std::memcpy(&bytes, p, 4);
        const __m128i zero = _mm_setzero_si128();
        return V{_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero))};
    }
    static V loadWhole(const std::uint16_t* p) {
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return V{_mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128()))};
    }
    static void storeTruncated(std::uint8_t* p, const V& v) {
        const __m128i i = _mm_cvttps_epi32(v.v);
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
        const int bytes = _mm_cvtsi128_si32(b);
        std::memcpy(p, &bytes, 4);
    }
    // SSE2 packs 32-bit lanes only with signed saturation: shifted into the
    // signed range and back.
    static void storeTruncated(std::uint16_t* p, const V& v) {
        const __m128i i = _mm_sub_epi32(_mm_cvttps_epi32(v.v), _mm_set1_epi32(32768));
        const __m128i w = _mm_xor_si128(_mm_packs_epi32(i, i), _mm_set1_epi16(short(0x8000)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), w);
    }
    static void transpose(V* r) { _MM_TRANSPOSE4_PS(r[0].v, r[1].v, r[2].v, r[3].v); }
};

// ---------------------------------------------------------------------------
// AVX2: eight lanes.
// ---------------------------------------------------------------------------

struct Float8 {
    __m256 v;
};
struct Mask8 {
    __m256 v;
};

ZELVO_AVX2 inline Float8 operator+(const Float8& a, const Float8& b) { return Float8{_mm256_add_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 operator-(const Float8& a, const Float8& b) { return Float8{_mm256_sub_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 operator*(const Float8& a, const Float8& b) { return Float8{_mm256_mul_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 operator/(const Float8& a, const Float8& b) { return Float8{_mm256_div_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 sqrt(const Float8& v) { return Float8{_mm256_sqrt_ps(v.v)}; }
ZELVO_AVX2 inline Float8 min(const Float8& a, const Float8& b) { return Float8{_mm256_min_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 max(const Float8& a, const Float8& b) { return Float8{_mm256_max_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Float8 abs(const Float8& v) { return Float8{_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v.v)}; }
ZELVO_AVX2 inline Float8 clamp(const Float8& v, const Float8& lo, const Float8& hi) { return min(max(v, lo), hi); }
ZELVO_AVX2 inline Float8 truncWhole(const Float8& v) { return Float8{_mm256_cvtepi32_ps(_mm256_cvttps_epi32(v.v))}; }

ZELVO_AVX2 inline Mask8 less(const Float8& a, const Float8& b) { return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
ZELVO_AVX2 inline Mask8 lessEqual(const Float8& a, const Float8& b) {
    return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)};
}
ZELVO_AVX2 inline Mask8 greater(const Float8& a, const Float8& b) {
    return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)};
}
ZELVO_AVX2 inline Mask8 greaterEqual(const Float8& a, const Float8& b) {
    return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)};
}
ZELVO_AVX2 inline Mask8 equal(const Float8& a, const Float8& b) { return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
ZELVO_AVX2 inline Mask8 notEqual(const Float8& a, const Float8& b) {
    return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_NEQ_UQ)};
}
ZELVO_AVX2 inline Mask8 unordered(const Float8& a, const Float8& b) {
    return Mask8{_mm256_cmp_ps(a.v, b.v, _CMP_UNORD_Q)};
}
ZELVO_AVX2 inline Float8 select(const Mask8& m, const Float8& a, const Float8& b) {
    return Float8{_mm256_blendv_ps(b.v, a.v, m.v)};
}
ZELVO_AVX2 inline Mask8 maskAnd(const Mask8& a, const Mask8& b) { return Mask8{_mm256_and_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Mask8 maskOr(const Mask8& a, const Mask8& b) { return Mask8{_mm256_or_ps(a.v, b.v)}; }
ZELVO_AVX2 inline Mask8 maskNot(const Mask8& m) {
    return Mask8{_mm256_xor_ps(m.v, _mm256_castsi256_ps(_mm256_set1_epi32(-1)))};
}
ZELVO_AVX2 inline std::uint32_t laneBits(const Mask8& m) { return std::uint32_t(_mm256_movemask_ps(m.v)); }
ZELVO_AVX2 inline bool any(const Mask8& m) { return _mm256_movemask_ps(m.v) != 0; }
ZELVO_AVX2 inline bool all(const Mask8& m) { return _mm256_movemask_ps(m.v) == 0xff; }

struct Avx2FloatLanes {
    using V = Float8;
    using M = Mask8;
    static constexpr int kLanes = 8;
    static constexpr std::uint32_t kNeeds = kAvx2;
    ZELVO_AVX2 static V load(const float* p) { return V{_mm256_loadu_ps(p)}; }
    ZELVO_AVX2 static void store(float* p, const V& v) { _mm256_storeu_ps(p, v.v); }
    ZELVO_AVX2 static V splat(float v) { return V{_mm256_set1_ps(v)}; }
    // The in-lane shuffle gives a0 a2 b0 b2 | a4 a6 b4 b6; the 64-bit
    // permutation puts the pairs in order.
    ZELVO_AVX2 static __m256 inOrder(__m256 v) {
        return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    ZELVO_AVX2 static V evens(const float* p) {
        return V{inOrder(_mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), _MM_SHUFFLE(2, 0, 2, 0)))};
    }
    ZELVO_AVX2 static V odds(const float* p) {
        return V{inOrder(_mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), _MM_SHUFFLE(3, 1, 3, 1)))};
    }
    // Eight loads put together: on processors without fast gathers (Zen 3
    // among them) faster than the gather instruction.
    ZELVO_AVX2 static V gather(const float* table, const std::uint16_t* index) {
        const __m128 lo = _mm_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]]);
        const __m128 hi = _mm_setr_ps(table[index[4]], table[index[5]], table[index[6]], table[index[7]]);
        return V{_mm256_set_m128(hi, lo)};
    }
    ZELVO_AVX2 static V loadWhole(const std::uint8_t* p) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return V{_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b))};
    }
    ZELVO_AVX2 static V loadWhole(const std::uint16_t* p) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return V{_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(w))};
    }
    ZELVO_AVX2 static void storeTruncated(std::uint8_t* p, const V& v) {
        const __m256i i = _mm256_cvttps_epi32(v.v);
        const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
    }
    ZELVO_AVX2 static void storeTruncated(std::uint16_t* p, const V& v) {
        const __m256i i = _mm256_cvttps_epi32(v.v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_packus_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1)));
    }
    ZELVO_AVX2 static void interleave(float* p, const V& e, const V& o) {
        const __m256 lo = _mm256_unpacklo_ps(e.v, o.v), hi = _mm256_unpackhi_ps(e.v, o.v);
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    ZELVO_AVX2 static void transpose(V* r) {
        // Pairs of rows interleaved, then pairs of pairs, then the halves.
        __m256 t[8], u[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(r[i].v, r[i + 1].v);
            t[i + 1] = _mm256_unpackhi_ps(r[i].v, r[i + 1].v);
        }
        for (int i = 0; i < 8; i += 4) {
            u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        for (int i = 0; i < 4; ++i) {
            r[i].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
            r[i + 4].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
        }
    }
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
