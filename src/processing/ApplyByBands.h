#pragma once
// The apply engine (processing/ApplyProcessing.h) over the worker pool: the
// region is cut into bands of destination tile rows, each band applied by
// its own operator on whichever thread is free. The engine walks a band's
// tiles as one call over the whole region walks them, so the bytes do not
// depend on the banding or on the thread count.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"
#include "processing/ApplyProcessing.h"
#include "processing/BaseDataProcessing.h"

#include <functional>
#include <vector>

namespace Zelvo {
namespace DataStorage {

// Makes the operator of one band.
using OperatorMaker = std::function<BaseDataProcessing::ptr_t()>;

// The operator make() gives over rect of destination from inputs (one to
// three, placed as the engine places them). With a record, its current stage
// counts one step per tile of rect (the total set here) and the call stops
// between tiles once the cancel flag is set. False when cancelled, or when
// inputs holds none or more than three (with a log line).
bool applyProcessingByBands(const OperatorMaker& make, DataChannel& destination, const IRect& rect,
                            const std::vector<ProcessingSource>& inputs, ProgressData* progress);

} // namespace DataStorage
} // namespace Zelvo
