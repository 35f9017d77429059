// The Dissolve combine function: the layer's own colour wherever its
// (already dissolved) alpha is not zero, converted to the destination's type
// and never weakened by the opacity; the alpha step still uses the opacity.

#include "CompositingTestSupport.h"

using namespace CompositingTest;

namespace {

constexpr int kW = 150, kH = 90;

// A dissolved alpha: full inside the rectangle on a checker of 3 by 3
// cells (or everywhere inside when solid), zero elsewhere.
UnitFn dissolvedAlpha(const IRect& inside, bool solid, double full) {
    // Captures by copy, so the returned function stays usable after the arguments are gone. Colour
    // channels get layerValue even where alpha is zero, which leaves colour under the holes of the
    // checker.
    return [=](ChannelId id, int x, int y) {
        if (id != kChannelAlpha)
            return layerValue(id, x, y);
        if (!inside.contains(x, y))
            return 0.0;
        // Integer division forms the cells: at y = 10, x = 20 gives 6 + 3 = 9, odd, so zero, while
        // x = 21 gives 7 + 3 = 10, even, so full.
        return solid || ((x / 3 + y / 3) % 2 == 0) ? full : 0.0;
    };
}

} // namespace

TEST(CombineDissolve, CopiesTheLayerColourWhereItsAlphaIsNotZero) {
    struct Row {
        const char* name;
        ChannelType dstType;
        ChannelType layerType;
        float opacity;
        bool anyAlpha; // false: the layer's alpha is zero everywhere
        bool solid;
    };
    const std::vector<Row> rows = {
        {"full alpha replaces colour and fills alpha", kTypeU8, kTypeU8, 1.0f, true, true},
        {"zero alpha changes nothing", kTypeU8, kTypeU8, 1.0f, false, true},
        {"u8 layer over u16 scales by 257", kTypeU16, kTypeU8, 1.0f, true, false},
        {"half opacity keeps the layer's own colour", kTypeF32, kTypeU16, 0.5f, true, false},
    };
    const IRect inside(20, 10, 120, 75);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelPlane before = makePlane(kRGBA, row.dstType, kW, kH, backdropValue);
        const PixelPlane layer =
            makePlane(kRGBA, row.layerType, kW, kH, dissolvedAlpha(row.anyAlpha ? inside : IRect(), row.solid, 1.0));
        PixelPlane dst = privateCopy(before);
        // The destination is passed as its own backdrop together with its own alpha, so the
        // combine runs in place. Expected values must therefore come from the untouched plane, not
        // from dst.
        CmbFn_Dissolve(dst, RectRegion(IRect(0, 0, kW, kH)), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                       layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, row.opacity);
        // With no layer alpha anywhere, the whole plane has to stay identical, alpha included, so
        // the per-pixel checks below are not needed.
        if (!row.anyAlpha) {
            EXPECT_TRUE(samePlanes(dst, before));
            continue;
        }
        const std::vector<double> ab = unitValues(*before.channel(kChannelAlpha));
        const std::vector<double> as = unitValues(*layer.channel(kChannelAlpha));
        for (ChannelId id : ChannelSet(kRGB)) {
            const std::vector<double> got = unitValues(*dst.channel(id));
            const std::vector<double> old = unitValues(*before.channel(id));
            const std::vector<double> cs = unitValues(*layer.channel(id));
            // Opacity is absent from the expectation on purpose: the 0.5 row must still yield the
            // full layer colour. The tight tolerance works because the conversions used lose
            // almost nothing; v / 255 equals 257v / 65535 exactly.
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], as[i] != 0 ? cs[i] : old[i], 1e-6) << "channel " << id << " at " << i;
        }
        // Holds only while each 16-bit destination row has an 8-bit layer. The layer's colour and
        // alpha are read as one byte per pixel, while the output takes two, hence the index 2 * i.
        if (row.dstType == kTypeU16) {
            // Exactly 257 times the 8-bit value, 255 giving 65535.
            const std::vector<std::uint8_t> src = channelBytes(*layer.channel(kChannelRed));
            const std::vector<std::uint8_t> out = channelBytes(*dst.channel(kChannelRed));
            const std::vector<std::uint8_t> mask = channelBytes(*layer.channel(kChannelAlpha));
            for (std::size_t i = 0; i < src.size(); ++i)
                if (mask[i] != 0) {
                    // Copying the two bytes avoids reading a 16-bit value through a byte pointer.
                    // A source of 200 must give 51400.
                    std::uint16_t v;
                    std::memcpy(&v, &out[2 * i], 2);
                    ASSERT_EQ(v, src[i] * 257u) << i;
                }
        }
        const std::vector<double> alpha = unitValues(*dst.channel(kChannelAlpha));
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            const double expected = sourceOverAlpha(ab[i], as[i], row.opacity);
            // Alpha may differ by one step of the coarser type, since rounding depends on both
            // types; the factor 1.0001 leaves room for floating-point error at that limit.
            ASSERT_NEAR(alpha[i], expected, std::max(stepOf(row.dstType), stepOf(row.layerType)) * 1.0001) << i;
            // The solid row that gets here has opacity 1 and layer alpha 1, so source-over gives
            // exactly 1 over any backdrop alpha. A solid row with lower opacity would not
            // generally meet this check.
            if (row.solid && as[i] != 0) {
                ASSERT_EQ(alpha[i], 1.0) << i;
            }
        }
    }
}
