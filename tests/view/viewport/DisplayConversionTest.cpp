// The display conversion of a pyramid into texels, on the CPU: the texture
// format and texel bytes each channel set gives, the converter chosen for a
// transform, the cached transform with its stale rectangles and flat tiles,
// and the transformed palette.

// The grid's header first: the converters' header opens a Detail namespace
// inside DataStorage that would shadow Zelvo::Detail in the pixel headers.
#include "view/viewport/TextureGrid.h"

#include "ViewportPixels.h"

#include "cmm/StaticConverters.h"
#include "pixel/PyramidTransfer.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using Zelvo::DataStorage::ChannelSet;
using Zelvo::DataStorage::cManagerCMM_Profile;
using Zelvo::DataStorage::cManagerCMM_XForm;
using Zelvo::DataStorage::DataPyramid;
using Zelvo::DataStorage::PixelPlane;
using IRect = Zelvo::Detail::RectT<int>;
namespace DS = Zelvo::DataStorage;

namespace {

using Entry = cTextureGrid::sCacheEntry;

std::vector<unsigned char> convert(Entry& entry, const IRect& rect, int level = 0) {
    const std::uint32_t bytes = TextureFormatBytes(entry.TextureFormat());
    std::vector<unsigned char> texels(std::size_t(rect.width()) * std::size_t(rect.height()) * bytes, 0xAB);
    EXPECT_TRUE(entry.ConvertTile(level, rect, texels.data(), std::uint32_t(rect.width()) * bytes));
    return texels;
}

std::vector<unsigned> texelAt(const std::vector<unsigned char>& texels, const IRect& rect, unsigned bytes, int x,
                              int y) {
    const unsigned char* p = texels.data() + (std::size_t(y - rect.top) * std::size_t(rect.width()) +
                                              std::size_t(x - rect.left)) * bytes;
    return std::vector<unsigned>(p, p + bytes);
}

// Stores one sample of a runtime type.
void put(int type, double v, unsigned char* p) {
    if (type == DS::kTypeF32) {
        const float f = float(v);
        std::memcpy(p, &f, 4);
    } else {
        ZelvoTest::storeSample(type, v, p);
    }
}

} // namespace

// A 70 x 10 level (two source tiles): every pixel holds the row's samples but
// (65, 5), which holds zeros, so the first tile is flat and the second one is
// not; texels (0, 0) and (66, 5) must both show the expected bytes.
TEST(DisplayConversion, ChannelSetsGiveTheirFormatsAndTexels) {
    struct Row {
        std::string name;
        std::vector<ChannelId> ids;
        int type;
        std::vector<double> samples;  // per id, in the type's own scale
        std::uint32_t mask;           // 0: every colour channel
        QString profile;
        unsigned format;
        std::vector<unsigned> texel;
    };
    const std::uint32_t all = 0;
    const std::vector<Row> rows = {
        {"RGB on its own profile", {2, 3, 4}, -1, {10, 20, 30}, all, "*sRGB", kTexBGRX8, {30, 20, 10, 255}},
        {"RGB with alpha", {2, 3, 4, 13}, -1, {10, 20, 30, 77}, all, "*sRGB", kTexBGRA8, {30, 20, 10, 77}},
        {"B hidden", {2, 3, 4}, -1, {10, 20, 30}, (1u << 2) | (1u << 3), "*sRGB", kTexBGRX8, {0, 20, 10, 255}},
        {"only G", {2, 3, 4}, -1, {10, 20, 30}, 1u << 3, "*sRGB", kTexLuminance8, {20}},
        {"ink u8 full", {5, 6, 7, 8}, -1, {255, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {0}},
        {"ink u8 none", {5, 6, 7, 8}, -1, {0, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {255}},
        {"ink u16 full", {5, 6, 7, 8}, -2, {65535, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {0}},
        {"ink u16 rounding", {5, 6, 7, 8}, -2, {128, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {254}},
        {"ink float 1", {5, 6, 7, 8}, -3, {1.0, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {0}},
        {"ink float 1.2 saturates", {5, 6, 7, 8}, -3, {1.2, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {0}},
        {"ink float -0.2 saturates", {5, 6, 7, 8}, -3, {-0.2, 0, 0, 0}, 1u << 5, "", kTexLuminance8, {255}},
        {"ink with alpha", {5, 6, 7, 8, 13}, -1, {0, 0, 0, 55, 90}, 1u << 8, "", kTexLuminanceAlpha8, {200, 90}},
        {"alpha and mask keep alpha", {2, 3, 4, 13, 14}, -1, {10, 20, 30, 77, 200}, all, "*sRGB", kTexBGRA8,
         {30, 20, 10, 77}},
        {"selection alone", {15}, -1, {99}, all, "", kTexAlpha8, {99}},
        {"Gray", {1}, -1, {42}, all, "", kTexLuminance8, {42}},
        {"Gray with alpha", {1, 13}, -2, {257 * 42, 257 * 5}, all, "", kTexLuminanceAlpha8, {42, 5}},
        {"RGB with a mask, no alpha", {2, 3, 4, 14}, -1, {10, 20, 30, 200}, all, "*sRGB", kTexBGRX8,
         {30, 20, 10, 255}},
    };
    ZelvoTest::runCases(rows, [&](const Row& row) {
        PixelFormat layout;
        for (ChannelId id : row.ids)
            layout.append(id, row.type);
        const std::uint32_t size = DS::elementSize(row.type);
        const PixelPlane plane = planeOf(layout, QSize(70, 10), [&](int x, int y, unsigned char* p) {
            for (std::size_t i = 0; i < row.ids.size(); ++i)
                put(row.type, x == 65 && y == 5 ? 0.0 : row.samples[i], p + i * size);
        });
        // The odd pixel differs, so the second tile is not flat; write the
        // samples back over it to read them there too.
        auto pyramid = pyramidOf(plane, row.profile);
        std::vector<unsigned char> pixel(layout.pixelSize());
        for (std::size_t i = 0; i < row.ids.size(); ++i)
            put(row.type, row.samples[i], pixel.data() + i * size);
        DS::fillData(*pyramid, {IRect(65, 5, 66, 6)}, pixel.data(), layout);
        const std::uint32_t mask = row.mask ? row.mask : DS::kColorChannelsMask;
        Entry entry(pyramid.get(), mask, screen0());
        ASSERT_EQ(entry.TextureFormat(), row.format);
        EXPECT_FALSE(entry.Processing()) << "no converter on a monitor of the source's profile";
        const IRect rect(0, 0, 70, 10);
        const auto texels = convert(entry, rect);
        const unsigned bytes = TextureFormatBytes(row.format);
        EXPECT_EQ(texelAt(texels, rect, bytes, 0, 0), row.texel) << "flat tile";
        EXPECT_EQ(texelAt(texels, rect, bytes, 66, 5), row.texel) << "varied tile";
    });
}

TEST(DisplayConversion, RGBTexelsEqualTheLevel) {
    const PixelFormat rgba = formatOf({2, 3, 4, 13}, -1);
    const PixelPlane plane = planeOf(rgba, QSize(130, 70), [](int x, int y, unsigned char* p) {
        p[0] = std::uint8_t(x * 7 + y);
        p[1] = std::uint8_t(x + y * 3);
        p[2] = std::uint8_t(x ^ y);
        p[3] = std::uint8_t(255 - x);
    });
    auto pyramid = pyramidOf(plane, "*sRGB");
    Entry entry(pyramid.get(), DS::kColorChannelsMask, screen0());
    ASSERT_EQ(entry.TextureFormat(), kTexBGRA8);
    EXPECT_EQ(entry.Mode(), cTextureGrid::kModeDirect);
    const IRect rect(2, 3, 129, 69);
    const auto texels = convert(entry, rect);
    for (int y = rect.top; y < rect.bottom; y += 11)
        for (int x = rect.left; x < rect.right; x += 9) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(texelAt(texels, rect, 4, x, y),
                      (std::vector<unsigned>{unsigned(std::uint8_t(x ^ y)), unsigned(std::uint8_t(x + y * 3)),
                                             unsigned(std::uint8_t(x * 7 + y)), unsigned(std::uint8_t(255 - x))}));
        }
}

TEST(DisplayConversion, UnsupportedSetsAreReported) {
    struct Row {
        std::string name;
        std::vector<ChannelId> ids;
    };
    const std::vector<Row> rows = {{"Gray with Red", {1, 2}}, {"only R and G", {2, 3}}};
    ZelvoTest::runCases(rows, [](const Row& row) {
        PixelFormat layout;
        for (ChannelId id : row.ids)
            layout.append(id, -1);
        auto pyramid = pyramidOf(planeOf(layout, QSize(8, 8), [](int, int, unsigned char*) {}), "");
        ZelvoTest::MessageCapture log("lib.dv", QtCriticalMsg);
        Entry entry(pyramid.get(), DS::kColorChannelsMask, screen0());
        EXPECT_EQ(entry.TextureFormat(), unsigned(kNoFormat));
        EXPECT_EQ(log.messages(), QStringList{"Unsupported channel set format\n"});
        unsigned char texel[4] = {};
        EXPECT_FALSE(entry.ConvertTile(0, IRect(0, 0, 1, 1), texel, 4));
    });
}

TEST(DisplayConversion, HiddenLabChannelConvertsAsNeutral) {
    const PixelFormat lab = formatOf({9, 10, 11}, -1);
    auto labWith = [&](int a) {
        return pyramidOf(planeOf(lab, QSize(16, 16),
                                 [a](int, int, unsigned char* p) {
                                     p[0] = 140;
                                     p[1] = std::uint8_t(a);
                                     p[2] = 170;
                                 }),
                         "");
    };
    auto raw = labWith(0);
    auto neutral = labWith(128);
    const std::uint32_t lAndB = (1u << 9) | (1u << 11);
    Entry hidden(raw.get(), lAndB, screen0());
    Entry shownNeutral(neutral.get(), DS::kColorChannelsMask, screen0());
    Entry shownRaw(raw.get(), DS::kColorChannelsMask, screen0());
    ASSERT_EQ(hidden.Mode(), cTextureGrid::kModeCached) << "Lab converts from the default Lab profile";
    const IRect rect(0, 0, 16, 16);
    const auto a = convert(hidden, rect), n = convert(shownNeutral, rect), r = convert(shownRaw, rect);
    EXPECT_EQ(texelAt(a, rect, 4, 5, 5), texelAt(n, rect, 4, 5, 5));
    EXPECT_NE(texelAt(a, rect, 4, 5, 5), texelAt(r, rect, 4, 5, 5));
}

TEST(DisplayConversion, DisplayProcessingByInputWord) {
    struct Row {
        std::string name;
        std::uint32_t in;
        const std::type_info* type;  // null: no converter
    };
    using DS::tDefCMMProcessing;
    const std::vector<Row> rows = {
        {"RGB u16 with one extra", 393370, &typeid(tDefCMMProcessing<393370, 396441>)},
        {"reversed BGRA u8", 396441, &typeid(tDefCMMProcessing<396441, 396441>)},
        {"Lab float", 262168, &typeid(tDefCMMProcessing<262168, 394265>)},
        {"Gray u8 with extra", 327817, &typeid(tDefCMMProcessing<327817, 396441>)},
        {"CMYK u8", 524321, &typeid(tDefCMMProcessing<524321, 394265>)},
        {"XYZ u16", Zelvo::CMM::cColorFormat::make(3, 3, 0, 2), nullptr},
        {"CMY u8 with extra", Zelvo::CMM::cColorFormat::make(7, 3, 1, 1), nullptr},
        {"no model", Zelvo::CMM::cColorFormat::make(0, 3, 0, 1), nullptr},
    };
    ZelvoTest::runCases(rows, [](const Row& row) {
        Zelvo::CMM::cXForm::ptr_t transform(new Zelvo::CMM::cXForm());
        transform->inputFormat = row.in;
        const Zelvo::CMM::cProcessing::ptr_t processing = createDisplayProcessing(transform);
        if (!row.type) {
            EXPECT_FALSE(processing);
            return;
        }
        ASSERT_TRUE(processing);
        EXPECT_EQ(typeid(*processing), *row.type);
        EXPECT_EQ(processing->xform(), transform.get());
    });
    EXPECT_FALSE(createDisplayProcessing(Zelvo::CMM::cXForm::ptr_t()));
}

class DisplayConversionOnSwappedScreen : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_screen.ok()) << "SwappedRedAndGreen.icc of colord-data is missing"; }
    SwappedScreen m_screen;
};

// The 16-bit evaluation of the transform on one 8-bit RGB pixel, as texel bytes.
std::vector<unsigned> expectedTexel(const Zelvo::CMM::cXForm& transform, unsigned r, unsigned g, unsigned b) {
    std::uint16_t in[16] = {std::uint16_t(r * 257), std::uint16_t(g * 257), std::uint16_t(b * 257)};
    std::uint16_t out[16] = {};
    transform.pixelEval(in, out);
    auto narrow = [](std::uint16_t v) { return unsigned((v + 127u) / 257u); };
    return {narrow(out[2]), narrow(out[1]), narrow(out[0])};
}

TEST_F(DisplayConversionOnSwappedScreen, CachedTransformConvertsOncePerChange) {
    const PixelFormat rgb = formatOf({2, 3, 4}, -1);
    // The first tile is flat red, the rest varied.
    auto pixelAt = [](int x, int y, unsigned char* p) {
        const bool flat = x < 64 && y < 64;
        p[0] = flat ? 255 : std::uint8_t(x * 5 + y);
        p[1] = flat ? 0 : std::uint8_t(x * 3);
        p[2] = flat ? 0 : std::uint8_t(y * 2 + x);
    };
    auto pyramid = pyramidOf(planeOf(rgb, QSize(130, 70), pixelAt), "*sRGB");
    Entry entry(pyramid.get(), DS::kColorChannelsMask, screen0());
    ASSERT_EQ(entry.Mode(), cTextureGrid::kModeCached);
    ASSERT_EQ(entry.TextureFormat(), kTexBGRX8);
    ASSERT_TRUE(entry.Transform());
    auto* counter = new CountingProcessing(entry.Processing());
    entry.ReplaceProcessing(Zelvo::CMM::cProcessing::ptr_t(counter));

    // A flat tile converts one pixel.
    const IRect first(0, 0, 64, 64);
    auto texels = convert(entry, first);
    EXPECT_EQ(counter->pixels, 1u);
    const auto red = texelAt(texels, first, 4, 10, 10);
    EXPECT_GT(red[1], 200u) << "red shows as green";
    EXPECT_LT(red[2], 60u);

    const IRect rect(0, 0, 130, 70);
    texels = convert(entry, rect);
    const std::uint64_t afterFirst = counter->pixels;
    for (int y = 0; y < 70; y += 3)
        for (int x = 0; x < 130; x += 7) {
            unsigned char p[3];
            pixelAt(x, y, p);
            auto expected = expectedTexel(*entry.Transform(), p[0], p[1], p[2]);
            expected.push_back(255);
            ASSERT_EQ(texelAt(texels, rect, 4, x, y), expected) << "(" << x << ", " << y << ")";
        }
    convert(entry, rect);
    EXPECT_EQ(counter->pixels, afterFirst) << "converting again calls no converter";

    // An update restales only its tile.
    const unsigned char blue[3] = {0, 0, 255};
    DS::fillData(*pyramid, {IRect(70, 10, 80, 20)}, blue, rgb);
    entry.SetGeneration(7);
    const auto& stale = entry.Cache().entry(0).stale().colorRects();
    ASSERT_EQ(stale.size(), 1);
    EXPECT_EQ(stale.bounds(), IRect(64, 0, 128, 64));
    counter->pixels = 0;
    texels = convert(entry, rect);
    EXPECT_EQ(counter->pixels, 64u * 64u);
    auto expected = expectedTexel(*entry.Transform(), 0, 0, 255);
    expected.push_back(255);
    EXPECT_EQ(texelAt(texels, rect, 4, 75, 15), expected);
    entry.SetGeneration(7);
    EXPECT_TRUE(entry.Cache().entry(0).stale().colorRects().isEmpty()) << "the same generation restales nothing";

    // Set up again for the same layout: the cache planes stay and go stale.
    const DS::DataChannel* blueChannel = entry.Cache().entry(0).plane().channel(DS::kChannelBlue);
    entry.Setup(8, DS::kColorChannelsMask, screen0());
    EXPECT_EQ(entry.Cache().entry(0).plane().channel(DS::kChannelBlue), blueChannel);
    EXPECT_EQ(entry.Cache().entry(0).stale().colorRects().bounds(), IRect(0, 0, 130, 70));
}

TEST_F(DisplayConversionOnSwappedScreen, MaskBesideColoursStaysOutOfTheConverter) {
    const PixelFormat withMask = formatOf({2, 3, 4, 14}, -1);
    auto fill = [](bool mask) {
        return [mask](int x, int y, unsigned char* p) {
            p[0] = std::uint8_t(x * 9);
            p[1] = std::uint8_t(y * 5);
            p[2] = std::uint8_t(x + y);
            if (mask)
                p[3] = std::uint8_t(x * y);
        };
    };
    auto masked = pyramidOf(planeOf(withMask, QSize(100, 80), fill(true)), "*sRGB");
    auto plain = pyramidOf(planeOf(formatOf({2, 3, 4}, -1), QSize(100, 80), fill(false)), "*sRGB");
    Entry a(masked.get(), DS::kColorChannelsMask, screen0());
    Entry b(plain.get(), DS::kColorChannelsMask, screen0());
    ASSERT_EQ(a.TextureFormat(), kTexBGRX8);
    ASSERT_EQ(a.Mode(), cTextureGrid::kModeCached);
    EXPECT_EQ(a.InputWord(), 393241u);
    EXPECT_EQ(a.ConvertedLayout().pixelSize(), 3u);
    const IRect rect(0, 0, 100, 80);
    EXPECT_EQ(convert(a, rect), convert(b, rect));
}

TEST_F(DisplayConversionOnSwappedScreen, PaletteConvertsOncePerChange) {
    const DS::DataPalette::Color colours[3] = {0xFFFF0000u, 0xFF0000FFu, 0x80102030u};
    DS::DataPalette::ptr_t palette(new DS::DataPalette(colours, 3));
    PixelPlane plane = planeOf(formatOf({12}, -1), QSize(70, 20), [](int x, int y, unsigned char* p) {
        p[0] = std::uint8_t((x + y) % 3);
    });
    plane.setPalette(palette);
    auto pyramid = pyramidOf(plane, "*sRGB");
    ASSERT_TRUE(pyramid->palette());
    Entry entry(pyramid.get(), DS::kColorChannelsMask, screen0());
    ASSERT_EQ(entry.Mode(), cTextureGrid::kModePalette);
    ASSERT_EQ(entry.TextureFormat(), kTexBGRA8);
    auto* counter = new CountingProcessing(entry.Processing());
    entry.ReplaceProcessing(Zelvo::CMM::cProcessing::ptr_t(counter));
    const IRect rect(0, 0, 70, 20);
    const auto texels = convert(entry, rect);
    convert(entry, rect);
    EXPECT_EQ(counter->calls, 1u);
    EXPECT_EQ(counter->pixels, 3u);
    for (int i = 0; i < 3; ++i) {
        const unsigned b = colours[i] & 0xFF, g = (colours[i] >> 8) & 0xFF, r = (colours[i] >> 16) & 0xFF,
                       alpha = colours[i] >> 24;
        auto expected = expectedTexel(*entry.Transform(), r, g, b);
        expected.push_back(alpha);
        EXPECT_EQ(texelAt(texels, rect, 4, i, 0), expected) << "index " << i;
    }
    // A new set-up (the palette changed) converts it once more.
    entry.Setup(2, DS::kColorChannelsMask, screen0());
    convert(entry, rect);
    EXPECT_EQ(counter->calls, 2u);
    EXPECT_EQ(counter->pixels, 6u);
}
