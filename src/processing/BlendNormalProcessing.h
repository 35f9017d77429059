#pragma once
// The normal blend of a layer colour onto its backdrop, and the three-input
// interpolation, for every combination of the type codes -1, -2, -3.
//
// DataProcessing_blend<D,X1,A1,X2,A2> (inputs in engine order: backdrop
// colour x1, backdrop alpha a1, layer colour x2, layer alpha a2; A1 is X1)
// writes the colour of source-over; the result alpha is the alpha blend's
// business (processing/AlphaBlendProcessing.h). It is the normal mode on the
// blend frame (processing/BlendOperator.h: the opacity, the tile
// decisions, the records of NormalBlend::Mode). DataProcessing_ipol3<D,X,Y,M>
// mixes x to y by the weight m times the opacity
// (processing/Ipol3Operator.h).
//
// Both keep the caller's opacity and a working opacity in their type P
// (Simd::mixWorkingCode): the opacity within 0..1 (NaN 0) as
// trunc(o * F + 0.5) in 8 or 16 bits, or itself in float. processN runs the
// rows of processing/NormalBlendRows.h.

#include "processing/BaseDataProcessing.h"
#include "processing/NormalBlendRows.h"
#include "processing/BlendOperator.h"
#include "processing/Ipol3Operator.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {

// Any code outside -1..-3 logs "( d, x, y ) unsupported parameters type\n"
// and gives null.
BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m);

namespace NormalBlend {

// What prepare4 leaves for process4, and the answers of prepareN.
using Mode = Blend::Record;
using Answer = Blend::Answer;
using Blend::kFillOnePixel;
using Blend::kFirstInput;
using Blend::kProcess;
using Blend::kSecondInput;
using Blend::kThirdInput;

} // namespace NormalBlend

ZELVO_BLEND_MODE(blend, Blend::NormalMode)

template <int D, int X, int Y, int M>
class DataProcessing_ipol3 final : public Blend::Ipol3Member<D, X, Y, M> {};

} // namespace DataStorage
} // namespace Zelvo
