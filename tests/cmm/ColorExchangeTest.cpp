// Colour values: construction from Lab, QColor and stored pixels, writing
// into pixels with and without the engine, display colours, comparison.

#include "cmm/ColorExchange.h"

#include "cmm/CMMInterface.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/ConverterTestSupport.h"
#include "cmm/FakeConverter.h"
#include "cmm/Managers.h"
#include "cmm/RowConverters.h"
#include "cmm/XFormTestProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::cXForm;
using ZelvoTest::EchoTransform;
using ZelvoTest::ScopedProvider;

namespace {

using u8 = std::uint8_t;

// Ids are given in memory order, one sample of the given type each: {13, 4, 3, 2} with the bytes
// 51, 0, 0, 255 is a pixel whose alpha comes first and whose red comes last.
PixelFormat formatOf(std::initializer_list<ChannelId> ids, ChannelType type) {
    std::vector<ChannelId> v(ids);
    return PixelFormat(v.data(), v.size(), type);
}

// Reads the first n components for comparison with ==, so it suits values that come out exact; the
// tests compare rounded ones one at a time with a tolerance.
std::vector<float> componentsOf(const ColorExchange& c, int n) {
    std::vector<float> v;
    for (int k = 0; k < n; ++k)
        v.push_back(c.component(k));
    return v;
}

// Hands out default converters over an echoing transform and keeps it.
class EchoProvider : public Zelvo::CMM::cConverterProvider {
public:
    // Ignores the profiles, so the tests that use this provider see the pixel formats and the raw
    // numbers handed to a transform, not a colour conversion. Each call replaces echo, and
    // transform() therefore shows the latest converter.
    cProcessing::ptr_t createConverter(const cProfile::ptr_t&, std::uint32_t srcFormat, const cProfile::ptr_t&,
                                       std::uint32_t dstFormat, int, int, int flags) override {
        lastFlags = flags;
        // The pointer is kept here as well as passed to the processing object, so that the
        // recorded input rows can still be read after toPixel has returned.
        echo = cXForm::ptr_t(new EchoTransform(srcFormat, dstFormat));
        return cProcessing::ptr_t(new cDefCMMProcessing(echo));
    }
    // Needs an earlier createConverter call, since echo is null until then. The unchecked cast
    // holds because createConverter stores nothing but an EchoTransform there.
    const EchoTransform& transform() const { return static_cast<const EchoTransform&>(*echo); }
    cXForm::ptr_t echo;
    int lastFlags = 0;
};

} // namespace

TEST(ColorExchange, Constructors) {
    // L* is divided by 100, while a* and b* are shifted by 128 and divided by 255.99609375.
    // Neutral is therefore 128 / 255.99609375 = 0.500008, a little above one half, and the
    // tolerance of 1e-6 is tight enough to tell the two apart.
    const ColorExchange white(CMM::sCIELab{100.0f, 0.0f, 0.0f});
    EXPECT_EQ(white.model(), ColorExchange::ModelLab);
    EXPECT_FLOAT_EQ(white.component(0), 1.0f);
    EXPECT_NEAR(white.component(1), 0.500008f, 1e-6f);
    EXPECT_NEAR(white.component(2), 0.500008f, 1e-6f);
    EXPECT_EQ(white.component(3), 1.0f);
    // The lowest a* and b* give exactly 0: (-128 + 128) / 255.99609375.
    EXPECT_EQ(componentsOf(ColorExchange(CMM::sCIELab{0.0f, -128.0f, -128.0f}), 4),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));

    // Alpha follows the three colour components: 128 / 255 = 0.50196.
    const ColorExchange red(QColor(255, 0, 0, 128));
    EXPECT_EQ(red.model(), ColorExchange::ModelRGB);
    EXPECT_EQ(componentsOf(red, 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(red.component(3), 0.50196f, 1e-5f);

    // The starting values are 0, 0, 0, 1, 0: the 1 stands at index 3 in this four-ink model too,
    // and index 4 starts at 0.
    const ColorExchange fresh(ColorExchange::ModelCMYK);
    EXPECT_EQ(componentsOf(fresh, 5), (std::vector<float>{0, 0, 0, 1, 0}));
    EXPECT_FALSE(fresh.profile());
}

TEST(ColorExchange, FromStoredPixels) {
    // A row lists as many components as its model gives meaning to, and the loop below compares
    // just those.
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<u8> pixel;
        std::uint32_t model, channel;
        std::vector<float> components;
    };
    // Channels absent from the pixel get defaults: missing blue reads as 0, missing alpha as 1.
    // Pixels without colour channels report model 0 and name their channel instead. With Mask and
    // Alpha together the alpha is taken, 51 / 255 = 0.2, whatever their order in memory; channel
    // 17 is reported as 32 and its stored 255 is not taken over.
    const Case cases[] = {
        {"R G B", formatOf({2, 3, 4}, kTypeU8), {255, 128, 0}, 2, 0, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"R G only", formatOf({2, 3}, kTypeU8), {255, 51}, 2, 0, {1.0f, 0.2f, 0.0f, 1.0f}},
        {"A B G R", formatOf({13, 4, 3, 2}, kTypeU8), {51, 0, 0, 255}, 2, 0, {1.0f, 0.0f, 0.0f, 0.2f}},
        {"Gray", formatOf({1}, kTypeU8), {51}, 1, 0, {0.2f, 1.0f}},
        {"Mask", formatOf({14}, kTypeU8), {255}, 0, 14, {1.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
        {"user channel", formatOf({17}, kTypeU8), {255}, 0, 32, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
        {"Mask and Alpha", formatOf({14, 13}, kTypeU8), {255, 51}, 0, 13, {0.2f, 1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const ColorExchange v(c.format, cProfile::ptr_t(), c.pixel.data());
        EXPECT_EQ(v.model(), c.model) << c.name;
        EXPECT_EQ(v.channel(), c.channel) << c.name;
        for (std::size_t k = 0; k < c.components.size(); ++k)
            EXPECT_FLOAT_EQ(v.component(int(k)), c.components[k]) << c.name << " " << k;
    }
    // 16-bit and float pixels.
    const std::uint16_t cmyk[4] = {65535, 0, 32768, 13107};
    // 13107 / 65535 = 0.2 is the fourth ink. Alpha comes after the inks at index 4 and is 1, as
    // the pixel has none.
    const ColorExchange c16(formatOf({5, 6, 7, 8}, kTypeU16), cProfile::ptr_t(), cmyk);
    EXPECT_EQ(c16.model(), ColorExchange::ModelCMYK);
    EXPECT_FLOAT_EQ(c16.component(3), 0.2f);
    EXPECT_EQ(c16.component(4), 1.0f);

    // A pixel of mixed sample types is not read, and that is reported.
    ZelvoTest::CmmCriticals log;
    // The samples take 1 + 2 + 1 bytes, which is the size of the buffer below. The model still
    // follows from the channel ids, but the components keep their starting values, and exactly one
    // message is logged.
    const PixelFormat::Entry mixed[] = {{2, kTypeU8}, {3, kTypeU16}, {4, kTypeU8}, {PixelFormat::kEndOfList, 0}};
    const u8 bytes[4] = {255, 255, 255, 255};
    const ColorExchange m(PixelFormat(mixed), cProfile::ptr_t(), bytes);
    EXPECT_EQ(m.model(), ColorExchange::ModelRGB);
    EXPECT_EQ(componentsOf(m, 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST(ColorExchange, DirectCopiesIntoPixels) {
    // Blue stays at 0 and alpha at 1, their starting values, and the rows below count on both.
    // Green 0.5 is 127.5 in 8 bits and rounds up to 128.
    ColorExchange rgb(ColorExchange::ModelRGB);
    rgb.setComponent(0, 1.0f);
    rgb.setComponent(1, 0.5f);
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<u8> expected;
    };
    const Case cases[] = {
        {"R G B A", formatOf({2, 3, 4, 13}, kTypeU8), {255, 128, 0, 255}},
        {"B G R", formatOf({4, 3, 2}, kTypeU8), {0, 128, 255}},
        {"R G B A Mask", formatOf({2, 3, 4, 13, 14}, kTypeU8), {255, 128, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        // The filler 7 occurs in no expected row, so a byte left unwritten makes the comparison
        // fail.
        std::vector<u8> out(c.expected.size(), 7);
        rgb.toPixel(c.format, cProfile::ptr_t(), out.data());
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // Out-of-range and not-a-number components saturate.
    ColorExchange odd(ColorExchange::ModelRGB);
    // 1.5 is held at the top of the range; not-a-number and -0.5 both become 0. The 16-bit write
    // below follows the same rule with 65535 as its top.
    odd.setComponent(0, 1.5f);
    odd.setComponent(1, std::numeric_limits<float>::quiet_NaN());
    odd.setComponent(2, -0.5f);
    u8 px[3];
    odd.toPixel(formatOf({2, 3, 4}, kTypeU8), cProfile::ptr_t(), px);
    EXPECT_EQ(std::vector<u8>(px, px + 3), (std::vector<u8>{255, 0, 0}));
    std::uint16_t px16[3];
    odd.toPixel(formatOf({2, 3, 4}, kTypeU16), cProfile::ptr_t(), px16);
    EXPECT_EQ(px16[0], 65535);
    EXPECT_EQ(px16[1], 0);

    // A single-channel value.
    const float half = 0.5f;
    // The value belongs to a channel rather than a colour model, so the target format decides
    // where it goes: into gray with an opaque alpha (128, 255), or, where there is no colour
    // channel, into both alpha and mask (128, 128).
    const ColorExchange mask(formatOf({14}, kTypeF32), cProfile::ptr_t(), &half);
    u8 grayAlpha[2], alphaMask[2];
    mask.toPixel(formatOf({1, 13}, kTypeU8), cProfile::ptr_t(), grayAlpha);
    mask.toPixel(formatOf({13, 14}, kTypeU8), cProfile::ptr_t(), alphaMask);
    EXPECT_EQ(std::vector<u8>(grayAlpha, grayAlpha + 2), (std::vector<u8>{128, 255}));
    EXPECT_EQ(std::vector<u8>(alphaMask, alphaMask + 2), (std::vector<u8>{128, 128}));
}

TEST(ColorExchange, ConversionsGoThroughTheEngine) {
    initXFormTestResources();
    {
        EchoProvider provider;
        // Declared after provider and so destroyed before it; provider has to stay alive while it
        // is installed.
        ScopedProvider scope(&provider);
        // Lab components scale a* by 1/255.99609375, float Lab rows by 1/65280.
        const ColorExchange grey(CMM::sCIELab{50.0f, 0.0f, 0.0f});
        u8 out[3];
        grey.toPixel(formatOf({2, 3, 4}, kTypeU8), cProfile::ptr_t(), out);
        ASSERT_EQ(provider.transform().calls(), 1);
        const auto& w = provider.transform().inputs[0];
        // L* 50 is component 0.5, and 0.5 x 65280 = 32640. Neutral a* gives 0.500008 x 65280 =
        // 32640.5, stored as 32640, whereas labToEncoded gives 32768 for a* = 0. The EXPECT_NE
        // below pins that difference.
        EXPECT_EQ(w[0], 32640);
        EXPECT_EQ(w[1], 32640);
        EXPECT_EQ(w[2], 32640);
        EXPECT_NE(w[1], 32768);
        EXPECT_EQ(provider.lastFlags, 64);

        // A single-channel value into colours goes as a gray float pixel.
        const float half = 0.5f;
        const ColorExchange mask(formatOf({14}, kTypeF32), cProfile::ptr_t(), &half);
        u8 rgb[3] = {};
        mask.toPixel(formatOf({2, 3, 4}, kTypeU8), cProfile::ptr_t(), rgb);
        EXPECT_EQ(provider.echo->inputFormat, 327688u);
        // The engine path yields 127 for 0.5, where the direct copy in DirectCopiesIntoPixels
        // yields 128. The two paths round differently, so their expected values are not
        // interchangeable.
        EXPECT_EQ(std::vector<u8>(rgb, rgb + 3), (std::vector<u8>{127, 127, 127}));  // working 32768
    }
    ScopedProvider engine(CMM::engineConverterProvider());
    const ColorExchange grey(CMM::sCIELab{50.0f, 0.0f, 0.0f});
    u8 rgb[3];
    // L* 50 has a relative luminance of about 0.184, which the sRGB curve turns into about 119 of
    // 255.
    grey.toPixel(formatOf({2, 3, 4}, kTypeU8), cProfile::ptr_t(), rgb);
    for (u8 v : rgb)
        EXPECT_NEAR(v, 119, 2);

    // Into another value: sRGB white as Lab.
    ColorExchange white(ColorExchange::ModelRGB);
    for (int k = 0; k < 3; ++k)
        white.setComponent(k, 1.0f);
    // The target's model is fixed before the call and decides what convertTo produces. White gives
    // L* 100, component 1, and a neutral a* near 0.5.
    ColorExchange lab(ColorExchange::ModelLab);
    white.convertTo(lab);
    EXPECT_NEAR(lab.component(0), 1.0f, 0.01f);
    EXPECT_NEAR(lab.component(1), 0.5f, 0.01f);
    EXPECT_EQ(lab.component(3), 1.0f);

    // Single channels only copy their value; the target keeps its channel.
    const float v = 0.25f;
    ColorExchange alpha(formatOf({13}, kTypeF32), cProfile::ptr_t(), &v);
    const float one = 1.0f;
    ColorExchange mask(formatOf({14}, kTypeF32), cProfile::ptr_t(), &one);
    alpha.convertTo(mask);
    EXPECT_EQ(mask.channel(), 14u);
    // Exact equality is possible because 0.25 is carried over without passing through any scaling.
    EXPECT_EQ(mask.component(0), 0.25f);
}

TEST(ColorExchange, DisplayColours) {
    // Gray has one colour component, so its alpha sits at index 1.
    ColorExchange gray(ColorExchange::ModelGray);
    gray.setComponent(0, 0.5f);
    gray.setComponent(1, 0.25f);
    const QColor g = gray.toQColor();
    EXPECT_DOUBLE_EQ(g.redF(), g.blueF());
    EXPECT_NEAR(g.redF(), 0.5, 1e-4);
    EXPECT_NEAR(g.alphaF(), 0.25, 1e-4);

    ColorExchange indexed(ColorExchange::ModelIndexed);
    // An indexed value shows as opaque black even with a component set, as no palette is at hand
    // to look it up in.
    indexed.setComponent(0, 0.7f);
    EXPECT_EQ(indexed.toQColor(), QColor(0, 0, 0, 255));

    ColorExchange rgb(QColor(10, 20, 30));
    EXPECT_EQ(rgb.toQColor(), QColor(10, 20, 30));
}

TEST(ColorExchange, Equality) {
    const cProfile::ptr_t srgb = cManagerCMM_Profile::Instance()->DefaultProfile(ColorExchange::ModelRGB);
    ASSERT_TRUE(srgb);
    const cProfile::ptr_t other = ZelvoTest::gammaRgb(1.8f);
    const float px[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const PixelFormat rgba(ChannelSet(8220u), kTypeF32);
    ColorExchange a(rgba, cProfile::ptr_t(), px), opaqueless(rgba, cProfile::ptr_t(), px);
    opaqueless.setComponent(3, 0.5f);
    // inOther and inOther2 get separately built profiles of the same gamma. They still compare
    // unequal below, so matching contents are not enough.
    const ColorExchange inDefault(rgba, srgb, px), inOther(rgba, other, px), inOther2(rgba, ZelvoTest::gammaRgb(1.8f), px);
    ColorExchange nan = a;
    nan.setComponent(1, std::numeric_limits<float>::quiet_NaN());
    ColorExchange i1(ColorExchange::ModelIndexed), i2(ColorExchange::ModelIndexed);
    const ColorExchange lab(ColorExchange::ModelLab);

    struct Case {
        const char* name;
        // These are references, so the values above have to outlive the table.
        const ColorExchange &x, &y;
        bool ignoreAlpha, equal;
    };
    // A null profile equals the default profile of the model but no other. Not-a-number makes a
    // value unequal even to itself, two fresh indexed values are unequal, and ignoring alpha does
    // not bridge different models.
    const Case cases[] = {
        {"same", a, a, false, true},
        {"alpha differs", a, opaqueless, false, false},
        {"alpha ignored", a, opaqueless, true, true},
        {"none against the default", a, inDefault, false, true},
        {"none against another", a, inOther, false, false},
        {"two other profiles", inOther, inOther2, false, false},
        {"not a number", nan, nan, false, false},
        {"indexed", i1, i2, false, false},
        {"models", a, lab, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.x.isEqual(c.y, c.ignoreAlpha), c.equal) << c.name;
}
