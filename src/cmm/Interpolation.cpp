#include "cmm/Interpolation.h"

#include "cmm/CMMLogging.h"
#include "cmm/InterpolationCore.h"
#include "cmm/Rounding.h"
#include "base/CpuFeatures.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;

using Detail::Axis;
using Detail::Position;
using Detail::Tetra;
using Detail::axis;
using Detail::lerp;
using Detail::position;
using Detail::whichTetra;

// The sub-grid kernels hold this many outputs of each sub-grid at a time.
constexpr u32 kBlock = 16;

void interp1Core(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    const Axis x = axis(in[0], p.domain, p.strides[0]);
    for (u32 o = 0; o < n; ++o)
        out[o] = lerp(grid[x.lo + o], grid[x.hi + o], x.rest);
}

void trilinearCore(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    const Axis x = axis(in[0], p.domain, p.strides[2]);
    const Axis y = axis(in[1], p.domain, p.strides[1]);
    const Axis z = axis(in[2], p.domain, p.strides[0]);
    for (u32 o = 0; o < n; ++o) {
        const u16* g = grid + o;
        const u16 a = lerp(g[x.lo + y.lo + z.lo], g[x.hi + y.lo + z.lo], x.rest);
        const u16 b = lerp(g[x.lo + y.lo + z.hi], g[x.hi + y.lo + z.hi], x.rest);
        const u16 c = lerp(g[x.lo + y.hi + z.lo], g[x.hi + y.hi + z.lo], x.rest);
        const u16 d = lerp(g[x.lo + y.hi + z.hi], g[x.hi + y.hi + z.hi], x.rest);
        const u16 e = lerp(a, c, y.rest);
        const u16 f = lerp(b, d, y.rest);
        out[o] = lerp(e, f, z.rest);
    }
}

void tetrahedralCore(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    const Axis x = axis(in[0], p.domain, p.strides[2]);
    const Axis y = axis(in[1], p.domain, p.strides[1]);
    const Axis z = axis(in[2], p.domain, p.strides[0]);
    const Tetra t = whichTetra(x.rest, y.rest, z.rest);
    for (u32 o = 0; o < n; ++o) {
        const u16* g = grid + o;
        const int c000 = g[x.lo + y.lo + z.lo];
        const int c111 = g[x.hi + y.hi + z.hi];
        int c1 = 0, c2 = 0, c3 = 0;
        switch (t) {
        case Tetra::XYZ: {
            const int c100 = g[x.hi + y.lo + z.lo], c110 = g[x.hi + y.hi + z.lo];
            c1 = c100 - c000; c2 = c110 - c100; c3 = c111 - c110;
            break;
        }
        case Tetra::XZY: {
            const int c100 = g[x.hi + y.lo + z.lo], c101 = g[x.hi + y.lo + z.hi];
            c1 = c100 - c000; c2 = c111 - c101; c3 = c101 - c100;
            break;
        }
        case Tetra::ZXY: {
            const int c001 = g[x.lo + y.lo + z.hi], c101 = g[x.hi + y.lo + z.hi];
            c1 = c101 - c001; c2 = c111 - c101; c3 = c001 - c000;
            break;
        }
        case Tetra::YXZ: {
            const int c010 = g[x.lo + y.hi + z.lo], c110 = g[x.hi + y.hi + z.lo];
            c1 = c110 - c010; c2 = c010 - c000; c3 = c111 - c110;
            break;
        }
        case Tetra::YZX: {
            const int c010 = g[x.lo + y.hi + z.lo], c011 = g[x.lo + y.hi + z.hi];
            c1 = c111 - c011; c2 = c010 - c000; c3 = c011 - c010;
            break;
        }
        case Tetra::ZYX: {
            const int c001 = g[x.lo + y.lo + z.hi], c011 = g[x.lo + y.hi + z.hi];
            c1 = c111 - c011; c2 = c011 - c001; c3 = c001 - c000;
            break;
        }
        }
        const i64 rest = i64(c1) * x.rest + i64(c2) * y.rest + i64(c3) * z.rest;
        // Integer division truncates toward zero, as the sum requires.
        out[o] = static_cast<u16>(c000 + static_cast<int>((rest + 32767) / 65535));
    }
}

// Grids of four and more inputs: the leading input (or two) pick sub-grids
// that a smaller kernel evaluates; n <= kBlock outputs per call.
template <u32 N>
void subGridCore(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n);

template <>
void subGridCore<4>(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    const Axis a0 = axis(in[0], p.domain, p.strides[3]);
    u16 a[kBlock], b[kBlock];
    tetrahedralCore(p, in + 1, a, grid + a0.lo, n);
    tetrahedralCore(p, in + 1, b, grid + a0.hi, n);
    for (u32 o = 0; o < n; ++o)
        out[o] = lerp(a[o], b[o], a0.rest);
}

template <>
void subGridCore<5>(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    const Axis a0 = axis(in[0], p.domain, p.strides[4]);
    const Axis a1 = axis(in[1], p.domain, p.strides[3]);
    u16 t00[kBlock], t01[kBlock], t10[kBlock], t11[kBlock];
    tetrahedralCore(p, in + 2, t00, grid + a0.lo + a1.lo, n);
    tetrahedralCore(p, in + 2, t01, grid + a0.lo + a1.hi, n);
    tetrahedralCore(p, in + 2, t10, grid + a0.hi + a1.lo, n);
    tetrahedralCore(p, in + 2, t11, grid + a0.hi + a1.hi, n);
    for (u32 o = 0; o < n; ++o) {
        const u16 lower = lerp(t00[o], t01[o], a1.rest);
        const u16 upper = lerp(t10[o], t11[o], a1.rest);
        out[o] = lerp(lower, upper, a0.rest);
    }
}

template <u32 N>
void subGridCore(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 n) {
    static_assert(N >= 6 && N <= 8, "six to eight inputs");
    const Axis a0 = axis(in[0], p.domain, p.strides[N - 1]);
    u16 a[kBlock], b[kBlock];
    subGridCore<N - 1>(p, in + 1, a, grid + a0.lo, n);
    subGridCore<N - 1>(p, in + 1, b, grid + a0.hi, n);
    for (u32 o = 0; o < n; ++o)
        out[o] = lerp(a[o], b[o], a0.rest);
}

// The sub-grid kernels keep their partial results on the stack, so the
// outputs go through in blocks; a node's values are contiguous, so a block is
// the same grid walked from an offset.
template <u32 N>
void inBlocks(const sInterpParams& p, const u16* in, u16* out, const u16* grid) {
    for (u32 o = 0; o < p.outputCount; o += kBlock)
        subGridCore<N>(p, in, out + o, grid + o, std::min(kBlock, p.outputCount - o));
}

void tetrahedralRows(const sInterpParams& p, const u16* positions, u32 count, u16* out, u32 outStride,
                     const u16* grid) {
    for (u32 i = 0; i < count; ++i)
        tetrahedralCore(p, positions + 3 * i, out + std::size_t(i) * outStride, grid, p.outputCount);
}

void tetrahedralNodeRows(const sNodeGrid& grid, const u16* const planes[3], u32 count, u16* out, u32* lower) {
    const sInterpParams& p = grid.params;
    for (u32 i = 0; i < count; ++i) {
        const u16 in[3] = {planes[0][i], planes[1][i], planes[2][i]};
        tetrahedralCore(p, in, out + 4 * std::size_t(i), grid.nodes.data(), 4);
        if (lower) {
            const Position x = position(in[0], p.domain), y = position(in[1], p.domain), z = position(in[2], p.domain);
            const u32 node = (x.cell * p.gridPoints + y.cell) * p.gridPoints + z.cell;
            lower[i] = node | ((x.rest | y.rest | z.rest) == 0 ? kOnNode : 0u);
        }
    }
}

const sInterpKernels kScalarKernels = {
    &sInterpParams::interpolate1, &sInterpParams::interpolateTrilinear, &sInterpParams::interpolateTetrahedral,
    &sInterpParams::interpolate4, &sInterpParams::interpolate5,         &sInterpParams::interpolate6,
    &sInterpParams::interpolate7, &sInterpParams::interpolate8,         &tetrahedralRows,
    &tetrahedralNodeRows,
};

} // namespace

void sInterpParams::set(u32 points, u32 inputs, u32 outputs, bool tetra) {
    gridPoints = points;
    inputCount = inputs;
    outputCount = outputs;
    domain = points ? points - 1 : 0;
    u32 stride = outputs;
    for (int k = 0; k < kMaxInputs; ++k) {
        strides[k] = stride;
        stride *= points;
    }
    tetrahedral = tetra;
}

void sInterpParams::swap(sInterpParams& other) {
    std::swap(*this, other);
}

void sInterpParams::interpolate1(const u16* in, u16* out, const u16* grid) const {
    interp1Core(*this, in, out, grid, outputCount);
}
void sInterpParams::interpolateTrilinear(const u16* in, u16* out, const u16* grid) const {
    trilinearCore(*this, in, out, grid, outputCount);
}
void sInterpParams::interpolateTetrahedral(const u16* in, u16* out, const u16* grid) const {
    tetrahedralCore(*this, in, out, grid, outputCount);
}
void sInterpParams::interpolate4(const u16* in, u16* out, const u16* grid) const { inBlocks<4>(*this, in, out, grid); }
void sInterpParams::interpolate5(const u16* in, u16* out, const u16* grid) const { inBlocks<5>(*this, in, out, grid); }
void sInterpParams::interpolate6(const u16* in, u16* out, const u16* grid) const { inBlocks<6>(*this, in, out, grid); }
void sInterpParams::interpolate7(const u16* in, u16* out, const u16* grid) const { inBlocks<7>(*this, in, out, grid); }
void sInterpParams::interpolate8(const u16* in, u16* out, const u16* grid) const { inBlocks<8>(*this, in, out, grid); }

void sNodeGrid::layOut(const sInterpParams& grid, const u16* values, std::size_t valueCount) {
    clear();
    const u32 points = grid.gridPoints;
    if (grid.inputCount != 3 || grid.outputCount < 1 || grid.outputCount > 4 || points < 2 || points > 255)
        return;
    const std::size_t count = std::size_t(points) * points * points;
    if (!values || valueCount < count * grid.outputCount)
        return;
    params.set(points, 3, 4, true);
    outputCount = grid.outputCount;
    nodes.assign(count * 4, 0);
    for (std::size_t n = 0; n < count; ++n)
        for (u32 o = 0; o < outputCount; ++o)
            nodes[4 * n + o] = values[n * outputCount + o];
}

void sNodeGrid::clear() {
    params.clear();
    outputCount = 0;
    nodes.clear();
}

void sNodeGrid::swap(sNodeGrid& other) {
    params.swap(other.params);
    std::swap(outputCount, other.outputCount);
    nodes.swap(other.nodes);
}

const sInterpKernels& scalarInterpKernels() {
    return kScalarKernels;
}

const sInterpKernels& activeInterpKernels() {
    namespace Kit = DataStorage::Kit;
    // A set this build lacks is null and stands aside for the next one.
    static const Kit::KernelChoice<const sInterpKernels*> choice{
        {Detail::avx2InterpKernels() ? Kit::kAvx2 : ~0u, Detail::avx2InterpKernels()},
        {Detail::sse2InterpKernels() ? Kit::kSse2 : ~0u, Detail::sse2InterpKernels()},
        {0, &kScalarKernels}};
    return *choice.get();
}

namespace Detail {

void interpolate1From(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 first) {
    interp1Core(p, in, out + first, grid + first, p.outputCount - first);
}
void trilinearFrom(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 first) {
    trilinearCore(p, in, out + first, grid + first, p.outputCount - first);
}
void tetrahedralFrom(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 first) {
    tetrahedralCore(p, in, out + first, grid + first, p.outputCount - first);
}
void subGridFrom(const sInterpParams& p, const u16* in, u16* out, const u16* grid, u32 first) {
    for (u32 o = first; o < p.outputCount; o += kBlock) {
        const u32 n = std::min(kBlock, p.outputCount - o);
        switch (p.inputCount) {
        case 4: subGridCore<4>(p, in, out + o, grid + o, n); break;
        case 5: subGridCore<5>(p, in, out + o, grid + o, n); break;
        case 6: subGridCore<6>(p, in, out + o, grid + o, n); break;
        case 7: subGridCore<7>(p, in, out + o, grid + o, n); break;
        case 8: subGridCore<8>(p, in, out + o, grid + o, n); break;
        default: return;
        }
    }
}

} // namespace Detail

sInterpParams::KernelFn chooseRestoration(const sInterpParams& params) {
    const sInterpKernels& k = activeInterpKernels();
    switch (params.inputCount) {
    case 1: return k.one;
    case 3: return params.tetrahedral ? k.tetrahedral : k.trilinear;
    case 4: return k.four;
    case 5: return k.five;
    case 6: return k.six;
    case 7: return k.seven;
    case 8: return k.eight;
    default:
        qFatal("Unsupported restoration (%d channels)\n", int(params.inputCount));
        return nullptr;
    }
}

u16 linearInterp16(const sCurveDomain& curve, u16 value, const u16* table) {
    return Detail::curveAt(curve.domain, value, table);
}

void linearInterp16(const sCurveDomain& curve, u16 value, const u16* table, u32* out) {
    *out = linearInterp16(curve, value, table);
}

u16 reverseLinearInterp16(const sCurveDomain& curve, u16 value, const u16* table) {
    const u32 d = curve.domain;

    u32 zeros = 0;
    if (table[0] == 0)
        while (zeros < d && table[zeros] == 0)
            ++zeros;
    if (value == 0 && zeros == 0)
        return 0;
    u32 poles = 0;
    while (poles < d && table[d - poles] == 0xFFFFu)
        ++poles;

    i64 l = 1, r = 65536;
    if (zeros > 1 || poles > 1) {
        if (value == 0)
            return 0;
        // zeros, poles >= 2 imply d >= 2.
        if (zeros >= 2)
            l = i64(u64(zeros - 1) * 65535u / d) - 1;
        if (poles >= 2)
            r = i64(u64(d - poles) * 65535u / d) + 1;
    }

    i64 x = 0;
    while (r > l) {
        x = (l + r) / 2;
        const u16 probe = static_cast<u16>(x - 1);
        const u16 found = probe == 0xFFFFu ? table[d] : linearInterp16(curve, probe, table);
        if (found == value)
            return probe;
        if (found > value)
            r = x - 1;
        else
            l = x + 1;
    }

    // Not hit exactly: solve the straight line through the two entries around
    // the last probe. x <= 65535 here, so both cells lie within the table.
    const i64 xp = std::max<i64>(x, 1);
    const float v = float(xp - 1) * Detail::kInv65535 * float(d);
    const float cell0 = std::floor(v);
    const float cell1 = std::ceil(v);
    if (cell0 == cell1)
        return static_cast<u16>(xp);
    const float y0 = table[u32(cell0)];
    const float y1 = table[u32(cell1)];
    const float x0 = 65535.0f * cell0 / float(d);
    const float x1 = 65535.0f * cell1 / float(d);
    const float a = (y1 - y0) / (x1 - x0);
    if (std::fabs(a) < 0.01f)
        return static_cast<u16>(xp);
    const float b = y0 - a * x0;
    const float f = (float(value) - b) / a;
    return Detail::roundToU16(f);
}

void evalFixedMatrix(std::int32_t out[3], const std::int32_t matrix[9], const std::int32_t vector[3]) {
    Detail::fixedMatrix(out, matrix, vector);
}

std::int32_t gridNodeIndex(const sInterpParams& params, const u16* colour, u32 channels) {
    if (channels != 1 && channels != 3 && channels != 4) {
        qCCritical(lcCMM(), "(internal) %u Channels are not supported on PatchLUT\n", channels);
        return -1;
    }
    const float s = float(params.domain) * Detail::kInv65535;
    i64 node[4] = {};
    for (u32 c = 0; c < channels; ++c) {
        const float p = float(colour[c]) * s;
        const float x = std::trunc(p);
        if (p - x != 0.0f)
            return -1;
        node[c] = i64(x);
    }
    // The last channel is the fastest-varying input.
    i64 index = 0;
    for (u32 c = 0; c < channels; ++c)
        index += node[c] * i64(params.strides[channels - 1 - c]);
    return static_cast<std::int32_t>(index);
}

} // namespace CMM
} // namespace Zelvo
