#pragma once
// Conversion of samples between the pixel types: contiguous runs, strided
// rectangles and the 16-samples-at-a-time row kernels for the common
// integer and single-precision pairs.
//
// Float to integer conversions saturate: values are limited to 0 and the full
// scale, NaN gives 0. The per-sample rule rounds half up (v * M + 0.5,
// truncated); the row kernels round to nearest, ties to even. The two differ
// only at exact halves.

#include "base/ChannelTypes.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// Converts count samples from src (of srcType) into dst (of dstType). True
// when the pair of types is supported (also when count < 1 and nothing is
// written); an unsupported pair is logged under "lib.ds" and gives false.
bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count);

// Converts a width x height rectangle of samples; sample (x, y) lies at
// base + y * rowStride + x * step, steps and strides in bytes.
bool convertMemoryStrided(void* dst, const void* src, int dstType, int srcType, int width, int height, int dstStep,
                          int srcStep, int dstRowStride, int srcRowStride);

namespace Simd {
// Each kernel converts the leading (count / 16) * 16 samples and returns that
// number; the caller converts the rest. Only for a SIMD level above 0.
int convertRowU8ToU16(int count, std::uint16_t* dst, const std::uint8_t* src);
int convertRowU8ToF32(int count, float* dst, const std::uint8_t* src);
int convertRowU16ToU8(int count, std::uint8_t* dst, const std::uint16_t* src);
int convertRowU16ToF32(int count, float* dst, const std::uint16_t* src);
int convertRowF32ToU8(int count, std::uint8_t* dst, const float* src);
int convertRowF32ToU16(int count, std::uint16_t* dst, const float* src);
} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
