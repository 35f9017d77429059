/*
 * Does the work that several filter frames have in common as free functions, which keep nothing
 * between calls and act on the state the caller passes in. The id of the undo isolation group
 * links the session functions: openSession returns it, and closeSession, keepSession and
 * dropSession take it by reference, return at once when it is 0 and leave it 0, so whichever runs
 * first settles how the group ends. Presets travel as text: saveUserPresets writes them to the
 * settings, readPresets gathers built-in and stored ones in a StoredPresets, and fillPanel hands
 * that to the panel.
 */
#include "plugin/filters/FilterFrameParts.h"

#include "plugin/filters/VexlorPresetsDialog.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "app/SettingsList.h"
#include "app/UserNotice.h"
#include "document/DocumentData.h"
#include "document/UndoRedo.h"
#include "ui/presets/PresetsPanelUI.h"
#include "view/window/ImageWindow.h"
#include "workspace/ThreadFilterUI.h"
#include "workspace/ToolPanelDefinesHolder.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceFilter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Filters {
namespace FrameParts {

namespace {

const char* const kPresetsGroup = "Presets";

// Count key, entry prefix and bound of the stored list, used for finding the unread entries and
// for writing. readPresets spells the same two keys itself, so a renamed key has to change in both
// places.
SettingsListShape userPresetList() {
    return {QStringLiteral("UserPresetCount"), QStringLiteral("UserPreset"), kMaxUserPresets};
}

} // namespace

// ---------------------------------------------------------------- construction

void followLanguage(QObject* receiver) {
    // The signal is looked up by name at run time because a plain QCoreApplication has none of
    // that name, and a string-based connect to a missing signal fails with a warning.
    // indexOfSignal needs the normalized form, QString without const and reference. The receiver
    // must declare Retranslate as a slot.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        QObject::connect(app, SIGNAL(languageChanged(const QString&)), receiver, SLOT(Retranslate()));
}

void dropUnparentedPanel(QWidget* panel) {
    // A parent deletes its child widgets, so a panel that has one is left to it. deleteLater
    // leaves the deletion to the event loop, which lets a call still running inside the panel
    // return first.
    if (panel && !panel->parent()) {
        panel->hide();
        panel->deleteLater();
    }
}

// ---------------------------------------------------------------- tool palette

void takeTool(const ToolPanelDefinesHolder& holder, DataView::ImageWindow* window, QAction* action) {
    if (!action)
        return;
    // Unchecking needs no look at the other actions: the window loses whatever tool it has, and
    // nothing is set when it has none.
    if (!action->isChecked()) {
        if (window && window->GetTool())
            window->SetTool(nullptr);
        return;
    }
    if (window)
        window->SetTool(holder.FindToolOwner(action));
    // Runs without a window too, so the palette shows one checked tool in either case.
    for (const ToolPanelDefinesHolder::ToolRecord& record : holder.tools()) {
        if (!record.action || record.action == action || !record.action->isChecked())
            continue;
        // setChecked emits toggled, which a listener could not tell from a click of the user on
        // the other tool.
        const QSignalBlocker blocker(record.action);
        record.action->setChecked(false);
    }
}

// ---------------------------------------------------------------- target layer

QString targetLayerReason(WorkSpace& workSpace, QString answer) {
    const std::vector<std::uint32_t>& ids = workSpace.selection().ids;
    // Stays 0 unless exactly one layer with a nonzero id is selected; the tests of the layer
    // itself are then skipped.
    std::uint32_t id = 0;
    if (ids.empty())
        answer = QCoreApplication::translate("DocumentFilters", "No layer selected");
    else if (ids.size() > 1 || ids[0] == 0)
        answer = QCoreApplication::translate("DocumentFilters", "More than one layer selected");
    else
        id = ids[0];
    if (id == 0)
        return answer;
    const DocumentData::ptr_t& document = workSpace.document();
    const Layer::ptr_t& layer = document->FindLayer(id);
    // Kind 1 passes as raster. A layer that is not found skips this test, and the tests below
    // still run with its id.
    if (layer && layer->GetKind() != 1 && !ThreadFilterUI::WorksOnSingleExtraChannel(workSpace.GetWorkingChannels()))
        answer = QCoreApplication::translate("DocumentFilters", "Layer data has non-raster type");
    // The tests are not exclusive and a later one overwrites the answer: a hidden layer that is
    // also locked is reported as locked.
    if (!document->GetTotalVisible(id))
        answer = QCoreApplication::translate("DocumentFilters", "Layer inaccessible");
    // A bit test: a layer with other locks but without kLockAllData passes.
    if (document->GetTotalLocks(id) & Layer::kLockAllData)
        answer = QCoreApplication::translate("DocumentFilters", "All layer data locked");
    return answer;
}

std::uint32_t singleSelectedLayer(const WorkSpace* workSpace) {
    if (!workSpace)
        return 0;
    const std::vector<std::uint32_t>& ids = workSpace->selection().ids;
    // A selection of {7} gives 7; an empty one and {7, 9} both give 0.
    return ids.size() == 1 ? ids[0] : 0;
}

// ---------------------------------------------------------------- isolation group

std::uint32_t openSession(WorkSpace& workSpace, const WorkSpaceFilter& filter, const QString& groupName,
                          std::uint32_t transactionFlags) {
    // The meta object is that of the filter's own class, so className and the class info come from
    // the derived mode. For FastVexlor the transaction is named "FastVxl".
    const QMetaObject* meta = filter.metaObject();
    const std::uint32_t group =
        std::uint32_t(workSpace.CreateIsolationGroup(groupName, filter.GetFilterIcon(), meta->className(), 1));
    qWarning("OnConnectWorkSpace(): CreateIsolationGroup( %d )\n", int(group));
    const int nameIndex = meta->indexOfClassInfo("FilterName");
    const QString filterName =
        nameIndex >= 0 ? QString::fromUtf8(meta->classInfo(nameIndex).value()) : filter.GetName();
    workSpace.BeginTransaction(filterName, filter.GetFilterIcon(), transactionFlags);
    return group;
}

void closeSession(WorkSpace* workSpace, std::uint32_t& group) {
    if (group == 0)
        return;
    if (workSpace) {
        // A group that the undo tree no longer holds is not ended again. A current index of 0 or
        // more keeps the steps, -1 drops them.
        if (const UndoRedo* node = workSpace->undoTree().FindNode(group))
            workSpace->EndIsolationGroup(int(group), node->current >= 0);
    }
    group = 0;
}

void keepSession(WorkSpace* workSpace, std::uint32_t& group) {
    if (group == 0)
        return;
    // Ends the group without looking at its steps. As the id is then 0, the closeSession of a
    // later disconnection leaves the kept group alone.
    if (workSpace)
        workSpace->EndIsolationGroup(int(group), true);
    group = 0;
}

void dropSession(WorkSpace* workSpace, std::uint32_t& group) {
    if (group == 0)
        return;
    const std::uint32_t id = group;
    // Cleared before the group is ended, so a closeSession reached from within EndIsolationGroup
    // would find 0 and return.
    group = 0;
    if (!workSpace)
        return;
    UndoRedoTree& tree = workSpace->undoTree();
    const UndoRedo* current = tree.FindCurrentNode(tree.currentRecord());
    if (current && current->id == id)
        workSpace->EndIsolationGroup(int(id), false);
}

// ---------------------------------------------------------------- presets

QString presetListTip() { return QCoreApplication::translate("VexlorBase", "button preset list TEXT hint"); }

XmlTools::OptionSet defaultOptionSet() {
    return XmlTools::OptionSet(QStringLiteral("Default"), QLatin1String(XmlTools::optionSetVersion));
}

void nameAfterEditedPreset(XmlTools::OptionSet& set, const PresetsPanelUI* panel) {
    if (panel && panel->isModified() && !panel->presetName().isEmpty())
        set.name = panel->presetName();
}

bool saveUserPresets(const PresetsPanelUI& panel, const QString& groupName, const XmlTools::OptionSet& screen,
                     const char* who) {
    ApplicationContext* context = ApplicationContext::current();
    if (!context) {
        qWarning("%s: no application settings, the presets are not saved", who);
        return false;
    }
    const QList<XmlTools::OptionSet>& list = panel.presets();
    SettingsGroupRW group = context->settingsGroup(groupName);
    SettingsGroupRW settings(group, QLatin1String(kPresetsGroup));
    // The presets beyond the bound of reading were never shown: they stay
    // as the settings hold them, after the shown ones.
    const QVector<QVariant> unread = unreadListEntries(settings, userPresetList());
    // Old entries are cleared while nothing lies beyond the bound; with unread entries the
    // clearing is left out, since they are to stay.
    if (unread.isEmpty())
        settings.remove(QString());
    // Both values are held at 0 or above. A list of 12 with its first user preset at 9 gives 3
    // entries, 9 to 11; a first index past the end gives none.
    const int first = std::max(0, panel.firstUserPreset());
    const int count = std::max(0, int(list.size()) - first);
    QVector<QVariant> shown;
    shown.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text;
        list[first + i].toParamString(text);
        shown.append(text);
    }
    writeList(settings, userPresetList(), shown, unread);
    // The index counts positions in the whole list, built-in presets and separator included, and
    // loadPresets reads it back in the same way.
    settings.setValue(QStringLiteral("UserCurrentPreset"), panel.currentPreset());
    settings.setValue(QStringLiteral("UserLastdefPreset"), panel.lastDefaultPreset());
    settings.setValue(QStringLiteral("UserChangedPreset"), panel.isModified());
    QString text;
    // The screen set is written whether or not the preset was modified; loadPresets shows it when
    // UserChangedPreset is true.
    screen.toParamString(text);
    settings.setValue(QStringLiteral("userScreenPreset"), text);
    return true;
}

bool readPresets(PresetsPanelUI& panel, int mode, const QString& builtinFile, QWidget* dialogParent,
                 const QString& groupName, const char* who, StoredPresets& out) {
    // Serves here as a reader of the built-in file and is not shown. If the file does not load,
    // out is left untouched.
    XmlTools::VexlorPresetsDialog dialog(mode, QString(), dialogParent);
    if (!dialog.loadFile(builtinFile))
        return false;
    out = StoredPresets();
    for (XmlTools::OptionSet preset : dialog.presets()) {
        preset.id = panel.nextPresetId();
        out.list.append(preset);
    }
    // The separator is a set without a name and counts as built in: 8 presets give a builtinCount
    // of 9, the separator at 8 and the first user preset at 9.
    out.list.append(XmlTools::OptionSet(QString(), QLatin1String(XmlTools::optionSetVersion)));
    out.builtinCount = out.list.size();
    ApplicationContext* context = ApplicationContext::current();
    if (!context)
        return true;
    SettingsGroupRW group = context->settingsGroup(groupName);
    const SettingsGroupRO settings(group, QLatin1String(kPresetsGroup));
    const int count = settings.value(QStringLiteral("UserPresetCount"), 0).toInt();
    if (count > kMaxUserPresets)
        userNotice(QStringLiteral("%1: %2 user presets in %3, more than the %4 shown: the first %4 are read, "
                                     "the others stay in the settings as they are")
                          .arg(QLatin1String(who))
                          .arg(count)
                          .arg(groupName)
                          .arg(kMaxUserPresets));
    // Entries are numbered from 1, so a count of 3 reads UserPreset1 to UserPreset3; a count of 0
    // or less reads nothing.
    for (int i = 1; i <= count && i <= kMaxUserPresets; ++i) {
        const QString text = settings.value(QStringLiteral("UserPreset%1").arg(i), QString()).toString();
        XmlTools::OptionSet preset = defaultOptionSet();
        if (!preset.fromParamString(text)) {
            // One unreadable entry costs only itself.
            qWarning("%s: user preset %d of %s is unreadable and skipped", who, i, qPrintable(groupName));
            continue;
        }
        // The id is taken after the text has proved readable, so a skipped entry uses none up.
        preset.id = panel.nextPresetId();
        out.list.append(preset);
    }
    out.current = settings.value(QStringLiteral("UserCurrentPreset"), 0).toInt();
    out.lastDefault = settings.value(QStringLiteral("UserLastdefPreset"), 0).toInt();
    out.changed = settings.value(QStringLiteral("UserChangedPreset"), false).toBool();
    out.screen.fromParamString(settings.value(QStringLiteral("userScreenPreset"), QString()).toString());
    return true;
}

void fillPanel(PresetsPanelUI& panel, const StoredPresets& stored, int index) {
    panel.setCurrentPresetIndex(index);
    panel.setLastDefaultPreset(stored.lastDefault);
    panel.setModifiedFlag(stored.changed);
    panel.setPresets(stored.list, stored.builtinCount);
    panel.fillPresets();
    // Comes last, because an index has meaning for the combo once fillPresets has put the entries
    // there.
    panel.setComboIndex(index);
}

void importPresets(PresetsPanelUI& panel, const XmlTools::VexlorPresetsDialog& loadDlg) {
    panel.importPresets(loadDlg.presets(), loadDlg.deleteAllBeforeImport(), loadDlg.renameOnConflict());
    panel.refreshPresets();
}

void exportUserPresets(int mode, const QString& filterName, QWidget* dialogParent,
                       const QList<XmlTools::OptionSet>& list, int builtinCount) {
    XmlTools::VexlorPresetsDialog dialog(mode, filterName, dialogParent);
    QList<XmlTools::OptionSet> user;
    // builtinCount includes the separator, so the export starts behind it: with 9 and a list of 12
    // the sets 9 to 11 are written.
    for (int i = std::max(0, builtinCount); i < list.size(); ++i)
        user.append(list[i]);
    dialog.exportPresets(user);
}

} // namespace FrameParts
} // namespace Filters
} // namespace Document
} // namespace Zelvo
