#include "pixel/PlaneCopy.h"

#include "cmm/Profile.h"
#include "pixel/ChannelRegion.h"
#include "pixel/DataChannel.h"
#include "pixel/DataPalette.h"
#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"
#include "support/ChannelSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::at;

namespace {

constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kAlphaBit = 1u << kChannelAlpha;

using Bytes = std::vector<std::uint8_t>;

// A u8 channel as a packed buffer.
Bytes contents(const DataChannel& c) {
    Bytes b(std::size_t(c.width()) * c.height());
    getData(c, c.rect(), b.data(), std::uint32_t(c.width()));
    return b;
}

void fillRandom(DataChannel& c, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(std::size_t(c.width()) * c.height());
    for (auto& x : b)
        x = std::uint8_t(rng());
    setData(c, c.rect(), b.data(), std::uint32_t(c.width()));
}

// Random content in every channel of a u8 plane.
void fillRandom(PixelPlane& p, unsigned seed) {
    for (ChannelId id : p.channelMask())
        fillRandom(*p.channelForWrite(id), seed + id);
}

CMM::cProfile::ptr_t rgbProfile() {
    CMM::cProfile::ptr_t p(new CMM::cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

// The expected destination after copying: every destination pixel d whose
// source pixel d - offset lies inside src and whose d lies inside area takes
// the source value; the others keep theirs.
Bytes expectedCopy(const Bytes& dstBefore, int dw, int dh, const Bytes& src, int sw, int sh, const IRect& area,
                   const IPoint& offset) {
    Bytes out = dstBefore;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const int sx = x - offset.x, sy = y - offset.y;
            if (area.contains(x, y) && sx >= 0 && sy >= 0 && sx < sw && sy < sh)
                out[std::size_t(y) * dw + x] = src[std::size_t(sy) * sw + sx];
        }
    }
    return out;
}

} // namespace

TEST(PlaneCopy, WholePlaneOfSameLayoutSharesChannelObjects) {
    const CMM::cProfile::ptr_t profile = rgbProfile();
    PixelPlane src(kRGB, kTypeU8, QSize(100, 70), profile);
    src.setPalette(DataPalette::ptr_t(new DataPalette));
    fillRandom(src, 1);

    // The single-rectangle copy and both region copies with one whole rectangle.
    for (int form = 0; form < 3; ++form) {
        PixelPlane dst(kRGB, kTypeU8, QSize(100, 70), profile);
        dst.setPalette(DataPalette::ptr_t(new DataPalette));
        const std::uint32_t tag = dst.tag();
        const Detail::RectRegion whole(src.rect());
        if (form == 0)
            copyData(dst, src, kRGB, src.rect(), IPoint(0, 0));
        else if (form == 1)
            copyData(dst, src, kRGB, whole, IPoint(0, 0));
        else
            copyData(dst, whole, src, kRGB, IPoint(0, 0));
        for (ChannelId id : ChannelSet(kRGB))
            EXPECT_EQ(dst.channel(id), src.channel(id)) << "form " << form << " id " << id;
        EXPECT_EQ(dst.palette(), src.palette()) << "form " << form;
        EXPECT_EQ(dst.tag(), tag);
    }
}

TEST(PlaneCopy, OtherLayoutsCopyChannelByChannel) {
    struct Case {
        const char* name;
        std::uint32_t dstMask;
        ChannelType dstType;
        bool sameProfile;
        bool dstPalette;
        std::uint32_t copyMask;
    };
    const Case cases[] = {
        {"extra Alpha in the destination", kRGB | kAlphaBit, kTypeU8, true, false, kRGB},
        {"another profile object", kRGB, kTypeU8, false, false, kRGB},
        {"another common type", kRGB, kTypeU16, true, false, kRGB},
        {"palette on one side only", kRGB, kTypeU8, true, true, kRGB},
        {"mask narrower than the channels", kRGB, kTypeU8, true, false, kRGB & ~(1u << kChannelBlue)},
    };
    const CMM::cProfile::ptr_t profile = rgbProfile();
    PixelPlane src(kRGB, kTypeU8, QSize(100, 70), profile);
    fillRandom(src, 7);
    for (const Case& c : cases) {
        PixelPlane dst(ChannelSet(c.dstMask), c.dstType, QSize(100, 70), c.sameProfile ? profile : rgbProfile());
        if (c.dstPalette)
            dst.setPalette(DataPalette::ptr_t(new DataPalette));
        copyData(dst, src, c.copyMask, src.rect(), IPoint(0, 0));
        for (ChannelId id : ChannelSet(kRGB)) {
            EXPECT_NE(dst.channel(id), src.channel(id)) << c.name;
            EXPECT_EQ(dst.channelType(id), c.dstType) << c.name;
            const bool copied = ChannelSet(c.copyMask).contains(id);
            for (int y = 0; y < 70; y += 23) {
                for (int x = 0; x < 100; x += 11) {
                    const int s = at<std::uint8_t>(*src.channel(id), x, y);
                    const int d = c.dstType == kTypeU8 ? at<std::uint8_t>(*dst.channel(id), x, y)
                                                       : at<std::uint16_t>(*dst.channel(id), x, y) / 257;
                    EXPECT_EQ(d, copied ? s : 0) << c.name << " id " << id << " at " << x << "," << y;
                }
            }
        }
        if (c.dstMask & kAlphaBit) {
            Bytes zero(100 * 70, 0);
            EXPECT_EQ(contents(*dst.channel(kChannelAlpha)), zero) << c.name;
        }
    }

    // A destination without one of the mask's channels gets nothing for it.
    PixelPlane rg(ChannelSet((1u << kChannelRed) | (1u << kChannelGreen)), kTypeU8, QSize(100, 70), profile);
    copyData(rg, src, kRGB, src.rect(), IPoint(0, 0));
    EXPECT_FALSE(rg.hasChannel(kChannelBlue));
    EXPECT_EQ(contents(*rg.channel(kChannelGreen)), contents(*src.channel(kChannelGreen)));
}

TEST(PlaneCopy, PartlyOutsideDestinationGetsOnlyTheOverlap) {
    PixelPlane src(kRGB, kTypeU8, QSize(150, 100));
    fillRandom(src, 3);
    struct Case {
        IRect srcRect;
        IPoint dstPos;
    };
    const Case cases[] = {
        {IRect(10, 10, 140, 90), IPoint(-20, 30)},
        {IRect(0, 0, 150, 100), IPoint(70, -45)},
        {IRect(5, 64, 69, 100), IPoint(100, 90)},
        {IRect(-30, -30, 40, 40), IPoint(0, 0)},
        {IRect(0, 0, 10, 10), IPoint(200, 0)},
    };
    for (const Case& c : cases) {
        PixelPlane dst(kRGB, kTypeU8, QSize(128, 96));
        fillRandom(dst, 11);
        PixelPlane before(dst);
        copyData(dst, src, kRGB, c.srcRect, c.dstPos);
        const IPoint offset = c.dstPos - IPoint(c.srcRect.left, c.srcRect.top);
        const IRect area = c.srcRect.translated(offset.x, offset.y);
        for (ChannelId id : ChannelSet(kRGB)) {
            const Bytes want = expectedCopy(contents(*before.channel(id)), 128, 96, contents(*src.channel(id)), 150,
                                            100, area, offset);
            EXPECT_EQ(contents(*dst.channel(id)), want) << c.srcRect << " to " << c.dstPos << " id " << id;
        }
    }
}

TEST(PlaneCopy, RegionCopiesInSourceAndDestinationCoordinates) {
    PixelPlane src(ChannelSet::of(kChannelGray), kTypeU8, QSize(20, 20));
    fillRandom(src, 5);
    const Bytes srcBytes = contents(*src.channel(kChannelGray));
    const Detail::RectRegion rects(IRect(0, 0, 5, 5));
    const Bytes zero(20 * 20, 0);

    // Source coordinates: source (0, 0, 5, 5) lands at (10, 0, 15, 5).
    PixelPlane a(ChannelSet::of(kChannelGray), kTypeU8, QSize(20, 20));
    copyData(a, src, ChannelSet::of(kChannelGray), rects, IPoint(10, 0));
    EXPECT_EQ(contents(*a.channel(kChannelGray)), expectedCopy(zero, 20, 20, srcBytes, 20, 20, IRect(10, 0, 15, 5),
                                                               IPoint(10, 0)));

    // Destination coordinates: source (-10, 0, -5, 5) is clipped away.
    PixelPlane b(ChannelSet::of(kChannelGray), kTypeU8, QSize(20, 20));
    const DataChannel* before = b.channel(kChannelGray);
    copyData(b, rects, src, ChannelSet::of(kChannelGray), IPoint(10, 0));
    EXPECT_EQ(contents(*b.channel(kChannelGray)), zero);
    EXPECT_EQ(b.channel(kChannelGray), before);

    // Destination coordinates with offset (-10, 0): source (10, 0, 15, 5) to (0, 0, 5, 5).
    copyData(b, rects, src, ChannelSet::of(kChannelGray), IPoint(-10, 0));
    EXPECT_EQ(contents(*b.channel(kChannelGray)), expectedCopy(zero, 20, 20, srcBytes, 20, 20, IRect(0, 0, 5, 5),
                                                               IPoint(-10, 0)));

    // Several rectangles, one of them partly outside the destination.
    Detail::RectRegion many;
    many.add(IRect(2, 2, 6, 6));
    many.add(IRect(12, 14, 30, 18));
    PixelPlane c(ChannelSet::of(kChannelGray), kTypeU8, QSize(20, 20));
    copyData(c, src, ChannelSet::of(kChannelGray), many, IPoint(1, 1));
    Bytes want = expectedCopy(zero, 20, 20, srcBytes, 20, 20, IRect(3, 3, 7, 7), IPoint(1, 1));
    want = expectedCopy(want, 20, 20, srcBytes, 20, 20, IRect(13, 15, 31, 19), IPoint(1, 1));
    EXPECT_EQ(contents(*c.channel(kChannelGray)), want);
}

TEST(PlaneCopy, ChannelIntoPlaneAndPlaneIntoChannel) {
    DataChannel ch(30, 30, kTypeU8);
    fillRandom(ch, 9);
    const Bytes chBytes = contents(ch);
    const Bytes zero40(40 * 40, 0);
    Detail::RectRegion rects;
    rects.add(IRect(0, 0, 40, 10));
    rects.add(IRect(30, 30, 40, 40));

    // Into slot Alpha, converted to u16; rectangles in destination coordinates.
    PixelPlane p(ChannelSet::of(kChannelAlpha), kTypeU16, QSize(40, 40));
    copyData(p, rects, ch, kChannelAlpha, IPoint(5, 5));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = (IRect(0, 0, 40, 10).contains(x, y) || IRect(30, 30, 40, 40).contains(x, y)) &&
                                IRect(5, 5, 35, 35).contains(x, y);
            const int want = inside ? chBytes[std::size_t(y - 5) * 30 + (x - 5)] * 257 : 0;
            ASSERT_EQ(at<std::uint16_t>(*p.channel(kChannelAlpha), x, y), want) << x << "," << y;
        }
    }
    // An absent slot is not created.
    copyData(p, rects, ch, kChannelMask, IPoint(0, 0));
    EXPECT_FALSE(p.hasChannel(kChannelMask));

    // From slot Gray of a plane into a channel.
    PixelPlane src(ChannelSet::of(kChannelGray), kTypeU8, QSize(30, 30));
    src.setChannel(kChannelGray, ch);
    DataChannel out(40, 40, kTypeU8);
    copyData(out, rects, src, kChannelGray, IPoint(5, 5));
    Bytes want = expectedCopy(zero40, 40, 40, chBytes, 30, 30, IRect(0, 0, 40, 10), IPoint(5, 5));
    want = expectedCopy(want, 40, 40, chBytes, 30, 30, IRect(30, 30, 40, 40), IPoint(5, 5));
    EXPECT_EQ(contents(out), want);
    DataChannel untouched(40, 40, kTypeU8);
    copyData(untouched, rects, src, kChannelRed, IPoint(0, 0));
    EXPECT_EQ(contents(untouched), zero40);
}

TEST(PlaneCopy, ChannelRegionCopiesEachGroupOverItsList) {
    PixelPlane src(ChannelSet(kRGB | kAlphaBit | (1u << kChannelUserType0)), kTypeU8, QSize(16, 16));
    fillRandom(src, 21);
    PixelPlane dst(ChannelSet(kRGB | kAlphaBit | (1u << kChannelUserType0)), kTypeU8, QSize(16, 16));
    ChannelRegion region;
    region.add(ChannelSet(kRGB), IRect(0, 0, 4, 4));
    region.add(ChannelSet(kAlphaBit), IRect(8, 8, 12, 12));
    region.setMask(ChannelSet(kRGB | kAlphaBit | (1u << kChannelUserType0)) & ~ChannelSet::of(kChannelBlue));
    copyData(dst, region, src, IPoint(2, 1));

    const Bytes zero(16 * 16, 0);
    for (ChannelId id : ChannelSet(kRGB | kAlphaBit | (1u << kChannelUserType0))) {
        Bytes want = zero;
        if (id == kChannelRed || id == kChannelGreen)
            want = expectedCopy(zero, 16, 16, contents(*src.channel(id)), 16, 16, IRect(0, 0, 4, 4), IPoint(2, 1));
        else if (id == kChannelAlpha)
            want = expectedCopy(zero, 16, 16, contents(*src.channel(id)), 16, 16, IRect(8, 8, 12, 12), IPoint(2, 1));
        EXPECT_EQ(contents(*dst.channel(id)), want) << "id " << id;
    }
}

TEST(PlaneCopy, OverlappingCopyWithinOnePlaneReadsTheOriginal) {
    PixelPlane p(ChannelSet::of(kChannelGray), kTypeU8, QSize(200, 130));
    fillRandom(p, 13);
    const Bytes before = contents(*p.channel(kChannelGray));
    copyData(p, p, ChannelSet::of(kChannelGray), IRect(0, 0, 150, 100), IPoint(37, 21));
    EXPECT_EQ(contents(*p.channel(kChannelGray)),
              expectedCopy(before, 200, 130, before, 200, 130, IRect(37, 21, 187, 121), IPoint(37, 21)));
}

TEST(PlaneCopy, CopyMakesOnlyTheDestinationChannelPrivate) {
    PixelPlane src(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(src, 17);
    PixelPlane shared(src);
    PixelPlane other(kRGB, kTypeU8, QSize(70, 70));
    fillRandom(other, 19);
    const Bytes red = contents(*src.channel(kChannelRed));
    copyData(shared, other, ChannelSet::of(kChannelRed), IRect(0, 0, 10, 10), IPoint(0, 0));
    EXPECT_NE(shared.channel(kChannelRed), src.channel(kChannelRed));
    EXPECT_EQ(shared.channel(kChannelGreen), src.channel(kChannelGreen));
    EXPECT_EQ(contents(*src.channel(kChannelRed)), red);
}

TEST(PlaneFill, ValuesAreConvertedToEachChannel) {
    PixelPlane p(ChannelSet(1u << kChannelRed), kTypeU16, QSize(100, 100));
    p.setChannelType(kChannelAlpha, kTypeF32);
    // u8 Red at offset 0, a u16 placeholder, u8 Alpha at offset 3, u8 Gray (absent).
    const PixelFormat::Entry pairs[] = {{kChannelRed, kTypeU8},
                                        {0, kTypeU16},
                                        {kChannelAlpha, kTypeU8},
                                        {kChannelGray, kTypeU8},
                                        {PixelFormat::kEndOfList, 0}};
    const PixelFormat format(pairs);
    const std::uint8_t pixel[5] = {0x80, 0x11, 0x22, 255, 9};
    fillData(p, IRect(-10, 60, 200, 70), pixel, format);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 0, 60), 0x80 * 257);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 99, 69), 0x80 * 257);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 50, 70), 0);
    EXPECT_EQ(at<float>(*p.channel(kChannelAlpha), 5, 65), 1.0f);
    EXPECT_EQ(at<float>(*p.channel(kChannelAlpha), 5, 59), 0.0f);
    EXPECT_FALSE(p.hasChannel(kChannelGray));
    EXPECT_FALSE(p.hasChannel(0));
    EXPECT_EQ(p.channelCount(), 2u);

    // A u16 component at an odd offset, and a null pixel writing zeros.
    const PixelFormat::Entry odd[] = {{0, kTypeU8}, {kChannelRed, kTypeU16}, {PixelFormat::kEndOfList, 0}};
    const std::uint8_t oddPixel[3] = {0, 0x34, 0x12};
    fillData(p, IRect(0, 0, 64, 64), oddPixel, PixelFormat(odd));
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 63, 63), 0x1234);
    // The whole tile became one shared uniform tile.
    EXPECT_TRUE(p.channel(kChannelRed)->isTileUniform(0));
    fillData(p, IRect(0, 0, 100, 100), nullptr, format);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 63, 63), 0);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelRed), 99, 69), 0);
    EXPECT_EQ(at<float>(*p.channel(kChannelAlpha), 5, 65), 0.0f);
}

TEST(PlaneFill, FillWritesAPrivateChannel) {
    PixelPlane src(ChannelSet::of(kChannelGray), kTypeU8, QSize(10, 10));
    PixelPlane copy(src);
    const std::uint8_t v = 77;
    fillData(copy, IRect(0, 0, 5, 5), &v, PixelFormat(ChannelSet::of(kChannelGray), kTypeU8));
    EXPECT_NE(copy.channel(kChannelGray), src.channel(kChannelGray));
    EXPECT_EQ(at<std::uint8_t>(*copy.channel(kChannelGray), 4, 4), 77);
    EXPECT_EQ(at<std::uint8_t>(*src.channel(kChannelGray), 4, 4), 0);
}

TEST(PlaneFill, RegionsAreClippedAndChannelRegionsFillPerGroup) {
    PixelPlane p(ChannelSet((1u << kChannelRed) | kAlphaBit | (1u << kChannelUserType0)), kTypeU8, QSize(20, 20));
    const PixelFormat format(ChannelSet((1u << kChannelRed) | kAlphaBit | (1u << kChannelUserType0)), kTypeU8);
    const std::uint8_t pixel[3] = {10, 20, 30};

    Detail::RectRegion rects;
    rects.add(IRect(-5, -5, 2, 2));
    rects.add(IRect(18, 18, 40, 40));
    fillData(p, rects, pixel, format);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(kChannelRed), 1, 1), 10);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(kChannelAlpha), 19, 19), 20);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(kChannelUserType0), 18, 18), 30);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(kChannelRed), 2, 2), 0);

    PixelPlane q(ChannelSet((1u << kChannelRed) | kAlphaBit | (1u << kChannelUserType0)), kTypeU8, QSize(20, 20));
    ChannelRegion region;
    region.add(ChannelSet(kRGB), IRect(0, 0, 5, 5));
    region.add(ChannelSet(kAlphaBit), IRect(10, 10, 25, 25));
    region.setMask(ChannelSet(0));  // the region's mask is not consulted
    fillData(q, region, pixel, format);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(at<std::uint8_t>(*q.channel(kChannelRed), x, y), (x < 5 && y < 5) ? 10 : 0);
            ASSERT_EQ(at<std::uint8_t>(*q.channel(kChannelAlpha), x, y), (x >= 10 && y >= 10) ? 20 : 0);
        }
    }
    const Bytes zero(20 * 20, 0);
    EXPECT_EQ(contents(*q.channel(kChannelUserType0)), zero);
}

TEST(PlaneResize, KeepsOrDropsContent) {
    const CMM::cProfile::ptr_t profile = rgbProfile();
    PixelPlane p(kRGB, kTypeU8, QSize(70, 70), profile);
    p.setChannelType(kChannelAlpha, kTypeF32);
    fillRandom(*p.channelForWrite(kChannelRed), 23);
    const Bytes red = contents(*p.channel(kChannelRed));

    // The same size keeps every channel object.
    const DataChannel* green = p.channel(kChannelGreen);
    p.resize(QSize(70, 70), false);
    EXPECT_EQ(p.channel(kChannelGreen), green);

    // Larger with content: old pixels stay in place; channel objects are new.
    PixelPlane before(p);
    p.resize(QSize(150, 80), true);
    EXPECT_EQ(p.size(), QSize(150, 80));
    EXPECT_EQ(p.tilesPerRow(), 3u);
    EXPECT_EQ(p.tileRows(), 2u);
    EXPECT_EQ(p.channelCount(), 4u);
    EXPECT_EQ(p.commonPixelType(), 0);
    EXPECT_EQ(p.profile(), profile);
    EXPECT_NE(p.channel(kChannelRed), before.channel(kChannelRed));
    EXPECT_EQ(before.channel(kChannelRed)->size(), QSize(70, 70));
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(at<std::uint8_t>(*p.channel(kChannelRed), x, y), red[std::size_t(y) * 70 + x]);
    }
    for (ChannelId id : p.channelMask())
        EXPECT_EQ(p.channel(id)->size(), QSize(150, 80));

    // Smaller without content: zero channels of each old type.
    p.resize(QSize(10, 5), false);
    EXPECT_EQ(p.size(), QSize(10, 5));
    EXPECT_EQ(p.channelType(kChannelRed), kTypeU8);
    EXPECT_EQ(p.channelType(kChannelAlpha), kTypeF32);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(kChannelRed), 9, 4), 0);

    // A channel that already has the new size is kept.
    PixelPlane q(ChannelSet::of(kChannelGray), kTypeU8, QSize(10, 10));
    q.setChannel(kChannelAlpha, DataChannel(20, 20, kTypeU8));
    const DataChannel* alpha = q.channel(kChannelAlpha);
    q.resize(QSize(20, 20), true);
    EXPECT_EQ(q.channel(kChannelAlpha), alpha);
    EXPECT_EQ(q.channel(kChannelGray)->size(), QSize(20, 20));
}

// Destination positions and offsets near the ends of the int range are
// clipped away without signed overflow (the sanitizers abort on one).
TEST(PlaneCopy, ExtremePositionsAreClipped) {
    PixelPlane src(ChannelSet(kRGB), kTypeU8, QSize(100, 10));
    fillRandom(src, 31);
    PixelPlane dst(ChannelSet(kRGB), kTypeU8, QSize(100, 10));
    fillRandom(dst, 32);
    const Bytes before = contents(*dst.channel(kChannelRed));
    copyData(dst, src, ChannelSet(kRGB), src.rect(), IPoint(INT_MAX - 50, 0));
    copyData(dst, src, ChannelSet(kRGB), IRect(INT_MIN, 0, INT_MAX, 10), IPoint(INT_MAX - 5, 0));
    Detail::RectRegion rects;
    rects.add(IRect(0, 0, 100, 10));
    copyData(dst, src, ChannelSet(kRGB), rects, IPoint(INT_MAX - 50, 0));
    copyData(dst, src, ChannelSet(kRGB), rects, IPoint(INT_MIN + 5, 0));
    copyData(dst, rects, src, ChannelSet(kRGB), IPoint(INT_MIN + 5, 0));
    copyData(dst, rects, src, ChannelSet(kRGB), IPoint(INT_MAX - 50, 0));
    EXPECT_EQ(contents(*dst.channel(kChannelRed)), before);

    // A source rectangle starting near INT_MIN still lands where it should.
    copyData(dst, src, ChannelSet(kRGB), IRect(INT_MIN + 1, 0, 30, 10), IPoint(INT_MIN + 1 + 70, 0));
    EXPECT_EQ(contents(*dst.channel(kChannelRed)),
              expectedCopy(before, 100, 10, contents(*src.channel(kChannelRed)), 100, 10, IRect(70, 0, 100, 10),
                           IPoint(70, 0)));
}
