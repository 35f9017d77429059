#pragma once
// The render functions of the preset panels' previews: each processes the
// filter's source thumbnail with the preset of a job through one mode's core
// and answers the job with the rendered preview. A panel maps its jobs
// through a copy of the function on Qt's global thread pool, several at
// once; every call works on planes of its own and only reads the function's
// fields, whose planes share their tiles read-only.
//
// A job comes back without an image when the source thumbnail is empty, when
// the panel's progress record asks to cancel, when the core fails, or when it
// throws (one warning line): a failed preview is simply not shown.

#include "ui/presets/CalcItem.h"

#include "filters/WorkingStates.h"

#include "cmm/Profile.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QImage>

namespace Zelvo {
namespace Document {
namespace Filters {

// The frame shared by the three modes; a member supplies its core.
class CalcItemRender {
public:
    // thumbnail: the source thumbnail (toArgb32Image); progress: the
    // panel's record, may be null; screenProfile: the profile the previews
    // are converted into, null for none.
    CalcItemRender(const QImage& thumbnail, DataStorage::ProgressData* progress,
                   const CMM::cProfile::ptr_t& screenProfile);

    const QImage& thumbnail() const { return m_thumbnail; }

protected:
    // The job rendered through the core of the mode (runPresetCore, fresh
    // working states, the GPU allowed).
    CalcItem render(const CalcItem& job, int mode) const;

private:
    QImage m_thumbnail;
    DataStorage::PixelPlane m_plane;
    DataStorage::ProgressData* m_progress;
    CMM::cProfile::ptr_t m_screenProfile;
};

// Mode 1, detail enhancement.
class CalcItemFn : public CalcItemRender {
public:
    using CalcItemRender::CalcItemRender;
    CalcItem operator()(const CalcItem& job) const;
};

// Mode 2, prepress; a fresh working state per call.
class CalcItemFnFastVxl : public CalcItemRender {
public:
    using CalcItemRender::CalcItemRender;
    CalcItem operator()(const CalcItem& job) const;
};

// Mode 3, tone correction; a fresh working state per call.
class CalcItemFnShadow : public CalcItemRender {
public:
    using CalcItemRender::CalcItemRender;
    CalcItem operator()(const CalcItem& job) const;
};

// The cores as the previews run them, on a whole plane: the work of one
// preset of a mode (1 to 3) from source into destination, which starts as a
// plane sharing the source. False for another mode and when the core fails.
// The states are those of the caller for this source (may be null for a
// fresh one); forceCpu keeps the prepress and tone cores off the GPU.
bool runPresetCore(int mode, const XmlTools::OptionSet& preset, const DataStorage::PixelPlane& source,
                   DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress,
                   FastVxlState* fastState, ShadowState* shadowState, bool forceCpu);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
