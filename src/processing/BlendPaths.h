#pragma once
// The paths and edges the blend families share: the normal blend's rows
// (processing/NormalCompositeRows.h), the blend modes' (processing/CombinerRows.h),
// and the take test's users among the alpha blend, the interpolation and
// the arithmetic operators.
//
//   - the paths an area runs on (Path: the scalar loops, the kernels), by
//     the kit's take test (Kit::rowKernelTakes), and the levels below them
//     (Level), chosen by Kit::KernelChoice under the ZELVO_SIMD_MAX cap;
//   - uniform samples of runtime type codes (Sample), for the tile
//     decisions and the working opacity;
//   - the kept store: a float staging row written into the destination's
//     code, except where the result alpha is 0, where x1's sample is
//     converted directly from its type;
//   - anyBlended, the test of a group of result alphas that the staged rows
//     of both frames run the colour for.

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/LaneOps.h"
#include "base/Lanes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// What is pinned per path: the loops round floats into integers as the
// family's loop policy says and divide as they come; the kernels round to
// nearest with ties to even and cap their quotients.
enum class Path { Loop, Kernel };

// The prologue of every area of these operators: the path it runs on, the
// kernels where Kit::rowKernelTakes(width), else the loops.
inline Path pathOf(const int* size) {
    return Kit::rowKernelTakes(size[0]) ? Path::Kernel : Path::Loop;
}

// The prologue of an area on these paths: nothing for an empty area, else
// kernel() where Kit::rowKernelTakes(width), else loop().
template <class Kernel, class Loop>
inline void byPath(const int* size, Kernel&& kernel, Loop&& loop) {
    if (size[0] <= 0 || size[1] <= 0)
        return;
    if (pathOf(size) == Path::Kernel)
        kernel();
    else
        loop();
}

// The levels a row function is compiled for: the scalar loop, the kernels
// at SSE2 and AVX2, and the loop's values and rounding at SSE2 and AVX2 (the
// blend modes' rows without a kernel).
enum class Level { Loop, Sse2, Avx2, LanesSse2, LanesAvx2 };

// One sample of a runtime type code (-1, -2, -3): integers in i, floats in f.
struct Sample {
    int code = kTypeF32;
    std::uint32_t i = 0;
    float f = 0.0f;
};

inline std::uint32_t fullScaleOf(int code) {
    return code == kTypeU8 ? 255u : (code == kTypeU16 ? 65535u : 1u);
}
inline std::size_t sizeOfCode(int code) {
    return code == kTypeU8 ? 1u : (code == kTypeU16 ? 2u : 4u);
}

// The element at p of the code's type.
Sample sampleAt(int code, const void* p);
// An integer sample (low 8 or 16 bits) or a float one.
Sample integerSample(int code, std::uint32_t v);
Sample floatSample(float v);
bool isZero(const Sample& s);
// Above 254 (u8), above 65534 (u16), exactly 1.0 (float).
bool atFullScale(const Sample& s);
// The sample in the type of code by the rule of Policy for floats into
// integers (the kit's per-sample conversions otherwise).
Sample convertLoop(const Sample& s, int code);    // RoundFrame
Sample convertKernel(const Sample& s, int code);  // RoundTiesToEven
Sample convertHalfUp(const Sample& s, int code);  // RoundHalfUp
// a * b on the unit scale (both of one code).
Sample mulUnit(const Sample& a, const Sample& b);
// The sample on the unit scale in single precision.
float unitValue(const Sample& s);
// The opacity within 0..1 (NaN 0), in the code's type as trunc(o * F + 0.5)
// or the unit value itself.
float unitOpacity(float o);
Sample workingOpacity(int code, float o);

// A float staging row into code d, except where the result alpha r is 0:
// there x1's sample of code k at kept, converted directly into d, at the
// level (processing/BlendPaths.cpp). The one body of both frames; a float x1
// goes into an integer d by the level's group load at the loop and kernel
// levels, and by the level's store at the loop-in-lanes levels (whose loads
// round as the kernels and whose stores as the loop).
using KeptRowStore = void (*)(void* dst, const float* v, const float* r, const void* kept, int width);
KeptRowStore keptRowStorer(Level level, int d, int k);

// The first operands of both families' calls over several colour channels
// of one plane at once (ChannelsCall, CombinerChannelsCall): size {width,
// height}, the one type code of every buffer, count channels (at most
// kMaxChannels) with their destination and backdrop colour buffers, the
// backdrop alpha, the layer colour buffers and the layer alpha.
struct ChannelRowsCall {
    static constexpr int kMaxChannels = 12;
    const int* size;
    int code;
    int count;
    void* const* dst;
    const void* const* px1;
    const void* pa1;
    const void* const* px2;
    const void* pa2;
};

// Whether some lane of the group at r blends (its result alpha is not 0).
template <class IO>
inline bool anyBlended(const float* r) {
    if constexpr (std::is_same<std::decay_t<decltype(IO::template load<float>(r))>, float>::value)
        return *r != 0.0f;
    else
        return Kit::laneBits(Kit::equal(IO::template load<float>(r), IO::splat(0.0f))) != Kit::kAllLanes;
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
