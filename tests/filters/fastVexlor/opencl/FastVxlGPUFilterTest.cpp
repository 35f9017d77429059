// The prepress core's OpenCL route on PoCL: its tiling and curve table, the
// FastVxl kernel launched by hand, the route against the CPU pipeline, failed
// OpenCL steps that hand the run to the CPU, cancellation between steps, and
// the calculation thread's rerun after a failure.

#include "filters/CalcThread.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "filters/fastVexlor/FastVxlGPUFilter.h"
#include "GPGPU/GpgpuTestSupport.h"
#include "cmm/FakeConverter.h"
#include "GPGPU/OpenCLhelpers.h"
#include "GPGPU/VexlorPrograms.h"
#include "pixel/DataChannel.h"
#include "pixel/PlaneCopy.h"
#include "support/PhotoPlanes.h"
#include "support/PixelTestKit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using Zelvo::GPGPU::OCLKernel;
using Zelvo::GPGPU::OCLPlaneBuffer;
using ZelvoTest::PhotoModel;
using ZelvoTest::PhotoParams;

namespace {

const QString kAlgorithm = QStringLiteral("Vexlor/Option/UseGPU");

// Counts the single steps the route takes and cancels at one of them.
class StepCounter : public ProgressData {
public:
    explicit StepCounter(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    void step() override { step(1); }
    void step(int n) override {
        ProgressData::step(n);
        const int before = m_steps.fetch_add(n);
        if (before < m_cancelAt && before + n >= m_cancelAt)
            cancel();
    }
    int steps() const { return m_steps.load(); }

private:
    const int m_cancelAt;
    std::atomic<int> m_steps{0};
};

// Every colour sample of the plane as doubles, in the type's own units.
std::vector<double> samples(const PixelPlane& p) {
    std::vector<double> out;
    for (ChannelId id : p.channelMask()) {
        const ChannelType type = p.channelType(id);
        const std::vector<unsigned char> bytes = ZelvoTest::channelBytes(p, id);
        const std::size_t n = bytes.size() / std::size_t(elementSize(type));
        for (std::size_t i = 0; i < n; ++i) {
            if (type == kTypeU8) {
                out.push_back(bytes[i]);
            } else if (type == kTypeU16) {
                std::uint16_t v;
                std::memcpy(&v, &bytes[2 * i], 2);
                out.push_back(v);
            } else {
                float v;
                std::memcpy(&v, &bytes[4 * i], 4);
                out.push_back(v);
            }
        }
    }
    return out;
}

struct Difference {
    double max = 0, mean = 0;
};

Difference difference(const PixelPlane& a, const PixelPlane& b) {
    const std::vector<double> x = samples(a), y = samples(b);
    Difference d;
    if (x.size() != y.size() || x.empty()) {
        d.max = d.mean = 1e30;
        return d;
    }
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = std::fabs(x[i] - y[i]);
        d.max = std::max(d.max, e);
        sum += e;
    }
    d.mean = sum / double(x.size());
    return d;
}

// The prepress kernel's result for one pixel, the curve in double precision.
float expectedPixel(float b1, float b2, float g, float amount, const FastVxlParams& curve, bool withCurve) {
    const float t = (b1 - b2) * amount + 0.5f;
    const float v = t < 0.5f ? 2.f * t * g : 1.f - 2.f * (1.f - t) * (1.f - g);
    if (v < 0.f || v > 1.f || !withCurve)
        return std::min(1.f, std::max(0.f, v));
    const FastVxlHalfCurve lo = buildHalfCurve(curve.shadows, curve.highlights);
    const FastVxlHalfCurve hi = buildHalfCurve(curve.highlights, curve.shadows);
    const double x = v;
    const double r = x <= 0.5 ? evalHalfCurve(lo, 2 * x) / 2 : 1 - evalHalfCurve(hi, 2 * (1 - x)) / 2;
    return float(std::min(1.0, std::max(0.0, r)));
}

class FastVxlGpu : public ZelvoTest::GpgpuTest {
protected:
    void SetUp() override {
        GpgpuTest::SetUp();
        m_env.set("ZELVO_NONINTERACTIVE", "1");
    }

    // PoCL ready, the Vexlor programs built, GPU use on for the algorithm.
    void start() {
        startApp();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
        GPGPU::registerVexlorPrograms();
        layout().CompileWithProgress(nullptr);
        ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();
        allowGpu();
    }

    // GPU use on again, as after the user switches it back on.
    void allowGpu() {
        GPGPU::Testing::clearFailures();
        ZelvoApplication::instance()->settingsGroup(QString()).setValue(kAlgorithm, true);
        layout().SetAlgorithm(kAlgorithm);
        ASSERT_TRUE(layout().UseGpu());
        layout().TakeRetryFlag();
        takeLog();
    }

    // The route and the CPU pipeline over the same rect, each into a fresh
    // destination; the route's steps are counted.
    void runBoth(const PixelPlane& source, const IRect& rect, const FastVxlParams& params, PixelPlane& gpu,
                 PixelPlane& cpu, int& gpuSteps) {
        FastVxlState gpuState, cpuState;
        StepCounter progress;
        ASSERT_TRUE(FastVxlCore(rect, source, params, gpu, gpuState, &progress, false));
        gpuSteps = progress.steps();
        ASSERT_TRUE(FastVxlCore(rect, source, params, cpu, cpuState, nullptr, true));
        EXPECT_FALSE(layout().TakeRetryFlag());
        EXPECT_TRUE(layout().UseGpu());
        EXPECT_TRUE(takeTexts().filter(QStringLiteral("Error at")).isEmpty());
    }
};

} // namespace

TEST(FastVxlGPUFilterTiles, EqualTilesOfAtMost512CutToThePlane) {
    struct Row {
        const char* name;
        IRect area;
        int planeWidth, planeHeight;
        std::vector<IRect> tiles;
    };
    const std::vector<Row> rows = {
        {"1000 wide: two of 500", IRect(3, 3, 1003, 43), 1006, 46, {IRect(3, 3, 503, 43), IRect(503, 3, 1003, 43)}},
        {"1025 wide: three of 342, the last cut to the plane",
         IRect(3, 0, 1028, 10),
         1029,
         10,
         {IRect(3, 0, 345, 10), IRect(345, 0, 687, 10), IRect(687, 0, 1029, 10)}},
        {"smaller than a work group: one tile", IRect(5, 6, 12, 9), 20, 20, {IRect(5, 6, 12, 9)}},
        {"rows of tiles from the top",
         IRect(0, 0, 600, 520),
         600,
         520,
         {IRect(0, 0, 300, 260), IRect(300, 0, 600, 260), IRect(0, 260, 300, 520), IRect(300, 260, 600, 520)}},
        {"empty", IRect(4, 4, 4, 10), 10, 10, {}},
    };
    ZelvoTest::runCases(rows, [](const Row& r) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FastVxlGPUFilter::tiles(r.area, r.planeWidth, r.planeHeight), r.tiles);
    });
}

TEST(FastVxlGPUFilterTable, BothHalvesInTheKernelsOrder) {
    const FastVxlParams p{3.6f, 0.75f, 0.14f, 0.035f};
    const std::array<float, 24> t = FastVxlGPUFilter::curveTable(p);
    const FastVxlHalfCurve halves[2] = {buildHalfCurve(0.14f, 0.035f), buildHalfCurve(0.035f, 0.14f)};
    for (int h = 0; h < 2; ++h) {
        SCOPED_TRACE(h);
        const FastVxlHalfCurve& c = halves[h];
        const double want[12] = {c.q1, c.q2, c.c3, c.c4, c.c5, c.c6, c.b7, c.b8, c.b9, c.b10, c.d, 1.0};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(t[std::size_t(12 * h + i)], float(want[i])) << i;
    }
    // Opposite signs share nothing: no correction in either half.
    const std::array<float, 24> apart = FastVxlGPUFilter::curveTable(FastVxlParams{3.6f, 0.75f, -0.07f, 0.14f});
    EXPECT_EQ(apart[11], 0.f);
    EXPECT_EQ(apart[23], 0.f);
    EXPECT_EQ(apart[10], -0.07f);
    EXPECT_EQ(apart[22], 0.14f);
}

// The kernel over a 20 x 13 tile whose input carries a margin: the blend, the
// curve or none (zz), clamping without the curve, and nothing written beyond
// the tile's width.
TEST_F(FastVxlGpu, KernelBlendsBendsAndClamps) {
    start();
    const IRect tile(0, 0, 20, 13), input(-3, -2, 24, 16);
    const int n = tile.width() * tile.height();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::vector<float> b1(static_cast<std::size_t>(n)), b2(static_cast<std::size_t>(n));
    std::vector<float> g(static_cast<std::size_t>(input.width() * input.height()));
    for (float& v : b1) v = unit(rng);
    for (float& v : b2) v = unit(rng);
    for (float& v : g) v = unit(rng);
    // Rows 0 and 1: driven far below 0 and above 1.
    for (int x = 0; x < tile.width(); ++x) {
        b1[std::size_t(x)] = 0.f, b2[std::size_t(x)] = 1.f;
        b1[std::size_t(tile.width() + x)] = 1.f, b2[std::size_t(tile.width() + x)] = 0.f;
    }
    const auto channelOf = [](const std::vector<float>& v, int w, int h) {
        DataChannel c(w, h, kTypeF32);
        setData(c, IRect(0, 0, w, h), v.data(), std::uint32_t(w) * 4u);
        return c;
    };
    const auto buffer = [&](OCLPlaneBuffer& b, const IRect& r, cl_mem_flags flags) {
        b.setFormat(layout().context(), layout().queue(), flags, 4, 16, 1);
        ASSERT_TRUE(b.allocate(IPoint(r.left, r.top), IPoint(r.right, r.bottom)));
    };
    OCLPlaneBuffer in, sharp, wide, out;
    buffer(in, input, CL_MEM_READ_ONLY);
    buffer(sharp, tile, CL_MEM_READ_WRITE);
    buffer(wide, tile, CL_MEM_READ_WRITE);
    buffer(out, tile, CL_MEM_WRITE_ONLY);
    cl_command_queue* queue = layout().queue();
    ASSERT_TRUE(in.writeChannel(queue, channelOf(g, input.width(), input.height()),
                                IRect(0, 0, input.width(), input.height()), IPoint(0, 0), 0));
    ASSERT_TRUE(sharp.writeChannel(queue, channelOf(b1, tile.width(), tile.height()), tile, IPoint(0, 0), 0));
    ASSERT_TRUE(wide.writeChannel(queue, channelOf(b2, tile.width(), tile.height()), tile, IPoint(0, 0), 0));

    const FastVxlParams curve{3.6f, 2.5f, 0.1f, -0.05f};
    const std::array<float, 24> table = FastVxlGPUFilter::curveTable(curve);
    GPGPU::OCLBuffer<CL_MEM_READ_ONLY> curveBuf;
    ASSERT_TRUE(curveBuf.reserve(layout().context(), sizeof table));
    ASSERT_TRUE(curveBuf.write(queue, table.data(), unsigned(sizeof table), 0));
    const std::size_t outBytes = std::size_t(out.capacity());

    for (cl_int zz : {0, 1}) {
        SCOPED_TRACE(zz);
        const std::vector<float> guard(outBytes / 4, -7.f);
        ASSERT_EQ(GPGPU::OpenCL.clEnqueueWriteBuffer(*queue, out.mem(), CL_TRUE, 0, outBytes, guard.data(), 0,
                                                     nullptr, nullptr),
                  CL_SUCCESS);
        OCLKernel kernel("FastVxl", 2);
        kernel.setWorkRect(tile);
        const cl_float coef = curve.amount;
        const cl_mem curveMem = curveBuf.mem();
        ASSERT_TRUE(kernel.setImageArgs(0, in) && kernel.setImageArgs(3, sharp) && kernel.setImageArgs(6, wide) &&
                    kernel.setImageArgs(9, out) && kernel.setArg(12, sizeof coef, &coef) &&
                    kernel.setArg(13, sizeof curveMem, &curveMem) && kernel.setArg(14, sizeof zz, &zz));
        ASSERT_TRUE(kernel.run(queue, true));
        std::vector<float> got(outBytes / 4);
        ASSERT_EQ(GPGPU::OpenCL.clEnqueueReadBuffer(*queue, out.mem(), CL_TRUE, 0, outBytes, got.data(), 0, nullptr,
                                                    nullptr),
                  CL_SUCCESS);
        const std::size_t pitch = out.pitch();
        ASSERT_GT(pitch, std::size_t(tile.width()));
        for (int y = 0; y < tile.height(); ++y)
            for (std::size_t x = 0; x < pitch; ++x) {
                const float v = got[std::size_t(y) * pitch + x];
                if (x >= std::size_t(tile.width())) {
                    ASSERT_EQ(v, -7.f) << "padding " << x << "," << y;
                    continue;
                }
                const std::size_t i = std::size_t(y * tile.width()) + x;
                const float base = g[std::size_t((y + 2) * input.width()) + x + 3];
                if (y == 0) {
                    ASSERT_EQ(v, 0.f) << x;
                } else if (y == 1) {
                    ASSERT_EQ(v, 1.f) << x;
                } else
                    ASSERT_NEAR(v, expectedPixel(b1[i], b2[i], base, coef, curve, zz == 0), 2e-6) << x << "," << y;
            }
    }
}

// Amount 0 leaves the blurs out of the result: the route then agrees with
// the CPU pipeline up to the curve's single precision, on every model the
// route takes (CMYK through the Lab copy, with the test's own converter),
// with rects inside, at the border, of one pixel and wider than one tile.
// The counted steps show the route ran, with its tile count.
TEST_F(FastVxlGpu, AmountZeroMatchesTheCpuPipeline) {
    start();
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    struct Row {
        PhotoParams photo;
        IRect rect;
        int channels, tiles;
    };
    const std::vector<Row> rows = {
        {PhotoParams{PhotoModel::Gray, kTypeF32, false, 150, 110, 2}, IRect(30, 20, 120, 90), 1, 1},
        {PhotoParams{PhotoModel::RGB, kTypeU8, true, 150, 110, 3}, IRect(0, 0, 150, 110), 3, 1},
        {PhotoParams{PhotoModel::RGB, kTypeU16, false, 150, 110, 4}, IRect(100, 70, 150, 110), 3, 1},
        {PhotoParams{PhotoModel::Lab, kTypeF32, false, 40, 30, 5}, IRect(5, 5, 6, 6), 1, 1},
        {PhotoParams{PhotoModel::Lab, kTypeU16, true, 60, 30, 6}, IRect(0, 0, 60, 30), 1, 1},
        {PhotoParams{PhotoModel::RGB, kTypeF32, false, 1100, 40, 7}, IRect(40, 5, 1040, 35), 3, 2},
        {PhotoParams{PhotoModel::Gray, kTypeU8, false, 1100, 40, 8}, IRect(40, 5, 1065, 35), 1, 3},
        {PhotoParams{PhotoModel::CMYK, kTypeU8, false, 90, 70, 9}, IRect(10, 10, 80, 60), 1, 1},
    };
    for (const FastVxlParams& params : {FastVxlParams{3.6f, 0.f, 0.035f, 0.028f}, FastVxlParams{12.f, 0.f, -0.07f, 0.14f}}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.photo.name() + " rect " + ::testing::PrintToString(r.rect) + " shadows " +
                         std::to_string(params.shadows));
            const PixelPlane source = ZelvoTest::photoPlane(r.photo);
            PixelPlane gpu, cpu;
            int steps = 0;
            runBoth(source, r.rect, params, gpu, cpu, steps);
            EXPECT_EQ(steps, r.channels * r.tiles * FastVxlGPUFilter::kStepsPerTile);
            const Difference d = difference(gpu, cpu);
            EXPECT_LE(d.max, r.photo.type == kTypeF32 ? 1e-6 : 1.0);
        }
    }
}

// The route blurs with the CPU's extended box blur and its arithmetic: on
// photo-like images it agrees with the CPU pipeline within one level of
// 8 bits everywhere, over the whole image (one tile and several) and over a
// rect whose working area ends inside the image. Measured: mean |difference|
// about 2e-5 levels, max 1 (a running sum that starts at another place
// rounds otherwise, and a value near a level's middle goes the other way).
TEST_F(FastVxlGpu, TheRoutesAgreeWithinOneLevel) {
    start();
    struct Row {
        PhotoParams photo;
        IRect rect;  // empty: the whole image
        FastVxlParams params;
        int tiles;
    };
    const std::vector<Row> rows = {
        {PhotoParams{PhotoModel::RGB, kTypeU8, false, 600, 400, 11}, IRect(), FastVxlParams{}, 2},
        {PhotoParams{PhotoModel::RGB, kTypeU8, false, 613, 417, 14}, IRect(100, 80, 500, 330),
         FastVxlParams{12.f, 0.8f, 0.05f, -0.03f}, 1},
        {PhotoParams{PhotoModel::Gray, kTypeU8, false, 1100, 300, 15}, IRect(), FastVxlParams{30.f, 1.5f, 0.f, 0.f},
         3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.photo.name() + " rect " + ::testing::PrintToString(r.rect) + " radius " +
                     std::to_string(r.params.radius));
        const PixelPlane source = ZelvoTest::photoPlane(r.photo);
        const IRect rect = r.rect.isEmpty() ? source.rect() : r.rect;
        PixelPlane gpu, cpu;
        int steps = 0;
        runBoth(source, rect, r.params, gpu, cpu, steps);
        const int channels = r.photo.model == PhotoModel::Gray ? 1 : 3;
        EXPECT_EQ(steps, channels * r.tiles * FastVxlGPUFilter::kStepsPerTile);
        const Difference d = difference(gpu, cpu);
        std::cout << "GPU against CPU, " << r.photo.name() << ", radius " << r.params.radius
                  << ": mean |difference| " << d.mean << ", max " << d.max << std::endl;
        RecordProperty("maxDifference", std::to_string(d.max));
        EXPECT_LE(d.max, 1.0);
        EXPECT_LE(d.mean, 0.01);
    }
}

// A failing OpenCL step: its line in the log, the cancel flag, the retry
// flag, GPU use off (also in the settings), the destination as it was; the
// next run of the core takes the CPU. The read-back failure hits the second
// tile: the first tile's results are dropped. An Indexed image fails there
// too and is refused by the CPU rerun.
TEST_F(FastVxlGpu, AFailedStepHandsTheRunToTheCpu) {
    start();
    struct Row {
        const char* function;
        int nth;
        const char* text;
    };
    // In the order of the run: the curve table, then per tile inBuf,
    // sharpBuf, the light blur's two work buffers, wideBuf, the wide blur's,
    // outBuf; six box passes per blur, then the kernel FastVxl.
    const std::vector<Row> rows = {
        {"clCreateBuffer", 1, "fastVexlor/FastVxlGPUFilter, 222"},
        {"clEnqueueWriteBuffer", 1, "fastVexlor/FastVxlGPUFilter, 223"},
        {"clCreateBuffer", 2, "fastVexlor/FastVxlGPUFilter, 241"},
        {"clEnqueueWriteBuffer", 2, "fastVexlor/FastVxlGPUFilter, 246"},
        {"clCreateBuffer", 3, "fastVexlor/FastVxlGPUFilter, 252"},
        {"clCreateBuffer", 4, "fastVexlor/FastVxlGPUFilter, 280"},
        {"clCreateBuffer", 6, "fastVexlor/FastVxlGPUFilter, 258"},
        {"clCreateBuffer", 9, "fastVexlor/FastVxlGPUFilter, 264"},
        {"clEnqueueNDRangeKernel", 3, "fastVexlor/FastVxlGPUFilter, 282"},
        {"clEnqueueNDRangeKernel", 13, "fastVexlor/FastVxlGPUFilter, 270"},
        {"clEnqueueReadBuffer", 4, "fastVexlor/FastVxlGPUFilter, 276"},
    };
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 600, 50, 12});
    PixelPlane cpu;
    {
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(source.rect(), source, FastVxlParams{}, cpu, state, nullptr, true));
    }
    const PixelPlane before = ZelvoTest::flatPlane(PhotoModel::RGB, kTypeU8, false, 600, 50, 0.25f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        allowGpu();
        ASSERT_TRUE(GPGPU::Testing::failCall(r.function, r.nth, CL_MEM_OBJECT_ALLOCATION_FAILURE));
        PixelPlane destination = before;
        FastVxlState state;
        ProgressData progress;
        EXPECT_FALSE(FastVxlCore(source.rect(), source, FastVxlParams{}, destination, state, &progress, false));
        GPGPU::Testing::clearFailures();
        EXPECT_TRUE(takeTexts().contains(QStringLiteral("Error at %1.\n").arg(QLatin1String(r.text))));
        EXPECT_TRUE(progress.isCancelled());
        EXPECT_TRUE(ZelvoTest::samePixels(destination, before));
        EXPECT_FALSE(layout().UseGpu());
        EXPECT_FALSE(ZelvoApplication::instance()->settingsGroup(QString()).value(kAlgorithm, true).toBool());
        ASSERT_TRUE(layout().TakeRetryFlag());

        ProgressData again;
        EXPECT_TRUE(FastVxlCore(source.rect(), source, FastVxlParams{}, destination, state, &again, false));
        EXPECT_TRUE(ZelvoTest::samePixels(destination, cpu));
        EXPECT_FALSE(layout().TakeRetryFlag());
    }

    // A colour model the route cannot take fails the same way; the CPU rerun
    // then refuses it.
    allowGpu();
    const PixelPlane indexed = ZelvoTest::photoPlane(PhotoParams{PhotoModel::Indexed, kTypeU8, false, 40, 30, 2});
    PixelPlane destination;
    FastVxlState state;
    EXPECT_FALSE(FastVxlCore(indexed.rect(), indexed, FastVxlParams{}, destination, state, nullptr, false));
    EXPECT_TRUE(takeTexts().contains(QStringLiteral("Error at Unexpected Color Space.\n")));
    ASSERT_TRUE(layout().TakeRetryFlag());
    try {
        FastVxlCore(indexed.rect(), indexed, FastVxlParams{}, destination, state, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected Color Space");
    }
}

// A cancel at any step ends the run at that step: false, the destination as
// it was, GPU use still on, no retry.
TEST_F(FastVxlGpu, CancelBetweenStepsLeavesTheDestination) {
    start();
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU16, false, 600, 50, 13});
    const PixelPlane before = ZelvoTest::flatPlane(PhotoModel::RGB, kTypeU16, false, 600, 50, 0.5f);
    const int last = 3 * 2 * FastVxlGPUFilter::kStepsPerTile;
    for (int cancelAt : {1, 2, 3, 4, 5, 6, 17, last}) {
        SCOPED_TRACE(cancelAt);
        PixelPlane destination = before;
        FastVxlState state;
        StepCounter progress(cancelAt);
        // A cancel right after a launch leaves no kernel running: the run
        // waits for its queue on the way out and takes this failure.
        ASSERT_TRUE(GPGPU::Testing::failCall("clFinish", 1, CL_INVALID_COMMAND_QUEUE));
        EXPECT_FALSE(FastVxlCore(source.rect(), source, FastVxlParams{}, destination, state, &progress, false));
        EXPECT_EQ(GPGPU::OpenCL.clFinish(*layout().queue()), CL_SUCCESS);
        EXPECT_EQ(progress.steps(), cancelAt);
        EXPECT_TRUE(ZelvoTest::samePixels(destination, before));
        EXPECT_TRUE(layout().UseGpu());
        EXPECT_FALSE(layout().TakeRetryFlag());
        EXPECT_TRUE(takeTexts().filter(QStringLiteral("Error at")).isEmpty());
    }
}

// The host bridge's loop: the calculation thread's GPU attempt fails, the
// retry flag asks for a second start, which runs on the CPU and gives the
// CPU pipeline's result in place.
TEST_F(FastVxlGpu, CalcThreadRerunsOnTheCpuAfterAFailure) {
    start();
    const PhotoParams photo{PhotoModel::RGB, kTypeU8, true, 300, 200, 14};
    PixelPlane image = ZelvoTest::photoPlane(photo);
    const PixelPlane original = ZelvoTest::photoPlane(photo);
    PixelPlane cpu;
    {
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(original.rect(), original, FastVxlParams{}, cpu, state, nullptr, true));
    }
    FastVxlParams params;
    CalcThread thread;
    thread.setFastVexlor(image, &params);
    ASSERT_TRUE(GPGPU::Testing::failCall("clCreateBuffer", 4, CL_MEM_OBJECT_ALLOCATION_FAILURE));
    int starts = 0;
    bool retry = false;
    do {
        thread.progress().reset();
        thread.start(QThread::InheritPriority);
        ASSERT_TRUE(thread.wait(120000));
        ++starts;
        retry = layout().TakeRetryFlag();
        if (starts == 1) {
            EXPECT_TRUE(retry);
            EXPECT_FALSE(thread.succeeded());
            EXPECT_TRUE(ZelvoTest::samePixels(image, original));
        }
    } while (retry && starts < 3);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(thread.succeeded());
    EXPECT_FALSE(thread.progress().isCancelled());
    EXPECT_TRUE(ZelvoTest::samePixels(image, cpu));
}

// The two routes keep one border rule: at the image's edges both blurs see
// the edge pixels repeated. On an image whose sides are no multiples of the
// tile or work-group size, the band of 4 pixels along every edge differs from
// the CPU pipeline no more than the inside does: by one level at most.
TEST_F(FastVxlGpu, TheRoutesKeepOneBorderRule) {
    start();
    for (const FastVxlParams& params : {FastVxlParams{}, FastVxlParams{12.f, 0.8f, 0.f, 0.f}}) {
        SCOPED_TRACE("radius " + std::to_string(params.radius));
        const PhotoParams photo{PhotoModel::RGB, kTypeU8, false, 613, 417, 12};
        const PixelPlane source = ZelvoTest::photoPlane(photo);
        PixelPlane gpu, cpu;
        int steps = 0;
        runBoth(source, source.rect(), params, gpu, cpu, steps);
        const std::vector<double> x = samples(gpu), y = samples(cpu);
        ASSERT_EQ(x.size(), std::size_t(3 * photo.width * photo.height));
        double border = 0, inside = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int p = int(i % std::size_t(photo.width * photo.height));
            const int px = p % photo.width, py = p / photo.width;
            const bool edge = px < 4 || py < 4 || px >= photo.width - 4 || py >= photo.height - 4;
            double& worst = edge ? border : inside;
            worst = std::max(worst, std::fabs(x[i] - y[i]));
        }
        std::cout << "GPU against CPU, radius " << params.radius << ": max " << border << " along the edges, "
                  << inside << " inside" << std::endl;
        EXPECT_LE(border, 1.0);
        EXPECT_LE(inside, 1.0);
    }
}
