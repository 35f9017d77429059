#pragma once
// The process-wide OpenCL layer as the filters and the host bridge see it.
//
// This build carries no device code yet: the layer never has a device, so
// every mode takes its CPU path. What the callers rely on is here already:
// the retry flag by which a failed GPU run asks its caller for a run on the
// CPU, and the release of the context after a run without the window.

#include <atomic>

namespace Zelvo {
namespace GPGPU {

class OpenCLlayout {
public:
    // The one layer of the process, created on first use.
    static OpenCLlayout& instance();

    OpenCLlayout(const OpenCLlayout&) = delete;
    OpenCLlayout& operator=(const OpenCLlayout&) = delete;

    // Whether the selected algorithm may run on the GPU now.
    bool UseGpu() const { return m_useGpu.load(); }

    // Called by a GPU path after a failure, before its CPU path: GPU use
    // goes off and the retry flag is raised.
    void RetryOnCpu();

    // The retry flag, cleared by the call.
    bool TakeRetryFlag();

    // Drops what was made for the device; GPU use goes off.
    void ReleaseContext();

private:
    OpenCLlayout() = default;

    // Set from calculation threads and taken on the interface thread.
    std::atomic<bool> m_retryFlag{false};
    std::atomic<bool> m_useGpu{false};
};

} // namespace GPGPU
} // namespace Zelvo
