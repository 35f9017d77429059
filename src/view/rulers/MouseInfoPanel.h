#pragma once
// The small frameless window that follows the pointer while a tool drags on
// the image (the new origin of the rulers, the guide being dragged) and
// shows one content widget next to it, in practice a label with the
// position. The rulers-and-guides holder makes it on the first request and
// keeps a pointer; the image window, its parent, owns it.

#include "view/viewport/ViewGeometry.h"

#include <QPoint>
#include <QWidget>

class QLabel;

namespace Zelvo {
struct MeasureUnit;

namespace GPU {
class FastViewport;
}

namespace DataView {

class RulersAndGuides;

class MouseInfoPanel : public QWidget {
    Q_OBJECT

public:
    MouseInfoPanel(RulersAndGuides* holder, QWidget* parent);
    ~MouseInfoPanel() override;

    // Replaces the content; the old widget is deleted later. A null widget
    // hides the panel.
    void SetContent(QWidget* widget);
    QWidget* GetContent() const;
    // The content when it is a label; otherwise a new label becomes the content.
    QLabel* GetLabel();
    // Moves the panel next to pos (pixels of the window's GPU widget) and
    // shows it.
    void MoveNear(QPoint pos, int offset);
    // The same for a point in pixels of one of the window's viewports,
    // which may sit anywhere in the GPU widget (a half of a split view).
    void MoveNear(const GPU::FastViewport& viewport, QPoint pos, int offset);
    // The global position MoveNear moves to: offset px to the right of the
    // pointer and offset px below it, or with a negative offset above it
    // with the bottom 5 px below; kept inside the screen's available area.
    QPoint PositionFor(QPoint pos, int offset) const;
    void HideIfVisible();
    int GetUnits() const;
    DPoint GetResolution() const;
    // The ruler unit; pixels when the holder's unit names none.
    const MeasureUnit& Unit() const;
    // An image point (pixels) in the ruler unit, each axis converted with
    // the image's side and the resolution along it.
    DPoint InUnits(const DPoint& image, const ISize& imageSize) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RulersAndGuides* m_holder;
};

} // namespace DataView
} // namespace Zelvo
