#pragma once
// The two forms of overlay and hard light, one term decided by one colour:
// where the deciding colour is at most one half the multiply form
// 2 * p1 * p2, else the screen form a1 * a2' - 2 * (a1 - p1) * (a2' - p2),
// added to source-over. Overlay decides by the backdrop (a1 against 2 * p1),
// hard light by the layer (a2' against 2 * p2).
//
// The loop takes the multiply form where a >= 2 * p and doubles the product
// p1 * p2; the kernels take it only where 2 * p < a strictly and multiply
// the doubled deciding colour by the other one. At the tie both forms are a
// * p_other in exact arithmetic; in single precision they can differ in the
// last bit, and each path keeps its own.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template <bool kByLayer>
struct ContrastForms {
    template <Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        const V& a = kByLayer ? a2 : a1;
        const V& p = kByLayer ? p2 : p1;
        const V& other = kByLayer ? p1 : p2;
        const V doubled = p + p;
        const V d = (a2 - p2) * (a1 - p1);
        const V screenForm = a1 * a2 - (d + d);
        V blend;
        if constexpr (P == Path::Loop) {
            const V product = p1 * p2;
            blend = Kit::select(Kit::greaterEqual(a, doubled), product + product, screenForm);
        } else {
            blend = Kit::select(Kit::less(doubled, a), doubled * other, screenForm);
        }
        return sourceOver<P>(a1, a2, p1, p2, one) + blend;
    }
};

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
