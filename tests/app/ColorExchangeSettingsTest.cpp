// The settings form of colour values.

#include "app/Settings.h"
#include "app/SettingsMap.h"
#include "cmm/ColorExchange.h"
#include "cmm/BuiltinProfiles.h"
#include "cmm/Colorimetry.h"
#include "cmm/Profile.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::DataStorage::PixelFormat;

namespace {

ColorExchange rgb(float r, float g, float b, float a = 1.0f, const CMM::cProfile::ptr_t& profile = {}) {
    const float px[4] = {r, g, b, a};
    return ColorExchange(PixelFormat(DataStorage::ChannelSet(8220u), DataStorage::kTypeF32), profile, px);
}

class ColorSettings : public ::testing::Test {
protected:
    SettingsMap store;
    SettingsGroupRW root{&store, QStringLiteral("Colors")};
    const ColorExchange fallback = rgb(0.1f, 0.2f, 0.3f);
};

} // namespace

TEST_F(ColorSettings, SaveWritesOneKeyPerComponent) {
    ColorExchange::save(root, "fg", rgb(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(store.allKeys(), (QStringList{"Colors/fg/B", "Colors/fg/G", "Colors/fg/R", "Colors/fg/colorSpace"}));
    EXPECT_EQ(store.value("Colors/fg/colorSpace").toInt(), 2);
    EXPECT_EQ(store.value("Colors/fg/R").toDouble(), 1.0);
    EXPECT_EQ(store.value("Colors/fg/G").toDouble(), 0.5);
    EXPECT_EQ(store.value("Colors/fg/B").toDouble(), 0.0);

    ColorExchange::save(root, "fg", rgb(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(store.value("Colors/fg/T").toDouble(), 0.5);

    // Another model over it leaves none of the earlier keys.
    const float cmyk[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    ColorExchange::save(root, "fg",
                        ColorExchange(PixelFormat(DataStorage::ChannelSet(480u), DataStorage::kTypeF32), {}, cmyk));
    EXPECT_EQ(store.allKeys(), (QStringList{"Colors/fg/C", "Colors/fg/K", "Colors/fg/M", "Colors/fg/Y",
                                            "Colors/fg/colorSpace"}));
    EXPECT_EQ(store.value("Colors/fg/colorSpace").toInt(), 3);

    // A value in a profile other than its model's default goes as Lab.
    CMM::sCIExyY white;
    CMM::WhitePointFromTemp(white, 6504);
    const CMM::sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    CMM::sToneCurve curve;
    const float gamma[1] = {1.8f};
    CMM::buildParametricCurve(curve, 256, 1, gamma);
    const CMM::sToneCurve curves[3] = {curve, curve, curve};
    const CMM::cProfile::ptr_t other = CMM::CreateRGBProfile(&white, primaries, curves);
    ColorExchange::save(root, "bg", rgb(1.0f, 1.0f, 1.0f, 0.25f, other));
    EXPECT_EQ(store.value("Colors/bg/colorSpace").toInt(), 4);
    EXPECT_NEAR(store.value("Colors/bg/L").toDouble(), 1.0, 0.01);
    EXPECT_TRUE(store.contains("Colors/bg/a"));
    EXPECT_TRUE(store.contains("Colors/bg/b"));
    EXPECT_NEAR(store.value("Colors/bg/T").toDouble(), 0.25, 1e-4);
}

TEST_F(ColorSettings, LoadReadsWhatSaveWrote) {
    const ColorExchange values[] = {
        rgb(1.0f, 0.5f, 0.0f),
        rgb(0.25f, 0.75f, 1.0f, 0.5f),
        ColorExchange(CMM::sCIELab{50.0f, 10.0f, -20.0f}),
        ColorExchange(ColorExchange::ModelGray),
        ColorExchange(ColorExchange::ModelCMYK),
    };
    for (const ColorExchange& v : values) {
        ColorExchange::save(root, "c", v);
        const ColorExchange back = ColorExchange::load(root, "c", fallback);
        EXPECT_TRUE(back.isEqual(v, false)) << v.model();
    }
    const float mask = 0.75f;
    const ColorExchange single(PixelFormat(DataStorage::ChannelSet::of(14), DataStorage::kTypeF32), {}, &mask);
    ColorExchange::save(root, "m", single);
    EXPECT_EQ(store.value("Colors/m/Extra").toInt(), 14);
    const ColorExchange m = ColorExchange::load(root, "m", fallback);
    EXPECT_EQ(m.model(), 0u);
    EXPECT_EQ(m.channel(), 14u);
    EXPECT_EQ(m.component(0), 0.75f);
}

TEST_F(ColorSettings, MissingKeysAndRefusedGroups) {
    EXPECT_TRUE(ColorExchange::load(root, "empty", fallback).isEqual(fallback, false));

    SettingsGroupRW partial(root, QStringLiteral("partial"));
    partial.setValue(QStringLiteral("colorSpace"), 2);
    partial.setValue(QStringLiteral("R"), 0.5);
    const ColorExchange p = ColorExchange::load(root, "partial", fallback);
    EXPECT_TRUE(p.isEqual(rgb(0.5f, 0.0f, 0.0f, 1.0f), false));

    struct Case {
        const char* name;
        int model, extra;
    };
    const Case refused[] = {{"indexed", 5, 0}, {"model 7", 7, 0}, {"channel 17", 0, 17}, {"no channel", 0, 0}};
    for (const Case& c : refused) {
        SettingsGroupRW g(root, QString::fromLatin1(c.name));
        g.setValue(QStringLiteral("colorSpace"), c.model);
        if (c.extra)
            g.setValue(QStringLiteral("Extra"), c.extra);
        g.setValue(QStringLiteral("L"), 0.5);
        EXPECT_TRUE(ColorExchange::load(root, c.name, fallback).isEqual(fallback, false)) << c.name;
    }
}
