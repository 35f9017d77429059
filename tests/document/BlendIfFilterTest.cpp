// A layer's blend-if ranges: their settings keys in writing order, and
// Apply weighting a mask by this layer's range and then the underlying
// layer's, with positions, skipped planes, unweighted colour sets and the
// form the scene-graph nodes call.

#include "DocTestSupport.h"

#include "app/Settings.h"
#include "app/SettingsMap.h"
#include "base/ColorModel.h"
#include "document/LayerCombiner.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace DocTest;

namespace {

constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);

// A settings map that also keeps the order of its writes.
class RecordingSettings : public SettingsMap {
public:
    void setValue(const QString& key, const QVariant& value) override {
        m_written << key;
        SettingsMap::setValue(key, value);
    }
    QStringList m_written;
};

// Every channel of plane holds value(id, x, y).
template <class V, class F>
void fill(PixelPlane& plane, const F& value) {
    for (ChannelId id : plane.channelMask()) {
        std::vector<V> all(std::size_t(plane.width()) * std::size_t(plane.height()));
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                all[std::size_t(y * plane.width() + x)] = V(value(id, x, y));
        setData(*plane.channelForWrite(id), IRect(0, 0, plane.width(), plane.height()), all.data(),
                std::uint32_t(plane.width() * int(sizeof(V))));
    }
}

template <class V>
DataChannel flatMask(int w, int h, ChannelType type, V value) {
    DataChannel mask(w, h, type);
    std::vector<V> all(std::size_t(w) * std::size_t(h), value);
    setData(mask, mask.rect(), all.data(), std::uint32_t(w * int(sizeof(V))));
    return mask;
}

LayerCombinerFilter::ptr_t filterOf(BlendIfRange own, BlendIfRange under) {
    LayerCombinerFilter::ptr_t f(new LayerCombinerFilter());
    for (int k = 0; k < 4; ++k) {
        f->ranges[std::size_t(k)] = own[std::size_t(k)];
        f->ranges[std::size_t(k + 4)] = under[std::size_t(k)];
    }
    return f;
}

Zelvo::Detail::RectRegion all(const DataChannel& c) {
    return Zelvo::Detail::RectRegion(c.rect());
}

} // namespace

TEST(BlendIfFilterSettings, RangesAreWrittenThisLayerFirstInKeyOrder) {
    RecordingSettings store;
    SettingsGroupRW root(&store, QStringLiteral("Layer"));
    filterOf({{1, 2, 3, 4}}, {{250, 251, 252, 253}})->SaveSettings(root);
    const QStringList expected = {
        "Layer/CombinerFilter/ThisLayer/MinBeg",       "Layer/CombinerFilter/ThisLayer/MinEnd",
        "Layer/CombinerFilter/ThisLayer/MaxBeg",       "Layer/CombinerFilter/ThisLayer/MaxEnd",
        "Layer/CombinerFilter/UnderlyingLayer/MinBeg", "Layer/CombinerFilter/UnderlyingLayer/MinEnd",
        "Layer/CombinerFilter/UnderlyingLayer/MaxBeg", "Layer/CombinerFilter/UnderlyingLayer/MaxEnd"};
    EXPECT_EQ(store.m_written, expected);
    const int values[] = {1, 2, 3, 4, 250, 251, 252, 253};
    for (int k = 0; k < 8; ++k) {
        const QVariant v = store.value(expected[k]);
        EXPECT_EQ(v.toInt(), values[k]) << expected[k].toStdString();
        EXPECT_EQ(v.type(), QVariant::Int);
    }
}

// Mask 168: this layer's weight 127 (v 32 on (0, 64, 255, 255)) gives 84,
// then the underlying weight 126 (v 224 on (0, 0, 192, 255)) gives 42; the
// other order, or one product, would give 41.
TEST(BlendIfFilterApply, ThisLayerWeighsFirstThenTheUnderlyingLayerEachTruncated) {
    PixelPlane layer(ChannelSet(kRGB), kTypeU8, QSize(4, 1));
    PixelPlane backdrop(ChannelSet(kRGB), kTypeU8, QSize(4, 1));
    fill<std::uint8_t>(layer, [](ChannelId, int x, int) { return x == 0 ? 32 : 90; });
    fill<std::uint8_t>(backdrop, [](ChannelId, int x, int) { return x == 0 ? 224 : 100; });
    DataChannel mask = flatMask<std::uint8_t>(4, 1, kTypeU8, 168);
    const auto f = filterOf({{0, 64, 255, 255}}, {{0, 0, 192, 255}});
    EXPECT_TRUE(f->Apply(mask, all(mask), layer, IPoint(), backdrop, IPoint()));
    EXPECT_EQ(sampleAt(mask, 0, 0), 42.0);
    EXPECT_EQ(sampleAt(mask, 1, 0), 168.0);  // both values inside their full parts
}

TEST(BlendIfFilterApply, AFloatUnderlyingRangeHalvesTheMaskAt96) {
    PixelPlane layer(ChannelSet(kRGB), kTypeF32, QSize(3, 1));
    PixelPlane backdrop(ChannelSet(kRGB), kTypeF32, QSize(3, 1));
    fill<float>(layer, [](ChannelId, int x, int) { return 0.1f * float(x); });
    fill<float>(backdrop, [](ChannelId, int x, int) { return x == 0 ? 96.0f / 255.0f : x == 1 ? 1.0f : 0.2f; });
    DataChannel mask = flatMask<float>(3, 1, kTypeF32, 0.6f);
    const auto f = filterOf({{0, 0, 255, 255}}, {{64, 128, 255, 255}});
    EXPECT_TRUE(f->Apply(mask, all(mask), layer, IPoint(), backdrop, IPoint()));
    EXPECT_NEAR(sampleAt(mask, 0, 0), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(float(sampleAt(mask, 1, 0)), 0.6f);
    EXPECT_EQ(sampleAt(mask, 2, 0), 0.0);  // 0.2 lies below 64/255
}

// Each plane is read where its pixel (0, 0) is placed.
TEST(BlendIfFilterApply, PlanesAreReadAtTheirPositions) {
    PixelPlane layer(ChannelSet(kGrayChannels), kTypeU8, QSize(8, 8));
    PixelPlane backdrop(ChannelSet(kGrayChannels), kTypeU8, QSize(20, 20));
    fill<std::uint8_t>(layer, [](ChannelId, int x, int y) { return x == 2 && y == 3 ? 0 : 255; });
    fill<std::uint8_t>(backdrop, [](ChannelId, int x, int y) { return x == 1 && y == 1 ? 0 : 255; });
    DataChannel mask = flatMask<std::uint8_t>(16, 16, kTypeU8, 200);
    const auto f = filterOf({{1, 1, 255, 255}}, {{1, 1, 255, 255}});
    Zelvo::Detail::RectRegion region(IRect(0, 0, 16, 16));
    EXPECT_TRUE(f->Apply(mask, region, layer, IPoint(5, 4), backdrop, IPoint(-3, 2)));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool cutByLayer = x == 7 && y == 7;
            const bool cutByBackdrop = x == -2 && y == 3;
            const bool layerCovers = x >= 5 && x < 13 && y >= 4 && y < 12;
            // Outside the layer plane nothing is weighted at all.
            const double want = !layerCovers ? 200.0 : (cutByLayer || cutByBackdrop) ? 0.0 : 200.0;
            ASSERT_EQ(sampleAt(mask, x, y), want) << x << "," << y;
        }
    // The backdrop's cut pixel (1, 1) lies at (-2, 3): outside the mask.
    Zelvo::Detail::RectRegion other(IRect(0, 0, 16, 16));
    DataChannel mask2 = flatMask<std::uint8_t>(16, 16, kTypeU8, 200);
    EXPECT_TRUE(f->Apply(mask2, other, layer, IPoint(0, 0), backdrop, IPoint(2, 1)));
    EXPECT_EQ(sampleAt(mask2, 3, 2), 0.0);
    EXPECT_EQ(sampleAt(mask2, 2, 3), 0.0);
    EXPECT_EQ(sampleAt(mask2, 4, 4), 200.0);
}

TEST(BlendIfFilterApply, AMismatchedPlaneSkipsItsRangeWithOneLineAndTheOtherStillWeighs) {
    PixelPlane layer(ChannelSet(kRGB), kTypeU8, QSize(2, 1));
    PixelPlane backdrop(ChannelSet(kRGB), kTypeU16, QSize(2, 1));
    fill<std::uint8_t>(layer, [](ChannelId, int x, int) { return x == 0 ? 32 : 255; });
    fill<std::uint16_t>(backdrop, [](ChannelId, int, int) { return 0; });
    DataChannel mask = flatMask<std::uint8_t>(2, 1, kTypeU8, 255);
    const auto f = filterOf({{0, 64, 255, 255}}, {{10, 20, 255, 255}});
    ZelvoTest::MessageCapture log("", QtWarningMsg);
    EXPECT_FALSE(f->Apply(mask, all(mask), layer, IPoint(), backdrop, IPoint()));
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(sampleAt(mask, 0, 0), 127.0);
    EXPECT_EQ(sampleAt(mask, 1, 0), 255.0);
}

TEST(BlendIfFilterApply, ColourSetsWithoutAModelAndIdentityRangesLeaveTheMask) {
    const std::uint32_t sets[] = {kIndexedChannels, kGrayChannels | (1u << kChannelCyan), 0u};
    for (std::uint32_t set : sets) {
        PixelPlane layer(ChannelSet(set | (1u << kChannelAlpha)), kTypeU8, QSize(3, 3));
        DataChannel mask = flatMask<std::uint8_t>(3, 3, kTypeU8, 77);
        const auto f = filterOf({{100, 150, 160, 170}}, {{100, 150, 160, 170}});
        EXPECT_TRUE(f->Apply(mask, all(mask), layer, IPoint(), layer, IPoint()));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_EQ(sampleAt(mask, x, y), 77.0) << set;
    }
    PixelPlane rgb(ChannelSet(kRGB), kTypeU8, QSize(3, 3));
    DataChannel mask = flatMask<std::uint8_t>(3, 3, kTypeU8, 77);
    LayerCombinerFilter identity;
    EXPECT_TRUE(identity.isIdentity());
    EXPECT_TRUE(identity.Apply(mask, all(mask), rgb, IPoint(), rgb, IPoint()));
    EXPECT_EQ(sampleAt(mask, 1, 1), 77.0);
}

// The nodes' form: both planes at (0, 0), the alpha as a pointer.
TEST(BlendIfFilterApply, TheNodesFormReadsBothPlanesAtTheOrigin) {
    PixelPlane layer(ChannelSet(kGrayChannels), kTypeU16, QSize(2, 1));
    fill<std::uint16_t>(layer, [](ChannelId, int x, int) { return x == 0 ? 49215 : 1000; });
    DataChannel mask = flatMask<std::uint16_t>(2, 1, kTypeU16, 40000);
    const auto f = filterOf({{0, 0, 128, 255}}, {{0, 0, 255, 255}});
    f->Apply(&mask, all(mask), layer, layer, nullptr);
    EXPECT_EQ(sampleAt(mask, 0, 0), 20001.0);
    EXPECT_EQ(sampleAt(mask, 1, 0), 40000.0);
    f->Apply(nullptr, all(mask), layer, layer, nullptr);  // nothing to weigh
}
