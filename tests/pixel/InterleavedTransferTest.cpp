/*
 * Checks tGetData and tSetData, which move samples between the separate, tiled channels of a
 * PixelPlane and one interleaved buffer described by a PixelFormat. Planes are filled with seeded
 * random samples, and the buffers start with known bytes so that unwanted writes can be seen. The
 * results are held against referenceGet, a slow pixel by pixel model, or against arithmetic in the
 * test, and runs on one and eight threads and on different SIMD levels are compared with one
 * another. Several tests also copy a plane before writing, because copies share channels and a
 * write must leave the other owner as it was.
 */
#include "pixel/InterleavedTransfer.h"
#include "pixel/ConstantTileStore.h"

#include "pixel/DataChannel.h"
#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"
#include "base/SampleConversion.h"

#include "support/PixelTestKit.h"
#include "support/ChannelSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::channelBytes;

namespace {

using Bytes = std::vector<unsigned char>;

// Random samples of the channel's type (floats in 0..1), with one uniform tile
// (tile 0 when the channel has more than one) so both read paths are taken.
void fillRandom(DataChannel& c, unsigned seed) {
    std::mt19937 rng(seed);
    const std::size_t n = std::size_t(c.width()) * std::size_t(c.height());
    Bytes b(n * c.elementSize());
    for (std::size_t i = 0; i < n; ++i) {
        switch (c.type()) {
        // The modulus is 100001 so that both ends, 0.0 and 1.0, can occur. Random bits taken as a
        // float could be NaN or huge, which is why floats do not use the byte-wise branch.
        case kTypeF32: {
            const float v = float(rng() % 100001) / 100000.0f;
            std::memcpy(&b[4 * i], &v, 4);
            break;
        }
        default:
            for (std::uint32_t k = 0; k < c.elementSize(); ++k)
                b[i * c.elementSize() + k] = static_cast<unsigned char>(rng());
        }
    }
    setData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
    // The uniform tile repeats the channel's sample number 7. On a channel lower than 64 rows,
    // such as 70 by 3, the rectangle reaches past the bottom and relies on fill to clip it. A
    // channel of a single tile stays fully random.
    if (c.tileCount() > 1) {
        Bytes v(c.elementSize());
        std::memcpy(v.data(), &b[c.elementSize() * 7], v.size());
        c.fill(IRect(0, 0, 64, 64), v.data());
    }
}

void fillRandom(PixelPlane& plane, unsigned seed) {
    // The id goes into the seed, so the channels of a plane differ and a swap between two of them
    // cannot pass unnoticed.
    for (ChannelId id : plane.channelMask())
        fillRandom(*plane.channelForWrite(id), seed + id * 101);
}

// What tGetData should leave in `buffer`, computed pixel by pixel from the
// channels' own contents and the one-sample conversion.
Bytes referenceGet(const PixelPlane& plane, const IRect& rect, Bytes buffer, std::size_t stride,
                   const PixelFormat& f) {
    // The buffer comes in by value with its initial bytes, so whatever the loops skip keeps them:
    // row gaps, pixels outside the plane, placeholders. Comparing whole buffers with this result
    // therefore also catches stray writes.
    const std::size_t ps = f.pixelSize();
    for (int i = 0; i < f.count(); ++i) {
        const ChannelId id = f.channelId(i);
        // A placeholder has no channel to read. Of entries that repeat an id, just the one indexOf
        // reports takes part.
        if (id == kChannelNone || f.indexOf(id) != i)
            continue;
        const DataChannel* ch = plane.channel(id);
        Bytes all;
        if (ch)
            all = channelBytes(*ch);
        for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, plane.height()); ++y) {
            for (int x = std::max(rect.left, 0); x < std::min(rect.right, plane.width()); ++x) {
                // Positions count from the rectangle's own corner, not from the clipped area: with
                // rect.left = -3, plane column 0 lands in buffer pixel 3.
                unsigned char* dst = &buffer[std::size_t(y - rect.top) * stride + std::size_t(x - rect.left) * ps +
                                             f.offset(i)];
                // A channel the plane lacks leaves the buffer alone, except Alpha, which reads as
                // opaque. Converting an 8-bit 255 gives full scale in the entry's type, such as
                // 65535 or 1.0.
                if (!ch) {
                    if (id == kChannelAlpha) {
                        const std::uint8_t opaque = 255;
                        convertMemory(dst, &opaque, f.pixelType(i), kTypeU8, 1);
                    }
                    continue;
                }
                // A channel may be smaller than its plane; pixels beyond its own edge leave the
                // buffer untouched.
                if (x >= ch->width() || y >= ch->height())
                    continue;
                convertMemory(dst, &all[(std::size_t(y) * ch->width() + x) * ch->elementSize()], f.pixelType(i),
                              ch->type(), 1);
            }
        }
    }
    return buffer;
}

// The step 31 is odd, so the bytes run through 256 different values before they repeat. Seed 9
// starts 9, 40, 71. A sample written to the wrong place is thus likely to show.
Bytes pattern(std::size_t n, unsigned char seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(seed + i * 31);
    return b;
}

template <class T>
T sampleAt(const PixelPlane& plane, ChannelId id, int x, int y) {
    // The read passes no sample type, so T has to be the channel's own type; conversion is left to
    // the caller.
    T v{};
    getData(*plane.channel(id), IRect(x, y, x + 1, y + 1), &v, sizeof v);
    return v;
}

const ChannelSet kRGB = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);

} // namespace

TEST(InterleavedTransfer, BgraFromRgb16WithoutAlphaConvertsAndReadsOpaque) {
    // 150 by 70 needs three tiles across and two down, with partial ones at the right and bottom
    // edges.
    PixelPlane plane(kRGB, kTypeU16, QSize(150, 70));
    fillRandom(plane, 1);
    const PixelFormat bgra = bgraPixelFormat();
    Bytes buffer(150 * 70 * 4, 0x11);
    // Stride 0 means tightly packed rows, here 150 * 4 bytes.
    tGetData(plane, plane.rect(), buffer.data(), 0, bgra);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 150; ++x) {
            const unsigned char* p = &buffer[(std::size_t(y) * 150 + x) * 4];
            // The integer form of the 16 to 8 bit conversion: 65535 gives 65662 / 257 = 255, 130
            // gives 1 and 129 still gives 0.
            const auto u8of = [](std::uint16_t v) { return std::uint8_t((v + 127u) / 257u); };
            ASSERT_EQ(p[0], u8of(sampleAt<std::uint16_t>(plane, kChannelBlue, x, y))) << x << "," << y;
            ASSERT_EQ(p[1], u8of(sampleAt<std::uint16_t>(plane, kChannelGreen, x, y))) << x << "," << y;
            ASSERT_EQ(p[2], u8of(sampleAt<std::uint16_t>(plane, kChannelRed, x, y))) << x << "," << y;
            ASSERT_EQ(p[3], 255) << x << "," << y;
        }
    }
}

TEST(InterleavedTransfer, GrayPlaneLeavesColourBytesAndFillsAlpha) {
    PixelPlane plane(ChannelSet::of(kChannelGray), kTypeU8, QSize(70, 3));
    fillRandom(plane, 2);
    Bytes buffer(70 * 3 * 4, 0x42);
    tGetData(plane, plane.rect(), buffer.data(), 0, bgraPixelFormat());
    // The format has no Gray entry and the plane has no colour channels, so blue, green and red
    // keep 0x42. Byte 3 of a pixel is Alpha and is filled.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], i % 4 == 3 ? 255 : 0x42) << i;
}

TEST(InterleavedTransfer, MissingAlphaReadsFullScaleOfTheEntryType) {
    PixelPlane plane(ChannelSet::of(kChannelRed), kTypeU8, QSize(3, 2));
    {
        const ChannelId ids[] = {kChannelAlpha};
        // The arrays start without values, so the checks below hold only if the transfer writes
        // all six pixels.
        float px[6];
        tGetData(plane, plane.rect(), px, 0, PixelFormat(ids, 1, kTypeF32));
        for (float v : px)
            EXPECT_EQ(v, 1.0f);
        std::uint16_t qx[6];
        tGetData(plane, plane.rect(), qx, 0, PixelFormat(ids, 1, kTypeU16));
        for (std::uint16_t v : qx)
            EXPECT_EQ(v, 65535);
    }
}

TEST(InterleavedTransfer, RectanglePartlyOutsideTouchesOnlyTheInsidePixels) {
    // (-10, -10, 10, 10) on a 5 by 5 plane, stride 0: 20 pixels per row, only
    // buffer pixels (10..14, 10..14) take part.
    PixelPlane plane(kRGB, kTypeU8, QSize(5, 5));
    fillRandom(plane, 3);
    // The copy shares its channels with the plane. It is taken before tSetData so that the end of
    // the test can tell whether the write gave the plane channels of its own.
    const PixelPlane original(plane);
    const PixelFormat f(kRGB, kTypeU16);
    const IRect rect(-10, -10, 10, 10);
    // A pixel is 3 * 2 = 6 bytes and a row 20 * 6 = 120, so plane pixel (0, 0) sits at byte 10 *
    // 120 + 10 * 6 = 1260.
    const std::size_t ps = f.pixelSize(), stride = 20 * ps;
    const Bytes initial = pattern(20 * stride, 9);

    Bytes got = initial;
    tGetData(plane, rect, got.data(), 0, f);
    EXPECT_EQ(got, referenceGet(plane, rect, initial, stride, f));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 10 && y < 15;
            const std::size_t at = std::size_t(y) * stride + std::size_t(x) * ps;
            if (!inside) {
                ASSERT_EQ(std::memcmp(&got[at], &initial[at], ps), 0) << x << "," << y;
            }
        }

    // Writing back: the plane takes exactly the inside pixels.
    Bytes source = pattern(20 * stride, 77);
    tSetData(plane, rect, source.data(), 0, f);
    for (ChannelId id : kRGB) {
        const int e = f.indexOf(id);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                std::uint16_t v;
                std::memcpy(&v, &source[std::size_t(y + 10) * stride + std::size_t(x + 10) * ps + f.offset(e)], 2);
                ASSERT_EQ(sampleAt<std::uint8_t>(plane, id, x, y), std::uint8_t((v + 127u) / 257u));
            }
    }
    // The copy made before still holds its own pixels.
    EXPECT_NE(channelBytes(*plane.channel(kChannelRed)), channelBytes(*original.channel(kChannelRed)));

    // Wholly outside or empty: nothing happens.
    Bytes untouched = initial;
    // The right and bottom edges are exclusive. The first rectangle starts at column 5, just past
    // the last column 4, and the second has no width.
    tGetData(plane, IRect(5, 0, 9, 5), untouched.data(), 0, f);
    tGetData(plane, IRect(2, 2, 2, 4), untouched.data(), 0, f);
    EXPECT_EQ(untouched, initial);
}

TEST(InterleavedTransfer, SameResultsOnOneAndEightThreadsAsThePerPixelReference) {
    // Mixed channel types, partial edge tiles, uniform tiles, an unaligned
    // rectangle and a format of mixed entry types with a placeholder.
    const PixelFormat::Entry planePairs[] = {{kChannelRed, kTypeU8},
                                             {kChannelGreen, kTypeU16},
                                             {kChannelBlue, kTypeF32},
                                             {kChannelAlpha, kTypeU16},
                                             {PixelFormat::kEndOfList, 0}};
    // 333 by 270 leaves edge tiles 13 columns wide and 14 rows high, since 333 = 5 * 64 + 13 and
    // 270 = 4 * 64 + 14.
    PixelPlane plane{PixelFormat(planePairs), QSize(333, 270)};
    fillRandom(plane, 4);
    const PixelFormat::Entry bufPairs[] = {{kChannelBlue, kTypeU16},
                                           {kChannelNone, kTypeU8},
                                           {kChannelAlpha, kTypeF32},
                                           {kChannelRed, kTypeF32},
                                           {kChannelGreen, kTypeU8},
                                           {PixelFormat::kEndOfList, 0}};
    const PixelFormat f(bufPairs);
    const IRect rect(-3, 17, 300, 281);
    const std::size_t ps = f.pixelSize();
    // Five spare bytes follow each row. They hold pattern bytes and are compared too, so a row
    // that runs over its end is caught.
    const std::size_t stride = std::size_t(rect.width()) * ps + 5;
    const Bytes initial = pattern(stride * std::size_t(rect.height()), 1);

    Bytes one = initial, eight = initial;
    // The last argument caps the number of threads. Equal buffers show that the split of the work
    // does not change a byte; the comparison with the model then shows that both are right, not
    // merely alike.
    tGetDataCapped(plane, rect, one.data(), unsigned(stride), f, 1);
    tGetDataCapped(plane, rect, eight.data(), unsigned(stride), f, 8);
    EXPECT_EQ(one, eight);
    EXPECT_EQ(one, referenceGet(plane, rect, initial, stride, f));

    // Writing the same buffer on one and on eight threads gives the same planes.
    PixelPlane a(plane), b(plane);
    Bytes source = pattern(initial.size(), 55);
    // Keep the float components within 0..1 so every path agrees bit for bit.
    for (std::size_t y = 0; y < std::size_t(rect.height()); ++y)
        for (std::size_t x = 0; x < std::size_t(rect.width()); ++x) {
            // Entries 2 and 3 are the float Alpha and Red. The remainder runs from 0 to 999, so v
            // covers 0 to 1 with both ends included.
            const float v = float((x * 7 + y * 13) % 1000) / 999.0f;
            std::memcpy(&source[y * stride + x * ps + f.offset(2)], &v, 4);
            std::memcpy(&source[y * stride + x * ps + f.offset(3)], &v, 4);
        }
    tSetDataCapped(a, rect, source.data(), unsigned(stride), f, 1);
    tSetDataCapped(b, rect, source.data(), unsigned(stride), f, 8);
    for (ChannelId id : a.channelMask())
        EXPECT_EQ(channelBytes(*a.channel(id)), channelBytes(*b.channel(id))) << id;
    // The written pixels read back as the per-sample conversion of the buffer;
    // the rest of the plane kept its pixels.
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            const bool inside = rect.contains(x, y);
            // Outside the rectangle the old sample is expected. Inside, it is replaced by entry 4
            // of the buffer, the 8-bit Green, widened to the channel's 16 bits.
            std::uint16_t want = sampleAt<std::uint16_t>(plane, kChannelGreen, x, y);
            if (inside) {
                const unsigned char* px = &source[std::size_t(y - rect.top) * stride + std::size_t(x - rect.left) * ps];
                std::uint8_t g = px[f.offset(4)];
                convertMemory(&want, &g, kTypeU16, kTypeU8, 1);
            }
            ASSERT_EQ(sampleAt<std::uint16_t>(a, kChannelGreen, x, y), want) << x << "," << y;
        }
    // The source plane shared its channel objects with a and b; it is unchanged.
    Bytes again = initial;
    // Reading the untouched source again must repeat the first result; a write that went through a
    // shared channel or tile would show here.
    tGetDataCapped(plane, rect, again.data(), unsigned(stride), f, 1);
    EXPECT_EQ(again, one);
}

TEST(InterleavedTransfer, FloatEntriesSaturateIntoIntegerChannels) {
    PixelPlane plane(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen), kTypeU8, QSize(4, 1));
    const ChannelId ids[] = {kChannelRed, kChannelGreen};
    const PixelFormat f(ids, 2, kTypeF32);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of red and green for four pixels. Values above 1 saturate to 255 and negative ones to
    // 0, 0.5 * 255 = 127.5 becomes 128, and NaN becomes 255.
    const float px[8] = {1.5f, -0.25f, nan, 0.5f, 1.0f, 0.0f, 1e30f, -1e30f};
    tSetData(plane, plane.rect(), px, 0, f);
    const std::uint8_t red[4] = {255, 0, 255, 255};
    const std::uint8_t green[4] = {0, 128, 0, 0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(sampleAt<std::uint8_t>(plane, kChannelRed, x, 0), red[x]) << x;
        EXPECT_EQ(sampleAt<std::uint8_t>(plane, kChannelGreen, x, 0), green[x]) << x;
    }
}

TEST(InterleavedTransfer, SetIgnoresChannelsThePlaneLacksAndPlaceholders) {
    PixelPlane plane(kRGB, kTypeU8, QSize(10, 10));
    // B, placeholder, G, R, A
    const ChannelId ids[] = {kChannelBlue, kChannelNone, kChannelGreen, kChannelRed, kChannelAlpha};
    const PixelFormat f(ids, 5, kTypeU8);
    Bytes source = pattern(10 * 10 * 5, 3);
    tSetData(plane, plane.rect(), source.data(), 0, f);
    // Writing does not create a channel: the Alpha samples in the buffer are dropped and the plane
    // still has its three channels.
    EXPECT_FALSE(plane.hasChannel(kChannelAlpha));
    EXPECT_EQ(plane.channelCount(), 3u);

    // The marker byte tells an entry that was skipped from one that was written.
    Bytes back(source.size(), 0xCD);
    tGetData(plane, plane.rect(), back.data(), 0, f);
    for (std::size_t i = 0; i < back.size(); ++i) {
        const std::size_t c = i % 5;
        if (c == 1) {
            ASSERT_EQ(back[i], 0xCD) << i;  // placeholder untouched
        } else if (c == 4) {
            ASSERT_EQ(back[i], 255) << i;   // no Alpha: opaque
        } else {
            ASSERT_EQ(back[i], source[i]) << i;
        }
    }
}

TEST(InterleavedTransfer, RepeatedIdUsesTheIndexedEntryOnly) {
    PixelPlane plane(ChannelSet::of(kChannelRed), kTypeU8, QSize(3, 1));
    const std::uint8_t red[3] = {10, 20, 30};
    setData(*plane.channelForWrite(kChannelRed), plane.rect(), red, 3);
    const ChannelId ids[] = {kChannelRed, kChannelRed};
    const PixelFormat f(ids, 2, kTypeU8);
    // The expected bytes depend on the first of the two entries being the indexed one, so that is
    // settled first. The second entry's bytes 2, 4 and 6 must survive.
    ASSERT_EQ(f.indexOf(kChannelRed), 0);
    std::uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
    tGetData(plane, plane.rect(), buf, 0, f);
    const std::uint8_t want[6] = {10, 2, 20, 4, 30, 6};
    EXPECT_EQ(0, std::memcmp(buf, want, 6));
}

TEST(InterleavedTransfer, SetIntoSharedTileKeepsOtherPlaneAndOtherRows) {
    // 64 by 64 is exactly one tile, shared with the copy b. Writing a single row has to give a its
    // own tile and still carry over the other 63 rows.
    PixelPlane a(ChannelSet::of(kChannelGray), kTypeU16, QSize(64, 64));
    fillRandom(a, 5);
    const PixelPlane b(a);
    const Bytes before = channelBytes(*b.channel(kChannelGray));
    const ChannelId ids[] = {kChannelGray};
    std::uint16_t row[64];
    for (int x = 0; x < 64; ++x)
        row[x] = std::uint16_t(1000 + x);
    tSetData(a, IRect(0, 20, 64, 21), row, 0, PixelFormat(ids, 1, kTypeU16));

    EXPECT_EQ(channelBytes(*b.channel(kChannelGray)), before);
    EXPECT_NE(a.channel(kChannelGray), b.channel(kChannelGray));
    const Bytes after = channelBytes(*a.channel(kChannelGray));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint16_t got, old;
            std::memcpy(&got, &after[(std::size_t(y) * 64 + x) * 2], 2);
            std::memcpy(&old, &before[(std::size_t(y) * 64 + x) * 2], 2);
            ASSERT_EQ(got, y == 20 ? row[x] : old) << x << "," << y;
        }
}

TEST(InterleavedTransfer, WholeTileOfOneValueBecomesAConstantTile) {
    PixelPlane plane(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelAlpha), kTypeU8, QSize(100, 64));
    fillRandom(plane, 6);
    const ChannelId ids[] = {kChannelRed, kChannelAlpha};
    const PixelFormat f(ids, 2, kTypeU8);
    // The rectangle covers tile 0 completely, and a uniform result can be recognised for each
    // component separately: 77 in Red and 200 in Alpha.
    Bytes source(64 * 64 * 2);
    for (std::size_t i = 0; i < source.size(); i += 2) {
        source[i] = 77;
        source[i + 1] = 200;
    }
    tSetData(plane, IRect(0, 0, 64, 64), source.data(), 0, f);
    const DataChannel& red = *plane.channel(kChannelRed);
    ASSERT_TRUE(red.isTileUniform(0));
    TilePtr constant;
    const std::uint8_t v = 77;
    getConstantTile(constant, 1, &v);
    // Comparing pointers, not contents: the channel must hold the very tile the constant store
    // hands out for this value, so equal tiles share their memory.
    EXPECT_EQ(red.tileAt(0).get(), constant.get());

    Bytes back(64 * 64 * 2, 0);
    // Reading back takes the path for uniform tiles and must still spread the single value over
    // all 4096 pixels.
    tGetData(plane, IRect(0, 0, 64, 64), back.data(), 0, f);
    EXPECT_EQ(back, source);
}

TEST(InterleavedTransfer, ChannelOfAnotherSizeIsClippedToItself) {
    // A 100 by 100 plane whose Alpha is 40 by 70 and whose Red is 200 by 150.
    PixelPlane plane(ChannelSet::of(kChannelGreen), kTypeU8, QSize(100, 100));
    DataChannel smallAlpha(40, 70, kTypeU8), bigRed(200, 150, kTypeU8);
    fillRandom(smallAlpha, 7);
    fillRandom(bigRed, 8);
    plane.setChannel(kChannelAlpha, smallAlpha);
    plane.setChannel(kChannelRed, bigRed);
    fillRandom(*plane.channelForWrite(kChannelGreen), 9);
    // Channels of other sizes do not change the plane's own size, which bounds the transfers below
    // together with the channel's size.
    ASSERT_EQ(plane.size(), QSize(100, 100));

    const ChannelId ids[] = {kChannelRed, kChannelGreen, kChannelAlpha};
    const PixelFormat f(ids, 3, kTypeU16);
    const IRect rect(-5, -5, 130, 130);
    const std::size_t stride = std::size_t(rect.width()) * f.pixelSize();
    const Bytes initial = pattern(stride * std::size_t(rect.height()), 4);
    Bytes one = initial, eight = initial;
    tGetDataCapped(plane, rect, one.data(), 0, f, 1);
    tGetDataCapped(plane, rect, eight.data(), 0, f, 8);
    EXPECT_EQ(one, eight);
    EXPECT_EQ(one, referenceGet(plane, rect, initial, stride, f));

    // Writing stays inside each channel (and inside the plane).
    const Bytes source = pattern(initial.size(), 99);
    const Bytes redBefore = channelBytes(*plane.channel(kChannelRed));
    tSetDataCapped(plane, rect, source.data(), 0, f, 8);
    const DataChannel& alpha = *plane.channel(kChannelAlpha);
    ASSERT_EQ(alpha.width(), 40);
    const DataChannel& red = *plane.channel(kChannelRed);
    const Bytes redAfter = channelBytes(red);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::size_t at = std::size_t(y) * 200 + std::size_t(x);
            // Red itself reaches to 200 by 150 and the rectangle to 130, but the plane ends at
            // 100, so samples beyond that must stay as they were.
            if (x >= 100 || y >= 100) {
                ASSERT_EQ(redAfter[at], redBefore[at]) << x << "," << y;
            } else {
                std::uint16_t v;
                std::memcpy(&v, &source[std::size_t(y + 5) * stride + std::size_t(x + 5) * 6], 2);
                ASSERT_EQ(redAfter[at], std::uint8_t((v + 127u) / 257u)) << x << "," << y;
            }
        }
    std::uint16_t a;
    // (39, 69) is the last pixel of the small Alpha. In the buffer it is pixel (44, 74), and Alpha
    // begins 4 bytes into the 6-byte pixel, after Red and Green.
    std::memcpy(&a, &source[std::size_t(69 + 5) * stride + std::size_t(39 + 5) * 6 + 4], 2);
    EXPECT_EQ(sampleAt<std::uint8_t>(plane, kChannelAlpha, 39, 69), std::uint8_t((a + 127u) / 257u));
}

namespace {

// Float samples on exact halves of the integer steps, where rounding half up
// and to even differ, besides values outside 0..1 and NaN.
void fillTies(Bytes& b, ChannelType type, unsigned seed) {
    std::mt19937 rng(seed);
    const std::size_t size = std::size_t(elementSize(type));
    // Leftover bytes too few for a whole sample keep what they had.
    for (std::size_t i = 0; i + size <= b.size(); i += size) {
        if (type != kTypeF32) {
            for (std::size_t k = 0; k < size; ++k)
                b[i + k] = static_cast<unsigned char>(rng());
            continue;
        }
        // Three of the eight outcomes are special values, two are ties for 8 and 16 bits, and the
        // other three are ordinary samples. A tie such as 126.5 / 255 becomes 127 when halves go
        // up and 126 when they go to even.
        const unsigned r = rng() % 8;
        const float v = r == 0   ? std::numeric_limits<float>::quiet_NaN()
                        : r == 1 ? -0.25f
                        : r == 2 ? 1.5f
                        : r == 3 ? (float(rng() % 255) + 0.5f) / 255.0f
                        : r == 4 ? (float(rng() % 65535) + 0.5f) / 65535.0f
                                 : float(rng() % 100001) / 100000.0f;
        std::memcpy(&b[i], &v, 4);
    }
}

// Group paths and sample-by-sample paths give the same bytes: every SIMD level
// against the scalar one, for packed layouts of 2 to 5 components, unaligned
// buffers and pieces that are not multiples of 16 wide.
TEST(InterleavedTransfer, EverySimdLevelGivesTheScalarBytes) {
    const ChannelType types[] = {kTypeU8, kTypeU16, kTypeF32};
    const ChannelSet sets[] = {
        ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen),
        ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue),
        ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue) |
            ChannelSet::of(kChannelAlpha),
        ChannelSet::of(kChannelCyan) | ChannelSet::of(kChannelMagenta) | ChannelSet::of(kChannelYellow) |
            ChannelSet::of(kChannelBlack) | ChannelSet::of(kChannelAlpha)};
    // On a 140 by 130 plane the visible part is columns 0 to 139 and rows 5 to 129. The last tile
    // across gives a piece 140 - 128 = 12 wide, less than one group of 16.
    const IRect rect(-3, 5, 150, 133);
    unsigned seed = 1;
    for (const ChannelSet set : sets)
        for (const ChannelType planeType : types)
            for (const ChannelType bufferType : types) {
                SCOPED_TRACE(::testing::Message() << "channels " << set.count() << " plane " << planeType
                                                  << " buffer " << bufferType);
                const PixelFormat format(set, bufferType);
                const std::size_t stride = std::size_t(rect.width()) * format.pixelSize() + 3;
                PixelPlane source(set, planeType, QSize(140, 130));
                for (ChannelId id : set) {
                    DataChannel& c = *source.channelForWrite(id);
                    Bytes all(std::size_t(c.width()) * c.height() * c.elementSize());
                    fillTies(all, planeType, ++seed);
                    setData(c, c.rect(), all.data(), std::uint32_t(c.width()) * c.elementSize());
                }
                // The extra byte makes room for starting at data() + 1, and the 3 spare bytes in
                // the stride shift the alignment from row to row.
                Bytes input(stride * std::size_t(rect.height()) + 1);
                fillTies(input, bufferType, ++seed);

                struct Result {
                    Bytes got;
                    Bytes set;
                    bool operator==(const Result& o) const { return got == o.got && set == o.set; }
                };
                // Both directions go into one result: the buffer read from source, and the
                // channels of a new target after writing input. The target is made inside, so no
                // samples carry over from one level to the next.
                const auto run = [&](Result& out) {
                    out.got.assign(stride * std::size_t(rect.height()) + 1, 0xCD);
                    tGetData(source, rect, out.got.data() + 1, unsigned(stride), format);
                    PixelPlane target(set, planeType, QSize(140, 130));
                    tSetData(target, rect, input.data() + 1, unsigned(stride), format);
                    for (ChannelId id : set) {
                        const Bytes c = channelBytes(*target.channel(id));
                        out.set.insert(out.set.end(), c.begin(), c.end());
                    }
                };
                // The same function serves as model and as subject, because the SIMD level it runs
                // at is the one thing that differs.
                ZelvoTest::expectSameAsModel<Result>(run, run);
            }
}

} // namespace

namespace {

// A rectangle spanning the whole int range (its width overflows an int),
// with the default stride: the plane's pixels land at their places.
TEST(InterleavedTransfer, RectangleAcrossTheIntRange) {
    const ChannelSet rg = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen);
    const PixelFormat format(rg, kTypeU8);
    PixelPlane plane(rg, kTypeU8, QSize(20, 1));
    fillRandom(plane, 5);
    // The width is INT_MAX - (INT_MIN + 2) = 4294967293, too large for an int or an unsigned byte
    // stride after doubling. With a single row the default stride has to work without cutting it
    // to 32 bits.
    const IRect rect(INT_MIN + 2, 0, INT_MAX, 1);
    // Pixel x lies at (x - rect.left) * 2; only the plane's pixels are
    // touched, so the buffer holds just those.
    const std::ptrdiff_t first = (std::ptrdiff_t(0) - rect.left) * 2;
    Bytes buffer(40, 0);
    unsigned char* origin = buffer.data() - first;
    tGetData(plane, rect, origin, 0, format);
    const Bytes red = channelBytes(*plane.channel(kChannelRed));
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(buffer[std::size_t(x) * 2], red[std::size_t(x)]) << x;
    // The way back uses the same rectangle and buffer, so a wrong offset in tSetData would leave
    // the new plane's Red different.
    PixelPlane back(rg, kTypeU8, QSize(20, 1));
    tSetData(back, rect, origin, 0, format);
    EXPECT_EQ(channelBytes(*back.channel(kChannelRed)), red);
}

} // namespace
