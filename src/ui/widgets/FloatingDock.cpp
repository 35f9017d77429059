/*
 * Runs a dock in its own tool window together with a second, click-through window behind it that
 * paints its blurred shadow. The shadow is the dock's parent widget, and the dock keeps it aligned
 * on each move, resize and show. Mouse input is in one of three modes: moving the whole dock
 * (started by startMoving), resizing by the edges found at the press, or passing the drag to the
 * layout as a split. While moving, signals to DockList report the position, and the release offers
 * the dock to it. Each mode measures from m_lastGlobalPos or the current pointer position.
 */
#include "ui/widgets/FloatingDock.h"

#include "app/Settings.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/ShadowBlur.h"
#include "ui/widgets/ToolPalette.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHintReturnMask>

#include <algorithm>

namespace Zelvo {
namespace GUI {

namespace {

// Qt's upper bound for a widget's size; adjustSize caps its sums at it before handing them to
// setMinimumSize and setMaximumSize.
constexpr int kMaxSize = QWIDGETSIZE_MAX;
constexpr int kShadowRadius = 4;
constexpr int kShadowOffset = 3;
constexpr int kShadowAlpha = 96;
constexpr int kShadowSpread = 3;  // room around the blurred shape beyond the radius
constexpr int kCornerZone = 11;   // summed distance to two edges that makes a corner
constexpr double kMovingOpacity = 0.75;

// Starts without a target because the shadow is needed as an argument for the base class, before
// the dock itself exists; the FloatingDock constructor sets the target afterwards.
ShadowWidget* makeShadow(QWidget* parent) { return new ShadowWidget(parent, nullptr, kShadowRadius, kShadowOffset); }

} // namespace

// ---------------------------------------------------------------- shadow

ShadowWidget::ShadowWidget(QWidget* parent, QWidget* target, int radius, int offset)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
      m_target(target), m_radius(radius), m_offset(offset) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // These margins tell placeShadow how far the window reaches beyond the dock. Radius 4, spread
    // 3 and offset 3 give 4 on the left and top and 10 on the right and bottom, which leaves 7
    // pixels for the blur on each side of the shifted shape.
    setContentsMargins(radius + kShadowSpread - offset, radius + kShadowSpread - offset, radius + kShadowSpread + offset,
                       radius + kShadowSpread + offset);
}

// Runs with a target still set when the shadow is deleted before the dock. Clearing the dock's
// pointer here matters because QWidget's destructor then deletes the dock as a child, and the
// dock's destructor must not touch a half destroyed parent.
ShadowWidget::~ShadowWidget() {
    if (auto* dock = qobject_cast<FloatingDock*>(m_target.data()))
        dock->shadowGone();
}

// Tries the most exact source first: the mask, then what is visible of the target and its
// children, then the plain rectangle. The shift of radius plus spread is in this window's
// coordinates; with the left margin of 4, a shift of 7 puts the shape 3 pixels right of the dock,
// which is the offset.
QRegion ShadowWidget::shadowShape() const {
    if (!m_target)
        return QRegion();
    QRegion shape = m_target->mask();
    if (shape.isEmpty())
        shape = m_target->visibleRegion().united(m_target->childrenRegion());
    if (shape.isEmpty())
        shape = QRegion(m_target->rect());
    return shape.translated(m_radius + kShadowSpread, m_radius + kShadowSpread);
}

QImage ShadowWidget::renderShadow() const {
    // Rounded up to a multiple of four, so 114 becomes 116. QImage aligns its rows to 32 bits, so
    // at one byte per pixel a row has no padding.
    const int w = (width() + 3) / 4 * 4;
    const int h = height();
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_Alpha8);
    image.fill(0);
    const QRect bounds(0, 0, w, h);
    for (const QRect& r : shadowShape()) {
        // Parts of the region outside the image must be cut off before the raw row writes. A
        // rectangle with nothing left inside has a bottom above its top, so the row loop is
        // skipped.
        const QRect c = r & bounds;
        for (int y = c.top(); y <= c.bottom(); ++y)
            std::fill_n(image.scanLine(y) + c.left(), c.width(), std::uint8_t(kShadowAlpha));
    }
    shadowBlur(image.bits(), w, h, int(image.bytesPerLine()), m_radius);
    return image;
}

void ShadowWidget::paintEvent(QPaintEvent*) {
    if (!m_target)
        return;
    // Rendered at the first paint after the cache was dropped, by a resize or a style change;
    // moving the window reuses the pixmap.
    if (m_cache.isNull())
        m_cache = QPixmap::fromImage(renderShadow());
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    Style::ShadowWidgetOption option;
    option.initFrom(this);
    option.shadowRect = QRectF(0, 0, m_target->width(), m_target->height());
    option.shadowPalette = m_target->palette();
    style()->drawPrimitive(Style::toQt(Style::PE_ShadowWidgetFrame), &option, &painter, this);
}

void ShadowWidget::resizeEvent(QResizeEvent* event) {
    m_cache = QPixmap();
    QWidget::resizeEvent(event);
}

void ShadowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        m_cache = QPixmap();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- dock

FloatingDock::FloatingDock(QWidget* parent)
    : LineDock(kDockAreaFloating, makeShadow(parent), Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_shadow(static_cast<ShadowWidget*>(parentWidget())) {
    m_shadow->setTarget(this);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    updateMargins();
    lineLayout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // Queued, so adjustSize runs from the event loop once the layout has finished the work that
    // emitted the signal, not in the middle of it.
    connect(lineLayout(), &LineDockLayout::FloatingDockAdjustSize, this, &FloatingDock::adjustSize,
            Qt::QueuedConnection);
    connect(this, &FloatingDock::showDockZone, DockList::instance(), &DockList::updateDockZone);
    connect(this, &FloatingDock::takeMe, DockList::instance(), &DockList::comeToMe);
}

// Clearing the target first keeps the shadow's destructor from calling shadowGone on a dock that
// is gone. deleteLater is used because the shadow is still the parent of the object being
// destroyed here.
FloatingDock::~FloatingDock() {
    // The shadow goes with the dock, unless it is the one being destroyed
    // (and takes the dock with it).
    if (m_shadow && parentWidget() == m_shadow) {
        m_shadow->setTarget(nullptr);
        m_shadow->hide();
        m_shadow->deleteLater();
    }
}

// Margins come from the style, so this has to run again on a style change; adjustSize and
// resizeZoneAt read the result through contentsMargins.
void FloatingDock::updateMargins() {
    QStyle* s = style();
    setContentsMargins(s->pixelMetric(Style::toQt(Style::PM_FloatingDockMarginLeft), nullptr, this),
                       s->pixelMetric(Style::toQt(Style::PM_FloatingDockMarginTop), nullptr, this),
                       s->pixelMetric(Style::toQt(Style::PM_FloatingDockMarginRight), nullptr, this),
                       s->pixelMetric(Style::toQt(Style::PM_FloatingDockMarginBottom), nullptr, this));
}

bool FloatingDock::testDockFlags(int areas) const { return (areas & kDockAreaFloating) != 0; }

// The start point must be stored here, as no press handler of the dock ran: the first move event
// shifts the window by its distance from globalPos.
void FloatingDock::startMoving(const QPoint& globalPos) {
    m_moving = true;
    m_lastGlobalPos = globalPos;
    setWindowOpacity(kMovingOpacity);
}

void FloatingDock::saveState(Zelvo::SettingsGroupRW& group) {
    Zelvo::SettingsArrayRW array(group, QStringLiteral("FloatingDock"), -1);
    const QSize hint = sizeHint();
    array.setValue(QStringLiteral("SavedWidth"), hint.width());
    array.setValue(QStringLiteral("SavedHeight"), hint.height());
    array.setValue(QStringLiteral("Geometry"), saveGeometry());
    array.setValue(QStringLiteral("Area"), 0);
    LineDockLayout* layout = lineLayout();
    for (int i = 0; i < layout->count(); ++i) {
        auto* palette = qobject_cast<ToolPalette*>(layout->itemAt(i)->widget());
        if (!palette)
            continue;
        // The index is the item's place in the layout, not a running count. A palette, another
        // widget and a palette are stored at 0 and 2.
        array.setArrayIndex(i);
        palette->saveState(array);
    }
}

// Turns the layout's limits into window limits by adding the margins, then fits the window to
// them. The width is kept as far as the limits allow, while the height follows the layout's hint.
// Does nothing on a hidden dock.
void FloatingDock::adjustSize() {
    if (!isVisible())
        return;
    const QMargins m = contentsMargins();
    const int mw = m.left() + m.right(), mh = m.top() + m.bottom();
    LineDockLayout* layout = lineLayout();
    const QSize lmin = layout->minimumSize(), lmax = layout->maximumSize(), lhint = layout->sizeHint();
    const QSize minimum(std::min(lmin.width() + mw, kMaxSize), std::min(lmin.height() + mh, kMaxSize));
    setMinimumSize(minimum);
    // The maximum is raised to at least the minimum, because std::clamp below needs its bounds in
    // order.
    const QSize maximum(std::min(std::max(lmax.width() + mw, minimum.width()), kMaxSize),
                        std::min(std::max(lmax.height() + mh, minimum.height()), kMaxSize));
    setMaximumSize(maximum);
    const int newWidth = std::clamp(width(), minimum.width(), maximum.width());
    // Looked up by the top left corner; if that lies outside the screens, the widget's own screen
    // is used instead.
    const QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    const int screenHeight = screen ? screen->geometry().height() : kMaxSize;
    // The hint is cut to nine tenths of the screen, but the layout's minimum has the last word. On
    // a 1080 pixel screen a hint of 1200 becomes 972, and with a minimum of 1000 it becomes 1000.
    const int newHeight =
        std::clamp(std::min(lhint.height() + mh, 9 * screenHeight / 10), minimum.height(), maximum.height());
    if (newWidth >= 0 && newHeight >= 0)
        resize(newWidth, newHeight);
}

// After any state other than minimized the dock is shown only if its layout has an item that is
// not empty, so a dock without content stays hidden.
void FloatingDock::onParentStateChanged(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) {
        hide();
        return;
    }
    bool any = false;
    for (int i = 0; i < lineLayout()->count(); ++i)
        any = any || !lineLayout()->itemAt(i)->isEmpty();
    setVisible(any);
}

// Returns a sum of Edge values, 0 meaning no resize. Corners are tested before edges and need both
// dimensions to be free.
int FloatingDock::resizeZoneAt(const QPoint& p) const {
    if (m_moving || dockType() == kDockTypeToolPalette || !rect().contains(p))
        return 0;
    // Fixed means that minimum, maximum and current width all agree; a window not yet at its fixed
    // width still counts as resizable.
    const bool widthResizable = !(minimumWidth() == maximumWidth() && maximumWidth() == width());
    const bool heightResizable = !(minimumHeight() == maximumHeight() && maximumHeight() == height());
    const int dl = p.x(), dt = p.y(), dr = width() - 1 - p.x(), db = height() - 1 - p.y();
    if (widthResizable && heightResizable) {
        // Summing the distances makes a triangle rather than a square: at (5, 5) the sum is 10 and
        // the corner is hit, at (6, 5) it is 11 and the edge tests below decide.
        if (dl + dt < kCornerZone)
            return kEdgeLeft | kEdgeTop;
        if (dr + dt < kCornerZone)
            return kEdgeTop | kEdgeRight;
        if (dl + db < kCornerZone)
            return kEdgeLeft | kEdgeBottom;
        if (dr + db < kCornerZone)
            return kEdgeRight | kEdgeBottom;
    }
    // Widens the grip beyond the margin, which may be thin. At scale 1 a left margin of 4 makes x
    // from 0 to 7 grip the left edge.
    const int k = int(3 * Style::uiScale());
    const QMargins m = contentsMargins();
    int edges = 0;
    if (widthResizable) {
        if (dl <= m.left() + k)
            edges |= kEdgeLeft;
        if (dr <= m.right() + k)
            edges |= kEdgeRight;
    }
    if (heightResizable) {
        if (dt <= m.top() + k)
            edges |= kEdgeTop;
        if (db <= m.bottom() + k)
            edges |= kEdgeBottom;
    }
    return edges;
}

// True only when a new resize shape was just set. Unchanged edges and a return to the normal
// cursor give false, and the hover handlers then pass the event on to LineDock.
bool FloatingDock::setResizeCursor(int edges) {
    if (edges == m_cursorEdges)
        return false;
    if (edges == 0) {
        unsetCursor();
        m_cursorEdges = 0;
        return false;
    }
    Qt::CursorShape shape;
    if (edges == (kEdgeLeft | kEdgeTop) || edges == (kEdgeRight | kEdgeBottom))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (kEdgeTop | kEdgeRight) || edges == (kEdgeLeft | kEdgeBottom))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (kEdgeTop | kEdgeBottom))
        shape = Qt::SizeVerCursor;
    else if (edges & (kEdgeLeft | kEdgeRight))
        shape = Qt::SizeHorCursor;
    else
        return false;
    m_cursorEdges = edges;
    setCursor(shape);
    return true;
}

void FloatingDock::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    LineDock::mousePressEvent(event);
    // The base class goes first. If it leaves the event accepted, no resize starts; only a press
    // it ignores is tested against the edges.
    if (event->isAccepted())
        return;
    m_lastGlobalPos = event->screenPos().toPoint();
    m_resizeEdges = resizeZoneAt(event->localPos().toPoint());
    if (m_resizeEdges != 0) {
        activateWindow();
        event->accept();
    } else {
        event->ignore();
    }
}

void FloatingDock::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->screenPos().toPoint();
    const QPoint d = pos - m_lastGlobalPos;
    if (m_moving) {
        // Moves by the distance since the last event, so the point gripped stays under the
        // pointer.
        move(this->pos() + d);
        LineDockLayout* layout = lineLayout();
        int type = layout->typeMask();
        if ((type & kDockTypePanelGroup) && layout->count() == 1)
            type += kDockTypeSingleGroup;
        emit showDockZone(pos, type, layout->allowedAreas());
    } else if (m_resizeEdges != 0) {
        LineDockLayout* layout = lineLayout();
        layout->setResizedFromTop(false);
        QRect g = geometry();
        QPoint corrected = pos;
        if (m_resizeEdges & kEdgeLeft) {
            // With a width of 200, a minimum of 150 and d.x = 80, w is 150, not 120. The left edge
            // moves by 50, and the pointer is set 50 from its last position instead of 80.
            const int w = std::clamp(g.width() - d.x(), minimumWidth(), maximumWidth());
            corrected.setX(m_lastGlobalPos.x() + (g.width() - w));
            // QRect::right() is left + width - 1, hence the +1; setLeft keeps the right edge
            // fixed, as wanted when the left one is dragged.
            g.setLeft(g.right() - w + 1);
        } else if (m_resizeEdges & kEdgeRight) {
            const int w = std::clamp(g.width() + d.x(), minimumWidth(), maximumWidth());
            corrected.setX(m_lastGlobalPos.x() + (w - g.width()));
            g.setWidth(w);
        }
        if (m_resizeEdges & kEdgeTop) {
            const int h = std::clamp(g.height() - d.y(), minimumHeight(), maximumHeight());
            corrected.setY(m_lastGlobalPos.y() + (g.height() - h));
            g.setTop(g.bottom() - h + 1);
            layout->setResizedFromTop(true);
        } else if (m_resizeEdges & kEdgeBottom) {
            const int h = std::clamp(g.height() + d.y(), minimumHeight(), maximumHeight());
            corrected.setY(m_lastGlobalPos.y() + (h - g.height()));
            g.setHeight(h);
        }
        if (corrected != pos) {
            QCursor::setPos(corrected);
            pos = corrected;
        }
        // Must be compared before setGeometry, while width() and height() still return the old
        // size. The layout thus learns which dimension the user changed, and is invalidated before
        // the new geometry reaches it.
        if (g.width() != width())
            layout->setUserResized(LineDockLayout::kResizedWidth);
        if (g.height() != height())
            layout->setUserResized(LineDockLayout::kResizedHeight);
        if (layout->userResized() != 0)
            layout->invalidate();
        setGeometry(g);
    } else {
        lineLayout()->dragSplit(pos);
    }
    // Holds the corrected position after a limit was hit, so the next delta starts at the edge.
    m_lastGlobalPos = pos;
    event->accept();
}

void FloatingDock::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_resizeEdges = 0;
        if (m_moving) {
            // Opacity and m_moving are reset before takeMe is emitted, so the receiver sees a dock
            // that is no longer being dragged.
            setWindowOpacity(1.0);
            m_moving = false;
            emit takeMe();
        }
        lineLayout()->endSplitDrag();
    }
    event->ignore();
}

void FloatingDock::leaveEvent(QEvent* event) {
    // During a drag this handler leaves the resize cursor alone, although the pointer may run
    // ahead of the window.
    if (!m_moving && m_resizeEdges == 0) {
        unsetCursor();
        m_cursorEdges = 0;
    }
    LineDock::leaveEvent(event);
}

void FloatingDock::hoverEnterEvent(QHoverEvent* event) {
    if (setResizeCursor(resizeZoneAt(event->posF().toPoint()))) {
        event->accept();
        return;
    }
    LineDock::hoverEnterEvent(event);
}

void FloatingDock::hoverMoveEvent(QHoverEvent* event) {
    if (setResizeCursor(resizeZoneAt(event->posF().toPoint()))) {
        event->accept();
        return;
    }
    LineDock::hoverMoveEvent(event);
}

void FloatingDock::hoverLeaveEvent(QHoverEvent* event) {
    if (m_cursorEdges != 0) {
        unsetCursor();
        m_cursorEdges = 0;
    }
    event->ignore();
}

bool FloatingDock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* palette = qobject_cast<ToolPalette*>(watched);
        const QPoint global = mouse->screenPos().toPoint();
        // Only a left press on a palette's handle starts a move. Returning true keeps that press
        // from the palette, as the dock handles the rest of the drag itself.
        if (mouse->button() == Qt::LeftButton && palette && palette->isInHandle(global)) {
            startMoving(global);
            setButtonDownWidget(this);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FloatingDock::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        if (QWidget* parent = parentWidget()) {
            // Sent on to the parent, whose acceptance becomes the result. Without a parent the
            // event takes the normal path through LineDock.
            QApplication::sendEvent(parent, event);
            return event->isAccepted();
        }
        break;
    default: break;
    }
    return LineDock::event(event);
}

void FloatingDock::paintEvent(QPaintEvent*) {
    // The control and its option class are this program's own additions to QStyle, so a style that
    // does not draw docks is not asked and nothing is painted.
    if (!styleDrawsDocks(style()))
        return;
    FloatingDockStyleOption option;
    option.initFrom(this);
    option.margins = contentsMargins();
    QPainter painter(this);
    style()->drawComplexControl(Style::toQt(Style::CC_FloatingDockFrame), &option, &painter, this);
}

// An empty region from the style leaves the current mask in place, which is why changeEvent clears
// the old one first. The mask set here is also the first shape shadowShape looks at.
void FloatingDock::applyStyleMask(const QRect& r) {
    FloatingDockStyleOption option;
    option.initFrom(this);
    option.rect = r;
    option.margins = QMargins();
    QStyleHintReturnMask mask;
    style()->styleHint(QStyle::SH_WindowFrame_Mask, &option, this, &mask);
    if (!mask.region.isEmpty())
        setMask(mask.region);
}

// A dock at (100, 100) sized 200 by 80 gives a shadow at (96, 96) sized 214 by 94. The parent
// check leaves the shadow alone once the dock has been given another parent.
void FloatingDock::placeShadow() {
    if (m_shadow && parentWidget() == m_shadow)
        m_shadow->setGeometry(geometry().marginsAdded(m_shadow->contentsMargins()));
}

void FloatingDock::resizeEvent(QResizeEvent* event) {
    LineDock::resizeEvent(event);
    // The mask is set before the shadow is resized, so the repaint that follows the dropped cache
    // sees the new outline.
    applyStyleMask(QRect(0, 0, width(), height()));
    placeShadow();
}

void FloatingDock::moveEvent(QMoveEvent* event) {
    LineDock::moveEvent(event);
    placeShadow();
}

void FloatingDock::showEvent(QShowEvent* event) {
    LineDock::showEvent(event);
    if (m_shadow && parentWidget() == m_shadow) {
        // Placed before it is shown, so that the shadow does not appear at an outdated position.
        placeShadow();
        m_shadow->show();
    }
}

void FloatingDock::hideEvent(QHideEvent* event) {
    LineDock::hideEvent(event);
    if (m_shadow && parentWidget() == m_shadow)
        m_shadow->hide();
}

void FloatingDock::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        updateMargins();
        clearMask();
        applyStyleMask(rect());
    }
    LineDock::changeEvent(event);
}

} // namespace GUI
} // namespace Zelvo
