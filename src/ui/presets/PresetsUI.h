#pragma once
// The document presets chooser of a filter: a title, a combo box listing
// "Default", the stored presets and "Custom", and the export, import and
// action buttons. The action saves the current parameters under a new name,
// deletes the selected preset or cancels the naming, following the mode.
//
// The owner gives the panel its store, connects the combo's activated(int),
// the three buttons' clicked() and the store's changed() to the slots below
// and installs the panel as event filter of the combo. The filter forms
// build it hidden inside their presets frame and do none of that; it then
// only keeps its texts in the interface language.

#include "ui/presets/DocumentPresets.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class Presets;
}

class QComboBox;
class QToolButton;

namespace Zelvo {
namespace Document {

class PresetsUI : public QWidget {
    Q_OBJECT

public:
    enum eMode : int {
        kNothing = 0,   // "Default", a built-in preset or nothing usable
        kStored = 1,    // a stored preset
        kCustom = 2,    // "Custom": unsaved current parameters
        kNaming = 3,    // a name for a new preset is being entered
    };

    explicit PresetsUI(QWidget* parent = nullptr);
    ~PresetsUI() override;

    int mode() const { return m_mode; }
    QComboBox* comboBox() const;
    QToolButton* exportButton() const;
    QToolButton* importButton() const;
    QToolButton* actionButton() const;

    Presets* store() const { return m_store; }
    // Sets the store (not owned) and lists it.
    void setStore(Presets* store);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void activatedPreset(const QString& name);
    void getParams(Zelvo::Document::Presets::Preset::ptr_t& preset);
    void validate(bool listing, const Zelvo::Document::Presets::Preset* preset, bool& ok);

public slots:
    void ActivatePreset(const QString& name);
    void Retranslate();
    void OnPresets_changed(const QString& name, int kind);
    void OnCbPresets_activated(int index);
    void OnBnCustomAction_clicked();
    void OnCustomEditingFinished();
    void OnExport_clicked();
    void OnImport_clicked();

private:
    void rebuild();
    void setMode(int mode, bool selectCustom);
    void applyActionButton();
    void refreshFileButtons();
    void selectPreset(const QString& name);
    void updateModeFromSelection();
    void selectIndex(int index);
    // Removes the entry at `index` and a separator that would then follow
    // another one.
    void removeEntry(int index);
    void insertNewEntry(const QString& name);
    bool isSeparator(int index) const;
    QString dataName(int index) const;
    void changeStore(const std::function<void()>& change);

    std::unique_ptr<Ui::Presets> m_ui;
    int m_mode = kNothing;
    Presets* m_store = nullptr;
};

} // namespace Document
} // namespace Zelvo
