/*
 * Keeps a preset combo box with its save, delete and reset buttons, and renders preview images of
 * the presets on worker threads. Row i of the combo box stands for entry i of m_presets, and
 * selecting, saving and deleting rely on that match. Render results find their preset by id
 * instead, so a result survives a shifted list and is dropped when its preset is gone. Jobs
 * collect in a pending list, move together into the running list as one batch, and the end of a
 * batch starts the next. Finished images live in the combo box's item data, limited to the latest
 * kMaxPreviews.
 */
#include "ui/presets/PresetsPanelUI.h"

#include "ui/presets/PresetsLogging.h"

#include "ui/style/UIScale.h"
#include "ui/widgets/WarningDlg.h"
#include "ui/widgets/ZelvoComboBox.h"

#include "app/ApplicationContext.h"
#include "app/UserNotice.h"
#include "application/ZelvoApplication.h"
#include "pixel/ImageBridge.h"

#include "ui_PresetsPanelUI.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtConcurrent>

#include <algorithm>
#include <exception>

using Zelvo::XmlTools::OptionSet;
using Zelvo::XmlTools::lcPresets;

namespace {

QString trPanel(const char* text) {
    return QCoreApplication::translate("PresetsPanelUIClass", text);
}

// WarningDlg::question with Yes and No; under ZELVO_NONINTERACTIVE the
// question is logged and answered No.
bool askYes(QWidget* parent, const QString& text) {
    if (Zelvo::ApplicationContext::nonInteractive()) {
        qCInfo(lcPresets).noquote() << "Question not shown, answered No:" << text;
        return false;
    }
    return WarningDlg::question(parent, text, trPanel("Warning")) == QDialogButtonBox::Yes;
}

// The render function as the batches call it: a function that throws gives
// no preview of that job, never an exception in the batch's future.
struct GuardedRender {
    using result_type = CalcItem;
    // Each batch carries its own copy, so setRenderFunction does not touch a batch already
    // running.
    PresetsPanelUI::RenderFunction function;
    CalcItem operator()(const CalcItem& job) const {
        try {
            return function(job);
        } catch (const std::exception& e) {
            qCWarning(lcPresets, "No preview of preset %d: %s", job.preset.id, e.what());
        } catch (...) {
            qCWarning(lcPresets, "No preview of preset %d: unknown error", job.preset.id);
        }
        // The job goes back with the null image it was queued with, which presetRendered takes as
        // "no preview".
        return job;
    }
};

} // namespace

PresetsPanelUI::PresetsPanelUI(QWidget* parent) : QWidget(parent), m_ui(new Ui::PresetsPanelUIClass) {
    m_ui->setupUi(this);
    ZelvoComboBox* combo = m_ui->comboPresets;
    // Otherwise Enter in the name field would add a row that has no entry in m_presets.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setDuplicatesEnabled(true);

    // activated comes from the user's choice only; setCurrentIndex calls in this class do not
    // raise PresetChanged through it.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, &PresetsPanelUI::PresetChanged);
    connect(m_ui->savePreset, &QPushButton::clicked, this, &PresetsPanelUI::SavePresetClicked);
    connect(m_ui->deletePreset, &QPushButton::clicked, this, &PresetsPanelUI::OnDeletePresetClicked);
    connect(m_ui->resetParam, &QPushButton::clicked, this, &PresetsPanelUI::OnResetParamClicked);
    connect(combo, &ZelvoComboBox::popupHided, this, &PresetsPanelUI::OnComboPresetsPopupHided);
    // A list that opens onto the current item highlights nothing new: its
    // preview shows all the same.
    connect(combo, &ZelvoComboBox::popupShown, this, [this] {
        const int current = m_ui->comboPresets->currentIndex();
        if (m_highlightedPreset < 0 && current >= 0 && current < m_presets.size() && m_presets[current].id >= 1)
            OnComboPresetsHighlighted(current);
    });
    for (QPushButton* button : {m_ui->savePreset, m_ui->deletePreset, m_ui->resetParam}) {
        button->installEventFilter(this);
        keepTextWhole(button);
    }
    connect(combo, QOverload<int>::of(&QComboBox::highlighted), this, &PresetsPanelUI::OnComboPresetsHighlighted);
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::languageChanged, this, &PresetsPanelUI::Retranslate);

    // The watcher lives on this thread and reports through its own posted
    // events; replacing its future drops what the old one still had to say.
    connect(&m_renderWatcher, &QFutureWatcherBase::resultReadyAt, this, &PresetsPanelUI::presetRendered);
    connect(&m_renderWatcher, &QFutureWatcherBase::finished, this, &PresetsPanelUI::presetRenderFinished);
    connect(&m_renderWatcher, &QFutureWatcherBase::canceled, this, &PresetsPanelUI::presetRenderCanceled);
}

PresetsPanelUI::~PresetsPanelUI() {
    // Comes first so that no render slot runs on a panel that is being torn down.
    m_renderWatcher.disconnect(this);
    if (m_renderFuture.isRunning()) {
        m_pendingItems.clear();
        m_renderProgress.cancel();
        m_renderFuture.cancel();
        // Running jobs are read through iterators into m_runningItems, so the batch must have
        // ended before the members are destroyed.
        m_renderFuture.waitForFinished();
    }
    m_renderWatcher.setFuture(QFuture<CalcItem>());
    if (m_ui->comboPresets->view())
        m_ui->comboPresets->view()->removeEventFilter(this);
}

ZelvoComboBox* PresetsPanelUI::comboBox() const {
    return m_ui->comboPresets;
}
QPushButton* PresetsPanelUI::saveButton() const {
    return m_ui->savePreset;
}
QPushButton* PresetsPanelUI::deleteButton() const {
    return m_ui->deletePreset;
}
QPushButton* PresetsPanelUI::resetButton() const {
    return m_ui->resetParam;
}

// ---------------------------------------------------------------- the list

void PresetsPanelUI::setPresets(const QList<OptionSet>& list, int firstUserPreset) {
    // Only the list is stored; the rows follow with fillPresets or refreshPresets.
    m_presets = list;
    m_firstUserPreset = firstUserPreset;
}

void PresetsPanelUI::fillPresets() {
    ZelvoComboBox* combo = m_ui->comboPresets;
    combo->setCurrentIndex(-1);
    combo->clear();
    for (const OptionSet& entry : m_presets) {
        if (entry.name.isEmpty()) {
            // An entry with an empty name is the separator. A position past the end is moved to
            // the end: with m_firstUserPreset 6 and five rows so far, it becomes row 5.
            combo->insertSeparator(m_firstUserPreset);
        } else {
            combo->addItem(entry.name);
            // The id stored in the row is what setPreview, keepPreview and refreshPresets compare
            // with.
            combo->setItemData(combo->count() - 1, entry.id, kIdRole);
        }
    }
}

// Brings the rows in line with m_presets without clearing the box, so rows whose id is unchanged
// keep their preview. With row ids 1, 2, 3, 4 and list ids 1, 2, 3, 5, only the last row is
// rewritten.
void PresetsPanelUI::refreshPresets() {
    ZelvoComboBox* combo = m_ui->comboPresets;
    combo->setCurrentIndex(-1);
    const int n = m_presets.size();
    // Removing row n pulls the next surplus row into its place, so the index stays the same.
    while (combo->count() > n)
        combo->removeItem(n);
    for (int i = 0; i < n; ++i) {
        const OptionSet& entry = m_presets[i];
        if (entry.name.isEmpty())
            continue;
        if (i < combo->count()) {
            if (combo->itemData(i, kIdRole) != QVariant(entry.id)) {
                combo->setItemText(i, entry.name);
                combo->setItemData(i, entry.id, kIdRole);
                // The image in this row shows the preset that was there before.
                clearPreview(i);
            }
        } else {
            combo->addItem(entry.name);
            combo->setItemData(i, entry.id, kIdRole);
        }
    }
}

void PresetsPanelUI::setComboIndex(int index) {
    m_ui->comboPresets->setCurrentIndex(index);
}

void PresetsPanelUI::setComboStatusTip(const QString& tip) {
    m_ui->comboPresets->setStatusTip(tip);
}

// ---------------------------------------------------------------- selection and editing

void PresetsPanelUI::setButtons(bool save, bool remove, bool reset) {
    m_ui->savePreset->setEnabled(save);
    m_ui->deletePreset->setEnabled(remove);
    m_ui->resetParam->setEnabled(reset);
}

void PresetsPanelUI::setEditable(bool editable) {
    if (m_ui->comboPresets->isEditable() != editable)
        m_ui->comboPresets->setEditable(editable);
}

// Selects an unmodified preset and leaves name editing. An index outside the list, such as -1,
// still moves the combo box but leaves the buttons and the state as they are.
void PresetsPanelUI::setCurrentPreset(int index) {
    ZelvoComboBox* combo = m_ui->comboPresets;
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    if (index < 0 || index >= m_presets.size())
        return;
    setEditable(false);
    // With nothing changed there is nothing to save or reset; deleting is for user presets only.
    setButtons(false, index >= m_firstUserPreset, false);
    m_currentPreset = index;
    m_modified = false;
}

// Called when the options no longer match the selected preset. A built-in preset is deselected and
// remembered for the reset button, while a user preset stays selected so that saving can overwrite
// it.
void PresetsPanelUI::setModified() {
    m_modified = true;
    ZelvoComboBox* combo = m_ui->comboPresets;
    const int c = combo->currentIndex();
    const bool builtIn = c >= 0 && c < m_firstUserPreset && c < m_presets.size();
    if (builtIn) {
        m_lastDefaultPreset = c;
        m_currentPreset = -1;
        combo->setCurrentIndex(-1);
    }
    // Only the first change switches to name editing; later ones leave the name the user may have
    // typed.
    if (!combo->isEditable()) {
        setButtons(true, false, true);
        setEditable(true);
        // The field exists only once the box is editable, so this has to follow setEditable. c
        // still holds the built-in row although the box now has none selected.
        if (builtIn && combo->lineEdit())
            combo->lineEdit()->setText(Zelvo::makeUniqueName(m_presets, m_presets[c].name));
    }
}

QString PresetsPanelUI::presetName() const {
    const QLineEdit* edit = m_ui->comboPresets->lineEdit();
    return edit ? edit->text() : QString();
}

void PresetsPanelUI::setPresetName(const QString& name) {
    if (QLineEdit* edit = m_ui->comboPresets->lineEdit())
        edit->setText(name);
}

// Stores the options under the name in the edit field, either as a new user preset or over an
// existing one after a question. Returns false, with nothing stored, when the box is not editable,
// the name is empty or the user says no.
bool PresetsPanelUI::savePreset(const OptionSet& options) {
    ZelvoComboBox* combo = m_ui->comboPresets;
    QString name = presetName();
    if (!combo->isEditable() || name.isEmpty())
        return false;

    const int c = combo->currentIndex();
    int target = -1;
    // The selected row wins when several presets share the name; otherwise the first match in the
    // list is taken.
    if (c >= 0 && c < m_presets.size() && m_presets[c].name == name) {
        target = c;
    } else {
        for (int i = 0; i < m_presets.size() && target < 0; ++i)
            if (m_presets[i].name == name)
                target = i;
    }
    // Built-in presets are not overwritten. With m_firstUserPreset 6, a name found at index 2 gets
    // a unique variant and target -1, so the preset is appended below.
    if (target >= 0 && target < m_firstUserPreset) {
        name = Zelvo::makeUniqueName(m_presets, name);
        target = -1;
    }

    if (target < 0) {
        OptionSet entry = options;
        entry.name = name;
        entry.id = ++m_presetIdCounter;
        m_presets.append(entry);
        combo->addItem(name);
        target = m_presets.size() - 1;
    } else {
        if (!askYes(nullptr, trPanel("Overwrite this preset?"))) {
            // The name stays in edit mode and selected, ready to be typed over.
            if (QLineEdit* edit = combo->lineEdit())
                edit->selectAll();
            combo->setFocus();
            return false;
        }
        m_presets[target] = options;
        m_presets[target].name = name;
        // The new id cuts the link to a render of the old contents: its result carries the old id
        // and finds no preset.
        m_presets[target].id = ++m_presetIdCounter;
        combo->setItemText(target, name);
    }

    m_currentPreset = target;
    m_modified = false;
    combo->setCurrentIndex(target);
    setEditable(false);
    setButtons(false, target >= m_firstUserPreset, false);
    // The row needs the new id before its preview arrives, since keepPreview looks for rows by
    // this role when it drops an old image.
    combo->setItemData(target, m_presets[target].id, kIdRole);
    renderPreset(target);
    return true;
}

// Removes the selected user preset and moves on to the row the combo box selects in its place,
// announcing it through PresetChanged.
void PresetsPanelUI::OnDeletePresetClicked() {
    ZelvoComboBox* combo = m_ui->comboPresets;
    const int c = combo->currentIndex();
    // Turns away the built-in presets, the rows before the first user preset and an empty
    // selection (-1).
    if (c < m_firstUserPreset || c >= m_presets.size())
        return;
    if (!askYes(this, trPanel("Delete this preset?")))
        return;
    m_presets.removeAt(c);
    combo->removeItem(c);
    int d = combo->currentIndex();
    if (d < 0) {
        setButtons(true, false, true);
        setEditable(true);
    } else {
        // The row just before the first user preset is the separator and cannot be selected. With
        // m_firstUserPreset 6, deleting the only user preset at row 6 leaves row 5 current, so the
        // selection goes up to row 4.
        if (d == m_firstUserPreset - 1) {
            --d;
            combo->setCurrentIndex(d);
        }
        setCurrentPreset(d);
    }
    emit PresetChanged(d);
    m_currentPreset = d;
    m_modified = false;
}

// Drops the changes by selecting the preset again and announcing it. A changed user preset is
// still the current row; after a change to a built-in one there is none, and the row saved by
// setModified is used.
void PresetsPanelUI::OnResetParamClicked() {
    int c = m_ui->comboPresets->currentIndex();
    if (c < 0) {
        c = m_lastDefaultPreset;
        m_ui->comboPresets->setCurrentIndex(c);
    }
    setCurrentPreset(c);
    emit PresetChanged(c);
}

// Adds presets to m_presets and returns how many were taken. The combo box is not touched, so the
// caller has to refresh its rows afterwards.
int PresetsPanelUI::importPresets(const QList<OptionSet>& imported, bool deleteAllUserPresets,
                                  bool renameOnConflict) {
    // Runs before the check for an empty import, so the user presets go even if no new ones come.
    // Entries before m_firstUserPreset stay.
    if (deleteAllUserPresets && m_presets.size() > m_firstUserPreset)
        m_presets.erase(m_presets.begin() + m_firstUserPreset, m_presets.end());
    if (imported.isEmpty())
        return 0;
    const int n = m_presets.size();
    int taken = 0;
    for (OptionSet entry : imported) {
        // A mode keeps as many user presets as its settings are read with.
        if (m_presets.size() - m_firstUserPreset >= kMaxUserPresets)
            break;
        ++taken;
        int j = -1;
        for (int i = 0; i < std::min(n, m_presets.size()) && j < 0; ++i)
            if (m_presets[i].name == entry.name)
                j = i;
        if (j >= 0) {
            // A name held by a built-in preset always leads to a new name, whatever the user
            // chose. Otherwise "replace" removes the old entry and the imported one goes to the
            // end of the list.
            if (renameOnConflict || j < m_firstUserPreset)
                entry.name = Zelvo::makeUniqueName(m_presets, entry.name);
            else
                m_presets.removeAt(j);
        }
        entry.id = ++m_presetIdCounter;
        m_presets.append(entry);
    }
    // With 10 presets in the file and 7 taken, the notice speaks of 3 of the 10.
    if (taken < imported.size())
        Zelvo::userNotice(QStringLiteral("%1 of the %2 presets of the file were not imported: a mode keeps at most "
                                         "%3 user presets")
                              .arg(imported.size() - taken)
                              .arg(imported.size())
                              .arg(kMaxUserPresets));
    return taken;
}

void PresetsPanelUI::Retranslate() {
    // The form's texts and status tips, the combo box's own among them.
    m_ui->retranslateUi(this);
    for (QPushButton* button : {m_ui->savePreset, m_ui->deletePreset, m_ui->resetParam}) keepTextWhole(button);
}

// Sets a minimum width at which the button's text is not cut off. It depends on text, font and
// style, so it is worked out again when the language, the font or the style changes.
void PresetsPanelUI::keepTextWhole(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = QRect(QPoint(0, 0), button->sizeHint());
    // What the style puts around the contents: the size hint's width less the contents' width.
    // With a frame of 16, a text of 60 and an average character of 7, the minimum is 83.
    const int frame =
        option.rect.width() - button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    QString text = button->text();
    // The ampersand marks the shortcut key and takes no room on the button.
    text.remove(QLatin1Char('&'));
    const QFontMetrics metrics = button->fontMetrics();
    button->setMinimumWidth(metrics.horizontalAdvance(text) + frame + metrics.averageCharWidth());
}

// ---------------------------------------------------------------- previews

void PresetsPanelUI::setRenderFunction(RenderFunction function) {
    m_renderFunction = std::move(function);
}

// Does nothing without a render function, so images supplied through setPreview are left alone in
// that case.
void PresetsPanelUI::clearPreview(int index) {
    if (m_renderFunction && index >= 0 && index < m_ui->comboPresets->count())
        m_ui->comboPresets->setItemData(index, QVariant(), kPreviewRole);
}

// The index must be valid; the callers check it. The job starts with a null image, and nothing
// runs until startPendingRender.
void PresetsPanelUI::queueJob(int index) {
    m_pendingItems.emplace_back(QImage(), m_presets[index], QStringList());
    qCDebug(lcPresets) << "Preset Render - Queued at" << index << ", id:" << m_presets[index].id;
}

// Stops the batch and returns only when its running jobs have ended, so the calling thread waits
// for them.
void PresetsPanelUI::cancelRender() {
    if (!m_renderFuture.isRunning())
        return;
    // Must come before the events are processed below: they reach startPendingRender, which would
    // start the waiting jobs at once.
    m_pendingItems.clear();
    m_renderProgress.cancel();
    m_renderFuture.cancel();
    m_renderFuture.waitForFinished();
    // The batch's results and its finish reach the watcher as posted events.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// First index of the window of kMaxPreviews presets worth rendering: the top row of the open list,
// else a start that puts the current row in the middle.
int PresetsPanelUI::firstInSight() const {
    ZelvoComboBox* combo = m_ui->comboPresets;
    int first = -1;
    if (combo->view() && combo->view()->isVisible())
        first = combo->view()->indexAt(QPoint(1, 1)).row();
    if (first < 0)
        first = std::max(0, combo->currentIndex() - kMaxPreviews / 2);
    // Keeps the window full at the end of the list. If kMaxPreviews were 10, current row 28 of 30
    // presets would give 23, limited to 20; with fewer than 10 presets the result is 0.
    return std::max(0, std::min(first, int(m_presets.size()) - kMaxPreviews));
}

bool PresetsPanelUI::isQueued(int id) const {
    for (const CalcItem& item : m_pendingItems)
        if (item.preset.id == id)
            return true;
    // m_runningItems keeps its jobs after the batch has ended, so they count only while the future
    // runs.
    if (m_renderFuture.isRunning())
        for (const CalcItem& item : m_runningItems)
            if (item.preset.id == id)
                return true;
    return false;
}

void PresetsPanelUI::startRender() {
    if (!m_renderFunction)
        return;
    cancelRender();
    // The presets in sight only (the open list's rows, else those around the
    // current one): the others are rendered when they are highlighted.
    const int first = firstInSight();
    const int end = std::min(int(m_presets.size()), first + kMaxPreviews);
    for (int i = first; i < end; ++i) {
        // Skips entries that are not renderable presets, such as a separator with an id below 1.
        if (m_presets[i].id < 1)
            continue;
        if (i < m_ui->comboPresets->count() && m_ui->comboPresets->itemData(i, kPreviewRole).isValid())
            continue;
        queueJob(i);
    }
    // A batch cancelled above leaves the shared progress object cancelled; the flag is reset
    // before the new jobs see it.
    m_renderProgress.setCancelFlag(0);
    startPendingRender();
}

void PresetsPanelUI::startPendingRender() {
    // While a batch runs, new jobs stay in the pending list. Its finish calls this method again,
    // so no job is forgotten.
    if (!m_renderFunction || m_renderFuture.isRunning())
        return;
    // Allowed only because no batch is running: QtConcurrent reads the jobs through iterators into
    // this list for as long as it works.
    m_runningItems.clear();
    // Moves the jobs over and leaves the pending list empty for those queued during this batch.
    m_runningItems.splice(m_runningItems.end(), m_pendingItems);
    if (m_runningItems.empty())
        return;
    qCDebug(lcPresets, "Preview Render started\n");
    m_renderFuture = QtConcurrent::mapped(m_runningItems.begin(), m_runningItems.end(), GuardedRender{m_renderFunction});
    // Results that are ready before the watcher is attached are still reported.
    m_renderWatcher.setFuture(m_renderFuture);
}

void PresetsPanelUI::renderPreset(int index) {
    if (!m_renderFunction || index < 0 || index >= m_presets.size())
        return;
    // The old image goes at once, so a highlighted row shows the clock rather than outdated
    // contents.
    clearPreview(index);
    queueJob(index);
    startPendingRender();
}

void PresetsPanelUI::restartRender(const QSize& thumbnailSize) {
    if (!m_renderFunction)
        return;
    // The old batch has to be over before the size changes and the images are cleared, or its
    // results at the old size could fill the rows again.
    cancelRender();
    m_thumbnailSize = thumbnailSize;
    for (int i = 0; i < m_ui->comboPresets->count(); ++i)
        m_ui->comboPresets->setItemData(i, QVariant(), kPreviewRole);
    // Emptied together with the images, since it lists the ids of the rows that hold one.
    m_previewIds.clear();
    startRender();
}

// Takes one finished job from the batch to its row. resultIndex is a position in the batch, not a
// row: for a batch of rows 4 to 6, result 1 belongs to row 5.
void PresetsPanelUI::presetRendered(int resultIndex) {
    ZelvoComboBox* combo = m_ui->comboPresets;
    if (!m_renderFunction || m_presets.isEmpty() || combo->count() == 0)
        return;
    if (resultIndex < 0 || !m_renderFuture.isResultReadyAt(resultIndex))
        return;
    const CalcItem result = m_renderFuture.resultAt(resultIndex);
    if (result.image.isNull())
        return;  // cancelled or failed: no preview
    // Found by id because presets may have been deleted, added or overwritten while the job ran.
    int index = -1;
    for (int i = 0; i < m_presets.size() && index < 0; ++i)
        if (m_presets[i].id == result.preset.id)
            index = i;
    if (index < 0 || index >= combo->count())
        return;  // deleted or changed meanwhile
    combo->setItemData(index, result.image, kPreviewRole);
    keepPreview(result.preset.id);
    // Replaces the clock in the open popup with the image that has just arrived.
    if (index == m_highlightedPreset)
        OnComboPresetsHighlighted(index);
}

// The same window that startRender uses, but including presets that already have a preview.
QList<OptionSet> PresetsPanelUI::presetsInSight() const {
    QList<OptionSet> out;
    const int first = firstInSight();
    const int end = std::min(int(m_presets.size()), first + kMaxPreviews);
    for (int i = first; i < end; ++i)
        if (m_presets[i].id >= 1)
            out << m_presets[i];
    return out;
}

// Takes a preview made outside the batches. An id without a row is ignored and does not use up a
// place among the kept images.
void PresetsPanelUI::setPreview(int id, const QImage& image) {
    ZelvoComboBox* combo = m_ui->comboPresets;
    bool found = false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, kIdRole).toInt() == id) {
            combo->setItemData(i, image, kPreviewRole);
            found = true;
        }
    if (found)
        keepPreview(id);
}

// Limits the images held in the combo box. The list runs from oldest to newest: with a limit of 3
// and ids 4, 5, 6, a new 7 drops the image of 4, while a repeated 5 gives 4, 6, 5.
void PresetsPanelUI::keepPreview(int id) {
    const auto held = std::find(m_previewIds.begin(), m_previewIds.end(), id);
    if (held != m_previewIds.end())
        m_previewIds.erase(held);
    m_previewIds.push_back(id);
    while (int(m_previewIds.size()) > kMaxPreviews) {
        const int oldest = m_previewIds.front();
        m_previewIds.pop_front();
        ZelvoComboBox* combo = m_ui->comboPresets;
        // Only the image is removed; the preset stays and is rendered again when it is
        // highlighted.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i, kIdRole).toInt() == oldest)
                combo->setItemData(i, QVariant(), kPreviewRole);
    }
}

void PresetsPanelUI::presetRenderFinished() {
    qCDebug(lcPresets, "Preview Render finished\n");
    startPendingRender();
}

void PresetsPanelUI::presetRenderCanceled() {
    qCDebug(lcPresets, "Preview Render canceled\n");
    // The cancelled batch may still be running here, in which case this call does nothing and the
    // finish signal starts the waiting jobs.
    startPendingRender();
}

// Shows the preview of a row beside the open list. Nothing appears while the list is closed, the
// box is disabled or the thumbnail size is negative.
void PresetsPanelUI::OnComboPresetsHighlighted(int index) {
    ZelvoComboBox* combo = m_ui->comboPresets;
    if (!m_renderFunction || !combo->isEnabled() || !combo->view() || !combo->view()->isVisible() ||
        m_thumbnailSize.width() < 0 || m_thumbnailSize.height() < 0)
        return;
    // The margin counts on both sides: a 160 by 120 thumbnail with a margin of 4 needs 168 by 128.
    const QSize popupSize = m_thumbnailSize + QSize(2 * kPopupMargin, 2 * kPopupMargin);
    if (!m_previewPopup) {
        // Built at first use and without a parent, so m_previewPopup owns it. It takes no focus,
        // which would otherwise be drawn away from the open list.
        m_previewPopup.reset(new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint));
        m_previewPopup->setFocusPolicy(Qt::NoFocus);
        m_previewPopup->resize(popupSize);
        m_previewLabel = new QLabel;
        auto* layout = new QGridLayout;
        layout->setSpacing(0);
        layout->setContentsMargins(kPopupMargin, kPopupMargin, kPopupMargin, kPopupMargin);
        layout->addWidget(m_previewLabel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        m_previewPopup->setLayout(layout);
        Zelvo::Style::setIgnoreScale(m_previewPopup.get(), true, false);
    }

    // Read before the job is queued, so a row without an image shows the clock in this call;
    // presetRendered calls again when the image is there.
    const QVariant data = combo->itemData(index, kPreviewRole);
    // Rendered on demand: the clock shows until it comes.
    if (!data.isValid() && index >= 0 && index < m_presets.size() && m_presets[index].id >= 1 &&
        !isQueued(m_presets[index].id)) {
        queueJob(index);
        startPendingRender();
    }
    QPixmap picture;
    if (data.canConvert<QImage>() && data.type() == QVariant::Image)
        picture = QPixmap::fromImage(data.value<QImage>());
    else if (data.type() == QVariant::Pixmap)
        picture = data.value<QPixmap>();
    else
        picture = QPixmap(QStringLiteral(":/images/clock.png"));
    // A picture larger than the thumbnail (the clock beside a tiny image)
    // would grow the popup away from its corner.
    if (!picture.isNull() && (picture.width() > m_thumbnailSize.width() || picture.height() > m_thumbnailSize.height()))
        picture = picture.scaled(m_thumbnailSize.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_previewLabel->setPixmap(picture);

    // The popup is placed relative to this child of the view; if it is not found, the popup is not
    // opened.
    QWidget* joint = m_previewView ? m_previewView->findChild<QWidget*>(QStringLiteral("ScrollBarsJoint")) : nullptr;
    // Position and event filter are set only when the popup opens. Further rows highlighted in the
    // same list just change the picture.
    if (joint && !m_previewPopup->isVisible()) {
        const QPoint corner = joint->mapToGlobal(QPoint(0, 0));
        // Puts the popup up and to the left of the joint. With the joint at (900, 700), a popup of
        // 168 by 128 and a distance of 5, it lands at (727, 567).
        m_previewPopup->move(corner - QPoint(popupSize.width(), popupSize.height()) -
                             QPoint(kPopupDistance, kPopupDistance));
        m_previewPopup->show();
        m_previewPopup->raise();
        if (m_previewPopup->size() != popupSize)
            m_previewPopup->resize(popupSize);
        // Lets eventFilter see the list being hidden, so that the popup goes with it.
        combo->view()->installEventFilter(this);
    }
    m_highlightedPreset = index;
}

void PresetsPanelUI::hidePreview() {
    // Besides ending updates from presetRendered, -1 lets the popupShown handler show the current
    // row when the list is next opened.
    m_highlightedPreset = -1;
    if (m_previewPopup)
        m_previewPopup->hide();
    if (m_ui->comboPresets->view())
        m_ui->comboPresets->view()->removeEventFilter(this);
}

void PresetsPanelUI::OnComboPresetsPopupHided() {
    hidePreview();
}

bool PresetsPanelUI::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
        (watched == m_ui->savePreset || watched == m_ui->deletePreset || watched == m_ui->resetParam))
        keepTextWhole(static_cast<QPushButton*>(watched));
    // The list can be hidden without the popup having been closed yet; the visibility check keeps
    // this from repeating hidePreview.
    if (watched == m_ui->comboPresets->view() && event->type() == QEvent::Hide && m_previewPopup &&
        m_previewPopup->isVisible())
        hidePreview();
    // The events are only observed here, and the buttons and the list still get them.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- thumbnails

QImage toArgb32Image(const Zelvo::DataStorage::PixelPlane& plane, int maxSide) {
    QImage image;
    // A plane that cannot be converted gives a null image, the same sign for "no preview" that
    // presetRendered checks.
    if (!Zelvo::DataStorage::planeToThumbnail(image, plane, maxSide))
        return QImage();
    // Callers can count on ARGB32 for every image that is not null; one already in that format is
    // returned without conversion.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return image;
}
