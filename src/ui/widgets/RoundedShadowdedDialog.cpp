/*
 * Runs a frameless dialog that paints its own panel, title and separator, places its title-bar
 * buttons on each resize and is moved by dragging with the left button. minimizeWindow and
 * maximizeWindow are toggles: the first call stores the current size and sets a flag, the next one
 * goes back. Both work through the window's height limits, and the two flags also steer resizing
 * and painting.
 */
#include "ui/widgets/RoundedShadowdedDialog.h"

#include "ui/widgets/DialogFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zelvo {
namespace GUI {

namespace {

constexpr int kButtonSide = 15;
constexpr int kButtonTop = 6;
// The three offsets lie 23 apart, which with buttons 15 wide leaves 8 between neighbours.
constexpr int kMinimizeRight = 69;
constexpr int kMaximizeRight = 46;
constexpr int kCloseRight = 23;
constexpr int kCornerRadius = 6;
constexpr int kTitleLeft = 12;

} // namespace

RoundedShadowdedDialog::RoundedShadowdedDialog(QWidget* parent, int flags)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint), m_flags(flags) {
    DialogFrame::setUpWindow(this, 20, 20);
    m_layout = new QVBoxLayout(this);
    // The top margin keeps the contents below the title bar, which paintEvent draws on the dialog
    // itself.
    m_layout->setContentsMargins(0, kTitleBarHeight, 0, 0);
    m_contents = new QWidget(this);
    m_contents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_contents);
    if (m_flags & RoundedMinimizeButton)
        m_minimizeButton = DialogFrame::makeButton(this, DialogFrame::kMinimizeIcon, kButtonSide,
                                                   &RoundedShadowdedDialog::minimizeWindow);
    if (m_flags & RoundedMaximizeButton)
        m_maximizeButton = DialogFrame::makeButton(this, DialogFrame::kMaximizeIcon, kButtonSide,
                                                   &RoundedShadowdedDialog::maximizeWindow);
    if (m_flags & RoundedCloseButton)
        m_closeButton = DialogFrame::makeButton(this, DialogFrame::kCloseIcon, kButtonSide, &QDialog::close);
}

RoundedShadowdedDialog::~RoundedShadowdedDialog() = default;

void RoundedShadowdedDialog::setContentsLayout(QLayout* layout) {
    // A widget accepts one layout: with one already installed, Qt warns and keeps the old one.
    m_contents->setLayout(layout);
}

// Rolls the dialog up to its title strip instead of sending it to the task bar. Equal lower and
// upper limits hold the height there.
void RoundedShadowdedDialog::minimizeWindow() {
    if (!m_collapsed) {
        m_savedHeight = height();
        // Set before the limits change, since the resize they cause reads it.
        m_collapsed = true;
        const int collapsed = DialogFrame::scaled(kCollapsedHeight);
        setMinimumHeight(collapsed);
        setMaximumHeight(collapsed);
        return;
    }
    m_collapsed = false;
    if (m_savedHeight < 1)
        return;
    // Raising the lower limit above the current height is what makes the window grow back: a
    // dialog rolled up at 400 returns to 400, which then stays its minimum.
    setMinimumHeight(m_savedHeight);
    setMaximumHeight(DialogFrame::availableGeometry().height());
}

void RoundedShadowdedDialog::maximizeWindow() {
    if (!m_maximized) {
        const QRect target = DialogFrame::maximizedGeometry();
        // Leaves the flag and the limits untouched when there is no area to fill.
        if (target.isEmpty())
            return;
        m_maximized = true;
        // Only the size is kept; the position is not.
        m_savedRect = QRect(QPoint(0, 0), size());
        setGeometry(target);
        setMinimumHeight(m_savedRect.height());
        setMaximumHeight(target.height());
        return;
    }
    m_maximized = false;
    if (!m_savedRect.isValid())
        return;
    const QRect available = DialogFrame::availableGeometry();
    setGeometry(m_savedRect);
    move((available.left() + available.right()) / 2, (available.top() + available.bottom()) / 2);
    setMinimumHeight(m_savedRect.height());
    setMaximumHeight(available.height());
}

void RoundedShadowdedDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Local to the dialog, so it stays usable while the window moves along with the pointer.
    m_pressPosition = event->localPos().toPoint();
    setCursor(Qt::OpenHandCursor);
}

void RoundedShadowdedDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ArrowCursor);
}

void RoundedShadowdedDialog::mouseMoveEvent(QMouseEvent* event) {
    // Only a left-button drag moves: a move with another button held would
    // jump by a press position that was never stored for it.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    DialogFrame::dragMove(this, m_pressPosition, event->localPos().toPoint());
}

void RoundedShadowdedDialog::resizeEvent(QResizeEvent* event) {
    // Rolled up while maximized, the contents and the buttons keep the places they had.
    if (m_collapsed && m_maximized) {
        event->ignore();
        return;
    }
    QDialog::resizeEvent(event);
    // Places the contents in the same pass as the buttons, inside the layout's margins and so
    // below the title bar.
    m_contents->setGeometry(m_layout->contentsRect());
    const QRect c = contentsRect();
    DialogFrame::placeButton(m_minimizeButton, c, kMinimizeRight, kButtonTop, kButtonSide);
    DialogFrame::placeButton(m_maximizeButton, c, kMaximizeRight, kButtonTop, kButtonSide);
    DialogFrame::placeButton(m_closeButton, c, kCloseRight, kButtonTop, kButtonSide);
}

void RoundedShadowdedDialog::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect c = contentsRect();
    const int bar = DialogFrame::scaled(kTitleBarHeight);
    // The panel comes first because the title and the separator are drawn over it.
    DialogFrame::paintPanel(painter, c, kCornerRadius);
    DialogFrame::paintTitle(painter, c, c.left() + DialogFrame::scaled(kTitleLeft), bar, windowTitle());
    // Rolled up, only the title strip is left, with nothing below to divide it from.
    if (!m_collapsed)
        DialogFrame::paintSeparator(painter, c, bar);
}

} // namespace GUI
} // namespace Zelvo
