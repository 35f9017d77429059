#pragma once
// The thread that compiles the OpenCL programs without a valid cached binary,
// and the modal dialog that shows its progress while the interface thread
// waits. Cancelling (the Cancel button, confirmed, or Escape) is a request:
// the program being compiled finishes, the rest are dropped, the dialog ends
// rejected once the thread has finished, and GPU compute stays off.

#include "GPGPU/OCLlayout.h"
#include "pixel/ProgressData.h"

#include <QDialog>
#include <QThread>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace Zelvo {
namespace GPGPU {

class CompileThread : public QThread {
    Q_OBJECT

public:
    CompileThread();

    // Builds the program from its cache at once, or queues it.
    void enqueue(const ProgramDesc& desc);
    int count() const { return m_count; }
    const std::vector<ProgramDesc>& queued() const { return m_queue; }
    DataStorage::ProgressData& progress() { return m_progress; }

signals:
    void updateProgress();

protected:
    void run() override;

private:
    std::vector<ProgramDesc> m_queue;
    int m_count = 0;
    DataStorage::ProgressData m_progress;
};

class compileprogressui : public QDialog {
    Q_OBJECT

public:
    explicit compileprogressui(QWidget* parent = nullptr);
    ~compileprogressui() override;

    // Attaches the record the bar follows (null: none); the record then
    // counts in units of 1/10000.
    void setProgress(DataStorage::ProgressData* record);

    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QLabel* label() const { return m_label; }

signals:
    void processStarted();

public slots:
    void processFinished();
    void updateProgress();
    void setCancel();
    // Escape and closing: a cancel request while the thread runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requestCancel();
    void retranslateUi();

    QWidget* m_verticalLayoutWidget = nullptr;
    QLabel* m_label = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_btnCancel = nullptr;
    bool m_started = false;
    bool m_finished = false;
    DataStorage::ProgressData* m_progress = nullptr;
};

} // namespace GPGPU
} // namespace Zelvo
