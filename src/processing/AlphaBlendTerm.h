#pragma once
// The alpha blend's formula, written once over the values of a lane level
// (base/Lanes.h), and the groups that the scalar loops and the row kernels
// of the blend frame (processing/AlphaRows.cpp) run it in:
//
//   r = (a + c) - a * c     on the unit scale, in single precision
//
// with a the first input and c the second input scaled by the opacity. The
// levels differ only in their conversions: the loops round floats into
// integers half up, the kernels to nearest with ties to even (both
// saturating, NaN 0), and the opacity on an integer scale follows the same
// rule of its path.

#include "base/Lanes.h"

namespace Zelvo {
namespace DataStorage {
namespace AlphaBlend {

struct BlendTerm {
    template <class V>
    static V apply(const V& a, const V& c) {
        return (a + c) - a * c;
    }
};

// Full opacity: c is the second input.
struct FullOpacityGroup {
    template <class IO, class D, class X, class Y>
    static void group(D* dst, const X* a, const Y* b) {
        IO::store(dst, BlendTerm::apply(IO::template load<float>(a), IO::template load<float>(b)));
    }
};

// c = b * op.
struct OpacityGroup {
    float op;
    template <class IO, class D, class X, class Y>
    void group(D* dst, const X* a, const Y* b) const {
        const auto c = IO::template load<float>(b) * IO::splat(op);
        IO::store(dst, BlendTerm::apply(IO::template load<float>(a), c));
    }
};

// One c for the whole piece (a uniform second input); the second input's
// elements are not read.
struct UniformGroup {
    float c;
    template <class IO, class D, class X, class Y>
    void group(D* dst, const X* a, const Y*) const {
        IO::store(dst, BlendTerm::apply(IO::template load<float>(a), IO::splat(c)));
    }
};

// The first input is 0, so r = c: the second input scaled in its own
// precision W by op on W's scale (a rounded integer product, or b * op).
template <class W>
struct ScaleGroup {
    W op;
    template <class IO, class D>
    void group(D* dst, const W* b) const {
        IO::store(dst, Kit::mulUnit(IO::template load<W>(b), IO::splat(op)));
    }
};

} // namespace AlphaBlend
} // namespace DataStorage
} // namespace Zelvo
