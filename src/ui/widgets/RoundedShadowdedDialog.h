#pragma once
// A lighter frameless dialog: a shadowed rounded panel with a title bar 25
// pixels high (times the interface scale) painted by the dialog, optional
// minimize (collapse to the title bar), maximize and close buttons, and a
// contents widget below the title bar that holds the caller's layout. It
// moves with the mouse from any point; it is not resized by its edges.

#include <QDialog>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;
class QVBoxLayout;

namespace Zelvo {
namespace GUI {

class RoundedShadowdedDialog : public QDialog {
    Q_OBJECT

public:
    enum Flag : int {
        RoundedMinimizeButton = 1,
        RoundedMaximizeButton = 2,
        RoundedCloseButton = 4,
    };

    // The title bar's height at interface scale 1.
    static constexpr int kTitleBarHeight = 25;
    // The height of a collapsed dialog at interface scale 1.
    static constexpr int kCollapsedHeight = 48;

    RoundedShadowdedDialog(QWidget* parent, int flags);
    ~RoundedShadowdedDialog() override;

    // The caller's layout goes on the contents widget.
    void setContentsLayout(QLayout* layout);

    QWidget* contentsWidget() const { return m_contents; }
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* minimizeButton() const { return m_minimizeButton; }
    QToolButton* maximizeButton() const { return m_maximizeButton; }
    bool isCollapsed() const { return m_collapsed; }
    bool isFrameMaximized() const { return m_maximized; }

public slots:
    // A toggle: collapse to the title bar and expand to the old height.
    void minimizeWindow();
    // A toggle: to the primary screen's available area, and back to the old
    // size with the top-left corner at the centre of that area.
    void maximizeWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint m_pressPosition;
    int m_flags = 0;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_minimizeButton = nullptr;
    QToolButton* m_maximizeButton = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_contents = nullptr;
    bool m_collapsed = false;
    int m_savedHeight = 0;
    bool m_maximized = false;
    QRect m_savedRect;
};

} // namespace GUI
} // namespace Zelvo
