#pragma once
// The frame of the program's option dialogs: a frameless, translucent
// top-level window that paints its own soft shadow (falling to the lower
// right), a rounded panel in the colours of the installed style and a title
// bar 27 pixels high (times the interface scale) inside the contents
// rectangle, with the application icon, the bold window title and skinned
// close and maximize buttons, each by a frame flag. The dialog can be moved
// by any point of its surface and resized by its edges and corners.
//
// A form shown in the dialog calls addTitleBarMargin on its top layout so
// that it starts below the painted title bar.

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;

namespace Zelvo {
namespace GUI {

class FileOptionsDialog : public QDialog {
    Q_OBJECT

public:
    enum FrameFlag : int {
        FrameMovable = 1,
        FrameResizable = 2,
        FrameIcon = 4,
        FrameTitle = 8,
        FrameCloseButton = 16,
        FrameTitleBar = 32,
        FrameMaximizeButton = 64,
    };

    // Where a press in the frame resizes from.
    enum ResizeEdge : int {
        EdgeNone = 0,
        EdgeLeft = 1,
        EdgeTop = 2,
        EdgeRight = 3,
        EdgeBottom = 4,
        EdgeTopLeft = 5,
        EdgeTopRight = 6,
        EdgeBottomLeft = 7,
        EdgeBottomRight = 8,
    };

    // The height of the painted title bar at interface scale 1.
    static constexpr int kTitleBarHeight = 27;

    FileOptionsDialog(QWidget* parent, int frameFlags);
    ~FileOptionsDialog() override;

    // Adds the title bar's 27 pixels (not scaled) to the top margin of the
    // layout when the flags ask for any part of a title bar; a null layout
    // or other flags change nothing.
    static void addTitleBarMargin(QLayout* layout, int frameFlags);

    int frameFlags() const { return m_frameFlags; }
    bool isFrameMaximized() const { return m_maximized; }
    ResizeEdge resizeEdge() const { return m_resizeEdge; }
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* maximizeButton() const { return m_maximizeButton; }

public slots:
    // A toggle: to the primary screen's available area and back to the
    // position and size before.
    void maximizeWindow();
    void closeWindow();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the resize edge and the cursor for a position inside the dialog;
    // true inside a grip zone of a resizable frame.
    bool hitTestFrame(const QPoint& position);
    // One step of a resize to the global mouse position.
    void dragResize(const QPoint& global);
    void loadTitleIcon();

    QPoint m_pressPosition;
    QToolButton* m_maximizeButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QIcon m_titleIcon;
    bool m_maximized = false;
    QRect m_savedRect;
    QPoint m_savedPosition;
    ResizeEdge m_resizeEdge = EdgeNone;
    bool m_resizing = false;
    QPoint m_lastGlobal;
    int m_frameFlags = 0;
};

} // namespace GUI
} // namespace Zelvo
