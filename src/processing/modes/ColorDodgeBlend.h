#pragma once
// The colour dodge blend: B = min(1, cb / (1 - cs)) where cs < 1, 1 where
// cs >= 1 over a backdrop that is not black, 0 over a black one; the tests
// are made on the premultiplied values.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncColorDodge {
    // Three forms: the dodge where a2' > p2 (so cs < 1 and a2' > 0), the
    // black backdrop where p1 == 0, the full dodge elsewhere. The loop tests
    // the dodge first, keeps a NaN quotient in its bound min(1, q) and adds
    // its +0.0 steps; the kernels test the black backdrop first and bound by
    // min(q, 1), which takes 1 for a NaN quotient. A lane of another form
    // never keeps the quotient (at cs = 1 it divides by 0), and four lanes
    // without a dodging lane are not divided.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const V s = Blend::sourceOver<P>(a1, a2, p1, p2, one);
        const auto dodges = Kit::less(p2, a2);
        const auto black = Kit::equal(p1, zero);
        if constexpr (P == Blend::Path::Loop) {
            const V m = Kit::min(one, Kit::quotientWhere(dodges, cb, one - cs, one));
            const V dodged = s + (((a2 * a1) * m) + zero);
            const V dark = ((one - a1) * p2) + zero;
            const V full = ((a1 * a2) + zero) + s;
            return Kit::select(dodges, dodged, Kit::select(black, dark, full));
        } else {
            const V q = Kit::quotientWhere(Kit::maskAnd(dodges, Kit::maskNot(black)), cb, one - cs, one);
            const V b = Kit::select(dodges, Kit::min(q, one), one);
            return Kit::select(black, (one - a1) * p2, s + (a1 * a2) * b);
        }
    }
};

ZELVO_COMBINER_MODE(color_dodge, internalFuncColorDodge, ColorDodgeFn, colorDodgeRows, colorDodgeRowsImpl,
                    colorDodgeRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
