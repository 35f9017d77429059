/*
 * Polls a job's progress record on a timer instead of waiting for signals from the job. Showing
 * the widget starts the polling and hiding it ends it, with m_timerId at -1 whenever no timer
 * runs. Each tick first switches the bar between busy and measured display, then copies the
 * record's value. The button only emits a signal chosen by its mode; acting on it is left to
 * whoever is connected.
 */
#include "workspace/EvalProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace Zelvo {
namespace Document {

namespace {
constexpr int kRefreshMs = 50;
}

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent), m_progress(progress) {
    setObjectName(QStringLiteral("EvalProgressBar"));
    resize(395, 46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setMaximum(1000);
    m_bar->setTextVisible(false);
    m_layout->addWidget(m_bar);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("buttonCancel"));
    m_layout->addWidget(m_button);
    retranslateUi();
    // Starts hidden, so the timer waits for the first show event.
    hide();
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_bar->setValue(0);
    m_minimum = m_bar->minimum();
    m_maximum = m_bar->maximum();
    // The record is told the bar's start and span (0 and 1000), so updateValue can pass
    // displayValue on without scaling it.
    if (m_progress)
        m_progress->setDisplay(m_minimum, m_maximum - m_minimum);
    connect(m_button, &QPushButton::clicked, this, &EvalProgressBar::buttonClick);
}

EvalProgressBar::~EvalProgressBar() = default;

void EvalProgressBar::retranslateUi() {
    const char* text = m_buttonMode == kStopButton ? "Stop" : "Cancel";
    m_button->setText(QCoreApplication::translate("EvalProgressBar", text, "progress bar button"));
}

void EvalProgressBar::SetButtonMode(std::uint32_t mode) {
    if (mode == m_buttonMode)
        return;
    m_buttonMode = mode;
    m_button->setVisible(mode != kNoButton);
    retranslateUi();
}

void EvalProgressBar::buttonClick() {
    if (m_buttonMode == kCancelButton)
        emit Canceled();
    else if (m_buttonMode == kStopButton)
        emit Commited();
}

void EvalProgressBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events can repeat without a hide between them; the check keeps a second timer from
    // replacing the id of the first, which could then not be killed.
    if (m_timerId == -1 && m_progress) {
        updateValue();
        m_timerId = startTimer(kRefreshMs, Qt::CoarseTimer);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}

void EvalProgressBar::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId || !m_progress) {
        QWidget::timerEvent(event);
        return;
    }
    // A range of 0 to 0 is Qt's busy indicator. The bar's own limits are overwritten by it, so the
    // way back uses the saved m_minimum and m_maximum.
    const bool indeterminate = m_progress->isBusy();
    if (indeterminate != m_indeterminate) {
        m_indeterminate = indeterminate;
        if (indeterminate)
            m_bar->setRange(0, 0);
        else
            m_bar->setRange(m_minimum, m_maximum);
    }
    updateValue();
}

void EvalProgressBar::updateValue() {
    if (m_progress)
        m_bar->setValue(m_progress->displayValue());
}

} // namespace Document
} // namespace Zelvo
