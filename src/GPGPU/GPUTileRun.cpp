/*
 * Splits a route's area into tiles, counts steps on an optional progress record, and turns a
 * caught step error into a cancelled run with a CPU retry.
 */
#include "GPGPU/GPUTileRun.h"

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLhelpers.h"

#include <QtGlobal>

#include <string>

namespace Zelvo {
namespace GPGPU {

void throwAt(const char* unit, int line) {
    throw std::runtime_error(std::string(unit) + ", " + std::to_string(line));
}

std::vector<IRect> gpuTiles(const IRect& area, const IRect& clip, IPoint maxSize) {
    std::vector<IRect> tiles;
    int count = 0;
    IPoint size;
    computeTiling(count, size, maxSize, IPoint(area.left, area.top), IPoint(area.right, area.bottom));
    if (count <= 0)
        return tiles;
    tiles.reserve(std::size_t(count));
    // Tiles can reach past area, as only clip cuts them: with size.x 512, an area from 0 to 1000
    // gives 0 to 512 and 512 to 1024.
    for (int y = area.top; y < area.bottom; y += size.y)
        for (int x = area.left; x < area.right; x += size.x)
            tiles.push_back(IRect(x, y, x + size.x, y + size.y).intersected(clip));
    return tiles;
}

bool GPUTileRun::step() const {
    if (!m_progress)
        return true;
    m_progress->step();
    return !m_progress->isCancelled();
}

void GPUTileRun::recover(const std::runtime_error& e) const {
    qWarning("Error at %s.\n", e.what());
    if (m_progress)
        m_progress->cancel();
    OpenCLlayout::instance().RetryOnCpu();
}

} // namespace GPGPU
} // namespace Zelvo
