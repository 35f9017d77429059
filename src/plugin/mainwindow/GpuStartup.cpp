#include "plugin/mainwindow/GpuStartup.h"

#include "GPGPU/OCLlayout.h"
#include "GPGPU/VexlorPrograms.h"

namespace Zelvo {

const char kVexlorGpuAlgorithm[] = "Vexlor/Option/UseGPU";

bool startGpuComputing(GpuStartGuard guard) {
    GPGPU::OpenCLlayout& layout = GPGPU::OpenCLlayout::instance();
    if (guard == GpuStartGuard::kRearm)
        layout.WriteInitOK(true);
    layout.Init();
    // Init has written the guard back from the device choice; a process
    // that was cut short in an earlier start finds it false here too.
    if ((guard == GpuStartGuard::kRearm || layout.ReadInitOK()) && layout.BeginGuardedStart()) {
        qWarning("GPUinitStart\n");
        GPGPU::registerVexlorPrograms();
        layout.CompileWithProgress(nullptr);
        layout.EndGuardedStart();
    }
    return layout.deviceReady();
}

void initOpenCL() {
    startGpuComputing(GpuStartGuard::kRespect);
    GPGPU::OpenCLlayout::instance().SetAlgorithm(QString::fromLatin1(kVexlorGpuAlgorithm));
}

} // namespace Zelvo
