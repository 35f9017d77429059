#include "GPGPU/OpenCLlayout.h"

#include <QLoggingCategory>

namespace Zelvo {
namespace GPGPU {

OpenCLlayout& OpenCLlayout::instance() {
    static OpenCLlayout layout;
    return layout;
}

void OpenCLlayout::RetryOnCpu() {
    qWarning("Algorithm retry due to error in GPU implementation\n");
    m_useGpu = false;
    m_retryFlag = true;
}

bool OpenCLlayout::TakeRetryFlag() {
    return m_retryFlag.exchange(false);
}

void OpenCLlayout::ReleaseContext() {
    m_useGpu = false;
}

} // namespace GPGPU
} // namespace Zelvo
