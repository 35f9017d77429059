#pragma once
// Correction and stretch of mode 3 on the GPU: the rectangle is cut into
// equal tiles of at most 512 x 512; each tile's colour channels and its local
// mean go to the device, the kernel ProcessPlain of the Vexlor program
// corrects (and, with clip, stretches) them in place, and the channels the
// kernel wrote come back. The statistics and the mean stay on the CPU.
//
// The kernel rounds integers to nearest with ties to even and stretches
// between the untruncated float points, so its result may differ from the CPU
// path by a unit or so.
//
// An OpenCL failure throws std::runtime_error("shadowVexlor/ShadowGPUFilter,
// <line>") inside the run; the run catches it, logs "Error at %s.\n", sets the
// cancel bit of the progress record, switches the algorithm to the CPU
// (OpenCLlayout::RetryOnCpu, which raises the retry flag) and returns false.

#include "filters/shadowVexlor/ShadowVexlor.h"

#include <cstdint>

namespace Zelvo {
namespace GPGPU {
class GPUTileRun;
class OpenCLlayout;
} // namespace GPGPU

namespace Document {
namespace Filters {

class ShadowGPUFilter {
public:
    // Lines of the error texts, one per failing operation.
    enum ErrorLine : int {
        kLineImageBuffer = 113,
        kLineMeanBuffer = 114,
        kLineUploadColour = 117,
        kLineUploadMean = 118,
        kLineArguments = 123,
        kLineRun = 124,
        kLineReadBack = 130,
    };

    ShadowGPUFilter();

    // Corrects rect of result in place with the local mean avg and the seven
    // basket pairs (pair 0 for every pixel unless customParams); with clip the
    // brightness is then stretched so that bottom becomes black and top full
    // scale. True when every tile was corrected; false when cancelled or when
    // OpenCL failed. Colour spaces other than Gray, RGB and Lab throw
    // std::logic_error("Unexpected color space").
    bool process(DataStorage::PixelPlane& result, const DataStorage::DataChannel& avg, const IRect& rect,
                 const SL_Param* params, bool customParams, bool clip, DataStorage::ProgressData* progress,
                 float bottom, float top);

private:
    bool processTiles(GPGPU::GPUTileRun& run, DataStorage::PixelPlane& result, const DataStorage::DataChannel& avg,
                      const IRect& rect, const SL_Param* params, bool customParams, bool clip, float bottom,
                      float top);

    std::int32_t m_tileWidth = 512;
    std::int32_t m_tileHeight = 512;
    GPGPU::OpenCLlayout* m_layout;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
