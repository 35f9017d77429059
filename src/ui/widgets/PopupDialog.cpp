/*
 * A frameless tool window that closes itself as accepted when activation moves elsewhere.
 * WindowDeactivate leads to TryDeactivate, which decides whether the new active window still
 * belongs to the panel; if not, deactivateNow closes it at once or after a timer. Every close goes
 * through done, which sets m_closing so that events arriving while the panel hides cannot close it
 * twice, and the next show clears that flag. Optional dragging, panel painting and a helper that
 * fits a widget's rectangle onto a screen complete it.
 */
#include "ui/widgets/PopupDialog.h"

#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace Zelvo {
namespace GUI {

// Only the presence of this property counts: any valid value, even false, keeps the panel open on
// deactivation. The second property holds a widget pointer.
const char* const PopupDialog::kIgnoreAllProperty = "IgnoreAll";
const char* const PopupDialog::kIgnoreWidgetProperty = "IgnoreWidget";

namespace {
// How far inside the available area fitToScreen keeps the rectangle.
constexpr int kScreenInset = 2;
} // namespace

PopupDialog::PopupDialog(QWidget* parent, int dragMode)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_dragMode(dragMode) {
    // The translucent background lets whatever the panel drawing leaves unpainted show what is
    // behind the window.
    if (Style::isModern()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
}

PopupDialog::~PopupDialog() {
    stopDeactivationTimer();
}

void PopupDialog::popup(const QPoint& pos) {
    move(pos);
    show();
    raise();
    // Activation matters beyond keyboard input: a window that was never active gets no
    // WindowDeactivate, and that event is what closes the panel.
    activateWindow();
}

void PopupDialog::setDeferredDeactivation() {
    m_deferredDeactivation = true;
}

void PopupDialog::done(int r) {
    // Set before hide, because hiding the active window can deliver WindowDeactivate, and
    // TryDeactivate would then call done again. Deletion is deferred, so the signals below still
    // come from a live object. Results other than 0 and 1 emit finished alone.
    m_closing = true;
    m_result = r;
    hide();
    // As a dialog closes: no close event, and the widget goes when it asked
    // to be deleted on close.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    emit finished(r);
    if (r == 1)
        emit accepted();
    else if (r == 0)
        emit rejected();
}

void PopupDialog::accept() {
    done(1);
}

void PopupDialog::reject() {
    done(0);
}

void PopupDialog::Activate() {
    raise();
    activateWindow();
}

void PopupDialog::SetIgnoreKeyboard() {
    m_ignoreKeyboard = true;
}

void PopupDialog::SetEnabledKeyboard() {
    m_ignoreKeyboard = false;
}

void PopupDialog::TryDeactivate() {
    if (m_closing || !isVisible() || property(kIgnoreAllProperty).isValid())
        return;
    QWidget* active = QApplication::activeWindow();
    // No active window means that the focus has gone to another application, which counts as
    // leaving the panel.
    if (!active) {
        m_deferredDeactivation ? startDeactivationTimer() : deactivateNow();
        return;
    }
    if (active == this)
        return;
    // The ignored widget may take activation, or merely lie under the pointer, without closing the
    // panel. The panel takes activation back through a zero timer, after the current event is
    // done, and the call is dropped if the panel is destroyed first.
    if (auto* ignored = qvariant_cast<QWidget*>(property(kIgnoreWidgetProperty))) {
        const bool pointerOver =
            ignored->isVisible() && ignored->rect().contains(ignored->mapFromGlobal(QCursor::pos()));
        if (active == ignored || pointerOver) {
            QTimer::singleShot(0, this, &PopupDialog::Activate);
            return;
        }
    }
    // A window opened from the panel, such as a nested popup, has it among its parents and must
    // not close it.
    for (const QWidget* w = active; w; w = w->parentWidget())
        if (w == this)
            return;
    m_deferredDeactivation ? startDeactivationTimer() : deactivateNow();
}

void PopupDialog::deactivateNow() {
    if (m_closing)
        return;
    // An outer popup lost activation when this one opened, so it may get no event of its own now.
    // Only the nearest one is asked; it runs its own checks and passes the question further up if
    // it closes.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* outer = qobject_cast<PopupDialog*>(w)) {
            outer->TryDeactivate();
            break;
        }
    }
    accept();
}

void PopupDialog::startDeactivationTimer() {
    stopDeactivationTimer();
    m_deactivationTimerId = startTimer(kDeferredDeactivationMs, Qt::CoarseTimer);
}

void PopupDialog::stopDeactivationTimer() {
    if (m_deactivationTimerId != 0)
        killTimer(m_deactivationTimerId);
    m_deactivationTimerId = 0;
}

void PopupDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_deactivationTimerId || m_deactivationTimerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, so it is stopped here to fire just once.
    stopDeactivationTimer();
    if (!m_closing)
        deactivateNow();
}

bool PopupDialog::handleKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Escape works with any modifiers, Return only with none, keypad Enter with the keypad flag
    // plus any others, and Period with exactly Control. Shift+Return therefore returns false and
    // goes on to QWidget::event.
    switch (key->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
        if (mods != Qt::NoModifier)
            return false;
        accept();
        return true;
    case Qt::Key_Enter:
        if (!(mods & Qt::KeypadModifier))
            return false;
        accept();
        return true;
    case Qt::Key_Period:
        // Qt reports the Command key of macOS as the Control modifier.
        if (mods != Qt::ControlModifier)
            return false;
        accept();
        return true;
    default:
        return false;
    }
}

bool PopupDialog::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!m_ignoreKeyboard && !m_closing && handleKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Leave:
        emit leave();
        break;
    case QEvent::Show:
        // Without this reset a panel shown a second time would ignore its keys and never close on
        // deactivation.
        m_closing = false;
        break;
    case QEvent::WindowDeactivate:
        TryDeactivate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void PopupDialog::mousePressEvent(QMouseEvent* event) {
    if (m_dragMode == kNoDrag) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->localPos().toPoint();
        setCursor(Qt::ArrowCursor);
    }
}

void PopupDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragMode == kNoDrag) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
}

void PopupDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragMode == kNoDrag) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Only a drag of the left button, whose press set the grip point, moves
    // the panel.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The position is local to the moving window, so the difference from the grip point is the
    // step still to make. With the panel at (100, 100), gripped at (10, 5) and the pointer now at
    // (14, 5), it moves to (104, 100), which puts the grip back under the pointer.
    move(pos() + event->localPos().toPoint() - m_pressPos);
}

void PopupDialog::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class handler runs, since a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawControl(Style::toQt(Style::CE_PopupPanel), &option, &painter, this);
    }
    QWidget::paintEvent(event);
}

// Computes a rectangle only; the widget is neither moved nor resized. A position outside every
// screen falls back to the primary one.
QRect PopupDialog::fitToScreen(const QPoint& pos, QWidget* widget) {
    if (!widget)
        return QRect(0, 0, 0, 0);
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize hint = widget->sizeHint();
    const QSize min = widget->minimumSize(), max = widget->maximumSize();
    const QSize size(std::min(std::max(hint.width(), min.width()), max.width()),
                     std::min(std::max(hint.height(), min.height()), max.height()));
    auto shift = [](int at, int extent, int low, int high) {
        if (at < low + kScreenInset)
            return low + kScreenInset;
        // QRect's right and bottom are the last pixel inside the area. For an area from 0 to 1919
        // and a width of 300, a start of 1700 gives 2000 > 1918, so it becomes 1618; the widget
        // then ends at pixel 1917 and leaves two free.
        if (at + extent > high - 1)
            return high - 1 - extent;
        return at;
    };
    const QPoint at(shift(pos.x(), size.width(), area.left(), area.right()),
                    shift(pos.y(), size.height(), area.top(), area.bottom()));
    return QRect(at, size);
}

} // namespace GUI
} // namespace Zelvo
