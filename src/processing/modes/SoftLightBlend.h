#pragma once
// The soft light blend: B = cb - (1 - 2 cs) cb (1 - cb) where cs <= 1/2,
// else cb + (2 cs - 1) (D(cb) - cb), D(cb) = ((16 cb - 12) cb + 4) cb where
// cb <= 1/4 and sqrt(cb) above. The tests run on premultiplied values (2 p2
// against a2', 4 p1 against a1), so no alpha divides. The combine functions
// run it on stored CMYK inks as they are.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncSoftLight {
    // d = a1 * (2 p2 - a2'), e = d * cb; the term is (1 - cb) * e (darken),
    // ((cb - 1) * (16 cb + 4) + 7) * e (polynomial) or (sqrt(cb) - cb) * d
    // (a correctly rounded square root); co = source-over + ((a2' * p1) +
    // term). The loop takes the darken branch where a2' >= 2 p2 and the
    // polynomial one where a1 >= 4 p1; the kernels only where 2 p2 - a2' < 0
    // and 4 p1 < a1. At those ties the branches agree up to the last bits.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V&, const V& p1, const V& p2, const V& one) {
        const V twice = p2 + p2;
        const V u = twice - a2;
        const V d = a1 * u;
        const V e = d * cb;
        const V zero = Kit::lanesOf(one, 0.0f), minusOne = Kit::lanesOf(one, -1.0f);
        const V four = Kit::lanesOf(one, 4.0f), seven = Kit::lanesOf(one, 7.0f);
        const V sixteen = Kit::lanesOf(one, 16.0f);
        const V quad = p1 * four;
        const V root = (Kit::sqrt(cb) - cb) * d;
        const V poly = (((cb + minusOne) * ((cb * sixteen) + four)) + seven) * e;
        const V dark = (one - cb) * e;
        V term;
        if constexpr (P == Blend::Path::Loop)
            term = Kit::select(Kit::greaterEqual(a2, twice), dark,
                               Kit::select(Kit::greaterEqual(a1, quad), poly, root));
        else
            term = Kit::select(Kit::less(u, zero), dark, Kit::select(Kit::less(quad, a1), poly, root));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + ((a2 * p1) + term);
    }
};

ZELVO_COMBINER_MODE(soft_light, internalFuncSoftLight, SoftLightFn, softLightRows, softLightRowsImpl,
                    softLightRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
