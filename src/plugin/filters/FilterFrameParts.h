#pragma once
// What the filter frames of the enhancement modes (Vexlor) and of the
// prepress and tone filters (PreviewAreaFilter) do alike: the check of the
// target layer, the undo isolation group and transaction held while a
// workspace is connected and their end on OK, Cancel and disconnection, the
// user presets kept in the settings, and the parts of the frames'
// construction and destruction. Each frame keeps its own slots and calls
// these with its own state.

#include "app/OptionSet.h"

#include <QList>
#include <QString>

#include <cstdint>

class QAction;
class QObject;
class QWidget;
class PresetsPanelUI;

namespace Zelvo {
namespace XmlTools {
class VexlorPresetsDialog;
}

namespace DataView {
class ImageWindow;
}

namespace Document {
class WorkSpace;
class WorkSpaceFilter;

namespace Filters {
class ToolPanelDefinesHolder;

namespace FrameParts {

// --- construction and destruction

// Retranslate() of receiver follows the application's languageChanged
// signal where the application has one.
void followLanguage(QObject* receiver);
// A panel no window took over is hidden and deleted later.
void dropUnparentedPanel(QWidget* panel);

// --- the tool palette

// A checked palette action makes its tool the window's and unchecks the
// other tools' actions (without their signals); an unchecked one takes the
// window's tool away. The caller waits for the job to be idle first.
void takeTool(const ToolPanelDefinesHolder& holder, DataView::ImageWindow* window, QAction* action);

// --- the target layer

// The check of a workspace with a document: the single selected layer must
// be raster (or one extra channel worked on alone), visible and not wholly
// locked; answer is the frame's own reason, kept where the layer passes.
QString targetLayerReason(WorkSpace& workSpace, QString answer);
// The single selected layer id, else 0.
std::uint32_t singleSelectedLayer(const WorkSpace* workSpace);

// --- the isolation group

// Opens the filter's isolation group and its transaction (named after the
// class info "FilterName", else GetName()); the group's id.
std::uint32_t openSession(WorkSpace& workSpace, const WorkSpaceFilter& filter, const QString& groupName,
                          std::uint32_t transactionFlags);
// Disconnection: the group ends, keeping its steps if it has a current one.
void closeSession(WorkSpace* workSpace, std::uint32_t& group);
// OK: the group ends with its steps.
void keepSession(WorkSpace* workSpace, std::uint32_t& group);
// Cancel: the group ends without its steps while it is the current undo
// step; otherwise it is only forgotten.
void dropSession(WorkSpace* workSpace, std::uint32_t& group);

// --- presets

// The tip of a presets panel's list (context "VexlorBase").
QString presetListTip();
// An option set named "Default" of the current version.
XmlTools::OptionSet defaultOptionSet();
// The set of the controls, named after the edited preset while modified.
void nameAfterEditedPreset(XmlTools::OptionSet& set, const PresetsPanelUI* panel);

// Writes the panel's user presets, its indexes and the screen set to the
// settings group of the mode; who names the filter in the log. False, with
// a log line, without application settings.
bool saveUserPresets(const PresetsPanelUI& panel, const QString& groupName, const XmlTools::OptionSet& screen,
                     const char* who);

// The most user presets a mode shows: with a larger stored count one log
// line says so and only the first kMaxUserPresets are read; the others stay
// in the settings as they are, after the shown ones, when the presets are
// written back.
constexpr int kMaxUserPresets = 1000;

// The presets read at load: the built-in list with its separator, then the
// readable user presets, and the stored indexes and screen set.
struct StoredPresets {
    QList<XmlTools::OptionSet> list;
    int builtinCount = 0;
    int current = 0;
    int lastDefault = 0;
    bool changed = false;
    XmlTools::OptionSet screen = defaultOptionSet();
};
// False when the built-in file does not load.
bool readPresets(PresetsPanelUI& panel, int mode, const QString& builtinFile, QWidget* dialogParent,
                 const QString& groupName, const char* who, StoredPresets& out);
// Hands the list to the panel with index as the current preset.
void fillPanel(PresetsPanelUI& panel, const StoredPresets& stored, int index);

// The presets of a load dialog into the panel.
void importPresets(PresetsPanelUI& panel, const XmlTools::VexlorPresetsDialog& loadDlg);
// The user presets (those after builtinCount) to a file the user picks.
void exportUserPresets(int mode, const QString& filterName, QWidget* dialogParent,
                       const QList<XmlTools::OptionSet>& list, int builtinCount);

} // namespace FrameParts
} // namespace Filters
} // namespace Document
} // namespace Zelvo
