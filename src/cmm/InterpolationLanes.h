// The vector grid kernels, written once over raw lane operations. This file
// is meant to be included more than once (no include guard):
// InterpolationVector.cpp includes it inside one namespace per instruction
// set, after defining there
//   WideRaw  the widest vector's raw operations,
//   HalfRaw  those of 8 lanes, for blocks the wide vector does not fill,
// so that each copy compiles for its own target. A raw set has Vec, kLanes,
// load, store, set16, set32, zero, mullo16, mulhi16 (unsigned), unpacklo16,
// unpackhi16, add16, add32, sub32, bitXor, greater32 (signed), shl32,
// shr32 (logical), sar32 (arithmetic), packs32, bitAnd, bitAndNot (~a & b),
// bitOr, equal32, load32, store32, widen16 (kLanes / 2 values of 16 bits
// into 32-bit lanes), nodes (kLanes / 4 nodes of four values, one load
// each) and spread4 (kLanes / 4 values, each in four 16-bit lanes).
//
// Outputs go through whole vectors, the rest through the scalar kernels;
// every lane computes exactly what the scalar formulas give. Vectors pay off
// only when a table has many outputs: from kMinThree outputs for three
// inputs, from kMinOther for the others. Rows of pixels through a
// three-input grid (TetrahedralRows) put the pixels in the lanes instead.

template <class R>
struct LaneMath : R {
    using Vec = typename R::Vec;

    static Vec broadcast(std::uint32_t v) { return R::set16(static_cast<std::int16_t>(v)); }

    // The 32-bit products of the lanes' u16 values, lanes 0-3 and 4-7 of
    // every 128-bit half.
    static void product(Vec a, Vec b, Vec& low, Vec& high) {
        const Vec lo = R::mullo16(a, b), hi = R::mulhi16(a, b);
        low = R::unpacklo16(lo, hi);
        high = R::unpackhi16(lo, hi);
    }

    // lerp: (l << 16) + h*r - l*r + 32768 lies in [0, 2^32), so wrapping
    // 32-bit lanes hold it exactly; the result is its high half.
    static Vec blendHalf(Vec shifted, Vec hr, Vec lr) {
        return R::add32(R::add32(shifted, R::sub32(hr, lr)), R::set32(32768));
    }
    static Vec lerp(Vec l, Vec h, Vec r) {
        Vec hr0, hr1, lr0, lr1;
        product(h, r, hr0, hr1);
        product(l, r, lr0, lr1);
        const Vec z = R::zero();
        const Vec x0 = blendHalf(R::unpacklo16(z, l), hr0, lr0);
        const Vec x1 = blendHalf(R::unpackhi16(z, l), hr1, lr1);
        // The arithmetic shift sign-extends the high half, so the pack keeps
        // its bits without saturating.
        return R::packs32(R::sar32(x0, 16), R::sar32(x1, 16));
    }

    // trunc((P - N + 32767) / 65535) for P, N in [0, 65535^2]: the
    // magnitude fits 32 bits unsigned, its sign comes from comparing P + 32767
    // with N, and floor(d / 65535) = (d + (d >> 16) + 1) >> 16 for every d
    // up to 65535^2 + 32767.
    static Vec tetraQuotient(Vec p, Vec n) {
        const Vec bias = R::set32(std::int32_t(0x80000000u));
        const Vec pk = R::add32(p, R::set32(32767));
        const Vec negative = R::greater32(R::bitXor(n, bias), R::bitXor(pk, bias));
        const Vec x = R::sub32(pk, n);
        const Vec d = R::sub32(R::bitXor(x, negative), negative);
        const Vec q = R::shr32(R::add32(R::add32(d, R::shr32(d, 16)), R::set32(1)), 16);
        return R::sub32(R::bitXor(q, negative), negative);
    }
    static Vec tetra(Vec c000, Vec v1, Vec v2, Vec c111, Vec ra, Vec w1, Vec w2, Vec w3) {
        Vec a0, a1, b0, b1, c0, c1, n0, n1;
        product(v1, w1, a0, a1);
        product(v2, w2, b0, b1);
        product(c111, w3, c0, c1);
        product(c000, ra, n0, n1);
        const Vec q0 = tetraQuotient(R::add32(R::add32(a0, b0), c0), n0);
        const Vec q1 = tetraQuotient(R::add32(R::add32(a1, b1), c1), n1);
        // The quotients' low halves, added modulo 65536.
        const Vec packed = R::packs32(R::sar32(R::shl32(q0, 16), 16), R::sar32(R::shl32(q1, 16), 16));
        return R::add16(c000, packed);
    }
};

using Lanes = LaneMath<WideRaw>;
using Half = LaneMath<HalfRaw>;

constexpr std::uint32_t kMinThree = 24;
constexpr std::uint32_t kMinOther = 8;

// Weights of a tetrahedron, broadcast: -ra on C000, then the path's steps.
template <class L>
struct TetraWeights {
    typename L::Vec ra, w1, w2, w3;
};

template <class L>
inline TetraWeights<L> tetraWeights(const Detail::TetraPath& t) {
    return {L::broadcast(t.ra), L::broadcast(t.ra - t.rb), L::broadcast(t.rb - t.rc), L::broadcast(t.rc)};
}

template <class L>
inline typename L::Vec tetraBlock(const Detail::TetraPath& t, const TetraWeights<L>& w, const std::uint16_t* g) {
    return L::tetra(L::load(g + t.c000), L::load(g + t.v1), L::load(g + t.v2), L::load(g + t.c111), w.ra, w.w1,
                    w.w2, w.w3);
}

// Runs `block(o)` for every whole vector of L, then of H, and returns the
// first output left over.
template <class L, class H, class Block>
inline std::uint32_t inVectors(std::uint32_t n, Block&& block) {
    std::uint32_t o = 0;
    for (; o + L::kLanes <= n; o += L::kLanes)
        block(L(), o);
    for (; o + H::kLanes <= n; o += H::kLanes)
        block(H(), o);
    return o;
}

struct One {
    static void eval(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                     const std::uint16_t* grid) {
        if (p.outputCount < kMinOther) {
            Detail::interpolate1From(p, in, out, grid, 0);
            return;
        }
        const Detail::Axis x = Detail::axis(in[0], p.domain, p.strides[0]);
        const std::uint32_t rest = inVectors<Lanes, Half>(p.outputCount, [&](auto ops, std::uint32_t o) {
            using V = decltype(ops);
            const std::uint16_t* g = grid + o;
            V::store(out + o, V::lerp(V::load(g + x.lo), V::load(g + x.hi), V::broadcast(x.rest)));
        });
        Detail::interpolate1From(p, in, out, grid, rest);
    }
};

struct Trilinear {
    static void eval(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                     const std::uint16_t* grid) {
        if (p.outputCount < kMinThree) {
            Detail::trilinearFrom(p, in, out, grid, 0);
            return;
        }
        const Detail::Axis x = Detail::axis(in[0], p.domain, p.strides[2]);
        const Detail::Axis y = Detail::axis(in[1], p.domain, p.strides[1]);
        const Detail::Axis z = Detail::axis(in[2], p.domain, p.strides[0]);
        const std::uint32_t rest = inVectors<Lanes, Half>(p.outputCount, [&](auto ops, std::uint32_t o) {
            using V = decltype(ops);
            const std::uint16_t* g = grid + o;
            const typename V::Vec rx = V::broadcast(x.rest), ry = V::broadcast(y.rest), rz = V::broadcast(z.rest);
            const auto a = V::lerp(V::load(g + x.lo + y.lo + z.lo), V::load(g + x.hi + y.lo + z.lo), rx);
            const auto b = V::lerp(V::load(g + x.lo + y.lo + z.hi), V::load(g + x.hi + y.lo + z.hi), rx);
            const auto c = V::lerp(V::load(g + x.lo + y.hi + z.lo), V::load(g + x.hi + y.hi + z.lo), rx);
            const auto d = V::lerp(V::load(g + x.lo + y.hi + z.hi), V::load(g + x.hi + y.hi + z.hi), rx);
            V::store(out + o, V::lerp(V::lerp(a, c, ry), V::lerp(b, d, ry), rz));
        });
        Detail::trilinearFrom(p, in, out, grid, rest);
    }
};

struct Tetrahedral {
    static void eval(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                     const std::uint16_t* grid) {
        if (p.outputCount < kMinThree) {
            Detail::tetrahedralFrom(p, in, out, grid, 0);
            return;
        }
        const Detail::TetraPath t = Detail::tetraPath(Detail::axis(in[0], p.domain, p.strides[2]),
                                                      Detail::axis(in[1], p.domain, p.strides[1]),
                                                      Detail::axis(in[2], p.domain, p.strides[0]));
        const std::uint32_t rest = inVectors<Lanes, Half>(p.outputCount, [&](auto ops, std::uint32_t o) {
            using V = decltype(ops);
            V::store(out + o, tetraBlock<V>(t, tetraWeights<V>(t), grid + o));
        });
        Detail::tetrahedralFrom(p, in, out, grid, rest);
    }
};

// Four to eight inputs: the leading inputs split the grid into sub-grids down
// to three inputs, which are always tetrahedral. Lerping the halves of every
// leading input in turn is the nesting of the scalar kernels (the five-input
// order, input 1 before input 0, included).
// From two leading inputs up each level is a call: inlined, the code would
// double with every input, and one call per four tetrahedra costs little.
template <class V, std::uint32_t Leading>
struct SubGrid {
    __attribute__((noinline)) static typename V::Vec block(const Detail::Axis* axes, const Detail::TetraPath& t,
                                                           const TetraWeights<V>& w, const std::uint16_t* g) {
        const Detail::Axis& a = axes[0];
        return V::lerp(SubGrid<V, Leading - 1>::block(axes + 1, t, w, g + a.lo),
                       SubGrid<V, Leading - 1>::block(axes + 1, t, w, g + a.hi), V::broadcast(a.rest));
    }
};

template <class V>
struct SubGrid<V, 0> {
    static typename V::Vec block(const Detail::Axis*, const Detail::TetraPath& t, const TetraWeights<V>& w,
                                 const std::uint16_t* g) {
        return tetraBlock<V>(t, w, g);
    }
};

template <class V>
struct SubGrid<V, 1> {
    static typename V::Vec block(const Detail::Axis* axes, const Detail::TetraPath& t, const TetraWeights<V>& w,
                                 const std::uint16_t* g) {
        const Detail::Axis& a = axes[0];
        return V::lerp(SubGrid<V, 0>::block(axes + 1, t, w, g + a.lo), SubGrid<V, 0>::block(axes + 1, t, w, g + a.hi),
                       V::broadcast(a.rest));
    }
};

template <std::uint32_t N>
struct Many {
    static void eval(const sInterpParams& p, const std::uint16_t* in, std::uint16_t* out,
                     const std::uint16_t* grid) {
        if (p.outputCount < kMinOther) {
            Detail::subGridFrom(p, in, out, grid, 0);
            return;
        }
        constexpr std::uint32_t kLeading = N - 3;
        Detail::Axis axes[kLeading];
        for (std::uint32_t k = 0; k < kLeading; ++k)
            axes[k] = Detail::axis(in[k], p.domain, p.strides[N - 1 - k]);
        const std::uint16_t* last = in + kLeading;
        const Detail::TetraPath t = Detail::tetraPath(Detail::axis(last[0], p.domain, p.strides[2]),
                                                      Detail::axis(last[1], p.domain, p.strides[1]),
                                                      Detail::axis(last[2], p.domain, p.strides[0]));
        const std::uint32_t rest = inVectors<Lanes, Half>(p.outputCount, [&](auto ops, std::uint32_t o) {
            using V = decltype(ops);
            V::store(out + o, SubGrid<V, kLeading>::block(axes, t, tetraWeights<V>(t), grid + o));
        });
        Detail::subGridFrom(p, in, out, grid, rest);
    }
};

// Rows of pixels through a three-input tetrahedral grid, one pixel per
// lane: each lane has its own tetrahedron and weights, the nodes are
// gathered lane by lane, and the tetrahedral sum runs over the lanes once
// per output. Pixels after the last whole vector take the scalar kernel.
template <class V>
inline void tetraPixels(const sInterpParams& p, const Detail::TetraPath* t, std::uint16_t* out,
                        std::uint32_t stride, const std::uint16_t* grid) {
    constexpr std::uint32_t kLanes = V::kLanes;
    std::uint16_t ra[kLanes], w1[kLanes], w2[kLanes], w3[kLanes];
    for (std::uint32_t l = 0; l < kLanes; ++l) {
        ra[l] = static_cast<std::uint16_t>(t[l].ra);
        w1[l] = static_cast<std::uint16_t>(t[l].ra - t[l].rb);
        w2[l] = static_cast<std::uint16_t>(t[l].rb - t[l].rc);
        w3[l] = static_cast<std::uint16_t>(t[l].rc);
    }
    const typename V::Vec vra = V::load(ra), vw1 = V::load(w1), vw2 = V::load(w2), vw3 = V::load(w3);
    for (std::uint32_t o = 0; o < p.outputCount; ++o) {
        std::uint16_t c000[kLanes], v1[kLanes], v2[kLanes], c111[kLanes], result[kLanes];
        const std::uint16_t* g = grid + o;
        for (std::uint32_t l = 0; l < kLanes; ++l) {
            c000[l] = g[t[l].c000];
            v1[l] = g[t[l].v1];
            v2[l] = g[t[l].v2];
            c111[l] = g[t[l].c111];
        }
        V::store(result, V::tetra(V::load(c000), V::load(v1), V::load(v2), V::load(c111), vra, vw1, vw2, vw3));
        for (std::uint32_t l = 0; l < kLanes; ++l)
            out[std::size_t(l) * stride + o] = result[l];
    }
}

struct TetrahedralRows {
    static void eval(const sInterpParams& p, const std::uint16_t* positions, std::uint32_t count,
                     std::uint16_t* out, std::uint32_t stride, const std::uint16_t* grid) {
        Detail::TetraPath paths[Lanes::kLanes];
        const auto pathsFrom = [&](std::uint32_t first, std::uint32_t n) {
            for (std::uint32_t l = 0; l < n; ++l) {
                const std::uint16_t* in = positions + 3 * std::size_t(first + l);
                paths[l] = Detail::tetraPath(Detail::axis(in[0], p.domain, p.strides[2]),
                                             Detail::axis(in[1], p.domain, p.strides[1]),
                                             Detail::axis(in[2], p.domain, p.strides[0]));
            }
        };
        std::uint32_t i = 0;
        for (; i + Lanes::kLanes <= count; i += Lanes::kLanes) {
            pathsFrom(i, Lanes::kLanes);
            tetraPixels<Lanes>(p, paths, out + std::size_t(i) * stride, stride, grid);
        }
        for (; i + Half::kLanes <= count; i += Half::kLanes) {
            pathsFrom(i, Half::kLanes);
            tetraPixels<Half>(p, paths, out + std::size_t(i) * stride, stride, grid);
        }
        for (; i < count; ++i)
            Detail::tetrahedralFrom(p, positions + 3 * std::size_t(i), out + std::size_t(i) * stride, grid, 0);
    }
};

// Rows of pixels through a node grid (sNodeGrid), the pixels in the lanes.
// For kLanes / 2 pixels at a time, in 32-bit lanes: the positions, the
// lower node and the steps to the upper ones, and the tetrahedron as the
// rests sorted by three exchanges with their steps. A tie may order two
// axes either way; the node between them then weighs 0, so the sum is the
// same. Then for kLanes / 4 pixels at a time the four nodes of each, all
// four values of a node by one load, through the tetrahedral sum.
struct TetrahedralNodeRows {
    using V = Lanes;
    using Vec = typename V::Vec;
    static constexpr std::uint32_t kWide = V::kLanes / 2;    // pixels per 32-bit lane vector
    static constexpr std::uint32_t kNarrow = V::kLanes / 4;  // pixels per node vector
    static constexpr std::uint32_t kBlock = 64;

    struct Paths {
        std::uint32_t c000[kBlock], v1[kBlock], v2[kBlock], c111[kBlock], lower[kBlock];
        std::uint32_t ra[kBlock], w1[kBlock], w2[kBlock], w3[kBlock];
    };

    static Vec pick(Vec mask, Vec a, Vec b) { return V::bitOr(V::bitAnd(mask, a), V::bitAndNot(mask, b)); }
    // Products of 32-bit lanes whose values are below 65536.
    static Vec product32(Vec a, Vec b) { return V::bitOr(V::mullo16(a, b), V::shl32(V::mulhi16(a, b), 16)); }
    // Descending by rest, the steps along.
    static void exchange(Vec& ra, Vec& sa, Vec& rb, Vec& sb) {
        const Vec swap = V::greater32(rb, ra);
        const Vec r = pick(swap, rb, ra), s = pick(swap, sb, sa);
        rb = pick(swap, ra, rb);
        sb = pick(swap, sa, sb);
        ra = r;
        sa = s;
    }

    // Detail::axis in node units: the cell, the rest and the step to the
    // upper node (none for an input of 65535).
    static void axis(Vec v, Vec domain, std::uint32_t step, Vec& cell, Vec& rest, Vec& up) {
        const Vec scaled = product32(v, domain);
        const Vec t = V::add32(scaled, V::set32(32767));
        const Vec quotient = V::shr32(V::add32(V::add32(t, V::shr32(t, 16)), V::set32(1)), 16);
        const Vec f = V::add32(scaled, quotient);
        cell = V::shr32(f, 16);
        rest = V::bitAnd(f, V::set32(0xFFFF));
        up = V::bitAndNot(V::equal32(v, V::set32(65535)), V::set32(std::int32_t(step)));
    }

    // The lower nodes go to `lower` (kWide of them), the rest to `out` at `at`.
    static void paths(const sNodeGrid& g, const std::uint16_t* x, const std::uint16_t* y, const std::uint16_t* z,
                      Paths& out, std::uint32_t at, std::uint32_t* lower) {
        const std::uint32_t points = g.params.gridPoints;
        const Vec domain = V::set32(std::int32_t(g.params.domain)), side = V::set32(std::int32_t(points));
        Vec cx, cy, cz, rx, ry, rz, sx, sy, sz;
        axis(V::widen16(x), domain, points * points, cx, rx, sx);
        axis(V::widen16(y), domain, points, cy, ry, sy);
        axis(V::widen16(z), domain, 1, cz, rz, sz);
        const Vec c000 = V::add32(product32(V::add32(product32(cx, side), cy), side), cz);
        const Vec onNode = V::equal32(V::bitOr(V::bitOr(rx, ry), rz), V::zero());
        V::store32(lower, V::bitOr(c000, V::bitAnd(onNode, V::set32(std::int32_t(kOnNode)))));
        exchange(rx, sx, ry, sy);
        exchange(ry, sy, rz, sz);
        exchange(rx, sx, ry, sy);
        const Vec v1 = V::add32(c000, sx), v2 = V::add32(v1, sy);
        V::store32(out.c000 + at, c000);
        V::store32(out.v1 + at, v1);
        V::store32(out.v2 + at, v2);
        V::store32(out.c111 + at, V::add32(v2, sz));
        V::store32(out.ra + at, rx);
        V::store32(out.w1 + at, V::sub32(rx, ry));
        V::store32(out.w2 + at, V::sub32(ry, rz));
        V::store32(out.w3 + at, rz);
    }

    static Vec sums(const std::uint16_t* nodes, const Paths& t, std::uint32_t at) {
        return V::tetra(V::nodes(nodes, t.c000 + at), V::nodes(nodes, t.v1 + at), V::nodes(nodes, t.v2 + at),
                        V::nodes(nodes, t.c111 + at), V::spread4(t.ra + at), V::spread4(t.w1 + at),
                        V::spread4(t.w2 + at), V::spread4(t.w3 + at));
    }

    static void eval(const sNodeGrid& g, const std::uint16_t* const planes[3], std::uint32_t count,
                     std::uint16_t* out, std::uint32_t* lower) {
        Paths t;
        const std::uint16_t* nodes = g.nodes.data();
        for (std::uint32_t first = 0; first < count; first += kBlock) {
            const std::uint32_t n = count - first < kBlock ? count - first : kBlock;
            const std::uint16_t* x = planes[0] + first;
            const std::uint16_t* y = planes[1] + first;
            const std::uint16_t* z = planes[2] + first;
            // Whole vectors store their lower nodes straight into `lower`.
            std::uint32_t i = 0;
            for (; i + kWide <= n; i += kWide)
                paths(g, x + i, y + i, z + i, t, i, lower ? lower + first + i : t.lower + i);
            if (i < n) {
                // The last pixels and zeros after them, whose paths are
                // computed and not used.
                std::uint16_t rest[3][kWide] = {};
                for (std::uint32_t k = i; k < n; ++k) {
                    rest[0][k - i] = x[k];
                    rest[1][k - i] = y[k];
                    rest[2][k - i] = z[k];
                }
                paths(g, rest[0], rest[1], rest[2], t, i, t.lower + i);
                if (lower)
                    for (std::uint32_t k = i; k < n; ++k)
                        lower[first + k] = t.lower[k];
            }
            std::uint16_t* o = out + 4 * std::size_t(first);
            for (i = 0; i + kNarrow <= n; i += kNarrow)
                V::store(o + 4 * i, sums(nodes, t, i));
            if (i < n) {
                std::uint16_t last[4 * kNarrow];
                V::store(last, sums(nodes, t, i));
                for (std::uint32_t k = 0; k < 4 * (n - i); ++k)
                    o[4 * i + k] = last[k];
            }
        }
    }
};

const sInterpKernels kKernels = {
    &sInterpParams::interpolateWith<One>,     &sInterpParams::interpolateWith<Trilinear>,
    &sInterpParams::interpolateWith<Tetrahedral>, &sInterpParams::interpolateWith<Many<4>>,
    &sInterpParams::interpolateWith<Many<5>>, &sInterpParams::interpolateWith<Many<6>>,
    &sInterpParams::interpolateWith<Many<7>>, &sInterpParams::interpolateWith<Many<8>>,
    &TetrahedralRows::eval,                   &TetrahedralNodeRows::eval,
};
