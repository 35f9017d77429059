#pragma once
// The kernel kit, part 6: copies of short rows between tiles and buffers.
//
// Tile pieces are copied row by row, rows of at most 64 elements. A library
// call per row costs more than the row itself for narrow elements, so rows
// that are whole 16-byte blocks are copied inline. Long transfers may ask for
// streaming stores, which write past the cache: the copy's output is not read
// back soon, and the caller fences (_mm_sfence) before others read it.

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

// Asks for the n bytes at p to be brought into the cache.
inline void prefetchBytes(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t i = 0; i < n; i += 64)
        _mm_prefetch(c + i, _MM_HINT_T0);
    if (n != 0)
        _mm_prefetch(c + n - 1, _MM_HINT_T0);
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
    // Source rows far apart (a buffer's) are fetched a few rows ahead.
    const bool ahead = srcStride > 256 || srcStride < -256;
    if (!streaming) {
        // Rows of 128 bytes and more: the library's copy, wider than SSE2,
        // is worth its call.
        const bool inlineRows = rowBytes < 128;
        for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
            if (ahead && y + kPrefetchRows < rows)
                prefetchBytes(src + kPrefetchRows * srcStride, rowBytes);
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

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
