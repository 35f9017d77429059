#include "pixel/DataChannel.h"
#include "pixel/ConstantTileStore.h"
#include "pixel/TileHazards.h"

#include "base/JobsPool.h"
#include "base/SampleConversion.h"

#include "support/MessageCapture.h"
#include "support/ChannelSamples.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::channelBytes;
using ZelvoTest::at;
using ZelvoTest::put;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<unsigned char>(rng());
    return b;
}

void fillRandom(DataChannel& c, unsigned seed) {
    const Bytes b = randomBytes(std::size_t(c.width()) * c.height() * c.elementSize(), seed);
    setData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
}

Tile* constantTile(std::uint32_t elementSize, const void* value) {
    TilePtr t;
    getConstantTile(t, elementSize, value);
    return t.get();  // the store keeps it
}

} // namespace

TEST(DataChannel, NewChannelSharesTheZeroTile) {
    DataChannel c(100, 100, kTypeU16);
    EXPECT_EQ(c.tilesPerRow(), 2u);
    EXPECT_EQ(c.tileRows(), 2u);
    EXPECT_EQ(c.elementSize(), 2u);
    Tile* zero = constantTile(2, nullptr);
    for (std::uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(c.tileAt(n).get(), zero);
        EXPECT_EQ(c.tileAt(n)->storedUniformState(), std::uint32_t(Tile::kUniform));
    }
    std::uint16_t v = 1;
    c.tileValue(3, &v);
    EXPECT_EQ(v, 0);

    DataChannel empty(0, 0, kTypeF32);
    EXPECT_EQ(empty.tileCount(), 0u);
    DataChannel def;
    EXPECT_EQ(def.type(), kTypeU8);
    EXPECT_EQ(def.tileCount(), 0u);
}

TEST(DataChannel, TypeZeroIsRefused) {
    try {
        DataChannel c(10, 10, 0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    DataChannel src(10, 10, kTypeU8);
    EXPECT_THROW(DataChannel(src, 0), std::runtime_error);
}

TEST(DataChannel, WriteToSharedTileCopiesOnWrite) {
    DataChannel a(128, 64, kTypeU8);
    fillRandom(a, 1);
    const Bytes before = channelBytes(a);
    DataChannel b(a);
    ASSERT_EQ(b.tileAt(0), a.tileAt(0));
    Tile* shared = a.tileAt(0).get();
    {
        DataChannel::TileReadWrite w(&b, 0, DataChannel::kQuickCheck);
        ASSERT_TRUE(w.hasTile());
        EXPECT_NE(w.tile(), shared);
        std::memset(w.data(), 0xab, 64 * 10);
    }
    EXPECT_NE(b.tileAt(0), a.tileAt(0));
    EXPECT_EQ(a.tileAt(0).get(), shared);
    EXPECT_EQ(b.tileAt(1), a.tileAt(1));
    EXPECT_EQ(channelBytes(a), before);
    EXPECT_EQ(at<std::uint8_t>(b, 3, 3), 0xab);
    EXPECT_EQ(at<std::uint8_t>(b, 3, 20), before[20 * 128 + 3]);
}

TEST(DataChannel, UniformWriteBecomesTheConstantTile) {
    const std::uint32_t value = 0x3f000000u;  // 0.5f
    // kFullCheck: decided when the last writer leaves.
    {
        DataChannel c(128, 128, kTypeF32);
        fillRandom(c, 2);
        {
            DataChannel::TileReadWrite w(&c, 0, DataChannel::kFullCheck);
            for (int i = 0; i < Tile::kElements; ++i)
                w.pixels<std::uint32_t>()[i] = value;
            DataChannel::TileReadWrite second(w);  // a second writer: nothing happens when it leaves
        }
        EXPECT_EQ(c.tileAt(0).get(), constantTile(4, &value));
    }
    // kQuickCheck: marked unchecked, resolved on demand.
    {
        DataChannel c(128, 128, kTypeF32);
        fillRandom(c, 3);
        {
            DataChannel::TileReadWrite w(&c, 3, DataChannel::kQuickCheck);
            for (int i = 0; i < Tile::kElements; ++i)
                w.pixels<std::uint32_t>()[i] = value;
        }
        EXPECT_EQ(c.tileAt(3)->storedUniformState(), std::uint32_t(Tile::kUnchecked));
        EXPECT_TRUE(c.isTileUniform(3));
        EXPECT_EQ(c.tileAt(3).get(), constantTile(4, &value));
    }
    // A write that differs only in the middle is caught by the full test but
    // left unchecked by the sample test.
    {
        DataChannel c(128, 128, kTypeU8);
        {
            DataChannel::TileReadWrite w(&c, 0, DataChannel::kQuickCheck);
            std::memset(w.data(), 7, Tile::kElements);
            w.pixels<std::uint8_t>()[2000] = 8;
        }
        EXPECT_FALSE(c.isTileUniform(0));
        EXPECT_EQ(c.tileAt(0)->storedUniformState(), std::uint32_t(Tile::kNotUniform));
    }
}

TEST(DataChannel, EdgeTileUniformInsideIsReplaced) {
    DataChannel c(100, 64, kTypeU8);
    {
        DataChannel::TileReadWrite w(&c, 1, DataChannel::kQuickCheck);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                w.pixels<std::uint8_t>()[y * 64 + x] = x < 36 ? 9 : std::uint8_t(100 + x);
    }
    const std::uint8_t nine = 9;
    EXPECT_EQ(c.tileAt(1).get(), constantTile(1, &nine));

    // Not uniform inside: stays private.
    {
        DataChannel::TileReadWrite w(&c, 1, DataChannel::kFullCheck);
        w.pixels<std::uint8_t>()[35] = 1;
    }
    EXPECT_NE(c.tileAt(1).get(), constantTile(1, &nine));
    EXPECT_EQ(at<std::uint8_t>(c, 99, 0), 1);
}

TEST(DataChannel, FillWholeTilesSharesAndPartialTilesWrite) {
    DataChannel c(100, 100, kTypeU16);
    const std::uint16_t v = 500;
    c.fill(IRect(0, 0, 100, 100), &v);
    for (std::uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(c.tileAt(n).get(), constantTile(2, &v));

    DataChannel d(100, 100, kTypeU16);
    d.fill(IRect(0, 0, 64, 63), &v);
    Tile* t0 = d.tileAt(0).get();
    EXPECT_NE(t0, constantTile(2, nullptr));
    EXPECT_EQ(t0->refCount(), 1u);
    EXPECT_EQ(t0->storedUniformState(), std::uint32_t(Tile::kNotUniform));
    EXPECT_EQ(at<std::uint16_t>(d, 63, 62), 500);
    EXPECT_EQ(at<std::uint16_t>(d, 0, 63), 0);
    EXPECT_EQ(d.tileAt(1).get(), constantTile(2, nullptr));

    // Outside parts are clipped; a null value fills zeros.
    d.fill(IRect(-10, -10, 5, 5), nullptr);
    EXPECT_EQ(at<std::uint16_t>(d, 4, 4), 0);
    EXPECT_EQ(at<std::uint16_t>(d, 5, 5), 500);
    d.fill(IRect(200, 200, 300, 300), &v);  // outside: nothing
}

TEST(DataChannel, AlignedCopyOfSameTypeSharesTiles) {
    DataChannel src(256, 256, kTypeU8);
    fillRandom(src, 4);
    DataChannel dst(256, 256, kTypeU8);
    std::vector<std::uint32_t> refs;
    for (std::uint32_t n = 0; n < src.tileCount(); ++n)
        refs.push_back(src.tileAt(n)->refCount());
    dst.copyFrom(src, IRect(64, 64, 192, 192), IPoint(0, 128));
    // Source tiles (1,1),(2,1),(1,2),(2,2) land on destination tiles (0,2),(1,2),(0,3),(1,3).
    const std::uint32_t pairs[][2] = {{5, 8}, {6, 9}, {9, 12}, {10, 13}};
    for (auto& p : pairs) {
        EXPECT_EQ(dst.tileAt(p[1]), src.tileAt(p[0]));
        EXPECT_EQ(src.tileAt(p[0])->refCount(), refs[p[0]] + 1);
    }
}

// The edge tiles of channels whose size is no multiple of the tile side are
// shared too where the piece is all of both tiles within their channels; a
// piece that is all of the destination's edge tile but only part of a source
// tile (the source goes on past it) is copied, and the copy equals the
// source there.
TEST(DataChannel, AlignedCopiesShareEdgeTilesWhereBothEndWithTheirChannels) {
    struct Case {
        const char* name;
        QSize src, dst;
        IRect from;
        IPoint to;
        bool edgesShared;
    };
    const Case cases[] = {
        {"one size", QSize(150, 100), QSize(150, 100), IRect(0, 0, 150, 100), IPoint(0, 0), true},
        {"moved by a tile", QSize(214, 100), QSize(150, 164), IRect(64, 0, 214, 100), IPoint(0, 64), true},
        {"source goes on", QSize(200, 128), QSize(150, 100), IRect(0, 0, 200, 128), IPoint(0, 0), false},
        {"not to the edge", QSize(150, 100), QSize(150, 100), IRect(0, 0, 140, 100), IPoint(0, 0), false},
    };
    for (const ChannelType type : {kTypeU8, kTypeF32}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << " type " << type);
            DataChannel src(k.src.width(), k.src.height(), type);
            fillRandom(src, 21);
            DataChannel dst(k.dst.width(), k.dst.height(), type);
            fillRandom(dst, 22);
            const Bytes s = channelBytes(src), before = channelBytes(dst);
            dst.copyFrom(src, k.from, k.to);
            // Tile (2, 1) of the destination is its corner tile (to 150 x 100,
            // or to 150 x 164 one tile row further down).
            const std::uint32_t corner = k.dst.height() > 128 ? 8 : 5;
            const std::uint32_t from = k.to.y != 0 ? src.tilesPerRow() * 1 + 3 : src.tilesPerRow() * 1 + 2;
            EXPECT_EQ(dst.tileAt(corner) == src.tileAt(from), k.edgesShared);
            const Bytes got = channelBytes(dst);
            const std::size_t es = dst.elementSize();
            for (int y = 0; y < k.dst.height(); ++y)
                for (int x = 0; x < k.dst.width(); ++x) {
                    const int sx = x - k.to.x + k.from.left, sy = y - k.to.y + k.from.top;
                    const std::size_t i = (std::size_t(y) * std::size_t(k.dst.width()) + std::size_t(x)) * es;
                    const unsigned char* want =
                        k.from.contains(sx, sy) && src.rect().contains(sx, sy)
                            ? &s[(std::size_t(sy) * std::size_t(k.src.width()) + std::size_t(sx)) * es]
                            : &before[i];
                    ASSERT_EQ(std::memcmp(&got[i], want, es), 0) << "at " << x << ", " << y;
                }
        }
    }
}

// Runs of shares longer than one lock round-trip, cut where either grid
// ends; every shared tile gains exactly the one reference of its new slot,
// and the tiles the slots held before go.
TEST(DataChannel, CopyTilesSharesRunsCutToBothGrids) {
    DataChannel src(64 * 20, 64, kTypeU8);  // 20 slots
    fillRandom(src, 6);
    DataChannel dst(64 * 10, 128, kTypeU8);  // 20 slots, two rows
    fillRandom(dst, 7);
    std::vector<TilePtr> before;
    std::vector<std::uint32_t> refs;
    for (std::uint32_t n = 0; n < 20; ++n) {
        before.push_back(dst.tileAt(n));
        refs.push_back(src.tileAt(n)->refCount());
    }
    dst.copyTiles(3, src, 5, 30);  // the source ends after 15
    for (std::uint32_t n = 0; n < 20; ++n) {
        const bool shared = n >= 3 && n < 18;
        EXPECT_EQ(dst.tileAt(n) == src.tileAt(n + 2), shared) << "slot " << n;
        EXPECT_EQ(dst.tileAt(n) == before[n], !shared) << "slot " << n;
        if (shared) {
            EXPECT_EQ(src.tileAt(n + 2)->refCount(), refs[n + 2] + 1) << "slot " << n;
            // The slot's old tile: only the reference kept here is left.
            EXPECT_EQ(before[n]->refCount(), 1u) << "slot " << n;
        }
    }
    const Bytes copied = channelBytes(dst);
    dst.copyTiles(18, src, 0, 5);  // the destination ends after 2
    EXPECT_EQ(dst.tileAt(18), src.tileAt(0));
    EXPECT_EQ(dst.tileAt(19), src.tileAt(1));
    dst.copyTiles(25, src, 0, 4);  // outside the destination: nothing
    dst.copyTiles(0, src, 40, 4);  // outside the source: nothing
    EXPECT_EQ(dst.tileAt(0), before[0]);
    const Bytes after = channelBytes(dst);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 64 * 10 * 64, copied.begin()));
}

// Same-type copies write the rows of a piece and the gaps between them as one
// block where the copy covers the destination tile and a later piece
// overwrites the gaps; where it covers part of a tile, the rest of the tile
// keeps its values.
TEST(DataChannel, UnalignedCopiesMatchPerPixelReference) {
    DataChannel src(200, 150, kTypeU8);
    fillRandom(src, 5);
    const std::uint8_t seven = 7;
    src.fill(IRect(64, 64, 128, 128), &seven);  // a constant tile among the source tiles
    const Bytes s = channelBytes(src);

    struct Case {
        IRect srcRect;
        IPoint dstPos;
        ChannelType dstType;
    };
    const Case cases[] = {
        {IRect(13, 7, 150, 120), IPoint(21, 33), kTypeF32},
        {IRect(-10, -5, 50, 40), IPoint(0, 0), kTypeF32},       // partly outside the source
        {IRect(100, 100, 300, 300), IPoint(150, 140), kTypeF32},  // partly outside both
        {IRect(64, 64, 128, 128), IPoint(1, 1), kTypeF32},      // a uniform source tile, unaligned
        // Rows starting at a tile's left edge, in tiles covered in full and in part.
        {IRect(13, 7, 150, 120), IPoint(0, 33), kTypeU8},
        {IRect(1, 1, 200, 150), IPoint(0, 0), kTypeU8},
        {IRect(50, 3, 120, 140), IPoint(64, 10), kTypeU8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.srcRect << " -> " << k.dstPos << " type " << k.dstType);
        DataChannel dst(180, 170, k.dstType);
        if (k.dstType == kTypeF32) {
            const float background = 0.25f;  // constant tiles, copied on the first write
            dst.fill(dst.rect(), &background);
        } else {
            fillRandom(dst, 55);
        }
        const Bytes background = channelBytes(dst);
        dst.copyFrom(src, k.srcRect, k.dstPos);
        const Bytes got = channelBytes(dst);
        const std::size_t ds = dst.elementSize();
        ElementValue expected(ds);
        for (int y = 0; y < 170; ++y) {
            for (int x = 0; x < 180; ++x) {
                const int sx = x - k.dstPos.x + k.srcRect.left, sy = y - k.dstPos.y + k.srcRect.top;
                const std::size_t i = std::size_t(y) * 180 + std::size_t(x);
                if (k.srcRect.contains(sx, sy) && src.rect().contains(sx, sy))
                    convertMemory(expected.get(), &s[std::size_t(sy) * 200 + std::size_t(sx)], k.dstType, kTypeU8, 1);
                else
                    std::memcpy(expected.get(), &background[i * ds], ds);
                ASSERT_EQ(std::memcmp(&got[i * ds], expected.get(), ds), 0) << "at " << x << ", " << y;
            }
        }
    }
}

// Same-type copies write the two pieces of a destination row band that come
// from neighbouring source tiles together, row by row. Random rectangles and
// shifts over channels wider than one run of tiles (so that a pair's second
// tile may lie in the next run), with constant tiles among the source tiles
// (a pair with one of them is not taken) and a destination that is partly
// shared constant tiles, against a per-element reference.
TEST(DataChannel, ShiftedSameTypeCopiesMatchPerElementReference) {
    constexpr int kW = 1250, kH = 140;  // 20 x 3 tiles, the last column and row partial
    std::mt19937 random(9);
    for (const ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        DataChannel src(kW, kH, type);
        fillRandom(src, 11);
        const std::size_t es = src.elementSize();
        const Bytes constant = randomBytes(es, 12);
        for (const IPoint t : {IPoint(3, 0), IPoint(16, 0), IPoint(17, 1), IPoint(8, 2)})
            src.fill(IRect(t.x * 64, t.y * 64, t.x * 64 + 64, t.y * 64 + 64), constant.data());
        const Bytes s = channelBytes(src);
        for (int round = 0; round < 12; ++round) {
            const int left = int(random() % 300) - 20, top = int(random() % 60) - 10;
            const IRect srcRect(left, top, left + 200 + int(random() % 1100), top + 20 + int(random() % 140));
            const IPoint dstPos(int(random() % 200) - 60, int(random() % 80) - 20);
            SCOPED_TRACE(testing::Message() << "type " << type << " " << srcRect << " -> " << dstPos);
            DataChannel dst(kW, kH, type);
            fillRandom(dst, 13 + unsigned(round));
            dst.fill(IRect(0, 64, kW, 128), constant.data());  // a row of shared tiles
            const Bytes background = channelBytes(dst);
            dst.copyFrom(src, srcRect, dstPos);
            const Bytes got = channelBytes(dst);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const int sx = x - dstPos.x + srcRect.left, sy = y - dstPos.y + srcRect.top;
                    const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * es;
                    const unsigned char* expected = srcRect.contains(sx, sy) && src.rect().contains(sx, sy)
                                                        ? &s[(std::size_t(sy) * kW + std::size_t(sx)) * es]
                                                        : &background[i];
                    ASSERT_EQ(std::memcmp(&got[i], expected, es), 0) << "at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(DataChannel, CopyRectsMovesEachRectByTheOffset) {
    DataChannel src(100, 100, kTypeU8);
    fillRandom(src, 6);
    DataChannel dst(100, 100, kTypeU8);
    Detail::RectRegion rects;
    rects.add(IRect(10, 10, 20, 20));
    rects.add(IRect(0, 0, 5, 5));  // maps to (-3, -2): clipped to the source
    dst.copyRectsFrom(rects, src, IPoint(3, 2));
    EXPECT_EQ(at<std::uint8_t>(dst, 10, 10), at<std::uint8_t>(src, 7, 8));
    EXPECT_EQ(at<std::uint8_t>(dst, 19, 19), at<std::uint8_t>(src, 16, 17));
    EXPECT_EQ(at<std::uint8_t>(dst, 3, 2), at<std::uint8_t>(src, 0, 0));
    EXPECT_EQ(at<std::uint8_t>(dst, 2, 2), 0);
    EXPECT_EQ(at<std::uint8_t>(dst, 20, 20), 0);
}

TEST(DataChannel, ConvertingConstructorMatchesPerSampleConversion) {
    DataChannel src(130, 70, kTypeU16);
    fillRandom(src, 7);
    const std::uint16_t v = 40000;
    src.fill(IRect(0, 0, 64, 64), &v);
    DataChannel dst(src, kTypeU8);
    EXPECT_EQ(dst.type(), kTypeU8);
    EXPECT_EQ(dst.width(), 130);
    const Bytes s = channelBytes(src), d = channelBytes(dst);
    for (std::size_t i = 0; i < d.size(); ++i) {
        std::uint16_t in;
        std::memcpy(&in, &s[2 * i], 2);
        ASSERT_EQ(d[i], (in + 127) / 257) << i;
    }
    const std::uint8_t converted = (40000 + 127) / 257;
    EXPECT_EQ(dst.tileAt(0).get(), constantTile(1, &converted));

    DataChannel same(src, kTypeU16);
    EXPECT_EQ(same.tileAt(1), src.tileAt(1));
}

TEST(DataChannel, ConvertingWithoutAConversionGivesZeros) {
    // Opaque 3-byte elements have no conversion to 8 bits: both the varied
    // tile and the uniform one come out as zeros.
    DataChannel src(128, 64, ChannelType(3));
    fillRandom(src, 14);
    const unsigned char rgb[3] = {1, 2, 3};
    src.fill(IRect(64, 0, 128, 64), rgb);
    DataChannel dst(src, kTypeU8);
    EXPECT_EQ(channelBytes(dst), Bytes(128 * 64, 0));
}

TEST(DataChannel, DiffTilesFindsExactlyTheChangedTile) {
    DataChannel a(100, 100, kTypeU8);
    fillRandom(a, 8);
    DataChannel b(a);
    Detail::RectRegion out;
    a.diffTiles(b, out);
    EXPECT_TRUE(out.isEmpty());

    put<std::uint8_t>(b, 70, 10, std::uint8_t(at<std::uint8_t>(a, 70, 10) + 1));
    a.diffTiles(b, out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], IRect(64, 0, 100, 64));

    // Equal uniform content in different records counts as equal.
    DataChannel c(100, 100, kTypeU8), d(100, 100, kTypeU8);
    {
        DataChannel::TileReadWrite w(&d, 0, DataChannel::kQuickCheck);
        std::memset(w.data(), 0, Tile::kElements);
    }
    Detail::RectRegion none;
    c.diffTiles(d, none);
    EXPECT_TRUE(none.isEmpty());

    Detail::RectRegion sizes;
    DataChannel e(50, 50, kTypeU8);
    c.diffTiles(e, sizes);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0], IRect(0, 0, 100, 100));
    c.diffTiles(c, sizes);
    EXPECT_EQ(sizes.size(), 1);
}

TEST(DataChannel, IsUniformOverRects) {
    DataChannel c(150, 100, kTypeF32);
    const float half = 0.5f;
    c.fill(c.rect(), &half);
    float v = 0;
    EXPECT_TRUE(c.isUniform(&v));
    EXPECT_EQ(v, 0.5f);

    // Private tiles with uniform content still count.
    {
        DataChannel::TileReadWrite w(&c, 1, DataChannel::kQuickCheck);
        w.pixels<float>()[0] = 0.5f;
    }
    EXPECT_TRUE(c.isUniform(&v));

    put<float>(c, 130, 70, 0.75f);
    EXPECT_FALSE(c.isUniform(&v));
    v = 0;
    EXPECT_TRUE(c.isUniform(IRect(0, 0, 130, 100), &v));
    EXPECT_EQ(v, 0.5f);
    EXPECT_TRUE(c.isUniform(IRect(130, 70, 131, 71), &v));
    EXPECT_EQ(v, 0.75f);
    EXPECT_FALSE(c.isUniform(IRect(129, 69, 132, 72), &v));
    v = 3;
    EXPECT_TRUE(c.isUniform(IRect(500, 500, 600, 600), &v));
    EXPECT_EQ(v, 0.0f);
}

TEST(DataChannel, ResizeKeepsTheCommonTiles) {
    DataChannel c(100, 100, kTypeU8);
    fillRandom(c, 9);
    const TilePtr t0 = c.tileAt(0), t1 = c.tileAt(1);
    const auto tag = c.tag();
    c.resize(200, 50, true);
    EXPECT_EQ(c.width(), 200);
    EXPECT_EQ(c.height(), 50);
    EXPECT_EQ(c.tileCount(), 4u);
    EXPECT_EQ(c.tileAt(0), t0);
    EXPECT_EQ(c.tileAt(1), t1);
    EXPECT_EQ(c.tileAt(2).get(), constantTile(1, nullptr));
    EXPECT_EQ(c.tileAt(3).get(), constantTile(1, nullptr));
    EXPECT_EQ(c.tag(), tag);

    c.resize(10, 10, false);
    EXPECT_EQ(c.tileAt(0).get(), constantTile(1, nullptr));
}

TEST(DataChannel, BufferTransfersClipToTheChannel) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32, ChannelType(3)}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        DataChannel c(150, 90, type);
        const std::uint32_t es = c.elementSize();
        fillRandom(c, 10);
        const Bytes all = channelBytes(c);

        // Read a rect that hangs over every edge into a buffer with a wider stride.
        const IRect r(-20, -10, 170, 100);
        const std::uint32_t stride = std::uint32_t(r.width()) * es + 16;
        Bytes buffer(std::size_t(stride) * r.height(), 0xee);
        getData(c, r, buffer.data(), stride);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                for (std::uint32_t k = 0; k < es; ++k) {
                    const unsigned char got = buffer[std::size_t(y - r.top) * stride + std::size_t(x - r.left) * es + k];
                    const bool inside = c.rect().contains(x, y);
                    ASSERT_EQ(got, inside ? all[(std::size_t(y) * 150 + x) * es + k] : 0xee) << x << ", " << y;
                }

        // Write it back shifted: only the inside lands, from the same buffer places.
        DataChannel d(150, 90, type);
        const Bytes src = randomBytes(buffer.size(), 11);
        setData(d, r, src.data(), stride);
        const Bytes back = channelBytes(d);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 150; ++x)
                for (std::uint32_t k = 0; k < es; ++k)
                    ASSERT_EQ(back[(std::size_t(y) * 150 + x) * es + k],
                              src[std::size_t(y - r.top) * stride + std::size_t(x - r.left) * es + k]);
    }
}

TEST(DataChannel, SetDataOfOneValueGivesConstantTiles) {
    DataChannel c(128, 64, kTypeU16);
    std::vector<std::uint16_t> ones(128 * 64, 1);
    setData(c, c.rect(), ones.data(), 128 * 2);
    const std::uint16_t one = 1;
    EXPECT_EQ(c.tileAt(0).get(), constantTile(2, &one));
    EXPECT_EQ(c.tileAt(1).get(), constantTile(2, &one));
}

TEST(DataChannel, SwapAndAssignmentKeepTags) {
    DataChannel a(64, 64, kTypeU8), b(128, 10, kTypeF32);
    const auto ta = a.tag(), tb = b.tag();
    swap(a, b);
    EXPECT_EQ(a.width(), 128);
    EXPECT_EQ(a.type(), kTypeF32);
    EXPECT_EQ(b.width(), 64);
    EXPECT_EQ(a.tag(), ta);
    EXPECT_EQ(b.tag(), tb);
    a = b;
    EXPECT_EQ(a.width(), 64);
    EXPECT_EQ(a.tileAt(0), b.tileAt(0));
    EXPECT_EQ(a.tag(), ta);
    DataChannel c(a);
    EXPECT_NE(c.tag(), ta);
}

TEST(DataChannel, AccessorsOutsideTheGridHoldNoTile) {
    DataChannel c(130, 130, kTypeU8);  // 3 x 3 tiles
    DataChannel::TileReadOnly r(&c, 4);
    EXPECT_TRUE(r.hasTile());
    r.switchTo(DataChannel::kNoTile);
    EXPECT_FALSE(r.hasTile());
    EXPECT_EQ(r.data(), nullptr);
    r.switchTo(9);
    EXPECT_FALSE(r.hasTile());
    EXPECT_EQ(r.tileNumber(), DataChannel::kNoTile);
    r.switchTo(0x80000000u);  // far outside, also as a signed number
    EXPECT_FALSE(r.hasTile());
    EXPECT_EQ(c.tileAt(0)->readers(), 0u);

    DataChannel::TileReadWrite w(&c, 9, DataChannel::kQuickCheck);
    EXPECT_FALSE(w.hasTile());
    w.switchTo(IPoint(2, 2));
    EXPECT_TRUE(w.hasTile());
    EXPECT_EQ(w.tileNumber(), 8u);

    DataChannel::TileNeighbours nb(&c);
    nb.switchTo(IPoint(0, 0));
    EXPECT_TRUE(nb.centre().hasTile());
    EXPECT_FALSE(nb.top().hasTile());
    EXPECT_FALSE(nb.left().hasTile());
    EXPECT_EQ(nb.right().tileNumber(), 1u);
    EXPECT_EQ(nb.bottom().tileNumber(), 3u);
    nb.switchTo(IPoint(2, 1));
    EXPECT_EQ(nb.centre().tileNumber(), 5u);
    EXPECT_EQ(nb.top().tileNumber(), 2u);
    EXPECT_EQ(nb.left().tileNumber(), 4u);
    EXPECT_FALSE(nb.right().hasTile());
    EXPECT_EQ(nb.bottom().tileNumber(), 8u);
    EXPECT_EQ(nb.position(), IPoint(2, 1));
    nb.release();

    // Left of and above the grid: no tile where the position has none, and a
    // real neighbour only where it lies in the grid (256 x 192: 4 x 3 tiles).
    DataChannel wide(256, 192, kTypeU8);
    DataChannel::TileNeighbours edge(&wide);
    edge.switchTo(IPoint(-1, 1));
    EXPECT_FALSE(edge.centre().hasTile());
    EXPECT_FALSE(edge.left().hasTile());
    EXPECT_FALSE(edge.top().hasTile());
    EXPECT_FALSE(edge.bottom().hasTile());
    EXPECT_EQ(edge.right().tileNumber(), 4u);  // tile (0, 1)
    edge.switchTo(IPoint(1, -1));
    EXPECT_FALSE(edge.centre().hasTile());
    EXPECT_FALSE(edge.left().hasTile());
    EXPECT_FALSE(edge.right().hasTile());
    EXPECT_EQ(edge.bottom().tileNumber(), 1u);  // tile (1, 0)
    edge.switchTo(IPoint(4, 1));
    EXPECT_EQ(edge.left().tileNumber(), 7u);  // tile (3, 1)
    EXPECT_FALSE(edge.centre().hasTile());
    EXPECT_FALSE(nb.centre().hasTile());
}

TEST(DataChannel, SlotBeyondTheGridIsTracedUnderLibDs) {
    QLoggingCategory::setFilterRules("lib.ds.debug=true");
    QStringList messages;
    {
        ZelvoTest::MessageCapture log("lib.ds");
        DataChannel c(100, 100, kTypeU8);  // 4 slots
        DataChannel::TileReadOnly r(&c, 1);
        r.switchTo(DataChannel::kNoTile);  // no trace
        r.switchTo(2);
        r.switchTo(4);
        DataChannel::TileReadWrite w(&c);
        w.switchTo(7);
        messages = log.messages();
    }
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "DataChannel::TileReadOnly::switchTo() -- tNum_ = 2, tileNum = 4, size = 4\n");
    EXPECT_EQ(messages[1], "DataChannel::TileReadWrite::switchTo() -- tNum_ = -1, tileNum = 7, size = 4\n");
}

TEST(DataChannel, ReaderKeepsReadingATileTheChannelReplaced) {
    DataChannel c(64, 64, kTypeU8);
    fillRandom(c, 12);
    const Bytes before = channelBytes(c);
    DataChannel::TileReadOnly r(&c, 0);
    DataChannel::TileReadOnly copy(r);
    const std::uint8_t v = 1;
    c.fillTile(0, &v);  // the channel lets go of the tile
    TileHazards::collect();  // the readers still name it: it stays
    EXPECT_EQ(std::memcmp(r.data(), before.data(), 64), 0);
    EXPECT_EQ(copy.tile(), r.tile());
    EXPECT_EQ(std::memcmp(copy.data(), before.data(), Tile::kElements), 0);
    EXPECT_EQ(at<std::uint8_t>(c, 0, 0), 1);
}

// Readers switch across the tiles of a channel (alone, as copies of each
// other and as neighbours) while other threads keep replacing its slots: with
// constant tiles, with tiles shared from another channel one by one and in
// runs, and with tiles that copies of the channel wrote after copy on write.
// Every tile ever put in a slot holds one whole pattern (element i is
// first + i * step, modulo 256), so a reader that met a torn, half-written
// or freed tile finds it broken: also a tile its channel let go of, which a
// copy that took it over must not write into while the reader is on it.
// Afterwards every tile retired meanwhile has been freed.
TEST(DataChannelConcurrency, ReadersSeeWholeTilesWhileSlotsAreReplaced) {
    constexpr int kTiles = 4;  // a 4 x 4 grid
    constexpr int kRounds = 150;
    const auto writePattern = [](unsigned char* d, unsigned first, unsigned step) {
        for (int i = 0; i < Tile::kElements; ++i)
            d[i] = static_cast<unsigned char>(first + unsigned(i) * step);
    };
    const auto whole = [](const void* data) {
        const auto* d = static_cast<const unsigned char*>(data);
        const unsigned step = unsigned(d[1] - d[0]) & 0xffu;
        for (int i = 0; i < Tile::kElements; ++i)
            if (d[i] != static_cast<unsigned char>(d[0] + unsigned(i) * step))
                return false;
        return true;
    };
    TileHazards::collect();
    const std::size_t retiredBefore = TileHazards::retiredCount();
    {
        DataChannel c(64 * kTiles, 64 * kTiles, kTypeU8);
        DataChannel patterns(64 * kTiles, 64 * kTiles, kTypeU8);
        for (std::uint32_t n = 0; n < patterns.tileCount(); ++n) {
            DataChannel::TileReadWrite w(&patterns, n, DataChannel::kFullCheck);
            writePattern(w.pixels<unsigned char>(), 7 * n, 1 + n % 5);
        }
        std::atomic<bool> done{false};
        std::atomic<int> broken{0};
        std::atomic<long> reads{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                DataChannel::TileReadOnly r(&c);
                DataChannel::TileNeighbours around(&c);
                long mine = 0;
                while (!done.load() || mine == 0) {
                    for (std::uint32_t k = 0; k < c.tileCount(); ++k) {
                        const std::uint32_t n = (k * 5 + std::uint32_t(t)) % c.tileCount();
                        r.switchTo(n);
                        const DataChannel::TileReadOnly copy(r);
                        if (!whole(r.data()) || copy.tile() != r.tile() || !whole(copy.data()))
                            ++broken;
                        around.switchTo(IPoint(int(n % kTiles), int(n / kTiles)));
                        for (const auto* a : {&around.top(), &around.left(), &around.right(), &around.bottom()})
                            if (a->hasTile() && !whole(a->data()))
                                ++broken;
                        ++mine;
                    }
                }
                reads += mine;
            });
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
                for (std::uint32_t n = 0; n < c.tileCount(); n += 1 + std::uint32_t(round % 3)) {
                    const std::uint8_t v = std::uint8_t(round);
                    c.fillTile(n, &v);
                }
        });
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const std::uint32_t n = std::uint32_t(round) % c.tileCount();
                c.copyTile(n, patterns, (n + 3) % patterns.tileCount());
                // Whole tiles at whole-tile offsets are shared in runs.
                const int row = round % kTiles;
                c.copyFrom(patterns, IRect(0, 64 * ((row + 1) % kTiles), 64 * kTiles, 64 * ((row + 1) % kTiles) + 64),
                           IPoint(0, 64 * row));
            }
        });
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < kRounds / 3; ++round) {
                    DataChannel mine(c);  // shares every tile of c
                    for (std::uint32_t n = 0; n < mine.tileCount(); ++n) {
                        DataChannel::TileReadWrite w(&mine, n,
                                                     round % 2 ? DataChannel::kFullCheck : DataChannel::kQuickCheck);
                        writePattern(w.pixels<unsigned char>(), unsigned(round + t), 3);
                    }
                    for (std::uint32_t n = std::uint32_t(t); n < c.tileCount(); n += 2)
                        c.copyTile(n, mine, n);
                }
            });
        for (std::size_t i = 4; i < threads.size(); ++i)
            threads[i].join();
        done = true;
        for (std::size_t i = 0; i < 4; ++i)
            threads[i].join();
        EXPECT_EQ(broken.load(), 0);
        EXPECT_GT(reads.load(), 0);
        for (std::uint32_t n = 0; n < c.tileCount(); ++n) {
            DataChannel::TileReadOnly r(&c, n);
            EXPECT_TRUE(whole(r.data())) << "tile " << n;
        }
        TileHazards::collect();
        // Only the tiles c and patterns hold are alive; none of them retired.
        EXPECT_EQ(TileHazards::retiredCount(), retiredBefore);
    }
    TileHazards::collect();
    EXPECT_EQ(TileHazards::retiredCount(), retiredBefore);
}

// Readers switch across the slots of a channel by number while other
// threads, one change at a time, assign other channels to it, swap it with a
// spare and resize it (the grid changes, the tiles of the common part stay):
// the table of slots a reader takes may be replaced and freed under it. Every
// tile a reader gets holds one whole pattern of one of the contents the
// channel ever had (or zeros, for slots a resize added), also for copies of
// the reader; afterwards every tile and table retired meanwhile is freed.
TEST(DataChannelConcurrency, ReadersSwitchWhileTheChannelIsAssignedSwappedAndResized) {
    constexpr int kReaders = 5;
    constexpr int kChanges = 1000;
    const auto writePattern = [](unsigned char* d, unsigned first, unsigned step) {
        for (int i = 0; i < Tile::kElements; ++i)
            d[i] = static_cast<unsigned char>(first + unsigned(i) * step);
    };
    // first and step of the pattern a tile holds, or -1 for a broken tile.
    const auto patternOf = [](const void* data) {
        const auto* d = static_cast<const unsigned char*>(data);
        const unsigned step = unsigned(d[1] - d[0]) & 0xffu;
        for (int i = 0; i < Tile::kElements; ++i)
            if (d[i] != static_cast<unsigned char>(d[0] + unsigned(i) * step))
                return -1;
        return int(d[0]) * 256 + int(step);
    };
    std::vector<bool> known(256 * 256, false);
    known[0] = true;  // the zero tile
    const auto patterned = [&](int width, int height, unsigned seed) {
        DataChannel c(width, height, kTypeU8);
        for (std::uint32_t n = 0; n < c.tileCount(); ++n) {
            DataChannel::TileReadWrite w(&c, n, DataChannel::kQuickCheck);
            const unsigned first = (seed * 31 + n * 7 + 1) & 0xffu, step = 1 + (seed + n) % 5;
            writePattern(w.pixels<unsigned char>(), first, step);
            known[first * 256 + step] = true;
        }
        return c;
    };
    TileHazards::collect();
    const std::size_t retiredBefore = TileHazards::retiredCount();
    // A slot beyond a smaller grid answers no tile with a debug line: off
    // here, where readers meet such slots all the time.
    QLoggingCategory::setFilterRules("lib.ds.debug=false");
    {
        const DataChannel contents[] = {patterned(256, 256, 1), patterned(192, 320, 2), patterned(320, 128, 3)};
        DataChannel c(contents[0]);
        DataChannel spare(contents[1]);
        std::mutex changing;  // one change of c at a time
        std::atomic<bool> done{false};
        std::atomic<int> broken{0};
        std::atomic<long> reads{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kReaders; ++t)
            threads.emplace_back([&, t] {
                DataChannel::TileReadOnly r(&c);
                long mine = 0;
                while (!done.load() || mine == 0) {
                    for (std::uint32_t k = 0; k < 32; ++k) {
                        r.switchTo((k * 7 + std::uint32_t(t)) % 32);
                        if (!r.hasTile())
                            continue;
                        const DataChannel::TileReadOnly copy(r);
                        const int p = patternOf(r.data());
                        if (p < 0 || !known[std::size_t(p)] || copy.tile() != r.tile() || patternOf(copy.data()) != p)
                            ++broken;
                        ++mine;
                    }
                }
                reads += mine;
            });
        threads.emplace_back([&] {
            for (int i = 0; i < kChanges; ++i) {
                std::lock_guard<std::mutex> guard(changing);
                c = contents[i % 3];
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kChanges; ++i) {
                std::lock_guard<std::mutex> guard(changing);
                c.swap(spare);
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kChanges; ++i) {
                std::lock_guard<std::mutex> guard(changing);
                if (i % 2)
                    c.resize(128 + 64 * (i % 4), 384 - 64 * (i % 3), true);
                else
                    c.resize(64 * (i % 5), 64, false);
            }
        });
        ASSERT_EQ(threads.size(), 8u);
        for (std::size_t i = kReaders; i < threads.size(); ++i)
            threads[i].join();
        done = true;
        for (int i = 0; i < kReaders; ++i)
            threads[std::size_t(i)].join();
        EXPECT_EQ(broken.load(), 0);
        EXPECT_GT(reads.load(), 0);
    }
    QLoggingCategory::setFilterRules(QString());
    TileHazards::collect();
    EXPECT_EQ(TileHazards::retiredCount(), retiredBefore);
}

// Threads copy one channel and write their copies while a reader walks the
// original and another thread replaces the original's tiles.
TEST(DataChannelConcurrency, CopiesWritersAndReadersOnSharedTiles) {
    DataChannel base(512, 256, kTypeU16);
    fillRandom(base, 13);
    const Bytes original = channelBytes(base);
    DataChannel other(base);  // shares every tile with base

    std::vector<std::thread> threads;
    std::atomic<bool> failed{false};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            DataChannel mine(other);
            const std::uint16_t v = std::uint16_t(1000 + t);
            for (std::uint32_t n = 0; n < mine.tileCount(); ++n) {
                DataChannel::TileReadWrite w(&mine, n, n % 2 ? DataChannel::kFullCheck : DataChannel::kQuickCheck);
                for (int i = 0; i < Tile::kElements; i += 3)
                    w.pixels<std::uint16_t>()[i] = v;
            }
            if (at<std::uint16_t>(mine, 3, 0) != v)
                failed = true;
        });
    }
    threads.emplace_back([&] {
        DataChannel::TileReadOnly r(&other);
        for (int round = 0; round < 20; ++round)
            for (std::uint32_t n = 0; n < other.tileCount(); ++n) {
                r.switchTo(n);
                volatile unsigned char sink = static_cast<const unsigned char*>(r.data())[4095];
                (void)sink;
            }
    });
    threads.emplace_back([&] {
        const std::uint16_t zero = 0;
        for (std::uint32_t n = 0; n < other.tileCount(); n += 2)
            other.fillTile(n, &zero);
        DataChannel moved(other, kTypeF32);
        (void)moved;
    });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(channelBytes(base), original);
}

TEST(DataChannelConcurrency, ParallelBufferTransfersOnOneChannel) {
    DataChannel c(640, 512, kTypeF32);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&c, t] {
            // Each thread owns a band of two tile rows.
            const IRect band(0, t * 128, 640, t * 128 + 128);
            std::vector<float> data(640 * 128);
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = float((i * 7 + std::size_t(t)) % 97) / 97.0f;
            for (int k = 0; k < 5; ++k) {
                setData(c, band, data.data(), 640 * 4);
                std::vector<float> back(640 * 128);
                getData(c, band, back.data(), 640 * 4);
                EXPECT_EQ(back, data);
            }
        });
    for (auto& th : threads)
        th.join();
}

// Operations on two channels run both ways at once on two threads (a with b
// on one, b with a on the other); each holds both channels' locks, so a fixed
// "this first" order would deadlock.
TEST(DataChannelConcurrency, OppositeTwoChannelOperationsDoNotDeadlock) {
    struct Case {
        const char* name;
        std::function<void(DataChannel&, DataChannel&)> op;
    };
    const Case cases[] = {
        {"copyTile", [](DataChannel& x, DataChannel& y) { x.copyTile(0, y, 1); }},
        {"diffTiles",
         [](DataChannel& x, DataChannel& y) {
             Detail::RectRegion out;
             x.diffTiles(y, out);
         }},
        {"swap", [](DataChannel& x, DataChannel& y) { x.swap(y); }},
    };
    for (const Case& c : cases) {
        DataChannel a(128, 64, kTypeU8), b(128, 64, kTypeU8);
        fillRandom(a, 15);
        std::atomic<int> started{0}, finished{0};
        auto body = [&](DataChannel& x, DataChannel& y) {
            started.fetch_add(1);
            while (started.load() < 2)
                std::this_thread::yield();
            for (int i = 0; i < 20000; ++i)
                c.op(x, y);
            finished.fetch_add(1);
        };
        std::thread one(body, std::ref(a), std::ref(b)), other(body, std::ref(b), std::ref(a));
        // Spinning threads cannot be stopped: a deadlock ends the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (finished.load() < 2) {
            std::fprintf(stderr, "%s of two channels both ways deadlocked\n", c.name);
            std::abort();
        }
        one.join();
        other.join();
    }
}

namespace {

// Positions far outside a channel are clipped without signed overflow (the
// sanitizers of the test build abort on one).
TEST(DataChannel, CopiesToExtremePositionsAreClipped) {
    DataChannel src(100, 10, kTypeU8);
    fillRandom(src, 21);
    DataChannel dst(100, 10, kTypeU8);
    fillRandom(dst, 22);
    const Bytes before = channelBytes(dst);
    dst.copyFrom(src, src.rect(), IPoint(INT_MAX - 50, 0));
    dst.copyFrom(src, src.rect(), IPoint(INT_MIN + 5, 0));
    dst.copyFrom(src, IRect(INT_MIN, 0, INT_MAX, 10), IPoint(INT_MAX - 5, 0));
    dst.copyRectsFrom(std::vector<IRect>{IRect(0, 0, 100, 10)}, src, IPoint(INT_MIN + 5, 0));
    dst.copyRectsFrom(std::vector<IRect>{IRect(0, 0, 100, 10)}, src, IPoint(INT_MAX - 50, 0));
    dst.copyRectsFrom(std::vector<IRect>{IRect(INT_MAX - 60, 0, INT_MAX, 10)}, src, IPoint(INT_MAX - 50, 0));
    EXPECT_EQ(channelBytes(dst), before);

    // A source rectangle starting near INT_MIN still lands where it should.
    dst.copyFrom(src, IRect(INT_MIN + 1, 0, 30, 10), IPoint(INT_MIN + 1 + 70, 0));
    const Bytes s = channelBytes(src), d = channelBytes(dst);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(d[std::size_t(y) * 100 + std::size_t(x)],
                      x >= 70 ? s[std::size_t(y) * 100 + std::size_t(x - 70)] : before[std::size_t(y) * 100 + std::size_t(x)])
                << x << "," << y;
}

// A channel whose last tile column ends within 64 of INT_MAX: transfers,
// fills, copies and the last writer's edge test stay inside the int range.
// Channels of zero tiles made, written, cleared and dropped on eight threads
// at once: every write lands in a copy of its own, the pinned zero tile stays
// zero and keeps its counts, and nothing of it is ever retired.
TEST(DataChannelConcurrency, ThreadsWriteAndClearChannelsOfThePinnedZeroTile) {
    TilePtr zero;
    getConstantTile(zero, 1, nullptr);
    ASSERT_TRUE(zero->pinned());
    const std::uint32_t refs = zero->refCount();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                DataChannel c(64 * 8, 64 * 4, kTypeU8);
                DataChannel copy(c);
                const std::uint8_t v = std::uint8_t(1 + t);
                for (std::uint32_t n = std::uint32_t(round % 2); n < c.tileCount(); n += 2) {
                    DataChannel::TileReadWrite w(&c, n, DataChannel::kQuickCheck);
                    static_cast<unsigned char*>(w.data())[n % 4096] = v;
                }
                for (std::uint32_t n = std::uint32_t(round % 2); n < c.tileCount(); n += 2)
                    if (at<std::uint8_t>(c, int(c.tileRect(n).left) + int(n % 64), int(c.tileRect(n).top) + int(n / 64)) != v)
                        wrong.fetch_add(1);
                c.fill(IRect(0, 0, 64 * 4, 64 * 4), nullptr);
                copy.copyTiles(0, c, 0, c.tileCount());
                if (!copy.isUniform(IRect(0, 0, 64 * 4, 64 * 4), nullptr))
                    wrong.fetch_add(1);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(zero->refCount(), refs);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(zero->data()[i], 0) << i;
}

TEST(DataChannel, TilesNextToIntMaxAreClipped) {
    const int width = INT_MAX - 10;
    DataChannel c(width, 1, kTypeU8);
    ASSERT_EQ(c.tilesPerRow(), std::uint32_t((std::int64_t(width) + 63) / 64));
    const std::uint32_t last = c.tilesPerRow() - 1;
    EXPECT_EQ(c.grid().tileExtent(last), IRect(int(last) * 64, 0, width, 1));

    Bytes row(40);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>(i + 1);
    const IRect tail(width - 40, 0, width + 5, 1);  // runs past the channel's end
    setData(c, tail, row.data(), 45);
    Bytes back(45, 0xEE);
    getData(c, tail, back.data(), 45);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), back.begin()));
    EXPECT_EQ(back[40], 0xEE);

    // The edge tile becomes uniform inside the channel and is shared.
    const std::uint8_t seven = 7;
    c.fill(IRect(int(last) * 64, 0, INT_MAX, 1), &seven);
    EXPECT_TRUE(c.isTileUniform(last));
    std::uint8_t v = 0;
    EXPECT_TRUE(c.isUniform(IRect(width - 3, 0, INT_MAX, 1), &v));
    EXPECT_EQ(v, 7);
    {
        DataChannel::TileReadWrite w(&c, last, DataChannel::kQuickCheck);
        static_cast<std::uint8_t*>(w.data())[(width - 1) % 64] = 7;
    }
    EXPECT_TRUE(c.isTileUniform(last));

    DataChannel small(100, 1, kTypeU8);
    fillRandom(small, 23);
    c.copyFrom(small, small.rect(), IPoint(INT_MAX - 50, 0));
    Bytes copied(40);
    getData(c, IRect(INT_MAX - 50, 0, width, 1), copied.data(), 40);
    const Bytes s = channelBytes(small);
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), s.begin()));
}

} // namespace

namespace {

// Readers resolve a tile its last writer left unchecked (a comparison of the
// whole tile, made outside the channel lock) while the writer keeps writing
// it in place, replacing it by a constant tile, or writing it with the full
// check. Rounds alternate between one value and one value with a different
// element in the middle. Nobody may write into a tile that is being compared
// or offered to the store, and a tile found uniform replaces only the tile it
// was found in: afterwards the channel holds the last round, and every
// constant tile of the store holds its own value.
TEST(DataChannelConcurrency, ReadersResolveWhileAWriterReplacesTheTile) {
    constexpr int kRounds = 600;
    const auto valueOf = [](int round) { return std::uint8_t(10 + round % 90); };
    DataChannel c(64, 64, kTypeU8);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&c, &done, r] {
            while (!done.load()) {
                if (r == 0) {
                    c.isTileUniform(0);
                } else if (r == 1) {
                    std::uint8_t v;
                    c.tileValue(0, &v);
                } else {
                    DataChannel::TileReadOnly t(&c, 0);
                }
            }
        });
    for (int round = 0; round < kRounds; ++round) {
        const std::uint8_t v = valueOf(round);
        if (round % 5 == 4) {
            c.fillTile(0, &v);
            continue;
        }
        DataChannel::TileReadWrite w(&c, 0, round % 5 == 3 ? DataChannel::kFullCheck : DataChannel::kQuickCheck);
        std::memset(w.data(), v, Tile::kElements);
        if (round % 2)
            w.pixels<std::uint8_t>()[2000] = std::uint8_t(v + 1);
    }
    done = true;
    for (auto& th : readers)
        th.join();

    const int last = kRounds - 1;
    Bytes expected(Tile::kElements, valueOf(last));
    if (last % 5 != 4 && last % 2)
        expected[2000] = std::uint8_t(valueOf(last) + 1);
    EXPECT_EQ(channelBytes(c), expected);
    EXPECT_EQ(c.isTileUniform(0), last % 5 == 4 || last % 2 == 0);
    for (int round = 0; round < 90; ++round) {
        const std::uint8_t v = valueOf(round);
        const Tile* constant = constantTile(1, &v);
        const auto* data = static_cast<const std::uint8_t*>(constant->data());
        ASSERT_TRUE(std::all_of(data, data + Tile::kElements, [v](std::uint8_t e) { return e == v; }))
            << "constant tile of " << int(v);
    }
}

} // namespace

namespace {

// Writers that take a shared tile at the same time each copy it outside the
// channel lock; one copy is put in the slot and the others write into it, so
// no writer's part is lost and the sharing channel keeps its content.
TEST(DataChannelConcurrency, WritersOfOneSharedTileKeepEveryPart) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 60; ++round) {
        DataChannel original(64, 64, kTypeU8);
        fillRandom(original, unsigned(round));
        const Bytes before = channelBytes(original);
        DataChannel c(original);  // shares the tile
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&c, &ready, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                DataChannel::TileReadWrite w(&c, 0, DataChannel::kQuickCheck);
                auto* p = static_cast<std::uint8_t*>(w.data());
                for (int y = t * 8; y < t * 8 + 8; ++y)
                    p[y * 64 + t] = std::uint8_t(200 + t);  // one element per row band
            });
        for (auto& th : threads)
            th.join();
        Bytes expected = before;
        for (int t = 0; t < kThreads; ++t)
            for (int y = t * 8; y < t * 8 + 8; ++y)
                expected[std::size_t(y) * 64 + std::size_t(t)] = std::uint8_t(200 + t);
        ASSERT_EQ(channelBytes(c), expected) << "round " << round;
        ASSERT_EQ(channelBytes(original), before);
    }
}

} // namespace

// A set of whole tiles replaces shared tiles without touching their other
// holders; a partial set still keeps the rest of the tile.
TEST(DataChannel, WholeTileSetReplacesSharedTiles) {
    DataChannel a(130, 70, kTypeU16);
    fillRandom(a, 41);
    const Bytes before = channelBytes(a);
    DataChannel b(a);
    std::vector<std::uint16_t> values(130 * 70);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(i * 7);
    setData(b, IRect(0, 0, 64, 64), values.data(), 130 * 2);       // whole tile 0
    setData(b, IRect(64, 0, 100, 64), values.data() + 64, 130 * 2);  // part of tile 1
    EXPECT_EQ(channelBytes(a), before);
    std::vector<std::uint16_t> got(130 * 70);
    getData(b, b.rect(), got.data(), 130 * 2);
    std::vector<std::uint16_t> old(130 * 70);
    std::memcpy(old.data(), before.data(), before.size());
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const std::size_t i = std::size_t(y) * 130 + std::size_t(x);
            const bool written = y < 64 && x < 100;
            ASSERT_EQ(got[i], written ? values[std::size_t(y) * 130 + std::size_t(x)] : old[i]) << x << "," << y;
        }
    EXPECT_NE(a.tileAt(0), b.tileAt(0));
    EXPECT_EQ(a.tileAt(2), b.tileAt(2));
}

// Run accessors take a row's tiles in one go: the held tiles carry one access
// each until the run moves on, a run stops at the channel's last slot, and
// slots beyond the channel give no tile and one trace line.
TEST(DataChannel, RunReaderHoldsTheTilesOfARun) {
    DataChannel c(256, 192, kTypeU8);  // 4 x 3 tiles
    fillRandom(c, 51);
    const std::uint8_t seven = 7;
    c.fillTile(2, &seven);
    QLoggingCategory::setFilterRules("lib.ds.debug=true");
    QStringList messages;
    {
        ZelvoTest::MessageCapture log("lib.ds");
        DataChannel::TileRunReader run(&c);
        const Tile* first = run.tile(1, 3);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, c.tileAt(1).get());
        for (std::uint32_t n = 1; n <= 3; ++n) {
            EXPECT_TRUE(run.holds(n)) << n;
            EXPECT_EQ(c.tileAt(n)->readers(), 1u) << n;
        }
        EXPECT_FALSE(run.holds(0));
        EXPECT_FALSE(run.holds(4));
        EXPECT_TRUE(run.isUniform(2));
        EXPECT_FALSE(run.isUniform(3));
        EXPECT_EQ(run.tile(3, 1), c.tileAt(3).get());  // held: the run stays
        EXPECT_EQ(c.tileAt(1)->readers(), 1u);
        EXPECT_EQ(run.tile(10, 16), c.tileAt(10).get());  // moves on; ends at slot 11
        EXPECT_EQ(c.tileAt(1)->readers(), 0u);
        EXPECT_TRUE(run.holds(11));
        EXPECT_EQ(c.tileAt(11)->readers(), 1u);
        EXPECT_EQ(run.tile(12, 4), nullptr);
        EXPECT_EQ(c.tileAt(11)->readers(), 0u);
        EXPECT_EQ(run.tile(DataChannel::kNoTile, 4), nullptr);  // no trace
        messages = log.messages();
    }
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "DataChannel::TileRunReader::tile() -- tileNum = 12, size = 12\n");
}

// A row reader keeps every tile of its span it has taken until it moves to
// another span, taking them in runs from the first one not yet taken; a span
// reaching past the channel gives no tile there and one trace line.
TEST(DataChannel, RowReaderKeepsTheTilesOfItsSpan) {
    DataChannel c(64 * 20, 128, kTypeU8);  // 20 x 2 tiles
    fillRandom(c, 53);
    const std::uint8_t seven = 7;
    c.fillTile(18, &seven);
    QLoggingCategory::setFilterRules("lib.ds.debug=true");
    QStringList messages;
    {
        ZelvoTest::MessageCapture log("lib.ds");
        DataChannel::TileRowReader row(&c);
        EXPECT_EQ(row.tile(1, 1, 19), c.tileAt(1).get());
        EXPECT_TRUE(row.holds(1 + DataChannel::kMaxRun - 1));  // one run taken
        EXPECT_FALSE(row.holds(1 + DataChannel::kMaxRun));
        EXPECT_EQ(row.tile(19, 1, 19), c.tileAt(19).get());  // the next run; the first stays
        for (std::uint32_t n = 1; n < 20; ++n)
            EXPECT_EQ(c.tileAt(n)->readers(), 1u) << n;
        EXPECT_EQ(c.tileAt(0)->readers(), 0u);
        EXPECT_TRUE(row.isUniform(18));
        EXPECT_FALSE(row.isUniform(17));
        EXPECT_EQ(row.tile(5, 1, 19), c.tileAt(5).get());  // back along the span: still held
        EXPECT_EQ(row.tile(45, 30, 20), nullptr);  // another span, reaching past the channel's end
        for (std::uint32_t n = 1; n < 30; ++n)
            EXPECT_EQ(c.tileAt(n)->readers(), 0u) << n;
        for (std::uint32_t n = 30; n < 40; ++n)
            EXPECT_EQ(c.tileAt(n)->readers(), 1u) << n;
        EXPECT_EQ(row.tile(35, 30, 20), c.tileAt(35).get());
        EXPECT_EQ(row.tile(5, 30, 20), nullptr);  // outside the span: no tile, no trace
        messages = log.messages();
    }
    for (std::uint32_t n = 30; n < 40; ++n)
        EXPECT_EQ(c.tileAt(n)->readers(), 0u) << n;
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "DataChannel::TileRowReader::tile() -- tileNum = 45, size = 40\n");
}

TEST(DataChannel, RunWriterCopiesSharedTilesAndFinishesEveryTile) {
    DataChannel a(256, 130, kTypeU16);  // 4 x 3 tiles
    fillRandom(a, 52);
    const Bytes before = channelBytes(a);
    DataChannel b(a);  // shares every tile
    const std::uint16_t one = 1;
    put(b, 0, 0, one);  // tiles 0 and 1 private, the rest shared
    put(b, 64, 0, one);
    Tile* private0 = b.tileAt(0).get();
    Tile* private1 = b.tileAt(1).get();
    {
        DataChannel::TileRunWriter run(&b, DataChannel::kFullCheck);
        // Tiles 0 and 1 in one run; it stops before the shared tile 2.
        unsigned char* d0 = run.data(0, 4);
        ASSERT_NE(d0, nullptr);
        EXPECT_EQ(d0, private0->data());
        EXPECT_EQ(private0->writers(), 1u);
        EXPECT_EQ(private1->writers(), 1u);
        EXPECT_EQ(run.data(1, 4), private1->data());
        for (int i = 0; i < Tile::kElements; ++i) {
            std::memcpy(d0 + 2 * i, &one, 2);  // tile 0 becomes uniform
            std::memcpy(private1->data() + 2 * i, &one, 2);
        }
        private1->data()[0] = 9;  // tile 1 does not
        // Tile 2 is copied first; writing it leaves a's tile alone.
        unsigned char* d2 = run.data(2, 4);
        ASSERT_NE(d2, nullptr);
        EXPECT_EQ(private1->writers(), 0u);  // finished (tile 0 is gone: found uniform)
        EXPECT_NE(b.tileAt(2), a.tileAt(2));
        EXPECT_EQ(std::memcmp(d2, a.tileAt(2)->data(), 2 * Tile::kElements), 0);
        d2[2] = 5;
        // Tiles 3 and 4 go on in one run again (tile 3 still shared: a run of one).
        ASSERT_NE(run.data(3, 2), nullptr);
        EXPECT_NE(b.tileAt(3), a.tileAt(3));
        EXPECT_EQ(run.data(12, 1), nullptr);
    }
    EXPECT_EQ(channelBytes(a), before);
    EXPECT_EQ(b.tileAt(0).get(), constantTile(2, &one));  // found uniform when the run ended
    EXPECT_EQ(b.tileAt(1).get(), private1);
    EXPECT_EQ(private1->writers(), 0u);
    EXPECT_EQ(b.tileAt(2)->writers(), 0u);
    EXPECT_EQ(at<std::uint16_t>(b, 64, 0), 9);
    EXPECT_EQ(at<std::uint16_t>(b, 65, 0), 1);
    EXPECT_EQ(at<std::uint16_t>(b, 129, 0), std::uint16_t((at<std::uint16_t>(a, 129, 0) & 0xff00) | 5));
    EXPECT_EQ(at<std::uint16_t>(b, 130, 0), at<std::uint16_t>(a, 130, 0));
}

// Bands of one copy on many threads at once (tile runs of both channels taken
// side by side) give what one thread gives, converting or not, into private
// and shared destination tiles.
TEST(DataChannelConcurrency, BandCopiesEqualOneThread) {
    struct Case {
        ChannelType srcType;
        ChannelType dstType;
        IPoint shift;
        bool sharedTarget;
    };
    const Case cases[] = {
        {kTypeU8, kTypeU8, IPoint(1, 1), false},
        {kTypeU8, kTypeU8, IPoint(-37, 5), true},
        {kTypeU8, kTypeF32, IPoint(3, -64), false},
        {kTypeU8, kTypeU8, IPoint(64, -128), true},  // whole tiles are shared
        // Long enough for streaming stores on one thread, not in bands.
        {kTypeF32, kTypeF32, IPoint(-70, 33), false},
        {kTypeU16, kTypeU16, IPoint(0, 1), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.srcType << " -> " << k.dstType << " by " << k.shift.x << ","
                                        << k.shift.y);
        DataChannel src(700, 450, k.srcType);
        fillRandom(src, 53);
        ElementValue seven(std::size_t(elementSize(k.srcType)));
        seven.get()[0] = 7;
        src.fill(IRect(128, 128, 256, 192), seven.get());  // constant tiles among the source tiles
        DataChannel background(600, 500, k.dstType);
        fillRandom(background, 54);
        std::vector<Bytes> results;
        for (const std::uint32_t threads : {1u, 8u}) {
            DataChannel dst(background);
            if (!k.sharedTarget)
                fillRandom(dst, 54);  // the same values in private tiles
            const ParallelThreadCap cap(threads);
            const int rows = int(dst.tileRows());
            parallelFor(0, std::uint32_t(rows), [&](std::uint32_t a, std::uint32_t b) {
                const IRect band(0, int(a) * 64, dst.width(), int(b) * 64);
                const IRect from = band.translated(-k.shift.x, -k.shift.y);
                dst.copyFrom(src, from, IPoint(band.left, band.top));
            });
            results.push_back(channelBytes(dst));
        }
        EXPECT_EQ(results[0], results[1]);
        // Against the whole copy on the calling thread, and pixel by pixel.
        DataChannel whole(background);
        whole.copyFrom(src, IRect(0, 0, 600, 500).translated(-k.shift.x, -k.shift.y), IPoint(0, 0));
        const Bytes got = channelBytes(whole);
        EXPECT_EQ(got, results[0]);
        const Bytes s = channelBytes(src), back = channelBytes(background);
        const std::size_t ss = std::size_t(elementSize(k.srcType)), ds = std::size_t(elementSize(k.dstType));
        ElementValue expected(ds);
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 600; ++x) {
                const int sx = x - k.shift.x, sy = y - k.shift.y;
                const std::size_t i = std::size_t(y) * 600 + std::size_t(x);
                if (src.rect().contains(sx, sy))
                    convertMemory(expected.get(), &s[(std::size_t(sy) * 700 + std::size_t(sx)) * ss], k.dstType,
                                  k.srcType, 1);
                else
                    std::memcpy(expected.get(), &back[i * ds], ds);
                ASSERT_EQ(std::memcmp(&got[i * ds], expected.get(), ds), 0) << "at " << x << ", " << y;
            }
    }
}

// The modes at the accessor seams are enums with the fixed values: a bare
// number no longer passes for one.
TEST(DataChannel, AccessorModesAreEnums) {
    static_assert(DataChannel::kQuickCheck == 0 && DataChannel::kFullCheck == 1, "uniform check values");
    static_assert(Tile::kRead == 0 && Tile::kWrite == 1, "access mode values");
    static_assert(!std::is_constructible<DataChannel::TileReadWrite, DataChannel*, std::uint32_t, int>::value,
                  "the uniform check is not an integer");
    static_assert(std::is_constructible<DataChannel::TileReadWrite, DataChannel*, std::uint32_t,
                                        DataChannel::UniformCheck>::value,
                  "the uniform check");
    static_assert(!std::is_invocable<decltype(&Tile::beginAccess), const Tile*, int>::value,
                  "the access mode is not an integer");
    static_assert(std::is_invocable<decltype(&Tile::beginAccess), const Tile*, Tile::AccessMode>::value,
                  "the access mode");
    DataChannel c(64, 64, kTypeU8);
    const DataChannel::TileReadWrite w(&c, 0, DataChannel::kFullCheck);
    EXPECT_EQ(w.checkUniform(), DataChannel::kFullCheck);
}
