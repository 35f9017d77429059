#include "filters/records/ModeRecords.h"

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

ShadowOptions ShadowOptions::allZero() {
    ShadowOptions o;
    o.radius = 0;
    return o;
}

bool operator==(const LaplaceParams& a, const LaplaceParams& b) {
    return a.num_discr == b.num_discr && a.s == b.s && a.sigma_blur == b.sigma_blur && a.pr1 == b.pr1 &&
           a.pr2 == b.pr2 && a.pr_up == b.pr_up && a.pr_down == b.pr_down && a.detail_coarse == b.detail_coarse &&
           a.detail_fine == b.detail_fine && a.spare_level == b.spare_level && a.spare_flag == b.spare_flag;
}

bool operator==(const FastVxlParams& a, const FastVxlParams& b) {
    constexpr float kTolerance = 1e-5f;
    return std::fabs(a.radius - b.radius) <= kTolerance && std::fabs(a.amount - b.amount) <= kTolerance &&
           std::fabs(a.shadows - b.shadows) <= kTolerance && std::fabs(a.highlights - b.highlights) <= kTolerance;
}

bool operator==(const ShadowOptions& a, const ShadowOptions& b) {
    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        if (a.amounts[c].nShadowAmount != b.amounts[c].nShadowAmount ||
            a.amounts[c].nLightAmount != b.amounts[c].nLightAmount || a.basket[c] != b.basket[c])
            return false;
    }
    return a.radius == b.radius;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
