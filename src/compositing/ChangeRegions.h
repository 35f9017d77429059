#pragma once
// The whole changed area of a scene-graph node, whatever channels changed.

#include "pixel/ChannelRegion.h"
#include "base/RectRegion.h"

namespace Zelvo {
namespace Document {

// The union of the five lists of changes (colour, Alpha, Mask, Selection,
// Extra); the channel set is not consulted. The first list is taken as it is
// (members, bounds and flag), a later non-empty one is copied while the
// result is empty and added rectangle by rectangle after that.
Zelvo::Detail::RectRegion UniteChangeRegions(const DataStorage::ChannelRegion& changes);

} // namespace Document
} // namespace Zelvo
