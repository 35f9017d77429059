/*
 * Moves one content widget between the bar's own layout and a frameless pop-up, and keeps icon,
 * button visibility and background in step with the rolled-up state. Clicks on the own button or
 * on outside buttons end in setExpanded, which takes the content back from the pop-up before
 * showing it. While rolled up, entering the bar starts the show timer, whose timeout runs
 * showPopup; leaving the bar, or mouse events the filter sees on the pop-up, can start the hide
 * timer. Hiding the pop-up leaves the content inside it until setExpanded or setWidget takes it
 * out.
 */
#include "ui/widgets/RollupBar.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QStatusTipEvent>
#include <QToolButton>

namespace Zelvo {
namespace GUI {

// Set by setExpanded; cleared by the next enterEvent that would otherwise start the show timer, or
// by a leaveEvent while no pop-up is visible.
bool RollupBar::s_justRolledUp = false;

namespace {

// The own button is the first item in the bar's layout, so the direction decides its side:
// RightToLeft for kRight puts it at the far right with the content to its left. The fixed policy
// runs across the strip, the expanding one along it.
struct EdgeLayout {
    int edge;
    QBoxLayout::Direction direction;
    QSizePolicy::Policy horizontal, vertical;
    const char* expandedIcon;
    const char* rolledUpIcon;
};

// The last row is the one for any other edge.
const EdgeLayout kEdgeLayouts[] = {
    {RollupBar::kLeft, QBoxLayout::LeftToRight, QSizePolicy::Fixed, QSizePolicy::Expanding, "png/expand_to_left",
     "png/expand_to_right"},
    {RollupBar::kRight, QBoxLayout::RightToLeft, QSizePolicy::Fixed, QSizePolicy::Expanding, "png/expand_to_right",
     "png/expand_to_left"},
    {RollupBar::kTop, QBoxLayout::TopToBottom, QSizePolicy::Expanding, QSizePolicy::Fixed, "png/expand_to_top",
     "png/expand_to_bottom"},
    {RollupBar::kBottom, QBoxLayout::BottomToTop, QSizePolicy::Expanding, QSizePolicy::Fixed, "png/expand_to_bottom",
     "png/expand_to_top"},
    {RollupBar::kNoEdge, QBoxLayout::LeftToRight, QSizePolicy::Expanding, QSizePolicy::Fixed, "png/expand_to_",
     "png/expand_to_"},
};

// A value without a row of its own, such as 3, falls through the loop to the last of the five
// rows, index 4. The reference points into a constant table and stays valid.
const EdgeLayout& edgeLayout(int edge) {
    for (const EdgeLayout& e : kEdgeLayouts)
        if (e.edge == edge)
            return e;
    return kEdgeLayouts[sizeof(kEdgeLayouts) / sizeof(kEdgeLayouts[0]) - 1];
}

QIcon edgeIcon(const char* name) {
    return Style::iconByPrefix(QString::fromLatin1(name), QSize());
}

} // namespace

RollupBar::RollupBar(QWidget* parent, int edge, QWidget* content)
    : QWidget(parent), m_popup(new QWidget(this, Qt::Popup | Qt::FramelessWindowHint)),
      m_button(new QToolButton(this)) {
    m_button->setObjectName(QStringLiteral("rollupBtn"));
    m_button->setCheckable(false);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIconSize(QSize(16, 16));
    m_button->setProperty(Style::kShapeProperty, QString::fromLatin1(Style::kShapeNone));
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);

    // Both brushes begin as the button's own, so a setExpanded before any setBrushes keeps its
    // look.
    m_expandedBrush = m_collapsedBrush = m_button->palette().brush(QPalette::Window);
    Style::setIgnoreScale(this, true, false);

    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout passes its limits on to the bar. A hidden content widget does not count in them,
    // so hiding it is enough to shrink the bar to its button.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(m_button);

    // The pop-up follows the pointer's moves also without a pressed button.
    m_popup->setMouseTracking(true);
    auto* popupLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->setSpacing(0);
    m_popup->installEventFilter(this);

    // kNoEdge is what m_edge starts with, so setEdge would return at once for it; the layout then
    // keeps TopToBottom.
    if (edge != kNoEdge)
        setEdge(edge);
    setWidget(content);

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);
    applyButtonVisibility();
}

// The pop-up and the button are child widgets that the base destructor deletes after this class's
// timers and pointers are gone, so the routes back into the slots and the filter are cut first.
RollupBar::~RollupBar() {
    m_showTimer.stop();
    m_hideTimer.stop();
    m_showTimer.disconnect(this);
    m_hideTimer.disconnect(this);
    disconnect(m_button, nullptr, this, nullptr);
    disconnectOutsideButtons();
    m_popup->removeEventFilter(this);
    qWarning("~RollupBar() exec\n");
}

QString RollupBar::expandedIconName(int edge) {
    return QString::fromLatin1(edgeLayout(edge).expandedIcon);
}

QString RollupBar::rolledUpIconName(int edge) {
    return QString::fromLatin1(edgeLayout(edge).rolledUpIcon);
}

void RollupBar::setEdge(int edge) {
    if (edge == m_edge)
        return;
    m_edge = edge;
    const EdgeLayout& e = edgeLayout(edge);
    // The cast holds because the constructor installed a QBoxLayout and nothing here replaces it.
    static_cast<QBoxLayout*>(layout())->setDirection(e.direction);
    setSizePolicy(e.horizontal, e.vertical);
    m_button->setSizePolicy(e.horizontal, e.vertical);
    reloadIcons();
}

// Picks the icon from m_edge and m_expanded, so both must be up to date before the call: kLeft
// shows "png/expand_to_left" when expanded and "png/expand_to_right" when rolled up. A single
// outside button mirrors the own one; two separate buttons keep the icons setRollupButtons gave
// them.
void RollupBar::reloadIcons() {
    const EdgeLayout& e = edgeLayout(m_edge);
    m_button->setIcon(edgeIcon(m_expanded ? e.expandedIcon : e.rolledUpIcon));
    if (m_collapseButton && m_collapseButton == m_expandButton)
        m_collapseButton->setIcon(m_button->icon());
}

void RollupBar::setWidget(QWidget* content) {
    if (content == m_content)
        return;
    if (QWidget* old = m_content) {
        if (m_expanded)
            old->hide();
        // The old content may sit in either layout, depending on whether showPopup has moved it;
        // removing it from the one that does not hold it does nothing.
        layout()->removeWidget(old);
        m_popup->layout()->removeWidget(old);
        old->deleteLater();
    }
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    layout()->addWidget(content);
    // Changing the parent hides a widget, so its visibility is set again from the state; in a
    // rolled-up bar it waits hidden for showPopup.
    content->setVisible(m_expanded);
}

// Without content only the state, the icons, the background and the signal follow; the outside
// buttons and the pop-up are left as they are.
void RollupBar::setExpanded(bool expanded) {
    if (m_content) {
        const bool twoButtons = m_collapseButton && m_expandButton && m_collapseButton != m_expandButton;
        if (expanded) {
            // An earlier hover may have left the content in the pop-up.
            if (m_content->parentWidget() != this) {
                m_popup->layout()->removeWidget(m_content);
                m_content->setParent(this);
                layout()->addWidget(m_content);
            }
            // With outside buttons the own button serves only the rolled-up strip, so it goes
            // while the content is shown.
            if (m_collapsible && m_hasOutsideButtons) {
                m_button->hide();
                if (twoButtons) {
                    m_collapseButton->show();
                    m_expandButton->hide();
                }
            }
            m_content->show();
        } else {
            m_content->hide();
            if (m_collapsible && m_hasOutsideButtons) {
                m_button->show();
                if (twoButtons) {
                    m_collapseButton->hide();
                    m_expandButton->show();
                }
            }
            // Only a roll-up under the pointer (a click on the own button)
            // holds back the pop-up; a roll-up made elsewhere must not eat
            // the first hover.
            if (!m_hasOutsideButtons && rect().contains(mapFromGlobal(QCursor::pos())))
                s_justRolledUp = true;
        }
        // Comes after the content has moved back to the bar; otherwise hiding the pop-up would
        // hide the content with it.
        if (m_popup->isVisible())
            m_popup->hide();
    }
    // Changes before the next two calls because they read it, and before the signal so that
    // receivers see the new state.
    m_expanded = expanded;
    reloadIcons();
    paintButtonBackground();
    emit expandChanged(expanded);
}

void RollupBar::paintButtonBackground() {
    QPalette pal = m_button->palette();
    const QBrush& brush = m_expanded ? m_expandedBrush : m_collapsedBrush;
    // All three groups get the brush, so the strip keeps its colour when the window loses focus or
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Window, brush);
    m_button->setPalette(pal);
    m_button->setAutoFillBackground(true);
}

void RollupBar::setBrushes(const QBrush& expanded, const QBrush& collapsed) {
    m_expandedBrush = expanded;
    m_collapsedBrush = collapsed;
    paintButtonBackground();
}

void RollupBar::applyButtonVisibility() {
    // Two null pointers do not count as the same button. The pointers also turn null when an
    // outside button is destroyed, hence the tests further down.
    const bool same = m_collapseButton && m_collapseButton == m_expandButton;
    if (!m_hasOutsideButtons) {
        m_button->setVisible(m_collapsible);
    } else if (same) {
        m_button->setVisible(!m_expanded && m_collapsible);
        m_collapseButton->setVisible(m_collapsible);
    } else {
        m_button->setVisible(!m_expanded && m_collapsible);
        if (m_collapseButton)
            m_collapseButton->setVisible(m_expanded && m_collapsible);
        if (m_expandButton)
            m_expandButton->setVisible(!m_expanded && m_collapsible);
    }
}

void RollupBar::setCollapsible(bool collapsible) {
    // Stored before setExpanded, which then leaves the outside buttons alone;
    // applyButtonVisibility hides them afterwards. The bar is expanded first because without
    // buttons a rolled-up content could not be brought back by a click.
    m_collapsible = collapsible;
    if (!collapsible && !m_expanded)
        setExpanded(true);
    applyButtonVisibility();
}

void RollupBar::disconnectOutsideButtons() {
    if (m_collapseButton)
        disconnect(m_collapseButton, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    if (m_expandButton)
        disconnect(m_expandButton, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
}

void RollupBar::setRollupButtons(QAbstractButton* first, QAbstractButton* second) {
    // Comes first so that a button passed in again is not connected twice: two calls per click
    // would toggle the bar back to where it was.
    disconnectOutsideButtons();
    // One null argument is filled from the other, so (nullptr, b) and (b, nullptr) both make b
    // drive both ways; two nulls end the use of outside buttons.
    m_collapseButton = first ? first : second;
    m_expandButton = second ? second : first;
    m_hasOutsideButtons = !m_collapseButton.isNull();
    if (!m_hasOutsideButtons)
        return;
    connect(m_collapseButton, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_collapseButton->setProperty(Style::kShapeProperty, QString::fromLatin1(Style::kShapeNone));
    if (m_collapseButton == m_expandButton) {
        m_collapseButton->setIcon(m_button->icon());
        return;
    }
    connect(m_expandButton, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_expandButton->setProperty(Style::kShapeProperty, QString::fromLatin1(Style::kShapeNone));
    const EdgeLayout& e = edgeLayout(m_edge);
    m_collapseButton->setIcon(edgeIcon(e.expandedIcon));
    m_expandButton->setIcon(edgeIcon(e.rolledUpIcon));
}

// Toggles for every button alike. With two outside buttons it is their visibility that makes one
// roll up and the other expand.
void RollupBar::my_rollupBtn_clicked() {
    setExpanded(!m_expanded);
}

bool RollupBar::pointerOutsideBoth() const {
    const QPoint global = QCursor::pos();
    // The pop-up is a top-level window, so its geometry is already in screen coordinates, while
    // the bar's rect needs the pointer mapped to its own.
    return !rect().contains(mapFromGlobal(global)) && !m_popup->geometry().contains(global);
}

void RollupBar::startHideIfLeft() {
    // When another pop-up is on top, such as a menu opened from the content, the delay does not
    // start, and the content stays while that menu is in use.
    if (m_popup->isVisible() && QApplication::activePopupWidget() == m_popup && pointerOutsideBoth())
        m_hideTimer.start();
}

void RollupBar::followPointer() {
    if (!m_popup->isVisible() || QApplication::activePopupWidget() != m_popup)
        return;
    // A running timer is not started again: with moves coming in steadily outside, each restart
    // would put off the closing by another kHideDelayMs.
    if (!pointerOutsideBoth())
        m_hideTimer.stop();
    else if (!m_hideTimer.isActive())
        m_hideTimer.start();
}

void RollupBar::enterEvent(QEvent* event) {
    m_hideTimer.stop();
    // Hovering counts only in the active window, so a pointer crossing a bar in a background
    // window pops nothing out.
    if (!m_expanded && !m_popup->isVisible() && window() == QApplication::activeWindow()) {
        if (s_justRolledUp)
            s_justRolledUp = false; // the pointer is still on the button just clicked
        else
            m_showTimer.start();
    }
    QWidget::enterEvent(event);
}

void RollupBar::leaveEvent(QEvent* event) {
    // A pointer that crosses the bar in less than kShowDelayMs pops nothing out.
    m_showTimer.stop();
    // Leaving ends the roll-up's hold: the next entry pops the content out.
    if (!m_popup->isVisible())
        s_justRolledUp = false;
    startHideIfLeft();
    QWidget::leaveEvent(event);
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_popup)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseMove:
        // While the pop-up holds the pointer it hears of every move, and of
        // an enter also when the pointer went elsewhere: the pointer's place
        // decides, not the kind of event.
        followPointer();
        break;
    case QEvent::ContextMenu:
        // The window's context menu and status line see the pop-up's events
        // as their own (as sent by the program, not by the user).
        if (QObject* target = parent()) {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            // The copy may live on the stack because sendEvent returns only after the target has
            // handled it.
            QContextMenuEvent copy(menu->reason(), menu->pos(), menu->globalPos(), menu->modifiers());
            QCoreApplication::sendEvent(target, &copy);
        }
        break;
    case QEvent::StatusTip:
        if (QObject* target = parent()) {
            QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
            QCoreApplication::sendEvent(target, &copy);
        }
        break;
    default:
        break;
    }
    // The pop-up still handles these events itself.
    return false;
}

void RollupBar::showPopup() {
    // The state is tested again here because the slot is public and things may have changed while
    // the timer ran.
    if (m_expanded || m_popup->isVisible() || !m_content)
        return;
    if (m_content->parentWidget() == this) {
        layout()->removeWidget(m_content);
        m_content->setParent(m_popup);
        m_popup->layout()->addWidget(m_content);
    }
    // Shown before the size is read, since a layout leaves hidden widgets out of its size hint.
    m_content->show();
    Style::updateLayouts(m_popup);
    const QSize hint = m_popup->sizeHint();
    // The pop-up takes the bar's length and its own hinted depth. For kRight with a bar of 20 by
    // 600 and a hint 300 wide, it is 300 by 600 and starts at x = -300, left of the strip; with
    // outside buttons it starts at 20 - 300 = -280, so the right edges meet and it covers the
    // strip.
    const int w = hint.width(), h = hint.height(), W = width(), H = height();
    QSize size(w, h);
    QPoint at(0, 0);
    const bool outside = m_hasOutsideButtons;
    switch (m_edge) {
    case kLeft:
        size = QSize(w, H);
        at = outside ? QPoint(0, 0) : QPoint(W, 0);
        break;
    case kRight:
        size = QSize(w, H);
        at = outside ? QPoint(W - w, 0) : QPoint(-w, 0);
        break;
    case kTop:
        size = QSize(W, h);
        at = outside ? QPoint(0, 0) : QPoint(0, H);
        break;
    case kBottom:
        size = QSize(W, h);
        at = outside ? QPoint(0, H - h) : QPoint(0, -h);
        break;
    // Without an edge the pop-up has its hinted size and starts at the bar's top left corner.
    default:
        break;
    }
    m_popup->setFixedSize(size);
    m_popup->move(mapToGlobal(at));
    m_popup->show();
}

void RollupBar::hidePopup() {
    m_popup->hide();
}

} // namespace GUI
} // namespace Zelvo
