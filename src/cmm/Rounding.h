#pragma once
// Float to integer conversions of the colour engine: the kit's
// RoundHalfAwayFromZero (round half away from zero, then limit to the target
// range; not-a-number gives 0). Nothing here converts a value the target type
// cannot hold.

#include "base/Rounding.h"

#include <cstdint>

namespace Zelvo {
namespace CMM {
namespace Detail {

template <class F>
inline std::int64_t roundLimited(F v, std::int64_t lo, std::int64_t hi) {
    return DataStorage::Kit::RoundHalfAwayFromZero::toRange(v, lo, hi);
}

// 0..65535
template <class F>
inline std::uint16_t roundToU16(F v) {
    return static_cast<std::uint16_t>(roundLimited(v, 0, 65535));
}

// s15.16: value x 65536, limited to the signed 32-bit range.
template <class F>
inline std::int32_t toS15Fixed16(F v) {
    return static_cast<std::int32_t>(roundLimited(v * F(65536), INT32_MIN, INT32_MAX));
}

// Any signed range.
template <class F>
inline std::int32_t roundToInt(F v, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::int32_t>(roundLimited(v, lo, hi));
}

} // namespace Detail
} // namespace CMM
} // namespace Zelvo
