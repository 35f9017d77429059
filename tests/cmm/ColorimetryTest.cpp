// Colorimetry against the CIE 15 formulas evaluated in double precision here,
// and the PCS stage against matrices computed here.

#include "cmm/Colorimetry.h"

#include "cmm/CmmTestSupport.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::CMM;
using ZelvoTest::CmmCriticals;

namespace {

using u16 = std::uint16_t;
using D3 = std::array<double, 3>;
using M3 = std::array<double, 9>;

// The D50 white of the profile connection space, written out here rather than taken from kD50, so
// that a changed engine constant shows up as a mismatch.
constexpr double kXn = 0.9642, kYn = 1.0, kZn = 0.8249;
// Below this ratio Lab replaces the cube root by a straight line. The two meet here: kKappa x kEps
// = 8, (8 + 16) / 116 = 6/29, which is also the cube root of kEps.
constexpr double kEps = 216.0 / 24389.0;  // (6/29)^3
constexpr double kKappa = 24389.0 / 27.0;

// CIE 15: Lab from XYZ relative to the white (Xn, Yn, Zn).
D3 cieLab(const D3& xyz) {
    auto f = [](double t) { return t > kEps ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; };
    // Dividing by the white first makes all three ratios equal for any neutral, so that a* and b*
    // vanish.
    const double fx = f(xyz[0] / kXn), fy = f(xyz[1] / kYn), fz = f(xyz[2] / kZn);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// CIE 15: XYZ from Lab.
D3 cieXYZ(const D3& lab) {
    // Undoes cieLab in reverse order: L* 50 gives fy = 66 / 116 = 0.568966, whose cube is Y =
    // 0.184187.
    const double fy = (lab[0] + 16.0) / 116.0;
    const double fx = fy + lab[1] / 500.0;
    const double fz = fy - lab[2] / 200.0;
    // The branch is picked on the cube, which is the same as f > 6/29. Below f = 16/116 the line
    // gives negative results, and these are returned as they are; callers that compare with the
    // clamping engine have to skip them.
    auto inv = [](double f) { return f * f * f > kEps ? f * f * f : (116.0 * f - 16.0) / kKappa; };
    return {kXn * inv(fx), kYn * inv(fy), kZn * inv(fz)};
}

// Row-major product a x b, so b acts first on a column vector. The sums accumulate into r, which
// therefore has to start zeroed.
M3 mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return r;
}

D3 mulv(const M3& m, const D3& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Inverse by the adjugate.
M3 inverse(const M3& m) {
    // A determinant of zero is not caught and would spoil every entry, so the argument has to be
    // invertible. InvertMatrix also drops matrices whose inverse has large entries.
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    return {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
            (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
            (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
}

// The Bradford matrix, taking XYZ to cone responses, one row per response.
const M3 kBradfordD = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};

// Goes to cone responses, scales each by destination over source, and comes back, so src itself
// lands exactly on dst. No cone response of src may be zero, as each one is a divisor.
M3 bradford(const D3& src, const D3& dst) {
    const D3 s = mulv(kBradfordD, src), d = mulv(kBradfordD, dst);
    const M3 diag = {d[0] / s[0], 0, 0, 0, d[1] / s[1], 0, 0, 0, d[2] / s[2]};
    return mul(mul(inverse(kBradfordD), diag), kBradfordD);
}

sCIEXYZ xyz(double x, double y, double z) { return {float(x), float(y), float(z)}; }
D3 d3(const sCIEXYZ& v) { return {v.X, v.Y, v.Z}; }
// Narrows to the engine's float matrix. The references stay in double, so the tolerances below
// have to cover this rounding.
sMatrix3 m3(const M3& m) {
    sMatrix3 r;
    for (int i = 0; i < 9; ++i)
        r.m[i] = float(m[i]);
    return r;
}

// s15.16 fixed point, the format of the stage's coefficients: 1.0 becomes 65536, and halves round
// away from zero. The magnitude has to stay below 32768 for the result to fit.
std::int32_t fixed(double v) { return std::int32_t(std::lround(v * 65536.0)); }

// Relies on a default-constructed sMatrix3 being the identity, which the expected scale factors
// below confirm.
const sMatrix3 kIdentity;

} // namespace

TEST(Colorimetry, LabAndXYZAgreeWithCIE) {
    std::mt19937 rng(15);
    std::uniform_real_distribution<double> L(0.0, 100.0), ab(-128.0, 127.0), xyzPart(0.0, 1.1);
    int checked = 0;
    while (checked < 1000) {
        const D3 lab = {L(rng), ab(rng), ab(rng)};
        const D3 ref = cieXYZ(lab);
        // Colours outside the positive octant are clamped by the engine (below).
        if (ref[0] < 0 || ref[2] < 0)
            continue;
        sCIEXYZ out;
        labToXYZ({float(lab[0]), float(lab[1]), float(lab[2])}, out);
        ASSERT_NEAR(out.X, ref[0], 1e-4) << lab[0] << " " << lab[1] << " " << lab[2];
        ASSERT_NEAR(out.Y, ref[1], 1e-4);
        ASSERT_NEAR(out.Z, ref[2], 1e-4);
        // Counted after the checks, so skipped draws do not reduce the 1000 colours compared.
        ++checked;
    }
    for (int i = 0; i < 1000; ++i) {
        // Up to 1.1 times the white in each component, so the curve is also tested somewhat beyond
        // L* 100.
        const D3 v = {xyzPart(rng) * kXn, xyzPart(rng), xyzPart(rng) * kZn};
        const D3 ref = cieLab(v);
        sCIELab out;
        xyzToLab(xyz(v[0], v[1], v[2]), out);
        ASSERT_NEAR(out.L, ref[0], 1e-4) << v[0] << " " << v[1] << " " << v[2];
        ASSERT_NEAR(out.a, ref[1], 1e-4);
        ASSERT_NEAR(out.b, ref[2], 1e-4);
    }

    sCIEXYZ grey;
    labToXYZ({50, 0, 0}, grey);
    EXPECT_NEAR(grey.Y, 0.184187, 1e-6);
    EXPECT_NEAR(grey.Y, cieXYZ({50, 0, 0})[1], 1e-6);
    sCIELab back;
    // X and Z share Y's ratio to the white, which is what makes a* and b* come out as 0.
    xyzToLab(xyz(0.184187 * kXn, 0.184187, 0.184187 * kZn), back);
    EXPECT_NEAR(back.L, 50.0, 1e-4);
    EXPECT_NEAR(back.a, 0.0, 1e-4);
    EXPECT_NEAR(back.b, 0.0, 1e-4);
}

TEST(Colorimetry, LabAndXYZEnds) {
    sCIEXYZ white;
    labToXYZ({100, 0, 0}, white);
    EXPECT_NEAR(white.X, 0.9642, 1e-6);
    EXPECT_NEAR(white.Y, 1.0, 1e-6);
    EXPECT_NEAR(white.Z, 0.8249, 1e-6);

    // The filler 9 shows that the zeros are written by the call and not left over.
    sCIEXYZ dark = xyz(9, 9, 9);
    // L* -5 gives fy = 11 / 116, below 16 / 116, so all three components would be negative without
    // the clamp.
    labToXYZ({-5, 0, 0}, dark);
    EXPECT_EQ(dark.X, 0.0f);
    EXPECT_EQ(dark.Y, 0.0f);
    EXPECT_EQ(dark.Z, 0.0f);

    // A component whose f falls below 4/29 is clamped at 0, not negative.
    sCIEXYZ clamped;
    // fy = 17 / 116 = 0.1466 lies just above 4/29 = 0.1379, so Y stays positive. fx = 0.1466 -
    // 0.24 and fz = 0.1466 - 0.6 both fall below it and become 0.
    labToXYZ({1, -120, 120}, clamped);
    EXPECT_EQ(clamped.X, 0.0f);
    EXPECT_GT(clamped.Y, 0.0f);
    EXPECT_EQ(clamped.Z, 0.0f);

    sCIELab lab{1, 2, 3};
    xyzToLab(kD50, lab);
    EXPECT_NEAR(lab.L, 100.0, 1e-4);
    EXPECT_NEAR(lab.a, 0.0, 1e-4);
    EXPECT_NEAR(lab.b, 0.0, 1e-4);
    // All three ratios give f = 16 / 116, so the differences vanish and L* is 0 without any
    // special case in the formulas.
    xyzToLab(xyz(0, 0, 0), lab);
    EXPECT_EQ(lab.L, 0.0f);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, 0.0f);
}

TEST(Colorimetry, xyYConversions) {
    sCIEXYZ out;
    // X = x Y / y and Z = (1 - x - y) Y / y, here about 0.9643 and 0.8251.
    xyYToXYZ({0.3457f, 0.3585f, 1.0f}, out);
    EXPECT_NEAR(out.X, 0.3457 / 0.3585, 1e-6);
    EXPECT_NEAR(out.Y, 1.0, 1e-7);
    EXPECT_NEAR(out.Z, (1 - 0.3457 - 0.3585) / 0.3585, 1e-6);
    sCIExyY back;
    xyzToxyY(out, back);
    EXPECT_NEAR(back.x, 0.3457, 1e-6);
    EXPECT_NEAR(back.y, 0.3585, 1e-6);
    EXPECT_NEAR(back.Y, 1.0, 1e-7);

    // y = 0 has no XYZ; black has no chromaticity.
    out = xyz(5, 5, 5);
    // y is the divisor, so 0 has to be caught before the division. The result is black even though
    // Y is 1, and it overwrites the 5s.
    xyYToXYZ({0.3f, 0.0f, 1.0f}, out);
    EXPECT_EQ(out.X, 0.0f);
    EXPECT_EQ(out.Y, 0.0f);
    EXPECT_EQ(out.Z, 0.0f);
    // The chromaticity divides by X + Y + Z, which is 0 for black; all three outputs are set to 0
    // instead.
    xyzToxyY(xyz(0, 0, 0), back);
    EXPECT_EQ(back.x, 0.0f);
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_EQ(back.Y, 0.0f);
}

TEST(Colorimetry, Encodings) {
    struct XYZRow {
        sCIEXYZ in;
        u16 expected[3];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is 1.0 = 32768, and results saturate at 65535, just below 2. A negative Z clears
    // itself alone, but in the third row a negative Y clears all three components. Not-a-number
    // becomes 0. D50 gives 0.9642 x 32768 = 31594.9, rounded to 31595.
    const XYZRow xyzRows[] = {
        {{1.0f, 1.0f, 1.0f}, {32768, 32768, 32768}},
        {{2.5f, 0.5f, -1.0f}, {65535, 16384, 0}},
        {{0.5f, -0.1f, 0.5f}, {0, 0, 0}},
        {{nan, 0.25f, 1e30f}, {0, 8192, 65535}},
        {{0.9642f, 1.0f, 0.8249f}, {31595, 32768, 27030}},
    };
    for (const XYZRow& row : xyzRows) {
        u16 out[3];
        xyzToEncoded(row.in, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], row.expected[k]) << row.in.X << " " << row.in.Y << " " << row.in.Z << " @" << k;
    }
    const u16 one[3] = {32768, 65535, 0};
    sCIEXYZ decoded;
    xyzFromEncoded(one, decoded);
    EXPECT_EQ(decoded.X, 1.0f);
    // 65535 / 32768 is exact in float, so decoding can be compared without a tolerance.
    EXPECT_EQ(decoded.Y, 65535.0f / 32768.0f);
    EXPECT_EQ(decoded.Z, 0.0f);

    struct LabRow {
        sCIELab in;
        u16 expected[3];
    };
    // L* is scaled by 652.8 and held at 65280, its code for 100, not at 65535. a* and b* are (v +
    // 128) x 256 over the full 16 bits: 1 gives 129 x 256 = 33024 and -1 gives 32512. Not-a-number
    // becomes 0, which for a* is the code of -128 and not of neutral.
    const LabRow labRows[] = {
        {{100, 0, 0}, {65280, 32768, 32768}},
        {{50, -128, 127.9961f}, {32640, 0, 65535}},
        {{120, -200, 300}, {65280, 0, 65535}},
        {{-3, nan, 0}, {0, 0, 32768}},
        {{nan, 1, -1}, {0, 33024, 32512}},
    };
    for (const LabRow& row : labRows) {
        u16 out[3];
        labToEncoded(row.in, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], row.expected[k]) << row.in.L << " " << row.in.a << " " << row.in.b << " @" << k;
    }
    const u16 lab16[3] = {65280, 32768, 0};
    sCIELab lab;
    labFromEncoded(lab16, lab);
    EXPECT_NEAR(lab.L, 100.0, 1e-4);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, -128.0f);
    // Every encoded L* survives decoding and encoding.
    for (u16 v = 0; v <= 65280; v += 5) {
        // The same code goes through the L* scale and the a* scale at once. 65280 is a multiple of
        // 5 and is reached; the next step, 65285, still fits 16 bits, so the counter ends the loop
        // without wrapping.
        const u16 in[3] = {v, v, v};
        labFromEncoded(in, lab);
        u16 out[3];
        labToEncoded(lab, out);
        ASSERT_EQ(out[0], v);
        ASSERT_EQ(out[1], v);
    }
}

TEST(Colorimetry, DeltaE) {
    // Euclidean distance: differences of 3 and 4 give 5.
    EXPECT_FLOAT_EQ(deltaE({50, 0, 0}, {53, 4, 0}), 5.0f);
    // 65536 is the answer for a colour outside the accepted range, whichever argument holds it. L*
    // below 0 and a* or b* beyond 200 in magnitude are outside, while 0 and 200 themselves are
    // accepted, as the last line shows.
    EXPECT_EQ(deltaE({50, 250, 0}, {53, 4, 0}), 65536.0f);
    EXPECT_EQ(deltaE({50, 0, 0}, {53, 4, -201}), 65536.0f);
    EXPECT_EQ(deltaE({-1, 0, 0}, {53, 4, 0}), 65536.0f);
    EXPECT_FLOAT_EQ(deltaE({0, -200, 200}, {0, -200, 200}), 0.0f);
}

TEST(Colorimetry, WhitePointFromTemperature) {
    // CIE daylight locus in double.
    auto daylight = [](double t) {
        // Two cubics in 1/T that change over at 7000 K, with 7000 itself in the lower one. y then
        // follows from x by the daylight parabola.
        const double x = t <= 7000 ? -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                                   : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704;
        return std::array<double, 2>{x, -3.0 * x * x + 2.87 * x - 0.275};
    };
    // Both ends of the accepted range are here, and 7000 and 7001 stand on either side of the
    // change of cubic.
    for (int t : {4000, 5000, 6504, 7000, 7001, 9300, 25000}) {
        sCIExyY w;
        ASSERT_TRUE(WhitePointFromTemp(w, t)) << t;
        const auto ref = daylight(t);
        EXPECT_NEAR(w.x, ref[0], 2e-6) << t;
        EXPECT_NEAR(w.y, ref[1], 2e-6) << t;
        EXPECT_EQ(w.Y, 1.0f);
    }
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    EXPECT_NEAR(d65.x, 0.31271, 1e-5);
    EXPECT_NEAR(d65.y, 0.32912, 1e-5);
    sCIExyY d50;
    // The locus at 5000 K gives y = 0.35867, not the 0.3585 used in xyYConversions, so the
    // computed white and the rounded D50 constants are not interchangeable at this tolerance.
    WhitePointFromTemp(d50, 5000);
    EXPECT_NEAR(d50.x, 0.34574, 1e-5);
    EXPECT_NEAR(d50.y, 0.35867, 1e-5);

    // The first values beyond each end, then 0, which would be a divisor, and a negative
    // temperature.
    for (int t : {3999, 25001, 0, -6500}) {
        CmmCriticals log;
        // A refused temperature has to leave the output as it was, so it starts with three
        // recognisable values.
        sCIExyY untouched{0.1f, 0.2f, 0.3f};
        EXPECT_FALSE(WhitePointFromTemp(untouched, t));
        EXPECT_EQ(untouched.x, 0.1f);
        EXPECT_EQ(untouched.y, 0.2f);
        EXPECT_EQ(untouched.Y, 0.3f);
        EXPECT_TRUE(log.contains("WhitePointFromTemp: invalid temperature")) << t;
    }
}

TEST(Colorimetry, InvertMatrix) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> v(-2.0, 2.0);
    for (int i = 0; i < 200; ++i) {
        M3 m;
        for (double& e : m)
            e = v(rng);
        // Skip near-singular draws, where single precision says little.
        const M3 inv = inverse(m);
        // The largest entry of the reference inverse serves twice: it filters out ill-conditioned
        // draws and it scales the tolerance. An inverse with entries near 50 is allowed an error
        // of 0.05, one with entries below 1 an error of 0.001.
        double norm = 0;
        for (double e : inv)
            norm = std::max(norm, std::fabs(e));
        if (norm > 50)
            continue;
        sMatrix3 out;
        ASSERT_TRUE(invertMatrix3(m3(m), out));
        for (int k = 0; k < 9; ++k)
            ASSERT_NEAR(out.m[k], inv[k], 1e-3 * std::max(1.0, norm)) << i << " @" << k;
    }
    // A zero on the diagonal needs the row exchange.
    sMatrix3 swapped{{0, 1, 0, 1, 0, 0, 0, 0, 2}};
    sMatrix3 out;
    // The first pivot is 0 although the matrix is invertible, so elimination without exchanging
    // rows would divide by zero. The matrix swaps x and y and doubles z; its inverse swaps them
    // back and halves z, exactly in float.
    ASSERT_TRUE(invertMatrix3(swapped, out));
    const float expected[9] = {0, 1, 0, 1, 0, 0, 0, 0, 0.5f};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(out.m[k], expected[k]) << k;

    // The second column is zero here, and in the next matrix the second row is twice the first.
    // Both have a determinant of 0 and have to be reported as having no inverse.
    EXPECT_FALSE(invertMatrix3(sMatrix3{{1, 0, 2, 3, 0, 4, 5, 0, 6}}, out));
    EXPECT_FALSE(invertMatrix3(sMatrix3{{1, 2, 3, 2, 4, 6, 0, 1, 1}}, out));
}

TEST(Colorimetry, BradfordAdaptation) {
    const sCIEXYZ d65 = xyz(0.95047, 1.0, 1.08883);
    const sCIEXYZ d50 = xyz(0.96422, 1.0, 0.82521);
    sMatrix3 a;
    ASSERT_TRUE(WhiteAdaptationMatrix(a, d65, d50));
    // Given to four decimals, hence the looser 1e-3. The matrix computed in double from the same
    // whites is held to 1e-5.
    const double published[9] = {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0170, -0.0092, 0.0150, 0.7521};
    const M3 ref = bradford(d3(d65), d3(d50));
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(a.m[k], published[k], 1e-3) << k;
        EXPECT_NEAR(a.m[k], ref[k], 1e-5) << k;
    }

    // Another cone space (von Kries, as XYZ scaling: the identity).
    sMatrix3 scaling;
    // With the identity as cone matrix each component is scaled on its own by destination over
    // source, so the matrix is diagonal.
    ASSERT_TRUE(WhiteAdaptationMatrix(scaling, d65, d50, &kIdentity));
    EXPECT_NEAR(scaling.m[0], 0.96422 / 0.95047, 1e-6);
    EXPECT_NEAR(scaling.m[1], 0.0, 1e-7);
    EXPECT_NEAR(scaling.m[8], 0.82521 / 1.08883, 1e-6);

    sCIEXYZ adapted;
    // The colour to adapt is the last argument. Passing the source white itself has to give the
    // destination white.
    AdaptXYZ(adapted, d65, d50, d65);
    EXPECT_NEAR(adapted.X, 0.96422, 1e-5);
    EXPECT_NEAR(adapted.Y, 1.0, 1e-5);
    EXPECT_NEAR(adapted.Z, 0.82521, 1e-5);
}

TEST(Colorimetry, AdaptationWithoutAnAnswer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const sCIEXYZ d50 = kD50;
    // A null cone means the default cone space, Bradford as BradfordAdaptation shows.
    struct Row {
        const char* name;
        sCIEXYZ source;
        sCIEXYZ destination;
        const sMatrix3* cone;
    };
    // The second column is zero, so the way back from cone responses does not exist, even for
    // equal whites.
    const sMatrix3 singular{{1, 0, 2, 3, 0, 4, 5, 0, 6}};
    const Row rows[] = {
        {"zero source white", {0, 0, 0}, d50, nullptr},
        {"zero cone response", {0, 1, 0}, d50, &kIdentity},
        {"not-a-number white", {nan, 1, 1}, d50, nullptr},
        {"infinite white", {inf, 1, 1}, d50, nullptr},
        {"infinite destination", d50, {inf, 1, 1}, nullptr},
        {"singular cone matrix", d50, d50, &singular},
    };
    for (const Row& row : rows) {
        sMatrix3 out{{7, 7, 7, 7, 7, 7, 7, 7, 7}};
        EXPECT_FALSE(WhiteAdaptationMatrix(out, row.source, row.destination, row.cone)) << row.name;
        sCIEXYZ colour = xyz(3, 4, 5);
        // AdaptXYZ takes no cone matrix, so the rows that bring their own are left out. Without an
        // adaptation the colour has to keep its old value and not receive the unadapted one.
        if (!row.cone) {
            AdaptXYZ(colour, row.source, row.destination, d50);
            EXPECT_EQ(colour.X, 3.0f) << row.name;
            EXPECT_EQ(colour.Z, 5.0f) << row.name;
        }
    }
}

TEST(PcsStage, ChoosesTheRoutineOfEachCase) {
    const sCIEXYZ d65 = xyz(0.95047, 1.0, 1.08883);
    const sCIEXYZ black = xyz(0.01, 0.012, 0.008);
    const sCIEXYZ zero{};
    // XYZ to Lab and Lab to XYZ need a routine in every case. With equal spaces one is needed only
    // if absolute scaling or black point compensation changes something, and Lab then goes through
    // XYZ and back. An output space of 2 or 7 leaves no routine, even with scaling asked for.
    struct Row {
        bool absolute;
        std::uint32_t in;
        std::uint32_t out;
        bool bpc;
        sPcsStage::Routine expected;
    };
    // The input side has a D65 media white and a black point, the output side
    // D50 and none, so neither scaling is the identity.
    const Row rows[] = {
        {false, PcsXYZ, PcsLab, false, convertXYZToLab},
        {true, PcsXYZ, PcsLab, false, convertXYZToLab},
        {false, PcsXYZ, PcsLab, true, convertXYZToLab},
        {false, PcsXYZ, PcsXYZ, false, nullptr},
        {true, PcsXYZ, PcsXYZ, false, convertXYZToXYZ},
        {false, PcsXYZ, PcsXYZ, true, convertXYZToXYZ},
        {true, PcsXYZ, PcsXYZ, true, convertXYZToXYZ},
        {false, PcsLab, PcsLab, false, nullptr},
        {true, PcsLab, PcsLab, false, convertLabToXYZToLab},
        {false, PcsLab, PcsLab, true, convertLabToXYZToLab},
        {false, PcsLab, PcsXYZ, false, convertLabToXYZ},
        {true, PcsLab, PcsXYZ, false, convertLabToXYZ},
        {false, PcsLab, PcsXYZ, true, convertLabToXYZ},
        {true, PcsXYZ, 2, true, nullptr},
        {true, PcsLab, 7, true, nullptr},
    };
    for (const Row& row : rows) {
        sPcsStage stage;
        // Starts as a real routine, so that the rows expecting null prove that the call clears it.
        stage.routine = convertXYZToXYZ;
        choosePcsConversion(stage, row.absolute, row.in, black, d65, kD50, kIdentity, row.out, zero, kD50, kD50,
                            kIdentity, row.bpc, 1.0f);
        EXPECT_TRUE(stage.routine == row.expected)
            << "absolute " << row.absolute << " in " << row.in << " out " << row.out << " bpc " << row.bpc;
    }
}

TEST(PcsStage, AbsoluteScaling) {
    const sCIEXYZ white = xyz(0.9, 0.95, 0.7);
    sPcsStage stage;
    // Absolute scaling multiplies by input media white over output media white, per component: 0.9
    // / 0.9642, 0.95 / 1 and 0.7 / 0.8249 here. With identity adaptation matrices nothing mixes
    // the components.
    choosePcsConversion(stage, true, PcsXYZ, {}, white, kD50, kIdentity, PcsXYZ, {}, kD50, kD50, kIdentity, false,
                        1.0f);
    ASSERT_TRUE(stage.routine == convertXYZToXYZ);
    const std::int32_t expected[9] = {fixed(0.9 / 0.9642), 0, 0, 0, fixed(0.95), 0, 0, 0, fixed(0.7 / 0.8249)};
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(stage.matrix[k], expected[k], 1) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(stage.offset[k], 0);

    // Partial adaptation: inverse(Ain) x diag(s) x Aout, s from the adapted whites.
    const M3 ain = bradford({0.95047, 1.0, 1.08883}, {0.9642, 1.0, 0.8249});
    // Made up and unsymmetric, so a transposed matrix or a product in the wrong order would not
    // pass unnoticed.
    const M3 aout = {1.02, 0.01, -0.02, 0.0, 0.99, 0.01, 0.01, 0.0, 1.1};
    // Each media white goes through the matrix of its own side before the ratio is taken.
    const D3 wi = mulv(ain, d3(white)), wo = mulv(aout, d3(kD50));
    const M3 diag = {wi[0] / wo[0], 0, 0, 0, wi[1] / wo[1], 0, 0, 0, wi[2] / wo[2]};
    const M3 m = mul(mul(inverse(ain), diag), aout);
    // The final argument of 0.5 instead of 1 brings the two adaptation matrices into the result.
    // The tolerance of 4 steps in 65536 covers the engine's single precision.
    choosePcsConversion(stage, true, PcsLab, {}, white, kD50, m3(ain), PcsXYZ, {}, kD50, kD50, m3(aout), false,
                        0.5f);
    ASSERT_TRUE(stage.routine == convertLabToXYZ);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(stage.matrix[k], fixed(m[k]), 4) << k;

    // An output white without a positive component leaves that component unscaled.
    choosePcsConversion(stage, true, PcsXYZ, {}, white, kD50, kIdentity, PcsLab, {}, xyz(0.9642, 0.0, -0.5), kD50,
                        kIdentity, false, 1.0f);
    // X is still scaled as before, while the zero Y and the negative Z of the output white keep
    // 65536, which is 1.0, instead of serving as divisors.
    EXPECT_NEAR(stage.matrix[0], fixed(0.9 / 0.9642), 1);
    EXPECT_EQ(stage.matrix[4], 65536);
    EXPECT_EQ(stage.matrix[8], 65536);
}

TEST(PcsStage, BlackPointCompensation) {
    // Media whites equal to the illuminants: the blacks need no adaptation.
    const sCIEXYZ bi = xyz(0.02, 0.025, 0.018), bo = xyz(0.005, 0.004, 0.006);
    sPcsStage stage;
    choosePcsConversion(stage, false, PcsXYZ, bi, kD50, kD50, kIdentity, PcsXYZ, bo, kD50, kD50, kIdentity, true,
                        1.0f);
    ASSERT_TRUE(stage.routine == convertXYZToXYZ);
    const D3 in = d3(bi), out = d3(bo), illum = d3(kD50);
    for (int k = 0; k < 3; ++k) {
        // The line sends the illuminant to itself and the input black to the output black. For Y
        // the scale is 0.996 / 0.975 = 1.021538 and the offset -0.021538, so 0.025 becomes 0.004
        // and 1 stays 1.
        const double t = in[k] - illum[k];
        EXPECT_NEAR(stage.matrix[4 * k], fixed((out[k] - illum[k]) / t), 2) << k;
        EXPECT_NEAR(stage.offset[k], fixed(-illum[k] * (out[k] - in[k]) / t), 2) << k;
    }
    EXPECT_EQ(stage.matrix[1], 0);
    EXPECT_EQ(stage.matrix[5], 0);

    // Blacks of zero on both sides under one illuminant: the identity, so no routine.
    choosePcsConversion(stage, false, PcsXYZ, {}, kD50, kD50, kIdentity, PcsXYZ, {}, kD50, kD50, kIdentity, true,
                        1.0f);
    // Compensation was asked for, but a scale of 1 and an offset of 0 between equal spaces leave
    // nothing to do.
    EXPECT_TRUE(stage.routine == nullptr);

    // A black as bright as the illuminant in one component: that one stays at
    // scale 1 and offset 0.
    const sCIEXYZ flat = xyz(0.02, 1.0, 0.018);
    choosePcsConversion(stage, false, PcsLab, flat, kD50, kD50, kIdentity, PcsLab, bo, kD50, kD50, kIdentity, true,
                        1.0f);
    // Y would divide by 1 - 1 = 0 and is left alone. X still gets its scale, so the stage as a
    // whole is not the identity and keeps its routine.
    ASSERT_TRUE(stage.routine == convertLabToXYZToLab);
    EXPECT_EQ(stage.matrix[4], 65536);
    EXPECT_EQ(stage.offset[1], 0);
    EXPECT_NE(stage.matrix[0], 65536);

    // A black given under another media white is adapted to the illuminant first.
    const sCIEXYZ d65 = xyz(0.95047, 1.0, 1.08883);
    choosePcsConversion(stage, false, PcsXYZ, bi, d65, kD50, kIdentity, PcsXYZ, bo, kD50, kD50, kIdentity, true,
                        1.0f);
    // Only the input black moves, from D65 to D50; the output side's media white already equals
    // its illuminant. The scale formula is then the one used above, with the adapted black.
    const D3 adapted = mulv(bradford(d3(d65), d3(kD50)), in);
    EXPECT_NEAR(stage.matrix[0], fixed((out[0] - illum[0]) / (adapted[0] - illum[0])), 2);
}

TEST(PcsStageDeathTest, UnknownInputPcsEndsTheProcess) {
    // This style runs the test binary again for the child instead of continuing in a bare fork,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sPcsStage stage;
    // 2 is neither PcsXYZ nor PcsLab. As the input space it ends the process, whereas
    // ChoosesTheRoutineOfEachCase shows that as the output space it just gives no routine.
    EXPECT_DEATH(choosePcsConversion(stage, false, 2, {}, kD50, kD50, kIdentity, PcsXYZ, {}, kD50, kD50, kIdentity,
                                     false, 1.0f),
                 "\\(internal\\) phase error");
}

TEST(PcsStage, Routines) {
    // A default stage holds the identity matrix and no offset. The tests below use it to look at
    // the encodings alone.
    sPcsStage identity;
    // XYZ through the identity is unchanged; through a scale it clamps.
    for (u16 v : {u16(0), u16(1), u16(16384), u16(32768), u16(65535)}) {
        const u16 in[3] = {v, v, v};
        u16 out[3];
        convertXYZToXYZ(identity, in, out);
        EXPECT_EQ(out[0], v);
    }
    sPcsStage scaled;
    // Three clamps, one per component: 3 x 30000 = 90000 exceeds 65535, an offset of -1.0 takes
    // 20000 below 0, and an offset of 16384.0 goes far past the top without wrapping round.
    scaled.matrix[0] = 3 * 65536;
    scaled.offset[1] = -65536;
    scaled.offset[2] = 1 << 30;
    const u16 in[3] = {30000, 20000, 100};
    u16 out[3];
    convertXYZToXYZ(scaled, in, out);
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 65535);

    // Black in XYZ is Lab (0, 0, 0).
    const u16 zero[3] = {0, 0, 0};
    // The zero point of a* and b* is 32768 in this encoding, so black is not three zeros.
    convertXYZToLab(identity, zero, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 32768);
    EXPECT_EQ(out[2], 32768);

    // Lab white is the D50 white in XYZ.
    const u16 labWhite[3] = {65280, 32768, 32768};
    convertLabToXYZ(identity, labWhite, out);
    EXPECT_NEAR(out[0], 0.9642 * 32768, 1);
    EXPECT_NEAR(out[1], 32768, 1);
    EXPECT_NEAR(out[2], 0.8249 * 32768, 1);

    // Lab through XYZ and back, compared with the CIE formulas in double.
    std::mt19937 rng(8);
    // L* covers its whole code range, and a* and b* run from 8192 / 256 - 128 = -96 to 96.
    std::uniform_int_distribution<int> L(0, 65280), ab(8192, 57344);
    for (int i = 0; i < 500; ++i) {
        const u16 lab[3] = {u16(L(rng)), u16(ab(rng)), u16(ab(rng))};
        const D3 ref = cieXYZ({lab[0] * 100.0 / 65280.0, lab[1] / 256.0 - 128.0, lab[2] / 256.0 - 128.0});
        // XYZ codes end just below 2.0 and do not go below 0. Colours out of that range would be
        // clamped, which cieXYZ does not do.
        if (ref[0] < 0 || ref[2] < 0 || ref[0] > 1.9 || ref[1] > 1.9 || ref[2] > 1.9)
            continue;
        u16 xyz16[3];
        convertLabToXYZ(identity, lab, xyz16);
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(xyz16[k], ref[k] * 32768.0, 1.0) << i << " @" << k;
        u16 back[3];
        convertLabToXYZToLab(identity, lab, back);
        // XYZ at 1.15 loses up to a few units of Lab where the slope is steep.
        const D3 refBack = cieLab({xyz16[0] / 32768.0, xyz16[1] / 32768.0, xyz16[2] / 32768.0});
        // The reference starts from the rounded 16-bit XYZ, not from the original Lab, so what is
        // lost in that rounding does not count as an error here. 652.8 and 256 are the Lab code
        // scales.
        EXPECT_NEAR(back[0], refBack[0] * 652.8, 1.0) << i;
        EXPECT_NEAR(back[1], (refBack[1] + 128) * 256, 2.0) << i;
        EXPECT_NEAR(back[2], (refBack[2] + 128) * 256, 2.0) << i;
    }
}

// The stage's Lab of 16-bit XYZ is that of the float conversions chained
// (decode, XYZ to Lab, encode), bit for bit: every value of each component,
// beside others that are black, in the curve's straight part and beyond the
// white.
TEST(PcsStage, XYZToLabOfEveryEncodedValueIsTheFloatChain) {
    const sPcsStage identity;
    // In XYZ these are 0, about 0.0055, 0.27 and 1.22. The second lies on the straight part for
    // all three whites, whose limits start at about 0.0073 for Z.
    const u16 others[] = {0, 180, 9000, 40000};
    // Each component in turn runs through 65536 codes beside 16 pairs of neighbours, over three
    // million colours in all. The counter v is 32 bits wide, because a 16-bit one would never
    // reach 65536 and end the loop.
    for (int k = 0; k < 3; ++k)
        for (u16 a : others)
            for (u16 b : others)
                for (std::uint32_t v = 0; v < 65536; ++v) {
                    // v at k, a and b in the other two slots in order.
                    const u16 rest[2] = {a, b};
                    u16 in[3];
                    // r advances only on the slots that v does not take, so k = 1 gives a, v, b.
                    for (int j = 0, r = 0; j < 3; ++j)
                        in[j] = j == k ? u16(v) : rest[r++];
                    sCIEXYZ decoded;
                    xyzFromEncoded(in, decoded);
                    sCIELab lab;
                    xyzToLab(decoded, lab);
                    u16 expected[3], out[3];
                    labToEncoded(lab, expected);
                    convertXYZToLab(identity, in, out);
                    // No tolerance: the routine has to match the float chain in every bit, so a
                    // faster replacement for either has to keep the rounding as well.
                    ASSERT_TRUE(out[0] == expected[0] && out[1] == expected[1] && out[2] == expected[2])
                        << "XYZ " << in[0] << " " << in[1] << " " << in[2] << ": " << out[0] << " " << out[1] << " "
                        << out[2] << " against " << expected[0] << " " << expected[1] << " " << expected[2];
                }
}

// The planes take several colours at a time on lanes: each colour gets
// convertXYZToLab's value at every level the kit can be capped at, in every
// lane position and every tail (counts 0 to 41), and nothing past the count
// is written. The colours: black, the white, saturating components and
// random ones, through a stage that mixes, scales and offsets.
TEST(PcsStage, XYZToLabPlanesGiveEachColoursValueAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    sPcsStage stage;
    // s15.16 coefficients: the diagonal is near 1 (60000 / 65536 = 0.916), and the small terms
    // beside it, some negative, make every output depend on all three inputs. A lane that picked
    // up a neighbour's component would show.
    const std::int32_t matrix[9] = {60000, 3000, -1000, 2000, 64000, 500, -300, 1000, 70000};
    const std::int32_t offset[3] = {100, -200, 50};
    std::copy(matrix, matrix + 9, stage.matrix);
    std::copy(offset, offset + 3, stage.offset);
    std::vector<u16> colours = {0, 0, 0, 31595, 32768, 27030, 65535, 65535, 65535, 1, 0, 2, 0, 300, 0};
    // A fixed linear congruential sequence, so the colours are the same in every run and with any
    // standard library. The upper 16 bits are used, since the lower ones have short periods.
    std::uint32_t state = 77u;
    // 48 colours in all. The largest range ends at 5 + 41 = 46, so at least two colours remain
    // behind it to reveal a write past the count.
    while (colours.size() < 3 * 48) {
        state = state * 1664525u + 1013904223u;
        colours.push_back(u16(state >> 16));
    }
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        for (std::uint32_t count = 0; count <= 41; ++count)
            for (std::uint32_t first : {0u, 5u}) {
                SCOPED_TRACE("level " + std::to_string(int(level)) + ", count " + std::to_string(count) +
                             ", first " + std::to_string(first));
                // The conversion works in place, so the planes have to be filled afresh for every
                // count and start.
                std::vector<u16> x, y, z;
                for (std::size_t i = 0; i < colours.size() / 3; ++i) {
                    x.push_back(colours[3 * i]);
                    y.push_back(colours[3 * i + 1]);
                    z.push_back(colours[3 * i + 2]);
                }
                // A start of 5 moves each plane 10 bytes on, so the lanes also begin at addresses
                // that are not multiples of 16.
                u16* const planes[3] = {x.data() + first, y.data() + first, z.data() + first};
                convertXYZToLabPlanes(stage, planes, count);
                for (std::uint32_t i = 0; i < colours.size() / 3; ++i) {
                    const u16* in = &colours[3 * i];
                    // Colours outside the range keep their input as the expected value, so a write
                    // before first or after the count fails like a wrong result.
                    u16 want[3] = {in[0], in[1], in[2]};
                    if (i >= first && i < first + count)
                        convertXYZToLab(stage, in, want);
                    ASSERT_TRUE(x[i] == want[0] && y[i] == want[1] && z[i] == want[2])
                        << "colour " << i << ": " << x[i] << " " << y[i] << " " << z[i] << " against " << want[0]
                        << " " << want[1] << " " << want[2];
                }
            }
    }
}

TEST(PcsStage, CoefficientsBeyondTheFixedRangeSaturate) {
    // A black one step above the illuminant's 1e-6 tolerance: a scale of
    // about -480000, far outside s15.16.
    const sCIEXYZ nearWhite = xyz(0.9642 + 2e-6, 0.5, 0.5);
    // In X the divisor is about 2e-6, giving a scale near (0.005 - 0.9642) / 2e-6 = -480000 and an
    // offset near +462000. s15.16 ends at about 32768 either way, so the first is stored as the
    // lowest integer and the second as the highest.
    const sCIEXYZ bo = xyz(0.005, 0.004, 0.006);
    sPcsStage stage;
    choosePcsConversion(stage, false, PcsXYZ, nearWhite, kD50, kD50, kIdentity, PcsXYZ, bo, kD50, kD50, kIdentity,
                        true, 1.0f);
    ASSERT_TRUE(stage.routine == convertXYZToXYZ);
    EXPECT_EQ(stage.matrix[0], INT32_MIN);
    EXPECT_EQ(stage.offset[0], INT32_MAX);
    // The largest code meets the saturated coefficients in X, which strains the routine's
    // arithmetic the most. The result is not compared.
    const u16 in[3] = {65535, 32768, 0};
    u16 out[3];
    stage.routine(stage, in, out);  // defined under the sanitizers, whatever it gives

    // A white that is not a number gives no scale (through the adaptation
    // matrix it reaches every component): stored as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    choosePcsConversion(stage, true, PcsXYZ, {}, {nan, 1.0f, 1.0f}, kD50, kIdentity, PcsXYZ, {}, kD50, kD50,
                        kIdentity, false, 1.0f);
    // A matrix of zeros is not the identity, so the stage still has a routine even between equal
    // spaces.
    ASSERT_TRUE(stage.routine == convertXYZToXYZ);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(stage.matrix[k], 0) << k;
}
