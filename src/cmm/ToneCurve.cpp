#include "cmm/ToneCurve.h"

#include "cmm/Colorimetry.h"
#include "cmm/Rounding.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 kPolynomial = 0x04C11DB7u;

// Parameters used by the types 1 to 5 (and their inverses).
constexpr u32 kParamCount[6] = {0, 1, 3, 4, 5, 7};

// A degenerate function (a zero slope, gamma or linear factor) has no
// quotient; it is taken as 0 rather than divided by.
inline float quotient(float n, float d) {
    return d != 0.0f ? n / d : 0.0f;
}

float evaluate(std::int32_t type, const float* p, float x) {
    const float g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    // x >= -b/a, with a zero slope read as -b/0: the upper branch when b > 0.
    const bool upper = a != 0.0f ? x >= -b / a : b > 0.0f;
    switch (type) {
    case 1: return std::pow(x, g);
    case 2: {
        if (!upper)
            return 0.0f;
        const float t = a * x + b;
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case 3: return upper ? std::pow(a * x + b, g) + c : c;
    case 4: {
        if (!(x >= d))
            return c * x;
        const float t = a * x + b;
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case 5: return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    case -1: return std::pow(x, quotient(1.0f, g));
    case -2: return std::max(0.0f, quotient(std::pow(x, quotient(1.0f, g)) - b, a));
    case -3:
        if (x >= c)
            return std::max(0.0f, quotient(std::pow(x - c, quotient(1.0f, g)) - b, a));
        return quotient(-b, a);
    case -4:
        if (x >= std::pow(a * d + b, g))
            return quotient(std::pow(x, quotient(1.0f, g)) - b, a);
        return quotient(x, c);
    case -5:
        if (x >= std::pow(a * d + b, g) + e)
            return quotient(std::pow(x - e, quotient(1.0f, g)) - b, a);
        return quotient(x - f, c);
    default: return 0.0f;
    }
}

std::array<u32, 256> makeCrcTable() {
    // The effect of eight shifts on the top byte: bits entering at the bottom
    // only reach the top after 24 more, so a byte's XOR pattern depends on the
    // top byte alone.
    std::array<u32, 256> t{};
    for (u32 i = 0; i < 256; ++i) {
        u32 v = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 0x80000000u) ? (v << 1) ^ kPolynomial : v << 1;
        t[i] = v;
    }
    return t;
}

void appendLE32(std::vector<unsigned char>& out, u32 v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Evenly spaced position i of count over 0..65535, computed in single
// precision (the sampling of a curve) or exactly (everything else).
inline u16 spacedPositionF(u32 i, u32 count) {
    if (count < 2)
        return 0;
    return Detail::roundToU16(float(i) * 65535.0f / float(count - 1));
}
inline u16 spacedPosition(u32 i, u32 count) {
    if (count < 2)
        return 0;
    const std::uint64_t d = count - 1;
    return static_cast<u16>((std::uint64_t(i) * 65535u * 2u + d) / (2u * d));
}

void makeTableOnly(sToneCurve& curve) {
    curve.crc = 0;
    curve.type = 0;
}

} // namespace

std::uint32_t crc32Update(std::uint32_t crc, const void* bytes, std::uint32_t length) {
    static const std::array<u32, 256> table = makeCrcTable();
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (u32 i = 0; i < length; ++i)
        crc = ((crc << 8) | p[i]) ^ table[crc >> 24];
    return crc;
}

std::uint32_t curveCrc(const sToneCurve& curve) {
    std::vector<unsigned char> bytes;
    bytes.reserve(4 + 40 + 4 + 2 * curve.table.size());
    appendLE32(bytes, static_cast<u32>(curve.type));
    for (float p : curve.params) {
        u32 bits;
        std::memcpy(&bits, &p, sizeof bits);
        appendLE32(bytes, bits);
    }
    appendLE32(bytes, curve.entries());
    for (u16 v : curve.table) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    }
    return ~crc32Update(0xFFFFFFFFu, bytes.data(), static_cast<u32>(bytes.size()));
}

void buildParametricCurve(sToneCurve& curve, std::uint32_t entries, std::int32_t type, const float* params) {
    const u32 n = std::min(entries, sToneCurve::kMaxEntries);
    const u32 magnitude = type < 0 ? u32(-(std::int64_t)type) : u32(type);
    const bool known = magnitude >= 1 && magnitude <= 5;
    if (type == 0) {
        makeTableOnly(curve);
    } else {
        const u32 count = known ? kParamCount[magnitude] : 0;
        for (u32 k = 0; k < 10; ++k)
            curve.params[k] = k < count && params ? params[k] : 0.0f;
        curve.type = type;
    }
    curve.table.assign(n, 0);
    if (n > 0) {
        if (!known)
            qFatal("Unsupported parametric curve type=%d\n", int(std::int64_t(magnitude) - 1));
        for (u32 i = 0; i < n; ++i) {
            // One entry is the curve at 0.
            const float x = n > 1 ? float(i) / float(n - 1) : 0.0f;
            curve.table[i] = Detail::roundToU16(evaluate(type, curve.params, x) * 65535.0f);
        }
    }
    curve.crc = curveCrc(curve);
}

std::vector<float> sampleCurve(const sToneCurve& curve, std::uint32_t count) {
    std::vector<float> out(count);
    for (u32 i = 0; i < count; ++i)
        out[i] = float(curve.eval(spacedPositionF(i, count)));
    return out;
}

sToneCurve curveFromSamples(const std::vector<float>& samples, float maximum) {
    sToneCurve curve;
    curve.table.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = samples[i];
        // The order of the tests keeps a maximum of 0 or less from being divided by.
        if (s <= 0.0f)
            curve.table[i] = 0;
        else if (s >= maximum)
            curve.table[i] = 65535;
        else
            curve.table[i] = Detail::roundToU16(s * (65535.0f / maximum));
    }
    return curve;
}

void reverseCurve(const sToneCurve& curve, sToneCurve& result, std::uint32_t entries) {
    const u32 n = entries ? entries : curve.entries();
    if (curve.entries() < 2) {
        makeTableOnly(result);
        result.table = {0, 65535};
        return;
    }
    if (curve.type >= 1 && curve.type <= 5 && curveCrc(curve) == curve.crc) {
        const sToneCurve source = curve;  // result may be the curve itself
        buildParametricCurve(result, n, -source.type, source.params);
        return;
    }
    std::vector<u16> table(n);
    for (u32 i = 0; i < n; ++i)
        table[i] = curve.evalReverse(spacedPosition(i, n));
    makeTableOnly(result);
    result.table.swap(table);
}

void resampleCurve(sToneCurve& curve, std::uint32_t entries) {
    if (entries == curve.entries())
        return;
    sToneCurve resampled = curveFromSamples(sampleCurve(curve, entries), 65535.0f);
    curve.table.swap(resampled.table);
    makeTableOnly(curve);
}

void joinCurves(sToneCurve& result, const sToneCurve& first, const sToneCurve& second) {
    std::vector<u16> table(256);
    for (u32 i = 0; i < 256; ++i)
        table[i] = second.evalReverse(first.eval(static_cast<u16>(i * 257)));
    makeTableOnly(result);
    result.table.swap(table);
}

void grayCurveToXYZCurves(const sToneCurve& gray, sToneCurve xyz[3]) {
    constexpr u32 kEntries = 4096;
    std::vector<u16> x(kEntries), y(kEntries), z(kEntries);
    for (u32 i = 0; i < kEntries; ++i) {
        const float value = float(gray.eval(spacedPosition(i, kEntries)));
        const sCIELab lab{value * 100.0f * Detail::kInv65535, 0.0f, 0.0f};
        sCIEXYZ c;
        labToXYZ(lab, c);
        x[i] = Detail::roundToU16(c.X * 65535.0f / 0.9642f);
        y[i] = Detail::roundToU16(c.Y * 65535.0f);
        z[i] = Detail::roundToU16(c.Z * 65535.0f / 0.8249f);
    }
    for (int k = 0; k < 3; ++k)
        makeTableOnly(xyz[k]);
    xyz[0].table.swap(x);
    xyz[1].table.swap(y);
    xyz[2].table.swap(z);
}

void labPrelinearizationCurves(sToneCurve curves[3]) {
    std::vector<u16> l(257);
    for (u32 i = 0; i < 256; ++i)
        l[i] = static_cast<u16>(i * 257);
    l[256] = 65535;
    makeTableOnly(curves[0]);
    curves[0].table.swap(l);
    const float identity[1] = {1.0f};
    buildParametricCurve(curves[1], 257, 1, identity);
    curves[2] = curves[1];
}

bool isMonotonic(const sToneCurve& curve) {
    for (std::size_t i = 1; i < curve.table.size(); ++i)
        if (curve.table[i - 1] > curve.table[i])
            return false;
    return true;
}

bool spansFullRange(const sToneCurve& curve) {
    return !curve.table.empty() && curve.table.front() == 0 && curve.table.back() == 65535;
}

void limitStartSlope(sToneCurve& curve) {
    const u32 n = curve.entries();
    if (n < 50)
        return;
    const u32 at = n / 50;
    const float slope = float(curve.table[at]) / float(at);
    for (u32 i = 0; i < at; ++i)
        curve.table[i] = Detail::roundToU16(float(i) * slope);
}

} // namespace CMM
} // namespace Zelvo
