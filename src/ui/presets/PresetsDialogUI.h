#pragma once
// The list dialog of the preset import and export: one tickable item per
// preset, "Select all", and on import the choices "Delete all before import"
// and, for a name already used, "Rename And Add" or "Replace". OK ("Import"
// or "Export") is enabled while at least one item is ticked; Cancel is the
// default button. The list is filled once the dialog is shown; an empty one
// says under it that there are no presets ("emptyNote").

#include "ui/widgets/FileOptionsDialog.h"

#include "app/OptionSet.h"

#include <QList>

#include <memory>

class QLabel;
class QListWidgetItem;

namespace Ui {
class PresetsDialogUIClass;
}

namespace Zelvo {
namespace XmlTools {

class PresetsDialogUI : public GUI::FileOptionsDialog {
    Q_OBJECT

public:
    // importMode 1 shows the import choices. presets and selection are the
    // caller's; on OK selection holds one flag per preset (ticked).
    PresetsDialogUI(int importMode, QWidget* parent, QList<OptionSet>* presets, QList<bool>* selection,
                    const QString& modeText);
    ~PresetsDialogUI() override;

    // Shows the mode line with the text.
    void setModeText(const QString& text);

    bool isImport() const { return m_importMode; }
    // The form's widgets, for the callers and the tests.
    Ui::PresetsDialogUIClass& form() const { return *m_ui; }
    bool deleteAllChecked() const;
    bool renameChecked() const;

public slots:
    void fillPresetList();
    void syncCheckBox();
    void on_btnOk_clicked();
    void on_presetList_itemChanged(QListWidgetItem* item);
    void on_ckGlobal_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_importMode = false;
    bool m_listFilled = false;
    QList<OptionSet>* m_presets;
    QList<bool>* m_selection;
    QLabel* m_emptyNote = nullptr;
    std::unique_ptr<Ui::PresetsDialogUIClass> m_ui;
};

} // namespace XmlTools
} // namespace Zelvo
