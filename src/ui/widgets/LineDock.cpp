/*
 * Wraps a LineDockLayout in a dock widget: panels go in and out through the layout, and mouse and
 * hover events are turned into global positions and passed to it, since it owns the split handles
 * and the drag state. A drop takes two steps: dropTargetAt turns the pointer position into a zone
 * and an index, and takeAllFrom reads that index to move the panels over. Index -1 stands for the
 * end of the line in both. Taking out the last panel hides the dock, and the layout then has it
 * deleted from the event loop, so callers must not hold on to an emptied dock.
 */
#include "ui/widgets/LineDock.h"

#include "app/Settings.h"
#include "ui/style/StyleOptions.h"
#include "ui/widgets/ToolPalette.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace Zelvo {
namespace GUI {

namespace {
// Depth of the strips at a panel's head and tail that make its drop zones.
constexpr int kHeadDepth = 11;
// Both ends of a QRect built from two points belong to it, so a tail is twelve pixels deep: a
// panel with its bottom at 99 has its tail from 90 to 101.
constexpr int kTailInside = 9;
constexpr int kTailOutside = 2;
} // namespace

LineDock::LineDock(int area, QWidget* parent, Qt::WindowFlags flags) : BaseDock(parent, flags) {
    setAutoFillBackground(false);
    // Qt sends hover events to a widget with this attribute; event() needs them to show the split
    // cursor while no button is down.
    setAttribute(Qt::WA_Hover);
    setContentsMargins(0, 0, 0, 0);
    m_layout = new LineDockLayout(area, this);
}

Qt::Orientation LineDock::orientation() const {
    return m_layout->isHorizontal() ? Qt::Horizontal : Qt::Vertical;
}

bool LineDock::testDockFlags(int areas) const { return (m_layout->area() & areas) != 0; }

int LineDock::dockType() const { return m_layout->typeMask(); }

void LineDock::addWidget(QWidget* w) {
    if (!w)
        return;
    // A newly made widget is hidden too, but without the explicit flag, so it gets shown. One that
    // was hidden by a call stays hidden in the line.
    const bool hiddenByHand = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    m_layout->insertWidget(-1, w, !hiddenByHand, false);
}

int LineDock::insertWidget(int index, QWidget* w, bool show, bool scrollTo) {
    m_layout->insertWidget(index, w, show, scrollTo);
    // The index asked for may be -1 or past the end, so the place the panel really got is looked
    // up.
    return m_layout->indexOf(w);
}

QWidget* LineDock::takeAt(int index) {
    QLayoutItem* item = m_layout->takeAt(index);
    if (!item)
        return nullptr;
    QWidget* w = item->widget();
    // Deleting the item leaves the widget alive; the caller takes it over.
    delete item;
    if (m_layout->count() == 0)
        hide();
    return w;
}

void LineDock::removeWidget(QWidget* w) {
    const int i = m_layout->indexOf(w);
    if (i < 0)
        return;
    delete m_layout->takeAt(i);
    if (m_layout->count() == 0)
        hide();
}

// The first visible panel offers its head, each later one its head joined with the tail before it,
// and the last one its tail as well. An empty result means no zone lies under the pointer.
PDockOptions LineDock::dropTargetAt(const QPoint& globalPos, int, QWidget*) {
    const QPoint p = mapFromGlobal(globalPos);
    if (!QRect(0, 0, width(), height()).contains(p))
        return PDockOptions();
    const bool h = m_layout->isHorizontal();
    bool found = false;
    QRect zone;
    int index = -1;
    QRect previousTail;
    bool havePrevious = false;
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* w = m_layout->itemAt(i)->widget();
        if (!w || !w->isVisible())
            continue;
        QRect g = m_layout->itemAt(i)->geometry();
        g.moveTopLeft(mapFrom(w->parentWidget(), g.topLeft()));
        const QRect head = h ? QRect(QPoint(g.left(), g.top()), QPoint(g.left() + kHeadDepth, g.bottom()))
                             : QRect(QPoint(g.left(), g.top()), QPoint(g.right(), g.top() + kHeadDepth));
        const QRect tail = h ? QRect(QPoint(g.right() - kTailInside, g.top()), QPoint(g.right() + kTailOutside, g.bottom()))
                             : QRect(QPoint(g.left(), g.bottom() - kTailInside), QPoint(g.right(), g.bottom() + kTailOutside));
        // united() gives the bounding rectangle, so the gap between two panels belongs to the
        // zone. In a column, a tail from 90 to 101 and a head from 104 to 115 make one zone from
        // 90 to 115, which inserts before the second panel.
        const QRect z = havePrevious ? head.united(previousTail) : head;
        if (z.contains(p)) {
            zone = z;
            index = i;
            found = true;
        }
        previousTail = tail;
        havePrevious = true;
    }
    if (havePrevious && previousTail.contains(p)) {
        zone = previousTail;
        index = -1;
        found = true;
    }
    if (!found)
        return PDockOptions();
    auto options = std::make_shared<Options>();
    options->rect = zone;
    options->area = m_layout->area();
    options->index = index;
    return options;
}

void LineDock::takeAllFrom(QWidget* source, PDockOptions options) {
    auto* from = qobject_cast<LineDock*>(source);
    if (!from)
        return;
    LineDockLayout* layout = from->lineLayout();
    // The count is read once, and item 0 is taken each time because the rest move up.
    const int n = layout->count();
    if (n < 1)
        return;
    int index = -1;
    // Options that are null or of another kind leave -1, which appends.
    if (auto* line = dynamic_cast<Options*>(options.get()))
        index = line->index;
    for (int k = 0; k < n; ++k) {
        QLayoutItem* item = layout->takeAt(0);
        if (!item)
            break;
        QWidget* w = item->widget();
        // The guarded pointer is null once the panel has been destroyed; such an item is dropped
        // without being inserted.
        if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(item))
            w = lineItem->guardedWidget();
        delete item;
        if (!w)
            continue;
        // A floating dock's layout sets the dock as event filter on its first panel, and the link
        // must not outlive the move.
        w->removeEventFilter(source);
        const int at = insertWidget(index, w, true, true);
        // Going on from the real place keeps the panels in order: three panels dropped at index 2
        // land at 2, 3 and 4.
        index = at + 1;
    }
}

void LineDock::saveState(Zelvo::SettingsGroupRW& group) {
    Zelvo::SettingsArrayRW array(group, QStringLiteral("LineDock"), -1);
    const QSize hint = sizeHint();
    array.setValue(QStringLiteral("SavedWidth"), hint.width());
    array.setValue(QStringLiteral("SavedHeight"), hint.height());
    for (int i = 0; i < m_layout->count(); ++i) {
        auto* palette = qobject_cast<ToolPalette*>(m_layout->itemAt(i)->widget());
        if (!palette)
            continue;
        // The array index is the panel's place in the line, so panels that are not palettes leave
        // gaps in the numbering.
        array.setArrayIndex(i);
        palette->saveState(array);
    }
}

QPoint LineDock::hoverGlobal(const QHoverEvent* event) const { return mapToGlobal(event->posF().toPoint()); }

// Hover events are answered here and do not reach BaseDock::event(); the result is whether the
// handler accepted them.
bool LineDock::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
        hoverEnterEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverLeave:
        hoverLeaveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverMove:
        hoverMoveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    default: break;
    }
    return BaseDock::event(event);
}

void LineDock::hoverEnterEvent(QHoverEvent* event) { event->setAccepted(m_layout->updateSplitCursor(hoverGlobal(event))); }

void LineDock::hoverMoveEvent(QHoverEvent* event) { event->setAccepted(m_layout->updateSplitCursor(hoverGlobal(event))); }

void LineDock::hoverLeaveEvent(QHoverEvent* event) {
    m_layout->clearSplitCursor();
    event->ignore();
}

void LineDock::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_layout->beginSplitDrag(event->screenPos().toPoint())) {
        activateWindow();
        event->accept();
        return;
    }
    // Ignored presses go on to the parent widget, so a click beside the handles is not swallowed.
    event->ignore();
}

void LineDock::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_layout->endSplitDrag();
    event->ignore();
}

void LineDock::mouseMoveEvent(QMouseEvent* event) {
    // Accepted when the move really changed a panel's size.
    event->setAccepted(m_layout->dragSplit(event->screenPos().toPoint()));
}

void LineDock::paintEvent(QPaintEvent*) {
    if (!styleDrawsDocks(style()))
        return;
    Style::LineDockOption option;
    option.initFrom(this);
    option.dockArea = 0;
    option.margins = contentsMargins();
    option.orientation = m_layout->isHorizontal() ? Style::LineDockMetricOption::kHorizontal
                                                  : Style::LineDockMetricOption::kVertical;
    // Both rectangles come from the last layout pass and are null when no pad was placed.
    option.firstLayoutRect = m_layout->leadPadRect();
    option.secondLayoutRect = m_layout->trailPadRect();
    QPainter painter(this);
    style()->drawComplexControl(Style::toQt(Style::CC_LineDockFrame), &option, &painter, this);
}

void LineDock::resizeEvent(QResizeEvent* event) {
    if (event->size() != event->oldSize())
        m_layout->invalidate();
    BaseDock::resizeEvent(event);
}

void LineDock::changeEvent(QEvent* event) {
    // Spacing and margins are stored copies of style metrics, so a new style has to be read again.
    if (event->type() == QEvent::StyleChange)
        m_layout->updateStyleMetrics();
    BaseDock::changeEvent(event);
}

} // namespace GUI
} // namespace Zelvo
