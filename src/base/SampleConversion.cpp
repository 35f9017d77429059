/*
 * Converts or copies samples between typed buffers, either as one contiguous run or as a rectangle
 * with byte steps and strides. Both entry points first check the type pair and then leave early on
 * empty sizes. Equal types are copied bit for bit; unequal ones go through tables indexed by
 * destination and source type. Packed samples reach a run function, which gives whole groups of 16
 * to a row kernel where one is available and the rest to per-sample code. Samples spaced apart are
 * converted one at a time.
 */
#include "base/SampleConversion.h"

#include "base/Logging.h"
#include "base/MemFill.h"
#include "base/CpuFeatures.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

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

// One sample of S converted into D by the per-sample rules: integers widen
// and narrow by 257, integers become floats by multiplication with their unit,
// floats become integers rounded half up in their own precision, saturating.
template <class D, class S>
struct Sample {
    // The equal-type test must stay first: copyElements also instantiates this with 32 and 64-bit
    // integers, which then never reach the channel traits. The last two branches are left with u8
    // to u16 (200 gives 51400) and u16 to u8 (51400 gives 200).
    static D convert(S v) {
        if constexpr (std::is_same<D, S>::value)
            return v;
        else if constexpr (Kit::ChannelTraits<D>::kIsFloat && Kit::ChannelTraits<S>::kIsFloat)
            return static_cast<D>(v);
        else if constexpr (std::is_same<D, float>::value)
            return static_cast<float>(v) * Kit::ChannelTraits<S>::kUnit;
        else if constexpr (std::is_same<D, double>::value)
            return static_cast<double>(v) * Kit::ChannelTraits<S>::kUnitF64;
        else if constexpr (Kit::ChannelTraits<S>::kIsFloat)
            return Kit::RoundHalfUp::toSample<D>(v);
        else if constexpr (std::is_same<D, u16>::value)
            return Kit::widenU8(v);
        else
            return Kit::narrowU16(v);
    }
};

// Samples may sit at any byte address in the caller's buffers.
template <class D, class S>
inline void convertOne(byte* dst, const byte* src) {
    // Going through locals with memcpy avoids both misaligned access and aliasing trouble, as the
    // buffers are plain bytes to the caller.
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
    // Each row restarts from its own base, so steps and row strides are independent. All four are
    // signed, so a bottom-up image with a negative stride works when its pointer names the row
    // visited first.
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
    // Null marks a pair without a kernel, such as any with double; convertRun then leaves the
    // whole run to the per-sample code.
    static constexpr int (*fn)(int, D*, const S*) = nullptr;
};
template <> struct Kernel<u16, u8> { static constexpr int (*fn)(int, u16*, const u8*) = Simd::convertRowU8ToU16; };
template <> struct Kernel<float, u8> { static constexpr int (*fn)(int, float*, const u8*) = Simd::convertRowU8ToF32; };
template <> struct Kernel<u8, u16> { static constexpr int (*fn)(int, u8*, const u16*) = Simd::convertRowU16ToU8; };
template <> struct Kernel<float, u16> { static constexpr int (*fn)(int, float*, const u16*) = Simd::convertRowU16ToF32; };
template <> struct Kernel<u8, float> { static constexpr int (*fn)(int, u8*, const float*) = Simd::convertRowF32ToU8; };
template <> struct Kernel<u16, float> { static constexpr int (*fn)(int, u16*, const float*) = Simd::convertRowF32ToU16; };

template <class D, class S>
using RowKernel = int (*)(int, D*, const S*);

// The row kernel of a pair under the active features: the SSE2 kernel or
// none (the per-sample code then converts the whole run).
template <class D, class S>
RowKernel<D, S> rowKernel() {
    // Function-local static: built once for each pair, on first use, and the language makes that
    // initialisation thread-safe.
    static const Kit::KernelChoice<RowKernel<D, S>> choice{{Kit::kSse2, Kernel<D, S>::fn}, {0, nullptr}};
    return choice.get();
}

template <class D, class S>
void convertRun(byte* dst, const byte* src, std::int64_t count) {
    // Runs below 16 samples skip the lookup, since a kernel would convert none of them.
    const RowKernel<D, S> kernel = Kernel<D, S>::fn != nullptr && count >= 16 ? rowKernel<D, S>() : nullptr;
    if (kernel != nullptr) {
        // Chunks stay within the kernel's int count and keep multiples of 16.
        constexpr std::int64_t kChunk = std::int64_t(1) << 30;
        // A kernel given at least 16 samples must return at least 16, or this loop would not end.
        // For count 100 it returns 96, the pointers move on by 96 samples, and 4 remain.
        while (count >= 16) {
            const int n = static_cast<int>(count < kChunk ? count : kChunk);
            const int done = kernel(n, reinterpret_cast<D*>(dst), reinterpret_cast<const S*>(src));
            dst += std::ptrdiff_t(done) * std::ptrdiff_t(sizeof(D));
            src += std::ptrdiff_t(done) * std::ptrdiff_t(sizeof(S));
            count -= done;
        }
    }
    // The tail rounds floats half up while SSE2 kernels round ties to even, so an exact half can
    // depend on its place in the run: 0.3f to u8 scales to 76.5, giving 76 from the kernel and 77
    // here.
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
    // The order u8, u16, float, double must match typeIndex. The entry with D as its own source
    // only fills the table: both entry points handle equal types before looking here.
    static constexpr RunFn fns[4] = {convertRun<D, u8>, convertRun<D, u16>, convertRun<D, float>,
                                     convertRun<D, double>};
    static constexpr StridedFn strided[4] = {perSampleStrided<D, u8>, perSampleStrided<D, u16>,
                                             perSampleStrided<D, float>, perSampleStrided<D, double>};
};

// [destination][source]
constexpr const RunFn* kRunTable[4] = {RunRow<u8>::fns, RunRow<u16>::fns, RunRow<float>::fns, RunRow<double>::fns};
// For example, u8 (-1) into float (-3) is entry [2][0], perSampleStrided<float, u8>.
constexpr const StridedFn* kStridedTable[4] = {RunRow<u8>::strided, RunRow<u16>::strided, RunRow<float>::strided,
                                               RunRow<double>::strided};

// Checks the pair; logs and returns false when it can't be converted.
bool supportedPair(int dstType, int srcType) {
    // Positive types are accepted only when equal, as they can be copied but not converted. So
    // once a pair has passed and its types differ, both are arithmetic and typeIndex stays within
    // 0..3.
    const bool ok = isArithmeticType(srcType) ? isArithmeticType(dstType) : (srcType >= 1 && srcType == dstType);
    if (!ok)
        qCCritical(lcDataStorage(), "can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return ok;
}

void copyElements(byte* dst, const byte* src, int n, int width, int height, std::ptrdiff_t dstStep,
                  std::ptrdiff_t srcStep, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride) {
    switch (n) {
    // The common sizes get fixed-size moves. Unsigned integers stand in for whatever type has that
    // size, so float bit patterns, NaN included, pass unchanged.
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
        // Other sizes, say 12 bytes, need a copy whose length is known only at run time.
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
    // Checked after the types, so an unsupported pair gives false even for an empty run.
    if (count < 1)
        return true;
    auto* d = static_cast<byte*>(dst);
    const auto* s = static_cast<const byte*>(src);
    // Positive types must leave here: typeIndex would give them a negative index. The memcpy
    // requires that the buffers do not overlap.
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
    // Widened before multiplying: 300,000,000 doubles take 2,400,000,000 bytes, more than an int
    // holds.
    const std::int64_t dstRowBytes = std::int64_t(width) * dstSize;
    const std::int64_t srcRowBytes = std::int64_t(width) * srcSize;

    if (srcType != dstType) {
        // Kernels need neighbouring samples. One channel of interleaved four-channel u8 pixels has
        // step 4 but size 1, and takes the strided path.
        if (srcStep == srcSize && dstStep == dstSize) {
            const RunFn run = kRunTable[typeIndex(dstType)][typeIndex(srcType)];
            // Without padding on either side the rows form one run, leaving a single tail: 10 rows
            // of 100 samples leave 8 for the per-sample code instead of 4 in every row.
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
        // With equal types one row size serves both sides, so this proves that neither has
        // padding.
        if (dstRowStride == srcRowStride && dstRowStride == dstRowBytes) {
            std::memcpy(d, s, static_cast<std::size_t>(dstRowBytes) * static_cast<std::size_t>(height));
        } else {
            // Only the samples are copied; padding between destination rows keeps its contents.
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

// 100 gives 96 and 15 gives 0. The comparison also keeps negative counts at 0, where the mask
// alone would turn -1 into -16.
inline int kernelCount(int count) { return count >= 16 ? (count & ~15) : 0; }

#ifdef ZELVO_HAVE_SSE2

// Aligned destinations of at least this many bytes are written with streaming
// stores, which keep a long run from flushing the cache; shorter runs such as
// whole tiles are read back soon and are stored normally.
constexpr std::size_t kStreamBytes = std::size_t(1) << 20;

using Kit::Access;

// n samples (a multiple of 16) a group at a time; streaming stores read
// with aligned loads.
template <class D, class S, Access A>
void groupRun(int n, D* dst, const S* src) {
    // Streaming describes only the store; the source is then known to be aligned, because
    // runKernel tests both pointers.
    constexpr Access kLoad = A == Access::Unaligned ? Access::Unaligned : Access::Aligned;
    for (int i = 0; i < n; i += Kit::kGroupSize) {
        Kit::Group16<S> g;
        Kit::load<kLoad>(g, src + i);
        Kit::store<A>(dst + i, Kit::convert<D, Kit::RoundTiesToEven>(g));
    }
}

// Picks the load/store flavour for a run and fences after streaming stores.
template <class D, class S>
int runKernel(int count, D* dst, const S* src) {
    const int n = kernelCount(count);
    if (n == 0)
        return 0;
    // Testing the start is enough: 16 samples of any of these types fill whole 16-byte blocks, so
    // every later group keeps the alignment. One misaligned side sends both to unaligned access.
    if (!Kit::aligned16(dst) || !Kit::aligned16(src)) {
        groupRun<D, S, Access::Unaligned>(n, dst, src);
    } else if (std::size_t(n) * sizeof(D) >= kStreamBytes) {
        // The threshold counts output bytes: 262,144 floats reach it, while u8 output needs
        // 1,048,576 samples.
        groupRun<D, S, Access::Streaming>(n, dst, src);
        // Streaming stores are weakly ordered. Without the fence, another thread could see a later
        // "done" flag before the samples.
        _mm_sfence();
    } else {
        groupRun<D, S, Access::Aligned>(n, dst, src);
    }
    return n;
}

// Takes count, dst and src by name from the function it is used in, so the kernels below must keep
// those parameter names.
#define ZELVO_KERNEL(fn, D, S) runKernel<D, S>(count, dst, src)

#else // no SSE2: the kernels are never chosen (SIMD level 0) but stay correct.

// Keeps the kernel contract of converting and returning the leading multiple of 16, but floats
// round half up here, as in the per-sample code.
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
// Out-of-range input saturates: 1.2 gives 255, while -0.1 and NaN give 0.
int convertRowF32ToU8(int count, u8* dst, const float* src) { return ZELVO_KERNEL(f32ToU8, u8, float); }
int convertRowF32ToU16(int count, u16* dst, const float* src) { return ZELVO_KERNEL(f32ToU16, u16, float); }

#undef ZELVO_KERNEL

} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
