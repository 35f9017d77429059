#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using namespace ZelvoTest;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

bool run(ScalingMethod m, DataChannel& dst, const DataChannel& src, const IRect& d, const IRect& s,
         ProgressData* p = nullptr) {
    return rescale(m, dst, src, d, s, p);
}

} // namespace

// --- The entry -------------------------------------------------------------

TEST(RescaleEntry, NothingToDoAnswersTrueAndLeavesTheDestination) {
    const DataChannel src = randomChannel<u8>(40, 30, 1);
    struct Row {
        IRect dst, src;
    };
    const std::vector<Row> rows = {
        {IRect(0, 0, 0, 10), IRect(0, 0, 40, 30)},       // empty destination rect
        {IRect(50, 0, 60, 10), IRect(0, 0, 40, 30)},     // destination rect outside
        {IRect(0, 0, 20, 15), IRect(5, 5, 5, 20)},       // empty source rect
        {IRect(0, 0, 20, 15), IRect(-20, 0, -1, 30)},    // source rect outside
    };
    runCases(rows, [&](const Row& r) {
        for (int m = 0; m < 6; ++m) {
            DataChannel dst(40, 30, kTypeU8);
            const u8 seven = 7;
            dst.fill(dst.rect(), &seven);
            EXPECT_TRUE(run(ScalingMethod(m), dst, src, r.dst, r.src)) << m;
            EXPECT_TRUE(dst.isUniform(nullptr)) << m;
            EXPECT_EQ(at<u8>(dst, 0, 0), 7) << m;
        }
    });
}

TEST(RescaleEntry, MethodOutsideTheSixThrowsOnlyWhenThereIsWork) {
    const DataChannel src = randomChannel<u8>(8, 8, 2);
    DataChannel dst(4, 4, kTypeU8);
    for (int m : {6, -1, 1000}) {
        try {
            run(ScalingMethod(m), dst, src, IRect(0, 0, 4, 4), IRect(0, 0, 8, 8));
            ADD_FAILURE() << m << " did not throw";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected ScalingMethod");
        }
        EXPECT_TRUE(run(ScalingMethod(m), dst, src, IRect(0, 0, 0, 4), IRect(0, 0, 8, 8)));
    }
}

TEST(RescaleEntry, OneChannelWithOverlappingRectsIsRefused) {
    DataChannel c = channelFrom<u8>(64, 8, [](int x, int) { return x; });
    MessageCapture log("lib.ds", QtWarningMsg);
    EXPECT_FALSE(run(ScalingMethod::Nearest, c, c, IRect(0, 0, 32, 8), IRect(16, 0, 48, 8)));
    EXPECT_EQ(log.count(), 1);
    // Left half onto the right half, and rects that only touch.
    EXPECT_TRUE(run(ScalingMethod::Nearest, c, c, IRect(32, 0, 64, 8), IRect(0, 0, 32, 8)));
    EXPECT_EQ(at<u8>(c, 40, 3), 8);
    EXPECT_TRUE(run(ScalingMethod::Bilinear, c, c, IRect(0, 0, 16, 8), IRect(16, 0, 32, 8)));
    EXPECT_EQ(at<u8>(c, 5, 3), 21);
}

TEST(RescaleEntry, TypesThatCannotBeResampledAreRefusedWithOneLogLine) {
    const DataChannel opaque(16, 16, 4);
    const DataChannel u8src = randomChannel<u8>(16, 16, 3);
    for (int m = 0; m < 6; ++m) {
        DataChannel dstOpaque(8, 8, 4);
        DataChannel dstU16(8, 8, kTypeU16);
        MessageCapture log("lib.ds", QtWarningMsg);
        EXPECT_FALSE(run(ScalingMethod(m), dstOpaque, opaque, IRect(0, 0, 8, 8), IRect(0, 0, 16, 16))) << m;
        EXPECT_FALSE(run(ScalingMethod(m), dstU16, u8src, IRect(0, 0, 8, 8), IRect(0, 0, 16, 16))) << m;
        EXPECT_EQ(log.count(), 2) << m;
        EXPECT_TRUE(dstU16.isUniform(nullptr)) << m;
    }
}

TEST(RescaleEntry, WorksWithAndWithoutProgress) {
    const DataChannel src = randomChannel<float>(130, 70, 4);
    for (int m = 0; m < 6; ++m) {
        const IRect d = m < 2 ? IRect(0, 0, 65, 35) : IRect(0, 0, 50, 30);
        DataChannel a(65, 35, kTypeF32), b(65, 35, kTypeF32);
        StepLog progress;
        EXPECT_TRUE(run(ScalingMethod(m), a, src, d, src.rect()));
        EXPECT_TRUE(run(ScalingMethod(m), b, src, d, src.rect(), &progress));
        EXPECT_EQ(contents<float>(a), contents<float>(b)) << m;
        EXPECT_FALSE(progress.steps.empty()) << m;
        EXPECT_EQ(progress.stageDepth(), 0u) << m;
    }
}

// Cancelled before the call: the first tile is still written, then false.
TEST(RescaleEntry, CancelledBeforeTheCallWritesTheFirstTile) {
    const DataChannel src = randomChannel<u16>(256, 256, 5);
    for (int m = 0; m < 6; ++m) {
        DataChannel dst(128, 128, kTypeU16);
        StepLog progress;
        progress.cancel();
        const IRect d = m < 2 || m == 5 ? IRect(0, 0, 128, 128) : IRect(0, 0, 100, 100);
        EXPECT_FALSE(run(ScalingMethod(m), dst, src, d, src.rect(), &progress)) << m;
        EXPECT_TRUE(progress.steps.empty()) << m;
        const auto written = contents<u16>(dst, IRect(0, 0, 32, 32));
        EXPECT_NE(std::count(written.begin(), written.end(), u16(0)), 32 * 32) << m;
        EXPECT_TRUE(dst.isUniform(IRect(64, 64, 128, 128), nullptr)) << m;
    }
}

// --- Methods 0 and 1 ---------------------------------------------------------

TEST(RescaleHalving, DestinationMustBeTheRoundedHalf) {
    const DataChannel src = channelFrom<u8>(5, 3, [](int x, int y) { return 10 * y + x; });
    DataChannel dst(3, 2, kTypeU8);
    MessageCapture log("lib.ds", QtWarningMsg);
    EXPECT_FALSE(rescaleMethod0(dst, src, IRect(0, 0, 2, 1), IRect(0, 0, 5, 3), nullptr));
    EXPECT_FALSE(rescaleMethod1(dst, src, IRect(0, 0, 2, 1), IRect(0, 0, 5, 3), nullptr));
    EXPECT_EQ(log.count(), 2);
    ASSERT_TRUE(rescaleMethod0(dst, src, IRect(0, 0, 3, 2), IRect(0, 0, 5, 3), nullptr));
    // Blocks, the vertical pair of column 4, the horizontal pairs of row 2, the corner.
    const std::vector<u8> expected = {(0 + 1 + 10 + 11 + 2) / 4, (2 + 3 + 12 + 13 + 2) / 4, (4 + 14 + 1) / 2,
                                      (20 + 21 + 1) / 2,         (22 + 23 + 1) / 2,         24};
    EXPECT_EQ(contents<u8>(dst), expected);
}

TEST(RescaleHalving, BlocksPairsAndCorners) {
    struct Row {
        int method;
        int w, h;
        std::vector<double> samples;
        ChannelType type;
        std::vector<double> expected;
    };
    const double big = 65536.0, bigger = 131072.0;
    const std::vector<Row> rows = {
        {0, 2, 2, {1, 2, 2, 2}, kTypeU8, {2}},
        {0, 2, 2, {0, 0, 0, 1}, kTypeU8, {0}},
        {0, 2, 2, {0, 0, 1, 1}, kTypeU8, {1}},
        {0, 2, 2, {255, 255, 255, 255}, kTypeU8, {255}},
        {0, 2, 1, {0, 1}, kTypeU8, {1}},
        {0, 1, 2, {0, 1}, kTypeU8, {1}},
        {0, 2, 2, {65535, 65535, 65535, 65535}, kTypeU16, {65535}},
        {0, 2, 2, {0.25, 0.5, 0.75, 1.5}, kTypeF32, {0.75}},
        {0, 3, 1, {0.25, 0.5, 0.75}, kTypeF64, {0.375, 0.75}},
        {1, 2, 2, {10, 20, 30, 40}, kTypeU8, {20}},
        {1, 1, 2, {7, 9}, kTypeU8, {9}},
        {1, 2, 1, {7, 9}, kTypeU16, {9}},
        {1, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, kTypeU8, {2, 6, 8, 9}},
        {1, 2, 2, {0.1, 0.2, 0.3, 0.4}, kTypeF32, {0.2}},
        {1, 2, 2, {big, 0, 0, 0}, kTypeF32, {big}},
        {1, 2, 2, {bigger, 0, 0, 0}, kTypeF32, {0}},
        {1, 2, 2, {bigger, 3, 0, 0}, kTypeF64, {0}},
        // Out of the 64-bit range and NaN count as 0 bits: the second sample.
        {1, 2, 2, {1e30, 5, std::nan(""), 0}, kTypeF32, {5}},
        {1, 2, 1, {std::nan(""), 0.5}, kTypeF64, {0.5}},
    };
    runCases(rows, [](const Row& r) {
        Kit::withType<Kit::TypeSet::Samples>(r.type, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            std::vector<T> s(r.samples.begin(), r.samples.end());
            const DataChannel src = channelOf<T>(r.w, r.h, s);
            const IRect half(0, 0, (r.w + 1) / 2, (r.h + 1) / 2);
            DataChannel dst(half.width(), half.height(), r.type);
            ASSERT_TRUE(rescale(ScalingMethod(r.method), dst, src, half, src.rect(), nullptr));
            const auto out = contents<T>(dst);
            ASSERT_EQ(out.size(), r.expected.size());
            for (std::size_t i = 0; i < out.size(); ++i)
                EXPECT_EQ(double(out[i]), double(T(r.expected[i]))) << i;
        });
    });
}

TEST(RescaleHalving, UniformTileFillsItsQuarterAndProgressCountsSourceTiles) {
    // Tile 3 (bottom right) holds 77 everywhere; the others vary.
    DataChannel src = randomChannel<u8>(128, 128, 6);
    const u8 v77 = 77;
    src.fill(IRect(64, 64, 128, 128), &v77);
    for (int m : {0, 1}) {
        DataChannel dst(64, 64, kTypeU8);
        StepLog progress;
        ASSERT_TRUE(rescale(ScalingMethod(m), dst, src, IRect(0, 0, 64, 64), src.rect(), &progress));
        EXPECT_EQ(progress.steps, std::vector<int>(4, 1));
        EXPECT_EQ(progress.totals, std::vector<int>(4, 4));
        EXPECT_TRUE(dst.isUniform(IRect(32, 32, 64, 64), nullptr));
        EXPECT_EQ(at<u8>(dst, 40, 50), 77);
        const auto s = contents<u8>(src, IRect(0, 0, 2, 2));
        EXPECT_EQ(at<u8>(dst, 0, 0), m == 0 ? u8((s[0] + s[1] + s[2] + s[3] + 2) / 4) : s[1]);
    }
}

// Rects reaching past the channels: only tiles of the source grid are read
// and only pixels of the destination channel written.
TEST(RescaleHalving, StaysInsideBothChannels) {
    const DataChannel src = channelFrom<u16>(100, 70, [](int x, int y) { return 1000 + x + 100 * y; });
    for (int m : {0, 1}) {
        DataChannel dst(40, 30, kTypeU16);
        ASSERT_TRUE(rescale(ScalingMethod(m), dst, src, IRect(0, 0, 150, 150), IRect(0, 0, 300, 300), nullptr));
        EXPECT_EQ(at<u16>(dst, 39, 29), m == 0 ? (1078 + 1079 + 1178 + 1179 + 2) / 4 + 5800 : 1079 + 5800);
    }
}

// A source rect that starts on an odd row: source pixel (x, y) still lands on
// (x / 2, y / 2), and nothing past the tile's last row is read (the block of
// rows 63 and 64 would lie in two tiles).
TEST(RescaleHalving, OddStartMapsPixelsByHalvingTheirPosition) {
    const DataChannel src = channelFrom<u8>(64, 128, [](int x, int y) { return y + (x & 1); });
    DataChannel dst(32, 64, kTypeU8);
    ASSERT_TRUE(rescaleMethod0(dst, src, IRect(0, 0, 32, 32), IRect(0, 1, 64, 64), nullptr));
    EXPECT_EQ(at<u8>(dst, 0, 0), (1 + 2 + 1) / 2);                  // row 1 alone: a horizontal pair
    EXPECT_EQ(at<u8>(dst, 5, 31), (62 + 63 + 63 + 64 + 2) / 4);     // rows 62 and 63
    EXPECT_EQ(at<u8>(dst, 5, 32), 0);                                // outside the destination rect
}

// Means against a plain model of every destination pixel: the runs of
// blocks done as groups and the single blocks around them must agree, on
// rects that start on odd columns and rows and end inside tiles.
template <class T>
void expectThePlainModelsMeans(const DataChannel& src) {
    const std::vector<IRect> rects = {IRect(0, 0, 261, 133), IRect(1, 3, 250, 131), IRect(33, 63, 200, 66),
                                      IRect(63, 0, 97, 128)};
    runCases(rects, [&](const IRect& s) {
        const IRect d(s.left / 2, s.top / 2, (s.right + 1) / 2, (s.bottom + 1) / 2);
        DataChannel dst(131, 67, src.type());
        ASSERT_TRUE(rescaleMethod0(dst, src, d, s, nullptr));
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x) {
                std::uint32_t sum = 0, count = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        if (s.contains(2 * x + i, 2 * y + j)) {
                            sum += at<T>(src, 2 * x + i, 2 * y + j);
                            ++count;
                        }
                const std::uint32_t want = count == 4 ? (sum + 2) >> 2 : count == 2 ? (sum + 1) >> 1 : sum;
                ASSERT_EQ(std::uint32_t(at<T>(dst, x, y)), want) << x << "," << y;
            }
    });
}

TEST(RescaleHalving, ByteMeansMatchThePlainModelOnEveryRect) {
    expectThePlainModelsMeans<u8>(randomChannel<u8>(261, 133, 12));
}

// Also with samples at and next to both ends of the range, whose sums reach
// past 16 bits and whose means are the largest and smallest there are.
TEST(RescaleHalving, SixteenBitMeansMatchThePlainModelOnEveryRect) {
    expectThePlainModelsMeans<u16>(randomChannel<u16>(261, 133, 13));
    std::mt19937 rng(14);
    const u16 ends[4] = {0, 1, 65534, 65535};
    expectThePlainModelsMeans<u16>(channelFrom<u16>(261, 133, [&](int, int) { return ends[rng() % 4]; }));
}

// --- Method 2 ----------------------------------------------------------------

TEST(RescaleNearest, PixelCentreMapping) {
    struct Row {
        std::vector<u8> src;
        int dstWidth;
        std::vector<u8> expected;
    };
    const std::vector<Row> rows = {
        {{1, 2}, 4, {1, 1, 2, 2}},
        {{1, 2, 3, 4}, 2, {2, 4}},
        {{1, 2, 3}, 2, {1, 3}},
        {{1, 2, 3, 4, 5}, 5, {1, 2, 3, 4, 5}},
    };
    runCases(rows, [](const Row& r) {
        const DataChannel src = channelOf<u8>(int(r.src.size()), 1, r.src);
        DataChannel dst(r.dstWidth, 1, kTypeU8);
        ASSERT_TRUE(rescaleMethod2(dst, src, dst.rect(), src.rect(), nullptr));
        EXPECT_EQ(contents<u8>(dst), r.expected);
    });
}

TEST(RescaleNearest, ProgressCountsTheClippedTiles) {
    const DataChannel src = randomChannel<u8>(300, 300, 7);
    DataChannel dst(100, 70, kTypeU8);
    StepLog progress;
    ASSERT_TRUE(rescale(ScalingMethod::Nearest, dst, src, IRect(0, 0, 200, 200), src.rect(), &progress));
    EXPECT_EQ(progress.steps, (std::vector<int>{4096, 2304, 384, 216}));
    EXPECT_EQ(progress.totals, std::vector<int>(4, 7000));
}

TEST(RescaleNearest, UniformFootprintGivesTheConstantTile) {
    DataChannel src = randomChannel<u8>(256, 256, 8);
    const u8 v = 200;
    src.fill(IRect(0, 0, 128, 128), &v);
    DataChannel dst = randomChannel<u8>(128, 128, 9);
    ASSERT_TRUE(rescaleMethod2(dst, src, dst.rect(), src.rect(), nullptr));
    EXPECT_TRUE(dst.isTileUniform(0));
    EXPECT_EQ(dst.tileAt(0)->storedUniformState(), std::uint32_t(Tile::kUniform));
    EXPECT_EQ(at<u8>(dst, 10, 10), 200);
    EXPECT_FALSE(dst.isTileUniform(3));
}

TEST(RescaleNearest, SourceRectPastTheChannelLeavesThosePixels) {
    const DataChannel src = channelFrom<u8>(4, 1, [](int x, int) { return 10 * (x + 1); });
    DataChannel dst(8, 1, kTypeU8);
    const u8 five = 5;
    dst.fill(dst.rect(), &five);
    ASSERT_TRUE(rescaleMethod2(dst, src, dst.rect(), IRect(-2, 0, 6, 1), nullptr));
    EXPECT_EQ(contents<u8>(dst), (std::vector<u8>{5, 5, 10, 20, 30, 40, 5, 5}));
}

// --- Method 5 ----------------------------------------------------------------

TEST(RescaleBox, MeansOfBlocks) {
    struct Row {
        int w, h;
        std::vector<u8> src;
        int dw, dh;
        std::vector<u8> expected;
    };
    const std::vector<Row> rows = {
        {2, 1, {0, 1}, 1, 1, {1}},
        {2, 2, {1, 1, 2, 2}, 1, 1, {2}},
        {6, 1, {1, 2, 3, 10, 20, 31}, 2, 1, {2, 20}},
        {3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9}, 3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    runCases(rows, [](const Row& r) {
        const DataChannel src = channelOf<u8>(r.w, r.h, r.src);
        DataChannel dst(r.dw, r.dh, kTypeU8);
        ASSERT_TRUE(rescale(ScalingMethod::Box, dst, src, dst.rect(), src.rect(), nullptr));
        EXPECT_EQ(contents<u8>(dst), r.expected);
    });
}

// S.W = 10 onto 4 (fx = 3): the last column takes column 9 alone; S.W = 9
// onto 4: the last column has no source pixel and keeps its values. Both on
// the whole-channel body and on the general path (a sub-rect at an offset).
TEST(RescaleBox, RoundedUpFactorRunsPastTheSource) {
    for (int sw : {10, 9}) {
        const DataChannel whole = channelFrom<u16>(sw, 2, [](int x, int y) { return 100 * x + y; });
        const DataChannel offset = channelFrom<u16>(sw + 5, 4, [](int x, int y) { return 100 * (x - 3) + (y - 1); });
        for (bool general : {false, true}) {
            DataChannel dst(general ? 6 : 4, general ? 3 : 1, kTypeU16);
            const u16 keep = 4242;
            dst.fill(dst.rect(), &keep);
            const IRect d = general ? IRect(1, 1, 5, 2) : dst.rect();
            const IRect s = general ? IRect(3, 1, 3 + sw, 3) : whole.rect();
            ASSERT_TRUE(rescaleMethod5(dst, general ? offset : whole, d, s, nullptr));
            const int y = d.top;
            EXPECT_EQ(at<u16>(dst, d.left, y), u16((0 + 100 + 200) * 2 / 6 + 1)) << general;
            EXPECT_EQ(at<u16>(dst, d.left + 3, y), sw == 10 ? u16(901) : keep) << general;
        }
    }
}

TEST(RescaleBox, NarrowerSourceIsMethodTwo) {
    const DataChannel src = randomChannel<float>(50, 200, 10);
    DataChannel a(120, 70, kTypeF32), b(120, 70, kTypeF32);
    ASSERT_TRUE(rescaleMethod5(a, src, IRect(3, 2, 113, 62), IRect(0, 0, 50, 200), nullptr));
    ASSERT_TRUE(rescaleMethod2(b, src, IRect(3, 2, 113, 62), IRect(0, 0, 50, 200), nullptr));
    EXPECT_EQ(contents<float>(a), contents<float>(b));
}

// 90000 samples of 65535 pass 32 bits.
TEST(RescaleBox, LargeBlocksOfSixteenBitsDoNotWrap) {
    const u16 full = 65535;
    DataChannel src(300, 300, kTypeU16);
    src.fill(src.rect(), &full);
    const u16 almost = 65534;
    src.fill(IRect(0, 0, 1, 1), &almost);  // no uniform shortcut anywhere
    DataChannel dst(1, 1, kTypeU16);
    ASSERT_TRUE(reduceByFactor<u16>(dst, src, 300, 300, nullptr));
    EXPECT_EQ(at<u16>(dst, 0, 0), 65535);
    ASSERT_TRUE(rescaleMethod5(dst, src, IRect(0, 0, 1, 1), IRect(0, 0, 300, 299), nullptr));
    EXPECT_EQ(at<u16>(dst, 0, 0), 65535);
}

TEST(RescaleBox, EqualSizesCopyEveryType) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
        Kit::withType<Kit::TypeSet::Samples>(type, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            const DataChannel src = randomChannel<T>(90, 70, 11);
            DataChannel dst(100, 80, type);
            ASSERT_TRUE(rescaleMethod5(dst, src, IRect(5, 6, 75, 66), IRect(10, 3, 80, 63), nullptr));
            EXPECT_EQ(contents<T>(dst, IRect(5, 6, 75, 66)), contents<T>(src, IRect(10, 3, 80, 63)));
        });
    }
}

// Methods that reproduce a same-sized rect exactly, on a row longer than
// many tiles.
TEST(RescaleIdentity, LongRowCopiesExactly) {
    const DataChannel src = randomChannel<u8>(50000, 1, 12);
    for (ScalingMethod m : {ScalingMethod::Nearest, ScalingMethod::Bilinear, ScalingMethod::Bicubic, ScalingMethod::Box}) {
        DataChannel dst(50000, 1, kTypeU8);
        ASSERT_TRUE(rescale(m, dst, src, dst.rect(), src.rect(), nullptr));
        EXPECT_EQ(contents<u8>(dst), contents<u8>(src)) << int(m);
    }
}
