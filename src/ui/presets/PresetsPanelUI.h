#pragma once
// What the library zelvo_ui_presets (src/ui/presets) holds: preset files
// (read, written atomically through a temporary file, refused above 16 MiB),
// their import and export dialogs, the preset panel with previews (its buttons
// stand apart and are never narrower than their texts, in all nine languages
// and at any scale) rendered in batches on Qt's pool for the presets in sight
// and any other when highlighted, at most 48 kept (a throwing render gives no
// preview; at most 1000 user presets a mode are read from the settings: with
// more, one notice says that only the first 1000 are shown, and when the
// presets are written back the others stay in the settings as they were, after
// the shown ones; an import from a preset file keeps at most 1000 user presets
// a mode, the first of the file, and a notice tells how many were left out; a
// preset file is opened only when it is a regular file), the document presets
// (Presets, ".presets" files, their dialogs and the PresetsUI panel); messages
// log under "lib.cmp.panels.presets".
//
// The preset chooser of each enhancement filter's form: a bold label, a
// combo box of the filter's presets and the buttons Save, Delete and Reset.
//
// The panel owns the preset list: the built-in presets, one separator entry
// (empty name, id 0) and the user presets from firstUserPreset() on. Combo
// items mirror the list index for index, with the preset id at kIdRole and
// the rendered preview at kPreviewRole. Every preset that enters the list
// gets a new id from a counter that only grows (nextPresetId), so a changed
// preset is recognised by its id.
//
// The filter builds the list, applies the preset the panel announces with
// PresetChanged, reports parameter changes with setModified and answers
// SavePresetClicked with savePreset of its current options.
//
// Previews: with a render function set, the previews of the presets in
// sight (the open list's rows, else the kMaxPreviews around the current
// preset) are rendered in batches on Qt's global thread pool (one batch at a
// time, jobs arriving meanwhile wait), any other when it is highlighted, and
// shown in a popup beside the image view's corner "ScrollBarsJoint" while
// the list is open. At most kMaxPreviews previews are kept: the oldest gives
// way. Results are matched to
// presets by id; a preset deleted or changed meanwhile drops its result.
//
// Errors in the preset panels and dialogs: nothing thrown leaves them, and
// nothing ends the process. A preset file that cannot be opened, is larger
// than 16 MiB or does not parse (the reader answers false with the position
// and text of the error) is answered with false and one critical box titled
// with the product's name; when no box can be shown the application's
// message-box service logs it, or one "lib.cmp.panels.presets" warning
// "Message box not shown:" with the text does. A preview render function that
// throws gives its preset no preview and one warning "No preview of preset %d:
// ..." in that category, also from the catch-all.

#include "ui/presets/CalcItem.h"

#include "app/OptionSet.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <deque>
#include <functional>
#include <list>
#include <memory>

class QLabel;
class QPushButton;
class ZelvoComboBox;

namespace Ui {
class PresetsPanelUIClass;
}

class PresetsPanelUI : public QWidget {
    Q_OBJECT

public:
    using RenderFunction = std::function<CalcItem(const CalcItem&)>;

    static constexpr int kPreviewRole = Qt::UserRole + 1;
    // The user presets a mode keeps, as many as its settings are read with.
    static constexpr int kMaxUserPresets = 1000;
    static constexpr int kIdRole = Qt::UserRole + 2;
    // The margin of the preview popup around its picture, and its distance
    // from the view's corner.
    static constexpr int kPopupMargin = 5;
    static constexpr int kPopupDistance = 10;
    // The most previews kept at once; the oldest gives way to a new one.
    static constexpr int kMaxPreviews = 48;

    explicit PresetsPanelUI(QWidget* parent = nullptr);
    ~PresetsPanelUI() override;

    // --- the list ------------------------------------------------------------
    void setPresets(const QList<Zelvo::XmlTools::OptionSet>& list, int firstUserPreset);
    const QList<Zelvo::XmlTools::OptionSet>& presets() const { return m_presets; }
    int firstUserPreset() const { return m_firstUserPreset; }
    // The next preset id (the counter is raised first).
    int nextPresetId() { return ++m_presetIdCounter; }
    int presetIdCounter() const { return m_presetIdCounter; }

    // The combo box rebuilt from the list.
    void fillPresets();
    // The combo box brought in line with the list after a merge: items whose
    // id did not change stay, others are renamed or appended, surplus ones
    // removed.
    void refreshPresets();
    void setComboIndex(int index);
    void setComboStatusTip(const QString& tip);

    // --- selection and editing ----------------------------------------------
    // Marks a preset as the source of the parameters (not editable, Save and
    // Reset off, Delete on for a user preset).
    void setCurrentPreset(int index);
    // Marks the parameters as modified: the combo box becomes editable, for
    // a built-in preset with a unique variant of its name and no item
    // selected.
    void setModified();
    QString presetName() const;
    void setPresetName(const QString& name);
    // Stores the options under the edited name: a new user preset, or after
    // "Overwrite this preset?" the user preset of that name. False when
    // nothing is edited or the overwrite is refused.
    bool savePreset(const Zelvo::XmlTools::OptionSet& options);
    // Merges imported presets (appended with new ids): all user presets
    // removed first on request; a name already taken by a built-in preset,
    // or by any preset when renaming, is made unique, otherwise the old entry
    // is replaced. At most kMaxUserPresets user presets stay: the first
    // presets of the file are imported and a notice tells how many were
    // left out. The number imported.
    int importPresets(const QList<Zelvo::XmlTools::OptionSet>& imported, bool deleteAllUserPresets,
                      bool renameOnConflict);

    // Fields the filter keeps in its settings.
    int currentPreset() const { return m_currentPreset; }
    void setCurrentPresetIndex(int index) { m_currentPreset = index; }
    int lastDefaultPreset() const { return m_lastDefaultPreset; }
    void setLastDefaultPreset(int index) { m_lastDefaultPreset = index; }
    bool isModified() const { return m_modified; }
    void setModifiedFlag(bool modified) { m_modified = modified; }

    // --- previews -----------------------------------------------------------
    void setRenderFunction(RenderFunction function);
    bool hasRenderFunction() const { return bool(m_renderFunction); }
    // Queues every preset without a preview and starts a batch.
    void startRender();
    // Drops all previews and renders everything again for a new source.
    void restartRender(const QSize& thumbnailSize);
    // Stops the running batch and waits for it; its results and signals are
    // handled before this returns.
    void cancelRender();
    // Renders one preset again (it waits while a batch runs).
    void renderPreset(int index);
    // For a renderer of the owner's: the presets in sight, and a preview it
    // rendered for the preset of that id, kept within kMaxPreviews.
    QList<Zelvo::XmlTools::OptionSet> presetsInSight() const;
    void setPreview(int id, const QImage& image);
    // Starts a batch of the waiting jobs when none runs.
    void startPendingRender();
    bool isRendering() const { return m_renderFuture.isRunning(); }

    // The image window whose corner places the popup.
    void setPreviewView(QWidget* view) { m_previewView = view; }
    QWidget* previewView() const { return m_previewView; }
    Zelvo::DataStorage::ProgressData* renderProgress() { return &m_renderProgress; }
    QSize thumbnailSize() const { return m_thumbnailSize; }
    int highlightedPreset() const { return m_highlightedPreset; }
    QWidget* previewPopup() const { return m_previewPopup.get(); }
    QLabel* previewLabel() const { return m_previewLabel; }

    ZelvoComboBox* comboBox() const;
    QPushButton* saveButton() const;
    QPushButton* deleteButton() const;
    QPushButton* resetButton() const;

signals:
    void PresetChanged(int index);
    void SavePresetClicked();

public slots:
    void Retranslate();
    void OnDeletePresetClicked();
    void OnResetParamClicked();
    void OnComboPresetsPopupHided();
    void OnComboPresetsHighlighted(int index);
    void presetRendered(int resultIndex);
    void presetRenderFinished();
    void presetRenderCanceled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setButtons(bool save, bool remove, bool reset);
    // A narrow panel squeezes the buttons below the width their style asks
    // for (long translations, a large scale), but never below their texts:
    // each keeps its text's width, the frame its style draws around the text
    // and an average character. Follows the button's text, font and style.
    static void keepTextWhole(QPushButton* button);
    void setEditable(bool editable);
    void queueJob(int index);
    // The first index of the presets in sight, kMaxPreviews of them.
    int firstInSight() const;
    bool isQueued(int id) const;
    // Records a new preview; the oldest beyond kMaxPreviews is dropped.
    void keepPreview(int id);
    void clearPreview(int index);
    void hidePreview();

    std::unique_ptr<Ui::PresetsPanelUIClass> m_ui;
    QList<Zelvo::XmlTools::OptionSet> m_presets;
    int m_firstUserPreset = 0;
    int m_currentPreset = -1;
    int m_lastDefaultPreset = 0;
    bool m_modified = false;
    int m_presetIdCounter = 0;

    RenderFunction m_renderFunction;
    std::list<CalcItem> m_pendingItems;
    std::list<CalcItem> m_runningItems;
    std::deque<int> m_previewIds;  // presets with a preview, oldest first
    QFuture<CalcItem> m_renderFuture;
    QFutureWatcher<CalcItem> m_renderWatcher;
    Zelvo::DataStorage::ProgressData m_renderProgress;
    QSize m_thumbnailSize{-1, -1};
    int m_highlightedPreset = -1;
    std::unique_ptr<QWidget> m_previewPopup;
    QLabel* m_previewLabel = nullptr;
    QPointer<QWidget> m_previewView;
};

// The source thumbnail of the preview render functions: the plane scaled so
// that its longer side is at most maxSide, as 32-bit ARGB; the null image
// when the plane cannot be rendered.
QImage toArgb32Image(const Zelvo::DataStorage::PixelPlane& plane, int maxSide);
