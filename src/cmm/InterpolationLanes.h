// The vector grid kernels, written once over raw lane operations. This file
// is meant to be included more than once (no include guard):
// InterpolationVector.cpp includes it inside one namespace per instruction
// set, after defining there
//   WideRaw  the widest vector's raw operations,
//   HalfRaw  those of 8 lanes, for blocks the wide vector does not fill,
// so that each copy compiles for its own target. A raw set has Vec, kLanes,
// load, store, set16, set32, zero, mullo16, mulhi16 (unsigned), unpacklo16,
// unpackhi16, add16, add32, sub32, bitXor, greater32 (signed), shl32,
// shr32 (logical), sar32 (arithmetic) and packs32.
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
template <class V, std::uint32_t Leading>
struct SubGrid {
    static typename V::Vec block(const Detail::Axis* axes, const Detail::TetraPath& t, const TetraWeights<V>& w,
                                 const std::uint16_t* g) {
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

const sInterpKernels kKernels = {
    &sInterpParams::interpolateWith<One>,     &sInterpParams::interpolateWith<Trilinear>,
    &sInterpParams::interpolateWith<Tetrahedral>, &sInterpParams::interpolateWith<Many<4>>,
    &sInterpParams::interpolateWith<Many<5>>, &sInterpParams::interpolateWith<Many<6>>,
    &sInterpParams::interpolateWith<Many<7>>, &sInterpParams::interpolateWith<Many<8>>,
    &TetrahedralRows::eval,
};
