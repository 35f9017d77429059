// Colour dodge and colour burn: their stored values on both paths, lanes of
// different forms side by side in one group, the duality of the two under
// the inversion, and their factories.

#include "BlendValueCases.h"

#include "processing/modes/ColorBurnBlend.h"
#include "processing/modes/ColorDodgeBlend.h"

#include "support/MessageCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Builds colour dodge and colour burn operators through their factories and compares what they
// store with fixed tables, with each other and with formulas in double. Sample types travel as
// codes, -1 for u8, -2 for u16 and -3 for f32, and a factory takes those of d, x1, a1, x2 and a2
// in that order. The tables give the loop and the kernel separate expected values, because the two
// can round differently. The last two tests cover codes that the factories refuse.
constexpr BlendFactory kDodge = &createDataProcessing_color_dodge;
constexpr BlendFactory kBurn = &createDataProcessing_color_burn;

// Dodge divides the backdrop by the complement of the layer: 64 over 128 gives 64 / 127 * 255 =
// 128.5, stored as 129. Inversion complements both inputs and the result, so 200 over 128 becomes
// 55 / 128 * 255 = 109.6, or 110, and is stored as 145. The tie into u16 is 65535 / 30 = 2184.5,
// which the loop rounds up to 2185 and the kernel to the even 2184.
TEST(BlendModeColorDodge, StoredValues) {
    // {name, factory, d, x1, x2, a2, x1, a1, x2, a2, opacity, invert, loop, kernel}
    runValueCases({
        {"64 over 128", kDodge, -1, -1, -1, -1, 64, 255, 128, 255, 1.0f, false, 129, 129},
        {"saturated", kDodge, -1, -1, -1, -1, 200, 255, 128, 255, 1.0f, false, 255, 255},
        {"black under white", kDodge, -1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 0, 0},
        {"full dodge", kDodge, -1, -1, -1, -1, 1, 255, 255, 255, 1.0f, false, 255, 255},
        {"black layer", kDodge, -1, -1, -1, -1, 100, 255, 0, 255, 1.0f, false, 100, 100},
        {"black backdrop", kDodge, -1, -1, -1, -1, 0, 255, 128, 255, 1.0f, false, 0, 0},
        {"equal 100", kDodge, -1, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 165, 165},
        {"equal 128", kDodge, -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 255, 255},
        {"layer alpha 128", kDodge, -1, -1, -1, -1, 64, 255, 128, 128, 1.0f, false, 96, 96},
        {"opacity .5", kDodge, -1, -1, -1, -1, 64, 255, 128, 255, 0.5f, false, 96, 96},
        {"full dodge at .5", kDodge, -1, -1, -1, -1, 1, 255, 255, 255, 0.5f, false, 128, 128},
        {"transparent backdrop", kDodge, -1, -1, -1, -1, 64, 0, 128, 255, 1.0f, false, 128, 128},
        {"inverted 64 over 128", kDodge, -1, -1, -1, -1, 64, 255, 128, 255, 1.0f, true, 0, 0},
        {"inverted 200 over 128", kDodge, -1, -1, -1, -1, 200, 255, 128, 255, 1.0f, true, 145, 145},
        {"u8 into u16", kDodge, -2, -1, -1, -1, 64, 255, 128, 255, 1.0f, false, 33026, 33026},
        {"u16", kDodge, -2, -2, -2, -2, 16384, 65535, 32768, 65535, 1.0f, false, 32769, 32768},
        {"tie into u16", kDodge, -2, -1, -1, -1, 5, 255, 105, 255, 1.0f, false, 2185, 2184},
        {"f32", kDodge, -3, -3, -3, -3, 0.25, 0.5, 0.5, 0.5, 1.0f, false, 0.41666666, 0.41666666},
        {"f32 inverted", kDodge, -3, -3, -3, -3, 0.25, 0.5, 0.5, 0.5, 1.0f, true, 0.25, 0.25},
        {"f32 below 0", kDodge, -3, -3, -3, -3, -0.5, 1.0, 0.5, 1.0, 1.0f, false, -1.0, -1.0},
    });
}

// Burn divides the complement of the backdrop by the layer and complements the quotient: 200 over
// 100 gives 1 - 55 / 100 = 0.45, stored as 115. A white backdrop wins over a black layer, so 255
// over 0 stays 255 whereas 254 over 0 drops to 0. The last two rows repeat the first with a u16
// and an f32 layer; 25700 / 65535 equals 100 / 255, so 115 must come out again.
TEST(BlendModeColorBurn, StoredValues) {
    runValueCases({
        {"200 over 100", kBurn, -1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 115, 115},
        {"opacity .5", kBurn, -1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 157, 157},
        {"alphas 128", kBurn, -1, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 138, 138},
        {"equal 128", kBurn, -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 2, 2},
        {"white layer", kBurn, -1, -1, -1, -1, 10, 255, 255, 255, 1.0f, false, 10, 10},
        {"white backdrop, black layer", kBurn, -1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 255, 255},
        {"254, black layer", kBurn, -1, -1, -1, -1, 254, 255, 0, 255, 1.0f, false, 0, 0},
        {"white backdrop, layer 1", kBurn, -1, -1, -1, -1, 255, 255, 1, 255, 1.0f, false, 255, 255},
        {"inverted", kBurn, -1, -1, -1, -1, 55, 255, 155, 255, 1.0f, true, 140, 140},
        {"transparent backdrop", kBurn, -1, -1, -1, -1, 200, 0, 100, 255, 1.0f, false, 100, 100},
        {"equal 200", kBurn, -1, -1, -1, -1, 200, 255, 200, 255, 1.0f, false, 185, 185},
        {"200 over 128", kBurn, -1, -1, -1, -1, 200, 255, 128, 255, 1.0f, false, 145, 145},
        {"200 over 128 at .5", kBurn, -1, -1, -1, -1, 200, 255, 128, 255, 0.5f, false, 173, 173},
        {"192 over 128", kBurn, -1, -1, -1, -1, 192, 255, 128, 255, 1.0f, false, 129, 129},
        {"192 over 64", kBurn, -1, -1, -1, -1, 192, 255, 64, 255, 1.0f, false, 4, 4},
        {"u16 49151", kBurn, -2, -2, -2, -2, 49151, 65535, 32768, 65535, 1.0f, false, 32768, 32768},
        {"u16 32768", kBurn, -2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, false, 2, 2},
        {"u16 32767", kBurn, -2, -2, -2, -2, 32767, 65535, 32768, 65535, 1.0f, false, 0, 0},
        {"u16 49151 at .5", kBurn, -2, -2, -2, -2, 49151, 65535, 32768, 65535, 0.5f, false, 40959, 40959},
        {"u16 32768 at .5", kBurn, -2, -2, -2, -2, 32768, 65535, 32768, 65535, 0.5f, false, 16385, 16385},
        {"u8 into u16", kBurn, -2, -1, -1, -1, 200, 255, 200, 255, 1.0f, false, 47513, 47513},
        {"u8 into f32", kBurn, -3, -1, -1, -1, 200, 255, 200, 255, 1.0f, false, 0.725000143, 0.725000143},
        {"f32 .75 over .5", kBurn, -3, -3, -3, -3, 0.75, 1.0, 0.5, 1.0, 1.0f, false, 0.5, 0.5},
        {"f32 .5 over .5", kBurn, -3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, false, 0.0, 0.0},
        {"f32 .75 over .5 at .5", kBurn, -3, -3, -3, -3, 0.75, 1.0, 0.5, 1.0, 0.5f, false, 0.625, 0.625},
        {"f32 .5 over .5 at .5", kBurn, -3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 0.5f, false, 0.25, 0.25},
        {"u16 layer", kBurn, -1, -1, -2, -2, 200, 255, 25700, 65535, 1.0f, false, 115, 115},
        {"f32 layer", kBurn, -1, -1, -3, -3, 200, 255, double(100.0f / 255.0f), 1.0, 1.0f, false, 115, 115},
    });
}

// Lanes of every form in one group: each stores what it stores in a group of
// its own (the division a neighbour needs never reaches a lane that takes
// another form, nor does a division by zero).
TEST(BlendModeDodgeBurn, MixedGroupsStoreEachLanesOwnValue) {
    struct Mode {
        const char* name;
        BlendFactory create;
        // The layer colour of the lanes that must not divide.
        double edgeColour;
    };
    // Without inversion these edge colours make the divisor zero: 1 - 255 / 255 for dodge and 0 /
    // 255 for burn.
    const std::vector<Mode> modes = {{"dodge", kDodge, 255}, {"burn", kBurn, 0}};
    runCases(modes, [](const Mode& m) {
        for (int invert = 0; invert < 2; ++invert) {
            const BlendValueCase c{m.name, m.create, -1, -1, -1, -1, 0, 0, 0, 0, 0.75f, invert != 0, 0, 0};
            std::vector<double> cb, ab, cs, as;
            // The periods 4, 5 and 2 differ, so special backdrops, empty backdrops and edge layers
            // meet in varied combinations. Lane 2 is 74 at alpha 237 under the edge colour, lane 5
            // is 255 at alpha 0 under 85, and only lane 7 has an empty layer.
            for (int i = 0; i < 16; ++i) {
                cb.push_back(i % 4 == 0 ? 0 : (i % 4 == 1 ? 255 : 37 * i % 256));
                ab.push_back(i % 5 == 0 ? 0 : 255 - 9 * i);
                cs.push_back(i % 2 == 0 ? m.edgeColour : 13 * i + 20);
                as.push_back(i == 7 ? 0 : 255);
            }
            atEverySimdLevel([&] {
                const std::vector<double> mixed = runRow(c, cb, ab, cs, as, 16);
                for (int i = 0; i < 16; ++i) {
                    // Filling all 16 lanes with lane i's pixel leaves no neighbour of another
                    // form, so lane 0 of this run is the reference. The match must be exact, with
                    // no tolerance.
                    const std::vector<double> alone =
                        runRow(c, std::vector<double>(16, cb[i]), std::vector<double>(16, ab[i]),
                               std::vector<double>(16, cs[i]), std::vector<double>(16, as[i]), 16);
                    EXPECT_EQ(mixed.at(i), alone.at(0)) << "lane " << i << " invert " << invert;
                }
            });
        }
    });
}

// On stored values colour dodge of the complements is colour burn: dodge
// with the inversion equals burn without it within 1 for every opaque u8
// pair, on the loop and on the kernels.
TEST(BlendModeDodgeBurn, InvertedDodgeIsBurnWithinOne) {
    std::vector<double> cb, ab(4096, 255), cs, as(4096, 255);
    int worst = 0;
    for (int hi = 0; hi < 16; ++hi) {
        cb.clear();
        cs.clear();
        for (int k = 0; k < 4096; ++k) {
            // The high byte is the backdrop and the low byte the layer, so 16 blocks cover all
            // 65536 pairs. Block 3 with k = 300 is pair 12588: backdrop 49, layer 44.
            const int pair = hi * 4096 + k;
            cb.push_back(pair >> 8);
            cs.push_back(pair & 255);
        }
        const BlendValueCase dodge{"dodge", kDodge, -1, -1, -1, -1, 0, 0, 0, 0, 1.0f, true, 0, 0};
        const BlendValueCase burn{"burn", kBurn, -1, -1, -1, -1, 0, 0, 0, 0, 1.0f, false, 0, 0};
        // 4096 is a whole number of 16-lane groups, while 4095 leaves 15 samples over.
        for (int width : {4096, 4095}) {
            const std::vector<double> d = runRow(dodge, cb, ab, cs, as, width);
            const std::vector<double> b = runRow(burn, cb, ab, cs, as, width);
            for (int k = 0; k < width; ++k)
                worst = std::max(worst, std::abs(int(d.at(k)) - int(b.at(k))));
        }
    }
    EXPECT_LE(worst, 1);
}

// Against the W3C compositing formulas in double (color-dodge and
// color-burn with their Cb = 0 and Cb = 1 clauses).
TEST(BlendModeDodgeBurn, NearTheGeneralFormulaForEveryEightBitPair) {
    // The clause order matters: black under white meets both conditions, and testing the backdrop
    // first yields 0, as the table expects. The second clause keeps the division away from a zero
    // divisor.
    expectNearReference(kDodge, [](double cb, double cs) {
        return cb == 0.0 ? 0.0 : (cs >= 1.0 ? 1.0 : std::min(1.0, cb / (1.0 - cs)));
    });
    expectNearReference(kBurn, [](double cb, double cs) {
        return cb == 1.0 ? 1.0 : (cs <= 0.0 ? 0.0 : 1.0 - std::min(1.0, (1.0 - cb) / cs));
    });
}

TEST(BlendModeDodgeBurnDeathTest, BackdropColourAndAlphaOfTwoTypesEndTheProcess) {
    // The threadsafe style runs the test binary anew for each death statement instead of only
    // forking, so threads that already exist here cannot upset the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (BlendFactory create : {kDodge, kBurn}) {
        EXPECT_DEATH(create(-3, -3, -1, -3, -3), "Assert x1 channelType same as a1 channelType\n");
        // The codes of d, x2 and a2 are 0 here, yet the x1 and a1 message is still expected, so
        // that check has to come before those codes are judged.
        EXPECT_DEATH(create(0, -1, -2, 0, 0), "Assert x1 channelType same as a1 channelType\n");
    }
}

TEST(BlendModeDodgeBurn, UnsupportedCodesGiveNullAndNameDX1X2) {
    MessageCapture log("lib.ds", QtCriticalMsg);
    // Only the a2 code, -4, lies outside the three sample types, but the message prints just d, x1
    // and x2. The capture must already exist when the factories run.
    EXPECT_FALSE(kDodge(-3, -2, -2, -1, -4));
    EXPECT_FALSE(kBurn(-3, -2, -2, -1, -4));
    EXPECT_EQ(log.messages(), (QStringList{"( -3, -2, -1 ) unsupported parameters type\n",
                                           "( -3, -2, -1 ) unsupported parameters type\n"}));
}

} // namespace
