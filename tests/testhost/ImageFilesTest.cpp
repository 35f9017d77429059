// Images through Qt into the host's planes and back: the 16-bit host scale,
// every kind and depth through PNG and TIFF files, what is read as 8-bit,
// resolution and ICC profile, the kinds Qt cannot write without loss, and
// writes that fail (a full disk at any byte) or are stopped, and the PNG
// packed by bands.

#include "host/ImageFiles.h"
#include "host/JpegPlanes.h"
#include "host/PngBands.h"
#include "HostTestSupport.h"
#include "support/SmallDisk.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QFileInfo>
#include <QImageWriter>

#include <chrono>
#include <cstdlib>
#include <functional>

using namespace Zelvo::VexlorHost;
using namespace Zelvo::VexlorHost::Test;

namespace {

TEST(HostScale, EveryHostValueComesBackExactly) {
    for (std::uint32_t v = 0; v <= 32768; ++v)
        ASSERT_EQ(toHostScale(fromHostScale(v)), v) << v;
    EXPECT_EQ(fromHostScale(32768), 65535);
    EXPECT_EQ(fromHostScale(40000), 65535);
    EXPECT_EQ(fromHostScale(16384), 32768);
    EXPECT_EQ(toHostScale(32768), 16384);
}

TEST(HostScale, EverySixteenBitValueComesBackWithinOne) {
    for (std::uint32_t w = 0; w <= 65535; ++w) {
        const int back = fromHostScale(toHostScale(static_cast<std::uint16_t>(w)));
        ASSERT_LE(std::abs(back - static_cast<int>(w)), 1) << w;
    }
    EXPECT_EQ(toHostScale(65535), 32768);
    EXPECT_EQ(toHostScale(0), 0);
}

struct KindCase {
    const char* name;
    QImage::Format format;
    ImageKind kind;
    int depth;
    std::int16_t hostMode;
    int planes;
};

const KindCase kKinds[] = {
    {"grey8", QImage::Format_Grayscale8, ImageKind::Grey, 8, 1, 1},
    {"grey16", QImage::Format_Grayscale16, ImageKind::Grey, 16, 10, 1},
    {"rgb8", QImage::Format_RGB888, ImageKind::Rgb, 8, 3, 3},
    {"rgb16", QImage::Format_RGBX64, ImageKind::Rgb, 16, 11, 3},
    {"rgba8", QImage::Format_RGBA8888, ImageKind::Rgba, 8, 3, 4},
    {"rgba16", QImage::Format_RGBA64, ImageKind::Rgba, 16, 11, 4},
};

// A source image of the kind; 16-bit samples alternate between values on
// the host's grid and arbitrary ones.
QImage sourceImage(const KindCase& k, int w, int h) {
    QImage image = patternImage(w, h, k.format, 3);
    if (k.depth == 16)
        for (int y = 0; y < h; y += 2) {
            auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int i = 0; i < image.bytesPerLine() / 2; ++i)
                row[i] = fromHostScale(row[i] % 32769u);
        }
    if (k.format == QImage::Format_RGBX64)
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[4 * x + 3] = 0xFFFF;
        }
    return image;
}

TEST(ImageFiles, EveryKindComesBackWithItsSizeKindAndDepth) {
    TempFolder folder;
    for (const KindCase& k : kKinds) {
        for (const char* format : {"png", "tiff"}) {
            if (k.kind == ImageKind::Rgba && k.depth == 8 && std::string(format) == "tiff")
                continue;  // refused, below
            for (const QSize size : {QSize(1, 1), QSize(67, 5), QSize(13, 129)}) {
                SCOPED_TRACE(std::string(k.name) + " " + format + " " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()));
                const QImage source = sourceImage(k, size.width(), size.height());
                const QString in = QString::fromStdString(folder.file(std::string("in.") + format));
                ASSERT_TRUE(QImageWriter(in, format).write(source));

                const ReadResult r = readPicture(in, 0);
                ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
                EXPECT_EQ(r.picture.kind, k.kind);
                EXPECT_EQ(r.picture.depth, k.depth);
                EXPECT_EQ(r.picture.hostMode(), k.hostMode);
                EXPECT_EQ(r.picture.image.planes, k.planes);
                EXPECT_EQ(r.picture.image.width, size.width());
                EXPECT_EQ(r.picture.image.height, size.height());
                if (k.depth == 16)
                    for (std::size_t i = 0; i + 1 < r.picture.image.bytes.size(); i += 2) {
                        std::uint16_t v;
                        std::memcpy(&v, r.picture.image.bytes.data() + i, 2);
                        ASSERT_LE(v, 32768);
                    }

                ASSERT_TRUE(writesExactly(k.kind, k.depth, format));
                const QString out = QString::fromStdString(folder.file(std::string("out.") + format));
                std::string error;
                ASSERT_TRUE(writePicture(r.picture, out, format, error)) << error;
                QImage back(out);
                ASSERT_FALSE(back.isNull());
                back = back.convertToFormat(k.format);
                ASSERT_EQ(back.size(), source.size());
                const int rowBytes = source.width() * source.depth() / 8;
                for (int y = 0; y < source.height(); ++y) {
                    if (k.depth == 8) {
                        ASSERT_EQ(std::memcmp(back.constScanLine(y), source.constScanLine(y),
                                              static_cast<std::size_t>(rowBytes)),
                                  0)
                            << "row " << y;
                        continue;
                    }
                    const auto* a = reinterpret_cast<const std::uint16_t*>(source.constScanLine(y));
                    const auto* b = reinterpret_cast<const std::uint16_t*>(back.constScanLine(y));
                    for (int i = 0; i < rowBytes / 2; ++i) {
                        if (y % 2 == 0) {
                            ASSERT_EQ(b[i], a[i]) << "on the grid, row " << y << " sample " << i;
                        } else
                            ASSERT_LE(std::abs(int(b[i]) - int(a[i])), 1) << "row " << y << " sample " << i;
                    }
                }
            }
        }
    }
}

// The PNG packed by bands: Qt decodes every kind and depth to the picture's
// samples, with images of one band, of several with a short last one, and of
// the longest rows; the bytes are the same on one thread and on eight.
TEST(PngBands, EveryKindDecodesToItsSamplesOnAnyNumberOfThreads) {
    struct Size {
        int w, h;
    };
    // 1 MiB bands: 600 x 500 RGBA16 is three bands (218 rows each, the last
    // shorter); 30000 x 3 is as wide as the host takes; a 1 x 1 image.
    const Size sizes[] = {{1, 1}, {600, 500}, {30000, 3}, {257, 131}};
    for (const KindCase& k : kKinds)
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h));
            const HostPicture picture = pictureFromImage(sourceImage(k, size.w, size.h), 0);
            ASSERT_EQ(picture.kind, k.kind);
            ASSERT_EQ(picture.depth, k.depth);
            QByteArray bytes[2];
            for (int i = 0; i < 2; ++i) {
                QBuffer buffer(&bytes[i]);
                buffer.open(QIODevice::WriteOnly);
                std::string error;
                ASSERT_TRUE(writePngBands(picture, &buffer, 1, i == 0 ? 1 : 8, error)) << error;
            }
            EXPECT_EQ(bytes[0], bytes[1]);
            QBuffer in(&bytes[1]);
            in.open(QIODevice::ReadOnly);
            QImageReader reader(&in, "png");
            const QImage back = reader.read();
            ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
            const HostPicture q = pictureFromImage(back, 0);
            EXPECT_EQ(q.kind, k.kind);
            EXPECT_EQ(q.depth, k.depth);
            EXPECT_EQ(q.image.width, size.w);
            EXPECT_EQ(q.image.height, size.h);
            EXPECT_TRUE(q.image.bytes == picture.image.bytes);
        }
}

// A band that the device takes short fails the write, and an empty picture
// is refused before anything is written.
TEST(PngBands, AShortWriteAndAnEmptyPictureFail) {
    const HostPicture picture = pictureFromImage(patternImage(40, 30, QImage::Format_RGB888, 2), 0);
    QBuffer closed;  // not open: every write fails
    std::string error;
    EXPECT_FALSE(writePngBands(picture, &closed, 1, 2, error));
    EXPECT_FALSE(error.empty());
    HostPicture empty;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    error.clear();
    EXPECT_FALSE(writePngBands(empty, &buffer, 1, 2, error));
    EXPECT_EQ(error, "no image to write");
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(ImageFiles, RefusesWhatQtWritesWithLoss) {
    // Qt stores RGBA TIFF premultiplied at 8 bits: the host refuses it
    // rather than write less than it read.
    EXPECT_FALSE(writesExactly(ImageKind::Rgba, 8, "tiff"));
    EXPECT_TRUE(writesExactly(ImageKind::Rgba, 16, "tiff"));
    EXPECT_TRUE(writesExactly(ImageKind::Rgba, 8, "png"));
}

TEST(ImageFiles, PaletteAndOneBitImagesReadAsEightBit) {
    TempFolder folder;
    struct Case {
        const char* name;
        QImage image;
        ImageKind kind;
    };
    QImage mono(9, 4, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(3, 2, 1);
    QImage greyPalette(5, 3, QImage::Format_Indexed8);
    greyPalette.setColorTable({qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)});
    greyPalette.fill(1);
    QImage colourPalette = greyPalette.copy();
    colourPalette.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 30), qRgb(255, 255, 255)});
    QImage alphaPalette = greyPalette.copy();
    alphaPalette.setColorTable({qRgba(0, 0, 0, 0), qRgba(200, 10, 30, 100), qRgb(255, 255, 255)});
    const std::vector<Case> cases = {
        {"1-bit", mono, ImageKind::Grey},
        {"grey palette", greyPalette, ImageKind::Grey},
        {"colour palette", colourPalette, ImageKind::Rgb},
        {"palette with alpha", alphaPalette, ImageKind::Rgba},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(folder.file("p.png"));
        ASSERT_TRUE(c.image.save(path, "png"));
        const ReadResult r = readPicture(path, 0);
        ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
        EXPECT_EQ(r.picture.kind, c.kind);
        EXPECT_EQ(r.picture.depth, 8);
    }
    const ReadResult one = readPicture(QString::fromStdString(folder.file("p.png")), 0);
    EXPECT_EQ(one.picture.image.value(0, 0, 0), 200u);
    EXPECT_EQ(one.picture.image.value(3, 0, 0), 100u);
}

TEST(ImageFiles, DepthOptionConvertsBothWays) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.file("g.png"));
    QImage g8(3, 1, QImage::Format_Grayscale8);
    g8.scanLine(0)[0] = 0;
    g8.scanLine(0)[1] = 128;
    g8.scanLine(0)[2] = 255;
    ASSERT_TRUE(g8.save(path, "png"));
    const ReadResult deep = readPicture(path, 16);
    ASSERT_EQ(deep.status, ReadStatus::Ok);
    EXPECT_EQ(deep.picture.depth, 16);
    EXPECT_EQ(deep.picture.hostMode(), 10);
    EXPECT_EQ(deep.picture.image.value(0, 1, 0), toHostScale(128 * 257));
    EXPECT_EQ(deep.picture.image.value(0, 2, 0), 32768u);
    const ReadResult same = readPicture(path, 8);
    EXPECT_EQ(same.picture.depth, 8);
    EXPECT_EQ(same.picture.image.value(0, 1, 0), 128u);
}

TEST(ImageFiles, ResolutionAndProfileAreKept) {
    TempFolder folder;
    for (const char* format : {"png", "tiff"}) {
        SCOPED_TRACE(format);
        QImage image = patternImage(6, 4, QImage::Format_RGB888, 9);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(5906);
        image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QString in = QString::fromStdString(folder.file(std::string("in.") + format));
        ASSERT_TRUE(QImageWriter(in, format).write(image));
        const ReadResult r = readPicture(in, 0);
        ASSERT_EQ(r.status, ReadStatus::Ok);
        const QString out = QString::fromStdString(folder.file(std::string("out.") + format));
        std::string error;
        ASSERT_TRUE(writePicture(r.picture, out, format, error)) << error;
        const QImage back(out);
        EXPECT_NEAR(back.dotsPerMeterX(), 11811, 1);
        EXPECT_NEAR(back.dotsPerMeterY(), 5906, 1);
        EXPECT_TRUE(back.colorSpace().isValid());
        EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }
}

TEST(ImageFiles, RefusesWhatTheHostCannotTake) {
    TempFolder folder;
    const QString wide = QString::fromStdString(folder.file("wide.png"));
    ASSERT_TRUE(QImage(30001, 1, QImage::Format_Grayscale8).save(wide, "png"));
    ReadResult r = readPicture(wide, 0);
    EXPECT_EQ(r.status, ReadStatus::Unsupported);
    EXPECT_NE(r.error.find("30001x1"), std::string::npos) << r.error;

    ASSERT_TRUE(QImage(30000, 1, QImage::Format_Grayscale8).save(wide, "png"));
    EXPECT_EQ(readPicture(wide, 0).status, ReadStatus::Ok);

    writeFile(folder.file("text.png"), "not an image at all");
    r = readPicture(QString::fromStdString(folder.file("text.png")), 0);
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_EQ(readPicture(QString::fromStdString(folder.file("missing.png")), 0).status, ReadStatus::Unreadable);

    const QString gif = QString::fromStdString(folder.file("i.gif"));
    if (QImage(4, 4, QImage::Format_Indexed8).save(gif, "gif")) {
        EXPECT_EQ(readPicture(gif, 0).status, ReadStatus::Unsupported);
    }
}

// A file cut in half is refused whatever its format: libjpeg only warns and
// fills the missing rows with grey.
TEST(ImageFiles, AnImageCutInHalfIsRefused) {
    TempFolder folder;
    const QImage image = patternImage(64, 64, QImage::Format_RGB888, 5);
    const std::pair<const char*, bool> cases[] = {{"png", false}, {"tiff", false}, {"jpeg", false}, {"jpeg", true}};
    for (const auto& [format, progressive] : cases) {
        SCOPED_TRACE(std::string(format) + (progressive ? " progressive" : ""));
        const std::string whole = folder.file(std::string("whole.") + format);
        QImageWriter writer(QString::fromStdString(whole), format);
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(image));
        EXPECT_EQ(readPicture(QString::fromStdString(whole), 0).status, ReadStatus::Ok);
        const std::string bytes = readFile(whole);
        const std::string cut = folder.file(std::string("cut.") + format);
        writeFile(cut, bytes.substr(0, bytes.size() / 2));
        const ReadResult r = readPicture(QString::fromStdString(cut), 0);
        EXPECT_EQ(r.status, ReadStatus::Unreadable);
        EXPECT_EQ(r.error.rfind("cannot read " + cut + ": ", 0), 0u) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// TIFF kinds beyond grey, RGB and RGBA are refused by name rather than
// converted by a formula that ignores their profile; the same hand-written
// file as grey and RGB reads.
TEST(ImageFiles, TiffKindsTheHostDoesNotTakeAreRefusedByName) {
    TempFolder folder;
    struct Case {
        const char* name;
        int photometric;
        int samples;
        const char* refusal;  // null: read
    };
    const Case cases[] = {
        {"grey", 1, 1, nullptr},
        {"RGB", 2, 3, nullptr},
        {"CMYK", 5, 4, "CMYK images are not taken"},
        {"Lab", 8, 3, "CIE L*a*b* images are not taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("hand.tif");
        writeFile(path, handWrittenTiff(c.photometric, c.samples, 3, 2));
        const ReadResult r = readPicture(QString::fromStdString(path), 0);
        if (!c.refusal) {
            ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
            EXPECT_EQ(r.picture.image.width, 3);
            EXPECT_EQ(r.picture.image.value(0, 2, 1), 100u);
            continue;
        }
        EXPECT_EQ(r.status, ReadStatus::Unsupported);
        EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
    }
}

// The header's size is weighed before anything is decoded: a 30000x30000
// JPEG of a few kilobytes is refused at once under a 2 GiB limit, with the
// figures; a small image just within the budget reads.
TEST(ImageFiles, TheBudgetIsWeighedBeforeDecoding) {
    TempFolder folder;
    const std::string small = folder.file("small.jpg");
    ASSERT_TRUE(QImageWriter(QString::fromStdString(small), "jpeg").write(patternImage(64, 64, QImage::Format_RGB888, 4)));
    const std::string huge = folder.file("huge.jpg");
    writeFile(huge, withAnnouncedSize(readFile(small), 30000, 30000));

    PixelBudget twoGiB;
    twoGiB.memory = MemoryLimit{std::uint64_t(2) << 30, "the test's limit"};
    const auto start = std::chrono::steady_clock::now();
    ReadResult r = readPicture(QString::fromStdString(huge), 0, twoGiB);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "nothing was decoded";
    EXPECT_EQ(r.status, ReadStatus::Unsupported);
    EXPECT_EQ(r.error, huge + ": 30000x30000 pixels need about 12.6 GiB for the run, more than the 2.0 GiB the host "
                              "may use (the test's limit)");

    // A 64x64 RGB JPEG: the run holds five copies of its 12288 bytes of planes.
    struct Case {
        std::uint64_t maxPixels;
        std::uint64_t memory;
        ReadStatus status;
    };
    const Case cases[] = {
        {4096, 0, ReadStatus::Ok},
        {4095, 0, ReadStatus::Unsupported},
        {0, 5 * 12288, ReadStatus::Ok},
        {0, 5 * 12288 - 1, ReadStatus::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxPixels) + " pixels, " + std::to_string(c.memory) + " bytes");
        PixelBudget budget;
        budget.maxPixels = c.maxPixels;
        budget.memory = MemoryLimit{c.memory, "the test's limit"};
        r = readPicture(QString::fromStdString(small), 0, budget);
        EXPECT_EQ(r.status, c.status) << r.error;
    }
}

TEST(InputLimits, TheSmallestKnownLimitWinsWithItsSource) {
    const std::uint64_t G = std::uint64_t(1) << 30;
    struct Case {
        std::uint64_t physical, addressSpace, cgroup;
        std::uint64_t bytes;
        const char* source;
    };
    const Case cases[] = {
        {16 * G, 0, 0, 8 * G, "half of the physical memory"},
        {16 * G, 2 * G, 0, 2 * G, "what the address-space limit (ulimit -v) leaves"},
        {16 * G, 3 * G, 1 * G, 1 * G, "what the cgroup's memory limit leaves"},
        {0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const MemoryLimit limit = smallestMemoryLimit(c.physical, c.addressSpace, c.cgroup);
        EXPECT_EQ(limit.bytes, c.bytes);
        EXPECT_EQ(limit.source, c.source);
    }
    const MemoryLimit here = hostMemoryLimit();
    EXPECT_GT(here.bytes, 0u);
    EXPECT_FALSE(here.source.empty());
}

TEST(InputLimits, RunBytesCoverDecodingAndTheRun) {
    // 8-bit RGB decoded as 32-bit pixels: five copies of the planes.
    EXPECT_EQ(runBytes(100, 4, 3, 1), 1500u);
    // 16-bit RGBA decoded and converted at 8 bytes a pixel.
    EXPECT_EQ(runBytes(100, 8, 4, 2), 4000u);
    // A grey palette decoded as 8-bit indices into a 32-bit colour: the run.
    EXPECT_EQ(runBytes(100, 1, 1, 1), 500u);
    EXPECT_EQ(byteText(std::uint64_t(2) << 30), "2.0 GiB");
    EXPECT_EQ(byteText(std::uint64_t(300) << 20), "300 MiB");
}

// CMYK JPEGs (with or without the Adobe marker, also as YCCK and with a
// CMYK profile) are refused before decoding, in the words a CMYK TIFF gets;
// the same hand-written file with one or three components reads.
TEST(ImageFiles, CmykJpegsAreRefusedByNameBeforeDecoding) {
    TempFolder folder;
    // The header of a CMYK profile (no tags): size, colour space, connection space, signature.
    std::string cmykProfile(132, '\0');
    cmykProfile[3] = char(132);
    cmykProfile.replace(16, 4, "CMYK");
    cmykProfile.replace(20, 4, "Lab ");
    cmykProfile.replace(36, 4, "acsp");
    struct Case {
        const char* name;
        int components;
        int adobeTransform;
        std::string profile;
        bool refused;
    };
    const Case cases[] = {
        {"grey", 1, -1, "", false},
        {"YCbCr", 3, -1, "", false},
        {"CMYK", 4, -1, "", true},
        {"Adobe CMYK", 4, 0, "", true},
        {"YCCK", 4, 2, "", true},
        {"CMYK with its profile", 4, 0, cmykProfile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("hand.jpg");
        writeFile(path, handWrittenJpeg(c.components, c.adobeTransform, c.profile));
        const ReadResult r = readPicture(QString::fromStdString(path), 0);
        if (!c.refused) {
            ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
            EXPECT_EQ(r.picture.image.width, 8);
            EXPECT_EQ(r.picture.image.value(0, 7, 7), 128u);
            continue;
        }
        EXPECT_EQ(r.status, ReadStatus::Unsupported);
        EXPECT_EQ(r.error, path + ": CMYK images are not taken (grey, RGB or RGBA)");
    }
}

// A JPEG with an EXIF orientation reads upright, for each of the eight
// values and both byte orders: pixel (x, y) of the picture is the stored
// pixel the orientation puts there.
TEST(ImageFiles, APhotographReadsTheWayItsFileSaysItIsSeen) {
    TempFolder folder;
    const int w = 6, h = 4;
    const std::string stored = folder.file("stored.jpg");
    QImageWriter writer(QString::fromStdString(stored), "jpeg");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(patternImage(w, h, QImage::Format_RGB888, 12)));
    const ReadResult plain = readPicture(QString::fromStdString(stored), 0);
    ASSERT_EQ(plain.status, ReadStatus::Ok) << plain.error;
    struct Case {
        int orientation;
        bool bigEndian;
        const char* name;
        bool turned;  // width and height swap
        // The stored pixel shown at (x, y).
        std::function<QPoint(int x, int y)> from;
    };
    const Case cases[] = {
        {1, true, "as stored", false, [](int x, int y) { return QPoint(x, y); }},
        {2, true, "mirrored", false, [&](int x, int y) { return QPoint(w - 1 - x, y); }},
        {3, true, "turned 180", false, [&](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
        {4, true, "flipped", false, [&](int x, int y) { return QPoint(x, h - 1 - y); }},
        {5, true, "transposed", true, [](int x, int y) { return QPoint(y, x); }},
        {6, true, "turned 90 clockwise", true, [&](int x, int y) { return QPoint(y, h - 1 - x); }},
        {6, false, "turned 90 clockwise, little-endian", true, [&](int x, int y) { return QPoint(y, h - 1 - x); }},
        {7, true, "transversed", true, [&](int x, int y) { return QPoint(w - 1 - y, h - 1 - x); }},
        {8, true, "turned 90 anticlockwise", true, [&](int x, int y) { return QPoint(w - 1 - y, x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("tagged.jpg");
        writeFile(path, withExifOrientation(readFile(stored), c.orientation, c.bigEndian));
        const ReadResult r = readPicture(QString::fromStdString(path), 0);
        ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
        ASSERT_EQ(r.picture.image.width, c.turned ? h : w);
        ASSERT_EQ(r.picture.image.height, c.turned ? w : h);
        int differing = 0;
        for (int y = 0; y < r.picture.image.height; ++y)
            for (int x = 0; x < r.picture.image.width; ++x)
                for (int p = 0; p < 3; ++p) {
                    const QPoint s = c.from(x, y);
                    differing += r.picture.image.value(p, x, y) != plain.picture.image.value(p, s.x(), s.y());
                }
        EXPECT_EQ(differing, 0);
    }
}

// A plain JPEG decoded straight into the planes holds, at 8 and 16 bits,
// the samples and resolution Qt's reader gives for the file: grey and
// colour, baseline and progressive, subsampled and not, each density unit
// (none, per inch, per centimetre) and the demo's photograph. What the
// decoder complains about, and kinds it does not take, are left to Qt.
TEST(ImageFiles, APlainJpegReadsToTheSamplesQtsReaderGives) {
    TempFolder folder;
    // The JFIF header Qt's writer puts first, with another density.
    const auto withDensity = [](std::string bytes, int unit, int x, int y) {
        if (bytes.size() > 18 && bytes.compare(2, 2, "\xFF\xE0") == 0 && bytes.compare(6, 5, std::string("JFIF\0", 5)) == 0) {
            bytes[13] = char(unit);
            bytes[14] = char(x >> 8);
            bytes[15] = char(x & 0xFF);
            bytes[16] = char(y >> 8);
            bytes[17] = char(y & 0xFF);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        QImage::Format format;
        int quality;
        bool progressive;
        int unit, x, y;  // unit -1: as Qt writes it
    };
    const Case cases[] = {
        {"colour", QImage::Format_RGB888, 75, false, -1, 0, 0},
        {"colour at quality 100", QImage::Format_RGB888, 100, false, -1, 0, 0},
        {"progressive colour", QImage::Format_RGB888, 90, true, -1, 0, 0},
        {"grey", QImage::Format_Grayscale8, 80, false, -1, 0, 0},
        {"progressive grey", QImage::Format_Grayscale8, 80, true, -1, 0, 0},
        {"no density", QImage::Format_RGB888, 75, false, 0, 1, 1},
        {"300 per inch", QImage::Format_RGB888, 75, false, 1, 300, 299},
        {"118 per centimetre", QImage::Format_RGB888, 75, false, 2, 118, 40},
        {"zero per inch", QImage::Format_RGB888, 75, false, 1, 0, 0},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases) {
        QImage image = patternImage(61, 37, c.format, 9);
        // Smooth enough that the quality and the subsampling matter.
        for (int y = 0; y < image.height(); ++y)
            for (int i = 0; i < image.bytesPerLine(); ++i)
                image.scanLine(y)[i] = uchar((image.scanLine(y)[i] & 31) + 3 * (i / 3) + 2 * y);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(3937);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(c.quality);
        writer.setProgressiveScanWrite(c.progressive);
        ASSERT_TRUE(writer.write(image)) << c.name;
        std::string bytes = buffer.data().toStdString();
        if (c.unit >= 0)
            bytes = withDensity(bytes, c.unit, c.x, c.y);
        const std::string path = folder.file(std::string("plain-") + std::to_string(files.size()) + ".jpg");
        writeFile(path, bytes);
        files.emplace_back(c.name, path);
    }
    const std::string photo = "/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg";
    if (QFileInfo(QString::fromStdString(photo)).isFile())
        files.emplace_back("the demo's photograph", photo);
    for (const auto& [name, path] : files)
        for (const int depth : {0, 8, 16}) {
            SCOPED_TRACE(name + " at depth " + std::to_string(depth));
            const QString file = QString::fromStdString(path);
            QImageReader reader(file);
            const QImage decoded = reader.read();
            ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
            const HostPicture qt = pictureFromImage(decoded, depth);
            HostPicture ours;
            ASSERT_TRUE(readJpegPlanes(file, depth, ours));
            EXPECT_EQ(ours.kind, qt.kind);
            EXPECT_EQ(ours.depth, qt.depth);
            EXPECT_EQ(ours.dotsPerMeterX, qt.dotsPerMeterX);
            EXPECT_EQ(ours.dotsPerMeterY, qt.dotsPerMeterY);
            ASSERT_EQ(ours.image.width, qt.image.width);
            ASSERT_EQ(ours.image.height, qt.image.height);
            ASSERT_EQ(ours.image.planes, qt.image.planes);
            EXPECT_TRUE(ours.image.bytes == qt.image.bytes);
            // And through the host's reading, with the file's colour.
            const ReadResult r = readPicture(file, depth);
            ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
            EXPECT_TRUE(r.picture.image.bytes == qt.image.bytes);
        }

    // Left to Qt: a file cut short (the decoder only warns), a size beyond
    // the host's (refused before anything is allocated for it), four
    // components, a PNG, a folder.
    const std::string whole = readFile(files.front().second);
    struct Refused {
        const char* name;
        std::string bytes;
    };
    const Refused refused[] = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"wider than the host takes", withAnnouncedSize(whole, 30001, 37)},
        {"CMYK", handWrittenJpeg(4, 0)},
        {"not a JPEG", "\x89PNG\r\n\x1a\n and no more"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("refused.jpg");
        writeFile(path, c.bytes);
        HostPicture p;
        EXPECT_FALSE(readJpegPlanes(QString::fromStdString(path), 8, p));
        EXPECT_TRUE(p.image.bytes.empty());
    }
    HostPicture p;
    EXPECT_FALSE(readJpegPlanes(QString::fromStdString(folder.path()), 8, p));
}

// The output carries the input's own colour information and nothing Qt
// made of it: no profile where the input had none (Qt takes a gAMA chunk,
// also a grey image's, for an RGB colour space), a gAMA, cHRM or sRGB chunk
// as it came, an ICC profile byte for byte with its name; and the output
// reads without a word from libpng. In both PNG packings, at 8 and 16 bits;
// a TIFF gets the profile alone.
TEST(ImageFiles, TheOutputCarriesTheInputsOwnColourInformation) {
    TempFolder folder;
    auto be32 = [](unsigned v) { return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)}; };
    const std::string gama = pngGammaChunk();
    std::string primaries;  // sRGB's white point and primaries
    for (unsigned v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        primaries += be32(v);
    const std::string chrm = pngChunk("cHRM", primaries);
    const std::string srgb = pngChunk("sRGB", std::string(1, '\0'));
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    const std::string iccp = pngProfileChunk("Adobe RGB test", adobe.toStdString());
    struct Case {
        const char* name;
        QImage::Format format;
        std::string chunks;
    };
    const Case cases[] = {
        {"grey", QImage::Format_Grayscale8, ""},
        {"grey gAMA", QImage::Format_Grayscale8, gama},
        {"grey16 gAMA", QImage::Format_Grayscale16, gama},
        {"rgb gAMA cHRM", QImage::Format_RGB888, gama + chrm},
        {"rgb16 gAMA", QImage::Format_RGBX64, gama},
        {"rgb sRGB", QImage::Format_RGB888, srgb + gama + chrm},
        {"rgb iCCP", QImage::Format_RGB888, iccp},
        {"rgb16 iCCP", QImage::Format_RGBX64, iccp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = folder.file("plain.png");
        ASSERT_TRUE(patternImage(9, 5, c.format, 2).save(QString::fromStdString(plain), "png"));
        const std::string in = folder.file("in.png");
        writeFile(in, withPngChunks(readFile(plain), c.chunks));
        const std::vector<std::string> carried = pngColourLines(readFile(in));
        ASSERT_EQ(carried.empty(), c.chunks.empty());
        ASSERT_EQ(messagesReading(in), "");
        const ReadResult r = readPicture(QString::fromStdString(in), 0);
        ASSERT_EQ(r.status, ReadStatus::Ok) << r.error;
        for (const Compression compression : {Compression::Fast, Compression::Small}) {
            SCOPED_TRACE(compression == Compression::Fast ? "fast" : "small");
            const std::string out = folder.file("out.png");
            std::string error;
            ASSERT_TRUE(writePicture(r.picture, QString::fromStdString(out), "png", error, compression)) << error;
            EXPECT_EQ(pngColourLines(readFile(out)), carried);
            EXPECT_EQ(messagesReading(out), "");
        }
        const std::string tiff = folder.file("out.tif");
        std::string error;
        ASSERT_TRUE(writePicture(r.picture, QString::fromStdString(tiff), "tiff", error)) << error;
        const QImage back(QString::fromStdString(tiff));
        EXPECT_EQ(back.colorSpace().isValid(), c.chunks == iccp);
        if (c.chunks == iccp) {
            EXPECT_EQ(back.colorSpace().iccProfile(), adobe);
        }
    }
}

TEST(ImageFiles, OutputFormatFollowsTheExtension) {
    EXPECT_EQ(outputFormat("a/b.png"), "png");
    EXPECT_EQ(outputFormat("b.PNG"), "png");
    EXPECT_EQ(outputFormat("b.tif"), "tiff");
    EXPECT_EQ(outputFormat("b.TIFF"), "tiff");
    EXPECT_EQ(outputFormat("b.jpg"), "");
    EXPECT_EQ(outputFormat("png"), "");
}

} // namespace

// Both packings give back every sample; fast leaves TIFF unpacked (at least
// the raw samples' size) and small packs both formats tighter than fast.
TEST(ImageFiles, FastAndSmallOutputsHoldTheSameSamples) {
    TempFolder folder;
    for (const QImage::Format qt : {QImage::Format_RGB888, QImage::Format_RGBX64}) {
        // Smooth ramps with a little texture: deflate and LZW both find runs.
        QImage image(240, 160, qt);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 270), quint16(y * 400),
                                                             quint16(((x / 8 + y / 8) % 4) * 9000)));
        const HostPicture picture = pictureFromImage(image, 0);
        const std::size_t rawBytes = std::size_t(image.width()) * image.height() * 3 * (picture.depth / 8);
        for (const char* format : {"png", "tiff"}) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(picture.depth) + "-bit");
            ASSERT_TRUE(writesExactly(picture.kind, picture.depth, format));
            qint64 size[2] = {0, 0};
            for (const Compression c : {Compression::Fast, Compression::Small}) {
                const int i = c == Compression::Fast ? 0 : 1;
                const QString out = QString::fromStdString(folder.file(std::string("out") + char('a' + i) + "." + format));
                std::string error;
                ASSERT_TRUE(writePicture(picture, out, format, error, c)) << error;
                const ReadResult back = readPicture(out, 0);
                ASSERT_EQ(back.status, ReadStatus::Ok) << back.error;
                EXPECT_EQ(back.picture.depth, picture.depth);
                EXPECT_EQ(back.picture.image.bytes, picture.image.bytes);
                size[i] = QFileInfo(out).size();
            }
            EXPECT_LT(size[1], size[0]);
            if (std::string(format) == "tiff") {
                EXPECT_GE(std::size_t(size[0]), rawBytes);
            }
        }
    }
}

namespace {

struct WriteCase {
    const char* name;
    const char* format;
    Compression compression;
};

const WriteCase kWrites[] = {
    {"png fast", "png", Compression::Fast},
    {"png small", "png", Compression::Small},
    {"tiff unpacked", "tiff", Compression::Fast},
    {"tiff lzw", "tiff", Compression::Small},
};

HostPicture noisePicture(int w, int h) {
    return pictureFromImage(patternImage(w, h, QImage::Format_RGB888, 5), 0);
}

} // namespace

// A disk that fills up at any byte of the file fails the write: no encoder's
// lost error lets a short file pass (Qt's TIFF writer reports none for its
// last strip).
TEST(ImageFiles, AWriteCutShortAtAnyByteFails) {
    TempFolder folder;
    const HostPicture picture = noisePicture(61, 47);
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const QString out = QString::fromStdString(folder.file("out"));
        std::string error;
        ASSERT_TRUE(writePicture(picture, out, c.format, error, c.compression)) << error;
        const qint64 whole = QFileInfo(out).size();
        ASSERT_GT(whole, 16);
        for (const qint64 cut : {qint64(0), qint64(1), qint64(8), whole / 3, whole / 2, whole - 200, whole - 8,
                                 whole - 1}) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole));
            WriteControl control;
            control.failAfterBytes = cut;
            error.clear();
            EXPECT_FALSE(writePicture(picture, out, c.format, error, c.compression, &control));
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(control.stopped);
        }
        WriteControl roomy;
        roomy.failAfterBytes = whole;
        EXPECT_TRUE(writePicture(picture, out, c.format, error, c.compression, &roomy)) << error;
    }
}

// The same on a real full disk (a small tmpfs): the output does not fit.
TEST(ImageFiles, AWriteOntoAFullDiskFails) {
    ZelvoTest::SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Noise packs to no less than its raw 76,800 bytes in either format.
    const HostPicture picture = noisePicture(160, 160);
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const QString out = QString::fromStdString(disk.file("out"));
        std::string error;
        EXPECT_FALSE(writePicture(picture, out, c.format, error, c.compression));
        EXPECT_NE(error, "");
        QFile::remove(out);
    }
}

// A stop ends the write at the encoder's next block: nothing more reaches
// the file, and the write fails as stopped.
TEST(ImageFiles, AStopEndsTheWriteAtTheNextBlock) {
    TempFolder folder;
    const HostPicture picture = noisePicture(300, 200);
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const QString out = QString::fromStdString(folder.file("out"));
        int asked = 0;
        qint64 sizeWhenStopped = -1;
        WriteControl control;
        control.stop = [&] {
            if (++asked < 3)
                return false;
            if (sizeWhenStopped < 0)
                sizeWhenStopped = QFileInfo(out).size();
            return true;
        };
        std::string error;
        EXPECT_FALSE(writePicture(picture, out, c.format, error, c.compression, &control));
        EXPECT_TRUE(control.stopped);
        EXPECT_EQ(asked, 3) << "asked again after the stop";
        EXPECT_EQ(QFileInfo(out).size(), sizeWhenStopped);
    }
}

// A stop in the middle of a long write ends it promptly with every writer:
// the encoder's next block fails at once (Qt's PNG and TIFF writers), the
// banded PNG packs no further band, and the reading back stops as well. The
// stop comes a fifth of a second in; what follows it may take a little
// under load, never the rest of the image.
TEST(ImageFiles, AStopInTheMiddleOfALongWriteEndsItWithinASecond) {
    TempFolder folder;
    const HostPicture picture = noisePicture(5000, 4000);
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const QString out = QString::fromStdString(folder.file("out"));
        using Clock = std::chrono::steady_clock;
        const Clock::time_point stopAt = Clock::now() + std::chrono::milliseconds(200);
        WriteControl control;
        control.stop = [stopAt] { return Clock::now() >= stopAt; };
        std::string error;
        const bool written = writePicture(picture, out, c.format, error, c.compression, &control);
        const double after = std::chrono::duration<double>(Clock::now() - stopAt).count();
        if (written) {
            // A writer may still finish when its last block was already under
            // way at the stop (under load that block can end a little after
            // it), but then it was never told to stop, and it ends as soon.
            EXPECT_FALSE(control.stopped) << "finished after it was stopped";
            EXPECT_LT(after, 1.0) << "the write went on after the stop";
            continue;
        }
        EXPECT_TRUE(control.stopped) << error;
        EXPECT_LT(after, 1.0) << "the write went on after the stop";
    }
}

// A refusal for memory never prints the need and the limit alike: the
// figures get as many decimals as part them, or come in bytes.
TEST(InputLimits, ARefusalNeverPrintsTwoEqualFigures) {
    const std::uint64_t G = std::uint64_t(1) << 30;
    const std::uint64_t M = std::uint64_t(1) << 20;
    struct Case {
        std::uint64_t need, limit;
        const char* needText;
        const char* limitText;
    };
    const Case cases[] = {
        {G * 2 + G / 30, G * 2, "2.03 GiB", "2.00 GiB"},
        {G * 2 + 1000, G * 2, "2147484648 bytes", "2147483648 bytes"},
        {G * 12 + G * 6 / 10, G * 2, "12.6 GiB", "2.0 GiB"},
        {M * 300, M * 200, "300 MiB", "200 MiB"},
        {M * 300 + M / 2, M * 300, "300.5 MiB", "300.0 MiB"},
        {61440, 61439, "61440 bytes", "61439 bytes"},
        {G + M * 100, M * 900, "1.1 GiB", "0.9 GiB"},
    };
    for (const Case& c : cases) {
        const auto [need, limit] = byteTexts(c.need, c.limit);
        EXPECT_EQ(need, c.needText);
        EXPECT_EQ(limit, c.limitText);
    }
    // Through the refusal: a 64x64 RGB JPEG needs 61440 bytes.
    TempFolder folder;
    const std::string small = folder.file("small.jpg");
    ASSERT_TRUE(QImageWriter(QString::fromStdString(small), "jpeg").write(patternImage(64, 64, QImage::Format_RGB888, 4)));
    PixelBudget budget;
    budget.memory = MemoryLimit{5 * 12288 - 1, "the test's limit"};
    const ReadResult r = readPicture(QString::fromStdString(small), 0, budget);
    EXPECT_EQ(r.status, ReadStatus::Unsupported);
    EXPECT_NE(r.error.find("need about 61440 bytes for the run, more than the 61439 bytes the host may use"),
              std::string::npos)
        << r.error;
}

// The worker's need for the mode is weighed as well: a limit that admits
// the host but not the worker refuses the run before anything is decoded,
// with the worker's figure and the limit, whichever limit it is (the
// physical memory's half, the address space, the cgroup both share).
TEST(ImageFiles, TheWorkersNeedForTheModeIsWeighedToo) {
    TempFolder folder;
    const std::string path = folder.file("in.png");
    ASSERT_TRUE(QImageWriter(QString::fromStdString(path), "png").write(patternImage(1000, 800, QImage::Format_RGB888, 6)));
    const std::uint64_t pixels = 800000;
    const std::uint64_t host = runBytes(pixels, 4, 3, 1);
    for (const int mode : {1, 2, 3, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::uint64_t holds = workerBytes(pixels, mode, 1, false);
        const std::uint64_t maps = workerBytes(pixels, mode, 1, true);
        EXPECT_GT(holds, host) << "the worker holds more than the host";
        EXPECT_GE(maps, holds);
        if (mode != 0) {
            EXPECT_LE(holds, workerBytes(pixels, 0, 1, false)) << "an unknown mode weighs the largest";
            EXPECT_LE(holds, workerBytes(pixels, mode, 2, false)) << "16 bits weigh no less than 8";
        }
        struct Case {
            const char* name;
            SystemMemory system;
            const char* source;
        };
        const Case cases[] = {
            {"physical", {2 * (holds - 1), 0, 0}, "half of the physical memory"},
            {"address space", {0, maps - 1, 0}, "the address-space limit (ulimit -v)"},
            {"cgroup", {0, 0, host + holds - 1}, "what the cgroup's memory limit leaves beside the host"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PixelBudget budget;
            budget.memory = MemoryLimit{std::uint64_t(1) << 40, "the test's limit"};
            budget.workerMode = mode;
            budget.system = c.system;
            ReadResult r = readPicture(QString::fromStdString(path), 0, budget);
            EXPECT_EQ(r.status, ReadStatus::Unsupported);
            const std::string modeText = mode == 0 ? "its largest mode" : "mode " + std::to_string(mode);
            EXPECT_NE(r.error.find(path + ": 1000x800 pixels need about "), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(" for the worker in " + modeText), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(std::string(" the worker may use (") + c.source + ")"), std::string::npos)
                << r.error;
            // One byte more, and the worker fits.
            SystemMemory roomy = c.system;
            (roomy.physical ? roomy.physical : roomy.addressSpace ? roomy.addressSpace : roomy.cgroupLeft) +=
                roomy.physical ? 2 : 1;
            budget.system = roomy;
            r = readPicture(QString::fromStdString(path), 0, budget);
            EXPECT_EQ(r.status, ReadStatus::Ok) << r.error;
        }
    }
}

