// The tone correction's OpenCL route on PoCL: the kernel against the plain
// reference with its own rounding rules and against the CPU path, the tiling
// and its progress, a cancel between tiles, and every failure place with its
// fall-back to the CPU.

#include "GPGPU/GpgpuTestSupport.h"

#include "filters/shadowVexlor/ToneReference.h"
#include "filters/shadowVexlor/ShadowGPUFilter.h"
#include "filters/shadowVexlor/ShadowVexlor.h"
#include "GPGPU/VexlorPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::GpgpuTest;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

const QString kAlgorithm = QStringLiteral("Vexlor/Option/UseGPU");

using ZelvoTest::RecordingProgress;

class ShadowGpuTest : public GpgpuTest {
protected:
    // The device, the Vexlor program in its three variants, GPU use on.
    void startGpu() {
        startApp();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
        GPGPU::registerVexlorPrograms();
        layout().CompileWithProgress(nullptr);
        ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();
        layout().SetAlgorithm(kAlgorithm);
        ASSERT_TRUE(layout().UseGpu());
        takeLog();
    }
};

// A local mean that varies over the range, so every part of the tone curve
// is reached.
DataChannel meanChannel(int w, int h, double fs) {
    DataChannel avg(w, h, kTypeF32);
    ZelvoTest::fillChannel<float>(avg, [&](int x, int y) {
        return float(fs * (0.05 + 0.9 * double((x * 7 + y * 3) % 101) / 100.0));
    });
    return avg;
}

template <class T>
void compareRuns(std::uint32_t colourMask, const ShadowOptions& options, double& worstMean, double& worstMax) {
    using Tr = Kit::ChannelTraits<T>;
    // Wider than one 512 tile, so the kernel runs over two tile columns.
    const int w = 560, h = 100;
    const IRect rect(9, 5, 550, 96);
    const std::uint32_t mask = colourMask | (1u << kChannelAlpha);
    const PixelPlane source = ZelvoTest::photoTonePlane<T>(mask, w, h);

    PixelPlane gpuResult;
    ShadowState gpuState;
    ASSERT_TRUE(ShadowImage(rect, source, options, gpuResult, gpuState, nullptr, nullptr, false));
    PixelPlane cpuResult;
    ShadowState cpuState;
    ASSERT_TRUE(ShadowImage(rect, source, options, cpuResult, cpuState, nullptr, nullptr, true));
    ASSERT_TRUE(Zelvo::GPGPU::OpenCLlayout::instance().UseGpu()) << "the GPU run fell back";

    const std::vector<std::vector<double>> in = ZelvoTest::channelValues<T>(source, mask);
    const std::vector<std::vector<double>> gpu = ZelvoTest::channelValues<T>(gpuResult, mask);
    const std::vector<std::vector<double>> cpu = ZelvoTest::channelValues<T>(cpuResult, mask);
    const ZelvoTest::ReferenceRun want =
        ZelvoTest::referenceRun<T>(source, colourMask, mask, rect, options, gpuState.bottom, gpuState.top, true);

    const double tol = Tr::kIsFloat ? 1e-5 : 1.0;
    const double toEight = 255.0 / Tr::kFullScaleF;
    double sum = 0, worst = 0;
    std::size_t count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const bool inside = rect.contains(x, y);
            for (std::size_t c = 0; c < in.size(); ++c) {
                const bool copied = !inside || (colourMask == 3584 && c > 0) || c + 1 == in.size();
                if (copied) {
                    ASSERT_EQ(gpu[c][i], in[c][i]) << x << ", " << y << " channel " << c;
                    continue;
                }
                ASSERT_GE(gpu[c][i], want.lo[c][i] - tol) << x << ", " << y << " channel " << c;
                ASSERT_LE(gpu[c][i], want.hi[c][i] + tol) << x << ", " << y << " channel " << c;
                const double d = std::fabs(gpu[c][i] - cpu[c][i]) * toEight;
                sum += d;
                worst = std::max(worst, d);
                ++count;
            }
        }
    const double mean = sum / double(count);
    EXPECT_LE(mean, 0.5);
    EXPECT_LE(worst, 3.0);
    worstMean = std::max(worstMean, mean);
    worstMax = std::max(worstMax, worst);
}

} // namespace

// One process compiles the program once and runs every space, type and mode.
TEST_F(ShadowGpuTest, MatchesTheKernelReferenceAndStaysCloseToTheCpuPath) {
    startGpu();
    double worstMean = 0, worstMax = 0;
    for (bool perBasket : {false, true}) {
        SCOPED_TRACE(perBasket ? "per basket" : "equal pairs");
        const ShadowOptions o = perBasket ? ZelvoTest::basketToneOptions(30) : ZelvoTest::equalToneOptions(30);
        for (std::uint32_t mask : {2u, 28u, 3584u}) {
            SCOPED_TRACE(mask);
            compareRuns<u8>(mask, o, worstMean, worstMax);
            compareRuns<u16>(mask, o, worstMean, worstMax);
            compareRuns<float>(mask, o, worstMean, worstMax);
        }
    }
    // Measured against the CPU path, in 8-bit units.
    RecordProperty("meanDifference", std::to_string(worstMean));
    RecordProperty("maxDifference", std::to_string(worstMax));
    std::printf("GPU against CPU, 8-bit units: mean |d| <= %.4f, max %.4f\n", worstMean, worstMax);
}

TEST_F(ShadowGpuTest, ThousandBySixHundredRunsAsFourTilesAndACancelKeepsTheLaterOnes) {
    startGpu();
    const int w = 1000, h = 600;
    const PixelPlane source = ZelvoTest::photoTonePlane<u8>(28, w, h);
    const DataChannel avg = meanChannel(w, h, 255.0);
    SL_Param params[HueCount];
    for (SL_Param& p : params)
        p = SL_Param{0.8f, 0.3f};

    PixelPlane whole(source);
    RecordingProgress progress;
    ShadowGPUFilter filter;
    ASSERT_TRUE(filter.process(whole, avg, whole.rect(), params, false, false, &progress, 0.0f, 255.0f));
    const std::vector<RecordingProgress::Step> steps = progress.takeSteps();
    ASSERT_EQ(steps.size(), 4u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].depth, 1u);  // the filter's own stage
        EXPECT_EQ(steps[i].total, 4);
        EXPECT_EQ(steps[i].done, int(i) + 1);
    }
    EXPECT_EQ(progress.stageDepth(), 0u);

    // Cancelled at the second tile's step: only the first tile (500 x 300)
    // comes back corrected.
    PixelPlane partial(source);
    RecordingProgress cancelling;
    cancelling.cancelAtStep(2);
    EXPECT_FALSE(filter.process(partial, avg, partial.rect(), params, false, false, &cancelling, 0.0f, 255.0f));
    EXPECT_FALSE(layout().TakeRetryFlag());
    EXPECT_TRUE(layout().UseGpu());
    const auto in = ZelvoTest::channelValues<u8>(source, 28);
    const auto all = ZelvoTest::channelValues<u8>(whole, 28);
    const auto part = ZelvoTest::channelValues<u8>(partial, 28);
    std::size_t changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = std::size_t(y) * w + x;
                const bool first = x < 500 && y < 300;
                ASSERT_EQ(part[c][i], first ? all[c][i] : in[c][i]) << x << ", " << y;
                changed += all[c][i] != in[c][i];
            }
    EXPECT_GT(changed, std::size_t(w) * h);
}

// Through the core, the kernel's four tiles count in a stage of their own
// inside the correction phase.
TEST_F(ShadowGpuTest, TheKernelTilesCountInTheirOwnStageOfTheRun) {
    startGpu();
    const PixelPlane source = ZelvoTest::photoTonePlane<u8>(28, 1000, 600);
    RecordingProgress progress;
    ShadowState state;
    PixelPlane result;
    ASSERT_TRUE(ShadowImage(source.rect(), source, ZelvoTest::equalToneOptions(30), result, state, &progress,
                            nullptr, false));
    ASSERT_TRUE(layout().UseGpu());
    std::vector<RecordingProgress::Step> kernelSteps;
    for (const RecordingProgress::Step& s : progress.takeSteps())
        if (s.depth == 2)
            kernelSteps.push_back(s);
    ASSERT_EQ(kernelSteps.size(), 4u);
    for (const RecordingProgress::Step& s : kernelSteps)
        EXPECT_EQ(s.total, 4);
    EXPECT_EQ(progress.stageDepth(), 0u);
}

// Equal tiles may reach past the rectangle (1001 columns make two of 501):
// the columns beyond it stay as they are.
TEST_F(ShadowGpuTest, TilesStopAtTheRectangle) {
    startGpu();
    const PixelPlane source = ZelvoTest::photoTonePlane<u16>(2, 1010, 40);
    const DataChannel avg = meanChannel(1010, 40, 65535.0);
    SL_Param params[HueCount];
    for (SL_Param& p : params)
        p = SL_Param{1.0f, 0.0f};
    PixelPlane result(source);
    ShadowGPUFilter filter;
    ASSERT_TRUE(filter.process(result, avg, IRect(0, 0, 1001, 39), params, false, false, nullptr, 0.0f, 65535.0f));
    const std::vector<u16> in = ZelvoTest::readChannel<u16>(*source.channel(kChannelGray));
    const std::vector<u16> out = ZelvoTest::readChannel<u16>(*result.channel(kChannelGray));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 1010; ++x) {
            const std::size_t i = std::size_t(y) * 1010 + x;
            if (x >= 1001 || y >= 39) {
                ASSERT_EQ(out[i], in[i]) << x << ", " << y;
            }
        }
    int changed = 0;  // in the last column inside
    for (int y = 0; y < 39; ++y)
        changed += out[std::size_t(y) * 1010 + 1000] != in[std::size_t(y) * 1010 + 1000];
    EXPECT_GT(changed, 0);
}

struct FailureCase {
    const char* name;
    const char* function;
    int nth;
    int line;
};

// A Gray run makes the parameter buffer, then the image and the mean buffer,
// and writes parameters, the one image plane and the mean in that order.
const FailureCase kFailures[] = {
    {"ImageBuffer", "clCreateBuffer", 2, ShadowGPUFilter::kLineImageBuffer},
    {"MeanBuffer", "clCreateBuffer", 3, ShadowGPUFilter::kLineMeanBuffer},
    {"UploadColour", "clEnqueueWriteBuffer", 2, ShadowGPUFilter::kLineUploadColour},
    {"UploadMean", "clEnqueueWriteBuffer", 3, ShadowGPUFilter::kLineUploadMean},
    {"ParameterBuffer", "clCreateBuffer", 1, ShadowGPUFilter::kLineArguments},
    {"ParameterWrite", "clEnqueueWriteBuffer", 1, ShadowGPUFilter::kLineArguments},
    {"Argument", "clSetKernelArg", 1, ShadowGPUFilter::kLineArguments},
    {"Run", "clEnqueueNDRangeKernel", 1, ShadowGPUFilter::kLineRun},
    {"ReadBack", "clEnqueueReadBuffer", 1, ShadowGPUFilter::kLineReadBack},
};

TEST_F(ShadowGpuTest, EveryFailurePlaceIsLoggedCancelsAndAsksForTheCpu) {
    startGpu();
    const PixelPlane source = ZelvoTest::photoTonePlane<u8>(2, 80, 60);
    const DataChannel avg = meanChannel(80, 60, 255.0);
    SL_Param params[HueCount];
    for (SL_Param& p : params)
        p = SL_Param{0.5f, 0.5f};
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        GPGPU::Testing::clearFailures();
        layout().TakeRetryFlag();
        ASSERT_TRUE(GPGPU::Testing::failCall(c.function, c.nth, CL_OUT_OF_RESOURCES));
        // The run waits for its queue on the way out: the one wait it makes
        // takes this failure, so the wait below finds none left.
        ASSERT_TRUE(GPGPU::Testing::failCall("clFinish", 1, CL_INVALID_COMMAND_QUEUE));
        PixelPlane result(source);
        ProgressData progress;
        ShadowGPUFilter filter;
        EXPECT_FALSE(filter.process(result, avg, result.rect(), params, false, true, &progress, 10.0f, 240.0f));
        EXPECT_EQ(GPGPU::OpenCL.clFinish(*layout().queue()), CL_SUCCESS);
        EXPECT_EQ(takeTexts().filter(QStringLiteral("Error at")),
                  QStringList{QStringLiteral("Error at shadowVexlor/ShadowGPUFilter, %1.\n").arg(c.line)});
        EXPECT_TRUE(progress.isCancelled());
        EXPECT_EQ(progress.stageDepth(), 0u);
        EXPECT_TRUE(layout().TakeRetryFlag());
        EXPECT_FALSE(layout().UseGpu());
    }
    GPGPU::Testing::clearFailures();
}

// Through the core: the first image buffer fails, the run reports failure
// with the retry flag up and GPU use off for the algorithm (also in the
// settings); the run again goes to the CPU and gives the CPU result.
TEST_F(ShadowGpuTest, AFailedGpuRunIsRunAgainOnTheCpu) {
    startGpu();
    const PixelPlane source = ZelvoTest::photoTonePlane<u8>(28, 120, 90);
    const ShadowOptions options = ZelvoTest::basketToneOptions(30);
    ASSERT_TRUE(GPGPU::Testing::failCall("clCreateBuffer", 2, CL_MEM_OBJECT_ALLOCATION_FAILURE));
    PixelPlane result;
    ShadowState state;
    ProgressData progress;
    EXPECT_FALSE(ShadowImage(source.rect(), source, options, result, state, &progress, nullptr, false));
    EXPECT_TRUE(takeTexts().contains(QStringLiteral("Error at shadowVexlor/ShadowGPUFilter, 113.\n")));
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_TRUE(layout().TakeRetryFlag());
    EXPECT_FALSE(layout().UseGpu());
    EXPECT_EQ(m_app->settings()->value(kAlgorithm), QVariant(false));

    progress.reset();
    ASSERT_TRUE(ShadowImage(source.rect(), source, options, result, state, &progress, nullptr, false));
    EXPECT_FALSE(layout().TakeRetryFlag());
    PixelPlane cpu;
    ShadowState cpuState;
    ASSERT_TRUE(ShadowImage(source.rect(), source, options, cpu, cpuState, nullptr, nullptr, true));
    for (ChannelId id : ChannelSet(28))
        EXPECT_EQ(ZelvoTest::readChannel<u8>(*result.channel(id)), ZelvoTest::readChannel<u8>(*cpu.channel(id)));
}

// A flat image gets no stretch on the GPU either: no division by zero, the
// value neither black nor white.
TEST_F(ShadowGpuTest, FlatPlanesKeepTheIdentityStretch) {
    startGpu();
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        PixelPlane plane(ChannelSet(28), type, QSize(70, 65));
        const u8 v8 = 90;
        const u16 v16 = 30000;
        const float vf = 0.4f;
        const void* v = type == kTypeU8 ? static_cast<const void*>(&v8)
                      : type == kTypeU16 ? static_cast<const void*>(&v16) : static_cast<const void*>(&vf);
        for (ChannelId id : ChannelSet(28))
            plane.channelForWrite(id)->fill(plane.rect(), v);
        PixelPlane gpu, cpu;
        ShadowState gpuState, cpuState;
        const ShadowOptions options = ZelvoTest::equalToneOptions(30);
        ASSERT_TRUE(ShadowImage(plane.rect(), plane, options, gpu, gpuState, nullptr, nullptr, false));
        ASSERT_TRUE(ShadowImage(plane.rect(), plane, options, cpu, cpuState, nullptr, nullptr, true));
        ASSERT_TRUE(layout().UseGpu());
        const double fs = type == kTypeU8 ? 255.0 : type == kTypeU16 ? 65535.0 : 1.0;
        double g = 0, c = 0;
        if (type == kTypeU8) {
            g = ZelvoTest::readChannel<u8>(*gpu.channel(kChannelGreen))[500];
            c = ZelvoTest::readChannel<u8>(*cpu.channel(kChannelGreen))[500];
        } else if (type == kTypeU16) {
            g = ZelvoTest::readChannel<u16>(*gpu.channel(kChannelGreen))[500];
            c = ZelvoTest::readChannel<u16>(*cpu.channel(kChannelGreen))[500];
        } else {
            g = ZelvoTest::readChannel<float>(*gpu.channel(kChannelGreen))[500];
            c = ZelvoTest::readChannel<float>(*cpu.channel(kChannelGreen))[500];
        }
        EXPECT_TRUE(std::isfinite(g));
        EXPECT_GT(g / fs, 0.3);
        EXPECT_LT(g / fs, 0.9);
        EXPECT_NEAR(g, c, fs / 255.0);
    }
}

// Colour spaces the kernel does not know end the run with a logic error
// before any device work; GPU use stays on.
TEST_F(ShadowGpuTest, OtherColourSpacesThrowBeforeTouchingTheDevice) {
    startApp();
    const PixelPlane cmyk(ChannelSet(480), kTypeU8, QSize(20, 20));
    PixelPlane result(cmyk);
    const DataChannel avg(20, 20, kTypeF32);
    SL_Param params[HueCount];
    ProgressData progress;
    ShadowGPUFilter filter;
    try {
        filter.process(result, avg, result.rect(), params, false, true, &progress, 0.0f, 255.0f);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space");
    }
    EXPECT_EQ(progress.stageDepth(), 0u);
    EXPECT_FALSE(progress.isCancelled());
    EXPECT_FALSE(layout().TakeRetryFlag());
}
