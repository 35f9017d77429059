#pragma once
// Gradient fills: the gradient settings of a fill, their placement in a
// reference rectangle, and the renderer that fills the channels of a plane
// with a gradient over a list of rectangles.
//
// Five kinds of gradient: linear (the projection onto the start-to-end line),
// radial (the distance from the centre over the radius), angle (the angle
// around the centre from the start-to-end direction, clockwise on screen, one
// turn = 1), reflected (the linear kind mirrored at the centre) and diamond
// (the sum of the absolute projections along and across the line). Any other
// kind paints the first stop's values. Beyond the ends the gradient continues
// with the end stops' values; it never repeats.
//
// Every pixel's parameter is computed on its own, in double precision, at
// its integer coordinates (no half-pixel offset), so a render does not depend
// on the order of its tiles. Integer planes round half away from zero and
// saturate (NaN gives 0); float planes are limited to 0..1. Dither adds
// reproducible noise of at most 0.4 of one level to integer samples that are
// interpolated: the numbers come from std::minstd_rand seeded 1 at the start
// of every render, one per dithered sample in walk order (rectangles in list
// order, tiles row by row, pixels row by row, channels by ascending id), so a
// dithered render runs on the calling thread alone; an undithered one spreads
// its tiles over the worker pool.

#include "pixel/DataChannel.h"
#include "pixel/Gradient.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <cstdint>

namespace Zelvo {
namespace Document {

// The kinds of GradientFillParams::Type.
enum GradientType : std::uint32_t {
    kGradientLinear = 0,
    kGradientRadial = 1,
    kGradientAngle = 2,
    kGradientReflected = 3,
    kGradientDiamond = 4,
};

// The gradient settings of a fill (the fill of a shapes layer's style).
struct GradientFillParams {
    std::uint32_t Type = kGradientLinear;
    // Percent, for a solid colour and a gradient alike; carried, not drawn here.
    std::uint32_t Opacity = 100;
    // Kept, copied and compared; no renderer reads it.
    std::uint32_t Mode = 2;
    std::uint8_t Reverse = 0;
    std::uint8_t Dither = 1;
    // The centre's shift from the reference rectangle's centre, in fractions
    // of its width and height.
    double CenterOffsetX = 0;
    double CenterOffsetY = 0;
    // The direction of the start-to-end line in degrees, counter-clockwise
    // on screen (rows grow downwards).
    double Angle = 0;
    // Factor on the half length; 1 reaches the reference rectangle's border.
    double Scale = 1.0;
};

} // namespace Document

namespace DataStorage {

// A gradient placed in pixel coordinates (pyramid level 0): the first five
// settings and the start and end points.
struct GradientGeometry {
    std::uint32_t Type = Document::kGradientLinear;
    std::uint32_t Opacity = 100;
    std::uint32_t Mode = 2;
    std::uint8_t Reverse = 0;
    std::uint8_t Dither = 1;
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;

    GradientGeometry() = default;
    // The settings placed in reference: the line runs through the shifted
    // centre in the direction of Angle, Scale times the distance from the
    // centre to the border long to each side; a linear gradient starts at one
    // end of it, the other kinds at the centre. A reference without area
    // gives start = end = (0, 0).
    GradientGeometry(const Document::GradientFillParams& params, const IRect& reference);
};

// Fills the plane's channels (ids 1 to 30, one common pixel type -1 to -4)
// over the rectangles, clipped to the plane, with the gradient; where mask is
// given (a channel of the plane's size, type -1 to -4) only pixels whose mask
// value is not 0 (NaN counts as not 0), and tiles that are uniformly 0 in it
// are not touched. level halves the geometry once per level. Channels shared
// with another plane are replaced by zero channels first, so pixels the
// render does not reach read 0; an empty list touches nothing.
//
// A start equal to the end (no length) gives the parameter 0 everywhere: the
// first stop's values, the last's when reversed. A gradient of one stop
// paints that stop.
//
// Progress: one nested stage for the call and one per rectangle, each
// rectangle's share of the call by its area, one step per tile (tiles the
// mask skips included). A cancel stops before the next rectangle and after
// the current tiles; what was drawn stays.
//
// False, with one log line, when nothing could be drawn: a plane or mask
// type outside -1 to -4 (mixed types included), a mask of another size, or
// a gradient without stops. True otherwise, also for an empty list and
// after a cancel.
bool renderGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                    const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress);

} // namespace DataStorage
} // namespace Zelvo
