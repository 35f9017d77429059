#pragma once
// Gaussian blur of one plane of a device buffer into another, on the GPU.
// Half windows of 6 and more use the recursive Gaussian (order 3, forwards and
// backwards along each column), smaller ones a direct convolution with
// normalised weights; both run columns first, then rows, each pass writing
// its result transposed. Everything is enqueued on the layout's queue without
// waiting; a later blocking read of the output sees the result.
//
// Failures throw std::runtime_error("GPGPU/BlurGPUFilter, <line>").

#include "GPGPU/OpenCLhelpers.h"

#include <vector>

namespace Zelvo {
namespace GPGPU {

class OpenCLlayout;

// Normalised Gaussian weights of an odd window of at most limit taps.
void gaussKernel(std::vector<float>& weights, int limit, float sigma);

// Registers the layer's kernel sources with the Qt resource system (once).
void initResources();

class BlurGPUFilter {
public:
    enum ErrorLine : int {
        kLineWeightsReserve = 78,
        kLineWeightsWrite = 79,
        kLineOutsideInput = 90,
        kLineMissingPlane = 91,
        kLineClassicWork = 106,
        kLineClassicColArgs = 113,
        kLineClassicColRun = 114,
        kLineClassicRowArgs = 121,
        kLineClassicRowRun = 122,
        kLineFastScratch = 129,
        kLineFastWork = 130,
        kLineFastColArgs = 137,
        kLineFastColRun = 138,
        kLineFastScratchAgain = 140,
        kLineFastRowArgs = 147,
        kLineFastRowRun = 148,
    };

    BlurGPUFilter();
    ~BlurGPUFilter();
    BlurGPUFilter(const BlurGPUFilter&) = delete;
    BlurGPUFilter& operator=(const BlurGPUFilter&) = delete;

    // The Blur and the Box program families, each registered once in the
    // layer's life (once per process).
    static void registerKernels();
    static void registerBoxKernels();

    // Weights, recursive coefficients and work buffers for sigma; returns the half window.
    int setSigma(int limit, float sigma);
    // Blurs plane `plane` of in into the same plane of out; out's rectangle
    // must lie inside in's, which carries the margin the window needs.
    void run(const OCLPlaneBuffer& in, OCLPlaneBuffer& out, int typeIndex, int plane, bool clamped);

    int halfSize() const { return m_halfSize; }
    const cl_float* coefficients() const { return m_coefficients; }

private:
    OpenCLlayout* m_layout;
    OCLPlaneBuffer m_work;
    OCLPlaneBuffer m_scratch;
    OCLBuffer<CL_MEM_READ_ONLY> m_weights;
    cl_float m_coefficients[4] = {0, 0, 0, 0};
    int m_halfSize = 0;
};

} // namespace GPGPU
} // namespace Zelvo
