/*
 * Carries a filter mode from connection to exit: it keeps the image at several reduction levels,
 * runs the mode's core on one of them in a worker thread and shows source and result in the views.
 * Each level holds a source pyramid, a working plane and a result pyramid, and three current
 * pointers select the level in use. A changed control, preset or level leads to calcResult, which
 * records the job; DoWork runs it and SignalFromWorkThread finishes it on the interface side. What
 * both threads touch, such as the job's level, error text and finished rectangles, is guarded by
 * one mutex. Connecting fills the levels and queues the first run, while leaving either keeps or
 * drops the session opened there.
 */
#include "plugin/filters/Vexlor.h"

#include "plugin/filters/FilterFrameParts.h"

#include "ui_VexlorBase.h"

#include "app/ApplicationContext.h"
#include "app/Product.h"
#include "app/Settings.h"
#include "app/WebLinks.h"
#include "GPGPU/OCLlayout.h"
#include "application/ZelvoApplication.h"
#include "document/DocumentData.h"
#include "document/UndoRedo.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/style/Style.h"
#include "ui/widgets/ToolPalette.h"
#include "pixel/Rescale.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <exception>

// Stands outside the namespaces because Q_INIT_RESOURCE declares an external function and would
// not link from inside one.
static void registerFilterResources() {
    Q_INIT_RESOURCE(zelvofilters);
}

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Channels a level is built from: the ids 1 to 16.
constexpr std::uint32_t kLevelChannels = 0x1FFFE;

GPU::DRect levelRect(const DataStorage::DataPyramid& pyramid) {
    const QSize s = pyramid.size();
    return GPU::DRect(0.0, 0.0, double(s.width()), double(s.height()));
}

// The 2:1 reduction of the channels among kLevelChannels of a plane.
DataStorage::PixelPlane halved(const DataStorage::PixelPlane& source) {
    // Odd sizes round up, so the last column and row still have a target: 1001 x 667 becomes 501 x
    // 334, then 251 x 167.
    const QSize size((source.width() + 1) / 2, (source.height() + 1) / 2);
    const DataStorage::ChannelSet channels = source.channelMask(DataStorage::ChannelSet(kLevelChannels));
    DataStorage::PixelPlane out(source.pixelFormat(channels), size, source.profile());
    for (DataStorage::ChannelId id : channels) {
        const DataStorage::DataChannel* from = source.channel(id);
        DataStorage::DataChannel* to = out.channelForWrite(id);
        // A channel missing on either side is skipped, and the others are still reduced.
        if (from && to)
            DataStorage::rescaleMethod1(*to, *from, IRect(0, 0, size.width(), size.height()), source.rect(),
                                        nullptr);
    }
    return out;
}

// Tries three ways in turn: the application's own dialog, a log line when the run is
// non-interactive or there is no QApplication to carry widgets, and otherwise a plain modal box.
void showBox(const QString& title, const QString& text) {
    if (ZelvoApplication* app = ZelvoApplication::instance()) {
        app->show_dialog(title, text, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    if (ApplicationContext::nonInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("Message box not shown: %s: %s", qPrintable(title), qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

Vexlor::Vexlor() : ThreadFilterUI(1), m_ui(new Ui::VexlorBase) {
    // The static's initialiser runs once per process, so constructing further filters does not
    // register the resources again.
    static const bool registered = (registerFilterResources(), true);
    (void)registered;

    m_optionsWidget = new QWidget;
    m_ui->setupUi(m_optionsWidget);
    m_ui->presetManagerFrame->hide();
    m_ui->line_2->show();
    m_ui->presetsBlock->show();

    connect(m_ui->presetsPanel, &PresetsPanelUI::PresetChanged, this, &Vexlor::OnComboPresetsChanged);
    connect(m_ui->presetsPanel, &PresetsPanelUI::SavePresetClicked, this, &Vexlor::OnSavePresetClicked);
    m_ui->presetsPanel->setComboStatusTip(FrameParts::presetListTip());

    AddHandZoomTools(kHandToolId, kZoomToolId, "VexlorBase", this);

    FrameParts::followLanguage(this);
    // The mode's own parts exist only once the derived constructor has run;
    // it retranslates itself there.
}

Vexlor::~Vexlor() {
    // Evaluation is cancelled first; the post filter was given pointers to this object's planes
    // and is reset while they still exist.
    CancelEval();
    postFilter_->reset();
}

// ---------------------------------------------------------------- layer check

QString Vexlor::GetUnavailableReason(WorkSpace* workSpace) const {
    if (!workSpace)
        return ThreadFilterUI::GetUnavailableReason(nullptr);
    // Without a document the reason is empty, and no layer is examined.
    if (!workSpace->HasDocument())
        return QString();
    // The qualified call takes the reason from WorkSpaceFilter directly, passing over the version
    // in ThreadFilterUI used above.
    return FrameParts::targetLayerReason(*workSpace, WorkSpaceFilter::GetUnavailableReason(workSpace));
}

std::uint32_t Vexlor::targetLayerId() const { return FrameParts::singleSelectedLayer(GetWorkSpace()); }

bool Vexlor::hasDocument() const {
    const WorkSpace* ws = GetWorkSpace();
    return ws && ws->HasDocument();
}

// ---------------------------------------------------------------- connection

int Vexlor::startLevel(std::int64_t width, std::int64_t height) {
    // Counts the halvings needed to bring the area within kMaxPreviewPixels. Each one quarters the
    // area, so an image of ten times the limit goes to about 2.5 and then 0.63 times it, which
    // gives level 2. The products are 64-bit, and a zero size stays at level 0.
    int level = 0;
    if (width > 0 && height > 0 && width * height > kMaxPreviewPixels) {
        while (width * height > kMaxPreviewPixels && level < 64) {
            width /= 2;
            height /= 2;
            ++level;
        }
    }
    // The count may exceed the levels that exist, so it is capped at the coarsest one; the preview
    // can then still be larger than the limit.
    return std::min(level, kLevels - 1);
}

QString Vexlor::levelText(int level) {
    // Level 3 reads "1/8", since each level halves the sides once more.
    return level == 0 ? QStringLiteral("1") : QStringLiteral("1/%1").arg(1 << level);
}

void Vexlor::OnConnectWorkSpace() {
    ThreadFilterUI::OnConnectWorkSpace();
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !ws->HasDocument())
        return;
    isolationGroup_ = FrameParts::openSession(*ws, *this, isolationGroupName(), kTransactionFlags);

    resetRendered();

    const DataStorage::PixelPlane::ptr_t& layerData = ws->GetRasterLayerData(targetLayerId());
    // Without raster data both sizes are zero, which makes startLevel choose level 0.
    const std::int64_t w = layerData ? layerData->width() : 0;
    const std::int64_t h = layerData ? layerData->height() : 0;

    composite_ = &ws->GetCompositePyramid(2);
    // At level 0 source and result both start from the composite, so until the first run has
    // finished the result view has the unfiltered image to show.
    sourcePyramids_[0] = *composite_;
    resultPyramids_[0] = *composite_;
    workingPlanes_[0] = DataStorage::PixelPlane(composite_->levels() > 0 ? DataStorage::PixelPlane(composite_->level(0))
                                                                         : DataStorage::PixelPlane());
    // The reduced levels are emptied because buildLevel fills only what is empty; anything left
    // from an earlier connection would be taken as valid.
    for (int k = 1; k < kLevels; ++k) {
        sourcePyramids_[k] = DataStorage::DataPyramid();
        workingPlanes_[k] = DataStorage::PixelPlane();
        resultPyramids_[k] = DataStorage::DataPyramid();
    }
    fullResult_ = false;
    resultApplied_ = false;
    level_ = 0;
    const int start = startLevel(w, h);
    // Only the levels down to the starting one are made here; coarser ones wait until setLevel
    // asks for them.
    for (int k = 1; k <= start; ++k)
        buildLevel(k);
    setCurrentLevelPointers(start);
    if (m_optionsWidget) {
        const QSignalBlocker blocker(m_ui->pvLevel);
        // The slider runs against the level, with its maximum standing for level 0: at a maximum
        // of 4, level 1 sits at position 3. Signals are blocked because this only displays the
        // level already chosen.
        m_ui->pvLevel->setValue(m_ui->pvLevel->maximum() - level_);
        m_ui->pvLabel->setText(levelText(level_));
    }

    // The post filter needs the current level's plane and result before a run can deliver
    // rectangles to it.
    postFilter_->setSource(curPlane_, curResult_);
    SetEvalActive(true);
    queueStart(SLOT(OnCalcResult()));

    const QImage thumbnail = toArgb32Image(*curPlane_, 450);
    // The render function must be set for the new thumbnail before the panel restarts its previews
    // at that thumbnail's size.
    setPreviewRenderFunction(thumbnail);
    m_ui->presetsPanel->restartRender(thumbnail.size());
}

void Vexlor::OnDisconnectWorkSpace() {
    // The order matters: the job reads the level arrays, so it is cancelled before they are
    // emptied, and the post filter is reset before the planes it was given go away. The base class
    // is told last, after the session has been closed through the workspace.
    CancelEval();
    FrameParts::closeSession(GetWorkSpace(), isolationGroup_);
    postFilter_->reset();
    curSource_ = nullptr;
    curPlane_ = nullptr;
    curResult_ = nullptr;
    composite_ = nullptr;
    for (int k = 0; k < kLevels; ++k) {
        sourcePyramids_[k] = DataStorage::DataPyramid();
        workingPlanes_[k] = DataStorage::PixelPlane();
        resultPyramids_[k] = DataStorage::DataPyramid();
    }
    ThreadFilterUI::OnDisconnectWorkSpace();
}

// ---------------------------------------------------------------- levels

void Vexlor::setCurrentLevelPointers(int level) {
    // Keeps the level number and the three pointers in step, so they should change nowhere else
    // except when cleared on disconnecting. They address array slots, not the contents, and
    // therefore remain valid when buildLevel fills a slot later.
    level_ = level;
    curSource_ = &sourcePyramids_[level];
    curPlane_ = &workingPlanes_[level];
    curResult_ = &resultPyramids_[level];
}

void Vexlor::buildLevel(int level) {
    // Level 0 comes from the composite and is not built here. Any other level is reduced from the
    // one before it, so the recursion first completes the finer levels: asking for 3 on a fresh
    // connection makes 1, 2 and 3 in that order.
    if (level <= 0 || level >= kLevels)
        return;
    DataStorage::DataPyramid& source = sourcePyramids_[level];
    DataStorage::PixelPlane& plane = workingPlanes_[level];
    DataStorage::DataPyramid& result = resultPyramids_[level];
    // Only a level with all three parts present is complete; otherwise the parts are tested one by
    // one below, and those already there are kept.
    if (source.levels() > 0 && plane.width() > 0 && plane.height() > 0 && result.levels() > 0)
        return;
    buildLevel(level - 1);
    // Despite its name this is the next finer level, the one being reduced. If it is empty there
    // is nothing to build from, and this level stays empty too.
    const DataStorage::DataPyramid& coarserFrom = sourcePyramids_[level - 1];
    if (coarserFrom.levels() == 0 || coarserFrom.size().isEmpty())
        return;
    if (source.levels() == 0) {
        source = halved(DataStorage::PixelPlane(coarserFrom.level(0)));
        source.emitUpdated();
    }
    if (plane.width() <= 0 || plane.height() <= 0)
        plane = halved(workingPlanes_[level - 1]);
    // The result is seeded from the finer level's current result, so the view has a picture at
    // this level before the core has run on it.
    if (result.levels() == 0) {
        const DataStorage::DataPyramid& resultFrom = resultPyramids_[level - 1];
        if (resultFrom.levels() > 0) {
            result = halved(DataStorage::PixelPlane(resultFrom.level(0)));
            result.emitUpdated();
        }
    }
}

void Vexlor::connectLevel(GPU::FastViewport* viewport, int level, bool source) {
    if (!viewport)
        return;
    DataStorage::DataPyramid& pyramid = source ? sourcePyramids_[level] : resultPyramids_[level];
    // The test makes repeated calls harmless: attaching a window, setting a viewport and changing
    // the level may all ask for the same connection.
    if (!viewport->IsConnected(&pyramid))
        viewport->ConnectDataSource(&pyramid, levelRect(pyramid), 0, true, 1.0);
}

void Vexlor::showSourceOrResult(GPU::FastViewport* viewport) {
    if (!viewport || !curSource_ || !curResult_)
        return;
    DataView::ImageWindow* window = GetImageWindow();
    // In split mode 1, tab 1 stands for the source and tab 0 for the result; in every other case
    // the viewport shows the result.
    const bool before = window && window->GetSplitMode() == 1 && window->GetSplitTabbedIndex() == 1;
    viewport->ShowDataSource(before ? curSource_ : curResult_, true, true);
}

void Vexlor::setLevel(int level) {
    qDebug("VexlorBase::setLevel( %d ) exec, level_ = %d\n", level, level_);
    // The checks come before any change, because level is used as an array index from here on.
    if (level == level_ || level < 0 || level >= kLevels)
        return;
    const int old = level_;
    // The current level changes even without a document; building planes and rearranging views
    // need one.
    setCurrentLevelPointers(level);
    if (!hasDocument())
        return;
    buildLevel(level);
    // The post filter is moved to the new level before the views are, so both refer to the same
    // result.
    postFilter_->setSource(curPlane_, curResult_);
    postFilter_->updatePlane();

    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    double zoom = window->GetImageZoom();
    DPoint pivot = window->GetImagePivot();
    const int shift = old > level ? old - level : level - old;
    // Each step between levels is a factor of two. Going from level 0 to 2 gives f = 4: zoom 0.5
    // becomes 2 and pivot (400, 200) becomes (100, 50), so the same part of the picture stays in
    // place at the same apparent size.
    const double f = double(1 << shift);
    if (level < old) {
        zoom /= f;
        pivot *= f;
    } else {
        zoom *= f;
        pivot /= f;
    }
    GPU::FastViewport* master = window->GetMasterViewport();
    GPU::FastViewport* slave = window->GetSlaveViewport();
    GPU::FastViewport* own = GetViewport();
    // The old level's pyramids are disconnected before the new ones are connected. The slave view
    // holds the source and the master the result, so each loses just its own.
    if (slave)
        slave->DisconnectDataSource(&sourcePyramids_[old]);
    if (master)
        master->DisconnectDataSource(&resultPyramids_[old]);
    if (own) {
        own->DisconnectDataSource(&sourcePyramids_[old]);
        own->DisconnectDataSource(&resultPyramids_[old]);
    }
    connectLevel(master, level, false);
    connectLevel(slave, level, true);
    if (master)
        master->ShowDataSource(curResult_, true, true);
    if (slave)
        slave->ShowDataSource(curSource_, true, true);
    // The filter's own viewport gets both pyramids, since showSourceOrResult switches between them
    // as the split tab changes.
    if (own) {
        connectLevel(own, level, true);
        connectLevel(own, level, false);
        showSourceOrResult(own);
    }
    // Pivot and zoom are in the new level's pixels, so they are applied once the views show that
    // level.
    window->SetImagePivotZoom(pivot, zoom, true);
}

void Vexlor::onLevelChanged(int n) {
    qDebug("VexlorBase::onLevelChanged( %d ) exec\n", n);
    const int level = m_ui->pvLevel->maximum() - n;
    // The level can already be the current one when the slider merely follows it; then no running
    // job is disturbed.
    if (level == level_)
        return;
    m_ui->pvLabel->setText(levelText(level));
    // The job in progress belongs to the old level, so it is cancelled before setLevel moves the
    // pointers. The controls are read next, so that levelIsCurrent judges the new level by what
    // the panel shows; a level still up to date is displayed without a new run.
    CancelEval();
    controlsToParams();
    setLevel(level);
    if (!levelIsCurrent(level))
        OnCalcResult();
}

// ---------------------------------------------------------------- image window

void Vexlor::OnAttachImageWindow() {
    ThreadFilterUI::OnAttachImageWindow();
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    // The window's settings are recorded before the first change, for OnDetachImageWindow to put
    // back.
    savedTabSwitch_ = window->IsTabSwitchOnPress();
    savedSingleView_ = window->GetSplitMode() == 0;
    savedTool_ = window->GetTool();
    window->SetTool(nullptr);
    window->SetTabSwitchOnPress(true);
    // A single view is turned into split mode 1 on tab 1, which shows the source; a successful run
    // then flips the tab to the result. A window already split keeps its mode and tab.
    if (savedSingleView_) {
        window->SetSplitMode(1, window->GetSplitDirection());
        if (window->GetSplitTabbedIndex() != 1)
            window->SetSplitTabbedIndex(1, true);
    }
    // The pointers are null when no workspace is connected, and the views then keep the data they
    // have.
    if (composite_ && composite_->levels() > 0 && curSource_ && curResult_) {
        if (GPU::FastViewport* slave = window->GetSlaveViewport()) {
            connectLevel(slave, level_, true);
            slave->ShowDataSource(curSource_, true, true);
        }
        if (GPU::FastViewport* master = window->GetMasterViewport()) {
            connectLevel(master, level_, false);
            master->ShowDataSource(curResult_, true, true);
        }
    }
    window->Reset();
    CheckToolAction(0);
    m_ui->presetsPanel->setPreviewView(window);
}

void Vexlor::OnDetachImageWindow() {
    // Preview rendering stops before the panel loses the window it previews for.
    m_ui->presetsPanel->cancelRender();
    m_ui->presetsPanel->setPreviewView(nullptr);
    DataView::ImageWindow* window = GetImageWindow();
    if (window) {
        window->SetTool(nullptr);
        window->SetTabSwitchOnPress(savedTabSwitch_);
        // Only a window that was in single view on attaching has its mode changed back.
        if (savedSingleView_)
            window->SetSplitMode(0, window->GetSplitDirection());
        GPU::FastViewport* master = window->GetMasterViewport();
        GPU::FastViewport* slave = window->GetSlaveViewport();
        // The master is given the composite before the level's pyramids are disconnected below, so
        // it is not left on a source that has gone.
        if (composite_ && composite_->levels() > 0 && master)
            master->ShowDataSource(composite_, true, true);
        for (GPU::FastViewport* viewport : {slave, master}) {
            if (!viewport || !curSource_ || !curResult_)
                continue;
            if (viewport->IsConnected(curSource_))
                viewport->DisconnectDataSource(curSource_);
            if (viewport->IsConnected(curResult_))
                viewport->DisconnectDataSource(curResult_);
        }
        DataView::AbstractTool* saved = savedTool_;
        // The field is emptied before SetTool runs, so code reached from that call finds no saved
        // tool.
        savedTool_ = nullptr;
        window->SetTool(saved);
    }
    savedTool_ = nullptr;
    ThreadFilterUI::OnDetachImageWindow();
}

void Vexlor::OnSetViewport(QWidget* viewport) {
    ThreadFilterUI::OnSetViewport(viewport);
    GPU::FastViewport* own = GetViewport();
    if (!own || !composite_ || composite_->levels() == 0 || !curSource_)
        return;
    // Both pyramids are connected at once, so later tab changes need only select one.
    connectLevel(own, level_, true);
    connectLevel(own, level_, false);
    showSourceOrResult(own);
}

void Vexlor::OnClearViewport() {
    // The viewport is fetched and cleaned up before the base class clears it; the composite
    // replaces the level's pyramids first, as on detaching.
    GPU::FastViewport* own = GetViewport();
    if (own) {
        if (composite_)
            own->ShowDataSource(composite_, true, true);
        if (curSource_ && own->IsConnected(curSource_))
            own->DisconnectDataSource(curSource_);
        if (curResult_ && own->IsConnected(curResult_))
            own->DisconnectDataSource(curResult_);
    }
    ThreadFilterUI::OnClearViewport();
}

void Vexlor::OnSplitModeChanged(int mode) {
    // A single view has no tabs to choose between, so the viewport keeps what it shows.
    if (mode == 0)
        return;
    showSourceOrResult(GetViewport());
}

void Vexlor::OnSplitTabbedIndexChanged(int) {
    DataView::ImageWindow* window = GetImageWindow();
    if (window && window->GetSplitMode() == 1)
        showSourceOrResult(GetViewport());
}

void Vexlor::OnWorkSpaceChanged(std::uint32_t) {}

// ---------------------------------------------------------------- panel

QWidget* Vexlor::GetOptionsWidget() {
    // May be called repeatedly, as setParam does: the connections are unique, so a signal is not
    // delivered twice, and the mode's parameter widget is added only while it has another parent.
    if (!m_optionsWidget)
        return nullptr;
    m_ui->pvLabel->hide();
    {
        const QSignalBlocker blocker(m_ui->pvLevel);
        m_ui->pvLevel->setValue(m_ui->pvLevel->maximum() - level_);
    }
    connect(m_ui->pvLevel, &QSlider::valueChanged, this, &Vexlor::onLevelChanged, Qt::UniqueConnection);
    const QFrame::Shadow shadow = Style::isModern() ? QFrame::Plain : QFrame::Sunken;
    m_ui->line->setFrameShadow(shadow);
    m_ui->line_2->setFrameShadow(shadow);
    m_ui->line_3->setFrameShadow(shadow);
    m_ui->line->hide();
    QWidget* params = createParamsWidget();
    if (params && params->parentWidget() != m_ui->paramsBlock)
        m_ui->paramsBlock->layout()->addWidget(params);
    // The panel's own buttons are wired here for a state that setActive stored earlier; later
    // changes of state are handled there.
    if (activeState_ == 1) {
        m_ui->widgetInnerCtrl->show();
        m_ui->widgetInnerCtrl->setEnabled(true);
        connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &Vexlor::OnExitAccepted, Qt::UniqueConnection);
        connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &Vexlor::OnExitCanceled, Qt::UniqueConnection);
    }
    return m_optionsWidget;
}

QWidget* Vexlor::GetToolsWidget() {
    if (!paletteCreated_) {
        // The flag limits creation to one palette, so later calls return the same widget and its
        // actions are connected once.
        paletteCreated_ = true;
        GUI::ToolPalette* palette = CreateToolPalette("ToolPalette");
        toolPalette_ = palette;
        m_paletteWidget = palette;
        // The palette's signal is looked up by name at run time. Where it does not exist, each
        // action is connected by itself, separators left out, and both ways end in
        // OnToolPaletteTriggered.
        if (palette->metaObject()->indexOfSignal("actionTriggered(QAction*)") >= 0) {
            connect(palette, SIGNAL(actionTriggered(QAction*)), this, SLOT(OnToolPaletteTriggered(QAction*)));
        } else {
            for (const ToolRecord& record : tools())
                if (record.action && !record.action->isSeparator()) {
                    QAction* action = record.action;
                    connect(action, &QAction::triggered, this, [this, action] { OnToolPaletteTriggered(action); });
                }
        }
    }
    return toolPalette_;
}

int Vexlor::SupportedViewports() {
    qWarning("SupportedViewports");
    return 3;
}

void Vexlor::setActive(int state) {
    if (state == activeState_)
        return;
    // The state is stored even without a panel.
    activeState_ = state;
    if (!m_optionsWidget)
        return;
    m_ui->widgetInnerCtrl->setVisible(state == 1);
    if (state == 1) {
        connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &Vexlor::OnExitAccepted, Qt::UniqueConnection);
        connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &Vexlor::OnExitCanceled, Qt::UniqueConnection);
    } else {
        disconnect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &Vexlor::OnExitAccepted);
        disconnect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &Vexlor::OnExitCanceled);
    }
}

PresetsPanelUI* Vexlor::presetsPanel() const { return m_ui->presetsPanel; }

QString Vexlor::errorText() const {
    // The worker thread writes the text in DoWork, so the copy is made under the lock.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_errMess;
}

// ---------------------------------------------------------------- parameter bridge

QVariant Vexlor::getParam(int id) {
    switch (id) {
    case 1: return getOptionsList();
    case 2: return level_;
    case 3: return fullResult_;
    case 4: return resultApplied_;
    case 5: {
        QStringList names;
        for (const XmlTools::OptionSet& preset : m_ui->presetsPanel->presets())
            names << preset.name;
        return names;
    }
    case 6: {
        const int index = m_ui->presetsPanel->currentPreset();
        // No selection, or one outside the list, is reported as 0, so the caller always gets a
        // non-negative index.
        return index < 0 || index >= m_ui->presetsPanel->presets().size() ? 0 : index;
    }
    default: return QVariant();
    }
}

bool Vexlor::setParam(int id, const QVariant& value) {
    if (!value.isValid())
        return false;
    switch (id) {
    case 1:
        if (value.type() != QVariant::List)
            return false;
        // Called for its effect, not its result: it puts the mode's parameter widget in place
        // before the options are set.
        if (m_optionsWidget)
            GetOptionsWidget();
        setOptionsList(value.toList());
        if (m_optionsWidget)
            m_ui->presetsPanel->setModified();
        return true;
    case 2: {
        const int level = value.toInt();
        if (level != level_ && level >= 0 && level < kLevels && m_optionsWidget)
            m_ui->pvLevel->setValue(m_ui->pvLevel->maximum() - level);
        return true;
    }
    case 4:
        resultApplied_ = true;
        return true;
    default: return false;
    }
}

// Without a browser the window that shows the panel tells so in its hint
// panels, as Help does.
void Vexlor::openProductWebPage() {
    openUrlOrTell(QUrl(productPageUrl()), m_optionsWidget ? m_optionsWidget->window() : nullptr);
}

// ---------------------------------------------------------------- the job

void Vexlor::OnCalcResult() { calcResult(); }

void Vexlor::calcResult() {
    // While a cancelled job is still winding down the start is held under the slot's name, and
    // this call ends without touching the job.
    if (!hasDocument() || holdStartWhileCancelling(SLOT(OnCalcResult())))
        return;
    CancelEval();
    // A start still held would repeat the run that begins now.
    dropHeldStart(SLOT(OnCalcResult()));
    SetEvalActive(true);
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        // The job gets its own copy of the level, so the worker does not depend on level_, which
        // the interface may change during the run.
        jobLevel_ = level_;
    }
    // Set after CancelEval, which can reset it to kNoJob, and before the run is started, because
    // HasWork and DoWork find no job without it.
    jobKind_ = kLevelResult;
    ApplyLocked(nullptr);
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetTabSwitchOnPress(true);
}

bool Vexlor::HasWork() { return jobKind_.load() != kNoJob; }

void Vexlor::DoWork() {
    if (jobKind_.load() == kNoJob)
        return;
    // The work loop has reset the record: a reset here would clear a cancel
    // raised since.
    EmitToGUI(kTagStarted, nullptr);
    bool ok = false;
    if (!progress.isCancelled()) {
        if (jobKind_.load() == kLevelResult) {
            QString error;
            int level = 0;
            IRect whole;
            {
                // Level and rectangle are taken in one locked step; the lock is released before
                // the core runs, so errorText does not have to wait for the whole calculation.
                std::lock_guard<std::mutex> lock(m_jobMutex);
                level = jobLevel_;
                const DataStorage::DataPyramid& source = sourcePyramids_[level];
                whole = IRect(0, 0, source.size().width(), source.size().height());
            }
            // An exception leaving a thread would end the program, so it becomes a failed run. The
            // error text stays as runCore left it; if that is empty, the failure is only logged.
            try {
                ok = runCore(&progress, level, &error);
            } catch (const std::exception& e) {
                qWarning("Vexlor: the core failed: %s", e.what());
                ok = false;
            }
            std::lock_guard<std::mutex> lock(m_jobMutex);
            m_errMess = error;
            if (ok)
                regions_[1].add(whole);
        }
    }
    // A run that was cancelled counts as failed even if the core finished. One of the two closing
    // tags has to follow the started tag, since it takes back the busy state and progress display.
    EmitToGUI(ok && IsActive() && !progress.isCancelled() ? kTagResult : kTagFailed, nullptr);
}

// Handles the worker's messages in pairs: the started tag raises the progress display and busy
// state, and a result or failure tag removes them. Other tags are ignored.
void Vexlor::SignalFromWorkThread(int tag, const void*) {
    DataView::ImageWindow* window = GetImageWindow();
    WorkSpace* ws = GetWorkSpace();
    if (tag == kTagStarted) {
        cancelIfSwitchedOff();
        if (window && m_progressBar) {
            window->SetProgressWidget(m_progressBar, 500);
            m_progressBar->SetButtonMode(EvalProgressBar::kNoButton);
        }
        if (jobKind_.load() == kLevelResult) {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            for (Zelvo::Detail::RectRegion& region : regions_)
                region.clear();
            m_errMess.clear();
        }
        if (ws)
            ws->PushBusyState(true, kBusyPreview);
        return;
    }
    if (tag != kTagResult && tag != kTagFailed)
        return;
    if (tag == kTagResult && jobKind_.load() == kLevelResult) {
        std::vector<IRect> rects;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            // The list is copied under the lock and processed after its release, so the worker is
            // not held up meanwhile.
            rects = regions_[1].members();
        }
        postFilter_->processRects(rects);
        // Only level 0 has the image's full size; a result from a reduced level is a preview.
        if (level_ == 0)
            fullResult_ = true;
        resultApplied_ = false;
    }
    if (window)
        window->SetProgressWidget(nullptr, 1000);
    if (ws)
        ws->PushBusyState(false, kBusyPreview);
    const QString error = errorText();
    // A cancelled run normally has no error text and so ends without a box.
    if (tag == kTagFailed && !error.isEmpty()) {
        qWarning("m_errMess = '%s'\n", qPrintable(error));
        showBox(errorBoxTitle(), error);
    }
    // Success turns to the result tab, failure back to the source.
    if (jobKind_.load() == kLevelResult && window)
        window->SetSplitTabbedIndex(tag == kTagFailed ? 1 : 0, true);
    // Cleared only after the tests above have used it, and before a retry can queue the next job.
    jobKind_ = kNoJob;
    // Cancelling switches evaluation off; it is switched on again here so that the next run can
    // deliver its result.
    if (!IsActive())
        SetEvalActive(true);
    if (GPGPU::OpenCLlayout::instance().TakeRetryFlag())
        queueStart(SLOT(OnCalcResult()));
}

void Vexlor::CancelEval() {
    ThreadFilterUI::CancelEval();
    // While the worker is busy, its closing signal clears the job. If it is idle no such signal
    // will come, so the job is cleared and evaluation reactivated here.
    if (jobKind_.load() == kNoJob || IsBusy())
        return;
    jobKind_ = kNoJob;
    if (!IsActive())
        SetEvalActive(true);
}

QString Vexlor::errorBoxTitle() {
    return QStringLiteral("%1 %2 v.%3").arg(makerName(), productName(), productVersion());
}

void Vexlor::OnFilterValueChanged() { filterValueChanged(); }

void Vexlor::filterValueChanged() {
    m_ui->presetsPanel->setModified();
    // The result on hand was made with the old values; it loses its full status even when no
    // document allows a new run.
    fullResult_ = false;
    if (hasDocument())
        OnCalcResult();
}

// ---------------------------------------------------------------- leaving

void Vexlor::OnExitAccepted() {
    // The disabled panel and the excluded input events keep the user from starting another change
    // while the wait below processes events.
    if (m_optionsWidget)
        m_optionsWidget->setEnabled(false);
    // The session is kept only after the job has ended, so that it includes the finished result.
    WaitIdle(QEventLoop::ExcludeUserInputEvents);
    FrameParts::keepSession(GetWorkSpace(), isolationGroup_);
}

void Vexlor::OnExitCanceled() {
    if (m_optionsWidget)
        m_optionsWidget->setEnabled(false);
    // Unlike accepting, this does not wait for a result. The held start is dropped as well, or it
    // could begin a new run after the cancel.
    CancelEval();
    dropHeldStart(SLOT(OnCalcResult()));
    FrameParts::dropSession(GetWorkSpace(), isolationGroup_);
}

void Vexlor::ExitCancel() { OnExitCanceled(); }
void Vexlor::StopFilter() {}
bool Vexlor::AskStopProcessing() { return false; }
void Vexlor::OnBatchClicked() {}

// ---------------------------------------------------------------- tools

void Vexlor::OnToolPaletteTriggered(QAction* action) {
    // Only checkable actions stand for tools; others are ignored.
    if (!action || !action->isCheckable())
        return;
    // A running job is allowed to finish before the tool changes, with user input shut out so that
    // no second tool can be picked meanwhile.
    WaitIdle(QEventLoop::ExcludeUserInputEvents);
    FrameParts::takeTool(*this, GetImageWindow(), action);
}

// ---------------------------------------------------------------- translation

void Vexlor::Retranslate() { retranslate(); }

void Vexlor::retranslate() {
    retranslateParams();
    // Resets the form's texts to their translated defaults, so the status tip and level label,
    // which are set by code, must be written again afterwards.
    if (m_optionsWidget)
        m_ui->retranslateUi(m_optionsWidget);
    m_ui->presetsPanel->setComboStatusTip(FrameParts::presetListTip());
    m_ui->pvLabel->setText(levelText(level_));
    ThreadFilterUI::Retranslate();
}

// ---------------------------------------------------------------- presets

XmlTools::OptionSet Vexlor::screenOptionSet() {
    // Defaults come first and the panel's values over them, so entries the panel does not write
    // keep their default.
    XmlTools::OptionSet set = FrameParts::defaultOptionSet();
    controlsToOptions(set);
    FrameParts::nameAfterEditedPreset(set, m_ui->presetsPanel);
    return set;
}

QList<XmlTools::OptionSet> Vexlor::presets() const { return m_ui->presetsPanel->presets(); }

void Vexlor::savePresets() {
    qWarning("sPr.0\n");
    // The values on screen are stored with the user presets, and loadPresets can bring back an
    // edit that was not saved as a preset.
    if (FrameParts::saveUserPresets(*m_ui->presetsPanel, presetsGroupName(), screenOptionSet(),
                                    metaObject()->className()))
        qWarning("sPr.2\n");
}

void Vexlor::loadPresets() {
    qWarning("lPr.0\n");
    PresetsPanelUI* panel = m_ui->presetsPanel;
    FrameParts::StoredPresets stored;
    if (!FrameParts::readPresets(*panel, presetsMode(), builtinPresetsFile(), m_optionsWidget, presetsGroupName(),
                                 metaObject()->className(), stored))
        return;
    builtinCount_ = stored.builtinCount;
    int index = stored.current;
    // The last built-in entry is passed over as a starting choice. With 4 built-ins a stored index
    // of 3 becomes 4, the first entry after them; if the list has just 4 entries, the next test
    // turns that into 0.
    if (index == builtinCount_ - 1)
        ++index;
    if (index >= stored.list.size())
        index = 0;
    FrameParts::fillPanel(*panel, stored, index);
    // Edited values, or values without a preset, are restored from the stored screen set and
    // marked as modified; otherwise the preset itself is selected. Neither path starts a run.
    if (stored.changed || index < 0) {
        applyOptionSet(stored.screen);
        panel->setModified();
        panel->setPresetName(stored.screen.name);
    } else {
        selectPreset(index);
    }
    qWarning("lPr.99\n");
}

void Vexlor::selectPreset(int index) {
    PresetsPanelUI* panel = m_ui->presetsPanel;
    const QList<XmlTools::OptionSet>& list = panel->presets();
    // Also catches the -1 that OnLoadPresetsClicked passes when the panel's list is empty.
    if (index < 0 || index >= list.size())
        return;
    panel->setCurrentPreset(index);
    // A copy, because list refers to the panel's own presets, and applying the set may change the
    // panel.
    const XmlTools::OptionSet preset = list[index];
    applyOptionSet(preset);
    fullResult_ = false;
    resultApplied_ = false;
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetTabSwitchOnPress(false);
}

void Vexlor::OnComboPresetsChanged(int index) {
    // selectPreset only loads the values; the run is started here, when there is a document to
    // work on.
    selectPreset(index);
    fullResult_ = false;
    if (hasDocument())
        OnCalcResult();
}

void Vexlor::OnSavePresetClicked() {
    XmlTools::OptionSet set = FrameParts::defaultOptionSet();
    controlsToOptions(set);
    // The presets are written out only if the panel reports that it took the new one.
    if (m_ui->presetsPanel->savePreset(set))
        savePresets();
}

void Vexlor::OnLoadPresetsClicked(const XmlTools::VexlorPresetsDialog& loadDlg) {
    PresetsPanelUI* panel = m_ui->presetsPanel;
    FrameParts::importPresets(*panel, loadDlg);
    // Selects the last entry after the import: with 7 presets in the panel that is index 6.
    selectPreset(panel->presets().size() - 1);
    panel->startRender();
    if (hasDocument())
        OnCalcResult();
}

void Vexlor::OnSavePresetsClicked() {
    // builtinCount_ dates from the last loadPresets, so the presets must have been loaded before
    // an export.
    FrameParts::exportUserPresets(presetsMode(), GetFilterName(), m_optionsWidget, m_ui->presetsPanel->presets(),
                                  builtinCount_);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
