// Black and white point, stretch, brightness table and local mean of the
// tone correction, and its per-pixel formulas.

#include "filters/shadowVexlor/ShadowVexlor.h"
#include "filters/shadowVexlor/ToneSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::fillChannel;
using ZelvoTest::makePlane;
using ZelvoTest::readChannel;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

} // namespace

TEST(ToneStatistics, HalfDarkHalfLightGrayGivesItsBinsAndStretchesToOneAndFullScale) {
    // On the scale of 1023, level 20 falls at 80.24 and level 200 at 802.35. The limits are read
    // back from the whole bins 80 and 802, so they come out as 19.94 and 199.91, slightly under
    // the two levels in the image.
    PixelPlane plane = makePlane<u8>(2, kTypeU8, 256, 256, [](int x, int, ChannelId) { return u8(x < 128 ? 20 : 200); });
    ShadowState state;
    ASSERT_TRUE(calc_stat(plane, state, nullptr));
    EXPECT_FLOAT_EQ(state.bottom, 80.0f / 1023.0f * 255.0f);
    EXPECT_FLOAT_EQ(state.top, 802.0f / 1023.0f * 255.0f);
    EXPECT_NEAR(state.bottom, 19.94f, 0.005f);
    EXPECT_NEAR(state.top, 199.91f, 0.005f);
    do_clip(plane, plane.rect(), nullptr, state.bottom, state.top);
    const std::vector<u8> out = readChannel<u8>(*plane.channel(1));
    // The expected 1 fits limits cut to whole levels for 8-bit data: with 19 and 199, level 20
    // gives (20 - 19) * 255 / 180 = 1.42, stored as 1. The fractional limits would give 0.08 and
    // so 0. Level 200 goes just past full scale, to 256.4, and saturates at 255.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[200], 255);
}

// The rows have 5402, 5461 and 5400 pixels, so the middle one sits just one pixel under the limit.
// The range must then be exactly 0 to the type's full scale, which is why the comparison has no
// tolerance.
TEST(ToneStatistics, FewerThan5462PixelsKeepTheFullRange) {
    struct Row { ChannelType type; float fs; int w, h; };
    ZelvoTest::runCases(std::vector<Row>{{kTypeU8, 255.0f, 73, 74}, {kTypeU16, 65535.0f, 5461, 1}, {kTypeF32, 1.0f, 60, 90}},
                        [](const Row& r) {
        PixelPlane plane(ChannelSet(2), r.type, QSize(r.w, r.h));
        plane.channelForWrite(1)->fill(IRect(0, 0, r.w / 2, r.h), nullptr);
        ShadowState state;
        ASSERT_TRUE(calc_stat(plane, state, nullptr));
        EXPECT_EQ(state.bottom, 0.0f);
        EXPECT_EQ(state.top, r.fs);
    });
}

TEST(ToneStatistics, FloatSamplesOutsideTheUnitRangeLandInTheEndBins) {
    // 10000 pixels: one is clipped at each end, so the ten outliers decide.
    PixelPlane plane = makePlane<float>(2, kTypeF32, 100, 100, [](int x, int y, ChannelId) {
        // Ten samples lie above the range and ten below it. If they were dropped instead of
        // counted in the last and first bin, both limits would end up near 0.5.
        return y == 0 && x < 10 ? 1.5f : (y == 1 && x < 10 ? -0.2f : 0.5f);
    });
    // Both start at -1, a value neither expected limit has, so outputs left unwritten fail the
    // test.
    float bottom = -1.0f, top = -1.0f;
    calc_mono_stat(*plane.channel(1), plane.rect(), bottom, top, nullptr);
    EXPECT_EQ(bottom, 0.0f);
    EXPECT_EQ(top, 1.0f);
}

TEST(ToneStatistics, LargeImagesAreMeasuredOnAReducedCopyWithOneStepPerChannel) {
    // 512 x 512 is counted whole (one step per channel at once); 513 x 512 is
    // reduced channel by channel. Either way the tile walk counts the tiles.
    struct Row { int w, h; };
    ZelvoTest::runCases(std::vector<Row>{{512, 512}, {513, 512}}, [](const Row& r) {
        // The row is multiplied by the channel id, so the channels hold different patterns and
        // each has values spread over the 8-bit range.
        PixelPlane plane = makePlane<u8>(28, kTypeU8, r.w, r.h, [](int x, int y, ChannelId id) { return u8((x + y * id) & 255); });
        ShadowState state;
        ProgressData progress;
        progress.setSteps(1000);
        ASSERT_TRUE(calc_stat(plane, state, &progress));
        // For 513 x 512 the scale is sqrt(262144 / 262656) = 0.99902, which cuts the size to 512 x
        // 511. The exact size matters because the tile count below is derived from it.
        const int reducedW = r.w * r.h > 262144 ? int(std::sqrt(262144.0 / (double(r.w) * r.h)) * r.w) : r.w;
        const int reducedH = r.w * r.h > 262144 ? int(std::sqrt(262144.0 / (double(r.w) * r.h)) * r.h) : r.h;
        // Three channel steps plus one step for each started 64 x 64 tile. Both rows give 8 * 8
        // tiles, as 511 still rounds up to 8, so the count is 67 with or without the reduction.
        EXPECT_EQ(progress.done(), 3 + ((reducedW + 63) / 64) * ((reducedH + 63) / 64));
        EXPECT_GT(state.top, state.bottom);
    });
}

// The message texts are part of the contract, so they are compared whole. Each FAIL returns from
// the test when a call does not throw, and an exception of a type other than logic_error is not
// caught here.
TEST(ToneStatistics, IndexedAndOtherSpacesThrowTheirTexts) {
    PixelPlane indexed(ChannelSet(4096), kTypeU8, QSize(8, 8));
    ShadowState state;
    try {
        calc_stat(indexed, state, nullptr);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in calc_stat");
    }
    try {
        do_clip(indexed, indexed.rect(), nullptr, 0.0f, 255.0f);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in do_clip");
    }
    // The table has the plane's size and the float type, which leaves the colour space as the
    // reason for the exception.
    DataChannel table(8, 8, kTypeF32);
    try {
        calc_rect_sum_lum(indexed, table, nullptr);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in calc_rect_sum_lum()");
    }
}

TEST(ToneStretch, RgbBelowTheBlackPointKeepsItsChromaAndGreyBecomesBlack) {
    PixelPlane plane = makePlane<u8>(28, kTypeU8, 2, 1, [](int x, int, ChannelId id) {
        // Pixel 0 is a neutral 50. Pixel 1 is red 90, green 40, blue 20, with a luma of about
        // 52.7, so both lie under the black point of 100.
        return x == 0 ? u8(50) : u8(id == 2 ? 90 : (id == 3 ? 40 : 20));
    });
    do_clip(plane, plane.rect(), nullptr, 100.0f, 200.0f);
    const u8 r = readChannel<u8>(*plane.channel(2))[1], g = readChannel<u8>(*plane.channel(3))[1],
             b = readChannel<u8>(*plane.channel(4))[1];
    EXPECT_EQ(readChannel<u8>(*plane.channel(2))[0], 0);
    EXPECT_EQ(readChannel<u8>(*plane.channel(3))[0], 0);
    // Cr is -1.63 + 45 - 16.75 = 26.63. With luma at 0, red becomes 1.402 * 26.63 = 37.3, while
    // green comes to about -12.7 and blue to about -32.7, so both saturate at 0. The tolerance of
    // 1 on red allows for rounding on the way.
    const float cr = -0.08131f * 20 + (0.5f * 90 - 0.41869f * 40);
    EXPECT_NEAR(r, std::lround(1.402f * cr), 1);  // luma 0, chroma kept
    EXPECT_EQ(g, 0);                              // negative, saturated
    EXPECT_EQ(b, 0);
}

TEST(ToneStretch, FlatImagesAreLeftAsTheyAreInEveryType) {
    // The rows cover equal limits, 8-bit limits that share a whole level (100.2 and 100.7, 7.5 and
    // 7.9) and a float pair with the top below the bottom. A stretch divides by the distance
    // between the limits, so without a usable distance the pixels must stay untouched.
    struct Row { ChannelType type; std::uint32_t mask; float bottom, top; };
    ZelvoTest::runCases(std::vector<Row>{{kTypeU8, 2, 100.0f, 100.0f}, {kTypeU8, 2, 100.2f, 100.7f},
                                         {kTypeU16, 28, 500.0f, 500.0f}, {kTypeF32, 3584, 0.4f, 0.4f},
                                         {kTypeF32, 28, 0.4f, 0.3f}, {kTypeU8, 28, 7.5f, 7.9f}},
                        [](const Row& r) {
        PixelPlane plane(ChannelSet(r.mask), r.type, QSize(70, 3));
        for (ChannelId id : ChannelSet(r.mask)) {
            const float v = 0.39f;
            const u8 v8 = 100;
            const u16 v16 = 500;
            // fill takes an untyped pointer, so the value behind it must have the channel's own
            // sample type. The casts give the branches of the conditional a common type.
            plane.channelForWrite(id)->fill(plane.rect(), r.type == kTypeU8 ? static_cast<const void*>(&v8)
                                                          : r.type == kTypeU16 ? static_cast<const void*>(&v16)
                                                                               : static_cast<const void*>(&v));
        }
        PixelPlane before(plane);
        do_clip(plane, plane.rect(), nullptr, r.bottom, r.top);
        for (ChannelId id : ChannelSet(r.mask)) {
            Detail::RectRegion diff;
            plane.channel(id)->diffTiles(*before.channel(id), diff);
            EXPECT_TRUE(diff.isEmpty()) << id;
        }
    });
}

TEST(ToneTable, EightBitTableIsTheIntegerPrefixSum) {
    // The largest possible sum is 150 * 130 * 255 = 4972500, below 2^24, so a float holds each
    // whole-number entry exactly. That is what allows the comparison without tolerance for the
    // gray and Lab masks.
    const int w = 150, h = 130;
    for (std::uint32_t mask : {2u, 28u, 3584u}) {
        SCOPED_TRACE(mask);
        PixelPlane plane = makePlane<u8>(mask, kTypeU8, w, h, [](int x, int y, ChannelId id) {
            return u8((x * 37 + y * 11 + int(id) * 5) % 256);
        });
        DataChannel table(w, h, kTypeF32);
        ASSERT_TRUE(calc_rect_sum_lum(plane, table, nullptr));
        const std::vector<float> t = readChannel<float>(table);
        std::vector<double> expected(std::size_t(w) * h, 0.0);
        for (int y = 0; y < h; ++y) {
            double rowSum = 0.0;
            for (int x = 0; x < w; ++x) {
                float v;
                // The offset repeats the fill above for the first channel of the mask: id 1 for
                // gray, 2 for red, 9 for Lab. For Lab only this channel enters the sum.
                const int a = (x * 37 + y * 11 + (mask == 28 ? 2 : (mask == 2 ? 1 : 9)) * 5) % 256;
                if (mask == 28) {
                    const float g = float((x * 37 + y * 11 + 15) % 256), b = float((x * 37 + y * 11 + 20) % 256);
                    v = 0.114f * b + (0.299f * float(a) + 0.587f * g);
                } else {
                    v = float(a);
                }
                rowSum += double(v);
                // An entry is the sum of its own row up to x plus the entry above it. For the gray
                // mask the first samples are 5 and 42, then 16 and 53, so entry (1, 1) is 69 + 47
                // = 116.
                expected[std::size_t(y) * w + x] = rowSum + (y > 0 ? expected[std::size_t(y - 1) * w + x] : 0.0);
            }
        }
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (mask == 28) {
                ASSERT_NEAR(t[i], expected[i], expected[i] * 1e-4 + 1e-3) << i;  // float luma sums drift
            } else {
                ASSERT_EQ(double(t[i]), expected[i]) << i;
            }
        }
    }
}

namespace {

// The mean as the block pass defines it, from an exact integer table: the
// differences of T at the window's corners over (xb - xa + 1)(yb - ya + 1).
std::vector<float> bruteMean(const std::vector<std::int64_t>& T, int w, int h, int r) {
    std::vector<float> out(std::size_t(w) * h);
    auto at = [&](int x, int y) { return T[std::size_t(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ya = std::max(y - r, 0), yb = std::min(y + r, h - 1);
            const int xa = std::max(x - r, 0), xb = std::min(x + r, w - 1);
            // Subtracting the entries at xa and ya themselves leaves columns xa + 1 to xb and rows
            // ya + 1 to yb in the sum, while the divisor below also counts xa and ya. Expected
            // values elsewhere in these tests rest on this definition.
            const std::int64_t s = (at(xb, yb) - at(xa, yb)) - (at(xb, ya) - at(xa, ya));
            out[std::size_t(y) * w + x] = float(s) / float((xb - xa + 1) * (yb - ya + 1));
        }
    return out;
}

// Builds the exact 64-bit counterpart of the float table, one running row sum at a time. The input
// must hold w * h values row by row, and rows must be handled top down because each one adds the
// finished row above.
std::vector<std::int64_t> prefix(const std::vector<int>& v, int w, int h) {
    std::vector<std::int64_t> t(v.size());
    for (int y = 0; y < h; ++y) {
        std::int64_t row = 0;
        for (int x = 0; x < w; ++x) {
            row += v[std::size_t(y) * w + x];
            t[std::size_t(y) * w + x] = row + (y > 0 ? t[std::size_t(y - 1) * w + x] : 0);
        }
    }
    return t;
}

} // namespace

TEST(ToneMean, MatchesTheWindowSumsWithItsDivisor) {
    // maxValue caps the samples so that the table total stays below 2^24: at most 7650000 for 200
    // x 150, and 4410000 for 2100 x 300 with 7. With 255 the widest image could reach 160650000,
    // where floats no longer hold every whole number.
    struct Row { int w, h, r, maxValue; };
    // Small values keep the float table exact, so the means must be equal.
    ZelvoTest::runCases(std::vector<Row>{{90, 70, 0, 255}, {90, 70, 1, 255}, {200, 150, 30, 255}, {2100, 300, 60, 7}},
                        [](const Row& c) {
        std::vector<int> v(std::size_t(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                v[std::size_t(y) * c.w + x] = (x * 131 + y * 71 + (x * y) % 13) % (c.maxValue + 1);
        PixelPlane plane(ChannelSet(2), kTypeU8, QSize(c.w, c.h));
        // The plane and the integer prefix sum are both fed from v, so the two ways to the mean
        // share nothing but their input.
        fillChannel<u8>(*plane.channelForWrite(1), [&](int x, int y) { return u8(v[std::size_t(y) * c.w + x]); });
        DataChannel table(c.w, c.h, kTypeF32), mean(c.w, c.h, kTypeF32);
        ASSERT_TRUE(calc_rect_sum_lum(plane, table, nullptr));
        ASSERT_TRUE(calc_avg(mean, table, c.r, nullptr));
        const std::vector<float> got = readChannel<float>(mean);
        const std::vector<float> want = bruteMean(prefix(v, c.w, c.h), c.w, c.h, c.r);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "pixel " << i % c.w << ", " << i / c.w;
        // With radius 0 the four corners are the same table entry, so the differences cancel and
        // the mean is 0 whatever the pixel holds.
        if (c.r == 0) {
            EXPECT_EQ(got[std::size_t(c.w) * 5 + 5], 0.0f);
        }
        if (c.r == 1) {
            // The pixel under test is (11, 11). Its window runs from 10 to 12, the sum takes
            // columns and rows 11 and 12, and these four samples are divided by 3 * 3.
            const int x = 10, y = 10;
            const int s = v[std::size_t(y + 1) * c.w + x + 1] + v[std::size_t(y + 1) * c.w + x + 2] +
                          v[std::size_t(y + 2) * c.w + x + 1] + v[std::size_t(y + 2) * c.w + x + 2];
            EXPECT_FLOAT_EQ(got[std::size_t(y + 1) * c.w + x + 1], float(s) / 9.0f);
        }
    });
}

TEST(ToneMean, UniformImageInsideAndAtTheLeftEdge) {
    PixelPlane plane(ChannelSet(2), kTypeU8, QSize(200, 200));
    const u8 v = 100;
    plane.channelForWrite(1)->fill(plane.rect(), &v);
    DataChannel table(200, 200, kTypeF32), mean(200, 200, kTypeF32);
    ASSERT_TRUE(calc_rect_sum_lum(plane, table, nullptr));
    ASSERT_TRUE(calc_avg(mean, table, 30, nullptr));
    const std::vector<float> got = readChannel<float>(mean);
    // Away from the edges the sum covers 60 x 60 pixels and the divisor is 61 * 61, so a uniform
    // 100 gives 360000 / 3721 = 96.748.
    EXPECT_NEAR(got[100 * 200 + 100], 96.74819f, 1e-4f);
    // Left edge, x = 5: 35 columns summed over x + r + 1 = 36, 60 rows over 61.
    EXPECT_NEAR(got[100 * 200 + 5], 100.0f * 35.0f * 60.0f / (36.0f * 61.0f), 1e-3f);
}

TEST(TonePixel, ShadowOfAHundredPercentOnADarkNeighbourhood) {
    SL_Param params[HueCount];
    params[ColorGray] = SL_Param{1.0f, 0.0f};
    const float d = deltaY(63.0f, params[ColorGray], 255.0f);
    EXPECT_FLOAT_EQ(d, 102.0f);
    // The pixel rises by 51, half of the computed 102. The plane run below must reach the same 115
    // from a mean of 60, and its black pixels must stay 0 although their neighbourhood gets the
    // same lift.
    EXPECT_EQ(changePixelGray(64.0f, d, 255.0f, true), 115.0f);
    PixelPlane plane = makePlane<u8>(2, kTypeU8, 3, 1, [](int x, int, ChannelId) { return u8(x == 0 ? 64 : 0); });
    DataChannel avg(3, 1, kTypeF32);
    const float a = 60.0f;
    avg.fill(avg.rect(), &a);
    ASSERT_TRUE(SL_process_plain(plane, avg, plane.rect(), params, false, nullptr));
    EXPECT_EQ(readChannel<u8>(*plane.channel(1)), (std::vector<u8>{115, 0, 0}));
}

TEST(TonePixel, BlackStaysBlackForAnyAmounts) {
    SL_Param params[HueCount];
    for (SL_Param& p : params)
        p = SL_Param{2.0f, 1.5f};
    // The means take the curve at its dark end, in the middle and at full scale, so black has to
    // hold whatever the size or sign of the change.
    for (float avg : {0.0f, 100.0f, 255.0f}) {
        const float d = deltaY(avg, params[0], 255.0f);
        EXPECT_EQ(changePixelGray(0.0f, d, 255.0f, true), 0.0f);
        float r = 0, g = 0, b = 0;
        changePixelRGB(r, g, b, d, 255.0f, true);
        EXPECT_EQ(r + g + b, 0.0f);
    }
}

TEST(TonePixel, BasketWeights) {
    struct Row { float r, g, b; int first, second; float w0, w1; };
    // Pure red sits on basket 0. The colour (0.5, 1, 0) has a hue of 90 degrees, halfway between
    // yellow at 60 and green at 120, so baskets 1 and 2 get half each. Grey and black have no hue,
    // and both weights must be 0.
    ZelvoTest::runCases(std::vector<Row>{{1, 0, 0, 0, 1, 1.0f, 0.0f},
                                         {0.5f, 1, 0, 1, 2, 0.5f, 0.5f},
                                         {0.3f, 0.3f, 0.3f, 0, 0, 0.0f, 0.0f},
                                         {0, 0, 0, 0, 0, 0.0f, 0.0f}},
                        [](const Row& c) {
        const BasketWeights w = calc_basket_weights(c.r, c.g, c.b);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.second, c.second);
        EXPECT_NEAR(w.firstWeight, c.w0, 1e-6f);
        EXPECT_NEAR(w.secondWeight, c.w1, 1e-6f);
    });
}

TEST(TonePixel, NeutralColoursTakeTheGreyBasketAndEightBitLabIsAlmostGrey) {
    SL_Param params[HueCount];
    for (int i = 0; i < HueCount; ++i)
        params[i] = SL_Param{float(i) * 0.1f, 0.0f};
    // Each basket has its own amount, so a result tells which baskets were used. The grey entry
    // must be set after the loop, which would otherwise overwrite it.
    params[ColorGray] = SL_Param{1.0f, 0.5f};
    EXPECT_EQ(calcParamRGB(0.4f, 0.4f, 0.4f, params).nShadowAmount, 1.0f);
    EXPECT_EQ(calcParamLAB(0.5f, 0.5f, 1.0f, params).nLightAmount, 0.5f);
    SL_Param grey[HueCount];
    grey[ColorGray] = SL_Param{1.0f, 0.0f};
    // Level 128 of 255 is 0.50196, not the neutral 0.5, so a small share goes to the hue baskets
    // and grey keeps 0.98441.
    EXPECT_NEAR(calcParamLAB(128.0f, 128.0f, 255.0f, grey).nShadowAmount, 0.98441f, 1e-5f);
    // Saturated red takes basket 0 alone.
    EXPECT_FLOAT_EQ(calcParamRGB(1.0f, 0.0f, 0.0f, params).nShadowAmount, 0.0f);
    // Baskets 1 and 2 have the amounts 0.1 and 0.2 and share this colour equally: 0.5 * 0.1 + 0.5
    // * 0.2 = 0.15.
    EXPECT_FLOAT_EQ(calcParamRGB(0.5f, 1.0f, 0.0f, params).nShadowAmount, 0.15f);
}

TEST(TonePixel, UnknownSpacesAndTypesThrowTheirTexts) {
    SL_Param params[HueCount];
    PixelPlane cmyk(ChannelSet(480), kTypeU8, QSize(4, 4));
    DataChannel avg(4, 4, kTypeF32);
    try {
        SL_process_plain(cmyk, avg, cmyk.rect(), params, false, nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in SL_process_plain");
    }
    // Gray is a known colour space, so here the 64-bit float type alone causes the exception.
    PixelPlane wide(ChannelSet(2), kTypeF64, QSize(4, 4));
    try {
        SL_process_plain(wide, avg, wide.rect(), params, false, nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "unexpected channel type in SL_process_plain");
    }
}

TEST(TonePixel, NanFloatSamplesStayWithinTheBaskets) {
    SL_Param params[HueCount];
    for (int i = 0; i < HueCount; ++i)
        params[i] = SL_Param{float(i) * 0.1f, 0.05f};
    const float nan = std::nanf("");
    const SL_Param rgb = calcParamRGB(nan, 0.2f, 0.3f, params);
    const SL_Param lab = calcParamLAB(nan, 0.7f, 1.0f, params);
    // Comparisons with NaN are false, so a basket picked from such a sample could be any index.
    // The result may be NaN itself, but a number must lie within the range of the amounts set
    // above.
    EXPECT_TRUE(std::isnan(rgb.nShadowAmount) || (rgb.nShadowAmount >= 0.0f && rgb.nShadowAmount <= 0.6f));
    EXPECT_TRUE(std::isnan(lab.nShadowAmount) || (lab.nShadowAmount >= 0.0f && lab.nShadowAmount <= 0.6f));
    PixelPlane plane = makePlane<float>(28, kTypeF32, 4, 4, [&](int x, int, ChannelId id) { return x == 1 && id == 2 ? nan : 0.4f; });
    DataChannel avg(4, 4, kTypeF32);
    ASSERT_TRUE(SL_process_plain(plane, avg, plane.rect(), params, true, nullptr));
    // NaN fails both comparisons, so this also requires that the NaN sample in column 1 comes out
    // as a number from 0 to 1.
    for (float v : readChannel<float>(*plane.channel(2)))
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
}
