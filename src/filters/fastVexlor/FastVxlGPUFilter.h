#pragma once
// The OpenCL route of the prepress core: the steps of FastVxlCoreCpu (light
// blur, wide blur, hard-light band-pass, two-sided tone curve, clamp), the
// blurs as the CPU's extended box blur with its arithmetic (kernel
// "FastVxlBoxPass") and the rest in the kernel "FastVxl" of the Vexlor
// program, tile by tile of at most 512 x 512 pixels. Each tile's input
// carries the margin the blurs reach, cut at the working area's edges, where
// both routes repeat the edge pixels; the routes agree within one level of
// an 8-bit result (the blurs' running sums start at other places inside the
// area, which changes only their rounding).
//
// Every failure of an OpenCL step throws std::runtime_error
// ("fastVexlor/FastVxlGPUFilter, <line>"); run
// catches it, logs "Error at %s.\n", sets the cancel flag, asks the layer to
// retry the algorithm on the CPU and answers false. Nothing reaches the
// destination before the last tile is back, so a failed or cancelled run
// leaves it as it was.

#include "filters/records/ModeRecords.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <array>
#include <vector>

namespace Zelvo {
namespace GPGPU {
class GPUTileRun;
class OpenCLlayout;
}

namespace Document {
namespace Filters {

class FastVxlGPUFilter {
public:
    // Lines of the error texts: the failing step.
    enum ErrorLine : int {
        kLineCurveReserve = 222,
        kLineCurveWrite = 223,
        kLineInputAllocate = 241,
        kLineInputWrite = 246,
        kLineSharpAllocate = 252,
        kLineWideAllocate = 258,
        kLineOutputAllocate = 264,
        kLineKernelArgs = 269,
        kLineKernelRun = 270,
        kLineOutputRead = 276,
        kLineBoxWork = 280,
        kLineBoxArgs = 281,
        kLineBoxRun = 282,
    };
    static constexpr int kCurveFloats = 24;
    static constexpr int kStepsPerTile = 5;  // per channel: upload, two blurs, kernel, read-back

    FastVxlGPUFilter();

    // source and destination have the same size; rect lies inside them. True
    // when the rect of destination holds the result; false when cancelled or
    // after an OpenCL failure (the retry flag is then raised). Exceptions
    // other than std::runtime_error pass through.
    bool run(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const IRect& rect,
             const FastVxlParams& params, DataStorage::ProgressData* progress);

    // The two half-curves as the kernel reads them: lower half at 0, upper
    // half at 12, each q1, q2, c3..c6, b7..b10, d, correction flag.
    static std::array<float, kCurveFloats> curveTable(const FastVxlParams& params);

    // The tiles of the run over area (equal sizes, none larger than maxSize,
    // rows of tiles from the top), each cut to [0, 0, planeWidth, planeHeight].
    static std::vector<IRect> tiles(const IRect& area, int planeWidth, int planeHeight,
                                    IPoint maxSize = IPoint(512, 512));

private:
    bool process(GPGPU::GPUTileRun& run, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const IRect& rect, const FastVxlParams& params);

    IPoint m_maxTile{512, 512};
    GPGPU::OpenCLlayout* m_layout;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
