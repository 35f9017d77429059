// Channel traits, the runtime-code dispatch and the creator tables, and the
// rounding policies.

#include "base/ChannelTraits.h"
#include "base/Rounding.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace Zelvo::DataStorage::Kit;
using ZelvoTest::MessageCapture;

namespace {

TEST(ChannelTraits, CodesSizesScalesAndUnits) {
    // Codes, sizes and types are checked at compile time, so a changed code stops the build
    // instead of failing a run.
    static_assert(ChannelTraits<std::uint8_t>::kCode == -1 && ChannelTraits<std::uint16_t>::kCode == -2 &&
                      ChannelTraits<float>::kCode == -3 && ChannelTraits<double>::kCode == -4,
                  "codes");
    static_assert(std::is_same<TypeOf<-2>, std::uint16_t>::value, "type of a code");
    EXPECT_EQ(ChannelTraits<std::uint8_t>::kUnit, 0.003921569f);
    EXPECT_EQ(ChannelTraits<std::uint16_t>::kUnit, 0.000015259022f);
    // The unit constants are rounded floats, yet full scale times the unit must be exactly 1, so
    // that the largest sample becomes one without a clamp.
    EXPECT_EQ(255 * ChannelTraits<std::uint8_t>::kUnit, 1.0f);
    EXPECT_EQ(65535 * ChannelTraits<std::uint16_t>::kUnit, 1.0f);
    EXPECT_EQ(ChannelTraits<std::uint8_t>::invert(5), 250);
    EXPECT_EQ(ChannelTraits<std::uint16_t>::invert(5), 65530);
    EXPECT_EQ(ChannelTraits<float>::invert(0.25f), 0.75f);
    // Each of the 65536 byte pairs is compared with the rounded real quotient. 255 is odd, so no
    // product lies on a half and the half rule of lround does not matter.
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t b = 0; b < 256; ++b)
            ASSERT_EQ(ChannelTraits<std::uint8_t>::mulUnit(a, b), std::lround(a * b / 255.0)) << a << " " << b;
    EXPECT_EQ(ChannelTraits<std::uint16_t>::mulUnit(65535, 65535), 65535);
    // These two straddle a half: 32767 / 65535 is just below 0.5 and gives 0, 32768 / 65535 is
    // just above and gives 1.
    EXPECT_EQ(ChannelTraits<std::uint16_t>::mulUnit(1, 32767), 0);
    EXPECT_EQ(ChannelTraits<std::uint16_t>::mulUnit(1, 32768), 1);
    EXPECT_EQ(widenU8(255), 65535);
    // Dividing by 257 puts 128 at about 0.498 and 130 at about 0.506, one on each side of the
    // rounding step.
    EXPECT_EQ(narrowU16(128), 0);
    EXPECT_EQ(narrowU16(130), 1);
}

TEST(WithType, CallsTheInstanceOfTheCode) {
    struct Row {
        int code;
        int size;  // 0: not dispatched
        int sizeWithF64;
    };
    // The codes 0, 1 and -5 lie just outside the valid run. -4 is refused by the default set and
    // accepted, with 8 bytes, by the set that includes double.
    ZelvoTest::runCases(std::vector<Row>{{-1, 1, 1}, {-2, 2, 2}, {-3, 4, 4}, {-4, 0, 8}, {0, 0, 0}, {1, 0, 0},
                                         {-5, 0, 0}},
                        [](const Row& r) {
                            int size = 0;
                            // The generic lambda is instantiated once for each type of the set.
                            // When no code matches it is not called, so the preset size of 0
                            // stays.
                            const bool done = withType(r.code, [&](auto tag) {
                                size = int(decltype(tag)::Traits::kSize);
                            });
                            EXPECT_EQ(done, r.size != 0);
                            EXPECT_EQ(size, r.size);
                            // Reset, so that a size left by the first dispatch cannot pass for the
                            // result of the second.
                            size = 0;
                            withType<TypeSet::Samples>(r.code, [&](auto tag) {
                                size = int(sizeof(typename decltype(tag)::Type));
                            });
                            EXPECT_EQ(size, r.sizeWithF64);
                        });
}

// A family indexed by several codes: the instance says which codes made it.
struct Made {
    // The codes in the order of the template arguments, so an instance reached through a swapped
    // axis can be told from the right one.
    std::vector<int> codes;
    int arg = 0;
};
using MadePtr = std::shared_ptr<Made>;

template <int... C>
struct MakeMade {
    // The pack expands into the vector, which makes the returned object carry the identity of the
    // instance that built it.
    static MadePtr create(int arg) { return std::make_shared<Made>(Made{{C...}, arg}); }
};

TEST(CreatorTable, EveryCombinationReachesItsInstance) {
    using Table3 = CreatorTable<3, MakeMade, MadePtr, int>;
    static_assert(Table3::entryCount() == 27, "3^3 entries");
    for (int d : {-1, -2, -3})
        for (int x : {-1, -2, -3})
            for (int y : {-1, -2, -3}) {
                // The braces hold the runtime codes, PrintedCodes the positions to show in a
                // failure message, and 7 is handed on to the instance's create.
                const MadePtr p = Table3::create({d, x, y}, PrintedCodes<3>{0, 1, 2}, 7);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->codes, (std::vector<int>{d, x, y}));
                EXPECT_EQ(p->arg, 7);
            }
    using Table5 = CreatorTable<5, MakeMade, MadePtr, int>;
    // A mixed combination is enough here to show that each of five positions reaches its own
    // template argument, though only three of them are listed for printing.
    const MadePtr p = Table5::create({-3, -1, -1, -2, -3}, PrintedCodes<3>{0, 1, 3}, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codes, (std::vector<int>{-3, -1, -1, -2, -3}));
}

TEST(CreatorTable, UnsupportedCodesPrintTheFactoryMessageAndGiveNull) {
    using Table3 = CreatorTable<3, MakeMade, MadePtr, int>;
    using Table2 = CreatorTable<2, MakeMade, MadePtr, int>;
    using Table5 = CreatorTable<5, MakeMade, MadePtr, int>;
    MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(Table3::create({-1, -1, -4}, PrintedCodes<3>{0, 1, 2}, 0));
    EXPECT_FALSE(Table2::create({0, -2}, PrintedCodes<2>{0, 1}, 0));
    // The blend modes print d, x1 and x2 of five codes, also when another is wrong.
    EXPECT_FALSE(Table5::create({-1, -2, -2, -3, 9}, PrintedCodes<3>{0, 1, 3}, 0));
    // The text is compared in full, final newline included. The last row shows positions 0, 1 and
    // 3 of its call, so the offending 9 at position 4 does not appear.
    EXPECT_EQ(log.messages(), (QStringList{"( -1, -1, -4 ) unsupported parameters type\n",
                                           "( 0, -2 ) unsupported parameters type\n",
                                           "( -1, -2, -3 ) unsupported parameters type\n"}));

    // With the category switched off the call must still return null, and the count below must
    // stay at the three earlier messages.
    QLoggingCategory::setFilterRules("lib.ds.critical=false");
    EXPECT_FALSE(Table3::create({1, -1, -1}, PrintedCodes<3>{0, 1, 2}, 0));
    // The filter rules are global to the process, so they are reset before the test ends;
    // otherwise later tests would find the category silent.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(log.count(), 3);
}

TEST(Rounding, PoliciesDifferAtHalvesAndAllSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float v;
        int halfUp, tiesToEven, frame;
    };
    // 2.5 separates the policies (3, 2, 3), while 3.5 goes to 4 under each, since 4 is also the
    // even neighbour. NaN becomes 0 and the infinities go to the ends.
    ZelvoTest::runCases(std::vector<Row>{{2.5f / 255.0f, 3, 2, 3},
                                         {3.5f / 255.0f, 4, 4, 4},
                                         {0.0f, 0, 0, 0},
                                         {1.0f, 255, 255, 255},
                                         {1.5f, 255, 255, 255},
                                         {-0.5f, 0, 0, 0},
                                         {nan, 0, 0, 0},
                                         {inf, 255, 255, 255},
                                         {-inf, 0, 0, 0}},
                        [](const Row& r) {
                            // The extra parentheses keep the macro from splitting its argument at
                            // the comma between the template arguments.
                            EXPECT_EQ((toSample<std::uint8_t, RoundHalfUp>(r.v)), r.halfUp);
                            EXPECT_EQ((toSample<std::uint8_t, RoundTiesToEven>(r.v)), r.tiesToEven);
                            EXPECT_EQ((toSample<std::uint8_t, RoundFrame>(r.v)), r.frame);
                        });
    EXPECT_EQ((toSample<float, RoundHalfUp>(0.25)), 0.25f);
    EXPECT_EQ((toSample<std::uint16_t, RoundTiesToEven>(1e30f)), 65535);
}

} // namespace
