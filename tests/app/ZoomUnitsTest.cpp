#include "app/Units.h"
#include "app/UserInfo.h"
#include "app/ZoomSteps.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zelvo;

TEST(ZoomLadderTest, Limits) {
    EXPECT_EQ(ZoomLadder::minimum(), 0.01);
    EXPECT_EQ(ZoomLadder::maximum(), 64);
    EXPECT_EQ(ZoomLadder::kSteps[9], 1.0);
    for (int k = 1; k < ZoomLadder::kStepCount; ++k) EXPECT_LT(ZoomLadder::kSteps[k - 1], ZoomLadder::kSteps[k]);
}

TEST(ZoomLadderTest, Stepping) {
    const struct {
        double factor, up, down;
    } cases[] = {
        {1, 1.25, 0.66},       {0.995, 1, 0.66},   {0.996, 1, 0.66}, {0.9995, 1.25, 0.66},
        {1.0005, 1.25, 0.66},  {64, 64, 32},       {100, 64, 64},    {0.01, 0.05, 0.01},
        {0.001, 0.01, 0.01},   {2.5, 3, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomLadder::stepUp(c.factor), c.up) << "up from " << c.factor;
        EXPECT_EQ(ZoomLadder::stepDown(c.factor), c.down) << "down from " << c.factor;
    }
}

TEST(ZoomLadderTest, SliderMapping) {
    const struct {
        double factor, position;
    } cases[] = {
        {0.01, 0},           {1, 0.5},  {64, 1},  {0.5, 7.0 / 18}, {2, 0.5 + 4.0 / 28}, {48, 0.5 + 13.5 / 28},
        {0.075, 1.5 / 18},   {1.125, 0.5 + 0.5 / 28},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ZoomLadder::toSliderPosition(c.factor), c.position, 1e-12) << c.factor;
        EXPECT_NEAR(ZoomLadder::fromSliderPosition(c.position), c.factor, 1e-12) << c.position;
    }
    EXPECT_EQ(ZoomLadder::toSliderPosition(0.001), 0);
    EXPECT_EQ(ZoomLadder::toSliderPosition(1000), 1);
    EXPECT_EQ(ZoomLadder::fromSliderPosition(-0.5), 0.01);
    EXPECT_EQ(ZoomLadder::fromSliderPosition(1.5), 64);
    // Round trip over the whole slider.
    for (int i = 0; i <= 1000; ++i) {
        const double p = i / 1000.0;
        EXPECT_NEAR(ZoomLadder::toSliderPosition(ZoomLadder::fromSliderPosition(p)), p, 1e-9) << p;
    }
}

TEST(MeasureUnitTest, Table) {
    const MeasureUnit* t = MeasureUnit::table();
    const char* codes[] = {"px", "in", "mm", "cm", "pt", "pc", "pr"};
    for (int i = 0; i < MeasureUnit::kCount; ++i) EXPECT_STREQ(t[i].code, codes[i]);
    EXPECT_EQ(MeasureUnit::name(0), QStringLiteral("pixels"));
    EXPECT_EQ(MeasureUnit::name(5), QStringLiteral("picas"));
    EXPECT_EQ(MeasureUnit::name(6), QStringLiteral("percent"));
    EXPECT_TRUE(MeasureUnit::name(7).isEmpty());
    EXPECT_TRUE(MeasureUnit::name(-1).isEmpty());
    EXPECT_EQ(MeasureUnit::unit(7), nullptr);
    EXPECT_EQ(MeasureUnit::label("pr"), QStringLiteral("%"));
    EXPECT_EQ(MeasureUnit::label("in"), QStringLiteral("in"));
}

TEST(MeasureUnitTest, Conversions) {
    const MeasureUnit* u = MeasureUnit::table();
    const MeasureUnit* px = &u[MeasureUnit::Pixels];
    const MeasureUnit* in = &u[MeasureUnit::Inches];
    const MeasureUnit* mm = &u[MeasureUnit::Millimetres];
    const MeasureUnit* cm = &u[MeasureUnit::Centimetres];
    const MeasureUnit* pt = &u[MeasureUnit::Points];
    const MeasureUnit* pr = &u[MeasureUnit::Percent];
    const struct {
        const char* what;
        const MeasureUnit *from, *to;
        int length;
        double value, resolution, expected;
    } cases[] = {
        {"1 in to mm", in, mm, 1000, 1, 300, 25.4},
        {"100 px to in", px, in, 1000, 100, 300, 0.333},
        {"150 px of 600 to %", px, pr, 600, 150, 300, 25},
        {"50 % of 600 to px", pr, px, 600, 50, 300, 300},
        {"same unit unrounded", mm, mm, 600, 1.23456, 300, 1.23456},
        {"300 px to in", px, in, 600, 300, 300, 1},
        {"1 in to px", in, px, 600, 1, 300, 300},
        {"1 in to % of 600", in, pr, 600, 1, 300, 50},
        {"50 % of 600 to in", pr, in, 600, 50, 300, 1},
        {"tiny % is 0", pr, px, 600, 0.0000005, 300, 0},
        {"% of length 0", px, pr, 0, 10, 300, 0},
        {"negative rounds away from 0", mm, cm, 600, -12.345, 300, -1.23},
        {"1 in to pt", in, pt, 600, 1, 72, 72.002},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MeasureUnit::convert(c.from, c.to, c.length, c.value, c.resolution), c.expected, 1e-9) << c.what;
    // Pixel results are not rounded.
    EXPECT_DOUBLE_EQ(MeasureUnit::convert(mm, px, 600, 1, 300), 300 / 25.4);
}

// The host's resolution is outside input: zero, negative, infinite or not
// a number counts as 72 pixels per inch, the answers stay finite and one
// line tells of it.
TEST(MeasureUnitTest, AnUnusableResolutionCountsAsSeventyTwo) {
    const MeasureUnit* u = MeasureUnit::table();
    const MeasureUnit* px = &u[MeasureUnit::Pixels];
    const MeasureUnit* in = &u[MeasureUnit::Inches];
    const MeasureUnit* mm = &u[MeasureUnit::Millimetres];
    const MeasureUnit* pr = &u[MeasureUnit::Percent];
    ZelvoTest::MessageCapture log;
    for (const double resolution : {0.0, -300.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(resolution);
        EXPECT_DOUBLE_EQ(MeasureUnit::convert(px, in, 600, 144, resolution), 2);
        EXPECT_DOUBLE_EQ(MeasureUnit::convert(in, px, 600, 1, resolution), 72);
        EXPECT_DOUBLE_EQ(MeasureUnit::convert(mm, px, 600, 25.4, resolution), 72);
        EXPECT_DOUBLE_EQ(MeasureUnit::convert(pr, in, 144, 50, resolution), 1);
    }
    EXPECT_EQ(log.messages().size(), 1) << log.messages().join(QLatin1Char('\n')).toStdString();
}

TEST(MeasureUnitTest, HugeValuesSaturate) {
    const MeasureUnit* u = MeasureUnit::table();
    // Beyond the 32-bit range of the rounding step: saturated, never undefined.
    const double big = MeasureUnit::convert(&u[MeasureUnit::Centimetres], &u[MeasureUnit::Millimetres], 10, 1e12, 300);
    EXPECT_EQ(big, 2147483647 / 10.0);
    const double small = MeasureUnit::convert(&u[MeasureUnit::Centimetres], &u[MeasureUnit::Millimetres], 10, -1e12, 300);
    EXPECT_EQ(small, -2147483648.0 / 10.0);
}

TEST(UserInfoTest, FullNameFromTheAccountDatabase) {
    const struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    QString expected = QString::fromUtf8(pw->pw_gecos ? pw->pw_gecos : "");
    expected = expected.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(userFullName(), expected);
}
