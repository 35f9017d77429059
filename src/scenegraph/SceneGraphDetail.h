#pragma once
// Small helpers shared by the scene graph's own source files.

#include "base/ChannelTypes.h"
#include "base/Rect.h"

#include <QSize>

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Detail {

// The channel bits under which the selection and the single-channel view are
// kept in the level cache's regions.
constexpr std::uint32_t kSelectionBit = 1u << DataStorage::kChannelSelection;
constexpr std::uint32_t kViewBit = 1u << DataStorage::kChannelAlpha;

inline IRect wholeRect(const QSize& size) { return IRect(0, 0, size.width(), size.height()); }

} // namespace Detail
} // namespace Document
} // namespace Zelvo
