// The non-separable modes' combine functions: pinned blend values per model
// and type with opaque alphas (the result is the blend value), the fallbacks,
// the channel selection, and the scalar and vector stage-1 loops alike.

#include "CompositingTestSupport.h"

#include "compositing/NonSeparableStages.h"

#include "base/CpuFeatures.h"
#include "base/JobsPool.h"
#include "processing/ApplyProcessing.h"
#include "processing/modes/HslBlend.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace CompositingTest;

namespace {

constexpr std::uint32_t bit(ChannelId id) {
    return 1u << id;
}
constexpr std::uint32_t kCMYK = bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelYellow) | bit(kChannelBlack);
constexpr std::uint32_t kLab = bit(kChannelL) | bit(kChannelA) | bit(kChannelB);

// A row of 37 equal pixels (every lane of the vector loop and the ones past
// it): backdrop b and source s on the unit scale in the model's channel
// order, opaque, combined at opacity 1; the result's first model channels.
struct Case {
    const char* what;
    std::uint32_t mode;
    std::uint32_t colours;
    ChannelType type;
    std::vector<double> b, s, expected;
    double tolerance;
};

std::vector<ChannelId> idsOf(std::uint32_t colours) {
    std::vector<ChannelId> ids;
    for (ChannelId id : ChannelSet(colours))
        ids.push_back(id);
    return ids;
}

PixelPlane planeOf(std::uint32_t colours, ChannelType type, const std::vector<double>& v, int w, double alpha = 1.0) {
    const std::vector<ChannelId> ids = idsOf(colours);
    return makePlane(colours | kAlphaOnly, type, w, 2, [&](ChannelId id, int, int) {
        if (id == kChannelAlpha)
            return alpha;
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id)
                return v[k];
        return 0.0;
    });
}

void expectCase(const Case& c) {
    SCOPED_TRACE(c.what);
    const int w = 37;
    ZelvoTest::atEverySimdLevel([&] {
        PixelPlane dst = planeOf(c.colours, c.type, c.b, w);
        const PixelPlane layer = planeOf(c.colours, c.type, c.s, w);
        CombinerBufferPool pool;
        const RectRegion region(IRect(0, 0, w, 2));
        FunctionOfMode(int(c.mode))(dst, region, ChannelSet(c.colours | kAlphaOnly), dst, dst.channel(kChannelAlpha),
                                    layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 1.0f);
        const std::vector<ChannelId> ids = idsOf(c.colours);
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            const std::vector<double> got = unitValues(*dst.channel(ids[k]));
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i] * fullScale(c.type), c.expected[k], c.tolerance)
                    << "channel " << unsigned(ids[k]) << " pixel " << i;
        }
    });
}

} // namespace

TEST(CombineNonSeparable, PinnedBlendValuesPerModelAndType) {
    const double q = 5e-5;  // four decimals
    const auto u8 = [](std::vector<double> v) {
        for (double& x : v)
            x /= 255.0;
        return v;
    };
    const std::vector<Case> cases = {
        // Color: the backdrop's luma with the source's chroma.
        {"color u8", kModeColor, kRGB, kTypeU8, u8({200, 100, 50}), u8({64, 128, 192}), {72, 136, 200}, 0},
        {"color red over grey", kModeColor, kRGB, kTypeF32, {0.5, 0.5, 0.5}, {1, 0, 0}, {1, 0.28673, 0.28673}, q},
        {"color cmyk", kModeColor, kCMYK, kTypeF32, {0.5, 0.5, 0.5, 0.3}, {0, 1, 1, 0.6},
         {0, 0.71327, 0.71327, 0.6}, q},
        {"color lab copies", kModeColor, kLab, kTypeF32, {0.3, 0.6, 0.2}, {0.9, 0.4, 0.7}, {0.3, 0.4, 0.7}, 1e-7},
        // Luminosity: the source's luma with the backdrop's chroma.
        {"luminosity u8", kModeLuminosity, kRGB, kTypeU8, u8({200, 100, 50}), u8({64, 128, 192}), {192, 92, 42}, 0},
        {"luminosity yellow under grey", kModeLuminosity, kRGB, kTypeF32, {1, 1, 0}, {0.2, 0.2, 0.2},
         {0.22573, 0.22573, 0}, q},
        {"luminosity lab copies", kModeLuminosity, kLab, kTypeF32, {0.3, 0.6, 0.2}, {0.9, 0.4, 0.7}, {0.9, 0.6, 0.2},
         1e-7},
        // Hue: the backdrop's luma and chroma length at the source's angle.
        {"hue", kModeHue, kRGB, kTypeF32, {0.8, 0.2, 0.2}, {0.2, 0.2, 0.8}, {0.3081, 0.3081, 0.9332}, q},
        {"hue neutral source", kModeHue, kRGB, kTypeF32, {0.8, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0.3794, 0.3794, 0.3794}, q},
        {"hue clipped", kModeHue, kRGB, kTypeF32, {1, 1, 0}, {0, 0, 1}, {0.8713, 0.8713, 1.0}, q},
        {"hue u8", kModeHue, kRGB, kTypeU8, u8({204, 51, 51}), u8({51, 51, 204}), {79, 79, 238}, 0},
        {"hue u8 b", kModeHue, kRGB, kTypeU8, u8({200, 100, 50}), u8({64, 128, 192}), {61, 138, 216}, 0},
        {"hue cmyk", kModeHue, kCMYK, kTypeF32, {0.2, 0.8, 0.8, 0.1}, {0.8, 0.8, 0.2, 0.4},
         {0.6919, 0.6919, 0.0668, 0.4}, q},
        {"hue lab", kModeHue, kLab, kTypeF32, {0.5, 0.6, 0.5}, {0.1, 0.5, 0.6}, {0.5, 0.5, 0.6}, q},
        // Saturation: the backdrop's luma and angle with the source's length.
        {"saturation", kModeSaturation, kRGB, kTypeF32, {0.8, 0.4, 0.4}, {0, 1, 0}, {1.0, 0.3147, 0.3147}, q},
        {"saturation u8", kModeSaturation, kRGB, kTypeU8, u8({200, 100, 50}), u8({64, 128, 192}), {187, 104, 63}, 0},
        // Darker and Lighter Color: the whole colour of the darker, lighter side.
        {"darker", kModeDarkerColor, kRGB, kTypeF32, {1, 0, 0}, {0, 0.5, 0}, {0, 0.5, 0}, 0},
        {"darker swapped", kModeDarkerColor, kRGB, kTypeF32, {0, 0.5, 0}, {1, 0, 0}, {0, 0.5, 0}, 0},
        {"lighter", kModeLighterColor, kRGB, kTypeF32, {1, 0, 0}, {0, 0.5, 0}, {1, 0, 0}, 0},
        {"darker tie to the source", kModeDarkerColor, kLab, kTypeF32, {0.5, 0.1, 0.1}, {0.5, 0.9, 0.9}, {0.5, 0.9, 0.9}, 1e-7},
        {"lighter tie to the source", kModeLighterColor, kLab, kTypeF32, {0.5, 0.1, 0.1}, {0.5, 0.9, 0.9}, {0.5, 0.9, 0.9}, 1e-7},
        {"darker float stored clamped", kModeDarkerColor, kRGB, kTypeF32, {1.5, 1.5, -0.2}, {2, 2, 2}, {1, 1, 0}, 0},
        // CMYK: Black 1 measures 0 and travels with its inks.
        {"darker cmyk black", kModeDarkerColor, kCMYK, kTypeF32, {0, 0, 0, 1}, {0.5, 0.5, 0.5, 0}, {0, 0, 0, 1}, 1e-7},
        {"lighter cmyk black", kModeLighterColor, kCMYK, kTypeF32, {0, 0, 0, 1}, {0.5, 0.5, 0.5, 0},
         {0.5, 0.5, 0.5, 0}, 1e-7},
        {"lighter lab by L", kModeLighterColor, kLab, kTypeF32, {0.6, 0.1, 0.1}, {0.5, 0.9, 0.9}, {0.6, 0.1, 0.1}, 1e-7},
    };
    for (const Case& c : cases)
        expectCase(c);
}

// A Gray backdrop runs the fallback with the same arguments and asks for no
// scratch plane; so does an Indexed one.
TEST(CombineNonSeparable, GrayAndIndexedRunTheFallback) {
    const struct {
        std::uint32_t mode;
        CombinerFunction fallback;
    } rows[] = {{kModeHue, &CmbFn_Normal},       {kModeSaturation, &CmbFn_Normal},
                {kModeColor, &CmbFn_Normal},     {kModeLuminosity, &CmbFn_Normal},
                {kModeDarkerColor, &CmbFn_Darken}, {kModeLighterColor, &CmbFn_Lighten}};
    for (std::uint32_t colours : {bit(kChannelGray), bit(kChannelIndexed)})
        for (const auto& r : rows) {
            SCOPED_TRACE(std::to_string(r.mode) + " over " + std::to_string(colours));
            auto value = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.5 + 0.01 * y : 0.02 * x; };
            auto other = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.7 : 1.0 - 0.01 * (x + y); };
            PixelPlane dst = makePlane(colours | kAlphaOnly, kTypeU8, 40, 3, value);
            PixelPlane expected = makePlane(colours | kAlphaOnly, kTypeU8, 40, 3, value);
            const PixelPlane layer = makePlane(colours | kAlphaOnly, kTypeU8, 40, 3, other);
            const RectRegion region(IRect(1, 0, 37, 3));
            CombinerBufferPool pool;
            FunctionOfMode(int(r.mode))(dst, region, ChannelSet(colours | kAlphaOnly), dst, dst.channel(kChannelAlpha),
                                        layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 0.8f);
            CombinerBufferPool other2;
            r.fallback(expected, region, ChannelSet(colours | kAlphaOnly), expected, expected.channel(kChannelAlpha),
                       layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &other2, 0.8f);
            EXPECT_TRUE(samePlanes(dst, expected));
            EXPECT_EQ(pool.planeCount(), 0u);
        }
}

// Red alone changes only Red; an empty channel set only the alpha; a CMYK
// source without Black leaves dst's Black.
TEST(CombineNonSeparable, OnlyTheNamedChannelsChange) {
    auto b = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.6 : 0.1 * id + 0.01 * x; };
    auto s = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.5 : 0.9 - 0.07 * id; };
    for (std::uint32_t mode : {kModeHue, kModeColor, kModeDarkerColor}) {
        SCOPED_TRACE(mode);
        const PixelPlane before = makePlane(kRGBA, kTypeU8, 20, 2, b);
        PixelPlane dst = privateCopy(before);
        const PixelPlane layer = makePlane(kRGBA, kTypeU8, 20, 2, s);
        const RectRegion region(IRect(0, 0, 20, 2));
        CombinerBufferPool pool;
        FunctionOfMode(int(mode))(dst, region, ChannelSet(bit(kChannelRed)), dst, dst.channel(kChannelAlpha), layer,
                                  layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 1.0f);
        EXPECT_NE(channelBytes(*dst.channel(kChannelRed)), channelBytes(*before.channel(kChannelRed)));
        for (ChannelId id : {kChannelGreen, kChannelBlue, kChannelAlpha})
            EXPECT_EQ(channelBytes(*dst.channel(id)), channelBytes(*before.channel(id)));
        PixelPlane onlyAlpha = privateCopy(before);
        FunctionOfMode(int(mode))(onlyAlpha, region, ChannelSet(kAlphaOnly), onlyAlpha,
                                  onlyAlpha.channel(kChannelAlpha), layer, layer.channel(kChannelAlpha), IPoint(),
                                  IPoint(), &pool, 1.0f);
        for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue})
            EXPECT_EQ(channelBytes(*onlyAlpha.channel(id)), channelBytes(*before.channel(id)));
        EXPECT_NE(channelBytes(*onlyAlpha.channel(kChannelAlpha)), channelBytes(*before.channel(kChannelAlpha)));
    }
    const std::uint32_t cmy = bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelYellow);
    PixelPlane dst = makePlane(kCMYK | kAlphaOnly, kTypeU8, 20, 2, b);
    const std::vector<std::uint8_t> black = channelBytes(*dst.channel(kChannelBlack));
    const PixelPlane layer = makePlane(cmy | kAlphaOnly, kTypeU8, 20, 2, s);
    CombinerBufferPool pool;
    CmbFn_Color(dst, RectRegion(IRect(0, 0, 20, 2)), ChannelSet(kCMYK | kAlphaOnly), dst, dst.channel(kChannelAlpha),
                layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 1.0f);
    EXPECT_EQ(channelBytes(*dst.channel(kChannelBlack)), black);
}

// A non-zero source offset equals the same call on a shifted source.
TEST(CombineNonSeparable, SourceOffsetEqualsAShiftedSource) {
    auto b = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.3 + 0.005 * x : 0.1 * id + 0.003 * (x + y); };
    auto s = [](ChannelId id, int x, int y) { return id == kChannelAlpha ? 0.8 : 0.9 - 0.05 * id - 0.002 * (x * y % 50); };
    const IPoint offset(5, 70);
    for (std::uint32_t mode : {kModeHue, kModeLuminosity, kModeLighterColor}) {
        SCOPED_TRACE(mode);
        PixelPlane a = makePlane(kRGBA, kTypeU8, 150, 140, b);
        PixelPlane c = makePlane(kRGBA, kTypeU8, 150, 140, b);
        const PixelPlane shifted = makePlane(kRGBA, kTypeU8, 150, 140, [&](ChannelId id, int x, int y) {
            return s(id, x - offset.x, y - offset.y);
        });
        const PixelPlane layer = makePlane(kRGBA, kTypeU8, 150, 140, s);
        const RectRegion region(IRect(offset.x, offset.y, 150, 140));
        CombinerBufferPool p1, p2;
        FunctionOfMode(int(mode))(a, region, ChannelSet(kRGB), a, a.channel(kChannelAlpha), layer,
                                  shifted.channel(kChannelAlpha), offset, IPoint(), &p1, 0.7f);
        FunctionOfMode(int(mode))(c, region, ChannelSet(kRGB), c, c.channel(kChannelAlpha), shifted,
                                  shifted.channel(kChannelAlpha), IPoint(), IPoint(), &p2, 0.7f);
        EXPECT_TRUE(samePlanes(a, c));
    }
}

// The stages run apart: the blend value, then its compositing, then the
// alpha step equal the whole combine function bit for bit, on a region of
// two rectangles over several tile rows; a Gray backdrop and a separable
// mode run nothing.
TEST(CombineNonSeparable, StagesRunApartEqualTheWholeCombine) {
    auto b = [](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? 0.2 + 0.004 * ((x + y) % 200) : 0.05 * id + 0.003 * ((x * 3 + y) % 300);
    };
    auto s = [](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? 0.9 - 0.003 * (x % 250) : 0.95 - 0.06 * id - 0.002 * ((x * y) % 400);
    };
    RectRegion region(IRect(3, 2, 150, 70));
    region.add(IRect(40, 100, 190, 200));
    using Zelvo::Document::Detail::NonSeparableStage;
    using Zelvo::Document::Detail::runNonSeparableStage;
    for (std::uint32_t mode :
         {kModeHue, kModeSaturation, kModeColor, kModeLuminosity, kModeDarkerColor, kModeLighterColor}) {
        SCOPED_TRACE(mode);
        PixelPlane whole = makePlane(kRGBA, kTypeU8, 200, 210, b);
        PixelPlane staged = makePlane(kRGBA, kTypeU8, 200, 210, b);
        const PixelPlane layer = makePlane(kRGBA, kTypeU8, 200, 210, s);
        CombinerBufferPool p1, p2;
        FunctionOfMode(int(mode))(whole, region, ChannelSet(kRGBA), whole, whole.channel(kChannelAlpha), layer,
                                  layer.channel(kChannelAlpha), IPoint(), IPoint(), &p1, 0.7f);
        for (NonSeparableStage stage : {NonSeparableStage::kBlendValue, NonSeparableStage::kComposite})
            EXPECT_TRUE(runNonSeparableStage(mode, stage, staged, region, ChannelSet(kRGBA), staged,
                                                     staged.channel(kChannelAlpha), layer,
                                                     layer.channel(kChannelAlpha), IPoint(), IPoint(), &p2, 0.7f));
        CombineAlphaChannel(staged, region, ChannelSet(kRGBA), staged.channel(kChannelAlpha),
                            ProcessingSource{layer.channel(kChannelAlpha), IPoint()}, 0.7f);
        EXPECT_TRUE(samePlanes(whole, staged));
    }
    const std::uint32_t grey = bit(kChannelGray) | kAlphaOnly;
    const PixelPlane before = makePlane(grey, kTypeU8, 70, 3, b);
    PixelPlane dst = privateCopy(before);
    const PixelPlane layer = makePlane(grey, kTypeU8, 70, 3, s);
    CombinerBufferPool pool;
    for (std::uint32_t mode : {kModeHue, kModeMultiply})
        EXPECT_FALSE(runNonSeparableStage(mode, NonSeparableStage::kBlendValue, dst, RectRegion(dst.rect()),
                                                  ChannelSet(grey), dst, dst.channel(kChannelAlpha), layer,
                                                  layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 1.0f));
    EXPECT_TRUE(samePlanes(dst, before));
    EXPECT_EQ(pool.planeCount(), 0u);
}

// A whole combine and the stages run apart (the blend values handed over in
// the pool's plane) give the same bits over a region that spans several
// chunks of tiles and two tile rows, starts off the tile grid and reads the
// source at an offset: in every model, with the copies of Lab and of CMYK's
// Black among them.
TEST(CombineNonSeparable, AWholeCombineEqualsItsStagesOverManyChunks) {
    using Zelvo::Document::Detail::NonSeparableStage;
    using Zelvo::Document::Detail::runNonSeparableStage;
    auto b = [](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? 0.3 + 0.002 * ((x + 3 * y) % 300) : 0.04 * id + 0.0011 * ((x * 7 + y * 5) % 700);
    };
    auto s = [](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? 0.95 - 0.002 * (x % 400) : 0.97 - 0.05 * id - 0.0009 * ((x * y + 11 * x) % 900);
    };
    const struct {
        std::uint32_t colours;
        ChannelType type;
    } models[] = {{kRGB, kTypeU8}, {kCMYK, kTypeU8}, {kLab, kTypeF32}};
    RectRegion region(IRect(37, 5, 650, 120));
    region.add(IRect(300, 120, 700, 150));
    const IPoint offset(-20, 9);
    for (const auto& m : models)
        for (std::uint32_t mode :
             {kModeHue, kModeSaturation, kModeColor, kModeLuminosity, kModeDarkerColor, kModeLighterColor}) {
            SCOPED_TRACE(std::to_string(mode) + " over " + std::to_string(m.colours));
            const std::uint32_t all = m.colours | kAlphaOnly;
            PixelPlane whole = makePlane(all, m.type, 700, 150, b);
            PixelPlane staged = makePlane(all, m.type, 700, 150, b);
            const PixelPlane layer = makePlane(all, m.type, 700, 150, s);
            CombinerBufferPool p1, p2;
            FunctionOfMode(int(mode))(whole, region, ChannelSet(all), whole, whole.channel(kChannelAlpha), layer,
                                      layer.channel(kChannelAlpha), offset, offset, &p1, 0.85f);
            for (NonSeparableStage stage : {NonSeparableStage::kBlendValue, NonSeparableStage::kComposite})
                ASSERT_TRUE(runNonSeparableStage(mode, stage, staged, region, ChannelSet(all), staged,
                                                 staged.channel(kChannelAlpha), layer, layer.channel(kChannelAlpha),
                                                 offset, offset, &p2, 0.85f));
            CombineAlphaChannel(staged, region, ChannelSet(all), staged.channel(kChannelAlpha),
                                ProcessingSource{layer.channel(kChannelAlpha), offset}, 0.85f);
            EXPECT_TRUE(samePlanes(whole, staged));
            // The whole combine needs no plane of the pool.
            EXPECT_EQ(p1.planeCount(), 0u);
        }
}

// The vector stage 1 and the one-pixel form store the same bytes: every mode
// and model, u8 and f32 with floats outside 0..1, widths 1 to 67 over two
// rows, at every SIMD level against the scalar level.
TEST(CombineNonSeparable, EverySimdLevelEqualsTheOnePixelForm) {
    const std::uint32_t models[] = {kRGB, kCMYK, kLab};
    auto hashed = [](unsigned k) { return ((k * 2654435761u) >> 9) % 1000 / 999.0; };
    for (std::uint32_t mode :
         {kModeHue, kModeSaturation, kModeColor, kModeLuminosity, kModeDarkerColor, kModeLighterColor})
        for (std::uint32_t colours : models)
            for (ChannelType type : {kTypeU8, kTypeF32}) {
                SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(colours) + " " + typeName(type));
                const double stretch = type == kTypeF32 ? 1.4 : 1.0, shift = type == kTypeF32 ? 0.2 : 0.0;
                auto value = [&](unsigned seed) {
                    return [=](ChannelId id, int x, int y) {
                        if (id == kChannelAlpha)
                            return hashed(seed + unsigned(x * 7 + y * 131));
                        // Every fifth pixel grey, so that the neutral tests run too.
                        const unsigned k = seed + unsigned(x * 31 + y * 977) + (x % 5 == 0 ? 0u : unsigned(id) * 7919u);
                        return hashed(k) * stretch - shift;
                    };
                };
                for (int w = 1; w <= 67; ++w) {
                    const PixelPlane layer = makePlane(colours | kAlphaOnly, type, w, 2, value(5));
                    auto run = [&] {
                        PixelPlane dst = makePlane(colours | kAlphaOnly, type, w, 2, value(1));
                        CombinerBufferPool pool;
                        FunctionOfMode(int(mode))(dst, RectRegion(IRect(0, 0, w, 2)),
                                                  ChannelSet(colours | kAlphaOnly), dst, dst.channel(kChannelAlpha),
                                                  layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool,
                                                  0.9f);
                        return dst;
                    };
                    PixelPlane expected;
                    {
                        Kit::Testing::ScopedSimdMax cap(Kit::SimdMax::Scalar);
                        expected = run();
                    }
                    ZelvoTest::atEverySimdLevel([&] { ASSERT_TRUE(samePlanes(run(), expected)) << "width " << w; });
                }
            }
}

// Hue and Saturation take an angle once for a run of equal angle pairs: a
// pixel's blend value is its own colours' whatever its neighbours, where the
// neighbours' pairs share one component with it (Lab f32, opaque, opacity 1,
// so dst holds the blend value). The row's three colours follow each other
// in all nine orders; each must equal a row of that colour alone, at every
// SIMD level.
TEST(CombineNonSeparable, PolarModesGiveEachPixelItsOwnAngle) {
    // L, a, b; the backdrop's and the source's pairs share a or b.
    const double backdrop[3][3] = {{0.4, 0.65, 0.35}, {0.5, 0.65, 0.55}, {0.6, 0.25, 0.35}};
    const double source[3][3] = {{0.3, 0.7, 0.3}, {0.7, 0.7, 0.6}, {0.5, 0.2, 0.3}};
    const int order[9] = {0, 0, 1, 0, 2, 1, 1, 2, 2};  // with the wrap, every ordered pair
    const int w = 67;
    auto colourAt = [&](int x) { return order[x % 9]; };
    auto planeOfColours = [&](const double (*c)[3], auto pick) {
        return makePlane(kLab | kAlphaOnly, kTypeF32, w, 2, [=](ChannelId id, int x, int) {
            return id == kChannelAlpha ? 1.0 : c[pick(x)][id - kChannelL];
        });
    };
    auto combine = [&](std::uint32_t mode, PixelPlane dst, const PixelPlane& layer) {
        CombinerBufferPool pool;
        FunctionOfMode(int(mode))(dst, RectRegion(IRect(0, 0, w, 2)), ChannelSet(kLab | kAlphaOnly), dst,
                                  dst.channel(kChannelAlpha), layer, layer.channel(kChannelAlpha), IPoint(), IPoint(),
                                  &pool, 1.0f);
        return dst;
    };
    for (std::uint32_t mode : {kModeHue, kModeSaturation})
        ZelvoTest::atEverySimdLevel([&] {
            SCOPED_TRACE(std::to_string(mode));
            std::vector<std::vector<double>> alone[3];
            for (int k = 0; k < 3; ++k) {
                const PixelPlane d = combine(mode, planeOfColours(backdrop, [k](int) { return k; }),
                                             planeOfColours(source, [k](int) { return k; }));
                for (ChannelId id : {kChannelL, kChannelA, kChannelB})
                    alone[k].push_back(unitValues(*d.channel(id)));
            }
            // Neutral or unturned results would make the check empty.
            ASSERT_NE(alone[0][1][0], alone[1][1][0]);
            ASSERT_NE(alone[0][2][0], alone[2][2][0]);
            const PixelPlane mixed =
                combine(mode, planeOfColours(backdrop, colourAt), planeOfColours(source, colourAt));
            for (int c = 0; c < 3; ++c) {
                const std::vector<double> got = unitValues(*mixed.channel(ChannelId(kChannelL + c)));
                for (int i = 0; i < 2 * w; ++i)
                    ASSERT_EQ(got[i], alone[colourAt(i % w)][c][i]) << "channel " << c << " pixel " << i;
            }
        });
}

namespace {

// Planes for the comparison of the joint stage 2 with the channels one by
// one: alphas with whole tiles of 0, full scale and a middle value beside
// varied ones (float zeros are -0); float colours outside 0..1, NaN,
// infinity and subnormals too. A backdrop "mostly opaque" is opaque in two
// tiles of three, the others varied.
constexpr int kJointW = 333, kJointH = 140;

double jointAlpha(int salt, int x, int y) {
    switch ((x / 64 + 2 * (y / 64) + salt) % 5) {
    case 0: return 0.0;
    case 1: return 1.0;
    case 2: return 0.5;
    default: return ((x * (3 + salt) + y * 11) % 89) / 88.0;
    }
}

PixelPlane jointPlane(std::uint32_t colours, ChannelType type, int salt, bool mostlyOpaque) {
    return makePlane(colours | kAlphaOnly, type, kJointW, kJointH, [=](ChannelId id, int x, int y) {
        if (id != kChannelAlpha)
            return variedColour(type, salt, id, x, y);
        if (mostlyOpaque)
            return (x / 64 + y / 64) % 3 == 0 ? ((x * 5 + y * 7) % 89) / 88.0 : 1.0;
        const double a = jointAlpha(salt, x, y);
        return type == kTypeF32 && a == 0.0 ? -0.0 : a;
    });
}

// Stage 1 into the pool's plane, then each colour channel through the HSL
// operator with those blend values, then the alpha step.
void compositeOneByOne(std::uint32_t mode, PixelPlane& dst, const RectRegion& region, std::uint32_t channels,
                       const PixelPlane& backdrop, const PixelPlane& layer, const IPoint& offset, float opacity) {
    using Zelvo::Document::Detail::NonSeparableStage;
    using Zelvo::Document::Detail::runNonSeparableStage;
    const DataChannel* a1 = backdrop.channel(kChannelAlpha);
    const DataChannel* a2 = layer.channel(kChannelAlpha);
    CombinerBufferPool pool;
    ASSERT_TRUE(runNonSeparableStage(mode, NonSeparableStage::kBlendValue, dst, region, ChannelSet(channels), backdrop,
                                     a1, layer, a2, offset, offset, &pool, opacity));
    const ChannelSet colours = backdrop.channelMask(ChannelSet(kColorChannelsMask));
    const PixelPlane* values = pool.Get(QStringLiteral("CmbFn_HSL"), kTypeF32, backdrop.size(), colours, true);
    for (ChannelId id : ChannelSet(channels & colours.mask())) {
        BaseDataProcessing::ptr_t op = createDataProcessingHSL(dst.colorChannelType(), backdrop.colorChannelType(),
                                                               a1->type(), layer.colorChannelType(), a2->type(),
                                                               kTypeF32);
        ASSERT_TRUE(op);
        op->setOpacity(opacity);
        ProcessingTarget target{dst.channelForWrite(id), region};
        applyProcessing(*op, target, ProcessingSource{backdrop.channel(id), IPoint()}, ProcessingSource{a1, IPoint()},
                        ProcessingSource{layer.channel(id), offset}, ProcessingSource{a2, offset},
                        ProcessingSource{values->channel(id), IPoint()}, nullptr);
    }
    ASSERT_TRUE(CombineAlphaChannel(dst, region, ChannelSet(channels), a1, ProcessingSource{a2, offset}, opacity));
}

} // namespace

// Stage 2 of a whole combine composites the colour channels of a tile
// together, with the result alpha, where the types and the placement allow:
// its bytes must be those of the HSL operator channel by channel over the
// blend values of stage 1, then the alpha step. Every mode over models and
// sample types (Lab's copies among them), varied and mostly opaque
// backdrops, a weakening and a full opacity, each mode at one area shape and
// placement in turn, at every SIMD level, on one thread and on eight.
TEST(CombineNonSeparableConcurrency, TheJointStageTwoEqualsTheChannelsOneByOne) {
    const std::uint32_t modes[] = {kModeHue,        kModeSaturation,  kModeColor,
                                   kModeLuminosity, kModeDarkerColor, kModeLighterColor};
    const struct {
        std::uint32_t colours;
        ChannelType type;
    } models[] = {{kRGB, kTypeU8}, {kRGB, kTypeU16}, {kRGB, kTypeF32}, {kCMYK, kTypeU8}, {kLab, kTypeF32}};
    struct Placement {
        const char* name;
        IPoint offset;
        bool inPlace;  // the backdrop is the destination itself
    };
    const Placement placements[] = {
        {"in place", IPoint(), true},
        {"backdrop apart, layer on the tile grid", IPoint(64, -64), false},
        {"in place, layer off the grid", IPoint(9, -14), true},
    };
    RectRegion twoParts(IRect(5, 3, 300, 70));
    twoParts.add(IRect(40, 70, 333, 140));
    struct Area {
        const char* name;
        RectRegion region;
        bool withAlpha;
        bool firstAndThird;  // only the first and third colour channels
    };
    const Area areas[] = {
        {"whole plane with alpha", RectRegion(IRect(0, 0, kJointW, kJointH)), true, false},
        {"two parts inside tiles with alpha", twoParts, true, false},
        {"first and third colours, no alpha", RectRegion(IRect(0, 0, kJointW, kJointH)), false, true},
    };
    const Kit::SimdMax levels[] = {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2};
    for (std::size_t m = 0; m < std::size(modes); ++m) {
        const Area& area = areas[m % 3];
        const Placement& at = placements[(m + m / 3) % 3];
        for (const auto& model : models)
            for (bool opaque : {false, true}) {
                const PixelPlane backdrop = jointPlane(model.colours, model.type, 1, opaque);
                const PixelPlane layer = jointPlane(model.colours, model.type, 2, false);
                const std::vector<ChannelId> ids = idsOf(model.colours);
                const std::uint32_t colours = area.firstAndThird ? bit(ids[0]) | bit(ids[2]) : model.colours;
                const std::uint32_t channels = colours | (area.withAlpha ? kAlphaOnly : 0u);
                for (float opacity : {0.37f, 1.0f})
                    for (Kit::SimdMax level : levels) {
                        SCOPED_TRACE(std::to_string(modes[m]) + ", " + std::to_string(model.colours) +
                                     " " + typeName(model.type) + (opaque ? ", mostly opaque backdrop" : "") +
                                     ", opacity " + std::to_string(opacity) + ", " + at.name + ", " + area.name +
                                     ", level " + std::to_string(int(level)));
                        Kit::Testing::ScopedSimdMax cap(level);
                        PixelPlane expected = privateCopy(backdrop);
                        const PixelPlane expectedFrom = privateCopy(backdrop);
                        compositeOneByOne(modes[m], expected, area.region, channels,
                                          at.inPlace ? expected : expectedFrom, layer, at.offset, opacity);
                        for (std::uint32_t threads : {1u, 8u}) {
                            SCOPED_TRACE("threads " + std::to_string(threads));
                            ParallelThreadCap threadCap(threads);
                            PixelPlane dst = privateCopy(backdrop);
                            const PixelPlane from = privateCopy(backdrop);
                            const PixelPlane& b = at.inPlace ? dst : from;
                            CombinerBufferPool pool;
                            FunctionOfMode(int(modes[m]))(dst, area.region, ChannelSet(channels), b,
                                                          b.channel(kChannelAlpha), layer,
                                                          layer.channel(kChannelAlpha), at.offset, at.offset, &pool,
                                                          opacity);
                            ASSERT_TRUE(samePlanes(dst, expected));
                        }
                    }
            }
    }
}
