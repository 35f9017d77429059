#pragma once
// A strip of tool buttons built from actions, laid out in one row or one
// column by its own layout, with an optional drag handle at its start.
// Dragged by the handle out of a line dock, the palette floats in a new
// floating dock; put into a line dock, it takes the line's orientation.
// A button whose action has a menu pops the menu up after the style's
// popup delay.

#include "ui/widgets/DockModel.h"

#include <QByteArray>
#include <QFrame>
#include <QLayout>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <QWidgetItem>

#include <optional>
#include <vector>

#include <QAction>
#include <QWidgetAction>
class QMenu;

namespace Zelvo {
class SettingsGroupRW;

namespace GUI {

class ToolPalette;
class ToolPaletteLayout;

// A layout item that belongs to one action; empty while the action is
// hidden (or gone, or supplied no widget).
class ToolPaletteItem : public QWidgetItem {
public:
    ToolPaletteItem(QWidget* widget, QAction* action) : QWidgetItem(widget), m_action(action) {}
    bool isEmpty() const override;
    QAction* action() const { return m_action; }

private:
    QPointer<QAction> m_action;
};

class ToolPaletteButtonItem : public ToolPaletteItem {
public:
    ToolPaletteButtonItem(QWidget* button, QAction* action) : ToolPaletteItem(button, action) {}
    ~ToolPaletteButtonItem() override;
};

class ToolPaletteWidgetItem : public ToolPaletteItem {
public:
    ToolPaletteWidgetItem(QWidget* widget, QWidgetAction* action);
    ~ToolPaletteWidgetItem() override;
    // Gives the widget back to its action (once).
    void release();

private:
    QPointer<QWidgetAction> m_widgetAction;
    QPointer<QWidget> m_widget;
};

class ToolPaletteSeparator;

class ToolPaletteSeparatorItem : public ToolPaletteItem {
public:
    ToolPaletteSeparatorItem(ToolPaletteSeparator* separator, QAction* action);
    ~ToolPaletteSeparatorItem() override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    int extent() const;
    QPointer<ToolPaletteSeparator> m_separator;
};

class ToolPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolPaletteButton(QWidget* parent);

public slots:
    virtual void setDefaultAction(QAction* action);
    void showMenu();
    void onButtonPressed();
    void onMenuTriggered(QAction* action);
    void onUpdateButtonDown();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QMenu* menu() const;
    void popupMenu();

    int m_popupTimer = 0;
    QPointer<QAction> m_action;
};

class ToolPaletteSeparator : public QFrame {
    Q_OBJECT
public:
    ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent);
    Qt::Orientation orientation() const { return m_orientation; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation m_orientation;
};

class ToolPaletteLayout : public QLayout {
    Q_OBJECT
public:
    explicit ToolPaletteLayout(ToolPalette* parent);
    ~ToolPaletteLayout() override;

    void insertAction(int index, QAction* action);

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int indexOf(QWidget* widget) const override;
    int count() const override;
    QSize sizeHint() const override;

    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation o) { m_orientation = o; }
    bool movable() const { return m_movable; }
    void setMovable(bool movable) { m_movable = movable; }
    QSize iconSize() const { return m_iconSize; }
    void setIconSize(const QSize& s) { m_iconSize = s; }
    // The handle's thickness while the palette is movable, else 0.
    int handleExtent() const;
    int indexOfAction(const QAction* action) const;

private:
    struct SizeRecord {
        QSize hint;
        QSize max;
        QSize min;
        bool stretch = false;
    };
    void updateSizes() const;
    ToolPalette* palette() const;

    std::vector<ToolPaletteItem*> m_items;
    Qt::Orientation m_orientation = Qt::Vertical;
    bool m_movable = true;
    mutable bool m_dirty = true;
    mutable QSize m_minSize{-1, -1};
    mutable QSize m_hintSize{-1, -1};
    mutable QSize m_maxSize{-1, -1};
    QSize m_iconSize;
    std::optional<QPoint> m_dragStart;
    mutable std::vector<SizeRecord> m_records;
};

class ToolPalette : public QWidget {
    Q_OBJECT
public:
    ToolPalette(const char* id, QWidget* parent);
    // Forwards with the id in Latin-1.
    ToolPalette(const QString& id, QWidget* parent);
    ~ToolPalette() override;

    virtual void saveState(Zelvo::SettingsGroupRW& group);

    // Appends a button (a separator line for a separator action, the
    // action's own widget for a widget action).
    void addAction(QAction* action);
    void setMovable(bool movable);
    bool isMovable() const;
    fDockArea allowedAreas() const { return m_allowedAreas; }
    bool isInHandle(const QPoint& globalPos) const;
    QWidget* widgetForAction(QAction* action) const;
    void startFloating(const QPoint& current, const QPoint& pressed);

    QByteArray id() const { return m_id; }
    QAction* toggleViewAction() const { return m_toggle; }
    Qt::ToolButtonStyle toolButtonStyle() const { return m_buttonStyle; }
    QSize iconSize() const;
    Qt::Orientation orientation() const;
    ToolPaletteLayout* paletteLayout() const { return m_layout; }

public slots:
    void setVisible(bool visible) override;
    void setIconSize(const QSize& size);
    void setToolButtonStyle(Qt::ToolButtonStyle style);

signals:
    void actionTriggered(QAction* action);
    void orientationChanged(Qt::Orientation orientation);
    void iconSizeChanged(const QSize& size);
    void movableChanged(bool movable);
    void toolButtonStyleChanged(Qt::ToolButtonStyle style);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    QRect handleRect() const;

    QByteArray m_id;
    fDockArea m_allowedAreas = kDockAreaAll;
    QAction* m_toggle;
    Qt::ToolButtonStyle m_buttonStyle = Qt::ToolButtonIconOnly;
    ToolPaletteLayout* m_layout;
};

} // namespace GUI
} // namespace Zelvo
