// Plane transfers through the colour engine's own converters: the result of
// convertData is the rows converted one by one.

#include "pixel/ColorTransfer.h"

#include "cmm/CMMInterface.h"
#include "cmm/FakeConverter.h"
#include "cmm/Profile.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

inline void initEngineTestResources() {
    // Q_INIT_RESOURCE declares an external function, so it cannot be expanded inside a namespace
    // such as the anonymous one below.
    Q_INIT_RESOURCE(zelvolib);
}

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using ZelvoTest::ScopedProvider;

namespace {

using Bytes = std::vector<unsigned char>;

ChannelSet setOf(std::initializer_list<ChannelId> ids) {
    ChannelSet s;
    for (ChannelId id : ids)
        s = s | ChannelSet::of(id);
    return s;
}

// Reads one row tightly packed: the rectangle is one pixel high and the stride equals the row's
// length in bytes, 300 for a u16 channel 150 wide.
Bytes rowOf(const DataChannel& c, int y) {
    Bytes b(std::size_t(c.width()) * c.elementSize());
    getData(c, IRect(0, y, c.width(), y + 1), b.data(), std::uint32_t(b.size()));
    return b;
}

} // namespace

TEST(ColorTransferEngine, PlanesConvertAsTheirRowsThroughTheConverter) {
    initEngineTestResources();
    ScopedProvider engine(CMM::engineConverterProvider());
    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
    const ChannelSet rgb = setOf({kChannelRed, kChannelGreen, kChannelBlue});
    // With tiles of 64 pixels this gives three columns and two rows of tiles, the last ones only
    // partly covered, so tile-sized runs differ from the full rows converted below.
    const QSize size(150, 90);

    PixelPlane src(rgb, kTypeU8, size, srgb);
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(31);
    for (ChannelId id : rgb) {
        DataChannel& c = *src.channelForWrite(id);
        Bytes b(std::size_t(size.width()) * size.height());
        for (auto& x : b)
            x = static_cast<unsigned char>(rng());
        setData(c, c.rect(), b.data(), std::uint32_t(size.width()));
        const std::uint8_t v = std::uint8_t(id * 50);  // a uniform tile, converted once and filled
        c.fill(IRect(64, 0, 128, 64), &v);
    }

    struct Case {
        const char* name;
        ChannelSet mask;
        ChannelType type;
        const char* profile;
    };
    // One case widens the samples to two bytes, the other goes from three channels to four, so the
    // output pixel differs from the input pixel in both.
    const Case cases[] = {
        {"Lab u16", setOf({kChannelL, kChannelA, kChannelB}), kTypeU16, "*Lab"},
        {"CMYK u8", setOf({kChannelCyan, kChannelMagenta, kChannelYellow, kChannelBlack}), kTypeU8, "*CMYK"},
    };
    for (const Case& c : cases) {
        const cProfile::ptr_t profile = CMM::builtinProfile(QString::fromLatin1(c.profile));
        ASSERT_TRUE(profile) << c.name;
        PixelPlane dst(c.mask, c.type, size, profile);
        ASSERT_TRUE(convertData(dst, src, src.rect(), IPoint(0, 0))) << c.name;

        const PixelFormat in = src.pixelFormat(rgb), out = dst.pixelFormat(c.mask);
        cProfile::ptr_t s = srgb, d = profile;
        // The three -1 values are intent, proof intent and flags. They must match what convertData
        // asks for, or the reference would be a different conversion.
        const cProcessing::ptr_t converter = createCMMProcessing(in, s, out, d, -1, -1, -1);
        ASSERT_TRUE(converter) << c.name;

        const int w = size.width();
        Bytes row(std::size_t(w) * in.pixelSize()), converted(std::size_t(w) * out.pixelSize());
        for (int y = 0; y < size.height(); ++y) {
            // Interleaves the separate channels into the converter's input layout. Copying single
            // bytes is enough because the source is u8: with 3-byte pixels, the sample at x = 2
            // goes to byte 6 plus the channel's offset.
            for (int i = 0; i < in.count(); ++i) {
                const Bytes samples = rowOf(*src.channel(in.channelId(i)), y);
                for (int x = 0; x < w; ++x)
                    row[std::size_t(x) * in.pixelSize() + in.offset(i)] = samples[std::size_t(x)];
            }
            converter->process(row.data(), converted.data(), std::uint32_t(w));
            for (int o = 0; o < out.count(); ++o) {
                const Bytes got = rowOf(*dst.channel(out.channelId(o)), y);
                // Bytes per sample: 300 / 150 = 2 for u16 and 150 / 150 = 1 for u8. The comparison
                // below is exact, with no tolerance for rounding.
                const std::size_t size1 = got.size() / std::size_t(w);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(std::memcmp(&got[std::size_t(x) * size1],
                                          &converted[std::size_t(x) * out.pixelSize() + out.offset(o)], size1),
                              0)
                        << c.name << " channel " << out.channelId(o) << " at " << x << "," << y;
            }
        }
    }
}
