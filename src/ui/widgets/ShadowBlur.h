#pragma once
// The soft shadow of a floating dock: a recursive Gaussian (third order,
// Young and van Vliet) run in place over an 8-bit alpha image, every row
// left to right and back, then every column top to bottom and back.

#include <cstdint>

namespace Zelvo {
namespace GUI {

// The filter's feedback coefficients and gain for a radius (sigma).
struct ShadowBlurCoefficients {
    float b1 = 0.f;
    float b2 = 0.f;
    float b3 = 0.f;
    float gain = 1.f;
};
ShadowBlurCoefficients shadowBlurCoefficients(int radius);

// Blurs width x height alpha bytes (rows `stride` bytes apart) in place.
// Results are truncated toward zero and clamped to 0..255. A row or column
// whose input bytes equal the previous one's gets the previous result again
// unless reuseRepeats is false (the result is the same either way).
// Sizes that are not positive, or a stride shorter than the width, do
// nothing and return false.
bool shadowBlur(std::uint8_t* bits, int width, int height, int stride, int radius, bool reuseRepeats = true);

} // namespace GUI
} // namespace Zelvo
