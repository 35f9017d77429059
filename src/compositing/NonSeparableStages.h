#pragma once
// The two stages of the non-separable modes' combine functions
// (compositing/CombineFunctions.h) run apart, by the same tile-row bands as
// the whole function, so that each can be timed and checked on its own.

#include "compositing/CombineFunctions.h"

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Detail {

enum class NonSeparableStage {
    kBlendValue,  // stage 1: the blend value into the pool's "CmbFn_HSL" plane over the region
    kComposite,   // stage 2: the HSL operator on a plane that stage 1 filled before; no alpha step
};

// One stage of the combine function of `mode` (14, 24, 51-54) with the
// combine function's arguments. False, with nothing done, for any other
// mode and for the calls that the combine function hands to its fallback or
// leaves uncombined.
bool runNonSeparableStage(std::uint32_t mode, NonSeparableStage stage, DataStorage::PixelPlane& dst,
                          const Zelvo::Detail::RectRegion& region, const DataStorage::ChannelSet& channels,
                          const DataStorage::PixelPlane& backdrop, const DataStorage::DataChannel* backdropAlpha,
                          const DataStorage::PixelPlane& source, const DataStorage::DataChannel* sourceAlpha,
                          const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool,
                          float opacity);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
