#include "ui/presets/DocumentPresetsDialog.h"

#include "ui/presets/DocumentPresets.h"
#include "ui/presets/PresetsDialog.h"
#include "ui/presets/PresetsLogging.h"
#include "ui/style/Style.h"

#include "app/ApplicationContext.h"
#include "app/Locations.h"
#include "app/SettingsXML.h"

#include "ui_DocumentPresetsDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace Zelvo {
namespace Document {

namespace {

const QString kLastPathKey = QStringLiteral("Filters/LastPresetsPath");
const QString kSuffix = QStringLiteral(".presets");

QString lastPath() {
    ApplicationContext* context = ApplicationContext::current();
    return context ? context->settingsGroup(QString()).value(kLastPathKey, QString()).toString() : QString();
}

} // namespace

PresetsDialog::PresetsDialog(Presets* store, bool importMode, QWidget* parent)
    : QDialog(parent, Style::dialogWindowFlags()), m_ui(new Ui::PresetsDialog), m_store(store) {
    m_ui->setupUi(this);
    m_ui->line->setFrameShadow(QFrame::Plain);
    m_ui->line_2->setFrameShadow(QFrame::Plain);
    m_ui->chkDeleteAll->setVisible(importMode);
    m_ui->grpAction->setVisible(importMode);
    m_ui->line_2->setVisible(importMode);
    setWindowTitle(QCoreApplication::translate("PresetsDialogUIClass", "User presets"));
    m_ui->btnOk->setText(importMode ? QCoreApplication::translate("PresetsDialogUIClass", "Import")
                                    : QCoreApplication::translate("PresetsDialogUIClass", "Export"));
    m_ui->btnOk->setEnabled(false);
}

PresetsDialog::~PresetsDialog() = default;

QString PresetsDialog::fileFilter() {
    return QCoreApplication::translate("Presets", "presets") + QStringLiteral(" (*.presets)");
}

QString PresetsDialog::startFolder() {
    const QString last = lastPath();
    if (last.isEmpty())
        return Locations::writable(Locations::UserPresets);
    return QFileInfo(last).path();
}

QString PresetsDialog::cleanExportName(const QString& typed) {
    QString name = typed.trimmed();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.toLower().endsWith(kSuffix))
        name += kSuffix;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

void PresetsDialog::rememberPath(const QString& path) {
    if (ApplicationContext* context = ApplicationContext::current())
        context->settingsGroup(QString()).setValue(kLastPathKey, path);
}

void PresetsDialog::showEvent(QShowEvent* event) {
    m_ui->lsPresets->clear();
    const std::vector<QString> names = presetNames();
    {
        const QSignalBlocker blocker(m_ui->lsPresets);
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, m_ui->lsPresets);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    syncSelectAll();
    QDialog::showEvent(event);
    if (names.empty())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void PresetsDialog::syncSelectAll() {
    const int total = m_ui->lsPresets->count();
    int checked = 0;
    for (int i = 0; i < total; ++i)
        if (m_ui->lsPresets->item(i)->checkState() == Qt::Checked)
            ++checked;
    if (checked > 0 && checked < total) {
        m_ui->ckGlobal->setTristate(true);
        m_ui->ckGlobal->setCheckState(Qt::PartiallyChecked);
        m_ui->btnOk->setEnabled(true);
        return;
    }
    m_ui->ckGlobal->setTristate(false);
    m_ui->ckGlobal->setCheckState(checked > 0 ? Qt::Checked : Qt::Unchecked);
    m_ui->btnOk->setEnabled(checked > 0);
}

void PresetsDialog::on_lsPresets_itemChanged(QListWidgetItem*) {
    syncSelectAll();
}

void PresetsDialog::on_ckGlobal_clicked() {
    Qt::CheckState state = m_ui->ckGlobal->checkState();
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    m_ui->ckGlobal->setTristate(false);
    m_ui->ckGlobal->setCheckState(state);
    m_ui->btnOk->setEnabled(state != Qt::Unchecked);
    const QSignalBlocker blocker(m_ui->lsPresets);
    for (int i = 0; i < m_ui->lsPresets->count(); ++i)
        m_ui->lsPresets->item(i)->setCheckState(state);
}

void PresetsDialog::on_btnOk_clicked() {
    std::vector<QString> chosen;
    for (int i = 0; i < m_ui->lsPresets->count(); ++i) {
        const QListWidgetItem* item = m_ui->lsPresets->item(i);
        if (item->checkState() == Qt::Checked)
            chosen.push_back(item->text());
    }
    apply(chosen, m_ui->btnReplace->isChecked(), m_ui->chkDeleteAll->isChecked());
    accept();
}

QString PresetsDialog::askOpenFileName(const QString& caption, const QString& folder, const QString& filter) {
    if (ApplicationContext::nonInteractive()) {
        qCInfo(XmlTools::lcPresets) << "File dialog not shown:" << caption;
        return QString();
    }
    return QFileDialog::getOpenFileName(this, caption, folder, filter);
}

QString PresetsDialog::askSaveFileName(const QString& caption, const QString& path, const QString& filter) {
    if (ApplicationContext::nonInteractive()) {
        qCInfo(XmlTools::lcPresets) << "File dialog not shown:" << caption;
        return QString();
    }
    return QFileDialog::getSaveFileName(this, caption, path, filter);
}

ImportPresetsDialog::ImportPresetsDialog(Presets* store, QWidget* parent) : PresetsDialog(store, true, parent) {}

std::vector<QString> ImportPresetsDialog::presetNames() {
    std::vector<QString> names;
    QString chosen = askOpenFileName(QCoreApplication::translate("PresetsDialogUIClass", "Import presets"),
                                     startFolder(), fileFilter());
    if (chosen.isEmpty())
        return names;
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    rememberPath(chosen);
    m_fileName = chosen;
    SettingsXML file(m_fileName, true);
    if (!store() || !store()->readPresetNames(&file, names)) {
        names.clear();
        XmlTools::showCriticalBox(this, QCoreApplication::translate("DocumentFilters",
                                                          "The presets file is designed for another effect"));
    }
    return names;
}

void ImportPresetsDialog::apply(const std::vector<QString>& chosen, bool replace, bool deleteAll) {
    if (!store() || m_fileName.isEmpty())
        return;
    SettingsXML file(m_fileName, true);
    store()->importFrom(&file, chosen, replace, deleteAll);
}

ExportPresetsDialog::ExportPresetsDialog(Presets* store, QWidget* parent) : PresetsDialog(store, false, parent) {}

std::vector<QString> ExportPresetsDialog::presetNames() {
    std::vector<QString> names;
    if (!store())
        return names;
    for (const auto& entry : store()->presets())
        if (!entry.first.startsWith(QLatin1Char('.')))
            names.push_back(entry.first);
    return names;
}

QString ExportPresetsDialog::defaultFileName() const {
    return QStringLiteral("%1_exported").arg(store() ? store()->name() : QString());
}

QString ExportPresetsDialog::askExportFile() {
    QString path = startFolder();
    if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += defaultFileName();
    const QString answer =
        askSaveFileName(QCoreApplication::translate("PresetsDialogUIClass", "Export presets"), path, fileFilter());
    if (answer.isEmpty())
        return QString();
    const QString name = cleanExportName(answer);
    rememberPath(name);
    return name;
}

void ExportPresetsDialog::apply(const std::vector<QString>& chosen, bool, bool) {
    if (!store())
        return;
    const QString name = askExportFile();
    if (name.isEmpty())
        return;
    SettingsXML file(name);
    store()->exportTo(&file, chosen);
}

} // namespace Document
} // namespace Zelvo
