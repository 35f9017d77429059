#include "gui/presets/PresetsUI.h"

#include "gui/style/WidgetMarks.h"

#include "application/ZelvoApplication.h"

#include "ui_PresetsUI.h"

namespace Zelvo {
namespace Document {

PresetsUI::PresetsUI(QWidget* parent) : QWidget(parent), m_ui(new Ui::Presets) {
    // The form names the panel "Presets" unless it has a name.
    m_ui->setupUi(this);
    Style::setupLine(m_ui->line, false);
    // Mode 0: nothing to save or delete; without a store nothing to export.
    m_ui->bnCustomAction->setEnabled(false);
    m_ui->bnExport->setEnabled(false);
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::languageChanged, this, &PresetsUI::Retranslate);
}

PresetsUI::~PresetsUI() = default;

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

void PresetsUI::Retranslate() {
    m_ui->retranslateUi(this);
}

} // namespace Document
} // namespace Zelvo
