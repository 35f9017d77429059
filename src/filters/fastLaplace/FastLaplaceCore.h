#pragma once
// The core of mode 1, detail enhancement by a local Laplacian pyramid.
//
// For now the core only passes the image through: it normalises its record,
// honours cancellation and leaves the destination as it is, so the roads
// that call it (calculation thread, filter, previews) run end to end.

#include "filters/records/ModeRecords.h"

#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QString>

namespace Zelvo {
namespace Document {
namespace Filters {

// source is read; destination has the source's size and colour channels (it
// may share them). progress may be null; errorText must not be.
bool FastLaplaceCore(const DataStorage::PixelPlane& source, const LaplaceParams& params,
                     DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress, QString* errorText);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
