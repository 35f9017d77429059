// The prepress mode's box blur on a 6000 x 4000 float plane at sigma 3.6 and
// 30, on one thread and on eight, beside three plain running-sum box passes
// per axis of the nearest odd widths on one flat buffer of the same plane and
// memcpy of its bytes; and the whole prepress core with its defaults on a
// 6000 x 4000 8-bit RGB plane over the whole pool, on one thread and on
// eight. The counter "x_memcpy" and the summary printed
// at the end give time / memcpy time.
//
// The core also runs beside an assembly of the same steps from OpenCV on the
// same planes, at one thread and at eight on both sides, in alternating
// rounds (counter "x_opencv": core time / OpenCV time): bands of 64 rows
// over cv::parallel_for_, each converting its rows and a margin of the wide
// kernel's reach to float, blurring them with cv::GaussianBlur at sigma 0.5
// and at the radius (OpenCV's own kernel sizes, edges repeated), blending
// with the core's per-pixel formula and converting back with saturation.
//
// Goals, each printed beside its ratio and named met or missed in the
// summary lines: the core within 1.5 times the OpenCV assembly at one thread
// and at eight (the pace asked of the project's kernels against their OpenCV
// peers); the blur on one thread at or below the plain box passes of the
// same sigma. The ratios to memcpy have no goal.

#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight;

std::vector<float> variedValues() {
    std::vector<float> v(kPixels);
    fillVaried(reinterpret_cast<unsigned char*>(v.data()), kTypeF32, kPixels);
    return v;
}

PixelPlane grayPlane(const std::vector<float>& values) {
    PixelPlane plane(ChannelSet::of(kChannelGray), kTypeF32, QSize(kWidth, kHeight));
    setData(*plane.channelForWrite(kChannelGray), IRect(0, 0, kWidth, kHeight), values.data(), kWidth * 4u);
    return plane;
}

void blurPlaneBench(benchmark::State& state, float sigma, std::uint32_t threads) {
    const PixelPlane src = grayPlane(variedValues());
    PixelPlane dst(ChannelSet::of(kChannelGray), kTypeF32, QSize(kWidth, kHeight));
    Testing::ScopedBoxBlurThreads limit(threads);
    const std::string label = "blurPlane s" + std::to_string(sigma).substr(0, 4) + " t" + std::to_string(threads);
    timeAgainstMemcpy(state, label, kPixels * 4, [&] {
        blurPlane(src, dst, sigma, sigma, IRect(0, 0, kWidth, kHeight), ChannelSet::of(kChannelGray),
                  IRect(0, 0, kWidth, kHeight), nullptr);
    });
}

// One running-sum box of odd width along rows (step 1) or columns (step width).
void plainBox(const float* in, float* out, int lines, int length, std::size_t lineStep, std::size_t step, int width) {
    const int r = width / 2;
    const float scale = 1.f / float(width);
    for (int l = 0; l < lines; ++l) {
        const float* a = in + std::size_t(l) * lineStep;
        float* o = out + std::size_t(l) * lineStep;
        float s = 0.f;
        for (int k = -r; k <= r; ++k)
            s += a[std::size_t(std::min(std::max(k, 0), length - 1)) * step];
        o[0] = s * scale;
        for (int i = 1; i < length; ++i) {
            s += a[std::size_t(std::min(i + r, length - 1)) * step] - a[std::size_t(std::max(i - r - 1, 0)) * step];
            o[std::size_t(i) * step] = s * scale;
        }
    }
}

void plainBoxBench(benchmark::State& state, float sigma) {
    std::vector<float> a = variedValues(), b(kPixels);
    int width = int(std::lround(std::sqrt(12.f * sigma * sigma / 3.f + 1.f)));
    if (width % 2 == 0)
        ++width;
    const std::string label = "plain box s" + std::to_string(sigma).substr(0, 4) + " w" + std::to_string(width);
    timeAgainstMemcpy(state, label, kPixels * 4, [&] {
        for (int p = 0; p < 3; ++p) {
            plainBox(a.data(), b.data(), kHeight, kWidth, kWidth, 1, width);
            a.swap(b);
        }
        for (int p = 0; p < 3; ++p) {
            plainBox(a.data(), b.data(), kWidth, kHeight, 1, kWidth, width);
            a.swap(b);
        }
    });
}

void coreBench(benchmark::State& state, std::uint32_t threads) {
    const ChannelSet rgb(28);
    const PixelFormat format(rgb, kTypeU8);
    Block buffer = allocate(kPixels * 3);
    fillVaried(buffer.get(), kTypeU8, kPixels * 3);
    PixelPlane src(rgb, kTypeU8, QSize(kWidth, kHeight));
    int k = 0;
    for (ChannelId id : rgb)
        setData(*src.channelForWrite(id), IRect(0, 0, kWidth, kHeight), buffer.get() + kPixels * std::size_t(k++),
                kWidth);
    PixelPlane dst;
    FastVxlState fv;
    // 0: the whole pool.
    std::unique_ptr<ParallelThreadCap> cap;
    if (threads != 0)
        cap = std::make_unique<ParallelThreadCap>(threads);
    const std::string label = threads == 0 ? "core defaults RGB8" : "core RGB8 t" + std::to_string(threads);
    timeAgainstMemcpy(state, label, kPixels * 3, [&] {
        FastVxlCore(IRect(0, 0, kWidth, kHeight), src, FastVxlParams{}, dst, fv, nullptr, true);
    });
}

// The per-pixel step of the core, written plainly: the band-pass over the
// base like hard light, then the two-sided curve in double precision.
struct PeerBlend {
    float amount;
    FastVxlHalfCurve low, high;

    float operator()(float a, float b, float g) const {
        const float t = (a - b) * amount + 0.5f;
        const float v = t < 0.5f ? 2.f * t * g : 1.f - 2.f * (1.f - t) * (1.f - g);
        if (!(v > 0.f))
            return 0.f;
        if (v >= 1.f)
            return 1.f;
        const double x = double(v);
        const double r = x <= 0.5 ? evalHalfCurve(low, 2.0 * x) / 2.0 : 1.0 - evalHalfCurve(high, 2.0 * (1.0 - x)) / 2.0;
        return float(r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r));
    }
};

void openCvAssembly(const std::vector<cv::Mat>& planes, std::vector<cv::Mat>& out, const FastVxlParams& p) {
    const PeerBlend blend{p.amount, buildHalfCurve(p.shadows, p.highlights), buildHalfCurve(p.highlights, p.shadows)};
    constexpr int kBand = 64;
    const int reach = int(std::lround(p.radius * 4.f)) + 1;
    const int bands = (kHeight + kBand - 1) / kBand;
    for (std::size_t k = 0; k < planes.size(); ++k) {
        out[k].create(kHeight, kWidth, CV_8UC1);
        const cv::Mat& in = planes[k];
        cv::Mat& dst = out[k];
        cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
            cv::Mat base, sharp, wide, blended(kBand, kWidth, CV_32FC1);
            for (int band = range.start; band < range.end; ++band) {
                const int y0 = band * kBand, y1 = std::min(y0 + kBand, kHeight);
                const int m0 = std::max(y0 - reach, 0), m1 = std::min(y1 + reach, kHeight);
                in.rowRange(m0, m1).convertTo(base, CV_32F, 1.0 / 255.0);
                cv::GaussianBlur(base, sharp, cv::Size(0, 0), 0.5, 0.5, cv::BORDER_REPLICATE);
                cv::GaussianBlur(base, wide, cv::Size(0, 0), p.radius, p.radius, cv::BORDER_REPLICATE);
                for (int y = y0; y < y1; ++y) {
                    const float* a = sharp.ptr<float>(y - m0);
                    const float* b = wide.ptr<float>(y - m0);
                    const float* g = base.ptr<float>(y - m0);
                    float* o = blended.ptr<float>(y - y0);
                    for (int x = 0; x < kWidth; ++x)
                        o[x] = blend(a[x], b[x], g[x]);
                }
                blended.rowRange(0, y1 - y0).convertTo(dst.rowRange(y0, y1), CV_8U, 255.0);
            }
        });
    }
}

constexpr double kOpenCvGoal = 1.5;
constexpr double kPlainBoxGoal = 1.0;

void coreVsOpenCvBench(benchmark::State& state, std::uint32_t threads) {
    const ChannelSet rgb(28);
    Block buffer = allocate(kPixels * 3);
    fillVaried(buffer.get(), kTypeU8, kPixels * 3);
    PixelPlane src(rgb, kTypeU8, QSize(kWidth, kHeight));
    std::vector<cv::Mat> planes, out(3);
    int k = 0;
    for (ChannelId id : rgb) {
        cv::Mat m(kHeight, kWidth, CV_8UC1, buffer.get() + kPixels * std::size_t(k++));
        setData(*src.channelForWrite(id), IRect(0, 0, kWidth, kHeight), m.data, kWidth);
        planes.push_back(m);
    }
    PixelPlane dst;
    FastVxlState fv;
    ParallelThreadCap cap(threads);
    const int previous = cv::getNumThreads();
    cv::setNumThreads(int(threads));
    const std::string label = "core vs OpenCV t" + std::to_string(threads);
    timeAgainstBaseline(
        state, label, "OpenCV assembly", "x_opencv", [] {},
        [&] { FastVxlCore(IRect(0, 0, kWidth, kHeight), src, FastVxlParams{}, dst, fv, nullptr, true); },
        [&] { openCvAssembly(planes, out, FastVxlParams{}); });
    setGoal(label, kOpenCvGoal);
    cv::setNumThreads(previous);
}

} // namespace

BENCHMARK_CAPTURE(blurPlaneBench, s3_6_t1, 3.6f, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s3_6_t8, 3.6f, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s30_t1, 30.f, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s30_t8, 30.f, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainBoxBench, s3_6, 3.6f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainBoxBench, s30, 30.f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(coreBench, pool, 0u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(coreBench, t1, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(coreBench, t8, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(coreVsOpenCvBench, opencv_t1, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(coreVsOpenCvBench, opencv_t8, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The blur on one thread against the plain box passes of its sigma, from
// the medians of their runs, then one line naming the goals met and missed.
void printGoals(const std::string& program) {
    std::string met, missed;
    const auto record = [&](const std::string& name, double ratio, double goal) {
        std::string& list = ratio <= goal ? met : missed;
        list += (list.empty() ? " " : ", ") + name;
    };
    for (const auto& blur : timings()) {
        const std::string& name = blur.first;
        if (name.rfind("blurPlane s", 0) != 0 || name.compare(name.size() - 3, 3, " t1") != 0)
            continue;
        const std::string sigma = name.substr(10, name.size() - 13);
        for (const auto& box : timings())
            if (box.first.rfind("plain box " + sigma + " ", 0) == 0 && box.second.opMs > 0) {
                printGoalLine(program, name + " vs " + box.first, blur.second.opMs, box.second.opMs,
                              "the plain box passes", kPlainBoxGoal);
                record(name, blur.second.opMs / box.second.opMs, kPlainBoxGoal);
            }
    }
    for (const auto& kv : goals()) {
        const auto t = timings().find(kv.first);
        if (t != timings().end() && t->second.memcpyMs > 0)
            record(kv.first, t->second.opMs / t->second.memcpyMs, kv.second);
    }
    std::printf("summary %s: goals: met:%s; missed:%s\n", program.c_str(), met.empty() ? " none" : met.c_str(),
                missed.empty() ? " none" : missed.c_str());
}

int main(int argc, char** argv) {
    const std::string program = programName(argc > 0 ? argv[0] : nullptr);
    const int status = runBenchmarks(argc, argv, "operation", "memcpy of the plane's bytes");
    if (status == 0)
        printGoals(program);
    return status;
}
