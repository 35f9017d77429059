#pragma once
// GPU start-up of the product. Both roads of a filter run call initOpenCL():
// the main window's constructor and the run without the window, before its
// calculation thread starts. The preferences dialog starts the GPU on the
// spot when the user turns it on while no device is ready.
//
// The crash guard (OCLlayout.h): a marker of this process lies beside the
// program caches while the driver is touched and while the programs are
// built, and "InitOK" (base settings group) is written from the layer's
// failure state once each has returned. A start left unfinished by a process
// that is gone is retried; a crash in that retry writes "InitOK" false, and
// later starts leave the GPU alone until the preferences dialog arms the
// guard again. A start going on in another process changes nothing here.
//
// Interface thread only.

#include <QString>

namespace Zelvo {

// The settings key, and the layer's algorithm name, of the product's GPU use.
extern const char kVexlorGpuAlgorithm[];  // "Vexlor/Option/UseGPU"

enum class GpuStartGuard : int {
    // Start only when "InitOK" reads true (a first start or a clean last one).
    kRespect = 0,
    // Write "InitOK" true first: the user asked for the GPU again.
    kRearm = 1,
};

// The guarded start: the layer's start-up (Init), then, when the guard
// allows it, "GPUinitStart" is logged and, behind the guard's marker, the
// product's programs are registered and compiled behind the modal progress
// dialog (no parent; none is shown with ZELVO_NONINTERACTIVE); then "InitOK"
// is written from the layer's failure state (SaveInitOK). Answers whether a
// device is ready afterwards.
bool startGpuComputing(GpuStartGuard guard);

// The product's GPU start-up: startGpuComputing(kRespect), then the
// algorithm kVexlorGpuAlgorithm is selected, so that the filters use the
// GPU when a device is ready and that setting (default true) allows it.
void initOpenCL();

} // namespace Zelvo
