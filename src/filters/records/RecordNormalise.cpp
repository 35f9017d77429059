#include "filters/records/RecordNormalise.h"

#include "filters/records/OptionValues.h"
#include "filters/records/ShadowCodec.h"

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

// The field from its option; the control's default where the set lacks it.
float fromSet(const XmlTools::OptionSet& set, std::uint32_t code) {
    return optionToValue(code, set.intValue(code, findOptionScale(code)->defaultOption));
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
    r.s = fromSet(set, kSaturation);
    r.sigma_blur = fromSet(set, kThreshold);
    r.pr1 = fromSet(set, kShadows);
    r.pr2 = fromSet(set, kHighlights);
    r.pr_down = fromSet(set, kLightness);
    r.detail_coarse = fromSet(set, kContrast);
    r.detail_fine = fromSet(set, kLevelOfDetails);
    return r;
}

FastVxlParams fastVxlParamsFromOptionSet(const XmlTools::OptionSet& set) {
    FastVxlParams r;
    r.radius = fromSet(set, kRadius);
    r.amount = fromSet(set, kAmount);
    r.shadows = fromSet(set, kDark);
    r.highlights = fromSet(set, kLight);
    return r;
}

ShadowOptions shadowOptionsFromOptionSet(const XmlTools::OptionSet& set) {
    ShadowOptions r;
    ShadowCodec::optionsFromPreset(set, r);
    return r;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
