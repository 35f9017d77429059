// Profiles built in code, white-point names and the primaries arithmetic.

#include "cmm/BuiltinProfiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zelvo::CMM;

namespace {
constexpr std::uint32_t sig(const char (&s)[5]) {
    return iccSignature(s);
}
} // namespace

TEST(BuiltinProfiles, SRGB) {
    const cProfile::ptr_t p = CreateSRGBProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->DeviceClass(), sig("mntr"));
    EXPECT_EQ(p->ColorSpace(), sig("RGB "));
    EXPECT_EQ(p->PCS(), sig("XYZ "));
    EXPECT_EQ(*p->TextTag(sig("desc")), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(*p->TextTag(sig("dmdd")), QStringLiteral("sRGB built-in"));
    EXPECT_TRUE(p->HasMatrixShaperTags());
    const sCIEXYZ* r = p->XYZTag(sig("rXYZ"));
    const sCIEXYZ* g = p->XYZTag(sig("gXYZ"));
    const sCIEXYZ* b = p->XYZTag(sig("bXYZ"));
    // The colorants add up to the PCS white ...
    EXPECT_NEAR(r->X + g->X + b->X, 0.9642, 1e-4);
    EXPECT_NEAR(r->Y + g->Y + b->Y, 1.0, 1e-4);
    EXPECT_NEAR(r->Z + g->Z + b->Z, 0.8249, 1e-4);
    // ... and are the published D50-adapted sRGB matrix.
    const double published[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    const sCIEXYZ* columns[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(columns[c]->X, published[c], 5e-4);
        EXPECT_NEAR(columns[c]->Y, published[3 + c], 5e-4);
        EXPECT_NEAR(columns[c]->Z, published[6 + c], 5e-4);
    }
    // The media white is the daylight white of 6504 K, (0.3127, 0.3291).
    EXPECT_NEAR(p->MediaWhitePoint().X, 0.3127 / 0.3291, 5e-4);
    EXPECT_NEAR(p->MediaWhitePoint().Z, (1 - 0.3127 - 0.3291) / 0.3291, 5e-4);
    // The curve: IEC 61966-2-1 at 1024 entries.
    const sToneCurve* curve = p->CurveTag(sig("gTRC"));
    ASSERT_EQ(curve->entries(), 1024u);
    for (int i : {10, 100, 500, 1023}) {
        const double v = i / 1023.0;
        const double lin = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        EXPECT_NEAR(curve->table[std::size_t(i)], lin * 65535.0, 2.0) << i;
    }
    const sChromaticities* chrm = p->ChrmTag(sig("chrm"));
    ASSERT_NE(chrm, nullptr);
    EXPECT_EQ(chrm->blue.y, 0.06f);
}

TEST(BuiltinProfiles, Identities) {
    struct Case {
        cProfile::ptr_t profile;
        std::uint32_t space;
        const char* description;
        std::vector<std::uint32_t> tables;
        bool hasWhite;
    };
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    const Case cases[] = {
        {CreateXYZIdentity(), sig("XYZ "), "XYZ identity", {sig("A2B0"), sig("B2A0"), sig("pre0")}, true},
        {CreateLabIdentity(nullptr), sig("Lab "), "Lab identity", {sig("A2B0"), sig("B2A0")}, false},
        {CreateLabIdentity(&d65), sig("Lab "), "Lab D65 (daylight) identity", {sig("A2B0"), sig("B2A0")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_TRUE(c.profile);
        EXPECT_EQ(c.profile->DeviceClass(), sig("abst"));
        EXPECT_EQ(c.profile->ColorSpace(), c.space);
        EXPECT_EQ(c.profile->PCS(), c.space);
        EXPECT_EQ(*c.profile->TextTag(sig("desc")), QString::fromUtf8(c.description));
        EXPECT_EQ(c.profile->FindTag(sig("wtpt")) != nullptr, c.hasWhite);
        for (std::uint32_t t : c.tables) {
            const cLUT* lut = c.profile->LutTag(t);
            ASSERT_NE(lut, nullptr);
            ASSERT_TRUE(lut->isValid());
            std::uint16_t in[16] = {123, 45678, 65535}, out[16] = {};
            (lut->*lut->eval)(in, out);
            EXPECT_EQ(out[0], 123);
            EXPECT_EQ(out[1], 45678);
            EXPECT_EQ(out[2], 65535);
        }
    }
    // Without a white the media white is D50.
    EXPECT_EQ(cases[1].profile->MediaWhitePoint().Z, 0.8249f);
}

TEST(BuiltinProfiles, GrayAndRGB) {
    sCIExyY d50;
    xyzToxyY(kD50, d50);
    sToneCurve gamma;
    const float g = 2.2f;
    buildParametricCurve(gamma, 256, 1, &g);
    const cProfile::ptr_t gray = CreateGrayProfile(&d50, &gamma);
    ASSERT_TRUE(gray);
    EXPECT_EQ(*gray->TextTag(sig("desc")), QStringLiteral("Gray D50 virtual profile"));
    EXPECT_EQ(gray->FindTag(sig("cprt")), nullptr);
    EXPECT_TRUE(gray->HasMatrixShaperTags());
    const cProfile::ptr_t bare = CreateGrayProfile(nullptr, nullptr);
    EXPECT_EQ(*bare->TextTag(sig("desc")), QStringLiteral("Gray virtual profile"));
    EXPECT_FALSE(bare->HasMatrixShaperTags());

    // Collinear primaries make no profile.
    const sCIExyY collinear[3] = {{0.2f, 0.2f, 1}, {0.3f, 0.3f, 1}, {0.4f, 0.4f, 1}};
    EXPECT_FALSE(CreateRGBProfile(&d50, collinear, nullptr));
    sMatrix3 m;
    EXPECT_FALSE(PrimariesToXYZMatrix(m, d50, collinear));

    // The matrix maps (1, 1, 1) to the white.
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1}, {0.21f, 0.71f, 1}, {0.15f, 0.06f, 1}};
    ASSERT_TRUE(PrimariesToXYZMatrix(m, d50, primaries));
    EXPECT_NEAR(m.m[0] + m.m[1] + m.m[2], d50.x / d50.y, 1e-5);
    EXPECT_NEAR(m.m[3] + m.m[4] + m.m[5], 1.0, 1e-5);
    EXPECT_NEAR(m.m[6] + m.m[7] + m.m[8], (1 - d50.x - d50.y) / d50.y, 1e-5);
    const cProfile::ptr_t rgb = CreateRGBProfile(&d50, primaries, nullptr);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(*rgb->TextTag(sig("desc")), QStringLiteral("RGB D50 virtual profile"));
    EXPECT_FALSE(rgb->HasMatrixShaperTags());  // no curves given
}

TEST(BuiltinProfiles, IlluminantNames) {
    sCIExyY d65;
    ASSERT_TRUE(WhitePointFromTemp(d65, 6504));
    sCIExyY d50;
    xyzToxyY(kD50, d50);
    struct Case {
        float x, y;
        const char* name;
    };
    const Case cases[] = {
        {d65.x, d65.y, "D65 (daylight)"},
        {d50.x, d50.y, "D50"},
        {0.3457f, 0.3585f, "D50"},
        {0.4476f, 0.4074f, "CIE illuminant A"},
        {0.3101f, 0.3162f, "CIE illuminant C"},
        {0.31f, 0.33f, "6643K"},
        // Planckian 2000 K lies off the daylight entries.
        {0.5267f, 0.4133f, "2000K"},
        // Redder than the table's last isotemperature line: no temperature.
        {0.7f, 0.29f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IlluminantName(sCIExyY{c.x, c.y, 1.0f}), QString::fromLatin1(c.name)) << c.x << ", " << c.y;
    }
}
