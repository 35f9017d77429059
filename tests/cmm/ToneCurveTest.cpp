// Tone curves against the ICC parametric functions evaluated in double here,
// and the curve fingerprint against a bit-by-bit CRC written from its rule.

#include "cmm/ToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

// The ICC parametric functions (type = ICC type + 1) and their inverses.
double function(int type, const double* p, double x) {
    const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1: return std::pow(x, g);
    case 2: return x >= -b / a && a * x + b > 0 ? std::pow(a * x + b, g) : 0.0;
    case 3: return x >= -b / a ? std::pow(a * x + b, g) + c : c;
    case 4: return x >= d ? (a * x + b > 0 ? std::pow(a * x + b, g) : 0.0) : c * x;
    case 5: return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    case -1: return std::pow(x, 1.0 / g);
    case -2: return std::max(0.0, (std::pow(x, 1.0 / g) - b) / a);
    case -3: return x >= c ? std::max(0.0, (std::pow(x - c, 1.0 / g) - b) / a) : -b / a;
    case -4: return x >= std::pow(a * d + b, g) ? (std::pow(x, 1.0 / g) - b) / a : x / c;
    case -5: return x >= std::pow(a * d + b, g) + e ? (std::pow(x - e, 1.0 / g) - b) / a : (x - f) / c;
    }
    return 0.0;
}

double toTable(double y) {
    const double v = std::round(y * 65535.0);  // half away from zero
    return v < 0 ? 0 : (v > 65535 ? 65535 : v);
}

struct Parametric {
    const char* name;
    int type;
    double params[7];
};

const double kSrgb[7] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045, 0, 0};

const Parametric kFunctions[] = {
    {"gamma 2.2", 1, {2.2}},
    {"gamma 0.45", 1, {0.45}},
    {"CIE 122", 2, {2.0, 1.1, -0.1}},
    {"IEC 61966-3", 3, {2.2, 0.9, 0.05, 0.02}},
    {"sRGB", 4, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}},
    // Continuous at d: f = (a d + b)^g + e - c d.
    {"type 5", 5, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045, 0.01,
                   0.01 + 0.003130807283067683 - 0.04045 / 12.92}},
};

sToneCurve build(int type, const double* params, u32 entries) {
    float p[7];
    for (int k = 0; k < 7; ++k)
        p[k] = float(params[k]);
    sToneCurve c;
    buildParametricCurve(c, entries, type, p);
    return c;
}

// The CRC rule, one bit at a time.
u32 bitwiseCrc(const std::vector<unsigned char>& bytes) {
    u32 value = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (value & 0x80000000u) != 0;
            value = (value << 1) | ((byte >> bit) & 1u);
            if (top)
                value ^= 0x04C11DB7u;
        }
    return ~value;
}

std::vector<unsigned char> crcBytes(const sToneCurve& c) {
    std::vector<unsigned char> out;
    auto le32 = [&](u32 v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    };
    le32(static_cast<u32>(c.type));
    for (float f : c.params) {
        u32 bits;
        std::memcpy(&bits, &f, 4);
        le32(bits);
    }
    le32(static_cast<u32>(c.table.size()));
    for (u16 v : c.table) {
        out.push_back(static_cast<unsigned char>(v & 0xFF));
        out.push_back(static_cast<unsigned char>(v >> 8));
    }
    return out;
}

sToneCurve tableCurve(std::vector<u16> values) {
    sToneCurve c;
    c.table = std::move(values);
    return c;
}

} // namespace

TEST(ToneCurve, IdentityGammaOf257Entries) {
    const double g[7] = {1.0};
    const sToneCurve c = build(1, g, 257);
    ASSERT_EQ(c.table.size(), 257u);
    for (u32 i = 0; i < 257; ++i)
        ASSERT_EQ(c.table[i], toTable(i / 256.0)) << i;
    EXPECT_EQ(c.table[128], 32768);
    EXPECT_EQ(c.table[256], 65535);
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.params[0], 1.0f);
    EXPECT_EQ(c.params[1], 0.0f);
}

TEST(ToneCurve, ParametricTablesFollowTheirFunctions) {
    for (const Parametric& f : kFunctions) {
        for (int sign : {1, -1}) {
            const sToneCurve c = build(sign * f.type, f.params, 4096);
            ASSERT_EQ(c.table.size(), 4096u);
            EXPECT_EQ(c.type, sign * f.type);
            EXPECT_EQ(c.crc, curveCrc(c));
            for (u32 i = 0; i < 4096; ++i) {
                const double expected = toTable(function(sign * f.type, f.params, i / 4095.0));
                // Single against double precision: one unit at most.
                ASSERT_NEAR(c.table[i], expected, 1.0) << f.name << " sign " << sign << " entry " << i;
            }
        }
    }

    const double g22[7] = {2.2};
    const sToneCurve gamma = build(1, g22, 4096);
    EXPECT_EQ(gamma.table.front(), 0);
    EXPECT_EQ(gamma.table.back(), 65535);
    EXPECT_TRUE(isMonotonic(gamma));
    EXPECT_TRUE(spansFullRange(gamma));

    EXPECT_EQ(build(1, g22, 70000).table.size(), 65530u);
    // One entry is the function at 0; nothing is divided by zero.
    const sToneCurve one = build(4, kSrgb, 1);
    ASSERT_EQ(one.table.size(), 1u);
    EXPECT_EQ(one.table[0], 0);
}

TEST(ToneCurve, ParameterCountsOfEachType) {
    const double all[7] = {1.5, 2, 3, 4, 5, 6, 7};
    const int counts[6] = {0, 1, 3, 4, 5, 7};
    for (int type = -5; type <= 5; ++type) {
        if (type == 0)
            continue;
        const sToneCurve c = build(type, all, 0);
        EXPECT_TRUE(c.table.empty());
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(c.params[k], k < counts[std::abs(type)] ? float(all[k]) : 0.0f) << type << " @" << k;
    }
    // Type 0 sizes the table only and keeps the parameters.
    sToneCurve kept = build(4, kSrgb, 16);
    buildParametricCurve(kept, 0, 0, nullptr);
    EXPECT_EQ(kept.type, 0);
    EXPECT_EQ(kept.params[0], 2.4f);
}

TEST(ToneCurveDeathTest, TypesWithoutAFunctionEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float p[7] = {1};
    sToneCurve c;
    EXPECT_DEATH(buildParametricCurve(c, 16, 6, p), "Unsupported parametric curve type=5");
    EXPECT_DEATH(buildParametricCurve(c, 16, 0, p), "Unsupported parametric curve type=-1");
    EXPECT_DEATH(buildParametricCurve(c, 2, -7, p), "Unsupported parametric curve type=6");
    // Without entries nothing is evaluated.
    buildParametricCurve(c, 0, 6, p);
    EXPECT_TRUE(c.table.empty());
}

TEST(ToneCurve, CrcIsTheBitwiseRule) {
    std::vector<sToneCurve> curves;
    for (const Parametric& f : kFunctions)
        curves.push_back(build(f.type, f.params, 1024));
    curves.push_back(tableCurve({}));
    curves.push_back(tableCurve({0, 1, 65535}));
    sToneCurve odd = tableCurve({7, 0x8000, 0xFFFF, 0x1234});
    odd.type = -3;
    odd.params[9] = -0.0f;
    curves.push_back(odd);
    for (const sToneCurve& c : curves)
        EXPECT_EQ(curveCrc(c), bitwiseCrc(crcBytes(c))) << c.type << " " << c.table.size();

    // The running value is carried through crc32Update unchanged in form.
    const unsigned char text[] = "123456789";
    u32 bitwise = 0xFFFFFFFFu;
    for (int i = 0; i < 9; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (bitwise & 0x80000000u) != 0;
            bitwise = (bitwise << 1) | ((text[i] >> bit) & 1u);
            if (top)
                bitwise ^= 0x04C11DB7u;
        }
    EXPECT_EQ(crc32Update(0xFFFFFFFFu, text, 9), bitwise);
    EXPECT_EQ(crc32Update(0x12345678u, text, 0), 0x12345678u);
}

TEST(ToneCurve, ReverseOfAParametricCurveIsItsInverseFunction) {
    const sToneCurve srgb = build(4, kSrgb, 4096);
    sToneCurve inverse;
    reverseCurve(srgb, inverse);
    EXPECT_EQ(inverse.type, -4);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(inverse.params[k], srgb.params[k]) << k;
    ASSERT_EQ(inverse.table.size(), 4096u);
    EXPECT_EQ(inverse.crc, curveCrc(inverse));
    sToneCurve fewer;
    reverseCurve(srgb, fewer, 256);
    EXPECT_EQ(fewer.type, -4);
    EXPECT_EQ(fewer.table.size(), 256u);

    // The inverse of type 5 at the value type 5 has at d is d.
    const Parametric& t5 = kFunctions[5];
    const sToneCurve inverse5 = build(-5, t5.params, 4096);
    const double atD = function(5, t5.params, t5.params[4]);
    const u16 position = u16(std::lround(atD * 65535.0));
    const double expected = function(-5, t5.params, position / 65535.0) * 65535.0;
    EXPECT_NEAR(inverse5.eval(position), expected, 2.0);
    // The position is rounded to 16 bits; the inverse's slope there is about 13.
    EXPECT_NEAR(expected, t5.params[4] * 65535.0, 7.0);

    // A changed table no longer matches its function: the reverse is a table
    // of reverse lookups.
    sToneCurve altered = srgb;
    limitStartSlope(altered);
    ASSERT_NE(altered.table, srgb.table);
    sToneCurve reversedTable;
    reverseCurve(altered, reversedTable);
    EXPECT_EQ(reversedTable.type, 0);
    EXPECT_EQ(reversedTable.crc, 0u);
    ASSERT_EQ(reversedTable.table.size(), 4096u);
    for (u32 i = 0; i < 4096; i += 5) {
        const double target = std::round(i * 65535.0 / 4095.0);
        const double x = std::lround(function(-4, kSrgb, target / 65535.0) * 65535.0);
        // Near black the altered start differs from the function.
        if (i > 200) {
            ASSERT_NEAR(reversedTable.table[i], x, 3.0) << i;
        }
    }
}

TEST(ToneCurve, ShortCurves) {
    sToneCurve result = tableCurve({1, 2, 3});
    result.type = 2;
    for (const sToneCurve& c : {tableCurve({}), tableCurve({40000})}) {
        reverseCurve(c, result);
        EXPECT_EQ(result.table, (std::vector<u16>{0, 65535})) << c.table.size();
        EXPECT_EQ(result.type, 0);
        EXPECT_EQ(result.crc, 0u);
        EXPECT_TRUE(isMonotonic(c));
    }
    EXPECT_FALSE(spansFullRange(tableCurve({})));
    EXPECT_FALSE(spansFullRange(tableCurve({0})));
    EXPECT_TRUE(spansFullRange(tableCurve({0, 65535})));
    EXPECT_FALSE(isMonotonic(tableCurve({0, 2, 1})));

    // One sample is the curve at 0.
    const std::vector<float> one = sampleCurve(tableCurve({123, 456}), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 123.0f);
    EXPECT_TRUE(sampleCurve(tableCurve({123, 456}), 0).empty());
    // A curve of one entry reads that entry everywhere.
    EXPECT_EQ(sampleCurve(tableCurve({999}), 3), (std::vector<float>{999, 999, 999}));
}

TEST(ToneCurve, SamplesAndResampling) {
    const double g[7] = {1.0};
    const sToneCurve identity = build(1, g, 257);
    const std::vector<float> samples = sampleCurve(identity, 4096);
    ASSERT_EQ(samples.size(), 4096u);
    for (u32 i = 0; i < 4096; ++i)
        ASSERT_NEAR(samples[i], std::round(i * 65535.0 / 4095.0), 1.0) << i;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const sToneCurve scaled = curveFromSamples({-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 3.0f, nan}, 2.0f);
    EXPECT_EQ(scaled.table, (std::vector<u16>{0, 0, 16384, 32768, 65535, 65535, 0}));
    EXPECT_EQ(scaled.type, 0);
    EXPECT_EQ(scaled.crc, 0u);
    // No maximum to scale by: everything positive is full scale.
    EXPECT_EQ(curveFromSamples({-1.0f, 0.0f, 0.5f}, 0.0f).table, (std::vector<u16>{0, 0, 65535}));

    sToneCurve same = build(4, kSrgb, 256);
    const u32 crc = same.crc;
    resampleCurve(same, 256);
    EXPECT_EQ(same.type, 4);
    EXPECT_EQ(same.crc, crc);
    sToneCurve other = same;
    resampleCurve(other, 1024);
    EXPECT_EQ(other.type, 0);
    EXPECT_EQ(other.crc, 0u);
    EXPECT_EQ(other.params[0], 2.4f);
    ASSERT_EQ(other.table.size(), 1024u);
    for (u32 i = 0; i < 1024; ++i)
        ASSERT_NEAR(other.table[i], toTable(function(4, kSrgb, i / 1023.0)), 2.0) << i;
}

TEST(ToneCurve, JoiningACurveWithItselfIsTheIdentity) {
    int checked = 0;
    for (const Parametric& f : kFunctions) {
        const sToneCurve c = build(f.type, f.params, 4096);
        if (!isMonotonic(c) || !spansFullRange(c))
            continue;
        sToneCurve joined;
        joinCurves(joined, c, c);
        ASSERT_EQ(joined.table.size(), 256u);
        EXPECT_EQ(joined.type, 0);
        for (u32 i = 0; i < 256; ++i) {
            // Where the slope is well below 1, neighbouring inputs share an
            // output and the reverse finds one of them; elsewhere it is the
            // identity.
            const double slope = (function(f.type, f.params, std::min(1.0, (i + 1) / 255.0)) -
                                  function(f.type, f.params, std::max(0.0, (i - 1.0) / 255.0))) * 127.5;
            if (slope > 0.6) {
                ASSERT_NEAR(joined.table[i], i * 257.0, 1.0) << f.name << " entry " << i;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 600);
}

TEST(ToneCurve, StartSlopeLimit) {
    std::vector<u16> values(100);
    for (u32 i = 0; i < 100; ++i)
        values[i] = u16(1000 + i * 600);
    sToneCurve c = tableCurve(values);
    limitStartSlope(c);
    // 2 % of 100 entries: entries 0 and 1 follow the line from 0 to entry 2.
    EXPECT_EQ(c.table[0], 0);
    EXPECT_EQ(c.table[1], 1100);
    for (u32 i = 2; i < 100; ++i)
        ASSERT_EQ(c.table[i], values[i]);

    sToneCurve small = tableCurve(std::vector<u16>(49, 5000));
    limitStartSlope(small);
    EXPECT_EQ(small.table, std::vector<u16>(49, 5000));

    std::vector<u16> big(4096, 30000);
    big[81] = 405;  // at = 81, slope 5
    sToneCurve wide = tableCurve(big);
    limitStartSlope(wide);
    for (u32 i = 0; i < 81; ++i)
        ASSERT_EQ(wide.table[i], i * 5) << i;
}

TEST(ToneCurve, GrayToXYZAndLabCurves) {
    const double g[7] = {1.0};
    const sToneCurve gray = build(1, g, 256);
    sToneCurve xyz[3];
    grayCurveToXYZCurves(gray, xyz);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(xyz[k].table.size(), 4096u);
    for (u32 i = 0; i < 4096; ++i) {
        // L* = gray value / 65535 x 100; Y by CIE 15.
        const double L = std::round(i * 65535.0 / 4095.0) / 65535.0 * 100.0;
        const double fy = (L + 16.0) / 116.0;
        const double Y = fy * fy * fy > 216.0 / 24389.0 ? fy * fy * fy : L * 27.0 / 24389.0;
        ASSERT_NEAR(xyz[1].table[i], Y * 65535.0, 2.0) << i;
        // a* = b* = 0: X and Z relative to the white equal Y.
        ASSERT_NEAR(xyz[0].table[i], xyz[1].table[i], 1.0) << i;
        ASSERT_NEAR(xyz[2].table[i], xyz[1].table[i], 1.0) << i;
    }

    sToneCurve lab[3];
    labPrelinearizationCurves(lab);
    ASSERT_EQ(lab[0].table.size(), 257u);
    for (u32 i = 0; i < 256; ++i)
        ASSERT_EQ(lab[0].table[i], i * 257);
    EXPECT_EQ(lab[0].table[256], 65535);
    EXPECT_EQ(lab[1].type, 1);
    EXPECT_EQ(lab[1].table.size(), 257u);
    EXPECT_EQ(lab[1].table[128], 32768);
    EXPECT_EQ(lab[2].table, lab[1].table);
    EXPECT_EQ(lab[2].crc, lab[1].crc);
}
