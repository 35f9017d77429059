// Transform precalculation, prelinearisation, white fix, black preservation,
// black point detection, device links and proofing tables.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "cmm/XFormTestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ZelvoTest;
using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

QByteArray identityLut3() {
    LegacyLut l;
    for (int k = 0; k < 3; ++k) {
        l.inputTables.push_back(rampTable(2, 65535));
        l.outputTables.push_back(rampTable(2, 65535));
    }
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 2; ++b) {
                l.grid.push_back(u16(r * 65535));
                l.grid.push_back(u16(g * 65535));
                l.grid.push_back(u16(b * 65535));
            }
    return legacyLutTag(l, false);
}

// The 17 K-only nodes of a black-preserving CMYK link stay K-only, with K
// within 1 % of the input.
void expectKOnlyNodesStayKOnly(const cXForm& xf) {
    const u32 points = xf.deviceLink.gridParams.gridPoints;
    ASSERT_EQ(points, 17u);
    for (u32 i = 0; i < points; ++i) {
        const u16 k = u16((i * 65535u + (points - 1) / 2) / (points - 1));
        const u16 in[16] = {0, 0, 0, k};
        u16 out[16] = {};
        (xf.deviceLink.*xf.deviceLink.eval)(in, out);
        EXPECT_EQ(out[0], 0) << i;
        EXPECT_EQ(out[1], 0) << i;
        EXPECT_EQ(out[2], 0) << i;
        EXPECT_NEAR(out[3], k, 656) << i;
    }
}

} // namespace

// --- Precalculation ---------------------------------------------------------

TEST(XFormPrecalc, GridPointsByInputSpaceAndFlags) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    struct Case {
        const char* name;
        const cProfile* in;
        u32 inWord;
        const cProfile* out;
        u32 outWord;
        u32 flags;
        u32 points;
    };
    const Case cases[] = {
        {"RGB", srgb.get(), kRgb16, cmyk.get(), kCmyk16, 0, 33},
        {"RGB high", srgb.get(), kRgb16, cmyk.get(), kCmyk16, cXForm::HighResPrecalc, 49},
        {"RGB low", srgb.get(), kRgb16, cmyk.get(), kCmyk16, cXForm::LowResPrecalc, 17},
        {"CMYK", cmyk.get(), kCmyk16, srgb.get(), kRgb16, 0, 17},
        {"CMYK high", cmyk.get(), kCmyk16, srgb.get(), kRgb16, cXForm::HighResPrecalc, 23},
    };
    for (const Case& c : cases) {
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
        ASSERT_TRUE(xf.isUsable()) << c.name;
        EXPECT_EQ(xf.deviceLink.gridParams.gridPoints, c.points) << c.name;
        // The words are restored after sampling.
        EXPECT_EQ(xf.inputFormat, c.inWord) << c.name;
        EXPECT_EQ(xf.outputFormat, c.outWord) << c.name;
        EXPECT_EQ(xf.deviceLink.gridParams.tetrahedral, c.in == srgb.get()) << c.name;
    }
}

TEST(XFormPrecalc, SRGBToAdobeRGBWithinOneCodeOfThePipeline) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t adobe = fromFile("compatibleWithAdobeRGB1998.icc");
    ASSERT_TRUE(adobe);
    cXForm grid(srgb.get(), kRgb8, adobe.get(), kRgb8, Perceptual, 0);
    cXForm direct(srgb.get(), kRgb8, adobe.get(), kRgb8, Perceptual, cXForm::NoPrecalc);
    ASSERT_TRUE(grid.isUsable());
    ASSERT_TRUE(direct.isUsable());
    cInternalProcessing pg(grid, kRgb8, kRgb8), pd(direct, kRgb8, kRgb8);
    int worst = 0, shadow = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const unsigned char in[3] = {(unsigned char)r, (unsigned char)g, (unsigned char)b};
                unsigned char a[3], d[3];
                pg.process(in, a, 1);
                pd.process(in, d, 1);
                // Adobe RGB's pure power is infinitely steep at 0: inside the
                // first grid cell (8-bit 1 to 7) linear interpolation falls short.
                const bool firstCell = (r > 0 && r < 8) || (g > 0 && g < 8) || (b > 0 && b < 8);
                for (int k = 0; k < 3; ++k)
                    (firstCell ? shadow : worst) = std::max(firstCell ? shadow : worst, std::abs(int(a[k]) - int(d[k])));
            }
    EXPECT_LE(worst, 1);
    EXPECT_LE(shadow, 3);
}

TEST(XFormPrecalc, Prelinearization) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    struct Case {
        const char* name;
        const cProfile* in;
        u32 inWord;
        const cProfile* out;
        u32 outWord;
        u32 flags;
        bool curves;
    };
    // A linear gray: its white reaches sRGB one short through the stages'
    // fixed-point rounding, and the prelinearisation still spans the range.
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    sToneCurve identity;
    const float one[1] = {1.0f};
    buildParametricCurve(identity, 4096, 1, one);
    const cProfile::ptr_t linearGray = CreateGrayProfile(&d65, &identity);
    // Two matrix-shapers are joined, not sampled, unless black point
    // compensation keeps them apart.
    const u32 sampled = cXForm::BlackPointCompensation;
    const Case cases[] = {
        {"identity RGB", srgb.get(), kRgb16, srgb.get(), kRgb16, sampled, false},
        {"linear gray to sRGB", linearGray.get(), kGray16, srgb.get(), kRgb16, 0, true},
        {"switched off", linearGray.get(), kGray16, srgb.get(), kRgb16, cXForm::NoPrelinearization, false},
        {"Lab to RGB", lab.get(), kLab16, srgb.get(), kRgb16, 0, true},
        {"CMYK to RGB", cmyk.get(), kCmyk16, srgb.get(), kRgb16, 0, false},
    };
    for (const Case& c : cases) {
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, c.flags);
        ASSERT_TRUE(xf.isUsable()) << c.name;
        EXPECT_EQ((xf.deviceLink.flags & cLUT::HasPrelinearization) != 0, c.curves) << c.name;
    }
    // Lab input gets exactly the Lab curves.
    const cXForm fromLab(lab.get(), kLab16, srgb.get(), kRgb16, Perceptual, 0);
    sToneCurve labCurves[3];
    labPrelinearizationCurves(labCurves);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(fromLab.deviceLink.preCurves[k].table, labCurves[k].table) << k;
}

TEST(XFormPrecalc, WhiteFixedOnlyForTheStagesRounding) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t gamma = gammaRgb(2.2f);
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    const u16 white[16] = {65535, 65535, 65535};
    const u16 rgbWhite[4] = {65535, 65535, 65535, 0};
    // Black point compensation keeps the two matrix-shapers apart, so that
    // they are sampled.
    const u32 sampled = cXForm::BlackPointCompensation | cXForm::NoPrelinearization;
    struct Case {
        const char* name;
        const cProfile* out;
        u32 outWord;
        u32 intent, flags;
        bool nominal;  // the nominal white of the output space, else the stages' own
    };
    const Case cases[] = {
        {"rounded white is put on white", gamma.get(), kRgb16, Perceptual, sampled, true},
        {"relative likewise", gamma.get(), kRgb16, RelativeColorimetric, sampled, true},
        // The printer's paper white holds some cyan: not rounding, kept.
        {"a white of its own is kept", cmyk.get(), kCmyk16, Perceptual, cXForm::NoPrelinearization, false},
        {"absolute is never fixed", cmyk.get(), kCmyk16, AbsoluteColorimetric, cXForm::NoPrelinearization, false},
        {"switched off", gamma.get(), kRgb16, Perceptual, sampled | cXForm::NoWhiteFix, false},
    };
    for (const Case& c : cases) {
        const cXForm xf(srgb.get(), kRgb16, c.out, c.outWord, c.intent, c.flags);
        const cXForm stages(srgb.get(), kRgb16, c.out, c.outWord, c.intent,
                            (c.flags & cXForm::BlackPointCompensation) | cXForm::NoPrecalc);
        ASSERT_TRUE(xf.isUsable() && stages.isUsable()) << c.name;
        ASSERT_TRUE(xf.entry() != stages.entry()) << c.name;
        u16 out[16] = {}, own[16] = {};
        xf.pixelEval(white, out);
        stages.pixelEval(white, own);
        const u32 n = c.outWord == kCmyk16 ? 4 : 3;
        const u16* expected = c.nominal ? rgbWhite : own;
        for (u32 k = 0; k < n; ++k)
            EXPECT_EQ(out[k], expected[k]) << c.name << " channel " << k;
    }
}

TEST(XFormPrecalc, PreserveBlackKeepsKOnlyNodes) {
    const cProfile::ptr_t a = cmykProfile();
    const cProfile::ptr_t b = cmykProfile();
    ASSERT_TRUE(a && b);
    const cXForm xf(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, cXForm::PreserveBlack);
    ASSERT_TRUE(xf.isUsable());
    expectKOnlyNodesStayKOnly(xf);
    // Without the flag the same node picks up colour ink.
    const cXForm plain(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, cXForm::NoPrecalc);
    const u16 mid[16] = {0, 0, 0, 40000};
    u16 out[16] = {};
    plain.pixelEval(mid, out);
    EXPECT_GT(int(out[0]) + out[1] + out[2], 0);
}

// With a proofing profile the black-preserving table still replaces the
// sampled pipeline: K-only nodes stay K-only, the grid is the one built
// without proofing (the preview does not reach it, though it does reach the
// per-pixel pipeline), and a gamut check still gets its precalculated table.
TEST(XFormPrecalc, PreserveBlackWithProofing) {
    const cProfile::ptr_t a = cmykProfile();
    const cProfile::ptr_t b = cmykProfile();
    const cProfile::ptr_t proof = fromFile("default_cmyk.icc");
    ASSERT_TRUE(a && b && proof);
    const cXForm plain(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, cXForm::PreserveBlack);
    ASSERT_TRUE(plain.isUsable());

    struct Case {
        const char* name;
        u32 flags;
    };
    const Case cases[] = {
        {"soft proof", cXForm::PreserveBlack | cXForm::SoftProofing},
        {"soft proof and gamut check", cXForm::PreserveBlack | cXForm::SoftProofing | cXForm::GamutCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cXForm xf(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, c.flags, proof.get(), RelativeColorimetric);
        ASSERT_TRUE(xf.isUsable());
        EXPECT_TRUE(xf.previewTable.isValid());
        EXPECT_EQ(xf.deviceLink.table, plain.deviceLink.table);
        EXPECT_EQ(xf.precalcGamutTable.isValid(), (c.flags & cXForm::GamutCheck) != 0);

        expectKOnlyNodesStayKOnly(xf);
    }

    // The same proof does change the pipeline, so the grid's equality above
    // is the black-preserving table taking over, not a proof without effect.
    const cXForm pipe(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, cXForm::NoPrecalc);
    const cXForm proofed(a.get(), kCmyk16, b.get(), kCmyk16, Perceptual, cXForm::NoPrecalc | cXForm::SoftProofing,
                         proof.get(), RelativeColorimetric);
    ASSERT_TRUE(pipe.isUsable() && proofed.isUsable());
    const u16 colour[16] = {50000, 10000, 30000, 20000};
    u16 p[16] = {}, q[16] = {};
    pipe.pixelEval(colour, p);
    proofed.pixelEval(colour, q);
    EXPECT_FALSE(std::equal(p, p + 4, q));
}

// Where an output clips between the grid's nodes (colours outside the
// output gamut) or bends more than the grid follows, the precalculated
// transform gives the stages' value: a 17-point lattice of each input space,
// between the nodes, within one 8-bit step.
TEST(XFormPrecalc, ClippingCellsTakeTheStages) {
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    ASSERT_TRUE(cmyk);
    struct Case {
        const char* name;
        const cProfile* in;
        u32 inWord, inChannels;
        const cProfile* out;
        u32 outWord, outChannels;
    };
    const Case cases[] = {
        {"Lab to sRGB", lab.get(), kLab16, 3, srgb.get(), kRgb16, 3},
        {"CMYK to sRGB", cmyk.get(), kCmyk16, 4, srgb.get(), kRgb16, 3},
        {"sRGB to CMYK", srgb.get(), kRgb16, 3, cmyk.get(), kCmyk16, 4},
    };
    for (const Case& c : cases) {
        const cXForm xf(c.in, c.inWord, c.out, c.outWord, Perceptual, 0);
        const cXForm stages(c.in, c.inWord, c.out, c.outWord, Perceptual, cXForm::NoPrecalc);
        ASSERT_TRUE(xf.isUsable() && stages.isUsable()) << c.name;
        EXPECT_TRUE(xf.entry() == &cXForm::EvalPrecalcEdges) << c.name;
        u32 count = 1;
        for (u32 k = 0; k < c.inChannels; ++k)
            count *= 17;
        int worst = 0;
        for (u32 i = 0; i < count; ++i) {
            u16 in[16] = {}, a[16] = {}, b[16] = {};
            for (u32 k = 0, rest = i; k < c.inChannels; ++k, rest /= 17)
                in[k] = u16((rest % 17) * 15 * 256 + 128);  // 8-bit steps of 15, between nodes
            xf.pixelEval(in, a);
            stages.pixelEval(in, b);
            for (u32 k = 0; k < c.outChannels; ++k)
                worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
        }
        EXPECT_LE(worst, 257) << c.name;
    }
}

TEST(XFormPrecalc, GridWithoutKernelIsRefused) {
    // Inputs of 2 and of more than 8 channels have no grid kernel; their
    // profiles here hold curves only, so the pipeline itself works.
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    struct Case {
        const char* space;
        std::uint8_t channels;
        const char* message;
    };
    const Case cases[] = {
        {"2CLR", 2, "Cannot precalculate 2->3 channels transform!"},
        {"9CLR", 9, "Cannot precalculate 9->3 channels transform!"},
    };
    for (const Case& c : cases) {
        ModernLut l;
        l.inputs = c.channels;
        l.outputs = 3;
        for (int k = 0; k < 3; ++k)
            l.bCurves.push_back(curvTag({}));
        const std::uint32_t space = (std::uint32_t(std::uint8_t(c.space[0])) << 24) | (std::uint32_t('C') << 16) |
                                    (std::uint32_t('L') << 8) | std::uint32_t('R');
        const cProfile::ptr_t p = fromBlock(iccBlock(
            space, {{sig("A2B0"), modernLutTag(l, true)}, {sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}}, sig("scnr")));
        ASSERT_TRUE(p) << c.space;
        const u32 word = (u32(c.channels) << 3) | 2;
        CmmCriticals log;
        const cXForm xf(p.get(), word, srgb.get(), kRgb16, Perceptual, 0);
        EXPECT_FALSE(xf.isUsable()) << c.space;
        EXPECT_TRUE(log.contains(c.message)) << c.space;
        EXPECT_EQ(log.messages().size(), 1u) << c.space;
        const cXForm direct(p.get(), word, srgb.get(), kRgb16, Perceptual, cXForm::NoPrecalc);
        EXPECT_TRUE(direct.isUsable()) << c.space;
    }
}

// --- Black points -----------------------------------------------------------

TEST(BlackPoint, ByProfileKindAndIntent) {
    const cProfile::ptr_t lab = labD50();
    sCIEXYZ p0, p1;
    // A version 4 matrix-shaper: one black for perceptual and relative.
    const cProfile::ptr_t v4 = CreateSRGBProfile();
    v4->SetVersion(0x04200000);
    ASSERT_TRUE(FindBlackPoint(p0, *v4, Perceptual, *lab));
    ASSERT_TRUE(FindBlackPoint(p1, *v4, RelativeColorimetric, *lab));
    EXPECT_FLOAT_EQ(p0.X, p1.X);
    EXPECT_FLOAT_EQ(p0.Y, p1.Y);
    EXPECT_FLOAT_EQ(p0.Z, p1.Z);

    // A version 4 table profile with a D50 media white: the reference black.
    const cProfile::ptr_t ps = fromFile("ps_cmyk.icc");
    ASSERT_TRUE(ps);
    sCIEXYZ b;
    ASSERT_TRUE(FindBlackPoint(b, *ps, Perceptual, *lab));
    EXPECT_NEAR(b.X, 0.00336, 1e-5);
    EXPECT_NEAR(b.Y, 0.0034731, 1e-5);
    EXPECT_NEAR(b.Z, 0.00287, 1e-5);

    // Version 2 CMYK output, relative: a neutral of L* 50 at most, adapted to the media white.
    const cProfile::ptr_t gs = fromFile("default_cmyk.icc");
    const cProfile::ptr_t ours = cmykProfile();
    ASSERT_TRUE(gs && ours);
    for (const cProfile* p : {gs.get(), ours.get()}) {
        sCIEXYZ k;
        ASSERT_TRUE(FindBlackPoint(k, *p, RelativeColorimetric, *lab));
        sMatrix3 back;
        ASSERT_TRUE(WhiteAdaptationMatrix(back, p->MediaWhitePoint(), kD50));
        const sCIEXYZ d50{back.m[0] * k.X + back.m[1] * k.Y + back.m[2] * k.Z,
                          back.m[3] * k.X + back.m[4] * k.Y + back.m[5] * k.Z,
                          back.m[6] * k.X + back.m[7] * k.Y + back.m[8] * k.Z};
        sCIELab l;
        xyzToLab(d50, l);
        EXPECT_LE(l.L, 50.01f);
        EXPECT_GT(l.L, 0.0f);
        EXPECT_NEAR(l.a, 0.0f, 0.05f);
        EXPECT_NEAR(l.b, 0.0f, 0.05f);
    }

    // An intent the profile cannot serve.
    const cProfile::ptr_t a2b0Only = fromBlock(
        iccBlock(sig("RGB "), {{sig("A2B0"), identityLut3()}, {sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}},
                 sig("scnr")));
    ASSERT_TRUE(a2b0Only);
    sCIEXYZ none{1, 1, 1};
    EXPECT_FALSE(FindBlackPoint(none, *a2b0Only, Saturation, *lab));
    EXPECT_EQ(none.X, 0.0f);
    EXPECT_EQ(none.Y, 0.0f);
    EXPECT_EQ(none.Z, 0.0f);
}

// CMYK output profiles take the perceptual round trip for the relative
// black; the same data as a scanner profile ('scnr') takes the device black
// through the transform instead.
TEST(BlackPoint, ScannerCmykUsesTheDeviceBlack) {
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t printers[] = {fromFile("default_cmyk.icc"), cmykProfile()};
    for (const cProfile::ptr_t& printer : printers) {
        ASSERT_TRUE(printer);
        ASSERT_EQ(printer->DeviceClass(), sig("prtr"));
        ASSERT_EQ(printer->ColorSpace(), sig("CMYK"));
        sCIEXYZ roundTrip, deviceBlack;
        ASSERT_TRUE(FindBlackPoint(roundTrip, *printer, RelativeColorimetric, *lab));
        ASSERT_TRUE(FindBlackPointFromDeviceBlack(deviceBlack, *printer, RelativeColorimetric, *lab));
        // The two routes give different blacks for these profiles.
        EXPECT_GT(std::fabs(roundTrip.Y - deviceBlack.Y), 1e-4f);

        printer->SetDeviceClass(sig("scnr"));
        sCIEXYZ scanner;
        ASSERT_TRUE(FindBlackPoint(scanner, *printer, RelativeColorimetric, *lab));
        EXPECT_EQ(scanner.X, deviceBlack.X);
        EXPECT_EQ(scanner.Y, deviceBlack.Y);
        EXPECT_EQ(scanner.Z, deviceBlack.Z);
    }
}

// --- Device links and proofing -------------------------------------------------

TEST(XFormLink, LinkAloneWithItsMessages) {
    const cProfile::ptr_t link = fromBlock(iccBlock(sig("RGB "), {{sig("A2B0"), identityLut3()}}, sig("link")));
    ASSERT_TRUE(link);
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = cmykProfile();
    {
        CmmCriticals log;
        const cXForm xf(link.get(), 0x1A, srgb.get(), 0x1A, Perceptual, 0, cmyk.get(), 1);
        ASSERT_TRUE(xf.isUsable());
        EXPECT_TRUE(log.contains("Proofing not supported on device link transforms"));
        EXPECT_TRUE(log.contains("Output Profile profile should be nullptr, since this is a device-link transform"));
        EXPECT_EQ(xf.inputPcs, -1);
        EXPECT_EQ(xf.proofPcs, -1);
        EXPECT_EQ(xf.outputPcs, -1);
        EXPECT_EQ(xf.inputSpace, sig("RGB "));
        EXPECT_EQ(xf.outputSpace, link->PCS());
        u16 in[16] = {1000, 20000, 50000}, out[16] = {};
        xf.pixelEval(in, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], in[k], 2) << k;
    }
    const cProfile::ptr_t noTable = fromBlock(
        iccBlock(sig("RGB "), {{sig("A2B1"), identityLut3()}}, sig("link")));
    ASSERT_TRUE(noTable);
    CmmCriticals log;
    const cXForm xf(noTable.get(), 0x1A, nullptr, 0x1A, Perceptual, 0);
    EXPECT_FALSE(xf.isUsable());
    EXPECT_TRUE(log.contains("Noncompliant device-link profile"));
}

TEST(XFormProofing, GamutTablesAndTheAlarm) {
    const cProfile::ptr_t lab = labD50();
    const cProfile::ptr_t cmyk = cmykProfile();
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    ASSERT_TRUE(cmyk);
    cLUT labTable, rgbTable;
    buildGamutTable(labTable, nullptr, *cmyk, Perceptual, *lab);
    buildGamutTable(rgbTable, srgb.get(), *cmyk, Perceptual, *lab);
    ASSERT_TRUE(labTable.isValid());
    ASSERT_TRUE(rgbTable.isValid());
    EXPECT_EQ(labTable.gridParams.gridPoints, 53u);
    EXPECT_EQ(labTable.inputChannels, 3u);
    EXPECT_EQ(labTable.outputChannels, 1u);
    EXPECT_TRUE(labTable.flags & cLUT::HasPrelinearization);
    EXPECT_EQ(rgbTable.gridParams.gridPoints, 49u);
    EXPECT_EQ(rgbTable.inputChannels, 3u);

    // Saturated sRGB green checked against the CMYK profile, per pixel and precalculated.
    for (u32 flags : {u32(cXForm::GamutCheck | cXForm::NoPrecalc), u32(cXForm::GamutCheck)}) {
        const cXForm xf(srgb.get(), kRgb16, cmyk.get(), kCmyk16, Perceptual, flags, cmyk.get(), 1);
        ASSERT_TRUE(xf.isUsable()) << flags;
        const u16 green[16] = {0, 65535, 0};
        u16 out[16] = {};
        xf.pixelEval(green, out);
        const u16 alarm[4] = {36863, 36863, 36863, 0};
        EXPECT_TRUE(std::equal(out, out + 4, alarm)) << flags << ": " << out[0] << " " << out[3];
        // A mid gray is inside.
        const u16 gray[16] = {30000, 30000, 30000};
        xf.pixelEval(gray, out);
        EXPECT_NE(out[0], 36863) << flags;
    }
}

TEST(XFormProofing, SoftProofPreviewAndTwoStages) {
    const cProfile::ptr_t cmyk = cmykProfile();
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    ASSERT_TRUE(cmyk);
    const cXForm xf(srgb.get(), kRgb16, srgb.get(), kRgb16, Perceptual, cXForm::SoftProofing | cXForm::NoPrecalc,
                    cmyk.get(), RelativeColorimetric);
    ASSERT_TRUE(xf.isUsable());
    EXPECT_TRUE(xf.previewTable.isValid());
    EXPECT_EQ(xf.previewTable.gridParams.gridPoints, 33u);
    EXPECT_EQ(xf.proofPcs, 1);
    EXPECT_TRUE(xf.pcsStage1.routine != nullptr);
    // Saturated green is dulled by the press.
    const u16 green[16] = {0, 65535, 0};
    u16 out[16] = {};
    xf.pixelEval(green, out);
    EXPECT_GT(out[0], 2000);

    // A gray profile has neither preview nor a computable one as CMYK... a
    // proofing profile without output tables: the message, then no proofing.
    const cProfile::ptr_t bare = fromBlock(iccBlock(sig("CMYK"), {{sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249)}},
                                                    sig("prtr")));
    ASSERT_TRUE(bare);
    CmmCriticals log;
    const cXForm without(srgb.get(), kRgb16, cmyk.get(), kCmyk16, Perceptual, cXForm::SoftProofing | cXForm::NoPrecalc,
                         bare.get(), RelativeColorimetric);
    EXPECT_TRUE(log.contains("Sorry, the proof profile has not previewing capabilities"));
    EXPECT_TRUE(without.isUsable());
    EXPECT_FALSE(without.previewTable.isValid());
    EXPECT_TRUE(without.pcsStage2.routine == nullptr);
}
