// The soft light operator: its pinned values on the loop and the kernels in
// each of its three branches, the neutral layer colour one half, a computed
// negative value, and its factory.

#include "BlendModeCases.h"

#include "processing/modes/SoftLightBlend.h"

#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

TEST(SoftLightBlend, PinnedValues) {
    const BlendModeFactory s = &createDataProcessing_soft_light;
    checkPinned({
        // Darken branch, square-root branch (64 / 255 is above one quarter),
        // polynomial branch.
        {s, kU8, opaqueU8(64, 0), 1.0f, false, 16, 16},
        {s, kU8, opaqueU8(64, 255), 1.0f, false, 128, 128},
        {s, kU8, opaqueU8(64, 128), 1.0f, false, 64, 64},
        {s, kU8, opaqueU8(32, 255), 1.0f, false, 88, 88},
        {s, kU8, opaqueU8(128, 255), 1.0f, false, 181, 181},
        {s, kU8, opaqueU8(64, 0), 1.0f, true, 34, 34},
        {s, kU8, opaqueU8(64, 255), 1.0f, true, 112, 112},
        {s, kU8, opaqueU8(128, 255), 1.0f, true, 192, 192},
        {s, kU8, opaqueU8(0, 200), 1.0f, false, 0, 0},
        {s, kU8, opaqueU8(255, 0), 1.0f, false, 255, 255},
        {s, kU8, {100, 255, 200, 255}, 0.5f, false, 117, 117},
        {s, kU8, {10, 0, 90, 200}, 1.0f, false, 90, 90},
        // r * 255 is exactly 222.5.
        {s, kU8, {216, 139, 236, 61}, 1.0f, false, 223, 222},
        {s, kF32, opaqueF32(0.5, 0.75), 1.0f, false, floatBits(0x3F1A827A), floatBits(0x3F1A827A)},
        {s, kF32, opaqueF32(0.5, 0.25), 1.0f, false, 0.375, 0.375},
        {s, kF32, opaqueF32(0.2, 0.75), 1.0f, false, 0.32400003, 0.32400003},
    });
}

// Any non-zero inversion byte inverts.
TEST(SoftLightBlend, AnyNonZeroFlagByteInverts) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_soft_light(-1, -1, -1, -1, -1);
    auto& frame = dynamic_cast<Blend::CombinerBase&>(*op);
    std::vector<std::uint8_t> x1(16, 64), full(16, 255), x2(16, 0), d(16, 0);
    atEverySimdLevel([&] {
        for (int width : {1, 16}) {
            const int area[2] = {width, 1};
            frame.invertColors = 7;
            op->process4(d.data(), x1.data(), full.data(), x2.data(), full.data(), area, 0);
            EXPECT_EQ(int(d[0]), 34) << "width " << width;
        }
    });
}

// A layer colour of one half is neutral: every x1 in 0..1 comes back as it
// is, on both paths.
TEST(SoftLightBlend, HalfLayerLeavesTheBackdrop) {
    std::vector<PinnedCase> cases;
    for (int k = 0; k <= 64; ++k) {
        const double x1 = double(float(k / 64.0 + (k % 5) * 1e-3 * (k < 60)));
        cases.push_back({&createDataProcessing_soft_light, kF32, opaqueF32(x1, 0.5), 1.0f, false, x1, x1});
    }
    checkPinned(cases);
}

// Nothing clamps a computed value below 0 in a float destination; an
// integer one saturates it to 0.
TEST(SoftLightBlend, NegativeResultReachesFloatDestinations) {
    const StoredPixel px{8.4066549e-09, 0.99999899, 0.0, 0.99999994};
    for (bool group : {false, true}) {
        const double f = blendElement(&createDataProcessing_soft_light, kF32, px, 1.0f, false, group);
        EXPECT_LT(f, 0.0);
        EXPECT_NEAR(f, -3.87e-16, 0.05e-16);
        EXPECT_EQ(blendElement(&createDataProcessing_soft_light, {-1, -3, -3, -3}, px, 1.0f, false, group), 0.0);
        EXPECT_EQ(blendElement(&createDataProcessing_soft_light, {-2, -3, -3, -3}, px, 1.0f, false, group), 0.0);
    }
}

// The row entries under their own names: the kernels' value at the tie.
TEST(SoftLightRows, EntriesStoreTheKernelsValues) {
    if (!Kit::rowKernelTakes(16))
        GTEST_SKIP() << "no vector level";
    std::vector<std::uint8_t> x1(16, 216), a1(16, 139), x2(16, 236), a2(16, 61), d(16, 0);
    const int size[2] = {16, 1};
    Simd::softLightRows<-1, -1, -1, -1, -1>(size, 0, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), 1.0f);
    EXPECT_EQ(int(d[0]), 222);
    std::fill(d.begin(), d.end(), 0);
    Simd::softLightRowsImpl<-1, -1, -1, -1, -1>(size, 16, 0, d.data(), x1.data(), a1.data(), x2.data(), a2.data(),
                                                1.0f);
    EXPECT_EQ(int(d[15]), 222);
}

TEST(SoftLightFactory, CodesNullAndCriticalLine) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_soft_light(-1, -2, -2, -3, -1);
    ASSERT_TRUE(op);
    const int expected[] = {-1, -2, -2, -3, -1, 0};
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(op->channelType(i), expected[i]) << i;
    MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_soft_light(-4, -1, -1, -1, -1));
    EXPECT_EQ(log.messages(), QStringList{"( -4, -1, -1 ) unsupported parameters type\n"});
}

TEST(SoftLightFactoryDeathTest, BackdropColourAndAlphaTypesMustAgreeEvenForABadDestination) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_soft_light(-4, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

} // namespace
