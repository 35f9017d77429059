/*
 * Fills the dialog from its form and passes each setter on to the bar or the label. The window
 * stores a range of its own beside the bar's, because start() overwrites the bar's range and
 * stop() needs the earlier one back. Progress is either pushed through setValue or pulled from the
 * attached counter by updateProgress; both record it in m_lastValue, which the pull compares
 * against.
 */
#include "ui/widgets/ZelvoProgressWindow.h"

#include "ui/style/StyleIcons.h"

#include "ui_ZelvoProgressWindow.h"

#include <QCoreApplication>

#include <utility>

namespace {

constexpr int kIconSize = 32;

// One hook shared by all windows, built on first use, so it can be set before a window exists.
ZelvoProgressWindow::TestHook& testHook() {
    static ZelvoProgressWindow::TestHook hook;
    return hook;
}

} // namespace

void ZelvoProgressWindow::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

ZelvoProgressWindow::ZelvoProgressWindow(const QString& text, const QString& title, int minimum, int maximum,
                                         QWidget* parent)
    : QDialog(parent, Qt::Tool), m_ui(new Ui::ZelvoProgressWindowClass) {
    m_ui->setupUi(this);
    setWindowTitle(title);
    m_ui->statusText->setText(text);
    m_ui->appIcon->setPixmap(Zelvo::Style::appIconPixmap(kIconSize, true));
    m_ui->progressBar->setRange(minimum, maximum);
    m_ui->progressBar->setValue(0);
    adjustSize();
}

ZelvoProgressWindow::~ZelvoProgressWindow() = default;

int ZelvoProgressWindow::value() const {
    return m_ui->progressBar->value();
}

QString ZelvoProgressWindow::text() const {
    return m_ui->statusText->text();
}

QProgressBar* ZelvoProgressWindow::progressBar() const {
    return m_ui->progressBar;
}

QLabel* ZelvoProgressWindow::statusLabel() const {
    return m_ui->statusText;
}

QLabel* ZelvoProgressWindow::iconLabel() const {
    return m_ui->appIcon;
}

void ZelvoProgressWindow::start() {
    // m_minimum and m_maximum stay untouched here; stop() reads them.
    m_ui->progressBar->setRange(0, 0);
}

void ZelvoProgressWindow::stop() {
    m_ui->progressBar->setRange(m_minimum, m_maximum);
}

void ZelvoProgressWindow::setMinimum(int minimum) {
    m_minimum = minimum;
    // Keeps the stored pair ordered by moving the other end along: 0..10 with a new minimum of 20
    // becomes 20..20.
    if (m_maximum < minimum)
        m_maximum = minimum;
    m_ui->progressBar->setMinimum(minimum);
}

void ZelvoProgressWindow::setMaximum(int maximum) {
    m_maximum = maximum;
    if (m_minimum > maximum)
        m_minimum = maximum;
    m_ui->progressBar->setMaximum(maximum);
}

void ZelvoProgressWindow::setValue(int value) {
    m_ui->progressBar->setValue(value);
    // Records the value asked for, which can differ from value(): QProgressBar ignores a value
    // outside its range, so 150 on a 0..100 bar changes only m_lastValue.
    m_lastValue = value;
    if (const TestHook& hook = testHook())
        hook(*this);
}

void ZelvoProgressWindow::setText(const QString& text) {
    m_ui->statusText->setText(text);
    // The label repaints from the event loop, which a busy caller does not reach. Timers and
    // queued slots can run inside this call, so the caller must be ready for re-entry; user input
    // stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ZelvoProgressWindow::SetStatus(const QString& text) {
    setText(text);
}

void ZelvoProgressWindow::setRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_ui->progressBar->setRange(minimum, maximum);
}

void ZelvoProgressWindow::updateProgress() {
    // m_lastValue starts at -1, so a counter still at 0 counts as a change on the first call.
    if (!m_source || *m_source == m_lastValue)
        return;
    m_lastValue = *m_source;
    m_ui->progressBar->setValue(m_lastValue);
}
