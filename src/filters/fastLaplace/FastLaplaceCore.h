#pragma once
// What the library zelvo_filters_fastlaplace (src/filters/fastLaplace) holds:
// the detail-enhancement core (mode 1).
//
// The core of mode 1, detail enhancement by the fast local Laplacian filter.
//
// The colour image becomes one luminance channel Y (0 to 1); the filter
// (FastLaplacePyramid) enhances its local detail into D; D is stretched
// between two clip points of its histogram onto [pr_down, 1]; every colour
// channel is then rewritten so that its ratio to the old luminance follows
// the new one: out = ((c / F) / (Y + 0.01))^s * D * F. CMYK channels are
// computed on their inverted values F - c and inverted back; Lab rewrites L
// only; alpha and other channels are never written.
//
// Progress: one nested stage with steps of 1/63 (luminance), 1/63 (empty),
// 50/63 (filter), 1/63 (stretch) and 10/63 (synthesis); false at the next
// test once the cancel flag is set.
//
// Errors in the detail-enhancement core: an image it cannot work on (empty, a
// pixel type it has no route for, colour channels of another type or size than
// the image or the destination) answers false with one warning
// "FastLaplaceCore(): ..." in Qt's default category, as does an empty input of
// the pyramid ("FastLaplacePyramid(): ..."); a flat image answers false with
// the error text "Monotone color image" and no line; a cancel answers false
// without either. It throws nothing of its own, catches nothing and never ends
// the process.

#include "filters/records/ModeRecords.h"

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QString>

namespace Zelvo {
namespace Document {
namespace Filters {

// The text of a run whose luminance (or its enhancement) is one value
// everywhere: a flat image, a 1 x 1 image, Indexed or another channel set.
extern const char* const kMonotoneColorImage;

// Bins of the stretch's histogram.
constexpr int kStretchBins = 3000;

// Stretches d in place as the core does (record normalised by the caller).
// False with nothing written when d is one value everywhere (min equal to
// max) or when cancelled.
bool stretchLuminance(DataStorage::DataChannel& d, const LaplaceParams& params, DataStorage::ProgressData* progress);

// source is read; destination has the source's size and its colour channels
// with their types (it may share them). The record is normalised first.
// progress may be null; errorText must not be: it becomes
// "Monotone color image" when the luminance or its enhancement is one value
// everywhere and a record is given whose cancel flag is clear. False leaves
// the destination untouched, except after a cancel during the synthesis.
bool FastLaplaceCore(const DataStorage::PixelPlane& source, const LaplaceParams& params,
                     DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress, QString* errorText);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
