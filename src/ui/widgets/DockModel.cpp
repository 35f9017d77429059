/*
 * Finds and marks the place where a dragged dock would land, then hands over its panels. Docks
 * register themselves on construction and leave the registry on destruction. During a drag,
 * updateDockZone searches the docks in rank order, keeps the first zone offered as the current
 * target and lays that dock's overlay over it; comeToMe then lets the target take the panels and
 * forgets it. Both slots take the dragged widget from sender(), so they must be reached through a
 * signal of that widget.
 */
#include "ui/widgets/DockModel.h"

#include "ui/style/Palette.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/LineDock.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>

#include <algorithm>

// Qt's own record of the widget that took the current mouse press
// (exported by QtWidgets).
extern QWidget* qt_button_down;

// Returns a reference so that setButtonDownWidget can assign to Qt's variable as well as read it.
QWidget*& zelvo_qt_button_down() { return qt_button_down; }

namespace Zelvo {
namespace GUI {

namespace {

// Search order: line docks (floating ones included) first, then panel
// groups (a kind of dock this program never makes), then any other dock.
enum DockRank : int { kRankLine = 1, kRankPanelGroup = 10, kRankOther = 100 };

int rankOf(const BaseDock* dock) { return qobject_cast<const LineDock*>(dock) ? kRankLine : kRankOther; }

// The registry exists before the application object and lives to process exit.
DockList* const s_registryAtStart = DockList::instance();

} // namespace

// ---------------------------------------------------------------- Overlay

Overlay::Overlay(QWidget* dock) : QWidget(dock, Qt::FramelessWindowHint | Qt::MSWindowsOwnDC) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The overlay lies over the dock while the user drags, so mouse events must pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect());
    hide();
}

void Overlay::clear() {
    setVisible(false);
    setGeometry(QRect());
    update();
}

void Overlay::paintEvent(QPaintEvent*) {
    if (!m_rect.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(m_rect, Style::extendedColor(Style::OverlayTransparent, QColor(0, 160, 255, 100)));
    const QPen previous = painter.pen();
    painter.setPen(QPen(Style::extendedColor(Style::OverlayEdge, QColor(0, 160, 255, 255)), 2));
    painter.setBrush(Qt::NoBrush);
    // The two-pixel pen straddles the outline, so the rectangle is pulled in to keep the edge
    // within the overlay: for a width of 100 the outline runs from 1 to 98.
    painter.drawRect(m_rect.adjusted(1, 1, -2, -2));
    painter.setPen(previous);
}

// ---------------------------------------------------------------- DockList

DockList* DockList::instance() {
    static DockList registry;
    return &registry;
}

DockList::~DockList() {
    m_target.reset();
    m_docks.clear();
}

void DockList::add(BaseDock* dock) { m_docks.push_back(dock); }

void DockList::remove(BaseDock* dock) {
    // Called from ~BaseDock, while the overlay, a child widget, still exists. Without the reset
    // the target would keep a pointer to a destroyed dock, which the next dropTarget() would use.
    if (m_target && m_target->dock == dock) {
        dock->overlay()->clear();
        m_target.reset();
    }
    m_docks.erase(std::remove(m_docks.begin(), m_docks.end(), dock), m_docks.end());
}

// Position matters because findDropTarget keeps this order among docks of equal rank: the dock
// moved here is asked last in its rank.
void DockList::moveToBack(BaseDock* dock) {
    m_docks.erase(std::remove(m_docks.begin(), m_docks.end(), dock), m_docks.end());
    m_docks.push_back(dock);
}

PDockTarget DockList::findDropTarget(const QPoint& globalPos, QWidget* dragged, int type, int areas) const {
    std::vector<BaseDock*> order = m_docks;
    // Sorts a copy, so the registry order stays untouched. The sort must be stable to keep that
    // order within a rank.
    std::stable_sort(order.begin(), order.end(),
                     [](const BaseDock* a, const BaseDock* b) { return rankOf(a) < rankOf(b); });
    for (BaseDock* dock : order) {
        if (!dock->testDockFlags(areas) || (dock->dockType() & type) == 0)
            continue;
        if (dock->window()->windowState() & Qt::WindowMinimized)
            continue;
        bool inDragged = false;
        // Skips the dragged widget and docks inside it, so that it cannot be dropped into itself.
        // The comparison comes before the window test because the dragged widget may itself be a
        // window. The walk ends at the first window, so a separate window merely parented to the
        // dragged widget stays a candidate.
        for (QWidget* w = dock; w; w = w->parentWidget()) {
            if (w == dragged) {
                inDragged = true;
                break;
            }
            if (w->windowType() != Qt::Widget)
                break;
        }
        if (inDragged)
            continue;
        PDockOptions options = dock->dropTargetAt(globalPos, areas, dragged);
        if (options) {
            auto target = std::make_shared<DockTarget>();
            target->dock = dock;
            target->options = std::move(options);
            return target;
        }
    }
    return PDockTarget();
}

void DockList::dropTarget() {
    if (m_target) {
        m_target->dock->overlay()->clear();
        m_target.reset();
    }
}

void DockList::updateDockZone(const QPoint& globalPos, fDockType type, fDockArea areas) {
    // Clears the previous mark first, so that moving off a dock leaves no overlay behind when no
    // new target is found.
    dropTarget();
    m_target = findDropTarget(globalPos, qobject_cast<QWidget*>(sender()), type, areas);
    if (!m_target)
        return;
    Overlay* overlay = m_target->dock->overlay();
    const QRect r = m_target->options->rect;
    overlay->setGeometry(r);
    overlay->setPaintRect(QRect(0, 0, r.width(), r.height()));
    // An empty zone has right() one less than left(); it stays the target but its overlay is not
    // shown.
    if (r.left() <= r.right() && r.top() <= r.bottom()) {
        overlay->show();
        overlay->raise();
        overlay->update();
    }
}

void DockList::comeToMe() {
    if (m_target) {
        // Taking the panels may end the target (its last panel leaving it);
        // its overlay is only touched while it is still registered.
        const PDockTarget target = m_target;
        target->dock->takeAllFrom(qobject_cast<QWidget*>(sender()), target->options);
        if (std::find(m_docks.begin(), m_docks.end(), target->dock) != m_docks.end())
            target->dock->overlay()->clear();
    }
    m_target.reset();
}

// ---------------------------------------------------------------- BaseDock

BaseDock::BaseDock(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_overlay(new Overlay(this)) {
    DockList::instance()->add(this);
}

BaseDock::~BaseDock() { DockList::instance()->remove(this); }

// By default a dock accepts no area and has no type, and findDropTarget passes over it; a dock
// that takes drops must override both this and dockType().
bool BaseDock::testDockFlags(int) const { return false; }

int BaseDock::dockType() const { return 0; }

// The default offers the whole dock as a single zone; a null result tells the search to go on to
// the next dock.
PDockOptions BaseDock::dropTargetAt(const QPoint& globalPos, int, QWidget*) {
    const QRect local(0, 0, width(), height());
    if (!isVisible() || !local.contains(mapFromGlobal(globalPos)))
        return PDockOptions();
    auto options = std::make_shared<DockOptions>();
    options->rect = local;
    return options;
}

void BaseDock::saveState(Zelvo::SettingsGroupRW&) {}

bool BaseDock::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        DockList::instance()->moveToBack(this);
    return QWidget::event(event);
}

// ---------------------------------------------------------------- IntAnimation

IntAnimation::IntAnimation(QObject* parent) : QVariantAnimation(parent) {}

QVariant IntAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    const int a = from.toInt();
    const int b = to.toInt();
    // From 0 to 10 at progress 0.25 gives 2.5 and so 2; from 0 to -10 it gives -2.
    const float v = float(b - a) * float(progress) + float(a);
    return QVariant(int(v));
}

void IntAnimation::updateCurrentValue(const QVariant& value) { emit valueChanged(value.toInt()); }

void setButtonDownWidget(QWidget* w) { zelvo_qt_button_down() = w; }

bool styleDrawsDocks(const QStyle* style) {
    // Unwraps proxy styles one at a time until a program style turns up or a style is no proxy.
    // The limit of 8 ends the walk even if proxies refer to each other in a circle; a null style
    // gives false.
    for (int depth = 0; style && depth < 8; ++depth) {
        if (dynamic_cast<const Style::BaseStyle*>(style))
            return true;
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return false;
}

} // namespace GUI
} // namespace Zelvo
