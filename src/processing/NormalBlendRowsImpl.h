#pragma once
// The row entries of the normal blend (processing/NormalBlendRows.h) are
// forwarders to the blend frame's rows, compiled once in
// processing/NormalRows.cpp; what is left here is the AVX2 level's
// probe for the tests.

#include "processing/NormalBlendRows.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

namespace Testing {
// The AVX2 level's group load of 16 u8 into floats (into f), stores of one
// value into u8 and u16, and the lane mask of zeros == 0, for the tests.
ZELVO_AVX2_ENTRY inline void avx2LoadsAndStores(const std::uint8_t* u8s, float* f, float value, std::uint8_t* d8,
                                                std::uint16_t* d16, const float* zeros, std::uint32_t& mask) {
    using IO = Kit::Avx2Lanes::IO<Kit::Access::Unaligned>;
    const Kit::Wide16<float> loaded = IO::load<float>(u8s);
    IO::store(f, loaded);
    IO::store(d8, IO::splat(value));
    IO::store(d16, IO::splat(value));
    mask = laneBits(Kit::equal(IO::load<float>(zeros), IO::splat(0.0f)));
}
} // namespace Testing

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
