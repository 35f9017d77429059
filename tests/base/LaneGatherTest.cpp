// The kit's gathers of neighbouring 16-bit table entries: every lane width
// against the entries themselves, with indices at both ends of tables whose
// last pair ends the allocation, in every lane position and order.

#include "base/CpuFeatures.h"
#include "base/LaneGather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

void gatherSse2(const u16* table, const u32* index, u32* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     Kit::GatherU16Pair(table, _mm_loadu_si128(reinterpret_cast<const __m128i*>(index))));
}

ZELVO_AVX2_ENTRY void gatherAvx2(const u16* table, const u32* index, u32* out) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        Kit::GatherU16Pair(table, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index))));
}

void gatherScalar(const u16* table, const u32* index, u32* out) {
    *out = Kit::GatherU16Pair(table, *index);
}

struct Width {
    const char* name;
    u32 lanes;
    std::uint32_t needs;
    void (*gather)(const u16*, const u32*, u32*);
};

// Each pair's two entries from the table, the lower in the low half.
TEST(LaneGather, PairsOfEveryWidthHoldTheNeighbouringEntries) {
    const Width widths[] = {{"scalar", 1, 0, &gatherScalar},
                            {"sse2", 4, Kit::kSse2, &gatherSse2},
                            {"avx2", 8, Kit::kAvx2, &gatherAvx2}};
    for (const Width& w : widths) {
        if (!Kit::hasFeatures(w.needs)) {
            std::printf("LaneGather: %s not available here\n", w.name);
            continue;
        }
        for (u32 entries : {2u, 3u, 9u, 4097u, 65536u}) {
            SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(entries) + " entries");
            // Exactly the table's entries, so a read past its end leaves the
            // allocation; entries with both bytes and the top bit varied.
            std::unique_ptr<u16[]> table(new u16[entries]);
            for (u32 i = 0; i < entries; ++i)
                table[i] = u16(i * 40503u + 0x8001u * (i & 1));
            const u32 last = entries - 2;
            // Both ends in every lane, the rest descending, repeated and
            // spread over the table.
            std::vector<u32> indices;
            for (u32 lane = 0; lane < w.lanes; ++lane)
                for (u32 end : {0u, last}) {
                    for (u32 l = 0; l < w.lanes; ++l)
                        indices.push_back(l == lane ? end : (last - l * 7919u % (last + 1)) % (last + 1));
                }
            for (u32 i = 0; i < 64; ++i)
                indices.push_back(i * 2654435761u % (last + 1));
            while (indices.size() % w.lanes != 0)
                indices.push_back(last);
            std::vector<u32> pairs(indices.size(), 0xDEADBEEFu);
            for (std::size_t g = 0; g < indices.size(); g += w.lanes)
                w.gather(table.get(), &indices[g], &pairs[g]);
            for (std::size_t i = 0; i < indices.size(); ++i) {
                const u32 at = indices[i];
                ASSERT_EQ(pairs[i] & 0xFFFFu, table[at]) << "lane " << i % w.lanes << ", index " << at;
                ASSERT_EQ(pairs[i] >> 16, table[at + 1]) << "lane " << i % w.lanes << ", index " << at;
            }
        }
    }
}

} // namespace
