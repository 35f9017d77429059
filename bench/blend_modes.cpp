// The blend modes on the operator frame, one row per mode.
//
// rows_<mode>_<level>: the 8-bit member <-1,-1,-1,-1,-1> on tile areas of
// {4096, 1} (whole tiles) over 6000 x 4000 planes with varying alphas, at
// opacity 1, by the operator's process4 (the kernel, or for a mode without
// kernels the loop in lanes), beside the normal blend's compositing rows of
// the same member on the same areas in the same iterations (counter
// "x_normal"): at the best level, capped at SSE2, and capped to the loop.
//
// combine_<mode>_t<n>: the mode's combine function on a 6000 x 4000 RGBA
// 8-bit layer over a backdrop, both alphas varying, at opacity 0.8, in
// tile-row bands on 1 and 8 threads, beside CmbFn_Normal on the same planes
// ("x_normal"), and (pixman_<mode>_t<n>) beside pixman_image_composite32 with
// the mode's PDF operator on premultiplied a8r8g8b8 by the same bands
// ("x_pixman").
//
// stage1_<mode>_t<n>, stage2_<mode>_t<n> (the non-separable modes): the
// combine's two stages run apart by the same bands (the blend value into the
// pool's float plane; its compositing by the HSL operator, without the alpha
// step), each beside CmbFn_Normal on the same planes ("x_normal").
//
// flatlayer_hue_t<n>: Hue's combine of a layer of one colour (the same
// varying alpha) over the backdrop, beside CmbFn_Normal of that layer.
//
// The goal of every combine_ run is at most twice CmbFn_Normal; a "goal" line
// per run and the program's last summary line name what meets it and what
// does not.

#include "base/CpuFeatures.h"
#include "base/JobsPool.h"
#include "compositing/CombineFunctions.h"
#include "compositing/CombinerModes.h"
#include "compositing/NonSeparableStages.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "processing/modes/HslBlend.h"
#include "processing/NormalBlendRows.h"
#include "processing/modes/SeparableModes.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;
using Zelvo::Detail::RectRegion;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight;
constexpr std::size_t kArea = 4096;
constexpr int kBands = 8;

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int, int, int);
using Combine = Document::CombinerFunction;

// The mark of a mode pixman has no operator for (CLEAR is no blend mode).
constexpr pixman_op_t kNoPixman = PIXMAN_OP_CLEAR;

struct ModeRow {
    const char* name;
    Factory create;
    Combine combine;       // null: no combine function of its own
    pixman_op_t pixmanOp;  // with a combine function: pixman's operator of the mode (kNoPixman: none)
    std::uint32_t stagedMode = 0;  // a non-separable mode: its id, for the stages timed apart
};

// pixman's PDF operator of the separable modes that have one, by the name
// of their operator; every other listed mode runs without pixman beside it.
// pixman has no PDF counterpart of plus and linear_burn: its ADD on
// premultiplied pixels runs beside them as a speed reference only.
struct PixmanOfMode {
    const char* op;
    pixman_op_t pixmanOp;
};
constexpr PixmanOfMode kPixmanOps[] = {
    {"lighten", PIXMAN_OP_LIGHTEN},         {"darken", PIXMAN_OP_DARKEN},
    {"multiply", PIXMAN_OP_MULTIPLY},       {"screen", PIXMAN_OP_SCREEN},
    {"plus", PIXMAN_OP_ADD},                {"linear_burn", PIXMAN_OP_ADD},
    {"overlay", PIXMAN_OP_OVERLAY},         {"hard_light", PIXMAN_OP_HARD_LIGHT},
    {"soft_light", PIXMAN_OP_SOFT_LIGHT},   {"color_dodge", PIXMAN_OP_COLOR_DODGE},
    {"color_burn", PIXMAN_OP_COLOR_BURN},   {"difference", PIXMAN_OP_DIFFERENCE},
    {"exclusion", PIXMAN_OP_EXCLUSION},
};
pixman_op_t pixmanOpOf(const char* op) {
    for (const PixmanOfMode& m : kPixmanOps)
        if (std::strcmp(m.op, op) == 0)
            return m.pixmanOp;
    return kNoPixman;
}

// The separable modes of the list (processing/modes/SeparableModes.h), after
// the a/b operator that has no combine function of its own.
#define ZELVO_BENCH_SEPARABLE_ROW(id, combine, op, subtractive, dual, ab) \
    {#op, &createDataProcessing_##op, &Document::combine, pixmanOpOf(#op)},
const ModeRow kRows[] = {
    {"plus_ab", &createDataProcessing_plus_ab, nullptr, PIXMAN_OP_ADD},
    ZELVO_SEPARABLE_MODES(ZELVO_BENCH_SEPARABLE_ROW)
    // The non-separable modes: their rows are the HSL operator's (below).
    {"hue", nullptr, &Document::CmbFn_Hue, PIXMAN_OP_HSL_HUE, Document::kModeHue},
    {"saturation", nullptr, &Document::CmbFn_Saturation, PIXMAN_OP_HSL_SATURATION, Document::kModeSaturation},
    {"color", nullptr, &Document::CmbFn_Color, PIXMAN_OP_HSL_COLOR, Document::kModeColor},
    {"luminosity", nullptr, &Document::CmbFn_Luminosity, PIXMAN_OP_HSL_LUMINOSITY, Document::kModeLuminosity},
    {"darker_color", nullptr, &Document::CmbFn_DarkerColor, PIXMAN_OP_DARKEN, Document::kModeDarkerColor},
    {"lighter_color", nullptr, &Document::CmbFn_LighterColor, PIXMAN_OP_LIGHTEN, Document::kModeLighterColor},
};
#undef ZELVO_BENCH_SEPARABLE_ROW

std::vector<unsigned char> varied(std::size_t n, int seed) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(((i + std::size_t(seed) * 7919) * 2654435761u) >> 13);
    return v;
}

// --- Rows -------------------------------------------------------------------

struct RowPlanes {
    std::vector<unsigned char> x1 = varied(kPixels, 1), a1 = varied(kPixels, 2), x2 = varied(kPixels, 3),
                               a2 = varied(kPixels, 4), dst = std::vector<unsigned char>(kPixels);
};
RowPlanes& rowPlanes() {
    static RowPlanes planes;
    return planes;
}

// The HSL operator's 8-bit member with its f32 blend values.
void runHslRows(benchmark::State& state, const std::string& label, Kit::SimdMax cap, bool capped) {
    std::unique_ptr<Kit::Testing::ScopedSimdMax> limit;
    if (capped)
        limit.reset(new Kit::Testing::ScopedSimdMax(cap));
    RowPlanes& p = rowPlanes();
    static const std::vector<float> x3 = [] {
        const std::vector<unsigned char> v = varied(kPixels, 5);
        std::vector<float> f(kPixels);
        for (std::size_t i = 0; i < kPixels; ++i)
            f[i] = v[i] / 255.0f;
        return f;
    }();
    const BaseDataProcessing::ptr_t op = createDataProcessingHSL(-1, -1, -1, -1, -1, -3);
    const int size[2] = {int(kArea), 1};
    const std::size_t areas = kPixels / kArea;
    timeAgainstBaseline(
        state, label, "normal", "x_normal", [] {},
        [&] {
            for (std::size_t k = 0; k < areas; ++k) {
                const std::size_t o = k * kArea;
                op->process5(&p.dst[o], &p.x1[o], &p.a1[o], &p.x2[o], &p.a2[o], &x3[o], size, 0);
            }
        },
        [&] {
            for (std::size_t k = 0; k < areas; ++k) {
                const std::size_t o = k * kArea;
                Simd::CompositeRows<-1, -1, -1, -1, -1>::full(size, &p.dst[o], &p.x1[o], &p.a1[o], &p.x2[o],
                                                               &p.a2[o]);
            }
        });
    benchmark::DoNotOptimize(p.dst[kPixels - 1]);
}

void runRows(benchmark::State& state, const ModeRow& row, const std::string& label, Kit::SimdMax cap, bool capped) {
    std::unique_ptr<Kit::Testing::ScopedSimdMax> limit;
    if (capped)
        limit.reset(new Kit::Testing::ScopedSimdMax(cap));
    RowPlanes& p = rowPlanes();
    const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
    op->setOpacity(1.0f);
    const int size[2] = {int(kArea), 1};
    const std::size_t areas = kPixels / kArea;
    timeAgainstBaseline(
        state, label, "normal", "x_normal", [] {},
        [&] {
            for (std::size_t k = 0; k < areas; ++k) {
                const std::size_t o = k * kArea;
                op->process4(&p.dst[o], &p.x1[o], &p.a1[o], &p.x2[o], &p.a2[o], size, 0);
            }
        },
        [&] {
            for (std::size_t k = 0; k < areas; ++k) {
                const std::size_t o = k * kArea;
                Simd::CompositeRows<-1, -1, -1, -1, -1>::full(size, &p.dst[o], &p.x1[o], &p.a1[o], &p.x2[o],
                                                               &p.a2[o]);
            }
        });
    benchmark::DoNotOptimize(p.dst[kPixels - 1]);
}

// --- Combine functions -------------------------------------------------------

constexpr std::uint32_t kRGBA = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue) |
                                (1u << kChannelAlpha);
const ChannelId kIds[4] = {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha};

struct CombinePlanes {
    std::vector<unsigned char> backdrop[4], layer[4];
    PixelPlane layerPlane{ChannelSet(kRGBA), kTypeU8, QSize(kWidth, kHeight)};
    PixelPlane modeDst{ChannelSet(kRGBA), kTypeU8, QSize(kWidth, kHeight)};
    PixelPlane normalDst{ChannelSet(kRGBA), kTypeU8, QSize(kWidth, kHeight)};
    CombinePlanes() {
        for (int c = 0; c < 4; ++c) {
            backdrop[c] = varied(kPixels, 10 + c);
            layer[c] = varied(kPixels, 20 + c);
            setData(*layerPlane.channelForWrite(kIds[c]), layerPlane.rect(), layer[c].data(), kWidth);
        }
    }
    void reset(PixelPlane& dst) const {
        for (int c = 0; c < 4; ++c)
            setData(*dst.channelForWrite(kIds[c]), dst.rect(), backdrop[c].data(), kWidth);
    }
};
CombinePlanes& combinePlanes() {
    static CombinePlanes planes;
    return planes;
}

Document::CombinerBufferPool& combinePool() {
    static Document::CombinerBufferPool pool;
    return pool;
}

void combineOn(Combine fn, PixelPlane& dst, const CombinePlanes& p) {
    fn(dst, RectRegion(dst.rect()), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), p.layerPlane,
       p.layerPlane.channel(kChannelAlpha), IPoint(), IPoint(), &combinePool(), 0.8f);
}

void stageOn(std::uint32_t mode, Document::Detail::NonSeparableStage stage, PixelPlane& dst, const CombinePlanes& p) {
    Document::Detail::runNonSeparableStage(mode, stage, dst, RectRegion(dst.rect()), ChannelSet(kRGBA), dst,
                                           dst.channel(kChannelAlpha), p.layerPlane,
                                           p.layerPlane.channel(kChannelAlpha), IPoint(), IPoint(), &combinePool(),
                                           0.8f);
}

// Stage 1 alone, or stage 2 alone on the blend value stage 1 gave the
// backdrop (filled untimed before).
void runStage(benchmark::State& state, const ModeRow& row, const std::string& label, std::uint32_t threads,
              Document::Detail::NonSeparableStage stage) {
    using Document::Detail::NonSeparableStage;
    CombinePlanes& p = combinePlanes();
    ParallelThreadCap cap(threads);
    timeAgainstBaseline(
        state, label, "CmbFn_Normal", "x_normal",
        [&] {
            p.reset(p.modeDst);
            p.reset(p.normalDst);
            if (stage == NonSeparableStage::kComposite)
                stageOn(row.stagedMode, NonSeparableStage::kBlendValue, p.modeDst, p);
        },
        [&] { stageOn(row.stagedMode, stage, p.modeDst, p); },
        [&] { combineOn(&Document::CmbFn_Normal, p.normalDst, p); });
}

void runCombine(benchmark::State& state, const ModeRow& row, const std::string& label, std::uint32_t threads) {
    CombinePlanes& p = combinePlanes();
    ParallelThreadCap cap(threads);
    timeAgainstBaseline(
        state, label, "CmbFn_Normal", "x_normal",
        [&] {
            p.reset(p.modeDst);
            p.reset(p.normalDst);
        },
        [&] { combineOn(row.combine, p.modeDst, p); }, [&] { combineOn(&Document::CmbFn_Normal, p.normalDst, p); });
}

// A layer of one colour with the varied alpha of the combine planes' layer:
// what a Hue layer often is.
const PixelPlane& flatLayer() {
    static const PixelPlane plane = [] {
        const CombinePlanes& p = combinePlanes();
        PixelPlane flat(ChannelSet(kRGBA), kTypeU8, QSize(kWidth, kHeight));
        const unsigned char colour[3] = {200, 90, 40};
        for (int c = 0; c < 3; ++c) {
            const std::vector<unsigned char> v(kPixels, colour[c]);
            setData(*flat.channelForWrite(kIds[c]), flat.rect(), v.data(), kWidth);
        }
        setData(*flat.channelForWrite(kChannelAlpha), flat.rect(), p.layer[3].data(), kWidth);
        return flat;
    }();
    return plane;
}

// The mode's combine of the flat layer, beside CmbFn_Normal of the same layer.
void runFlatCombine(benchmark::State& state, const ModeRow& row, const std::string& label, std::uint32_t threads) {
    CombinePlanes& p = combinePlanes();
    const PixelPlane& layer = flatLayer();
    ParallelThreadCap cap(threads);
    auto on = [&](Combine fn, PixelPlane& dst) {
        fn(dst, RectRegion(dst.rect()), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
           layer.channel(kChannelAlpha), IPoint(), IPoint(), &combinePool(), 0.8f);
    };
    timeAgainstBaseline(
        state, label, "CmbFn_Normal", "x_normal",
        [&] {
            p.reset(p.modeDst);
            p.reset(p.normalDst);
        },
        [&] { on(row.combine, p.modeDst); }, [&] { on(&Document::CmbFn_Normal, p.normalDst); });
}

// Band i of kBands in whole tile rows.
IRect band(int i) {
    const int tileRows = (kHeight + 63) / 64;
    const int top = tileRows * i / kBands * 64, bottom = std::min(kHeight, tileRows * (i + 1) / kBands * 64);
    return IRect(0, top, kWidth, bottom);
}

std::vector<std::uint32_t> premultiplied(const std::vector<unsigned char> (&c)[4]) {
    std::vector<std::uint32_t> px(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) {
        const std::uint32_t a = c[3][i];
        auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
        px[i] = a << 24 | pm(c[0][i]) << 16 | pm(c[1][i]) << 8 | pm(c[2][i]);
    }
    return px;
}

void runAgainstPixman(benchmark::State& state, const ModeRow& row, const std::string& label,
                      std::uint32_t threads) {
    CombinePlanes& p = combinePlanes();
    ParallelThreadCap cap(threads);
    const std::vector<std::uint32_t> src = premultiplied(p.layer), start = premultiplied(p.backdrop);
    std::vector<std::uint32_t> dst(start);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                        const_cast<std::uint32_t*>(src.data()), kWidth * 4);
    pixman_image_t* dstImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
    const pixman_color_t solid{0, 0, 0, static_cast<std::uint16_t>(0.8f * 65535.0f + 0.5f)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&solid);
    timeAgainstBaseline(
        state, label, "pixman", "x_pixman",
        [&] {
            p.reset(p.modeDst);
            std::memcpy(dst.data(), start.data(), kPixels * 4);
        },
        [&] { combineOn(row.combine, p.modeDst, p); },
        [&] {
            parallelFor(
                0, kBands,
                [&](std::uint32_t first, std::uint32_t last) {
                    for (std::uint32_t i = first; i < last; ++i) {
                        const IRect r = band(int(i));
                        pixman_image_composite32(row.pixmanOp, srcImage, mask, dstImage, 0, r.top, 0, 0, 0, r.top,
                                                 kWidth, r.bottom - r.top);
                    }
                },
                1, threads);
        });
    pixman_image_unref(mask);
    pixman_image_unref(dstImage);
    pixman_image_unref(srcImage);
}

void registerAll() {
    for (const auto& l : {std::make_pair("best", false), std::make_pair("sse2", true)}) {
        const std::string label = std::string("rows_hsl_") + l.first;
        const bool capped = l.second;
        benchmark::RegisterBenchmark(label.c_str(), [label, capped](benchmark::State& s) {
            runHslRows(s, label, Kit::SimdMax::Sse2, capped);
        })->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const ModeRow& row : kRows) {
        const std::string m = row.name;
        struct Level {
            const char* name;
            Kit::SimdMax cap;
            bool capped;
        };
        for (const Level& l : {Level{"best", Kit::SimdMax::Avx2, false}, Level{"sse2", Kit::SimdMax::Sse2, true},
                               Level{"loop", Kit::SimdMax::Scalar, true}}) {
            const std::string label = "rows_" + m + "_" + l.name;
            if (!row.create)
                continue;
            benchmark::RegisterBenchmark(label.c_str(), [&row, label, l](benchmark::State& s) {
                runRows(s, row, label, l.cap, l.capped);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
        }
        if (!row.combine)
            continue;
        for (std::uint32_t threads : {1u, 8u}) {
            const std::string t = "_t" + std::to_string(threads);
            const std::string combine = "combine_" + m + t, pixman = "pixman_" + m + t;
            benchmark::RegisterBenchmark(combine.c_str(), [&row, combine, threads](benchmark::State& s) {
                runCombine(s, row, combine, threads);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
            if (row.stagedMode == Document::kModeHue) {
                const std::string label = "flatlayer_" + m + t;
                benchmark::RegisterBenchmark(label.c_str(), [&row, label, threads](benchmark::State& s) {
                    runFlatCombine(s, row, label, threads);
                })->UseManualTime()->Unit(benchmark::kMillisecond);
            }
            if (row.stagedMode) {
                using Document::Detail::NonSeparableStage;
                for (const auto& st : {std::make_pair("stage1_", NonSeparableStage::kBlendValue),
                                       std::make_pair("stage2_", NonSeparableStage::kComposite)}) {
                    const std::string label = st.first + m + t;
                    const NonSeparableStage stage = st.second;
                    benchmark::RegisterBenchmark(label.c_str(), [&row, label, threads, stage](benchmark::State& s) {
                        runStage(s, row, label, threads, stage);
                    })->UseManualTime()->Unit(benchmark::kMillisecond);
                }
            }
            if (row.pixmanOp == kNoPixman)
                continue;
            benchmark::RegisterBenchmark(pixman.c_str(), [&row, pixman, threads](benchmark::State& s) {
                runAgainstPixman(s, row, pixman, threads);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
}

// The goal of every mode's combine: within twice CmbFn_Normal on the same
// planes, at 1 and at 8 threads.
constexpr double kCombineGoal = 2.0;

void printGoals(const char* argv0) {
    std::string met, missed;
    for (const auto& kv : timings()) {
        if (kv.first.rfind("combine_", 0) != 0 || kv.second.memcpyMs <= 0)
            continue;
        const double ratio = kv.second.opMs / kv.second.memcpyMs;
        const bool ok = ratio <= kCombineGoal;
        std::printf("goal %s: %.2fx CmbFn_Normal, goal <= %.2fx: %s\n", kv.first.c_str(), ratio, kCombineGoal,
                    ok ? "met" : "missed");
        (ok ? met : missed) += " " + kv.first;
    }
    std::printf("summary %s: goals: met:%s; missed:%s\n", programName(argv0).c_str(), met.empty() ? " none" : met.c_str(),
                missed.empty() ? " none" : missed.c_str());
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    const int status = runBenchmarks(argc, argv, "blend mode",
                                     "rows: the normal blend's rows on the same areas; combine: CmbFn_Normal or "
                                     "pixman's PDF operator on the same planes, " +
                                         std::to_string(kWidth) + " x " + std::to_string(kHeight));
    printGoals(argc > 0 ? argv[0] : nullptr);
    return status;
}
