#include "filters/fastVexlor/FastVxlCore.h"

#include "filters/ColorSpaceCode.h"
#include "filters/RecordNormalise.h"

#include "pixel/PlaneCopy.h"

#include <QtGlobal>

#include <stdexcept>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

constexpr std::uint32_t kProcessedChannels = 0x7FFFFFFE;  // ids 1 to 30

// Makes destination a plane of the source unless it already matches it;
// true when it was replaced.
bool prepareDestination(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination) {
    if (source.size() == destination.size() &&
        source.pixelFormat(DataStorage::ChannelSet(0x1FFFE)) ==
            destination.pixelFormat(DataStorage::ChannelSet(kProcessedChannels)))
        return false;
    destination = source;
    return true;
}

} // namespace

bool FastVxlCore(const Detail::RectT<int>& rect, const DataStorage::PixelPlane& source, const FastVxlParams& params,
                 DataStorage::PixelPlane& destination, FastVxlState& state, DataStorage::ProgressData* progress,
                 bool forceCpu) {
    Q_UNUSED(forceCpu);
    const FastVxlParams p = normalised(params);
    if (progress && progress->isCancelled())
        return false;
    const bool fresh = prepareDestination(source, destination);

    if (p.amount == 0.0f && p.shadows == 0.0f && p.highlights == 0.0f) {
        if (!fresh)
            DataStorage::copyData(destination, source, DataStorage::ChannelSet(kProcessedChannels), rect,
                                  IPoint(rect.left, rect.top));
        qWarning("FastVxlCore(): options is a null set\n");
        return true;
    }

    switch (colorSpaceCode(source)) {
    case kColorSpaceGray:
    case kColorSpaceRGB:
    case kColorSpaceCMYK:
    case kColorSpaceLab:
        break;
    default:
        throw std::runtime_error("Unexpected Color Space");
    }
    state.ready = true;

    qWarning("FastVxlCore(): pass-through\n");
    if (progress) {
        progress->setSteps(1);
        progress->step();
    }
    return !(progress && progress->isCancelled());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
