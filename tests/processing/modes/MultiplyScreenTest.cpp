// The multiply and screen operators: their pinned values on the loop and the
// kernels, the two modes as each other's duals under the inversion, and
// their factories.

#include "BlendModeCases.h"

#include "processing/modes/MultiplyBlend.h"
#include "processing/modes/ScreenBlend.h"

#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

TEST(ScreenBlend, PinnedValues) {
    const BlendModeFactory s = &createDataProcessing_screen;
    const StoredPixel p200{200, 255, 100, 255};
    const StoredPixel tie{135, 2, 0, 30};
    checkPinned({
        {s, kU8, {100, 255, 50, 255}, 1.0f, false, 130, 130},
        {s, kU8, {100, 255, 50, 255}, 1.0f, true, 20, 20},
        {s, kU8, {100, 128, 50, 128}, 1.0f, false, 94, 94},
        {s, kU8, {100, 128, 50, 128}, 1.0f, true, 56, 56},
        {s, kU8, {100, 255, 50, 255}, 0.5f, false, 115, 115},
        {s, kU8, {100, 255, 50, 255}, 0.5f, true, 60, 60},
        {s, kU8, p200, 1.0f, false, 222, 222},
        {s, kU8, p200, 1.0f, true, 78, 78},
        {s, kU8IntoU16, p200, 1.0f, false, 56943, 56943},
        {s, kU8IntoU16, p200, 1.0f, true, 20157, 20157},
        {s, kU8IntoF32, p200, 1.0f, false, 0.8688967, 0.8688967},
        {s, kU8IntoF32, p200, 1.0f, true, 0.30757397, 0.30757397},
        // q * F is exactly 8.5 and 2184.5: the loop rounds up, the kernels
        // to even.
        {s, kU8, tie, 1.0f, false, 9, 8},
        {s, kU8IntoU16, tie, 1.0f, false, 2185, 2184},
        // A full-scale colour under partial alphas is not full scale.
        {s, kU16, {65535, 32768, 0, 32768}, 1.0f, false, 43690, 43690},
        {s, kF32, {0.5, 0.5, 0.5, 0.5}, 1.0f, false, 0.5833333, 0.5833333},
        {s, kF32, {0.5, 0.5, 0.5, 0.5}, 1.0f, true, 0.4166667, 0.4166667},
        {s, kF32, {0.5, 0.5, 0.5, 0.5}, 0.5f, false, 0.55, 0.55},
        // A full backdrop at full alpha is full scale whatever the layer.
        {s, kU8, {255, 255, 0, 37}, 0.3f, false, 255, 255},
        // Transparent results keep x1, a 16-bit 128 going to 0 (1 with the
        // inversion) in 8 bits.
        {s, {-1, -2, -2, -2}, {128, 0, 999, 0}, 1.0f, false, 0, 0},
        {s, {-1, -2, -2, -2}, {128, 0, 999, 0}, 1.0f, true, 1, 1},
    });
}

TEST(MultiplyBlend, PinnedValues) {
    const BlendModeFactory m = &createDataProcessing_multiply;
    checkPinned({
        {m, kU8, {200, 255, 100, 255}, 1.0f, false, 78, 78},
        {m, kU8, {200, 255, 100, 255}, 1.0f, true, 222, 222},
        {m, kU8, {200, 255, 100, 255}, 0.5f, false, 139, 139},
        {m, kU8, {200, 128, 100, 128}, 1.0f, false, 126, 126},
        {m, kU8, {200, 0, 100, 255}, 1.0f, false, 100, 100},
        {m, kU16, {32768, 65535, 32768, 65535}, 1.0f, false, 16384, 16384},
        {m, kU16, {40000, 65535, 20000, 65535}, 1.0f, false, 12207, 12207},
        {m, kU16, {40000, 65535, 20000, 65535}, 1.0f, true, 47793, 47793},
        {m, kU16, {65535, 65535, 0, 65535}, 0.5f, false, 32768, 32768},
        // q * 65535 is exactly 38852.5.
        {m, kU16, {43472, 65535, 58571, 65535}, 1.0f, false, 38853, 38852},
        {m, kU8IntoU16, {128, 255, 128, 255}, 1.0f, false, 16513, 16513},
        {m, kU8IntoF32, {128, 255, 128, 255}, 1.0f, false, 0.25196466, 0.25196466},
        // Alphas outside 0..1: ar = -1, co = -2, so co < ar and q = 2.
        {m, kF32, {0.5, 3.0, 0.5, 2.0}, 1.0f, false, 2.0, 2.0},
        // Transparent results keep x1: a 16-bit 33282 gives 129 in 8 bits.
        {m, {-1, -2, -2, -2}, {33282, 0, 5, 0}, 1.0f, false, 129, 129},
        // Floats into 8 bits saturate: a kept 1.5 is full scale, and a
        // negative layer colour over a transparent backdrop gives 0.
        {m, {-1, -3, -3, -3}, {1.5, 0, 0.25, 0}, 1.0f, false, 255, 255},
        {m, {-1, -1, -3, -3}, {100, 0, -0.5, 1.0}, 1.0f, false, 0, 0},
        // A NaN layer colour: the loop divides (0), the kernels take full
        // scale.
        {m, {-1, -3, -3, -3}, {0.5, 1.0, NAN, 1.0}, 1.0f, false, 0, 255},
    });
}

// An opaque white layer leaves every backdrop as it is; so does black under
// the inversion (its complement is white).
TEST(MultiplyBlend, NeutralLayerKeepsEveryBackdrop) {
    std::vector<PinnedCase> cases;
    for (int x1 = 0; x1 < 256; ++x1) {
        cases.push_back({&createDataProcessing_multiply, kU8, {double(x1), 255, 255, 255}, 1.0f, false, double(x1),
                         double(x1)});
        cases.push_back(
            {&createDataProcessing_multiply, kU8, {double(x1), 255, 0, 255}, 1.0f, true, double(x1), double(x1)});
    }
    checkPinned(cases);
}

// Multiply on the complements is screen on the stored values, and screen on
// the complements is multiply, within 1 for every opaque u8 pair on both
// paths.
TEST(MultiplyScreenDuality, EachModeInvertedIsTheOther) {
    const OpaquePairs pairs = OpaquePairs::all();
    atEverySimdLevel([&] {
        for (bool kernelRuns : {true, false}) {
            SCOPED_TRACE(kernelRuns ? "runs of 4096" : "runs of 4095");
            const auto multiply = pairs.run(&createDataProcessing_multiply, false, kernelRuns);
            const auto screen = pairs.run(&createDataProcessing_screen, false, kernelRuns);
            const auto multiplyInverted = pairs.run(&createDataProcessing_multiply, true, kernelRuns);
            const auto screenInverted = pairs.run(&createDataProcessing_screen, true, kernelRuns);
            int bad = 0;
            for (std::size_t i = 0; i < multiply.size() && bad < 5; ++i) {
                if (std::abs(int(multiplyInverted[i]) - int(screen[i])) > 1 ||
                    std::abs(int(screenInverted[i]) - int(multiply[i])) > 1) {
                    ++bad;
                    ADD_FAILURE() << "x1 " << int(pairs.x1[i]) << " x2 " << int(pairs.x2[i]) << ": multiply "
                                  << int(multiply[i]) << " screen " << int(screen[i]) << " inverted "
                                  << int(multiplyInverted[i]) << ", " << int(screenInverted[i]);
                }
            }
        }
    });
}

const std::vector<NamedFactory> kFactories = {{"multiply", &createDataProcessing_multiply},
                                            {"screen", &createDataProcessing_screen}};

TEST(MultiplyScreenFactory, EveryCodeCombinationHasItsOwnMember) {
    runCases(kFactories, &checkEveryMember);
}

TEST(MultiplyScreenFactory, UnsupportedCodesGiveNullAndOneCriticalLine) {
    runCases(kFactories, [](const NamedFactory& f) {
        MessageCapture log("lib.ds", QtCriticalMsg);
        EXPECT_FALSE(f.create(-4, -1, -1, -1, -1));
        EXPECT_FALSE(f.create(-1, -1, -1, -1, 0));
        EXPECT_EQ(log.messages(), (QStringList{"( -4, -1, -1 ) unsupported parameters type\n",
                                               "( -1, -1, -1 ) unsupported parameters type\n"}));
    });
}

TEST(MultiplyScreenFactoryDeathTest, BackdropColourAndAlphaTypesMustAgree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_multiply(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(createDataProcessing_screen(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

} // namespace
