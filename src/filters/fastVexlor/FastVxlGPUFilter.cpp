#include "filters/fastVexlor/FastVxlGPUFilter.h"

#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/GPUTileRun.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLhelpers.h"
#include "pixel/DataChannel.h"
#include "pixel/PlaneCopy.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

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

constexpr const char* kUnit = "fastVexlor/FastVxlGPUFilter";

void putHalf(float* out, const FastVxlHalfCurve& c) {
    const double values[12] = {c.q1, c.q2, c.c3, c.c4, c.c5, c.c6, c.b7, c.b8, c.b9, c.b10, c.d,
                               c.hasCorrection ? 1.0 : 0.0};
    for (int i = 0; i < 12; ++i)
        out[i] = float(values[i]);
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
    return GPGPU::gpuTiles(area, IRect(0, 0, planeWidth, planeHeight), maxSize);
}

bool FastVxlGPUFilter::run(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                           const FastVxlParams& params, ProgressData* progress) {
    GPGPU::GPUTileRun run(kUnit, progress, m_maxTile);
    return run.execute([&] { return process(run, source, destination, rect, params); });
}

bool FastVxlGPUFilter::process(GPGPU::GPUTileRun& run, const PixelPlane& source, PixelPlane& destination,
                               const IRect& rect, const FastVxlParams& params) {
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
    if (rect.intersected(e).isEmpty())
        return true;

    GPGPU::BlurGPUFilter sharpBlur, wideBlur;
    const int h1 = sharpBlur.setSigma(kBlurLimit, 0.5f);
    const int h2 = wideBlur.setSigma(kBlurLimit, params.radius);
    const int reach = std::max(h1, h2);

    // The border rule of the CPU core: at the image's edges the blurs see
    // the edge pixels repeated. The input carries them as a margin of the
    // blurs' reach on every side where E meets the image's edge, so that the
    // GPU blur never meets the end of its buffer there (where it would
    // renormalise, or start its recursion, instead).
    const int padLeft = e.left == bounds.left ? reach : 0;
    const int padTop = e.top == bounds.top ? reach : 0;
    const int padRight = e.right == bounds.right ? reach : 0;
    const int padBottom = e.bottom == bounds.bottom ? reach : 0;
    const IRect inner(padLeft, padTop, padLeft + e.width(), padTop + e.height());
    const IRect plane(0, 0, inner.right + padRight, inner.bottom + padBottom);
    const IPoint origin(e.left - padLeft, e.top - padTop);  // the image's pixel at the plane's (0, 0)
    const IRect r = rect.translated(-origin.x, -origin.y).intersected(inner);
    const QSize size(plane.width(), plane.height());
    PixelPlane input(channels, DataStorage::kTypeF32, size), output(channels, DataStorage::kTypeF32, size);
    DataStorage::copyData(input, source, channels, e, IPoint(padLeft, padTop));
    for (int x = 0; x < padLeft; ++x)
        DataStorage::copyData(input, source, channels, IRect(e.left, e.top, e.left + 1, e.bottom), IPoint(x, padTop));
    for (int x = inner.right; x < plane.right; ++x)
        DataStorage::copyData(input, source, channels, IRect(e.right - 1, e.top, e.right, e.bottom),
                              IPoint(x, padTop));
    for (int y = 0; y < padTop; ++y)
        DataStorage::copyData(input, input, channels, IRect(0, inner.top, plane.right, inner.top + 1), IPoint(0, y));
    for (int y = inner.bottom; y < plane.bottom; ++y)
        DataStorage::copyData(input, input, channels, IRect(0, inner.bottom - 1, plane.right, inner.bottom),
                              IPoint(0, y));

    const std::array<float, kCurveFloats> table = curveTable(params);
    GPGPU::OCLBuffer<CL_MEM_READ_ONLY> curveBuf;
    if (!curveBuf.reserve(context, sizeof table))
        run.fail(kLineCurveReserve);
    if (!curveBuf.write(queue, table.data(), unsigned(sizeof table), 0))
        run.fail(kLineCurveWrite);
    const cl_mem curveMem = curveBuf.mem();
    const cl_float coef = params.amount;
    // Without a curve the kernel leaves the blended value as it is.
    const cl_int zz = (params.shadows == 0.f && params.highlights == 0.f) ? 1 : 0;

    // Declared after the buffers so that it waits before they are let go.
    GPGPU::OCLQueueDrain drain(queue);
    // The tiles are cut as without the margin: the same grid over E.
    const bool done = run.forEachTile(r, inner, int(channels.count()) * kStepsPerTile, [&](const IRect& t) {
        const IRect in = t.adjusted(-reach, -reach, reach, reach).intersected(plane);
        if (!inBuf.allocate(topLeft(in), bottomRight(in)))
            run.fail(kLineInputAllocate);
        for (ChannelId id : channels) {
            if (!inBuf.writeChannel(queue, *input.channel(id), in, IPoint(0, 0), 0))
                run.fail(kLineInputWrite);
            if (!run.step())
                return false;

            if (!sharpBuf.allocate(topLeft(t), bottomRight(t)))
                run.fail(kLineSharpAllocate);
            sharpBlur.run(inBuf, sharpBuf, kFloatVariant, 0, true);
            if (!run.step())
                return false;

            if (!wideBuf.allocate(topLeft(t), bottomRight(t)))
                run.fail(kLineWideAllocate);
            wideBlur.run(inBuf, wideBuf, kFloatVariant, 0, true);
            if (!run.step())
                return false;

            if (!outBuf.allocate(topLeft(t), bottomRight(t)))
                run.fail(kLineOutputAllocate);
            kernel.setWorkRect(t);
            // A null curve buffer would be taken as a null pointer argument.
            if (!(curveMem && kernel.setImageArgs(0, inBuf) && kernel.setImageArgs(3, sharpBuf) &&
                  kernel.setImageArgs(6, wideBuf) && kernel.setImageArgs(9, outBuf) &&
                  kernel.setArg(12, sizeof coef, &coef) && kernel.setArg(13, sizeof curveMem, &curveMem) &&
                  kernel.setArg(14, sizeof zz, &zz)))
                run.fail(kLineKernelArgs);
            if (!kernel.run(queue, false))
                run.fail(kLineKernelRun);
            if (!run.step())
                return false;

            if (!outBuf.readChannel(queue, *output.channelForWrite(id), t, IPoint(0, 0), 0))
                run.fail(kLineOutputRead);
            if (!run.step())
                return false;
        }
        return true;
    });
    if (!done)
        return false;
    // Converted to the destination's type on the way: scaled, rounded, saturated.
    DataStorage::copyData(destination, output, channels, r, IPoint(origin.x + r.left, origin.y + r.top));
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
