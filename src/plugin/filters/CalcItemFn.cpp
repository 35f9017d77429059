/*
 * Runs one of three filter cores on a small image and hands the outcome back as a picture. The
 * function objects differ only in the mode number they pass to render, which calls runPresetCore
 * with null states; a caller that keeps states between presets passes its own. The constructor
 * converts the thumbnail to a plane once, and each call copies that plane.
 */
#include "plugin/filters/CalcItemFn.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/records/RecordNormalise.h"
#include "filters/shadowVexlor/ShadowImage.h"

#include "pixel/ImageBridge.h"

#include <QtGlobal>

#include <exception>

namespace Zelvo {
namespace Document {
namespace Filters {

bool runPresetCore(int mode, const XmlTools::OptionSet& preset, const DataStorage::PixelPlane& source,
                   DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress,
                   FastVxlState* fastState, ShadowState* shadowState, bool forceCpu) {
    const IRect rect = source.rect();
    switch (mode) {
    case 1: {
        QString errorText;
        // The text stays local, so a caller learns of a failure only through the false result.
        return FastLaplaceCore(source, laplaceParamsFromOptionSet(preset), destination, progress, &errorText);
    }
    case 2: {
        // Used when the caller brings no state; it ends with this call, so nothing carries over to
        // the next preset.
        FastVxlState fresh;
        fresh.reset();
        return FastVxlCore(rect, source, fastVxlParamsFromOptionSet(preset), destination,
                           fastState ? *fastState : fresh, progress, forceCpu);
    }
    case 3: {
        ShadowState fresh;
        QString errorText;
        return ShadowImage(rect, source, shadowOptionsFromOptionSet(preset), destination,
                           shadowState ? *shadowState : fresh, progress, &errorText, forceCpu);
    }
    default:
        return false;
    }
}

CalcItemRender::CalcItemRender(const QImage& thumbnail, DataStorage::ProgressData* progress,
                               const CMM::cProfile::ptr_t& screenProfile)
    : m_thumbnail(thumbnail), m_progress(progress), m_screenProfile(screenProfile) {
    if (!m_thumbnail.isNull())
        DataStorage::fromQImage(m_plane, m_thumbnail, false, false);
}

CalcItem CalcItemRender::render(const CalcItem& job, int mode) const {
    if (m_thumbnail.isNull()) {
        qDebug("CalcItem: skip empty image\n");
        return job;
    }
    // Jobs still waiting when the panel cancels come back here without running a core.
    if (m_progress && m_progress->isCancelled()) {
        qDebug("CalcItem: skip by cancel\n");
        return job;
    }
    qDebug("CalcItem: run filter...\n");
    DataStorage::ProgressStage stage(m_progress);
    try {
        const DataStorage::PixelPlane source(m_plane);
        DataStorage::PixelPlane destination(m_plane);
        if (!runPresetCore(mode, job.preset, source, destination, m_progress, nullptr, nullptr, false))
            return job;
        // Starting from a copy keeps the job's preset with the result, and the job itself stays
        // unchanged when the core fails.
        CalcItem result(job);
        DataStorage::toQImage(result.image, destination, false);
        // The conversion comes last, so the core works on unconverted pixels and only the picture
        // is adapted to the screen.
        if (m_screenProfile)
            DataStorage::convertImageToProfile(result.image, m_screenProfile);
        qDebug("CalcItem: done.\n");
        return result;
    } catch (const std::exception& e) {
        qWarning("CalcItem: no preview of preset %d: %s\n", job.preset.id, e.what());
        return job;
    }
}

CalcItem CalcItemFn::operator()(const CalcItem& job) const {
    return render(job, 1);
}

CalcItem CalcItemFnFastVxl::operator()(const CalcItem& job) const {
    return render(job, 2);
}

CalcItem CalcItemFnShadow::operator()(const CalcItem& job) const {
    return render(job, 3);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
