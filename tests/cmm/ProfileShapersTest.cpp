// Matrix-shaper stages built from gray and RGB profiles.

#include "cmm/BuiltinProfiles.h"
#include "cmm/IccFixtures.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/ProfileShapers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZelvoTest;
using namespace Zelvo::CMM;

namespace {

void run(const cShaperMatrix& s, const std::uint16_t in[3], std::uint16_t out[3]) {
    (s.*s.eval)(in, out);
}

cProfile::ptr_t fromBlock(const QByteArray& block) {
    cProfile::ptr_t p(new cProfile);
    if (!p->LoadFromMemory(block.constData(), std::uint64_t(block.size()))) return cProfile::ptr_t();
    return p;
}

} // namespace

TEST(ProfileShapers, MissingPieces) {
    const std::vector<IccTag> full = {{sig("rXYZ"), xyzTag(0.4361, 0.2225, 0.0139)},
                                      {sig("gXYZ"), xyzTag(0.3851, 0.7169, 0.0971)},
                                      {sig("bXYZ"), xyzTag(0.1431, 0.0606, 0.7141)},
                                      {sig("rTRC"), curvTag({0x0233})},
                                      {sig("gTRC"), curvTag({0x0233})},
                                      {sig("bTRC"), curvTag({0x0233})}};
    const cProfile::ptr_t complete = fromBlock(iccProfile(IccHeader(), full));
    ASSERT_TRUE(complete);
    EXPECT_TRUE(buildInputShaperMatrix(*complete).isValid());
    EXPECT_TRUE(buildOutputShaperMatrix(*complete).isValid());
    for (std::size_t drop = 0; drop < full.size(); ++drop) {
        std::vector<IccTag> tags = full;
        tags.erase(tags.begin() + long(drop));
        const cProfile::ptr_t p = fromBlock(iccProfile(IccHeader(), tags));
        ASSERT_TRUE(p);
        EXPECT_FALSE(buildInputShaperMatrix(*p).isValid()) << drop;
        EXPECT_FALSE(buildOutputShaperMatrix(*p).isValid()) << drop;
        EXPECT_FALSE(buildLinkShaperMatrix(*p, *complete).isValid()) << drop;
        EXPECT_FALSE(buildLinkShaperMatrix(*complete, *p).isValid()) << drop;
    }
    // Colorants that depend on each other cannot be inverted.
    std::vector<IccTag> dependent = full;
    dependent[1].data = dependent[0].data;
    const cProfile::ptr_t flat = fromBlock(iccProfile(IccHeader(), dependent));
    EXPECT_TRUE(buildInputShaperMatrix(*flat).isValid());
    EXPECT_FALSE(buildOutputShaperMatrix(*flat).isValid());
    EXPECT_FALSE(buildLinkShaperMatrix(*complete, *flat).isValid());

    // Identical profiles linked: no matrix left.
    const cShaperMatrix link = buildLinkShaperMatrix(*complete, *complete);
    ASSERT_TRUE(link.isValid());
    EXPECT_FALSE(link.flags & cShaperMatrix::HasMatrix);

    // TRCs of unequal lengths are resampled to the longest.
    std::vector<IccTag> unequal = full;
    unequal[3].data = curvTag(rampTable(300, 65535));
    unequal[4].data = curvTag({});
    const cProfile::ptr_t mixed = fromBlock(iccProfile(IccHeader(), unequal));
    const cShaperMatrix s = buildInputShaperMatrix(*mixed);
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.curveDomain.nEntries, 4096u);

    // A gray profile uses 'kTRC' and ignores RGB tags.
    IccHeader grayHeader;
    grayHeader.colorSpace = sig("GRAY");
    std::vector<IccTag> grayTags = full;
    grayTags.push_back({sig("kTRC"), curvTag({})});
    const cProfile::ptr_t gray = fromBlock(iccProfile(grayHeader, grayTags));
    const cShaperMatrix g = buildInputShaperMatrix(*gray);
    ASSERT_TRUE(g.isValid());
    EXPECT_FALSE(g.flags & cShaperMatrix::HasCurves);  // linear kTRC
    EXPECT_EQ(g.matrix[0][0], std::int32_t(std::lround(0.9642 / 3 * 65536)));
    EXPECT_EQ(g.matrix[2][1], std::int32_t(std::lround(0.8249 / 3 * 65536)));
    grayTags.pop_back();
    EXPECT_FALSE(buildInputShaperMatrix(*fromBlock(iccProfile(grayHeader, grayTags))).isValid());
}

TEST(ProfileShapers, SRGBInputStage) {
    const cProfile::ptr_t p = CreateSRGBProfile();
    const cShaperMatrix s = buildInputShaperMatrix(*p);
    ASSERT_TRUE(s.isValid());
    // IEC 61966-2-1 primaries and curve with the CIE daylight white of 6504 K
    // (the built-in's white), adapted to D50 by Bradford, in double.
    const double T = 6504.0;
    const double wx = -4.6070e9 / (T * T * T) + 2.9678e6 / (T * T) + 0.09911e3 / T + 0.244063;
    const double wy = -3.0 * wx * wx + 2.870 * wx - 0.275;
    const double xy[4][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {wx, wy}};
    double P[9], W[3] = {xy[3][0] / xy[3][1], 1.0, (1 - xy[3][0] - xy[3][1]) / xy[3][1]};
    for (int c = 0; c < 3; ++c) {
        P[c] = xy[c][0] / xy[c][1];
        P[3 + c] = 1.0;
        P[6 + c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
    }
    // S = P^-1 W by Cramer's rule.
    auto det = [](const double m[9]) {
        return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
    };
    double S[3];
    for (int c = 0; c < 3; ++c) {
        double q[9];
        std::copy(P, P + 9, q);
        for (int r = 0; r < 3; ++r) q[3 * r + c] = W[r];
        S[c] = det(q) / det(P);
    }
    const double B[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const double Bi[9] = {0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603, 0.0492912, -0.0085287, 0.0400428, 0.9684867};
    const double D50[3] = {0.9642, 1.0, 0.8249};
    double cs[3], cd[3];
    for (int i = 0; i < 3; ++i) {
        cs[i] = B[3 * i] * W[0] + B[3 * i + 1] * W[1] + B[3 * i + 2] * W[2];
        cd[i] = B[3 * i] * D50[0] + B[3 * i + 1] * D50[1] + B[3 * i + 2] * D50[2];
    }
    double M[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double a = 0;
            for (int k = 0; k < 3; ++k) {
                double bk = 0;
                for (int l = 0; l < 3; ++l) bk += B[3 * k + l] * P[3 * l + j] * S[j];
                a += Bi[3 * i + k] * cd[k] / cs[k] * bk;
            }
            M[3 * i + j] = a;
        }
    auto eotf = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    int worst = 0;
    for (int r = 0; r <= 65535; r += 4369)
        for (int g = 0; g <= 65535; g += 4369)
            for (int b = 0; b <= 65535; b += 4369) {
                const std::uint16_t in[3] = {std::uint16_t(r), std::uint16_t(g), std::uint16_t(b)};
                std::uint16_t out[3];
                run(s, in, out);
                const double lin[3] = {eotf(r / 65535.0), eotf(g / 65535.0), eotf(b / 65535.0)};
                for (int i = 0; i < 3; ++i) {
                    const double xyz = M[3 * i] * lin[0] + M[3 * i + 1] * lin[1] + M[3 * i + 2] * lin[2];
                    worst = std::max(worst, int(std::lround(std::fabs(out[i] - xyz * 32768.0))));
                }
            }
    EXPECT_LE(worst, 4);
}

TEST(ProfileShapers, GrayRoundTrips) {
    for (const char* name : {"Gray.icc", "Gray-CIE_L.icc"}) {
        SCOPED_TRACE(name);
        cProfile p;
        ASSERT_TRUE(p.LoadFromFile(fixturePath(name)));
        const cShaperMatrix in = buildInputShaperMatrix(p);
        const cShaperMatrix out = buildOutputShaperMatrix(p);
        ASSERT_TRUE(in.isValid());
        ASSERT_TRUE(out.isValid());
        for (int g = 0; g < 256; ++g) {
            const std::uint16_t device[3] = {std::uint16_t(g * 257), std::uint16_t(g * 257), std::uint16_t(g * 257)};
            std::uint16_t xyz[3], back[3];
            run(in, device, xyz);
            run(out, xyz, back);
            EXPECT_NEAR((back[0] + 128) / 257, g, 1) << g;
        }
    }
}
