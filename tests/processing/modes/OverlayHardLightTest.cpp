// The overlay and hard light operators: their pinned values on the loop and
// the kernels (the tie of the two forms included), their self-duality under
// the inversion, the one as the other with backdrop and layer exchanged, and
// their factories.

#include "BlendModeCases.h"

#include "processing/modes/HardLightBlend.h"
#include "processing/modes/OverlayBlend.h"

#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

TEST(OverlayBlend, PinnedValues) {
    const BlendModeFactory o = &createDataProcessing_overlay;
    const float tenth = 0.1f;
    checkPinned({
        // Below one half the multiply form, above it the screen form.
        {o, kU8, opaqueU8(127, 255), 1.0f, false, 254, 254},
        {o, kU8, opaqueU8(128, 0), 1.0f, false, 1, 1},
        {o, kU8, opaqueU8(64, 128), 1.0f, false, 64, 64},
        {o, kU8, opaqueU8(200, 100), 1.0f, false, 188, 188},
        {o, kU8, opaqueU8(200, 100), 0.5f, false, 194, 194},
        {o, kU8, opaqueU8(100, 255), 1.0f, false, 200, 200},
        {o, kU8, {10, 0, 200, 128}, 1.0f, false, 200, 200},
        {o, kU8, opaqueU8(127, 255), 1.0f, true, 254, 254},
        {o, kU8, opaqueU8(127, 0), 1.0f, true, 0, 0},
        {o, kU16, opaqueU16(16384, 49152), 1.0f, false, 24576, 24576},
        {o, kU16, opaqueU16(49152, 16384), 1.0f, false, 40961, 40961},
        // q * 65535 is exactly 32768.5.
        {o, kU16, opaqueU16(32768, 32768), 1.0f, false, 32769, 32768},
        {o, kU8IntoU16, opaqueU8(64, 192), 1.0f, false, 24769, 24769},
        {o, kU8IntoF32, opaqueU8(64, 192), 1.0f, false, 0.377947, 0.377947},
        {o, kF32, {0.25, 1.0, 0.75, 1.0}, 1.0f, false, 0.375, 0.375},
        {o, kF32, {0.25, 0.5, 0.75, 1.0}, 0.5f, false, 0.45833334, 0.45833334},
        {o, kF32, {0.25, 0.5, 0.75, 1.0}, 0.5f, true, 0.45833331, 0.45833331},
        // A backdrop of exactly one half: the loop's multiply form gives the
        // layer colour, the kernels' screen form 0.10000002 (three units above).
        {o, kF32, {0.5, 1.0, tenth, 1.0}, 1.0f, false, tenth, floatBits(0x3DCCCCD0)},
    });
}

// Black and white backdrops come back unchanged under every layer colour.
TEST(OverlayBlend, BlackAndWhiteBackdropsStay) {
    std::vector<PinnedCase> cases;
    for (int x2 = 0; x2 < 256; x2 += 3)
        for (double x1 : {0.0, 255.0})
            for (bool invert : {false, true})
                cases.push_back({&createDataProcessing_overlay, kU8, {x1, 255, double(x2), 255}, 1.0f, invert, x1, x1});
    checkPinned(cases);
}

TEST(HardLightBlend, PinnedValues) {
    const BlendModeFactory h = &createDataProcessing_hard_light;
    checkPinned({
        {h, kU8, {100, 255, 50, 255}, 1.0f, false, 39, 39},
        {h, kU8, {200, 128, 250, 64}, 1.0f, false, 221, 221},
        {h, kU8, {200, 255, 127, 255}, 1.0f, false, 199, 199},
        {h, kU8, {200, 255, 128, 255}, 1.0f, false, 200, 200},
        {h, kU8, {40, 255, 200, 255}, 1.0f, false, 162, 162},
        {h, kU8, {200, 255, 100, 255}, 1.0f, false, 157, 157},
        {h, kU8, {200, 255, 100, 255}, 0.5f, false, 178, 178},
        {h, kU8, {200, 128, 100, 255}, 1.0f, false, 129, 129},
        {h, kU8IntoU16, {200, 255, 100, 255}, 1.0f, false, 40314, 40314},
        {h, kU8IntoF32, {200, 255, 100, 255}, 1.0f, false, 0.61514813, 0.61514813},
        {h, kU8, {100, 255, 50, 255}, 0.5f, false, 70, 70},
        {h, kU8, {200, 0, 90, 255}, 1.0f, false, 90, 90},
        {h, kU8, {200, 128, 0, 0}, 1.0f, false, 200, 200},
        {h, kU16, opaqueU16(16384, 16384), 1.0f, false, 8192, 8192},
        {h, kU16, opaqueU16(16384, 49152), 1.0f, false, 40961, 40961},
        {h, kU16, opaqueU16(10000, 30000), 1.0f, false, 9155, 9155},
        {h, kU16, opaqueU16(10000, 40000), 1.0f, false, 22258, 22258},
        // A value of exactly 250.5.
        {h, kU8, {191, 128, 249, 255}, 1.0f, false, 251, 250},
    });
}

// The row entries under their own names: the kernels' values at the ties
// (the entries are only ever called where the kernels may run).
TEST(OverlayHardLightRows, EntriesStoreTheKernelsValues) {
    if (!Zelvo::DataStorage::Kit::rowKernelTakes(16))
        GTEST_SKIP() << "no vector level";
    std::vector<std::uint8_t> x1(16, 191), a1(16, 128), x2(16, 249), a2(16, 255), d(16, 0);
    const int size[2] = {16, 1};
    const int answer =
        Simd::hardLightRows<-1, -1, -1, -1, -1>(size, 0, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), 1.0f);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(int(d[15]), 250);
    // A height of 0 or less is the answer, and no sample is touched.
    const int none[2] = {16, -3};
    std::fill(d.begin(), d.end(), std::uint8_t(7));
    const int empty =
        Simd::hardLightRows<-1, -1, -1, -1, -1>(none, 0, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), 1.0f);
    EXPECT_EQ(empty, -3);
    EXPECT_EQ(int(d[0]), 7);
    std::vector<std::uint16_t> h(16, 32768), full(16, 65535), out(16, 0);
    Simd::overlayRowsImpl<-2, -2, -2, -2, -2>(size, 16, 0, out.data(), h.data(), full.data(), h.data(), full.data(),
                                              1.0f);
    EXPECT_EQ(int(out[0]), 32768);
}

// Both modes are their own duals (within 1 under the inversion), and
// overlay(x1, x2) is hard light(x2, x1) within 1, for every opaque u8 pair
// on both paths.
TEST(OverlayHardLightDuality, SelfDualAndExchanged) {
    const OpaquePairs pairs = OpaquePairs::all();
    OpaquePairs exchanged;
    exchanged.x1 = pairs.x2;
    exchanged.x2 = pairs.x1;
    atEverySimdLevel([&] {
        for (bool kernelRuns : {true, false}) {
            SCOPED_TRACE(kernelRuns ? "runs of 4096" : "runs of 4095");
            const auto overlay = pairs.run(&createDataProcessing_overlay, false, kernelRuns);
            const auto overlayInverted = pairs.run(&createDataProcessing_overlay, true, kernelRuns);
            const auto hard = pairs.run(&createDataProcessing_hard_light, false, kernelRuns);
            const auto hardInverted = pairs.run(&createDataProcessing_hard_light, true, kernelRuns);
            const auto hardExchanged = exchanged.run(&createDataProcessing_hard_light, false, kernelRuns);
            int bad = 0;
            for (std::size_t i = 0; i < overlay.size() && bad < 5; ++i) {
                if (std::abs(int(overlay[i]) - int(overlayInverted[i])) > 1 ||
                    std::abs(int(hard[i]) - int(hardInverted[i])) > 1 ||
                    std::abs(int(overlay[i]) - int(hardExchanged[i])) > 1) {
                    ++bad;
                    ADD_FAILURE() << "x1 " << int(pairs.x1[i]) << " x2 " << int(pairs.x2[i]) << ": overlay "
                                  << int(overlay[i]) << " (inverted " << int(overlayInverted[i])
                                  << ") hard light " << int(hard[i]) << " (inverted " << int(hardInverted[i])
                                  << ", exchanged " << int(hardExchanged[i]) << ")";
                }
            }
        }
    });
}

const std::vector<NamedFactory> kFactories = {{"overlay", &createDataProcessing_overlay},
                                            {"hard_light", &createDataProcessing_hard_light}};

TEST(OverlayHardLightFactory, EveryCodeCombinationHasItsOwnMember) {
    runCases(kFactories, &checkEveryMember);
}

TEST(OverlayHardLightFactory, UnsupportedCodesGiveNullAndOneCriticalLine) {
    runCases(kFactories, [](const NamedFactory& f) {
        MessageCapture log("lib.ds", QtCriticalMsg);
        EXPECT_FALSE(f.create(-1, -1, -1, -1, -4));
        EXPECT_FALSE(f.create(0, -1, -1, -1, -1));
        EXPECT_EQ(log.messages(), (QStringList{"( -1, -1, -1 ) unsupported parameters type\n",
                                               "( 0, -1, -1 ) unsupported parameters type\n"}));
    });
}

TEST(OverlayHardLightFactoryDeathTest, BackdropColourAndAlphaTypesMustAgree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_overlay(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(createDataProcessing_hard_light(-1, -1, -2, -1, -1),
                 "Assert x1 channelType same as a1 channelType");
}

} // namespace
