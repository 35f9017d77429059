// The raster driver's interior samples on lanes: taps gathered for a lane
// group from the float blocks, coverage rounded on lanes, the batch of a
// separable tile's inner rows built from its columns and rows of integer
// samples stored on lanes. Every SIMD level gives the scalar level's bytes
// (whose rows take the per-element stores), for opaque, varied, clear and
// nearly clear alpha, turns, enlargements that keep the axes (by 2, by a
// fraction, mirrored), a shear, a reduction and a perspective, destination
// rectangles cut inside tiles with rows that end off a lane group, and
// destinations reaching past the layer's edges; and one thread gives the
// bytes of eight.

#include "DocTestSupport.h"

#include "document/LayerResampling.h"
#include "base/JobsPool.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

constexpr int kWidth = 157, kHeight = 119;

enum class AlphaKind { kOpaque, kVaried, kClear, kMixed };

const char* alphaName(AlphaKind k) {
    switch (k) {
    case AlphaKind::kOpaque: return "opaque";
    case AlphaKind::kVaried: return "varied";
    case AlphaKind::kClear: return "clear";
    default: return "mixed";
    }
}

template <class T>
T fullOf() {
    if constexpr (std::is_floating_point_v<T>)
        return T(1);
    else
        return T(~T(0));
}

// Pseudo-random colours. The mixed alpha is opaque on the left, clear in a
// block, nearly clear (the smallest steps of the type) on a stripe and
// varied elsewhere, so that sums of weights fall on both sides of the
// threshold below which a sample is dropped.
template <class T>
PixelPlane::ptr_t sourcePlane(AlphaKind kind) {
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(0x201C), Kit::ChannelTraits<T>::kCode, QSize(kWidth, kHeight)));
    std::uint32_t seed = 77;
    for (ChannelId id : plane->channelMask()) {
        std::vector<T> v(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                T s;
                if constexpr (std::is_floating_point_v<T>)
                    s = T(float(seed >> 8) / 16777215.0f);
                else
                    s = T(seed >> (32 - 8 * sizeof(T)));
                if (id == kChannelAlpha) {
                    if (kind == AlphaKind::kOpaque || (kind == AlphaKind::kMixed && x < 40))
                        s = fullOf<T>();
                    else if (kind == AlphaKind::kClear || (kind == AlphaKind::kMixed && x >= 90 && y >= 30 && y < 80))
                        s = T(0);
                    else if (kind == AlphaKind::kMixed && x >= 130) {
                        if constexpr (std::is_floating_point_v<T>)
                            s = T((seed >> 29) * 1e-6f);
                        else
                            s = T(seed >> 30);
                    }
                }
                v[std::size_t(y) * kWidth + std::size_t(x)] = s;
            }
        setData(*plane->channelForWrite(id), plane->rect(), v.data(), std::uint32_t(kWidth * sizeof(T)));
    }
    return plane;
}

struct TransformCase {
    const char* name;
    DAffineTransform m;  // destination to source
};

std::vector<TransformCase> transforms() {
    const double a = 30 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {
        {"turn 30", entries(c, s, 0, -s, c, 0, 40.3, -35.8, 1)},
        {"up by 2", entries(0.5, 0, 0, 0, 0.5, 0, -3, 2, 1)},
        {"up by 1.7", entries(1 / 1.7, 0, 0, 0, 1 / 1.7, 0, 6.3, -4.1, 1)},
        {"mirrored up by 2", entries(-0.5, 0, 0, 0, 0.5, 0, 150.25, 9, 1)},
        {"shear", entries(1, 0, 0, 0.35, 1, 0, -20, 3, 1)},
        {"down to 0.4", entries(2.5, 0, 0, 0, 2.5, 0, 3, 1, 1)},
        {"perspective", entries(1.1, 0.05, 0.0008, -0.03, 0.95, 0.0004, 4, -2, 1)},
    };
}

struct Target {
    const char* name;
    IRect rect;             // inside the destination
    bool destinationAlpha;  // or composited over a background
};

// The destination is larger than every transform's image of the layer, so
// each reaches past the layer's edges.
constexpr int kTargetWidth = 331, kTargetHeight = 251;

const Target kTargets[] = {
    {"whole, to alpha", IRect(0, 0, kTargetWidth, kTargetHeight), true},
    {"cut inside tiles, to alpha", IRect(5, 3, 5 + 133, 3 + 77), true},
    {"cut inside tiles, over background", IRect(61, 66, 61 + 199, 66 + 71), false},
};

// The destination's bytes, channel by channel.
template <class T, int Mode>
std::vector<unsigned char> render(const PixelPlane& src, const DAffineTransform& m, const Target& t) {
    PixelPlane dst(ChannelSet(t.destinationAlpha ? 0x201C : 0x1C), Kit::ChannelTraits<T>::kCode,
                   QSize(kTargetWidth, kTargetHeight));
    const T background[3] = {T(fullOf<T>() / 3), T(0), fullOf<T>()};
    EXPECT_TRUE((RenderRasterPixels<T, Mode>(src, dst, t.rect, m, nullptr, t.destinationAlpha ? nullptr : background)));
    std::vector<unsigned char> bytes;
    for (ChannelId id : dst.channelMask()) {
        const DataChannel& c = *dst.channel(id);
        std::vector<unsigned char> b(std::size_t(c.width()) * c.height() * c.elementSize());
        getData(c, c.rect(), b.data(), std::uint32_t(c.width() * c.elementSize()));
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// body(name, src, m, target) for every case of one type and mode.
template <class T, class Body>
void forEachCase(Body&& body) {
    for (AlphaKind kind : {AlphaKind::kOpaque, AlphaKind::kVaried, AlphaKind::kClear, AlphaKind::kMixed}) {
        const PixelPlane::ptr_t src = sourcePlane<T>(kind);
        for (const TransformCase& tc : transforms())
            for (const Target& target : kTargets) {
                SCOPED_TRACE(std::string(alphaName(kind)) + ", " + tc.name + ", " + target.name);
                body(*src, tc.m, target);
            }
    }
}

template <class T, int Mode>
void expectLevelsAsScalar() {
    SCOPED_TRACE(std::string("type ") + std::to_string(int(sizeof(T))) + " bytes, mode " + std::to_string(Mode));
    forEachCase<T>([](const PixelPlane& src, const DAffineTransform& m, const Target& target) {
        ZelvoTest::expectSameAsModel<std::vector<unsigned char>>(
            [&](std::vector<unsigned char>& out) { out = render<T, Mode>(src, m, target); },
            [&](std::vector<unsigned char>& out) { out = render<T, Mode>(src, m, target); });
    });
}

template <class T, int Mode>
void expectThreadCountsAlike() {
    SCOPED_TRACE(std::string("type ") + std::to_string(int(sizeof(T))) + " bytes, mode " + std::to_string(Mode));
    forEachCase<T>([](const PixelPlane& src, const DAffineTransform& m, const Target& target) {
        std::vector<unsigned char> one, eight;
        {
            ParallelThreadCap cap(1);
            one = render<T, Mode>(src, m, target);
        }
        {
            ParallelThreadCap cap(8);
            eight = render<T, Mode>(src, m, target);
        }
        EXPECT_TRUE(one == eight);
    });
}

} // namespace

TEST(LayerRasterLanes, EveryLevelGivesTheScalarLevelsBytes) {
    expectLevelsAsScalar<std::uint8_t, 1>();
    expectLevelsAsScalar<std::uint8_t, 2>();
    expectLevelsAsScalar<std::uint16_t, 1>();
    expectLevelsAsScalar<std::uint16_t, 2>();
    expectLevelsAsScalar<float, 1>();
    expectLevelsAsScalar<float, 2>();
}

TEST(LayerRasterLanesConcurrency, OneAndEightThreadsGiveTheSameBytes) {
    expectThreadCountsAlike<std::uint8_t, 1>();
    expectThreadCountsAlike<std::uint8_t, 2>();
    expectThreadCountsAlike<std::uint16_t, 1>();
    expectThreadCountsAlike<float, 2>();
}
