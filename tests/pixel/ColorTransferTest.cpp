/*
 * Checks that colour transfers between planes, and between a plane and an interleaved buffer, give
 * the pixels that converting them one at a time would give. A fake converter inverts colour
 * samples, so expected values are easy to compute, and its counters show whether and how often it
 * ran. convertData chooses between copying and converting from the two planes' profiles, while
 * convertColorData, tGetConvertedData and tSetConvertedData are handed a converter. Random fills
 * use fixed seeds, and snapshots or marker bytes show that pixels outside a transfer, or in a
 * refused one, stay as they were.
 */
#include "pixel/ColorTransfer.h"
#include "pixel/ConstantTileStore.h"

#include "cmm/CMMInterface.h"
#include "cmm/ColorFormat.h"
#include "cmm/FakeConverter.h"
#include "cmm/Profile.h"
#include "pixel/DataChannel.h"
#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"
#include "pixel/Tile.h"

#include "support/MessageCapture.h"
#include "support/ChannelSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::channelBytes;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using ZelvoTest::FakeConverter;
using ZelvoTest::FakeConverterProvider;
using ZelvoTest::ScopedProvider;

namespace {

using Bytes = std::vector<unsigned char>;

const ChannelSet kRGB = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);
// Converters in these tests are mainly made for kRGB; Alpha in a kRGBA plane is copied by
// convertData and left alone by tSetConvertedData.
const ChannelSet kRGBA = kRGB | ChannelSet::of(kChannelAlpha);

// Keeps the converters it hands out, so tests can count their calls.
class KeepingProvider : public FakeConverterProvider {
public:
    cProcessing::ptr_t createConverter(const cProfile::ptr_t& srcProfile, std::uint32_t srcFormat,
                                       const cProfile::ptr_t& dstProfile, std::uint32_t dstFormat, int intent,
                                       int proofIntent, int flags) override {
        // The base class makes the converter and records the request in calls, so it has to be
        // asked first; this override only adds a reference to the result.
        cProcessing::ptr_t p = FakeConverterProvider::createConverter(srcProfile, srcFormat, dstProfile, dstFormat,
                                                                      intent, proofIntent, flags);
        made.push_back(p);
        return p;
    }
    FakeConverter& last() { return static_cast<FakeConverter&>(*made.back()); }
    std::vector<cProcessing::ptr_t> made;
};

// Each call makes a new object. Tests that want the copying path must therefore give one returned
// pointer to both planes, since two calls yield two distinct profiles.
cProfile::ptr_t rgbProfile() {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

// Fills the raw bytes of the whole channel, so it serves wider sample types too. The same seed and
// size give the same bytes again.
void fillRandom(DataChannel& c, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(std::size_t(c.width()) * c.height() * c.elementSize());
    for (auto& x : b)
        x = static_cast<unsigned char>(rng());
    setData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
}

// Random channels with a few uniform tiles (the same tile in every channel).
void fillRandom(PixelPlane& plane, unsigned seed) {
    for (ChannelId id : plane.channelMask()) {
        DataChannel& c = *plane.channelForWrite(id);
        // Adding the id gives each channel its own sequence, so a transfer that mixes up channels
        // shows as a mismatch.
        fillRandom(c, seed + id);
        const std::uint8_t v = std::uint8_t(id * 40);
        // fill reads one sample of the channel's type through the pointer, and v is a single byte,
        // so this overload is for u8 planes. On planes under 128 pixels wide the rectangle reaches
        // past the edge, and on a 64 by 64 plane it lies wholly outside.
        c.fill(IRect(64, 0, 128, 64), &v);
    }
}

// Reads one sample of a u8 channel. The position must lie inside the channel: v has no initial
// value, so callers test the bounds first.
std::uint8_t at8(const PixelPlane& p, ChannelId id, int x, int y) {
    std::uint8_t v;
    getData(*p.channel(id), IRect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// The fake converter's colour rule for u8 samples.
std::uint8_t inverted(std::uint8_t v) {
    return std::uint8_t(255 - v);
}

// Packs channels and sample type into the 32-bit format word that converters are described by.
std::uint32_t wordOf(ChannelSet mask, ChannelType type) {
    return toColorFormat(PixelFormat(mask, type));
}

} // namespace

TEST(ColorTransfer, SameProfileObjectCopiesWithoutConverter) {
    KeepingProvider provider;
    ScopedProvider scoped(&provider);
    const cProfile::ptr_t profile = rgbProfile();
    PixelPlane src(kRGB, kTypeU8, QSize(130, 70), profile);
    fillRandom(src, 1);
    PixelPlane dst(kRGB, kTypeU8, QSize(130, 70), profile);
    // One profile object on both sides means there is nothing to convert, which is reported as a
    // null converter.
    EXPECT_FALSE(createColorProcessing(src, dst));

    convertData(dst, src, src.rect(), IPoint(0, 0));
    EXPECT_TRUE(provider.calls.empty());
    // Same layout: the whole plane is shared.
    for (ChannelId id : kRGB)
        EXPECT_EQ(dst.channel(id), src.channel(id)) << id;

    // A part lands as a plain copy.
    PixelPlane part(kRGB, kTypeU8, QSize(130, 70), profile);
    // The 40 by 35 rectangle moves so that its corner (10, 5) lands on (70, 20); its last pixel
    // (49, 39) therefore lands on (109, 54). Column 69, just left of it, must keep the zero of a
    // new plane.
    convertData(part, src, IRect(10, 5, 50, 40), IPoint(70, 20));
    EXPECT_TRUE(provider.calls.empty());
    EXPECT_EQ(at8(part, kChannelGreen, 70, 20), at8(src, kChannelGreen, 10, 5));
    EXPECT_EQ(at8(part, kChannelGreen, 109, 54), at8(src, kChannelGreen, 49, 39));
    EXPECT_EQ(at8(part, kChannelGreen, 69, 20), 0);
}

TEST(ColorTransfer, OtherProfileConvertsColourAndCopiesAlpha) {
    KeepingProvider provider;
    ScopedProvider scoped(&provider);
    // No profile: the RGB default; the destination has a profile of its own.
    PixelPlane src(kRGBA, kTypeU8, QSize(150, 100));
    fillRandom(src, 2);
    PixelPlane dst(kRGBA, kTypeU8, QSize(150, 100), rgbProfile());

    convertData(dst, src, src.rect(), IPoint(0, 0));
    // 150 by 100 pixels span six tiles, yet one converter is requested for the whole transfer.
    ASSERT_EQ(provider.calls.size(), 1u);
    // Both words name the three colours only. Alpha is not part of the conversion, which is why it
    // must come out byte for byte equal below.
    EXPECT_EQ(provider.calls[0].srcFormat, wordOf(kRGB, kTypeU8));
    EXPECT_EQ(provider.calls[0].dstFormat, wordOf(kRGB, kTypeU8));
    EXPECT_EQ(provider.calls[0].intent, -1);
    EXPECT_EQ(provider.calls[0].proofIntent, -1);
    EXPECT_EQ(provider.calls[0].flags, -1);
    EXPECT_EQ(provider.calls[0].dstProfile, dst.profile());

    for (ChannelId id : kRGB) {
        const Bytes s = channelBytes(*src.channel(id)), d = channelBytes(*dst.channel(id));
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_EQ(d[i], inverted(s[i])) << id << " " << i;
    }
    EXPECT_EQ(channelBytes(*dst.channel(kChannelAlpha)), channelBytes(*src.channel(kChannelAlpha)));

    // A destination without Alpha simply gets none.
    PixelPlane noAlpha(kRGB, kTypeU8, QSize(150, 100), rgbProfile());
    convertData(noAlpha, src, src.rect(), IPoint(0, 0));
    EXPECT_FALSE(noAlpha.hasChannel(kChannelAlpha));
    EXPECT_EQ(at8(noAlpha, kChannelBlue, 149, 99), inverted(at8(src, kChannelBlue, 149, 99)));
}

TEST(ColorTransfer, UnalignedDestinationGivesTheSamePixelsShifted) {
    KeepingProvider provider;
    ScopedProvider scoped(&provider);
    PixelPlane src(kRGBA, kTypeU8, QSize(200, 140));
    fillRandom(src, 3);
    // An odd start and end on both axes, so the first and last tiles of the source are only partly
    // used.
    const IRect srcRect(5, 3, 190, 131);

    // This copy keeps source and destination positions equal and serves as the reference: a pixel
    // at (x, y) in a shifted result must equal this plane's pixel at (x - shift.x, y - shift.y).
    PixelPlane aligned(kRGBA, kTypeU8, QSize(300, 250), rgbProfile());
    convertData(aligned, src, srcRect, IPoint(5, 3));
    // Shifted by (37, 21): every source tile is split over up to four
    // destination tiles; also (64, 10): whole tile rows, one run per part.
    for (const IPoint shift : {IPoint(37, 21), IPoint(64, 10), IPoint(-20, -2)}) {
        SCOPED_TRACE(shift);
        PixelPlane shifted(kRGBA, kTypeU8, QSize(300, 250), rgbProfile());
        // With shift (-20, -2) the target corner is (-15, 1), so the first 15 columns fall off the
        // left edge and must be clipped without moving the rest.
        convertData(shifted, src, srcRect, IPoint(5 + shift.x, 3 + shift.y));
        for (ChannelId id : kRGBA) {
            const Bytes a = channelBytes(*aligned.channel(id)), s = channelBytes(*shifted.channel(id));
            for (int y = 0; y < 250; ++y)
                for (int x = 0; x < 300; ++x) {
                    const int sx = x - shift.x, sy = y - shift.y;
                    const bool inside = srcRect.contains(sx, sy);
                    // The test on inside also guards the index, since sx and sy can be negative or
                    // lie past the plane. Everything the transfer did not reach must still be
                    // zero.
                    const unsigned char want = inside ? a[std::size_t(sy) * 300 + std::size_t(sx)] : 0;
                    ASSERT_EQ(s[std::size_t(y) * 300 + std::size_t(x)], want) << id << " " << x << "," << y;
                }
        }
    }
    // The aligned result is the converted source.
    EXPECT_EQ(at8(aligned, kChannelRed, 5, 3), inverted(at8(src, kChannelRed, 5, 3)));
    EXPECT_EQ(at8(aligned, kChannelRed, 189, 130), inverted(at8(src, kChannelRed, 189, 130)));
    EXPECT_EQ(at8(aligned, kChannelRed, 4, 3), 0);
}

TEST(ColorTransfer, UniformSourceTileConvertsOnePixel) {
    PixelPlane src(kRGB, kTypeU8, QSize(64, 64));
    const std::uint8_t red = 255, zero = 0;
    src.channelForWrite(kChannelRed)->fill(src.rect(), &red);
    src.channelForWrite(kChannelGreen)->fill(src.rect(), &zero);
    // Blue is never filled, so it relies on a new channel starting as uniform zero. All three
    // channels have to be uniform for the tile to collapse to one pixel.
    ASSERT_TRUE(src.channel(kChannelBlue)->isTileUniform(0));

    const std::uint32_t word = wordOf(kRGB, kTypeU8);
    // (64, 0) covers exactly one destination tile, while (30, 100) spreads the source tile over
    // four.
    for (const IPoint pos : {IPoint(64, 0), IPoint(30, 100)}) {
        SCOPED_TRACE(pos);
        PixelPlane dst(kRGB, kTypeU8, QSize(200, 200));
        const cProcessing::ptr_t p = FakeConverter::make(word, word);
        // The converter is made directly here, so the cast back to the fake type is valid and
        // gives access to its counters.
        auto& fake = static_cast<FakeConverter&>(*p);
        convertColorData(dst, src, *p, src.rect(), pos);
        // One call with a count of 1 stands for all 4096 pixels, even where the result is spread
        // over four destination tiles.
        EXPECT_EQ(fake.calls.load(), 1);
        EXPECT_EQ(fake.lastCount.load(), 1u);
        EXPECT_EQ(at8(dst, kChannelRed, pos.x, pos.y), 0);
        EXPECT_EQ(at8(dst, kChannelGreen, pos.x + 63, pos.y + 63), 255);
        EXPECT_EQ(at8(dst, kChannelBlue, pos.x + 10, pos.y + 20), 255);
        // The pixel just right of the filled square: filling must stop at the source tile's width
        // and leave the rest of the destination tile at zero.
        EXPECT_EQ(at8(dst, kChannelBlue, pos.x + 64, pos.y), 0);
        if (pos.x % 64 == 0 && pos.y % 64 == 0) {
            // The wholly covered destination tile is the shared constant tile.
            TilePtr constant;
            const std::uint8_t v = 255;
            getConstantTile(constant, 1, &v);
            // Pointer equality proves that the tile is shared, not merely filled with equal bytes.
            // Index 1 is the second tile of the top row, which starts at x = 64.
            EXPECT_EQ(dst.channel(kChannelGreen)->tileAt(1).get(), constant.get());
        }
    }
}

TEST(ColorTransfer, RegionFormConvertsEachRectangle) {
    KeepingProvider provider;
    ScopedProvider scoped(&provider);
    PixelPlane src(kRGBA, kTypeU8, QSize(100, 100));
    fillRandom(src, 4);
    PixelPlane dst(kRGBA, kTypeU8, QSize(100, 100), rgbProfile());
    Detail::RectRegion region;
    region.add(IRect(0, 0, 10, 10));
    region.add(IRect(50, 60, 70, 90));
    // The point shifts every rectangle by the same amount: (0, 0) lands on (3, 4) and (50, 60) on
    // (53, 64), so the rectangles keep their distance from each other.
    convertData(dst, src, region, IPoint(3, 4));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The two rectangles neither overlap nor touch, so the region still holds them as
            // separate members. Checking the shifted-back position first keeps at8 within the
            // source's bounds.
            const bool inside =
                region.members()[0].contains(x - 3, y - 4) || region.members()[1].contains(x - 3, y - 4);
            ASSERT_EQ(at8(dst, kChannelGreen, x, y), inside ? inverted(at8(src, kChannelGreen, x - 3, y - 4)) : 0);
            ASSERT_EQ(at8(dst, kChannelAlpha, x, y), inside ? at8(src, kChannelAlpha, x - 3, y - 4) : 0);
        }
}

TEST(ColorTransfer, GetConvertedDataWritesTheOutputLayout) {
    PixelPlane plane(kRGB, kTypeU16, QSize(130, 70));
    for (ChannelId id : kRGB)
        fillRandom(*plane.channelForWrite(id), 10 + id);
    // The variable is two bytes wide because fill reads a full sample of the u16 channel through
    // the pointer.
    const std::uint16_t mid = 30000;
    plane.channelForWrite(kChannelRed)->fill(IRect(64, 0, 128, 64), &mid);
    plane.channelForWrite(kChannelGreen)->fill(IRect(64, 0, 128, 64), &mid);
    plane.channelForWrite(kChannelBlue)->fill(IRect(64, 0, 128, 64), &mid);

    const PixelFormat bgra = bgraPixelFormat();
    const std::uint32_t outWord = toColorFormat(bgra);
    // The output layout is taken from the word alone, so BGRA has to survive the round trip for
    // the byte positions checked below to mean anything.
    ASSERT_EQ(toPixelFormat(outWord), bgra);
    const cProcessing::ptr_t p = FakeConverter::make(wordOf(kRGB, kTypeU16), outWord);

    // 100 pixels wide, stride 0, starting 40 pixels left of the plane.
    const IRect rect(-40, 10, 60, 80);
    // The marker 0x3C lets the loop below tell pixels that were skipped from pixels that were
    // written.
    Bytes buffer(std::size_t(100) * 70 * 4, 0x3C);
    // Stride 0 means tightly packed rows, here 100 * 4 = 400 bytes. The rectangle hangs over the
    // plane by 40 columns on the left and 10 rows at the bottom.
    tGetConvertedData(plane, rect, buffer.data(), 0, *p);
    const auto expect = [](std::uint16_t v) {
        // Inverts on the 0 to 1 scale and then rounds to 8 bits: 0 gives 255, 65535 gives 0, and
        // 30000 gives 138.27, stored as 138.
        const double c = 1.0 - v / 65535.0;
        return std::uint8_t(c * 255.0 + 0.5);
    };
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned char* px = &buffer[(std::size_t(y) * 100 + std::size_t(x)) * 4];
            const int ix = x - 40, iy = y + 10;
            // Two tests are enough: ix is at most 59 and iy at least 10, so the right and top
            // edges of the plane are not crossed. Clipped pixels keep their place in the buffer,
            // so the later ones do not move up.
            if (ix < 0 || iy >= 70) {
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(px[k], 0x3C) << x << "," << y;
                continue;
            }
            std::uint16_t r, g, b;
            getData(*plane.channel(kChannelRed), IRect(ix, iy, ix + 1, iy + 1), &r, 2);
            getData(*plane.channel(kChannelGreen), IRect(ix, iy, ix + 1, iy + 1), &g, 2);
            getData(*plane.channel(kChannelBlue), IRect(ix, iy, ix + 1, iy + 1), &b, 2);
            // The bytes run blue, green, red, and the fourth has no source channel in the plane:
            // it comes out as 255.
            ASSERT_EQ(px[0], expect(b)) << x << "," << y;
            ASSERT_EQ(px[1], expect(g)) << x << "," << y;
            ASSERT_EQ(px[2], expect(r)) << x << "," << y;
            ASSERT_EQ(px[3], 255) << x << "," << y;
        }
}

TEST(ColorTransfer, SetConvertedDataKeepsTheRestOfTheTile) {
    PixelPlane plane(kRGBA, kTypeU8, QSize(100, 100));
    fillRandom(plane, 5);
    // Compared with after the write, so it depends on the copy keeping its pixels when plane
    // changes.
    const PixelPlane before(plane);
    const cProcessing::ptr_t p = FakeConverter::make(toColorFormat(bgraPixelFormat()), wordOf(kRGB, kTypeU8));
    // The rectangle crosses the tile border at x = 64 and covers neither tile fully, so existing
    // pixels of both have to be preserved.
    const IRect rect(10, 20, 80, 30);
    Bytes buffer(std::size_t(rect.width()) * rect.height() * 4);
    // The product is cut to its low 8 bits. As 7 is odd, the pattern runs through all 256 values
    // before it repeats, so neighbouring bytes differ.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(i * 7);
    tSetConvertedData(plane, rect, buffer.data(), 0, *p);

    // Byte positions 0 to 2 of a buffer pixel; the fourth byte has no colour channel to go to.
    const ChannelId order[3] = {kChannelBlue, kChannelGreen, kChannelRed};
    for (int k = 0; k < 3; ++k) {
        const ChannelId id = order[k];
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // Buffer positions count from the rectangle's corner. Pixel (11, 21) is (1 * 70 +
                // 1) * 4 = byte 284, and its red sample, with k = 2, is byte 286.
                const std::uint8_t want =
                    rect.contains(x, y)
                        ? inverted(buffer[(std::size_t(y - rect.top) * rect.width() + std::size_t(x - rect.left)) * 4 +
                                          std::size_t(k)])
                        : at8(before, id, x, y);
                ASSERT_EQ(at8(plane, id, x, y), want) << id << " " << x << "," << y;
            }
    }
    // The converter's output has no Alpha: the plane's Alpha is untouched.
    EXPECT_EQ(channelBytes(*plane.channel(kChannelAlpha)), channelBytes(*before.channel(kChannelAlpha)));
}

TEST(ColorTransfer, MissingOrMistypedChannelsAreNotTouched) {
    const std::uint32_t rgb8 = wordOf(kRGB, kTypeU8);
    PixelPlane gray(ChannelSet::of(kChannelGray), kTypeU8, QSize(70, 70));
    PixelPlane rgb16(kRGB, kTypeU16, QSize(70, 70));
    PixelPlane rg(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen), kTypeU8, QSize(70, 70));
    PixelPlane src(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(src, 6);

    const cProcessing::ptr_t p = FakeConverter::make(rgb8, rgb8);
    auto& fake = static_cast<FakeConverter&>(*p);
    // A source without the input's channels, or of another type: nothing.
    convertColorData(rgb16, gray, *p, gray.rect(), IPoint(0, 0));
    // rgb16 has all three channels, but the converter's input word says u8. Matching channel ids
    // are not enough: the sample type has to agree too.
    convertColorData(rgb16, rgb16, *p, rgb16.rect(), IPoint(0, 0));
    Bytes buffer(70 * 70 * 3, 0x77);
    tGetConvertedData(gray, gray.rect(), buffer.data(), 0, *p);
    tGetConvertedData(rgb16, rgb16.rect(), buffer.data(), 0, *p);
    EXPECT_EQ(buffer, Bytes(70 * 70 * 3, 0x77));
    // A destination of another type: nothing.
    tSetConvertedData(rgb16, rgb16.rect(), buffer.data(), 0, *p);
    EXPECT_TRUE(rgb16.channel(kChannelRed)->isUniform(nullptr));
    // Zero calls after five attempts: the channels are checked before any pixel reaches the
    // converter.
    EXPECT_EQ(fake.calls.load(), 0);

    // A destination lacking Blue gets Red and Green.
    convertColorData(rg, src, *p, src.rect(), IPoint(0, 0));
    // A missing output channel is skipped and not created, and the remaining channels are still
    // written. At least one output channel has to exist, as the later test for refused transfers
    // shows.
    EXPECT_FALSE(rg.hasChannel(kChannelBlue));
    EXPECT_EQ(at8(rg, kChannelGreen, 69, 69), inverted(at8(src, kChannelGreen, 69, 69)));
    PixelPlane rg2(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen), kTypeU8, QSize(70, 70));
    // The buffer still holds 0x77 throughout, since the refused reads above left it alone; 119
    // inverts to 136.
    tSetConvertedData(rg2, rg2.rect(), buffer.data(), 0, *p);
    EXPECT_EQ(at8(rg2, kChannelRed, 5, 5), inverted(0x77));
}

TEST(ColorTransfer, ChannelOfAnotherSizeIsClippedToItself) {
    const std::uint32_t rgb8 = wordOf(kRGB, kTypeU8);
    PixelPlane src(kRGB, kTypeU8, QSize(150, 150));
    fillRandom(src, 7);
    PixelPlane dst(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelBlue), kTypeU8, QSize(150, 150));
    // Green is smaller than the plane that will hold it, so the area shared by all three
    // destination channels shrinks to 90 by 40, with (89, 39) as its last pixel.
    DataChannel smallGreen(90, 40, kTypeU8);
    dst.setChannel(kChannelGreen, smallGreen);
    const cProcessing::ptr_t p = FakeConverter::make(rgb8, rgb8);
    convertColorData(dst, src, *p, src.rect(), IPoint(0, 0));
    // The pixels that every destination channel has are converted.
    EXPECT_EQ(at8(dst, kChannelGreen, 89, 39), inverted(at8(src, kChannelGreen, 89, 39)));
    EXPECT_EQ(at8(dst, kChannelRed, 89, 39), inverted(at8(src, kChannelRed, 89, 39)));
    // The channel keeps its own size; the transfer adapts to it and does not enlarge it.
    EXPECT_EQ(dst.channel(kChannelGreen)->width(), 90);
}

namespace {

// A converter that reads and writes whole pixels of the sizes its two words
// give (sample bytes times colour plus extra channels), as a real converter
// does, and fills every output byte with 0x5A.
class WordSizedConverter : public cProcessing {
public:
    // Only the two format words are set. The base class gets them through the transform and
    // reports them as inputFormat() and outputFormat(), which process uses for its sizes.
    static cProcessing::ptr_t make(std::uint32_t inWord, std::uint32_t outWord) {
        CMM::cXForm::ptr_t xf(new CMM::cXForm);
        xf->inputFormat = inWord;
        xf->outputFormat = outWord;
        return cProcessing::ptr_t(new WordSizedConverter(xf));
    }
    void process(const void* src, void* dst, std::uint32_t count) override {
        // Counted before anything else, so zero means that process was never entered.
        ++calls;
        const auto* s = static_cast<const unsigned char*>(src);
        unsigned sum = 0;
        // Touches every input byte that the word promises, so a buffer laid out too narrowly would
        // be read past its end. Adding the sum to a member gives these reads a visible result.
        for (std::size_t i = 0; i < std::size_t(count) * sizeOf(inputFormat()); ++i)
            sum += s[i];
        seen += sum;
        std::memset(dst, 0x5A, std::size_t(count) * sizeOf(outputFormat()));
    }
    int calls = 0;
    unsigned seen = 0;

private:
    explicit WordSizedConverter(const CMM::cXForm::ptr_t& xf) : cProcessing(xf) {}
    static std::size_t sizeOf(std::uint32_t word) {
        const CMM::cColorFormat f(word);
        // The sample type serves as the byte count, except that 0 counts as 4. For u8 RGB with two
        // extras this gives 1 * (3 + 2) = 5 bytes per pixel.
        return (f.sampleType() == 0 ? 4 : f.sampleType()) * (f.colorChannels() + f.extraChannels());
    }
};

} // namespace

// A word with two or more extra channels has a wider pixel than the format
// that names its channels (colours only), so the pixels gathered for or taken
// from the converter cannot be laid out by it: such converters are refused
// instead of reading or writing past the tile-row buffers.
TEST(ColorTransfer, ConverterWiderThanItsFormatIsRefused) {
    const std::uint32_t rgb8 = wordOf(kRGB, kTypeU8);
    const PixelFormat rgbam = PixelFormat(kRGBA | ChannelSet::of(kChannelMask), kTypeU8);
    const std::uint32_t rgbam8 = toColorFormat(rgbam);
    // Together these two checks set up the mismatch: the converter would handle 5 bytes per pixel
    // and the layout derived from the same word has 3. For a run of 64 pixels that is 320 bytes
    // against 192.
    ASSERT_EQ(CMM::cColorFormat(rgbam8).extraChannels(), 2u);
    ASSERT_EQ(toPixelFormat(rgbam8).pixelSize(), 3u);

    PixelPlane plane(kRGBA | ChannelSet::of(kChannelMask), kTypeU8, QSize(64, 64));
    fillRandom(plane, 8);
    const PixelPlane before(plane);
    // Compares every channel with the snapshot, Alpha and Mask included, and captures by reference
    // so that each call sees the plane's current state.
    const auto unchanged = [&] {
        for (ChannelId id : plane.channelMask())
            if (channelBytes(*plane.channel(id)) != channelBytes(*before.channel(id)))
                return false;
        return true;
    };

    // Reading through a converter whose input is RGB + 2 extras.
    {
        const cProcessing::ptr_t p = WordSizedConverter::make(rgbam8, rgb8);
        // The buffer fits the converter's 3-byte output exactly; only the input side is too wide
        // here.
        Bytes buffer(64 * 64 * 3, 0x11);
        tGetConvertedData(plane, plane.rect(), buffer.data(), 0, *p);
        EXPECT_EQ(buffer, Bytes(64 * 64 * 3, 0x11));
        EXPECT_EQ(static_cast<WordSizedConverter&>(*p).calls, 0);
    }
    // Writing through a converter whose output is RGB + 2 extras.
    {
        const cProcessing::ptr_t p = WordSizedConverter::make(rgb8, rgbam8);
        const Bytes buffer(64 * 64 * 3, 0x22);
        tSetConvertedData(plane, plane.rect(), buffer.data(), 0, *p);
        EXPECT_EQ(static_cast<WordSizedConverter&>(*p).calls, 0);
        EXPECT_TRUE(unchanged());
    }
    // Plane to plane, either side wide.
    for (const bool wideInput : {true, false}) {
        // Names the side in a failure message, since both passes share the same checks.
        SCOPED_TRACE(wideInput);
        const cProcessing::ptr_t p =
            wideInput ? WordSizedConverter::make(rgbam8, rgb8) : WordSizedConverter::make(rgb8, rgbam8);
        // The source is a separate copy, so a write to the destination could not hide by changing
        // the source as well.
        PixelPlane src(plane);
        convertColorData(plane, src, *p, src.rect(), IPoint(0, 0));
        EXPECT_EQ(static_cast<WordSizedConverter&>(*p).calls, 0);
        EXPECT_TRUE(unchanged());
    }
}

// A transfer that cannot run says so: false and one line under "lib.ds" per
// call, nothing written.
TEST(ColorTransfer, TransfersThatCannotRunReturnFalseAndLogOnce) {
    const std::uint32_t rgb8 = wordOf(kRGB, kTypeU8);
    PixelPlane gray(ChannelSet::of(kChannelGray), kTypeU8, QSize(70, 70));
    PixelPlane rgb16(kRGB, kTypeU16, QSize(70, 70));
    PixelPlane rgb8plane(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(rgb8plane, 9);
    const cProcessing::ptr_t p = FakeConverter::make(rgb8, rgb8);
    const PixelFormat rgbam = PixelFormat(kRGBA | ChannelSet::of(kChannelMask), kTypeU8);
    // The wide word is on the input side, while p has matching words on both sides; the rows below
    // can therefore fail for one reason each.
    const cProcessing::ptr_t wide = FakeConverter::make(toColorFormat(rgbam), rgb8);
    Bytes buffer(70 * 70 * 3, 0x77);

    struct Row {
        const char* name;
        // The transfer is stored and not run while the table is built, so its log line falls
        // inside the capture made for its own row.
        std::function<bool()> call;
    };
    const std::vector<Row> rows = {
        {"missing input channel", [&] { return convertColorData(rgb8plane, gray, *p, gray.rect(), IPoint()); }},
        {"input of another type", [&] { return convertColorData(rgb8plane, rgb16, *p, rgb16.rect(), IPoint()); }},
        {"output of another type", [&] { return convertColorData(rgb16, rgb8plane, *p, rgb8plane.rect(), IPoint()); }},
        {"no output channel", [&] { return convertColorData(gray, rgb8plane, *p, rgb8plane.rect(), IPoint()); }},
        {"input wider than its layout",
         [&] { return convertColorData(rgb8plane, rgb8plane, *wide, rgb8plane.rect(), IPoint()); }},
        {"get, missing input", [&] { return tGetConvertedData(gray, gray.rect(), buffer.data(), 0, *p); }},
        {"get, wide input", [&] { return tGetConvertedData(rgb8plane, rgb8plane.rect(), buffer.data(), 0, *wide); }},
        {"set, output of another type", [&] { return tSetConvertedData(rgb16, rgb16.rect(), buffer.data(), 0, *p); }},
    };
    const PixelPlane before(rgb8plane);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row makes the count belong to a single call. It has to exist
        // before the call, or the message would be missed.
        ZelvoTest::MessageCapture log("lib.ds");
        EXPECT_FALSE(row.call());
        EXPECT_EQ(log.count(), 1);
    }
    // These checks must come before the successful transfers below, because the last of those runs
    // p and writes to rgb8plane.
    EXPECT_EQ(buffer, Bytes(70 * 70 * 3, 0x77));
    EXPECT_EQ(channelBytes(*rgb8plane.channel(kChannelRed)), channelBytes(*before.channel(kChannelRed)));
    EXPECT_EQ(static_cast<FakeConverter&>(*p).calls.load(), 0);

    // Clipped to nothing is no failure, and a good transfer answers true.
    ZelvoTest::MessageCapture log("lib.ds");
    // An empty rectangle and one starting at x = 500 in a plane 70 wide both leave no pixels. That
    // counts as done: true, and no message.
    EXPECT_TRUE(convertColorData(rgb8plane, rgb8plane, *p, IRect(), IPoint()));
    EXPECT_TRUE(tGetConvertedData(rgb8plane, IRect(500, 0, 510, 10), buffer.data(), 0, *p));
    EXPECT_TRUE(tSetConvertedData(rgb8plane, rgb8plane.rect(), buffer.data(), 0, *p));
    EXPECT_EQ(log.count(), 0);
}

// A destination near INT_MAX is clipped away without signed overflow.
TEST(ColorTransfer, ExtremeDestinationIsClipped) {
    const std::uint32_t rgb8 = wordOf(kRGB, kTypeU8);
    PixelPlane src(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(src, 10);
    PixelPlane dst(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(dst, 11);
    const PixelPlane before(dst);
    const cProcessing::ptr_t p = FakeConverter::make(rgb8, rgb8);
    // Adding the source width of 70 to INT_MAX - 10 does not fit an int, so the clipping has to
    // avoid that sum. Nothing overlaps the plane, and the answer is still true.
    EXPECT_TRUE(convertColorData(dst, src, *p, src.rect(), IPoint(INT_MAX - 10, 0)));
    // Here the source rectangle's own width, INT_MAX - INT_MIN, is already too large for an int,
    // so it cannot be computed as one before clipping.
    EXPECT_TRUE(convertColorData(dst, src, *p, IRect(INT_MIN, 0, INT_MAX, 70), IPoint(INT_MAX - 10, 0)));
    // The opposite end: the target stops at INT_MIN + 75, far left of column 0.
    EXPECT_TRUE(convertColorData(dst, src, *p, src.rect(), IPoint(INT_MIN + 5, 0)));
    Detail::RectRegion rects;
    rects.add(src.rect());
    // The region form applies the same extreme offset to each rectangle and must clip it just as
    // well. No converter is passed here, so the unchanged pixels below are the evidence for this
    // call.
    convertData(dst, src, rects, IPoint(INT_MAX - 10, 0));
    for (ChannelId id : kRGB)
        EXPECT_EQ(channelBytes(*dst.channel(id)), channelBytes(*before.channel(id)));
    EXPECT_EQ(static_cast<FakeConverter&>(*p).calls.load(), 0);
}
