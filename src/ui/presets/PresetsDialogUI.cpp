/*
 * Lets the user tick presets and hands the choice back to the import or export that asked. The
 * dialog fills its list from the caller's presets just after it is first shown, keeps the "select
 * all" box and OK in step with the ticks, and on OK writes one flag per preset into the caller's
 * selection. The import and export methods then reduce `presets` to the flagged entries, so row i,
 * preset i and flag i have to mean the same preset throughout. Import reads the file before the
 * list is shown; export shows the list first and asks for the file name last.
 */
#include "ui/presets/PresetsDialogUI.h"

#include "ui/presets/PresetsDialog.h"

#include "ui_PresetsDialogUI.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

namespace Zelvo {
namespace XmlTools {

namespace {

constexpr int kFrameFlags = GUI::FileOptionsDialog::FrameMovable | GUI::FileOptionsDialog::FrameIcon |
                            GUI::FileOptionsDialog::FrameTitle | GUI::FileOptionsDialog::FrameCloseButton;

QString trDialog(const char* text) {
    return QCoreApplication::translate("PresetsDialogUIClass", text);
}

} // namespace

// ---------------------------------------------------------------- list dialog

PresetsDialogUI::PresetsDialogUI(int importMode, QWidget* parent, QList<OptionSet>* presets,
                                 QList<bool>* selection, const QString& modeText)
    : FileOptionsDialog(parent, kFrameFlags), m_importMode(importMode != 0), m_presets(presets),
      m_selection(selection), m_ui(new Ui::PresetsDialogUIClass) {
    m_ui->setupUi(this);
    addTitleBarMargin(m_ui->verticalLayout_2, FrameTitleBar);
    if (parent) {
        // Shifts the dialog by the distance between the two frame centres. With the parent's
        // centre at (500, 400), the dialog's at (200, 150) and its position at (100, 50), it moves
        // to (400, 300).
        const QRect frame = frameGeometry();
        const QRect parentFrame = parent->window()->frameGeometry();
        move(pos() + parentFrame.center() - frame.center());
    }
    m_ui->line_2->setFrameShadow(QFrame::Plain);
    m_ui->line_present_dialog->setFrameShadow(QFrame::Plain);
    m_ui->line_2->setVisible(m_importMode);
    m_ui->chkDeleteAll->setVisible(m_importMode);
    m_ui->grpAction->setVisible(m_importMode);
    if (modeText.isEmpty()) {
        m_ui->lbAlgorithm2->hide();
        m_ui->lbAlgorithm->hide();
    } else {
        setModeText(modeText);
    }
    setWindowTitle(trDialog("User presets"));
    m_ui->btnOk->setText(m_importMode ? trDialog("Import") : trDialog("Export"));
    // The list is still empty here; syncCheckBox enables the button once ticked rows exist.
    m_ui->btnOk->setEnabled(false);
    // Told under the list when it stays empty, so that a disabled button
    // is not left without a word why.
    m_emptyNote = new QLabel(m_importMode ? trDialog("The file holds no presets.")
                                          : trDialog("There are no user presets to export."),
                             this);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setWordWrap(true);
    m_emptyNote->hide();
    m_ui->verticalLayout->insertWidget(m_ui->verticalLayout->indexOf(m_ui->presetList) + 1, m_emptyNote);
}

// Defined here because the unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
PresetsDialogUI::~PresetsDialogUI() = default;

void PresetsDialogUI::setModeText(const QString& text) {
    m_ui->lbAlgorithm2->show();
    m_ui->lbAlgorithm->show();
    m_ui->lbAlgorithm->setText(text);
}

bool PresetsDialogUI::deleteAllChecked() const {
    return m_ui->chkDeleteAll->isChecked();
}

bool PresetsDialogUI::renameChecked() const {
    return m_ui->btnRename->isChecked();
}

void PresetsDialogUI::showEvent(QShowEvent* event) {
    FileOptionsDialog::showEvent(event);
    if (!m_listFilled) {
        m_listFilled = true;
        // The zero delay lets the show event finish before the rows are built. m_listFilled makes
        // this happen once, so ticks survive hiding and showing the dialog again.
        QTimer::singleShot(0, this, &PresetsDialogUI::fillPresetList);
    }
}

void PresetsDialogUI::fillPresetList() {
    // Setting a check state emits itemChanged; blocked, the half-filled list does not run
    // syncCheckBox for each row, and one call at the end does the work.
    QSignalBlocker block(m_ui->presetList);
    m_ui->presetList->clear();
    if (m_presets) {
        for (const OptionSet& preset : *m_presets) {
            auto* item = new QListWidgetItem(preset.name, m_ui->presetList);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
        }
    }
    const bool empty = m_ui->presetList->count() == 0;
    m_emptyNote->setVisible(empty);
    m_ui->ckGlobal->setEnabled(!empty);
    syncCheckBox();
}

void PresetsDialogUI::syncCheckBox() {
    const int n = m_ui->presetList->count();
    int ticked = 0;
    for (int i = 0; i < n; ++i)
        if (m_ui->presetList->item(i)->checkState() == Qt::Checked)
            ++ticked;
    // Of 5 rows, 2 ticked give the partial state, 5 give checked and 0 give unchecked. An empty
    // list lands in the other branch with OK disabled.
    if (ticked > 0 && ticked < n) {
        m_ui->ckGlobal->setTristate(true);
        m_ui->ckGlobal->setCheckState(Qt::PartiallyChecked);
        m_ui->btnOk->setEnabled(true);
    } else {
        m_ui->ckGlobal->setTristate(false);
        m_ui->ckGlobal->setCheckState(ticked > 0 ? Qt::Checked : Qt::Unchecked);
        m_ui->btnOk->setEnabled(ticked > 0);
    }
}

void PresetsDialogUI::on_presetList_itemChanged(QListWidgetItem*) {
    syncCheckBox();
}

void PresetsDialogUI::on_ckGlobal_clicked() {
    Qt::CheckState state = m_ui->ckGlobal->checkState();
    // A tristate box steps from unchecked to partial on a click. Partial is a state only the rows
    // can produce, so such a click is taken as "tick all" and the box goes back to two states.
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_ui->ckGlobal->setTristate(false);
        m_ui->ckGlobal->setCheckState(state);
    }
    m_ui->btnOk->setEnabled(state != Qt::Unchecked && m_ui->presetList->count() > 0);
    // Blocked signals keep syncCheckBox from running after the first changed row, where it would
    // see mixed ticks and turn the box partial again. That is why OK is set directly above.
    QSignalBlocker block(m_ui->presetList);
    for (int i = 0; i < m_ui->presetList->count(); ++i)
        m_ui->presetList->item(i)->setCheckState(state);
}

void PresetsDialogUI::on_btnOk_clicked() {
    if (m_selection) {
        m_selection->clear();
        const int n = m_presets ? m_presets->size() : 0;
        m_selection->reserve(n);
        // Counts presets rather than rows, so the flags match the caller's list in length and
        // order; a preset without a row counts as not ticked.
        for (int i = 0; i < n; ++i) {
            const QListWidgetItem* item = m_ui->presetList->item(i);
            m_selection->append(item && item->checkState() == Qt::Checked);
        }
    }
    accept();
}

// ---------------------------------------------------------------- import and export

bool PresetsDialog::runListDialog(PresetsDialogUI& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool PresetsDialog::importPresets() {
    if (!loadFile(askOpenFileName()))
        return false;
    QList<bool> selection;
    PresetsDialogUI dialog(1, m_parentWindow, &m_presets, &selection, m_modeText);
    // Runs before the dialog is shown, so the callback can still put the text for the file's mode
    // into it.
    if (m_modeTextCallback)
        m_modeTextCallback(m_mode, &dialog);
    if (!runListDialog(dialog))
        return false;
    m_deleteAllBeforeImport = dialog.deleteAllChecked();
    m_renameOnConflict = dialog.renameChecked();
    QList<OptionSet> chosen;
    // The selection is filled by the OK handler alone; the size check makes a missing flag mean
    // "not chosen".
    for (int i = 0; i < m_presets.size(); ++i)
        if (i < selection.size() && selection[i])
            chosen.append(m_presets[i]);
    m_presets = chosen;
    return true;
}

bool PresetsDialog::exportPresets(const QList<OptionSet>& list) {
    if (&list != &m_presets)
        m_presets = list;
    QList<bool> selection;
    PresetsDialogUI dialog(0, m_parentWindow, &m_presets, &selection, m_modeText);
    if (!runListDialog(dialog))
        return false;
    QList<OptionSet> chosen;
    for (int i = 0; i < m_presets.size(); ++i)
        if (i < selection.size() && selection[i])
            chosen.append(m_presets[i]);
    m_presets = chosen;
    return writeFile(askSaveFileName());
}

} // namespace XmlTools
} // namespace Zelvo
