#pragma once
// The exchange of user presets with preset library files: asks for a file
// name, reads or writes the file, and lets the user pick presets in the list
// dialog (PresetsDialogUI).
//
// Import (the main window's load-presets command): a file is read, its mode
// shown, and on acceptance `presets`, `mode`, `deleteAllBeforeImport` and
// `renameOnConflict` hold what the user chose. Export (a filter's
// save-presets command): the user ticks presets of the given list and names
// a file. The product's derived class supplies the option library, the file
// filter, the suffix and the mode names.
//
// Failures of reading or writing are shown in a critical box titled with the
// product name over the parent window (not shown under ZELVO_NONINTERACTIVE;
// the application's message-box service logs them) and answered with false.

#include "app/OptionLibrary.h"
#include "app/OptionSet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Zelvo {
namespace XmlTools {

class PresetsDialogUI;

class PresetsDialog {
public:
    using ModeTextCallback = std::function<void(const int& mode, PresetsDialogUI* dialog)>;

    // Files larger than this are refused before reading.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // parentWindow becomes the top-level window of parent (null without one).
    PresetsDialog(int mode, const QString& modeText, QWidget* parent);
    virtual ~PresetsDialog();
    PresetsDialog(const PresetsDialog&) = delete;
    PresetsDialog& operator=(const PresetsDialog&) = delete;

    virtual const OptionLibrary* optionLibrary() const = 0;
    // The file dialog's filter and the suffix a saved name gets.
    virtual QString fileFilter() const;
    virtual QString defaultSuffix() const;

    // True when the user accepted a list read from a file.
    bool importPresets();
    // True when the ticked presets of the list were written to a file.
    bool exportPresets(const QList<OptionSet>& list);

    // The file's presets and mode into `presets` and `mode`; false (with a
    // box, except for an empty name) when it cannot be read. On failure
    // `presets` keeps what it held.
    bool loadFile(const QString& fileName);
    // All of `presets` for `mode`. The file is replaced only when everything
    // was written: any failure shows a box, returns false and leaves an
    // existing file as it was. A device or other special file is written in
    // place.
    bool writeFile(const QString& fileName);

    // The folder or file the file dialogs start at: "presetsFilePath" of the
    // application's settings, else the writable Presets location.
    QString lastPresetsPath() const;
    // The chosen file ('\' made '/'), stored as "presetsFilePath"; empty when
    // cancelled.
    QString askOpenFileName();
    // The same for saving: blanks trimmed, trailing dots removed, the suffix
    // added unless the name ends in it (case ignored).
    QString askSaveFileName();
    // The clean-up of askSaveFileName on an answer of the file dialog.
    static QString cleanSaveFileName(const QString& answer, const QString& suffix);

    QWidget* parentWindow() const { return m_parentWindow; }
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    bool deleteAllBeforeImport() const { return m_deleteAllBeforeImport; }
    bool renameOnConflict() const { return m_renameOnConflict; }
    const QList<OptionSet>& presets() const { return m_presets; }
    void setPresets(const QList<OptionSet>& presets) { m_presets = presets; }
    const QString& modeText() const { return m_modeText; }
    void setModeTextCallback(ModeTextCallback callback) { m_modeTextCallback = std::move(callback); }

protected:
    // Runs the file dialog (save or open) and returns its answer; empty
    // without asking under ZELVO_NONINTERACTIVE. Tests answer in its place.
    virtual QString runFileDialog(bool save, const QString& caption, const QString& start, const QString& filter);
    // Runs the list dialog modally; true when accepted. Tests drive it.
    virtual bool runListDialog(PresetsDialogUI& dialog);

    QPointer<QWidget> m_parentWindow;
    int m_mode = 0;
    bool m_deleteAllBeforeImport = false;
    bool m_renameOnConflict = false;
    QList<OptionSet> m_presets;
    QString m_modeText;
    ModeTextCallback m_modeTextCallback;
};

// A modal critical box titled with the product name, the single button OK,
// over parent (null: none). Not shown under ZELVO_NONINTERACTIVE.
void showCriticalBox(QWidget* parent, const QString& text);

} // namespace XmlTools
} // namespace Zelvo
