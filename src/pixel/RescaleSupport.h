#pragma once
// What the scaling methods share: the checks every body makes first, the
// walk over tiles in bands of tile rows (serial or on the worker pool), the
// serial read of a source region and the conversion of a working value into
// a sample.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"
#include "base/ChannelTraits.h"
#include "base/Schedule.h"
#include "base/Rect.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zelvo {
namespace DataStorage {
namespace Resample {

// The bodies of methods 2 to 5 on at most maxThreads threads (1: the calling
// thread alone), in bands of destination tile rows.
bool nearestCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                   ProgressData* progress, std::uint32_t maxThreads);
bool bilinearCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress, std::uint32_t maxThreads);
bool bicubicCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                   ProgressData* progress, std::uint32_t maxThreads);
bool boxCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
               ProgressData* progress, std::uint32_t maxThreads);

// True when both channels hold one arithmetic type (-1 to -4); otherwise
// false and one log line naming the method.
bool checkTypes(const DataChannel& dst, const DataChannel& src, const char* method);

// The number of pixels of r as a step count.
inline int areaOf(const IRect& r) { return r.width() * r.height(); }

// A stage total that may pass the int range is limited to it.
inline void setStageTotal(ProgressData* progress, std::int64_t total) {
    if (progress)
        progress->setSteps(int(std::min<std::int64_t>(total, INT32_MAX)));
}

// Walks the tiles of span (in grid) row by row, left to right, calling
// work(piece) for the non-empty pieces of clipped; work answers the progress
// steps of the piece. After each piece a progress record is tested for cancel
// (then the band stops with false) and stepped. Bands are groups of rowGroup
// tile rows starting at multiples of rowGroup, spread over at most maxThreads
// threads by the kit's schedule, each run of bands with its own work object
// from makeWork(), each band handed to the next free thread. Answers false
// when any band was cancelled.
template <class MakeWork>
bool walkTileBands(const Kit::TileGrid& grid, const IRect& clipped, const Kit::TileSpan& span, int rowGroup,
                   ProgressData* progress, std::uint32_t maxThreads, MakeWork&& makeWork) {
    if (span.isEmpty())
        return true;
    Kit::SchedulePlan plan;
    plan.maxThreads = maxThreads;
    plan.cancelPoint = Kit::CancelPoint::kBeforeSteps;
    // Bands go to the next free thread: on a loaded machine a thread the
    // system holds up then delays only the band it is on, not a whole run.
    plan.handout = Kit::Handout::kNextFree;
    const IRect walked = clipped.intersected(Kit::spanRect(span));
    return Kit::forEachPieceByBands(grid, walked, rowGroup, plan, progress, makeWork);
}

// Copies r (inside the channel) into buffer, r.width() elements per row, on
// the calling thread through the given accessor.
void readRegion(const DataChannel& channel, const IRect& r, void* buffer, DataChannel::TileReadOnly& reader);

// A working value of an interpolation into a sample: integers rounded half
// away from zero and limited to their range, floats limited to 0..1 (NaN
// passes through).
template <class T>
inline T toInterpolated(float v) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat) {
        return v < 0.0f ? T(0) : (v > 1.0f ? T(1) : T(v));
    } else {
        return Kit::RoundScaledHalfUp::toSample<T>(v);
    }
}

inline double limitUnit(float v) { return v < 0.0f ? 0.0 : (v > 1.0f ? 1.0 : double(v)); }

} // namespace Resample
} // namespace DataStorage
} // namespace Zelvo
