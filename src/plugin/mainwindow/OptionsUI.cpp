#include "plugin/mainwindow/OptionsUI.h"

#include "plugin/mainwindow/GpuStartup.h"
#include "ui/style/Style.h"
#include "ui/widgets/ZelvoParam.h"

#include "GPGPU/OCLlayout.h"
#include "app/ApplicationContext.h"
#include "application/ZelvoApplication.h"

#include "ui_OptionsUI.h"

#include <QCoreApplication>
#include <QIcon>

using namespace Zelvo;

namespace {

const char kContext[] = "OptionsUIClass";

constexpr int kPreviewMin = 300;
constexpr int kPreviewMax = 1000;
constexpr int kPreviewStep = 50;
constexpr int kPreviewDefault = 300;

// The hint placements in the order of the box.
struct HintsItem {
    const char* text;
    const char* data;
};
constexpr HintsItem kHintsItems[] = {
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Under Settings Panel"), "right"},
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Under Image Window"), "left"},
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Hide"), "hide"},
};
const char kDefaultHints[] = "right";

// The application's base settings group; without an application the
// defaults are shown and nothing is stored.
QVariant setting(const QString& key, const QVariant& fallback) {
    ApplicationContext* application = ApplicationContext::current();
    return application ? application->settingsGroup(QString()).value(key, fallback) : fallback;
}

void setSetting(const QString& key, const QVariant& value) {
    if (ApplicationContext* application = ApplicationContext::current())
        application->settingsGroup(QString()).setValue(key, value);
}

// Selects the item whose data is the text, compared exactly; -1 when none.
void selectByData(QComboBox* combo, const QString& data) {
    combo->setCurrentIndex(combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

OptionsUI::OptionsUI(QWidget* parent) : FileOptionsDialog(parent, kFrameFlags), m_ui(new Ui::OptionsUIClass) {
    m_ui->setupUi(this);
    addTitleBarMargin(m_ui->verticalLayout_2, FrameTitleBar);

    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->fillLanguageComboBox(m_ui->langCombo);
    Style::fillStyleComboBox(m_ui->styleCombo);
    Style::fillScaleComboBox(m_ui->scaleCombo);
    m_openStyleName = m_ui->styleCombo->currentData().toString();
    m_openScale = m_ui->scaleCombo->currentData().toDouble();

    m_ui->previewSize->setRange(kPreviewMin, kPreviewMax, 0.0, 0.0);
    m_ui->previewSize->setSteps(kPreviewStep);
    m_ui->previewSize->setIntValue(setting(QStringLiteral("Shadow/Option/PreviewSize"), kPreviewDefault).toInt());

    if (setting(QStringLiteral("InitZoom"), false).toBool())
        m_ui->btnZoom100->setChecked(true);
    else
        m_ui->btnZoomFit->setChecked(true);

    m_ui->hintsCombo->setIconSize(QSize(0, 0));
    for (const HintsItem& item : kHintsItems)
        m_ui->hintsCombo->addItem(QIcon(), QCoreApplication::translate(kContext, item.text),
                                  QString::fromLatin1(item.data));
    selectByData(m_ui->hintsCombo, setting(QStringLiteral("showHints"), QString::fromLatin1(kDefaultHints)).toString());

    m_ui->widgetRecent->hide();
    m_ui->chkLockTopPanel->setChecked(setting(QStringLiteral("Topbar/LockPanel"), true).toBool());

    const GPGPU::OpenCLlayout& layout = GPGPU::OpenCLlayout::instance();
    if (layout.deviceReady()) {
        m_ui->chkUseGPU->setChecked(setting(QString::fromLatin1(kVexlorGpuAlgorithm), true).toBool());
    } else {
        // No device: the box can only ask for a new start, and only after
        // an earlier start left the guard down.
        m_ui->chkUseGPU->setChecked(false);
        m_ui->chkUseGPU->setEnabled(!setting(QStringLiteral("InitOK"), false).toBool());
    }

    m_ui->line->setFrameShadow(Style::isModern() ? QFrame::Plain : QFrame::Sunken);
}

OptionsUI::~OptionsUI() = default;

void OptionsUI::on_btnOk_clicked() {
    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->switchLanguage(m_ui->langCombo->currentData(Qt::UserRole).toString());

    const QString styleName = m_ui->styleCombo->currentData().toString();
    const double scale = m_ui->scaleCombo->currentData().toDouble();
    setSetting(QStringLiteral("Style"), styleName);
    setSetting(QStringLiteral("UIScale"), scale);
    if (styleName != m_openStyleName || scale != m_openScale)
        Style::setUIScale(Style::createStyle(styleName), scale);

    const int previewSize = m_ui->previewSize->value();
    setSetting(QStringLiteral("Shadow/Option/PreviewSize"), previewSize);
    setSetting(QStringLiteral("FastVxl/Option/PreviewSize"), previewSize);
    setSetting(QStringLiteral("InitZoom"), m_ui->btnZoom100->isChecked());
    setSetting(QStringLiteral("showHints"), m_ui->hintsCombo->currentData().toString());
    setSetting(QStringLiteral("Topbar/LockPanel"), m_ui->chkLockTopPanel->isChecked());

    bool useGpu = false;
    if (m_ui->chkUseGPU->isChecked()) {
        useGpu = GPGPU::OpenCLlayout::instance().deviceReady() || startGpuComputing(GpuStartGuard::kRearm);
    }
    setSetting(QString::fromLatin1(kVexlorGpuAlgorithm), useGpu);

    accept();
}

void OptionsUI::on_btnCancel_clicked() {
    reject();
}

void OptionsUI::on_btnReset_clicked() {
    selectByData(m_ui->styleCombo, Style::defaultStyleName());
    m_ui->scaleCombo->setCurrentIndex(0);
    m_ui->previewSize->setIntValue(kPreviewDefault);
    selectByData(m_ui->hintsCombo, QString::fromLatin1(kDefaultHints));
    m_ui->chkUseGPU->setChecked(GPGPU::OpenCLlayout::instance().deviceReady());
    m_ui->chkLockTopPanel->setChecked(true);
}
