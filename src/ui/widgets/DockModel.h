#pragma once
// What ties the docks together: the process-wide registry of docks that
// finds the drop target under a dragged floating dock, the base widget of
// every dock, the overlay that marks a drop zone, and two small pieces the
// kit shares (an integer animation and a layout item with a stored
// rectangle). setButtonDownWidget hands the held mouse button to another
// widget.

#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>
#include <QWidgetItem>

#include <memory>
#include <vector>

namespace Zelvo {
class SettingsGroupRW;

namespace GUI {

// Sides a dock occupies or a panel may go to (bit flags).
enum DockAreaFlag : int {
    kDockAreaLeft = 1,
    kDockAreaRight = 2,
    kDockAreaTop = 4,
    kDockAreaBottom = 8,
    kDockAreaExtra1 = 16,
    kDockAreaExtra2 = 32,
    kDockAreaFloating = kDockAreaLeft | kDockAreaRight | kDockAreaExtra1 | kDockAreaExtra2,  // 51
    kDockAreaAll = 63,
};
using fDockArea = int;

// Kinds of dock content (bit flags).
enum DockTypeFlag : int {
    kDockTypeSingleGroup = 1,  // added to kDockTypePanelGroup: a floating dock holding one group
    kDockTypePanelGroup = 2,
    kDockTypeToolPalette = 4,
    kDockTypeAny = kDockTypePanelGroup | kDockTypeToolPalette,
};
using fDockType = int;

// A line whose area has the top or bottom bit runs horizontally.
inline bool isHorizontalArea(int area) { return (area & (kDockAreaTop | kDockAreaBottom)) != 0; }

// One drop zone, in the target dock's coordinates.
class DockOptions {
public:
    virtual ~DockOptions() = default;
    QRect rect;
};
using PDockOptions = std::shared_ptr<DockOptions>;

// Limits of one side's line across its direction (unscaled pixels, 0 = none).
struct DockSideData {
    int maxCross = 0;
    int minCross = 0;
    bool alwaysScroll = false;
};
using PDockSideData = std::shared_ptr<DockSideData>;

class BaseDock;

// The current drop target: the dock and the zone it offers.
struct DockTarget {
    BaseDock* dock = nullptr;
    PDockOptions options;
};
using PDockTarget = std::shared_ptr<DockTarget>;

// The translucent rectangle over a drop zone.
class Overlay : public QWidget {
    Q_OBJECT
public:
    explicit Overlay(QWidget* dock);
    void setPaintRect(const QRect& r) { m_rect = r; }
    QRect paintRect() const { return m_rect; }
    // Hidden, no geometry, repainted.
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_rect;
};

class DockList : public QObject {
    Q_OBJECT
public:
    static DockList* instance();
    ~DockList() override;

    PDockTarget findDropTarget(const QPoint& globalPos, QWidget* dragged, int type, int areas) const;
    void add(BaseDock* dock);
    void remove(BaseDock* dock);
    // The dock moves behind all others.
    void moveToBack(BaseDock* dock);

    const std::vector<BaseDock*>& docks() const { return m_docks; }
    PDockTarget target() const { return m_target; }

public slots:
    void updateDockZone(const QPoint& globalPos, fDockType type, fDockArea areas);
    void comeToMe();

private:
    DockList() = default;
    void dropTarget();

    std::vector<BaseDock*> m_docks;
    PDockTarget m_target;
};

class BaseDock : public QWidget {
    Q_OBJECT
public:
    BaseDock(QWidget* parent, Qt::WindowFlags flags);
    ~BaseDock() override;

    virtual bool testDockFlags(int areas) const;
    virtual int dockType() const;
    virtual PDockOptions dropTargetAt(const QPoint& globalPos, int areas, QWidget* dragged);
    virtual void takeAllFrom(QWidget* source, PDockOptions options) = 0;
    virtual void saveState(Zelvo::SettingsGroupRW& group);

    Overlay* overlay() const { return m_overlay; }

protected:
    bool event(QEvent* event) override;

private:
    Overlay* m_overlay;
};

// A widget item that also stores a rectangle (read by the styles).
class MainWindowItem : public QWidgetItem {
public:
    MainWindowItem(QWidget* widget, const QRect& rect) : QWidgetItem(widget), m_rect(rect) {}
    QRect rect() const { return m_rect; }
    void setRect(const QRect& r) { m_rect = r; }

private:
    QRect m_rect;
};

// A property animation of int values, interpolated in single precision and
// truncated toward zero.
class IntAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit IntAnimation(QObject* parent);

signals:
    void valueChanged(int value);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;
    void updateCurrentValue(const QVariant& value) override;
};

// The following mouse moves and the release of the held button go to w.
void setButtonDownWidget(QWidget* w);

// Whether the style (or the style behind a proxy) is one of the program's,
// which draw the docks' frames; Qt's own styles warn of every unknown
// complex control they are asked to draw.
bool styleDrawsDocks(const QStyle* style);

} // namespace GUI
} // namespace Zelvo

// The toolkit's record of the widget that received the current mouse press.
QWidget*& zelvo_qt_button_down();
