// Row evaluation of a transform against its per-pixel path: the
// precalculated tetrahedral grids (bare, through their curves, with edge
// cells that take the stages), the joined matrix-shaper and the entries
// that stay per pixel, on grid
// nodes and their neighbours, the ends of the range and random pixels, in
// rows of every length around the vector widths.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "cmm/XFormTestProfiles.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZelvoTest;
using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 kStride = 16;

// Three inputs per pixel: every mix of the values an axis finds hard (the
// ends, each node and its two neighbours), then random pixels.
std::vector<u16> testPixels(u32 gridPoints) {
    std::vector<u16> axisValues = {0, 1, 2, 32767, 32768, 65533, 65534, 65535};
    for (u32 n = 1; n + 1 < gridPoints; ++n) {
        const u32 node = (n * 65535u + (gridPoints - 1) / 2) / (gridPoints - 1);
        for (const u32 v : {node - 1, node, node + 1})
            axisValues.push_back(u16(v));
    }
    std::vector<u16> pixels;
    for (const u16 a : axisValues)
        for (const u16 b : axisValues)
            for (const u16 c : {axisValues[0], axisValues[4], axisValues[7], axisValues[axisValues.size() / 2]})
                for (const u16 v : {a, b, c})
                    pixels.push_back(v);
    std::uint32_t state = 0x12345678u;
    for (int i = 0; i < 3 * 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        pixels.push_back(u16(state >> 16));
    }
    return pixels;
}

struct RowCase {
    const char* name;
    const cProfile* in;
    u32 inWord;
    const cProfile* out;
    u32 outWord;
    u32 flags;
    cXForm::PixelEvalFn entry;  // the entry the case is about; null: any
};

} // namespace

TEST(XFormRows, RowsGiveThePixelPathsValues) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    // Linear RGB on sRGB's primaries: its grid to sRGB gets input curves.
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    sToneCurve linear[3];
    const float one[1] = {1.0f};
    for (sToneCurve& c : linear)
        buildParametricCurve(c, 4096, 1, one);
    const cProfile::ptr_t linearRgb = CreateRGBProfile(&d65, primaries, linear);
    ASSERT_TRUE(srgb && lab && cmyk && linearRgb);
    const RowCase cases[] = {
        {"sRGB to Lab, edge cells", srgb.get(), kRgb16, lab.get(), kLab16, 0, &cXForm::EvalPrecalcEdges},
        {"sRGB to Lab without curves", srgb.get(), kRgb16, lab.get(), kLab16, cXForm::NoPrelinearization, nullptr},
        {"sRGB to Lab, fine grid", srgb.get(), kRgb16, lab.get(), kLab16, cXForm::HighResPrecalc, nullptr},
        {"sRGB to CMYK, four outputs", srgb.get(), kRgb16, cmyk.get(), kCmyk16, 0, &cXForm::EvalPrecalcEdges},
        {"sRGB to sRGB through the grid", srgb.get(), kRgb16, srgb.get(), kRgb16, cXForm::BlackPointCompensation,
         nullptr},
        {"linear RGB to Lab", linearRgb.get(), kRgb16, lab.get(), kLab16, 0, nullptr},
        {"linear RGB to sRGB through curves", linearRgb.get(), kRgb16, srgb.get(), kRgb16,
         cXForm::BlackPointCompensation, nullptr},
        {"linear RGB to CMYK", linearRgb.get(), kRgb16, cmyk.get(), kCmyk16, 0, nullptr},
        {"linear RGB to sRGB, joined matrix-shaper", linearRgb.get(), kRgb16, srgb.get(), kRgb16, 0,
         &cXForm::EvalMatrixShaper},
        {"Lab to sRGB, trilinear per pixel", lab.get(), kLab16, srgb.get(), kRgb16, 0, nullptr},
        {"sRGB to Lab, stages per pixel", srgb.get(), kRgb16, lab.get(), kLab16, cXForm::NoPrecalc,
         &cXForm::EvalPipeline},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
        ASSERT_TRUE(xf.isUsable());
        if (c.entry) {
            EXPECT_TRUE(xf.entry() == c.entry);
        }
        const std::vector<u16> pixels = testPixels(std::max(xf.deviceLink.gridParams.gridPoints, 2u));
        const u32 count = u32(pixels.size() / 3);
        std::vector<u16> in(std::size_t(count) * kStride, 0), expected(in.size(), 0);
        for (u32 i = 0; i < count; ++i) {
            std::memcpy(&in[std::size_t(i) * kStride], &pixels[3 * std::size_t(i)], 3 * sizeof(u16));
            xf.pixelEval(&in[std::size_t(i) * kStride], &expected[std::size_t(i) * kStride]);
        }
        // The whole row at once, then rows of the lengths around the block
        // and lane widths, so every tail runs.
        std::vector<u16> whole(in.size(), 0);
        xf.evalRow(in.data(), whole.data(), count);
        for (u32 i = 0; i < count; ++i)
            ASSERT_EQ(0, std::memcmp(&whole[std::size_t(i) * kStride], &expected[std::size_t(i) * kStride],
                                     kStride * sizeof(u16)))
                << "pixel " << i << " (" << pixels[3 * i] << ", " << pixels[3 * i + 1] << ", " << pixels[3 * i + 2]
                << ")";
        std::vector<u16> pieces(in.size(), 0);
        const u32 lengths[] = {1, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 129};
        for (u32 first = 0, k = 0; first < count; ++k) {
            const u32 n = std::min(lengths[k % (sizeof lengths / sizeof lengths[0])], count - first);
            xf.evalRow(&in[std::size_t(first) * kStride], &pieces[std::size_t(first) * kStride], n);
            first += n;
        }
        EXPECT_TRUE(pieces == expected);
    }
}

// The node grid's row paths at every level the kit can be capped at: evalRow
// and the planes (working values and 8-bit samples) give every pixel what
// pixelEval gives it. The planes answer false for the transforms that do not
// go through a three-input grid.
TEST(XFormRows, PlanesAndRowsGiveThePixelPathsValuesAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(srgb && lab && cmyk);
    const RowCase cases[] = {
        {"sRGB to Lab, edge cells", srgb.get(), kRgb16, lab.get(), kLab16, 0, &cXForm::EvalPrecalcEdges},
        {"sRGB to Lab without curves", srgb.get(), kRgb16, lab.get(), kLab16, cXForm::NoPrelinearization, nullptr},
        {"sRGB to CMYK, four outputs", srgb.get(), kRgb16, cmyk.get(), kCmyk16, 0, &cXForm::EvalPrecalcEdges},
        {"sRGB to sRGB through the grid", srgb.get(), kRgb16, srgb.get(), kRgb16, cXForm::BlackPointCompensation,
         nullptr},
    };
    const RowCase perPixel[] = {
        {"Lab to sRGB, trilinear", lab.get(), kLab16, srgb.get(), kRgb16, 0, nullptr},
        {"sRGB to Lab, stages", srgb.get(), kRgb16, lab.get(), kLab16, cXForm::NoPrecalc, &cXForm::EvalPipeline},
    };
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        for (const RowCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(int(level)));
            const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
            ASSERT_TRUE(xf.isUsable());
            if (c.entry) {
                EXPECT_TRUE(xf.entry() == c.entry);
            }
            const u32 outputs = xf.deviceLink.outputChannels;
            const std::vector<u16> pixels = testPixels(xf.deviceLink.gridParams.gridPoints);
            const u32 count = u32(pixels.size() / 3);
            std::vector<u16> in(std::size_t(count) * kStride, 0), expected(in.size(), 0);
            std::vector<u16> planes[3];
            for (u32 i = 0; i < count; ++i) {
                std::memcpy(&in[std::size_t(i) * kStride], &pixels[3 * std::size_t(i)], 3 * sizeof(u16));
                xf.pixelEval(&in[std::size_t(i) * kStride], &expected[std::size_t(i) * kStride]);
                for (u32 k = 0; k < 3; ++k)
                    planes[k].push_back(pixels[3 * std::size_t(i) + k]);
            }
            if (c.entry == &cXForm::EvalPrecalcEdges) {
                // Some of the pixels lie in edge cells where the grid alone
                // would give other values.
                u32 apart = 0;
                for (u32 i = 0; i < count; ++i) {
                    u16 gridOnly[kStride] = {};
                    (xf.deviceLink.*xf.deviceLink.eval)(&in[std::size_t(i) * kStride], gridOnly);
                    apart += std::memcmp(gridOnly, &expected[std::size_t(i) * kStride], outputs * sizeof(u16)) != 0;
                }
                EXPECT_GT(apart, 0u);
            }
            std::vector<u16> rows(in.size(), 0);
            xf.evalRow(in.data(), rows.data(), count);
            EXPECT_TRUE(rows == expected);

            const u16* const planeRows[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
            std::vector<u16> values(4 * std::size_t(count), 0);
            ASSERT_TRUE(xf.evalPlanes(planeRows, count, values.data()));
            for (u32 i = 0; i < count; ++i)
                for (u32 o = 0; o < outputs; ++o)
                    ASSERT_EQ(values[4 * std::size_t(i) + o], expected[std::size_t(i) * kStride + o])
                        << "pixel " << i << " (" << pixels[3 * i] << ", " << pixels[3 * i + 1] << ", "
                        << pixels[3 * i + 2] << ") output " << o;

            // Every 8-bit colour of a coarse cube and of the grey axis, in a
            // row that crosses the blocks of 64.
            std::vector<std::uint8_t> bytes[3];
            for (u32 r = 0; r < 256; r += 15)
                for (u32 g = 0; g < 256; g += 15)
                    for (u32 b = 0; b < 256; b += 15) {
                        bytes[0].push_back(std::uint8_t(r));
                        bytes[1].push_back(std::uint8_t(g));
                        bytes[2].push_back(std::uint8_t(b));
                    }
            for (u32 v = 0; v < 256; ++v)
                for (std::vector<std::uint8_t>& plane : bytes)
                    plane.push_back(std::uint8_t(v));
            const u32 byteCount = u32(bytes[0].size());
            const std::uint8_t* const byteRows[3] = {bytes[0].data(), bytes[1].data(), bytes[2].data()};
            std::vector<u16> fromBytes(4 * std::size_t(byteCount), 0);
            ASSERT_TRUE(xf.evalPlanes(byteRows, byteCount, fromBytes.data()));
            for (u32 i = 0; i < byteCount; ++i) {
                u16 pixel[kStride] = {u16(bytes[0][i] * 257u), u16(bytes[1][i] * 257u), u16(bytes[2][i] * 257u)};
                u16 want[kStride] = {};
                xf.pixelEval(pixel, want);
                for (u32 o = 0; o < outputs; ++o)
                    ASSERT_EQ(fromBytes[4 * std::size_t(i) + o], want[o])
                        << "bytes " << int(bytes[0][i]) << ", " << int(bytes[1][i]) << ", " << int(bytes[2][i])
                        << " output " << o;
            }
        }
        for (const RowCase& c : perPixel) {
            SCOPED_TRACE(c.name);
            const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
            const u16 zeros[3] = {};
            const u16* const planeRows[3] = {zeros, zeros, zeros};
            u16 values[4] = {1, 2, 3, 4};
            EXPECT_FALSE(xf.evalPlanes(planeRows, 1, values));
            EXPECT_EQ(values[0], 1);
        }
    }
}
