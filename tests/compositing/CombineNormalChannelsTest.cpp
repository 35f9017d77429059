// The Normal combine and the separable modes' combines take the colour
// channels of a plane together where their types and the layer's placement
// allow, and write the result alpha in the same pass: their bytes must be
// those of the channels composited one by one through the mode's operator,
// then the alpha step, for every sample type, opacity, tile kind (uniform and
// varied alphas, backdrop tiles opaque throughout under varied layer alphas,
// shared and private tiles), placement and area shape, on one thread and on
// eight, at every SIMD level.

#include "CompositingTestSupport.h"

#include "base/CpuFeatures.h"
#include "base/JobsPool.h"
#include "processing/ApplyProcessing.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/modes/SeparableModes.h"

#include <limits>

using namespace CompositingTest;

namespace {

constexpr int kW = 333, kH = 200;
constexpr int kSide = 64;

// Alphas with whole tiles of one value (0, full, a middle value) beside
// varied ones; for floats, colours outside 0..1, NaN, infinity and subnormals too.
double alphaValue(int salt, int x, int y) {
    const int tile = (x / kSide + 2 * (y / kSide) + salt) % 5;
    if (tile == 0)
        return 0.0;
    if (tile == 1)
        return 1.0;
    if (tile == 2)
        return 0.5;
    return ((x * (3 + salt) + y * 11) % 89) / 88.0;
}

// Float alphas of 0 are -0 (the alpha step keeps the sign the loop's +0.0
// steps would drop).
PixelPlane planeOf(ChannelType type, int salt) {
    return makePlane(kRGBA, type, kW, kH, [type, salt](ChannelId id, int x, int y) {
        if (id != kChannelAlpha)
            return variedColour(type, salt, id, x, y);
        const double a = alphaValue(salt, x, y);
        return type == kTypeF32 && a == 0.0 ? -0.0 : a;
    });
}

// A backdrop opaque in whole tiles but for every third tile, whose alpha
// varies: the layer's varied alpha tiles then lie over both kinds.
PixelPlane opaqueBackdropOf(ChannelType type, int salt) {
    return makePlane(kRGBA, type, kW, kH, [type, salt](ChannelId id, int x, int y) {
        if (id != kChannelAlpha)
            return variedColour(type, salt, id, x, y);
        return (x / kSide + y / kSide) % 3 == 0 ? ((x * 5 + y * 7) % 89) / 88.0 : 1.0;
    });
}

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

// The channels one by one through the mode's operator over the whole
// region, then the alpha step.
void oneByOne(Factory factory, PixelPlane& dst, const RectRegion& region, std::uint32_t channels,
              const PixelPlane& backdrop, const PixelPlane& layer, const IPoint& offset, float opacity) {
    const DataChannel* a1 = backdrop.channel(kChannelAlpha);
    const DataChannel* a2 = layer.channel(kChannelAlpha);
    for (ChannelId id : ChannelSet(channels & kRGB)) {
        BaseDataProcessing::ptr_t op =
            factory(dst.colorChannelType(), backdrop.colorChannelType(), a1->type(), layer.colorChannelType(), a2->type());
        ASSERT_TRUE(op);
        op->setOpacity(opacity);
        ProcessingTarget target{dst.channelForWrite(id), region};
        applyProcessing(*op, target, ProcessingSource{backdrop.channel(id), IPoint()}, ProcessingSource{a1, IPoint()},
                        ProcessingSource{layer.channel(id), offset}, ProcessingSource{a2, offset}, nullptr);
    }
    ASSERT_TRUE(CombineAlphaChannel(dst, region, ChannelSet(channels), a1, ProcessingSource{a2, offset}, opacity));
}

constexpr float kEveryOpacity[] = {0.0f, 0.37f, 0.999f, 1.0f};

// The combine against its mode's channels one by one, at the opacities
// given and over the placements whose bit is set in placements (all four
// by default).
void expectTheChannelsOneByOne(CombinerFunction combine, Factory factory, const std::vector<float>& opacities,
                               unsigned placementBits = 0xFu) {
    struct Placement {
        const char* name;
        IPoint offset;
        bool inPlace;   // the backdrop is the destination itself
        bool shared;    // the destination shares its tiles with another plane
    };
    const std::vector<Placement> placements = {
        {"in place", IPoint(), true, false},
        {"in place, shared tiles", IPoint(), true, true},
        {"backdrop apart, layer on the tile grid", IPoint(64, -128), false, false},
        {"in place, layer off the grid", IPoint(9, -14), true, false},
    };
    struct Area {
        const char* name;
        RectRegion region;
        std::uint32_t channels;
    };
    RectRegion twoParts;
    twoParts.add(IRect(5, 3, 300, 120));
    twoParts.add(IRect(40, 120, 333, 200));
    const std::vector<Area> areas = {
        {"whole plane, RGBA", RectRegion(IRect(0, 0, kW, kH)), kRGBA},
        {"two parts inside tiles, RGBA", twoParts, kRGBA},
        {"red and blue, no alpha", RectRegion(IRect(0, 0, kW, kH)), (1u << kChannelRed) | (1u << kChannelBlue)},
    };
    const Kit::SimdMax levels[] = {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2};
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
        for (bool opaque : {false, true}) {
            const PixelPlane backdrop = opaque ? opaqueBackdropOf(type, 1) : planeOf(type, 1), layer = planeOf(type, 2);
            for (float opacity : opacities)
                for (std::size_t placement = 0; placement < placements.size(); ++placement)
                    for (const Area& area : areas) {
                        if ((placementBits >> placement & 1u) == 0)
                            continue;
                        const Placement& at = placements[placement];
                        SCOPED_TRACE(std::string(typeName(type)) + (opaque ? ", mostly opaque backdrop" : "") +
                                     ", opacity " + std::to_string(opacity) + ", " + at.name + ", " + area.name);
                        for (Kit::SimdMax level : levels) {
                            // The paths round differently: the channels one by one at the same level.
                            Kit::Testing::ScopedSimdMax cap(level);
                            PixelPlane expected = privateCopy(backdrop);
                            const PixelPlane expectedFrom = at.inPlace ? PixelPlane() : privateCopy(backdrop);
                            oneByOne(factory, expected, area.region, area.channels,
                                     at.inPlace ? expected : expectedFrom, layer, at.offset, opacity);
                            for (std::uint32_t threads : {1u, 8u}) {
                                SCOPED_TRACE(std::string("level ") + std::to_string(int(level)) + ", threads " +
                                             std::to_string(threads));
                                ParallelThreadCap threadCap(threads);
                                PixelPlane dst = privateCopy(backdrop);
                                PixelPlane other;
                                if (at.shared)
                                    other = dst;  // shares every tile with dst
                                const PixelPlane from = privateCopy(backdrop);
                                const PixelPlane& b = at.inPlace ? dst : from;
                                combine(dst, area.region, ChannelSet(area.channels), b, b.channel(kChannelAlpha),
                                        layer, layer.channel(kChannelAlpha), at.offset, at.offset, nullptr, opacity);
                                ASSERT_TRUE(samePlanes(dst, expected));
                                if (at.shared) {
                                    ASSERT_TRUE(samePlanes(other, backdrop));
                                }
                            }
                        }
                    }
        }
}

} // namespace

TEST(CombineNormalChannels, EqualsTheChannelsOneByOne) {
    expectTheChannelsOneByOne(&CmbFn_Normal, &createDataProcessing_blend,
                              std::vector<float>(std::begin(kEveryOpacity), std::end(kEveryOpacity)));
}

// Every separable mode over an additive backdrop runs its own operator on
// every colour channel: the joint pass gives each channel the operator's
// bytes and the alpha step's result alpha.
TEST(CombineNormalChannels, EverySeparableModeEqualsItsChannelsOneByOne) {
    struct Mode {
        const char* name;
        CombinerFunction combine;
        Factory own;
    };
#define ZELVO_JOINT_MODE(id, combine, op, subtractive, dual, ab) {#op, &combine, &createDataProcessing_##op},
    const std::vector<Mode> modes = {ZELVO_SEPARABLE_MODES(ZELVO_JOINT_MODE)};
#undef ZELVO_JOINT_MODE
    // Each mode at a weakening opacity and at full opacity (where a2 is its
    // own weight), over one placement each in turn.
    for (std::size_t k = 0; k < modes.size(); ++k) {
        SCOPED_TRACE(modes[k].name);
        expectTheChannelsOneByOne(modes[k].combine, modes[k].own, {0.37f, 1.0f}, 1u << (k % 4));
    }
}
