// Installed ICC profiles read as their headers say, from file and from
// memory alike; media points and chromatic adaptation of profiles.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ZelvoTest;
using Zelvo::CMM::cLUT;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::sCIEXYZ;
using Zelvo::CMM::sMatrix3;

namespace {

std::uint32_t be32(const QByteArray& b, int at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Bradford adaptation in double, from ICC.1 Annex E.
void bradford(const double src[3], const double dst[3], double out[9]) {
    static const double m[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    static const double inv[9] = {0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603, 0.0492912,
                                  -0.0085287, 0.0400428, 0.9684867};
    double s[3], d[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = m[3 * i] * src[0] + m[3 * i + 1] * src[1] + m[3 * i + 2] * src[2];
        d[i] = m[3 * i] * dst[0] + m[3 * i + 1] * dst[1] + m[3 * i + 2] * dst[2];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += inv[3 * i + k] * (d[k] / s[k]) * m[3 * k + j];
            out[3 * i + j] = v;
        }
}

} // namespace

TEST(ProfileFixtures, ReadAsTheirHeadersSay) {
    QTemporaryDir dir;
    for (const IccFixture& f : iccFixtures()) {
        SCOPED_TRACE(f.path);
        const QByteArray bytes = readIccFixture(f.path);
        ASSERT_FALSE(bytes.isEmpty());
        cProfile fromMemory, fromFile;
        ASSERT_TRUE(fromMemory.LoadFromMemory(bytes.constData(), std::uint64_t(bytes.size())));
        ASSERT_TRUE(fromFile.LoadFromFile(QString::fromLatin1(f.path)));
        for (const cProfile* p : {&fromMemory, &fromFile}) {
            EXPECT_EQ(p->Version(), be32(bytes, 8));
            EXPECT_EQ(p->DeviceClass(), be32(bytes, 12));
            EXPECT_EQ(p->ColorSpace(), be32(bytes, 16));
            EXPECT_EQ(p->PCS(), be32(bytes, 20));
            EXPECT_EQ(p->RenderingIntent(), be32(bytes, 64));
            EXPECT_EQ(p->Creator(), be32(bytes, 80));
            EXPECT_EQ(p->CMMType(), be32(bytes, 4));
            EXPECT_EQ(p->Platform(), be32(bytes, 40));
            EXPECT_EQ(p->Flags(), be32(bytes, 44));
            EXPECT_EQ(p->Manufacturer(), be32(bytes, 48));
            EXPECT_EQ(p->Model(), be32(bytes, 52));
            EXPECT_EQ(p->Attributes(), be32(bytes, 56));
            for (int i = 0; i < 16; ++i) EXPECT_EQ(p->ProfileID()[std::size_t(i)], std::uint8_t(bytes[84 + i]));
            const int year = (std::uint8_t(bytes[24]) << 8) | std::uint8_t(bytes[25]);
            EXPECT_EQ(p->CreationTime().date().year(), year);
            // Every tag of the directory is there, with the payload of its kind.
            const std::uint32_t count = be32(bytes, 128);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t signature = be32(bytes, int(132 + 12 * i));
                ASSERT_NE(p->FindTag(signature), nullptr);
                switch (Zelvo::CMM::tagKindOf(signature)) {
                case Zelvo::CMM::TagKind::Text: EXPECT_NE(p->TextTag(signature), nullptr); break;
                case Zelvo::CMM::TagKind::XYZ: EXPECT_NE(p->XYZTag(signature), nullptr); break;
                case Zelvo::CMM::TagKind::Curve: EXPECT_NE(p->CurveTag(signature), nullptr); break;
                case Zelvo::CMM::TagKind::Lut:
                    ASSERT_NE(p->LutTag(signature), nullptr);
                    EXPECT_TRUE(p->LutTag(signature)->isValid());
                    break;
                default: break;
                }
            }
            ASSERT_NE(p->TextTag(Zelvo::CMM::kSigDescriptionTag), nullptr);
            EXPECT_FALSE(p->TextTag(Zelvo::CMM::kSigDescriptionTag)->isEmpty());
        }
        EXPECT_EQ(fromMemory.MediaWhitePoint().X, fromFile.MediaWhitePoint().X);
        EXPECT_EQ(fromMemory.HasMatrixShaperTags(), fromFile.HasMatrixShaperTags());
    }
}

TEST(ProfileFixtures, SRGBColorantsMatchTheBuiltIn) {
    cProfile file;
    ASSERT_TRUE(file.LoadFromFile(fixturePath("sRGB.icc")));
    const cProfile::ptr_t builtIn = Zelvo::CMM::CreateSRGBProfile();
    ASSERT_TRUE(builtIn);
    for (std::uint32_t s : {sig("rXYZ"), sig("gXYZ"), sig("bXYZ")}) {
        const sCIEXYZ* a = file.XYZTag(s);
        const sCIEXYZ* b = builtIn->XYZTag(s);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(a->X, b->X, 1e-4);
        EXPECT_NEAR(a->Y, b->Y, 1e-4);
        EXPECT_NEAR(a->Z, b->Z, 1e-4);
    }
}

TEST(ProfileFixtures, MediaPointsAndAdaptation) {
    const double d50[3] = {0.9642, 1.0, 0.8249};
    const double d65[3] = {0.9505, 1.0, 1.089};
    double toD50[9];
    bradford(d65, d50, toD50);

    // Version 2 display profile: the Bradford matrix from its white to its
    // illuminant; version 2 output profile: the identity.
    for (std::uint32_t deviceClass : {sig("mntr"), sig("prtr")}) {
        IccHeader h;
        h.deviceClass = deviceClass;
        cProfile p;
        const QByteArray block = iccProfile(h, {{sig("wtpt"), xyzTag(d65[0], d65[1], d65[2])}});
        ASSERT_TRUE(p.LoadFromMemory(block.constData(), std::uint64_t(block.size())));
        EXPECT_NEAR(p.MediaWhitePoint().Z, 1.089f, 2e-5);
        sMatrix3 m;
        ASSERT_TRUE(p.GetChromaticAdaptation(m));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m.m[i], deviceClass == sig("mntr") ? toD50[i] : (i % 4 == 0 ? 1.0 : 0.0), 2e-4) << i;
    }

    // Version 4: wtpt D50 and a chad; the media white is chad^-1 x wtpt.
    IccHeader v4;
    v4.version = 0x04200000;
    std::vector<double> chad(toD50, toD50 + 9);
    cProfile p;
    const QByteArray block = iccProfile(v4, {{sig("wtpt"), xyzTag(d50[0], d50[1], d50[2])},
                                             {sig("bkpt"), xyzTag(0.0034, 0.0035, 0.0029)},
                                             {sig("chad"), sf32Tag(chad)}});
    ASSERT_TRUE(p.LoadFromMemory(block.constData(), std::uint64_t(block.size())));
    EXPECT_NEAR(p.MediaWhitePoint().X, d65[0], 5e-4);
    EXPECT_NEAR(p.MediaWhitePoint().Y, d65[1], 5e-4);
    EXPECT_NEAR(p.MediaWhitePoint().Z, d65[2], 5e-4);
    EXPECT_GT(p.MediaBlackPoint().Z, 0.0029f * 1.2f);  // adapted back toward D65's blue

    // A white with a component at or below zero counts as absent.
    for (double bad : {0.0, -0.5}) {
        cProfile q;
        const QByteArray b = iccProfile(IccHeader(), {{sig("wtpt"), xyzTag(0.95, bad, 1.08)}});
        ASSERT_TRUE(q.LoadFromMemory(b.constData(), std::uint64_t(b.size())));
        EXPECT_EQ(q.MediaWhitePoint().X, 0.9642f);
        EXPECT_EQ(q.MediaWhitePoint().Z, 0.8249f);
    }
}

TEST(ProfileFixtures, FilesThatCannotBeOpened) {
    CmmCriticals log;
    cProfile p;
    EXPECT_FALSE(p.LoadFromFile(QStringLiteral("/nonexistent/profile.icc")));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].rfind("Failed to open file /nonexistent/profile.icc: ", 0), 0u);
}

TEST(ProfileFixtures, SettersRefreshMediaPoints) {
    cProfile p;
    EXPECT_EQ(p.Version(), 0x02300000u);
    EXPECT_EQ(p.DeviceClass(), 0xFFFFFFFFu);
    EXPECT_EQ(p.CMMType(), sig("ZLVO"));
    EXPECT_EQ(p.Platform(), sig("APPL"));
    EXPECT_EQ(p.MediaWhitePoint().X, 0.9642f);
    EXPECT_EQ(p.MediaBlackPoint().Y, 0.0f);

    p.SetXYZTag(sig("wtpt"), sCIEXYZ{0.95f, 1.0f, 1.09f});
    EXPECT_EQ(p.MediaWhitePoint().Z, 1.09f);
    p.SetTag(sig("wtpt"), sCIEXYZ{0.5f, 0.5f, 0.5f}, true);  // no refresh asked
    EXPECT_EQ(p.MediaWhitePoint().Z, 1.09f);
    p.SetXYZTag(sig("bkpt"), sCIEXYZ{0.01f, 0.02f, 0.03f});
    EXPECT_EQ(p.MediaBlackPoint().Y, 0.02f);
    EXPECT_EQ(p.MediaWhitePoint().Z, 1.09f);  // the black alone is refreshed

    // A version 2 'chad' changes neither point; in version 4 it adapts both back.
    sMatrix3 half;
    half.m[0] = half.m[4] = half.m[8] = 0.5f;
    p.SetTag(sig("chad"), half);
    EXPECT_EQ(p.MediaBlackPoint().Y, 0.02f);
    p.SetVersion(0x04000000);
    p.SetTag(sig("chad"), half);
    EXPECT_FLOAT_EQ(p.MediaWhitePoint().X, 1.0f);  // the 'wtpt' now stored, 0.5, through chad^-1
    EXPECT_FLOAT_EQ(p.MediaBlackPoint().Y, 0.04f);
}
