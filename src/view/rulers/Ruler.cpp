/*
 * Paints the rulers beside an image window and turns a press on a ruler, or on the corner between
 * them, into a drag on the image. The press first makes a tool the window's assistant and is then
 * forwarded to the GPU widget, as are the moves and the release that follow. Unit, colours, origin
 * and resolution are read from the shared holder, so a change there affects both rulers. The scale
 * is kept in a pixmap and redrawn only after Invalidate, while the pointer line is painted over it
 * each time. Without a window from SetWindow, no drag starts and no key is forwarded.
 */
#include "view/rulers/Ruler.h"

#include "view/rulers/RulerScale.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/tools/ToolHost.h"

#include "app/Units.h"
#include "application/ZelvoApplication.h"
#include "ui/style/Style.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/tools/InputQuery.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// The gap of the split line between the two viewports of a split view.
constexpr int kSplitGap = 3;

// A press, move or release sent on to the window's GPU widget as if it
// happened there.
void forwardMouse(ToolHost* window, QMouseEvent* event) {
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    const QPointF screen = event->screenPos();
    // Rounds to the nearest pixel with halves going up, also for the negative coordinates of a
    // screen left of or above the primary one: -0.5 becomes 0. The local position is worked out
    // anew from this point, because the event's own one is relative to the ruler or corner.
    const QPoint global(int(std::floor(screen.x() + 0.5)), int(std::floor(screen.y() + 0.5)));
    QMouseEvent forwarded(event->type(), QPointF(gpu->mapFromGlobal(global)), QPointF(global), event->button(),
                          event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(gpu, &forwarded);
}

void forwardKey(ToolHost* window, QKeyEvent* event) {
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    // The copy carries no text and is not marked as auto-repeat, so a held key reaches the GPU
    // widget as a series of plain presses.
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), QString(), false, 1);
    QCoreApplication::sendEvent(gpu, &forwarded);
}

// A release of the left button where the pointer is now, for a drag whose
// widget the pointer left.
QMouseEvent releaseHere(ToolHost* window) {
    InputQuery& input = InputQuery::Current();
    const QPoint global = input.CursorPos();
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    // Without a GPU widget the global point stands in as the local one. That does no harm to the
    // release handlers, which look at the button and leave the position to forwardMouse.
    const QPoint local = gpu ? gpu->mapFromGlobal(global) : global;
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton,
                       input.MouseButtons(), input.KeyboardModifiers());
}

// Makes the tool the window's assistant, ending a running one first.
void startAssistant(ToolHost* window, AbstractTool* tool) {
    if (window->IsAssistantActive())
        window->StartAssistant(nullptr);
    window->StartAssistant(tool);
}

} // namespace

// --- Ruler

Ruler::Ruler(int orientation, RulersAndGuides* holder, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_holder(holder) {
    for (int i = 0; i < kUnits; ++i) {
        QAction* action = new QAction(this);
        action->setCheckable(true);
        // The index doubles as the unit number: it is stored as data for the slot, names the
        // action in Retranslate and is compared with the holder's unit in the menu.
        action->setData(i);
        connect(action, &QAction::triggered, this, &Ruler::OnActionUnits_triggered);
        m_unitActions[std::size_t(i)] = action;
    }
    Retranslate();
    Rescale();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::styleScaleChanged, this, &Ruler::Rescale);
}

Ruler::~Ruler() = default;

void Ruler::Retranslate() {
    for (int i = 0; i < kUnits; ++i)
        m_unitActions[std::size_t(i)]->setText(MeasureUnit::name(i));
}

void Ruler::Rescale() {
    // Runs again when the style scale changes. A cursor already set on the widget stays as it is;
    // the new ones are used from the next press.
    m_horizontalResize = Style::loadCursor("split_hor_cursor.svg");
    m_verticalResize = Style::loadCursor("split_ver_cursor.svg");
}

void Ruler::Invalidate() {
    // The pixmap is remade only while this flag is set, and takes the widget's size at that
    // moment. A resize, zoom, scroll or change of origin therefore has to come through here, or
    // the old scale stays on screen.
    m_stale = true;
    update();
}

void Ruler::SetPointerPosition(const QPoint& global) {
    m_pointer = global;
    update();
}

void Ruler::showContextMenu(const QPoint& pos) {
    QMenu menu(this);
    for (int i = 0; i < kUnits; ++i) {
        QAction* action = m_unitActions[std::size_t(i)];
        // The check marks are set at each opening, because the unit belongs to the holder and may
        // have been changed from the other ruler. The actions are children of the ruler, so they
        // outlive this temporary menu.
        action->setChecked(i == m_holder->m_colors.unit);
        menu.addAction(action);
    }
    menu.exec(mapToGlobal(pos));
}

void Ruler::OnActionUnits_triggered() {
    // The unit comes from the action that sent the signal; a direct call has no such sender and
    // does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const int unit = action->data().toInt();
    if (unit == m_holder->m_colors.unit)
        return;
    m_holder->m_colors.unit = unit;
    m_holder->InvalidateRulers();
    if (m_window)
        m_window->EmitInternalAssistantChanged();
}

void Ruler::mousePressEvent(QMouseEvent* event) {
    // A drag needs the left button, a window, the holder's permission and a guide tool; the master
    // viewport must also be visible, as checked next.
    if (event->button() != Qt::LeftButton || !m_window || !m_holder->m_rulersStartGuideDrags ||
        !m_holder->m_guideTool)
        return;
    GPU::FastViewport* master = m_window->GetMasterViewport();
    if (!master || !master->IsVisible())
        return;
    m_dragging = true;
    setCursor(m_orientation == kRulerVertical ? m_horizontalResize : m_verticalResize);
    // The order matters: the holder records which ruler began the drag before the tool starts, and
    // the tool must be the assistant before the press is forwarded, or the GPU widget would get
    // the press without it.
    m_holder->m_dragRuler =
        m_orientation == kRulerVertical ? RulersAndGuides::kDragVertical : RulersAndGuides::kDragHorizontal;
    startAssistant(m_window, m_holder->m_guideTool);
    forwardMouse(m_window, event);
}

void Ruler::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        forwardMouse(m_window, event);
}

void Ruler::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before the release goes out, so a leave event that arrives during that call does not
    // send a second one.
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    forwardMouse(m_window, event);
}

void Ruler::keyPressEvent(QKeyEvent* event) {
    if (m_window)
        forwardKey(m_window, event);
}

void Ruler::keyReleaseEvent(QKeyEvent* event) {
    if (m_window)
        forwardKey(m_window, event);
}

void Ruler::leaveEvent(QEvent*) {
    if (!m_dragging)
        return;
    // Goes through the normal release handler, so the flag and the cursor are reset and the GPU
    // widget gets the release that ends the drag.
    QMouseEvent release = releaseHere(m_window);
    mouseReleaseEvent(&release);
}

void Ruler::DrawScale(QPainter& painter, GPU::FastViewport* viewport, int offset) {
    const bool horizontal = m_orientation != kRulerVertical;
    const ISize base = viewport->GetBaseImageSize();
    const ISize size = viewport->GetSize();
    sRulerScale s;
    s.orientation = m_orientation;
    s.offset = offset;
    s.length = horizontal ? size.width() : size.height();
    // A negative height still counts as an image; a height of 0 or a width of 0 or less does not,
    // and the scale then runs over the viewport alone.
    s.hasImage = base.width() > 0 && base.height() != 0;
    if (s.hasImage) {
        s.zoom = viewport->GetImageZoom();
        const IRect image = viewport->MapRectFromImage(IRect(0, 0, base.width(), base.height()));
        s.imageStart = horizontal ? image.left : image.top;
        s.imageEnd = horizontal ? image.right : image.bottom;
    }
    s.origin = horizontal ? m_holder->m_origin.x : m_holder->m_origin.y;
    s.unit = m_holder->m_colors.unit;
    s.resolution = horizontal ? m_holder->m_resolution.x() : m_holder->m_resolution.y();
    s.background = m_holder->m_colors.background;
    s.marks = m_holder->m_colors.marks;
    s.uiScale = Style::uiScale();
    s.modern = Style::isModern();
    drawRulerScale(painter, m_scale.size(), s);
}

void Ruler::paintEvent(QPaintEvent*) {
    if (!m_window)
        return;
    const int mode = m_window->GetSplitMode();
    const int direction = m_window->GetSplitDirection();
    const bool split = mode == 2 || mode == 3;
    GPU::FastViewport* first = nullptr;
    GPU::FastViewport* second = nullptr;
    if (split) {
        const bool swapped = m_window->IsSplitSwapped();
        // Viewport 1 comes first along the split unless the two are swapped. Outside the split
        // modes only the tabbed viewport is measured.
        first = m_window->GetViewport(swapped ? 0 : 1);
        second = m_window->GetViewport(swapped ? 1 : 0);
    } else {
        first = m_window->GetTabbedViewport();
    }
    if (m_stale) {
        m_scale = QPixmap(size());
        m_scale.fill(Qt::transparent);
        if (first) {
            QPainter painter(&m_scale);
            // The scale at offset 0 must be drawn first, since that pass may fill the whole pixmap
            // and would wipe out the second scale.
            DrawScale(painter, first, 0);
            const bool along = (direction == 0 && m_orientation == kRulerHorizontal) ||
                               (direction == 1 && m_orientation == kRulerVertical);
            // Only the ruler that runs along the split direction shows two scales; the other one
            // measures the first viewport alone. With a first viewport 400 pixels wide, the second
            // scale starts at 403.
            if (split && along && second) {
                const ISize s = first->GetSize();
                DrawScale(painter, second, (direction == 0 ? s.width() : s.height()) + kSplitGap);
            }
        }
        m_stale = false;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scale);
    painter.setPen(QPen(m_holder->m_colors.mouseMark, 1));
    if (m_orientation == kRulerHorizontal) {
        if (m_pointer.x() != 0) {
            const int x = mapFromGlobal(m_pointer).x();
            painter.drawLine(x, 0, x, height() - 1);
        }
    } else if (m_pointer.y() != 0) {
        const int y = mapFromGlobal(m_pointer).y();
        painter.drawLine(0, y, width() - 1, y);
    }
}

// --- CornerWidget

CornerWidget::CornerWidget(RulersAndGuides* holder, QWidget* parent)
    : QWidget(parent), m_holder(holder), m_tool(holder) {}

CornerWidget::~CornerWidget() = default;

void CornerWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_window)
        return;
    m_dragging = true;
    setCursor(Qt::CrossCursor);
    // The tool is a member of this widget, so the widget must outlive its use as the window's
    // assistant.
    startAssistant(m_window, &m_tool);
    forwardMouse(m_window, event);
}

void CornerWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        forwardMouse(m_window, event);
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    forwardMouse(m_window, event);
}

// The base class would treat a double click as another press; not calling it keeps the second
// click from starting a new origin drag.
void CornerWidget::mouseDoubleClickEvent(QMouseEvent*) {
    if (m_holder->ResetOrigin())
        update();
}

void CornerWidget::keyPressEvent(QKeyEvent* event) {
    if (m_window)
        forwardKey(m_window, event);
}

void CornerWidget::keyReleaseEvent(QKeyEvent* event) {
    if (m_window)
        forwardKey(m_window, event);
}

void CornerWidget::leaveEvent(QEvent*) {
    if (!m_dragging)
        return;
    // Ends the drag in the same way as on a ruler, through the release handler, so that state and
    // cursor are reset too.
    QMouseEvent release = releaseHere(m_window);
    mouseReleaseEvent(&release);
}

void CornerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(m_holder->m_colors.background));
}

} // namespace DataView
} // namespace Zelvo
