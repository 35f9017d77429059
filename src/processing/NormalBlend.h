#pragma once
// The normal blend on the blend frame (processing/NormalCompositeRows.h): its
// term, and the interpolation rows it shares with the three-input
// interpolation (over an opaque backdrop the normal blend is x1 to x2 by the
// layer weight).
//
// Interpolation, x to y by the weight, in a working type W (u8 and u16 in
// integers, ChannelTraits<W>::lerpUnit and mulUnit, exact; float in single
// precision):
//
//   Mask         W = L: w = conv_L(m)
//   Const        W = L: one weight, already in L
//   MaskOpacity  W = P: w = mul_P(conv_P(m), op), op in P
//
// The inputs are staged into W at the edges (floats into integers by the
// path's rounding), the term runs on W's lanes, the destination is written
// from W by the path's rounding. The kernels run at the SSE2 level.

#include "processing/NormalCompositeRows.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// co of source-over: (b * x1) * (1 - a) + x2 * a. Over an opaque backdrop
// the result is x1 to x2 by the layer weight, and an opaque layer at full
// opacity gives x2: the frame takes the interpolation rows and shortcuts.
struct NormalMode {
    static constexpr bool kOpaqueIsInterpolation = true;
    template <class V>
    static V co(const V& b, const V& x1, const V& a, const V& x2, const V& one) {
        return ((b * x1) * (one - a)) + x2 * a;
    }
};

enum class IpolFamily { Mask, Const, MaskOpacity };

// One interpolation call: size {width, height}, the codes, the buffers (rows
// 64 elements apart), the family and its weight (Const: the one weight in
// its own type, taken into L by the path's rounding; MaskOpacity: the
// opacity in P).
struct IpolCall {
    const int* size;
    int d, x, y, m;
    void* dst;
    const void* px;
    const void* py;
    const void* pm;
    IpolFamily family;
    Sample weight;
};

// The working type code of a call's family.
int ipolWorkingCode(const IpolCall& call);

// The rows at one level, and by the take test: the kernels at AVX2 where the
// active features have it, else at SSE2 (the same bytes at both).
void interpolateRows(Level level, const IpolCall& call);
Level interpolationKernelLevel();
inline void interpolate(const IpolCall& call) {
    if (call.size[0] <= 0 || call.size[1] <= 0)
        return;
    interpolateRows(pathOf(call.size) == Path::Kernel ? interpolationKernelLevel() : Level::Loop, call);
}

// Several channels of one integer sample type interpolated by one weight
// row at once (the colours of a plane over an opaque backdrop, by the layer
// alpha): count channels (at most ChannelsCall::kMaxChannels), each channel
// k from px[k] to py[k] into dst[k] (which may be px[k] itself, and is read
// by no other channel), by the family's weight from pm (Mask or
// MaskOpacity, the working type the channels' own). Every buffer holds its
// rows 64 elements apart.
struct IpolChannelsCall {
    const int* size;
    int code;
    int count;
    void* const* dst;
    const void* const* px;
    const void* const* py;
    const void* pm;
    IpolFamily family;
    Sample weight;
};

// Whether interpolateChannels takes the calls of this type, family and
// count on the kernel path.
bool interpolateChannelsTake(int code, IpolFamily family, int count);
// The channels at once on the kernel path, each with the bytes of its own
// interpolate() call: false, with nothing written, where the call is not on
// that path or not taken.
bool interpolateChannels(const IpolChannelsCall& call);

using NormalRows = CompositeRows<NormalMode>;

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
