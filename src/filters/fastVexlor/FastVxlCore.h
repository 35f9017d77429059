#pragma once
// The core of mode 2, prepress sharpening and contrast.
//
// For now the core prepares the destination, answers the null set, refuses
// the colour spaces the pipeline cannot handle and otherwise passes the
// image through (it warns so), honouring cancellation.

#include "filters/ModeRecords.h"
#include "filters/WorkingStates.h"

#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "pixel/base/Rect.h"

namespace Zelvo {
namespace Document {
namespace Filters {

// rect is in source coordinates; destination is full size and keeps its
// content outside rect. A destination of another size or pixel format is
// first replaced by one sharing the source's channels. True when rect holds
// the result; false when cancelled. Throws std::runtime_error "Unexpected
// Color Space" for colour channels other than Gray, RGB, CMYK or Lab.
bool FastVxlCore(const Detail::RectT<int>& rect, const DataStorage::PixelPlane& source, const FastVxlParams& params,
                 DataStorage::PixelPlane& destination, FastVxlState& state, DataStorage::ProgressData* progress,
                 bool forceCpu);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
