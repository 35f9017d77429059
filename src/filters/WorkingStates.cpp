#include "filters/WorkingStates.h"

namespace Zelvo {
namespace Document {
namespace Filters {

void FastVxlState::reset() {
    ready = false;
    labSource = DataStorage::PixelPlane();
    labWork = DataStorage::PixelPlane();
    tileOptions.clear();
    imageOptions = allZeroFastVxlParams();
}

void ShadowState::reset() {
    valid = false;
    labSource = DataStorage::PixelPlane();
    labPlane = DataStorage::PixelPlane();
    lumSum = DataStorage::DataChannel();
    avg = DataStorage::DataChannel();
    bottom = 0.0f;
    top = 0.0f;
    radius = 0.0f;
    tileOptions.clear();
    imageOptions = ShadowOptions::allZero();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
