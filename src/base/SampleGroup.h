#pragma once
// The kernel kit, part 5: groups of 16 samples in 128-bit registers, the unit
// in which row kernels load, convert and store.
//
// Group16<T> holds 16 samples of T: u8 in one register, u16 in two, f32 in
// four. Conversions between groups follow the per-sample rules (8 to 16 bits
// v * 257, 16 to 8 bits (v + 127) / 257, integers to f32 by multiplication
// with the unit); f32 to integer rounds by the policy the caller names
// (RoundTiesToEven as SSE kernels do, or RoundHalfUp as per-sample code
// does), saturating, NaN giving 0. Interleaved pixels of N
// components are split into N groups and joined again by loadComponents and
// storeComponents.
//
// SSE2 only: the baseline of the build. Callers reach these through a kernel
// family chosen by the active features (base/CpuFeatures.h).

#include "base/ChannelTraits.h"
#include "base/Rounding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

constexpr int kGroupSize = 16;

template <class T>
struct Group16;
template <> struct Group16<std::uint8_t> { __m128i v; };
template <> struct Group16<std::uint16_t> { __m128i v[2]; };
template <> struct Group16<float> { __m128 v[4]; };

// How a group meets memory.
enum class Access { Unaligned, Aligned, Streaming };

// Whether p lies on a 16-byte boundary (the aligned and streaming accesses
// need it).
inline bool aligned16(const void* p) {
    return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0;
}

// Orders the streaming stores issued so far before every later store: a
// thread that wrote with Access::Streaming calls this before another thread
// may read what it wrote.
inline void storeFence() { _mm_sfence(); }

namespace GroupDetail {
template <Access A>
inline __m128i loadI(const void* p) {
    return A == Access::Unaligned ? _mm_loadu_si128(static_cast<const __m128i*>(p))
                                  : _mm_load_si128(static_cast<const __m128i*>(p));
}
template <Access A>
inline __m128 loadF(const float* p) {
    return A == Access::Unaligned ? _mm_loadu_ps(p) : _mm_load_ps(p);
}
template <Access A>
inline void storeI(void* p, __m128i v) {
    if (A == Access::Unaligned)
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
    else if (A == Access::Aligned)
        _mm_store_si128(static_cast<__m128i*>(p), v);
    else
        _mm_stream_si128(static_cast<__m128i*>(p), v);
}
template <Access A>
inline void storeF(float* p, __m128 v) {
    if (A == Access::Unaligned)
        _mm_storeu_ps(p, v);
    else if (A == Access::Aligned)
        _mm_store_ps(p, v);
    else
        _mm_stream_ps(p, v);
}

// (v + 127) / 257 for every 16-bit v, as ((v * 65281) >> 16 + 127) >> 8.
inline __m128i div257(__m128i v) {
    const __m128i q = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(65281)));
    return _mm_srli_epi16(_mm_add_epi16(q, _mm_set1_epi16(127)), 8);
}

// v * scale limited to 0..max (NaN gives 0: MAXPS returns its second operand
// when either is NaN), rounded to nearest, ties to even.
inline __m128i scaleRound(__m128 v, __m128 scale, __m128 max) {
    const __m128 p = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, scale), _mm_setzero_ps()), max);
    return _mm_cvtps_epi32(p);
}

// 0..65535 in 32-bit lanes to 16-bit lanes (SSE2 has only a signed pack).
inline __m128i packU16(__m128i a, __m128i b) {
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
    return _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000)));
}
} // namespace GroupDetail

template <Access A = Access::Unaligned>
inline void load(Group16<std::uint8_t>& g, const std::uint8_t* p) { g.v = GroupDetail::loadI<A>(p); }
template <Access A = Access::Unaligned>
inline void load(Group16<std::uint16_t>& g, const std::uint16_t* p) {
    g.v[0] = GroupDetail::loadI<A>(p);
    g.v[1] = GroupDetail::loadI<A>(p + 8);
}
template <Access A = Access::Unaligned>
inline void load(Group16<float>& g, const float* p) {
    for (int i = 0; i < 4; ++i)
        g.v[i] = GroupDetail::loadF<A>(p + 4 * i);
}

template <Access A = Access::Unaligned>
inline void store(std::uint8_t* p, const Group16<std::uint8_t>& g) { GroupDetail::storeI<A>(p, g.v); }
template <Access A = Access::Unaligned>
inline void store(std::uint16_t* p, const Group16<std::uint16_t>& g) {
    GroupDetail::storeI<A>(p, g.v[0]);
    GroupDetail::storeI<A>(p + 8, g.v[1]);
}
template <Access A = Access::Unaligned>
inline void store(float* p, const Group16<float>& g) {
    for (int i = 0; i < 4; ++i)
        GroupDetail::storeF<A>(p + 4 * i, g.v[i]);
}

namespace GroupDetail {
inline Group16<std::uint16_t> widen(const Group16<std::uint8_t>& s) {
    // v * 257: the byte in both halves.
    return Group16<std::uint16_t>{{_mm_unpacklo_epi8(s.v, s.v), _mm_unpackhi_epi8(s.v, s.v)}};
}
inline Group16<std::uint8_t> narrow(const Group16<std::uint16_t>& s) {
    return Group16<std::uint8_t>{_mm_packus_epi16(div257(s.v[0]), div257(s.v[1]))};
}
inline Group16<float> toFloat(const Group16<std::uint8_t>& s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 unit = _mm_set1_ps(ChannelTraits<std::uint8_t>::kUnit);
    const __m128i lo = _mm_unpacklo_epi8(s.v, zero);
    const __m128i hi = _mm_unpackhi_epi8(s.v, zero);
    return Group16<float>{{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), unit)}};
}
inline Group16<float> toFloat(const Group16<std::uint16_t>& s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 unit = _mm_set1_ps(ChannelTraits<std::uint16_t>::kUnit);
    return Group16<float>{{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(s.v[0], zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(s.v[0], zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(s.v[1], zero)), unit),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(s.v[1], zero)), unit)}};
}

// Four floats to integers 0..m in 32-bit lanes by the policy.
template <class Policy>
inline __m128i toInt(__m128 v, __m128 m) {
    if constexpr (std::is_same<Policy, RoundTiesToEven>::value) {
        return scaleRound(v, m, m);
    } else {
        // trunc(v * m + 0.5) limited to 0..m in single precision; NaN gives
        // 0 (MAXPS returns its second operand when either is NaN).
        static_assert(std::is_same<Policy, RoundHalfUp>::value || std::is_same<Policy, RoundFrame>::value,
                      "a rounding policy of base/Rounding.h");
        const __m128 p = _mm_add_ps(_mm_mul_ps(v, m), _mm_set1_ps(0.5f));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(p, _mm_setzero_ps()), m));
    }
}
} // namespace GroupDetail

// Group conversions, D from S, float to integer by the named policy
// (RoundTiesToEven, RoundHalfUp or RoundFrame; the last two agree on floats).
template <class D, class Policy, class S>
inline Group16<D> convert(const Group16<S>& s) {
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    if constexpr (std::is_same<D, S>::value) {
        return s;
    } else if constexpr (std::is_same<D, u16>::value && std::is_same<S, u8>::value) {
        return GroupDetail::widen(s);
    } else if constexpr (std::is_same<D, u8>::value && std::is_same<S, u16>::value) {
        return GroupDetail::narrow(s);
    } else if constexpr (std::is_same<D, float>::value) {
        return GroupDetail::toFloat(s);
    } else if constexpr (std::is_same<D, u8>::value) {
        const __m128 m = _mm_set1_ps(255.0f);
        const __m128i a = GroupDetail::toInt<Policy>(s.v[0], m);
        const __m128i b = GroupDetail::toInt<Policy>(s.v[1], m);
        const __m128i c = GroupDetail::toInt<Policy>(s.v[2], m);
        const __m128i d = GroupDetail::toInt<Policy>(s.v[3], m);
        return Group16<u8>{_mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))};
    } else {
        const __m128 m = _mm_set1_ps(65535.0f);
        return Group16<u16>{{GroupDetail::packU16(GroupDetail::toInt<Policy>(s.v[0], m), GroupDetail::toInt<Policy>(s.v[1], m)),
                             GroupDetail::packU16(GroupDetail::toInt<Policy>(s.v[2], m), GroupDetail::toInt<Policy>(s.v[3], m))}};
    }
}

// The scalar model of a group conversion: one sample by the same rules.
// The caller names the rounding policy: scalar loops round floats half up,
// kernels to nearest even.
template <class D, class Policy, class S>
inline D convertSample(S v) {
    if constexpr (std::is_same<D, S>::value)
        return v;
    else if constexpr (ChannelTraits<D>::kIsFloat && !ChannelTraits<S>::kIsFloat)
        return static_cast<D>(v) * static_cast<D>(ChannelTraits<S>::kUnit);
    else if constexpr (!ChannelTraits<D>::kIsFloat && ChannelTraits<S>::kIsFloat)
        return Policy::template toSample<D>(v);
    else if constexpr (sizeof(D) > sizeof(S))
        return static_cast<D>(widenU8(static_cast<std::uint8_t>(v)));
    else
        return static_cast<D>(narrowU16(static_cast<std::uint16_t>(v)));
}

// 16 pixels of N interleaved components (pixel k, component c at
// p[k * N + c]) into N groups, and back. p need not be aligned to T.
template <int N, class T>
inline void loadComponents(Group16<T> (&g)[N], const T* p) {
    alignas(16) T planar[N][kGroupSize];
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    for (int k = 0; k < kGroupSize; ++k)
        for (int c = 0; c < N; ++c)
            std::memcpy(&planar[c][k], bytes + (k * N + c) * sizeof(T), sizeof(T));
    for (int c = 0; c < N; ++c)
        load<Access::Aligned>(g[c], planar[c]);
}

// Four components of u8, the common RGBA case, with shuffles.
template <>
inline void loadComponents<4, std::uint8_t>(Group16<std::uint8_t> (&g)[4], const std::uint8_t* p) {
    // Pixels 0-3, 4-7, 8-11, 12-15. Two rounds of byte unpacking give
    // r0 r2 r4 r6 g0 g2 .. (even pixels) and r1 r3 .. (odd pixels); a third
    // joins them to r0-r7 g0-g7 and b0-b7 a0-a7.
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const __m128i e0 = _mm_unpacklo_epi8(a0, b0);
    const __m128i f0 = _mm_unpackhi_epi8(a0, b0);
    const __m128i h0 = _mm_unpacklo_epi8(c0, d0);
    const __m128i i0 = _mm_unpackhi_epi8(c0, d0);
    const __m128i a1 = _mm_unpacklo_epi8(e0, f0);
    const __m128i b1 = _mm_unpackhi_epi8(e0, f0);
    const __m128i c1 = _mm_unpacklo_epi8(h0, i0);
    const __m128i d1 = _mm_unpackhi_epi8(h0, i0);
    const __m128i a = _mm_unpacklo_epi8(a1, b1);  // r0-r7 g0-g7
    const __m128i b = _mm_unpackhi_epi8(a1, b1);  // b0-b7 a0-a7
    const __m128i c = _mm_unpacklo_epi8(c1, d1);  // r8-r15 g8-g15
    const __m128i d = _mm_unpackhi_epi8(c1, d1);
    g[0].v = _mm_unpacklo_epi64(a, c);
    g[1].v = _mm_unpackhi_epi64(a, c);
    g[2].v = _mm_unpacklo_epi64(b, d);
    g[3].v = _mm_unpackhi_epi64(b, d);
}


// Four components of f32: 4 x 4 transposes.
template <>
inline void loadComponents<4, float>(Group16<float> (&g)[4], const float* p) {
    for (int q = 0; q < 4; ++q) {
        __m128 r0 = _mm_loadu_ps(p + 16 * q);
        __m128 r1 = _mm_loadu_ps(p + 16 * q + 4);
        __m128 r2 = _mm_loadu_ps(p + 16 * q + 8);
        __m128 r3 = _mm_loadu_ps(p + 16 * q + 12);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        g[0].v[q] = r0;
        g[1].v[q] = r1;
        g[2].v[q] = r2;
        g[3].v[q] = r3;
    }
}


// Three components of f32: per four pixels (r0 g0 b0 r1, g1 b1 r2 g2,
// b2 r3 g3 b3) seven shuffles.
template <>
inline void loadComponents<3, float>(Group16<float> (&g)[3], const float* p) {
    for (int q = 0; q < 4; ++q) {
        const __m128 x0 = _mm_loadu_ps(p + 12 * q);
        const __m128 x1 = _mm_loadu_ps(p + 12 * q + 4);
        const __m128 x2 = _mm_loadu_ps(p + 12 * q + 8);
        const __m128 r23 = _mm_shuffle_ps(x1, x2, _MM_SHUFFLE(1, 1, 2, 2));  // r2 r2 r3 r3
        const __m128 g01 = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(0, 0, 1, 1));  // g0 g0 g1 g1
        const __m128 g23 = _mm_shuffle_ps(x1, x2, _MM_SHUFFLE(2, 2, 3, 3));  // g2 g2 g3 g3
        const __m128 b01 = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(1, 1, 2, 2));  // b0 b0 b1 b1
        g[0].v[q] = _mm_shuffle_ps(x0, r23, _MM_SHUFFLE(2, 0, 3, 0));
        g[1].v[q] = _mm_shuffle_ps(g01, g23, _MM_SHUFFLE(2, 0, 2, 0));
        g[2].v[q] = _mm_shuffle_ps(b01, x2, _MM_SHUFFLE(3, 0, 2, 0));
    }
}

// Four components of u16: two rounds of word unpacking per eight pixels.
template <>
inline void loadComponents<4, std::uint16_t>(Group16<std::uint16_t> (&g)[4], const std::uint16_t* p) {
    for (int h = 0; h < 2; ++h) {
        const std::uint16_t* q = p + 32 * h;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));       // px 0,1
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8));   // px 2,3
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16));  // px 4,5
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 24));  // px 6,7
        const __m128i ab0 = _mm_unpacklo_epi16(a, b);  // r0 r2 g0 g2 b0 b2 a0 a2
        const __m128i ab1 = _mm_unpackhi_epi16(a, b);  // r1 r3 g1 g3 ...
        const __m128i cd0 = _mm_unpacklo_epi16(c, d);
        const __m128i cd1 = _mm_unpackhi_epi16(c, d);
        const __m128i x0 = _mm_unpacklo_epi16(ab0, ab1);  // r0 r1 r2 r3 g0 g1 g2 g3
        const __m128i x1 = _mm_unpackhi_epi16(ab0, ab1);  // b0..3 a0..3
        const __m128i y0 = _mm_unpacklo_epi16(cd0, cd1);  // r4..7 g4..7
        const __m128i y1 = _mm_unpackhi_epi16(cd0, cd1);  // b4..7 a4..7
        g[0].v[h] = _mm_unpacklo_epi64(x0, y0);
        g[1].v[h] = _mm_unpackhi_epi64(x0, y0);
        g[2].v[h] = _mm_unpacklo_epi64(x1, y1);
        g[3].v[h] = _mm_unpackhi_epi64(x1, y1);
    }
}


namespace GroupDetail {

// Any N: through an aligned staging area.
template <Access A, int N, class T>
inline void storeAny(T* p, const Group16<T> (&g)[N]) {
    alignas(16) T planar[N][kGroupSize];
    for (int c = 0; c < N; ++c)
        store<Access::Aligned>(planar[c], g[c]);
    alignas(16) T packed[N * kGroupSize];
    for (int k = 0; k < kGroupSize; ++k)
        for (int c = 0; c < N; ++c)
            packed[k * N + c] = planar[c][k];
    if (A == Access::Unaligned) {
        std::memcpy(p, packed, sizeof packed);
    } else {
        // 16 pixels of N samples are a whole number of 16-byte blocks.
        for (std::size_t i = 0; i < sizeof packed; i += 16)
            storeI<A>(reinterpret_cast<unsigned char*>(p) + i,
                      _mm_load_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const unsigned char*>(packed) + i)));
    }
}


template <Access A>
inline void storeFour(std::uint8_t* p, const Group16<std::uint8_t> (&g)[4]) {
    const __m128i rg0 = _mm_unpacklo_epi8(g[0].v, g[1].v);
    const __m128i rg1 = _mm_unpackhi_epi8(g[0].v, g[1].v);
    const __m128i ba0 = _mm_unpacklo_epi8(g[2].v, g[3].v);
    const __m128i ba1 = _mm_unpackhi_epi8(g[2].v, g[3].v);
    storeI<A>(p, _mm_unpacklo_epi16(rg0, ba0));
    storeI<A>(p + 16, _mm_unpackhi_epi16(rg0, ba0));
    storeI<A>(p + 32, _mm_unpacklo_epi16(rg1, ba1));
    storeI<A>(p + 48, _mm_unpackhi_epi16(rg1, ba1));
}

template <Access A>
inline void storeFour(float* p, const Group16<float> (&g)[4]) {
    for (int q = 0; q < 4; ++q) {
        __m128 r0 = g[0].v[q], r1 = g[1].v[q], r2 = g[2].v[q], r3 = g[3].v[q];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        storeF<A>(p + 16 * q, r0);
        storeF<A>(p + 16 * q + 4, r1);
        storeF<A>(p + 16 * q + 8, r2);
        storeF<A>(p + 16 * q + 12, r3);
    }
}

template <Access A>
inline void storeFour(std::uint16_t* p, const Group16<std::uint16_t> (&g)[4]) {
    for (int h = 0; h < 2; ++h) {
        std::uint16_t* q = p + 32 * h;
        const __m128i rg0 = _mm_unpacklo_epi16(g[0].v[h], g[1].v[h]);  // r0 g0 r1 g1 .. r3 g3
        const __m128i rg1 = _mm_unpackhi_epi16(g[0].v[h], g[1].v[h]);  // r4 g4 .. r7 g7
        const __m128i ba0 = _mm_unpacklo_epi16(g[2].v[h], g[3].v[h]);
        const __m128i ba1 = _mm_unpackhi_epi16(g[2].v[h], g[3].v[h]);
        storeI<A>(q, _mm_unpacklo_epi32(rg0, ba0));
        storeI<A>(q + 8, _mm_unpackhi_epi32(rg0, ba0));
        storeI<A>(q + 16, _mm_unpacklo_epi32(rg1, ba1));
        storeI<A>(q + 24, _mm_unpackhi_epi32(rg1, ba1));
    }
}

} // namespace GroupDetail

namespace GroupDetail {
// Four pixels of four floats as twelve floats, their first three each.
inline void storeThreeOfFour(float* dst, __m128 p0, __m128 p1, __m128 p2, __m128 p3) {
    const __m128 c0a1 = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(0, 0, 2, 2));  // c0 c0 a1 a1
    const __m128 c2a3 = _mm_shuffle_ps(p2, p3, _MM_SHUFFLE(0, 0, 2, 2));  // c2 c2 a3 a3
    _mm_storeu_ps(dst, _mm_shuffle_ps(p0, c0a1, _MM_SHUFFLE(2, 0, 1, 0)));      // a0 b0 c0 a1
    _mm_storeu_ps(dst + 4, _mm_shuffle_ps(p1, p2, _MM_SHUFFLE(1, 0, 2, 1)));    // b1 c1 a2 b2
    _mm_storeu_ps(dst + 8, _mm_shuffle_ps(c2a3, p3, _MM_SHUFFLE(2, 1, 2, 0)));  // c2 a3 b3 c3
}
} // namespace GroupDetail

// The first three floats of each of n pixels of four (src[4 * k + c]) packed
// into pixels of three (dst[3 * k + c]); four pixels at a time in three
// stores, the last n % 4 one by one. The ranges must not overlap.
inline void packThreeOfFour(float* dst, const float* src, std::size_t n) {
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4, src += 16, dst += 12)
        GroupDetail::storeThreeOfFour(dst, _mm_loadu_ps(src), _mm_loadu_ps(src + 4), _mm_loadu_ps(src + 8),
                                      _mm_loadu_ps(src + 12));
    for (; k < n; ++k, src += 4, dst += 3)
        std::memcpy(dst, src, 3 * sizeof(float));
}

// The same from pixels of four 16-bit values, each value v stored as
// float(v) * scale, or cap where that is not below cap.
inline void scaleThreeOfFour(float* dst, const std::uint16_t* src, std::size_t n, float scale, float cap) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 s = _mm_set1_ps(scale), c = _mm_set1_ps(cap);
    const auto lanes = [&](__m128i v) { return _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(v), s), c); };
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4, src += 16, dst += 12) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        GroupDetail::storeThreeOfFour(dst, lanes(_mm_unpacklo_epi16(a, zero)), lanes(_mm_unpackhi_epi16(a, zero)),
                                      lanes(_mm_unpacklo_epi16(b, zero)), lanes(_mm_unpackhi_epi16(b, zero)));
    }
    for (; k < n; ++k, src += 4, dst += 3)
        for (int i = 0; i < 3; ++i) {
            const float f = float(src[i]) * scale;
            dst[i] = f < cap ? f : cap;
        }
}

// 16 pixels from N groups; with Access::Aligned or Access::Streaming p must
// be 16-byte aligned (streaming stores bypass the cache: for long outputs
// that are not read back soon; the caller fences).
template <int N, Access A = Access::Unaligned, class T>
inline void storeComponents(T* p, const Group16<T> (&g)[N]) {
    if constexpr (N == 4)
        GroupDetail::storeFour<A>(p, g);
    else
        GroupDetail::storeAny<A>(p, g);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
