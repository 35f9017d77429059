// Vivid light, hard mix, linear light and pin light: their stored values
// (the tables they are known by), the threshold line of hard mix, the loop
// in lanes against the per-pixel loop over every 8-bit pair, self-duality
// under the inversion, and their factories.

#include "BlendModeTable.h"
#include "BlendValueCases.h"

#include "processing/modes/HardMixBlend.h"
#include "processing/modes/LinearLightBlend.h"
#include "processing/modes/PinLightBlend.h"
#include "processing/modes/VividLightBlend.h"

#include "base/CpuFeatures.h"
#include "support/MessageCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Checks four blend operators by pinned values, by exhaustive runs over 8-bit pairs and by
// comparison with a model. A factory takes the type codes of destination, backdrop colour,
// backdrop alpha, layer colour and layer alpha, in that order; -1 is u8, -2 is u16 and -3 is f32.
// Most tests hand cases to runValueCases or rows to runRow, while two set opacity and inversion
// themselves and call process4 on raw buffers. Row width picks the path in the 8-bit sweeps: 4096
// pixels run in lanes and 4095 per pixel, so both widths must stay.
constexpr BlendFactory kVivid = &createDataProcessing_vivid_light;
constexpr BlendFactory kHardMix = &createDataProcessing_hard_mix;
constexpr BlendFactory kLinear = &createDataProcessing_linear_light;
constexpr BlendFactory kPin = &createDataProcessing_pin_light;

// A pixel by all three columns a table gives: opacity 1, opacity .5 and (when
// a third value is given) the inversion at opacity 1; no path differs.
struct TableRow {
    // Backdrop colour and alpha, then layer colour and alpha, in the units of each channel's own
    // type: 255 is full scale in u8, 65535 in u16 and 1 in f32.
    double x1, a1, x2, a2;
    // The third result is read only when casesOf is called with withInverted true; the hard mix
    // tables pass false and fill it with 0.
    double atOne, atHalf, inverted;
};
// Turns each table row into two cases, or three with the inversion. There is no code for the
// backdrop alpha because the factories demand that it has the type of x1.
std::vector<BlendValueCase> casesOf(const char* name, BlendFactory create, int d, int x1, int x2, int a2,
                                    const std::vector<TableRow>& rows, bool withInverted) {
    std::vector<BlendValueCase> cases;
    for (const TableRow& r : rows) {
        // The expected value goes in twice because a case holds one for each path, and these
        // operators must store the same on both.
        cases.push_back({name, create, d, x1, x2, a2, r.x1, r.a1, r.x2, r.a2, 1.0f, false, r.atOne, r.atOne});
        cases.push_back({name, create, d, x1, x2, a2, r.x1, r.a1, r.x2, r.a2, 0.5f, false, r.atHalf, r.atHalf});
        if (withInverted)
            cases.push_back({name, create, d, x1, x2, a2, r.x1, r.a1, r.x2, r.a2, 1.0f, true, r.inverted, r.inverted});
    }
    return cases;
}

// Rows follow x1s (backdrop) and columns follow x2s (layer). The columns 127 and 128 stand on
// either side of the switch from burn to dodge: backdrop 64 gives 1 - 191/254, stored as 63, and
// then 64/254, stored as 64. The corners pin the zero divisors: layer 0 turns even a full backdrop
// to 0, and layer 255 turns even a black one to 255.
TEST(BlendModeVividLight, OpaqueEightBitTable) {
    const int x2s[] = {0, 1, 64, 127, 128, 191, 254, 255};
    const int x1s[] = {0, 1, 64, 128, 192, 254, 255};
    const int expected[7][8] = {{0, 0, 0, 0, 0, 0, 0, 255},
                                {0, 0, 0, 0, 1, 2, 128, 255},
                                {0, 0, 0, 63, 64, 128, 255, 255},
                                {0, 0, 2, 128, 129, 255, 255, 255},
                                {0, 0, 129, 192, 193, 255, 255, 255},
                                {0, 128, 253, 254, 255, 255, 255, 255},
                                {0, 255, 255, 255, 255, 255, 255, 255}};
    std::vector<BlendValueCase> cases;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            cases.push_back({"opaque", kVivid, -1, -1, -1, -1, double(x1s[r]), 255, double(x2s[c]), 255, 1.0f, false,
                             double(expected[r][c]), double(expected[r][c])});
    runValueCases(cases);
}

// Worked for 100 under 200: the dodge gives 100 / (2 * 55) = 0.909, stored as 232. With backdrop
// alpha 128 the layer's own colour shows through the uncovered half, 0.502 * 231.8 + 0.498 * 200 =
// 216. For 1 under 254 the result is exactly one half, so 127.5 is stored as 128 plainly and 127
// with the inversion; the u16 pair 1 under 65534 does the same.
TEST(BlendModeVividLight, StoredValues) {
    runValueCases({
        {"100 under 200", kVivid, -1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 232, 232},
        {"backdrop alpha 128", kVivid, -1, -1, -1, -1, 100, 128, 200, 255, 1.0f, false, 216, 216},
        {"layer alpha 128", kVivid, -1, -1, -1, -1, 100, 255, 200, 128, 1.0f, false, 166, 166},
        {"opacity .5", kVivid, -1, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 166, 166},
        {"inverted 100 under 200", kVivid, -1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 232, 232},
        {"inverted 1 under 254", kVivid, -1, -1, -1, -1, 1, 255, 254, 255, 1.0f, true, 127, 127},
        {"u16", kVivid, -2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, false, 23699, 23699},
        {"u16 backdrop alpha", kVivid, -2, -2, -2, -2, 40000, 32768, 20000, 65535, 1.0f, false, 21850, 21850},
        {"u16 at .5", kVivid, -2, -2, -2, -2, 40000, 65535, 20000, 65535, 0.5f, false, 31850, 31850},
        {"u16 inverted", kVivid, -2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, true, 23699, 23699},
        {"u16 burn side", kVivid, -2, -2, -2, -2, 12345, 65535, 32767, 65535, 1.0f, false, 12344, 12344},
        {"u16 dodge side", kVivid, -2, -2, -2, -2, 12345, 65535, 32768, 65535, 1.0f, false, 12345, 12345},
        {"u16 1 under 65534", kVivid, -2, -2, -2, -2, 1, 65535, 65534, 65535, 1.0f, false, 32768, 32768},
        {"u16 1 under 65534 inverted", kVivid, -2, -2, -2, -2, 1, 65535, 65534, 65535, 1.0f, true, 32767, 32767},
        {"f32 0.6 under 0.3", kVivid, -3, -3, -3, -3, 0.6, 1.0, 0.3, 1.0, 1.0f, false, 0.33333337, 0.33333337},
    });
}

// Float destinations keep what integer rounding hides. For backdrop 0.25 at alpha 0.5 under an
// opaque 0.75, the dodge gives 0.5 and the mix 0.5 * 0.75 + 0.5 * 0.5 = 0.625. When both alphas
// are 0 the backdrop colour is kept, and when only the backdrop is transparent the layer colour is
// taken, at either opacity.
TEST(BlendModeVividLight, FloatDestinationTables) {
    runValueCases(casesOf("all f32", kVivid, -3, -3, -3, -3,
                          {{0.25, 1, 0.75, 1, 0.5, 0.375, 0.5},
                           {0.25, 1, 0.5, 1, 0.25, 0.25, 0.25},
                           {0.25, 1, 1, 1, 1.0, 0.625, 1.0},
                           {0.25, 1, 0, 1, 0.0, 0.125, 0.0},
                           {0.8, 1, 0.9, 1, 1.0, 0.9, 1.0},
                           {0.2, 1, 0.1, 1, 0.0, 0.1, 0.0},
                           {0.6, 1, 0.3, 1, 0.33333337, 0.4666667, 0.33333337},
                           {0.25, 0.5, 0.75, 1, 0.625, 0.5, 0.625},
                           {0.6, 0.5, 0.7, 0.5, 0.76666665, 0.7, 0.76666665},
                           {0.3, 0, 0.75, 0, 0.3, 0.3, 0.3},
                           {0.3, 0, 0.75, 0.5, 0.75, 0.75, 0.75},
                           {0, 1, 0.75, 1, 0.0, 0.0, 0.0},
                           {1, 1, 0.25, 1, 1.0, 1.0, 1.0}},
                          true));
    // The inverted column differs from the plain one in the last digits, as 0.581818104 against
    // 0.581818402 for 64 under 200, because the complements round differently in float. The two
    // columns can't be merged.
    runValueCases(casesOf("u8 into f32", kVivid, -3, -1, -1, -1,
                          {{64, 255, 200, 255, 0.581818402, 0.416399419, 0.581818104},
                           {64, 255, 100, 255, 0.0450000763, 0.147990242, 0.0449998975},
                           {64, 255, 127, 255, 0.248031497, 0.249505952, 0.248031437},
                           {64, 255, 128, 255, 0.251968533, 0.25147447, 0.251968503},
                           {64, 255, 255, 255, 1.0, 0.625490189, 1.0},
                           {64, 255, 0, 255, 0.0, 0.125490203, 0.0},
                           {64, 128, 200, 128, 0.539149523, 0.423791379, 0.539149344},
                           {64, 0, 200, 0, 0.250980407, 0.250980407, 0.250980377},
                           {64, 0, 200, 128, 0.784313798, 0.784313798, 0.784313679}},
                          true));
}

// Full scale needs the two colours to reach full scale together: 100 and 155 give 255, while 100
// and 154 give 0. A layer of 0 gives 0 even over 255, though that sum is 255 too. Alpha and
// opacity then mix the hard result with the inputs, so 100 under 155 at .5 stores (100 + 255) / 2
// = 177.5, rounded to 178.
TEST(BlendModeHardMix, Tables) {
    runValueCases(casesOf("u8", kHardMix, -1, -1, -1, -1,
                          {{100, 255, 155, 255, 255, 178, 0},
                           {100, 255, 154, 255, 0, 50, 0},
                           {255, 255, 0, 255, 0, 128, 0},
                           {0, 255, 255, 255, 255, 128, 0},
                           {0, 255, 0, 255, 0, 0, 0},
                           {255, 255, 255, 255, 255, 255, 0},
                           {100, 255, 200, 128, 178, 139, 0},
                           {100, 255, 100, 128, 50, 75, 0},
                           {255, 255, 0, 128, 127, 191, 0},
                           {0, 255, 255, 128, 128, 64, 0},
                           {100, 128, 200, 255, 228, 185, 0},
                           {120, 200, 120, 200, 43, 78, 0},
                           {100, 0, 200, 128, 200, 200, 0},
                           {100, 0, 200, 0, 100, 100, 0}},
                          false));
    // The last two rows both sum to 65535 and yet give 0 and 65535, so the sum alone doesn't
    // settle pairs on the line.
    runValueCases(casesOf("u16", kHardMix, -2, -2, -2, -2,
                          {{20000, 65535, 50000, 32768, 42768, 31384, 0},
                           {20000, 65535, 40000, 32768, 10000, 15000, 0},
                           {20000, 32768, 50000, 65535, 57768, 45178, 0},
                           {65535, 65535, 0, 65535, 0, 32768, 0},
                           {30000, 40000, 30000, 40000, 16823, 22337, 0},
                           {128, 65535, 65535 - 128, 65535, 0, 64, 0},
                           {129, 65535, 65535 - 129, 65535, 65535, 32832, 0}},
                          false));
    // In float, 1 - 0.3f equals 0.7f and gives 1, but 1 - 0.9f is slightly above 0.1f and gives 0.
    // Rewriting the comparison as a sum could change such rows.
    runValueCases(casesOf("f32", kHardMix, -3, -3, -3, -3,
                          {{0.3, 1, 0.7, 1, 1.0, 0.65, 0},
                           {0.3, 1, 0.69, 1, 0.0, 0.15, 0},
                           {0.9, 1, 0.1, 1, 0.0, 0.45, 0},
                           {1, 1, 0, 1, 0.0, 0.5, 0},
                           {0.4, 1, 0.2, 0.5, 0.2, 0.3, 0},
                           {0.4, 1, 0.8, 0.5, 0.7, 0.55, 0},
                           {0.25, 0.5, 0.9, 0.5, 0.7166667, 0.53000003, 0}},
                          false));
}

// On the line x1 + x2 = 65535 the rounding of 1 - cb decides: 13,749 of the
// 65,535 pairs with x2 != 0 give 0, the others full scale.
TEST(BlendModeHardMix, SixteenBitThresholdLine) {
    // The case supplies only factory, types, opacity and inversion here; the pixels come from the
    // vectors given to runRow.
    const BlendValueCase c{"line", kHardMix, -2, -2, -2, -2, 0, 0, 0, 0, 1.0f, false, 0, 0};
    atEverySimdLevel([&] {
        int zeros = 0, fulls = 0;
        for (int start = 0; start < 65535; start += 4096) {
            std::vector<double> cb, cs;
            // Stopping before 65535 keeps x2 at 1 or more, which leaves out the layer of 0 that
            // has its own rule. The last row is therefore 4095 pixels long instead of 4096.
            for (int x1 = start; x1 < start + 4096 && x1 < 65535; ++x1) {
                cb.push_back(x1);
                cs.push_back(65535 - x1);
            }
            const std::vector<double> full(cb.size(), 65535);
            for (double v : runRow(c, cb, full, cs, full, int(cb.size()))) {
                zeros += v == 0 ? 1 : 0;
                fulls += v == 65535 ? 1 : 0;
            }
        }
        // Both counts are needed: 13749 and 51786 add up to the 65535 pairs, so a value between 0
        // and full scale would make one of them fall short.
        EXPECT_EQ(zeros, 13749);
        EXPECT_EQ(fulls, 65535 - 13749);
    });
}

// The blend is x1 + 2 x2 - full scale, so 40000 under 30000 gives 34465. The f32 row shows that it
// is clamped before the alphas mix it: 0.3 + 1.8 - 1 = 1.1 counts as 1, and (0.075 + 0.225 + 0.25)
// / 0.75 = 0.7333. Without the clamp the result would be 0.7667.
TEST(BlendModeLinearLight, StoredValues) {
    runValueCases({
        {"u16", kLinear, -2, -2, -2, -2, 40000, 65535, 30000, 65535, 1.0f, false, 34465, 34465},
        {"u16 at .5", kLinear, -2, -2, -2, -2, 40000, 65535, 30000, 65535, 0.5f, false, 37233, 37233},
        {"u16 backdrop alpha", kLinear, -2, -2, -2, -2, 40000, 32768, 30000, 65535, 1.0f, false, 32233, 32233},
        {"u16 into f32", kLinear, -3, -2, -2, -2, 40000, 65535, 30000, 65535, 1.0f, false, 0.52590215, 0.52590215},
        {"u8 into u16", kLinear, -2, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 37265, 37265},
        {"f32 into u16", kLinear, -2, -3, -3, -3, 0.6, 1.0, 0.45, 1.0, 1.0f, false, 32768, 32768},
        {"f32", kLinear, -3, -3, -3, -3, 0.3, 0.5, 0.9, 0.5, 1.0f, false, 0.73333335, 0.73333335},
        {"u16 1 under 32767", kLinear, -2, -2, -2, -2, 1, 65535, 32767, 65535, 1.0f, false, 0, 0},
    });
}

// The u16 rows pin both limits: 65535 is pulled down to 2 * 16384 = 32768, and 10000 is lifted to
// 2 * 49152 - 65535 = 32769. At .5 the mix of 20000 and 54465 is 37232.5, which goes up plainly
// and down with the inversion. Float layers outside 0..1 end at the limits of the u8 destination.
TEST(BlendModePinLight, StoredValues) {
    runValueCases({
        {"backdrop alpha 128 at .5", kPin, -1, -1, -1, -1, 100, 128, 200, 255, 0.5f, false, 148, 148},
        {"layer alpha 128", kPin, -1, -1, -1, -1, 100, 255, 200, 128, 1.0f, false, 123, 123},
        {"u16 pulled down", kPin, -2, -2, -2, -2, 65535, 65535, 16384, 65535, 1.0f, false, 32768, 32768},
        {"u16 lifted", kPin, -2, -2, -2, -2, 10000, 65535, 49152, 65535, 1.0f, false, 32769, 32769},
        {"u16 at .5", kPin, -2, -2, -2, -2, 20000, 65535, 60000, 65535, 0.5f, false, 37233, 37233},
        {"u16 at .5 inverted", kPin, -2, -2, -2, -2, 20000, 65535, 60000, 65535, 0.5f, true, 37232, 37232},
        {"f32 layer above 1", kPin, -1, -1, -3, -1, 100, 255, 1.25, 255, 1.0f, false, 255, 255},
        {"f32 layer below 0", kPin, -1, -1, -3, -1, 100, 255, -0.25, 255, 1.0f, false, 0, 0},
    });
}

// Every opaque u8 pair stores min(max(x1, 2 x2 - 255), 2 x2), with the
// inversion and without, on every path.
TEST(BlendModePinLight, EveryOpaquePairIsTheBackdropBetweenItsLimits) {
    atEverySimdLevel([&] {
        for (int invert = 0; invert < 2; ++invert)
            for (int hi = 0; hi < 16; ++hi) {
                std::vector<double> cb, cs, full(4096, 255);
                for (int k = 0; k < 4096; ++k) {
                    // The pair number holds x1 in its high byte and x2 in its low byte, so 16 rows
                    // of 4096 run through the 65536 pairs. Row 6 at k = 1224 is number 25800,
                    // which is 100 under 200.
                    cb.push_back((hi * 4096 + k) >> 8);
                    cs.push_back((hi * 4096 + k) & 255);
                }
                const BlendValueCase c{"pin", kPin, -1, -1, -1, -1, 0, 0, 0, 0, 1.0f, invert != 0, 0, 0};
                for (int width : {4096, 4095}) {
                    const std::vector<double> got = runRow(c, cb, full, cs, full, width);
                    int bad = 0;
                    for (int k = 0; k < width; ++k) {
                        const int x1 = int(cb[k]), x2 = int(cs[k]);
                        // For 100 under 200 the lower limit 145 lifts the backdrop to 145; for 200
                        // under 50 the upper limit 100 pulls it down to 100; 100 under 100 lies
                        // between -55 and 200 and stays.
                        const int want = std::min(std::max(x1, 2 * x2 - 255), 2 * x2);
                        // The counter moves only on a mismatch, so a broken row reports its first
                        // three pairs instead of thousands.
                        if (int(got[k]) != want && bad++ < 3)
                            ADD_FAILURE() << x1 << ", " << x2 << " invert " << invert << ": " << got[k];
                    }
                }
            }
    });
}

struct LoopMode {
    const char* name;
    BlendFactory create;
};
// The self-duality test picks its modes from this list by position, so a change of order must be
// carried over there.
const std::vector<LoopMode> kLoopModes = {
    {"vivid_light", kVivid}, {"hard_mix", kHardMix}, {"linear_light", kLinear}, {"pin_light", kPin}};

// The loop in lanes stores the per-pixel loop's bytes: all u8 pairs under
// the alphas {0, 1, 127, 128, 254, 255}^2, opacity 1 and .5, both
// inversions; rows 4096 wide run in lanes, 4095 wide per pixel.
TEST(LightGroupExhaustive, LoopInLanesEqualsThePerPixelLoopOverEveryEightBitPair) {
    const int alphas[] = {0, 1, 127, 128, 254, 255};
    // loop keeps the reference bytes of the 65536 pairs, while lanes holds one row at a time. One
    // row of each alpha is enough because the alpha is constant within a setting.
    std::vector<std::uint8_t> x1(65536), x2(65536), a1(4096), a2(4096), lanes(4096), loop(65536);
    for (int k = 0; k < 65536; ++k) {
        x1[k] = std::uint8_t(k >> 8);
        x2[k] = std::uint8_t(k);
    }
    runCases(kLoopModes, [&](const LoopMode& m) {
        const BaseDataProcessing::ptr_t op = m.create(-1, -1, -1, -1, -1);
        ASSERT_TRUE(op);
        // Inversion is a field of the base class and not part of the ptr_t interface used here.
        // The reference cast throws if an operator doesn't derive from CombinerBase.
        auto& frame = dynamic_cast<Blend::CombinerBase&>(*op);
        const int wide[2] = {4096, 1}, narrow[2] = {4095, 1};
        for (int b : alphas)
            for (int a : alphas)
                for (float o : {1.0f, 0.5f})
                    for (int invert = 0; invert < 2; ++invert) {
                        SCOPED_TRACE(testing::Message()
                                     << "alphas " << b << ", " << a << " opacity " << o << " invert " << invert);
                        std::fill(a1.begin(), a1.end(), std::uint8_t(b));
                        std::fill(a2.begin(), a2.end(), std::uint8_t(a));
                        // One operator serves the 144 settings of a mode, so opacity and inversion
                        // must both be set again before the reference is computed.
                        op->setOpacity(o);
                        frame.invertColors = std::uint8_t(invert);
                        // The per-pixel loop (any level), pair 4095 of each row alone.
                        for (int row = 0; row < 65536; row += 4096) {
                            // A row of 4095 stays out of the lanes but leaves its last byte
                            // unwritten. The one-pixel call below fills it; without it the
                            // comparison would read a byte left from an earlier setting.
                            op->process4(&loop[row], &x1[row], a1.data(), &x2[row], a2.data(), narrow, 0);
                            const int one[2] = {1, 1};
                            op->process4(&loop[row + 4095], &x1[row + 4095], a1.data(), &x2[row + 4095], a2.data(), one,
                                         0);
                        }
                        atEverySimdLevel([&] {
                            // Below SSE2 the lanes can't run, so a wide row would only compare the
                            // per-pixel loop with itself.
                            if (!Kit::hasFeatures(Kit::kSse2))
                                return;
                            for (int row = 0; row < 65536; row += 4096) {
                                op->process4(lanes.data(), &x1[row], a1.data(), &x2[row], a2.data(), wide, 0);
                                ASSERT_TRUE(std::equal(lanes.begin(), lanes.end(), loop.begin() + row)) << row;
                            }
                        });
                        // ASSERT_TRUE inside the lambda leaves only that lambda. This check ends
                        // the remaining settings after a failure, which would otherwise flood the
                        // log.
                        if (HasFailure())
                            return;
                    }
    });
}

// Every width from 1 to 67 (rows of one and of three) over random data with
// values outside 0..1, against the model of the per-pixel loop, at every
// level.
TEST(BlendModeLightGroup, EveryWidthEqualsThePerPixelModel) {
    // The fixed seed repeats the same data on each run with the same standard library, so a
    // failing width can be reproduced.
    std::mt19937 rng(95);
    for (const BlendModeRow& row : blendModeRows()) {
        if (row.hasKernel)
            continue;
        SCOPED_TRACE(row.name);
        for (int code : {-1, -2, -3}) {
            // Room for three rows that start 64 elements apart. This is why a height of 3 stops at
            // width 64, while a single row may go on to 67.
            const std::size_t n = 64 * 3;
            std::vector<unsigned char> x1(n * codeSize(code)), a1(x1.size()), x2(x1.size()), a2(x1.size());
            std::uniform_real_distribution<float> u(-0.25f, 1.25f);
            for (std::vector<unsigned char>* b : {&x1, &a1, &x2, &a2})
                for (std::size_t i = 0; i < n; ++i) {
                    // Alphas are drawn from the same range as colours. Floats are stored as drawn,
                    // outside 0..1 too, and the integer types go through roundInto first.
                    const float v = u(rng);
                    if (code == -3)
                        putFloat(b->data(), i, v);
                    else
                        putRaw(code, b->data(), i, roundInto(code, v, false));
                }
            const BaseDataProcessing::ptr_t op = row.create(code, code, code, code, code);
            ASSERT_TRUE(op);
            // The same 0.7 is passed to modelElement below; the two must change together.
            op->setOpacity(0.7f);
            const BlendInputs in{code, code, code, code, x1.data(), a1.data(), x2.data(), a2.data()};
            atEverySimdLevel([&] {
                for (int height : {1, 3})
                    for (int width = 1; width <= 67 && (height == 1 || width <= 64); ++width) {
                        // Both buffers start at zero and are compared whole, so a write past the
                        // width or into the gap between rows fails as well as a wrong value.
                        std::vector<unsigned char> got(n * codeSize(code), 0), want(got.size(), 0);
                        const int size[2] = {width, height};
                        op->process4(got.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x)
                                modelElement(row, in, std::size_t(y) * 64 + x, 0.7f, false, false, want.data());
                        ASSERT_EQ(got, want) << "code " << code << " width " << width << " height " << height;
                    }
            });
        }
    }
}

// Linear light, vivid light and pin light are their own duals: with the
// inversion every u8 pair stores within 1 of what it stores without.
TEST(BlendModeLightGroup, SelfDualUnderTheInversionWithinOne) {
    // Hard mix is left out: the complements of a pair on its threshold line, such as 100 and 155,
    // form another pair on that line, where the two possible results are a full scale apart.
    const std::vector<LoopMode> modes = {kLoopModes[0], kLoopModes[2], kLoopModes[3]};
    runCases(modes, [&](const LoopMode& m) {
        // The value is used for both alphas, so 128 also covers the division by a result alpha
        // below 1.
        for (int alpha : {128, 255})
            for (int hi = 0; hi < 16; ++hi) {
                std::vector<double> cb, cs, a(4096, alpha);
                for (int k = 0; k < 4096; ++k) {
                    cb.push_back((hi * 4096 + k) >> 8);
                    cs.push_back((hi * 4096 + k) & 255);
                }
                const BlendValueCase plain{m.name, m.create, -1, -1, -1, -1, 0, 0, 0, 0, 1.0f, false, 0, 0};
                BlendValueCase inverted = plain;
                inverted.invert = true;
                for (int width : {4096, 4095}) {
                    const std::vector<double> p = runRow(plain, cb, a, cs, a, width),
                                              q = runRow(inverted, cb, a, cs, a, width);
                    int worst = 0;
                    for (int k = 0; k < width; ++k)
                        worst = std::max(worst, std::abs(int(p[k]) - int(q[k])));
                    // The bound can't be 0: vivid light stores 128 for an opaque 1 under 254 and
                    // 127 with the inversion.
                    EXPECT_LE(worst, 1) << "alpha " << alpha << " width " << width;
                }
            }
    });
}

// The backdrop code 0 is itself unsupported, yet the assertion is expected and not the critical
// line, so the type comparison has to come before the refusal. The threadsafe style runs the
// statement in a freshly started process.
TEST(BlendModeLightGroupDeathTest, BackdropColourAndAlphaOfTwoTypesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kVivid(-2, 0, -2, -1, -1), "Assert x1 channelType same as a1 channelType\n");
}

// A refusal gives a null pointer and one critical line with the codes of destination, backdrop
// colour and layer colour. Alpha codes aren't printed: the pin light call fails on its layer alpha
// of 0, which its message doesn't show.
TEST(BlendModeLightGroup, FactoriesRefuseUnsupportedCodesAndBuildTheirOwnMember) {
    MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(kHardMix(-1, 0, 0, -1, -1));
    EXPECT_FALSE(kLinear(-1, -4, -4, -2, -1));
    EXPECT_FALSE(kPin(-2, -2, -2, -3, 0));
    EXPECT_EQ(log.messages(), (QStringList{"( -1, 0, -1 ) unsupported parameters type\n",
                                           "( -1, -4, -2 ) unsupported parameters type\n",
                                           "( -2, -2, -3 ) unsupported parameters type\n"}));
    // The codes are mixed so that template arguments passed in a wrong order would show in the
    // type name; only x1 and a1 must agree.
    const BaseDataProcessing::ptr_t op = kPin(-3, -2, -2, -1, -3);
    ASSERT_TRUE(op);
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. It returns
    // null on failure, so the status has to be asserted before the string is built.
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*op).name(), nullptr, nullptr, &status), std::free);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::string(name.get()), "Zelvo::DataStorage::DataProcessing_pin_light<-3, -2, -2, -1, -3>");
}

} // namespace
