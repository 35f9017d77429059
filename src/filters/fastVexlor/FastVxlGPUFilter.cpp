#include "filters/fastVexlor/FastVxlGPUFilter.h"

#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/FastVxlCurve.h"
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

// The CPU core's blur (BoxBlur.h) on the device: three passes of the
// extended box filter down the columns of the input, then three along the
// rows the output needs, the last one limited to 0..1, each pass with the
// CPU's float operations in the CPU's order (kernel "FastVxlBoxPass"). Both
// repeat the ends of their lines outward, so where the input meets the edge
// of the working area the two agree bit for bit; inside, the input carries
// the margin the passes reach, and only the running sums' different starting
// points set them apart, by rounding.
class DeviceBoxBlur {
public:
    DeviceBoxBlur(cl_context context, cl_command_queue* queue, float sigma)
        : m_params(makeBoxBlurParams(kBoxPasses, sigma, sigma)), m_queue(queue),
          m_kernel("FastVxlBoxPass", kFloatVariant) {
        for (GPGPU::OCLPlaneBuffer* b : {&m_first, &m_second}) {
            b->setFormat(context, queue, CL_MEM_READ_WRITE, 4, kPitchAlign, 1);
            b->setUseStaging(false);
        }
    }

    // The pixels the passes reach beyond an output pixel, on either axis.
    int reach() const { return kBoxPasses * std::max(m_params.x.half, m_params.y.half); }

    // The blur of in's plane 0 into out's; out's rectangle lies inside in's.
    void run(const GPGPU::GPUTileRun& run, const GPGPU::OCLPlaneBuffer& in, GPGPU::OCLPlaneBuffer& out) {
        const IRect I = in.rect(), O = out.rect();
        if (!m_first.allocate(topLeft(I), bottomRight(I)) || !m_second.allocate(topLeft(I), bottomRight(I)))
            run.fail(FastVxlGPUFilter::kLineBoxWork);
        const int work = int(m_first.pitch());
        // Down the columns: line j is column j, its elements one row apart.
        Line columns{I.width(), I.height(), 0, I.height()};
        pass(run, in.mem(), Layout{0, int(in.pitch()), 1}, m_first.mem(), Layout{0, work, 1}, columns, m_params.y,
             false);
        pass(run, m_first.mem(), Layout{0, work, 1}, m_second.mem(), Layout{0, work, 1}, columns, m_params.y, false);
        pass(run, m_second.mem(), Layout{0, work, 1}, m_first.mem(), Layout{0, work, 1}, columns, m_params.y, false);
        // Along the rows of the output: line j is row O.top + j.
        const int row0 = (O.top - I.top) * work;
        Line rows{O.height(), I.width(), 0, I.width()};
        pass(run, m_first.mem(), Layout{row0, 1, work}, m_second.mem(), Layout{row0, 1, work}, rows, m_params.x,
             false);
        pass(run, m_second.mem(), Layout{row0, 1, work}, m_first.mem(), Layout{row0, 1, work}, rows, m_params.x,
             false);
        rows.first = O.left - I.left;
        rows.end = O.right - I.left;
        pass(run, m_first.mem(), Layout{row0, 1, work}, out.mem(), Layout{0, 1, int(out.pitch())}, rows, m_params.x,
             true);
    }

private:
    static constexpr int kBoxPasses = 3;

    // Where line j's element i lies: base + j * line + i * step.
    struct Layout {
        int base, step, line;
    };
    struct Line {
        int count, length, first, end;
    };

    void pass(const GPGPU::GPUTileRun& run, cl_mem from, const Layout& in, cl_mem to, const Layout& out,
              const Line& lines, const BoxBlurAxis& axis, bool clampOut) {
        // One work item per line, 16 lines to a row of the range. The
        // arguments are taken at each launch, so one kernel serves every pass.
        GPGPU::OCLKernel& kernel = m_kernel;
        kernel.setWorkRect(IRect(0, 0, 16, (lines.count + 15) / 16));
        const cl_int args[] = {in.base,      in.step,      in.line,   out.base,  out.step,   out.line,
                               lines.count, lines.length, lines.first, lines.end, axis.half};
        const cl_float weights[] = {axis.innerWeight, axis.outerWeight, axis.centreWeight};
        const cl_int clampArg = clampOut ? 1 : 0;
        bool ok = kernel.setArg(0, sizeof from, &from);
        for (unsigned i = 0; i < 3; ++i)
            ok = ok && kernel.setArg(1 + i, sizeof(cl_int), &args[i]);
        ok = ok && kernel.setArg(4, sizeof to, &to);
        for (unsigned i = 3; i < 11; ++i)
            ok = ok && kernel.setArg(2 + i, sizeof(cl_int), &args[i]);
        for (unsigned i = 0; i < 3; ++i)
            ok = ok && kernel.setArg(13 + i, sizeof(cl_float), &weights[i]);
        ok = ok && kernel.setArg(16, sizeof clampArg, &clampArg);
        if (!ok)
            run.fail(FastVxlGPUFilter::kLineBoxArgs);
        if (!kernel.run(m_queue, false))
            run.fail(FastVxlGPUFilter::kLineBoxRun);
    }

    BoxBlurParams m_params;
    cl_command_queue* m_queue;
    GPGPU::OCLKernel m_kernel;
    GPGPU::OCLPlaneBuffer m_first, m_second;
};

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

    // The border rule of the CPU core: the blurs see the edge pixels of the
    // working area E repeated outward, whether E ends at the image's edge or
    // inside it. The plane holds E alone, its (0, 0) at E's top-left corner.
    DeviceBoxBlur sharpBlur(context, queue, 0.5f), wideBlur(context, queue, params.radius);
    const int reach = std::max(sharpBlur.reach(), wideBlur.reach());
    const IRect plane(0, 0, e.width(), e.height());
    const IPoint origin(e.left, e.top);
    const IRect r = rect.translated(-origin.x, -origin.y).intersected(plane);
    const QSize size(plane.width(), plane.height());
    PixelPlane input(channels, DataStorage::kTypeF32, size), output(channels, DataStorage::kTypeF32, size);
    DataStorage::copyData(input, source, channels, e, IPoint(0, 0));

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
    const bool done = run.forEachTile(r, plane, int(channels.count()) * kStepsPerTile, [&](const IRect& t) {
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
            sharpBlur.run(run, inBuf, sharpBuf);
            if (!run.step())
                return false;

            if (!wideBuf.allocate(topLeft(t), bottomRight(t)))
                run.fail(kLineWideAllocate);
            wideBlur.run(run, inBuf, wideBuf);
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
