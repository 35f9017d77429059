// Colour conversion of a 6000 x 4000 sRGB image into "*Lab" and "*CMYK", in
// 8-bit and float rows, through the converter createCMMProcessing hands out
// (a specialised one for these pairs) and through the default converter on
// the same transform, on one thread and on the worker pool (rows in parallel).
// Every figure is set against memcpy of the source bytes measured in the same
// iterations (counter "x_memcpy" and the summary at the end). sRGB to Lab is
// also set against OpenCV's cvtColor on the same samples, at 1 and 8 threads
// on both sides (counter "x_cvtColor"); at 8 threads once in the pool's equal
// runs and once in 16-row bands to the next free thread ("free"), and in
// float also on samples spread over the whole cube ("spread") beside the
// near-grey ones. sRGB to an Adobe RGB (1998)
// compatible profile, a matrix-shaper pair, in 8-bit rows against the loop
// of tables that gives the same result: a 256-entry float table per input,
// the 3x3 matrix in floats and a 4096-entry output table (counter "x_table").
// Grey to grey in 8-bit rows is set against one 256-entry table. The ratios
// against a peer print their goal beside them.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CMMInterface.h"
#include "cmm/Profile.h"
#include "cmm/RowConverters.h"
#include "cmm/XForm.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"
#include "base/Schedule.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
// The goal of every ratio against an outside peer or a table loop.
constexpr double kPeerGoal = 1.5;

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

// Samples of the Lab cases against cvtColor. The first float data (as
// fillVaried makes it) steps by 1/1008 from one sample to the next, so the
// three of a pixel are nearly equal and every pixel lies near the grey axis;
// the spread data hashes every float sample over 0..1 on its own, so the
// pixels fill the whole cube.
enum class LabData { kVaried, kSpread };

void fillSpread(unsigned char* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const float v = float(std::uint32_t(i * 2654435761u) >> 8) / 16777215.0f;
        std::memcpy(p + 4 * i, &v, 4);
    }
}

// How the rows reach the threads: in as many equal runs as threads (the
// worker pool's parallelFor), or 16 rows at a time to the next free thread,
// as cvtColor hands out its stripes.
// How the rows reach the threads: the pool's loop in one even run per
// thread, 16-row strips to the next free thread, or 16-row strips on the
// schedule's default plan (what a product loop that names no handout gets).
enum class RowHandout { kRuns, kNextFree, kSchedule };

// The converter on `threads` threads (the pool capped to that many) against
// cvtColor from RGB to Lab with OpenCV on as many.
void runAgainstOpenCV(benchmark::State& state, ChannelType type, int threads, LabData data, RowHandout handout) {
    const Setup s = setupFor("*Lab", type);
    if (!s.specialised) {
        state.SkipWithError("no converter");
        return;
    }
    const std::size_t inRow = std::size_t(kWidth) * s.in.pixelSize(), outRow = std::size_t(kWidth) * s.out.pixelSize();
    Block src = allocate(inRow * kHeight);
    Block dst = allocate(outRow * kHeight);
    if (data == LabData::kSpread && type == kTypeF32)
        fillSpread(src.get(), std::size_t(kWidth) * kHeight * 3);
    else
        fillVaried(src.get(), type, std::size_t(kWidth) * kHeight * 3);
    const int cvType = type == kTypeU8 ? CV_8UC3 : CV_32FC3;
    const cv::Mat cvSource(kHeight, kWidth, cvType, src.get(), inRow);
    cv::Mat cvLab(kHeight, kWidth, cvType);
    const std::uint32_t cap = parallelThreadCap();
    setParallelThreadCap(std::uint32_t(threads));
    const int cvThreads = cv::getNumThreads();
    cv::setNumThreads(threads);
    cProcessing& p = *s.specialised;
    const std::string label = std::string("Lab ") + (type == kTypeU8 ? "u8 " : "f32 ") +
                              (data == LabData::kSpread ? "spread " : "") + std::to_string(threads) + "t" +
                              (handout == RowHandout::kNextFree ? " free" : handout == RowHandout::kSchedule ? " sched" : "") +
                              " vs cvtColor";
    setGoal(label, kPeerGoal);
    constexpr std::uint32_t kBandRows = 16;
    timeAgainstBaseline(
        state, label, "cv::cvtColor RGB2Lab", "x_cvtColor", [] {},
        [&] {
            const auto rows = [&](std::uint32_t first, std::uint32_t last) {
                for (std::uint32_t y = first; y < last; ++y)
                    p.process(src.get() + y * inRow, dst.get() + y * outRow, kWidth);
            };
            if (threads > 1 && handout != RowHandout::kRuns) {
                Kit::SchedulePlan plan;
                plan.maxThreads = std::uint32_t(threads);
                if (handout == RowHandout::kNextFree)
                    plan.handout = Kit::Handout::kNextFree;
                Kit::forEachStrip((kHeight + kBandRows - 1) / kBandRows, plan, Kit::noRecord(), [&] {
                    return [&](std::uint32_t band) {
                        rows(band * kBandRows, std::min<std::uint32_t>(kHeight, (band + 1) * kBandRows));
                        return 0;
                    };
                });
            } else if (threads > 1) {
                parallelFor(0, kHeight, rows, 16);
            } else {
                rows(0, kHeight);
            }
        },
        [&] { cv::cvtColor(cvSource, cvLab, cv::COLOR_RGB2Lab); });
    cv::setNumThreads(cvThreads);
    setParallelThreadCap(cap);
}

// The profile the system ships as compatible with Adobe RGB (1998), or one
// made alike: D65, its primaries and a gamma of 563/256 in 4096 entries.
cProfile::ptr_t adobeCompatible() {
    const QString file = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    if (QFileInfo(file).isFile()) {
        cProfile::ptr_t p(new cProfile);
        if (p->LoadFromFile(file))
            return p;
    }
    CMM::sCIExyY white;
    CMM::WhitePointFromTemp(white, 6504);
    const CMM::sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    CMM::sToneCurve curve;
    const float gamma[1] = {563.0f / 256.0f};
    CMM::buildParametricCurve(curve, 4096, 1, gamma);
    const CMM::sToneCurve curves[3] = {curve, curve, curve};
    return CMM::CreateRGBProfile(&white, primaries, curves);
}

// What the table loop needs: each input's linear value by its byte, the
// joined matrix and each output's byte by its linear value in 4096 steps.
struct TableLoop {
    float in[256];
    float matrix[9];
    std::uint8_t out[4096];

    void rows(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) const {
        for (std::size_t i = 0; i < pixels; ++i, src += 3, dst += 3) {
            const float r = in[src[0]], g = in[src[1]], b = in[src[2]];
            for (int o = 0; o < 3; ++o) {
                float v = matrix[3 * o] * r + matrix[3 * o + 1] * g + matrix[3 * o + 2] * b;
                v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                dst[o] = out[int(v * 4095.0f + 0.5f)];
            }
        }
    }
};

TableLoop tableLoopFor(const cXForm& xform) {
    TableLoop t;
    for (int s = 0; s < 256; ++s) {
        const double v = s / 255.0;
        t.in[s] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    for (int i = 0; i < 9; ++i)
        t.matrix[i] = float(xform.joinedShaper.matrix[i / 3][i % 3] / 65536.0);
    for (int i = 0; i < 4096; ++i)
        t.out[i] = std::uint8_t(std::lround(255.0 * std::pow(i / 4095.0, 256.0 / 563.0)));
    return t;
}

// sRGB to the Adobe-compatible profile, 8-bit RGB, through the converter
// createCMMProcessing hands out, on `threads` threads against the table loop
// on as many; the largest difference of its bytes from the default
// converter's (the stage pixel by pixel) and from the loop's is printed.
void runMatrixShaper(benchmark::State& state, int threads) {
    const PixelFormat format(ChannelSet(28u), kTypeU8);
    cProfile::ptr_t src = CMM::builtinProfile(QStringLiteral("*sRGB"));
    cProfile::ptr_t dst = adobeCompatible();
    const cProcessing::ptr_t p = dst ? createCMMProcessing(format, src, format, dst, -1, -1, -1) : cProcessing::ptr_t();
    if (!p || p->xform()->entry() != &cXForm::EvalMatrixShaper) {
        state.SkipWithError("no joined matrix-shaper");
        return;
    }
    const cProcessing::ptr_t general(new cDefCMMProcessing(cXForm::ptr_t(p->xform())));
    const TableLoop loop = tableLoopFor(*p->xform());
    const std::size_t row = std::size_t(kWidth) * 3;
    Block source = allocate(row * kHeight);
    Block ours = allocate(row * kHeight);
    Block theirs = allocate(row * kHeight);
    fillVaried(source.get(), kTypeU8, row * kHeight);
    const std::uint32_t cap = parallelThreadCap();
    setParallelThreadCap(std::uint32_t(threads));
    const auto inRows = [&](auto&& each) {
        const auto rows = [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t y = first; y < last; ++y)
                each(source.get() + y * row, y * row);
        };
        if (threads > 1)
            parallelFor(0, kHeight, rows, 16);
        else
            rows(0, kHeight);
    };
    const std::string label = "AdobeRGB u8 " + std::to_string(threads) + "t vs table loop";
    setGoal(label, kPeerGoal);
    timeAgainstBaseline(
        state, label, "256-entry float tables, 3x3 matrix, 4096-entry table", "x_table", [] {},
        [&] { inRows([&](const std::uint8_t* s, std::size_t at) { p->process(s, ours.get() + at, kWidth); }); },
        [&] { inRows([&](const std::uint8_t* s, std::size_t at) { loop.rows(s, theirs.get() + at, kWidth); }); });
    setParallelThreadCap(cap);
    Block reference = allocate(row * kHeight);
    for (std::size_t y = 0; y < kHeight / 4; ++y)
        general->process(source.get() + y * row, reference.get() + y * row, kWidth);
    int fromStage = 0, fromLoop = 0;
    for (std::size_t i = 0; i < row * kHeight; ++i) {
        if (i < row * kHeight / 4)
            fromStage = std::max(fromStage, std::abs(int(ours.get()[i]) - int(reference.get()[i])));
        fromLoop = std::max(fromLoop, std::abs(int(ours.get()[i]) - int(theirs.get()[i])));
    }
    state.counters["max_diff_stage"] = fromStage;
    state.counters["max_diff_loop"] = fromLoop;
    std::printf("%s: largest difference %d of 255 from the stage pixel by pixel (a quarter of the image), %d from "
                "the table loop\n",
                label.c_str(), fromStage, fromLoop);
}

// Grey gamma 2.2 ("*Gray22") to a grey of gamma 1.8, 8-bit, through the
// converter createCMMProcessing hands out, against a loop of one 256-entry
// table of the converter's own result for every byte, on one thread (no
// goal: the limit of a grey row).
void runGrey(benchmark::State& state) {
    const PixelFormat format(ChannelSet(2u), kTypeU8);
    cProfile::ptr_t src = CMM::builtinProfile(QStringLiteral("*Gray22"));
    CMM::sCIExyY white;
    CMM::WhitePointFromTemp(white, 6504);
    CMM::sToneCurve curve;
    const float gamma[1] = {1.8f};
    CMM::buildParametricCurve(curve, 4096, 1, gamma);
    cProfile::ptr_t dst = CMM::CreateGrayProfile(&white, &curve);
    const cProcessing::ptr_t p = src && dst ? createCMMProcessing(format, src, format, dst, -1, -1, -1)
                                            : cProcessing::ptr_t();
    if (!p) {
        state.SkipWithError("no grey converter");
        return;
    }
    // The table is the converter's own result for every byte.
    std::uint8_t ramp[256], table[256];
    for (int v = 0; v < 256; ++v)
        ramp[v] = std::uint8_t(v);
    p->process(ramp, table, 256);
    const std::size_t pixels = std::size_t(kWidth) * kHeight;
    Block source = allocate(pixels), ours = allocate(pixels), theirs = allocate(pixels);
    fillVaried(source.get(), kTypeU8, pixels);
    const std::string label = "Grey u8 1t vs table loop";
    timeAgainstBaseline(
        state, label, "one 256-entry table", "x_table", [] {},
        [&] {
            for (std::size_t y = 0; y < kHeight; ++y)
                p->process(source.get() + y * kWidth, ours.get() + y * kWidth, kWidth);
        },
        [&] {
            for (std::size_t i = 0; i < pixels; ++i)
                theirs.get()[i] = table[source.get()[i]];
        });
    int fromLoop = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        fromLoop = std::max(fromLoop, std::abs(int(ours.get()[i]) - int(theirs.get()[i])));
    state.counters["max_diff_loop"] = fromLoop;
}

void registerAll() {
    for (int threads : {1, 8}) {
        const std::string name = "convert/AdobeRGB/u8/table/" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { runMatrixShaper(st, threads); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("convert/Grey/u8/table/1", runGrey)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Each sample type on 1 and 8 threads, 8 threads also with the rows to
    // the next free thread and on the schedule's default plan; float also
    // with the spread data.
    struct LabCase {
        ChannelType type;
        LabData data;
    };
    for (const LabCase c : {LabCase{kTypeU8, LabData::kVaried}, LabCase{kTypeF32, LabData::kVaried},
                            LabCase{kTypeF32, LabData::kSpread}})
        for (int threads : {1, 8})
            for (RowHandout handout : {RowHandout::kRuns, RowHandout::kNextFree, RowHandout::kSchedule}) {
                if (threads == 1 && handout != RowHandout::kRuns)
                    continue;
                const std::string name = std::string("convert/Lab") + (c.type == kTypeU8 ? "/u8" : "/f32") +
                                         (c.data == LabData::kSpread ? "/spread" : "") + "/cvtColor/" +
                                         std::to_string(threads) +
                                         (handout == RowHandout::kNextFree   ? "/free"
                                          : handout == RowHandout::kSchedule ? "/sched"
                                                                             : "");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
                    runAgainstOpenCV(st, c.type, threads, c.data, handout);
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
