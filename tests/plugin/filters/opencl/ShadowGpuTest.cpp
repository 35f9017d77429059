// The tone filter's jobs with the OpenCL layer started as the product starts
// it (device, the Vexlor programs, the algorithm's GPU switch) on PoCL's CPU
// device: a full result takes the kernel route and lands within the kernel's
// rounding of the CPU core, and a GPU failure inside a job ends it and runs
// the same job again on the CPU, to the CPU core's bytes.

#include "plugin/filters/ShadowTestKit.h"

#include "GPGPU/OpenCLEntryPoints.h"
#include "support/FilterGpuTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace ShadowTest;

// Each set with one pair, so reading the panel back keeps the record.
const char* const kRecord = "30;40/20/0;40/20/0;10/60/1;10/60/1;70/5/2;70/5/2;40/20/0";

using ShadowGpu = ZelvoTest::FilterGpuTest;

// The filter records whether each core call found the GPU allowed.
class GpuWatchedShadow : public HookedShadow {
public:
    std::vector<bool> gpuAllowed;

protected:
    bool runCore(const IRect& rect, const PixelPlane& source, const ShadowOptions& options, PixelPlane& destination,
                 ShadowState& state, Zelvo::DataStorage::ProgressData* progress) override {
        gpuAllowed.push_back(Zelvo::GPGPU::OpenCLlayout::instance().UseGpu());
        return HookedShadow::runCore(rect, source, options, destination, state, progress);
    }
};

using GpuHarness = FilterHarness<GpuWatchedShadow>;

PixelPlane gpuPhoto() { return photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 230, 170); }

// The largest difference between the colour bytes of two 8-bit planes.
int largestDifference(const PixelPlane& a, const PixelPlane& b) {
    int worst = 0;
    for (ChannelId id : {ChannelId(2), ChannelId(3), ChannelId(4)}) {
        const std::vector<unsigned char> x = ZelvoTest::channelBytes(a, id);
        const std::vector<unsigned char> y = ZelvoTest::channelBytes(b, id);
        if (x.size() != y.size())
            return 256;
        for (std::size_t i = 0; i < x.size(); ++i)
            worst = std::max(worst, std::abs(int(x[i]) - int(y[i])));
    }
    return worst;
}

TEST_F(ShadowGpu, AFullResultTakesTheKernelRoute) {
    GpuHarness h(gpuPhoto());
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settleTimers());
    ASSERT_TRUE(h.filter->setParam(2, QVariantList{QString::fromLatin1(kRecord)}));
    h.filter->forget();
    h.filter->gpuAllowed.clear();
    h.filter->OnCalcResult();
    ASSERT_TRUE(h.settleTimers());
    const std::vector<HookedShadow::Call> calls = h.filter->recorded();
    ASSERT_FALSE(calls.empty());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(calls[i].ok) << i;
        EXPECT_TRUE(h.filter->gpuAllowed[i]) << i;
    }
    EXPECT_EQ(calls.back().rect, IRect(0, 0, 230, 170));
    ASSERT_TRUE(h.filter->resultComplete());
    EXPECT_TRUE(layout().UseGpu());
    EXPECT_FALSE(layout().TakeRetryFlag());
    EXPECT_EQ(errorLines(), 0);
    EXPECT_EQ(text(h.filter->options()), kRecord);
    const PixelPlane input(h.filter->sourcePyramid().level(0));
    EXPECT_LE(largestDifference(h.filter->resultPlane(), toneOn(input, record(kRecord), IRect(0, 0, 230, 170))), 3);
}

TEST_F(ShadowGpu, AGpuFailureRerunsTheJobOnTheCpu) {
    GpuHarness h(gpuPhoto());
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settleTimers());
    ASSERT_TRUE(h.filter->setParam(2, QVariantList{QString::fromLatin1(kRecord)}));
    ASSERT_TRUE(h.settleTimers());
    h.filter->forget();
    h.filter->gpuAllowed.clear();
    ASSERT_TRUE(Zelvo::GPGPU::Testing::failCall("clEnqueueNDRangeKernel", 1, CL_OUT_OF_RESOURCES));
    h.filter->OnCalcResult();
    ASSERT_TRUE(h.settleTimers());
    ASSERT_TRUE(h.settleTimers());
    Zelvo::GPGPU::Testing::clearFailures();

    const std::vector<HookedShadow::Call> calls = h.filter->recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].ok);
    EXPECT_TRUE(calls[1].ok);
    EXPECT_EQ(calls[1].rect, IRect(0, 0, 230, 170));
    EXPECT_TRUE(h.filter->gpuAllowed[0]);
    EXPECT_FALSE(h.filter->gpuAllowed[1]);
    EXPECT_GE(errorLines(), 1);
    EXPECT_TRUE(h.filter->resultComplete());
    EXPECT_EQ(text(h.filter->options()), kRecord);
    const PixelPlane input(h.filter->sourcePyramid().level(0));
    EXPECT_TRUE(sameChannels(h.filter->resultPlane(), toneOn(input, record(kRecord), IRect(0, 0, 230, 170))));
}

} // namespace
