// The blend-if weighting: documented values through the apply engine (one
// uniform pixel and a pixel among others), ordering of ranges out of order,
// refused planes, the uniform-zero shortcut, and all nine members against a
// plain scalar model on random planes with uniform tiles and offsets, and
// both ranges of a layer at once against the two calls in turn.

#include "compositing/BlendIfProcessing.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/ColorModel.h"
#include "base/CpuFeatures.h"
#include "base/JobsPool.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::DataStorage;
using Zelvo::Detail::RectRegion;

int bytesOf(ChannelType t) {
    return t == kTypeU8 ? 1 : t == kTypeU16 ? 2 : 4;
}

// Values in the channel's own units (255, 65535 or 1.0 full scale), row by row.
void setValues(DataChannel& c, const std::vector<double>& v) {
    const std::size_t n = std::size_t(c.width()) * std::size_t(c.height());
    std::vector<std::uint8_t> bytes(n * std::size_t(bytesOf(c.type())));
    for (std::size_t i = 0; i < n; ++i) {
        if (c.type() == kTypeU8)
            bytes[i] = std::uint8_t(v[i]);
        else if (c.type() == kTypeU16)
            reinterpret_cast<std::uint16_t*>(bytes.data())[i] = std::uint16_t(v[i]);
        else
            reinterpret_cast<float*>(bytes.data())[i] = float(v[i]);
    }
    setData(c, c.rect(), bytes.data(), std::uint32_t(c.width() * bytesOf(c.type())));
}

std::vector<double> values(const DataChannel& c) {
    const std::size_t n = std::size_t(c.width()) * std::size_t(c.height());
    std::vector<std::uint8_t> bytes(n * std::size_t(bytesOf(c.type())));
    getData(c, c.rect(), bytes.data(), std::uint32_t(c.width() * bytesOf(c.type())));
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = c.type() == kTypeU8    ? bytes[i]
                 : c.type() == kTypeU16 ? reinterpret_cast<const std::uint16_t*>(bytes.data())[i]
                                        : reinterpret_cast<const float*>(bytes.data())[i];
    return out;
}

std::vector<ChannelId> testedIds(ColorModel model) {
    switch (model) {
    case kColorModelGray: return {kChannelGray};
    case kColorModelRGB: return {kChannelRed, kChannelGreen, kChannelBlue};
    case kColorModelCMYK: return {kChannelCyan, kChannelMagenta, kChannelYellow, kChannelBlack};
    case kColorModelLab: return {kChannelL, kChannelA, kChannelB};
    default: return {};
    }
}

// ---------------------------------------------------------------------------
// Documented values.

struct ValueCase {
    const char* name;
    ChannelType type;
    ColorModel model;
    BlendIfRange range;
    std::vector<double> pixel;  // the tested channels of the model, in id order
    double mask;
    double expected;
    double tolerance;
};

// The rising ramp (0, 255, 255, 255) gives v itself on an opaque 8-bit mask.
const BlendIfRange kShowsV{{0, 255, 255, 255}};

std::vector<ValueCase> valueCases() {
    return {
        {"ramp_in_32", kTypeU8, kColorModelGray, {{0, 64, 255, 255}}, {32}, 255, 127, 0},
        {"ramp_in_0", kTypeU8, kColorModelGray, {{0, 64, 255, 255}}, {0}, 255, 0, 0},
        {"ramp_in_64_keeps", kTypeU8, kColorModelGray, {{0, 64, 255, 255}}, {64}, 255, 255, 0},
        {"ramp_out_224", kTypeU8, kColorModelGray, {{0, 0, 192, 255}}, {224}, 255, 126, 0},
        {"ramp_out_224_mask_200", kTypeU8, kColorModelGray, {{0, 0, 192, 255}}, {224}, 200, 99, 0},
        {"hard_9", kTypeU8, kColorModelGray, {{10, 10, 200, 200}}, {9}, 255, 0, 0},
        {"hard_10", kTypeU8, kColorModelGray, {{10, 10, 200, 200}}, {10}, 255, 255, 0},
        {"hard_200", kTypeU8, kColorModelGray, {{10, 10, 200, 200}}, {200}, 180, 180, 0},
        {"hard_201", kTypeU8, kColorModelGray, {{10, 10, 200, 200}}, {201}, 255, 0, 0},
        {"rgb_tests_254", kTypeU8, kColorModelRGB, kShowsV, {255, 255, 254}, 255, 254, 0},
        {"cmyk_black_255", kTypeU8, kColorModelCMYK, kShowsV, {0, 0, 0, 255}, 255, 255, 0},
        {"cmyk_all_255", kTypeU8, kColorModelCMYK, kShowsV, {255, 255, 255, 255}, 255, 0, 0},
        {"cmyk_below_0", kTypeU8, kColorModelCMYK, kShowsV, {30, 30, 30, 20}, 255, 0, 0},
        {"lab_tests_l", kTypeU8, kColorModelLab, kShowsV, {77, 200, 3}, 255, 77, 0},
        {"u16_ramp_start_keeps", kTypeU16, kColorModelGray, {{0, 0, 128, 255}}, {32896}, 65535, 65535, 0},
        {"u16_before_ramp_keeps", kTypeU16, kColorModelGray, {{0, 0, 128, 255}}, {32895}, 40000, 40000, 0},
        {"u16_ramp_middle", kTypeU16, kColorModelGray, {{0, 0, 128, 255}}, {49215}, 40000, 20001, 0},
        {"u16_ramp_end", kTypeU16, kColorModelGray, {{0, 0, 128, 255}}, {65535}, 65535, 0, 0},
        {"u16_rising_full_mask", kTypeU16, kColorModelGray, {{0, 255, 255, 255}}, {65534}, 65535, 65534, 0},
        {"f32_halves_at_96", kTypeF32, kColorModelGray, {{64, 128, 255, 255}}, {96.0 / 255.0}, 0.8, 0.4, 1e-6},
        {"f32_keeps_at_1", kTypeF32, kColorModelGray, {{64, 128, 255, 255}}, {1.0}, 0.8, 0.8, 1e-7},
        {"f32_rgb_not_limited", kTypeF32, kColorModelRGB, {{1, 1, 255, 255}}, {1.5, 1.5, 1.5}, 0.5, 0, 0},
        {"f32_cmyk_limited", kTypeF32, kColorModelCMYK, {{1, 1, 255, 255}}, {0, 0, 0, 1.5}, 0.5, 0.5, 0},
        {"out_of_order_as_ordered", kTypeU8, kColorModelGray, {{200, 100, 50, 255}}, {40}, 255, 0, 0},
        {"out_of_order_ramp", kTypeU8, kColorModelGray, {{200, 100, 50, 255}}, {150}, 255, 131, 0},
    };
}

// One case as a 1x1 plane (a uniform tile: one computed pixel) and as the
// first pixel of a 3-pixel row whose other pixels differ (the pixel loop).
TEST(BlendIfValues, DocumentedValuesHoldOnTheUniformAndThePixelPaths) {
    for (const ValueCase& c : valueCases()) {
        for (int width : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + (width == 1 ? " uniform" : " loop"));
            const std::vector<ChannelId> ids = testedIds(c.model);
            std::uint32_t bits = 0;
            for (ChannelId id : ids)
                bits |= 1u << id;
            PixelPlane plane(ChannelSet(bits), c.type, QSize(width, 1));
            for (std::size_t k = 0; k < ids.size(); ++k) {
                std::vector<double> row(std::size_t(width), c.pixel[k]);
                for (int x = 1; x < width; ++x)
                    row[std::size_t(x)] = c.type == kTypeF32 ? 0.25 * x : 17.0 * x;
                setValues(*plane.channelForWrite(ids[k]), row);
            }
            DataChannel mask(width, 1, c.type);
            setValues(mask, std::vector<double>(std::size_t(width), c.mask));
            RectRegion region;
            region.add(IRect(0, 0, width, 1));
            EXPECT_TRUE(weightByBlendIfRange(mask, region, c.range, ChannelSet(bits), plane, IPoint()));
            EXPECT_NEAR(values(mask)[0], c.expected, c.tolerance);
        }
    }
}

TEST(BlendIfValues, RangesAreOrderedAsThePanelOrdersThem) {
    struct Row {
        BlendIfRange given, ordered;
    };
    const Row rows[] = {
        {{{200, 100, 50, 255}}, {{50, 50, 50, 255}}},
        {{{0, 0, 255, 10}}, {{0, 0, 10, 10}}},
        {{{90, 80, 100, 120}}, {{80, 80, 100, 120}}},
        {{{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(orderedRange(r.given), r.ordered);
}

// ---------------------------------------------------------------------------
// Refusals and shortcuts.

TEST(BlendIfRefusals, APlaneOfAnotherTypeThanTheMaskIsSkippedWithOneLine) {
    PixelPlane plane(ChannelSet(kRGBChannels), kTypeU16, QSize(70, 70));
    for (ChannelId id : plane.channelMask())
        setValues(*plane.channelForWrite(id), std::vector<double>(70 * 70, 1000.0));
    DataChannel mask(70, 70, kTypeU8);
    setValues(mask, std::vector<double>(70 * 70, 200.0));
    RectRegion region;
    region.add(mask.rect());
    ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
    EXPECT_FALSE(weightByBlendIfRange(mask, region, {{0, 64, 255, 255}}, ChannelSet(kRGBChannels), plane, IPoint()));
    EXPECT_EQ(log.count(), 1);
    for (double v : values(mask))
        ASSERT_EQ(v, 200.0);
}

TEST(BlendIfRefusals, MissingChannelsAndForeignMaskTypesAreSkippedWithOneLine) {
    PixelPlane gray(ChannelSet(kGrayChannels), kTypeU8, QSize(8, 8));
    DataChannel mask(8, 8, kTypeU8);
    setValues(mask, std::vector<double>(64, 9.0));
    RectRegion region;
    region.add(mask.rect());
    {
        ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
        EXPECT_FALSE(weightByBlendIfRange(mask, region, {{0, 64, 255, 255}}, ChannelSet(kRGBChannels), gray, IPoint()));
        EXPECT_EQ(log.count(), 1);
    }
    DataChannel wide(8, 8, kTypeF64);
    {
        ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
        EXPECT_FALSE(weightByBlendIfRange(wide, region, {{0, 64, 255, 255}}, ChannelSet(kGrayChannels), gray, IPoint()));
        EXPECT_EQ(log.count(), 1);
    }
    for (double v : values(mask))
        ASSERT_EQ(v, 9.0);
}

TEST(BlendIfShortcuts, IdentityAndUnweightedModelsLeaveTheMaskAlone) {
    // Float values outside 0..1 on both sides: the identity runs nothing.
    PixelPlane rgb(ChannelSet(kRGBChannels), kTypeF32, QSize(5, 1));
    for (ChannelId id : rgb.channelMask())
        setValues(*rgb.channelForWrite(id), {-1.0, 2.0, 0.5, 7.0, -0.1});
    DataChannel mask(5, 1, kTypeF32);
    const std::vector<double> before = {1.5, -0.25, 0.5, 3.0, 0.0};
    setValues(mask, before);
    RectRegion region;
    region.add(mask.rect());
    EXPECT_TRUE(weightByBlendIfRange(mask, region, {{0, 0, 255, 255}}, ChannelSet(kRGBChannels), rgb, IPoint()));
    EXPECT_EQ(values(mask), before);

    // Indexed, Gray with more colour channels, no colour channel: unweighted.
    const std::uint32_t sets[] = {kIndexedChannels, kGrayChannels | (1u << kChannelRed), 1u << kChannelAlpha};
    for (std::uint32_t set : sets) {
        PixelPlane plane(ChannelSet(set), kTypeF32, QSize(5, 1));
        EXPECT_TRUE(weightByBlendIfRange(mask, region, {{100, 200, 210, 220}}, ChannelSet(set), plane, IPoint()));
        EXPECT_EQ(values(mask), before);
    }
}

TEST(BlendIfShortcuts, AUniformlyZeroMaskTileStaysSharedAndUnread) {
    DataChannel mask(128, 64, kTypeU8);
    std::vector<double> m(128 * 64, 0.0);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            m[std::size_t(y * 128 + x)] = (x + y) % 256;
    setValues(mask, m);
    // The channel's zero tile is the store's shared one.
    const std::uint8_t zero = 0;
    mask.fillTile(0, &zero);
    const DataChannel fresh(64, 64, kTypeU8);
    ASSERT_EQ(mask.tileAt(0).get(), fresh.tileAt(0).get());
    PixelPlane gray(ChannelSet(kGrayChannels), kTypeU8, QSize(128, 64));
    std::vector<double> g(128 * 64);
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = double(i % 251);
    setValues(*gray.channelForWrite(kChannelGray), g);
    RectRegion region;
    region.add(mask.rect());
    EXPECT_TRUE(weightByBlendIfRange(mask, region, {{0, 64, 128, 255}}, ChannelSet(kGrayChannels), gray, IPoint()));
    // Taken for writing by the engine and closed unchanged, the tile goes
    // back to the store once it is looked at.
    EXPECT_TRUE(mask.isTileUniform(0));
    EXPECT_EQ(mask.tileAt(0).get(), fresh.tileAt(0).get());
    EXPECT_NE(values(mask), m);  // the other tile was weighted
}

// ---------------------------------------------------------------------------
// All nine members against a scalar model of the rules.

template <class V>
double modelWeigh(ChannelType type, const BlendIfRange& bytes, ColorModel model, const double* px, double m) {
    const BlendIfRange r = orderedRange(bytes);
    if (type == kTypeF32) {
        float lo0 = float(r[0]) * 0.003921569f, lo1 = float(r[1]) * 0.003921569f;
        float hi0 = float(r[2]) * 0.003921569f, hi1 = float(r[3]) * 0.003921569f;
        float v;
        if (model == kColorModelRGB)
            v = (float(px[0]) + float(px[1]) + float(px[2])) / 3.0f;
        else if (model == kColorModelCMYK)
            v = std::min(1.0f, std::max(0.0f, float(px[3]) - (float(px[0]) + float(px[1]) + float(px[2])) / 3.0f));
        else
            v = float(px[0]);
        const float mf = float(m);
        if (v < lo0 || v > hi1)
            return 0.0;
        if (lo0 != lo1 && v <= lo1)
            return double(mf * ((v - lo0) / (lo1 - lo0)));
        if (hi0 != hi1 && v >= hi0)
            return double(mf * (1.0f - (v - hi0) / (hi1 - hi0)));
        return double(mf);
    }
    const std::int64_t fs = type == kTypeU8 ? 255 : 65535, k = type == kTypeU8 ? 1 : 257;
    const std::int64_t lo0 = r[0] * k, lo1 = r[1] * k, hi0 = r[2] * k, hi1 = r[3] * k;
    std::int64_t v;
    if (model == kColorModelRGB)
        v = (std::int64_t(px[0]) + std::int64_t(px[1]) + std::int64_t(px[2])) / 3;
    else if (model == kColorModelCMYK)
        v = std::clamp<std::int64_t>(
            std::int64_t(px[3]) - (std::int64_t(px[0]) + std::int64_t(px[1]) + std::int64_t(px[2])) / 3, 0, fs);
    else
        v = std::int64_t(px[0]);
    const std::int64_t mi = std::int64_t(m);
    if (v < lo0 || v > hi1)
        return 0.0;
    std::int64_t w;
    if (lo0 != lo1 && v <= lo1)
        w = (v - lo0) * fs / (lo1 - lo0);
    else if (hi0 != hi1 && v >= hi0)
        w = fs - (v - hi0) * fs / (hi1 - hi0);
    else
        return double(mi);
    return double((w * mi + fs / 2) / fs);
}

// Random values with whole tiles made uniform (a zero mask tile among them).
std::vector<double> randomValues(std::mt19937& rng, ChannelType type, int w, int h, bool isMask) {
    const double fs = type == kTypeU8 ? 255 : type == kTypeU16 ? 65535 : 1.0;
    std::uniform_int_distribution<int> integer(0, int(fs == 1.0 ? 0 : fs));
    std::uniform_real_distribution<double> real(-0.1, 1.1);
    auto draw = [&] { return type == kTypeF32 ? double(float(real(rng))) : double(integer(rng)); };
    std::vector<double> v(std::size_t(w) * std::size_t(h));
    for (double& x : v)
        x = draw();
    // Tile (1, 0) uniform; the mask's tile (0, 1) uniformly 0.
    const double flat = draw();
    for (int y = 0; y < std::min(h, 64); ++y)
        for (int x = 64; x < std::min(w, 128); ++x)
            v[std::size_t(y * w + x)] = flat;
    if (isMask)
        for (int y = 64; y < h; ++y)
            for (int x = 0; x < std::min(w, 64); ++x)
                v[std::size_t(y * w + x)] = 0.0;
    return v;
}

TEST(BlendIfMembers, AllNineEqualAScalarModelOnRandomPlanes) {
    const ChannelType types[] = {kTypeU8, kTypeU16, kTypeF32};
    const ColorModel models[] = {kColorModelGray, kColorModelRGB, kColorModelCMYK};
    const BlendIfRange ranges[] = {{{0, 64, 192, 255}}, {{30, 30, 220, 220}}, {{10, 120, 130, 250}},
                                   {{200, 100, 50, 255}}, {{0, 0, 0, 255}}};
    // Plane offsets against the mask (x, y), and the region's rectangles.
    const IPoint offsets[] = {IPoint(0, 0), IPoint(7, -5), IPoint(-33, 12)};
    constexpr int kW = 130, kH = 70;
    std::mt19937 rng(97);
    for (ChannelType type : types)
        for (ColorModel model : models)
            for (const BlendIfRange& range : ranges)
                for (const IPoint& at : offsets) {
                    SCOPED_TRACE(std::to_string(type) + " model " + std::to_string(model) + " range " +
                                 std::to_string(range[0]) + "," + std::to_string(range[1]) + "," +
                                 std::to_string(range[2]) + "," + std::to_string(range[3]) + " at " +
                                 std::to_string(at.x) + "," + std::to_string(at.y));
                    const std::vector<ChannelId> ids = testedIds(model);
                    const std::uint32_t bits = channelsOfModel(model);
                    PixelPlane plane(ChannelSet(bits), type, QSize(kW, kH));
                    std::vector<std::vector<double>> px;
                    for (ChannelId id : ids) {
                        px.push_back(randomValues(rng, type, kW, kH, false));
                        setValues(*plane.channelForWrite(id), px.back());
                    }
                    DataChannel mask(kW, kH, type);
                    const std::vector<double> m = randomValues(rng, type, kW, kH, true);
                    setValues(mask, m);
                    RectRegion region;
                    region.add(IRect(3, 2, 120, 40));
                    region.add(IRect(50, 40, 140, 75));  // reaches outside the mask
                    ASSERT_TRUE(weightByBlendIfRange(mask, region, range, ChannelSet(bits), plane, at));
                    const std::vector<double> got = values(mask);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const std::size_t i = std::size_t(y * kW + x);
                            const int px0 = x - at.x, py0 = y - at.y;
                            double want = m[i];
                            bool inRegion = false;
                            for (const IRect& r : region)
                                inRegion = inRegion || r.contains(x, y);
                            if (inRegion && px0 >= 0 && py0 >= 0 && px0 < kW && py0 < kH) {
                                double p[4] = {};
                                for (std::size_t k = 0; k < ids.size(); ++k)
                                    p[k] = px[k][std::size_t(py0 * kW + px0)];
                                want = modelWeigh<double>(type, range, model, p, m[i]);
                            }
                            ASSERT_EQ(got[i], want) << "at " << x << "," << y;
                        }
                }
}

} // namespace

namespace {

// The weighting of a plane of many tile rows, all three models, on one
// thread and on eight: the same bytes.
TEST(BlendIfConcurrency, BandsOnEightThreadsEqualOneThread) {
    constexpr int kW = 300, kH = 700;
    std::mt19937 rng(5);
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
        for (ColorModel model : {kColorModelGray, kColorModelRGB, kColorModelCMYK}) {
            const std::uint32_t bits = channelsOfModel(model);
            PixelPlane plane(ChannelSet(bits), type, QSize(kW, kH));
            for (ChannelId id : testedIds(model))
                setValues(*plane.channelForWrite(id), randomValues(rng, type, kW, kH, false));
            const std::vector<double> m = randomValues(rng, type, kW, kH, true);
            RectRegion region;
            region.add(IRect(5, 3, 290, 400));
            region.add(IRect(0, 400, 300, 690));
            std::vector<double> results[2];
            int i = 0;
            for (std::uint32_t threads : {1u, 8u}) {
                Zelvo::DataStorage::ParallelThreadCap cap(threads);
                DataChannel mask(kW, kH, type);
                setValues(mask, m);
                ASSERT_TRUE(weightByBlendIfRange(mask, region, {{10, 90, 150, 240}}, ChannelSet(bits), plane,
                                                 IPoint(3, -2)));
                results[i++] = values(mask);
            }
            EXPECT_EQ(results[0], results[1]) << type << " " << model;
            EXPECT_NE(results[0], m);
        }
}

} // namespace

namespace {

// Both ranges at once against the two calls in turn, on every type over a
// region of several tile rows (several bands) with the planes at offsets; a
// second plane that lacks a tested channel fails with its one line and
// leaves the first range's weighting.
TEST(BlendIfTwoRanges, EqualTheTwoCallsInTurn) {
    constexpr int kW = 150, kH = 200;
    std::mt19937 rng(121);
    const BlendIfRange own{{10, 90, 160, 240}}, under{{0, 40, 200, 255}};
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(int(type));
        PixelPlane layer(ChannelSet(kRGBChannels), type, QSize(kW, kH));
        PixelPlane backdrop(ChannelSet(kRGBChannels), type, QSize(kW, kH));
        for (PixelPlane* p : {&layer, &backdrop})
            for (ChannelId id : p->channelMask())
                setValues(*p->channelForWrite(id), randomValues(rng, type, kW, kH, false));
        const std::vector<double> m = randomValues(rng, type, kW, kH, true);
        RectRegion region;
        region.add(IRect(3, 2, 120, 70));
        region.add(IRect(40, 60, 150, 190));
        const IPoint layerAt(5, -3), backdropAt(0, 0);
        DataChannel inTurn(kW, kH, type), atOnce(kW, kH, type);
        setValues(inTurn, m);
        setValues(atOnce, m);
        ASSERT_TRUE(weightByBlendIfRange(inTurn, region, own, ChannelSet(kRGBChannels), layer, layerAt));
        ASSERT_TRUE(weightByBlendIfRange(inTurn, region, under, ChannelSet(kRGBChannels), backdrop, backdropAt));
        ASSERT_TRUE(weightByBlendIfRanges(atOnce, region, ChannelSet(kRGBChannels), own, layer, layerAt, under,
                                          backdrop, backdropAt));
        EXPECT_EQ(values(atOnce), values(inTurn));

        PixelPlane gray(ChannelSet(kGrayChannels), type, QSize(kW, kH));
        DataChannel firstOnly(kW, kH, type), failing(kW, kH, type);
        setValues(firstOnly, m);
        setValues(failing, m);
        ASSERT_TRUE(weightByBlendIfRange(firstOnly, region, own, ChannelSet(kRGBChannels), layer, layerAt));
        ZelvoTest::MessageCapture log("lib.compositing", QtWarningMsg);
        EXPECT_FALSE(weightByBlendIfRanges(failing, region, ChannelSet(kRGBChannels), own, layer, layerAt, under,
                                           gray, backdropAt));
        EXPECT_EQ(log.count(), 1);
        EXPECT_EQ(values(failing), values(firstOnly));
    }
}

} // namespace

namespace {

// Every 8-bit tested value (Gray) and every sum r + g + b (RGB) under every
// mask value, through the pixel path at each SIMD level, against the integer
// rules: hard edges, ramps one value wide and 255 wide, ramps meeting, and
// one-sided ranges.
TEST(BlendIfEightBit, EveryTestedValueAndMaskEqualTheIntegerRulesAtEveryLevel) {
    const BlendIfRange ranges[] = {{{0, 64, 192, 255}},  {{30, 30, 220, 220}}, {{0, 255, 255, 255}},
                                   {{0, 0, 0, 255}},     {{10, 11, 12, 13}},   {{1, 2, 254, 255}},
                                   {{0, 128, 128, 255}}, {{17, 200, 201, 254}}, {{100, 100, 100, 100}},
                                   {{3, 250, 250, 251}}};
    using Zelvo::DataStorage::Kit::SimdMax;
    for (SimdMax level : {SimdMax::Scalar, SimdMax::Sse2, SimdMax::Avx2}) {
        Zelvo::DataStorage::Kit::Testing::ScopedSimdMax cap(level);
        for (ColorModel model : {kColorModelGray, kColorModelRGB}) {
            // One column per tested value or sum, one row per mask value.
            const int kW = model == kColorModelRGB ? 766 : 256, kH = 256;
            const std::vector<ChannelId> ids = testedIds(model);
            std::vector<std::vector<double>> px(ids.size(), std::vector<double>(std::size_t(kW) * kH));
            std::vector<double> m(std::size_t(kW) * kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::size_t i = std::size_t(y * kW + x);
                    int left = x;
                    for (std::size_t k = 0; k < ids.size(); ++k) {
                        px[k][i] = std::min(left, 255);
                        left -= int(px[k][i]);
                    }
                    m[i] = y;
                }
            const std::uint32_t bits = channelsOfModel(model);
            PixelPlane plane(ChannelSet(bits), kTypeU8, QSize(kW, kH));
            for (std::size_t k = 0; k < ids.size(); ++k)
                setValues(*plane.channelForWrite(ids[k]), px[k]);
            for (const BlendIfRange& range : ranges) {
                SCOPED_TRACE("level " + std::to_string(int(level)) + " model " + std::to_string(model) + " range " +
                             std::to_string(range[0]) + "," + std::to_string(range[1]) + "," +
                             std::to_string(range[2]) + "," + std::to_string(range[3]));
                DataChannel mask(kW, kH, kTypeU8);
                setValues(mask, m);
                RectRegion region;
                region.add(mask.rect());
                ASSERT_TRUE(weightByBlendIfRange(mask, region, range, ChannelSet(bits), plane, IPoint()));
                const std::vector<double> got = values(mask);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    double p[4] = {};
                    for (std::size_t k = 0; k < ids.size(); ++k)
                        p[k] = px[k][i];
                    ASSERT_EQ(got[i], modelWeigh<double>(kTypeU8, range, model, p, m[i]))
                        << "tested " << int(i % std::size_t(kW)) << " mask " << m[i];
                }
            }
        }
    }
}

} // namespace
