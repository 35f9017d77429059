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

#include <algorithm>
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

// Pixels in edge cells are gathered over a call of the planes and go through
// the stages together (for sRGB to Lab: the XYZ to Lab stage on lanes):
// each gets what pixelEval gives it at every level, in calls of every length
// up to past the gathering's 256, so that edge pixels take every lane
// position and every tail. The pixels lie near the grey axis, where edge
// cells cluster, with pixels of plain cells between them.
TEST(XFormRows, EdgePixelsTakenTogetherGiveThePixelPathsValuesAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    ASSERT_TRUE(srgb && lab);
    std::vector<u16> words[3];
    std::vector<std::uint8_t> bytes[3];
    for (u32 i = 0; i < 2400; ++i) {
        const u32 v = (i * 45u) % 20000u;
        const bool plain = i % 7 == 3;
        for (u32 k = 0; k < 3; ++k) {
            words[k].push_back(plain ? u16(20000 + 9000 * k) : u16(v + 65 * k));
            bytes[k].push_back(plain ? std::uint8_t(90 + 40 * k) : std::uint8_t((i / 9 + k) % 80));
        }
    }
    const u32 count = u32(words[0].size());
    const u32 lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 63, 64, 65, 255, 256, 257, 300};
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        SCOPED_TRACE("level " + std::to_string(int(level)));
        const cXForm xf(srgb.get(), kRgb16, lab.get(), kLab16, Perceptual, 0);
        ASSERT_TRUE(xf.isUsable());
        ASSERT_TRUE(xf.entry() == &cXForm::EvalPrecalcEdges);
        for (int byteSamples = 0; byteSamples < 2; ++byteSamples) {
            std::vector<u16> expected(4 * std::size_t(count), 0);
            u32 apart = 0;
            for (u32 i = 0; i < count; ++i) {
                u16 pixel[kStride] = {};
                for (u32 k = 0; k < 3; ++k)
                    pixel[k] = byteSamples ? u16(bytes[k][i] * 257u) : words[k][i];
                u16 want[kStride] = {}, gridOnly[kStride] = {};
                xf.pixelEval(pixel, want);
                (xf.deviceLink.*xf.deviceLink.eval)(pixel, gridOnly);
                apart += std::memcmp(want, gridOnly, 3 * sizeof(u16)) != 0;
                std::copy(want, want + 3, &expected[4 * std::size_t(i)]);
            }
            // Pixels of edge cells where the grid alone would be wrong.
            EXPECT_GT(apart, count / 8) << "byte samples " << byteSamples;
            std::vector<u16> values(4 * std::size_t(count), 0);
            for (u32 first = 0, k = 0; first < count; ++k) {
                const u32 n = std::min(lengths[k % (sizeof lengths / sizeof lengths[0])], count - first);
                u16* at = values.data() + 4 * std::size_t(first);
                if (byteSamples) {
                    const std::uint8_t* const rows[3] = {&bytes[0][first], &bytes[1][first], &bytes[2][first]};
                    ASSERT_TRUE(xf.evalPlanes(rows, n, at));
                } else {
                    const u16* const rows[3] = {&words[0][first], &words[1][first], &words[2][first]};
                    ASSERT_TRUE(xf.evalPlanes(rows, n, at));
                }
                first += n;
            }
            for (u32 i = 0; i < count; ++i)
                for (u32 o = 0; o < 3; ++o)
                    ASSERT_EQ(values[4 * std::size_t(i) + o], expected[4 * std::size_t(i) + o])
                        << "byte samples " << byteSamples << ", pixel " << i << " output " << o;
        }
    }
}

namespace {

// A display RGB profile of the given primaries (D65) with a gamma curve per
// channel, tabulated as a profile's gamma tag is.
cProfile::ptr_t rgbProfile(const sCIExyY (&primaries)[3], const float (&gammas)[3]) {
    sCIExyY white;
    WhitePointFromTemp(white, 6504);
    sToneCurve curves[3];
    for (int k = 0; k < 3; ++k)
        buildParametricCurve(curves[k], 4096, 1, &gammas[k]);
    return CreateRGBProfile(&white, primaries, curves);
}

} // namespace

// The joined matrix-shaper takes planes of 8-bit samples through its tables:
// every pixel gets what the stage's own routine gives it. Every colour of the
// 8-bit cube at the active level (in rows whose lengths leave tails in the
// lanes), a coarser cube and the grey axis at SSE2 (below it the planes are
// refused and the stage keeps its own road); pairs with
// and without input and output curves, to a wider gamut and from it (which
// clips at both ends), with three different curves. Without precalculation,
// and for planes of working values, the stage keeps its per-pixel road.
TEST(XFormRows, JoinedMatrixShaperBytePlanesGiveTheStagesValues) {
    namespace Kit = Zelvo::DataStorage::Kit;
    const sCIExyY srgbPrimaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const sCIExyY widePrimaries[3] = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const float adobeGamma[3] = {563.0f / 256.0f, 563.0f / 256.0f, 563.0f / 256.0f};
    const float mixedGamma[3] = {1.8f, 2.2f, 2.6f};
    const float linearGamma[3] = {1.0f, 1.0f, 1.0f};
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t wide = rgbProfile(widePrimaries, adobeGamma);
    const cProfile::ptr_t mixed = rgbProfile(widePrimaries, mixedGamma);
    const cProfile::ptr_t linear = rgbProfile(srgbPrimaries, linearGamma);
    ASSERT_TRUE(srgb && wide && mixed && linear);
    struct Pair {
        const char* name;
        const cProfile* in;
        const cProfile* out;
        bool exhaustive;
    };
    const Pair pairs[] = {
        {"sRGB to the wide gamut", srgb.get(), wide.get(), true},
        {"the wide gamut to sRGB", wide.get(), srgb.get(), true},
        {"sRGB to three different curves", srgb.get(), mixed.get(), false},
        {"three different curves to sRGB", mixed.get(), srgb.get(), false},
        {"linear to sRGB, no input curves", linear.get(), srgb.get(), false},
        {"sRGB to linear, no output curves", srgb.get(), linear.get(), false},
        {"sRGB to sRGB, no matrix", srgb.get(), srgb.get(), false},
    };
    for (const Pair& c : pairs) {
        const cXForm xf(c.in, kRgb8, c.out, kRgb8, Perceptual, 0);
        ASSERT_TRUE(xf.isUsable()) << c.name;
        ASSERT_TRUE(xf.entry() == &cXForm::EvalMatrixShaper) << c.name;
        for (Kit::SimdMax level : {Kit::SimdMax::Avx2, Kit::SimdMax::Sse2, Kit::SimdMax::Scalar}) {
            Kit::Testing::ScopedSimdMax cap(level);
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(int(level)));
            const bool everyColour = c.exhaustive && level == Kit::SimdMax::Avx2 && Kit::hasFeatures(Kit::kSse2);
            // Interleaved samples, three planes with a step of 3.
            std::vector<std::uint8_t> samples;
            const u32 step = everyColour ? 1 : 5;
            for (u32 r = 0; r < 256; r += step)
                for (u32 g = 0; g < 256; g += step)
                    for (u32 b = 0; b < 256; b += step)
                        samples.insert(samples.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
            for (u32 v = 0; v < 256; ++v)
                samples.insert(samples.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
            const u32 count = u32(samples.size() / 3);
            std::vector<u16> values(4 * std::size_t(count), 0);
            const u32 lengths[] = {256, 1, 3, 7, 8, 9, 63, 64, 65, 200};
            // The level the cap (and the environment's) leaves active.
            if (!Kit::hasFeatures(Kit::kSse2)) {
                // Without vector lanes the stage keeps its own road.
                const std::uint8_t* const planes[3] = {samples.data(), samples.data() + 1, samples.data() + 2};
                values[0] = 1;
                EXPECT_FALSE(xf.evalPlanes(planes, 1, values.data(), 3));
                EXPECT_EQ(values[0], 1);
                continue;
            }
            for (u32 first = 0, k = 0; first < count; ++k) {
                const u32 n = std::min(lengths[k % (sizeof lengths / sizeof lengths[0])], count - first);
                const std::uint8_t* at = samples.data() + 3 * std::size_t(first);
                const std::uint8_t* const planes[3] = {at, at + 1, at + 2};
                ASSERT_TRUE(xf.evalPlanes(planes, n, values.data() + 4 * std::size_t(first), 3));
                first += n;
            }
            for (u32 i = 0; i < count; ++i) {
                const std::uint8_t* s = &samples[3 * std::size_t(i)];
                const u16 pixel[kStride] = {u16(s[0] * 257u), u16(s[1] * 257u), u16(s[2] * 257u)};
                u16 want[kStride] = {};
                xf.pixelEval(pixel, want);
                for (u32 o = 0; o < 3; ++o)
                    ASSERT_EQ(values[4 * std::size_t(i) + o], want[o])
                        << "bytes " << int(s[0]) << ", " << int(s[1]) << ", " << int(s[2]) << " output " << o;
            }
        }
    }
    const cXForm perPixel(srgb.get(), kRgb8, wide.get(), kRgb8, Perceptual, cXForm::NoPrecalc);
    ASSERT_TRUE(perPixel.entry() == &cXForm::EvalMatrixShaper);
    const std::uint8_t bytes[3] = {10, 20, 30};
    const std::uint8_t* const bytePlanes[3] = {bytes, bytes + 1, bytes + 2};
    u16 values[4] = {1, 2, 3, 4};
    EXPECT_FALSE(perPixel.evalPlanes(bytePlanes, 1, values));
    const cXForm precalculated(srgb.get(), kRgb16, wide.get(), kRgb16, Perceptual, 0);
    const u16 words[3] = {1000, 2000, 3000};
    const u16* const wordPlanes[3] = {words, words + 1, words + 2};
    EXPECT_FALSE(precalculated.evalPlanes(wordPlanes, 1, values));
    EXPECT_EQ(values[0], 1);
}

// A precalculated transform from grey takes its row's 8-bit grey values
// from the table of what pixelEval gives them: every slot of every working
// value 0 to 65535 (multiples of 257 and all between), grey in slots 0 to 2
// and not, comes out as pixelEval writes it, to grey, RGB, Lab and CMYK, in
// rows of several lengths. Without precalculation the pixels keep their own
// evaluation.
TEST(XFormRows, GreyRowsGiveThePixelPathsValues) {
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    sToneCurve gamma22, gamma18;
    const float g22[1] = {2.2f}, g18[1] = {1.8f};
    buildParametricCurve(gamma22, 4096, 1, g22);
    buildParametricCurve(gamma18, 256, 1, g18);
    const cProfile::ptr_t grey22 = CreateGrayProfile(&d65, &gamma22);
    const cProfile::ptr_t grey18 = CreateGrayProfile(&d65, &gamma18);
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(grey22 && grey18 && srgb && lab && cmyk);
    const RowCase cases[] = {
        {"grey 2.2 to grey 1.8", grey22.get(), kGray16, grey18.get(), kGray16, 0, nullptr},
        {"grey 1.8 to grey 2.2, no precalculation", grey18.get(), kGray16, grey22.get(), kGray16, cXForm::NoPrecalc,
         &cXForm::EvalPipeline},
        {"grey to sRGB", grey22.get(), kGray16, srgb.get(), kRgb16, 0, nullptr},
        {"grey to Lab", grey22.get(), kGray16, lab.get(), kLab16, 0, nullptr},
        {"grey to CMYK", grey18.get(), kGray16, cmyk.get(), kCmyk16, 0, nullptr},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
        ASSERT_TRUE(xf.isUsable());
        if (c.entry) {
            EXPECT_TRUE(xf.entry() == c.entry);
        }
        // Every working value as grey, then pixels whose slots differ.
        const u32 count = 65536 + 256;
        std::vector<u16> in(std::size_t(count) * kStride, 0);
        for (u32 w = 0; w < 65536; ++w)
            for (u32 k = 0; k < 3; ++k)
                in[std::size_t(w) * kStride + k] = u16(w);
        for (u32 s = 0; s < 256; ++s) {
            u16* p = &in[std::size_t(65536 + s) * kStride];
            p[0] = u16(s * 257);
            p[1] = u16(s * 257 + (s & 1));
            p[2] = u16(s * 257 - (s & 2));
        }
        std::vector<u16> expected(in.size(), 7), pieces(in.size(), 7);
        for (u32 i = 0; i < count; ++i)
            xf.pixelEval(&in[std::size_t(i) * kStride], &expected[std::size_t(i) * kStride]);
        const u32 lengths[] = {1, 7, 64, 65, 300, 4096};
        for (u32 first = 0, k = 0; first < count; ++k) {
            const u32 n = std::min(lengths[k % (sizeof lengths / sizeof lengths[0])], count - first);
            xf.evalRow(&in[std::size_t(first) * kStride], &pieces[std::size_t(first) * kStride], n);
            first += n;
        }
        for (u32 i = 0; i < count; ++i)
            ASSERT_EQ(0, std::memcmp(&pieces[std::size_t(i) * kStride], &expected[std::size_t(i) * kStride],
                                     kStride * sizeof(u16)))
                << "pixel " << i << " (" << in[std::size_t(i) * kStride] << ", " << in[std::size_t(i) * kStride + 1]
                << ", " << in[std::size_t(i) * kStride + 2] << ")";
    }
}
