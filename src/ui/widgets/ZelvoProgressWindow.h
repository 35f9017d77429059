#pragma once
// The small modal window that shows the progress of a filter run made
// without the main window: the application icon, a status text and a bar.
// It only displays what it is given and has no button; Escape or closing the
// window ends it through QDialog's finished(int), which the caller connects
// to the calculation's cancel.
//
// The range given to the constructor goes to the bar only; the range that
// stop() brings back is the one stored by the range slots (0..0 until one of
// them is called).

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class ZelvoProgressWindowClass;
}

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
    QProgressBar* progressBar() const;
    QLabel* statusLabel() const;
    QLabel* iconLabel() const;
    int lastValue() const { return m_lastValue; }

    // Called after every setValue (for the product's test worker); empty by
    // default. Interface thread only.
    using TestHook = std::function<void(ZelvoProgressWindow&)>;
    static void setTestHook(TestHook hook);

    // A counter the window follows in updateProgress(); null detaches it.
    // It must outlive the window or be detached first.
    void setProgressSource(const int* source) { m_source = source; }

public slots:
    // The busy indicator (range 0..0).
    void start();
    // Back to the stored range.
    void stop();
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);
    // Shows the text at once, letting no user input through meanwhile.
    void setText(const QString& text);
    void SetStatus(const QString& text);
    void setRange(int minimum, int maximum);
    void updateProgress();

private:
    std::unique_ptr<Ui::ZelvoProgressWindowClass> m_ui;
    int m_minimum = 0;
    int m_maximum = 0;
    const int* m_source = nullptr;
    int m_lastValue = -1;
};
