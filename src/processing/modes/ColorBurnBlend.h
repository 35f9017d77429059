#pragma once
// The colour burn blend: B = 1 - min(1, (1 - cb) / cs) where the layer's
// premultiplied colour p2 is not 0; where it is, 1 over a white backdrop
// (p1 == a1) and 0 otherwise.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncColorBurn {
    // u = (1 - cb) / cs is a true division by the straight layer colour; its
    // bound m keeps a NaN u in the loop (min(1, u)) and gives 1 in the
    // kernels (min(u, 1)). The zero-layer lanes (p2 == 0, ordered) take
    // t = (1 - a2') * p1 plus a1 * a2' over a white backdrop; the kernels add
    // +0 to t elsewhere. They never keep u (at cs = 0 it divides by 0), and
    // four zero-layer lanes are not divided.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const V p = a1 * a2;
        const V t = (one - a2) * p1;
        const auto white = Kit::equal(p1, a1);
        const auto zeroLayer = Kit::equal(p2, zero);
        const V u = Kit::quotientWhere(Kit::maskNot(zeroLayer), one - cb, cs, one);
        V z, m;
        if constexpr (P == Blend::Path::Loop) {
            z = Kit::select(white, t + p, t);
            m = Kit::min(one, u);
        } else {
            z = Kit::select(white, p, zero) + t;
            m = Kit::min(u, one);
        }
        return Kit::select(zeroLayer, z, (Blend::sourceOver<P>(a1, a2, p1, p2, one) + p) - m * p);
    }
};

ZELVO_COMBINER_MODE(color_burn, internalFuncColorBurn, ColorBurnFn, colorBurnRows, colorBurnRowsImpl,
                    colorBurnRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
