#pragma once
// The blend mode ids: the 28 fixed numbers a layer stores for its mode.
//
// An id is valid when its bit (id - 1) is set in kValidModes; every other
// number is an unlisted id. The names, keys and combine functions of the ids
// are in compositing/CombinerModes.h.

#include <cstdint>

namespace Zelvo {
namespace Document {

enum BlendMode : std::uint32_t {
    kModePassThrough = 1,
    kModeNormal = 2,
    kModeDissolve = 3,
    kModeDarken = 10,
    kModeMultiply = 11,
    kModeColorBurn = 12,
    kModeLinearBurn = 13,
    kModeDarkerColor = 14,
    kModeLighten = 20,
    kModeScreen = 21,
    kModeColorDodge = 22,
    kModeLinearDodge = 23,
    kModeLighterColor = 24,
    kModeOverlay = 30,
    kModeSoftLight = 31,
    kModeHardLight = 32,
    kModeLinearLight = 33,
    kModeVividLight = 34,
    kModePinLight = 35,
    kModeHardMix = 36,
    kModeDifference = 40,
    kModeExclusion = 41,
    kModeSubtract = 42,
    kModeDivide = 43,
    kModeHue = 51,
    kModeSaturation = 52,
    kModeColor = 53,
    kModeLuminosity = 54,
};

// Bit (id - 1) set for each of the 28 valid ids.
constexpr std::uint64_t kValidModes = 0x3C078FE0F83E07ull;
// Ids 1 to kModeSlots have an entry in CombinerFunctions.
constexpr int kModeSlots = 54;
constexpr int kModeCount = 28;

constexpr bool IsValidMode(std::int64_t id) {
    return id >= 1 && id <= kModeSlots && ((kValidModes >> (id - 1)) & 1u) != 0;
}

// The modes whose blend value takes every colour channel of a pixel at once
// (Darker and Lighter Color, Hue, Saturation, Color, Luminosity): their
// combine fills a scratch plane over the region and runs by bands inside.
constexpr bool IsNonSeparableMode(std::int64_t id) {
    return id == kModeDarkerColor || id == kModeLighterColor || (id >= kModeHue && id <= kModeLuminosity);
}

} // namespace Document
} // namespace Zelvo
