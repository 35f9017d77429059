// The rounding rules of the edges: truncation of filter outputs, integer
// rescaling between full scales and the colour engine's rounding half away
// from zero. Each table holds the halves where the rules differ from their
// neighbours and the ends where they saturate.

#include "base/Rounding.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace Zelvo::DataStorage::Kit;

namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(RoundingEdges, TruncateKeepsTheWholePartAndSaturates) {
    struct Row {
        float v;
        int u8, u16;
    };
    ZelvoTest::runCases(std::vector<Row>{{0.5f, 127, 32767},
                                         {254.99f / 255.0f, 254, 65532},
                                         {3.5f / 255.0f, 3, 899},
                                         {1.0f, 255, 65535},
                                         {1.5f, 255, 65535},
                                         {-0.1f, 0, 0},
                                         {kNan, 0, 0},
                                         {kInf, 255, 65535},
                                         {-kInf, 0, 0}},
                        [](const Row& r) {
                            EXPECT_EQ(RoundTruncate::toSample<std::uint8_t>(r.v), r.u8);
                            EXPECT_EQ(RoundTruncate::toSample<std::uint16_t>(r.v), r.u16);
                        });
}

TEST(RoundingEdges, RescaleRoundsToNearestWithExactHalvesUp) {
    struct Row {
        std::uint32_t v;
        std::uint32_t hostTo8, hostTo16, from8, from16;
    };
    // 16384 of 32768 is an exact half of 255 (127.5) and of 65535 (32767.5);
    // 255 and 65535 are odd, so their halves are never exact. from8 only
    // for v up to 255.
    ZelvoTest::runCases(std::vector<Row>{{0, 0, 0, 0, 0},
                                         {1, 0, 2, 129, 1},
                                         {2, 0, 4, 257, 1},
                                         {16384, 128, 32768, 0, 8192},
                                         {16383, 127, 32766, 0, 8192},
                                         {255, 2, 510, 32768, 128},
                                         {32768, 255, 65535, 0, 16384}},
                        [](const Row& r) {
                            EXPECT_EQ((rescaleHalfUp<32768, 255>(r.v)), r.hostTo8);
                            EXPECT_EQ((rescaleHalfUp<32768, 65535>(r.v)), r.hostTo16);
                            if (r.v <= 255) {
                                EXPECT_EQ((rescaleHalfUp<255, 32768>(r.v)), r.from8);
                            }
                            EXPECT_EQ((rescaleHalfUp<65535, 32768>(r.v)), r.from16);
                        });
    EXPECT_EQ((rescaleHalfUp<65535, 32768>(65535)), 32768u);
}

TEST(RoundingEdges, HalfAwayFromZeroLimitsToTheRange) {
    struct Row {
        float v;
        std::int64_t lo, hi, want;
    };
    ZelvoTest::runCases(std::vector<Row>{{2.5f, 0, 100, 3},
                                         {-2.5f, -100, 100, -3},
                                         {2.49f, 0, 100, 2},
                                         {-0.4f, -100, 100, 0},
                                         {-0.4f, 0, 100, 0},
                                         {9.4f, 0, 10, 9},
                                         {9.6f, 0, 10, 10},
                                         {-7.0f, 0, 10, 0},
                                         {kNan, 5, 10, 0},
                                         {kInf, INT32_MIN, INT32_MAX, INT32_MAX},
                                         {-kInf, INT32_MIN, INT32_MAX, INT32_MIN}},
                        [](const Row& r) { EXPECT_EQ(RoundHalfAwayFromZero::toRange(r.v, r.lo, r.hi), r.want); });
    // Doubles round in their own precision: a half that float cannot hold.
    EXPECT_EQ(RoundHalfAwayFromZero::toRange(16777216.5, 0, INT32_MAX), 16777217);
}

} // namespace
