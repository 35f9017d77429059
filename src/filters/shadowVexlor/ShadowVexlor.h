#pragma once
// What the library zelvo_filters_shadowvexlor (src/filters/shadowVexlor)
// holds: the tone-correction core (mode 3) and its OpenCL route.
//
// Mode 3, tone correction: dark areas are lifted and light areas lowered by
// amounts that depend on the colour of each pixel (six hue baskets and grey)
// and on the mean brightness of its neighbourhood, then the rectangle is
// stretched between a black and a white point measured once per image.
//
// The pieces, in the order ShadowImage runs them:
//   calc_stat            black and white point from a 1024-bin histogram of
//                        a copy reduced to at most 262144 pixels
//   calc_rect_sum_lum    inclusive summed-area table of the brightness (float)
//   calc_avg             local mean brightness for a radius, from the table
//   SL_process_plain     the per-pixel correction of a rectangle, in place
//   do_clip              the autocontrast stretch of a rectangle, in place
// Brightness is the Gray channel, L of Lab, or the luma of RGB, in the
// stored units of the pixel type (0..255, 0..65535, 0..1). CMYK images are
// corrected in a float Lab copy and converted back.
//
// Statistics, table and mean are kept in a ShadowState between runs on the
// same image; a new radius recomputes the mean only. The correction and the
// stretch spread their tiles over the worker pool (the result does not depend
// on the thread count); table, mean and statistics run on the caller's thread.
// When the OpenCL layout allows the GPU and the caller does not ask for the
// CPU, correction and stretch run in one kernel instead (ShadowGPUFilter.h).
//
// Errors in the tone-correction core: a pixel type or colour set a step cannot
// handle throws std::logic_error with its fixed text ("Unexpected color space
// in calc_stat" and its sisters), which the calculation thread or the filter's
// job catches and logs; a radius outside its range answers false with one
// warning "calc_avg(): radius %d outside 0..%d\n"; default, equal or
// autocontrast-only options are no error and run with one warning line; a
// cancel answers false without a line. The OpenCL route (ShadowGPUFilter)
// catches every std::runtime_error of its run in GPGPU::GPUTileRun, logs
// "Error at %s.\n", asks for the CPU retry and answers false; its
// std::logic_error for an unexpected colour space passes on like the CPU's.
// The lines go to Qt's default category. Nothing here ends the process.

#include "filters/records/ModeRecords.h"

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

// Colour-space code of a plane's colour channels; the kernel names 1 to 4 alike.
enum ColorSpace : int {
    ColorSpace_Unknown = 0,
    ColorSpace_Gray = 1,   // channel mask 2
    ColorSpace_RGB = 2,    // 28
    ColorSpace_CMYK = 3,   // 480
    ColorSpace_LAB = 4,    // 3584
    ColorSpace_Indexed = 5 // 4096
};
int colorSpaceOf(const DataStorage::PixelPlane& plane);

// Baskets: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta, 6 grey.
constexpr int HueCount = 7;
constexpr int ColorCount = 6;
constexpr int ColorGray = 6;

// One basket's amounts as fractions (the option percent / 100).
struct SL_Param {
    float nShadowAmount = 0.0f;
    float nLightAmount = 0.0f;
};

// The per-image working state, owned by the caller and kept between runs on
// one source image.
struct ShadowState {
    bool valid = false;                // statistics, table and mean exist
    DataStorage::PixelPlane labSource; // CMYK sources: the source as float Lab
    DataStorage::PixelPlane labPlane;  // CMYK sources: Lab working plane
    DataStorage::DataChannel lumSum;   // summed-area table of the brightness
    DataStorage::DataChannel avg;      // local mean brightness for `radius`
    float bottom = 0.0f;               // black point, pixel-type units
    float top = 0.0f;                  // white point, pixel-type units
    float radius = 0.0f;               // the radius `avg` holds

    // Kept by the tone filter for its result plane, read by no core: the
    // options each 196 by 196 tile was last computed with (row by row), and
    // those of the whole plane (all zero unless every tile has them).
    std::vector<ShadowOptions> tileOptions;
    ShadowOptions imageOptions = ShadowOptions::allZero();

    // Back to a new state: nothing computed, no tile records.
    void reset();
};

// --- Statistics and stretch ---------------------------------------------------

// Histogram of the channel over rect and the two points (pixel-type units).
void calc_mono_stat(const DataStorage::DataChannel& channel, const IRect& rect, float& bottom, float& top,
                    DataStorage::ProgressData* progress);
// The same for the luma of channels 2, 3, 4 of the plane.
void calc_rgb_stat(const DataStorage::PixelPlane& plane, const IRect& rect, float& bottom, float& top,
                   DataStorage::ProgressData* progress);
// Black and white point of the whole source into the state; returns false
// when cancelled. Throws std::logic_error for colour spaces other than Gray,
// RGB and Lab.
bool calc_stat(const DataStorage::PixelPlane& source, ShadowState& state, DataStorage::ProgressData* progress);
// Stretches rect of the plane in place so that bottom becomes black and top
// full scale (the luma for RGB, chroma kept). A flat image (top not above
// bottom, for integers after truncation) is left as it is.
void do_clip(DataStorage::PixelPlane& plane, const IRect& rect, DataStorage::ProgressData* progress, float bottom,
             float top);

// --- Brightness table and local mean -------------------------------------------

// Inclusive summed-area table of the whole source's brightness into lumSum
// (float, the source's size); false when cancelled.
bool calc_rect_sum_lum(const DataStorage::PixelPlane& source, DataStorage::DataChannel& lumSum,
                       DataStorage::ProgressData* progress);
// The local mean for radius (0..992) from the table into avg (same size);
// false when cancelled, and with a log line for a radius outside 0..992.
bool calc_avg(DataStorage::DataChannel& avg, const DataStorage::DataChannel& lumSum, int radius,
              DataStorage::ProgressData* progress);

// --- Per-pixel correction ------------------------------------------------------

// Brightness change (pixel-type units) for the local mean avg.
float deltaY(float avg, const SL_Param& param, float fullScale);
// One Gray or L value p with the change d; fullScale 255, 65535 or 1.
float changePixelGray(float p, float d, float fullScale, bool integral);
// R, G, B in place (pixel-type units, before rounding).
void changePixelRGB(float& r, float& g, float& b, float d, float fullScale, bool integral);
// The blended amounts of an RGB colour (0..1 each) and of a Lab A, B pair.
SL_Param calcParamRGB(float r, float g, float b, const SL_Param* params);
SL_Param calcParamLAB(float a, float b, float fullScale, const SL_Param* params);

// The two hue baskets of a colour and their weights; the rest of 1 is grey's.
struct BasketWeights {
    int first = 0;
    int second = 0;
    float firstWeight = 0.0f;
    float secondWeight = 0.0f;
};
BasketWeights calc_basket_weights(float r, float g, float b);

// Corrects rect of the plane in place with the local mean avg: Gray with the
// grey basket, RGB and Lab (L only) with pair 0 or, customParams, per basket.
// False when cancelled.
bool SL_process_plain(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& avg, const IRect& rect,
                      const SL_Param* params, bool customParams, DataStorage::ProgressData* progress);

// --- The core ------------------------------------------------------------------

// Corrects rect of source into result (see the file comment). True when the
// rectangle was written; false when cancelled or when the GPU run failed (the
// layout's retry flag then asks the caller to run again, on the CPU).
// errorText is never written.
bool ShadowImage(const IRect& rect, const DataStorage::PixelPlane& source, const ShadowOptions& options,
                 DataStorage::PixelPlane& result, ShadowState& state, DataStorage::ProgressData* progress,
                 QString* errorText, bool cpuOnly);

// Threads of the correction and stretch loops (0: the whole pool).
void setShadowThreadCap(std::uint32_t maxThreads);
std::uint32_t shadowThreadCap();

} // namespace Filters
} // namespace Document
} // namespace Zelvo
