#pragma once
// The modal dialog that shows the progress of the OpenCL layer's compile
// thread while the interface thread waits, installed as that layer's progress
// UI. Cancelling (the Cancel button, confirmed, or Escape) is a request: the
// program being compiled finishes, the rest are dropped, the dialog ends
// rejected once the thread has finished, and GPU compute stays off.

#include "pixel/ProgressData.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace Zelvo {
namespace GPGPU {

// Installs the dialog as the layout's compile progress UI (once per process
// is enough; again does no harm).
void InstallCompileProgressDialog();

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
