#pragma once
// The fixed-point matrix steps of the matrix-shaper input and of the PCS
// stage over planes of 16-bit values, on the kit's raw integer lanes: per
// colour the optional curves (linearInterp16's values), the s15.16 matrix
// with the wrapping 64-bit sum of fixedMatrix, an offset, and the 1.15 XYZ
// encoding (below 0 gives 0, 2^17 and above 65535, the rest halved).
// Internal to the engine.

#include <cstdint>

namespace Zelvo {
namespace CMM {

struct sFixedPlaneSteps {
    // A curve table per input (all or none) of domain + 1 entries.
    const std::uint16_t* curves[3] = {nullptr, nullptr, nullptr};
    std::uint32_t domain = 0;
    // Row-major 3x3 coefficients on the 16-bit inputs, in units of 2^-16:
    // the s15.16 matrix, or twice it where the input stands for twice its
    // value.
    std::int64_t coefficients[9] = {};
    std::int32_t offset[3] = {};
};

// The steps on count colours in place; true, or false (planes untouched)
// when the lanes cannot give the scalar steps' values: no SSE2, a curve
// domain outside 1..65535, coefficients whose sums could leave 31 bits.
bool fixedPlanesToXYZ(const sFixedPlaneSteps& steps, std::uint16_t* const planes[3], std::uint32_t count);

} // namespace CMM
} // namespace Zelvo
