#pragma once
// Raw integer lanes: one SSE2 or AVX2 register of 16- or 32-bit integers,
// with the operations the colour module's grid kernels are written over
// (cmm/InterpolationLanes.h takes a wide and a half set of this form). The
// AVX2 set is compiled per function for AVX2 and reached only through a
// kernel choice that needs kAvx2. The SSE2 set also meets the four float
// lanes of base/FloatLanes.h, for byte loops that compute in floats.

#include "base/FloatLanes.h"
#include "base/Lanes.h"

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// Eight 16-bit or four 32-bit lanes.
struct RawIntSse2 {
    using Vec = __m128i;
    static constexpr std::uint32_t kLanes = 8;
    static Vec load(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint16_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vec set16(std::int16_t v) { return _mm_set1_epi16(v); }
    static Vec set32(std::int32_t v) { return _mm_set1_epi32(v); }
    static Vec zero() { return _mm_setzero_si128(); }
    static Vec mullo16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    static Vec mulhi16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
    static Vec unpacklo16(Vec a, Vec b) { return _mm_unpacklo_epi16(a, b); }
    static Vec unpackhi16(Vec a, Vec b) { return _mm_unpackhi_epi16(a, b); }
    static Vec add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    // Unsigned 16-bit sums limited to 65535.
    static Vec addSat16(Vec a, Vec b) { return _mm_adds_epu16(a, b); }
    static Vec add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
    static Vec sub32(Vec a, Vec b) { return _mm_sub_epi32(a, b); }
    static Vec bitXor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
    static Vec greater32(Vec a, Vec b) { return _mm_cmpgt_epi32(a, b); }
    static Vec shl32(Vec a, int n) { return _mm_slli_epi32(a, n); }
    static Vec shr32(Vec a, int n) { return _mm_srli_epi32(a, n); }
    static Vec sar32(Vec a, int n) { return _mm_srai_epi32(a, n); }
    static Vec shr16(Vec a, int n) { return _mm_srli_epi16(a, n); }
    static Vec packs32(Vec a, Vec b) { return _mm_packs_epi32(a, b); }
    // 16-bit lanes of a, then of b, to bytes saturated to 0..255.
    static Vec packBytes16(Vec a, Vec b) { return _mm_packus_epi16(a, b); }
    static Vec bitAnd(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec bitAndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }
    static Vec bitOr(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec equal32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
    static Vec load32(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store32(std::uint32_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // kLanes / 2 values of 16 bits into 32-bit lanes.
    static Vec widen16(const std::uint16_t* p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    // The four values at base + 4 * index[j] for kLanes / 4 indices.
    static Vec nodes(const std::uint16_t* base, const std::uint32_t* index) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + 4 * std::size_t(index[0]))),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + 4 * std::size_t(index[1]))));
    }
    // kLanes / 4 values below 65536, each in four 16-bit lanes.
    static Vec spread4(const std::uint32_t* p) {
        const __m128i x = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
        const __m128i y = _mm_or_si128(x, _mm_slli_epi64(x, 16));
        return _mm_or_si128(y, _mm_slli_epi64(y, 32));
    }
    // a, b, c, d in the four 32-bit lanes, a in the lowest.
    static Vec lanes32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return _mm_setr_epi32(a, b, c, d);
    }
    // The four 32-bit lanes as floats, exactly for values within 2^24.
    static Float4 toFloat32(Vec v) { return Float4{_mm_cvtepi32_ps(v)}; }
    // Four floats truncated toward zero into 32-bit lanes (out of range and
    // NaN give 0x80000000).
    static Vec truncate32(const Float4& v) { return _mm_cvttps_epi32(v.v); }
    // Four 32-bit lanes of values 0..255 as four bytes, lane 0 the lowest.
    static std::uint32_t bytes32(Vec v) {
        return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128())));
    }
};

// Sixteen 16-bit or eight 32-bit lanes; unpacks and packs work within each
// 128-bit half.
struct RawIntAvx2 {
    using Vec = __m256i;
    static constexpr std::uint32_t kLanes = 16;
    ZELVO_AVX2 static Vec load(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    ZELVO_AVX2 static void store(std::uint16_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    ZELVO_AVX2 static Vec set16(std::int16_t v) { return _mm256_set1_epi16(v); }
    ZELVO_AVX2 static Vec set32(std::int32_t v) { return _mm256_set1_epi32(v); }
    ZELVO_AVX2 static Vec zero() { return _mm256_setzero_si256(); }
    ZELVO_AVX2 static Vec mullo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    ZELVO_AVX2 static Vec mulhi16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    // Within each 128-bit half, as packs32 packs back.
    ZELVO_AVX2 static Vec unpacklo16(Vec a, Vec b) { return _mm256_unpacklo_epi16(a, b); }
    ZELVO_AVX2 static Vec unpackhi16(Vec a, Vec b) { return _mm256_unpackhi_epi16(a, b); }
    ZELVO_AVX2 static Vec add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    ZELVO_AVX2 static Vec add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    ZELVO_AVX2 static Vec sub32(Vec a, Vec b) { return _mm256_sub_epi32(a, b); }
    ZELVO_AVX2 static Vec bitXor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    ZELVO_AVX2 static Vec greater32(Vec a, Vec b) { return _mm256_cmpgt_epi32(a, b); }
    ZELVO_AVX2 static Vec shl32(Vec a, int n) { return _mm256_slli_epi32(a, n); }
    ZELVO_AVX2 static Vec shr32(Vec a, int n) { return _mm256_srli_epi32(a, n); }
    ZELVO_AVX2 static Vec sar32(Vec a, int n) { return _mm256_srai_epi32(a, n); }
    ZELVO_AVX2 static Vec packs32(Vec a, Vec b) { return _mm256_packs_epi32(a, b); }
    ZELVO_AVX2 static Vec bitAnd(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    ZELVO_AVX2 static Vec bitAndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    ZELVO_AVX2 static Vec bitOr(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    ZELVO_AVX2 static Vec equal32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    ZELVO_AVX2 static Vec load32(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    ZELVO_AVX2 static void store32(std::uint32_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    ZELVO_AVX2 static Vec widen16(const std::uint16_t* p) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    ZELVO_AVX2 static Vec nodes(const std::uint16_t* base, const std::uint32_t* index) {
        const auto node = [&](int j) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + 4 * std::size_t(index[j])));
        };
        const __m128i low = _mm_unpacklo_epi64(node(0), node(1)), high = _mm_unpacklo_epi64(node(2), node(3));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    ZELVO_AVX2 static Vec spread4(const std::uint32_t* p) {
        const __m256i x = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m256i y = _mm256_or_si256(x, _mm256_slli_epi64(x, 16));
        return _mm256_or_si256(y, _mm256_slli_epi64(y, 32));
    }
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
