// Colour transforms: creation and its checks, the stage pipeline against
// published colorimetry (IEC 61966-2-1 sRGB, Bradford, CIE Lab computed here
// in double), precalculation, black points, device links and proofing.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "cmm/XFormTestProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace ZelvoTest;
using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

// --- Published formulas, in double ----------------------------------------

struct Lab {
    double L, a, b;
};

double srgbToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// IEC 61966-2-1: 8-bit sRGB to XYZ (D65), Bradford to D50, CIE Lab.
Lab referenceLab(int r8, int g8, int b8) {
    const double r = srgbToLinear(r8 / 255.0), g = srgbToLinear(g8 / 255.0), b = srgbToLinear(b8 / 255.0);
    const double X = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double Z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    static const double B[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    static const double Binv[9] = {0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603,
                                   0.0492912, -0.0085287, 0.0400428, 0.9684867};
    const double d65[3] = {0.9505, 1.0, 1.0890}, d50[3] = {0.9642, 1.0, 0.8249};
    double cs[3], cd[3], c[3];
    for (int i = 0; i < 3; ++i) {
        cs[i] = B[3 * i] * d65[0] + B[3 * i + 1] * d65[1] + B[3 * i + 2] * d65[2];
        cd[i] = B[3 * i] * d50[0] + B[3 * i + 1] * d50[1] + B[3 * i + 2] * d50[2];
        c[i] = (B[3 * i] * X + B[3 * i + 1] * Y + B[3 * i + 2] * Z) * cd[i] / cs[i];
    }
    double xyz[3];
    for (int i = 0; i < 3; ++i)
        xyz[i] = Binv[3 * i] * c[0] + Binv[3 * i + 1] * c[1] + Binv[3 * i + 2] * c[2];
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(xyz[0] / d50[0]), fy = f(xyz[1] / d50[1]), fz = f(xyz[2] / d50[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Lab decodeLab16(const u16* w) {
    return {w[0] / 652.8, w[1] / 256.0 - 128.0, w[2] / 256.0 - 128.0};
}

double deltaE76(const Lab& p, const Lab& q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// The 32 values of each axis of the lattice.
int latticeValue(int i) {
    return int(std::lround(i * 255.0 / 31.0));
}

struct Stats {
    double max = 0, sum = 0;
    int count = 0;
    double mean() const { return count ? sum / count : 0; }
};

// sRGB 8-bit through the transform against the published Lab.
Stats againstReference(const cXForm& xf) {
    cInternalProcessing p(const_cast<cXForm&>(xf), kRgb8, kLab16);
    Stats s;
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int b = 0; b < 32; ++b) {
                const unsigned char rgb[3] = {(unsigned char)latticeValue(r), (unsigned char)latticeValue(g),
                                              (unsigned char)latticeValue(b)};
                u16 lab[3];
                p.process(rgb, lab, 1);
                const double d = deltaE76(decodeLab16(lab), referenceLab(rgb[0], rgb[1], rgb[2]));
                s.max = std::max(s.max, d);
                s.sum += d;
                ++s.count;
            }
    return s;
}

bool isPrecalcEntry(cXForm::PixelEvalFn e) {
    return e == &cXForm::EvalPrecalc || e == &cXForm::EvalPrecalcTrilinear || e == &cXForm::EvalPrecalcTetrahedral ||
           e == &cXForm::EvalPrecalcGamut || e == &cXForm::EvalPrecalcEdges;
}

// A legacy 3-to-3 table of 2 points whose grid holds the given corners.
QByteArray lut3(const std::vector<u16>& grid) {
    LegacyLut l;
    l.inputs = 3;
    l.outputs = 3;
    l.points = 2;
    for (int k = 0; k < 3; ++k) {
        l.inputTables.push_back(rampTable(2, 65535));
        l.outputTables.push_back(rampTable(2, 65535));
    }
    l.grid = grid;
    return legacyLutTag(l, false);
}

// The identity of a 2-point 3-input grid.
std::vector<u16> identityCorners() {
    std::vector<u16> g;
    for (int r = 0; r < 2; ++r)
        for (int gr = 0; gr < 2; ++gr)
            for (int b = 0; b < 2; ++b) {
                g.push_back(u16(r * 65535));
                g.push_back(u16(gr * 65535));
                g.push_back(u16(b * 65535));
            }
    return g;
}

} // namespace

// --- Creation ---------------------------------------------------------------

TEST(XFormCreation, MatrixShaperPairsAndTheirEntries) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t gamma = gammaRgb(2.2f);
    struct Case {
        const char* name;
        u32 flags;
        u32 intent;
        cXForm::PixelEvalFn entry;  // null: one of the precalculated entries
    };
    const Case cases[] = {
        {"joined matrix-shaper", cXForm::NoPrecalc, Perceptual, &cXForm::EvalMatrixShaper},
        // The joined stage is as cheap as a grid and exact at the gamut edges.
        {"joined matrix-shaper is not sampled", 0, Perceptual, &cXForm::EvalMatrixShaper},
        {"black point compensation is sampled", cXForm::BlackPointCompensation, Perceptual, nullptr},
        {"black point compensation takes no shortcut", cXForm::NoPrecalc | cXForm::BlackPointCompensation,
         Perceptual, &cXForm::EvalPipeline},
        {"absolute takes no shortcut", cXForm::NoPrecalc, AbsoluteColorimetric, &cXForm::EvalPipeline},
    };
    for (const Case& c : cases) {
        const cXForm xf(srgb.get(), kRgb8, gamma.get(), kRgb8, c.intent, c.flags);
        ASSERT_TRUE(xf.isUsable()) << c.name;
        if (c.entry) {
            EXPECT_TRUE(xf.entry() == c.entry) << c.name;
        } else
            EXPECT_TRUE(isPrecalcEntry(xf.entry())) << c.name;
        if (c.entry == &cXForm::EvalMatrixShaper) {
            EXPECT_EQ(xf.inputPcs, 0) << c.name;
            EXPECT_EQ(xf.outputPcs, 0) << c.name;
        }
        EXPECT_EQ(xf.inputFormat, kRgb8) << c.name;
        EXPECT_EQ(xf.outputFormat, kRgb8) << c.name;
    }
}

TEST(XFormCreation, TablesChosenByIntent) {
    // An input profile with "A2B0" only: intent 1 falls back to it.
    const cProfile::ptr_t a2b0Only =
        fromBlock(iccBlock(sig("RGB "), {{sig("A2B0"), lut3(identityCorners())},
                                         {sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}},
                           sig("scnr")));
    ASSERT_TRUE(a2b0Only);
    const cProfile::ptr_t lab = labD50();
    const cXForm relative(a2b0Only.get(), kRgb16, lab.get(), kLab16, RelativeColorimetric, cXForm::NoPrecalc);
    ASSERT_TRUE(relative.isUsable());
    EXPECT_TRUE(relative.inputTable.isValid());
    EXPECT_EQ(relative.inputTable.table, a2b0Only->LutTag(sig("A2B0"))->table);

    // An abstract output profile with "A2B0" and no "B2A0" uses its "A2B0".
    const cProfile::ptr_t cine = fromFile("CineLogCurve.icc");
    ASSERT_TRUE(cine);
    const cXForm toCine(lab.get(), kLab16, cine.get(), kLab16, Perceptual, cXForm::NoPrecalc);
    ASSERT_TRUE(toCine.isUsable());
    EXPECT_TRUE(toCine.outputTable.isValid());
    EXPECT_EQ(toCine.outputTable.table, cine->LutTag(sig("A2B0"))->table);
}

TEST(XFormCreation, RefusedProfilesAreUnusableWithTheirMessage) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t named = fromBlock(iccBlock(sig("RGB "), {{sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}},
                                                     sig("nmcl")));
    ASSERT_TRUE(named);
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    const cProfile::ptr_t bare = fromBlock(iccBlock(sig("RGB "), {{sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}}));
    ASSERT_TRUE(bare);
    struct Case {
        const char* name;
        const cProfile* in;
        u32 inWord;
        const cProfile* out;
        u32 outWord;
        const char* message;
    };
    const Case cases[] = {
        {"named colour input", named.get(), kRgb8, srgb.get(), kRgb8, "Named color not supported"},
        {"named colour output", srgb.get(), kRgb8, named.get(), kRgb8,
         "Named color profiles are not supported as output"},
        {"input model", srgb.get(), kCmyk8, srgb.get(), kRgb8, "Input profile is operating on wrong colorspace"},
        {"output model", srgb.get(), kRgb8, cmyk.get(), kRgb8, "Output profile is operating on wrong colorspace"},
        {"no tables and no matrix-shaper", bare.get(), kRgb8, cmyk.get(), kCmyk8,
         "Profile is unsuitable for input"},
        {"joined shaper without tags", bare.get(), kRgb8, srgb.get(), kRgb8,
         "Unable to smelt shaper-matrix, required tags missing"},
    };
    for (const Case& c : cases) {
        CmmCriticals log;
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, cXForm::NoPrecalc);
        EXPECT_FALSE(xf.isUsable()) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        u16 in[16] = {1, 2, 3}, out[16] = {7, 7, 7, 7};
        xf.pixelEval(in, out);
        EXPECT_EQ(out[0], 7) << c.name;
    }
    // A model of 0 is accepted against any profile.
    const cXForm anyModel(srgb.get(), 0x1A, cmyk.get(), 0x22, Perceptual, cXForm::NoPrecalc);
    EXPECT_TRUE(anyModel.isUsable());
}

TEST(XFormCreationDeathTest, ProgrammingErrorsEndTheProcess) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    EXPECT_DEATH(cXForm(srgb.get(), kRgb8, srgb.get(), kRgb8, 4, 0), "CreateTransform: intent mismatch");
    EXPECT_DEATH(cXForm(srgb.get(), kRgb8, srgb.get(), kRgb8, 0, 0, nullptr, 4), "CreateTransform: intent mismatch");
    EXPECT_DEATH(cXForm(nullptr, kRgb8, srgb.get(), kRgb8, 0, 0), "Input profile cannot be nullptr!");
    EXPECT_DEATH(cXForm(srgb.get(), kRgb8, nullptr, kRgb8, 0, 0), "Output profile cannot be null!");
}

TEST(XFormVocabulary, IntentsPcsAndGridPoints) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    EXPECT_TRUE(profileServesIntent(*srgb, AbsoluteColorimetric, Input));  // matrix-shaper
    EXPECT_TRUE(profileServesIntent(*cmyk, Perceptual, Output));
    {
        CmmCriticals log;
        EXPECT_FALSE(profileServesIntent(*srgb, Perceptual, 3));
        EXPECT_TRUE(log.contains("Unexpected direction"));
    }
    EXPECT_EQ(pcsOfProfile(*srgb), 0);
    EXPECT_EQ(pcsOfProfile(*cmyk), 1);
    {
        cProfile odd;
        odd.SetPCS(sig("RGB "));
        CmmCriticals log;
        EXPECT_EQ(pcsOfProfile(odd), 0);
        EXPECT_TRUE(log.contains("Invalid PCS"));
    }

    struct Case {
        const char* space;
        u32 normal, high, low;
    };
    const Case cases[] = {
        {"GRAY", 33, 49, 33}, {"RGB ", 33, 49, 17}, {"CMYK", 17, 23, 17}, {"6CLR", 7, 7, 6},
    };
    for (const Case& c : cases) {
        const u32 s = (u32((unsigned char)c.space[0]) << 24) | (u32((unsigned char)c.space[1]) << 16) |
                      (u32((unsigned char)c.space[2]) << 8) | u32((unsigned char)c.space[3]);
        EXPECT_EQ(gridPointsForSpace(s, 0), c.normal) << c.space;
        EXPECT_EQ(gridPointsForSpace(s, cXForm::HighResPrecalc), c.high) << c.space;
        EXPECT_EQ(gridPointsForSpace(s, cXForm::LowResPrecalc), c.low) << c.space;
        EXPECT_EQ(gridPointsForSpace(s, cXForm::HighResPrecalc | cXForm::LowResPrecalc), c.high) << c.space;
    }
}

// --- Published formulas -----------------------------------------------------

TEST(XFormColorimetry, BuiltinSRGBToLabAgainstThePublishedFormulas) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cXForm pipeline(srgb.get(), kRgb8, lab.get(), kLab16, Perceptual, cXForm::NoPrecalc);
    ASSERT_TRUE(pipeline.isUsable());
    const Stats direct = againstReference(pipeline);
    EXPECT_LE(direct.max, 0.5);

    const cXForm precalculated(srgb.get(), kRgb8, lab.get(), kLab16, Perceptual, 0);
    ASSERT_TRUE(precalculated.isUsable());
    EXPECT_TRUE(isPrecalcEntry(precalculated.entry()));
    const Stats grid = againstReference(precalculated);
    EXPECT_LE(grid.max, 1.0);
    EXPECT_LE(grid.mean(), 0.1);
}

TEST(XFormColorimetry, SRGBFileAgreesWithTheBuiltin) {
    const cProfile::ptr_t file = fromFile("sRGB.icc");
    ASSERT_TRUE(file);
    const cProfile::ptr_t builtin = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cXForm a(file.get(), kRgb8, lab.get(), kLab16, Perceptual, cXForm::NoPrecalc);
    const cXForm b(builtin.get(), kRgb8, lab.get(), kLab16, Perceptual, cXForm::NoPrecalc);
    ASSERT_TRUE(a.isUsable());
    ASSERT_TRUE(b.isUsable());
    double worst = 0;
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int bl = 0; bl < 32; ++bl) {
                u16 in[16] = {u16(latticeValue(r) * 257), u16(latticeValue(g) * 257), u16(latticeValue(bl) * 257)};
                u16 la[16], lb[16];
                a.pixelEval(in, la);
                b.pixelEval(in, lb);
                worst = std::max(worst, deltaE76(decodeLab16(la), decodeLab16(lb)));
            }
    EXPECT_LE(worst, 0.5);
}

TEST(XFormColorimetry, SRGBThroughLabAndBackWithinOneCode) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    cXForm forward(srgb.get(), kRgb8, lab.get(), kLab16, RelativeColorimetric, cXForm::NoPrecalc);
    cXForm back(lab.get(), kLab16, srgb.get(), kRgb8, RelativeColorimetric, cXForm::NoPrecalc);
    ASSERT_TRUE(forward.isUsable());
    ASSERT_TRUE(back.isUsable());
    cInternalProcessing f(forward, kRgb8, kLab16), b(back, kLab16, kRgb8);
    int worst = 0;
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int bl = 0; bl < 32; ++bl) {
                const unsigned char rgb[3] = {(unsigned char)latticeValue(r), (unsigned char)latticeValue(g),
                                              (unsigned char)latticeValue(bl)};
                u16 labValue[3];
                unsigned char again[3];
                f.process(rgb, labValue, 1);
                b.process(labValue, again, 1);
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(int(again[k]) - int(rgb[k])));
            }
    EXPECT_LE(worst, 1);
}

TEST(XFormPipeline, StageWhiteWritesTheOutputWhite) {
    // A scanner whose table gives XYZ near 2 and whose media white is near 2:
    // the absolute stage saturates to (65535)^3, which stands for white.
    std::vector<u16> full(8 * 3, 65535);
    const cProfile::ptr_t bright = fromBlock(iccBlock(
        sig("RGB "), {{sig("A2B0"), lut3(full)}, {sig("wtpt"), xyzTag(1.9, 1.9, 1.9)}}, sig("scnr")));
    ASSERT_TRUE(bright);
    struct Case {
        const char* name;
        cProfile::ptr_t out;
        u32 outWord;
        u16 expected[4];
    };
    const Case cases[] = {
        {"RGB white", CreateSRGBProfile(), kRgb16, {65535, 65535, 65535, 0}},
        {"no end points: zeros", CreateXYZIdentity(), 0x1A, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const cXForm xf(bright.get(), kRgb16, c.out.get(), c.outWord, AbsoluteColorimetric, cXForm::NoPrecalc);
        ASSERT_TRUE(xf.isUsable()) << c.name;
        u16 in[16] = {1000, 2000, 3000}, out[16] = {1, 1, 1, 1};
        xf.pixelEval(in, out);
        EXPECT_TRUE(std::equal(out, out + 4, c.expected)) << c.name << ": " << out[0] << " " << out[3];
    }
}

TEST(XFormConcurrency, EightThreadsGiveTheOneThreadResult) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    for (u32 flags : {u32(0), u32(cXForm::NoPrecalc)}) {
        cXForm xf(srgb.get(), kRgb16, cmyk.get(), kCmyk16, Perceptual, flags);
        ASSERT_TRUE(xf.isUsable());
        const int n = 4096;
        std::vector<u16> src(3 * n);
        for (int i = 0; i < 3 * n; ++i)
            src[std::size_t(i)] = u16((i * 7919u) & 0xFFFF);
        std::vector<u16> one(4 * n), many(4 * n);
        cInternalProcessing(xf, kRgb16, kCmyk16).process(src.data(), one.data(), n);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                cInternalProcessing p(xf, kRgb16, kCmyk16);
                const int first = t * n / 8, last = (t + 1) * n / 8;
                p.process(src.data() + 3 * first, many.data() + 4 * first, u32(last - first));
            });
        for (std::thread& th : threads)
            th.join();
        EXPECT_EQ(one, many) << "flags " << flags;
    }
}
