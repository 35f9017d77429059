// The layer combiner: its mode and opacity with their limits, settings and
// comparison; compositing a layer plane onto a destination through the mode's
// function (the Normal formula on colour and the alpha union, channel
// selection, missing channels, Pass Through, Dissolve, offsets, the mask,
// refused input), and uniting the groups of a change region.

#include "DocTestSupport.h"

#include "app/Settings.h"
#include "app/SettingsMap.h"
#include "document/LayerCombiner.h"
#include "support/MessageCapture.h"
#include "support/SourceOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace DocTest;
using ZelvoTest::sourceOverAlpha;
using ZelvoTest::sourceOverColour;

namespace {

constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kRGBA = kRGB | (1u << kChannelAlpha);

// Every channel of plane takes value(id, x, y) on the 8-bit scale.
void fill(PixelPlane& plane, const std::function<int(ChannelId, int, int)>& value) {
    for (ChannelId id : plane.channelMask()) {
        DataChannel* c = plane.channelForWrite(id);
        std::vector<std::uint8_t> row(std::size_t(plane.width()));
        for (int y = 0; y < plane.height(); ++y) {
            for (int x = 0; x < plane.width(); ++x)
                row[std::size_t(x)] = std::uint8_t(value(id, x, y));
            setData(*c, IRect(0, y, plane.width(), y + 1), row.data(), std::uint32_t(plane.width()));
        }
    }
}

struct Scene {
    PixelPlane dst{ChannelSet(kRGBA), kTypeU8, QSize(100, 80)};
    PixelPlane src{ChannelSet(kRGBA), kTypeU8, QSize(100, 80)};
    Scene() {
        fill(dst, [](ChannelId id, int x, int y) {
            return id == kChannelAlpha ? (x * 3 + y) % 256 : (x + y * 5 + id * 40) % 256;
        });
        fill(src, [](ChannelId id, int x, int y) {
            return id == kChannelAlpha ? (x * 7 + y * 2) % 256 : (x * 11 + y + id * 9) % 256;
        });
        before_ = dst;
    }
    double before(ChannelId id, int x, int y) const { return sampleAt(*before_.channel(id), x, y); }
    PixelPlane before_;
};

} // namespace

TEST(LayerCombinerCombine, NormalBlendsColourThenUnitesAlphaOverTheRects) {
    struct Row {
        const char* name;
        std::uint32_t channels;
        std::uint32_t mode;
        float opacity;
    };
    const std::vector<Row> rows = {
        {"all", kRGBA, LayerCombiner::kNormal, 0.5f},
        {"colour only", kRGB, LayerCombiner::kNormal, 0.8f},
        {"alpha only", 1u << kChannelAlpha, LayerCombiner::kNormal, 0.7f},
        {"opacity 0", kRGBA, LayerCombiner::kNormal, 0.0f},
        {"an unlisted id as normal", kRGBA, 7, 1.0f},
    };
    const IRect area(5, 10, 90, 75);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        LayerCombiner combiner;
        combiner.SetMode(row.mode);
        combiner.SetOpacity(row.opacity);
        ASSERT_TRUE(combiner.Combine(s.dst, Zelvo::Detail::RectRegion(area), ChannelSet(row.channels), s.src,
                                     s.src.channel(kChannelAlpha), nullptr, false, nullptr));
        for (int y = 0; y < 80; y += 3)
            for (int x = 0; x < 100; x += 2) {
                const bool inside = area.contains(x, y);
                const double a1 = s.before(kChannelAlpha, x, y) / 255,
                             a2 = sampleAt(*s.src.channel(kChannelAlpha), x, y) / 255;
                for (ChannelId id : ChannelSet(kRGBA)) {
                    const double got = sampleAt(*s.dst.channel(id), x, y);
                    const double old = s.before(id, x, y);
                    if (!inside || !ChannelSet(row.channels).contains(id)) {
                        ASSERT_EQ(got, old) << id << " at " << x << "," << y;
                        continue;
                    }
                    const double expected =
                        id == kChannelAlpha
                            ? sourceOverAlpha(a1, a2, row.opacity) * 255
                            : sourceOverColour(old / 255, a1, sampleAt(*s.src.channel(id), x, y) / 255, a2,
                                               row.opacity) * 255;
                    ASSERT_NEAR(got, expected, 1.0) << id << " at " << x << "," << y;
                    if (row.opacity == 0.0f) {
                        ASSERT_EQ(got, old);
                    }
                }
            }
    }
}

TEST(LayerCombinerCombine, ChannelsTheSourceLacksKeepTheirContent) {
    Scene s;
    s.src.removeChannel(kChannelBlue);
    LayerCombiner combiner;
    ASSERT_TRUE(combiner.Combine(s.dst, Zelvo::Detail::RectRegion(IRect(0, 0, 100, 80)), ChannelSet(kRGBA), s.src,
                                 s.src.channel(kChannelAlpha), nullptr, false, nullptr));
    int changedRed = 0;
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 3) {
            ASSERT_EQ(sampleAt(*s.dst.channel(kChannelBlue), x, y), s.before(kChannelBlue, x, y));
            changedRed += sampleAt(*s.dst.channel(kChannelRed), x, y) != s.before(kChannelRed, x, y);
        }
    EXPECT_GT(changedRed, 0);
}

TEST(LayerCombinerCombine, PassThroughAndAZeroMaskLeaveTheDestination) {
    const Zelvo::Detail::RectRegion all(IRect(0, 0, 100, 80));
    for (int variant = 0; variant < 2; ++variant) {
        Scene s;
        LayerCombiner combiner;
        PixelPlane mask(ChannelSet::of(kChannelMask), kTypeU8, QSize(100, 80));
        fill(mask, [](ChannelId, int, int) { return 0; });
        if (variant == 0)
            combiner.SetMode(LayerCombiner::kPassThrough);
        ASSERT_TRUE(combiner.Combine(s.dst, all, ChannelSet(kRGBA), s.src, s.src.channel(kChannelAlpha),
                                     variant == 1 ? mask.channel(kChannelMask) : nullptr, variant == 1, nullptr));
        for (ChannelId id : ChannelSet(kRGBA))
            for (int y = 0; y < 80; y += 5)
                for (int x = 0; x < 100; x += 5)
                    ASSERT_EQ(sampleAt(*s.dst.channel(id), x, y), s.before(id, x, y)) << variant;
    }
}

TEST(LayerCombinerCombine, AFullMaskActsAsNoMask) {
    Scene a, b;
    PixelPlane mask(ChannelSet::of(kChannelMask), kTypeU8, QSize(100, 80));
    fill(mask, [](ChannelId, int, int) { return 255; });
    LayerCombiner combiner;
    combiner.SetOpacity(0.6f);
    const Zelvo::Detail::RectRegion rects(IRect(3, 3, 97, 77));
    ASSERT_TRUE(combiner.Combine(a.dst, rects, ChannelSet(kRGBA), a.src, a.src.channel(kChannelAlpha),
                                 mask.channel(kChannelMask), true, nullptr));
    ASSERT_TRUE(combiner.Combine(b.dst, rects, ChannelSet(kRGBA), b.src, b.src.channel(kChannelAlpha), nullptr, false,
                                 nullptr));
    for (ChannelId id : ChannelSet(kRGBA))
        for (int y = 0; y < 80; y += 3)
            for (int x = 0; x < 100; x += 3)
                ASSERT_EQ(sampleAt(*a.dst.channel(id), x, y), sampleAt(*b.dst.channel(id), x, y));
}

TEST(LayerCombinerCombine, RefusesADestinationWithoutAlphaOrNoSourceAlpha) {
    ZelvoTest::MessageCapture log("lib.doc", QtWarningMsg);
    Scene s;
    LayerCombiner combiner;
    const Zelvo::Detail::RectRegion all(IRect(0, 0, 100, 80));
    EXPECT_FALSE(combiner.Combine(s.dst, all, ChannelSet(kRGBA), s.src, nullptr, nullptr, false, nullptr));
    PixelPlane noAlpha(ChannelSet(kRGB), kTypeU8, QSize(100, 80));
    EXPECT_FALSE(combiner.Combine(noAlpha, all, ChannelSet(kRGBA), s.src, s.src.channel(kChannelAlpha), nullptr, false,
                                  nullptr));
    EXPECT_EQ(log.messages().size(), 2);
}

TEST(UniteChangeRegions, UnitesAllFiveGroups) {
    ChannelRegion region;
    region.add(ChannelSet(kRGB), IRect(0, 0, 10, 10));
    region.add(ChannelSet::of(kChannelAlpha), IRect(20, 0, 30, 10));
    region.add(ChannelSet::of(kChannelExtra), IRect(5, 5, 15, 15));
    const Zelvo::Detail::RectRegion united = UniteChangeRegions(region);
    EXPECT_EQ(united.bounds(), IRect(0, 0, 30, 15));
    int area = 0;
    for (const IRect& r : united)
        area += r.width() * r.height();
    EXPECT_EQ(area, 100 + 100 + 100 - 25);
    EXPECT_TRUE(UniteChangeRegions(ChannelRegion()).isEmpty());
}

TEST(LayerCombinerSettings, DefaultsLimitsAndTheRoundTripThroughKeys) {
    LayerCombiner fresh;
    EXPECT_EQ(fresh.mode(), 2u);
    EXPECT_EQ(fresh.opacity(), 1.0f);
    EXPECT_EQ(fresh.function(), &CmbFn_Normal);

    struct OpacityRow {
        float set;
        float stored;
    };
    for (const OpacityRow& r : std::vector<OpacityRow>{{-0.25f, 0.0f}, {3.0f, 1.0f}, {0.4f, 0.4f}, {NAN, 0.0f}}) {
        LayerCombiner c;
        c.SetOpacity(r.set);
        EXPECT_EQ(c.opacity(), r.stored) << r.set;
    }

    struct ModeRow {
        std::uint32_t id;
        const char* key;
        std::uint32_t loaded;
    };
    const std::vector<ModeRow> modes = {
        {34, "VividLight", 34}, {7, "", 2}, {1, "PassThrough", 1}, {3, "Dissolve", 3}, {12, "ColorBurn", 12}};
    for (const ModeRow& m : modes) {
        SettingsMap store;
        SettingsGroupRW root(&store, QStringLiteral("Layer"));
        LayerCombiner c;
        c.SetMode(m.id);
        c.SetOpacity(0.25f);
        c.SaveSettings(root);
        EXPECT_EQ(store.value(QStringLiteral("Layer/Combiner/Mode")).toString(), QString::fromLatin1(m.key));
        EXPECT_EQ(store.value(QStringLiteral("Layer/Combiner/OpacityCoeff")).toFloat(), 0.25f);
        LayerCombiner back;
        back.LoadSettings(root);
        EXPECT_EQ(back.mode(), m.loaded) << m.id;
        EXPECT_EQ(back.function(), LayerCombiner::FunctionOfMode(int(m.loaded)));
        EXPECT_EQ(back.opacity(), 0.25f);
    }

    // Stored text is outside input: unknown keys give Normal, the opacity is
    // limited, a missing or non-numeric one gives 1.
    struct LoadRow {
        QVariant mode;
        QVariant opacity;
        std::uint32_t id;
        float stored;
    };
    const std::vector<LoadRow> loads = {
        {QStringLiteral("Color Burn"), 1.5, 2, 1.0f},
        {QStringLiteral("colorburn"), -2.0, 2, 0.0f},
        {QStringLiteral("ColorBurn"), QStringLiteral("half"), 12, 1.0f},
        {QVariant(), QVariant(), 2, 1.0f},
        {QStringLiteral("Screen"), 1e300, 21, 1.0f},
        {QStringLiteral("Screen"), QStringLiteral("0.5"), 21, 0.5f},
    };
    for (const LoadRow& l : loads) {
        SettingsMap store;
        if (l.mode.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/Mode"), l.mode);
        if (l.opacity.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/OpacityCoeff"), l.opacity);
        SettingsGroupRO root(&store, QStringLiteral("Layer"));
        LayerCombiner c;
        c.SetMode(3);
        c.SetOpacity(0.3f);
        c.LoadSettings(root);
        EXPECT_EQ(c.mode(), l.id) << l.mode.toString().toStdString();
        EXPECT_EQ(c.opacity(), l.stored) << l.opacity.toString().toStdString();
    }
}

TEST(LayerCombinerSettings, CopiesAndComparisonTakeModeAndOpacityOnly) {
    QObject parent;
    LayerCombiner a;
    a.SetMode(34);
    a.SetOpacity(0.5f);
    a.setParent(&parent);
    a.setObjectName(QStringLiteral("mine"));
    LayerCombiner::ptr_t copy(a.Clone());
    EXPECT_EQ(copy->mode(), 34u);
    EXPECT_EQ(copy->function(), a.function());
    EXPECT_NE(copy->tag(), a.tag());
    copy->setParent(nullptr);
    copy->setObjectName(QStringLiteral("other"));
    EXPECT_TRUE(*copy == a);
    copy->SetOpacity(0.51f);
    EXPECT_FALSE(*copy == a);
    copy->SetOpacity(0.5f);
    copy->SetMode(35);
    EXPECT_FALSE(*copy == a);
    a.setParent(nullptr);
}

TEST(LayerCombinerCombine, TheModeSelectsTheFunctionAndTheAlphaFollowsOnRequest) {
    const Zelvo::Detail::RectRegion all(IRect(0, 0, 100, 80));
    // Pass Through: nothing changes, Alpha included.
    {
        Scene s;
        LayerCombiner c;
        c.SetMode(1);
        ASSERT_TRUE(c.Combine(s.dst, all, ChannelSet(kRGBA), s.src, s.src.channel(kChannelAlpha), IPoint(), false,
                              nullptr));
        for (ChannelId id : ChannelSet(kRGBA))
            for (int y = 0; y < 80; y += 3)
                for (int x = 0; x < 100; x += 3)
                    ASSERT_EQ(sampleAt(*s.dst.channel(id), x, y), s.before(id, x, y));
    }
    // Dissolve copies the layer colour where its alpha is not zero.
    {
        Scene s;
        LayerCombiner c;
        c.SetMode(3);
        ASSERT_TRUE(c.Combine(s.dst, all, ChannelSet(kRGB), s.src, s.src.channel(kChannelAlpha), IPoint(), false,
                              nullptr));
        for (int y = 0; y < 80; y += 3)
            for (int x = 0; x < 100; x += 2) {
                const bool covered = sampleAt(*s.src.channel(kChannelAlpha), x, y) != 0;
                ASSERT_EQ(sampleAt(*s.dst.channel(kChannelRed), x, y),
                          covered ? sampleAt(*s.src.channel(kChannelRed), x, y) : s.before(kChannelRed, x, y));
            }
    }
    // The layer at (6, 4): with alphaFollowsSource its alpha moves along.
    for (bool follows : {false, true}) {
        SCOPED_TRACE(follows ? "alpha follows" : "alpha at the origin");
        Scene s;
        LayerCombiner c;
        c.SetOpacity(0.9f);
        const IPoint at(6, 4);
        ASSERT_TRUE(c.Combine(s.dst, all, ChannelSet(kRGBA), s.src, s.src.channel(kChannelAlpha), at, follows,
                              nullptr));
        for (int y = at.y; y < 80; y += 3)
            for (int x = at.x; x < 100; x += 2) {
                const IPoint ap = follows ? IPoint(x - at.x, y - at.y) : IPoint(x, y);
                const double a1 = s.before(kChannelAlpha, x, y) / 255,
                             a2 = sampleAt(*s.src.channel(kChannelAlpha), ap.x, ap.y) / 255;
                ASSERT_NEAR(sampleAt(*s.dst.channel(kChannelAlpha), x, y), sourceOverAlpha(a1, a2, 0.9) * 255, 1.0);
                ASSERT_NEAR(sampleAt(*s.dst.channel(kChannelGreen), x, y),
                            sourceOverColour(s.before(kChannelGreen, x, y) / 255, a1,
                                   sampleAt(*s.src.channel(kChannelGreen), x - at.x, y - at.y) / 255, a2, 0.9) *
                                255,
                            1.0);
            }
    }
}
