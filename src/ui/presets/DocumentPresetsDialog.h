#pragma once
// The dialogs that move document presets between a store and ".presets"
// files: a list of the presets concerned, each with a check box, a
// select-all box and, for import, the choice of deleting all first and of
// renaming or replacing a name already used. Import asks for the file when
// it is shown and merges the ticked presets; export lists the store's own
// presets and writes the ticked ones to a file it asks for.
//
// The last file chosen is kept in the application settings as
// "Filters/LastPresetsPath" with "/" as separator.

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QListWidgetItem;

namespace Ui {
class PresetsDialog;
}

namespace Zelvo {
namespace Document {

class Presets;

class PresetsDialog : public QDialog {
    Q_OBJECT

public:
    PresetsDialog(Presets* store, bool importMode, QWidget* parent);
    ~PresetsDialog() override;

    Presets* store() const { return m_store; }
    Ui::PresetsDialog* form() const { return m_ui.get(); }

    // The names to list.
    virtual std::vector<QString> presetNames() = 0;
    // Carries out the import or export of the ticked names.
    virtual void apply(const std::vector<QString>& chosen, bool replace, bool deleteAll) = 0;

    // --- building blocks, also used by the tests

    // The file filter of both dialogs: "<presets> (*.presets)".
    static QString fileFilter();
    // The folder the file dialogs start in, ending in a separator only when
    // the stored path does.
    static QString startFolder();
    // A typed save name made usable: trimmed, trailing dots removed, the
    // suffix ".presets" added unless it ends so (in any case), "/" only.
    static QString cleanExportName(const QString& typed);
    static void rememberPath(const QString& path);

public slots:
    void on_btnOk_clicked();
    void on_ckGlobal_clicked();
    void on_lsPresets_itemChanged(QListWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    // The file dialogs; the tests answer them.
    virtual QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter);
    virtual QString askSaveFileName(const QString& caption, const QString& path, const QString& filter);

private:
    void syncSelectAll();

    std::unique_ptr<Ui::PresetsDialog> m_ui;
    Presets* m_store;
};

class ImportPresetsDialog : public PresetsDialog {
    Q_OBJECT

public:
    ImportPresetsDialog(Presets* store, QWidget* parent);

    std::vector<QString> presetNames() override;
    void apply(const std::vector<QString>& chosen, bool replace, bool deleteAll) override;

    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

class ExportPresetsDialog : public PresetsDialog {
    Q_OBJECT

public:
    ExportPresetsDialog(Presets* store, QWidget* parent);

    std::vector<QString> presetNames() override;
    void apply(const std::vector<QString>& chosen, bool replace, bool deleteAll) override;

    // "<store name>_exported".
    QString defaultFileName() const;
    // The save dialog's answer made usable and remembered; empty when
    // cancelled.
    QString askExportFile();
};

} // namespace Document
} // namespace Zelvo
