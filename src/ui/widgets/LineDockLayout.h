#pragma once
// The layout of a line dock and of a floating dock: the panels one after
// another along the line, spare space to the last stretchable panel, tool
// palettes at the very start or end pinned there, a split handle after every
// resizable panel, and the middle part scrolled by the line's own scroll bar
// when the panels do not fit (partly hidden panels are clipped with masks).
// In a floating dock the line never scrolls; it asks the dock to fit its
// height to the content instead.

#include "ui/widgets/DockModel.h"

#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QWidgetItem>

#include <map>
#include <vector>

namespace Zelvo {
namespace GUI {

class LineDockLayoutItem : public QWidgetItem {
public:
    explicit LineDockLayoutItem(QWidget* widget) : QWidgetItem(widget), m_guard(widget) {}
    // A palette asks its own size; any other panel keeps its current size.
    QSize sizeHint() const override;
    bool isEmpty() const override;
    // The widget while it lives.
    QWidget* guardedWidget() const { return m_guard.data(); }

    bool scrollToMe = false;

private:
    QPointer<QWidget> m_guard;
};

class LineDockScrollBar : public QScrollBar {
    Q_OBJECT
public:
    LineDockScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}
signals:
    void showing();

protected:
    void showEvent(QShowEvent* event) override;
};

class LineDockLayout : public QLayout {
    Q_OBJECT
public:
    // What the floating dock tells the layout about a user resize.
    enum UserResized : int { kResizedWidth = 1, kResizedHeight = 2 };

    LineDockLayout(int area, QWidget* dock);
    ~LineDockLayout() override;

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& r) override;

    void insertWidget(int index, QWidget* w, bool show, bool scrollTo);
    bool splitHandleAt(const QPoint& globalPos);
    bool beginSplitDrag(const QPoint& globalPos);
    bool dragSplit(const QPoint& globalPos);
    void endSplitDrag();
    bool updateSplitCursor(const QPoint& globalPos);
    // Hover left the dock: the split cursor goes.
    void clearSplitCursor();
    int allowedAreas() const;

    int area() const { return m_area; }
    bool isHorizontal() const { return isHorizontalArea(m_area); }
    int typeMask() const { return m_typeMask; }
    LineDockScrollBar* scrollBar() const { return m_scrollBar; }
    const std::map<int, QRect>& handles() const { return m_handles; }
    QRect leadPadRect() const { return m_leadPadRect; }
    QRect trailPadRect() const { return m_trailPadRect; }
    int overflow() const { return m_overflow; }
    int scrollOffset() const { return m_scrollOffset; }
    bool isDragging() const { return m_dragging; }
    int dragHandle() const { return m_dragHandle; }
    bool cursorSet() const { return m_cursorSet; }
    PDockSideData sideData() const { return m_sideData; }
    void setUserResized(int flags) { m_userResized |= flags; }
    int userResized() const { return m_userResized; }
    void setResizedFromTop(bool fromTop) { m_resizedFromTop = fromTop; }
    // The layout's margins and spacing again from the dock's style.
    void updateStyleMetrics();

signals:
    void FloatingDockAdjustSize();
    void scrollToWidget(const QWidget* w);

public slots:
    void onValueChanged(int v);
    void onShowScrollBar();
    void onScrollToWidget(const QWidget* w);

private:
    struct ItemRecord {
        QSize hint;
        QSize max;
        QSize min;
        bool pinned = false;
        bool grow = false;
        bool shrink = false;
        int index = 0;  // position in m_items
    };

    QWidget* dock() const { return parentWidget(); }
    bool inFloatingDock() const;
    void recompute() const;
    QSize scrollBarHint() const;
    bool scrollBarCounts() const;
    int splitterWidth() const;
    QRect splitHandleRect(int index, const QRect& handle) const;

    std::vector<QLayoutItem*> m_items;
    std::map<int, QRect> m_handles;
    int m_area;
    int m_typeMask = kDockTypeAny;
    LineDockScrollBar* m_scrollBar;
    mutable bool m_dirty = true;
    int m_overflow = 0;
    int m_scrollOffset = 0;
    bool m_dragging = false;
    int m_dragHandle = -1;
    QPoint m_lastDragPos;
    mutable std::vector<ItemRecord> m_records;
    mutable QSize m_hintCache{-1, -1};
    mutable QSize m_minCache{-1, -1};
    mutable QSize m_maxCache{-1, -1};
    int m_userResized = 0;
    bool m_cursorSet = false;
    bool m_inLayout = false;
    PDockSideData m_sideData;
    QRect m_leadPadRect;
    QRect m_trailPadRect;
    bool m_resizedFromTop = false;
};

} // namespace GUI
} // namespace Zelvo
