#pragma once
// What the library zelvo_plugin_filters (src/plugin/filters) holds: the
// filters in the image window: the frame Vexlor with its preview levels, jobs
// and presets, the detail-enhancement filter VexlorFastLaplace; the
// preview-area frame of modes 2 and 3, which computes the visible area in
// 196×196 job tiles that each remember the options they were made with, a
// preview rectangle (300 px by default) and the full result; on it the
// prepress filter FastVexlor and the tone filter Shadow with its colour sets,
// colour picking and the colour indicator TriWeight; the post filter; the
// preset thumbnails of the three modes and their thread, and the filters'
// preset dialog; their built-in preset lists and icons are the zelvofilters
// bundle.
//
// The filter frame of the enhancement modes, here with the preview levels of
// the detail enhancement: a threaded workspace filter whose result job runs
// the mode's core on the filter's work thread while the image window shows
// the source (tab "Before", slave viewport) and the result (tab "After",
// master viewport) side by side or in tabs.
//
// While attached the filter holds an undo isolation group and an open
// transaction; OK keeps the group's steps, Cancel drops them while the group
// is still the current undo step. The panel (form "VexlorBase") holds the
// presets panel, the preview-size slider, the mode's parameter form and the
// OK and Cancel buttons; the main window reaches the filter's state through
// getParam and setParam (ids 1 to 6).
//
// Preview levels: level k computes on the image reduced by 2^k (0 to 3). Each
// level has a source pyramid, a working plane the core writes and a result
// pyramid the viewports show; level 0 shares the composite's tiles, the
// others are built by 2:1 reduction when first needed.
//
// Threads: the job (DoWork) runs on the work thread and reads the current
// level and the parameters of its run; everything else runs on the interface
// thread, which cancels the job (CancelEval returns once it has ended) before
// it changes what the job reads. What both threads touch (the parameter
// records of the mode, the error text and the update region) sits under
// m_jobMutex.
//
// Errors in the filters' interface: nothing thrown leaves a job, a thumbnail
// or a preview, and nothing ends the process. A job whose core throws (a
// source it cannot handle) catches the std::exception, logs "<class>: the core
// failed: <text>" and reports the job failed, showing no result; a core's
// error text is shown after the job in a warning box and logged as
// "m_errMess = '%s'\n". A preset thumbnail or preview whose core throws is
// left out with one warning ("CalcPresetThread: no thumbnail of preset %d:
// ...", "CalcItem: no preview of preset %d: ..."). Missing application
// settings and unreadable user presets are one warning each; the presets are
// then not saved, or the preset is skipped. A segment index TriWeight does not
// have is one warning and no change. Every line goes to Qt's default category;
// there is no catch-all here and nothing throws of its own.

#include "plugin/filters/BasePostFilter.h"
#include "plugin/filters/VexlorPresetsDialog.h"

#include "app/OptionSet.h"
#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/RectRegion.h"
#include "workspace/ThreadFilterUI.h"
#include "workspace/ToolPanelDefinesHolder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QAction;
class QComboBox;
class PresetsPanelUI;

namespace Ui {
class VexlorBase;
}

namespace Zelvo {
namespace GUI {
class ToolPalette;
}

namespace Document {
namespace Filters {

class Vexlor : public ThreadFilterUI, public ToolPanelDefinesHolder {
    Q_OBJECT

public:
    // Job kinds.
    enum JobKind : std::uint32_t { kNoJob = 0, kLevelResult = 1 };
    // Tags the work thread sends to SignalFromWorkThread.
    enum JobTag : int { kTagStarted = -1, kTagResult = -2, kTagFailed = -3 };
    // Busy state pushed on the workspace while a job runs.
    static constexpr std::uint32_t kBusyPreview = 6;
    // Flags of the transaction held while attached.
    static constexpr std::uint32_t kTransactionFlags = 18;
    static constexpr int kLevels = 4;
    // The largest previewed image the automatic level aims at (1280 x 1024).
    static constexpr std::int64_t kMaxPreviewPixels = 1310720;
    // Ids of the palette's hand and zoom tools.
    static constexpr std::uint32_t kHandToolId = 1;
    static constexpr std::uint32_t kZoomToolId = 2;

    Vexlor();
    ~Vexlor() override;

    // --- frame overrides
    QString GetUnavailableReason(WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnAttachImageWindow() override;
    void OnDetachImageWindow() override;
    void OnSetViewport(QWidget* viewport) override;
    void OnClearViewport() override;
    void OnSplitModeChanged(int mode) override;
    void OnSplitTabbedIndexChanged(int index) override;
    void OnWorkSpaceChanged(std::uint32_t flags) override;
    QWidget* GetOptionsWidget() override;
    QWidget* GetToolsWidget() override;
    int SupportedViewports();

    // --- the main window's calls
    void setActive(int state);
    int activeState() const { return activeState_; }
    QVariant getParam(int id);
    bool setParam(int id, const QVariant& value);

    // --- presets
    QList<XmlTools::OptionSet> presets() const;
    void savePresets();
    void loadPresets();
    void selectPreset(int index);
    int builtinCount() const { return builtinCount_; }
    PresetsPanelUI* presetsPanel() const;

    // --- preview levels
    int level() const { return level_; }
    void setLevel(int level);
    // Level L of the arrays (0 to 3); empty until built.
    const DataStorage::DataPyramid& sourcePyramid(int level) const { return sourcePyramids_[level]; }
    const DataStorage::PixelPlane& workingPlane(int level) const { return workingPlanes_[level]; }
    const DataStorage::DataPyramid& resultPyramid(int level) const { return resultPyramids_[level]; }
    // The level the connection starts at for a layer of that size.
    static int startLevel(std::int64_t width, std::int64_t height);
    // "1" for level 0, else "1/2^level".
    static QString levelText(int level);

    // --- state the window and the tests read
    std::uint32_t isolationGroup() const { return isolationGroup_; }
    std::uint32_t jobKind() const { return jobKind_.load(); }
    bool fullResult() const { return fullResult_; }
    bool resultApplied() const { return resultApplied_; }
    QString errorText() const;
    Ui::VexlorBase* form() const { return m_ui.get(); }
    QWidget* optionsWidget() const { return m_optionsWidget; }
    // The title of the error box: maker, product and version.
    static QString errorBoxTitle();

    // The mode's settings group ("VexlorFastLaplace" for mode 1).
    virtual QString presetsGroupName() const = 0;
    // The mode number of the presets dialog and the built-in file.
    virtual int presetsMode() const = 0;
    virtual QString builtinPresetsFile() const = 0;
    // The name of the isolation group.
    virtual QString isolationGroupName() const = 0;

signals:
    void presetListHided();
    void presetHighlighted(QComboBox* comboBox, int index);
    void presetEditFinished(int);

public slots:
    void Retranslate() override;
    void OnCalcResult();
    void ExitCancel();
    void StopFilter();
    bool AskStopProcessing();
    void openProductWebPage();
    void OnLoadPresetsClicked(const Zelvo::XmlTools::VexlorPresetsDialog& loadDlg);
    void OnSavePresetsClicked();
    void OnBatchClicked();
    void OnFilterValueChanged();
    void OnExitAccepted();
    void OnExitCanceled();
    void SignalFromWorkThread(int tag, const void* userData) override;
    // The base's cancel; a request the thread had not taken up yet reports
    // no end, so it is dropped here as its end would have done.
    void CancelEval() override;
    void onLevelChanged(int n);
    void OnToolPaletteTriggered(QAction* action);
    void OnComboPresetsChanged(int index);
    void OnSavePresetClicked();

protected:
    // --- the mode's operations
    virtual QVariantList getOptionsList() = 0;
    virtual void setOptionsList(const QVariantList& list) = 0;
    // The core on the current level; false with maybe an error text.
    virtual bool runCore(DataStorage::ProgressData* progress, int level, QString* errorText) = 0;
    virtual void resetRendered() {}
    virtual QWidget* createParamsWidget() = 0;
    virtual bool equalsOptionSet(const XmlTools::OptionSet& set) = 0;
    virtual bool levelIsCurrent(int level) = 0;
    virtual void paramsToControls() = 0;
    virtual void controlsToParams() = 0;
    virtual void optionsToControls(const XmlTools::OptionSet& set) = 0;
    virtual void controlsToOptions(XmlTools::OptionSet& set) = 0;
    virtual void applyOptionSet(const XmlTools::OptionSet& set) = 0;
    virtual void retranslateParams() = 0;
    // The render function of the presets panel's previews.
    virtual void setPreviewRenderFunction(const QImage& thumbnail) = 0;
    // Slot bodies the mode may extend.
    virtual void calcResult();
    virtual void filterValueChanged();
    virtual void retranslate();

    // The job.
    void Apply(const void*) override {}
    bool HasWork() override;
    void DoWork() override;

    // The current controls as the option set "Default" / "1.1", named after
    // the edited preset while modified.
    XmlTools::OptionSet screenOptionSet();
    // The target layer: the single selected id, else 0.
    std::uint32_t targetLayerId() const;
    bool hasDocument() const;
    void buildLevel(int level);
    void setCurrentLevelPointers(int level);
    void connectLevel(GPU::FastViewport* viewport, int level, bool source);
    void showSourceOrResult(GPU::FastViewport* viewport);

    std::unique_ptr<Ui::VexlorBase> m_ui;
    GUI::PostFilter::BasePostFilter postFilterMember_;
    GUI::PostFilter::BasePostFilter* postFilter_ = &postFilterMember_;
    DataStorage::DataPyramid* composite_ = nullptr;
    DataStorage::DataPyramid* curSource_ = nullptr;
    DataStorage::PixelPlane* curPlane_ = nullptr;
    DataStorage::DataPyramid* curResult_ = nullptr;
    std::int32_t builtinCount_ = 0;
    QPointer<QWidget> toolPalette_;
    bool paletteCreated_ = false;
    std::uint32_t isolationGroup_ = 0;
    bool savedTabSwitch_ = false;
    bool savedSingleView_ = false;
    DataView::AbstractTool* savedTool_ = nullptr;
    std::atomic<std::uint32_t> jobKind_{kNoJob};
    Zelvo::Detail::RectRegion regions_[3];  // the second: what the last job updated
    QString m_errMess;
    std::int32_t activeState_ = 1;
    DataStorage::DataPyramid sourcePyramids_[kLevels];
    DataStorage::PixelPlane workingPlanes_[kLevels];
    DataStorage::DataPyramid resultPyramids_[kLevels];
    std::int32_t level_ = 0;
    bool fullResult_ = false;
    bool resultApplied_ = false;
    // The job's level, taken when it starts.
    std::int32_t jobLevel_ = 0;
    mutable std::mutex m_jobMutex;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
