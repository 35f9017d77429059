#include "GPGPU/BlurGPUFilter.h"

#include "GPGPU/GPUTileRun.h"
#include "GPGPU/OCLlayout.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

// The kernel-source bundle lives in the resources library; Q_INIT_RESOURCE
// must be used outside any namespace.
static void registerGpgpuResources() {
    Q_INIT_RESOURCE(zelvogpgpu);
}

namespace Zelvo {
namespace GPGPU {

namespace {

[[noreturn]] void fail(int line) { throwAt("GPGPU/BlurGPUFilter", line); }

// The window before the limit: 3 taps at least, else round(6 sigma) + 1.
int windowSize(float sigma) {
    const int n = int(std::round(6.0f * sigma));
    return n < 3 ? 3 : n + 1;
}

cl_int4 rectArg(const IRect& r) {
    cl_int4 v;
    v.s[0] = r.left;
    v.s[1] = r.top;
    v.s[2] = r.right;
    v.s[3] = r.bottom;
    return v;
}

} // namespace

void initResources() {
    static std::once_flag once;
    std::call_once(once, [] { registerGpgpuResources(); });
}

void gaussKernel(std::vector<float>& weights, int limit, float sigma) {
    const int size = std::min(windowSize(sigma), limit) | 1;
    const int centre = size / 2;
    weights.assign(std::size_t(size), 0.0f);
    weights[std::size_t(centre)] = 1.0f;
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    for (int i = 1; i <= centre; ++i) {
        const float w = std::exp(-float(i * i) / twoSigmaSquared);
        weights[std::size_t(centre - i)] = w;
        weights[std::size_t(centre + i)] = w;
    }
    float sum = 0.0f;
    for (float w : weights) sum += w;
    for (float& w : weights) w /= sum;
}

BlurGPUFilter::BlurGPUFilter() : m_layout(&OpenCLlayout::instance()) { initResources(); }

BlurGPUFilter::~BlurGPUFilter() {
    m_weights.release();
    m_work.release();
    m_scratch.release();
}

void BlurGPUFilter::registerKernels() {
    if (!OpenCLlayout::instance().firstRegistration("Blur")) return;
    initResources();
    ProgramSet set(":/Resources/Blur.cl", "Blur");
    for (const char* kernel : {"BlurClassicRow", "BlurClassicCol", "BlurFastRow", "BlurFastCol"})
        set.addKernel(kernel, 7);
    set.submit();
}

void BlurGPUFilter::registerBoxKernels() {
    if (!OpenCLlayout::instance().firstRegistration("Box")) return;
    initResources();
    ProgramSet set(":/Resources/Box.cl", "Box");
    for (const char* kernel : {"BoxRow", "BoxCol"}) set.addKernel(kernel, 7);
    set.submit();
}

int BlurGPUFilter::setSigma(int limit, float sigma) {
    m_halfSize = std::min(windowSize(sigma), limit) / 2;

    std::vector<float> weights;
    gaussKernel(weights, limit, sigma);
    const std::size_t bytes = weights.size() * sizeof(float);
    if (!m_weights.reserve(m_layout->context(), bytes)) fail(kLineWeightsReserve);
    if (!m_weights.write(m_layout->queue(), weights.data(), unsigned(bytes), 0)) fail(kLineWeightsWrite);

    const double s = sigma;
    double q;
    if (s >= 2.5)
        q = 0.98711 * s - 0.9633;
    else if (s >= 0.5)
        q = 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s);
    else
        q = 0.229541 * s;
    const double q2 = q * q;
    const double q3 = q2 * q;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    const double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    const double b2 = -(1.4281 * q2 + 1.26661 * q3);
    const double b3 = 0.422205 * q3;
    const double B = 1.0 - (b1 + b2 + b3) / b0;
    m_coefficients[0] = cl_float(B);
    m_coefficients[1] = cl_float(b1 / b0);
    m_coefficients[2] = cl_float(b2 / b0);
    m_coefficients[3] = cl_float(b3 / b0);

    for (OCLPlaneBuffer* buffer : {&m_scratch, &m_work})
        buffer->setFormat(m_layout->context(), m_layout->queue(), CL_MEM_READ_WRITE, 4, 16, 1);
    m_work.setUseStaging(false);
    return m_halfSize;
}

void BlurGPUFilter::run(const OCLPlaneBuffer& in, OCLPlaneBuffer& out, int typeIndex, int plane, bool clamped) {
    const IRect I = in.rect();
    const IRect O = out.rect();
    if (!I.contains(O)) fail(kLineOutsideInput);
    const auto holds = [plane](const OCLPlaneBuffer& b) {
        return b.mem() && plane >= 0 && std::uint32_t(plane) < b.planes() &&
               b.capacity() >= (std::uint64_t(plane) + 1) * b.pitch() * b.rows() * b.sampleBytes();
    };
    if (!holds(in) || !holds(out)) fail(kLineMissingPlane);

    const IRect T(O.top, I.left, O.bottom, I.right);
    cl_command_queue* queue = m_layout->queue();
    const cl_int ch = plane;
    const cl_int clampedArg = clamped ? 1 : 0;

    if (m_halfSize >= 6 && O.width() >= 5 && O.height() >= 5) {
        OCLKernel col("BlurFastCol", typeIndex);
        OCLKernel row("BlurFastRow", typeIndex);
        if (!m_scratch.allocate(IPoint(I.left, I.top), IPoint(I.right, I.bottom))) fail(kLineFastScratch);
        if (!m_work.allocate(IPoint(T.left, T.top), IPoint(T.right, T.bottom))) fail(kLineFastWork);

        {
            const cl_mem inMem = in.mem(), outMem = m_work.mem(), scratch = m_scratch.mem();
            const cl_int4 inRect = rectArg(I), outRect = rectArg(T);
            const cl_int inPitch = cl_int(in.pitch()), outPitch = cl_int(m_work.pitch());
            col.setWorkRect(IRect(I.left, I.top, I.right, I.top + 1));
            if (!(col.setArg(0, sizeof inMem, &inMem) && col.setArg(1, sizeof inRect, &inRect) &&
                  col.setArg(2, sizeof inPitch, &inPitch) && col.setArg(3, sizeof outMem, &outMem) &&
                  col.setArg(4, sizeof outRect, &outRect) && col.setArg(5, sizeof outPitch, &outPitch) &&
                  col.setArg(6, sizeof scratch, &scratch) &&
                  col.setArg(7, sizeof(cl_float4), m_coefficients) && col.setArg(8, sizeof ch, &ch)))
                fail(kLineFastColArgs);
            if (!col.run(queue, false)) fail(kLineFastColRun);
        }

        if (!m_scratch.allocate(IPoint(T.left, T.top), IPoint(T.right, T.bottom))) fail(kLineFastScratchAgain);

        {
            const cl_mem inMem = m_work.mem(), outMem = out.mem(), scratch = m_scratch.mem();
            const cl_int4 inRect = rectArg(T), outRect = rectArg(O);
            const cl_int inPitch = cl_int(m_work.pitch()), outPitch = cl_int(out.pitch());
            row.setWorkRect(IRect(O.top, I.left, O.bottom, I.left + 1));
            if (!(row.setArg(0, sizeof inMem, &inMem) && row.setArg(1, sizeof inRect, &inRect) &&
                  row.setArg(2, sizeof inPitch, &inPitch) && row.setArg(3, sizeof outMem, &outMem) &&
                  row.setArg(4, sizeof outRect, &outRect) && row.setArg(5, sizeof outPitch, &outPitch) &&
                  row.setArg(6, sizeof scratch, &scratch) &&
                  row.setArg(7, sizeof(cl_float4), m_coefficients) && row.setArg(8, sizeof ch, &ch) &&
                  row.setArg(9, sizeof clampedArg, &clampedArg)))
                fail(kLineFastRowArgs);
            if (!row.run(queue, false)) fail(kLineFastRowRun);
        }
        return;
    }

    OCLKernel col("BlurClassicCol", typeIndex);
    OCLKernel row("BlurClassicRow", typeIndex);
    if (!m_work.allocate(IPoint(T.left, T.top), IPoint(T.right, T.bottom))) fail(kLineClassicWork);
    const cl_mem weights = m_weights.mem();
    const cl_int half = m_halfSize;

    {
        col.setWorkRect(IRect(I.left, O.top, I.right, O.bottom));
        const cl_int2 origin = {{I.left, O.top}};
        const std::size_t* local = col.localSize();
        const std::size_t localBytes = std::size_t(in.sampleBytes()) * local[0] * (2 * std::size_t(half) + local[1]);
        if (!(col.setImageArgs(0, in) && col.setImageArgs(3, m_work) && col.setArg(6, sizeof weights, &weights) &&
              col.setArg(7, sizeof half, &half) && col.setLocalArg(8, localBytes) && col.setArg(9, sizeof ch, &ch) &&
              col.setArg(10, sizeof origin, &origin)))
            fail(kLineClassicColArgs);
        if (!col.run(queue, false)) fail(kLineClassicColRun);
    }
    {
        row.setWorkRect(O);
        const cl_int2 origin = {{O.left, O.top}};
        const std::size_t* local = row.localSize();
        const std::size_t localBytes = (2 * std::size_t(half) + local[0]) * local[1] * sizeof(float);
        if (!(row.setImageArgs(0, m_work) && row.setImageArgs(3, out) && row.setArg(6, sizeof weights, &weights) &&
              row.setArg(7, sizeof half, &half) && row.setLocalArg(8, localBytes) && row.setArg(9, sizeof ch, &ch) &&
              row.setArg(10, sizeof origin, &origin) && row.setArg(11, sizeof clampedArg, &clampedArg)))
            fail(kLineClassicRowArgs);
        if (!row.run(queue, false)) fail(kLineClassicRowRun);
    }
}

} // namespace GPGPU
} // namespace Zelvo
