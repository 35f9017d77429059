#pragma once
// Combining a plane and its coverage onto a destination plane that is its
// own backdrop, by blend mode and opacity, as a layer is combined onto what
// lies below it: content drawn straight into a plane (the fill of a shapes
// layer) is laid onto what the plane already holds.
//
// The backdrop alpha is the destination's own Alpha channel when it holds
// one beside other channels; otherwise the destination counts as opaque,
// through the render context's plane "CmbFn_Alpha" filled with full scale
// over the region's tiles. Dissolve (mode 3) first scatters the coverage
// into 0 and full values in the plane "CmbFn_dissAlpha" with the caller's
// seed. Both scratch planes are overwritten by every call; a render context
// serves one call at a time. Everything else runs as the mode's combine
// function does (compositing/CombineFunctions.h), its tiles on the worker
// pool.

#include "compositing/CombineFunctions.h"

#include <cstdint>

namespace Zelvo {
namespace Document {

// The scratch planes of the two steps.
extern const char* const kOpaqueAlphaPlane;     // "CmbFn_Alpha"
extern const char* const kDissolvedAlphaPlane;  // "CmbFn_dissAlpha"

// Combines source onto dst over region in the given mode and opacity (0..1):
// colour ids of channels that dst, and the source, hold are combined; Alpha
// is updated when channels holds it, writeAlpha is set and dst has one.
// The positions say where the source's and the coverage's pixel (0, 0) lie
// in dst (null: at (0, 0)); seed drives Dissolve only. A null context gives
// the call a context of its own.
//
// Nothing is combined for Pass Through, for a destination of a pixel type
// other than -1, -2, -3 that needs the opaque backdrop (one log line), and
// without a coverage channel (one log line); an id outside the mode table
// combines as Normal.
void CombinePlaneWithAlpha(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                           DataStorage::ChannelSet channels, const DataStorage::PixelPlane& source,
                           const DataStorage::DataChannel* sourceAlpha, const IPoint* sourcePosition,
                           const IPoint* alphaPosition, int mode, bool writeAlpha, CombinerBufferPool* context,
                           std::uint32_t seed, float opacity);

// The step CombinePlaneWithAlpha ends with, for a backdrop alpha already
// found: in Dissolve mode dissolvedAlpha (a channel of dst's size) receives
// the scattered coverage and takes its place; then the mode's combine
// function runs with backdrop as the backdrop plane.
void RunCombineFunction(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                        const DataStorage::ChannelSet* channels, const DataStorage::PixelPlane& backdrop,
                        const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
                        const DataStorage::DataChannel* sourceAlpha, DataStorage::DataChannel* dissolvedAlpha,
                        const IPoint* sourcePosition, const IPoint* alphaPosition, int mode, bool writeAlpha,
                        CombinerBufferPool* context, std::uint32_t seed, float opacity);

} // namespace Document
} // namespace Zelvo
