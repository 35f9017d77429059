#pragma once
// The compositing operator of the modes whose blend value depends on every
// colour channel of a pixel (Darker Color, Lighter Color, Hue, Saturation,
// Color, Luminosity): the combine function computes the value into a float
// plane first, and this operator composites it, channel by channel or all
// colour channels of a plane at once (channels()), with the opacity and
// both alphas:
//
//   co = source-over + (x3 * a1) * a2'
//
// x3 as stored (f32, not scaled, not complemented). It is the six-code form
// of the blend-mode frame (processing/CombinerFrame.h) on Simd::VoidFn: the
// loop, and the loop in lanes for the widths the kernels would take.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncHSL {
    static constexpr bool kReadsBlendValue = true;
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one, const V& x3) {
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (x3 * a1) * a2;
    }
};

template <int D, int X1, int A1, int X2, int A2, int X3>
class DataProcessingHSL final
    : public DataProcessing_combiner_fn<internalFuncHSL, Simd::VoidFn, D, X1, A1, X2, A2, X3> {};

// The operator of the codes: a1 other than x1 ends the process ("Assert a1
// channelType same as x1 channelType\n"), x3 other than f32 too ("Assert x3
// channelType same as x1 channelType\n"); a d, x1, x2 or a2 outside -1..-3
// logs "( d, x1, x2 ) unsupported parameters type\n" under "lib.ds" and
// gives null.
BaseDataProcessing::ptr_t createDataProcessingHSL(int d, int x1, int a1, int x2, int a2, int x3);

} // namespace DataStorage
} // namespace Zelvo
