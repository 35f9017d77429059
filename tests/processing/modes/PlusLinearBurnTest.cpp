// The plus (Linear Dodge) and linear burn operators: their pinned values on
// the loop and the kernels, linear burn's loop in lanes against its
// per-pixel loop, the two modes as duals under the inversion, and their
// factories.

#include "BlendModeCases.h"

#include "processing/modes/LinearBurnBlend.h"
#include "processing/modes/PlusBlend.h"

#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

TEST(PlusBlend, PinnedValuesEightBit) {
    const BlendModeFactory p = &createDataProcessing_plus;
    checkPinned({
        {p, kU8, opaqueU8(100, 100), 1.0f, false, 200, 200},
        {p, kU8, opaqueU8(100, 200), 1.0f, false, 255, 255},
        {p, kU8, opaqueU8(255, 255), 1.0f, false, 255, 255},
        {p, kU8, opaqueU8(200, 100), 1.0f, true, 45, 45},
        {p, kU8, opaqueU8(100, 100), 1.0f, true, 0, 0},
        {p, kU8, opaqueU8(255, 255), 1.0f, true, 255, 255},
        {p, kU8, opaqueU8(0, 0), 1.0f, true, 0, 0},
        {p, kU8, opaqueU8(100, 100), 0.5f, false, 150, 150},
        // The sum is capped before it is weighted.
        {p, kU8, opaqueU8(100, 200), 0.5f, false, 178, 178},
        {p, kU8, {100, 128, 100, 128}, 1.0f, false, 134, 134},
        {p, kU8, {77, 0, 150, 200}, 1.0f, false, 150, 150},
        {p, kU8, {77, 200, 150, 0}, 1.0f, false, 77, 77},
        {p, kU8, {77, 0, 150, 0}, 1.0f, false, 77, 77},
        {p, kU8, {77, 0, 150, 0}, 1.0f, true, 77, 77},
        // q * 255 is exactly 76.5.
        {p, kU8, {243, 8, 66, 136}, 1.0f, false, 77, 76},
        {p, kU8IntoU16, opaqueU8(100, 50), 1.0f, false, 38550, 38550},
        {p, kU8IntoU16, opaqueU8(200, 100), 1.0f, true, 11565, 11565},
        {p, kU8IntoF32, opaqueU8(100, 50), 1.0f, false, 0.5882354, 0.5882354},
        // Transparent results keep x1: a 16-bit 128 and 129 give 0 in 8
        // bits, 1 under the inversion.
        {p, {-1, -2, -2, -2}, {128, 0, 7, 0}, 1.0f, false, 0, 0},
        {p, {-1, -2, -2, -2}, {129, 0, 7, 0}, 1.0f, false, 0, 0},
        {p, {-1, -2, -2, -2}, {128, 0, 7, 0}, 1.0f, true, 1, 1},
        {p, {-1, -2, -2, -2}, {129, 0, 7, 0}, 1.0f, true, 1, 1},
    });
}

TEST(PlusBlend, PinnedValuesSixteenBitAndFloat) {
    const BlendModeFactory p = &createDataProcessing_plus;
    const MemberCodes floatIntoU16{-2, -3, -3, -3};
    checkPinned({
        {p, kU16, opaqueU16(20000, 30000), 1.0f, false, 50000, 50000},
        {p, kU16, opaqueU16(40000, 30000), 1.0f, false, 65535, 65535},
        {p, kU16, opaqueU16(40000, 30000), 1.0f, true, 4465, 4465},
        {p, kU16, opaqueU16(20000, 30000), 0.5f, false, 35000, 35000},
        {p, kU16, {20000, 32768, 30000, 32768}, 1.0f, false, 33334, 33334},
        // q * 65535 is exactly 40790.5.
        {p, kU16, {40547, 65535, 9332, 1710}, 1.0f, false, 40791, 40790},
        {p, kU16IntoF32, opaqueU16(20000, 30000), 1.0f, false, 0.7629511, 0.7629511},
        // A negative float sum: the loop clamps it at 0, the kernels keep it.
        {p, kF32, {-0.5, 1.0, 0.2, 1.0}, 1.0f, false, 0.0, -0.300000012},
        // Transparent results keep x1, saturated into 16 bits.
        {p, floatIntoU16, {0.5, 0, 0.25, 0}, 1.0f, false, 32768, 32768},
        {p, floatIntoU16, {0.5, 0, 0.25, 0}, 1.0f, true, 32767, 32767},
        {p, floatIntoU16, {1.5, 0, 0.25, 0}, 1.0f, false, 65535, 65535},
        {p, floatIntoU16, {NAN, 0, 0.25, 0}, 1.0f, false, 0, 0},
        {p, floatIntoU16, {NAN, 0, 0.25, 0}, 1.0f, true, 65535, 65535},
    });
}

// The loop never stores a computed -0.0.
TEST(PlusBlend, LoopStoresNoNegativeZero) {
    const double v = blendElement(&createDataProcessing_plus, kF32, {-0.0, 0.5, -0.0, 0.5}, 1.0f, false, false);
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(std::signbit(v));
}

TEST(LinearBurnBlend, PinnedValues) {
    const BlendModeFactory b = &createDataProcessing_linear_burn;
    const float f3 = 0.3f, f7 = 0.7f;
    checkPinned({
        {b, kU16, opaqueU16(40000, 50000), 0.5f, false, 32233, 32233},
        {b, kU16, opaqueU16(20000, 30000), 1.0f, true, 50000, 50000},
        {b, kU16, {40000, 0, 50000, 65535}, 1.0f, false, 50000, 50000},
        {b, kU16, {40000, 65535, 50000, 0}, 1.0f, false, 40000, 40000},
        // fl(0.3) + fl(0.7) is exactly 1.
        {b, kF32, {f3, 1.0, f7, 1.0}, 1.0f, false, 0.0, 0.0},
        {b, kF32, {0.75, 1.0, 0.5, 1.0}, 1.0f, false, 0.25, 0.25},
        {b, kF32, {1.5, 1.0, 1.0, 1.0}, 1.0f, false, 1.0, 1.0},
    });
}

// Every opaque u8 pair: linear burn is max(0, x1 + x2 - 255), min(255, x1 +
// x2) under the inversion, which is plus on the stored values bit for bit.
TEST(LinearBurnBlend, OpaquePairsAndTheDualityWithPlus) {
    const OpaquePairs pairs = OpaquePairs::all();
    atEverySimdLevel([&] {
        for (bool kernelRuns : {true, false}) {
            SCOPED_TRACE(kernelRuns ? "runs of 4096" : "runs of 4095");
            const auto burn = pairs.run(&createDataProcessing_linear_burn, false, kernelRuns);
            const auto burnInverted = pairs.run(&createDataProcessing_linear_burn, true, kernelRuns);
            const auto plus = pairs.run(&createDataProcessing_plus, false, kernelRuns);
            int bad = 0;
            for (std::size_t i = 0; i < burn.size() && bad < 5; ++i) {
                const int sum = int(pairs.x1[i]) + int(pairs.x2[i]);
                if (burn[i] != std::max(0, sum - 255) || burnInverted[i] != std::min(255, sum) ||
                    burnInverted[i] != plus[i]) {
                    ++bad;
                    ADD_FAILURE() << "x1 " << int(pairs.x1[i]) << " x2 " << int(pairs.x2[i]) << ": burn "
                                  << int(burn[i]) << " inverted " << int(burnInverted[i]) << " plus "
                                  << int(plus[i]);
                }
            }
        }
    });
}

// Linear burn has no kernels: its rows at widths the kernels would take are
// the loop in lanes, which must store what the per-pixel loop stores, for
// every width from 1 to 67 and both settings of the inversion.
TEST(LinearBurnBlend, LoopInLanesEqualsThePerPixelLoop) {
    constexpr int kWidth = 67, kRows = 2;
    std::mt19937 rng(92);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> x1(64 * 4 * kRows), a1(x1.size()), x2(x1.size()), a2(x1.size());
    for (std::size_t i = 0; i < x1.size(); ++i) {
        x1[i] = std::uint8_t(byte(rng));
        x2[i] = std::uint8_t(byte(rng));
        a1[i] = std::uint8_t(i % 9 == 0 ? 0 : byte(rng));
        a2[i] = std::uint8_t(i % 7 == 0 ? 0 : byte(rng));
    }
    const BaseDataProcessing::ptr_t op = createDataProcessing_linear_burn(-1, -1, -1, -1, -1);
    auto& frame = dynamic_cast<Blend::CombinerBase&>(*op);
    atEverySimdLevel([&] {
        for (std::uint8_t invert : {0, 1}) {
            frame.invertColors = invert;
            for (float opacity : {1.0f, 0.45f}) {
                op->setOpacity(opacity);
                // The per-pixel loop: one element at a time.
                std::vector<std::uint8_t> one(x1.size(), 0);
                const int single[2] = {1, 1};
                for (std::size_t i = 0; i < std::size_t(64 * kRows); ++i)
                    op->process4(&one[i], &x1[i], &a1[i], &x2[i], &a2[i], single, 0);
                for (int width = 1; width <= kWidth; ++width) {
                    // One run of width elements, and width x 2 rows where
                    // the width fits a tile row.
                    for (int height : {1, kRows}) {
                        if (height > 1 && width > 64)
                            continue;
                        const int area[2] = {width, height};
                        std::vector<std::uint8_t> rows(x1.size(), 0);
                        op->process4(rows.data(), x1.data(), a1.data(), x2.data(), a2.data(), area, 0);
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                const std::size_t i = std::size_t(y) * 64 + x;
                                ASSERT_EQ(int(rows[i]), int(one[i]))
                                    << "area " << width << "x" << height << " element " << i << " invert "
                                    << int(invert) << " opacity " << opacity;
                            }
                    }
                }
            }
        }
    });
}

struct FactoryRow {
    const char* name;
    BlendModeFactory create;
    std::vector<int> unsupported;
    QString line;
};

TEST(PlusLinearBurnFactory, EveryCodeCombinationHasItsOwnMember) {
    const std::vector<NamedFactory> rows = {{"plus", &createDataProcessing_plus},
                                            {"linear_burn", &createDataProcessing_linear_burn}};
    runCases(rows, &checkEveryMember);
}

TEST(PlusLinearBurnFactory, UnsupportedCodesGiveNullAndOneCriticalLine) {
    const std::vector<FactoryRow> rows = {
        {"plus", &createDataProcessing_plus, {-1, -1, -1, -1, 0}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {"linear_burn", &createDataProcessing_linear_burn, {-2, -1, -1, -3, 0},
         "( -2, -1, -3 ) unsupported parameters type\n"},
        {"linear_burn", &createDataProcessing_linear_burn, {0, -1, -1, -1, -1},
         "( 0, -1, -1 ) unsupported parameters type\n"},
    };
    runCases(rows, [](const FactoryRow& f) {
        MessageCapture log("lib.ds", QtCriticalMsg);
        const std::vector<int>& c = f.unsupported;
        EXPECT_FALSE(f.create(c[0], c[1], c[2], c[3], c[4]));
        EXPECT_EQ(log.messages(), QStringList{f.line});
    });
}

TEST(PlusLinearBurnFactoryDeathTest, BackdropColourAndAlphaTypesMustAgree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_plus(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(createDataProcessing_linear_burn(-2, -1, -2, -3, -2), "Assert x1 channelType same as a1 channelType");
}

} // namespace
