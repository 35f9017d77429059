// The run of mode 3 over one rectangle: statistics, table and mean once per
// image, then correction and stretch of the rectangle.

#include "filters/shadowVexlor/ShadowVexlor.h"

#include "filters/shadowVexlor/ShadowGPUFilter.h"
#include "filters/shadowVexlor/TonePixel.h"

#include "GPGPU/OCLlayout.h"
#include "filters/records/ColorModelCopy.h"
#include "filters/records/RecordNormalise.h"
#include "pixel/ColorTransfer.h"
#include "base/ChannelTraits.h"
#include "base/ColorModel.h"
#include "pixel/PlaneCopy.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

using namespace DataStorage;

namespace {

std::atomic<std::uint32_t> g_threadCap{0};

std::uint32_t tilesTouched(const IRect& rect) { return Kit::tileSpanOf(rect).count(); }

// The phase that follows the statistics and mean: what the earlier phases
// left of the stage.
void beginPhase(ProgressData* progress, double fraction, std::int32_t steps) {
    if (!progress)
        return;
    progress->beginPhase(fraction);
    progress->setSteps(steps);
}

bool cancelled(const ProgressData* progress) { return progress && progress->isCancelled(); }

void copyRect(PixelPlane& dst, const PixelPlane& src, const IRect& rect) {
    copyData(dst, src, ChannelSet(PixelPlane::kAllChannels), rect, IPoint(rect.left, rect.top));
}

// The stretch of a flat image (see Tone::isFlat) is the identity: the kernel
// then runs without it.
bool stretchIsFlat(const PixelPlane& plane, const ShadowState& state) {
    bool flat = true;
    Kit::withType(plane.colorChannelType(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        flat = Tone::isFlat<T>(state.bottom, state.top);
    });
    return flat;
}

// The corrected Lab rect goes back into the CMYK result.
bool convertBack(PixelPlane& result, const PixelPlane& labPlane, const IRect& area) {
    return convertColorModel(result, labPlane, area, IPoint(area.left, area.top), "ShadowImage()");
}

} // namespace

void setShadowThreadCap(std::uint32_t maxThreads) { g_threadCap.store(maxThreads, std::memory_order_relaxed); }
std::uint32_t shadowThreadCap() { return g_threadCap.load(std::memory_order_relaxed); }

// The ColorSpace codes are the base layer's colour models.
int colorSpaceOf(const PixelPlane& plane) { return colorModelOf(plane.channelMask(kColorChannelsMask)); }

bool ShadowImage(const IRect& rect, const PixelPlane& source, const ShadowOptions& options, PixelPlane& result,
                 ShadowState& state, ProgressData* progress, QString* errorText, bool cpuOnly) {
    Q_UNUSED(errorText);
    const ProgressStage stage(progress);
    const ShadowOptions opts = normalised(options);
    const IRect area = rect.intersected(source.rect());
    if (area.isEmpty())
        return true;

    bool replaced = false;
    if (!(result.pixelFormat() == source.pixelFormat()) || result.size() != source.size()) {
        result = source;
        replaced = true;
    }
    if (opts == ShadowOptions()) {
        if (!replaced)
            copyRect(result, source, area);
        qWarning("ShadowImage(): options is a default(null) set\n");
        return true;
    }

    bool autocontrastOnly = true;
    for (const ShadowOptions::Amounts& a : opts.amounts)
        if (a.nShadowAmount != 0 || a.nLightAmount != 0)
            autocontrastOnly = false;

    const int space = colorSpaceOf(source);
    const bool lab = space == ColorSpace_CMYK;
    if (lab && !state.valid) {
        state.labSource = PixelPlane(ChannelSet(kLabChannels), kTypeF32, source.size());
        // The state stays invalid after a failed copy, so the next call tries again.
        if (!convertColorModel(state.labSource, source, source.rect(), IPoint(0, 0), "ShadowImage()")) {
            state.labSource = PixelPlane();
            return false;
        }
        state.labPlane = state.labSource;
    }
    const PixelPlane& workSource = lab ? state.labSource : source;
    PixelPlane& workResult = lab ? state.labPlane : result;

    double next = 1.0;
    if (!state.valid) {
        state.lumSum = DataChannel(workSource.size(), kTypeF32);
        state.avg = DataChannel(workSource.size(), kTypeF32);
        if (progress) {
            if (progress->isCancelled())
                return false;
            const std::int64_t pixels = std::int64_t(workSource.width()) * workSource.height();
            Kit::TileGrid reduced(workSource.width(), workSource.height());
            if (pixels > 262144) {
                const double s = std::sqrt(262144.0 / double(pixels));
                reduced = Kit::TileGrid(int(s * workSource.width()), int(s * workSource.height()));
            }
            beginPhase(progress, 0.7,
                       std::int32_t(state.lumSum.tileCount() + state.avg.tileCount() + reduced.tileCount() +
                                    workSource.channelCount()));
            next = 0.3;
        }
        if (!calc_stat(workSource, state, progress) || cancelled(progress))
            return false;
        if (!calc_rect_sum_lum(workSource, state.lumSum, progress) || cancelled(progress))
            return false;
        if (!calc_avg(state.avg, state.lumSum, opts.radius, progress) || cancelled(progress))
            return false;
        state.radius = float(opts.radius);
        state.valid = true;
    } else if (state.radius != float(opts.radius)) {
        beginPhase(progress, 0.3, std::int32_t(state.avg.tileCount()));
        next = 0.7;
        if (!calc_avg(state.avg, state.lumSum, opts.radius, progress) || cancelled(progress))
            return false;
        state.radius = float(opts.radius);
    }

    if (autocontrastOnly) {
        beginPhase(progress, next, std::int32_t(tilesTouched(area)));
        copyRect(workResult, workSource, area);
        do_clip(workResult, area, progress, state.bottom, state.top);
        if (cancelled(progress))
            return false;
        if (lab && !convertBack(result, state.labPlane, area))
            return false;
        qWarning("autocontrast only\n");
        return true;
    }

    bool custom = false;
    for (int i = 1; i < ShadowOptions::kColors; ++i)
        if (opts.amounts[i].nShadowAmount != opts.amounts[0].nShadowAmount ||
            opts.amounts[i].nLightAmount != opts.amounts[0].nLightAmount)
            custom = true;
    if (!custom)
        qWarning("ShadowImage(): equal params\n");

    beginPhase(progress, next, std::int32_t(2 * tilesTouched(area)));
    SL_Param params[HueCount];
    for (int i = 0; i < HueCount; ++i) {
        params[i].nShadowAmount = float(double(opts.amounts[i].nShadowAmount) / 100.0);
        params[i].nLightAmount = float(double(opts.amounts[i].nLightAmount) / 100.0);
    }

    copyRect(workResult, workSource, area);
    // The layout is asked only when the GPU is not ruled out: CPU-only
    // callers (preset thumbnails) never create it.
    if (!cpuOnly && GPGPU::OpenCLlayout::instance().UseGpu()) {
        ShadowGPUFilter gpu;
        if (!gpu.process(workResult, state.avg, area, params, custom, !stretchIsFlat(workResult, state), progress,
                         state.bottom, state.top))
            return false;
    } else {
        if (!SL_process_plain(workResult, state.avg, area, params, custom, progress) || cancelled(progress))
            return false;
        do_clip(workResult, area, progress, state.bottom, state.top);
    }
    if (cancelled(progress))
        return false;
    if (lab && !convertBack(result, state.labPlane, area))
        return false;
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
