#pragma once
// The working states of the prepress and tone-correction cores: what a core
// keeps about one source image between runs (statistics, the Lab copy of a
// CMYK source, the records of the filter's tiles). The caller owns a state,
// resets it whenever its source changes, and lets it serve one run at a time.

#include "filters/ModeRecords.h"

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"

#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

struct FastVxlState {
    // Set by every run past the null-set test; a CMYK run then reuses labSource.
    bool ready = false;
    // The CMYK source as float Lab, full size, made by the first CMYK run.
    DataStorage::PixelPlane labSource;
    // The working destination of CMYK runs; shares labSource's channels until written.
    DataStorage::PixelPlane labWork;
    // The filter's records: one per tile of its visible-area jobs, and the one
    // the whole result was computed with (all zero when none).
    std::vector<FastVxlParams> tileOptions;
    FastVxlParams imageOptions = allZeroFastVxlParams();

    void reset();

    static FastVxlParams allZeroFastVxlParams() { return FastVxlParams{0.0f, 0.0f, 0.0f, 0.0f}; }
};

struct ShadowState {
    // Statistics, brightness table and local mean exist for this image.
    bool valid = false;
    // CMYK sources: the source as float Lab, and the working plane over it.
    DataStorage::PixelPlane labSource;
    DataStorage::PixelPlane labPlane;
    // Summed-area table of the brightness, and the local mean for `radius`.
    DataStorage::DataChannel lumSum;
    DataStorage::DataChannel avg;
    // Black and white point of the autocontrast, in the pixel type's units.
    float bottom = 0.0f;
    float top = 0.0f;
    float radius = 0.0f;
    // The filter's records, as in FastVxlState.
    std::vector<ShadowOptions> tileOptions;
    ShadowOptions imageOptions = ShadowOptions::allZero();

    void reset();
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
