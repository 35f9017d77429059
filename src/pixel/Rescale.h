#pragma once
// Resampling of one channel into another by six scaling methods, and the
// area-summing reduction of whole planes.
//
// Every method takes (destination, source, destination rect, source rect,
// progress) and answers true when done or when there was nothing to do, false
// when refused or cancelled. The rects arrive unclipped; each method clips
// them to its channels itself. Methods work destination tile by destination
// tile: with a progress record they open a stage for the whole run, test the
// cancel flag after each finished tile (then stop with false, keeping what is
// written) and step the record by the work just done.
//
// Source and destination must have the same arithmetic pixel type (-1 to -4);
// anything else answers false with one log line and writes nothing.
//
// rescale and the method bodies run on the calling thread. rescaleCapped does
// the same tile work in bands of destination tile rows on at most maxThreads
// threads of the worker pool (0: the whole pool, 1: the calling thread); its
// results are byte-identical to rescale's for any thread count.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

enum class ScalingMethod : int {
    Mean2x2 = 0,   // 2:1, the mean of each 2 x 2 block
    Pick2x2 = 1,   // 2:1, one sample of each 2 x 2 block
    Nearest = 2,   // any ratio, the source pixel whose centre is nearest
    Bilinear = 3,  // any ratio, four source pixels
    Bicubic = 4,   // any ratio, 4 x 4 source pixels by cubic convolution
    Box = 5,       // reduction by whole-number factors, the mean of each block
};

// Resamples srcRect of src onto dstRect of dst. Empty rects, or rects that miss
// their channel, answer true without work; rects of one channel that overlap
// answer false. A method outside 0 to 5 throws std::logic_error
// "Unexpected ScalingMethod".
bool rescale(ScalingMethod method, DataChannel& dst, const DataChannel& src, const IRect& dstRect,
             const IRect& srcRect, ProgressData* progress);
bool rescaleCapped(ScalingMethod method, DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                   const IRect& srcRect, ProgressData* progress, std::uint32_t maxThreads);

// 2:1 reductions. dstRect must be the half of srcRect rounded outward
// (left / 2, top / 2, (right + 1) / 2, (bottom + 1) / 2). Source pixel (x, y)
// lands on destination pixel (x / 2, y / 2). Method 0 writes the mean of the
// block (integers rounded half up), method 1 picks one of its samples. Only
// source tiles inside the source channel are read and only destination pixels
// inside the destination channel written.
bool rescaleMethod0(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
bool rescaleMethod1(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
// Nearest source pixel, pixel-centre mapping; never a new value.
bool rescaleMethod2(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
// Bilinear interpolation of four source pixels.
bool rescaleMethod3(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
// Cubic convolution (a = -0.75) over 4 x 4 source pixels, limited to the
// type's range.
bool rescaleMethod4(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
// Reduction by fx = ceil(S.W / D.W) and fy = ceil(S.H / D.H); a source rect
// narrower or lower than the destination rect goes to method 2.
bool rescaleMethod5(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress);
// Method 5 from the whole source channel onto the whole destination channel,
// for T = unsigned char, unsigned short, float and double.
template <class T>
bool reduceByFactor(DataChannel& dst, const DataChannel& src, int fx, int fy, ProgressData* progress);

// The tap of one destination column (or row) of method 3.
struct LinearTap {
    float fraction;     // weight of the second sample, 0 <= fraction < 1
    std::int32_t first; // first sample counted from the source rect's left (top)
    std::uint8_t last;  // 1: first is at or past the rect's last column (row), or negative
};

// The tap of one destination column (or row) of method 4.
struct CubicTap {
    float weights[4];   // of the samples base - 1 .. base + 2
    std::int32_t base;  // counted from the source rect's left (top), 0 .. S.W - 1
    std::uint8_t edge;  // 1: some of the four samples lie outside the source rect
};

// Reduces the whole of src into dst (its own, smaller size) so that every
// destination pixel is the area-weighted mean of the source pixels it covers.
// With a non-uniform Alpha channel, colour is averaged weighted by alpha.
// Channels that are uniform over src are filled without a pixel pass.
// Channels that dst lacks, or whose type in either plane is not T's, are
// skipped (one log line each). clampToUnit limits float results to 0..1.
// T = unsigned char, unsigned short, float. Runs on the worker pool, except
// when src and dst are one plane.
template <class T>
void rescaleSumming(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit);
// The same on at most maxThreads threads (0: the whole pool, 1: the calling thread).
template <class T>
void rescaleSummingCapped(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit,
                          std::uint32_t maxThreads);

} // namespace DataStorage
} // namespace Zelvo
