#pragma once
// Tone curves: a table of 16-bit samples evenly spaced over 0..65535. A curve
// built from an ICC parametric function keeps its type, parameters and a
// fingerprint, so that its exact inverse can be built later; applying a curve
// only ever reads the table (linearInterp16).

#include "cmm/Interpolation.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

struct sToneCurve {
    static constexpr std::uint32_t kMaxEntries = 65530;

    // Fingerprint of the other fields, set by buildParametricCurve; 0 on
    // table-only curves.
    std::uint32_t crc = 0;
    // 0 table only; 1..5 ICC parametric types 0..4; -1..-5 their inverses.
    std::int32_t type = 0;
    // g, a, b, c, d, e, f; unused ones are 0.
    float params[10] = {};
    std::vector<std::uint16_t> table;

    std::uint32_t entries() const { return static_cast<std::uint32_t>(table.size()); }
    sCurveDomain domain() const { return sCurveDomain(entries()); }
    // The table read at a 16-bit position, and the position at which the
    // table reaches a value. A curve without samples stands for the identity.
    std::uint16_t eval(std::uint16_t value) const {
        return table.empty() ? value : linearInterp16(domain(), value, table.data());
    }
    std::uint16_t evalReverse(std::uint16_t value) const {
        return table.empty() ? value : reverseLinearInterp16(domain(), value, table.data());
    }
};

// Fills the curve from a parametric function (types +-1..+-5) or, with type
// 0, only sizes the table. A type without a function and with entries to fill
// is a programming error and ends the process.
void buildParametricCurve(sToneCurve& curve, std::uint32_t entries, std::int32_t type, const float* params);

// CRC over type, parameters, entry count and table (little-endian), bits taken
// most significant first with polynomial 0x04C11DB7.
std::uint32_t curveCrc(const sToneCurve& curve);
std::uint32_t crc32Update(std::uint32_t crc, const void* bytes, std::uint32_t length);

// The curve read at count evenly spaced positions, as floats 0..65535.
std::vector<float> sampleCurve(const sToneCurve& curve, std::uint32_t count);
// A table curve of the samples scaled from 0..maximum to 0..65535.
sToneCurve curveFromSamples(const std::vector<float>& samples, float maximum);

// The inverse curve with `entries` entries (0: the curve's own count). A
// curve of fewer than two entries reverses to the two-entry identity.
void reverseCurve(const sToneCurve& curve, sToneCurve& result, std::uint32_t entries = 0);
void resampleCurve(sToneCurve& curve, std::uint32_t entries);
// x -> second^-1(first(x)), 256 entries.
void joinCurves(sToneCurve& result, const sToneCurve& first, const sToneCurve& second);

// The relative luminance that a gray curve encodes as L*, as X, Y, Z curves
// of 4096 entries.
void grayCurveToXYZCurves(const sToneCurve& gray, sToneCurve xyz[3]);
// Input curves of a grid with 16-bit Lab input: L* in 256 steps, a* and b*
// the identity.
void labPrelinearizationCurves(sToneCurve curves[3]);

bool isMonotonic(const sToneCurve& curve);
bool spansFullRange(const sToneCurve& curve);
// Straightens the first 2 % of a table of 50 or more entries.
void limitStartSlope(sToneCurve& curve);

} // namespace CMM
} // namespace Zelvo
