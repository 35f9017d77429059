#pragma once
// A spin box wrapper that tells its owner a value once the user has settled
// on it: while the inner box has keyboard focus, typed and stepped values
// are sent by valueChanged only after eight ticks of a 32 ms timer without a
// further change; finalizedValue follows when editing is finished (Return or
// focus out). Without focus (or without keyboard tracking) a change is sent
// at once. A value is sent only when it differs from the last one sent, so
// the owner always ends up with the value the box shows. A click into the
// box selects its whole text. Values set by code through setValue are never
// sent; they count as the last one sent.
//
// The template holds the behaviour; ZelvoSpinBox is its meta-object class
// for QSpinBox and int.

#include "ui/style/StyleOptions.h"

#include <QPointer>
#include <QSpinBox>
#include <QWidget>

class QTimerEvent;

template <class SpinBox, class Value>
class tZelvoSpinBox : public QWidget, public Zelvo::Style::InnerSpinBoxHolder {
public:
    explicit tZelvoSpinBox(QWidget* parent = nullptr);
    ~tZelvoSpinBox() override;

    // Marks a value that nothing was sent for yet.
    static constexpr Value kNothingSent = Value(-777777);
    static constexpr int kTickMs = 32;
    // Ticks without a change before a delayed value is sent.
    static constexpr int kTicksToSend = 8;

    SpinBox* spinBox() const { return m_spinBox.data(); }
    QAbstractSpinBox* innerSpinBox() const override { return m_spinBox.data(); }

    // Recorded as already sent, then given to the inner box.
    void setValue(Value v);
    Value value() const { return m_spinBox ? m_spinBox->value() : Value(0); }

    // With pop-up mode on, a press on the down arrow asks for a pop-up
    // (showPopup) instead of stepping, and double clicks are swallowed.
    void setPopupMode(bool on) { m_popupMode = on; }
    bool popupMode() const { return m_popupMode; }
    void setKeyboardTracking(bool on) { m_keyboardTracking = on; }
    bool keyboardTracking() const { return m_keyboardTracking; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual void emitValueChanged(Value v) = 0;
    virtual void emitFinalizedValue(Value v) = 0;
    virtual void emitShowPopup() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onInnerValueChanged(Value v);
    void onEditingFinished();
    void stopTimer();
    bool pressIsOnDownArrow(const QPoint& pos) const;

    QPointer<SpinBox> m_spinBox;
    bool m_keyboardTracking = true;
    bool m_focused = false;
    bool m_popupMode = false;
    int m_timerId = 0;
    int m_ticks = 0;
    Value m_lastEmitted = kNothingSent;
    Value m_lastFinalized = kNothingSent;
};

extern template class tZelvoSpinBox<QSpinBox, int>;

class ZelvoSpinBox : public tZelvoSpinBox<QSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue USER true)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit ZelvoSpinBox(QWidget* parent = nullptr);
    ~ZelvoSpinBox() override;

    QString suffix() const;
    void setSuffix(const QString& s);
    QString prefix() const;
    void setPrefix(const QString& s);
    QString cleanText() const;
    int minimum() const;
    void setMinimum(int v);
    int maximum() const;
    void setMaximum(int v);
    void setRange(int minimum, int maximum);
    int singleStep() const;
    void setSingleStep(int v);
    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base);
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const;
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a);

public slots:
    void setValue(int v) { tZelvoSpinBox<QSpinBox, int>::setValue(v); }

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void showPopup();

protected:
    void emitValueChanged(int v) override;
    void emitFinalizedValue(int v) override;
    void emitShowPopup() override;
};
