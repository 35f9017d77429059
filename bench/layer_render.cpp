// Layer pixels through a transform: a 4096 x 4096 8-bit RGBA plane through
// the raster driver, and 16-bit and float channels through the channel
// driver, turned by 30 degrees, seen at 0.25, 0.4 and 2, and under a
// perspective, in modes 0 (nearest), 1 (bilinear) and 2 (bicubic), on one
// and on eight threads; beside OpenCV's warpAffine (warpPerspective for the
// perspective) with the same interpolation on its own threads, and memcpy of
// the source bytes measured in the same iterations. The summary gives every
// time against memcpy and each of ours against OpenCV's.
//
// Then the 30 degree turn and the scale by 2 up, bilinear, of the RGBA plane
// (once with its varied alpha, weighted by alpha, and once with alpha made
// opaque) and of the float channel, and the float channel bicubic, against
// warpAffine on the same pixels, one and eight threads on both sides, in
// alternating rounds: the medians, their ratio (ours / OpenCV) and a summary
// line of each against its goal of 1.5x.
//
// Both sides sample at pixel centres. Where OpenCV does less: it rounds each
// position to 1/32 of a pixel and takes the weights from a table (in 15-bit
// fixed point, integer sums, for 8 bits), where ours maps every position in
// double and weighs it in single precision; it interpolates the four 8-bit
// channels alike, where the alpha-weighted render weighs colour by alpha and
// divides by the summed weight; at the edges it mixes in the constant
// border, where ours weighs the edge samples by the part of their footprint
// inside the source.

#include "document/LayerResampling.h"
#include "pixel/DataChannel.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document;
using namespace ZelvoBench;

namespace {

constexpr int kSide = 4096;

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

DAffineTransform entries(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                         double m21, double m22) {
    DAffineTransform t;
    const double e[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (int i = 0; i < 9; ++i)
        t.m[i] = e[i];
    return t;
}

struct Case {
    const char* name;
    DAffineTransform m;  // destination to source
    int side;            // destination size
};

std::vector<Case> cases() {
    const double a = 30 * M_PI / 180, c = std::cos(a), s = std::sin(a), h = kSide / 2.0;
    return {
        {"turn30", entries(c, s, 0, -s, c, 0, h - h * c + h * s, h - h * s - h * c, 1), kSide},
        {"at0.25", entries(4, 0, 0, 0, 4, 0, 0, 0, 1), kSide / 4},
        {"at0.4", entries(2.5, 0, 0, 0, 2.5, 0, 0, 0, 1), int(kSide * 0.4)},
        {"at2", entries(0.5, 0, 0, 0, 0.5, 0, 0, 0, 1), kSide},
        {"perspective", entries(1.0, 0.02, 0.00004, -0.02, 1.0, 0.00002, 10, -5, 1), kSide},
    };
}

const char* typeName(ChannelType t) {
    switch (t) {
    case kTypeU8: return "u8rgba";
    case kTypeU16: return "u16";
    default: return "f32";
    }
}

// The OpenCV matrix of a transform: pixel centres at integers.
cv::Mat openCvMatrix(const DAffineTransform& t) {
    const double* e = t.m;
    // Destination (x, y) integer centres: source = M(x + 0.5, y + 0.5) - 0.5.
    cv::Mat m = (cv::Mat_<double>(3, 3) << e[0], e[3], e[6] + 0.5 * e[0] + 0.5 * e[3], e[1], e[4],
                 e[7] + 0.5 * e[1] + 0.5 * e[4], e[2], e[5], e[8] + 0.5 * e[2] + 0.5 * e[5]);
    // Subtract the half pixel of the source side: row 0 and 1 less 0.5 * row 2.
    for (int j = 0; j < 3; ++j) {
        m.at<double>(0, j) -= 0.5 * m.at<double>(2, j);
        m.at<double>(1, j) -= 0.5 * m.at<double>(2, j);
    }
    return m;
}

struct Source {
    PixelPlane plane;       // u8 RGBA
    PixelPlane opaque;      // the same colours, alpha at full scale
    DataChannel u16, f32;   // single channels
    cv::Mat rgba, c16, c32; // the same pixels for OpenCV
};

Source& source() {
    static Source* s = [] {
        auto* src = new Source;
        const PixelFormat format(kRGBA, kTypeU8);
        const std::size_t n = std::size_t(kSide) * kSide;
        src->rgba.create(kSide, kSide, CV_8UC4);
        fillVaried(src->rgba.data, kTypeU8, n * 4);
        src->plane = PixelPlane(kRGBA, kTypeU8, QSize(kSide, kSide));
        tSetData(src->plane, src->plane.rect(), src->rgba.data, 0, format);
        src->opaque = src->plane;
        const std::uint8_t full = 255;
        src->opaque.channelForWrite(kChannelAlpha)->fill(src->opaque.rect(), &full);
        src->c16.create(kSide, kSide, CV_16UC1);
        fillVaried(src->c16.data, kTypeU16, n);
        src->u16 = DataChannel(kSide, kSide, kTypeU16);
        setData(src->u16, src->u16.rect(), src->c16.data, kSide * 2);
        src->c32.create(kSide, kSide, CV_32FC1);
        fillVaried(src->c32.data, kTypeF32, n);
        src->f32 = DataChannel(kSide, kSide, kTypeF32);
        setData(src->f32, src->f32.rect(), src->c32.data, kSide * 4);
        return src;
    }();
    return *s;
}

template <int Mode>
void renderOurs(const Case& c, ChannelType type) {
    Source& s = source();
    const IRect r(0, 0, c.side, c.side);
    if (type == kTypeU8) {
        PixelPlane dst(kRGBA, kTypeU8, QSize(c.side, c.side));
        Document::Detail::RenderRasterPixels<std::uint8_t, Mode>(s.plane, dst, r, c.m, nullptr, nullptr);
    } else if (type == kTypeU16) {
        DataChannel dst(c.side, c.side, kTypeU16);
        Document::Detail::TransformLayerPixels<std::uint16_t, Mode>(s.u16, dst, s.u16.rect(), r, c.m, nullptr, 0);
    } else {
        DataChannel dst(c.side, c.side, kTypeF32);
        Document::Detail::TransformLayerPixels<float, Mode>(s.f32, dst, s.f32.rect(), r, c.m, nullptr, 0.0f);
    }
}

void renderOpenCv(const Case& c, ChannelType type, int mode) {
    Source& s = source();
    const cv::Mat& in = type == kTypeU8 ? s.rgba : (type == kTypeU16 ? s.c16 : s.c32);
    const int flags = (mode == 0 ? cv::INTER_NEAREST : (mode == 1 ? cv::INTER_LINEAR : cv::INTER_CUBIC)) |
                      cv::WARP_INVERSE_MAP;
    cv::Mat out;
    const cv::Mat m = openCvMatrix(c.m);
    if (std::string(c.name) == "perspective")
        cv::warpPerspective(in, out, m, cv::Size(c.side, c.side), flags, cv::BORDER_CONSTANT);
    else
        cv::warpAffine(in, out, m.rowRange(0, 2), cv::Size(c.side, c.side), flags, cv::BORDER_CONSTANT);
    benchmark::DoNotOptimize(out.data);
}

std::size_t sourceBytes(ChannelType type) {
    return std::size_t(kSide) * kSide * (type == kTypeU8 ? 4 : elementSize(type));
}

void run(benchmark::State& state, const std::string& label, const Case& c, ChannelType type, int mode,
         std::uint32_t threads, bool openCv) {
    source();
    ParallelThreadCap cap(threads);
    cv::setNumThreads(int(threads));
    timeAgainstMemcpy(state, label, sourceBytes(type), [&] {
        if (openCv)
            renderOpenCv(c, type, mode);
        else if (mode == 0)
            renderOurs<0>(c, type);
        else if (mode == 1)
            renderOurs<1>(c, type);
        else
            renderOurs<2>(c, type);
    });
}

// The warp goal: within 1.5 times OpenCV's time, on one thread and on eight.
constexpr double kWarpGoal = 1.5;

void compareWithWarpAffine(const std::string& program) {
    Source& s = source();
    const std::vector<Case> all = cases();
    struct Peer {
        const char* name;
        const Case* c;
        int mode;
        ChannelType type;
        bool opaque;  // u8 RGBA: alpha made opaque
    };
    const Case& turn = all[0];
    const Case& up = all[3];
    const Peer peers[] = {
        {"turn30 m1 u8 RGBA opaque", &turn, 1, kTypeU8, true},
        {"turn30 m1 u8 RGBA alpha-weighted", &turn, 1, kTypeU8, false},
        {"turn30 m1 f32", &turn, 1, kTypeF32, false},
        {"turn30 m2 f32", &turn, 2, kTypeF32, false},
        {"at2 m1 u8 RGBA opaque", &up, 1, kTypeU8, true},
        {"at2 m1 u8 RGBA alpha-weighted", &up, 1, kTypeU8, false},
        {"at2 m1 f32", &up, 1, kTypeF32, false},
        {"at2 m2 f32", &up, 2, kTypeF32, false},
    };
    std::printf("\n%-34s %8s %10s %10s %8s %6s   (median of %d alternating rounds)\n", "ours vs warpAffine",
                "threads", "ours ms", "OpenCV ms", "ratio", "goal", rounds());
    const int previous = cv::getNumThreads();
    for (const Peer& peer : peers)
        for (const std::uint32_t threads : {1u, 8u}) {
            const Case& c = *peer.c;
            ParallelThreadCap cap(threads);
            cv::setNumThreads(int(threads));
            const cv::Mat m = openCvMatrix(c.m);
            const IRect r(0, 0, c.side, c.side);
            const int flags = (peer.mode == 1 ? cv::INTER_LINEAR : cv::INTER_CUBIC) | cv::WARP_INVERSE_MAP;
            PixelPlane dst(kRGBA, kTypeU8, QSize(c.side, c.side));
            DataChannel dst32(c.side, c.side, kTypeF32);
            cv::Mat out;
            const auto [a, b] = alternatingMedians(
                [&] {
                    if (peer.type == kTypeU8)
                        Document::Detail::RenderRasterPixels<std::uint8_t, 1>(peer.opaque ? s.opaque : s.plane, dst,
                                                                              r, c.m, nullptr, nullptr);
                    else if (peer.mode == 1)
                        Document::Detail::TransformLayerPixels<float, 1>(s.f32, dst32, s.f32.rect(), r, c.m, nullptr,
                                                                         0.0f);
                    else
                        Document::Detail::TransformLayerPixels<float, 2>(s.f32, dst32, s.f32.rect(), r, c.m, nullptr,
                                                                         0.0f);
                },
                [&] {
                    cv::warpAffine(peer.type == kTypeU8 ? s.rgba : s.c32, out, m.rowRange(0, 2),
                                   cv::Size(c.side, c.side), flags, cv::BORDER_CONSTANT);
                });
            std::printf("%-34s %8u %10.1f %10.1f %8.2f %6.2f\n", peer.name, threads, a, b, a / b, kWarpGoal);
            printGoalLine(program, std::string(peer.name) + " t" + std::to_string(threads), a, b, "warpAffine",
                          kWarpGoal);
        }
    cv::setNumThreads(previous);
}

} // namespace

int main(int argc, char** argv) {
    static const std::vector<Case> all = cases();
    std::vector<std::string> pairs;
    for (const Case& c : all)
        for (int mode : {0, 1, 2})
            for (const ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
                for (const std::uint32_t threads : {1u, 8u}) {
                    const std::string label = std::string(c.name) + "_m" + std::to_string(mode) + "_" +
                                              typeName(type) + "_t" + std::to_string(threads);
                    pairs.push_back(label);
                    for (const bool openCv : {false, true}) {
                        const std::string name = (openCv ? "cv_" : "") + label;
                        benchmark::RegisterBenchmark(name.c_str(), [=, &c](benchmark::State& s) {
                            run(s, name, c, type, mode, threads, openCv);
                        })
                            ->UseManualTime()
                            ->Iterations(2)
                            ->Unit(benchmark::kMillisecond);
                    }
                }
    // A filter that does not name the turns leaves the comparison out.
    const bool turns = !filterLeavesOut(argc, argv, "opencv");
    const int rc = runBenchmarks(argc, argv, "layer render",
                                 "memcpy of the source bytes, " + std::to_string(kSide) + " x " +
                                     std::to_string(kSide) + "; t1 and t8: threads");
    std::printf("\n%-32s %10s %10s %8s\n", "ours against OpenCV", "ours ms", "OpenCV ms", "ratio");
    for (const std::string& label : pairs) {
        const auto ours = timings().find(label), theirs = timings().find("cv_" + label);
        if (ours == timings().end() || theirs == timings().end())
            continue;
        std::printf("%-32s %10.2f %10.2f %8.2f\n", label.c_str(), ours->second.opMs, theirs->second.opMs,
                    ours->second.opMs / theirs->second.opMs);
    }
    if (rc == 0 && turns)
        compareWithWarpAffine(programName(argc > 0 ? argv[0] : nullptr));
    return rc;
}
