#pragma once
// The fixed-point steps shared by the scalar grid kernels (Interpolation.cpp)
// and their vector variants (InterpolationVector.cpp): positions, the linear
// blend, the cells of one grid input and the choice of tetrahedron. Internal
// to the engine.

#include "cmm/Interpolation.h"

#include <cstdint>

namespace Zelvo {
namespace CMM {
namespace Detail {

struct Position {
    std::uint32_t cell;
    std::uint32_t rest;
};

// 64-bit intermediates keep every domain up to 65535 exact.
inline Position position(std::uint16_t p, std::uint32_t domain) {
    const std::uint64_t v = std::uint64_t(p) * domain;
    const std::uint64_t f = v + (v + 32767u) / 65535u;
    return {std::uint32_t(f >> 16), std::uint32_t(f & 0xFFFFu)};
}

inline std::uint16_t lerp(int l, int h, std::uint32_t r) {
    const std::int64_t d = std::int64_t(h - l) * std::int64_t(r) + 32768;
    // An arithmetic shift is the floor of the division.
    return static_cast<std::uint16_t>(l + static_cast<int>(d >> 16));
}

// The curve table of domain + 1 entries read at value (linearInterp16).
inline std::uint16_t curveAt(std::uint32_t domain, std::uint16_t value, const std::uint16_t* table) {
    // A table of one entry has no second entry to blend with.
    if (value == 0xFFFFu || domain == 0)
        return table[domain];
    const Position p = position(value, domain);
    return lerp(table[p.cell], table[p.cell + 1], p.rest);
}

// evalFixedMatrix, inline for the per-pixel stages.
inline void fixedMatrix(std::int32_t out[3], const std::int32_t matrix[9], const std::int32_t vector[3]) {
    for (int i = 0; i < 3; ++i) {
        // Wrapping 64-bit sum: the stored bits 16 to 47 are those of the exact
        // sum, and the shift's sign fill never reaches them.
        std::uint64_t sum = 0x8000;
        for (int j = 0; j < 3; ++j)
            sum += static_cast<std::uint64_t>(std::int64_t(matrix[3 * i + j]) * vector[j]);
        out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum >> 16));
    }
}

// Lower and upper node offset and rest of one grid input.
struct Axis {
    std::uint32_t lo;
    std::uint32_t hi;
    std::uint32_t rest;
};

inline Axis axis(std::uint16_t in, std::uint32_t domain, std::uint32_t stride) {
    const Position p = position(in, domain);
    const std::uint32_t lo = p.cell * stride;
    return {lo, in == 0xFFFFu ? lo : lo + stride, p.rest};
}

// The six tetrahedra, in the order their conditions are tried.
enum class Tetra { XYZ, XZY, ZXY, YXZ, YZX, ZYX };

inline Tetra whichTetra(std::uint32_t rx, std::uint32_t ry, std::uint32_t rz) {
    if (rx >= ry && ry >= rz) return Tetra::XYZ;
    if (rx >= rz && rz >= ry) return Tetra::XZY;
    if (rz >= rx && rx >= ry) return Tetra::ZXY;
    if (ry >= rx && rx >= rz) return Tetra::YXZ;
    if (ry >= rz && rz >= rx) return Tetra::YZX;
    return Tetra::ZYX;  // rz >= ry >= rx: the only order left
}

// One tetrahedron as the path C000 -> v1 -> v2 -> C111 with the rests in
// descending order ra >= rb >= rc. The tetrahedral sum's Rest telescopes to
//   C000 * -ra + v1 * (ra - rb) + v2 * (rb - rc) + C111 * rc,
// a difference of two non-negative sums that each stay below 65535 * ra, so
// lanes of 32 bits hold them exactly.
struct TetraPath {
    std::uint32_t c000, v1, v2, c111;  // node offsets
    std::uint32_t ra, rb, rc;
};

inline TetraPath tetraPath(const Axis& x, const Axis& y, const Axis& z) {
    const std::uint32_t c000 = x.lo + y.lo + z.lo;
    const std::uint32_t c111 = x.hi + y.hi + z.hi;
    switch (whichTetra(x.rest, y.rest, z.rest)) {
    case Tetra::XYZ: return {c000, x.hi + y.lo + z.lo, x.hi + y.hi + z.lo, c111, x.rest, y.rest, z.rest};
    case Tetra::XZY: return {c000, x.hi + y.lo + z.lo, x.hi + y.lo + z.hi, c111, x.rest, z.rest, y.rest};
    case Tetra::ZXY: return {c000, x.lo + y.lo + z.hi, x.hi + y.lo + z.hi, c111, z.rest, x.rest, y.rest};
    case Tetra::YXZ: return {c000, x.lo + y.hi + z.lo, x.hi + y.hi + z.lo, c111, y.rest, x.rest, z.rest};
    case Tetra::YZX: return {c000, x.lo + y.hi + z.lo, x.lo + y.hi + z.hi, c111, y.rest, z.rest, x.rest};
    case Tetra::ZYX: break;
    }
    return {c000, x.lo + y.lo + z.hi, x.lo + y.hi + z.hi, c111, z.rest, y.rest, x.rest};
}

// The scalar kernels on the outputs from `first` to the record's output
// count: the vector kernels hand them what is left after their last full
// vector.
void interpolate1From(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                      const std::uint16_t* grid, std::uint32_t first);
void trilinearFrom(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid,
                   std::uint32_t first);
void tetrahedralFrom(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                     const std::uint16_t* grid, std::uint32_t first);
// Four to eight inputs, as the record says.
void subGridFrom(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid,
                 std::uint32_t first);

// The vector kernel sets, or null where this build has none.
const sInterpKernels* sse2InterpKernels();
const sInterpKernels* avx2InterpKernels();

} // namespace Detail
} // namespace CMM
} // namespace Zelvo
