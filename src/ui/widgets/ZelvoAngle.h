#pragma once
// An angle in whole degrees, edited with a circular dial and a number box
// side by side. ZelvoAngle is the dial: a line from the centre shows the
// angle; pressing or dragging with the left button points it at the mouse,
// Shift snaps to 5 degrees and Control to 10. ZelvoAngleParam is the row
// "Angle, °" with the dial and a wrapping number box kept in step.
//
// Angles are measured from the direction to the right; with reversed set
// (the default) a screen direction's angle is negated, so 90 points down.
// Values live in minimum..minimum + 360, both ends included.

#include <QFrame>
#include <QPointF>

#include <memory>

namespace Ui {
class ZelvoAngleParamClass;
} // namespace Ui

namespace Zelvo {
namespace GUI {

class ZelvoAngle : public QFrame {
    Q_OBJECT

public:
    explicit ZelvoAngle(QWidget* parent = nullptr);

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    bool isReversed() const { return m_reversed; }
    void setReversed(bool reversed) { m_reversed = reversed; }

    // v brought into minimum..minimum + 360 by whole turns.
    int wrap(int v) const;
    // The angle the dial gives a mouse position with those modifiers.
    int angleAt(const QPointF& pos, Qt::KeyboardModifiers modifiers) const;

    // The frame, the margin around the dial and the dial's centre and radius.
    int margin() const;
    QPointF centre() const;
    double radius() const;

    QSize sizeHint() const override;

signals:
    // The user released the mouse: the final value.
    void valueChanged(int value);
    // The value changed while pointing, or by setValue.
    void shiftChanged(int value);

public slots:
    void setValue(int v);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect innerRect() const;

    int m_value = 0;
    int m_minimum = -180;
    bool m_reversed = true;
};

} // namespace GUI
} // namespace Zelvo

class QSpinBox;

class ZelvoAngleParam : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit ZelvoAngleParam(QWidget* parent = nullptr);
    ~ZelvoAngleParam() override;

    void setReversed(bool reversed);
    QString text() const;
    void setText(const QString& text);

    Zelvo::GUI::ZelvoAngle* dial() const;
    QSpinBox* spinBox() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void valueChanged(int value);

public slots:
    void setValue(int v);
    void my_valueChanged(int v);
    void my_shiftChanged(int v);

private:
    std::unique_ptr<Ui::ZelvoAngleParamClass> m_ui;
};
