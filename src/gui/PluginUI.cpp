#include "gui/PluginUI.h"

#include "ui_PluginUI.h"

#include "gui/EntryPoint.h"
#include "gui/StandInModePanel.h"
#include "gui/mainwindow/ActionSet.h"
#include "gui/mainwindow/GpuStartup.h"
#include "gui/mainwindow/OptionsUI.h"
#include "gui/style/Style.h"
#include "gui/viewpanels/SplitPanel.h"

#include "RPC/GlueEntryPoint2.h"
#include "RPC/HostImage.h"
#include "RPC/HostServices.h"

#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "document/CreateDocument.h"
#include "document/Layer.h"
#include "filters/CalcThread.h"
#include "GPGPU/OCLlayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <utility>

using namespace Zelvo;
using Zelvo::Document::Filters::CalcThread;

namespace {

PluginUI::TestHook& testHook() {
    static PluginUI::TestHook hook;
    return hook;
}

// The layer lock of a document whose layer the host cannot take back as a
// layer of its own.
constexpr std::uint32_t kHostLayerLocks = 4;

// Modes of the combo, in its order, with their names in "PluginUIClass".
struct ModeEntry {
    int mode;
    const char* text;
};
constexpr ModeEntry kModeEntries[] = {
    {FilterModeDetail, QT_TRANSLATE_NOOP("PluginUIClass", "Vexlor")},
    {FilterModePrepress, QT_TRANSLATE_NOOP("PluginUIClass", "Prepress")},
    {FilterModeToneCorrection, QT_TRANSLATE_NOOP("PluginUIClass", "Smart Correction")},
};

QString colourModelName(const DataStorage::PixelPlane& plane) {
    using namespace Zelvo::DataStorage;
    if (plane.hasChannel(kChannelL)) return QStringLiteral("Lab");
    if (plane.hasChannel(kChannelCyan)) return QStringLiteral("CMYK");
    if (plane.hasChannel(kChannelRed)) return QStringLiteral("RGB");
    if (plane.hasChannel(kChannelGray)) return QStringLiteral("Gray");
    return QStringLiteral("?");
}

int bitsOf(const DataStorage::PixelPlane& plane) {
    const DataStorage::ChannelType type = plane.colorChannelType();
    return DataStorage::isArithmeticType(type) ? 8 * DataStorage::elementSize(type) : 0;
}

} // namespace

namespace Zelvo {

QString runWindowTitle() {
    return QStringLiteral("%1 %2 v.%3").arg(makerName(), productName(), productVersion());
}

} // namespace Zelvo

QString PluginUI::titleFor(const QString& documentName, const DataStorage::PixelPlane& plane) {
    const QString named = documentName.isEmpty() ? runWindowTitle() : runWindowTitle() + QStringLiteral(" - ") + documentName;
    return QStringLiteral("%1 (%2/%3, %4x%5)")
        .arg(named, colourModelName(plane))
        .arg(bitsOf(plane))
        .arg(plane.width())
        .arg(plane.height());
}

PluginUI::PluginUI(QWidget* parent, PI::FilterRecord* record, std::int16_t* result)
    : QMainWindow(parent),
      m_form(new Ui::PluginUIClass),
      m_workSpace(QThread::NormalPriority, true),
      m_record(record),
      m_result(result) {
    m_actions = new TVexlorActionSet(this);
    *m_result = Glue::FilterResultUserCanceled;
    qWarning("PU.1");

    ZelvoApplication* application = ZelvoApplication::instance();
    if (!application) throw InterfaceError("PluginUI without the application object");
    SettingsGroupRW settings = application->settingsGroup(QString());
    const bool haveSettings = true;

    // The saved style; the old styles only when the preferences allow them.
    QString styleName = haveSettings ? settings.value(QStringLiteral("Style")).toString() : QString();
    if (Style::modernStylesOnly() && !styleName.startsWith(QLatin1String("Modern")) && !Style::showOldStyles())
        styleName = QStringLiteral("ModernGray");
    if (!styleName.isEmpty() && QApplication::style() && styleName != QApplication::style()->objectName())
        if (QStyle* style = Style::createStyle(styleName)) Style::applySavedUIScale(style);

    if (objectName().isEmpty()) setObjectName(QStringLiteral("PluginUIClass"));
    m_form->setupUi(this);
    qWarning("PU.2");
    if (haveSettings && settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());

    const QString hints = haveSettings ? settings.value(QStringLiteral("showHints"), QStringLiteral("right")).toString()
                                       : QStringLiteral("right");
    m_hintsPlacement = hints == QLatin1String("right") ? kHintsRight
                       : hints == QLatin1String("left") ? kHintsLeft
                                                        : kHintsHidden;
    m_form->PLtextInfo->setVisible(m_hintsPlacement == kHintsRight);
    m_form->PLtextInfo_2->setVisible(m_hintsPlacement == kHintsLeft);
    m_form->line_5->setVisible(m_hintsPlacement == kHintsLeft);

    // The top bar: locked open, or rolled up by its two buttons.
    const bool lock = haveSettings ? settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool() : true;
    const bool expanded = haveSettings ? settings.value(QStringLiteral("Topbar/isExpanded"), true).toBool() : true;
    m_form->topRollup->setEdge(GUI::RollupBar::kTop);
    m_form->topRollup->setRollupButtons(m_form->btnTopbarMini, m_form->btnTopbarMaxi);
    m_form->topRollup->setWidget(m_form->serviceTopPanel);
    m_form->topRollup->setCollapsible(!lock);
    m_form->topRollup->setExpanded(lock || expanded);

    m_workSpace.SetLayerRequestsEnabled(false);
    m_split = new GUI::SplitPanel(m_form->toolsPanel);
    m_split->setup(m_form->toolsPanel, m_form->mainView, QString());

    m_form->boxNavigator->setWidget(m_form->mainNavigator, false);
    m_form->mainNavigator->setContentsMargins(0, 6, 0, 3);
    m_form->boxNavigator->doExpand(
        haveSettings ? settings.value(QStringLiteral("boxNavgExpanded"), true).toBool() : true, false);

    qWarning("PU.3");
    m_mode = haveSettings ? settings.value(QStringLiteral("currentUserMode"), 1).toInt() : 1;
    if (m_mode < FilterModeDetail || m_mode > FilterModeToneCorrection) m_mode = FilterModeDetail;
    m_form->modeCombo->clear();
    for (const ModeEntry& entry : kModeEntries)
        m_form->modeCombo->addItem(QCoreApplication::translate("PluginUIClass", entry.text), entry.mode);
    m_form->modeCombo->setCurrentIndex(m_form->modeCombo->findData(m_mode));
    connect(m_form->modeCombo, QOverload<int>::of(&QComboBox::activated), this, &PluginUI::my_modeCombo_activated);

    // The modes' parameter panels at the top of the "Parameters" tab; the
    // current mode's shows.
    m_panels[0] = new StandInModePanel(StandInModePanel::detailRows(m_laplace), m_form->tab_Param);
    m_panels[1] = new StandInModePanel(StandInModePanel::prepressRows(m_fast), m_form->tab_Param);
    m_panels[2] = new StandInModePanel(StandInModePanel::correctionRows(m_shadow), m_form->tab_Param);
    for (int i = 2; i >= 0; --i) m_form->verticalLayout_3->insertWidget(0, m_panels[i]);

    m_form->tabWidget->removeTab(m_form->tabWidget->indexOf(m_form->tab_Post));
    qWarning("PU.5");
    qWarning("PU.5.1");
    initOpenCL();

    // Run and Apply are framed push buttons that trigger their actions; the
    // actions take the buttons' tips.
    for (const auto& pair : {std::make_pair(static_cast<QAction*>(m_actions->applyAction()), m_form->btnOK),
                             std::make_pair(static_cast<QAction*>(m_actions->runAction()), m_form->btnRun)}) {
        pair.first->setToolTip(pair.second->toolTip());
        pair.first->setStatusTip(pair.second->statusTip());
        connect(pair.second, &QPushButton::clicked, pair.first, &QAction::trigger);
    }
    connect(m_actions->applyAction(), &QAction::triggered, this, &PluginUI::saveChanges);
    connect(m_actions->runAction(), &QAction::triggered, this, &PluginUI::run);
    TVexlorActionSet::bindToButton(m_actions->homePageAction(), m_form->btnLink);
    TVexlorActionSet::bindToButton(m_actions->helpAction(), m_form->btnHelp);
    TVexlorActionSet::bindToButton(m_actions->preferencesAction(), m_form->btnOption, this, SLOT(showOption()));
    for (QWidget* hidden : {static_cast<QWidget*>(m_form->btnFileLoad), static_cast<QWidget*>(m_form->btnFileSave),
                            static_cast<QWidget*>(m_form->btnPrint), static_cast<QWidget*>(m_form->btnBatch),
                            static_cast<QWidget*>(m_form->btnInfo)})
        hidden->hide();
    m_actions->runAction()->setEnabled(true);
    m_actions->applyAction()->setEnabled(true);
    m_actions->runAction()->setCheckable(true);
    qWarning("PU.6");

    qWarning("PU.7");
    m_form->line_bottom->hide();
    m_form->stackedParams->setCurrentIndex(0);
    m_form->tabWidget->setCurrentIndex(0);
    qWarning("PU.8");
    m_workSpace.SetImageWindow(m_form->mainView);
    m_workSpace.SetViewportWidget(m_form->mainNavigator);
    qWarning("PU.9");
    qWarning("PU.10");
    qWarning("PU.11");

    if (!loadImageFromHost(m_image, hostImageRect(), true)) {
        *m_result = Glue::FilterResultUserCanceled;
        qWarning("PU.10a");
        qCCritical(lcAdobePlugin(), "Error loading image data from host application");
        showCritical(tr("Error loading image data from host application"));
        m_workSpace.SetViewportWidget(nullptr);
        m_workSpace.SetImageWindow(nullptr);
        throw InterfaceError("getFromHost");
    }

    // The document holds its own copy, so that Apply starts from the host's pixels.
    Document::DocumentList documents;
    DataStorage::PixelPlane::ptr_t shown(new DataStorage::PixelPlane(m_image));
    Document::Layer* layer = Document::CreateDocumentFromImage(documents, 1, shown, QImage(), -1);
    if (layer && record && (record->outLayerPlanes == 0 || record->absLayerPlanes == 0))
        layer->SetLocks(kHostLayerLocks);
    m_workSpace.SetDocument(documents, m_documentName, 1);
    qWarning("PU.12");

    setLang(application->currentLanguage());
    connect(application, &ZelvoApplication::languageChanged, this, &PluginUI::setLang);
    OnStyleChanged();
    updateModeControls();
    qWarning("PU.99");
}

PluginUI::~PluginUI() {
    qWarning("PU.!1");
    qWarning("PU.!1a");
    qWarning("PU.!1i");
    GPGPU::OpenCLlayout::instance().ReleaseContext();
    qWarning("PU.!1j");
    if (ZelvoApplication* application = ZelvoApplication::instance()) {
        qWarning("PU.!1k");
        SettingsGroupRW settings = application->settingsGroup(QString());
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("Topbar/isExpanded"), m_form->topRollup->isExpanded());
        settings.setValue(QStringLiteral("boxNavgExpanded"), m_form->boxNavigator->isExpanded());
        settings.setValue(QStringLiteral("currentUserMode"), m_mode);
        m_split->saveSettings();
    }
    qWarning("PU.!1L");
    m_workSpace.SetFilter(Document::WorkSpaceFilter::ptr_t());
    m_workSpace.SetViewportWidget(nullptr);
    m_workSpace.SetImageWindow(nullptr);
    qWarning("PU.!2");
}

void PluginUI::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

void PluginUI::setLang(const QString&) {
    m_form->retranslateUi(this);
    retranslate();
}

void PluginUI::retranslate() {
    setWindowTitle(titleFor(m_documentName, m_image));
    for (int i = 0; i < m_form->modeCombo->count(); ++i)
        m_form->modeCombo->setItemText(i, QCoreApplication::translate("PluginUIClass", kModeEntries[i].text));
    // Without pictures for the top bar, its two main buttons show their names.
    m_form->btnOK->setText(tr("Apply"));
    m_form->btnRun->setText(tr("Run"));
    for (StandInModePanel* panel : m_panels)
        if (panel) panel->retranslate();
}

void PluginUI::OnStyleChanged() {
    if (QStyle* style = QApplication::style()) {
        m_form->serviceTopPanel->setStyle(nullptr);
        style->polish(m_form->serviceTopPanel);
    }
}

void PluginUI::showOption() {
    OptionsUI dialog(this);
    dialog.exec();
}

void PluginUI::setMode(int mode) {
    m_mode = mode;
    const QSignalBlocker blocker(m_form->modeCombo);
    m_form->modeCombo->setCurrentIndex(m_form->modeCombo->findData(mode));
    updateModeControls();
}

void PluginUI::updateModeControls() {
    for (int mode = FilterModeDetail; mode <= FilterModeToneCorrection; ++mode)
        panelOf(mode)->setVisible(mode == m_mode);
    const bool runnable = m_mode == FilterModePrepress || m_mode == FilterModeToneCorrection;
    m_actions->runAction()->setVisible(runnable);
    m_form->btnRun->setVisible(runnable);
}

void PluginUI::my_modeCombo_activated(int index) {
    const int mode = m_form->modeCombo->itemData(index).toInt();
    if (mode >= FilterModeDetail && mode <= FilterModeToneCorrection && mode != m_mode) setMode(mode);
}

void PluginUI::setVexlorFLHostParams(HostParams* block) {
    setMode(FilterModeDetail);
    const Document::Filters::LaplaceParams& p = block->laplace;
    m_laplace.s = p.s;
    m_laplace.sigma_blur = p.sigma_blur;
    m_laplace.pr1 = p.pr1;
    m_laplace.pr2 = p.pr2;
    m_laplace.pr_down = p.pr_down;
    m_laplace.detail_coarse = p.detail_coarse;
    m_laplace.detail_fine = p.detail_fine;
    panelOf(FilterModeDetail)->showRecord();
}

void PluginUI::setFastVexlorHostParams(Document::Filters::FastVxlParams* fastOptions) {
    setMode(FilterModePrepress);
    m_fast = *fastOptions;
    panelOf(FilterModePrepress)->showRecord();
}

void PluginUI::setShadowHostParams(Document::Filters::ShadowOptions* shadowOptions) {
    setMode(FilterModeToneCorrection);
    m_shadow = *shadowOptions;
    panelOf(FilterModeToneCorrection)->showRecord();
}

void PluginUI::getVexlorFLHostParams(HostParams* block) const {
    Document::Filters::LaplaceParams& p = block->laplace;
    p.s = m_laplace.s;
    p.sigma_blur = m_laplace.sigma_blur;
    p.pr1 = m_laplace.pr1;
    p.pr2 = m_laplace.pr2;
    p.pr_down = m_laplace.pr_down;
    p.detail_coarse = m_laplace.detail_coarse;
    p.detail_fine = m_laplace.detail_fine;
}

void PluginUI::getFastVexlorHostParams(Document::Filters::FastVxlParams* fastOptions) const {
    *fastOptions = m_fast;
}

void PluginUI::getShadowHostParams(Document::Filters::ShadowOptions* shadowOptions) const {
    *shadowOptions = m_shadow;
}

void PluginUI::showCritical(const QString& text) const {
    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->show_dialog(runWindowTitle(), text, QMessageBox::Ok, QMessageBox::Critical);
}

void PluginUI::run() {
    qWarning("PUI.R+");
}

void PluginUI::saveChanges() {
    qWarning("PUI.K0");
    if (m_applying) return;
    m_applying = true;
    // The result of the chosen mode over the whole image, on a copy so that
    // the window keeps the host's pixels.
    DataStorage::PixelPlane result(m_image);
    Document::Filters::LaplaceParams laplace = m_laplace;
    Document::Filters::FastVxlParams fast = m_fast;
    Document::Filters::ShadowOptions shadow = m_shadow;
    CalcThread thread;
    switch (m_mode) {
    case FilterModePrepress:
        thread.setFastVexlor(result, &fast);
        break;
    case FilterModeToneCorrection:
        thread.setShadow(result, &shadow);
        break;
    default:
        thread.setVexlorFL(result, &laplace);
        break;
    }
    thread.start();
    while (!thread.wait(10))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!thread.succeeded()) {
        m_applying = false;
        return;
    }
    qWarning("PUI.K1");
    if (!saveImageToHost(result, hostImageRect())) {
        qWarning("PUI.K2");
        qCCritical(lcAdobePlugin(), "Error saving image data back to host application");
        showCritical(tr("Error saving image data back to host application"));
        *m_result = Glue::FilterResultUserCanceled;
        m_applying = false;
        return;
    }
    qWarning("PUI.K3");
    *m_result = Glue::FilterResultDone;
    m_applying = false;
    close();
}

void PluginUI::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    qWarning("PU.sE.!initScale");
    if (!testHook()) return;
    QTimer::singleShot(0, this, [this] {
        if (testHook()) testHook()(*this);
    });
}

bool PluginUI::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) {
            const QString text = QStringLiteral("<font color=\"white\">%1</font>").arg(tip);
            m_form->PLtextInfo->setHtml(text);
            m_form->PLtextInfo_2->setHtml(text);
        }
        return true;
    }
    return QMainWindow::event(event);
}

void PluginUI::closeEvent(QCloseEvent* event) {
    event->accept();
    // The entry point runs the event loop only while the window is open.
    QCoreApplication::quit();
}
