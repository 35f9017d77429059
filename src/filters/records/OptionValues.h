#pragma once
// The option values of the three modes and the record fields they stand for.
//
// Presets, settings and the host's scripting parameters keep every number of
// mode 1 and mode 2 as an integer option under a four-character code; the
// records hold floats. Each code has a linear mapping, computed in single
// precision in the order written, and its way back, which rounds half away
// from zero. The integer range of a code is what the panels offer and what
// the host bridge clamps scripting values into.

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Filters {

// A four-character code: the first character in the most significant byte.
constexpr std::uint32_t optionCode(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

namespace OptionCodes {
// Mode 1.
constexpr std::uint32_t kDiscretization = optionCode("sFDs");
constexpr std::uint32_t kSaturation = optionCode("sFSt");     // LaplaceParams::s
constexpr std::uint32_t kThreshold = optionCode("sFBl");      // LaplaceParams::sigma_blur
constexpr std::uint32_t kContrast = optionCode("sFDc");       // LaplaceParams::detail_coarse
constexpr std::uint32_t kLevelOfDetails = optionCode("sFDf"); // LaplaceParams::detail_fine
constexpr std::uint32_t kShadows = optionCode("sFll");        // LaplaceParams::pr1
constexpr std::uint32_t kHighlights = optionCode("sFhl");     // LaplaceParams::pr2
constexpr std::uint32_t kUp = optionCode("sFpu");
constexpr std::uint32_t kLightness = optionCode("sFpd");      // LaplaceParams::pr_down
constexpr std::uint32_t kDenoise = optionCode("sFDn");
// Mode 2.
constexpr std::uint32_t kRadius = optionCode("sFvR");         // FastVxlParams::radius
constexpr std::uint32_t kAmount = optionCode("sFvC");         // FastVxlParams::amount
constexpr std::uint32_t kDark = optionCode("sFvD");           // FastVxlParams::shadows
constexpr std::uint32_t kLight = optionCode("sFvL");          // FastVxlParams::highlights
// Mode 3: the option string of the whole record.
constexpr std::uint32_t kCorrectionOptions = optionCode("sHOp");
} // namespace OptionCodes

// The mapping of one integer option. A record value v becomes the option
// round(toScale(v)) + offset; the integer offset is added after rounding,
// as the host's scripting items have it.
struct OptionScale {
    std::uint32_t code;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t defaultOption; // the control's default
    float (*toValue)(std::int32_t option);
    float (*toScale)(float value);
    std::int32_t offset;
};

// The scale of a code; null for codes without one.
const OptionScale* findOptionScale(std::uint32_t code);

// The record value of an option (unclamped); 0 for a code without a scale.
float optionToValue(std::uint32_t code, std::int32_t option);
// The option of a record value, always within the code's range: values
// beyond either end (infinities included) give that end, NaN the code's
// default option. 0 for a code without a scale.
std::int32_t valueToOption(std::uint32_t code, float value);
// The same with a scale at hand; every conversion of a record value into an
// option goes through here.
std::int32_t saturatedOption(const OptionScale& scale, float value);
// The option limited to the code's range.
std::int32_t clampOption(std::uint32_t code, std::int32_t option);

// x + 0.5 with the sign of x, cut to an integer; NaN gives 0 and values
// beyond the 32-bit range its nearest end.
std::int32_t roundHalfAway(float x);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
