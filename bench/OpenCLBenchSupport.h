#pragma once
// Start-up of the OpenCL layer for the benchmarks: CPU devices allowed (PoCL
// will do), no dialog, the program cache and PoCL's kernel cache in a
// temporary folder unless POCL_CACHE_DIR names one.

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/OCLlayout.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace ZelvoBench {

inline bool startOpenCL(const QTemporaryDir& folder) {
    const QByteArray root = folder.path().toLocal8Bit();
    ::setenv("ZELVO_OPENCL_ALLOW_CPU", "1", 1);
    ::setenv("ZELVO_NONINTERACTIVE", "1", 1);
    ::setenv("XDG_DATA_HOME", root.constData(), 1);
    if (!std::getenv("POCL_CACHE_DIR")) ::setenv("POCL_CACHE_DIR", (root + "/pocl").constData(), 1);
    auto& layout = Zelvo::GPGPU::OpenCLlayout::instance();
    layout.Init();
    Zelvo::GPGPU::BlurGPUFilter::registerKernels();
    layout.CompileWithProgress(nullptr);
    if (!layout.deviceReady()) std::fprintf(stderr, "No OpenCL device: nothing to measure.\n");
    return layout.deviceReady();
}

} // namespace ZelvoBench
