/*
 * Steps a zoom factor along a fixed ladder and converts between factors and slider positions from
 * 0 to 1. The two conversions are inverses: both split the slider at 1.0 and interpolate between
 * neighbouring entries.
 */
#include "app/ZoomSteps.h"

#include <cmath>

namespace Zelvo {
namespace ZoomLadder {

const double kSteps[kStepCount] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1,  1.25, 1.5,
                                   1.75, 2,    3,   4,    5,   6,    8,    10,  12,   16, 32,   64};

namespace {
constexpr int kOne = 9;  // index of 1.0
// Nine intervals lie below 1 and fourteen above, and each group fills half the slider: 2 * 9 and 2
// * 14. A changed ladder needs new values here and in kOne.
constexpr double kBelow = 18.0;
constexpr double kAbove = 28.0;
} // namespace

double minimum() { return kSteps[0]; }
double maximum() { return kSteps[kStepCount - 1]; }

double stepUp(double factor) {
    // The tolerance makes a factor just off an entry count as that entry: 0.9995 steps up to 1.25,
    // not to 1.
    for (double v : kSteps)
        if (v > factor + 0.001) return v;
    return maximum();
}

double stepDown(double factor) {
    for (int k = kStepCount - 1; k >= 0; --k)
        if (kSteps[k] < factor - 0.001) return kSteps[k];
    return minimum();
}

double toSliderPosition(double factor) {
    if (factor <= minimum()) return 0.0;
    if (factor >= maximum()) return 1.0;
    if (factor == 1.0) return 0.5;
    if (factor < 1.0) {
        // For 0.415, halfway from 0.33 (k = 6) to 0.5, the result is 6.5 / 18, about 0.361.
        for (int k = 0; k < kOne; ++k)
            if (kSteps[k] <= factor && factor < kSteps[k + 1])
                return (k + (factor - kSteps[k]) / (kSteps[k + 1] - kSteps[k])) / kBelow;
    } else {
        for (int k = kOne; k < kStepCount - 1; ++k)
            if (kSteps[k] < factor && factor <= kSteps[k + 1])
                return 0.5 + (k - kOne + (factor - kSteps[k]) / (kSteps[k + 1] - kSteps[k])) / kAbove;
    }
    return 0.5;  // not a number
}

double fromSliderPosition(double position) {
    if (position <= 0.0) return minimum();
    if (position >= 1.0) return maximum();
    if (position == 0.5) return 1.0;
    if (position < 0.5) {
        const double x = position * kBelow;
        int k = int(std::floor(x));
        if (k > kOne - 1) k = kOne - 1;
        return kSteps[k] + (x - k) * (kSteps[k + 1] - kSteps[k]);
    }
    if (position > 0.5) {
        const double x = (position - 0.5) * kAbove;
        int k = kOne + int(std::floor(x));
        // Keeps k + 1 inside the table.
        if (k > kStepCount - 2) k = kStepCount - 2;
        return kSteps[k] + (x - (k - kOne)) * (kSteps[k + 1] - kSteps[k]);
    }
    return 1.0;  // not a number
}

} // namespace ZoomLadder
} // namespace Zelvo
