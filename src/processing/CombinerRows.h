#pragma once
// The rows of the blend-mode operators (processing/CombinerFrame.h): one
// compositing rule, one term per mode, three row paths.
//
// Per element, on the unit scale in single precision, a1 and a2 the scaled
// alphas, op the clamped opacity, cb and cs the scaled colours (complemented
// in their own type first when the call inverts):
//
//   a2' = a2 * op
//   ar  = (a1 + a2') - a1 * a2'
//   ar == 0:  dst = x1 converted directly into D (inverting calls: the
//             complement of x1 converted, complemented again in D)
//   else:     p1 = cb * a1, p2 = cs * a2', co = Term::co<P>(...)
//             v  = 1 (full scale) where co >= ar, else co / ar
//             dst = v in D by the path's rounding (inverting calls: the
//             complement in D of the rounded value)
//
// The paths:
//   Loop    any width; ScalarLanes with Kit::RoundFrame (trunc(v * F + 0.5),
//           saturating, NaN 0); +0.0 after a2', p1, p2, the source-over sum
//           and the quotient, a NaN co or ar dividing (so 0 into integers).
//   Kernel  widths that are multiples of 16, SSE2 or AVX2 by Kit::KernelChoice;
//           rounding to nearest with ties to even; the quotient capped by
//           Kit::quotientBelowOne (a NaN co or ar gives full scale), a
//           quarter without co < ar not divided.
//   Lanes   the loop's values and rounding at the vector levels: the row
//           path of modes without a kernel.
//
// A group whose result alphas are all 0 stores the copies of x1 and does not
// read x2. The destination may be the buffer of x1 (or of any input of its
// type): a run of a tile row is staged before it is written.

#include "processing/BlendPaths.h"

#include "base/LaneUnit.h"
#include "base/TileGrid.h"

#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// One call of the rows: size {width, height}, the codes, the buffers (rows
// 64 elements apart), the clamped opacity and the inversion.
struct CombinerCall {
    const int* size;
    int d, x1, x2, a2;
    void* dst;
    const void* px1;
    const void* pa1;
    const void* px2;
    const void* pa2;
    float opacity;
    bool invert;
    // The blend values (f32, rows 64 apart) of a term that reads them.
    const void* px3 = nullptr;
};

// The colour channels of one plane at once: count channels of one code,
// every buffer of a channel at the same element offset from its first
// element as the others (rows 64 elements apart), over one backdrop and one
// layer alpha, not inverting. a1, a2', ar and the zero lanes of ar are
// formed once a group, each channel's colour by the steps of its own call.
// Where alpha is not null, the result alpha is written there too (after
// the group's a1 was read), as the alpha blend's kernel gives it over a1
// and a2 at the opacity.
struct CombinerChannelsCall : ChannelRowsCall {
    float opacity;
    void* alpha = nullptr;
    // The blend values of a term that reads them, one row set per channel.
    const void* const* px3 = nullptr;
    // Where not null, the blend values of such a term are chosen group by
    // group instead, by choose(chooseContext, b, s, out, n) from every
    // channel's x1 (rows b) and x2 (rows s) as floats, into the rows out,
    // and px3 is not read: at the levels with AVX2, for at most four
    // channels (an AVX2 function: set only where the active features have
    // AVX2, the level the channels then take).
    using Choose = void (*)(const void* context, float (*b)[Kit::kTileSide], float (*s)[Kit::kTileSide],
                            float* const* out, int n);
    Choose choose = nullptr;
    const void* chooseContext = nullptr;
};

// Whether a term takes its blend value from the sixth operand, x3 (a term
// declaring kReadsBlendValue): its co then has x3 as a last argument.
template <class Term, class = void>
struct ReadsBlendValue : std::false_type {};
template <class Term>
struct ReadsBlendValue<Term, std::void_t<decltype(Term::kReadsBlendValue)>>
    : std::integral_constant<bool, Term::kReadsBlendValue> {};

// The source-over part of co, ((p2 * (1 - a1)) + (p1 * (1 - a2'))), with the
// loop's +0.0. A term adds its blend part to it.
template <Path P, class V>
inline V sourceOver(const V& a1, const V& a2, const V& p1, const V& p2, const V& one) {
    const V s = p2 * (one - a1) + p1 * (one - a2);
    if constexpr (P == Path::Loop)
        return s + (one - one);
    else
        return s;
}

// The rows of one mode's term, compiled once per mode (processing/CombinerRowsImpl.h).
template <class Term>
struct CombinerRows {
    static void loop(const CombinerCall& call);
    static void sse2(const CombinerCall& call);
    static void avx2(const CombinerCall& call);
    // The loop's values and rounding at SSE2 and AVX2.
    static void lanesSse2(const CombinerCall& call);
    static void lanesAvx2(const CombinerCall& call);
    // AVX2 where the active features have it, else SSE2.
    static void kernel(const CombinerCall& call);
    static void lanes(const CombinerCall& call);
    // The channels at once, at the level kernel() (HasKernel) or lanes()
    // would take for one of them: the area must be the kernels'.
    template <bool HasKernel>
    static void channels(const CombinerChannelsCall& call);
};

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
