#include "pixel/base/SampleConversion.h"

#include "pixel/base/Logging.h"
#include "pixel/base/MemFill.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZELVO_HAVE_SSE2 1
#endif

namespace Zelvo {
namespace DataStorage {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using byte = unsigned char;

constexpr float kU8ToF32 = 1.0f / 255.0f;
constexpr float kU16ToF32 = 1.0f / 65535.0f;
constexpr double kU8ToF64 = 1.0 / 255.0;
constexpr double kU16ToF64 = 1.0 / 65535.0;

// Float to integer, per sample: p = v * M + 0.5 in the source precision,
// truncated, limited to 0..M; NaN gives 0.
template <class F>
inline std::uint32_t saturateTruncate(F p, std::uint32_t max) {
    if (!(p > F(0)))
        return 0;
    if (p >= F(max))
        return max;
    return static_cast<std::uint32_t>(p);
}

// One sample of S converted into D by the per-sample rules.
template <class D, class S>
struct Sample;

template <class T>
struct Sample<T, T> {
    static T convert(T v) { return v; }
};
template <> struct Sample<u16, u8> { static u16 convert(u8 v) { return static_cast<u16>(v * 257u); } };
template <> struct Sample<float, u8> { static float convert(u8 v) { return static_cast<float>(v) * kU8ToF32; } };
template <> struct Sample<double, u8> { static double convert(u8 v) { return static_cast<double>(v) * kU8ToF64; } };
template <> struct Sample<u8, u16> { static u8 convert(u16 v) { return static_cast<u8>((v + 127u) / 257u); } };
template <> struct Sample<float, u16> { static float convert(u16 v) { return static_cast<float>(v) * kU16ToF32; } };
template <> struct Sample<double, u16> { static double convert(u16 v) { return static_cast<double>(v) * kU16ToF64; } };
template <> struct Sample<u8, float> {
    static u8 convert(float v) { return static_cast<u8>(saturateTruncate(v * 255.0f + 0.5f, 255u)); }
};
template <> struct Sample<u16, float> {
    static u16 convert(float v) { return static_cast<u16>(saturateTruncate(v * 65535.0f + 0.5f, 65535u)); }
};
template <> struct Sample<double, float> { static double convert(float v) { return static_cast<double>(v); } };
template <> struct Sample<u8, double> {
    static u8 convert(double v) { return static_cast<u8>(saturateTruncate(v * 255.0 + 0.5, 255u)); }
};
template <> struct Sample<u16, double> {
    static u16 convert(double v) { return static_cast<u16>(saturateTruncate(v * 65535.0 + 0.5, 65535u)); }
};
template <> struct Sample<float, double> { static float convert(double v) { return static_cast<float>(v); } };

// Samples may sit at any byte address in the caller's buffers.
template <class D, class S>
inline void convertOne(byte* dst, const byte* src) {
    S s;
    std::memcpy(&s, src, sizeof(S));
    const D d = Sample<D, S>::convert(s);
    std::memcpy(dst, &d, sizeof(D));
}

template <class D, class S>
void perSampleRun(byte* dst, const byte* src, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i, dst += sizeof(D), src += sizeof(S))
        convertOne<D, S>(dst, src);
}

template <class D, class S>
void perSampleStrided(byte* dst, const byte* src, int width, int height, std::ptrdiff_t dstStep,
                      std::ptrdiff_t srcStep, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride) {
    for (int y = 0; y < height; ++y, dst += dstRowStride, src += srcRowStride) {
        byte* d = dst;
        const byte* s = src;
        for (int x = 0; x < width; ++x, d += dstStep, s += srcStep)
            convertOne<D, S>(d, s);
    }
}

// A run of a kernel pair: the kernel takes the leading multiples of 16 when
// the SIMD level allows, the per-sample code the rest.
template <class D, class S>
struct Kernel {
    static constexpr int (*fn)(int, D*, const S*) = nullptr;
};
template <> struct Kernel<u16, u8> { static constexpr int (*fn)(int, u16*, const u8*) = Simd::convertRowU8ToU16; };
template <> struct Kernel<float, u8> { static constexpr int (*fn)(int, float*, const u8*) = Simd::convertRowU8ToF32; };
template <> struct Kernel<u8, u16> { static constexpr int (*fn)(int, u8*, const u16*) = Simd::convertRowU16ToU8; };
template <> struct Kernel<float, u16> { static constexpr int (*fn)(int, float*, const u16*) = Simd::convertRowU16ToF32; };
template <> struct Kernel<u8, float> { static constexpr int (*fn)(int, u8*, const float*) = Simd::convertRowF32ToU8; };
template <> struct Kernel<u16, float> { static constexpr int (*fn)(int, u16*, const float*) = Simd::convertRowF32ToU16; };

template <class D, class S>
void convertRun(byte* dst, const byte* src, std::int64_t count) {
    constexpr auto kernel = Kernel<D, S>::fn;
    if (kernel != nullptr && count >= 16 && Simd::simdLevel() > 0) {
        // Chunks stay within the kernel's int count and keep multiples of 16.
        constexpr std::int64_t kChunk = std::int64_t(1) << 30;
        while (count >= 16) {
            const int n = static_cast<int>(count < kChunk ? count : kChunk);
            const int done = kernel(n, reinterpret_cast<D*>(dst), reinterpret_cast<const S*>(src));
            dst += std::ptrdiff_t(done) * std::ptrdiff_t(sizeof(D));
            src += std::ptrdiff_t(done) * std::ptrdiff_t(sizeof(S));
            count -= done;
        }
    }
    perSampleRun<D, S>(dst, src, count);
}

template <class T>
void copyRun(byte* dst, const byte* src, std::int64_t count) {
    std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(T));
}

using RunFn = void (*)(byte*, const byte*, std::int64_t);
using StridedFn = void (*)(byte*, const byte*, int, int, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t,
                           std::ptrdiff_t);

// Index 0..3 of the arithmetic types -1..-4.
inline int typeIndex(int type) { return -type - 1; }

template <class D>
struct RunRow {
    static constexpr RunFn fns[4] = {convertRun<D, u8>, convertRun<D, u16>, convertRun<D, float>,
                                     convertRun<D, double>};
    static constexpr StridedFn strided[4] = {perSampleStrided<D, u8>, perSampleStrided<D, u16>,
                                             perSampleStrided<D, float>, perSampleStrided<D, double>};
};

// [destination][source]
constexpr const RunFn* kRunTable[4] = {RunRow<u8>::fns, RunRow<u16>::fns, RunRow<float>::fns, RunRow<double>::fns};
constexpr const StridedFn* kStridedTable[4] = {RunRow<u8>::strided, RunRow<u16>::strided, RunRow<float>::strided,
                                               RunRow<double>::strided};

// Checks the pair; logs and returns false when it can't be converted.
bool supportedPair(int dstType, int srcType) {
    const bool ok = isArithmeticType(srcType) ? isArithmeticType(dstType) : (srcType >= 1 && srcType == dstType);
    if (!ok)
        qCCritical(lcDataStorage(), "can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return ok;
}

void copyElements(byte* dst, const byte* src, int n, int width, int height, std::ptrdiff_t dstStep,
                  std::ptrdiff_t srcStep, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride) {
    switch (n) {
    case 1: perSampleStrided<u8, u8>(dst, src, width, height, dstStep, srcStep, dstRowStride, srcRowStride); return;
    case 2: perSampleStrided<u16, u16>(dst, src, width, height, dstStep, srcStep, dstRowStride, srcRowStride); return;
    case 4:
        perSampleStrided<std::uint32_t, std::uint32_t>(dst, src, width, height, dstStep, srcStep, dstRowStride,
                                                       srcRowStride);
        return;
    case 8:
        perSampleStrided<std::uint64_t, std::uint64_t>(dst, src, width, height, dstStep, srcStep, dstRowStride,
                                                       srcRowStride);
        return;
    default:
        for (int y = 0; y < height; ++y, dst += dstRowStride, src += srcRowStride) {
            byte* d = dst;
            const byte* s = src;
            for (int x = 0; x < width; ++x, d += dstStep, s += srcStep)
                std::memcpy(d, s, static_cast<std::size_t>(n));
        }
        return;
    }
}

} // namespace

bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count) {
    if (!supportedPair(dstType, srcType))
        return false;
    if (count < 1)
        return true;
    auto* d = static_cast<byte*>(dst);
    const auto* s = static_cast<const byte*>(src);
    if (srcType == dstType) {
        std::memcpy(d, s, static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize(srcType)));
        return true;
    }
    kRunTable[typeIndex(dstType)][typeIndex(srcType)](d, s, count);
    return true;
}

bool convertMemoryStrided(void* dst, const void* src, int dstType, int srcType, int width, int height, int dstStep,
                          int srcStep, int dstRowStride, int srcRowStride) {
    if (!supportedPair(dstType, srcType))
        return false;
    if (width < 1 || height < 1)
        return true;
    auto* d = static_cast<byte*>(dst);
    const auto* s = static_cast<const byte*>(src);
    const int dstSize = elementSize(dstType);
    const int srcSize = elementSize(srcType);
    const std::int64_t dstRowBytes = std::int64_t(width) * dstSize;
    const std::int64_t srcRowBytes = std::int64_t(width) * srcSize;

    if (srcType != dstType) {
        if (srcStep == srcSize && dstStep == dstSize) {
            const RunFn run = kRunTable[typeIndex(dstType)][typeIndex(srcType)];
            if (dstRowStride == dstRowBytes && srcRowStride == srcRowBytes) {
                run(d, s, std::int64_t(width) * height);
            } else {
                for (int y = 0; y < height; ++y, d += dstRowStride, s += srcRowStride)
                    run(d, s, width);
            }
        } else {
            kStridedTable[typeIndex(dstType)][typeIndex(srcType)](d, s, width, height, dstStep, srcStep, dstRowStride,
                                                                  srcRowStride);
        }
        return true;
    }

    const int n = srcSize;
    if (srcStep == n && dstStep == n) {
        if (dstRowStride == srcRowStride && dstRowStride == dstRowBytes) {
            std::memcpy(d, s, static_cast<std::size_t>(dstRowBytes) * static_cast<std::size_t>(height));
        } else {
            for (int y = 0; y < height; ++y, d += dstRowStride, s += srcRowStride)
                std::memcpy(d, s, static_cast<std::size_t>(dstRowBytes));
        }
        return true;
    }
    copyElements(d, s, n, width, height, dstStep, srcStep, dstRowStride, srcRowStride);
    return true;
}

// ---------------------------------------------------------------------------
// Row kernels
// ---------------------------------------------------------------------------

namespace Simd {

namespace {

inline int kernelCount(int count) { return count >= 16 ? (count & ~15) : 0; }

#ifdef ZELVO_HAVE_SSE2

// Aligned destinations of at least this many bytes are written with streaming
// stores, which keep a long run from flushing the cache; shorter runs such as
// whole tiles are read back soon and are stored normally.
constexpr std::size_t kStreamBytes = std::size_t(1) << 20;

enum Mode { Unaligned, Aligned, Streaming };

template <int M>
inline __m128i loadI(const void* p) {
    return M == Unaligned ? _mm_loadu_si128(static_cast<const __m128i*>(p))
                          : _mm_load_si128(static_cast<const __m128i*>(p));
}
template <int M>
inline __m128 loadF(const float* p) {
    return M == Unaligned ? _mm_loadu_ps(p) : _mm_load_ps(p);
}
template <int M>
inline void storeI(void* p, __m128i v) {
    if (M == Unaligned)
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
    else if (M == Aligned)
        _mm_store_si128(static_cast<__m128i*>(p), v);
    else
        _mm_stream_si128(static_cast<__m128i*>(p), v);
}
template <int M>
inline void storeF(float* p, __m128 v) {
    if (M == Unaligned)
        _mm_storeu_ps(p, v);
    else if (M == Aligned)
        _mm_store_ps(p, v);
    else
        _mm_stream_ps(p, v);
}

template <int M>
void u8ToU16(int n, u16* dst, const u8* src) {
    for (int i = 0; i < n; i += 16) {
        const __m128i v = loadI<M>(src + i);
        storeI<M>(dst + i, _mm_unpacklo_epi8(v, v));  // v * 257: the byte in both halves
        storeI<M>(dst + i + 8, _mm_unpackhi_epi8(v, v));
    }
}

template <int M>
void u8ToF32(int n, float* dst, const u8* src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(kU8ToF32);
    for (int i = 0; i < n; i += 16) {
        const __m128i v = loadI<M>(src + i);
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        storeF<M>(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), scale));
        storeF<M>(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), scale));
        storeF<M>(dst + i + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), scale));
        storeF<M>(dst + i + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), scale));
    }
}

// (v + 127) / 257 for every 16-bit v, as ((v * 65281) >> 16 + 127) >> 8.
inline __m128i div257(__m128i v) {
    const __m128i q = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(65281)));
    return _mm_srli_epi16(_mm_add_epi16(q, _mm_set1_epi16(127)), 8);
}

template <int M>
void u16ToU8(int n, u8* dst, const u16* src) {
    for (int i = 0; i < n; i += 16) {
        const __m128i a = div257(loadI<M>(src + i));
        const __m128i b = div257(loadI<M>(src + i + 8));
        storeI<M>(dst + i, _mm_packus_epi16(a, b));
    }
}

template <int M>
void u16ToF32(int n, float* dst, const u16* src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(kU16ToF32);
    for (int i = 0; i < n; i += 16) {
        const __m128i a = loadI<M>(src + i);
        const __m128i b = loadI<M>(src + i + 8);
        storeF<M>(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), scale));
        storeF<M>(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)), scale));
        storeF<M>(dst + i + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero)), scale));
        storeF<M>(dst + i + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(b, zero)), scale));
    }
}

// v * scale limited to 0..max (NaN gives 0: MAXPS returns its second operand
// when either is NaN), then rounded to nearest, ties to even.
inline __m128i scaleRound(__m128 v, __m128 scale, __m128 max) {
    const __m128 p = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, scale), _mm_setzero_ps()), max);
    return _mm_cvtps_epi32(p);
}

template <int M>
void f32ToU8(int n, u8* dst, const float* src) {
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 max = _mm_set1_ps(255.0f);
    for (int i = 0; i < n; i += 16) {
        const __m128i a = scaleRound(loadF<M>(src + i), scale, max);
        const __m128i b = scaleRound(loadF<M>(src + i + 4), scale, max);
        const __m128i c = scaleRound(loadF<M>(src + i + 8), scale, max);
        const __m128i d = scaleRound(loadF<M>(src + i + 12), scale, max);
        storeI<M>(dst + i, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
}

// 0..65535 in 32-bit lanes to 16-bit lanes (SSE2 has only a signed pack).
inline __m128i packU16(__m128i a, __m128i b) {
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
    return _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000)));
}

template <int M>
void f32ToU16(int n, u16* dst, const float* src) {
    const __m128 scale = _mm_set1_ps(65535.0f);
    const __m128 max = _mm_set1_ps(65535.0f);
    for (int i = 0; i < n; i += 16) {
        const __m128i a = scaleRound(loadF<M>(src + i), scale, max);
        const __m128i b = scaleRound(loadF<M>(src + i + 4), scale, max);
        const __m128i c = scaleRound(loadF<M>(src + i + 8), scale, max);
        const __m128i d = scaleRound(loadF<M>(src + i + 12), scale, max);
        storeI<M>(dst + i, packU16(a, b));
        storeI<M>(dst + i + 8, packU16(c, d));
    }
}

inline bool aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0; }

// Picks the load/store flavour for a run and fences after streaming stores.
template <class D, class S>
int runKernel(int count, D* dst, const S* src, void (*unaligned)(int, D*, const S*),
              void (*alignedFn)(int, D*, const S*), void (*streaming)(int, D*, const S*)) {
    const int n = kernelCount(count);
    if (n == 0)
        return 0;
    if (!aligned16(dst) || !aligned16(src)) {
        unaligned(n, dst, src);
    } else if (std::size_t(n) * sizeof(D) >= kStreamBytes) {
        streaming(n, dst, src);
        _mm_sfence();
    } else {
        alignedFn(n, dst, src);
    }
    return n;
}

#define ZELVO_KERNEL(fn, D, S) runKernel<D, S>(count, dst, src, fn<Unaligned>, fn<Aligned>, fn<Streaming>)

#else // no SSE2: the kernels are never chosen (SIMD level 0) but stay correct.

template <class D, class S>
int scalarKernel(int count, D* dst, const S* src) {
    const int n = kernelCount(count);
    perSampleRun<D, S>(reinterpret_cast<byte*>(dst), reinterpret_cast<const byte*>(src), n);
    return n;
}
#define ZELVO_KERNEL(fn, D, S) scalarKernel<D, S>(count, dst, src)

#endif

} // namespace

int convertRowU8ToU16(int count, u16* dst, const u8* src) { return ZELVO_KERNEL(u8ToU16, u16, u8); }
int convertRowU8ToF32(int count, float* dst, const u8* src) { return ZELVO_KERNEL(u8ToF32, float, u8); }
int convertRowU16ToU8(int count, u8* dst, const u16* src) { return ZELVO_KERNEL(u16ToU8, u8, u16); }
int convertRowU16ToF32(int count, float* dst, const u16* src) { return ZELVO_KERNEL(u16ToF32, float, u16); }
int convertRowF32ToU8(int count, u8* dst, const float* src) { return ZELVO_KERNEL(f32ToU8, u8, float); }
int convertRowF32ToU16(int count, u16* dst, const float* src) { return ZELVO_KERNEL(f32ToU16, u16, float); }

#undef ZELVO_KERNEL

} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
