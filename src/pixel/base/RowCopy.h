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

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// rows rows of rowBytes bytes, rows dstStride and srcStride bytes apart.
// With stream, 16-byte aligned destination rows of whole blocks are written
// with streaming stores; other rows are copied normally.
inline void copyRows(unsigned char* dst, std::ptrdiff_t dstStride, const unsigned char* src, std::ptrdiff_t srcStride,
                     std::size_t rowBytes, int rows, bool stream) {
    if (rowBytes % 16 != 0 || rowBytes > 1024) {
        for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride)
            std::memcpy(dst, src, rowBytes);
        return;
    }
    const bool streaming =
        stream && (reinterpret_cast<std::uintptr_t>(dst) & 15u) == 0 && (dstStride & 15) == 0;
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
        for (std::size_t i = 0; i < rowBytes; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if (streaming)
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        }
    }
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
