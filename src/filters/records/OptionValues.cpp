#include "filters/records/OptionValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelvo {
namespace Document {
namespace Filters {

std::int32_t roundHalfAway(float x) {
    if (std::isnan(x))
        return 0;
    const float p = x < 0.0f ? x - 0.5f : x + 0.5f;
    // 2^31 is exactly representable; everything from there on saturates.
    if (p >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (p <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(p);
}

namespace {

using namespace OptionCodes;

float radiusValue(std::int32_t v) { return float(v) * 30.0f / 100.0f; }
float radiusScale(float x) { return x * 100.0f / 30.0f; }

float amountValue(std::int32_t v) { return float(v) * 3.0f / 100.0f; }
float amountScale(float x) { return x * 100.0f / 3.0f; }

float toneValue(std::int32_t v) { return float(v) * 0.14f / 100.0f; }
float toneScale(float x) { return x * 100.0f / 0.14f; }

float saturationValue(std::int32_t v) { return float(std::int64_t(v) + 50) / 100.0f + 0.5f; }
float saturationScale(float x) { return (x - 0.5f) * 100.0f; }

float thresholdValue(std::int32_t v) { return float(std::int64_t(v) - 1) * 1.4f / 14.0f + 0.1f; }
float thresholdScale(float x) { return (x - 0.1f) * 14.0f / 1.4f; }

float detailValue(std::int32_t v) { return float(v) * 5.0f / 50.0f; }
float detailScale(float x) { return x * 50.0f / 5.0f; }

float clipValue(std::int32_t v) { return float(v) * 0.5f / 50.0f; }
float clipScale(float x) { return x * 100.0f; }

float lightnessValue(std::int32_t v) { return float(v) * 0.15f / 20.0f; }
float lightnessScale(float x) { return x * 20.0f / 0.15f; }

constexpr OptionScale kScales[] = {
    {kRadius, 1, 100, 12, radiusValue, radiusScale, 0},
    {kAmount, 0, 100, 25, amountValue, amountScale, 0},
    {kDark, -50, 100, 25, toneValue, toneScale, 0},
    {kLight, -50, 100, 20, toneValue, toneScale, 0},
    {kSaturation, -50, 50, 0, saturationValue, saturationScale, -50},
    {kThreshold, 1, 15, 1, thresholdValue, thresholdScale, 1},
    {kContrast, 0, 50, 10, detailValue, detailScale, 0},
    {kLevelOfDetails, 0, 50, 10, detailValue, detailScale, 0},
    {kShadows, 0, 50, 1, clipValue, clipScale, 0},
    {kHighlights, 0, 50, 1, clipValue, clipScale, 0},
    {kLightness, 0, 20, 0, lightnessValue, lightnessScale, 0},
};

} // namespace

const OptionScale* findOptionScale(std::uint32_t code) {
    for (const OptionScale& s : kScales) {
        if (s.code == code)
            return &s;
    }
    return nullptr;
}

float optionToValue(std::uint32_t code, std::int32_t option) {
    const OptionScale* s = findOptionScale(code);
    return s ? s->toValue(option) : 0.0f;
}

std::int32_t saturatedOption(const OptionScale& scale, float value) {
    // Limited on the option's own scale before rounding and before the
    // offset, so that neither can leave the 32-bit range.
    const float x = scale.toScale(value);
    if (std::isnan(x))
        return scale.defaultOption;
    const float lowest = float(scale.minimum - scale.offset);
    const float highest = float(scale.maximum - scale.offset);
    return roundHalfAway(std::clamp(x, lowest, highest)) + scale.offset;
}

std::int32_t valueToOption(std::uint32_t code, float value) {
    const OptionScale* s = findOptionScale(code);
    return s ? saturatedOption(*s, value) : 0;
}

std::int32_t clampOption(std::uint32_t code, std::int32_t option) {
    const OptionScale* s = findOptionScale(code);
    return s ? std::clamp(option, s->minimum, s->maximum) : option;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
