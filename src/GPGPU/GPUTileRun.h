#pragma once
// The frame of a filter's OpenCL route: the image is worked through in equal
// tiles of at most 512 x 512 pixels, each tile's steps counted on the
// progress record, and every OpenCL failure of the route ends it the same
// way.
//
// A route throws std::runtime_error("<unit>, <line>") where a step fails
// (the unit is the route's source file, e.g. "shadowVexlor/ShadowGPUFilter").
// GPUTileRun::execute pushes a progress stage around the route and catches
// those errors: it logs the warning "Error at %s.\n" with the text, sets the
// cancel flag of the progress record, switches the algorithm to the CPU
// (OpenCLlayout::RetryOnCpu, which raises the retry flag) and answers false.
// Other exceptions pass through.
//
//     GPUTileRun run("unit/File", progress);
//     return run.execute([&] {
//         ... buffers, kernels ...
//         return run.forEachTile(area, clip, stepsPerTile, [&](const IRect& tile) {
//             if (!buffer.allocate(...)) run.fail(kLineAllocate);
//             ...
//             return run.step();  // false: cancelled, the route stops
//         });
//     });

#include "pixel/ProgressData.h"
#include "base/Rect.h"

#include <stdexcept>
#include <vector>

namespace Zelvo {
namespace GPGPU {

// The largest tile side of a route.
constexpr int kMaxGpuTileSide = 512;

// The error of a failing step: "<unit>, <line>".
[[noreturn]] void throwAt(const char* unit, int line);

// The equal tiles of area (computeTiling: none larger than maxSize rounded up
// to multiples of 16), rows of tiles from the top, left to right, each cut to
// clip. An empty area gives none.
std::vector<IRect> gpuTiles(const IRect& area, const IRect& clip,
                            IPoint maxSize = IPoint(kMaxGpuTileSide, kMaxGpuTileSide));

class GPUTileRun {
public:
    GPUTileRun(const char* unit, DataStorage::ProgressData* progress,
               IPoint maxTile = IPoint(kMaxGpuTileSide, kMaxGpuTileSide))
        : m_unit(unit), m_progress(progress), m_maxTile(maxTile) {}
    GPUTileRun(const GPUTileRun&) = delete;
    GPUTileRun& operator=(const GPUTileRun&) = delete;

    const char* unit() const { return m_unit; }
    DataStorage::ProgressData* progress() const { return m_progress; }

    // Throws the route's error for line.
    [[noreturn]] void fail(int line) const { throwAt(m_unit, line); }

    // Runs route() (returning bool) inside a progress stage; a
    // std::runtime_error it throws becomes the route's failure (above).
    template <class Route>
    bool execute(Route&& route) {
        const DataStorage::ProgressStage stage(m_progress);
        try {
            return route();
        } catch (const std::runtime_error& e) {
            recover(e);
            return false;
        }
    }

    // The stage's step total becomes the tile count times stepsPerTile; then
    // body(tile) (returning bool) runs for each tile of area cut to clip,
    // until one answers false. True when every tile ran.
    template <class Body>
    bool forEachTile(const IRect& area, const IRect& clip, int stepsPerTile, Body&& body) {
        const std::vector<IRect> tiles = gpuTiles(area, clip, m_maxTile);
        if (m_progress)
            m_progress->setSteps(int(tiles.size()) * stepsPerTile);
        for (const IRect& tile : tiles)
            if (!body(tile))
                return false;
        return true;
    }

    // One progress step; false when the route is to stop (cancelled). Without
    // a progress record nothing is counted and nothing cancels.
    bool step() const;

private:
    void recover(const std::runtime_error& e) const;

    const char* m_unit;
    DataStorage::ProgressData* m_progress;
    IPoint m_maxTile;
};

} // namespace GPGPU
} // namespace Zelvo
