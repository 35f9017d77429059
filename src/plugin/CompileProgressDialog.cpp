/*
 * Runs the compile thread behind a modal dialog and turns the way the dialog ends into the answer
 * for the OpenCL layer. The first show emits processStarted, which starts the thread; the thread's
 * signals then move the bar and finally close the dialog. Both sides share the thread's progress
 * record: the bar is read from it, and a cancel is written to it. The record has to be attached
 * before the first show, since a show without one starts nothing.
 */
#include "plugin/CompileProgressDialog.h"

#include "GPGPU/CompileThread.h"
#include "GPGPU/OCLlayout.h"
#include "ui/style/Style.h"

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

namespace Zelvo {
namespace GPGPU {

namespace {

// Translations are looked up under this exact string; a changed one leaves the texts untranslated.
const char kContext[] = "compileprogressuiClass";

QString text(const char* source) { return QCoreApplication::translate(kContext, source); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where a plain cast would give 2 and -2.
int roundHalfAway(double value) {
    return int(value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

// Runs the thread behind the dialog; without a widget application there is
// no dialog to show.
OpenCLlayout::eCompileUIResult runWithDialog(CompileThread& thread, QObject* parent) {
    // The cast also fails for a plain QCoreApplication, under which no widget may be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return OpenCLlayout::kCompileUINone;
    compileprogressui dialog(qobject_cast<QWidget*>(parent));
    dialog.setProgress(&thread.progress());
    // The string form lets a signal without arguments reach start(), whose priority parameter has
    // a default. Queued, the start waits for the event loop instead of running inside showEvent.
    QObject::connect(&dialog, SIGNAL(processStarted()), &thread, SLOT(start()), Qt::QueuedConnection);
    // Emitted from the running thread, the signal must be queued so that the bar is touched in the
    // interface thread only.
    QObject::connect(&thread, &CompileThread::updateProgress, &dialog, &compileprogressui::updateProgress,
                     Qt::QueuedConnection);
    QObject::connect(&thread, &QThread::finished, &dialog, &compileprogressui::processFinished,
                     Qt::QueuedConnection);
    dialog.setAttribute(Qt::WA_ShowModal);
    dialog.show();
    QCoreApplication::processEvents();
    const int result = dialog.exec();
    // finished is emitted shortly before the thread has really ended, so the dialog's end alone
    // does not prove that it has.
    thread.wait();
    return result == QDialog::Rejected ? OpenCLlayout::kCompileUIRejected : OpenCLlayout::kCompileUIAccepted;
}

} // namespace

void InstallCompileProgressDialog() { OpenCLlayout::SetCompileProgressUI(&runWithDialog); }

// ------------------------------------------------------------ compileprogressui

compileprogressui::compileprogressui(QWidget* parent) : QDialog(parent, Style::dialogWindowFlags()) {
    setObjectName(QStringLiteral("compileprogressuiClass"));
    resize(450, 71);

    // The layout sits on this fixed rectangle, not on the dialog, so a resized dialog does not
    // stretch the bar.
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
    // Must match the display range that setProgress gives the record.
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
    // A value of 0.12346 becomes 1234.6 and shows as 1235.
    m_progressBar->setValue(roundHalfAway(record->value() * 10000.0));
}

void compileprogressui::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog hidden and shown again must not start the thread twice.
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
    // Set before reject(), which would otherwise take this for a cancel request and leave the
    // dialog open.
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
    // Enter pressed by habit keeps the compilation going.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
    requestCancel();
}

// Leaves the dialog open; processFinished closes it later and finds the record cancelled, which
// makes the result a rejection.
void compileprogressui::requestCancel() {
    if (!m_progress || m_progress->isCancelled()) return;
    m_btnCancel->setEnabled(false);
    m_progress->cancel();
    m_label->setText(text("Process is canceled, wait for end..."));
}

void compileprogressui::reject() {
    // Closes at once only when no thread is left to wait for: it has finished, the dialog was
    // never shown, or there is no record.
    if (m_finished || !m_started || !m_progress) {
        QDialog::reject();
        return;
    }
    requestCancel();
}

} // namespace GPGPU
} // namespace Zelvo
