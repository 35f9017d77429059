#pragma once
// The preview area and the jobs of the prepress and tone filters, written
// once for both: a threaded workspace filter that keeps, per workspace
// connection, the source (a copy of the composite pyramid, the "Before"
// tab), the result plane the core writes and the display pyramid (the
// "After" tab), a preview rectangle on the source view with its rendered
// preview plane, and four kinds of job on the filter's work thread:
//
//   1 initial preview, 2 preview   the core on the preview rectangle
//   3 visible area                 the stale 196 x 196 job tiles of the view
//   4 full result                  the core on the whole image
//
// Each job tile keeps the options it was last computed with (its record),
// and the whole image has one record more: a tile is stale while its record
// differs from the current options, so panning over computed parts or going
// back to earlier options computes nothing.
//
// PreviewAreaFilter holds everything that does not depend on the mode's
// option record; PreviewAreaFilterT adds the records, the option copies and
// the working state of a record type, and what the modes do alike with their
// option string (the codec). A mode derives from the template and supplies
// its core, its form and its record equality.
//
// Threads: every slot and view hook runs on the interface thread; DoWork and
// the three runners run on the work thread. The work thread reports -1
// (started), -2 (result) and -3 (failed or stopped) through a blocking
// queued signal, so SignalFromWorkThread reads what the job wrote while the
// job waits. The records, the changed region and the current options sit
// under m_jobMutex as well, so that the thread sanitizer sees the hand-over.

#include "plugin/filters/BasePostFilter.h"
#include "plugin/filters/VexlorPresetsDialog.h"

#include "app/OptionSet.h"
#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "base/TileGrid.h"
#include "view/tools/PreviewRectTool.h"
#include "workspace/ThreadFilterUI.h"
#include "workspace/ToolPanelDefinesHolder.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QDialogButtonBox;
class QImage;
class QWidget;
class PresetsPanelUI;
class ZelvoParam;

namespace Zelvo {
namespace Document {
namespace Filters {

// The grid of the visible-area job: tiles of kSide by kSide pixels over a
// W x H image, ceil(W / kSide) columns by ceil(H / kSide) rows, numbered row
// by row.
class JobTileGrid {
public:
    using Grid = DataStorage::Kit::SquareTileGrid<196>;
    static constexpr int kSide = Grid::kSide;

    JobTileGrid() = default;
    JobTileGrid(int width, int height) : m_grid(width, height) {}

    int columns() const { return int(m_grid.tilesPerRow()); }
    int rows() const { return int(m_grid.tileRows()); }
    int count() const { return int(m_grid.tileCount()); }
    IRect bounds() const { return m_grid.bounds(); }
    // The number of tile (tx, ty), which must lie in the grid.
    int number(int tx, int ty) const { return int(m_grid.tileNumber(tx, ty)); }
    // Tile (tx, ty) clipped to the image.
    IRect tileRect(int tx, int ty) const { return m_grid.tileExtent(tx, ty); }
    // The span [tx0, tx1) x [ty0, ty1) a rectangle inside the image touches;
    // a rectangle inside one column (row) still covers that column (row).
    DataStorage::Kit::TileSpan spanOf(const IRect& r) const { return m_grid.spanTouching(r); }
    // The tiles of a span together, clipped to the image.
    IRect spanRect(const DataStorage::Kit::TileSpan& span) const {
        return Grid::spanRect(span).intersected(bounds());
    }

private:
    Grid m_grid;
};

class PreviewAreaFilter : public ThreadFilterUI, public ToolPanelDefinesHolder {
    Q_OBJECT

public:
    enum JobKind : std::uint32_t {
        kNoJob = 0,
        kInitialPreview = 1,
        kPreview = 2,
        kVisibleArea = 3,
        kFullResult = 4,
    };
    enum JobCode : int { kCodeStarted = -1, kCodeResult = -2, kCodeFailed = -3 };
    // Busy states pushed on the workspace while a job runs.
    static constexpr std::uint32_t kBusyPreview = 6;
    static constexpr std::uint32_t kBusyResult = 10;
    // Flags of the transaction held while connected.
    static constexpr std::uint32_t kTransactionFlags = 18;
    static constexpr int kProgressDelayMs = 500;
    // Tool ids of the palette.
    static constexpr std::uint32_t kHandToolId = 1;
    static constexpr std::uint32_t kZoomToolId = 2;
    static constexpr std::uint32_t kPreviewToolId = 3;
    // Channels a preview plane is made of: the ids 1 to 16.
    static constexpr std::uint32_t kPreviewChannels = 0x1FFFE;

    // previewSize: the default side of the preview rectangle; toolsContext:
    // the translation context of the palette's tools (kept, not copied).
    PreviewAreaFilter(int previewSize, const char* toolsContext);
    ~PreviewAreaFilter() override;

    // --- frame overrides
    QString GetUnavailableReason(WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnAttachImageWindow() override;
    void OnDetachImageWindow() override;
    void OnSetViewport(QWidget* viewport) override;
    void OnClearViewport() override;
    bool HasOwnTools() const override { return true; }
    void OnSplitModeChanged(int mode) override;
    void OnSplitTabbedIndexChanged(int index) override;
    void OnDeferredViewUpdate() override;
    void OnWorkSpaceChanged(std::uint32_t flags) override;
    QWidget* GetToolsWidget() override;
    int SupportedViewports() const { return 3; }

    // --- the main window's calls
    void setActive(int state);
    int uiMode() const { return m_uiMode; }

    // --- presets
    QList<XmlTools::OptionSet> presets() const;
    void savePresets();
    void loadPresets();
    int builtinCount() const { return m_builtinCount; }

    // The preview rectangle for the current preview size: centred in the
    // image, or on the tool's current rectangle kept inside the image. It is
    // stored as the next preview's rectangle and handed to the tool; with
    // recalc a preview follows while the tool is the window's and enabled.
    void placePreviewRect(bool centred, bool recalc);

    // --- state the window and the tests read
    std::uint32_t jobKind() const { return m_jobKind.load(); }
    std::uint32_t isolationGroup() const { return m_groupId; }
    bool resultComplete() const { return m_resultComplete; }
    bool resultApplied() const { return m_resultApplied; }
    int previewSize() const { return m_previewSize; }
    IRect previewRect() const { return m_previewRect; }
    IRect viewRect() const { return m_viewRect; }
    Zelvo::Detail::RectRegion changedRegion() const;
    const DataStorage::DataPyramid& sourcePyramid() const { return m_sourcePyramid; }
    const DataStorage::PixelPlane& resultPlane() const { return m_resultPlane; }
    const DataStorage::DataPyramid& displayPyramid() const { return m_displayPyramid; }
    DataStorage::PixelPlane previewPlane() const;
    DataView::PreviewRectTool& previewTool() { return m_previewTool; }
    QAction* previewAction() const { return FindToolAction(kPreviewToolId); }
    JobTileGrid tileGrid() const;

    // The visible-area job on a rectangle, the preview job and the full
    // job, as the work thread runs them (public for the tests and the
    // benchmarks, which call them on their own thread while no job runs).
    bool calcVisibleArea(const IRect& rect);
    bool calcPreview(DataStorage::PixelPlane& previewPlane);
    bool calcFullResult();

signals:
    void presetListHided();
    void presetHighlighted(QComboBox* comboBox, int index);
    void presetEditFinished(int);

public slots:
    void OnCalcResult();
    void OnCalcPreview();
    void openProductWebPage();
    void Retranslate() override;
    void OnFilterValueChanged();
    void OnExitAccepted();
    void OnExitCanceled();
    void OnCalcResultAndExit();
    void OnToolPaletteTriggered(QAction* action);
    void OnViewAreaChanged();
    void my_effectRectChanged(const QRect& rect);
    void OnOptionValueChanged();
    void switchToPreview();
    void initPreviewState();
    void SignalFromWorkThread(int code, const void* data) override;
    // The base's cancel; a job the thread had not taken up yet never
    // reports its end, so it ends here: no job, the thread active again,
    // and a full result's "Before" tab.
    void CancelEval() override;
    void OnLoadPresetsClicked(const Zelvo::XmlTools::VexlorPresetsDialog& loadDlg);
    void OnSavePresetsClicked();
    void OnSavePresetClicked();
    void OnComboPresetsChanged(int index);

protected:
    // --- the mode's record, implemented by PreviewAreaFilterT
    // All tile records zero, count of them; the whole-image record zero.
    virtual void resetRecords(int count) = 0;
    // The job's copy of the current options, taken as a job starts.
    virtual void takeJobOptions() = 0;
    // Whether the options of the job that runs are the current ones.
    virtual bool jobOptionsAreCurrent() const = 0;
    virtual bool tileStale(int index) const = 0;
    virtual void markTile(int index) = 0;
    virtual void markAllTiles() = 0;
    // The whole-image record becomes the job's options.
    virtual void markWhole() = 0;
    // The whole-image record after a visible-area job (see calcVisibleArea).
    virtual void settleWholeRecord() = 0;
    // Whether the whole-image record equals the current options.
    virtual bool wholeIsCurrent() const = 0;
    // The result options become the current ones.
    virtual void takeResultOptions() = 0;
    // Whether the current options differ from those of the last complete
    // full result.
    virtual bool currentDiffersFromResult() const = 0;
    virtual void resetResultOptions() = 0;
    virtual void resetState() = 0;
    // The core over rect with the job's options: source level 0, the
    // destination a full-size plane, the filter's state and progress record,
    // the GPU allowed. A core that throws fails the job.
    virtual bool runJobCore(const IRect& rect, const DataStorage::PixelPlane& source,
                            DataStorage::PixelPlane& destination) = 0;
    // The visible-area loop: true stores a finished tile before it tests the
    // cancel flag, false leaves the loop without storing it.
    virtual bool storeTileBeforeCancelTest() const { return true; }

    // --- the mode's form
    // The current options from the controls (nothing without the form).
    virtual void readControls() = 0;
    virtual void optionSetToControls(const XmlTools::OptionSet& set) = 0;
    virtual void controlsToOptionSet(XmlTools::OptionSet& set) = 0;
    virtual PresetsPanelUI* presetsPanel() const = 0;
    // The form's inner controls (Run, OK, Cancel) and the preview-size row;
    // null before the form exists.
    virtual QWidget* innerControls() const = 0;
    virtual QAbstractButton* runButton() const = 0;
    virtual QDialogButtonBox* buttonBox() const = 0;
    virtual ZelvoParam* previewSizeRow() const = 0;
    // The mode's settings group of its presets, the mode number and the
    // built-in presets file.
    virtual QString presetsGroupName() const = 0;
    virtual int presetsMode() const = 0;
    virtual QString builtinPresetsFile() const = 0;
    virtual QString isolationGroupName() const = 0;
    // The render function of the preset previews, over the source thumbnail.
    virtual void setPreviewRenderFunction(const QImage& thumbnail) = 0;
    virtual void retranslateForm() = 0;

    // The job.
    void Apply(const void*) override {}
    bool HasWork() override;
    void DoWork() override;

    // EmitToGUI, and then what the interface thread did in its answer is
    // visible here: the signal's way back is not seen by the sanitizer.
    void report(int code);
    bool hasDocument() const;
    std::uint32_t targetLayerId() const;
    // For the mode's destructor: the job reads the mode's records and state,
    // so it ends while they still exist; then a panel no window took over
    // goes.
    void endJobAndPanel();
    // Calls the slot (a SLOT() text) from the event loop shortly after
    // (queueStart).
    void post(const char* slot);
    // Stops a busy job (CancelEval).
    void stopIfBusy();
    void startJob(std::uint32_t kind);
    void refreshPreviewAction();
    // The palette's reaction to a tool action, once the job is idle.
    void handleToolTriggered(QAction* action);
    void connectSources(GPU::FastViewport* viewport);
    void disconnectSources(GPU::FastViewport* viewport);
    bool compositeHasLevel() const;
    XmlTools::OptionSet screenOptionSet();
    void selectPreset(int index);
    void connectInnerControls(bool connect);

    // --- what the modes' forms, parameter bridges and settings do alike
    // Once the form is made: the preview-size row hidden, with its range and
    // step and the current size shown unannounced, its changes to
    // OnOptionValueChanged; the presets panel's buttons to their slots and
    // its list's tip; the run button hidden; the inner controls shown and
    // connected in mode 1 only; then the form's texts.
    void setUpSharedControls(int sizeMin, int sizeMax, int sizeStep);
    // The bridge's ids 1 (the preview size), 3 (the result complete), 4 (the
    // result applied), 5 (the presets' names) and 6 (the current preset, 0
    // when none is); an invalid value for any other id.
    QVariant sharedParam(int id);
    // Id 1 set: the size row shows the new size unannounced and the preview
    // rectangle follows.
    void takePreviewSize(int size);
    // The panel, where it exists, marks its preset modified.
    void markPresetModified();
    // The screen preset of the mode's settings group, written and read; a
    // read one is shown by the panel as modified under its name.
    void saveScreenPreset(SettingsGroupRW& group, const XmlTools::OptionSet& set);
    XmlTools::OptionSet readScreenPreset(const SettingsGroupRO& group) const;
    void showScreenPreset(const QString& name);
    // The options' string under optionsKey, the preview size and the
    // presets, written; the stored string (empty when absent) and the
    // preview size (kept when absent), read.
    void saveOptionsText(SettingsGroupRW& group, const char* optionsKey, const QString& text);
    QString storedOptionsText(const SettingsGroupRO& group, const char* optionsKey) const;
    void loadPreviewSize(const SettingsGroupRO& group);

    DataStorage::DataPyramid* m_composite = nullptr;
    DataStorage::DataPyramid* m_source = nullptr;
    DataStorage::PixelPlane* m_result = nullptr;
    DataStorage::DataPyramid* m_display = nullptr;
    GUI::PostFilter::BasePostFilter m_postFilter;
    GUI::PostFilter::BasePostFilter* m_activePostFilter = &m_postFilter;
    std::uint32_t m_groupId = 0;
    std::int32_t m_uiMode = 1;
    // Set by the starters, read by HasWork and DoWork, cleared at the end.
    std::atomic<std::uint32_t> m_jobKind{kNoJob};
    std::atomic<std::uint64_t> m_handBack{0};
    // Between a job's start report and its end report.
    bool m_jobReported = false;
    bool m_savedTabSwitch = false;
    bool m_splitWasSingle = false;
    DataView::AbstractTool* m_savedTool = nullptr;
    DataView::PreviewRectTool m_previewTool;
    DataStorage::PixelPlane m_previewPlane;
    std::int32_t m_previewSize;
    IRect m_previewRect;
    IRect m_viewRect;
    Zelvo::Detail::RectRegion m_changedRegion;
    bool m_resultComplete = false;
    bool m_resultApplied = false;
    DataStorage::DataPyramid m_sourcePyramid;
    DataStorage::PixelPlane m_resultPlane;
    DataStorage::DataPyramid m_displayPyramid;
    std::int32_t m_builtinCount = 0;
    QPointer<QWidget> m_toolPalette;
    // The records, the current options, the job's rectangles, the changed
    // region and the preview plane.
    mutable std::mutex m_jobMutex;
};

// The record-dependent half: Record is the mode's option record, State the
// core's working state (with a reset()), Codec the mode's option string
// (static optionsString and parseOptionsString).
template <class Record, class State, class Codec>
class PreviewAreaFilterT : public PreviewAreaFilter {
public:
    using PreviewAreaFilter::PreviewAreaFilter;

    // Whether two records differ (the mode's equality, negated).
    virtual bool optionsDiffer(const Record& a, const Record& b) const = 0;
    // The all-zero record of the mode.
    virtual Record zeroRecord() const = 0;
    // The record to the controls (signals blocked); nothing before the form
    // exists.
    virtual void optionsToControls(const Record& r) = 0;

    // The parameter bridge of the main window, ids 1 to 6; id 2 is the
    // option string of the last full result.
    QVariant getParam(int id) {
        if (id == 2)
            return QVariantList{Codec::optionsString(m_resultOptions)};
        return sharedParam(id);
    }

    Record options() const {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return m_options;
    }
    Record resultOptions() const { return m_resultOptions; }
    std::vector<Record> tileRecords() const {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return m_tileRecords;
    }
    Record wholeRecord() const {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return m_wholeRecord;
    }

protected:
    // The current options; every write goes through here.
    void setOptions(const Record& r) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_options = r;
    }
    // Id 2 set: the first string of a non-empty list is the mode's option
    // string. The form is made and shows the record, which becomes the
    // current options at once unless rowsOnly (then they follow when the
    // rows are next read); the panel marks its preset modified.
    bool takeOptionsParam(const QVariant& value, bool rowsOnly) {
        if (value.type() != QVariant::List || value.toList().isEmpty())
            return false;
        GetOptionsWidget();
        Record r;
        Codec::parseOptionsString(r, value.toList().first().toString());
        if (!rowsOnly)
            setOptions(r);
        optionsToControls(r);
        markPresetModified();
        return true;
    }
    // The settings of a whole save and load: the options from the controls
    // under optionsKey, the preview size and the presets; read back, a
    // missing string gives the default record.
    void saveOptions(SettingsGroupRW& group, const char* optionsKey) {
        readControls();
        saveOptionsText(group, optionsKey, Codec::optionsString(options()));
    }
    void loadOptions(const SettingsGroupRO& group, const char* optionsKey) {
        const QString text = storedOptionsText(group, optionsKey);
        Record r;
        if (!text.isEmpty())
            Codec::parseOptionsString(r, text);
        setOptions(r);
        optionsToControls(r);
        loadPreviewSize(group);
    }
    // The core with the job's options.
    virtual bool runCore(const IRect& rect, const DataStorage::PixelPlane& source, const Record& options,
                         DataStorage::PixelPlane& destination, State& state, DataStorage::ProgressData* progress) = 0;

    void resetRecords(int count) override {
        const Record zero = zeroRecord();
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_tileRecords.assign(std::size_t(count > 0 ? count : 0), zero);
        m_wholeRecord = zero;
    }
    void takeJobOptions() override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_jobOptions = m_options;
    }
    bool jobOptionsAreCurrent() const override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return !optionsDiffer(m_jobOptions, m_options);
    }
    bool tileStale(int index) const override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return index < 0 || std::size_t(index) >= m_tileRecords.size() ||
               optionsDiffer(m_tileRecords[std::size_t(index)], m_jobOptions);
    }
    void markTile(int index) override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        if (index >= 0 && std::size_t(index) < m_tileRecords.size())
            m_tileRecords[std::size_t(index)] = m_jobOptions;
    }
    void markAllTiles() override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        for (Record& r : m_tileRecords)
            r = m_jobOptions;
    }
    void markWhole() override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_wholeRecord = m_jobOptions;
    }
    void settleWholeRecord() override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        bool allCurrent = true;
        for (const Record& r : m_tileRecords)
            if (optionsDiffer(r, m_jobOptions)) {
                allCurrent = false;
                break;
            }
        if (allCurrent)
            m_wholeRecord = m_jobOptions;
        else if (optionsDiffer(m_wholeRecord, m_jobOptions))
            m_wholeRecord = zeroRecord();
    }
    bool wholeIsCurrent() const override {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        return !optionsDiffer(m_wholeRecord, m_options);
    }
    void takeResultOptions() override { m_resultOptions = options(); }
    bool currentDiffersFromResult() const override { return optionsDiffer(options(), m_resultOptions); }
    void resetResultOptions() override { m_resultOptions = zeroRecord(); }
    void resetState() override { m_state.reset(); }
    bool runJobCore(const IRect& rect, const DataStorage::PixelPlane& source,
                    DataStorage::PixelPlane& destination) override {
        Record jobOptions;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            jobOptions = m_jobOptions;
        }
        return runCore(rect, source, jobOptions, destination, m_state, &progress);
    }

    State m_state;
    Record m_resultOptions{};
    Record m_options{};
    // The records of the job tiles and of the whole image, and the copy of
    // the options the running job works with.
    std::vector<Record> m_tileRecords;
    Record m_wholeRecord{};
    Record m_jobOptions{};
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
