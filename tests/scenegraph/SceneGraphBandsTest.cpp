// The banded combine of a layer onto its backdrop against one combine call
// over the whole region, byte for byte, where the float alpha of a normal
// layer over a clear backdrop is taken from the layer's own tiles: every
// case of the backdrop's tiles (clear, clear but negative zero, uniform,
// varied, opaque), the layer's alpha with quiet and signalling NaNs, the
// opacity, the mode and the channels, on one thread and on eight; the
// tiles taken stay apart from later changes of either side; and a tile
// written after it was found free of signalling NaNs is looked at again.

#include "document/DocTestSupport.h"

#include "scenegraph/SceneGraphBands.h"
#include "compositing/ModeIds.h"
#include "base/JobsPool.h"
#include "pixel/Tile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

constexpr std::uint32_t kRGBA = 0x201C;
constexpr std::uint32_t kRGB = 0x1C;
constexpr std::uint32_t kAlphaOnly = 0x2000;
constexpr int kSide = 64;
// Five tile columns and four tile rows, the last of each cut short.
constexpr int kWidth = 4 * kSide + 30, kHeight = 3 * kSide + 20;

constexpr std::uint32_t kQuietNaN = 0x7fc01234u, kSignallingNaN = 0x7f801234u;

float floatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::vector<float> valuesOf(const DataChannel& c) {
    std::vector<float> out(std::size_t(c.width()) * std::size_t(c.height()));
    getData(c, c.rect(), out.data(), std::uint32_t(std::size_t(c.width()) * sizeof(float)));
    return out;
}

void setValues(DataChannel& c, const std::vector<float>& values) {
    setData(c, c.rect(), values.data(), std::uint32_t(std::size_t(c.width()) * sizeof(float)));
}

std::vector<unsigned char> bytesOf(const DataChannel& c) {
    const std::vector<float> v = valuesOf(c);
    std::vector<unsigned char> out(v.size() * sizeof(float));
    std::memcpy(out.data(), v.data(), out.size());
    return out;
}

void expectSameBytes(const PixelPlane& a, const PixelPlane& b) {
    for (ChannelId id : ChannelSet(kRGBA)) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(a.channel(id) && b.channel(id));
        EXPECT_TRUE(bytesOf(*a.channel(id)) == bytesOf(*b.channel(id)));
    }
}

// The backdrop's alpha by tile: (tx + ty) % 5 picks clear, clear as -0,
// uniformly a half, varied, opaque; the colours varied.
enum BackdropKind { kClear, kNegativeZero, kHalf, kVaried, kOpaque };

BackdropKind kindOf(int tx, int ty) {
    return BackdropKind((tx + ty) % 5);
}

PixelPlane backdropPlane() {
    PixelPlane plane(ChannelSet(kRGBA), kTypeF32, QSize(kWidth, kHeight));
    for (ChannelId id : ChannelSet(kRGB)) {
        std::vector<float> v(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                v[std::size_t(y) * kWidth + std::size_t(x)] = float((x * 5 + y * 3 + id * 17) % 101) / 100.0f;
        setValues(*plane.channelForWrite(id), v);
    }
    DataChannel& alpha = *plane.channelForWrite(kChannelAlpha);
    for (int ty = 0; ty * kSide < kHeight; ++ty)
        for (int tx = 0; tx * kSide < kWidth; ++tx) {
            const IRect tile = IRect::fromSize(tx * kSide, ty * kSide, kSide, kSide);
            const float values[] = {0.0f, -0.0f, 0.5f, 0.0f, 1.0f};
            const BackdropKind kind = kindOf(tx, ty);
            if (kind != kVaried) {
                alpha.fill(tile, &values[kind]);
                continue;
            }
            alpha.fill(tile, &values[kHalf]);
            const float low = 0.25f;
            alpha.fill(IRect::fromSize(tx * kSide + 3, ty * kSide + 5, 9, 7), &low);
        }
    return plane;
}

// The layer: colours and alpha varied, one tile column of alpha uniformly a
// quarter; a quiet NaN in tile (1, 0), signalling NaNs (one negative) in
// tiles (3, 2) and (0, 1), all three over clear backdrop tiles.
PixelPlane layerPlane() {
    PixelPlane plane(ChannelSet(kRGBA), kTypeF32, QSize(kWidth, kHeight));
    for (ChannelId id : ChannelSet(kRGBA)) {
        std::vector<float> v(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                float value = float((x * 3 + y * 11 + id * 7) % 89) / 88.0f;
                if (id == kChannelAlpha && x / kSide == 2)
                    value = 0.25f;
                v[std::size_t(y) * kWidth + std::size_t(x)] = value;
            }
        if (id == kChannelAlpha) {
            v[std::size_t(9) * kWidth + kSide + 4] = floatOf(kQuietNaN);
            v[std::size_t(2 * kSide + 1) * kWidth + 3 * kSide + 2] = floatOf(kSignallingNaN);
            v[std::size_t(kSide + 30) * kWidth + 6] = floatOf(kSignallingNaN | 0x80000000u);
        }
        setValues(*plane.channelForWrite(id), v);
    }
    return plane;
}

LayerCombiner combinerOf(std::uint32_t mode, float opacity) {
    LayerCombiner c;
    c.SetMode(mode);
    c.SetOpacity(opacity);
    return c;
}

// The alpha tiles of dst that are the layer's own tile records.
std::set<std::uint32_t> lentTiles(const DataChannel& dst, const DataChannel& layer) {
    std::set<const Tile*> records;
    for (std::uint32_t m = 0; m < layer.tileCount(); ++m)
        if (!layer.isTileUniform(m))
            records.insert(layer.tileAt(m).get());
    std::set<std::uint32_t> lent;
    for (std::uint32_t n = 0; n < dst.tileCount(); ++n)
        if (records.count(dst.tileAt(n).get()) != 0)
            lent.insert(n);
    return lent;
}

} // namespace

TEST(CombineByBandsConcurrency, TheBandsGiveTheBytesOfOneCombineWhereverTheLayerLendsItsAlpha) {
    struct Case {
        const char* name;
        std::uint32_t mode;
        float opacity;
        std::uint32_t channels;
        bool lends;
    };
    const Case cases[] = {
        {"normal at opacity 1", LayerCombiner::kNormal, 1.0f, kRGBA, true},
        {"normal above full opacity", LayerCombiner::kNormal, 1.5f, kRGBA, true},
        {"normal, alpha only", LayerCombiner::kNormal, 1.0f, kAlphaOnly, true},
        {"normal, colours only", LayerCombiner::kNormal, 1.0f, kRGB, false},
        {"normal just below full opacity", LayerCombiner::kNormal, 0.999f, kRGBA, false},
        {"normal at 0.6", LayerCombiner::kNormal, 0.6f, kRGBA, false},
        {"multiply at opacity 1", kModeMultiply, 1.0f, kRGBA, false},
    };
    const PixelPlane backdrop = backdropPlane();
    const PixelPlane layer = layerPlane();
    const DataChannel& layerAlpha = *layer.channel(kChannelAlpha);
    // Whole clear tiles (either zero) under a layer alpha tile that is
    // varied and holds no signalling NaN.
    std::set<std::uint32_t> clearTiles;
    for (std::uint32_t n = 0; n < layerAlpha.tileCount(); ++n) {
        const IRect tile = layerAlpha.tileRect(n);
        const BackdropKind kind = kindOf(tile.left / kSide, tile.top / kSide);
        const bool whole = layerAlpha.rect().contains(tile);
        const bool signalling = n == layerAlpha.grid().tileNumber(3, 2) || n == layerAlpha.grid().tileNumber(0, 1);
        if (whole && (kind == kClear || kind == kNegativeZero) && tile.left / kSide != 2 && !signalling)
            clearTiles.insert(n);
    }
    ASSERT_EQ(clearTiles.size(), 2u);
    const RectRegion all(IRect(0, 0, kWidth, kHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerCombiner combiner = combinerOf(c.mode, c.opacity);
        PixelPlane expected = backdrop;
        ASSERT_TRUE(combiner.Combine(expected, all, ChannelSet(c.channels), layer, &layerAlpha, IPoint(), false,
                                     nullptr));
        if (c.lends && ChannelSet(c.channels).contains(kChannelAlpha)) {
            // The fixture reaches the fault a lent signalling NaN would be:
            // the one combine quiets it.
            const std::vector<float> got = valuesOf(*expected.channel(kChannelAlpha));
            std::uint32_t bits[2];
            std::memcpy(&bits[0], &got[std::size_t(2 * kSide + 1) * kWidth + 3 * kSide + 2], sizeof bits[0]);
            std::memcpy(&bits[1], &got[std::size_t(kSide + 30) * kWidth + 6], sizeof bits[1]);
            ASSERT_EQ(bits[0], kSignallingNaN | 0x00400000u);
            ASSERT_EQ(bits[1], kSignallingNaN | 0x80400000u);
        }
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(threads);
            ParallelThreadCap cap(threads);
            PixelPlane dst = backdrop;
            ASSERT_TRUE(CombineByBands(combiner, dst, all, ChannelSet(c.channels), layer, &layerAlpha, nullptr));
            expectSameBytes(dst, expected);
            const std::set<std::uint32_t> lent = lentTiles(*dst.channel(kChannelAlpha), layerAlpha);
            EXPECT_EQ(lent, c.lends ? clearTiles : std::set<std::uint32_t>());
        }
    }
}

// A layer lent to two backdrops: a later change of the layer, or another
// layer combined onto one of the backdrops, leaves the other planes as they
// were.
TEST(CombineByBands, LentAlphaTilesStayApartFromLaterChanges) {
    const PixelPlane backdrop = backdropPlane();
    const PixelPlane layerAtStart = layerPlane();
    PixelPlane layer = layerAtStart;
    const LayerCombiner normal = combinerOf(LayerCombiner::kNormal, 1.0f);
    const RectRegion all(IRect(0, 0, kWidth, kHeight));
    PixelPlane first = backdrop, second = backdrop;
    ASSERT_TRUE(CombineByBands(normal, first, all, ChannelSet(kRGBA), layer, layer.channel(kChannelAlpha), nullptr));
    ASSERT_TRUE(CombineByBands(normal, second, all, ChannelSet(kRGBA), layer, layer.channel(kChannelAlpha), nullptr));
    ASSERT_FALSE(lentTiles(*first.channel(kChannelAlpha), *layer.channel(kChannelAlpha)).empty());
    ASSERT_FALSE(lentTiles(*second.channel(kChannelAlpha), *layer.channel(kChannelAlpha)).empty());
    const std::vector<unsigned char> firstAlpha = bytesOf(*first.channel(kChannelAlpha));
    const std::vector<unsigned char> secondAlpha = bytesOf(*second.channel(kChannelAlpha));
    const std::vector<unsigned char> layerAlpha = bytesOf(*layer.channel(kChannelAlpha));

    // Another layer onto the first backdrop writes its alpha tiles.
    const LayerCombiner over = combinerOf(LayerCombiner::kNormal, 0.6f);
    ASSERT_TRUE(CombineByBands(over, first, all, ChannelSet(kRGBA), layerAtStart, layerAtStart.channel(kChannelAlpha),
                               nullptr));
    EXPECT_NE(bytesOf(*first.channel(kChannelAlpha)), firstAlpha);
    EXPECT_EQ(bytesOf(*second.channel(kChannelAlpha)), secondAlpha);
    EXPECT_EQ(bytesOf(*layer.channel(kChannelAlpha)), layerAlpha);

    // The layer's alpha changed everywhere.
    const float value = 0.125f;
    layer.channelForWrite(kChannelAlpha)->fill(IRect(0, 0, kWidth, kHeight), &value);
    EXPECT_EQ(bytesOf(*second.channel(kChannelAlpha)), secondAlpha);
    EXPECT_EQ(bytesOf(*layerAtStart.channel(kChannelAlpha)), layerAlpha);
}

// A layer alpha tile found free of signalling NaNs once is written in place
// with one, in each way a channel is written: the next banded combine scans
// it again, does not lend it and gives the bytes of one combine.
TEST(CombineByBands, ATileWrittenAfterItWasFoundQuietIsScannedAgain) {
    struct Case {
        const char* name;
        void (*write)(DataChannel&, const IRect&);
    };
    const Case cases[] = {
        {"one pixel set",
         [](DataChannel& c, const IRect& at) {
             const float value = floatOf(kSignallingNaN);
             setData(c, at, &value, sizeof value);
         }},
        {"a rectangle filled",
         [](DataChannel& c, const IRect& at) {
             const float value = floatOf(kSignallingNaN | 0x80000000u);
             c.fill(IRect::fromSize(at.left, at.top, 5, 3), &value);
         }},
    };
    const PixelPlane backdrop = backdropPlane();
    const LayerCombiner normal = combinerOf(LayerCombiner::kNormal, 1.0f);
    const RectRegion all(IRect(0, 0, kWidth, kHeight));
    const IRect at = IRect::fromSize(kSide / 2, kSide / 3, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane layer = layerPlane();
        const std::uint32_t n = layer.channel(kChannelAlpha)->grid().tileNumber(0, 0);
        {
            PixelPlane dst = backdrop;
            ASSERT_TRUE(
                CombineByBands(normal, dst, all, ChannelSet(kRGBA), layer, layer.channel(kChannelAlpha), nullptr));
            ASSERT_EQ(lentTiles(*dst.channel(kChannelAlpha), *layer.channel(kChannelAlpha)).count(n), 1u);
        }
        c.write(*layer.channelForWrite(kChannelAlpha), at);
        PixelPlane expected = backdrop;
        ASSERT_TRUE(normal.Combine(expected, all, ChannelSet(kRGBA), layer, layer.channel(kChannelAlpha), IPoint(),
                                   false, nullptr));
        PixelPlane dst = backdrop;
        ASSERT_TRUE(CombineByBands(normal, dst, all, ChannelSet(kRGBA), layer, layer.channel(kChannelAlpha), nullptr));
        expectSameBytes(dst, expected);
        EXPECT_EQ(lentTiles(*dst.channel(kChannelAlpha), *layer.channel(kChannelAlpha)).count(n), 0u);
    }
}
