#include "filters/shadowVexlor/ShadowGPUFilter.h"

#include "GPGPU/GPUTileRun.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLhelpers.h"

#include <stdexcept>

namespace Zelvo {
namespace Document {
namespace Filters {

using namespace DataStorage;

namespace {

constexpr const char* kUnit = "shadowVexlor/ShadowGPUFilter";

} // namespace

ShadowGPUFilter::ShadowGPUFilter() : m_layout(&GPGPU::OpenCLlayout::instance()) {}

bool ShadowGPUFilter::process(PixelPlane& result, const DataChannel& avg, const IRect& rect, const SL_Param* params,
                              bool customParams, bool clip, ProgressData* progress, float bottom, float top) {
    GPGPU::GPUTileRun run(kUnit, progress, IPoint(m_tileWidth, m_tileHeight));
    return run.execute(
        [&] { return processTiles(run, result, avg, rect, params, customParams, clip, bottom, top); });
}

bool ShadowGPUFilter::processTiles(GPGPU::GPUTileRun& run, PixelPlane& result, const DataChannel& avg,
                                   const IRect& rect, const SL_Param* params, bool customParams, bool clip,
                                   float bottom, float top) {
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

    const cl_mem parameterMem = parameters.mem();
    const cl_int colorSpace = space;
    const cl_int custom = customParams ? 1 : 0;
    const cl_int clipArg = clip ? 1 : 0;
    const cl_float bottomArg = bottom;
    const cl_float topArg = top;
    return run.forEachTile(area, area, 1, [&](const IRect& tile) {
        const IPoint origin(0, 0);
        if (!image.allocate(IPoint(tile.left, tile.top), IPoint(tile.right, tile.bottom)))
            run.fail(kLineImageBuffer);
        if (!mean.allocate(IPoint(tile.left, tile.top), IPoint(tile.right, tile.bottom)))
            run.fail(kLineMeanBuffer);
        if (!image.writeChannels(queue, result, tile, origin, colourMask))
            run.fail(kLineUploadColour);
        if (!mean.writeChannel(queue, avg, tile, origin, 0))
            run.fail(kLineUploadMean);
        kernel.setWorkRect(tile);
        if (!parameterMem || !kernel.setImageArgs(0, image) || !kernel.setImageArgs(3, mean) ||
            !kernel.setArg(6, sizeof parameterMem, &parameterMem) ||
            !kernel.setArg(7, sizeof colorSpace, &colorSpace) || !kernel.setArg(8, sizeof custom, &custom) ||
            !kernel.setArg(9, sizeof clipArg, &clipArg) || !kernel.setArg(10, sizeof bottomArg, &bottomArg) ||
            !kernel.setArg(11, sizeof topArg, &topArg))
            run.fail(kLineArguments);
        // The blocking read-back below orders the work; no wait here.
        if (!kernel.run(queue, false))
            run.fail(kLineRun);
        if (!run.step())
            return false;
        if (!image.readChannels(queue, result, tile, origin, writtenMask))
            run.fail(kLineReadBack);
        return true;
    });
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
