// Combining a plane with its coverage onto a destination that is its own
// backdrop: the backdrop alpha it finds (the destination's own, or an opaque
// substitute over the region's tiles), writing alpha or not, Pass Through and
// unlisted modes, Dissolve through the scattered coverage, and what it
// refuses.

#include "CompositingTestSupport.h"

#include "compositing/PlaneWithAlpha.h"
#include "support/MessageCapture.h"

using namespace CompositingTest;

namespace {

constexpr int kW = 200, kH = 130;

RectRegion regionOf(const IRect& r) { return RectRegion(r); }

// The Normal combine function called directly, with an explicit backdrop
// alpha, on a private copy of dst: what the call must equal.
PixelPlane normalReference(const PixelPlane& dst, const RectRegion& region, ChannelSet channels,
                           const DataChannel& backdropAlpha, const PixelPlane& source, const DataChannel& coverage,
                           const IPoint& sourceAt, const IPoint& alphaAt) {
    PixelPlane out = privateCopy(dst);
    CombinerBufferPool pool;
    CmbFn_Normal(out, region, channels, out, &backdropAlpha, source, &coverage, sourceAt, alphaAt, &pool, 0.7f);
    return out;
}

} // namespace

TEST(PlaneWithAlpha, OwnAlphaIsTheBackdropAndIsWrittenOnRequest) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(typeName(type));
        const PixelPlane before = makePlane(kRGBA, type, kW, kH, backdropValue);
        const PixelPlane source = makePlane(kRGBA, kTypeU8, 150, 100, layerValue);
        const RectRegion region = regionOf(IRect(20, 10, 170, 120));
        const IPoint at(15, 12);
        const PixelPlane expected = normalReference(before, region, ChannelSet(kRGBA), *before.channel(kChannelAlpha),
                                                    source, *source.channel(kChannelAlpha), at, at);

        PixelPlane dst = privateCopy(before);
        CombinerBufferPool context;
        CombinePlaneWithAlpha(dst, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), &at, &at,
                              kModeNormal, true, &context, 0, 0.7f);
        EXPECT_TRUE(samePlanes(dst, expected));
        EXPECT_EQ(context.planeCount(), 0u);

        // Without writing alpha: the same colours, the alpha as it was.
        PixelPlane keep = privateCopy(before);
        CombinePlaneWithAlpha(keep, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), &at, &at,
                              kModeNormal, false, &context, 0, 0.7f);
        EXPECT_EQ(channelBytes(*keep.channel(kChannelAlpha)), channelBytes(*before.channel(kChannelAlpha)));
        for (ChannelId id : ChannelSet(kRGB))
            EXPECT_EQ(channelBytes(*keep.channel(id)), channelBytes(*expected.channel(id)));
    }
}

TEST(PlaneWithAlpha, WithoutOwnAlphaTheBackdropIsOpaqueOverTheRegionsTiles) {
    const PixelPlane before = makePlane(kRGB, kTypeU16, kW, kH, backdropValue);
    const PixelPlane source = makePlane(kRGBA, kTypeU16, kW, kH, layerValue);
    const RectRegion region = regionOf(IRect(70, 10, 150, 90));
    DataChannel opaque(kW, kH, kTypeU16);
    const std::uint16_t full = 65535;
    opaque.fill(opaque.rect(), &full);
    const PixelPlane expected = normalReference(before, region, ChannelSet(kRGB), opaque, source,
                                                *source.channel(kChannelAlpha), IPoint(), IPoint());

    PixelPlane dst = privateCopy(before);
    CombinerBufferPool context;
    CombinePlaneWithAlpha(dst, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), nullptr, nullptr,
                          kModeNormal, true, &context, 0, 0.7f);
    EXPECT_TRUE(samePlanes(dst, expected));

    // The substitute covers the region's bounds widened to tiles and clipped.
    PixelPlane& substitute =
        context.GetPlane(kOpaqueAlphaPlane, kTypeU16, QSize(kW, kH), ChannelSet::of(kChannelAlpha), true);
    const std::vector<double> a = unitValues(*substitute.channel(kChannelAlpha));
    const IRect covered(64, 0, 192, 128);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            wrong += a[std::size_t(y) * kW + std::size_t(x)] != (covered.contains(x, y) ? 1.0 : 0.0);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(substitute.channel(kChannelAlpha)->isTileUniform(1));

    // A destination holding only Alpha counts as opaque as well.
    PixelPlane alphaOnly = makePlane(kAlphaOnly, kTypeU8, kW, kH, [](ChannelId, int, int) { return 0.2; });
    CombinePlaneWithAlpha(alphaOnly, region, ChannelSet(kAlphaOnly), source, source.channel(kChannelAlpha), nullptr,
                          nullptr, kModeNormal, true, &context, 0, 1.0f);
    const std::vector<double> after = unitValues(*alphaOnly.channel(kChannelAlpha));
    EXPECT_EQ(after[std::size_t(50) * kW + 100], 1.0);
    EXPECT_NEAR(after[std::size_t(100) * kW + 100], 0.2, 1e-9);
}

TEST(PlaneWithAlpha, PassThroughKeepsAndUnlistedModesCombineAsNormal) {
    const PixelPlane before = makePlane(kRGBA, kTypeU8, kW, kH, backdropValue);
    const PixelPlane source = makePlane(kRGBA, kTypeU8, kW, kH, layerValue);
    const RectRegion region = regionOf(IRect(0, 0, kW, kH));
    CombinerBufferPool context;
    PixelPlane passed = privateCopy(before);
    CombinePlaneWithAlpha(passed, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), nullptr, nullptr,
                          kModePassThrough, true, &context, 0, 1.0f);
    EXPECT_TRUE(samePlanes(passed, before));

    PixelPlane normal = privateCopy(before), unlisted = privateCopy(before);
    CombinePlaneWithAlpha(normal, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), nullptr, nullptr,
                          kModeNormal, true, &context, 0, 0.5f);
    CombinePlaneWithAlpha(unlisted, region, ChannelSet(kRGBA), source, source.channel(kChannelAlpha), nullptr,
                          nullptr, 99, true, nullptr, 0, 0.5f);
    EXPECT_TRUE(samePlanes(normal, unlisted));
    EXPECT_FALSE(samePlanes(normal, before));
}

TEST(PlaneWithAlpha, DissolveCombinesTheScatteredCoverage) {
    const PixelPlane before = makePlane(kRGBA, kTypeU8, kW, kH, backdropValue);
    const PixelPlane source = makePlane(kRGBA, kTypeU8, kW, kH, layerValue);
    // Coverage 100 x 60, placed at (0, 0) and at (30, 20).
    const PixelPlane coverage = makePlane(kAlphaOnly, kTypeU8, 100, 60, [](ChannelId, int, int) { return 0.8; });
    const RectRegion region = regionOf(IRect(0, 0, kW, kH));
    for (IPoint at : {IPoint(0, 0), IPoint(30, 20)}) {
        SCOPED_TRACE(at.x);
        PixelPlane dst = privateCopy(before);
        CombinerBufferPool context;
        CombinePlaneWithAlpha(dst, region, ChannelSet(kRGBA), source, coverage.channel(kChannelAlpha), nullptr, &at,
                              kModeDissolve, true, &context, 5, 1.0f);
        PixelPlane& scattered =
            context.GetPlane(kDissolvedAlphaPlane, kTypeU8, QSize(kW, kH), ChannelSet::of(kChannelAlpha), true);
        const std::vector<double> d = unitValues(*scattered.channel(kChannelAlpha));
        const IRect extent(at.x, at.y, at.x + 100, at.y + 60);
        int outsideSet = 0, insideSet = 0, partial = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double v = d[std::size_t(y) * kW + std::size_t(x)];
                partial += v != 0 && v != 1;
                (extent.contains(x, y) ? insideSet : outsideSet) += v == 1;
            }
        EXPECT_EQ(partial, 0);
        EXPECT_EQ(outsideSet, 0);
        EXPECT_GT(insideSet, 100 * 60 / 2);

        // The combine saw the scattered coverage: Dissolve copies the layer's
        // colour where it is set and keeps the backdrop elsewhere.
        const std::vector<double> red = unitValues(*dst.channel(kChannelRed));
        const std::vector<double> layerRed = unitValues(*source.channel(kChannelRed));
        const std::vector<double> oldRed = unitValues(*before.channel(kChannelRed));
        int wrong = 0;
        for (std::size_t i = 0; i < red.size(); ++i)
            wrong += red[i] != (d[i] == 1 ? layerRed[i] : oldRed[i]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PlaneWithAlpha, RefusesWhatItCannotCombine) {
    const PixelPlane source = makePlane(kRGBA, kTypeU8, kW, kH, layerValue);
    PixelPlane wide(ChannelSet(kRGB), kTypeF64, QSize(kW, kH));
    ZelvoTest::MessageCapture log("lib.compositing");
    CombinePlaneWithAlpha(wide, regionOf(IRect(0, 0, 10, 10)), ChannelSet(kRGB), source,
                          source.channel(kChannelAlpha), nullptr, nullptr, kModeNormal, true, nullptr, 0, 1.0f);
    PixelPlane dst = makePlane(kRGBA, kTypeU8, kW, kH, backdropValue);
    const PixelPlane before = privateCopy(dst);
    CombinePlaneWithAlpha(dst, regionOf(IRect(0, 0, 10, 10)), ChannelSet(kRGBA), source, nullptr, nullptr, nullptr,
                          kModeNormal, true, nullptr, 0, 1.0f);
    EXPECT_TRUE(samePlanes(dst, before));
    EXPECT_EQ(log.count(), 2);
}
