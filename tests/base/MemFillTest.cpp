#include "base/MemFill.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Zelvo::DataStorage;

namespace {
constexpr unsigned char kGuard = 0xCD;

// An element value of the given size whose bytes differ from the guard and
// from each other.
std::vector<unsigned char> valueOf(int size) {
    std::vector<unsigned char> v(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<unsigned char>(0x10 + i);
    return v;
}
} // namespace

// Every element size and a spread of counts, at every start offset within
// 16 bytes: exactly count elements are written, nothing around them.
TEST(FillMemory, WritesExactlyCountElements) {
    for (int size : {1, 2, 3, 4, 5, 7, 8, 12, 16}) {
        const auto value = valueOf(size);
        for (int count : {0, 1, 2, 5, 7, 8, 15, 16, 17, 33, 100, 4096}) {
            for (int offset = 0; offset < 16; offset += 3) {
                std::vector<unsigned char> buf(static_cast<std::size_t>(offset + size * count + 32), kGuard);
                fillMemory(buf.data() + offset, value.data(), size, count);
                for (std::size_t i = 0; i < buf.size(); ++i) {
                    const long rel = static_cast<long>(i) - offset;
                    const unsigned char want = (rel >= 0 && rel < long(size) * count)
                                                   ? value[static_cast<std::size_t>(rel % size)]
                                                   : kGuard;
                    ASSERT_EQ(buf[i], want) << "size " << size << " count " << count << " offset " << offset
                                            << " byte " << i;
                }
            }
        }
    }
}

TEST(FillMemory, SizeThreeCountFiveWritesFifteenBytes) {
    unsigned char buf[32];
    std::memset(buf, kGuard, sizeof buf);
    const unsigned char v[3] = {1, 2, 3};
    fillMemory(buf, v, 3, 5);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(buf[i], v[i % 3]);
    for (int i = 15; i < 32; ++i)
        EXPECT_EQ(buf[i], kGuard);
}

TEST(FillBlock, ContiguousAndGappedRows) {
    const unsigned char v[2] = {0xAB, 0x12};
    // Row stride equal to the row: one run over the whole block.
    std::vector<unsigned char> a(128 * 5 + 16, kGuard);
    fillBlock(a.data(), v, 2, 64, 5, 128);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], i < 640 ? v[i % 2] : kGuard) << i;

    // Row stride 256: the second half of every row keeps its bytes.
    std::vector<unsigned char> b(256 * 4, kGuard);
    fillBlock(b.data(), v, 2, 64, 4, 256);
    for (std::size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(b[i], (i % 256) < 128 ? v[i % 2] : kGuard) << i;

    // Height 0 and width 0 write nothing.
    std::vector<unsigned char> c(64, kGuard);
    fillBlock(c.data(), v, 2, 8, 0, 16);
    fillBlock(c.data(), v, 2, 0, 4, 16);
    for (unsigned char x : c)
        EXPECT_EQ(x, kGuard);
}

TEST(FillBlockStrided, WritesOneComponentOfEachPixel) {
    for (int size : {1, 2, 3, 4, 8}) {
        const auto value = valueOf(size);
        const int step = 16, width = 5, height = 3, stride = 100;
        std::vector<unsigned char> buf(static_cast<std::size_t>(stride * height), kGuard);
        fillBlockStrided(buf.data() + 2, value.data(), size, width, height, step, stride);
        for (int i = 0; i < stride * height; ++i) {
            const int row = i / stride, inRow = i % stride - 2;
            const bool written = inRow >= 0 && inRow < width * step && inRow % step < size;
            ASSERT_EQ(buf[static_cast<std::size_t>(i)],
                      written ? value[static_cast<std::size_t>(inRow % step)] : kGuard)
                << "size " << size << " byte " << i << " row " << row;
        }
    }
    // Two-byte component of eight-byte pixels: bytes 0 and 1 only.
    std::vector<unsigned char> px(8 * 6, kGuard);
    const unsigned char v[2] = {7, 9};
    fillBlockStrided(px.data(), v, 2, 6, 1, 8, 48);
    for (std::size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(px[i], i % 8 == 0 ? 7 : i % 8 == 1 ? 9 : kGuard) << i;
}

TEST(FillBlockStrided, PixelStepEqualToElementIsABlockFill) {
    const unsigned char v[4] = {1, 2, 3, 4};
    std::vector<unsigned char> buf(64 * 3, kGuard);
    fillBlockStrided(buf.data(), v, 4, 10, 3, 4, 64);
    for (std::size_t i = 0; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], (i % 64) < 40 ? v[i % 4] : kGuard) << i;
}

TEST(SimdLevel, IsCachedAndSse2OnX86) {
    const int level = Simd::simdLevel();
    EXPECT_TRUE(level == 0 || level == 1);
    EXPECT_EQ(Simd::simdLevel(), level);
    // 1 exactly where SSE2 is active: ZELVO_SIMD_MAX=scalar makes it 0.
    EXPECT_EQ(level, Kit::hasFeatures(Kit::kSse2) ? 1 : 0);
#if defined(__x86_64__)
    EXPECT_NE(Kit::detectedFeatures() & Kit::kSse2, 0u);  // SSE2 is part of every x86-64 processor
#endif
}
