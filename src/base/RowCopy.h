#pragma once
// The kernel kit, part 6: copies of short rows between tiles and buffers.
//
// Tile pieces are copied row by row, rows of at most 64 elements. A library
// call per row costs more than the row itself for narrow elements, so rows
// that are whole 16-byte blocks are copied inline. Long transfers may ask for
// streaming stores, which write past the cache: the copy's output is not read
// back soon, and the caller fences (Kit::storeFence) before others read it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// Rows this far ahead are asked for while a row is copied: rows of a buffer
// lie a stride apart, further than the processor's own prefetching looks.
constexpr int kPrefetchRows = 4;

// Asks for the cache line holding p. Written as a statement the compiler must
// keep: GCC takes a function made of prefetches alone for one without side
// effects and drops calls to it as unused, and the helpers below, layered,
// lost every prefetch that way.
inline void prefetchLine(const void* p) {
    asm volatile("prefetcht0 (%0)" : : "r"(p));
}

// Asks for the n bytes at p to be brought into the cache.
inline void prefetchBytes(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t i = 0; i < n; i += 64)
        prefetchLine(c + i);
    if (n != 0)
        prefetchLine(c + n - 1);
}

// Asks for the continuation of a buffer row of n bytes at p: the next piece of
// the same width, one cache line further (the line right after the row is on
// its way already). Prefetches never fault, so reaching past the buffer's end
// is harmless.
inline void prefetchContinuation(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p) + n;
    for (std::size_t i = 64; i <= n; i += 64)
        prefetchLine(c + i);
    if (n < 64)
        prefetchLine(c + 64);
}

// Tile walks meet a buffer's rows piece by piece, left to right, each row on
// a page of its own. For narrow pieces the processor sees no stream in that
// and waits for every line: the continuation of the row, which the next tile
// of the walk reads, is asked for instead. Wider pieces are streams the
// processor follows along the row, and the row a few below is asked for.
// Measured (pieces of 64 elements): reading buffer rows of up to 256 bytes
// and writing rows of up to 128 bytes gain from the continuation, wider rows
// lose by it.
constexpr std::size_t kContinuationReadBytes = 256;
constexpr std::size_t kContinuationWriteBytes = 128;

// Before reading buffer row y of rows (n bytes at row, rows stride apart).
inline void prefetchBufferRead(const unsigned char* row, std::ptrdiff_t stride, std::size_t n, int y, int rows) {
    if (n <= kContinuationReadBytes)
        prefetchContinuation(row, n);
    else if (y + kPrefetchRows < rows)
        prefetchBytes(row + kPrefetchRows * stride, n);
}

// Before writing a buffer row of n bytes at row with normal stores.
inline void prefetchBufferWrite(const unsigned char* row, std::size_t n) {
    if (n <= kContinuationWriteBytes)
        prefetchContinuation(row, n);
}

// One row of n bytes (source and destination must not overlap): 16-byte
// blocks, the last one overlapping the one before it; short rows in two
// overlapping words.
inline void copyRow(unsigned char* d, const unsigned char* s, std::size_t n) {
    if (n >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n >= 2) {
        std::uint16_t a, b;
        std::memcpy(&a, s, 2);
        std::memcpy(&b, s + n - 2, 2);
        std::memcpy(d, &a, 2);
        std::memcpy(d + n - 2, &b, 2);
    } else if (n == 1) {
        *d = *s;
    }
}

// rows rows of rowBytes bytes, rows dstStride and srcStride bytes apart;
// the areas must not overlap. With stream, 16-byte aligned destination rows
// of whole blocks are written with streaming stores.
inline void copyRows(unsigned char* dst, std::ptrdiff_t dstStride, const unsigned char* src, std::ptrdiff_t srcStride,
                     std::size_t rowBytes, int rows, bool stream) {
    const bool streaming = stream && rowBytes % 16 == 0 && (reinterpret_cast<std::uintptr_t>(dst) & 15u) == 0 &&
                           (dstStride & 15) == 0;
    // The side that is a buffer (rows far apart) is asked for ahead.
    const bool srcFar = srcStride > 256 || srcStride < -256;
    const bool dstFar = dstStride > 256 || dstStride < -256;
    if (!streaming) {
        // Rows of 128 bytes and more: the library's copy, wider than SSE2,
        // is worth its call.
        const bool inlineRows = rowBytes < 128;
        for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
            if (srcFar)
                prefetchBufferRead(src, srcStride, rowBytes, y, rows);
            if (dstFar)
                prefetchBufferWrite(dst, rowBytes);
            if (inlineRows)
                copyRow(dst, src, rowBytes);
            else
                std::memcpy(dst, src, rowBytes);
        }
        return;
    }
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride)
        for (std::size_t i = 0; i < rowBytes; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
}

// rows rows, each made of leftBytes bytes from left followed by rightBytes
// bytes from right; all three areas have rows stride bytes apart and must not
// overlap. Each destination row is written whole before the next: copied one
// area after the other, the second area's few bytes per row would meet every
// row's line again after the first area's copy moved past it.
//
// Pairs come along a row of tiles, and the next pair reads the rest of
// right's rows and the start of the rows of after (null: none). Tiles do not
// lie one after the other in memory, so the processor's prefetching does not
// follow the walk from one tile to the next: those lines are asked for here,
// a row at a time, and arrive while this pair copies.
inline void copyRowPairs(unsigned char* dst, const unsigned char* left, std::size_t leftBytes,
                         const unsigned char* right, std::size_t rightBytes, std::ptrdiff_t stride, int rows,
                         const unsigned char* after) {
    for (int y = 0; y < rows; ++y, dst += stride, left += stride, right += stride) {
        for (std::ptrdiff_t i = 64; i < stride; i += 64)
            prefetchLine(right + i);
        if (after) {
            prefetchLine(after);
            after += stride;
        }
        copyRow(dst, left, leftBytes);
        copyRow(dst + leftBytes, right, rightBytes);
    }
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
