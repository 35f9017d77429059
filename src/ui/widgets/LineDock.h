#pragma once
// A dock that holds panels in a line along one side of a window. It offers
// drop zones between its panels to a dragged floating dock, takes the panels
// of a floating dock dropped on it, drives the split handles of its layout
// from the mouse and saves its state.

#include "ui/widgets/DockModel.h"
#include "ui/widgets/LineDockLayout.h"

class QHoverEvent;

namespace Zelvo {
namespace GUI {

class LineDock : public BaseDock {
    Q_OBJECT
public:
    // The drop zone a line dock offers.
    class Options : public DockOptions {
    public:
        int area = 0;
        int index = -1;  // -1: after the last panel
    };

    LineDock(int area, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    Qt::Orientation orientation() const;
    LineDockLayout* lineLayout() const { return m_layout; }

    bool testDockFlags(int areas) const override;
    int dockType() const override;
    PDockOptions dropTargetAt(const QPoint& globalPos, int areas, QWidget* dragged) override;
    void takeAllFrom(QWidget* source, PDockOptions options) override;
    void saveState(Zelvo::SettingsGroupRW& group) override;

    virtual void addWidget(QWidget* w);
    virtual int insertWidget(int index, QWidget* w, bool show, bool scrollTo);
    virtual QWidget* takeAt(int index);
    virtual void removeWidget(QWidget* w);
    virtual void hoverEnterEvent(QHoverEvent* event);
    virtual void hoverLeaveEvent(QHoverEvent* event);
    virtual void hoverMoveEvent(QHoverEvent* event);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A hover event's position in global coordinates.
    QPoint hoverGlobal(const QHoverEvent* event) const;

private:
    LineDockLayout* m_layout;
};

} // namespace GUI
} // namespace Zelvo
