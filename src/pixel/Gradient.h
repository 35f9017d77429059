#pragma once
// Gradients: stops along an axis from 0.0 (the first end) to 1.0 (the last),
// each defining a colour, an opacity or both, and a smoothness that blends
// linear and smooth-step interpolation between the stops.
//
// A stop that leaves its colour (or opacity) undefined is an implicit stop:
// its stored value is derived from the nearest stops that define one, before
// and after it, and is refreshed after every sort and removal. The stored
// values of implicit stops serve the editor's display and the interpolation
// of new stops; the evaluation (GradientSpan, gradientWeight) never reads
// them.
//
// A gradient is a plain value: copies share the stops' colour profiles
// (counted) and nothing else. It takes no lock; renderers copy it when they
// start.

#include "cmm/ColorExchange.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace DataStorage {

struct GradientStop {
    float position = 0.0f;
    std::uint8_t isColorStop = 1;
    std::uint8_t isOpacityStop = 1;
    // Percent; 100 is opaque.
    std::int32_t opacity = 100;
    ColorExchange color;
};

class Gradient {
public:
    // Opaque black at 0.0 and opaque white at 1.0, both colour and opacity
    // stops; smoothness 100.
    Gradient();

    // Ascending positions; stops of equal position keep their order.
    std::vector<GradientStop> stops;
    // Percent: 0 interpolates linearly, 100 by the smooth-step curve.
    std::uint32_t smoothness = 100;

    // Appends a copy and sorts it in (after the stops of its position);
    // answers its index.
    int AddStop(const GradientStop& stop);
    // Moves the stop at index to its sorted place past strictly greater (or
    // smaller) neighbours and refreshes the implicit stops; answers its new
    // index. An index outside the list changes nothing and answers -1 (with
    // one log line).
    int SortStop(int index);
    // A new colour and opacity stop at position, interpolated from the stored
    // values of its neighbours, placed after the stops at or before it;
    // answers its index. -1 without a change for an empty list or a position
    // before the first stop or at or after the last one.
    int InsertStopAt(float position);
    // Removes an inner stop; the end stops and indices outside the list are
    // left alone.
    void RemoveStop(int index);
    // Recomputes the stored colour and opacity of the implicit inner stops.
    void UpdateImplicitStops();

    bool AllStopsHaveColor() const;
    bool AllStopsHaveOpacity() const;
};

// t * t * (3 - 2t), in single precision as t * ((3 - 2t) * t).
float smoothStep(float t);

// The colour at fraction f from a to b, in a's model and profile: both are
// written as pixels of a's float format for a's profile (b converted when
// its model or profile differ) and mixed channel by channel.
ColorExchange interpolateColor(const ColorExchange& a, const ColorExchange& b, float f);

// --- Evaluation ---------------------------------------------------------------
//
// How a gradient is sampled at a parameter t: t <= 0 gives the first stop's
// value, t >= 1 the last's; in between, t falls into a segment, and each
// channel interpolates between a pair of stops around it that define its
// kind of value (colour, or opacity for the alpha channel). Coincident stops
// give the fraction 0 (the left stop's value), never a NaN.

// The stop pairs of one segment: left and right stop of the colour pair and
// of the opacity pair.
struct GradientSpan {
    int colorLeft = 0;
    int colorRight = 0;
    int opacityLeft = 0;
    int opacityRight = 0;
};

// The segment of t (0 < t < 1): the largest k <= count - 2 with
// position[k] < t, else 0. Needs at least two stops.
int gradientSegmentOf(const std::vector<GradientStop>& stops, double t);
// Moves a segment found for an earlier parameter to the segment of t; the
// result equals gradientSegmentOf(stops, t).
int gradientSegmentFrom(const std::vector<GradientStop>& stops, int segment, double t);
// The pairs of segment s: the nearest defining stops at or below s and at or
// above s + 1 (the end stops when there are none).
GradientSpan gradientSpanOf(const std::vector<GradientStop>& stops, int segment);
// The weight of the right stop at t between stops at left and right, for
// smoothness sigma (smoothness x 0.01): with f the fraction of t between the
// two positions, (1 - sigma) f + sigma smoothStep(f), in the precisions the
// gradient model fixes; 0 for coincident positions.
double gradientWeight(float left, float right, double t, float sigma);

} // namespace DataStorage
} // namespace Zelvo
