#include "filters/records/RecordNormalise.h"

#include "filters/records/OptionValues.h"
#include "filters/records/Shadow.h"

#include "app/OptionSet.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

using namespace OptionCodes;

// The values the code's integer range maps onto; the fallback for NaN.
float limited(float v, std::uint32_t code, float fallback) {
    if (std::isnan(v))
        return fallback;
    const OptionScale* s = findOptionScale(code);
    const float a = s->toValue(s->minimum);
    const float b = s->toValue(s->maximum);
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

// Integer defaults of the controls of modes 1 and 2.
constexpr std::int32_t kSaturationDefault = 0;
constexpr std::int32_t kThresholdDefault = 1;
constexpr std::int32_t kClipDefault = 1;
constexpr std::int32_t kLightnessDefault = 0;
constexpr std::int32_t kDetailDefault = 10;
constexpr std::int32_t kRadiusDefault = 12;
constexpr std::int32_t kAmountDefault = 25;
constexpr std::int32_t kDarkDefault = 25;
constexpr std::int32_t kLightDefault = 20;

float fromSet(const XmlTools::OptionSet& set, std::uint32_t code, std::int32_t fallback) {
    return optionToValue(code, set.intValue(code, fallback));
}

} // namespace

LaplaceParams normalised(const LaplaceParams& p) {
    const LaplaceParams d;
    LaplaceParams r = p;
    if (r.num_discr < kMinDiscretization || r.num_discr > kMaxDiscretization)
        r.num_discr = d.num_discr;
    r.s = limited(r.s, kSaturation, d.s);
    r.sigma_blur = limited(r.sigma_blur, kThreshold, d.sigma_blur);
    r.pr1 = limited(r.pr1, kShadows, d.pr1);
    r.pr2 = limited(r.pr2, kHighlights, d.pr2);
    r.pr_down = limited(r.pr_down, kLightness, d.pr_down);
    r.detail_coarse = limited(r.detail_coarse, kContrast, d.detail_coarse);
    r.detail_fine = limited(r.detail_fine, kLevelOfDetails, d.detail_fine);
    // pr_up, spare_level and spare_flag are carried, never read.
    return r;
}

FastVxlParams normalised(const FastVxlParams& p) {
    const FastVxlParams d;
    FastVxlParams r = p;
    r.radius = limited(r.radius, kRadius, d.radius);
    r.amount = limited(r.amount, kAmount, d.amount);
    r.shadows = limited(r.shadows, kDark, d.shadows);
    r.highlights = limited(r.highlights, kLight, d.highlights);
    return r;
}

ShadowOptions normalised(const ShadowOptions& o) {
    ShadowOptions r = o;
    r.radius = std::clamp(r.radius, 0, kMaxToneRadius);
    return r;
}

LaplaceParams laplaceParamsFromOptionSet(const XmlTools::OptionSet& set) {
    LaplaceParams r;
    r.s = fromSet(set, kSaturation, kSaturationDefault);
    r.sigma_blur = fromSet(set, kThreshold, kThresholdDefault);
    r.pr1 = fromSet(set, kShadows, kClipDefault);
    r.pr2 = fromSet(set, kHighlights, kClipDefault);
    r.pr_down = fromSet(set, kLightness, kLightnessDefault);
    r.detail_coarse = fromSet(set, kContrast, kDetailDefault);
    r.detail_fine = fromSet(set, kLevelOfDetails, kDetailDefault);
    return r;
}

FastVxlParams fastVxlParamsFromOptionSet(const XmlTools::OptionSet& set) {
    FastVxlParams r;
    r.radius = fromSet(set, kRadius, kRadiusDefault);
    r.amount = fromSet(set, kAmount, kAmountDefault);
    r.shadows = fromSet(set, kDark, kDarkDefault);
    r.highlights = fromSet(set, kLight, kLightDefault);
    return r;
}

ShadowOptions shadowOptionsFromOptionSet(const XmlTools::OptionSet& set) {
    ShadowOptions r;
    Shadow::optionsFromPreset(set, r);
    return r;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
