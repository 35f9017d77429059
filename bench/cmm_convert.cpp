// Colour conversion of a 6000 x 4000 sRGB image into "*Lab" and "*CMYK", in
// 8-bit and float rows, through the converter createCMMProcessing hands out
// (a specialised one for these pairs) and through the default converter on
// the same transform, on one thread and on the worker pool (rows in parallel).
// Every figure is set against memcpy of the source bytes measured in the same
// iterations (counter "x_memcpy" and the summary at the end). sRGB to Lab is
// also set against OpenCV's cvtColor on the same samples, at 1 and 8 threads
// on both sides (counter "x_cvtColor").

#include "cmm/CMMInterface.h"
#include "cmm/RowConverters.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <string>

inline void initBenchResources() {
    Q_INIT_RESOURCE(zelvolib);
}

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::cXForm;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct Setup {
    cProcessing::ptr_t specialised, general;
    PixelFormat in, out;
};

Setup setupFor(const char* target, ChannelType type) {
    Setup s;
    s.in = PixelFormat(ChannelSet(28u), type);
    s.out = PixelFormat(ChannelSet(std::string(target) == "*Lab" ? 3584u : 480u), type);
    cProfile::ptr_t src = CMM::builtinProfile(QStringLiteral("*sRGB"));
    cProfile::ptr_t dst = CMM::builtinProfile(QString::fromLatin1(target));
    s.specialised = createCMMProcessing(s.in, src, s.out, dst, -1, -1, -1);
    if (s.specialised)
        s.general = cProcessing::ptr_t(new cDefCMMProcessing(cXForm::ptr_t(s.specialised->xform())));
    return s;
}

void run(benchmark::State& state, const char* target, ChannelType type, bool useDefault, bool pool) {
    const Setup s = setupFor(target, type);
    if (!s.specialised) {
        state.SkipWithError("no converter");
        return;
    }
    cProcessing& p = useDefault ? *s.general : *s.specialised;
    const std::size_t inRow = std::size_t(kWidth) * s.in.pixelSize(), outRow = std::size_t(kWidth) * s.out.pixelSize();
    Block src = allocate(inRow * kHeight);
    Block dst = allocate(outRow * kHeight);
    fillVaried(src.get(), type, std::size_t(kWidth) * kHeight * 3);
    const std::string label = std::string(target + 1) + (type == kTypeU8 ? " u8 " : " f32 ") +
                              (useDefault ? "default" : "special") + (pool ? " pool" : " 1t");
    timeAgainstMemcpy(state, label, inRow * kHeight, [&] {
        const auto rows = [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t y = first; y < last; ++y)
                p.process(src.get() + y * inRow, dst.get() + y * outRow, kWidth);
        };
        if (pool)
            parallelFor(0, kHeight, rows, 16);
        else
            rows(0, kHeight);
    });
}

// The converter on `threads` threads (the pool capped to that many) against
// cvtColor from RGB to Lab with OpenCV on as many.
void runAgainstOpenCV(benchmark::State& state, ChannelType type, int threads) {
    const Setup s = setupFor("*Lab", type);
    if (!s.specialised) {
        state.SkipWithError("no converter");
        return;
    }
    const std::size_t inRow = std::size_t(kWidth) * s.in.pixelSize(), outRow = std::size_t(kWidth) * s.out.pixelSize();
    Block src = allocate(inRow * kHeight);
    Block dst = allocate(outRow * kHeight);
    fillVaried(src.get(), type, std::size_t(kWidth) * kHeight * 3);
    const int cvType = type == kTypeU8 ? CV_8UC3 : CV_32FC3;
    const cv::Mat cvSource(kHeight, kWidth, cvType, src.get(), inRow);
    cv::Mat cvLab(kHeight, kWidth, cvType);
    const std::uint32_t cap = parallelThreadCap();
    setParallelThreadCap(std::uint32_t(threads));
    const int cvThreads = cv::getNumThreads();
    cv::setNumThreads(threads);
    cProcessing& p = *s.specialised;
    const std::string label =
        std::string("Lab ") + (type == kTypeU8 ? "u8 " : "f32 ") + std::to_string(threads) + "t vs cvtColor";
    timeAgainstBaseline(
        state, label, "cv::cvtColor RGB2Lab", "x_cvtColor", [] {},
        [&] {
            const auto rows = [&](std::uint32_t first, std::uint32_t last) {
                for (std::uint32_t y = first; y < last; ++y)
                    p.process(src.get() + y * inRow, dst.get() + y * outRow, kWidth);
            };
            if (threads > 1)
                parallelFor(0, kHeight, rows, 16);
            else
                rows(0, kHeight);
        },
        [&] { cv::cvtColor(cvSource, cvLab, cv::COLOR_RGB2Lab); });
    cv::setNumThreads(cvThreads);
    setParallelThreadCap(cap);
}

void registerAll() {
    for (ChannelType type : {kTypeU8, kTypeF32})
        for (int threads : {1, 8}) {
            const std::string name = std::string("convert/Lab") + (type == kTypeU8 ? "/u8" : "/f32") +
                                     "/cvtColor/" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
                runAgainstOpenCV(st, type, threads);
            })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    for (const char* target : {"*Lab", "*CMYK"})
        for (ChannelType type : {kTypeU8, kTypeF32})
            for (bool useDefault : {false, true})
                for (bool pool : {false, true}) {
                    const std::string name = std::string("convert/") + (target + 1) +
                                             (type == kTypeU8 ? "/u8" : "/f32") +
                                             (useDefault ? "/default" : "/specialised") + (pool ? "/pool" : "/1");
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
                        run(st, target, type, useDefault, pool);
                    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
                }
}

} // namespace

int main(int argc, char** argv) {
    initBenchResources();
    registerAll();
    return runBenchmarks(argc, argv, "conversion", "memcpy of the source bytes or cvtColor, same run");
}
