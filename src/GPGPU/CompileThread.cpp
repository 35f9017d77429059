#include "GPGPU/CompileThread.h"

#include "app/ZelvoApplication.h"
#include "gui/style/Style.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace Zelvo {
namespace GPGPU {

namespace {

const char kContext[] = "compileprogressuiClass";

QString text(const char* source) { return QCoreApplication::translate(kContext, source); }

int roundHalfAway(double value) {
    return int(value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

} // namespace

// ------------------------------------------------------------ CompileThread

CompileThread::CompileThread() = default;

void CompileThread::enqueue(const ProgramDesc& desc) {
    if (ProgramDesc::build(desc, true)) return;
    m_queue.push_back(desc);
    ++m_count;
}

void CompileThread::run() {
    if (!m_progress.isFlat()) m_progress.reset();
    {
        std::lock_guard<std::recursive_mutex> lock(m_progress.mutex());
        m_progress.setTotal(m_count);
        if (m_progress.done() != 0) m_progress.step(-m_progress.done());  // a flat record is not reset
    }
    for (const ProgramDesc& desc : m_queue) {
        if (!ProgramDesc::build(desc, false) || m_progress.isCancelled()) break;
        m_progress.step();
        emit updateProgress();
    }
    m_queue.clear();
    m_count = 0;
}

void OpenCLlayout::CompileWithProgress(QWidget* parent) {
    CompileThread& thread = *m_compileThread;
    if (thread.count() <= 0 || !deviceReady()) return;

    QCoreApplication* app = QCoreApplication::instance();
    const bool withDialog = app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread() &&
                            !ZelvoApplication::nonInteractive();
    if (!withDialog) {
        thread.start(QThread::InheritPriority);
        while (!thread.wait(20)) {
        }
        return;
    }

    compileprogressui dialog(parent);
    dialog.setProgress(&thread.progress());
    m_initFailed.store(false, std::memory_order_release);
    connect(&dialog, SIGNAL(processStarted()), &thread, SLOT(start()), Qt::QueuedConnection);
    connect(&thread, &CompileThread::updateProgress, &dialog, &compileprogressui::updateProgress,
            Qt::QueuedConnection);
    connect(&thread, &QThread::finished, &dialog, &compileprogressui::processFinished, Qt::QueuedConnection);
    dialog.setAttribute(Qt::WA_ShowModal);
    dialog.show();
    QCoreApplication::processEvents();
    const int result = dialog.exec();
    thread.wait();
    if (result == QDialog::Rejected) {
        qWarning("Error: opencl compillation rejected\n");
        m_initFailed.store(true, std::memory_order_release);
        ReleaseContext();
    }
}

// ------------------------------------------------------------ compileprogressui

compileprogressui::compileprogressui(QWidget* parent) : QDialog(parent, Style::dialogWindowFlags()) {
    setObjectName(QStringLiteral("compileprogressuiClass"));
    resize(450, 71);

    m_verticalLayoutWidget = new QWidget(this);
    m_verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    m_verticalLayoutWidget->setGeometry(QRect(10, 10, 431, 51));
    auto* verticalLayout = new QVBoxLayout(m_verticalLayoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(-1, 0, -1, -1);
    m_label = new QLabel(m_verticalLayoutWidget);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout->addWidget(m_label);
    verticalLayout->addLayout(horizontalLayout);

    auto* horizontalLayout2 = new QHBoxLayout();
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(6);
    m_progressBar = new QProgressBar(m_verticalLayoutWidget);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 10000);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    horizontalLayout2->addWidget(m_progressBar);
    m_btnCancel = new QPushButton(m_verticalLayoutWidget);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    horizontalLayout2->addWidget(m_btnCancel);
    verticalLayout->addLayout(horizontalLayout2);

    retranslateUi();
    connect(m_btnCancel, &QPushButton::clicked, this, &compileprogressui::setCancel);
}

compileprogressui::~compileprogressui() {
    disconnect(m_btnCancel, nullptr, this, nullptr);
    m_progress = nullptr;
}

void compileprogressui::retranslateUi() {
    setWindowTitle(text("Compilation Progress"));
    m_label->setText(text("Preparing for GPU acceleration..."));
    m_btnCancel->setText(text("Cancel"));
}

void compileprogressui::setProgress(DataStorage::ProgressData* record) {
    m_progress = record;
    if (!record) {
        m_progressBar->setValue(0);
        return;
    }
    record->setDisplay(0, 10000);
    m_progressBar->setValue(roundHalfAway(record->value() * 10000.0));
}

void compileprogressui::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    if (m_progress) {
        if (!m_progress->isFlat()) m_progress->reset();
        m_progressBar->setValue(m_progress->displayValue());
        emit processStarted();
    }
}

void compileprogressui::updateProgress() {
    if (m_progress && !m_progress->isCancelled()) m_progressBar->setValue(m_progress->displayValue());
}

void compileprogressui::processFinished() {
    m_finished = true;
    if (!m_progress || m_progress->isCancelled())
        reject();
    else
        accept();
}

void compileprogressui::setCancel() {
    if (!m_progress) {
        m_finished = true;
        reject();
        return;
    }
    if (m_progress->isCancelled()) return;
    QMessageBox question(QMessageBox::Question, text("Warning"), text("Process will be canceled, you are assured ?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
    requestCancel();
}

void compileprogressui::requestCancel() {
    if (!m_progress || m_progress->isCancelled()) return;
    m_btnCancel->setEnabled(false);
    m_progress->cancel();
    m_label->setText(text("Process is canceled, wait for end..."));
}

void compileprogressui::reject() {
    if (m_finished || !m_started || !m_progress) {
        QDialog::reject();
        return;
    }
    requestCancel();
}

} // namespace GPGPU
} // namespace Zelvo
