// Resampling of a 6000 x 4000 RGBA plane in u8, u16 and f32, channel by
// channel: method 0 to 3000 x 2000, methods 3 and 4 to 2220 x 1480, method 5
// by 3 to 2000 x 1334, and the area-summing reduction to 256 x 171; on the
// calling thread alone and over the worker pool, against memcpy of the source
// bytes measured in the same iterations. The counter "x_memcpy" and the
// summary printed at the end give resampling time / memcpy time.
//
// Then the 8-bit rows (and the 16-bit 2:1 mean) against OpenCV's resize with
// the matching method (AREA for the 2:1 mean and the area sums, LINEAR,
// CUBIC) on the same four planes, one thread and eight on both sides, in
// alternating rounds: the medians, their ratio (project / OpenCV) and a
// summary line of each against its goal of 1.5x.
//
// Both sides map pixel centres and repeat the edge samples, plane by plane.
// Where OpenCV does less: its 8-bit LINEAR and CUBIC run separably, columns
// then rows, in fixed point (11-bit weights, one rounding at the end),
// where the project sums the 4 or 16 products of every pixel in single
// precision in a fixed order and rounds that sum; its 2:1 AREA is the same
// integer mean as ours. The area sums of the reduction weigh partial cells
// as AREA does.

#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "pixel/Rescale.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

const char* typeName(ChannelType t) {
    switch (t) {
    case kTypeU8: return "U8";
    case kTypeU16: return "U16";
    default: return "F32";
    }
}

struct Operation {
    const char* name;
    int method;  // -1: area summing
    int width, height;
};

const Operation kOperations[] = {
    {"Mean2x2", 0, 3000, 2000},
    {"Bilinear", 3, 2220, 1480},
    {"Bicubic", 4, 2220, 1480},
    {"Box3", 5, 2000, 1334},
    {"Summing", -1, 256, 171},
};

// A source plane of private, varied tiles in every channel.
PixelPlane sourcePlane(ChannelType type) {
    const PixelFormat format(kRGBA, type);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * format.pixelSize();
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight * 4);
    PixelPlane plane(kRGBA, type, QSize(kWidth, kHeight));
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    return plane;
}

void run(benchmark::State& state, const std::string& label, const Operation& op, ChannelType type, bool pool) {
    const PixelPlane src = sourcePlane(type);
    PixelPlane dst(kRGBA, type, QSize(op.width, op.height));
    const std::uint32_t threads = pool ? 0 : 1;
    const std::size_t bytes = std::size_t(kWidth) * kHeight * 4 * std::size_t(elementSize(type));

    timeAgainstMemcpy(state, label, bytes, [&] {
        if (op.method < 0) {
            if (type == kTypeU8)
                rescaleSummingCapped<std::uint8_t>(src, dst, nullptr, false, threads);
            else if (type == kTypeU16)
                rescaleSummingCapped<std::uint16_t>(src, dst, nullptr, false, threads);
            else
                rescaleSummingCapped<float>(src, dst, nullptr, true, threads);
            return;
        }
        for (ChannelId id : kRGBA)
            rescaleCapped(ScalingMethod(op.method), *dst.channelForWrite(id), *src.channel(id), dst.rect(), src.rect(),
                          nullptr, threads);
    });
}

// The resize goal: within 1.5 times OpenCV's time, on one thread and on eight.
constexpr double kResizeGoal = 1.5;

void compareWithOpenCv(const std::string& program) {
    // The same planes as OpenCV matrices, channel by channel.
    struct Planes {
        PixelPlane src;
        std::vector<cv::Mat> mats;
    };
    const auto planesOf = [](ChannelType type) {
        Planes p{sourcePlane(type), {}};
        for (ChannelId id : kRGBA) {
            cv::Mat m(kHeight, kWidth, type == kTypeU8 ? CV_8UC1 : CV_16UC1);
            getData(*p.src.channel(id), p.src.rect(), m.data, std::uint32_t(m.step));
            p.mats.push_back(m);
        }
        return p;
    };
    const Planes u8 = planesOf(kTypeU8), u16 = planesOf(kTypeU16);
    struct Peer {
        const char* name;
        int method;
        int interpolation;
        int width, height;
        ChannelType type;
    };
    const Peer peers[] = {
        {"Mean2x2_U8 / AREA", 0, cv::INTER_AREA, 3000, 2000, kTypeU8},
        {"Bilinear_U8 / LINEAR", 3, cv::INTER_LINEAR, 2220, 1480, kTypeU8},
        {"Bicubic_U8 / CUBIC", 4, cv::INTER_CUBIC, 2220, 1480, kTypeU8},
        {"Summing_U8 / AREA", -1, cv::INTER_AREA, 256, 171, kTypeU8},
        {"Mean2x2_U16 / AREA", 0, cv::INTER_AREA, 3000, 2000, kTypeU16},
    };
    std::printf("\n%-24s %8s %12s %12s %8s %6s   (median of %d alternating rounds)\n", "rescale vs cv::resize",
                "threads", "project ms", "OpenCV ms", "ratio", "goal", rounds());
    const int previous = cv::getNumThreads();
    for (const Peer& peer : peers)
        for (const std::uint32_t threads : {1u, 8u}) {
            const Planes& in = peer.type == kTypeU8 ? u8 : u16;
            PixelPlane dst(kRGBA, peer.type, QSize(peer.width, peer.height));
            std::vector<cv::Mat> out(in.mats.size());
            cv::setNumThreads(int(threads));
            const auto [a, b] = alternatingMedians(
                [&] {
                    if (peer.method < 0) {
                        rescaleSummingCapped<std::uint8_t>(in.src, dst, nullptr, false, threads);
                        return;
                    }
                    for (ChannelId id : kRGBA)
                        rescaleCapped(ScalingMethod(peer.method), *dst.channelForWrite(id), *in.src.channel(id),
                                      dst.rect(), in.src.rect(), nullptr, threads);
                },
                [&] {
                    for (std::size_t k = 0; k < in.mats.size(); ++k)
                        cv::resize(in.mats[k], out[k], cv::Size(peer.width, peer.height), 0, 0, peer.interpolation);
                });
            std::printf("%-24s %8u %12.1f %12.1f %8.2f %6.2f\n", peer.name, threads, a, b, a / b, kResizeGoal);
            printGoalLine(program, std::string(peer.name) + " t" + std::to_string(threads), a, b, "cv::resize",
                          kResizeGoal);
        }
    cv::setNumThreads(previous);
}

} // namespace

int main(int argc, char** argv) {
    for (const Operation& op : kOperations)
        for (const ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
            for (const bool pool : {false, true}) {
                const std::string label =
                    std::string(op.name) + "_" + typeName(type) + "_" + (pool ? "pool" : "single");
                benchmark::RegisterBenchmark(label.c_str(), [=, &op](benchmark::State& s) { run(s, label, op, type, pool); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    // A filter that does not name the peer leaves it out.
    const bool peer = !filterLeavesOut(argc, argv, "opencv");
    const int status = runBenchmarks(argc, argv, "rescale",
                         "memcpy of the source bytes, RGBA " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight) + "; pool: " + std::to_string(processingWorkerCount()) +
                             " threads");
    if (status == 0 && peer)
        compareWithOpenCv(programName(argc > 0 ? argv[0] : nullptr));
    return status;
}
