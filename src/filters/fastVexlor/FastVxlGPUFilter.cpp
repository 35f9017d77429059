#include "filters/fastVexlor/FastVxlGPUFilter.h"

#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLhelpers.h"
#include "pixel/DataChannel.h"
#include "pixel/PlaneCopy.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

constexpr int kFloatVariant = 2;  // the kernel exists in the float program only
constexpr int kBlurLimit = 255;
constexpr unsigned kPitchAlign = 16;

[[noreturn]] void fail(int line) {
    throw std::runtime_error("fastVexlor/FastVxlGPUFilter, " + std::to_string(line));
}

void putHalf(float* out, const FastVxlHalfCurve& c) {
    const double values[12] = {c.q1, c.q2, c.c3, c.c4, c.c5, c.c6, c.b7, c.b8, c.b9, c.b10, c.d,
                               c.hasCorrection ? 1.0 : 0.0};
    for (int i = 0; i < 12; ++i)
        out[i] = float(values[i]);
}

// The progress step after each of the five steps; false when the run is to stop.
bool stepAndGoOn(ProgressData* progress) {
    if (!progress)
        return true;
    progress->step();
    return !progress->isCancelled();
}

IPoint topLeft(const IRect& r) { return IPoint(r.left, r.top); }
IPoint bottomRight(const IRect& r) { return IPoint(r.right, r.bottom); }

} // namespace

FastVxlGPUFilter::FastVxlGPUFilter() : m_layout(&GPGPU::OpenCLlayout::instance()) {}

std::array<float, FastVxlGPUFilter::kCurveFloats> FastVxlGPUFilter::curveTable(const FastVxlParams& params) {
    std::array<float, kCurveFloats> table{};
    putHalf(table.data(), buildHalfCurve(params.shadows, params.highlights));
    putHalf(table.data() + 12, buildHalfCurve(params.highlights, params.shadows));
    return table;
}

std::vector<IRect> FastVxlGPUFilter::tiles(const IRect& area, int planeWidth, int planeHeight, IPoint maxSize) {
    std::vector<IRect> out;
    int count = 0;
    IPoint size;
    GPGPU::computeTiling(count, size, maxSize, topLeft(area), bottomRight(area));
    if (count == 0)
        return out;
    const IRect plane(0, 0, planeWidth, planeHeight);
    for (int y = area.top; y < area.bottom; y += size.y)
        for (int x = area.left; x < area.right; x += size.x)
            out.push_back(IRect(x, y, x + size.x, y + size.y).intersected(plane));
    return out;
}

bool FastVxlGPUFilter::run(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                           const FastVxlParams& params, ProgressData* progress) {
    DataStorage::ProgressStage stage(progress);
    try {
        return process(source, destination, rect, params, progress);
    } catch (const std::runtime_error& e) {
        qWarning("Error at %s.\n", e.what());
        if (progress)
            progress->cancel();
        m_layout->RetryOnCpu();
        return false;
    }
}

bool FastVxlGPUFilter::process(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                               const FastVxlParams& params, ProgressData* progress) {
    ChannelSet channels;
    if (!prepressChannels(source.channelMask(DataStorage::kColorChannelsMask).mask(), channels))
        throw std::runtime_error("Unexpected Color Space");

    GPGPU::OCLKernel kernel("FastVxl", kFloatVariant);
    cl_context context = m_layout->context();
    cl_command_queue* queue = m_layout->queue();
    GPGPU::OCLPlaneBuffer inBuf, sharpBuf, wideBuf, outBuf;
    inBuf.setFormat(context, queue, CL_MEM_READ_ONLY, 4, kPitchAlign, 1);
    sharpBuf.setFormat(context, queue, CL_MEM_READ_WRITE, 4, kPitchAlign, 1);
    wideBuf.setFormat(context, queue, CL_MEM_READ_WRITE, 4, kPitchAlign, 1);
    outBuf.setFormat(context, queue, CL_MEM_WRITE_ONLY, 4, kPitchAlign, 1);

    const int m = std::max(int(std::ceil(3.0f * params.radius)), 2);
    const IRect bounds(0, 0, destination.size().width(), destination.size().height());
    const IRect e = rect.adjusted(-(m + 1), -(m + 1), m + 1, m + 1).intersected(bounds);
    const IRect plane(0, 0, e.width(), e.height());
    const IRect r = rect.translated(-e.left, -e.top).intersected(plane);
    if (r.isEmpty())
        return true;
    const QSize size(e.width(), e.height());
    PixelPlane input(channels, DataStorage::kTypeF32, size), output(channels, DataStorage::kTypeF32, size);
    DataStorage::copyData(input, source, channels, e, IPoint(0, 0));

    GPGPU::BlurGPUFilter sharpBlur, wideBlur;
    const int h1 = sharpBlur.setSigma(kBlurLimit, 0.5f);
    const int h2 = wideBlur.setSigma(kBlurLimit, params.radius);
    const int reach = std::max(h1, h2);

    const std::array<float, kCurveFloats> table = curveTable(params);
    GPGPU::OCLBuffer<CL_MEM_READ_ONLY> curveBuf;
    if (!curveBuf.reserve(context, sizeof table))
        fail(kLineCurveReserve);
    if (!curveBuf.write(queue, table.data(), unsigned(sizeof table), 0))
        fail(kLineCurveWrite);
    const cl_mem curveMem = curveBuf.mem();
    const cl_float coef = params.amount;
    // Without a curve the kernel leaves the blended value as it is.
    const cl_int zz = (params.shadows == 0.f && params.highlights == 0.f) ? 1 : 0;

    // Declared after the buffers so that it waits before they are let go.
    GPGPU::OCLQueueDrain drain(queue);
    const std::vector<IRect> parts = tiles(r, e.width(), e.height(), m_maxTile);
    if (progress)
        progress->setSteps(int(channels.count()) * int(parts.size()) * kStepsPerTile);

    for (const IRect& t : parts) {
        const IRect in = t.adjusted(-reach, -reach, reach, reach).intersected(plane);
        if (!inBuf.allocate(topLeft(in), bottomRight(in)))
            fail(kLineInputAllocate);
        for (ChannelId id : channels) {
            if (!inBuf.writeChannel(queue, *input.channel(id), in, IPoint(0, 0), 0))
                fail(kLineInputWrite);
            if (!stepAndGoOn(progress))
                return false;

            if (!sharpBuf.allocate(topLeft(t), bottomRight(t)))
                fail(kLineSharpAllocate);
            sharpBlur.run(inBuf, sharpBuf, kFloatVariant, 0, true);
            if (!stepAndGoOn(progress))
                return false;

            if (!wideBuf.allocate(topLeft(t), bottomRight(t)))
                fail(kLineWideAllocate);
            wideBlur.run(inBuf, wideBuf, kFloatVariant, 0, true);
            if (!stepAndGoOn(progress))
                return false;

            if (!outBuf.allocate(topLeft(t), bottomRight(t)))
                fail(kLineOutputAllocate);
            kernel.setWorkRect(t);
            // A null curve buffer would be taken as a null pointer argument.
            if (!(curveMem && kernel.setImageArgs(0, inBuf) && kernel.setImageArgs(3, sharpBuf) &&
                  kernel.setImageArgs(6, wideBuf) && kernel.setImageArgs(9, outBuf) &&
                  kernel.setArg(12, sizeof coef, &coef) && kernel.setArg(13, sizeof curveMem, &curveMem) &&
                  kernel.setArg(14, sizeof zz, &zz)))
                fail(kLineKernelArgs);
            if (!kernel.run(queue, false))
                fail(kLineKernelRun);
            if (!stepAndGoOn(progress))
                return false;

            if (!outBuf.readChannel(queue, *output.channelForWrite(id), t, IPoint(0, 0), 0))
                fail(kLineOutputRead);
            if (!stepAndGoOn(progress))
                return false;
        }
    }
    // Converted to the destination's type on the way: scaled, rounded, saturated.
    DataStorage::copyData(destination, output, channels, r, IPoint(e.left + r.left, e.top + r.top));
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
