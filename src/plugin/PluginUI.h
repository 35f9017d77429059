#pragma once
// The main window of the filter, built from the form "PluginUIClass": the
// top bar with Run, Apply, Help and Preferences, the tools panel with the
// split control, the image window over the host's image held as a one-layer
// document of the window's workspace, the navigator box, the mode combo with
// the active mode's parameter panel and the hint panels.
//
// The window sets the result word to -128 at once; only a successful Apply
// sets it to 0. Apply runs the chosen mode over the whole image through the
// calculation thread and writes the result back into the host's image; then
// the window closes. The values of each mode are kept as the hooks set them
// and handed back as they were.
//
// Closing the window ends the application's event loop, which the filter
// entry point runs while the window is open.
//
// The constructor starts GPU computing (initOpenCL), so that Apply takes
// the modes' OpenCL routes when a device is ready; the destructor releases
// the device context and writes the window's settings.
//
// The three modes are the workspace filters VexlorFastLaplace, FastVexlor
// and Shadow: the window creates all three at once, attaches the current
// mode's on the first show and on each mode switch, keeping the view's zoom
// and position across mode 1's reduced preview level. Apply waits for the
// filter's full-size result and converts that to the host's format.

#include "RPC/HostInterface.h"
#include "plugin/params/HostParams.h"

#include "pixel/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class CalcPresetThread;
class QComboBox;
class QLabel;
class TVexlorActionSet;

namespace Ui {
class PluginUIClass;
}

namespace Zelvo {
namespace GUI {
class NewsButton;
class Notifications;
class PopupDialog;
class SplitPanel;
}
namespace Document {
namespace Filters {
class FastVexlor;
class Shadow;
class VexlorFastLaplace;
}
} // namespace Document
} // namespace Zelvo

class PluginUI : public QMainWindow {
    Q_OBJECT

public:
    // Hints placement read from "showHints".
    enum HintsPlacement : int { kHintsRight = 0, kHintsLeft = 1, kHintsHidden = 2 };

    // Loads the host's whole image with transparency. When that fails: the
    // critical box "Error loading image data from host application", then
    // InterfaceError("getFromHost") is thrown; the window is never shown.
    PluginUI(QWidget* parent, Zelvo::PI::FilterRecord* record, std::int16_t* result);
    ~PluginUI() override;

    // Switch to the mode and take its values (mode 1: s, sigma_blur, pr1, pr2,
    // pr_down, detail_coarse and detail_fine of the block).
    void setVexlorFLHostParams(Zelvo::HostParams* block);
    void setFastVexlorHostParams(Zelvo::Document::Filters::FastVxlParams* fastOptions);
    void setShadowHostParams(Zelvo::Document::Filters::ShadowOptions* shadowOptions);

    // The mode's current values (mode 1: the seven fields above, nothing else).
    void getVexlorFLHostParams(Zelvo::HostParams* block) const;
    void getFastVexlorHostParams(Zelvo::Document::Filters::FastVxlParams* fastOptions) const;
    void getShadowHostParams(Zelvo::Document::Filters::ShadowOptions* shadowOptions) const;

    // The mode shown (1, 2 or 3), also after the window has closed.
    int currentMode() const { return m_mode; }
    int hintsPlacement() const { return m_hintsPlacement; }

    const Zelvo::DataStorage::PixelPlane& image() const { return m_image; }
    Zelvo::Document::WorkSpace& workSpace() { return m_workSpace; }
    TVexlorActionSet* actionSet() const { return m_actions; }

    // The mode 1 filter (held from construction to destruction).
    Zelvo::Document::Filters::VexlorFastLaplace* detailFilter() const { return m_vexlor.get(); }
    // The mode 2 filter (held from construction to destruction).
    Zelvo::Document::Filters::FastVexlor* prepressFilter() const { return m_fastVexlor.get(); }
    // The mode 3 filter (held from construction to destruction).
    Zelvo::Document::Filters::Shadow* toneFilter() const { return m_shadowFilter.get(); }
    // Whether the active filter has neither a job running nor one waiting.
    bool isIdle() const;
    // Processes events without user input until isIdle() holds over three
    // rounds a few milliseconds apart (a start handed back through a short
    // timer comes first) or the time is up; false when it ran out.
    bool waitForIdle(int timeoutMs = 120000);
    // The preset previews' size, (-1, -1) until the first show.
    QSize presetPreviewSize() const { return m_previewSize; }
    // A preview size of a document: its longer side at most 450, each side
    // at least 1.
    static QSize previewSizeFor(const QSize& documentSize);
    CalcPresetThread* presetThread() const { return m_presetThread; }
    QWidget* presetPopup() const { return m_previewPopup; }
    Zelvo::GUI::Notifications* notifications() const { return m_notifications.get(); }
    Zelvo::GUI::NewsButton* newsButton() const { return m_newsButton; }
    Zelvo::GUI::PopupDialog* newsPopup() const { return m_newsPopup; }

    // Called once the window is shown, its filter attached and idle, from
    // the event loop: lets a test press Apply or Cancel. An empty function
    // removes it.
    using TestHook = std::function<void(PluginUI&)>;
    static void setTestHook(TestHook hook);

    // "<title> - <document> (<model>/<bits>, <w>x<h>)" for a document of the
    // plane's format and size.
    static QString titleFor(const QString& documentName, const Zelvo::DataStorage::PixelPlane& plane);

public slots:
    // Apply; Cancel closes without applying (as "Don't apply" to the
    // question about an unapplied result would).
    void apply() { saveChanges(); }
    void cancel();

    void setLang(const QString& language);
    void showOption();
    void showBatch() {}
    void run();
    void zoomIn();
    void zoomOut();
    void zoomFitToView();
    void zoomScaleToOne();
    void zoomInit();
    void saveChanges();
    void my_btnLoadPresets_clicked();
    void my_btnSavePresets_clicked();
    void OnWorkSpaceBusyChanged();
    void OnStyleChanged();
    void initSetFilter();
    void settleLayouts();
    void my_modeCombo_activated(int index);
    void OnStopActionTriggered(bool);
    void getReadyPreset(int mode, int presetId);
    void presetListHided();
    void presetHighlighted(QComboBox* combo, int index);
    void presetEditFinished(int index);
    void execCropTool() {}
    void downCropTool(bool) {}
    // Opens the news list below the top bar at the window's right edge.
    void onNotificationsPressed();

protected:
    // Status tips of the window's widgets show in the hint panels.
    bool event(QEvent* event) override;
    // A double click on the hand tool fits the image, on the zoom tool shows
    // it at 100 %.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent*) override {}
    void showEvent(QShowEvent* event) override;

private:
    void setMode(int mode);
    // The keys of Help, Run, Apply and the two zoom steps, carried by the
    // window's actions (the records go with the window).
    void bindShortcuts();
    void updateModeControls();
    // The workspace filter of a mode; empty for the stand-in modes.
    Zelvo::Document::WorkSpaceFilter::ptr_t filterOf(int mode) const;
    // Calls f with the hosted filter of the mode; false for a stand-in mode.
    template <class F>
    bool withFilter(int mode, F&& f) const;
    // Attaches the mode's filter (none for a stand-in mode) and shows its
    // panel and tool palette; the filter's unavailable reason.
    QString switchFilter(int mode, bool cancelFirst);
    void placeParameterPanel(QWidget* panel);
    void placeToolPalette(QWidget* palette);
    // The pyramid level the view of a mode shows: the preview level of
    // mode 1, 0 otherwise.
    int viewLevel(int mode) const;
    void checkAndWaitTransaction(bool cancel);
    bool ensureResult();
    bool confirmClose();
    void setBusyUI(bool enabled);
    void preparePresetSource(bool render);
    void restartPresetPreviews();
    void deferredViewUpdate();
    // The full-size result of the chosen mode in the host's format.
    bool detailResult(Zelvo::DataStorage::PixelPlane& out);
    // Modes 2 and 3: the filter's full-size result plane.
    bool planeResult(const Zelvo::DataStorage::PixelPlane& result, Zelvo::DataStorage::PixelPlane& out);
    void retranslate();
    void showCritical(const QString& text) const;

    std::unique_ptr<Ui::PluginUIClass> m_form;
    int m_hintsPlacement = kHintsRight;
    int m_mode = 1;
    Zelvo::Document::WorkSpace m_workSpace;
    Zelvo::GUI::SplitPanel* m_split = nullptr;
    Zelvo::PI::FilterRecord* m_record = nullptr;
    std::int16_t* m_result = nullptr;
    bool m_applying = false;
    // Set while cancel() closes the window.
    bool m_discarding = false;
    // The values a set hook handed to a filter before its first attach:
    // loading the presets there shows the saved preset, so they are handed
    // over again after it (parameter id, values; id 0: none).
    int m_hookParamId = 0;
    int m_hookMode = 0;
    QVariant m_hookValues;
    TVexlorActionSet* m_actions = nullptr;
    Zelvo::DataStorage::PixelPlane m_image;
    QString m_documentName;
    bool m_shownOnce = false;
    // The last busy bit seen (bit 8 of the workspace's busy state).
    bool m_lastBusy = false;
    Zelvo::CountedPtr<Zelvo::Document::Filters::VexlorFastLaplace> m_vexlor;
    Zelvo::CountedPtr<Zelvo::Document::Filters::FastVexlor> m_fastVexlor;
    Zelvo::CountedPtr<Zelvo::Document::Filters::Shadow> m_shadowFilter;
    QPointer<QWidget> m_toolPalette;
    CalcPresetThread* m_presetThread = nullptr;
    QWidget* m_previewPopup = nullptr;
    QLabel* m_previewLabel = nullptr;
    QSize m_previewSize{-1, -1};
    std::unique_ptr<Zelvo::GUI::Notifications> m_notifications;
    Zelvo::GUI::NewsButton* m_newsButton = nullptr;
    Zelvo::GUI::PopupDialog* m_newsPopup = nullptr;
};

namespace Zelvo {

// "<maker> <product> v.<version>": the title of a run's windows and boxes.
QString runWindowTitle();

} // namespace Zelvo
