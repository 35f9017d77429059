#pragma once
// The kernel program of the enhancement modes (":/Resources/Vexlor.cl"),
// registered with the OpenCL layer in its three pixel-type variants.

#include "GPGPU/OCLlayout.h"

#include <vector>

namespace Zelvo {
namespace GPGPU {

// Registers the blur and box programs and the "Vexlor" family, submits the
// variants whose kernels are created at the compile step, then registers
// the remaining kernels by name. A second call submits nothing new.
void registerVexlorPrograms();

// The same, answering the variant descriptions as they were submitted (a
// variant with no kernel names was not submitted).
std::vector<ProgramDesc> submitVexlorPrograms();

} // namespace GPGPU
} // namespace Zelvo
