#include "GPGPU/VexlorPrograms.h"

#include "GPGPU/BlurGPUFilter.h"

namespace Zelvo {
namespace GPGPU {

namespace {

struct KernelEntry {
    const char* name;
    int mask;  // 1 8-bit, 2 16-bit, 4 float; 0 the float variant alone
};

// Created once after each build of their variant, as a check.
constexpr KernelEntry kCheckedKernels[] = {
    {"ProcessPlain", 7},     {"ImageVxlSyntheses", 7},   {"FastVxl", 0},         {"FastVxlBoxPass", 0}, {"CalcResidual", 0},
    {"PoissonSmoother", 0},  {"ShrinkResidual", 0},      {"ExpandError", 0},     {"ValuesRestriction", 0},
    {"CalculationGradient", 0}, {"Calculation_phi", 0},  {"Calculation_f", 0},   {"MaxReduction", 0},
    {"FillWith", 0},
};

// Known to the layer by name only.
constexpr KernelEntry kLaterKernels[] = {
    {"MakeIndices", 0}, {"BlurAndShrink", 0}, {"BlurAndExpand", 0}, {"ExpandValues", 0},
    {"Substract", 0},   {"Remap", 0},         {"CycleFunction", 0}, {"Sum", 0},
    {"ImageFLSyntheses", 7}, {"Square", 0},   {"GuidedBlurStep12", 0}, {"GuidedBlurStep3", 0},
};

} // namespace

std::vector<ProgramDesc> submitVexlorPrograms() {
    BlurGPUFilter::registerKernels();
    BlurGPUFilter::registerBoxKernels();
    initResources();

    ProgramSet set(":/Resources/Vexlor.cl", "Vexlor");
    for (const KernelEntry& k : kCheckedKernels)
        set.addKernel(k.name, k.mask);
    set.submit();
    std::vector<ProgramDesc> submitted = set.programs();
    for (const KernelEntry& k : kLaterKernels)
        set.addKernel(k.name, k.mask);
    return submitted;
}

void registerVexlorPrograms() {
    submitVexlorPrograms();
}

} // namespace GPGPU
} // namespace Zelvo
