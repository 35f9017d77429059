// The Normal blend and the three-input interpolation: factories, the formula
// against a double-precision reference for every type combination, the exact
// cases, saturation, and both operators through their engines across tiles.

#include "processing/BlendNormalProcessing.h"

#include "processing/ApplyProcessing.h"
#include "support/MessageCapture.h"
#include "support/SourceOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::sourceOverColour;

namespace {

template <class T>
T fromUnit(double v) {
    if constexpr (std::is_floating_point<T>::value)
        return static_cast<T>(v);
    else
        return static_cast<T>(std::lround(v * Kit::ChannelTraits<T>::kFullScale));
}

template <class T>
double toUnit(T v) {
    return static_cast<double>(v) * Kit::ChannelTraits<T>::kUnitF64;
}

// The tolerance of a destination type: one unit of an integer scale, a
// float's rounding otherwise.
template <class T>
double tolerance() {
    if constexpr (std::is_floating_point<T>::value)
        return 1e-6;
    else
        return 1.0 / Kit::ChannelTraits<T>::kFullScale;
}

template <int D, int X1, int X2, int A2>
void checkBlendGrid() {
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;
    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(D, X1, X1, X2, A2);
    ASSERT_TRUE(op);
    const double values[] = {0.0, 0.2, 0.5, 0.77, 1.0};
    for (float opacity : {0.0f, 0.3f, 1.0f})
        for (double x1 : values)
            for (double a1 : values)
                for (double x2 : values)
                    for (double a2 : values) {
                        op->setOpacity(opacity);
                        const TX1 sx1 = fromUnit<TX1>(x1), sa1 = fromUnit<TX1>(a1);
                        const TX2 sx2 = fromUnit<TX2>(x2);
                        const TA2 sa2 = fromUnit<TA2>(a2);
                        TD d{};
                        const int one[2] = {1, 1};
                        op->process4(&d, &sx1, &sa1, &sx2, &sa2, one, 0);
                        const double expected =
                            sourceOverColour(toUnit(sx1), toUnit(sa1), toUnit(sx2), toUnit(sa2), opacity);
                        ASSERT_NEAR(toUnit(d), expected, tolerance<TD>())
                            << "codes " << D << X1 << X2 << A2 << " op " << opacity << " x1 " << x1 << " a1 " << a1
                            << " x2 " << x2 << " a2 " << a2;
                    }
}

} // namespace

TEST(BlendNormalFactory, ServesEveryCodeCombinationAndReportsOthers) {
    for (int d : {-1, -2, -3})
        for (int x1 : {-1, -2, -3})
            for (int x2 : {-1, -2, -3})
                for (int a2 : {-1, -2, -3}) {
                    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(d, x1, x1, x2, a2);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->opacity(), 1.0f);
                    const int expected[] = {d, x1, x1, x2, a2, 0};
                    for (unsigned i = 0; i < 6; ++i)
                        EXPECT_EQ(op->channelType(i), expected[i]) << i;
                }
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_blend(-1, 0, -1, -3, -1));
    EXPECT_FALSE(createDataProcessing_blend(-1, -2, -2, -4, -1));
    EXPECT_FALSE(createDataProcessing_ipol3(-1, -2, -3, -5));
    EXPECT_EQ(log.messages(), (QStringList{"( -1, 0, -3 ) unsupported parameters type\n",
                                           "( -1, -2, -4 ) unsupported parameters type\n",
                                           "( -1, -2, -3 ) unsupported parameters type\n"}));
}

TEST(BlendNormalFactoryDeathTest, BackdropColourAndAlphaTypesMustAgree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_blend(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

TEST(BlendNormal, FollowsTheFormulaForEveryTypeCombination) {
    checkBlendGrid<-1, -1, -1, -1>();
    checkBlendGrid<-2, -2, -2, -2>();
    checkBlendGrid<-3, -3, -3, -3>();
    checkBlendGrid<-1, -2, -3, -1>();
    checkBlendGrid<-2, -1, -3, -2>();
    checkBlendGrid<-3, -1, -2, -1>();
    checkBlendGrid<-1, -3, -1, -2>();
    checkBlendGrid<-2, -3, -2, -3>();
}

TEST(BlendNormal, ExactCasesAndSaturation) {
    const int one[2] = {1, 1};
    // Opaque layer at full opacity: the layer's value, bit for bit.
    const BaseDataProcessing::ptr_t u8 = createDataProcessing_blend(-1, -1, -1, -1, -1);
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t x1 = 77, a1 = 0, x2 = std::uint8_t(v), a2 = 255;
        std::uint8_t d = 0;
        u8->setOpacity(1.0f);
        u8->process4(&d, &x1, &a1, &x2, &a2, one, 0);
        ASSERT_EQ(d, v);
        // Opacity 0 and nothing below: the backdrop, bit for bit.
        u8->setOpacity(0.0f);
        u8->process4(&d, &x2, &a1, &x1, &a2, one, 0);
        ASSERT_EQ(d, v);
    }
    const BaseDataProcessing::ptr_t u16 = createDataProcessing_blend(-2, -2, -2, -2, -2);
    for (int v = 0; v < 65536; v += 7) {
        const std::uint16_t x1 = 5, a1 = 0, x2 = std::uint16_t(v), a2 = 65535;
        std::uint16_t d = 0;
        u16->process4(&d, &x1, &a1, &x2, &a2, one, 0);
        ASSERT_EQ(d, v);
    }
    // Float layers beyond the scale saturate; NaN gives 0.
    const BaseDataProcessing::ptr_t f = createDataProcessing_blend(-1, -3, -3, -3, -3);
    const float x1 = 0.5f, a1 = 0.0f, a2 = 1.0f;
    for (const auto& c : std::vector<std::pair<float, int>>{
             {1.5f, 255}, {-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.5f, 128}}) {
        std::uint8_t d = 9;
        f->process4(&d, &x1, &a1, &c.first, &a2, one, 0);
        EXPECT_EQ(d, c.second) << c.first;
    }
}

TEST(Ipol3, InterpolatesByMaskTimesOpacity) {
    const int one[2] = {1, 1};
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(-1, -1, -1, -1);
    struct Case {
        std::uint8_t x, y, m;
        float opacity;
        std::uint8_t expected;
    } cases[] = {
        {0, 255, 255, 1.0f, 255}, {0, 255, 0, 1.0f, 0},      {100, 200, 255, 0.5f, 150},
        {10, 20, 128, 1.0f, 15},  {200, 100, 51, 1.0f, 180}, {33, 99, 255, 0.0f, 33},
    };
    for (const Case& c : cases) {
        op->setOpacity(c.opacity);
        std::uint8_t d = 0;
        op->process3(&d, &c.x, &c.y, &c.m, one, 0);
        EXPECT_EQ(d, c.expected) << int(c.x) << " " << int(c.y) << " " << int(c.m);
    }
    const BaseDataProcessing::ptr_t mixed = createDataProcessing_ipol3(-2, -3, -1, -3);
    const float x = 0.25f, m = 0.5f;
    const std::uint8_t y = 255;
    std::uint16_t d = 0;
    mixed->process3(&d, &x, &y, &m, one, 0);
    // f32 colours with a u8 colour and an f32 weight mix in 8 bits (their
    // working type): 0.25 becomes 64 and the weight 128, so the 16-bit result
    // is the 8-bit 160 widened, one 8-bit step from 0.625.
    EXPECT_EQ(d, std::uint16_t(160 * 257));
    EXPECT_NEAR(d, std::trunc(0.625 * 65535 + 0.5), 257);
}

TEST(BlendNormal, RunsInPlaceThroughTheFourInputEngine) {
    const int w = 150, h = 90;
    DataChannel x1(w, h, kTypeU16), a1(w, h, kTypeU16), x2(w, h, kTypeU8), a2(w, h, kTypeF32);
    std::vector<std::uint16_t> vx1(w * h), va1(w * h);
    std::vector<std::uint8_t> vx2(w * h);
    std::vector<float> va2(w * h);
    for (int i = 0; i < w * h; ++i) {
        vx1[i] = std::uint16_t(i * 131 % 65536);
        va1[i] = std::uint16_t(i * 71 % 65536);
        vx2[i] = std::uint8_t(i * 13 % 256);
        va2[i] = float(i % 97) / 96.0f;
    }
    setData(x1, IRect(0, 0, w, h), vx1.data(), w * 2);
    setData(a1, IRect(0, 0, w, h), va1.data(), w * 2);
    setData(x2, IRect(0, 0, w, h), vx2.data(), w);
    setData(a2, IRect(0, 0, w, h), va2.data(), w * 4);
    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-2, -2, -2, -1, -3);
    op->setOpacity(0.6f);
    const IRect area(10, 5, 140, 80);
    ProcessingTarget target{&x1, Zelvo::Detail::RectRegion(area)};
    applyProcessing(*op, target, {&x1, IPoint()}, {&a1, IPoint()}, {&x2, IPoint()}, {&a2, IPoint()}, nullptr);
    std::vector<std::uint16_t> out(w * h);
    getData(x1, IRect(0, 0, w, h), out.data(), w * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            if (!area.contains(x, y)) {
                ASSERT_EQ(out[i], vx1[i]) << x << "," << y;
                continue;
            }
            const double e = sourceOverColour(toUnit(vx1[i]), toUnit(va1[i]), toUnit(vx2[i]), double(va2[i]), 0.6f);
            ASSERT_NEAR(toUnit(out[i]), e, 1.0 / 65535) << x << "," << y;
        }
}
