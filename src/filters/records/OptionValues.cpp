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
std::int32_t radiusOption(float x) { return roundHalfAway(x * 100.0f / 30.0f); }

float amountValue(std::int32_t v) { return float(v) * 3.0f / 100.0f; }
std::int32_t amountOption(float x) { return roundHalfAway(x * 100.0f / 3.0f); }

float toneValue(std::int32_t v) { return float(v) * 0.14f / 100.0f; }
std::int32_t toneOption(float x) { return roundHalfAway(x * 100.0f / 0.14f); }

float saturationValue(std::int32_t v) { return float(std::int64_t(v) + 50) / 100.0f + 0.5f; }
std::int32_t saturationOption(float x) { return roundHalfAway((x - 0.5f) * 100.0f) - 50; }

float thresholdValue(std::int32_t v) { return float(std::int64_t(v) - 1) * 1.4f / 14.0f + 0.1f; }
std::int32_t thresholdOption(float x) { return roundHalfAway((x - 0.1f) * 14.0f / 1.4f) + 1; }

float detailValue(std::int32_t v) { return float(v) * 5.0f / 50.0f; }
std::int32_t detailOption(float x) { return roundHalfAway(x * 50.0f / 5.0f); }

float clipValue(std::int32_t v) { return float(v) * 0.5f / 50.0f; }
std::int32_t clipOption(float x) { return roundHalfAway(x * 100.0f); }

float lightnessValue(std::int32_t v) { return float(v) * 0.15f / 20.0f; }
std::int32_t lightnessOption(float x) { return roundHalfAway(x * 20.0f / 0.15f); }

constexpr OptionScale kScales[] = {
    {kRadius, 1, 100, radiusValue, radiusOption},
    {kAmount, 0, 100, amountValue, amountOption},
    {kDark, -50, 100, toneValue, toneOption},
    {kLight, -50, 100, toneValue, toneOption},
    {kSaturation, -50, 50, saturationValue, saturationOption},
    {kThreshold, 1, 15, thresholdValue, thresholdOption},
    {kContrast, 0, 50, detailValue, detailOption},
    {kLevelOfDetails, 0, 50, detailValue, detailOption},
    {kShadows, 0, 50, clipValue, clipOption},
    {kHighlights, 0, 50, clipValue, clipOption},
    {kLightness, 0, 20, lightnessValue, lightnessOption},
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

std::int32_t valueToOption(std::uint32_t code, float value) {
    const OptionScale* s = findOptionScale(code);
    return s ? s->toOption(value) : 0;
}

std::int32_t clampOption(std::uint32_t code, std::int32_t option) {
    const OptionScale* s = findOptionScale(code);
    return s ? std::clamp(option, s->minimum, s->maximum) : option;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
