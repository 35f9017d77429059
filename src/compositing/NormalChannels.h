#pragma once
// The colour channels of a normal combine at once: where the channels of a
// plane and both alphas share one sample type and the layer lies on the
// backdrop's tile grid, every destination tile whose backdrop and layer
// alpha tiles are not uniform is composited for all its colour channels in
// one pass (the alpha weights and the result alpha computed once for the
// pixel, the colours reusing them). Every other tile, and every call that
// does not qualify, goes channel by channel through the normal blend
// operator: the bytes are those of the channel-by-channel combine.
//
// Over a backdrop tile whose alpha is uniformly 0 the normal blend copies the
// layer's colours: whole such tiles take the layer's colour tiles by runs of
// shares, as the channel-by-channel combine does, and their alpha is left to
// the alpha step.
//
// The separable modes' operators (processing/CombinerFrame.h) take the same
// pass where they do not invert and their opacity is not 0, each channel's
// values those of the mode's own rows; over an opaque backdrop they
// composite too (only the normal blend interpolates there instead).
//
// Where the call names the result alpha, the same pass writes it for the
// tiles it composites: the alpha blend's result over a1 and a2 at the
// opacity, the very value the colours divide by. The caller's alpha step
// then runs only over what the pass left.
//
// The operator of the modes whose blend value is computed first
// (processing/modes/HslBlend.h) takes the pass too: the call then names
// each channel's blend values (f32, on the tile grid at x3Offset), which the
// operator reads as its fifth input.

#include "base/Rect.h"
#include "base/RectRegion.h"
#include "pixel/DataChannel.h"
#include "processing/BaseDataProcessing.h"
#include "processing/CombinerRows.h"

#include <cstddef>
#include <functional>

namespace Zelvo {
namespace Document {

struct NormalChannelsCall {
    std::size_t count;                        // colour channels
    DataStorage::DataChannel* const* dst;     // written, one per channel
    const DataStorage::DataChannel* const* x1;  // backdrop colours
    const DataStorage::DataChannel* a1;       // backdrop alpha, at (0, 0)
    const DataStorage::DataChannel* const* x2;  // layer colours, at x2Offset
    const DataStorage::DataChannel* a2;       // layer alpha, at a2Offset
    IPoint x2Offset;
    IPoint a2Offset;
    // The result alpha of the alpha step that follows (the alpha blend of
    // a1 and a2 at op's opacity), or null to leave all of it to that step.
    DataStorage::DataChannel* alpha = nullptr;
    // The blend values of an operator that reads them, one per channel, at
    // x3Offset; null for every other operator.
    const DataStorage::DataChannel* const* x3 = nullptr;
    IPoint x3Offset = IPoint();
    // Where not null, the blend values are chosen by choose where the pass
    // composites (Blend::CombinerChannelsCall::choose), and x3 is only
    // placed, not read.
    DataStorage::Blend::CombinerChannelsCall::Choose choose = nullptr;
    const void* chooseContext = nullptr;
};

// Whether op (the normal blend built for the call's types, its opacity set)
// can take the call's channels together.
bool normalChannelsTake(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call);

// The channels over region (one band) with op; oneByOne(area) runs the
// channels one by one over an area the joint pass does not take. alphaLeft
// receives the part of region whose result alpha the pass did not write:
// all of it unless call.alpha is given and every tile's alpha step would
// run the alpha blend's kernel over the same blocks.
void combineNormalChannels(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call,
                           const Zelvo::Detail::RectRegion& region,
                           const std::function<void(const Zelvo::Detail::RectRegion&)>& oneByOne,
                           Zelvo::Detail::RectRegion& alphaLeft);

// The same for the operator of a separable mode (a Blend::CombinerBase of
// the call's types, its opacity set).
bool modeChannelsTake(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call);
void combineModeChannels(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call,
                         const Zelvo::Detail::RectRegion& region,
                         const std::function<void(const Zelvo::Detail::RectRegion&)>& oneByOne,
                         Zelvo::Detail::RectRegion& alphaLeft);

} // namespace Document
} // namespace Zelvo
