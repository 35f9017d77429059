// The Normal combine function and the alpha step: source-over for every pixel
// type of destination, layer and layer alpha; the channel selection, missing
// channels, offsets; and calls that must change nothing.

#include "CompositingTestSupport.h"

#include "support/MessageCapture.h"

using namespace CompositingTest;

namespace {

constexpr int kW = 130, kH = 70;
const ChannelType kTypes[] = {kTypeU8, kTypeU16, kTypeF32};

double coarsest(std::initializer_list<ChannelType> types) {
    double step = 0;
    for (ChannelType t : types)
        step = std::max(step, stepOf(t));
    return step;
}

} // namespace

// Against W3C source-over (B = cs) in double, within one step of the coarsest
// type taking part. The region leaves a border that must keep its content.
TEST(CombineNormal, SourceOverForEveryTypeOfDestinationLayerAndAlpha) {
    const IRect area(3, 2, kW - 4, kH - 1);
    for (ChannelType d : kTypes)
        for (ChannelType x2 : kTypes)
            for (ChannelType a2 : kTypes) {
                const PixelPlane before = makePlane(kRGBA, d, kW, kH, backdropValue);
                PixelPlane layer = makePlane(kRGB, x2, kW, kH, layerValue);
                layer.setChannelType(kChannelAlpha, a2);
                fillChannel(*layer.channelForWrite(kChannelAlpha), kChannelAlpha, layerValue);
                for (float opacity : {0.0f, 0.37f, 1.0f}) {
                    SCOPED_TRACE(std::string("dst ") + typeName(d) + ", layer " + typeName(x2) + ", alpha " +
                                 typeName(a2) + ", opacity " + std::to_string(opacity));
                    PixelPlane dst = privateCopy(before);
                    CmbFn_Normal(dst, RectRegion(area), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                                 layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, opacity);
                    const double tolerance = coarsest({d, x2, a2}) * 1.0001;
                    const std::vector<double> ab = unitValues(*before.channel(kChannelAlpha));
                    const std::vector<double> as = unitValues(*layer.channel(kChannelAlpha));
                    for (ChannelId id : ChannelSet(kRGBA)) {
                        const std::vector<double> got = unitValues(*dst.channel(id));
                        const std::vector<double> old = unitValues(*before.channel(id));
                        const std::vector<double> cs =
                            id == kChannelAlpha ? std::vector<double>() : unitValues(*layer.channel(id));
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x) {
                                const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                                if (!area.contains(x, y)) {
                                    ASSERT_EQ(got[i], old[i]) << "outside, channel " << id << " at " << x << "," << y;
                                    continue;
                                }
                                const double expected = id == kChannelAlpha
                                                            ? sourceOverAlpha(ab[i], as[i], opacity)
                                                            : sourceOverColour(old[i], ab[i], cs[i], as[i], opacity);
                                ASSERT_NEAR(got[i], expected, tolerance) << "channel " << id << " at " << x << "," << y;
                            }
                    }
                }
            }
}

// The frame's cases: which channels change, and where each input is read.
TEST(CombineNormal, ChannelSelectionMissingChannelsAndOffsets) {
    struct Row {
        const char* name;
        std::uint32_t channels;
        bool layerWithoutBlue;
        IPoint sourceOffset;
    };
    const std::vector<Row> rows = {
        {"alpha only", kAlphaOnly, false, IPoint()},
        {"no alpha", kRGB, false, IPoint()},
        {"layer without blue", kRGBA, true, IPoint()},
        {"colour shifted, alpha not", kRGBA, false, IPoint(10, 5)},
    };
    const float opacity = 0.8f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelPlane before = makePlane(kRGBA, kTypeU16, kW, kH, backdropValue);
        PixelPlane layer = makePlane(kRGBA, kTypeU8, kW, kH, layerValue);
        if (row.layerWithoutBlue)
            layer.removeChannel(kChannelBlue);
        PixelPlane dst = privateCopy(before);
        CmbFn_Normal(dst, RectRegion(IRect(0, 0, kW, kH)), ChannelSet(row.channels), dst, dst.channel(kChannelAlpha),
                     layer, layer.channel(kChannelAlpha), row.sourceOffset, IPoint(), nullptr, opacity);
        const std::vector<double> ab = unitValues(*before.channel(kChannelAlpha));
        const std::vector<double> as = unitValues(*layer.channel(kChannelAlpha));
        for (ChannelId id : ChannelSet(kRGBA)) {
            const std::vector<double> got = unitValues(*dst.channel(id));
            const std::vector<double> old = unitValues(*before.channel(id));
            const bool selected = ChannelSet(row.channels).contains(id);
            const bool kept = !selected || (id == kChannelBlue && row.layerWithoutBlue);
            const std::vector<double> cs =
                id == kChannelAlpha || !layer.hasChannel(id) ? std::vector<double>() : unitValues(*layer.channel(id));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                    const int sx = x - row.sourceOffset.x, sy = y - row.sourceOffset.y;
                    // Where the shifted layer colour does not reach, its channels stay.
                    const bool reached = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                    if (kept || (id != kChannelAlpha && !reached)) {
                        ASSERT_EQ(got[i], old[i]) << "channel " << id << " at " << x << "," << y;
                        continue;
                    }
                    const double expected =
                        id == kChannelAlpha
                            ? sourceOverAlpha(ab[i], as[i], opacity)
                            : sourceOverColour(old[i], ab[i], cs[std::size_t(sy) * kW + std::size_t(sx)], as[i],
                                               opacity);
                    ASSERT_NEAR(got[i], expected, 1.0001 / 255) << "channel " << id << " at " << x << "," << y;
                }
        }
    }
}

// Calls that cannot be served change nothing, colour or alpha, and say why
// in one line of their own.
TEST(CombineNormal, UnservableCallsChangeNothing) {
    struct Row {
        const char* name;
        bool mixedLayerTypes;
        bool nullLayerAlpha;
        bool destinationWithoutAlpha;
        const char* line;
    };
    const std::vector<Row> rows = {
        {"mixed layer colour types", true, false, false, "CmbFn_Normal: combine skipped: unsupported pixel types"},
        {"no layer alpha", false, true, false, "CmbFn_Normal: no source alpha; nothing combined"},
        {"alpha asked of a destination without one", false, false, true,
         "CmbFn_Normal: the destination has no Alpha; nothing combined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelPlane backdrop = makePlane(kRGBA, kTypeU8, kW, kH, backdropValue);
        PixelPlane layer = makePlane(kRGBA, kTypeU8, kW, kH, layerValue);
        if (row.mixedLayerTypes)
            layer.setChannelType(kChannelGreen, kTypeU16);
        PixelPlane dst = backdrop;
        if (row.destinationWithoutAlpha)
            dst.removeChannel(kChannelAlpha);
        const PixelPlane before = dst;
        ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
        CmbFn_Normal(dst, RectRegion(IRect(0, 0, kW, kH)), ChannelSet(kRGBA), backdrop, backdrop.channel(kChannelAlpha),
                     layer, row.nullLayerAlpha ? nullptr : layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr,
                     1.0f);
        EXPECT_TRUE(samePlanes(dst, before));
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.messages().front(), QString::fromLatin1(row.line));
    }
}

// The alpha step alone: the union of the coverages over the region, with the
// layer's alpha read at its own offset.
TEST(CombineAlphaChannel, UnitesTheCoveragesAtTheAlphaOffset) {
    const PixelPlane before = makePlane(kRGBA, kTypeF32, kW, kH, backdropValue);
    const PixelPlane layer = makePlane(kAlphaOnly, kTypeU8, kW, kH, layerValue);
    const IPoint offset(-7, 4);
    for (std::uint32_t channels : {kRGBA, kRGB}) {
        PixelPlane dst = before;
        ASSERT_TRUE(CombineAlphaChannel(dst, RectRegion(IRect(0, 0, kW, kH)), ChannelSet(channels),
                                        before.channel(kChannelAlpha),
                                        ProcessingSource{layer.channel(kChannelAlpha), offset}, 0.5f));
        const std::vector<double> got = unitValues(*dst.channel(kChannelAlpha));
        const std::vector<double> ab = unitValues(*before.channel(kChannelAlpha));
        const std::vector<double> as = unitValues(*layer.channel(kChannelAlpha));
        for (ChannelId id : ChannelSet(kRGB))
            EXPECT_EQ(channelBytes(*dst.channel(id)), channelBytes(*before.channel(id)));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                const int sx = x - offset.x, sy = y - offset.y;
                const bool reached = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                if (channels == kRGB || !reached) {
                    ASSERT_EQ(got[i], ab[i]) << x << "," << y;
                    continue;
                }
                ASSERT_NEAR(got[i], sourceOverAlpha(ab[i], as[std::size_t(sy) * kW + std::size_t(sx)], 0.5),
                            1.0001 / 255)
                    << x << "," << y;
            }
    }
}
