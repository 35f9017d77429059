#pragma once
// A whole image between the host and a pixel plane: the run without the
// window and the main window both load the host's image through these and
// write their result back through them.

#include "pixel/PixelPlane.h"
#include "base/Rect.h"

namespace Zelvo {

// Replaces `image` by the host's pixels of `area`: a new plane of the area's
// size in the host's pixel format (with Alpha when `withTransparency`) and
// colour profile, every channel loaded in ascending id order. A non-empty
// area is first clipped to the host's image. False for a mode the host
// bridge does not support, or at the first channel that fails to load.
bool loadImageFromHost(DataStorage::PixelPlane& image, const IRect& area, bool withTransparency);

// Writes every channel of `image` (ids 1 to 30, ascending) into the host's
// image at `area`. False at the first channel that fails; true also for an
// image without channels.
bool saveImageToHost(const DataStorage::PixelPlane& image, const IRect& area);

} // namespace Zelvo
