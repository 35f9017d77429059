/*
 * Draws and drives a frameless dialog's own window frame: grip zones, dragging, a maximize toggle
 * and a painted title bar. The flags given to the constructor decide which buttons and icon exist,
 * and later which input and painting branches run. Hover and press events both go through
 * hitTestFrame, which records the edge under the pointer; a press on an edge starts a resize that
 * dragResize carries on with each move until the left button is released. Other left drags move
 * the window. Geometry is measured inside contentsRect.
 */
#include "ui/widgets/FileOptionsDialog.h"

#include "ui/widgets/DialogFrame.h"

#include "app/Product.h"

#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHoverEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace Zelvo {
namespace GUI {

namespace {

// Flags that make addTitleBarMargin reserve room. FrameTitleBar counts here but not in
// kPaintedTitleBarPart, so on its own it reserves the height while paintEvent draws no separator.
constexpr int kAnyTitleBarPart = FileOptionsDialog::FrameIcon | FileOptionsDialog::FrameTitle |
                                 FileOptionsDialog::FrameCloseButton | FileOptionsDialog::FrameTitleBar |
                                 FileOptionsDialog::FrameMaximizeButton;
constexpr int kPaintedTitleBarPart = FileOptionsDialog::FrameIcon | FileOptionsDialog::FrameTitle |
                                     FileOptionsDialog::FrameCloseButton | FileOptionsDialog::FrameMaximizeButton;
constexpr int kButtonSide = 16;
constexpr int kButtonStep = 24;
constexpr int kButtonTop = 6;
constexpr int kCornerRadius = 8;
// Thickness of the edge strips in hitTestFrame, used unscaled, while the corner squares there take
// their side from the scaled kCornerRadius.
constexpr int kGripBand = 10;
constexpr int kIconSide = 16;
constexpr int kIconLeft = 8;
constexpr int kTitleGap = 4;
constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 96, 128, 256};

QPoint roundedPosition(const QMouseEvent* event) {
    return event->localPos().toPoint();
}

QPoint roundedGlobal(const QMouseEvent* event) {
    return event->screenPos().toPoint();
}

} // namespace

FileOptionsDialog::FileOptionsDialog(QWidget* parent, int frameFlags)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_frameFlags(frameFlags) {
    // The shadow falls to the lower right.
    DialogFrame::setUpWindow(this, 9, 9);
    if (m_frameFlags & FrameCloseButton)
        m_closeButton =
            DialogFrame::makeButton(this, DialogFrame::kCloseIcon, kButtonSide, &FileOptionsDialog::closeWindow);
    if (m_frameFlags & FrameMaximizeButton)
        m_maximizeButton = DialogFrame::makeButton(this, DialogFrame::kMaximizeIcon, kButtonSide,
                                                   &FileOptionsDialog::maximizeWindow);
    if (m_frameFlags & FrameIcon)
        loadTitleIcon();
}

FileOptionsDialog::~FileOptionsDialog() = default;

// Both %1 markers are replaced by one arg call, so size 16 gives a name ending in "_16x16.png".
// Loading stops at the first size without a file: larger ones after a gap are not looked up, and
// with no 16 pixel file the icon stays empty.
void FileOptionsDialog::loadTitleIcon() {
    const QString pattern = QStringLiteral(":/appicon/Resources/") + productName() + QStringLiteral("_%1x%1.png");
    for (int size : kAppIconSizes) {
        const QString name = pattern.arg(size);
        if (!QFile::exists(name))
            break;
        m_titleIcon.addPixmap(QPixmap(name), QIcon::Normal, QIcon::Off);
    }
}

void FileOptionsDialog::addTitleBarMargin(QLayout* layout, int frameFlags) {
    if (!layout || !(frameFlags & kAnyTitleBarPart))
        return;
    QMargins margins = layout->contentsMargins();
    margins.setTop(margins.top() + kTitleBarHeight);
    layout->setContentsMargins(margins);
}

// m_maximized picks the direction. On the way up, the size and position must be stored before
// setGeometry overwrites them; an empty target returns before any state changes, so the next call
// tries again.
void FileOptionsDialog::maximizeWindow() {
    if (!m_maximized) {
        const QRect target = DialogFrame::maximizedGeometry();
        if (target.isEmpty())
            return;
        m_maximized = true;
        m_savedRect = QRect(QPoint(0, 0), size());
        // The window has no system frame, so pos() equals the top left corner of geometry() and
        // can be handed back to setGeometry on restore.
        m_savedPosition = pos();
        setGeometry(target);
        if (m_maximizeButton)
            DialogFrame::setButtonIcon(m_maximizeButton, DialogFrame::kRestoreIcon, kButtonSide);
        return;
    }
    m_maximized = false;
    if (!m_savedRect.isValid())
        return;
    setGeometry(QRect(m_savedPosition, m_savedRect.size()));
    if (m_maximizeButton)
        DialogFrame::setButtonIcon(m_maximizeButton, DialogFrame::kMaximizeIcon, kButtonSide);
}

void FileOptionsDialog::closeWindow() {
    close();
}

// Has side effects besides its answer: m_resizeEdge and the cursor are set on each call, and a
// miss resets them to EdgeNone and the arrow. dragResize later relies on the edge left here by the
// press.
bool FileOptionsDialog::hitTestFrame(const QPoint& position) {
    const QRect c = contentsRect();
    if ((m_frameFlags & FrameResizable) && c.contains(position)) {
        const int b = DialogFrame::scaledRounded(kCornerRadius);
        struct Zone {
            QRect rect;
            ResizeEdge edge;
            Qt::CursorShape cursor;
        };
        // QRect built from two points includes both, hence the -1 and +1 terms. With b = 8 and
        // contents from 0 to 299 across, the top strip covers x 8 to 291 and the corner squares
        // cover 0 to 7 and 292 to 299, so strips and corners never share a pixel.
        const Zone zones[] = {
            {QRect(QPoint(c.left(), c.top() + b), QPoint(c.left() + kGripBand - 1, c.bottom() - b)), EdgeLeft,
             Qt::SizeHorCursor},
            {QRect(QPoint(c.left() + b, c.top()), QPoint(c.right() - b, c.top() + kGripBand - 1)), EdgeTop,
             Qt::SizeVerCursor},
            {QRect(QPoint(c.right() - kGripBand + 1, c.top() + b), QPoint(c.right(), c.bottom() - b)), EdgeRight,
             Qt::SizeHorCursor},
            {QRect(QPoint(c.left() + b, c.bottom() - kGripBand + 1), QPoint(c.right() - b, c.bottom())), EdgeBottom,
             Qt::SizeVerCursor},
            {QRect(c.left(), c.top(), b, b), EdgeTopLeft, Qt::SizeFDiagCursor},
            {QRect(c.right() - b + 1, c.top(), b, b), EdgeTopRight, Qt::SizeBDiagCursor},
            {QRect(c.left(), c.bottom() - b + 1, b, b), EdgeBottomLeft, Qt::SizeBDiagCursor},
            {QRect(c.right() - b + 1, c.bottom() - b + 1, b, b), EdgeBottomRight, Qt::SizeFDiagCursor},
        };
        // The first match wins. Where the 10 pixel strips cross just inside a corner, the left
        // edge therefore beats the top one, and the top beats the right.
        for (const Zone& zone : zones) {
            if (zone.rect.contains(position)) {
                m_resizeEdge = zone.edge;
                setCursor(zone.cursor);
                return true;
            }
        }
    }
    setCursor(Qt::ArrowCursor);
    m_resizeEdge = EdgeNone;
    return false;
}

// Works from the distance since m_lastGlobal, not since the press, so the stored point must follow
// the pointer on each step. Width and height are handled separately, which lets a corner drag
// change both at once.
void FileOptionsDialog::dragResize(const QPoint& global) {
    const QRect geometry = this->geometry();
    int x = geometry.x();
    int y = geometry.y();
    const int w = geometry.width();
    const int h = geometry.height();
    int newWidth = w;
    int newHeight = h;
    QPoint g = global;
    const QPoint d = g - m_lastGlobal;
    int correctX = 0;
    int correctY = 0;

    const bool left = m_resizeEdge == EdgeLeft || m_resizeEdge == EdgeTopLeft || m_resizeEdge == EdgeBottomLeft;
    const bool right = m_resizeEdge == EdgeRight || m_resizeEdge == EdgeTopRight || m_resizeEdge == EdgeBottomRight;
    const bool top = m_resizeEdge == EdgeTop || m_resizeEdge == EdgeTopLeft || m_resizeEdge == EdgeTopRight;
    const bool bottom = m_resizeEdge == EdgeBottom || m_resizeEdge == EdgeBottomLeft || m_resizeEdge == EdgeBottomRight;
    if (left) {
        // The right edge must stay put, so x moves by exactly the width lost. With w = 300, a
        // minimum of 200 and d.x = 150, the new width is 200, x grows by 100 and correctX is 300 -
        // (150 + 200) = -50: the pointer went 50 pixels too far.
        newWidth = std::min(std::max(w - d.x(), minimumWidth()), maximumWidth());
        x += w - newWidth;
        correctX = w - (d.x() + newWidth);
    } else if (right) {
        newWidth = std::min(std::max(w + d.x(), minimumWidth()), maximumWidth());
        // The sign is reversed for the far edge: w = 300, d.x = -150 and a minimum of 200 give 200
        // - 150 = 50, which puts the pointer back to the right.
        correctX = newWidth - (w + d.x());
    }
    if (top) {
        newHeight = std::min(std::max(h - d.y(), minimumHeight()), maximumHeight());
        y += h - newHeight;
        correctY = h - (d.y() + newHeight);
    } else if (bottom) {
        newHeight = std::min(std::max(h + d.y(), minimumHeight()), maximumHeight());
        correctY = newHeight - (h + d.y());
    }
    // A size limit stopped the edge: the pointer goes back onto it.
    if (correctX != 0 || correctY != 0) {
        g += QPoint(correctX, correctY);
        QCursor::setPos(g);
    }
    setGeometry(x, y, newWidth, newHeight);
    // Stores the corrected point, so the next delta is measured from the edge and not from where
    // the pointer overshot.
    m_lastGlobal = g;
}

bool FileOptionsDialog::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        // Hover events during a resize are swallowed; testing them would replace m_resizeEdge in
        // the middle of the drag.
        if (m_resizing)
            return true;
        return hitTestFrame(static_cast<QHoverEvent*>(event)->pos());
    default:
        return QDialog::event(event);
    }
}

void FileOptionsDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = roundedPosition(event);
    // The press tests its own position instead of trusting the last hover, so the edge matches the
    // point where the drag starts.
    if (hitTestFrame(position)) {
        m_resizing = true;
        m_lastGlobal = roundedGlobal(event);
    } else if (!m_resizing && (m_frameFlags & FrameMovable)) {
        // Kept in dialog coordinates, unlike m_lastGlobal, because dragMove is given local
        // positions for both ends of the drag.
        m_pressPosition = position;
        setCursor(Qt::ArrowCursor);
    }
}

void FileOptionsDialog::mouseMoveEvent(QMouseEvent* event) {
    // Resizing is checked first, since a frame can be both movable and resizable and one move
    // event must not do both.
    if (m_resizing && (m_frameFlags & FrameResizable)) {
        dragResize(roundedGlobal(event));
        return;
    }
    if ((m_frameFlags & FrameMovable) && (event->buttons() & Qt::LeftButton))
        DialogFrame::dragMove(this, m_pressPosition, roundedPosition(event));
}

void FileOptionsDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_resizing = false;
    setCursor(Qt::ArrowCursor);
}

void FileOptionsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QRect c = contentsRect();
    DialogFrame::placeButton(m_closeButton, c, kButtonStep, kButtonTop, kButtonSide);
    // Without a close button the maximize button takes its place at one step (24); with one it
    // sits at two steps (48).
    DialogFrame::placeButton(m_maximizeButton, c, m_closeButton ? 2 * kButtonStep : kButtonStep, kButtonTop,
                             kButtonSide);
}

void FileOptionsDialog::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect c = contentsRect();
    const int bar = DialogFrame::scaled(kTitleBarHeight);
    DialogFrame::paintPanel(painter, c, DialogFrame::scaledRounded(kCornerRadius));

    int iconRight = DialogFrame::scaled(kIconLeft) - 1;
    if (m_frameFlags & FrameIcon) {
        const int side = DialogFrame::scaled(kIconSide);
        // Centred vertically in the bar: a bar of 27 and a side of 16 give an offset of 11 / 2 =
        // 5, the odd pixel falling below the icon.
        const QRect square(c.left() + DialogFrame::scaled(kIconLeft), c.top() + (bar - side) / 2, side, side);
        m_titleIcon.paint(&painter, square, Qt::AlignCenter);
        iconRight = square.right();
    }
    if (m_frameFlags & FrameTitle)
        DialogFrame::paintTitle(painter, c, iconRight + DialogFrame::scaled(kTitleGap), bar, windowTitle());
    if (m_frameFlags & kPaintedTitleBarPart)
        DialogFrame::paintSeparator(painter, c, bar);
}

} // namespace GUI
} // namespace Zelvo
