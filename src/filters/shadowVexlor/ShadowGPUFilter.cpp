#include "filters/shadowVexlor/ShadowGPUFilter.h"

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLhelpers.h"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Zelvo {
namespace Document {
namespace Filters {

using namespace DataStorage;

namespace {

[[noreturn]] void fail(int line) {
    throw std::runtime_error("shadowVexlor/ShadowGPUFilter, " + std::to_string(line));
}

} // namespace

ShadowGPUFilter::ShadowGPUFilter() : m_layout(&GPGPU::OpenCLlayout::instance()) {}

bool ShadowGPUFilter::process(PixelPlane& result, const DataChannel& avg, const IRect& rect, const SL_Param* params,
                              bool customParams, bool clip, ProgressData* progress, float bottom, float top) {
    try {
        return processTiles(result, avg, rect, params, customParams, clip, progress, bottom, top);
    } catch (const std::runtime_error& e) {
        // Buffers, kernel and the progress stage are gone by now.
        qWarning("Error at %s.\n", e.what());
        if (progress)
            progress->cancel();
        m_layout->RetryOnCpu();
        return false;
    }
}

bool ShadowGPUFilter::processTiles(PixelPlane& result, const DataChannel& avg, const IRect& rect,
                                   const SL_Param* params, bool customParams, bool clip, ProgressData* progress,
                                   float bottom, float top) {
    const ProgressStage stage(progress);
    const int space = colorSpaceOf(result);
    if (space != ColorSpace_Gray && space != ColorSpace_RGB && space != ColorSpace_LAB)
        throw std::logic_error("Unexpected color space");
    const std::uint32_t colourMask = result.channelMask(kColorChannelsMask).mask();
    // A and B of Lab are read by the kernel, never written: only L comes back.
    const std::uint32_t writtenMask = space == ColorSpace_LAB ? (1u << kChannelL) : colourMask;
    const unsigned planes = space == ColorSpace_Gray ? 1u : 3u;
    const ChannelType type = result.colorChannelType();
    const int typeIndex = GPGPU::channelTypeIndex(type);

    // Tiles follow the rectangle inside the plane: equal tiles may reach past
    // its right or bottom edge, where the result must stay as it is.
    const IRect area = rect.intersected(result.rect());
    if (area.isEmpty())
        return true;

    cl_context context = m_layout->context();
    cl_command_queue* queue = m_layout->queue();
    GPGPU::OCLKernel kernel("ProcessPlain", typeIndex);
    GPGPU::OCLPlaneBuffer image;
    GPGPU::OCLPlaneBuffer mean;
    GPGPU::OCLBuffer<CL_MEM_READ_WRITE> parameters;
    // Declared after the buffers so that it waits before they are let go.
    GPGPU::OCLQueueDrain drain(queue);
    image.setFormat(context, queue, CL_MEM_READ_WRITE, unsigned(elementSize(type)), 16, planes);
    mean.setFormat(context, queue, CL_MEM_READ_ONLY, 4, 16, 1);
    // A parameter buffer that cannot be made or filled shows when the
    // arguments are set.
    constexpr std::size_t kParamBytes = sizeof(SL_Param) * HueCount;
    static_assert(kParamBytes == 56, "seven float pairs");
    if (!parameters.reserve(context, kParamBytes) || !parameters.write(queue, params, unsigned(kParamBytes), 0))
        parameters.release();

    int count = 0;
    IPoint tileSize;
    GPGPU::computeTiling(count, tileSize, IPoint(m_tileWidth, m_tileHeight), IPoint(area.left, area.top),
                         IPoint(area.right, area.bottom));
    if (progress)
        progress->setSteps(count);

    const cl_mem parameterMem = parameters.mem();
    const cl_int colorSpace = space;
    const cl_int custom = customParams ? 1 : 0;
    const cl_int clipArg = clip ? 1 : 0;
    const cl_float bottomArg = bottom;
    const cl_float topArg = top;
    for (int y = area.top; y < area.bottom; y += tileSize.y)
        for (int x = area.left; x < area.right; x += tileSize.x) {
            const IRect tile(x, y, std::min(x + tileSize.x, area.right), std::min(y + tileSize.y, area.bottom));
            const IPoint origin(0, 0);
            if (!image.allocate(IPoint(tile.left, tile.top), IPoint(tile.right, tile.bottom)))
                fail(kLineImageBuffer);
            if (!mean.allocate(IPoint(tile.left, tile.top), IPoint(tile.right, tile.bottom)))
                fail(kLineMeanBuffer);
            if (!image.writeChannels(queue, result, tile, origin, colourMask))
                fail(kLineUploadColour);
            if (!mean.writeChannel(queue, avg, tile, origin, 0))
                fail(kLineUploadMean);
            kernel.setWorkRect(tile);
            if (!parameterMem || !kernel.setImageArgs(0, image) || !kernel.setImageArgs(3, mean) ||
                !kernel.setArg(6, sizeof parameterMem, &parameterMem) ||
                !kernel.setArg(7, sizeof colorSpace, &colorSpace) || !kernel.setArg(8, sizeof custom, &custom) ||
                !kernel.setArg(9, sizeof clipArg, &clipArg) || !kernel.setArg(10, sizeof bottomArg, &bottomArg) ||
                !kernel.setArg(11, sizeof topArg, &topArg))
                fail(kLineArguments);
            // The blocking read-back below orders the work; no wait here.
            if (!kernel.run(queue, false))
                fail(kLineRun);
            if (progress) {
                progress->step();
                if (progress->isCancelled())
                    return false;
            }
            if (!image.readChannels(queue, result, tile, origin, writtenMask))
                fail(kLineReadBack);
        }
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
