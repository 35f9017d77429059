#pragma once
// The small bar an image window shows while a filter computes on its work
// thread: a progress bar fed from the job's progress record by a 50 ms timer
// while shown, and a button that cancels (mode 1) or stops and keeps the
// result so far (mode 2).

#include "pixel/ProgressData.h"

#include <QWidget>

#include <cstdint>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Zelvo {
namespace Document {

class EvalProgressBar : public QWidget {
    Q_OBJECT

public:
    enum ButtonMode : std::uint32_t { kNoButton = 0, kCancelButton = 1, kStopButton = 2 };

    // The record's display range is set to the bar's (0 to 1000); a null
    // record shows 0.
    EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent);
    ~EvalProgressBar() override;

    void SetButtonMode(std::uint32_t mode);
    std::uint32_t buttonMode() const { return m_buttonMode; }

    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_button; }
    bool timerRunning() const { return m_timerId != -1; }

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    // The button's action without a click (the main window's stop action).
    void buttonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void updateValue();

    int m_timerId = -1;
    DataStorage::ProgressData* m_progress;
    bool m_indeterminate = false;
    int m_minimum = 0;
    int m_maximum = 0;
    QHBoxLayout* m_layout;
    QProgressBar* m_bar;
    QPushButton* m_button;
    std::uint32_t m_buttonMode = kCancelButton;
};

} // namespace Document
} // namespace Zelvo
