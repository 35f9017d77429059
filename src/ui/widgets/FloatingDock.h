#pragma once
// A line dock in a small frameless tool window of its own: moved by the
// handle of the palette it holds, resized by its edges and corners, dropped
// on a line dock that then takes its panels. A shadow window behind it
// paints a soft drop shadow under the dock's shape.

#include "ui/widgets/LineDock.h"

#include <QPixmap>
#include <QPointer>
#include <QStyleOptionComplex>

namespace Zelvo {
namespace GUI {

// The floating dock's frame (its margins after the standard fields).
class FloatingDockStyleOption : public QStyleOptionComplex {
public:
    FloatingDockStyleOption() : QStyleOptionComplex(1, QStyleOption::SO_Complex) {}
    QMargins margins;
};

class ShadowWidget : public QWidget {
    Q_OBJECT
public:
    ShadowWidget(QWidget* parent, QWidget* target, int radius, int offset);
    ~ShadowWidget() override;

    QWidget* target() const { return m_target; }
    void setTarget(QWidget* target) { m_target = target; }
    int radius() const { return m_radius; }
    int offset() const { return m_offset; }
    // The shadow as rendered for the current size (null until painted).
    QPixmap cache() const { return m_cache; }
    // The target's shape in this widget's coordinates, moved `offset` right
    // and down.
    QRegion shadowShape() const;
    // The blurred shadow for the current size and target shape.
    QImage renderShadow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_target;
    int m_radius;
    int m_offset;
    QPixmap m_cache;
};

class FloatingDock : public LineDock {
    Q_OBJECT
public:
    // The edges of a resize (a corner is the sum of two).
    enum Edge : int { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };

    explicit FloatingDock(QWidget* parent);
    ~FloatingDock() override;

    bool testDockFlags(int areas) const override;
    void saveState(Zelvo::SettingsGroupRW& group) override;

    // The dock follows the cursor from globalPos on (a palette dragged out
    // of a line dock), drawn at 75 % opacity.
    void startMoving(const QPoint& globalPos);
    bool isMoving() const { return m_moving; }
    // The edges a press at p would drag; none while moving or while the
    // dock holds palettes (they move it by their handle instead).
    int resizeZoneAt(const QPoint& p) const;
    bool setResizeCursor(int edges);
    int resizeEdges() const { return m_resizeEdges; }
    int cursorEdges() const { return m_cursorEdges; }
    ShadowWidget* shadow() const { return m_shadow; }
    // Called by the shadow when it goes first (taking the dock with it).
    void shadowGone() { m_shadow = nullptr; }

signals:
    void showDockZone(const QPoint& globalPos, fDockType type, fDockArea areas);
    void takeMe();

public slots:
    void adjustSize();
    void onParentStateChanged(Qt::WindowStates states);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateMargins();
    void applyStyleMask(const QRect& r);
    void placeShadow();

    ShadowWidget* m_shadow;
    bool m_moving = false;
    int m_resizeEdges = 0;
    int m_cursorEdges = 0;
    QPoint m_lastGlobalPos;
};

} // namespace GUI
} // namespace Zelvo
