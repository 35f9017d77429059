// The prepress filter's jobs with the OpenCL layer started as the product
// starts it (device, the Vexlor programs, the algorithm's GPU switch) on
// PoCL's CPU device: preview and full jobs take the OpenCL route, and a GPU
// failure inside a job reruns the same kind of job, now on the CPU, whose
// result is the CPU core's.

#include "plugin/filters/FastVexlorTestKit.h"

#include "GPGPU/OpenCLEntryPoints.h"
#include "support/FilterGpuTest.h"

#include <gtest/gtest.h>

namespace {

using namespace VexlorTest;

using FastVexlorGpu = ZelvoTest::FilterGpuTest;

// The filter records whether each core call found the GPU allowed.
class GpuWatchedFastVexlor : public HookedFastVexlor {
public:
    std::vector<bool> gpuAllowed;

protected:
    bool runCore(const IRect& rect, const PixelPlane& source, const FastVxlParams& options, PixelPlane& destination,
                 FastVxlState& state, Zelvo::DataStorage::ProgressData* progress) override {
        gpuAllowed.push_back(Zelvo::GPGPU::OpenCLlayout::instance().UseGpu());
        return HookedFastVexlor::runCore(rect, source, options, destination, state, progress);
    }
};

using GpuHarness = FilterHarness<GpuWatchedFastVexlor>;

PixelPlane gpuPhoto() { return photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 260, 180); }

TEST_F(FastVexlorGpu, PreviewAndFullJobsTakeTheOpenClRoute) {
    GpuHarness h(gpuPhoto());
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settleTimers());
    h.filter->OnCalcResult();
    ASSERT_TRUE(h.settleTimers());
    const std::vector<HookedFastVexlor::Call> calls = h.filter->recorded();
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(calls[i].ok) << i;
        EXPECT_TRUE(h.filter->gpuAllowed[i]) << i;
    }
    EXPECT_EQ(calls.back().rect, IRect(0, 0, 260, 180));
    EXPECT_TRUE(h.filter->resultComplete());
    EXPECT_TRUE(layout().UseGpu());
    EXPECT_FALSE(layout().TakeRetryFlag());
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(FastVexlorGpu, AGpuFailureRerunsTheSameJobOnTheCpu) {
    struct Case {
        const char* name;
        bool full;
    };
    for (const Case& c : {Case{"preview", false}, Case{"full result", true}}) {
        SCOPED_TRACE(c.name);
        allowGpu();
        GpuHarness h(gpuPhoto());
        h.filter->GetOptionsWidget();
        h.attach();
        ASSERT_TRUE(h.settleTimers());
        ASSERT_TRUE(h.filter->setParam(1, 200));
        ASSERT_TRUE(h.settleTimers());
        h.filter->forget();
        h.filter->gpuAllowed.clear();
        allowGpu();
        ASSERT_TRUE(Zelvo::GPGPU::Testing::failCall("clEnqueueNDRangeKernel", 1, CL_OUT_OF_RESOURCES));
        if (c.full)
            h.filter->OnCalcResult();
        else
            h.filter->OnCalcPreview();
        ASSERT_TRUE(h.settleTimers());
        ASSERT_TRUE(h.settleTimers());
        Zelvo::GPGPU::Testing::clearFailures();

        const std::vector<HookedFastVexlor::Call> calls = h.filter->recorded();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_FALSE(calls[0].ok);
        EXPECT_TRUE(calls[1].ok);
        EXPECT_EQ(calls[1].rect, calls[0].rect);
        EXPECT_TRUE(h.filter->gpuAllowed[0]);
        EXPECT_FALSE(h.filter->gpuAllowed[1]);
        EXPECT_GE(errorLines(), 1);

        const PixelPlane input(h.filter->sourcePyramid().level(0));
        const PixelPlane cpu = prepressOn(input, h.filter->options(), calls[1].rect);
        if (c.full) {
            EXPECT_TRUE(h.filter->resultComplete());
            EXPECT_TRUE(sameChannels(h.filter->resultPlane(), cpu));
        } else {
            EXPECT_EQ(calls[1].rect, h.filter->previewRect());
            EXPECT_TRUE(sameChannels(h.filter->previewPlane(), cut(cpu, calls[1].rect)));
        }
    }
}

} // namespace
