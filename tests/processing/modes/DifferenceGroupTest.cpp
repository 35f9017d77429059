// Subtract, divide, difference and exclusion: their stored values on both
// paths, the symmetry of difference, and their factories.

#include "BlendValueCases.h"

#include "processing/modes/DifferenceBlend.h"
#include "processing/modes/DivideBlend.h"
#include "processing/modes/ExclusionBlend.h"
#include "processing/modes/SubtractBlend.h"

#include "support/MessageCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Runs subtract, divide, difference and exclusion through one set of checks, passing each factory
// as a plain pointer value. Tables fix the stored result of chosen pixels for the loop and the
// kernel, and sweeps over all pairs of 8-bit colours test the symmetry of difference and the
// closeness to formulas in double. One test bypasses the operators and calls the exclusion kernel
// directly, to pin its return value and its reading of the flag. The closing tests expect every
// factory to end the process or return null for codes it refuses.
constexpr BlendFactory kSubtract = &createDataProcessing_subtract;
constexpr BlendFactory kDivide = &createDataProcessing_divide;
constexpr BlendFactory kDifference = &createDataProcessing_difference;
constexpr BlendFactory kExclusion = &createDataProcessing_exclusion;

// Subtract stops at 0, so 50 - 200 stores 0. Under inversion the order of the operands in effect
// turns round: 50 and 200 become 205 - 55 = 150, stored as 105, while 200 and 50 become 55 - 205,
// clamped to 0 and stored as 255. The mixed row brings its types to the unit scale first: 40000 /
// 65535 - 0.25 = 0.3604, or 92 in u8.
TEST(BlendModeSubtract, StoredValues) {
    // {name, factory, d, x1, x2, a2, x1, a1, x2, a2, opacity, invert, loop, kernel}
    runValueCases({
        {"200 - 50", kSubtract, -1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 150, 150},
        {"50 - 200", kSubtract, -1, -1, -1, -1, 50, 255, 200, 255, 1.0f, false, 0, 0},
        {"layer alpha 128", kSubtract, -1, -1, -1, -1, 200, 255, 50, 128, 1.0f, false, 175, 175},
        {"opacity .5", kSubtract, -1, -1, -1, -1, 200, 255, 50, 255, 0.5f, false, 175, 175},
        {"transparent backdrop", kSubtract, -1, -1, -1, -1, 200, 0, 50, 128, 1.0f, false, 50, 50},
        {"inverted 200, 50", kSubtract, -1, -1, -1, -1, 200, 255, 50, 255, 1.0f, true, 255, 255},
        {"inverted 50, 200", kSubtract, -1, -1, -1, -1, 50, 255, 200, 255, 1.0f, true, 105, 105},
        {"inverted 0, 255", kSubtract, -1, -1, -1, -1, 0, 255, 255, 255, 1.0f, true, 0, 0},
        {"u16", kSubtract, -2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, false, 30000, 30000},
        {"u16 at .5", kSubtract, -2, -2, -2, -2, 40000, 65535, 10000, 65535, 0.5f, false, 35000, 35000},
        {"u16 inverted", kSubtract, -2, -2, -2, -2, 10000, 65535, 40000, 65535, 1.0f, true, 35535, 35535},
        {"f32", kSubtract, -3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 0.5, 0.5},
        {"f32 inverted", kSubtract, -3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 1.0, 1.0},
        {"mixed member", kSubtract, -1, -2, -3, -1, 40000, 65535, 0.25, 255, 1.0f, false, 92, 92},
    });
}

// A black layer gives full white, even over black, and quotients above 1 saturate. Here 3 / 18 *
// 255 is the tie 42.5, which the loop rounds up to 43 and the kernel to the even 42; 100 / 200 is
// the tie 127.5, where both rules give 128.
TEST(BlendModeDivide, StoredValues) {
    // With backdrop alpha 128 the quotient 128 / 64 saturates to 255 and counts for 128 / 255 of
    // the result, the bare layer for the rest: 128 + 64 * 127 / 255 = 159.9, stored as 160. In f32
    // only the upper side is limited, so a negative backdrop over 0 stores minus infinity.
    runValueCases({
        {"100 / 200", kDivide, -1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 128, 128},
        {"3 / 18, a half", kDivide, -1, -1, -1, -1, 3, 255, 18, 255, 1.0f, false, 43, 42},
        {"black layer", kDivide, -1, -1, -1, -1, 100, 255, 0, 255, 1.0f, false, 255, 255},
        {"black over black", kDivide, -1, -1, -1, -1, 0, 255, 0, 255, 1.0f, false, 255, 255},
        {"equal", kDivide, -1, -1, -1, -1, 77, 255, 77, 255, 1.0f, false, 255, 255},
        {"inverted 100, 200", kDivide, -1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 0, 0},
        {"inverted 200, 100", kDivide, -1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 165, 165},
        {"inverted black layer", kDivide, -1, -1, -1, -1, 77, 255, 0, 255, 1.0f, true, 77, 77},
        {"100 / 200 at .5", kDivide, -1, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 114, 114},
        {"black layer at .5", kDivide, -1, -1, -1, -1, 77, 255, 0, 255, 0.5f, false, 166, 166},
        {"black over black at .5", kDivide, -1, -1, -1, -1, 0, 255, 0, 255, 0.5f, false, 128, 128},
        {"inverted at .5", kDivide, -1, -1, -1, -1, 100, 255, 200, 255, 0.5f, true, 50, 50},
        {"backdrop alpha 128", kDivide, -1, -1, -1, -1, 128, 128, 64, 255, 1.0f, false, 160, 160},
        {"u16 a half", kDivide, -2, -2, -2, -2, 250, 65535, 500, 65535, 1.0f, false, 32768, 32768},
        {"u16 saturated", kDivide, -2, -2, -2, -2, 500, 65535, 250, 65535, 1.0f, false, 65535, 65535},
        {"u16 inverted", kDivide, -2, -2, -2, -2, 500, 65535, 250, 65535, 1.0f, true, 251, 251},
        {"u16 at .5", kDivide, -2, -2, -2, -2, 30000, 32768, 40000, 65535, 0.5f, false, 39717, 39717},
        {"u16 inverted at .5", kDivide, -2, -2, -2, -2, 30000, 32768, 40000, 65535, 0.5f, true, 23333, 23333},
        {"f32 zeros", kDivide, -3, -3, -3, -3, 0, 0.5, 0, 0.5, 1.0f, false, 0.33333334, 0.33333334},
        {"f32 below 0 over 0", kDivide, -3, -3, -3, -3, -0.5, 1.0, 0, 1.0, 1.0f, false, -INFINITY, -INFINITY},
    });
}

// Complementing both inputs leaves their distance unchanged, so inversion shows only in the
// result: 200 and 50 store 150 plainly and 255 - 150 = 105 inverted.
TEST(BlendModeDifference, StoredValues) {
    // The row with backdrop alpha 128 at .5 uses all three shares of the mix. With alphas 0.502
    // and 0.5 the blended 150 weighs 0.251, the layer's 50 weighs 0.249 and the backdrop's 200
    // weighs 0.251; their sum, 100.3, divided by the result alpha 0.751 is 133.6, stored as 134.
    runValueCases({
        {"200, 50", kDifference, -1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 150, 150},
        {"50, 200", kDifference, -1, -1, -1, -1, 50, 255, 200, 255, 1.0f, false, 150, 150},
        {"equal", kDifference, -1, -1, -1, -1, 77, 255, 77, 255, 1.0f, false, 0, 0},
        {"255, 0", kDifference, -1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 255, 255},
        {"inverted 200, 50", kDifference, -1, -1, -1, -1, 200, 255, 50, 255, 1.0f, true, 105, 105},
        {"inverted equal", kDifference, -1, -1, -1, -1, 77, 255, 77, 255, 1.0f, true, 255, 255},
        {"opacity .5", kDifference, -1, -1, -1, -1, 200, 255, 50, 255, 0.5f, false, 175, 175},
        {"backdrop alpha 128 at .5", kDifference, -1, -1, -1, -1, 200, 128, 50, 255, 0.5f, false, 134, 134},
        {"inverted, alpha 128 at .5", kDifference, -1, -1, -1, -1, 200, 128, 50, 255, 0.5f, true, 119, 119},
        {"alphas 128", kDifference, -1, -1, -1, -1, 200, 128, 50, 128, 1.0f, false, 133, 133},
        {"f32", kDifference, -3, -3, -3, -3, 0.1, 1.0, 0.7, 1.0, 1.0f, false, 0.600000024, 0.600000024},
        {"u8 into f32", kDifference, -3, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 0.588235319, 0.588235319},
        {"u8 into f32 inverted", kDifference, -3, -1, -1, -1, 200, 255, 50, 255, 1.0f, true, 0.411764681, 0.411764681},
        {"u16", kDifference, -2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, false, 30000, 30000},
        {"u16 inverted", kDifference, -2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, true, 35535, 35535},
        {"u16 at .5", kDifference, -2, -2, -2, -2, 51400, 32768, 12850, 65535, 0.5f, false, 34267, 34267},
        {"u16 inverted at .5", kDifference, -2, -2, -2, -2, 51400, 32768, 12850, 65535, 0.5f, true, 30412, 30412},
    });
}

// Exclusion is cb + cs - 2 * cb * cs, which also keeps its value when both inputs are
// complemented: 64 and 200 give 163.6, stored as 164, and 91 when inverted. The f32 rows show that
// nothing is clamped, since 1 and 2 give 3 - 4 = -1.
TEST(BlendModeExclusion, StoredValues) {
    runValueCases({
        {"255, 100", kExclusion, -1, -1, -1, -1, 255, 255, 100, 255, 1.0f, false, 155, 155},
        {"0, 100", kExclusion, -1, -1, -1, -1, 0, 255, 100, 255, 1.0f, false, 100, 100},
        {"128, 128", kExclusion, -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 127, 127},
        {"64, 200", kExclusion, -1, -1, -1, -1, 64, 255, 200, 255, 1.0f, false, 164, 164},
        {"0, 255", kExclusion, -1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 255, 255},
        {"inverted 255, 100", kExclusion, -1, -1, -1, -1, 255, 255, 100, 255, 1.0f, true, 100, 100},
        {"inverted 0, 100", kExclusion, -1, -1, -1, -1, 0, 255, 100, 255, 1.0f, true, 155, 155},
        {"inverted 128, 128", kExclusion, -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 128, 128},
        {"inverted 64, 200", kExclusion, -1, -1, -1, -1, 64, 255, 200, 255, 1.0f, true, 91, 91},
        {"opacity .5", kExclusion, -1, -1, -1, -1, 255, 255, 100, 255, 0.5f, false, 205, 205},
        {"layer alpha 128", kExclusion, -1, -1, -1, -1, 255, 255, 100, 128, 1.0f, false, 205, 205},
        {"white, black at .5", kExclusion, -1, -1, -1, -1, 255, 255, 0, 128, 0.5f, false, 255, 255},
        {"inverted white, black at .5", kExclusion, -1, -1, -1, -1, 255, 255, 0, 128, 0.5f, true, 191, 191},
        {"u16 halves", kExclusion, -2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, false, 32768, 32768},
        {"u16 white, 1000", kExclusion, -2, -2, -2, -2, 65535, 65535, 1000, 65535, 1.0f, false, 64535, 64535},
        {"f32 1, 2", kExclusion, -3, -3, -3, -3, 1.0, 1.0, 2.0, 1.0, 1.0f, false, -1.0, -1.0},
        {"f32 0, 2", kExclusion, -3, -3, -3, -3, 0.0, 1.0, 2.0, 1.0, 1.0f, false, 1.0, 1.0},
        {"f32 .25, -1", kExclusion, -3, -3, -3, -3, 0.25, 1.0, -1.0, 1.0, 1.0f, false, -0.25, -0.25},
    });
}

// With equal alphas the two colours of difference may trade places: every
// u8 pair stores what its swapped pair stores, on the loop and the kernels.
TEST(BlendModeDifference, SymmetricInTheColoursWhenTheAlphasAreEqual) {
    for (int alpha : {1, 127, 128, 254, 255}) {
        for (int hi = 0; hi < 16; ++hi) {
            std::vector<double> cb, cs, a(4096, alpha);
            for (int k = 0; k < 4096; ++k) {
                cb.push_back((hi * 4096 + k) >> 8);
                cs.push_back((hi * 4096 + k) & 255);
            }
            // Opacity has to be 1 here, because it scales the layer's alpha alone and would make
            // the two shares unequal. At .5, 200 under 50 stores 175, whereas 50 under 200 would
            // mix to (50 + 150) / 2 = 100.
            const BlendValueCase c{"difference", kDifference, -1, -1, -1, -1, 0, 0, 0, 0, 1.0f, false, 0, 0};
            for (int width : {4096, 4095})
                EXPECT_EQ(runRow(c, cb, a, cs, a, width), runRow(c, cs, a, cb, a, width))
                    << "alpha " << alpha << " width " << width;
        }
    }
}

// Against the general formula in double: subtract and divide with their
// straight B (max(cb - cs, 0); min(1, cb / cs), 1 where cs = 0), difference
// and exclusion as W3C has them.
TEST(BlendModeDifferenceGroup, NearTheGeneralFormulaForEveryEightBitPair) {
    expectNearReference(kSubtract, [](double cb, double cs) { return std::max(cb - cs, 0.0); });
    // A zero layer is settled before the division, so 0 / 0 counts as 1, matching the black over
    // black row of the table.
    expectNearReference(kDivide, [](double cb, double cs) { return cs == 0.0 ? 1.0 : std::min(1.0, cb / cs); });
    expectNearReference(kDifference, [](double cb, double cs) { return std::fabs(cb - cs); });
    expectNearReference(kExclusion, [](double cb, double cs) { return cb + cs - 2.0 * cb * cs; });
}

// The exclusion kernel's entry answers an int (0, or a height of 0 or less
// itself) and tests only the low 8 bits of its flag.
TEST(BlendModeExclusion, KernelEntryAnswersAndTestsTheLowByteOfTheFlag) {
    std::vector<std::uint8_t> x1(16, 64), a1(16, 255), x2(16, 200), a2(16, 255), plain(16), flagged(16);
    const int size[2] = {16, 1}, none[2] = {16, 0}, negative[2] = {16, -3};
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments. The size array holds the width and then the height, so this call is one row of
    // one 16-lane group.
    EXPECT_EQ((Simd::exclusionRows<-1, -1, -1, -1, -1>(size, 0, plain.data(), x1.data(), a1.data(), x2.data(),
                                                       a2.data(), 1.0f)),
              0);
    EXPECT_EQ(plain.front(), 164);
    // 0x101 has a low byte of 1, so the inversion applies and 64 with 200 stores 91 instead of
    // 164.
    EXPECT_EQ((Simd::exclusionRows<-1, -1, -1, -1, -1>(size, 0x101, flagged.data(), x1.data(), a1.data(), x2.data(),
                                                       a2.data(), 1.0f)),
              0);
    EXPECT_EQ(flagged.front(), 91);
    std::fill(flagged.begin(), flagged.end(), 0);
    // 0x100 is nonzero but its low byte is 0, so no inversion may happen; a test of the whole int
    // would store 91 again. The fill before it wipes the inverted row, so the comparison that
    // follows rests on what this call writes.
    Simd::exclusionRows<-1, -1, -1, -1, -1>(size, 0x100, flagged.data(), x1.data(), a1.data(), x2.data(), a2.data(),
                                            1.0f);
    EXPECT_EQ(flagged, plain);
    EXPECT_EQ((Simd::exclusionRows<-1, -1, -1, -1, -1>(none, 0, plain.data(), x1.data(), a1.data(), x2.data(),
                                                       a2.data(), 1.0f)),
              0);
    // The inner function takes the width as a separate argument and must hand the negative height
    // back unchanged.
    EXPECT_EQ((Simd::exclusionRowsImpl<-1, -1, -1, -1, -1>(negative, 16, 0, plain.data(), x1.data(), a1.data(),
                                                           x2.data(), a2.data(), 1.0f)),
              -3);
}

TEST(BlendModeDifferenceGroupDeathTest, BackdropColourAndAlphaOfTwoTypesEndTheProcess) {
    // The style must be set before the first EXPECT_DEATH, which reads it when it runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The x1 code is u8 and the a1 code u16, while the other three codes are all u8, so this
    // mismatch is the only reason to stop.
    for (BlendFactory create : {kSubtract, kDivide, kDifference, kExclusion})
        EXPECT_DEATH(create(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType\n");
}

TEST(BlendModeDifferenceGroup, UnsupportedCodesGiveNullAndNameDX1X2) {
    MessageCapture log("lib.ds", QtCriticalMsg);
    // Just a2 is out of range, and the text does not name it. Since the captured list is compared
    // whole, each of the four factories must log exactly one message, and an extra one from any of
    // them fails the test.
    for (BlendFactory create : {kSubtract, kDivide, kDifference, kExclusion})
        EXPECT_FALSE(create(-1, -1, -1, -1, -4));
    EXPECT_EQ(
        log.messages(),
        (QStringList{"( -1, -1, -1 ) unsupported parameters type\n", "( -1, -1, -1 ) unsupported parameters type\n",
                     "( -1, -1, -1 ) unsupported parameters type\n", "( -1, -1, -1 ) unsupported parameters type\n"}));
}

} // namespace
