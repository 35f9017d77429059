#pragma once
// Fills that write one element value over a run, a block or a strided block
// of memory, and (from base/CpuFeatures.h) the SIMD level that row kernels
// consult before taking their vector paths. The category "lib.kernel" is
// declared in pixel/Logging.h.

#include "base/CpuFeatures.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// Writes count copies of the elementSize-byte value at dst, one after the
// other. A count of 0 (or below) writes nothing.
void fillMemory(void* dst, const void* value, std::int32_t elementSize, std::int32_t count);

// Writes the value into width elements of each of height rows; row r starts
// at dst + r * rowStride bytes.
void fillBlock(void* dst, const void* value, std::int32_t elementSize, std::int32_t width, std::int32_t height,
               std::int32_t rowStride);

// Writes the value into one component of interleaved pixels: element x of
// row r lies at dst + r * rowStride + x * pixelStep bytes; the other bytes of
// each pixel stay as they are.
void fillBlockStrided(void* dst, const void* value, std::int32_t elementSize, std::int32_t width,
                      std::int32_t height, std::int32_t pixelStep, std::int32_t rowStride);

} // namespace DataStorage
} // namespace Zelvo
