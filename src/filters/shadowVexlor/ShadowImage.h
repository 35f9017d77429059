#pragma once
// The core of mode 3, tone correction by colour baskets with autocontrast.
//
// For now the core prepares the result, answers the default set, refuses
// the colour spaces the statistics cannot handle and otherwise passes the
// image through (it warns so), honouring cancellation.

#include "filters/ModeRecords.h"
#include "filters/WorkingStates.h"

#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "pixel/base/Rect.h"

#include <QString>

namespace Zelvo {
namespace Document {
namespace Filters {

// rect is in source coordinates; result keeps its pixels outside rect and is
// first replaced by a plane sharing the source's channels when its size or
// pixel format differs. errorText may be null and is never written. True when
// rect was written; false when cancelled. Throws std::logic_error
// "Unexpected color space in calc_stat" for colour channels other than Gray,
// RGB, CMYK or Lab (unless the options are the default set).
bool ShadowImage(const Detail::RectT<int>& rect, const DataStorage::PixelPlane& source, const ShadowOptions& options,
                 DataStorage::PixelPlane& result, ShadowState& state, DataStorage::ProgressData* progress,
                 QString* errorText, bool cpuOnly);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
