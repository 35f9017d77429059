#pragma once
// The kernel kit: integer gathers of 16-bit table entries into 32-bit
// lanes, for table lookups on the raw integer lanes of base/RawIntLanes.h.
// GatherU16Pair reads, for each lane's index i, the two neighbouring
// entries table[i] (low half) and table[i + 1] (high half) in one 32-bit
// lane, the two ends of a linear blend. Every index must leave i + 1 inside
// the table. One overload per lane width:
//
//   std::uint32_t  one lane, plain loads
//   __m128i        four lanes, four scalar loads put into the register
//   __m256i        eight lanes, one gather instruction; compiled for AVX2
//                  and to be reached only inside a ZELVO_AVX2_ENTRY that a
//                  KernelChoice takes with kAvx2

#include "base/CpuFeatures.h"
#include "base/Lanes.h"

#include <cstdint>
#include <cstring>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

inline std::uint32_t GatherU16Pair(const std::uint16_t* table, std::uint32_t index) {
    return std::uint32_t(table[index]) | (std::uint32_t(table[index + 1]) << 16);
}

inline __m128i GatherU16Pair(const std::uint16_t* table, __m128i index) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    std::int32_t pair[4];
    for (int j = 0; j < 4; ++j)
        std::memcpy(&pair[j], table + at[j], 4);
    return _mm_setr_epi32(pair[0], pair[1], pair[2], pair[3]);
}

// The gather reads four bytes at table + 2 * index, both entries at once.
ZELVO_AVX2 inline __m256i GatherU16Pair(const std::uint16_t* table, __m256i index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 2);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
