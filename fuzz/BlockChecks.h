#pragma once
// Shared by the fuzz targets of the host's parameter block and the mode
// option strings: what must hold for any block, whatever its bytes. A broken
// rule prints what broke and aborts, which the fuzzer reports as a finding.

#include "RPC/GlueAPI.h"
#include "plugin/params/HostParams.h"
#include "app/ParamTree.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace Zelvo {
namespace Fuzz {

[[noreturn]] inline void fail(const char* rule, const std::string& detail = std::string()) {
    std::fprintf(stderr, "broken: %s %s\n", rule, detail.c_str());
    std::abort();
}

inline std::string infoText(const boost::property_tree::ptree& tree) {
    std::ostringstream out;
    boost::property_tree::write_info(out, tree);
    return out.str();
}

// Every number item written lies within its option's range.
inline void checkRows(const boost::property_tree::ptree& tree) {
    for (const auto& child : tree) {
        const std::uint32_t code = fourCCFromString(child.second.get<std::string>("n", std::string()));
        const Document::Filters::OptionScale* scale = Document::Filters::findOptionScale(code);
        if (!scale)
            continue;
        const int v = child.second.get<int>("v", scale->minimum - 1);
        if (v < scale->minimum || v > scale->maximum)
            fail("item outside its option's range", fourCCToString(code) + " " + std::to_string(v));
    }
}

inline void checkInRange(float v, std::uint32_t code, const char* field) {
    const Document::Filters::OptionScale* s = Document::Filters::findOptionScale(code);
    const float a = s->toValue(s->minimum), b = s->toValue(s->maximum);
    if (!(v >= std::fmin(a, b) && v <= std::fmax(a, b)))
        fail("normalised field outside its range", field);
}

inline void checkCurve(float own, float other) {
    const Document::Filters::FastVxlHalfCurve c = Document::Filters::buildHalfCurve(own, other);
    for (int i = 0; i <= 16; ++i) {
        const double f = Document::Filters::evalHalfCurve(c, i / 16.0);
        if (!std::isfinite(f))
            fail("tone curve not finite");
    }
}

// The records the cores get from the block: within the panels' ranges, and
// normalising again changes nothing.
inline void checkNormalised(const HostParams& block) {
    using namespace Document::Filters;
    using namespace Document::Filters::OptionCodes;
    const LaplaceParams l = normalised(block.laplace);
    if (l.num_discr < kMinDiscretization || l.num_discr > kMaxDiscretization)
        fail("levels outside their range");
    checkInRange(l.s, kSaturation, "s");
    checkInRange(l.sigma_blur, kThreshold, "sigma_blur");
    checkInRange(l.pr1, kShadows, "pr1");
    checkInRange(l.pr2, kHighlights, "pr2");
    checkInRange(l.pr_down, kLightness, "pr_down");
    checkInRange(l.detail_coarse, kContrast, "detail_coarse");
    checkInRange(l.detail_fine, kLevelOfDetails, "detail_fine");
    const LaplaceParams l2 = normalised(l);
    if (std::memcmp(&l, &l2, sizeof l) != 0)
        fail("mode-1 normaliser not idempotent");

    const FastVxlParams f = normalised(block.fastOptions);
    checkInRange(f.radius, kRadius, "radius");
    checkInRange(f.amount, kAmount, "amount");
    checkInRange(f.shadows, kDark, "shadows");
    checkInRange(f.highlights, kLight, "highlights");
    const FastVxlParams f2 = normalised(f);
    if (std::memcmp(&f, &f2, sizeof f) != 0)
        fail("mode-2 normaliser not idempotent");
    checkCurve(f.shadows, f.highlights);
    checkCurve(f.highlights, f.shadows);

    const ShadowOptions o = normalised(block.shadowOptions);
    if (o.radius < 0 || o.radius > kMaxToneRadius)
        fail("tone radius outside its range");
}

// The items of the block in each of the three modes: within their ranges,
// and, read back through the INFO text into a new block, the same items
// again.
inline void checkBlock(const HostParams& block) {
    checkNormalised(block);
    for (std::int32_t mode : {block.mode, std::int32_t(FilterModeDetail), std::int32_t(FilterModePrepress),
                              std::int32_t(FilterModeToneCorrection)}) {
        HostParams b = block;
        b.mode = mode;
        boost::property_tree::ptree tree;
        Glue::blockToTree(b, tree);
        if (mode < FilterModeDetail || mode > FilterModeToneCorrection) {
            if (!tree.empty())
                fail("items written for a mode outside 1 to 3");
            continue;
        }
        checkRows(tree);
        const std::string text = infoText(tree);
        boost::property_tree::ptree read;
        if (!Glue::readParametersText(text.data(), text.size(), read))
            fail("written items do not read back", text);
        HostParams back;
        Glue::blockFromTree(back, read);
        boost::property_tree::ptree again;
        Glue::blockToTree(back, again);
        if (infoText(again) != text)
            fail("items change on the way back", text + "\n--- became ---\n" + infoText(again));
        checkNormalised(back);
    }
}

} // namespace Fuzz
} // namespace Zelvo
