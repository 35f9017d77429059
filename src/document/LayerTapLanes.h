#pragma once
// The interior samples of one destination tile row of the raster driver on
// the kit's float lanes. The driver finds, element by element or for a
// transform without the divide by w a lane group at a time (the row term),
// the samples whose N x N taps all lie inside the block (their weights and
// the block element of the top-left tap) and stores the results with its own
// rounding; the two terms here gather each lane group's taps from the float block on
// the kit's lanes and do the arithmetic between, in the per-element loop's
// order and precision:
//
//   weights  w = wx[c] * wy[r] (times alpha / F when alpha counts) for every
//            tap, row-major, and their sum in that order from 0;
//   channel  s = 0 + w * v over the taps in the same order, then by the
//            output: s itself, s / sum, or a * (s / sum) + (1 - a) * bg
//            with a = sum (bilinear) or min(sum, 1) (bicubic).
//
// Rows hold kTapRow floats, a tile row and one lane register of padding;
// counts run up to a tile row and the padding is read, never stored.

#include "base/TileGrid.h"

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Detail {

constexpr int kTapRow = DataStorage::Kit::kTileSide + 8;

// The interior samples of one destination row: column, block element of the
// top-left tap and the weights of the tap columns and rows.
template <int N>
struct alignas(32) TapBatch {
    float wx[N][kTapRow];
    float wy[N][kTapRow];
    std::int32_t offset[kTapRow];
    std::int32_t x[kTapRow];
    int count = 0;
};

enum class TapOutput : int {
    kPlain = 0,      // the weighted sum
    kCoverage = 1,   // the sum over the weights
    kComposite = 2,  // over a background value by the coverage
};

// weights[t][i] for tap t = r * N + c and sum[i], i < count. alpha: the
// block of alpha / F (each quotient divided once, as the per-element loop
// divides it), rows stride floats apart, the batch's offsets into it, or
// null; without it sum is exactly 1. coverage, when not null, receives the
// coverage a of each sample (sum for bilinear, min(sum, 1) for bicubic); a
// top above 0 gives a * full rounded for an integer store as the channels'
// results are, v + 0.5 limited to 0..top. Answers whether every
// sample is kept: its sum above 1e-5 (bilinear) or at least 1e-5 (bicubic),
// always so without alpha.
template <int N>
bool tapWeightsOnLanes(const TapBatch<N>& batch, const float* alpha, std::ptrdiff_t stride, float full,
                       float* weights, float* sum, float* coverage, float top);

// result[i] of one channel from its taps in block (rows stride floats apart,
// the batch's offsets into it; mode 1 or 2 picks the coverage a of
// kComposite). A full scale above 0 rounds for an integer store: v + 0.5
// limited to 0..full (NaN 0), whose truncation is the sample that rounding
// half away from zero with saturation gives. The offsets of the padding past
// count must lie inside the block too: their lanes are computed, never kept.
template <int N>
void tapChannelOnLanes(const TapBatch<N>& batch, const float* weights, const float* block, std::ptrdiff_t stride,
                       const float* sum, TapOutput output, float background, float full, float* result);

// A lane group holds at most this many samples.
constexpr int kTapLanesMost = 8;

// One destination row of a tile under a transform without the divide by w,
// for tapRowOnLanes: column i's position is ((cx[i] + rx) + tx, (cy[i] + ry)
// + ty), the sums of the per-element loop; a sample is taken when its
// position lies within left..right and top..bottom (the sampling limits)
// and its taps follow from the block coordinate ((p - 0.5) - origin) / f
// (no divide for f = 1) rounded to float.
struct TapRowPlace {
    const double* cx;
    const double* cy;
    double rx, ry, tx, ty;
    double left, right, top, bottom;
    double originX, originY;
    int fx, fy;
    int rw, rh;             // the block's columns and rows
    std::ptrdiff_t stride;  // below 2^24 elements times rh: offsets exact in float
    int x0;                 // the destination column of i = 0, 0 .. 2^24 - 1 less a tile row
};

// The columns from, from + 1, .. of row place into batch, a lane group at a
// time while every sample of the group is taken with all its N x N taps
// inside the block: the columns, weights and top-left offsets the
// per-element loop pushes, in its order. Answers the first column left to
// that loop (to once all are done, or from at the scalar level).
template <int N>
int tapRowOnLanes(const TapRowPlace& place, int from, int to, TapBatch<N>& batch);

// The first count integer results of tapChannelOnLanes (or coverages with a
// top) into consecutive samples at out, truncated: the samples the
// per-element stores give. False, storing nothing, at the scalar level.
bool tapStoreRun(const float* result, int count, std::uint8_t* out);
bool tapStoreRun(const float* result, int count, std::uint16_t* out);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
