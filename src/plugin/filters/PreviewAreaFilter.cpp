/*
 * Runs a mode's core over the connected image in jobs and shows the outcome in the window's before
 * and after views. The starters on the GUI side store the wanted rectangle, set m_jobKind and
 * start the job; DoWork computes on the work thread and reports through SignalFromWorkThread,
 * which shows the result and sets the kind back to kNoJob. Rectangles, preview plane and changed
 * region pass between the threads under m_jobMutex. Tile records tell which parts of m_resultPlane
 * fit the current options, and m_resultComplete tells whether the whole plane does. A workspace
 * has to be connected before the views have anything to show.
 */
#include "plugin/filters/PreviewAreaFilter.h"

#include "plugin/filters/FilterFrameParts.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "app/WebLinks.h"
#include "GPGPU/OCLlayout.h"
#include "document/DocumentData.h"
#include "document/UndoRedo.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/ToolPalette.h"
#include "ui/widgets/ZelvoParam.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QMetaClassInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace, which is
// why this stands outside Zelvo.
static void registerPreviewAreaResources() {
    Q_INIT_RESOURCE(zelvofilters);
}

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Half away from zero, then cut.
int roundEdge(double v) { return int(v < 0.0 ? v - 0.5 : v + 0.5); }

// One factor is widened before multiplying: 100000 by 100000 pixels are 10000000000, more than 32
// bits hold.
std::int64_t area(const IRect& r) { return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height(); }

// Keys of a mode's settings group.
const char* const kPreviewSizeKey = "Option/PreviewSize";
const char* const kScreenPresetKey = "userScreenPreset";

// The ids of a format, in order.
std::vector<DataStorage::ChannelId> formatIds(const DataStorage::PixelPlane& plane, DataStorage::ChannelSet mask) {
    std::vector<DataStorage::ChannelId> ids;
    for (DataStorage::ChannelId id : plane.channelMask(mask))
        ids.push_back(id);
    return ids;
}

} // namespace

PreviewAreaFilter::PreviewAreaFilter(int previewSize, const char* toolsContext)
    : ThreadFilterUI(1), m_previewTool(1, nullptr), m_previewSize(previewSize) {
    // A local static is initialised once per process, so the first filter constructed registers
    // the resources, before the icon below is looked up.
    static const bool registered = (registerPreviewAreaResources(), true);
    (void)registered;

    ToolRecord preview;
    preview.owner = &m_previewTool;
    preview.action = new QAction(Style::iconByPrefix(QStringLiteral("tools/ns_preview"), QSize()), QString(), this);
    preview.action->setCheckable(true);
    // Starts checked, so the first switchToPreview takes the tool directly instead of triggering
    // the action.
    preview.action->setChecked(true);
    preview.action->setData(kPreviewToolId);
    // The macro marks the text for translation and leaves it as it is; RetranslateToolActions
    // below puts the texts on the actions, so it has to follow the adding of all tools.
    preview.text = QT_TRANSLATE_NOOP("FastVxlTools", "Preview");
    preview.hint = QT_TRANSLATE_NOOP("FastVxlTools", "btnPreview_HINT");
    preview.ownContext = true;
    preview.id = kPreviewToolId;
    m_tools.push_back(preview);
    AddHandZoomTools(kHandToolId, kZoomToolId, toolsContext, this);
    RetranslateToolActions();

    connect(&m_previewTool, &DataView::PreviewRectTool::effectRectChanged, this,
            &PreviewAreaFilter::my_effectRectChanged);
    // SignalFromWorkThread updates the display through this pointer.
    m_activePostFilter = &m_postFilter;
}

PreviewAreaFilter::~PreviewAreaFilter() {
    // A running job writes the planes of this object, so it has to end before they are destroyed.
    if (IsBusy())
        CancelEval();
    m_postFilter.reset();
}

// ---------------------------------------------------------------- layer check

QString PreviewAreaFilter::GetUnavailableReason(WorkSpace* workSpace) const {
    if (!workSpace)
        return ThreadFilterUI::GetUnavailableReason(nullptr);
    // Without a document there is no layer to object to, so no reason is given; the slots that
    // start jobs test for the document themselves.
    if (!workSpace->HasDocument())
        return QString();
    return FrameParts::targetLayerReason(*workSpace, WorkSpaceFilter::GetUnavailableReason(workSpace));
}

void PreviewAreaFilter::endJobAndPanel() {
    // Suits a derived destructor: there the overrides that a job calls, such as runCore, still
    // exist, while in ~PreviewAreaFilter they are already gone. The panel goes after the job has
    // been stopped.
    if (IsBusy())
        CancelEval();
    Stop();
    FrameParts::dropUnparentedPanel(m_optionsWidget);
}

bool PreviewAreaFilter::hasDocument() const {
    const WorkSpace* ws = GetWorkSpace();
    return ws && ws->HasDocument();
}

std::uint32_t PreviewAreaFilter::targetLayerId() const { return FrameParts::singleSelectedLayer(GetWorkSpace()); }

bool PreviewAreaFilter::compositeHasLevel() const { return m_composite && m_composite->levels() > 0; }

JobTileGrid PreviewAreaFilter::tileGrid() const {
    if (m_sourcePyramid.levels() == 0)
        return JobTileGrid();
    return JobTileGrid(m_sourcePyramid.size().width(), m_sourcePyramid.size().height());
}

Zelvo::Detail::RectRegion PreviewAreaFilter::changedRegion() const {
    // Hands out a copy taken under the lock, so the caller can walk through it while the work
    // thread adds to the member.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_changedRegion;
}

DataStorage::PixelPlane PreviewAreaFilter::previewPlane() const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_previewPlane;
}

// ---------------------------------------------------------------- connection

void PreviewAreaFilter::OnConnectWorkSpace() {
    ThreadFilterUI::OnConnectWorkSpace();
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !ws->HasDocument())
        return;
    m_groupId = FrameParts::openSession(*ws, *this, isolationGroupName(), kTransactionFlags);

    m_composite = &ws->GetCompositePyramid(2);
    // Jobs read m_sourcePyramid and write m_resultPlane, and the post filter is given that plane
    // together with m_displayPyramid. All three start from the composite, so an area not yet
    // computed shows the unfiltered image.
    m_sourcePyramid = *m_composite;
    m_displayPyramid = *m_composite;
    m_resultPlane = m_composite->levels() > 0 ? DataStorage::PixelPlane(m_composite->level(0))
                                              : DataStorage::PixelPlane();
    // The window code takes these pointers being null as the sign that no image is connected;
    // OnDisconnectWorkSpace sets them back.
    m_source = &m_sourcePyramid;
    m_result = &m_resultPlane;
    m_display = &m_displayPyramid;
    resetState();
    // A whole-image record left from an earlier connection would pass for
    // a complete result of this one: it starts zero with the tiles.
    resetRecords(tileGrid().count());
    m_resultComplete = false;
    m_resultApplied = false;
    resetResultOptions();
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_previewRect = IRect();
        m_viewRect = IRect();
        m_changedRegion.clear();
    }
    // The post filter gets the addresses of members, so OnDisconnectWorkSpace resets it before it
    // empties them.
    m_postFilter.setSource(&m_resultPlane, &m_displayPyramid);
    SetEvalActive(true);
    // Places the rectangle without computing: the first preview is started by OnAttachImageWindow.
    if (m_sourcePyramid.levels() > 0)
        placePreviewRect(true, false);

    if (m_resultPlane.width() > 0 && m_resultPlane.height() > 0) {
        const QImage thumbnail = toArgb32Image(m_resultPlane, 450);
        // Set before restartRender, so the panel draws its preset samples from this image's
        // thumbnail.
        setPreviewRenderFunction(thumbnail);
        if (PresetsPanelUI* panel = presetsPanel())
            panel->restartRender(thumbnail.size());
    }
}

void PreviewAreaFilter::OnDisconnectWorkSpace() {
    // The order matters. The job reads the pyramids emptied below, so it stops first; closeSession
    // needs the workspace, so it comes before the base class's disconnection.
    stopIfBusy();
    FrameParts::closeSession(GetWorkSpace(), m_groupId);
    m_postFilter.reset();
    m_sourcePyramid = DataStorage::DataPyramid();
    m_resultPlane = DataStorage::PixelPlane();
    m_displayPyramid = DataStorage::DataPyramid();
    m_source = nullptr;
    m_result = nullptr;
    m_display = nullptr;
    m_composite = nullptr;
    resetState();
    ThreadFilterUI::OnDisconnectWorkSpace();
}

// ---------------------------------------------------------------- image window

void PreviewAreaFilter::connectSources(GPU::FastViewport* viewport) {
    if (!viewport)
        return;
    for (DataStorage::DataPyramid* pyramid : {m_source, m_display}) {
        // A pyramid already connected is passed over, so this may be called again for the same
        // viewport.
        if (!pyramid || viewport->IsConnected(pyramid))
            continue;
        const QSize s = pyramid->size();
        viewport->ConnectDataSource(pyramid, GPU::DRect(0.0, 0.0, double(s.width()), double(s.height())), 0, true,
                                    1.0);
    }
}

void PreviewAreaFilter::disconnectSources(GPU::FastViewport* viewport) {
    if (!viewport)
        return;
    for (DataStorage::DataPyramid* pyramid : {m_source, m_display})
        if (pyramid && viewport->IsConnected(pyramid))
            viewport->DisconnectDataSource(pyramid);
}

void PreviewAreaFilter::OnAttachImageWindow() {
    ThreadFilterUI::OnAttachImageWindow();
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    // Tab switching, single view and tool are noted before the lines below change them;
    // OnDetachImageWindow puts them back.
    m_savedTabSwitch = window->IsTabSwitchOnPress();
    m_splitWasSingle = window->GetSplitMode() == 0;
    m_savedTool = window->GetTool();
    window->SetTool(nullptr);
    // Switching tabs on a press makes sense once the other tab holds a complete result.
    window->SetTabSwitchOnPress(m_resultComplete);
    // A single view becomes tabbed (mode 1). A window already split keeps its mode, and detaching
    // then leaves it as it is.
    if (m_splitWasSingle)
        window->SetSplitMode(1, window->GetSplitDirection());
    if (window->GetSplitTabbedIndex() != 1)
        window->SetSplitTabbedIndex(1, true);
    // The slave viewport shows the source and the master the filtered image, which is why
    // OnViewAreaChanged asks the master for the visible area.
    if (compositeHasLevel()) {
        auto connectOne = [](GPU::FastViewport* viewport, DataStorage::DataPyramid* pyramid) {
            if (!viewport || !pyramid)
                return;
            if (!viewport->IsConnected(pyramid)) {
                const QSize s = pyramid->size();
                viewport->ConnectDataSource(pyramid, GPU::DRect(0.0, 0.0, double(s.width()), double(s.height())),
                                            0, true, 1.0);
            }
            viewport->ShowDataSource(pyramid, true, true);
        };
        connectOne(window->GetSlaveViewport(), m_source);
        connectOne(window->GetMasterViewport(), m_display);
        // Both starts are queued, so the attaching is finished when they run. A tabbed window
        // needs the preview rectangle alone; a split one gets an initial preview that is followed
        // by a visible-area job.
        if (window->GetSplitMode() == 1)
            post(SLOT(switchToPreview()));
        else
            post(SLOT(initPreviewState()));
    }
    if (PresetsPanelUI* panel = presetsPanel())
        panel->setPreviewView(window);
}

void PreviewAreaFilter::OnDetachImageWindow() {
    // Rendering stops before the panel loses the window it draws for.
    if (PresetsPanelUI* panel = presetsPanel()) {
        panel->cancelRender();
        panel->setPreviewView(nullptr);
    }
    if (DataView::ImageWindow* window = GetImageWindow()) {
        window->SetTool(nullptr);
        window->SetTabSwitchOnPress(m_savedTabSwitch);
        if (m_splitWasSingle)
            window->SetSplitMode(0, window->GetSplitDirection());
        GPU::FastViewport* master = window->GetMasterViewport();
        GPU::FastViewport* slave = window->GetSlaveViewport();
        // The composite is shown before the filter's own pyramids are disconnected, so the master
        // is not left showing a source that has gone.
        if (compositeHasLevel() && master)
            master->ShowDataSource(m_composite, true, true);
        if (slave && m_source && slave->IsConnected(m_source))
            slave->DisconnectDataSource(m_source);
        if (master && m_display && master->IsConnected(m_display))
            master->DisconnectDataSource(m_display);
        DataView::AbstractTool* saved = m_savedTool;
        m_savedTool = nullptr;
        window->SetTool(saved);
    }
    m_savedTool = nullptr;
    ThreadFilterUI::OnDetachImageWindow();
}

void PreviewAreaFilter::OnSetViewport(QWidget* viewport) {
    ThreadFilterUI::OnSetViewport(viewport);
    GPU::FastViewport* own = GetViewport();
    if (!own || !compositeHasLevel())
        return;
    connectSources(own);
    DataView::ImageWindow* window = GetImageWindow();
    // True in side-by-side modes and without a window; in tabbed mode it depends on the tab, where
    // 1 is before and 0 is after.
    const bool before = !window || window->GetSplitMode() != 1 || window->GetSplitTabbedIndex() == 1;
    own->ShowDataSource(before ? m_source : m_display, true, true);
}

void PreviewAreaFilter::OnClearViewport() {
    if (GPU::FastViewport* own = GetViewport()) {
        if (m_composite)
            own->ShowDataSource(m_composite, true, true);
        disconnectSources(own);
    }
    ThreadFilterUI::OnClearViewport();
}

void PreviewAreaFilter::OnSplitModeChanged(int mode) {
    // Mode 0 is the single view, where there is no pair of views to arrange.
    if (mode == 0)
        return;
    DataView::ImageWindow* window = GetImageWindow();
    GPU::FastViewport* own = GetViewport();
    if (own && m_source && m_display) {
        const bool after = mode == 1 && window && window->GetSplitTabbedIndex() != 1;
        own->ShowDataSource(after ? m_display : m_source, true, true);
    }
    refreshPreviewAction();
    // The preview rectangle belongs to tabbed mode; the other modes compute the visible area
    // instead.
    m_previewTool.SetEnabled(mode == 1, false);
    if (mode != 1) {
        post(SLOT(OnViewAreaChanged()));
        return;
    }
    QAction* action = previewAction();
    // Takes the tool again for the window and renders its rectangle. If the user has chosen
    // another tool, that one stays.
    if (action && action->isChecked()) {
        handleToolTriggered(action);
        OnCalcPreview();
    }
}

void PreviewAreaFilter::OnSplitTabbedIndexChanged(int index) {
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || window->GetSplitMode() != 1)
        return;
    refreshPreviewAction();
    if (GPU::FastViewport* own = GetViewport()) {
        if (m_source && m_display)
            own->ShowDataSource(index == 1 ? m_source : m_display, true, true);
    }
    // Opening the result tab asks for the full result, unless it is complete or being computed.
    // The controls are read first, as the comparison needs their present values; equal options
    // start nothing.
    if (index == 0 && hasDocument() && !m_resultComplete && m_jobKind.load() != kFullResult) {
        readControls();
        if (currentDiffersFromResult())
            post(SLOT(OnCalcResult()));
    }
}

void PreviewAreaFilter::OnDeferredViewUpdate() {
    DataView::ImageWindow* window = GetImageWindow();
    // A full job already covers each visible area, so it is not stopped for a smaller one.
    if (m_jobKind.load() != kFullResult && window && window->GetSplitMode() >= 2)
        post(SLOT(OnViewAreaChanged()));
}

void PreviewAreaFilter::OnWorkSpaceChanged(std::uint32_t) {}

// ---------------------------------------------------------------- tools

QWidget* PreviewAreaFilter::GetToolsWidget() {
    // Made on the first call and kept, so the signal is connected once.
    if (!m_toolPalette) {
        GUI::ToolPalette* palette = CreateToolPalette("ToolPalette");
        m_toolPalette = palette;
        m_paletteWidget = palette;
        connect(palette, SIGNAL(actionTriggered(QAction*)), this, SLOT(OnToolPaletteTriggered(QAction*)));
    }
    return m_toolPalette;
}

void PreviewAreaFilter::refreshPreviewAction() {
    QAction* action = previewAction();
    if (!action)
        return;
    DataView::ImageWindow* window = GetImageWindow();
    // The preview rectangle can be used on the before tab (index 1) of tabbed mode and nowhere
    // else.
    action->setEnabled(window && window->GetSplitMode() == 1 && window->GetSplitTabbedIndex() == 1);
}

void PreviewAreaFilter::handleToolTriggered(QAction* action) {
    if (!action || !action->isCheckable())
        return;
    // The tool is changed while no job runs. Clicks and keys are held back during the wait, so
    // they cannot start anything in between.
    WaitIdle(QEventLoop::ExcludeUserInputEvents);
    FrameParts::takeTool(*this, GetImageWindow(), action);
}

void PreviewAreaFilter::OnToolPaletteTriggered(QAction* action) { handleToolTriggered(action); }

// ---------------------------------------------------------------- preview rectangle

void PreviewAreaFilter::placePreviewRect(bool centred, bool recalc) {
    if (m_sourcePyramid.levels() == 0)
        return;
    const int W = m_sourcePyramid.size().width();
    const int H = m_sourcePyramid.size().height();
    // The size is cut to the image: 300 in an image of 1000 by 200 gives 300 by 200, centred at
    // left 350 and top 0.
    const int w = std::min(m_previewSize, W);
    const int h = std::min(m_previewSize, H);
    IRect rect;
    if (centred) {
        rect = IRect::fromSize((W - w) / 2, (H - h) / 2, w, h);
    } else {
        const IRect current = m_previewTool.GetEffectRect();
        if (current.isEmpty()) {
            rect = IRect(0, 0, w, h);
        } else {
            // A new size keeps the middle: a rectangle from 100 to 400 has its middle at 250, so
            // with size 200 it runs from 150 to 350.
            rect = IRect::fromSize((current.left + current.right) / 2 - w / 2,
                                   (current.top + current.bottom) / 2 - h / 2, w, h);
            // Shifted back inside without changing its size. As w is at most W, the later shift
            // from the right edge cannot push the left one below 0: with W 1000, 850 to 1150
            // becomes 700 to 1000.
            if (rect.left < 0)
                rect = rect.translated(-rect.left, 0);
            if (rect.top < 0)
                rect = rect.translated(0, -rect.top);
            if (rect.right >= W)
                rect = rect.translated(W - rect.right, 0);
            if (rect.bottom >= H)
                rect = rect.translated(0, H - rect.bottom);
        }
    }
    // The tool does not echo a rectangle it is given: it is stored here, so
    // the next preview renders what the tool shows.
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_previewRect = rect;
    }
    m_previewTool.SetEffectRect(rect, true);
    DataView::ImageWindow* window = GetImageWindow();
    // With another tool in use the rectangle just waits; OnCalcPreview reads it from the tool when
    // a preview is next asked for.
    if (recalc && window && window->GetTool() == &m_previewTool && m_previewTool.IsEnabled())
        OnCalcPreview();
}

void PreviewAreaFilter::my_effectRectChanged(const QRect& r) {
    if (!hasDocument() || !GetImageWindow())
        return;
    stopIfBusy();
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        // QRect's right and bottom are the last pixels inside, while IRect's lie one past them: a
        // QRect at 10 with width 300 has right 309, which becomes 310.
        m_previewRect = IRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    startJob(kPreview);
}

// ---------------------------------------------------------------- starters

void PreviewAreaFilter::CancelEval() {
    ThreadFilterUI::CancelEval();
    const std::uint32_t kind = m_jobKind.load();
    // Once its start is reported, a job's closing report clears the kind. The rest of this method
    // is for a job cancelled before that report, which would otherwise leave m_jobKind set.
    if (kind == kNoJob || m_jobReported || IsBusy())
        return;
    m_jobKind = kNoJob;
    if (kind == kFullResult) {
        // The after tab was waiting for this result, so the window goes back to the before tab.
        if (DataView::ImageWindow* window = GetImageWindow())
            window->SetSplitTabbedIndex(1, true);
    }
    if (!IsActive())
        SetEvalActive(true);
}

void PreviewAreaFilter::post(const char* slot) { queueStart(slot); }

void PreviewAreaFilter::stopIfBusy() {
    if (IsBusy())
        CancelEval();
}

void PreviewAreaFilter::startJob(std::uint32_t kind) {
    SetEvalActive(true);
    // HasWork and DoWork read the kind, so it is set before ApplyLocked. Callers store their
    // rectangle before calling, for the same reason.
    m_jobKind = kind;
    ApplyLocked(nullptr);
}

void PreviewAreaFilter::initPreviewState() {
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetSplitTabbedIndex(1, true);
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_previewRect = m_previewTool.GetEffectRect();
    }
    // This kind differs from kPreview in what follows: after a success SignalFromWorkThread queues
    // the visible-area job.
    startJob(kInitialPreview);
}

void PreviewAreaFilter::OnCalcPreview() {
    // The method ends here when the start is held back because a cancel is still under way.
    if (!hasDocument() || !GetImageWindow() || holdStartWhileCancelling(SLOT(OnCalcPreview())))
        return;
    stopIfBusy();
    // A start held for this slot is dropped, since this call does its work; otherwise the same
    // preview would be computed twice.
    dropHeldStart(SLOT(OnCalcPreview()));
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_previewRect = m_previewTool.GetEffectRect();
    }
    startJob(kPreview);
}

void PreviewAreaFilter::OnViewAreaChanged() {
    if (!hasDocument() || holdStartWhileCancelling(SLOT(OnViewAreaChanged())))
        return;
    DataView::ImageWindow* window = GetImageWindow();
    GPU::FastViewport* master = window ? window->GetMasterViewport() : nullptr;
    if (!master)
        return;
    // Edges are rounded to whole pixels: 10.4 to 99.5 becomes 10 to 100, and -0.6 becomes -1.
    // Parts outside the image are cut off in calcVisibleArea.
    const GPU::DRect visible = master->GetVisibleImageRect(m_display, true);
    const IRect rounded(roundEdge(visible.left), roundEdge(visible.top), roundEdge(visible.right),
                        roundEdge(visible.bottom));
    if (rounded.right <= rounded.left || rounded.bottom <= rounded.top)
        return;
    // A visible-area job already running over this area with the current
    // options computes what is asked: stopped, the tile in hand would be
    // thrown away and computed again (the window's deferred update asks
    // again for the area that a split change has just asked for).
    if (IsBusy() && m_jobKind.load() == kVisibleArea && !progress.isCancelled() && jobOptionsAreCurrent()) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        if (m_viewRect == rounded)
            return;
    }
    stopIfBusy();
    dropHeldStart(SLOT(OnViewAreaChanged()));
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_viewRect = rounded;
    }
    startJob(kVisibleArea);
}

void PreviewAreaFilter::OnCalcResult() {
    if (holdStartWhileCancelling(SLOT(OnCalcResult())))
        return;
    // Read before the document is tested, so the options follow the controls even when nothing can
    // be computed.
    readControls();
    if (!hasDocument())
        return;
    stopIfBusy();
    dropHeldStart(SLOT(OnCalcResult()));
    startJob(kFullResult);
}

void PreviewAreaFilter::switchToPreview() {
    DataView::ImageWindow* window = GetImageWindow();
    if (window)
        window->SetSplitTabbedIndex(1, true);
    refreshPreviewAction();
    // The old preview shows earlier options, so it is removed until the new one arrives.
    m_previewTool.SetPreviewImage(DataStorage::PixelPlane());
    m_previewTool.SetEnabled(true, false);
    if (QAction* action = previewAction()) {
        // trigger() flips a checkable action, so on a checked one it would switch the tool off.
        // That case goes straight to the handler, while an unchecked action is triggered and
        // becomes checked.
        if (action->isChecked())
            handleToolTriggered(action);
        else
            action->trigger();
    }
    OnCalcPreview();
}

void PreviewAreaFilter::OnFilterValueChanged() {
    readControls();
    if (PresetsPanelUI* panel = presetsPanel())
        panel->setModified();
    // Cleared before any start, so the after tab counts as outdated until a job completes the
    // whole image again.
    m_resultComplete = false;
    if (!hasDocument())
        return;
    DataView::ImageWindow* window = GetImageWindow();
    if (window)
        window->SetTabSwitchOnPress(false);
    // Tabbed mode recomputes the small rectangle and leaves the full image for later; a split
    // window shows the result beside the source, so its visible part is computed.
    if (window && window->GetSplitMode() == 1)
        switchToPreview();
    else
        OnViewAreaChanged();
}

void PreviewAreaFilter::OnOptionValueChanged() {
    ZelvoParam* row = previewSizeRow();
    if (!row)
        return;
    m_previewSize = row->value();
    // Called directly and not by the row's signal, the method takes over the size and leaves the
    // rectangle where it is.
    if (sender() == row)
        placePreviewRect(false, true);
}

// ---------------------------------------------------------------- the job

bool PreviewAreaFilter::HasWork() { return m_jobKind.load() != kNoJob; }

void PreviewAreaFilter::DoWork() {
    const std::uint32_t kind = m_jobKind.load();
    if (kind == kNoJob)
        return;
    // The work loop has reset the record: a reset here would clear a cancel
    // raised since.
    report(kCodeStarted);
    // Taken once per job, so all its tiles are computed with the same options even if the controls
    // change meanwhile.
    takeJobOptions();
    bool ok = false;
    try {
        switch (kind) {
        case kInitialPreview:
        case kPreview: {
            // The job works on its own plane object and stores it after a success, so a failed
            // preview leaves the last good one in place.
            DataStorage::PixelPlane plane = previewPlane();
            ok = calcPreview(plane);
            if (ok) {
                std::lock_guard<std::mutex> lock(m_jobMutex);
                m_previewPlane = plane;
            }
            break;
        }
        case kVisibleArea: {
            IRect rect;
            {
                std::lock_guard<std::mutex> lock(m_jobMutex);
                rect = m_viewRect;
            }
            ok = calcVisibleArea(rect);
            break;
        }
        case kFullResult: ok = calcFullResult(); break;
        default: report(kCodeFailed); return;
        }
    } catch (const std::exception& e) {
        // A source the core cannot handle: the job fails and shows nothing.
        qWarning("%s: the core failed: %s", metaObject()->className(), e.what());
        ok = false;
    }
    // A job switched off while it ran counts as failed even if its core finished.
    report(ok && IsActive() ? kCodeResult : kCodeFailed);
}

bool PreviewAreaFilter::calcPreview(DataStorage::PixelPlane& plane) {
    if (m_sourcePyramid.levels() == 0)
        return false;
    IRect rect;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        rect = m_previewRect;
    }
    const DataStorage::PixelPlane source(m_sourcePyramid.level(0));
    rect = rect.intersected(source.rect());
    if (rect.isEmpty()) {
        qWarning("%s: no preview rectangle inside the image", metaObject()->className());
        return false;
    }
    // The core gets this plane and not m_resultPlane, and no tile is marked, so a preview leaves
    // the tile records true.
    DataStorage::PixelPlane destination(m_resultPlane);
    const DataStorage::ChannelSet mask(kPreviewChannels);
    // The plane is kept while channels and size match: moving a 300 by 300 rectangle reuses it,
    // and resizing the rectangle makes a new one.
    if (formatIds(plane, DataStorage::ChannelSet(DataStorage::PixelPlane::kAllChannels)) != formatIds(source, mask) ||
        plane.size() != QSize(rect.width(), rect.height()))
        plane = DataStorage::PixelPlane(source.pixelFormat(mask), QSize(rect.width(), rect.height()),
                                        m_sourcePyramid.profile());
    if (!runJobCore(rect, source, destination))
        return false;
    for (DataStorage::ChannelId id : plane.channelMask()) {
        const DataStorage::DataChannel* from = destination.channel(id);
        DataStorage::DataChannel* to = plane.channelForWrite(id);
        // The destination uses image coordinates and the preview plane starts at its own corner,
        // so rect is copied to (0, 0).
        if (from && to)
            to->copyFrom(*from, rect, IPoint(0, 0));
    }
    return true;
}

bool PreviewAreaFilter::calcFullResult() {
    if (m_sourcePyramid.levels() == 0)
        return false;
    const DataStorage::PixelPlane source(m_sourcePyramid.level(0));
    const IRect whole = source.rect();
    if (!runJobCore(whole, source, m_resultPlane))
        return false;
    // Marked after the core has succeeded: after a failure the tiles keep their earlier records
    // and count as stale or current as before.
    markAllTiles();
    markWhole();
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_changedRegion.add(whole);
    return true;
}

bool PreviewAreaFilter::calcVisibleArea(const IRect& requested) {
    if (m_sourcePyramid.levels() == 0)
        return false;
    const DataStorage::PixelPlane source(m_sourcePyramid.level(0));
    const JobTileGrid grid = tileGrid();
    auto addChanged = [this](const IRect& r) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_changedRegion.add(r);
    };

    // When the whole image is visible the core runs once over it instead of tile by tile. Tiles
    // that were current already are not added to the changed region.
    if (requested == grid.bounds()) {
        if (!runJobCore(requested, source, m_resultPlane))
            return false;
        // The mode decides what a cancel during the run means: where it stores first, the finished
        // tiles count; otherwise they stay stale and are computed again.
        if (!storeTileBeforeCancelTest() && progress.isCancelled())
            return false;
        for (int ty = 0; ty < grid.rows(); ++ty)
            for (int tx = 0; tx < grid.columns(); ++tx) {
                const int index = grid.number(tx, ty);
                if (!tileStale(index))
                    continue;
                markTile(index);
                addChanged(grid.tileRect(tx, ty));
            }
        markWhole();
        return true;
    }

    const IRect rect = requested.intersected(grid.bounds());
    if (rect.isEmpty()) {
        qWarning("%s: the visible rectangle lies outside the image", metaObject()->className());
        return false;
    }
    // Whole tiles are computed, so the work reaches beyond the visible edges to the borders of the
    // tiles that rect touches.
    const DataStorage::Kit::TileSpan span = grid.spanOf(rect);
    const IRect work = grid.spanRect(span);
    // Counts stale tiles alone, so the progress steps below add up to 1: stale areas of 200 and
    // 100 pixels get shares of 2/3 and 1/3.
    std::int64_t total = 0;
    for (int ty = span.ty0; ty < span.ty1; ++ty)
        for (int tx = span.tx0; tx < span.tx1; ++tx)
            if (tileStale(grid.number(tx, ty)))
                total += area(grid.tileRect(tx, ty).intersected(work));

    // Has to be matched by popStage below, so the loops are left through flags and not by
    // returning from inside them.
    progress.pushStage();
    bool failed = false;
    for (int ty = span.ty0; ty < span.ty1 && !failed; ++ty) {
        bool leave = false;
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const int index = grid.number(tx, ty);
            // Tiles already computed with these options are passed over, so scrolling costs just
            // the newly visible ones.
            if (!tileStale(index))
                continue;
            const IRect tile = grid.tileRect(tx, ty).intersected(work);
            if (total > 0)
                progress.beginStep(double(area(tile)) / double(total));
            if (!runJobCore(tile, source, m_resultPlane)) {
                failed = true;
                break;
            }
            // Where the mode stores first, a cancel seen after a finished tile still keeps that
            // tile and stops before the next one.
            if (storeTileBeforeCancelTest()) {
                markTile(index);
                addChanged(tile);
                if (progress.isCancelled()) {
                    leave = true;
                    break;
                }
            } else {
                // Here the cancel is tested first: the tile just computed stays unmarked and a
                // later job computes it again.
                if (progress.isCancelled()) {
                    leave = true;
                    break;
                }
                markTile(index);
                addChanged(tile);
            }
        }
        if (leave)
            break;
    }
    // Reached on each way out of the loops, a failed or cancelled one included, because tiles may
    // have been marked before the stop.
    settleWholeRecord();
    progress.popStage();
    // A cancel returns false, yet the tiles marked so far stay marked and stay in the changed
    // region, from which SignalFromWorkThread shows them.
    return !failed && !progress.isCancelled();
}

void PreviewAreaFilter::report(int code) {
    EmitToGUI(code, nullptr);
    // The acquire load pairs with the release in HandBack, so what the GUI side wrote during the
    // report is visible to the job when it goes on.
    m_handBack.load(std::memory_order_acquire);
}

void PreviewAreaFilter::SignalFromWorkThread(int code, const void*) {
    // Everything here, the call's own reading of its arguments on the work
    // thread's stack included, comes before the job goes on.
    struct HandBack {
        std::atomic<std::uint64_t>& counter;
        // A destructor makes the count rise on each return of the method, the early ones included.
        ~HandBack() { counter.fetch_add(1, std::memory_order_release); }
    } handBack{m_handBack};
    const std::uint32_t k = m_jobKind.load();
    const std::uint32_t busy = k == kFullResult ? kBusyResult : kBusyPreview;
    DataView::ImageWindow* window = GetImageWindow();
    WorkSpace* ws = GetWorkSpace();
    if (code == kCodeStarted) {
        cancelIfSwitchedOff();
        if (window) {
            window->SetProgressWidget(m_progressBar, kProgressDelayMs);
            // A full job can be long, so it alone offers a cancel button; the window's tool is
            // also taken away until its end.
            if (m_progressBar)
                m_progressBar->SetButtonMode(k == kFullResult ? EvalProgressBar::kCancelButton
                                                              : EvalProgressBar::kNoButton);
            if (k == kFullResult)
                window->SetTool(nullptr);
        }
        if (k == kVisibleArea || k == kFullResult) {
            // These two kinds collect the tiles they change, so the region starts empty and ends
            // up holding this job's areas alone.
            std::lock_guard<std::mutex> lock(m_jobMutex);
            m_changedRegion.clear();
        }
        if (ws)
            ws->PushBusyState(true, busy);
        // Tells CancelEval that a closing report will follow and clear the kind.
        m_jobReported = true;
        return;
    }
    if (code != kCodeResult && code != kCodeFailed)
        return;
    if (code == kCodeResult && (k == kInitialPreview || k == kPreview)) {
        m_previewTool.SetPreviewImage(previewPlane());
        if (k == kInitialPreview)
            post(SLOT(OnViewAreaChanged()));
    }
    if (k == kVisibleArea || k == kFullResult) {
        const Zelvo::Detail::RectRegion changed = changedRegion();
        if (!changed.isEmpty()) {
            // Done for failed jobs as well: the tiles finished before a stop are valid and are
            // shown.
            m_activePostFilter->updateRegion(changed.members());
            // A stopped full job is no complete result, even when its core
            // finished just before the stop.
            if ((k == kFullResult && code == kCodeResult) || (k == kVisibleArea && wholeIsCurrent())) {
                // Remembers which options the complete result was made with;
                // currentDiffersFromResult is what OnSplitTabbedIndexChanged later asks.
                takeResultOptions();
                m_resultComplete = true;
                if (window)
                    window->SetTabSwitchOnPress(true);
                refreshPreviewAction();
            }
            m_resultApplied = false;
        }
    }
    if (window) {
        window->SetProgressWidget(nullptr, 0);
        // Gives back the tool that the start of a full job took away.
        if (k == kFullResult)
            window->SetTool(&m_previewTool);
    }
    if (ws)
        ws->PushBusyState(false, busy);
    if (window) {
        // A finished full job opens the after tab and a failed one returns to the before tab. A
        // visible-area job opens the after tab when the whole image has become complete.
        if (k == kFullResult)
            window->SetSplitTabbedIndex(code == kCodeFailed ? 1 : 0, true);
        else if (k == kVisibleArea)
            window->SetSplitTabbedIndex(m_resultComplete ? 0 : 1, true);
    }
    // Cleared after the last use of the busy state and tabs, and before the restart below, which
    // therefore uses the local k.
    m_jobKind = kNoJob;
    m_jobReported = false;
    if (!IsActive())
        SetEvalActive(true);
    refreshPreviewAction();
    // With the retry flag set, the same kind of job is queued again through its slot, so it reads
    // rectangle and options anew.
    if (GPGPU::OpenCLlayout::instance().TakeRetryFlag()) {
        switch (k) {
        case kInitialPreview: post(SLOT(initPreviewState())); break;
        case kPreview: post(SLOT(OnCalcPreview())); break;
        case kVisibleArea: post(SLOT(OnViewAreaChanged())); break;
        case kFullResult: post(SLOT(OnCalcResult())); break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- panel

void PreviewAreaFilter::connectInnerControls(bool on) {
    QAbstractButton* run = runButton();
    QDialogButtonBox* box = buttonBox();
    if (!run || !box)
        return;
    if (on) {
        // setUpSharedControls and setActive can both ask for the connections. UniqueConnection
        // refuses a second one, which would make one click run the slot twice.
        connect(run, &QAbstractButton::clicked, this, &PreviewAreaFilter::OnCalcResult, Qt::UniqueConnection);
        connect(box, &QDialogButtonBox::accepted, this, &PreviewAreaFilter::OnCalcResultAndExit,
                Qt::UniqueConnection);
        connect(box, &QDialogButtonBox::rejected, this, &PreviewAreaFilter::OnExitCanceled, Qt::UniqueConnection);
    } else {
        disconnect(run, &QAbstractButton::clicked, this, &PreviewAreaFilter::OnCalcResult);
        disconnect(box, &QDialogButtonBox::accepted, this, &PreviewAreaFilter::OnCalcResultAndExit);
        disconnect(box, &QDialogButtonBox::rejected, this, &PreviewAreaFilter::OnExitCanceled);
    }
}

void PreviewAreaFilter::setActive(int state) {
    if (state == m_uiMode)
        return;
    // Kept even when no panel exists yet; setUpSharedControls applies it once the panel is built.
    m_uiMode = state;
    if (!m_optionsWidget)
        return;
    if (QWidget* inner = innerControls())
        inner->setVisible(state == 1);
    connectInnerControls(state == 1);
}

// Without a browser the window that shows the panel tells so in its hint
// panels, as Help does.
void PreviewAreaFilter::openProductWebPage() {
    openUrlOrTell(QUrl(productPageUrl()), m_optionsWidget ? m_optionsWidget->window() : nullptr);
}

void PreviewAreaFilter::Retranslate() {
    ThreadFilterUI::Retranslate();
    retranslateForm();
    RetranslateToolActions();
}

// ---------------------------------------------------------------- leaving

void PreviewAreaFilter::OnCalcResultAndExit() {
    // A complete result is kept as it is; otherwise the full job is started and waited for below.
    if (!m_resultComplete)
        OnCalcResult();
    if (m_optionsWidget)
        m_optionsWidget->setEnabled(false);
    // All events are let through, so the job's cancel button still works, while the disabled panel
    // keeps the options from changing during the wait.
    WaitIdle(QEventLoop::AllEvents);
    FrameParts::keepSession(GetWorkSpace(), m_groupId);
}

void PreviewAreaFilter::OnExitAccepted() {
    if (m_optionsWidget)
        m_optionsWidget->setEnabled(false);
    // Unlike OnCalcResultAndExit this starts no job: it waits for a running one and keeps what
    // there is.
    WaitIdle(QEventLoop::AllEvents);
    FrameParts::keepSession(GetWorkSpace(), m_groupId);
}

void PreviewAreaFilter::OnExitCanceled() {
    if (m_optionsWidget)
        m_optionsWidget->setEnabled(false);
    // The result is not wanted, so the job is stopped instead of awaited, before the group it
    // belongs to ends.
    stopIfBusy();
    FrameParts::dropSession(GetWorkSpace(), m_groupId);
}

// ---------------------------------------------------------------- presets

XmlTools::OptionSet PreviewAreaFilter::screenOptionSet() {
    XmlTools::OptionSet set = FrameParts::defaultOptionSet();
    controlsToOptionSet(set);
    FrameParts::nameAfterEditedPreset(set, presetsPanel());
    return set;
}

QList<XmlTools::OptionSet> PreviewAreaFilter::presets() const {
    PresetsPanelUI* panel = presetsPanel();
    return panel ? panel->presets() : QList<XmlTools::OptionSet>();
}

void PreviewAreaFilter::savePresets() {
    qWarning("sPr.0\n");
    // Called for its effect and not for the widget: the form has to exist before there is a panel
    // to ask for.
    GetOptionsWidget();
    PresetsPanelUI* panel = presetsPanel();
    if (panel && FrameParts::saveUserPresets(*panel, presetsGroupName(), screenOptionSet(), metaObject()->className()))
        qWarning("sPr.2\n");
}

void PreviewAreaFilter::loadPresets() {
    qWarning("lPr.0\n");
    GetOptionsWidget();
    PresetsPanelUI* panel = presetsPanel();
    FrameParts::StoredPresets stored;
    if (!panel || !FrameParts::readPresets(*panel, presetsMode(), builtinPresetsFile(), m_optionsWidget,
                                           presetsGroupName(), metaObject()->className(), stored))
        return;
    m_builtinCount = stored.builtinCount;
    // Unlike the mode-1 frame, a negative stored index falls back to the
    // first preset instead of the stored screen set.
    int index = stored.current;
    // The separator cannot be chosen, so its index moves on to the first user preset: with a
    // builtinCount of 9, 8 becomes 9. If no user preset exists, 9 equals the list's size and the
    // next test turns it into 0.
    if (index == m_builtinCount - 1)
        ++index;
    if (index < 0 || index >= stored.list.size())
        index = 0;
    FrameParts::fillPanel(*panel, stored, index);
    // Edited values that were not saved come back from the screen set, marked as modified under
    // their stored name; otherwise the preset itself fills the controls.
    if (stored.changed) {
        optionSetToControls(stored.screen);
        panel->setModified();
        panel->setPresetName(stored.screen.name);
    } else {
        selectPreset(index);
    }
    qWarning("lPr.99\n");
}

void PreviewAreaFilter::selectPreset(int index) {
    PresetsPanelUI* panel = presetsPanel();
    if (!panel)
        return;
    const QList<XmlTools::OptionSet>& list = panel->presets();
    // An index outside the list changes neither panel nor controls.
    if (index < 0 || index >= list.size())
        return;
    panel->setCurrentPreset(index);
    optionSetToControls(list[index]);
}

void PreviewAreaFilter::OnComboPresetsChanged(int index) {
    selectPreset(index);
    // The same restart as after a changed control, but without marking the preset as modified,
    // since the controls now equal it.
    m_resultComplete = false;
    if (!hasDocument())
        return;
    DataView::ImageWindow* window = GetImageWindow();
    if (window && window->GetSplitMode() == 1)
        switchToPreview();
    else
        OnViewAreaChanged();
}

void PreviewAreaFilter::OnSavePresetClicked() {
    XmlTools::OptionSet set = FrameParts::defaultOptionSet();
    controlsToOptionSet(set);
    PresetsPanelUI* panel = presetsPanel();
    // When the panel reports that nothing was saved, the settings are not written either.
    if (panel && panel->savePreset(set))
        savePresets();
}

void PreviewAreaFilter::OnLoadPresetsClicked(const XmlTools::VexlorPresetsDialog& loadDlg) {
    GetOptionsWidget();
    PresetsPanelUI* panel = presetsPanel();
    if (!panel)
        return;
    FrameParts::importPresets(*panel, loadDlg);
    // Selects the last entry of the list after the import. An empty list gives -1, which
    // selectPreset ignores.
    OnComboPresetsChanged(panel->presets().size() - 1);
    panel->startRender();
}

void PreviewAreaFilter::OnSavePresetsClicked() {
    FrameParts::exportUserPresets(presetsMode(), GetFilterName(), m_optionsWidget, presets(), m_builtinCount);
}

// ---------------------------------------------------------------- what the modes do alike

void PreviewAreaFilter::setUpSharedControls(int sizeMin, int sizeMax, int sizeStep) {
    // Must be called after the form is built: the rows, buttons and panel are used here without a
    // test for null.
    ZelvoParam* size = previewSizeRow();
    size->setIntRange(sizeMin, sizeMax);
    size->setSteps(sizeStep);
    {
        // The start value comes from the filter itself, so it must not be announced as a change
        // made by the user.
        const QSignalBlocker blocker(size);
        size->setIntValue(m_previewSize);
    }
    connect(size, QOverload<int>::of(&ZelvoParam::valueChanged), this, &PreviewAreaFilter::OnOptionValueChanged);
    size->hide();

    PresetsPanelUI* panel = presetsPanel();
    connect(panel, &PresetsPanelUI::SavePresetClicked, this, &PreviewAreaFilter::OnSavePresetClicked);
    connect(panel, &PresetsPanelUI::PresetChanged, this, &PreviewAreaFilter::OnComboPresetsChanged);
    panel->setComboStatusTip(FrameParts::presetListTip());

    QAbstractButton* run = runButton();
    run->setCheckable(false);
    Style::setupButton(run, "tools/run", Style::kShapeNone, QSize());
    run->hide();

    QWidget* inner = innerControls();
    inner->setVisible(m_uiMode == 1);
    inner->setEnabled(m_uiMode == 1);
    // In other states the buttons stay unconnected until setActive(1) is called.
    if (m_uiMode == 1)
        connectInnerControls(true);
    retranslateForm();
}

QVariant PreviewAreaFilter::sharedParam(int id) {
    switch (id) {
    case 1: return m_previewSize;
    case 3: return m_resultComplete;
    case 4: return m_resultApplied;
    case 5: {
        QStringList names;
        for (const XmlTools::OptionSet& preset : presets())
            names << preset.name;
        return names;
    }
    case 6: {
        PresetsPanelUI* panel = presetsPanel();
        const int index = panel ? panel->currentPreset() : 0;
        // An index outside the list, such as the -1 of no selection, is given as 0.
        return !panel || index < 0 || index >= panel->presets().size() ? 0 : index;
    }
    // Ids without a case, 2 among them, give an invalid QVariant.
    default: return QVariant();
    }
}

void PreviewAreaFilter::takePreviewSize(int size) {
    m_previewSize = size;
    if (ZelvoParam* row = previewSizeRow()) {
        // Blocked, because the row's signal would reach OnOptionValueChanged and place the
        // rectangle a second time.
        const QSignalBlocker blocker(row);
        row->setIntValue(m_previewSize);
    }
    placePreviewRect(false, true);
}

void PreviewAreaFilter::markPresetModified() {
    if (PresetsPanelUI* panel = presetsPanel())
        panel->setModified();
}

void PreviewAreaFilter::saveScreenPreset(SettingsGroupRW& group, const XmlTools::OptionSet& set) {
    QString text;
    set.toParamString(text);
    group.setValue(QLatin1String(kScreenPresetKey), text);
}

XmlTools::OptionSet PreviewAreaFilter::readScreenPreset(const SettingsGroupRO& group) const {
    // Reading starts from the default set, so a caller gets a named set of the current version to
    // begin with.
    XmlTools::OptionSet set = FrameParts::defaultOptionSet();
    set.fromParamString(group.value(QLatin1String(kScreenPresetKey), QString()).toString());
    return set;
}

void PreviewAreaFilter::showScreenPreset(const QString& name) {
    if (PresetsPanelUI* panel = presetsPanel()) {
        panel->setModified();
        panel->setPresetName(name);
    }
}

void PreviewAreaFilter::saveOptionsText(SettingsGroupRW& group, const char* optionsKey, const QString& text) {
    group.setValue(QLatin1String(optionsKey), text);
    group.setValue(QLatin1String(kPreviewSizeKey), m_previewSize);
    // The presets are written along with the options, so one call stores the mode's whole state.
    savePresets();
}

QString PreviewAreaFilter::storedOptionsText(const SettingsGroupRO& group, const char* optionsKey) const {
    return group.value(QLatin1String(optionsKey), QString()).toString();
}

void PreviewAreaFilter::loadPreviewSize(const SettingsGroupRO& group) {
    // The present size is the default, so settings without this key leave it unchanged.
    m_previewSize = group.value(QLatin1String(kPreviewSizeKey), m_previewSize).toInt();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
