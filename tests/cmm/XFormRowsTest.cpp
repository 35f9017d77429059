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
