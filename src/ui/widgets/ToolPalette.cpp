/*
 * Lays out a row or column of widgets made from actions, with a drag handle that lifts the whole
 * palette out of its line dock. Adding an action makes a matching item in the layout; the removal
 * event takes it out again. The layout measures its items lazily behind a dirty flag, so whatever
 * changes a size or the orientation must call invalidate(). Orientation comes from the line dock
 * that holds the palette and reaches the separators by signal. Mouse events go from the palette to
 * the layout, which decides when a drag starts floating.
 */
#include "ui/widgets/ToolPalette.h"

#include "app/Settings.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/FloatingDock.h"
#include "ui/widgets/LineDock.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWidgetAction>

#include <algorithm>
#include <cstdlib>

namespace Zelvo {
namespace GUI {

namespace {

Q_LOGGING_CATEGORY(lcPalette, "zelvo.gui.toolpalette")

constexpr int kMaxSize = QWIDGETSIZE_MAX;
constexpr int kFloatDistance = 26;  // Manhattan length of a handle drag that floats the palette
const QSize kButtonMinimum(29, 29);

int along(const QSize& s, bool horizontal) { return horizontal ? s.width() : s.height(); }
int across(const QSize& s, bool horizontal) { return horizontal ? s.height() : s.width(); }
QSize make(int alongExtent, int acrossExtent, bool horizontal) {
    return horizontal ? QSize(alongExtent, acrossExtent) : QSize(acrossExtent, alongExtent);
}

// Painting, handleRect() and the press test in the layout all build their option here, so the
// handle that is drawn and the handle that reacts come from the same data.
Style::ToolPaletteOption paletteOption(const ToolPalette* palette) {
    Style::ToolPaletteOption option;
    option.initFrom(palette);
    if (palette->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.dockPosition = 0;
    option.hasHandle = palette->isMovable();
    option.floating = qobject_cast<const FloatingDock*>(palette->parentWidget()) != nullptr;
    option.spacing = palette->paletteLayout()->spacing();
    return option;
}

} // namespace

// ---------------------------------------------------------------- items

bool ToolPaletteItem::isEmpty() const { return !m_action || !m_action->isVisible() || !const_cast<ToolPaletteItem*>(this)->widget(); }

// deleteLater() lets a button finish the click it is handling when that click is what removes its
// action.
ToolPaletteButtonItem::~ToolPaletteButtonItem() {
    if (QWidget* button = widget())
        button->deleteLater();
}

ToolPaletteWidgetItem::ToolPaletteWidgetItem(QWidget* widget, QWidgetAction* action)
    : ToolPaletteItem(widget, action), m_widgetAction(action), m_widget(widget) {
    if (widget)
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect);
}

ToolPaletteWidgetItem::~ToolPaletteWidgetItem() { release(); }

// The widget belongs to its widget action, so it goes back through releaseWidget() and is not
// deleted here. Clearing m_widget makes a second call do nothing: takeAt() releases first, then
// the destructor calls again.
void ToolPaletteWidgetItem::release() {
    if (m_widgetAction && m_widget)
        m_widgetAction->releaseWidget(m_widget);
    m_widget = nullptr;
}

ToolPaletteSeparatorItem::ToolPaletteSeparatorItem(ToolPaletteSeparator* separator, QAction* action)
    : ToolPaletteItem(separator, action), m_separator(separator) {}

ToolPaletteSeparatorItem::~ToolPaletteSeparatorItem() { delete m_separator.data(); }

int ToolPaletteSeparatorItem::extent() const {
    return m_separator->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, m_separator->parentWidget());
}

QSize ToolPaletteSeparatorItem::sizeHint() const {
    const int e = extent();
    // -1 means no wish across the palette: the maximum in updateSizes() starts at 0 and ignores
    // it, and setGeometry() replaces it with the whole cross extent, so the line spans the
    // palette.
    return m_separator->orientation() == Qt::Horizontal ? QSize(e, -1) : QSize(-1, e);
}

QSize ToolPaletteSeparatorItem::minimumSize() const {
    const int e = extent();
    return m_separator->orientation() == Qt::Horizontal ? QSize(e, 0) : QSize(0, e);
}

QSize ToolPaletteSeparatorItem::maximumSize() const {
    const int e = extent();
    return m_separator->orientation() == Qt::Horizontal ? QSize(e, kMaxSize) : QSize(kMaxSize, e);
}

Qt::Orientations ToolPaletteSeparatorItem::expandingDirections() const {
    return m_separator->orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

// ---------------------------------------------------------------- separator

ToolPaletteSeparator::ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent), m_orientation(orientation) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setOrientation(orientation);
}

// The orientation is the palette's, not the line's: a horizontal palette needs a vertical line
// between its buttons.
void ToolPaletteSeparator::setOrientation(Qt::Orientation orientation) {
    m_orientation = orientation;
    setFrameStyle(orientation == Qt::Horizontal ? (QFrame::VLine | QFrame::Plain) : (QFrame::HLine | QFrame::Plain));
}

// ---------------------------------------------------------------- button

ToolPaletteButton::ToolPaletteButton(QWidget* parent) : QToolButton(parent) {
    setMinimumSize(kButtonMinimum);
    Style::setButtonShape(this, "ToolType");
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // QToolButton's own delayed popup is replaced by the one below.
    disconnect(this, SIGNAL(pressed()), nullptr, nullptr);
    connect(this, &QAbstractButton::pressed, this, &ToolPaletteButton::onButtonPressed);
}

QMenu* ToolPaletteButton::menu() const { return m_action ? m_action->menu() : nullptr; }

void ToolPaletteButton::setDefaultAction(QAction* action) {
    // menu() reads m_action, so the old menu has to be unhooked before m_action changes. This also
    // keeps a single connection when the same action is set again, so that this slot relays a
    // choice once.
    if (QMenu* old = menu())
        disconnect(old, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
    QToolButton::setDefaultAction(action);
    // QToolButton turns a button whose action has a menu into a split
    // button; the palette's buttons keep the delayed popup.
    setPopupMode(QToolButton::DelayedPopup);
    m_action = action;
    if (QMenu* now = menu())
        connect(now, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
}

void ToolPaletteButton::onMenuTriggered(QAction* action) {
    if (action)
        emit triggered(action);
}

// A held button opens its menu after the style's delay, while a short press stays a plain click.
// With a delay of 600 ms the timer set here fires in timerEvent(), which opens the menu only if
// the button is down at that moment. A delay of 0 opens it at once.
void ToolPaletteButton::onButtonPressed() {
    if (!menu() || popupMode() == QToolButton::MenuButtonPopup)
        return;
    const int delay = style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this);
    if (popupMode() == QToolButton::DelayedPopup && m_popupTimer == 0 && delay > 0)
        m_popupTimer = startTimer(delay, Qt::CoarseTimer);
    else if (delay == 0 || popupMode() == QToolButton::InstantPopup)
        popupMenu();
}

void ToolPaletteButton::timerEvent(QTimerEvent* event) {
    if (m_popupTimer != 0 && event->timerId() == m_popupTimer) {
        // startTimer() repeats, and popupMenu() blocks in the menu's own event loop, so the timer
        // is killed first or it would fire again while the menu is open.
        killTimer(m_popupTimer);
        m_popupTimer = 0;
        if (isDown())
            popupMenu();
        return;
    }
    QAbstractButton::timerEvent(event);
}

void ToolPaletteButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
        if (menu())
            popupMenu();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ToolPaletteButton::showMenu() {
    if (menu())
        popupMenu();
}

// An open menu takes the mouse grab, so the button may not see the release; raising it as the menu
// hides keeps it from staying sunken.
void ToolPaletteButton::onUpdateButtonDown() {
    if (isDown())
        setDown(false);
}

void ToolPaletteButton::popupMenu() {
    QPointer<QMenu> menu = this->menu();
    if (!menu)
        return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, kMaxSize, kMaxSize);
    const QSize s = menu->sizeHint();
    const QRect r = rect();
    bool horizontal = true;
    if (const auto* palette = qobject_cast<const ToolPalette*>(parentWidget()))
        horizontal = palette->orientation() != Qt::Vertical;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPoint p;
    if (horizontal) {
        const QPoint bottom = mapToGlobal(rtl ? r.bottomRight() : r.bottomLeft());
        const int x = rtl ? bottom.x() - s.width() : bottom.x();
        // Below the button if the menu fits, else above it. With the button at 971..1000, a menu
        // 200 high and the area ending at 1079, 1000 + 200 is too low, so the top goes to 971 -
        // 200 = 771, before the final shift down by one pixel.
        if (bottom.y() + s.height() <= a.bottom())
            p = QPoint(x, bottom.y());
        else
            p = QPoint(x, mapToGlobal(r.topLeft()).y() - s.height());
    } else {
        const QPoint topRight = mapToGlobal(r.topRight());
        const QPoint topLeft = mapToGlobal(r.topLeft());
        if (!rtl)
            p = topRight.x() + s.width() <= a.right() ? topRight : QPoint(topLeft.x() - s.width(), topLeft.y());
        else
            p = topLeft.x() - s.width() <= a.left() ? topRight : QPoint(topLeft.x() - s.width(), topLeft.y());
    }
    // The left limit is applied last and wins: a menu wider than the screen starts at the screen's
    // left edge. Otherwise x = 1800 with a menu 300 wide and a right edge of 1919 becomes 1619.
    p.setX(std::max(a.left(), std::min(p.x(), a.right() - s.width())));
    p.ry() += 1;
    // exec() runs a nested event loop in which the button can be deleted, hence the guarded
    // pointer. Disconnecting afterwards keeps the connections to a long-lived menu from piling up
    // with each popup.
    QPointer<ToolPaletteButton> self(this);
    const QMetaObject::Connection hide =
        connect(menu.data(), &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
    menu->exec(p);
    if (self)
        disconnect(hide);
}

// ---------------------------------------------------------------- layout

ToolPaletteLayout::ToolPaletteLayout(ToolPalette* parent) : QLayout(parent) {
    const int icon = parent->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, parent);
    m_iconSize = QSize(icon, icon);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(1);
    setSizeConstraint(QLayout::SetMinAndMaxSize);
}

ToolPaletteLayout::~ToolPaletteLayout() {
    // Out of the list first: giving a widget back to its action reparents it,
    // and the palette's child-removed handling looks through the items.
    std::vector<ToolPaletteItem*> items;
    items.swap(m_items);
    for (ToolPaletteItem* item : items)
        delete item;
}

ToolPalette* ToolPaletteLayout::palette() const { return static_cast<ToolPalette*>(parentWidget()); }

void ToolPaletteLayout::insertAction(int index, QAction* action) {
    if (!action)
        return;
    ToolPalette* owner = palette();
    // An index of -1, as addAction() passes, turns into the largest unsigned value and is cut to
    // the item count, so it appends.
    const std::size_t at = std::min<std::size_t>(static_cast<unsigned>(index), m_items.size());
    ToolPaletteItem* item = nullptr;
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        // requestWidget() can return null, for instance when the action's default widget is
        // already in use; the item then counts as empty and gets no space.
        item = new ToolPaletteWidgetItem(widgetAction->requestWidget(owner), widgetAction);
    } else if (action->isSeparator()) {
        auto* separator = new ToolPaletteSeparator(m_orientation, owner);
        connect(owner, &ToolPalette::orientationChanged, separator, &ToolPaletteSeparator::setOrientation);
        item = new ToolPaletteSeparatorItem(separator, action);
    } else {
        auto* button = new ToolPaletteButton(owner);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(m_iconSize);
        button->setToolButtonStyle(owner->toolButtonStyle());
        connect(owner, &ToolPalette::iconSizeChanged, button, &QToolButton::setIconSize);
        connect(owner, &ToolPalette::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        button->setDefaultAction(action);
        Style::setButtonShape(button, "ToolType");
        connect(button, &QToolButton::triggered, owner, &ToolPalette::actionTriggered);
        item = new ToolPaletteButtonItem(button, action);
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), item);
    invalidate();
}

void ToolPaletteLayout::invalidate() {
    m_dirty = true;
    QLayout::invalidate();
}

void ToolPaletteLayout::addItem(QLayoutItem* item) {
    qCWarning(lcPalette) << "ToolPaletteLayout::addItem(): please use addAction() instead";
    delete item;
}

Qt::Orientations ToolPaletteLayout::expandingDirections() const {
    return m_orientation == Qt::Horizontal ? Qt::Horizontal : Qt::Vertical;
}

int ToolPaletteLayout::handleExtent() const {
    if (!m_movable)
        return 0;
    const QWidget* owner = parentWidget();
    return owner->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, owner);
}

// Works out the three cached sizes and one record per filled item in one pass; it is const and
// lazy, run by the size queries and by setGeometry(). Three items with a hint of 29 and a spacing
// of 1 give 29 + 1 + 29 + 1 + 29 = 89 along the palette, plus margins.
void ToolPaletteLayout::updateSizes() const {
    if (!m_dirty)
        return;
    const bool h = m_orientation == Qt::Horizontal;
    QMargins m = contentsMargins();
    const int handle = handleExtent();
    if (handle != 0) {
        if (h)
            m.setLeft(m.left() + handle + spacing());
        else
            m.setTop(m.top() + handle + spacing());
    }
    const int alongMargins = h ? m.left() + m.right() : m.top() + m.bottom();
    const int acrossMargins = h ? m.top() + m.bottom() : m.left() + m.right();

    int lastFilled = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->isEmpty())
            lastFilled = int(i);

    m_records.clear();
    int minAlong = 0, hintAlong = 0, minAcross = 0, hintAcross = 0;
    for (int i = 0; i <= lastFilled; ++i) {
        const ToolPaletteItem* item = m_items[std::size_t(i)];
        if (item->isEmpty())
            continue;
        SizeRecord record;
        record.min = item->minimumSize();
        record.hint = item->sizeHint();
        record.max = item->maximumSize();
        const bool expands = (item->expandingDirections() & (h ? Qt::Horizontal : Qt::Vertical)) != 0;
        record.stretch = expands && (along(record.hint, h) < along(record.max, h) ||
                                     along(record.hint, h) > along(record.min, h));
        minAlong += along(record.min, h);
        hintAlong += along(record.hint, h);
        // The gap after an item closes with the items behind it hidden.
        if (i != lastFilled) {
            minAlong += spacing();
            hintAlong += spacing();
        }
        minAcross = std::max(minAcross, across(record.min, h));
        hintAcross = std::max(hintAcross, across(record.hint, h));
        m_records.push_back(record);
    }
    const int cap = kMaxSize;
    m_minSize = make(std::min(cap, minAlong + alongMargins), std::min(cap, minAcross + acrossMargins), h);
    // Length is open up to the widget limit, but the thickness is pinned to the minimum across;
    // the hint is then cut to it, so a thicker hint does not make the palette thicker.
    m_maxSize = make(cap, across(m_minSize, h), h).expandedTo(m_minSize);
    m_hintSize = make(std::min(cap, hintAlong + alongMargins), std::min(cap, hintAcross + acrossMargins), h)
                     .expandedTo(m_minSize)
                     .boundedTo(m_maxSize);
    m_dirty = false;
}

QSize ToolPaletteLayout::minimumSize() const {
    updateSizes();
    return m_minSize;
}

QSize ToolPaletteLayout::maximumSize() const {
    updateSizes();
    return m_maxSize;
}

QSize ToolPaletteLayout::sizeHint() const {
    updateSizes();
    return m_hintSize;
}

void ToolPaletteLayout::setGeometry(const QRect& rect) {
    // An unchanged rectangle is skipped only while the cache is valid; after invalidate() the
    // items must be placed again even in the same rectangle.
    if (!m_dirty && rect == geometry())
        return;
    QLayout::setGeometry(rect);
    updateSizes();
    const bool h = m_orientation == Qt::Horizontal;
    const QRect c = contentsRect();
    int extra = along(c.size(), h) - along(m_hintSize, h);
    int stretchable = 0;
    if (extra < 1)
        extra = 0;
    else
        for (const SizeRecord& r : m_records)
            stretchable += r.stretch ? 1 : 0;
    const int handle = handleExtent();
    int pos = h ? c.left() : c.top();
    if (handle != 0)
        pos += handle + spacing();
    const int crossStart = h ? c.top() : c.left();
    const int crossExtent = across(c.size(), h);

    std::vector<QRect> rects;
    rects.reserve(m_records.size());
    for (const SizeRecord& r : m_records) {
        int a = along(r.hint, h);
        int x = across(r.hint, h);
        if (x < 0)
            x = crossExtent;
        // A stretchable item takes an equal share of what is left, within its own limits, and the
        // rest passes on. With 30 to spare and two items, the first limited to 10 more, the shares
        // are min(10, 30 / 2) = 10 and then 20 / 1 = 20. The remainder of an uneven division
        // reaches the later items the same way.
        if (extra > 0 && r.stretch && stretchable > 0) {
            const int delta = std::max(along(r.min, h) - a, std::min(along(r.max, h) - a, extra / stretchable));
            a += delta;
            extra -= delta;
            --stretchable;
        }
        const int offset = std::max(0, crossExtent - x) / 2;
        rects.push_back(h ? QRect(pos, crossStart + offset, a, x) : QRect(crossStart + offset, pos, x, a));
        pos += a + spacing();
    }

    // Showing and hiding send events that can lead back into the layout, so both wait until the
    // walk over m_items is done.
    std::vector<QWidget*> toShow, toHide;
    std::size_t next = 0;
    for (ToolPaletteItem* item : m_items) {
        QWidget* w = item->widget();
        if (!item->isEmpty() && next < rects.size()) {
            item->setGeometry(rects[next++]);
            if (w && w->isHidden())
                toShow.push_back(w);
        } else if (w && !w->isHidden()) {
            toHide.push_back(w);
        }
    }
    for (QWidget* w : toShow)
        w->show();
    for (QWidget* w : toHide)
        w->hide();
}

QLayoutItem* ToolPaletteLayout::itemAt(int index) const {
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[std::size_t(index)];
}

// Ownership of the item passes to the caller; actionEvent() deletes it. Its widget is dealt with
// here: a widget action gets its widget back, while other widgets are hidden at once because
// deleteLater() waits for the event loop.
QLayoutItem* ToolPaletteLayout::takeAt(int index) {
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    ToolPaletteItem* item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    if (auto* widgetItem = dynamic_cast<ToolPaletteWidgetItem*>(item)) {
        widgetItem->release();
    } else if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
    }
    invalidate();
    return item;
}

int ToolPaletteLayout::indexOf(QWidget* widget) const { return QLayout::indexOf(widget); }

int ToolPaletteLayout::count() const { return int(m_items.size()); }

int ToolPaletteLayout::indexOfAction(const QAction* action) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->action() == action)
            return int(i);
    return -1;
}

bool ToolPaletteLayout::mousePress(QMouseEvent* event) {
    if (!m_movable || event->button() != Qt::LeftButton)
        return false;
    const Style::ToolPaletteOption option = paletteOption(palette());
    const QRect handle = palette()->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, palette());
    if (!handle.contains(event->localPos().toPoint()))
        return false;
    m_dragStart = event->screenPos().toPoint();
    return true;
}

bool ToolPaletteLayout::mouseMove(QMouseEvent* event) {
    if (!m_dragStart || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPoint global = event->screenPos().toPoint();
    // Manhattan length is |dx| + |dy|: a move of (20, 5) gives 25 and is still held back, (20, 6)
    // gives 26 and floats the palette.
    if ((global - *m_dragStart).manhattanLength() < kFloatDistance)
        return false;
    const QPoint pressed = *m_dragStart;
    m_dragStart.reset();
    palette()->startFloating(global, pressed);
    return true;
}

// ---------------------------------------------------------------- palette

ToolPalette::ToolPalette(const char* id, QWidget* parent)
    : QWidget(parent), m_id(id ? id : ""), m_toggle(new QAction(this)), m_layout(nullptr) {
    setObjectName(QString::fromLatin1(m_id));
    m_toggle->setCheckable(true);
    m_toggle->setChecked(true);
    m_layout = new ToolPaletteLayout(this);
    const int frame = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    setContentsMargins(frame, frame, frame, frame);
    // triggered() comes from the user's choice and not from setChecked(), so the setChecked() in
    // setVisible() does not call back into it.
    connect(m_toggle, &QAction::triggered, this, &ToolPalette::setVisible);
}

ToolPalette::ToolPalette(const QString& id, QWidget* parent) : ToolPalette(id.toLatin1().constData(), parent) {}

ToolPalette::~ToolPalette() = default;

void ToolPalette::addAction(QAction* action) {
    if (!action)
        return;
    // QWidget::addAction() first removes an action that is already present, which drops its old
    // item through actionEvent(); inserting afterwards moves it to the end instead of doubling it.
    QWidget::addAction(action);
    m_layout->insertAction(-1, action);
}

void ToolPalette::setMovable(bool movable) {
    if (movable == m_layout->movable())
        return;
    m_layout->setMovable(movable);
    m_layout->invalidate();
    emit movableChanged(movable);
}

bool ToolPalette::isMovable() const { return m_layout->movable(); }

QSize ToolPalette::iconSize() const { return m_layout->iconSize(); }

Qt::Orientation ToolPalette::orientation() const { return m_layout->orientation(); }

void ToolPalette::setVisible(bool visible) {
    m_toggle->setChecked(visible);
    QWidget::setVisible(visible);
}

void ToolPalette::setIconSize(const QSize& size) {
    if (size.width() < 0 || size.height() < 0 || size == m_layout->iconSize())
        return;
    m_layout->setIconSize(size);
    // The layout keeps the size for buttons made later, the signal updates the existing ones, and
    // only then is the layout invalidated, so it measures the buttons at their new size.
    emit iconSizeChanged(size);
    m_layout->invalidate();
}

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle style) {
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(style);
}

QRect ToolPalette::handleRect() const {
    const Style::ToolPaletteOption option = paletteOption(this);
    return style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
}

bool ToolPalette::isInHandle(const QPoint& globalPos) const { return handleRect().contains(mapFromGlobal(globalPos)); }

QWidget* ToolPalette::widgetForAction(QAction* action) const {
    for (int i = 0; i < m_layout->count(); ++i) {
        // The cast holds because insertAction() adds only palette items, and addItem() deletes
        // whatever it is handed.
        auto* item = static_cast<ToolPaletteItem*>(m_layout->itemAt(i));
        if (item->action() == action)
            return item->widget();
    }
    return nullptr;
}

void ToolPalette::saveState(Zelvo::SettingsGroupRW& group) {
    Zelvo::SettingsArrayRW array(group, QStringLiteral("ToolPalette"), -1);
    array.setValue(QStringLiteral("IdString"), QString::fromLatin1(m_id));
    // Saves the toggle's state, because isVisible() would also be false while only the surrounding
    // dock or window is hidden.
    array.setValue(QStringLiteral("Visible"), m_toggle->isChecked());
}

void ToolPalette::startFloating(const QPoint& current, const QPoint& pressed) {
    auto* line = qobject_cast<LineDock*>(parentWidget());
    if (!line)
        return;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const int w = width(), h = height();
    const QPoint d = current - pressed;
    QRect r(g.x() + d.x(), g.y() + d.y(), w, h);
    if (orientation() == Qt::Horizontal) {
        // Turned about the cursor: the new left edge lies as far left of the
        // cursor as the moved row's bottom edge lies below it, the new top
        // edge as far above it as the row's left edge lies left of it.
        const int bottom = g.y() + d.y() + h - 1;
        const int left = g.x() + d.x();
        // For a 200 x 30 row at (100, 50), pressed at (105, 60) and now at (125, 80), the moved
        // left edge is 120 and the bottom is 70 + 30 - 1 = 99. The new left is 125 - 19 = 106, the
        // new top 80 - 5 = 75, and the size 30 x 200.
        r = QRect(current.x() - (bottom - current.y()), current.y() - (current.x() - left), h, w);
    }
    QWidget* host = line->parentWidget();
    line->removeWidget(this);
    auto* dock = new FloatingDock(host);
    dock->addWidget(this);
    setButtonDownWidget(dock);
    // Grown by the dock's margins so that the palette inside, not the dock's frame, lands on the
    // computed rectangle.
    r = r.marginsAdded(dock->contentsMargins());
    dock->startMoving(current);
    dock->setGeometry(r);
    dock->raise();
    dock->show();
}

bool ToolPalette::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        if (auto* dock = qobject_cast<LineDock*>(parentWidget())) {
            const Qt::Orientation o = dock->orientation();
            if (o != m_layout->orientation()) {
                m_layout->setOrientation(o);
                m_layout->invalidate();
                emit orientationChanged(o);
            }
            m_layout->invalidate();
        }
        break;
    case QEvent::ShowToParent:
        // Turning the palette on through its toggle also has to bring back a dock that was hidden;
        // otherwise the palette would stay invisible inside it.
        if (QWidget* parent = parentWidget())
            parent->show();
        break;
    case QEvent::HideToParent: updateGeometry(); break;
    case QEvent::StyleChange: {
        const int m = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
        if (contentsMargins() == QMargins(m, m, m, m)) {
            // setContentsMargins() returns early when the margins are unchanged, so a resize event
            // of equal sizes is sent by hand in place of the one a margin change brings.
            QResizeEvent resize(size(), size());
            QApplication::sendEvent(this, &resize);
        } else {
            setContentsMargins(m, m, m, m);
        }
        break;
    }
    default: break;
    }
    return QWidget::event(event);
}

// An event that the layout does not use stays unaccepted, so Qt passes it on to the parent widget,
// such as a dock.
void ToolPalette::mousePressEvent(QMouseEvent* event) { event->setAccepted(m_layout->mousePress(event)); }

void ToolPalette::mouseMoveEvent(QMouseEvent* event) { event->setAccepted(m_layout->mouseMove(event)); }

void ToolPalette::paintEvent(QPaintEvent*) {
    const Style::ToolPaletteOption option = paletteOption(this);
    QPainter painter(this);
    style()->drawControl(Style::toQt(Style::CE_ToolPalettePanel), &option, &painter, this);
}

void ToolPalette::actionEvent(QActionEvent* event) {
    switch (event->type()) {
    case QEvent::ActionRemoved: {
        // ActionAdded falls to the default because addAction() inserts the item itself. A removal
        // finds the item by its action; an action without an item gives -1 and is ignored.
        const int i = m_layout->indexOfAction(event->action());
        if (i >= 0)
            delete m_layout->takeAt(i);
        break;
    }
    case QEvent::ActionChanged: m_layout->invalidate(); break;
    default: break;
    }
}

} // namespace GUI
} // namespace Zelvo
