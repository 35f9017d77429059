/*
 * Writes copies of one element value into raw memory, in a contiguous run, a block of rows, or a
 * single component of interleaved pixels. Strided fills without gaps become block fills, and
 * blocks without gaps become one run, so the dense cases end up in the same run filler. That
 * filler picks a method by element size. The functions keep no state.
 */
#include "base/MemFill.h"

#include "base/CpuFeatures.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define ZELVO_X86 1
#endif

namespace Zelvo {
namespace DataStorage {

namespace {

// Element sizes 2, 4 and 8: the value replicated into a 16-byte pattern and
// written with unaligned 16-byte stores, then the remaining elements singly.
void fillPattern(unsigned char* dst, const void* value, std::int32_t elementSize, std::int32_t count) {
    // The aligned load below requires 16-byte alignment. Sizes 2, 4 and 8 divide 16, so whole
    // elements fill the pattern and consecutive stores join without a seam.
    alignas(16) unsigned char pattern[16];
    for (int i = 0; i < 16; i += elementSize)
        std::memcpy(pattern + i, value, static_cast<std::size_t>(elementSize));

    const std::size_t total = static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize);
    // Rounds down to a multiple of 16, which is also an element boundary. With 11 elements of 4
    // bytes, total is 44 and bulk is 32, so the last loop writes the remaining 12 bytes as three
    // elements.
    const std::size_t bulk = total & ~std::size_t(15);
#ifdef ZELVO_X86
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
    std::size_t i = 0;
    // With bulk 112, one pass here covers 64 bytes and the next loop adds three stores of 16.
    for (; i + 64 <= bulk; i += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 32), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 48), v);
    }
    for (; i < bulk; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
#else
    for (std::size_t i = 0; i < bulk; i += 16)
        std::memcpy(dst + i, pattern, 16);
#endif
    for (std::size_t i = bulk; i < total; i += static_cast<std::size_t>(elementSize))
        std::memcpy(dst + i, value, static_cast<std::size_t>(elementSize));
}

void fillRun(unsigned char* dst, const void* value, std::int32_t elementSize, std::int32_t count) {
    if (count <= 0 || elementSize <= 0)
        return;
    switch (elementSize) {
    case 1:
        std::memset(dst, *static_cast<const unsigned char*>(value), static_cast<std::size_t>(count));
        return;
    case 2:
    case 4:
    case 8:
        fillPattern(dst, value, elementSize, count);
        return;
    // Sizes such as 3 or 16 are copied element by element.
    default: {
        const std::size_t n = static_cast<std::size_t>(elementSize);
        for (std::int32_t i = 0; i < count; ++i, dst += n)
            std::memcpy(dst, value, n);
        return;
    }
    }
}

template <std::size_t N>
void fillStridedRow(unsigned char* dst, const void* value, std::int32_t width, std::ptrdiff_t step) {
    // The value is copied before the first write, so the loop does not read through the caller's
    // pointer again. N is a compile-time constant, which lets memcpy become a plain move.
    unsigned char v[N];
    std::memcpy(v, value, N);
    for (std::int32_t x = 0; x < width; ++x, dst += step)
        std::memcpy(dst, v, N);
}

} // namespace

void fillMemory(void* dst, const void* value, std::int32_t elementSize, std::int32_t count) {
    fillRun(static_cast<unsigned char*>(dst), value, elementSize, count);
}

void fillBlock(void* dst, const void* value, std::int32_t elementSize, std::int32_t width, std::int32_t height,
               std::int32_t rowStride) {
    if (width <= 0 || height <= 0 || elementSize <= 0)
        return;
    auto* row = static_cast<unsigned char*>(dst);
    // Computed in 64 bits because width times elementSize can exceed 32 bits.
    const std::int64_t rowBytes = std::int64_t(width) * elementSize;
    if (rowBytes == rowStride) {
        const std::int64_t total = std::int64_t(width) * height;
        // fillRun takes a 32-bit count, so a larger gapless block falls through to the row loop,
        // where each count is just width.
        if (total <= INT32_MAX) {
            fillRun(row, value, elementSize, static_cast<std::int32_t>(total));
            return;
        }
    }
    for (std::int32_t r = 0; r < height; ++r, row += rowStride)
        fillRun(row, value, elementSize, width);
}

void fillBlockStrided(void* dst, const void* value, std::int32_t elementSize, std::int32_t width,
                      std::int32_t height, std::int32_t pixelStep, std::int32_t rowStride) {
    // Components that touch each other leave no bytes to preserve. fillBlock does its own check
    // for empty sizes.
    if (pixelStep == elementSize) {
        fillBlock(dst, value, elementSize, width, height, rowStride);
        return;
    }
    if (width <= 0 || height <= 0 || elementSize <= 0)
        return;
    auto* row = static_cast<unsigned char*>(dst);
    for (std::int32_t r = 0; r < height; ++r, row += rowStride) {
        switch (elementSize) {
        case 1: fillStridedRow<1>(row, value, width, pixelStep); break;
        case 2: fillStridedRow<2>(row, value, width, pixelStep); break;
        case 4: fillStridedRow<4>(row, value, width, pixelStep); break;
        case 8: fillStridedRow<8>(row, value, width, pixelStep); break;
        default: {
            unsigned char* p = row;
            for (std::int32_t x = 0; x < width; ++x, p += pixelStep)
                std::memcpy(p, value, static_cast<std::size_t>(elementSize));
            break;
        }
        }
    }
}

} // namespace DataStorage
} // namespace Zelvo
