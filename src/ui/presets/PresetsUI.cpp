/*
 * Shows a store's document presets in a combo box, with an action button that deletes, saves or
 * cancels according to m_mode. The combo keeps a fixed layout on which the index arithmetic
 * relies: "Default" first, "Custom" last, and the built-in and user presets between them, set
 * apart by separators. Picking an entry sends activatedPreset to the owner, while validate and
 * getParams ask the owner to judge or supply a preset. The panel updates its combo itself when it
 * changes the store and ignores the notification of that change; changes from elsewhere come in
 * through OnPresets_changed.
 */
#include "ui/presets/PresetsUI.h"

#include "ui/presets/DocumentPresetsDialog.h"
#include "ui/presets/PresetsDialog.h"
#include "ui/style/Style.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/WarningDlg.h"

#include "app/ApplicationContext.h"
#include "app/Product.h"
#include "app/Utils.h"
#include "application/ZelvoApplication.h"

#include "ui_PresetsUI.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Zelvo {
namespace Document {

namespace {

// These two names are the untranslated keys held in Qt::UserRole; the visible texts are translated
// separately, so comparisons against them work in any language.
const QString kDefaultName = QStringLiteral("Default");
const QString kCustomName = QStringLiteral("Custom");
constexpr int kMaxVisible = 50;

// The panel that is changing its store at the moment.
PresetsUI* s_selfChange = nullptr;

// The context "DocumentFilters" is part of the lookup key, so a text passed here must be listed
// under that context to be found.
QString translated(const char* text) {
    return QCoreApplication::translate("DocumentFilters", text);
}

// A leading dot in the stored name is the only mark of a built-in preset. It keeps the preset from
// being deleted or exported and is cut from the text shown: ".Soft" appears as "Soft".
bool isBuiltIn(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

} // namespace

PresetsUI::PresetsUI(QWidget* parent) : QWidget(parent), m_ui(new Ui::Presets) {
    // The form names the panel "Presets" unless it has a name.
    const QString given = objectName();
    m_ui->setupUi(this);
    if (!given.isEmpty())
        setObjectName(given);
    Style::setupLine(m_ui->line, false);
    // A typed name becomes an entry only through OnCustomEditingFinished.
    m_ui->cbPresets->setInsertPolicy(QComboBox::NoInsert);
    applyActionButton();
    refreshFileButtons();
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::languageChanged, this, &PresetsUI::Retranslate);
}

// The pointer is only compared, never dereferenced, but it must not outlive the panel: a later
// panel created at the same address would take another's change for its own.
PresetsUI::~PresetsUI() {
    if (s_selfChange == this)
        s_selfChange = nullptr;
}

QComboBox* PresetsUI::comboBox() const {
    return m_ui->cbPresets;
}
QToolButton* PresetsUI::exportButton() const {
    return m_ui->bnExport;
}
QToolButton* PresetsUI::importButton() const {
    return m_ui->bnImport;
}
QToolButton* PresetsUI::actionButton() const {
    return m_ui->bnCustomAction;
}

// A null store is allowed and leaves just "Default" and "Custom" in the list.
void PresetsUI::setStore(Presets* store) {
    m_store = store;
    rebuild();
    refreshFileButtons();
}

// QComboBox marks the rows made by insertSeparator with this accessible description, so no role of
// our own is needed.
bool PresetsUI::isSeparator(int index) const {
    return m_ui->cbPresets->itemData(index, Qt::AccessibleDescriptionRole).toString() ==
           QLatin1String("separator");
}

// The stored name with its leading dot, which can differ from the item text. Separators and
// indexes out of range give an empty string.
QString PresetsUI::dataName(int index) const {
    return m_ui->cbPresets->itemData(index, Qt::UserRole).toString();
}

void PresetsUI::selectIndex(int index) {
    QComboBox* combo = m_ui->cbPresets;
    if (index == combo->currentIndex())
        return;
    const SignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

// Clearing the combo loses the selection. A caller that wants to keep it must take the name first
// and call selectPreset afterwards, as OnPresets_changed does.
void PresetsUI::rebuild() {
    QComboBox* combo = m_ui->cbPresets;
    {
        const SignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(translated("Default"), kDefaultName);
        combo->insertSeparator(combo->count());
        bool builtIns = false, others = false;
        if (m_store) {
            // Two passes over the store put the built-in presets ahead of the others; within each
            // group the store's order is kept.
            for (const auto& entry : m_store->presets()) {
                if (!isBuiltIn(entry.first))
                    continue;
                combo->addItem(entry.first.mid(1), entry.first);
                builtIns = true;
            }
            for (const auto& entry : m_store->presets()) {
                if (isBuiltIn(entry.first))
                    continue;
                // Added once, before the first user preset, and only if built-in ones precede it.
                if (builtIns && !others)
                    combo->insertSeparator(combo->count());
                combo->addItem(entry.first, entry.first);
                others = true;
            }
        }
        // With no presets the separator after "Default" already stands before "Custom", and a
        // second one would double it.
        if (builtIns || others)
            combo->insertSeparator(combo->count());
        combo->addItem(translated("Custom"), kCustomName);
    }
    if (m_store) {
        const QBrush greyed = combo->palette().brush(QPalette::Disabled, QPalette::WindowText);
        // The bounds leave out "Default" and "Custom", which have no preset to check. A refused
        // entry is only greyed and can still be picked; OnCbPresets_activated then asks again,
        // with false as the first argument. Without a receiver ok stays true.
        for (int i = 1; i + 1 < combo->count(); ++i) {
            if (isSeparator(i))
                continue;
            const Presets::Preset::ptr_t preset = m_store->find(dataName(i));
            bool ok = true;
            emit validate(true, preset.get(), ok);
            if (!ok)
                combo->setItemData(i, greyed, Qt::ForegroundRole);
        }
    }
    combo->setMaxVisibleItems(std::min(combo->count(), kMaxVisible));
}

// The kStored case reads the current entry, so the selection has to be settled before this is
// called.
void PresetsUI::applyActionButton() {
    QToolButton* action = m_ui->bnCustomAction;
    switch (m_mode) {
    case kStored:
        action->setToolTip(translated("Delete custom preset"));
        Style::setupButton(action, "components/delete", "None", QSize());
        action->setEnabled(!isBuiltIn(dataName(m_ui->cbPresets->currentIndex())));
        break;
    case kCustom:
        action->setToolTip(translated("Save custom preset"));
        Style::setupButton(action, "components/add", "None", QSize());
        action->setEnabled(true);
        break;
    case kNaming:
        action->setToolTip(translated("Cancel save custom preset"));
        Style::setupButton(action, "components/cancel", "None", QSize());
        action->setEnabled(true);
        break;
    default:
        action->setToolTip(QString());
        Style::setupButton(action, "components/add", "None", QSize());
        action->setEnabled(false);
        break;
    }
}

void PresetsUI::refreshFileButtons() {
    if (m_mode == kNaming) {
        m_ui->bnImport->setEnabled(false);
        m_ui->bnExport->setEnabled(false);
        return;
    }
    m_ui->bnImport->setEnabled(true);
    const QComboBox* combo = m_ui->cbPresets;
    const int count = combo->count();
    // The last preset stands at count - 3, before the closing separator and "Custom". User presets
    // follow the built-in ones, so this one entry tells whether there is any to export. With
    // "Default", separator, ".Soft", separator, "Custom" the count is 5, index 2 holds ".Soft" and
    // export stays off.
    const QString third = count >= 4 ? dataName(count - 3) : QString();
    m_ui->bnExport->setEnabled(!third.isEmpty() && !isBuiltIn(third));
}

// Also ends naming, since every change of mode turns the line edit off. kNaming itself is entered
// in OnBnCustomAction_clicked, because this method never turns the line edit on.
void PresetsUI::setMode(int mode, bool selectCustom) {
    QComboBox* combo = m_ui->cbPresets;
    if (mode == m_mode) {
        if (selectCustom)
            selectIndex(combo->count() - 1);
        refreshFileButtons();
        return;
    }
    if (combo->isEditable()) {
        Style::setComboEditable(combo, false, true);
        // The popup was told to ignore the keyboard while a name was typed. The zero timer gives
        // it back only after the key press that ended the naming has been dealt with, and the
        // popup as context drops the call if it is destroyed first.
        if (auto* popup = qobject_cast<GUI::PopupDialog*>(parentWidget()))
            QTimer::singleShot(0, popup, &GUI::PopupDialog::SetEnabledKeyboard);
    }
    m_mode = mode;
    // Selecting comes before applyActionButton, which looks at the current entry.
    if (selectCustom)
        selectIndex(combo->count() - 1);
    applyActionButton();
    refreshFileButtons();
}

void PresetsUI::selectPreset(const QString& name) {
    QComboBox* combo = m_ui->cbPresets;
    if (combo->count() == 0)
        return;
    // "Custom" is the fallback: a name that is not in the list shows as "Custom", while an empty
    // name means "Default".
    int index = combo->count() - 1;
    if (name.isEmpty() || name == kDefaultName) {
        index = 0;
    } else if (name != kCustomName) {
        const int found = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            index = found;
    }
    selectIndex(index);
}

void PresetsUI::updateModeFromSelection() {
    const QComboBox* combo = m_ui->cbPresets;
    const int index = combo->currentIndex();
    int mode = kNothing;
    if (index > 0 && index == combo->count() - 1) {
        mode = m_mode;
        if (m_mode == kCustom)
            mode = m_store && m_store->contains(kCustomName) ? kCustom : kStored;
    } else if (index > 0) {
        mode = isBuiltIn(dataName(index)) ? kNothing : kStored;
    }
    setMode(mode, false);
}

// Removing the only entry of a group leaves two separators side by side, and one of them goes too.
// From "Default", separator, "A", separator, "Custom", removing index 2 leaves separators at 1 and
// 2, and the one at 2 is dropped.
void PresetsUI::removeEntry(int index) {
    QComboBox* combo = m_ui->cbPresets;
    const SignalBlocker blocker(combo);
    combo->removeItem(index);
    if (index > 0 && index < combo->count() && isSeparator(index) && isSeparator(index - 1))
        combo->removeItem(index);
}

// Puts the entry where its name sorts among the presets already listed and selects it, without
// rebuilding the combo. Callers do this before adding the preset to the store.
void PresetsUI::insertNewEntry(const QString& name) {
    QComboBox* combo = m_ui->cbPresets;
    const SignalBlocker blocker(combo);
    int position = -1;
    bool anyPreset = false;
    for (int i = 1; i + 1 < combo->count(); ++i) {
        if (isSeparator(i))
            continue;
        const QString held = dataName(i);
        if (!m_store || !m_store->contains(held))
            continue;
        anyPreset = true;
        // The first preset that does not sort before the new name marks the place.
        if (!(held < name)) {
            position = i;
            break;
        }
    }
    if (!anyPreset) {
        // Only "Default", its separator and "Custom": the new entry gets a
        // separator of its own before "Custom".
        position = combo->count() - 1;
        combo->insertSeparator(position);
    } else if (position < 0) {
        // The new name sorts after all presets, so it goes before the closing separator at count -
        // 2.
        position = combo->count() - 2;
    }
    // The first user preset after built-in ones needs a separator between the groups. With
    // "Default", separator, ".A", separator, "Custom" and the new name "B", position is 3; the
    // separator goes in at 3 and "B" at 4.
    if (position > 0 && !isSeparator(position - 1) && isBuiltIn(dataName(position - 1)))
        combo->insertSeparator(position++);
    combo->insertItem(position, name, name);
    combo->setCurrentIndex(position);
    combo->setMaxVisibleItems(std::min(combo->count(), kMaxVisible));
}

// Only notifications that arrive while change runs are ignored; one delivered later would be
// handled as somebody else's. The previous value is put back so that nested changes, also from
// another panel, keep their own mark.
void PresetsUI::changeStore(const std::function<void()>& change) {
    PresetsUI* previous = s_selfChange;
    s_selfChange = this;
    change();
    s_selfChange = previous;
}

// Only brings the display in line with the name: activatedPreset is not sent, so an owner can call
// this without being asked to apply the preset again.
void PresetsUI::ActivatePreset(const QString& name) {
    selectPreset(name);
    if (name == kDefaultName)
        setMode(kNothing, false);
    else if (name == kCustomName)
        setMode(kCustom, true);
    else
        updateModeFromSelection();
}

void PresetsUI::Retranslate() {
    m_ui->retranslateUi(this);
    QComboBox* combo = m_ui->cbPresets;
    if (combo->count() > 0) {
        // Only the first and last items carry translated texts; preset names are data and stay as
        // they are.
        combo->setItemText(0, translated("Default"));
        combo->setItemText(combo->count() - 1, translated("Custom"));
    }
    if (m_mode != kNaming || !combo->isEditable())
        applyActionButton();
    else
        m_ui->bnCustomAction->setToolTip(translated("Cancel save custom preset"));
}

void PresetsUI::OnPresets_changed(const QString& name, int kind) {
    if (s_selfChange == this)
        return;
    QComboBox* combo = m_ui->cbPresets;
    const int current = combo->currentIndex();
    switch (kind) {
    case Presets::Added: {
        // Taken before rebuild, which resets the current index.
        QString remembered = dataName(current);
        // An empty name stands for a change of the store as a whole. The mode is worked out again
        // only then or when the preset named is the selected one; otherwise it stays as it was.
        bool refresh = name.isEmpty();
        if (!name.isEmpty()) {
            const int found = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found == current && current > 0) {
                remembered = name;
                refresh = true;
            }
        }
        rebuild();
        selectPreset(remembered);
        if (refresh)
            updateModeFromSelection();
        else
            refreshFileButtons();
        break;
    }
    case Presets::Removed: {
        const int found = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Covers a name not found (-1) and protects "Default" and "Custom", which must stay at the
        // ends of the list.
        if (found <= 0 || found == combo->count() - 1)
            break;
        removeEntry(found);
        // With the selected preset gone the panel moves to "Custom", where the action button
        // offers to save. The index taken before the removal is compared, because the combo has
        // chosen another current item by now.
        if (found == current)
            setMode(kCustom, true);
        else
            refreshFileButtons();
        break;
    }
    default:
        break;
    }
}

void PresetsUI::OnCbPresets_activated(int index) {
    QComboBox* combo = m_ui->cbPresets;
    if (combo->isEditable() || index < 0)
        return;
    // "Custom" stands for no stored preset, so nothing is announced.
    if (index == combo->count() - 1) {
        setMode(m_mode == kCustom ? kCustom : kNothing, false);
        return;
    }
    if (index == 0) {
        setMode(kNothing, false);
        emit activatedPreset(kDefaultName);
        return;
    }
    const QString name = dataName(index);
    const Presets::Preset::ptr_t preset = m_store ? m_store->find(name) : Presets::Preset::ptr_t();
    // A preset that is missing or refused by the owner is not announced either; the selection goes
    // to "Custom" so that the list does not show a preset that was not applied.
    if (!preset) {
        setMode(kNothing, true);
        return;
    }
    bool ok = true;
    emit validate(false, preset.get(), ok);
    if (!ok) {
        setMode(kNothing, true);
        return;
    }
    setMode(isBuiltIn(name) ? kNothing : kStored, false);
    emit activatedPreset(name);
}

void PresetsUI::OnBnCustomAction_clicked() {
    QComboBox* combo = m_ui->cbPresets;
    switch (m_mode) {
    case kStored: {
        // Index and name are read first, since removeEntry moves the selection on.
        const int current = combo->currentIndex();
        const QString name = dataName(current);
        if (current <= 0 || current == combo->count() - 1)
            return;
        removeEntry(current);
        setMode(kCustom, true);
        if (m_store)
            changeStore([&] { m_store->remove(name); });
        break;
    }
    case kCustom: {
        m_ui->bnCustomAction->setFocus();
        // Set directly and not through setMode, which would only switch editing off.
        m_mode = kNaming;
        applyActionButton();
        refreshFileButtons();
        Style::setComboEditable(combo, true, false);
        if (auto* popup = qobject_cast<GUI::PopupDialog*>(parentWidget()))
            popup->SetIgnoreKeyboard();
        QLineEdit* edit = combo->lineEdit();
        if (!edit)
            return;
        // The completer an editable combo box brings along would fill in existing preset names
        // while the user types a new one.
        edit->setCompleter(nullptr);
        edit->setText(m_store ? m_store->uniqueCustomName() : translated("Custom"));
        edit->selectAll();
        combo->setFocus();
        connect(edit, &QLineEdit::returnPressed, this, &PresetsUI::OnCustomEditingFinished, Qt::UniqueConnection);
        break;
    }
    case kNaming:
        setMode(kCustom, false);
        break;
    default:
        break;
    }
}

// Escape or Ctrl+Period cancels the naming. The key is consumed here so that it does not also
// reach the combo box, and the cancelling waits for the event loop because it makes the combo box
// non-editable, which destroys the line edit still involved in this key press.
bool PresetsUI::eventFilter(QObject* watched, QEvent* event) {
    QComboBox* combo = m_ui->cbPresets;
    if (watched == combo && event->type() == QEvent::KeyPress && combo->isEditable() && combo->hasFocus()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_Period && modifiers == Qt::ControlModifier)) {
            QTimer::singleShot(0, this, &PresetsUI::OnBnCustomAction_clicked);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PresetsUI::OnCustomEditingFinished() {
    QComboBox* combo = m_ui->cbPresets;
    if (m_mode != kNaming || !combo->lineEdit())
        return;
    // An empty name leaves the naming open, as do a reserved name and a declined overwrite below.
    const QString name = combo->lineEdit()->text();
    if (name.isEmpty())
        return;
    if (name == kDefaultName || name == kCustomName) {
        XmlTools::showCriticalBox(this, translated("Preset name \"%1\" reservied").arg(name));
        combo->setFocus();
        return;
    }
    int shown = -1;
    // Compares the visible texts, so "Soft" also meets the built-in ".Soft", and the translated
    // "Custom" at the end of the list is met too.
    for (int i = 1; i < combo->count(); ++i)
        if (!isSeparator(i) && combo->itemText(i) == name) {
            shown = i;
            break;
        }
    if (shown >= 0) {
        const QString question = translated("Preset name \"%1\" already exist, override ?").arg(name);
        // With nobody to ask, the answer counts as No and the existing preset is kept.
        const int answer = ApplicationContext::nonInteractive()
                               ? int(QDialogButtonBox::No)
                               : WarningDlg::question(this, question, productName());
        if (answer != QDialogButtonBox::Yes) {
            combo->setFocus();
            return;
        }
    }
    Presets::Preset::ptr_t preset;
    // The owner fills in the pointer. If it stays null or the preset is empty, naming ends and
    // nothing is stored.
    emit getParams(preset);
    if (!preset || preset->isEmpty()) {
        setMode(kNothing, false);
        return;
    }
    if (shown < 0) {
        insertNewEntry(name);
        if (m_store)
            changeStore([&] { m_store->add(name, preset); });
    } else if (m_store && m_store->contains(name)) {
        selectIndex(shown);
        changeStore([&] { m_store->replace(name, preset); });
    } else {
        // The name is shown but is not a key of the store, as with "Soft" for ".Soft". The
        // built-in preset is left alone and the new one gets a numbered name, "Soft1" when there
        // is no store.
        const QString numbered = m_store ? m_store->numberedName(name) : name + QLatin1Char('1');
        insertNewEntry(numbered);
        if (m_store)
            changeStore([&] { m_store->add(numbered, preset); });
    }
    // Comes last, when the new or replaced entry is already selected, so that the button becomes
    // Delete for that entry.
    setMode(kStored, false);
}

void PresetsUI::OnExport_clicked() {
    if (!m_store)
        return;
    ExportPresetsDialog dialog(m_store, this);
    dialog.exec();
}

// Not wrapped in changeStore: the combo knows nothing of what the dialog imports, so those changes
// have to come through OnPresets_changed.
void PresetsUI::OnImport_clicked() {
    if (!m_store)
        return;
    ImportPresetsDialog dialog(m_store, this);
    dialog.exec();
}

} // namespace Document
} // namespace Zelvo
