#pragma once
// The fixed ladder of zoom factors (1.0 = 100 %), stepping along it, and the
// zoom slider mapping that puts 100 % in the middle of the slider.

namespace Zelvo {
namespace ZoomLadder {

constexpr int kStepCount = 24;
// The ladder values in ascending order; 1 is entry 9.
extern const double kSteps[kStepCount];

double minimum();  // 0.01
double maximum();  // 64

// The first ladder value above factor + 0.001 (64 when there is none).
double stepUp(double factor);
// The last ladder value below factor - 0.001 (0.01 when there is none).
double stepDown(double factor);

// Each ladder interval below 1 takes 1/18 of the slider, each one above 1
// takes 1/28, linearly interpolated inside an interval.
double toSliderPosition(double factor);
double fromSliderPosition(double position);

} // namespace ZoomLadder
} // namespace Zelvo
