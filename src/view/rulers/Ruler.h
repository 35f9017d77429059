#pragma once
// The rulers along the top and the left of an image window's viewports and
// the corner widget where they meet. A ruler draws the scale of the
// viewports under it in the holder's unit, counted from the holder's
// origin, with a line at the pointer; its context menu picks the unit. A
// press on a ruler hands a guide drag to the holder's guide tool, a press on
// the corner widget a drag of the origin to its set-origin tool: the widget
// makes the tool the window's assistant and forwards its mouse and key
// events to the window's GPU widget, so the drag runs as one on the image.

#include "view/rulers/SetOriginTool.h"

#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <array>

class QAction;

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class ToolHost;
class RulersAndGuides;

class Ruler : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUnits = 7;

    // orientation 1 the horizontal ruler, 2 the vertical one.
    Ruler(int orientation, RulersAndGuides* holder, QWidget* parent);
    ~Ruler() override;

    void SetWindow(ToolHost* window) { m_window = window; }
    int GetOrientation() const { return m_orientation; }
    void Retranslate();
    // The scale must be drawn again.
    void Invalidate();
    bool IsStale() const { return m_stale; }
    // The global pointer position; a coordinate of 0 along the ruler draws
    // no pointer line.
    void SetPointerPosition(const QPoint& global);
    QPoint GetPointerPosition() const { return m_pointer; }
    // The unit actions in unit order; action i carries i as its data.
    const std::array<QAction*, kUnits>& UnitActions() const { return m_unitActions; }
    bool IsDragging() const { return m_dragging; }

public slots:
    void OnActionUnits_triggered();
    void showContextMenu(const QPoint& pos);
    void Rescale();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawScale(QPainter& painter, GPU::FastViewport* viewport, int offset);

    int m_orientation;
    QPoint m_pointer;
    QPixmap m_scale;
    bool m_stale = true;
    RulersAndGuides* m_holder;
    ToolHost* m_window = nullptr;
    bool m_dragging = false;
    std::array<QAction*, kUnits> m_unitActions{};
    QCursor m_horizontalResize;
    QCursor m_verticalResize;
};

class CornerWidget : public QWidget {
public:
    CornerWidget(RulersAndGuides* holder, QWidget* parent);
    ~CornerWidget() override;

    void SetWindow(ToolHost* window) { m_window = window; }
    SetOriginTool& GetSetOriginTool() { return m_tool; }
    bool IsDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RulersAndGuides* m_holder;
    ToolHost* m_window = nullptr;
    SetOriginTool m_tool;
    bool m_dragging = false;
};

} // namespace DataView
} // namespace Zelvo
