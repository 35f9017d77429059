#include "pixel/PyramidTransfer.h"
#include "cmm/FakeConverter.h"
#include "RescaleSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ZelvoTest {
namespace {

using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;

const ChannelSet kRGB = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);
const ChannelSet kRGBA = kRGB | ChannelSet::of(kChannelAlpha);

cProfile::ptr_t rgbProfile() {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

class KeepingProvider : public FakeConverterProvider {
public:
    cProcessing::ptr_t createConverter(const cProfile::ptr_t& srcProfile, std::uint32_t srcFormat,
                                       const cProfile::ptr_t& dstProfile, std::uint32_t dstFormat, int intent,
                                       int proofIntent, int flags) override {
        cProcessing::ptr_t p = FakeConverterProvider::createConverter(srcProfile, srcFormat, dstProfile, dstFormat,
                                                                      intent, proofIntent, flags);
        made.push_back(p);
        return p;
    }
    std::vector<cProcessing::ptr_t> made;
};

TEST(PyramidTransfer, MissingAlphaReadsOpaque) {
    struct Row {
        ChannelType type;
        double full;
    };
    for (const Row& r : {Row{kTypeU8, 255.0}, Row{kTypeU16, 65535.0}, Row{kTypeF32, 1.0}}) {
        SCOPED_TRACE(r.type);
        const DataPyramid p(ChannelSet::of(kChannelGray), kTypeU8, QSize(100, 100), cProfile::ptr_t());
        const PixelFormat f(ChannelSet::of(kChannelGray) | ChannelSet::of(kChannelAlpha), r.type);
        std::vector<unsigned char> buf(f.pixelSize() * 4, 0);
        tGetData(p.level(1), IRect(0, 0, 2, 2), buf.data(), 0, f);
        for (int i = 0; i < 4; ++i) {
            double a = 0;
            const unsigned char* c = buf.data() + std::size_t(i) * f.pixelSize() + f.offset(1);
            if (r.type == kTypeU8) a = *c;
            if (r.type == kTypeU16) { std::uint16_t v; std::memcpy(&v, c, 2); a = v; }
            if (r.type == kTypeF32) { float v; std::memcpy(&v, c, 4); a = v; }
            EXPECT_EQ(a, r.full);
        }
    }
}

TEST(PyramidTransfer, ReadPartlyOutsideKeepsPassedStride) {
    DataPyramid p(ChannelSet::of(kChannelGray), kTypeU8, QSize(100, 50), cProfile::ptr_t());
    const DataChannel src = channelFrom<std::uint8_t>(100, 50, [](int x, int y) { return x + 3 * y; });
    copyData(p, {IRect(0, 0, 100, 50)}, src, kChannelGray, IPoint(0, 0));
    const PixelFormat f(ChannelSet::of(kChannelGray), kTypeU8);
    const IRect rect(-2, -1, 3, 2);  // 5 wide, 3 high
    std::vector<std::uint8_t> buf(15, 0xCD);
    tGetData(p, rect, buf.data(), 0, f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const int sx = x - 2, sy = y - 1;
            const int expected = sx >= 0 && sy >= 0 ? sx + 3 * sy : 0xCD;
            EXPECT_EQ(buf[std::size_t(y * 5 + x)], expected) << x << "," << y;
        }
}

TEST(PyramidTransfer, MatchingPlaneHandsOverItsObjects) {
    DataPyramid p(kRGBA, kTypeU8, QSize(130, 70), cProfile::ptr_t());
    p.emitUpdated();
    PixelPlane plane(kRGBA, kTypeU8, QSize(130, 70));
    const std::uint8_t v = 77;
    plane.channelForWrite(kChannelRed)->fill(plane.rect(), &v);
    QSignalSpy updated(&p, &DataPyramid::Updated);
    copyData(p, plane, kRGBA, plane.rect(), IPoint(0, 0));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(p.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelRed), plane.channel(kChannelRed));

    // One channel more in the plane: pixels are copied and nothing is announced.
    PixelPlane wider(kRGBA | ChannelSet::of(kChannelMask), kTypeU8, QSize(130, 70));
    wider.channelForWrite(kChannelGreen)->fill(wider.rect(), &v);
    copyData(p, wider, kRGBA, wider.rect(), IPoint(0, 0));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_NE(p.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelGreen), wider.channel(kChannelGreen));
    EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelGreen), 129, 69), 77);
    EXPECT_FALSE(p.changedRegion().isEmpty());
    p.emitUpdated();
    p.emitUpdated();
    EXPECT_EQ(updated.count(), 2);
}

TEST(PyramidTransfer, FillConvertsTheComponent) {
    DataPyramid p(ChannelSet::of(kChannelGray), kTypeF32, QSize(80, 80), cProfile::ptr_t());
    const std::uint8_t full = 255;
    fillData(p, {IRect(0, 0, 10, 10)}, &full, PixelFormat(ChannelSet::of(kChannelGray), kTypeU8));
    EXPECT_EQ(at<float>(*p.channelForRead(kChannelGray), 5, 5), 1.0f);
    fillData(p, {IRect(0, 0, 5, 5)}, nullptr, PixelFormat(ChannelSet::of(kChannelGray), kTypeU8));
    EXPECT_EQ(at<float>(*p.channelForRead(kChannelGray), 4, 4), 0.0f);
    EXPECT_EQ(at<float>(*p.channelForRead(kChannelGray), 5, 5), 1.0f);
}

TEST(PyramidTransfer, ExpandPaletteOfUniformTile) {
    DataPalette::Color colours[8] = {0, 1, 2, 3, 4, 5, 6, 0xFF123456u};
    DataPyramid p(DataPalette::ptr_t(new DataPalette(colours, 8)), QSize(100, 100), cProfile::ptr_t());
    const std::uint8_t seven = 7;
    fillData(p, {IRect(0, 0, 100, 100)}, &seven, PixelFormat(ChannelSet::of(kChannelIndexed), kTypeU8));
    std::vector<std::uint32_t> buf(50 * 50, 0);
    expandPalette(p.level(1), IRect(0, 0, 50, 50), buf.data(), 0, *p.palette());
    for (std::uint32_t c : buf)
        ASSERT_EQ(c, 0xFF123456u);

    // A level without Indexed: nothing is written.
    const DataPyramid gray(kTypeU8, QSize(10, 10));
    std::vector<std::uint32_t> untouched(4, 9);
    expandPalette(gray.level(0), IRect(0, 0, 2, 2), untouched.data(), 0, *p.palette());
    EXPECT_EQ(untouched, std::vector<std::uint32_t>(4, 9));
}

TEST(PyramidTransfer, ColourCopies) {
    KeepingProvider provider;
    ScopedProvider scope(&provider);
    const cProfile::ptr_t profile = rgbProfile();
    PixelPlane src(kRGBA, kTypeU8, QSize(100, 100), profile);
    for (ChannelId id : kRGBA) {
        const std::uint8_t v = std::uint8_t(10 * id);
        src.channelForWrite(id)->fill(IRect(0, 0, 100, 100), &v);
    }
    const std::uint8_t odd = 3;
    src.channelForWrite(kChannelRed)->fill(IRect(0, 0, 1, 1), &odd);
    {
        SCOPED_TRACE("same profile object: plain copies");
        DataPyramid p(kRGBA, kTypeU8, QSize(100, 100), profile);
        convertData(p, src, IRect(0, 0, 100, 100), IPoint(0, 0));
        EXPECT_TRUE(provider.made.empty());
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelRed), 0, 0), 3);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelBlue), 50, 50), 40);
    }
    {
        SCOPED_TRACE("other profile: colours converted, Alpha copied");
        DataPyramid p(kRGBA, kTypeU8, QSize(120, 120), rgbProfile());
        convertData(p, src, IRect(0, 0, 100, 100), IPoint(10, 10));
        ASSERT_EQ(provider.made.size(), 1u);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelRed), 10, 10), 255 - 3);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelGreen), 109, 109), 255 - 30);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelAlpha), 50, 50), 130);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelAlpha), 5, 5), 0);
    }
    {
        SCOPED_TRACE("uniform tile: one pixel converted");
        PixelPlane flat(kRGB, kTypeU8, QSize(64, 64), profile);
        DataPyramid p(kRGB, kTypeU8, QSize(64, 64), rgbProfile());
        convertData(p, flat, IRect(0, 0, 64, 64), IPoint(0, 0));
        auto& fake = static_cast<FakeConverter&>(*provider.made.back());
        EXPECT_EQ(fake.calls.load(), 1);
        EXPECT_EQ(fake.lastCount.load(), 1u);
        EXPECT_EQ(at<std::uint8_t>(*p.channelForRead(kChannelBlue), 63, 63), 255);
    }
    {
        SCOPED_TRACE("from a pyramid into a plane");
        DataPyramid p(kRGBA, kTypeU8, QSize(100, 100), profile);
        copyData(p, src, kRGBA, IRect(0, 0, 100, 100), IPoint(1, 0));  // not the sharing shortcut
        PixelPlane dst(kRGBA, kTypeU8, QSize(100, 100), rgbProfile());
        convertData(dst, p, IRect(0, 0, 100, 100), IPoint(0, 0));
        EXPECT_EQ(at<std::uint8_t>(*dst.channel(kChannelRed), 1, 0), 255 - 3);
        EXPECT_EQ(at<std::uint8_t>(*dst.channel(kChannelAlpha), 1, 0), 130);
    }
}

TEST(PyramidTransfer, CopyBetweenPyramids) {
    DataPyramid a(kRGBA, kTypeU8, QSize(200, 100), cProfile::ptr_t());
    DataPyramid b(kRGBA, kTypeU8, QSize(200, 100), cProfile::ptr_t());
    const std::uint8_t v[4] = {99, 99, 99, 0};
    fillData(a, {IRect(0, 0, 200, 100)}, v, PixelFormat(kRGBA, kTypeU8));
    QSignalSpy updated(&b, &DataPyramid::Updated);
    copyData(b, a, kRGB, IRect(0, 0, 50, 50), IPoint(150, 50));
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(at<std::uint8_t>(*b.channelForRead(kChannelRed), 199, 99), 99);
    EXPECT_EQ(at<std::uint8_t>(*b.channelForRead(kChannelAlpha), 199, 99), 0);
    b.emitUpdated();
    copyData(b, a, kRGBA, IRect(0, 0, 200, 100), IPoint(0, 0));  // whole: shares a's objects
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(b.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelAlpha),
              a.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelAlpha));
}

} // namespace
} // namespace ZelvoTest
