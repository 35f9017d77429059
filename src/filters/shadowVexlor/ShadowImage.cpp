#include "filters/shadowVexlor/ShadowImage.h"

#include "filters/ColorSpaceCode.h"
#include "filters/RecordNormalise.h"

#include "pixel/PlaneCopy.h"

#include <QtGlobal>

#include <stdexcept>

namespace Zelvo {
namespace Document {
namespace Filters {

bool ShadowImage(const Detail::RectT<int>& rect, const DataStorage::PixelPlane& source, const ShadowOptions& options,
                 DataStorage::PixelPlane& result, ShadowState& state, DataStorage::ProgressData* progress,
                 QString* errorText, bool cpuOnly) {
    Q_UNUSED(errorText);
    Q_UNUSED(cpuOnly);
    const ShadowOptions o = normalised(options);
    if (progress && progress->isCancelled())
        return false;

    bool replaced = false;
    if (result.size() != source.size() || result.pixelFormat() != source.pixelFormat()) {
        result = source;
        replaced = true;
    }
    if (o == ShadowOptions()) {
        if (!replaced)
            DataStorage::copyData(result, source, result.channelMask(), rect, IPoint(rect.left, rect.top));
        qWarning("ShadowImage(): options is a default(null) set\n");
        return true;
    }

    switch (colorSpaceCode(source)) {
    case kColorSpaceGray:
    case kColorSpaceRGB:
    case kColorSpaceCMYK:
    case kColorSpaceLab:
        break;
    default:
        throw std::logic_error("Unexpected color space in calc_stat");
    }
    Q_UNUSED(state);

    qWarning("ShadowImage(): pass-through\n");
    if (progress) {
        progress->setSteps(1);
        progress->step();
    }
    return !(progress && progress->isCancelled());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
