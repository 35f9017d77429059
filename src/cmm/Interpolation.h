#pragma once
// The engine's 16-bit fixed-point core: interpolation in grids of one and of
// three to eight inputs, linear and reverse interpolation in curve tables, the
// s15.16 matrix product and the lookup of the grid node a colour falls on.
//
// Fixed-point rules shared by everything here:
//   position  v = p * domain, f = v + (v + 32767) / 65535 (16.16);
//             cell = f >> 16, rest = f & 0xFFFF; an input of 65535 has no
//             upper neighbour (the upper node is the cell itself).
//   lerp      l + floor(((h - l) * r + 32768) / 65536), modulo 65536.
//   tetra sum c0 + (c1*rx + c2*ry + c3*rz + 32767) / 65535, truncated
//             toward zero, modulo 65536.
//
// The grid kernels are member functions so that a table can keep its kernel
// as a pointer to member. The named ones are the scalar form; vector variants
// (SSE2, AVX2) give the same values and are members through
// `interpolateWith`. `chooseRestoration` takes the kernels from the active
// set, which the kernel kit picks by the processor's features (and a test's
// cap) at run time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

// Entry count and domain (entries - 1, or 0 for no entries) of a curve table.
struct sCurveDomain {
    std::uint32_t nEntries = 0;
    std::uint32_t domain = 0;

    sCurveDomain() = default;
    explicit sCurveDomain(std::uint32_t entries) : nEntries(entries), domain(entries ? entries - 1 : 0) {}
};

// The interpolation record of one grid. Input 0 varies slowest: the node
// (x0, ..., x(n-1)) starts at x0*strides[n-1] + ... + x(n-1)*strides[0].
struct sInterpParams {
    static constexpr int kMaxInputs = 8;

    std::uint32_t gridPoints = 0;
    std::uint32_t inputCount = 0;
    std::uint32_t outputCount = 0;
    std::uint32_t domain = 0;
    std::uint32_t strides[kMaxInputs] = {};
    bool tetrahedral = false;

    using KernelFn = void (sInterpParams::*)(const std::uint16_t* in, std::uint16_t* out,
                                             const std::uint16_t* grid) const;

    void clear() { *this = sInterpParams(); }
    // strides[k] = outputCount * gridPoints^k in 32-bit arithmetic.
    void set(std::uint32_t gridPoints, std::uint32_t inputCount, std::uint32_t outputCount, bool tetrahedral);
    void swap(sInterpParams& other);

    void interpolate1(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolateTrilinear(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolateTetrahedral(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolate4(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolate5(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolate6(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolate7(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void interpolate8(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;

    // A vector kernel as a member: Kernel::eval(record, in, out, grid).
    template <class Kernel>
    void interpolateWith(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const {
        Kernel::eval(*this, in, out, grid);
    }
};

// Rows of pixels through one three-input tetrahedral grid: `positions`
// holds three grid inputs per pixel, pixel i's outputs go to
// out + i * outStride. Every pixel gets what interpolateTetrahedral gives it.
using TetraRowsFn = void (*)(const sInterpParams& p, const std::uint16_t* positions, std::uint32_t count,
                             std::uint16_t* out, std::uint32_t outStride, const std::uint16_t* grid);

// A three-input grid of one to four outputs laid out four values per node
// (its outputs, then zeros), so that one aligned 64-bit load reads every
// output of a node. `params` describes the laid-out grid (four outputs);
// `outputCount` is the grid's own.
struct sNodeGrid {
    sInterpParams params;
    std::uint32_t outputCount = 0;
    std::vector<std::uint16_t> nodes;

    bool isValid() const { return !nodes.empty(); }
    // The nodes of a grid of the record and values given; left empty (not
    // valid) for any other grid: not three inputs, more than four outputs,
    // fewer than 2 or more than 255 points, or too few values.
    void layOut(const sInterpParams& grid, const std::uint16_t* values, std::size_t valueCount);
    void clear();
    void swap(sNodeGrid& other);
};

// Rows of pixels through a node grid: pixel i's three grid inputs are
// planes[0][i], planes[1][i] and planes[2][i]; its four outputs go to
// out + 4 * i. Every pixel gets what interpolateTetrahedral gives it on the
// grid the nodes came from, and 0 after that grid's outputs. Unless null,
// lower[i] is the index of the pixel's lower node (the node of its cells,
// input 0 varying slowest), with kOnNode set where it lies on that node.
using TetraNodeRowsFn = void (*)(const sNodeGrid& grid, const std::uint16_t* const planes[3], std::uint32_t count,
                                 std::uint16_t* out, std::uint32_t* lower);
constexpr std::uint32_t kOnNode = 0x80000000u;

// One kernel per family. The scalar set is the model every other set equals;
// the active set is the best one the enabled processor features allow.
struct sInterpKernels {
    sInterpParams::KernelFn one;
    sInterpParams::KernelFn trilinear;
    sInterpParams::KernelFn tetrahedral;
    sInterpParams::KernelFn four;
    sInterpParams::KernelFn five;
    sInterpParams::KernelFn six;
    sInterpParams::KernelFn seven;
    sInterpParams::KernelFn eight;
    TetraRowsFn tetrahedralRows;
    TetraNodeRowsFn tetrahedralNodeRows;
};
const sInterpKernels& scalarInterpKernels();
const sInterpKernels& activeInterpKernels();

// True when `chooseRestoration` has a kernel for this input count (1, 3 to 8).
constexpr bool hasRestoration(std::uint32_t inputCount) {
    return inputCount == 1 || (inputCount >= 3 && inputCount <= 8);
}

// The kernel for the record's input count. Any count without a kernel is a
// programming error and ends the process.
sInterpParams::KernelFn chooseRestoration(const sInterpParams& params);

// The curve table read at `value` (the table has domain + 1 entries).
std::uint16_t linearInterp16(const sCurveDomain& curve, std::uint16_t value, const std::uint16_t* table);
void linearInterp16(const sCurveDomain& curve, std::uint16_t value, const std::uint16_t* table, std::uint32_t* out);

// The position at which the curve table reaches `value`.
std::uint16_t reverseLinearInterp16(const sCurveDomain& curve, std::uint16_t value, const std::uint16_t* table);

// out[i] = (sum_j matrix[3i+j] * vector[j] + 32768) >> 16, in 64 bits, the low
// 32 bits stored. The matrix is row-major s15.16.
void evalFixedMatrix(std::int32_t out[3], const std::int32_t matrix[9], const std::int32_t vector[3]);

// Index of the first value of the node that the colour (1, 3 or 4 channels)
// falls on exactly, or -1.
std::int32_t gridNodeIndex(const sInterpParams& params, const std::uint16_t* colour, std::uint32_t channels);

namespace Detail {
// The reciprocal of 65535 as the engine uses it in single precision.
constexpr float kInv65535 = 1.5259022e-05f;
} // namespace Detail

} // namespace CMM
} // namespace Zelvo
