// The kernel program of the enhancement modes on PoCL: every variant builds,
// the submitted lists and the name registry, a second registration, and a
// kernel launched over a size that is no multiple of its work groups.

#include "GPGPU/VexlorPrograms.h"

#include "GPGPU/OpenCLhelpers.h"
#include "GpgpuTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::GPGPU;
using namespace ZelvoTest;

namespace {

const std::vector<std::string> kCheckedFloat = {
    "ProcessPlain",   "ImageVxlSyntheses",   "FastVxl",         "FastVxlBoxPass",  "CalcResidual",  "PoissonSmoother",
    "ShrinkResidual", "ExpandError",         "ValuesRestriction", "CalculationGradient", "Calculation_phi",
    "Calculation_f",  "MaxReduction",        "FillWith",
};
const std::vector<std::string> kCheckedInteger = {"ProcessPlain", "ImageVxlSyntheses"};
const std::vector<std::string> kLaterFloat = {
    "MakeIndices", "BlurAndShrink", "BlurAndExpand", "ExpandValues",     "Substract",       "Remap",
    "CycleFunction", "Sum",         "ImageFLSyntheses", "Square",        "GuidedBlurStep12", "GuidedBlurStep3",
};

class VexlorProgramsTest : public GpgpuTest {};

} // namespace

// One test builds everything: PoCL compiles are slow.
TEST_F(VexlorProgramsTest, EveryVariantBuildsWithItsKernels) {
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());

    const std::vector<ProgramDesc> submitted = submitVexlorPrograms();
    ASSERT_EQ(submitted.size(), 3u);
    EXPECT_EQ(submitted[0].kernelNames, kCheckedInteger);
    EXPECT_EQ(submitted[1].kernelNames, kCheckedInteger);
    EXPECT_EQ(submitted[2].kernelNames, kCheckedFloat);
    EXPECT_EQ(submitted[0].name, "Vexlor8");
    EXPECT_EQ(submitted[2].name, "Vexlor32");

    layout().CompileWithProgress(nullptr);
    ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();

    // Every registered kernel exists in its variants, also those the compile
    // step does not create; a float-only kernel is unknown elsewhere.
    for (int typeIndex = 0; typeIndex < 3; ++typeIndex) {
        std::vector<std::string> names = typeIndex == 2 ? kCheckedFloat : kCheckedInteger;
        if (typeIndex == 2)
            names.insert(names.end(), kLaterFloat.begin(), kLaterFloat.end());
        else
            names.push_back("ImageFLSyntheses");
        for (const std::string& name : names) {
            SCOPED_TRACE(name + std::to_string(typeIndex));
            OCLKernel kernel(name.c_str(), typeIndex);
            EXPECT_TRUE(kernel.valid());
        }
    }
    EXPECT_EQ(layout().kernelSlot("FastVxl0"), nullptr);
    EXPECT_EQ(layout().kernelSlot("FastVxl1"), nullptr);
    EXPECT_NE(layout().kernelSlot("FastVxl2"), nullptr);
    EXPECT_NE(layout().kernelSlot("ImageFLSyntheses0"), nullptr);
    for (const ProgramDesc& desc : submitted) {
        EXPECT_EQ(std::count(desc.kernelNames.begin(), desc.kernelNames.end(), "ImageFLSyntheses"), 0);
    }

    // A second registration knows every name: nothing is submitted.
    for (const ProgramDesc& desc : submitVexlorPrograms())
        EXPECT_TRUE(desc.kernelNames.empty()) << desc.name;

    // FillWith over 20 x 20 runs in 32 x 32 items; nothing outside is written.
    constexpr int kPitch = 40;
    constexpr int kRows = 40;
    constexpr float kSentinel = -7.0f;
    OCLBuffer<CL_MEM_READ_WRITE> buffer;
    ASSERT_TRUE(buffer.reserve(layout().context(), kPitch * kRows * sizeof(float)));
    std::vector<float> data(kPitch * kRows, kSentinel);
    ASSERT_TRUE(buffer.write(layout().queue(), data.data(), unsigned(data.size() * sizeof(float)), 0));
    OCLKernel fill("FillWith", 2);
    ASSERT_TRUE(fill.valid());
    const cl_mem mem = buffer.mem();
    const cl_int4 desc = {{0, 0, 20, 20}};
    const int pitch = kPitch;
    const float value = 0.5f;
    ASSERT_TRUE(fill.setArg(0, sizeof(cl_mem), &mem));
    ASSERT_TRUE(fill.setArg(1, sizeof(cl_int4), &desc));
    ASSERT_TRUE(fill.setArg(2, sizeof(int), &pitch));
    ASSERT_TRUE(fill.setArg(3, sizeof(float), &value));
    fill.setWorkRect(IRect(0, 0, 20, 20));
    ASSERT_TRUE(fill.run(layout().queue(), true));
    ASSERT_EQ(OpenCL.clEnqueueReadBuffer(*layout().queue(), mem, CL_TRUE, 0, data.size() * sizeof(float), data.data(),
                                         0, nullptr, nullptr),
              CL_SUCCESS);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kPitch; ++x) {
            const float expected = (x < 20 && y < 20) ? value : kSentinel;
            ASSERT_EQ(data[std::size_t(y * kPitch + x)], expected) << x << ", " << y;
        }
    }
}
