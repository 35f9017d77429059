#include "gui/PluginUI.h"

#include "gui/EntryPoint.h"
#include "gui/mainwindow/GpuStartup.h"

#include "RPC/HostImage.h"
#include "RPC/HostServices.h"

#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "filters/CalcThread.h"
#include "GPGPU/OCLlayout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Zelvo;
using Zelvo::Document::Filters::CalcThread;

namespace {

PluginUI::TestHook& testHook() {
    static PluginUI::TestHook hook;
    return hook;
}

} // namespace

namespace Zelvo {

QString runWindowTitle() {
    return QStringLiteral("%1 %2 v.%3").arg(makerName(), productName(), productVersion());
}

} // namespace Zelvo

PluginUI::PluginUI(QWidget* parent, PI::FilterRecord* record, std::int16_t* result)
    : QWidget(parent), m_record(record), m_result(result), m_title(runWindowTitle()) {
    setObjectName(QStringLiteral("PluginUI"));
    setWindowTitle(m_title);
    if (!loadImageFromHost(m_image, hostImageRect(), true)) {
        qCCritical(lcAdobePlugin(), "Error loading image data from host application");
        showCritical(QObject::tr("Error loading image data from host application"));
        throw Zelvo::InterfaceError("getFromHost");
    }

    auto* column = new QVBoxLayout(this);
    m_imageLabel = new QLabel(tr("Image %1 x %2").arg(m_image.width()).arg(m_image.height()), this);
    column->addWidget(m_imageLabel);
    m_modeBox = new QComboBox(this);
    m_modeBox->addItem(tr("Improve Detail"), 1);
    m_modeBox->addItem(tr("Prepress"), 2);
    m_modeBox->addItem(tr("Tone Correction"), 3);
    column->addWidget(m_modeBox);
    connect(m_modeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_mode = index + 1; });
    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton(tr("Apply"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &PluginUI::apply);
    connect(m_cancel, &QPushButton::clicked, this, &PluginUI::cancel);

    initOpenCL();
}

PluginUI::~PluginUI() {
    GPGPU::OpenCLlayout::instance().ReleaseContext();
}

void PluginUI::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

void PluginUI::setMode(int mode) {
    m_mode = mode;
    const QSignalBlocker blocker(m_modeBox);
    m_modeBox->setCurrentIndex(mode - 1);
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
}

void PluginUI::setFastVexlorHostParams(Document::Filters::FastVxlParams* fastOptions) {
    setMode(FilterModePrepress);
    m_fast = *fastOptions;
}

void PluginUI::setShadowHostParams(Document::Filters::ShadowOptions* shadowOptions) {
    setMode(FilterModeToneCorrection);
    m_shadow = *shadowOptions;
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
        application->show_dialog(m_title, text, QMessageBox::Ok, QMessageBox::Critical);
}

void PluginUI::apply() {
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
    thread.wait();
    if (!thread.succeeded())
        return;
    if (!saveImageToHost(result, hostImageRect())) {
        qCCritical(lcAdobePlugin(), "Error saving image data back to host application");
        showCritical(QObject::tr("Error saving image data back to host application"));
        *m_result = -128;
        return;
    }
    *m_result = 0;
    close();
}

void PluginUI::cancel() {
    close();
}

void PluginUI::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_hookCalled || !testHook())
        return;
    m_hookCalled = true;
    QTimer::singleShot(0, this, [this] {
        if (testHook())
            testHook()(*this);
    });
}

void PluginUI::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The entry point runs the event loop only while the window is open.
    QCoreApplication::quit();
}
