#include "filters/records/ColorModelCopy.h"

#include "pixel/ColorTransfer.h"

#include <QtGlobal>

namespace Zelvo {
namespace Document {
namespace Filters {

bool convertColorModel(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const IRect& srcRect,
                       const IPoint& dstPos, const char* caller) {
    const CMM::cProcessing::ptr_t processing = DataStorage::createColorProcessing(src, dst);
    if (!processing) {
        qWarning("%s: no colour converter for the working copy\n", caller);
        return false;
    }
    if (!DataStorage::convertColorData(dst, src, *processing, srcRect, dstPos)) {
        qWarning("%s: the working copy could not be converted\n", caller);
        return false;
    }
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
