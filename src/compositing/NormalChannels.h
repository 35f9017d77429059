#pragma once
// The colour channels of a normal combine at once: where the channels of a
// plane and both alphas share one sample type and the layer lies on the
// backdrop's tile grid, every destination tile whose backdrop and layer
// alpha tiles are not uniform is composited for all its colour channels in
// one pass (the alpha weights and the result alpha computed once for the
// pixel, the colours reusing them). Every other tile, and every call that
// does not qualify, goes channel by channel through the normal blend
// operator: the bytes are those of the channel-by-channel combine.

#include "base/Rect.h"
#include "base/RectRegion.h"
#include "pixel/DataChannel.h"
#include "processing/BaseDataProcessing.h"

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
};

// Whether op (the normal blend built for the call's types, its opacity set)
// can take the call's channels together.
bool normalChannelsTake(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call);

// The channels over region (one band) with op; oneByOne(area) runs the
// channels one by one over an area the joint pass does not take.
void combineNormalChannels(DataStorage::BaseDataProcessing& op, const NormalChannelsCall& call,
                           const Zelvo::Detail::RectRegion& region,
                           const std::function<void(const Zelvo::Detail::RectRegion&)>& oneByOne);

} // namespace Document
} // namespace Zelvo
