// A test-only mode on the blend frame (tests/processing/BlendFrameModeMax.h):
// the lighten-like blend max(x1, x2) composited as the normal blend is. Every one of its 81
// members runs through the frame (loops and kernels, every SIMD level) and
// must give the bytes of a model written here from the frame's documented
// rules; the frame's edges must keep x1 where the result alpha is 0,
// converted directly from its type, and must allow the destination to be
// the backdrop's own buffer.

#include "BlendFrameModeMax.h"

#include "base/CpuFeatures.h"
#include "support/PixelTestKit.h"
#include "support/SampleModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

constexpr int kStride = 64;

float fullScale(int code) {
    return code == -1 ? 255.0f : (code == -2 ? 65535.0f : 1.0f);
}
std::size_t sizeOf(int code) {
    return code == -1 ? 1 : (code == -2 ? 2 : 4);
}
float unit(int code, const unsigned char* p, std::size_t i) {
    if (code == -1)
        return float(p[i]) * (1.0f / 255.0f);
    if (code == -2) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return float(v) * (1.0f / 65535.0f);
    }
    float f;
    std::memcpy(&f, p + 4 * i, 4);
    return f;
}
std::uint32_t raw(int code, const unsigned char* p, std::size_t i) {
    if (code == -1)
        return p[i];
    std::uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
}
// A float into an integer code as the rows store it (support/SampleModel.h).
std::uint32_t toInteger(int code, float v, bool kernel) {
    return ZelvoTest::storedInteger(fullScale(code), v, kernel);
}
void put(int code, unsigned char* p, std::size_t i, float v, bool kernel) {
    if (code == -3) {
        std::memcpy(p + 4 * i, &v, 4);
    } else if (code == -1) {
        p[i] = std::uint8_t(toInteger(code, v, kernel));
    } else {
        const std::uint16_t u = std::uint16_t(toInteger(code, v, kernel));
        std::memcpy(p + 2 * i, &u, 2);
    }
}
// x1 kept: its sample converted straight into d.
void keep(int d, int x1, unsigned char* p, std::size_t i, const unsigned char* src, bool kernel) {
    if (x1 == -3 || d == -3)
        return put(d, p, i, unit(x1, src, i), kernel);
    std::uint32_t v = raw(x1, src, i);
    if (d == -2 && x1 == -1)
        v *= 257u;
    else if (d == -1 && x1 == -2)
        v = (v + 127u) / 257u;
    if (d == -1) {
        p[i] = std::uint8_t(v);
    } else {
        const std::uint16_t u = std::uint16_t(v);
        std::memcpy(p + 2 * i, &u, 2);
    }
}

struct Inputs {
    int d, x1, x2, a2;
    std::vector<unsigned char> bx1, ba1, bx2, ba2;
};

// Random samples within range, with a run of transparent backdrop and layer
// (result alpha 0) and some opaque or transparent alphas alone.
void fill(std::vector<unsigned char>& b, int code, std::size_t n, std::mt19937& rng, bool alpha) {
    b.assign(n * sizeOf(code), 0);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float v = u(rng);
        if (alpha && (i % 7 == 3))
            v = 1.0f;
        if (alpha && (i % 5 == 1 || (i >= 16 && i < 32)))
            v = 0.0f;
        if (code == -3)
            std::memcpy(&b[4 * i], &v, 4);
        else
            put(code, b.data(), i, v, false);
    }
}

// The model of an area of the frame's Opacity record.
std::vector<unsigned char> model(const Inputs& in, int width, int height, float op, bool kernel) {
    std::vector<unsigned char> out(std::size_t(kStride) * height * sizeOf(in.d), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * kStride + x;
            const float b = unit(in.x1, in.ba1.data(), i);
            const float a = unit(in.a2, in.ba2.data(), i) * op;
            const float r = (b + a) - b * a;
            const float x1 = unit(in.x1, in.bx1.data(), i), x2 = unit(in.x2, in.bx2.data(), i);
            const float m = x1 > x2 ? x1 : x2;
            const float c = ((b * x1) * (1.0f - a)) + a * (((1.0f - b) * x2) + b * m);
            if (r == 0.0f)
                keep(in.d, in.x1, out.data(), i, in.bx1.data(), kernel);
            else
                put(in.d, out.data(), i, kernel ? (c < r ? c / r : 1.0f) : c / r, kernel);
        }
    }
    return out;
}

std::vector<unsigned char> run(const Inputs& in, int width, int height, float op, bool inPlace) {
    const BaseDataProcessing::ptr_t p = createDataProcessing_max_test(in.d, in.x1, in.x1, in.x2, in.a2);
    EXPECT_TRUE(p);
    p->setOpacity(op);
    const int size[2] = {width, height};
    std::vector<unsigned char> out(std::size_t(kStride) * height * sizeOf(in.d), 0);
    if (inPlace) {
        out = in.bx1;
        p->process4(out.data(), out.data(), in.ba1.data(), in.bx2.data(), in.ba2.data(), size, 0);
        out.resize(std::size_t(kStride) * height * sizeOf(in.d));
    } else {
        p->process4(out.data(), in.bx1.data(), in.ba1.data(), in.bx2.data(), in.ba2.data(), size, 0);
    }
    // Only the area is compared: the rest of each row is not written.
    for (int y = 0; y < height; ++y)
        for (std::size_t k = std::size_t(y * kStride + width) * sizeOf(in.d);
             k < std::size_t((y + 1) * kStride) * sizeOf(in.d); ++k)
            out[k] = 0;
    return out;
}

TEST(BlendFrameMode, EveryMemberMatchesTheModelOnTheLoopsAndTheKernels) {
    const int codes[] = {-1, -2, -3};
    struct Area {
        int width, height;
        float op;
    };
    const std::vector<Area> areas = {{16, 3, 0.6f}, {48, 2, 1.0f}, {13, 2, 0.35f}, {1, 1, 0.8f}};
    std::mt19937 rng(7);
    for (int d : codes) {
        for (int x1 : codes) {
            for (int x2 : codes) {
                for (int a2 : codes) {
                    SCOPED_TRACE(testing::Message() << "d " << d << " x1 " << x1 << " x2 " << x2 << " a2 " << a2);
                    Inputs in{d, x1, x2, a2, {}, {}, {}, {}};
                    const std::size_t n = std::size_t(kStride) * 3;
                    fill(in.bx1, x1, n, rng, false);
                    fill(in.ba1, x1, n, rng, true);
                    fill(in.bx2, x2, n, rng, false);
                    fill(in.ba2, a2, n, rng, true);
                    ZelvoTest::runCases(areas, [&](const Area& c) {
                        ZelvoTest::atEverySimdLevel([&] {
                            const bool kernel = Kit::rowKernelTakes(c.width);
                            const auto expected = model(in, c.width, c.height, c.op, kernel);
                            EXPECT_EQ(run(in, c.width, c.height, c.op, false), expected);
                            if (d == x1) {
                                EXPECT_EQ(run(in, c.width, c.height, c.op, true), expected) << "in place";
                            }
                        });
                    });
                }
            }
        }
    }
}

// A mode without the interpolation shortcuts: an opaque backdrop or layer
// is composited, not copied; zero opacity, a transparent backdrop or layer
// still settle the tile.
TEST(BlendFrameMode, TileDecisionsOfAModeWithoutInterpolation) {
    const BaseDataProcessing::ptr_t p = createDataProcessing_max_test(-1, -1, -1, -1, -1);
    const std::uint8_t zero = 0, full = 255, half = 128;
    struct Case {
        const void *u1, *u2, *u3, *u4;
        int answer;
    };
    const std::vector<Case> cases = {
        {nullptr, &zero, nullptr, nullptr, Blend::kThirdInput},
        {nullptr, nullptr, nullptr, &zero, Blend::kFirstInput},
        {nullptr, &full, nullptr, nullptr, Blend::kProcess},
        {nullptr, nullptr, nullptr, &full, Blend::kProcess},
        {&half, &half, &half, &full, Blend::kFillOnePixel},
    };
    ZelvoTest::runCases(cases, [&](const Case& c) { EXPECT_EQ(p->prepare4(c.u1, c.u2, c.u3, c.u4), c.answer); });
    p->setOpacity(0.0f);
    EXPECT_EQ(p->prepare4(nullptr, nullptr, nullptr, nullptr), Blend::kFirstInput);
}

} // namespace
