/*
 * Checks the ways between QImage and PixelPlane, then the thumbnails, channel ramps, scaling and
 * profile conversion around them. Small images and planes with computable samples go in, and the
 * results are compared with Qt's own pixel() and format or with integer formulas written out in
 * the test. Where a colour profile matters, a ScopedProvider puts a FakeConverterProvider in place
 * for the length of the test. Its converter turns a colour sample v into 255 - v, and the provider
 * records its calls, so a test sees both that a conversion ran and how many were asked for.
 */
#include "pixel/ImageBridge.h"

#include "cmm/FakeConverter.h"
#include "cmm/Profile.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelvoTest;
using Zelvo::CMM::cProfile;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// A new profile object marked as RGB. The bridge treats a plane or image that carries no profile
// as having the default one, so handing this one over is what makes it ask the provider for a
// converter.
cProfile::ptr_t rgbProfile() {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

// Red depends on the column and green on the row, so swapped channels or axes show up as wrong
// values. qRgba keeps the low 8 bits of an argument: with w = 9, column 8 has red 10 + 320 = 330,
// stored as 74. Target formats without alpha drop the varying alpha in the last step.
QImage patternImage(int w, int h, QImage::Format format) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(10 + 40 * x, 20 + 30 * y, 200 - 7 * x * y, 100 + 50 * x));
    return img.convertToFormat(format);
}

// Index i stands for gray 255 - i, so a reader that mistakes the index for the gray fails. The
// indices go straight into the scan lines, unchecked against the table, which lets a case store
// one past its end. The vector must hold w * h entries in row order.
QImage grayIndexed(int w, int h, int tableSize, const std::vector<u8>& indices) {
    QImage img(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < tableSize; ++i)
        table.push_back(qRgb(255 - i, 255 - i, 255 - i));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = indices[std::size_t(y * w + x)];
    return img;
}

u8 at8(const PixelPlane& p, ChannelId id, int x, int y) { return at<u8>(*p.channel(id), x, y); }

} // namespace

// --- fromQImage --------------------------------------------------------------

TEST(ImageBridgeFrom, Rgb32GivesBgraWithOpaqueAlpha) {
    // The pattern was drawn with alpha from 100 up, but RGB32 has none, so the plane's Alpha has
    // to be filled with 255.
    const QImage img = patternImage(3, 2, QImage::Format_RGB32);
    PixelPlane plane;
    ASSERT_TRUE(fromQImage(plane, img, false, true));
    EXPECT_EQ(plane.size(), QSize(3, 2));
    EXPECT_EQ(plane.channelMask(), ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelGreen) |
                                       ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelAlpha));
    for (ChannelId id : {kChannelBlue, kChannelGreen, kChannelRed, kChannelAlpha})
        EXPECT_EQ(plane.channelType(id), kTypeU8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb c = img.pixel(x, y);
            EXPECT_EQ(at8(plane, kChannelRed, x, y), qRed(c));
            EXPECT_EQ(at8(plane, kChannelGreen, x, y), qGreen(c));
            EXPECT_EQ(at8(plane, kChannelBlue, x, y), qBlue(c));
            EXPECT_EQ(at8(plane, kChannelAlpha, x, y), 255);
        }
}

TEST(ImageBridgeFrom, GrayIndexedTakesTheTableGray) {
    struct Row {
        int tableSize;
        std::vector<u8> indices;
        std::vector<u8> gray;
    };
    // With 256 entries index 100 gives 255 - 100 = 155. With 16 entries index 15 is the last valid
    // one and gives 240, while 16 is the first past the end.
    const std::vector<Row> rows = {
        {256, {0, 1, 2, 100, 200, 255}, {255, 254, 253, 155, 55, 0}},
        {16, {0, 15, 200, 3, 16, 1}, {255, 240, 0, 252, 0, 254}},  // past the table: 0
    };
    runCases(rows, [](const Row& r) {
        const QImage img = grayIndexed(3, 2, r.tableSize, r.indices);
        // The case says something about the gray route just when Qt itself sees a gray table, so
        // this comes before the transfer.
        ASSERT_TRUE(img.allGray());
        PixelPlane plane;
        ASSERT_TRUE(fromQImage(plane, img, false, true));
        EXPECT_EQ(plane.channelMask(), ChannelSet::of(kChannelGray) | ChannelSet::of(kChannelAlpha));
        EXPECT_EQ(contents<u8>(*plane.channel(kChannelGray)), r.gray);
        // Alpha holds one value throughout, so the single sample read below stands for the whole
        // channel.
        EXPECT_TRUE(plane.channel(kChannelAlpha)->isUniform(nullptr));
        EXPECT_EQ(at8(plane, kChannelAlpha, 1, 1), 255);
    });
}

TEST(ImageBridgeFrom, OtherFormatsGoThroughThirtyTwoBits) {
    struct Row {
        QImage::Format format, via;
    };
    // The format with alpha is paired with ARGB32 and those without with RGB32, so the detour
    // loses no alpha. Qt's own conversion supplies the expected bytes, which spares the test a
    // model of how RGB16 or premultiplied colours are expanded.
    const std::vector<Row> rows = {
        {QImage::Format_RGB16, QImage::Format_RGB32},
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32},
        {QImage::Format_RGB888, QImage::Format_RGB32},
    };
    runCases(rows, [](const Row& r) {
        const QImage img = patternImage(5, 4, r.format);
        PixelPlane direct, via;
        fromQImage(direct, img, false, true);
        fromQImage(via, img.convertToFormat(r.via), false, true);
        for (ChannelId id : {kChannelBlue, kChannelGreen, kChannelRed, kChannelAlpha})
            EXPECT_EQ(contents<u8>(*direct.channel(id)), contents<u8>(*via.channel(id))) << id;
    });
}

TEST(ImageBridgeFrom, IntoAnExistingPlaneOfAnotherProfileConverts) {
    FakeConverterProvider provider;
    ScopedProvider scope(&provider);
    const QImage img = patternImage(4, 3, QImage::Format_RGB32);
    // The plane starts with another size, an extra Mask and an RGB profile. The transfer has to
    // take over the image's 4 by 3 size and still convert the colours for the plane's profile.
    PixelPlane plane(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue) |
                         ChannelSet::of(kChannelAlpha) | ChannelSet::of(kChannelMask),
                     kTypeU8, QSize(2, 2), rgbProfile());
    ASSERT_TRUE(fromQImage(plane, img, true, false));
    EXPECT_EQ(plane.size(), QSize(4, 3));
    ASSERT_EQ(provider.calls.size(), 1u);
    EXPECT_EQ(provider.calls[0].flags, 64);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Inversion by the fake makes the conversion visible: red at (1, 0) is 10 + 40 = 50 in
            // the image and 205 in the plane. Alpha stays 255, so it did not pass through the
            // converter.
            EXPECT_EQ(at8(plane, kChannelRed, x, y), 255 - qRed(img.pixel(x, y)));
            EXPECT_EQ(at8(plane, kChannelBlue, x, y), 255 - qBlue(img.pixel(x, y)));
            EXPECT_EQ(at8(plane, kChannelAlpha, x, y), 255);
        }
}

// --- toQImage ----------------------------------------------------------------

TEST(ImageBridgeTo, RgbWithoutProfileNeedsNoConverter) {
    FakeConverterProvider provider;
    ScopedProvider scope(&provider);
    PixelPlane plane(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue),
                     kTypeU16, QSize(3, 2));
    // Values close to a rounding limit of (v + 127) / 257. Red 385 gives 512 / 257 = 1, and 387
    // would be the first to give 2; blue 128 gives 255 / 257 = 0. Red is filled at the first pixel
    // alone, so pixel (2, 1) expects 0 there.
    const u16 red = 385, green = 65535, blue = 128;
    plane.channelForWrite(kChannelRed)->fill(IRect(0, 0, 1, 1), &red);
    plane.channelForWrite(kChannelGreen)->fill(plane.rect(), &green);
    plane.channelForWrite(kChannelBlue)->fill(plane.rect(), &blue);
    QImage img;
    ASSERT_TRUE(toQImage(img, plane, false));
    EXPECT_TRUE(provider.calls.empty());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgba((385 + 127) / 257, 255, 0, 255));
    EXPECT_EQ(img.pixel(2, 1), qRgba(0, 255, 0, 255));
}

TEST(ImageBridgeTo, FormatsByChannels) {
    DataChannel gray = randomChannel<u8>(5, 4, 90);
    DataChannel flatAlpha(5, 4, kTypeU8);
    const u8 a = 200;
    flatAlpha.fill(flatAlpha.rect(), &a);
    const DataChannel varyingAlpha = randomChannel<u8>(5, 4, 91);

    struct Row {
        std::vector<std::pair<ChannelId, const DataChannel*>> channels;
        bool force;
        QImage::Format format;
        ChannelId shown;  // the channel an Indexed8 image shows
    };
    // A uniform Alpha does not force ARGB32, even at 200: gray with flat alpha stays Indexed8 with
    // opaque colours, and a varying Alpha is what brings in the 32-bit format. Alpha alone is
    // shown as gray unless the caller forces 32 bits. The last field is a filler where no Indexed8
    // image is expected.
    const std::vector<Row> rows = {
        {{{kChannelGray, &gray}, {kChannelAlpha, &flatAlpha}}, false, QImage::Format_Indexed8, kChannelGray},
        {{{kChannelGray, &gray}}, false, QImage::Format_Indexed8, kChannelGray},
        {{{kChannelGray, &gray}, {kChannelAlpha, &varyingAlpha}}, false, QImage::Format_ARGB32, 0},
        {{{kChannelAlpha, &varyingAlpha}}, false, QImage::Format_Indexed8, kChannelAlpha},
        {{{kChannelAlpha, &varyingAlpha}}, true, QImage::Format_ARGB32, 0},
    };
    runCases(rows, [&](const Row& r) {
        PixelPlane plane;
        for (const auto& c : r.channels)
            plane.setChannel(c.first, *c.second);
        QImage img;
        ASSERT_TRUE(toQImage(img, plane, r.force));
        EXPECT_EQ(img.format(), r.format);
        if (r.format == QImage::Format_Indexed8) {
            ASSERT_EQ(img.colorCount(), 256);
            // Entry i of the table is gray i, so the stored indices can be compared directly with
            // the channel's samples.
            EXPECT_EQ(img.color(77), qRgba(77, 77, 77, 255));
            const std::vector<u8> v = contents<u8>(*plane.channel(r.shown));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(img.constScanLine(y)[x], v[std::size_t(y * 5 + x)]);
        } else {
            const std::vector<u8> alpha = contents<u8>(varyingAlpha);
            EXPECT_EQ(qAlpha(img.pixel(3, 2)), alpha[2 * 5 + 3]);
            // The image is cleared first: colour that no channel gives is 0.
            if (!plane.hasChannel(kChannelGray)) {
                EXPECT_EQ(img.pixel(3, 2) & 0xFFFFFFu, 0u);
            }
        }
    });
}

TEST(ImageBridgeTo, IndexedKeepsItsPaletteAndIndices) {
    std::vector<DataPalette::Color> colours;
    // The factor puts 15 * i into the three colour bytes; the largest is 15 * 15 = 225, so nothing
    // carries into the next byte. Entry 5 is 0xFF4B4B4B. Unlike the gray images above, the result
    // must keep 16 colours and not be widened to 256.
    for (unsigned i = 0; i < 16; ++i)
        colours.push_back(0xFF000000u | (i * 0x0F0F0Fu));
    PixelPlane plane;
    plane.setChannel(kChannelIndexed, channelFrom<u8>(4, 4, [](int x, int y) { return (x + 4 * y) % 16; }));
    plane.setPalette(DataPalette::ptr_t(new DataPalette(colours.data(), 16)));
    QImage img;
    ASSERT_TRUE(toQImage(img, plane, false));
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    ASSERT_EQ(img.colorCount(), 16);
    EXPECT_EQ(img.color(5), colours[5]);
    EXPECT_EQ(img.constScanLine(2)[3], 11);
}

TEST(ImageBridgeTo, EmptyPlaneGivesTheNullImage) {
    // The image starts out as 3 by 3 so that a null result proves it was replaced. An empty plane
    // counts as success, not as failure.
    QImage img(3, 3, QImage::Format_RGB32);
    EXPECT_TRUE(toQImage(img, PixelPlane(), false));
    EXPECT_TRUE(img.isNull());
}

TEST(ImageBridgeTo, AnotherProfileConvertsColourAndKeepsAlpha) {
    FakeConverterProvider provider;
    ScopedProvider scope(&provider);
    PixelPlane plane(ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue) |
                         ChannelSet::of(kChannelAlpha) | ChannelSet::of(kChannelMask),
                     kTypeU8, QSize(70, 3), rgbProfile());
    // The channel id goes into the seed, so the channels hold different samples and a mix-up
    // between two of them shows. Mask has no place in a QImage and must neither disturb the result
    // nor cause a second converter call.
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha, kChannelMask})
        plane.setChannel(id, randomChannel<u8>(70, 3, 92 + id));
    QImage img;
    ASSERT_TRUE(toQImage(img, plane, false));
    ASSERT_EQ(provider.calls.size(), 1u);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 70; x += 7) {
            const QRgb c = img.pixel(x, y);
            EXPECT_EQ(qRed(c), 255 - at8(plane, kChannelRed, x, y));
            EXPECT_EQ(qGreen(c), 255 - at8(plane, kChannelGreen, x, y));
            EXPECT_EQ(qBlue(c), 255 - at8(plane, kChannelBlue, x, y));
            EXPECT_EQ(qAlpha(c), at8(plane, kChannelAlpha, x, y));
        }
}

// --- Thumbnails and images ---------------------------------------------------

TEST(ImageThumbnail, Sizes) {
    const ChannelSet rgb = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);
    struct Row {
        PixelPlane plane;
        int maxSide;
        QSize expected;
    };
    PixelPlane mixed(PixelFormat(), QSize(1000, 1000));
    for (ChannelId id : rgb)
        mixed.setChannelType(id, kTypeU8);
    mixed.setChannelType(kChannelAlpha, kTypeF32);
    // The longer side is brought down to the limit and the other follows: 90 by 120 at 64 gives 90
    // * 64 / 120 = 48 by 64. A plane that already fits, such as 50 by 40, keeps its size.
    const std::vector<Row> rows = {
        {PixelPlane(ChannelSet::of(kChannelGray), kTypeU8, QSize(100, 50)), 64, QSize(64, 32)},
        {PixelPlane(rgb, kTypeU16, QSize(1000, 250)), 100, QSize(100, 25)},
        {PixelPlane(rgb, kTypeU8, QSize(50, 40)), 64, QSize(50, 40)},
        {PixelPlane(rgb, kTypeF32, QSize(90, 120)), 64, QSize(48, 64)},
        {mixed, 100, QSize(100, 100)},
        {PixelPlane(ChannelSet::of(kChannelAlpha), kTypeU8, QSize(30, 300)), 100, QSize(10, 100)},
    };
    runCases(rows, [](const Row& r) {
        QImage out;
        ASSERT_TRUE(planeToThumbnail(out, r.plane, r.maxSide));
        EXPECT_EQ(out.size(), r.expected);
    });
    // An image, unlike a plane, is enlarged to the limit: 40 * 64 / 50 = 51.2, cut to 51.
    EXPECT_EQ(scaledThumbnail(QImage(50, 40, QImage::Format_RGB32), 64).size(), QSize(64, 51));
}

// Large planes: nearest samples at twice the size, then the 2 x 2 average.
TEST(ImageThumbnail, LargePlaneInTwoStages) {
    const ChannelSet rgb = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);
    PixelPlane plane(rgb, kTypeU8, QSize(1000, 250));
    for (ChannelId id : rgb)
        plane.setChannel(id, randomChannel<u8>(1000, 250, 100 + id));
    QImage out;
    ASSERT_TRUE(planeToThumbnail(out, plane, 100));
    // The expected picture is rebuilt by hand. The target is 100 by 25, so the first stage samples
    // 1000 by 250 down to 200 by 50 and scaleImage halves that. QImage equality covers size and
    // format as well as pixels, so a change in either stage is noticed.
    PixelPlane twice(rgb, kTypeU8, QSize(200, 50));
    for (ChannelId id : rgb)
        rescaleMethod2(*twice.channelForWrite(id), *plane.channel(id), twice.rect(), plane.rect(), nullptr);
    QImage full;
    toQImage(full, twice, true);
    EXPECT_EQ(out, scaleImage(full, 100, 25));

    // A single channel shows as gray.
    PixelPlane alpha;
    alpha.setChannel(kChannelAlpha, *plane.channel(kChannelRed));
    ASSERT_TRUE(planeToThumbnail(out, alpha, 100));
    EXPECT_EQ(qRed(out.pixel(10, 10)), qBlue(out.pixel(10, 10)));
}

TEST(ImageChannel, RampIndices) {
    struct Row {
        ChannelType type;
        double value;
        int index;
    };
    // Floats are rounded: 0.5 * 255 = 127.5 gives 128 and 0.499 * 255 = 127.2 gives 127. 16-bit
    // samples are cut down instead, so 65534 gives 254 and 256 gives 0, where toQImage's (v + 127)
    // / 257 would give 255 and 1. Out of range floats are clamped, and NaN takes the low end.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows = {
        {kTypeF32, 0.5, 128}, {kTypeF32, 0.499, 127}, {kTypeF32, 1.2, 255}, {kTypeF32, -0.003, 0},
        {kTypeF32, nan, 0},   {kTypeF64, 0.5, 128},   {kTypeF64, 7.0, 255}, {kTypeU16, 65534, 254},
        {kTypeU16, 65535, 255}, {kTypeU16, 256, 0},   {kTypeU8, 77, 77},
    };
    runCases(rows, [](const Row& r) {
        Kit::withType<Kit::TypeSet::Samples>(r.type, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            // The whole channel has one value, and the pixel read is at column 66 of the second
            // row, away from the start of the data.
            const DataChannel c = channelFrom<T>(70, 2, [&](int, int) { return T(r.value); });
            QImage out;
            channelToImage(out, c, QColor(0, 0, 0), QColor(255, 255, 255));
            EXPECT_EQ(out.format(), QImage::Format_RGB32);
            EXPECT_EQ(out.pixel(66, 1), qRgba(r.index, r.index, r.index, 255));
        });
    });
}

TEST(ImageChannel, ColourRampAndOtherTypes) {
    const DataChannel c = channelFrom<u8>(256, 1, [](int x, int) { return x; });
    QImage out;
    const QColor low(10, 200, 30), high(250, 0, 30);
    channelToImage(out, c, low, high);
    // The ramp runs from low to high with 127 added before the division by 255. For i = 100 red is
    // (2550 + 127 + 24000) / 255 = 104 and green is (51000 + 127 - 20000) / 255 = 122. Blue is
    // equal at both ends and stays 30.
    for (int i : {0, 1, 100, 254, 255})
        EXPECT_EQ(out.pixel(i, 0), qRgba((10 * 255 + 127 + i * 240) / 255, (200 * 255 + 127 - i * 200) / 255,
                                         (30 * 255 + 127) / 255, 255))
            << i;
    QImage kept(2, 2, QImage::Format_RGB32);
    // A sample type the ramp does not handle leaves the image as it was, whereas an empty channel
    // replaces it with a null image.
    channelToImage(kept, DataChannel(4, 4, 2), low, high);
    EXPECT_EQ(kept.size(), QSize(2, 2));
    channelToImage(kept, DataChannel(0, 4, kTypeU8), low, high);
    EXPECT_TRUE(kept.isNull());

    QImage thumb;
    EXPECT_TRUE(channelToThumbnail(thumb, c, QColor(255, 0, 0), 64));
    // The height would be 64 / 256 = 0.25 and is held at 1, so a very flat channel still gives an
    // image.
    EXPECT_EQ(thumb.size(), QSize(64, 1));
    EXPECT_EQ(qGreen(thumb.pixel(63, 0)), 0);
}

TEST(ImageScale, FourSamplesAveragedRoundingDown) {
    QImage src(4, 4, QImage::Format_ARGB32);
    src.fill(qRgba(0, 0, 0, 255));
    src.setPixel(0, 0, qRgba(0, 0, 1, 255));
    src.setPixel(1, 0, qRgba(0, 0, 2, 255));
    src.setPixel(0, 1, qRgba(0, 0, 1, 255));
    src.setPixel(1, 1, qRgba(0, 0, 2, 255));
    src.setPixel(2, 0, qRgba(255, 0, 0, 255));
    src.setPixel(2, 2, qRgba(0, 0, 0, 0));
    const QImage out = scaleImage(src, 2, 2);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    // Blue is 1 and 2 in both rows: (1 + 2) / 2 is cut to 1 twice, and the mean of the two rows is
    // 1 again, not 2.
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 1, 255));
    EXPECT_EQ(out.pixel(1, 0), qRgba(63, 0, 0, 255));   // 255, 0 -> 127; 127, 0 -> 63
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 0, 191));    // alpha 0, 255 -> 127; with 255 -> 191
    // Target sides below 1 are raised to 1. Sources in other formats are brought to 32 bits, here
    // RGB32 because RGB16 has no alpha.
    EXPECT_EQ(scaleImage(QImage(7, 3, QImage::Format_RGB16), 0, -4).size(), QSize(1, 1));
    EXPECT_EQ(scaleImage(QImage(7, 3, QImage::Format_RGB16), 3, 3).format(), QImage::Format_RGB32);
}

TEST(ImageProfile, ConvertsRowsInPlace) {
    FakeConverterProvider provider;
    ScopedProvider scope(&provider);
    const QImage original = patternImage(9, 5, QImage::Format_RGB16);
    QImage img = original;
    convertImageToProfile(img, rgbProfile());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    // The expected colours start from the image after its reduction to 16 bits, since that is what
    // the converter receives, not from the original pattern.
    const QImage rgb32 = original.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(4, 3), qRgba(255 - qRed(rgb32.pixel(4, 3)), 255 - qGreen(rgb32.pixel(4, 3)),
                                     255 - qBlue(rgb32.pixel(4, 3)), 255));

    // The default profile, or no converter to be had: unchanged.
    QImage same = rgb32;
    convertImageToProfile(same, cProfile::ptr_t());
    EXPECT_EQ(same, rgb32);
    provider.refuse = true;
    convertImageToProfile(same, rgbProfile());
    EXPECT_EQ(same, rgb32);
    // A null image has no rows to convert and must come back null.
    QImage null;
    convertImageToProfile(null, rgbProfile());
    EXPECT_TRUE(null.isNull());
}
