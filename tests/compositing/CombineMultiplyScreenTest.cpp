// Screen and Multiply over a subtractive backdrop: each builds the other's
// operator whatever the layer holds, and colour ids the layer lacks keep
// their content.

#include "CompositingTestSupport.h"

#include "processing/ApplyProcessing.h"
#include "processing/modes/MultiplyBlend.h"
#include "processing/modes/ScreenBlend.h"
#include "support/PixelTestKit.h"

using namespace CompositingTest;

namespace {

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

constexpr std::uint32_t bit(ChannelId id) {
    // The id is used as a bit position, so it must be below 32.
    return 1u << id;
}

TEST(CombineMultiplyScreen, OverInksEachTakesTheOthersOperatorAndSkipsWhatTheLayerLacks) {
    constexpr int w = 100, h = 70;
    // Smaller than the 100 by 70 planes on every side, so the whole-plane comparison also covers
    // pixels outside the region.
    const RectRegion region(IRect(2, 1, 90, 66));
    const std::uint32_t inks =
        bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelYellow) | bit(kChannelBlack) | kAlphaOnly;
    // The layer holds two of the inks and a colour the backdrop lacks.
    const std::uint32_t layerSet = bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelRed) | kAlphaOnly;
    struct Row {
        const char* name;
        CombinerFunction fn;
        Factory runs;
    };
    // Pairs each combine function with the factory of the opposite operator, which is the result
    // expected over inks.
    const std::vector<Row> rows = {{"Screen", &CmbFn_Screen, &createDataProcessing_multiply},
                                   {"Multiply", &CmbFn_Multiply, &createDataProcessing_screen}};
    ZelvoTest::runCases(rows, [&](const Row& row) {
        const PixelPlane before = makePlane(inks, kTypeU8, w, h, backdropValue);
        const PixelPlane layer = makePlane(layerSet, kTypeU16, w, h, layerValue);
        PixelPlane combined = privateCopy(before);
        row.fn(combined, region, ChannelSet(inks), combined, combined.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.65f);

        // Rebuilds the expected result by hand from the same starting plane, one shared ink at a
        // time and then alpha.
        PixelPlane direct = privateCopy(before);
        const DataChannel* a1 = direct.channel(kChannelAlpha);
        const DataChannel* a2 = layer.channel(kChannelAlpha);
        // The types follow the planes: three 8-bit entries for the backdrop side, then two 16-bit
        // ones for the layer's colour and alpha.
        const BaseDataProcessing::ptr_t op = row.runs(kTypeU8, kTypeU8, kTypeU8, kTypeU16, kTypeU16);
        op->setOpacity(0.65f);
        // Only these two inks exist in both planes. Yellow and black have no layer channel to
        // read, and the layer's red has no destination.
        for (ChannelId id : {kChannelCyan, kChannelMagenta}) {
            ProcessingTarget target{direct.channelForWrite(id), region};
            applyProcessing(*op, target, ProcessingSource{direct.channel(id), IPoint()},
                            ProcessingSource{a1, IPoint()}, ProcessingSource{layer.channel(id), IPoint()},
                            ProcessingSource{a2, IPoint()}, nullptr);
        }
        // Alpha comes after the colours because a1 belongs to the plane being written: combining
        // it earlier would feed the new alpha into the colour steps.
        CombineAlphaChannel(direct, region, ChannelSet(inks), a1, ProcessingSource{a2, IPoint()}, 0.65f);
        EXPECT_TRUE(samePlanes(combined, direct));
        for (ChannelId kept : {kChannelYellow, kChannelBlack})
            EXPECT_EQ(channelBytes(*combined.channel(kept)), channelBytes(*before.channel(kept))) << kept;
        // Guards against a pass in which neither path changed anything, since two untouched planes
        // would also compare equal.
        EXPECT_NE(channelBytes(*combined.channel(kChannelCyan)), channelBytes(*before.channel(kChannelCyan)));
    });
}

} // namespace
