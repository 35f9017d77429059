#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

using namespace ZelvoTest;

namespace {

using u8 = std::uint8_t;

PixelPlane planeOf(const std::vector<std::pair<ChannelId, DataChannel>>& channels) {
    PixelPlane p;
    for (const auto& c : channels)
        p.setChannel(c.first, c.second);
    return p;
}

} // namespace

TEST(RescaleSumming, RowsReduceByCoveredArea) {
    struct Row {
        std::vector<u8> src;
        int dw;
        std::vector<u8> expected;
    };
    const std::vector<Row> rows = {
        {{0, 100, 200, 40}, 2, {50, 120}},
        {{30, 60, 90}, 2, {40, 80}},
        {{10, 20, 30, 40, 50}, 1, {30}},
    };
    runCases(rows, [](const Row& r) {
        const PixelPlane src = planeOf({{kChannelGray, channelOf<u8>(int(r.src.size()), 1, r.src)}});
        PixelPlane dst(src.pixelFormat(), QSize(r.dw, 1));
        rescaleSumming<u8>(src, dst, nullptr, false);
        EXPECT_EQ(contents<u8>(*dst.channel(kChannelGray)), r.expected);
    });
}

TEST(RescaleSumming, ColourIsWeightedByAlpha) {
    const PixelPlane src = planeOf({{kChannelRed, channelOf<u8>(2, 1, {200, 50})},
                                    {kChannelGreen, channelOf<u8>(2, 1, {10, 250})},
                                    {kChannelAlpha, channelOf<u8>(2, 1, {255, 0})}});
    PixelPlane dst(src.pixelFormat(), QSize(1, 1));
    rescaleSumming<u8>(src, dst, nullptr, false);
    EXPECT_EQ(pixel<u8>(*dst.channel(kChannelAlpha), 0, 0), 128);  // 127.5 rounded
    EXPECT_EQ(pixel<u8>(*dst.channel(kChannelRed), 0, 0), 200);
    EXPECT_EQ(pixel<u8>(*dst.channel(kChannelGreen), 0, 0), 10);

    // Where every source pixel is transparent the colour is 0.
    const PixelPlane clear = planeOf({{kChannelRed, channelOf<u8>(4, 1, {200, 50, 7, 9})},
                                      {kChannelAlpha, channelOf<u8>(4, 1, {255, 255, 0, 0})}});
    PixelPlane half(clear.pixelFormat(), QSize(2, 1));
    rescaleSumming<u8>(clear, half, nullptr, false);
    EXPECT_EQ(contents<u8>(*half.channel(kChannelRed)), (std::vector<u8>{125, 0}));
}

TEST(RescaleSumming, UniformChannelsAreFilledAndNotCounted) {
    DataChannel opaque(300, 200, kTypeU8);
    const u8 full = 255;
    opaque.fill(opaque.rect(), &full);
    const PixelPlane src = planeOf({{kChannelRed, randomChannel<u8>(300, 200, 40)},
                                    {kChannelGreen, randomChannel<u8>(300, 200, 41)},
                                    {kChannelAlpha, opaque}});
    PixelPlane dst(src.pixelFormat(), QSize(100, 70));
    StepLog progress;
    rescaleSumming<u8>(src, dst, &progress, false);
    // 2 x 2 destination tiles, two channels left; a uniform alpha is no alpha.
    EXPECT_EQ(progress.steps, std::vector<int>(8, 1));
    EXPECT_EQ(progress.totals, std::vector<int>(8, 8));
    u8 v = 0;
    EXPECT_TRUE(dst.channel(kChannelAlpha)->isUniform(&v));
    EXPECT_EQ(v, 255);
}

TEST(RescaleSumming, FloatsAboveOneAreLimitedOnlyWhenAsked) {
    for (bool clamp : {false, true}) {
        const PixelPlane src = planeOf({{kChannelGray, channelOf<float>(2, 1, {1.25f, 1.5f})}});
        PixelPlane dst(src.pixelFormat(), QSize(1, 1));
        rescaleSumming<float>(src, dst, nullptr, clamp);
        EXPECT_EQ(pixel<float>(*dst.channel(kChannelGray), 0, 0), clamp ? 1.0f : 1.375f);
    }
}

TEST(RescaleSumming, SkipsChannelsTheDestinationCannotTake) {
    const PixelPlane src = planeOf({{kChannelRed, randomChannel<u8>(20, 20, 42)},
                                    {kChannelGreen, randomChannel<u8>(20, 20, 43)},
                                    {kChannelBlue, randomChannel<std::uint16_t>(20, 20, 44)}});
    PixelPlane dst(PixelFormat(), QSize(10, 10));
    dst.setChannelType(kChannelRed, kTypeU8);
    dst.setChannelType(kChannelBlue, kTypeU8);
    MessageCapture log("lib.ds", QtWarningMsg);
    rescaleSumming<u8>(src, dst, nullptr, false);
    EXPECT_EQ(log.count(), 2);  // Green is missing, Blue is 16-bit in the source
    EXPECT_FALSE(dst.channel(kChannelRed)->isUniform(nullptr));
    EXPECT_TRUE(dst.channel(kChannelBlue)->isUniform(nullptr));
    EXPECT_FALSE(dst.hasChannel(kChannelGreen));
}

TEST(RescaleSumming, OnePixelIsTheMeanOfTheWholeSource) {
    const DataChannel c = randomChannel<float>(150, 90, 45);
    const PixelPlane src = planeOf({{kChannelGray, c}});
    PixelPlane dst(src.pixelFormat(), QSize(1, 1));
    rescaleSumming<float>(src, dst, nullptr, true);
    double sum = 0;
    for (float v : contents<float>(c))
        sum += v;
    EXPECT_NEAR(pixel<float>(*dst.channel(kChannelGray), 0, 0), sum / (150 * 90), 1e-4);
}
