/*
 * Wraps an inner spin box and decides when its changes reach the owner. The inner valueChanged
 * lands in onInnerValueChanged, which either emits or starts a countdown that timerEvent finishes;
 * onEditingFinished cuts a running countdown short before it finalizes. The event filter on the
 * inner box supplies the focus state this choice rests on. m_lastEmitted and m_lastFinalized hold
 * what the owner already knows and suppress repeats. The template reaches the signals through
 * virtual emit functions, since moc does not support class templates with Q_OBJECT.
 */
#include "ui/widgets/ZelvoSpinBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QTimerEvent>

template <class SpinBox, class Value>
tZelvoSpinBox<SpinBox, Value>::tZelvoSpinBox(QWidget* parent) : QWidget(parent), m_spinBox(new SpinBox(this)) {
    setSizePolicy(m_spinBox->sizePolicy());
    setFocusPolicy(Qt::WheelFocus);
    // Focus given to the wrapper goes to the inner box, whose FocusIn the event filter then sees.
    setFocusProxy(m_spinBox);
    QObject::connect(m_spinBox.data(), qOverload<Value>(&SpinBox::valueChanged), this,
                     [this](Value v) { onInnerValueChanged(v); });
    QObject::connect(m_spinBox.data(), &QAbstractSpinBox::editingFinished, this, [this] { onEditingFinished(); });
    m_spinBox->installEventFilter(this);
}

template <class SpinBox, class Value>
tZelvoSpinBox<SpinBox, Value>::~tZelvoSpinBox() {
    stopTimer();
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::setValue(Value v) {
    // Both marks must be set before the inner box gets the value: its valueChanged arrives during
    // the call, and onInnerValueChanged drops a value equal to m_lastEmitted. A countdown still
    // running may expire; timerEvent compares against the same mark.
    m_lastEmitted = v;
    m_lastFinalized = v;
    if (m_spinBox)
        m_spinBox->setValue(v);
}

template <class SpinBox, class Value>
QSize tZelvoSpinBox<SpinBox, Value>::sizeHint() const {
    // Layouts see the inner box's hints. The QPointer turns null once that box is destroyed, hence
    // the fallback.
    return m_spinBox ? m_spinBox->sizeHint() : QWidget::sizeHint();
}

template <class SpinBox, class Value>
QSize tZelvoSpinBox<SpinBox, Value>::minimumSizeHint() const {
    return m_spinBox ? m_spinBox->minimumSizeHint() : QWidget::minimumSizeHint();
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is no layout, so the inner box is stretched over the wrapper by hand.
    if (m_spinBox)
        m_spinBox->setGeometry(rect());
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::stopTimer() {
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::onInnerValueChanged(Value v) {
    // A return to the last sent value leaves a running countdown alone: with 50 sent, 51 and then
    // 50 typed in time, the timer expires, finds 50 and sends nothing. While the wrapper's signals
    // are blocked, this method records nothing.
    if (signalsBlocked() || v == m_lastEmitted)
        return;
    if (m_keyboardTracking && m_focused) {
        // Counting starts again from this change, on a fresh timer, so
        // that the value goes out a full eight ticks after it.
        stopTimer();
        m_ticks = 0;
        m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
        return;
    }
    // Sent at once; recorded as sent, so that a later return to the value
    // before is sent too (50, 51, 50 without focus gives 51, then 50).
    stopTimer();
    m_lastEmitted = v;
    emitValueChanged(v);
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // The test sees the count before the increment: ticks one to seven see 0 to 6 and return, the
    // eighth sees 7 and goes on, about 256 ms after the last restart.
    if (m_ticks++ < kTicksToSend - 1)
        return;
    m_ticks = 0;
    stopTimer();
    // Read now rather than kept from the change, so a setValue made during the countdown is taken
    // into account.
    const Value v = value();
    if (v != m_lastEmitted) {
        emitValueChanged(v);
        m_lastEmitted = v;
    }
}

template <class SpinBox, class Value>
void tZelvoSpinBox<SpinBox, Value>::onEditingFinished() {
    const Value v = value();
    // Return followed by loss of focus reports the end of editing twice; the second report stops
    // here.
    if (v == m_lastFinalized)
        return;
    // A value still waiting goes out first, so the owner gets valueChanged before finalizedValue.
    // With 50 set by code, typing 51 and pressing Return on the third tick sends valueChanged(51),
    // then finalizedValue(51).
    if (m_timerId != 0) {
        stopTimer();
        if (v != m_lastEmitted) {
            emitValueChanged(v);
            m_lastEmitted = v;
        }
    }
    emitFinalizedValue(v);
    m_lastFinalized = v;
}

template <class SpinBox, class Value>
bool tZelvoSpinBox<SpinBox, Value>::pressIsOnDownArrow(const QPoint& pos) const {
    // The option is filled by hand because the box's own initStyleOption is protected. Both steps
    // are marked enabled whatever the value is, and pos is in the inner box's coordinates.
    QStyleOptionSpinBox option;
    option.initFrom(m_spinBox.data());
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = m_spinBox->buttonSymbols();
    option.frame = m_spinBox->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return m_spinBox->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, m_spinBox.data()) ==
           QStyle::SC_SpinBoxDown;
}

template <class SpinBox, class Value>
bool tZelvoSpinBox<SpinBox, Value>::eventFilter(QObject* watched, QEvent* event) {
    if (!m_spinBox || watched != m_spinBox.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // The filter runs before the box handles the event, so a change the box makes while it
        // loses focus is already sent without delay.
        m_focused = false;
        break;
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            QPointer<SpinBox> box = m_spinBox;
            // The click that gives the focus is handled after this event and places the cursor,
            // which would undo a selection made here. The zero timer selects once that is done.
            QTimer::singleShot(0, box.data(), [box] {
                if (box)
                    box->selectAll();
            });
        }
        m_focused = true;
        break;
    case QEvent::MouseButtonPress:
        if (m_popupMode && pressIsOnDownArrow(static_cast<QMouseEvent*>(event)->pos())) {
            emitShowPopup();
            // Swallowing the press keeps the box from stepping.
            return true;
        }
        break;
    // Qt delivers the second press of a quick pair as a double click, which the box would treat as
    // one more press and step.
    case QEvent::MouseButtonDblClick:
        if (m_popupMode)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The template bodies are in this source file and the header declares this instantiation extern,
// so another box and value type needs its own line here.
template class tZelvoSpinBox<QSpinBox, int>;

ZelvoSpinBox::ZelvoSpinBox(QWidget* parent) : tZelvoSpinBox<QSpinBox, int>(parent) {}
ZelvoSpinBox::~ZelvoSpinBox() = default;

void ZelvoSpinBox::emitValueChanged(int v) { emit valueChanged(v); }
void ZelvoSpinBox::emitFinalizedValue(int v) { emit finalizedValue(v); }
void ZelvoSpinBox::emitShowPopup() { emit showPopup(); }

// The properties read from and write to the inner box; a box already gone
// reads as empty and takes nothing.
QString ZelvoSpinBox::suffix() const { return spinBox() ? spinBox()->suffix() : QString(); }
void ZelvoSpinBox::setSuffix(const QString& s) { if (spinBox()) spinBox()->setSuffix(s); }
QString ZelvoSpinBox::prefix() const { return spinBox() ? spinBox()->prefix() : QString(); }
void ZelvoSpinBox::setPrefix(const QString& s) { if (spinBox()) spinBox()->setPrefix(s); }
QString ZelvoSpinBox::cleanText() const { return spinBox() ? spinBox()->cleanText() : QString(); }
int ZelvoSpinBox::minimum() const { return spinBox() ? spinBox()->minimum() : 0; }
void ZelvoSpinBox::setMinimum(int v) { if (spinBox()) spinBox()->setMinimum(v); }
int ZelvoSpinBox::maximum() const { return spinBox() ? spinBox()->maximum() : 0; }
void ZelvoSpinBox::setMaximum(int v) { if (spinBox()) spinBox()->setMaximum(v); }
// QSpinBox pulls its value into a new range, and that change takes the same path as a user's: at
// 80, setRange(0, 50) without focus sends valueChanged(50).
void ZelvoSpinBox::setRange(int minimum, int maximum) { if (spinBox()) spinBox()->setRange(minimum, maximum); }
int ZelvoSpinBox::singleStep() const { return spinBox() ? spinBox()->singleStep() : 0; }
void ZelvoSpinBox::setSingleStep(int v) { if (spinBox()) spinBox()->setSingleStep(v); }
int ZelvoSpinBox::displayIntegerBase() const { return spinBox() ? spinBox()->displayIntegerBase() : 10; }
void ZelvoSpinBox::setDisplayIntegerBase(int base) { if (spinBox()) spinBox()->setDisplayIntegerBase(base); }
QAbstractSpinBox::ButtonSymbols ZelvoSpinBox::buttonSymbols() const {
    return spinBox() ? spinBox()->buttonSymbols() : QAbstractSpinBox::UpDownArrows;
}
void ZelvoSpinBox::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols) {
    if (spinBox()) spinBox()->setButtonSymbols(symbols);
}
Qt::Alignment ZelvoSpinBox::alignment() const { return spinBox() ? spinBox()->alignment() : Qt::Alignment(); }
void ZelvoSpinBox::setAlignment(Qt::Alignment a) { if (spinBox()) spinBox()->setAlignment(a); }
