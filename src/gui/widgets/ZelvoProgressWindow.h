#pragma once
// The small modal window that shows the progress of a filter run made
// without the main window: a status text, a progress bar and a Cancel
// button. Closing it or pressing Cancel emits QDialog's finished(int), which
// the caller connects to the calculation's cancel.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class ZelvoProgressWindow : public QDialog {
    Q_OBJECT

public:
    // The title becomes the window title, the text the status line, the
    // range that of the bar (value 0). The window is not shown yet.
    ZelvoProgressWindow(const QString& text, const QString& title, int minimum, int maximum,
                        QWidget* parent = nullptr);
    ~ZelvoProgressWindow() override;

    int value() const;
    QString text() const;
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void setValue(int value);

private:
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
