// The Normal combine function and the alpha step: source-over for every pixel
// type of destination, layer and layer alpha; the channel selection, missing
// channels, offsets; and calls that must change nothing.

#include "CompositingTestSupport.h"

#include "base/JobsPool.h"
#include "pixel/Tile.h"
#include "processing/AlphaBlendProcessing.h"
#include "processing/ApplyProcessing.h"
#include "support/MessageCapture.h"

#include <set>

using namespace CompositingTest;

namespace {

// With the 64-pixel tiles the last test uses, 130 by 70 gives three tile columns and two rows, the
// last column 2 pixels wide and the last row 6 high, so partial tiles are covered as well as whole
// ones.
constexpr int kW = 130, kH = 70;
// The first test takes these in three independent roles, destination, layer colour and layer
// alpha, so 27 combinations run, each at three opacities. A type added here multiplies that work.
const ChannelType kTypes[] = {kTypeU8, kTypeU16, kTypeF32};

// The largest step among the types decides, whatever their order. An empty list gives 0, which as
// a tolerance would demand exact equality.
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
    // The right and bottom edges are exclusive, so the region covers x from 3 to 125 and y from 2
    // to 68. The border is 3 pixels wide on the left, 4 on the right, 2 on top and 1 below; as all
    // four differ, a mixed-up edge cannot go unnoticed.
    const IRect area(3, 2, kW - 4, kH - 1);
    for (ChannelType d : kTypes)
        for (ChannelType x2 : kTypes)
            for (ChannelType a2 : kTypes) {
                const PixelPlane before = makePlane(kRGBA, d, kW, kH, backdropValue);
                PixelPlane layer = makePlane(kRGB, x2, kW, kH, layerValue);
                // The layer is made with colour only so that its alpha can have a type of its own.
                // The type has to be set before the fill, which writes through this channel.
                layer.setChannelType(kChannelAlpha, a2);
                fillChannel(*layer.channelForWrite(kChannelAlpha), kChannelAlpha, layerValue);
                for (float opacity : {0.0f, 0.37f, 1.0f}) {
                    SCOPED_TRACE(std::string("dst ") + typeName(d) + ", layer " + typeName(x2) + ", alpha " +
                                 typeName(a2) + ", opacity " + std::to_string(opacity));
                    // Each opacity starts from a fresh copy. The untouched plane then supplies the
                    // values the formulas need after the destination has been overwritten.
                    PixelPlane dst = privateCopy(before);
                    // The destination is its own backdrop here, so the colours have to be worked
                    // out from the backdrop alpha as it was before the call. A combine that wrote
                    // the united alpha first would weight them wrongly and miss the expected
                    // values.
                    CmbFn_Normal(dst, RectRegion(area), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                                 layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, opacity);
                    // One step of the coarsest type is the allowed error; the factor 1.0001 keeps
                    // an error of exactly one step from failing through rounding in the comparison
                    // itself.
                    const double tolerance = coarsest({d, x2, a2}) * 1.0001;
                    const std::vector<double> ab = unitValues(*before.channel(kChannelAlpha));
                    const std::vector<double> as = unitValues(*layer.channel(kChannelAlpha));
                    for (ChannelId id : ChannelSet(kRGBA)) {
                        const std::vector<double> got = unitValues(*dst.channel(id));
                        const std::vector<double> old = unitValues(*before.channel(id));
                        // Alpha has no source colour, so the vector stays empty; the alpha branch
                        // of the expected value never indexes it.
                        const std::vector<double> cs =
                            id == kChannelAlpha ? std::vector<double>() : unitValues(*layer.channel(id));
                        // The loops run over the whole plane and not just the region, since the
                        // border has to be checked too.
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x) {
                                const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                                // Outside the region nothing may be written, so equality is exact
                                // here, without the tolerance that rounding earns inside.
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
        // A bit set with one bit per channel id; it selects what may change in the destination,
        // whatever channels the layer has.
        std::uint32_t channels;
        bool layerWithoutBlue;
        // Moves the layer's colour only. The call passes a zero offset for the layer's alpha, so
        // the two are read at different places in the last row.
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
        // A 16-bit destination under an 8-bit layer: the layer is the coarser of the two, which is
        // why the comparison below allows one 8-bit step.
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
            // A channel is kept if it was not asked for or if the layer cannot supply it. In the
            // row without blue, blue is selected yet must stay as it was, while red, green and
            // alpha are still combined.
            const bool kept = !selected || (id == kChannelBlue && row.layerWithoutBlue);
            // The removed blue channel must not be dereferenced, hence the test for its presence.
            // The vector is then empty, and the kept case leaves the loop body before reading it.
            const std::vector<double> cs =
                id == kChannelAlpha || !layer.hasChannel(id) ? std::vector<double>() : unitValues(*layer.channel(id));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                    // An offset says where the layer's origin lands in the destination, so it is
                    // subtracted to get the layer's pixel. With (10, 5), destination pixel (12, 7)
                    // reads the colour at (2, 2), and columns 0 to 9 and rows 0 to 4 get none.
                    const int sx = x - row.sourceOffset.x, sy = y - row.sourceOffset.y;
                    // Where the shifted layer colour does not reach, its channels stay.
                    const bool reached = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                    // Alpha is exempt from the reach test because its own offset is zero. This
                    // check has to come before the colour lookup: a negative coordinate cast to an
                    // unsigned index would run far out of the vector.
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
    // Each row spoils exactly one condition of an otherwise valid call, so the logged line can be
    // tied to that condition.
    struct Row {
        const char* name;
        bool mixedLayerTypes;
        bool nullLayerAlpha;
        bool destinationWithoutAlpha;
        // The complete text of the message, compared as a whole; rewording the message in the
        // library means changing it here.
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
        // Taken after the alpha channel may have been removed, so the comparison is with the state
        // the call really received.
        const PixelPlane before = dst;
        // The capture starts after the planes are set up and before the call, so the count below
        // covers the combine and the plane comparison, not the preparation.
        ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
        // Full opacity over the whole plane means a combine that went ahead would visibly change
        // the destination. The backdrop is a separate plane that keeps its alpha, even in the row
        // where the destination has none.
        CmbFn_Normal(dst, RectRegion(IRect(0, 0, kW, kH)), ChannelSet(kRGBA), backdrop, backdrop.channel(kChannelAlpha),
                     layer, row.nullLayerAlpha ? nullptr : layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr,
                     1.0f);
        EXPECT_TRUE(samePlanes(dst, before));
        // This has to stop the test on failure, since the next line takes the first message and
        // there may be none.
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
    // Without alpha in the selection the step still reports success, but it must leave the alpha
    // as it was.
    for (std::uint32_t channels : {kRGBA, kRGB}) {
        // The copy shares its tiles with the source plane, so the step must give the destination
        // tiles of its own before writing. Otherwise the backdrop alpha it reads, and the values
        // compared below, would change as well.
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
                // With offset (-7, 4), destination pixel (0, 4) reads the layer at (7, 0). Columns
                // 123 to 129 and rows 0 to 3 lie beyond the layer and keep the backdrop's alpha
                // exactly.
                const int sx = x - offset.x, sy = y - offset.y;
                const bool reached = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                if (channels == kRGB || !reached) {
                    ASSERT_EQ(got[i], ab[i]) << x << "," << y;
                    continue;
                }
                // The union of coverages a and b is a + b - ab, with the layer's alpha first
                // scaled by the opacity. For a backdrop of 0.5 and a layer of 0.5 at opacity 0.5,
                // the layer counts as 0.25 and the result is 0.625.
                ASSERT_NEAR(got[i], sourceOverAlpha(ab[i], as[std::size_t(sy) * kW + std::size_t(sx)], 0.5),
                            1.0001 / 255)
                    << x << "," << y;
            }
    }
}

// Whole tiles whose union the backdrop alpha settles: a backdrop tile at full
// scale unites into itself (kept in place, shared from a backdrop apart), and
// over a clear backdrop tile (uniformly 0) at full opacity the union is the
// layer's alpha, whose tiles an integer layer alpha of the result's type on
// the result's tile grid lends. Settled or computed, the bytes are the alpha
// blend's own over the whole region, on one thread and on eight.
TEST(CombineAlphaChannel, TilesTheBackdropSettlesAreKeptOrShared) {
    // The plane is 340 by 266 pixels: five whole tile columns and a sixth of 20 pixels, four whole
    // rows and a fifth of 10.
    constexpr int kSide = 64, kWidth = 5 * kSide + 20, kHeight = 4 * kSide + 10;
    enum Kind { kClear, kClearButOne, kVaried, kFull };
    // The kinds run in diagonal bands, and the enum's order is what the remainder selects: tile
    // column 2, row 1 gives 3, a full tile.
    const auto kindOf = [](int x, int y) { return Kind((x / kSide + y / kSide) % 4); };
    const auto backdropAlpha = [&](ChannelId, int x, int y) {
        switch (kindOf(x, y)) {
        case kClear: return 0.0;
        // A single half-covered pixel at (5, 9) of the tile: almost clear, yet the union there is
        // not the layer's alpha, so a shortcut that sampled only part of the tile would be caught.
        case kClearButOne: return x % kSide == 5 && y % kSide == 9 ? 0.5 : 0.0;
        case kVaried: return ((x * 5 + y * 3) % 97) / 96.0;
        case kFull: return 1.0;
        }
        return 0.0;
    };
    // Varied, and every fourth tile column uniformly a quarter.
    const auto layerAlpha = [](ChannelId, int x, int y) {
        return (x / kSide) % 4 == 3 ? 0.25 : ((x * 3 + y * 11) % 89) / 88.0;
    };
    struct Case {
        const char* name;
        ChannelType result, layer;
        // At 1.5 clear tiles must be lent just as at 1, while 0.999 scales the layer's alpha and
        // so rules lending out.
        float opacity;
        IPoint offset;
        bool apart;       // the backdrop alpha is another plane's
        bool lendsLayer;  // clear tiles take the layer's tiles
    };
    const Case cases[] = {
        {"8-bit at opacity 1", kTypeU8, kTypeU8, 1.0f, IPoint(), false, true},
        {"16-bit, layer two tiles over", kTypeU16, kTypeU16, 1.0f, IPoint(2 * kSide, -kSide), false, true},
        {"8-bit above full opacity, backdrop apart", kTypeU8, kTypeU8, 1.5f, IPoint(), true, true},
        {"8-bit just below full opacity", kTypeU8, kTypeU8, 0.999f, IPoint(), false, false},
        {"8-bit, layer off the grid", kTypeU8, kTypeU8, 1.0f, IPoint(9, -14), false, false},
        {"floats, backdrop apart", kTypeF32, kTypeF32, 1.0f, IPoint(), true, false},
        {"16-bit result over an 8-bit layer alpha", kTypeU16, kTypeU8, 1.0f, IPoint(), false, false},
    };
    const RectRegion all(IRect(0, 0, kWidth, kHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane before = makePlane(kAlphaOnly, c.result, kWidth, kHeight, backdropAlpha);
        // With the backdrop apart, the destination starts at 0.3 everywhere. A settled tile that
        // was merely skipped, and not taken from the backdrop, would then show the wrong value.
        const PixelPlane start =
            c.apart ? makePlane(kAlphaOnly, c.result, kWidth, kHeight, [](ChannelId, int, int) { return 0.3; })
                    : before;
        const PixelPlane layer = makePlane(kAlphaOnly, c.layer, kWidth, kHeight, layerAlpha);
        const DataChannel& source = *layer.channel(kChannelAlpha);

        // The alpha blend itself over the whole region, nothing settled.
        PixelPlane expected = privateCopy(start);
        const PixelPlane expectedFrom = privateCopy(before);
        BaseDataProcessing::ptr_t unite = createDataProcessing_alpha_blend(c.result, c.result, c.layer);
        ASSERT_TRUE(unite);
        unite->setOpacity(c.opacity);
        ProcessingTarget target{expected.channelForWrite(kChannelAlpha), all};
        applyProcessing(*unite, target,
                        ProcessingSource{(c.apart ? expectedFrom : expected).channel(kChannelAlpha), IPoint()},
                        ProcessingSource{&source, c.offset}, nullptr);

        // The layer's varied tiles (a uniform one may be the store's constant
        // tile, which a computed fill takes too).
        std::set<const Tile*> layerTiles;
        // Tiles are recognised by address, so the set is only meaningful while the layer keeps
        // them alive, which it does to the end of the case.
        for (std::uint32_t m = 0; m < source.tileCount(); ++m)
            if (!source.isTileUniform(m))
                layerTiles.insert(source.tileAt(m).get());
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(threads);
            ParallelThreadCap cap(threads);
            PixelPlane dst = privateCopy(start);
            const PixelPlane from = privateCopy(before);
            // Shares every tile of dst: a tile opened for writing would be
            // copied and leave its record.
            const PixelPlane held = dst;
            const DataChannel& a1 = *(c.apart ? from : dst).channel(kChannelAlpha);
            ASSERT_TRUE(CombineAlphaChannel(dst, all, ChannelSet(kAlphaOnly), &a1,
                                            ProcessingSource{&source, c.offset}, c.opacity));
            ASSERT_TRUE(samePlanes(dst, expected));
            const DataChannel& got = *dst.channel(kChannelAlpha);
            // In place, the copy taken before the call still holds the destination's former tiles.
            // Comparing the result with the destination itself would prove nothing.
            const DataChannel& backdrop = *(c.apart ? from : held).channel(kChannelAlpha);
            const IRect placed = source.rect().translated(c.offset.x, c.offset.y);
            int lent = 0, clear = 0, full = 0;
            for (std::uint32_t n = 0; n < got.tileCount(); ++n) {
                const IRect tile = got.tileRect(n);
                // Only tiles lying entirely inside both the result and the placed layer count. For
                // the offset (128, -64) the layer covers x from 128 to 467 and y up to 201,
                // leaving tile columns 2 to 4 and rows 0 to 2.
                const bool whole = got.rect().contains(tile) && placed.contains(tile);
                const Kind kind = kindOf(tile.left, tile.top);
                if (whole && kind == kFull) {
                    ++full;
                    EXPECT_EQ(got.tileAt(n).get(), backdrop.tileAt(n).get()) << "tile " << n;
                }
                // The tile's column is converted to the layer's own grid, where every fourth
                // column is uniform. Those tiles are left out of the count because they are not in
                // the address set either.
                const bool uniformLayer = ((tile.left - c.offset.x) / kSide) % 4 == 3;
                const bool isClear = whole && !uniformLayer && kind == kClear;
                clear += isClear ? 1 : 0;
                const bool isLent = layerTiles.count(got.tileAt(n).get()) != 0;
                lent += isLent ? 1 : 0;
                // A layer tile found over any other kind, or on a partly covered tile, is an error
                // even where its bytes happen to match.
                if (isLent) {
                    EXPECT_TRUE(isClear) << "tile " << n;
                }
            }
            // These two guard against an empty check: with no full or clear tiles the identity
            // tests would pass without testing anything. At offset zero there are five full tiles
            // and four clear ones over varied layer tiles.
            EXPECT_GT(full, 0);
            EXPECT_GT(clear, 0);
            // Lending is all or nothing: each eligible clear tile must be shared in the lending
            // cases, and none in the others, where opacity, type or grid makes the layer's tile
            // unusable.
            EXPECT_EQ(lent, c.lendsLayer ? clear : 0);
        }
    }
}
