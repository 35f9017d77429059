#pragma once
// A frameless top-level panel that behaves like a light dialog: it opens at
// a global point, closes with a result on Escape (0), Return, keypad Enter
// or Ctrl+period (1), and closes by itself with 1 when the user activates a
// window outside it. A popup opened from another popup keeps its opener open
// while it is active, and both close when the user goes outside both.
//
// Dynamic properties read on deactivation: "IgnoreAll" (any valid value
// keeps the popup open) and "IgnoreWidget" (a QWidget* whose activation, or
// the pointer over it, re-activates the popup instead of closing it).
//
// The style paints the panel (CE_PopupPanel) with a QStyleOptionFrame.

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Zelvo {
namespace GUI {

class PopupDialog : public QWidget {
    Q_OBJECT

public:
    // Not 0: the panel can be dragged with the left button.
    enum DragMode : int { kNoDrag = 0, kDragByMouse = 1 };

    explicit PopupDialog(QWidget* parent = nullptr, int dragMode = kNoDrag);
    ~PopupDialog() override;

    // Moves to `pos` (global), shows, raises and activates the window.
    void popup(const QPoint& pos);
    // From now on a deactivation waits 16 ms; there is no way back.
    void setDeferredDeactivation();
    bool noDeactivationPending() const { return m_deactivationTimerId == 0; }

    int result() const { return m_result; }
    int dragMode() const { return m_dragMode; }
    bool ignoresKeyboard() const { return m_ignoreKeyboard; }

    // The rectangle of the widget's size hint (within its minimum and
    // maximum sizes) at `pos`, shifted to stay at least 2 pixels inside the
    // available area of the screen holding `pos`; (0, 0, -1, -1) without a
    // widget.
    static QRect fitToScreen(const QPoint& pos, QWidget* widget);

    static const char* const kIgnoreAllProperty;    // "IgnoreAll"
    static const char* const kIgnoreWidgetProperty; // "IgnoreWidget"
    static constexpr int kDeferredDeactivationMs = 16;

signals:
    void finished(int result);
    void accepted();
    void rejected();
    void leave();

public:
    // Closes the panel with `r` the way a dialog does (no close event; deleted
    // later with Qt::WA_DeleteOnClose), then reports it.
    virtual void done(int r);
    virtual void accept(); // done(1)
    virtual void reject(); // done(0)

public slots:
    void Activate();
    void SetIgnoreKeyboard();
    void SetEnabledKeyboard();
    void TryDeactivate();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the key closes the panel; calls accept or reject when it does.
    bool handleKey(const QKeyEvent* key);
    // Closes the nearest popup ancestor first, then this one with 1.
    void deactivateNow();
    void startDeactivationTimer();
    void stopDeactivationTimer();

    int m_result = 0;
    bool m_closing = false;
    bool m_ignoreKeyboard = false;
    bool m_deferredDeactivation = false;
    int m_deactivationTimerId = 0;
    int m_dragMode = kNoDrag;
    QPoint m_pressPos;
};

} // namespace GUI
} // namespace Zelvo
