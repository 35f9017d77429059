#pragma once
// Records reach the cores from the host's parameter block, scripting
// parameters and option strings, none of which limits the values. Each core
// works on a normalised copy: a value the panels could have produced passes
// bit for bit; anything else is brought back into that range (NaN to the
// default), so that no core loops, divides or allocates on a wild value.

#include "filters/records/ModeRecords.h"

namespace Zelvo {
namespace XmlTools {
class OptionSet;
}

namespace Document {
namespace Filters {

// Intensity levels of the local Laplacian filter.
constexpr std::int32_t kMinDiscretization = 2;
constexpr std::int32_t kMaxDiscretization = 64;
// The brightness neighbourhood of the tone correction.
constexpr std::int32_t kMaxToneRadius = 992;

LaplaceParams normalised(const LaplaceParams& p);
FastVxlParams normalised(const FastVxlParams& p);
ShadowOptions normalised(const ShadowOptions& o);

// The records of presets and settings: each field from its integer option,
// the control's default where the set lacks it.
LaplaceParams laplaceParamsFromOptionSet(const XmlTools::OptionSet& set);
FastVxlParams fastVxlParamsFromOptionSet(const XmlTools::OptionSet& set);
ShadowOptions shadowOptionsFromOptionSet(const XmlTools::OptionSet& set);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
