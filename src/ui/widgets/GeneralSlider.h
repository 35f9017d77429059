#pragma once
// Sliders whose range is one step per pixel of their track, with the track
// painted by a gradient through colours converted for the screen.
// GeneralSlider reports a settled value through finalizedValue(int): at once
// for values set by code, keyboard or wheel, at the end of a drag for the
// mouse (on every move with tracking on). ColorSliderNew is the same with a
// smaller, scale-dependent handle drawn by the style as a colour slider.
// SliderAndSpinBox joins a one-letter label, a ColorSliderNew and a
// ZelvoSpinBox that edit one integer in a range together.

#include <QBrush>
#include <QColor>
#include <QSlider>
#include <QVector>
#include <QWidget>

class QLabel;
class ZelvoSpinBox;

namespace Zelvo {
namespace GUI {

class GeneralSlider : public QSlider {
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    // Replaces the gradient colours, converted for the screen (opaque).
    void setColors(const QVector<QColor>& colors);
    const QVector<QColor>& colors() const { return m_colors; }
    const QBrush& trackBrush() const { return m_trackBrush; }

    // The extent along the orientation less the handle's half at each end.
    int trackLength() const;
    int handleHalf() const { return m_handleHalf; }
    // Sets the handle's half length and fits the range to the new track.
    void setHandleHalf(int half);

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

    // The value a mouse coordinate along the orientation stands for; the
    // minimum when the track has no length or the range one value.
    int valueAt(const QPointF& pos) const;

    // Rebuilds the track brush from the colours.
    virtual void updateGradient();

signals:
    void finalizedValue(int value);

public slots:
    void OnValueChanged(int value);
    void OnReleasedValue();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    int extent() const;
    void fitRangeToTrack();
    int styleHandleHalf() const;

    bool m_pressed = false;
    bool m_hovered = false;
    QVector<QColor> m_colors;
    int m_handleHalf = 0;
    QBrush m_trackBrush{Qt::transparent};
};

class ColorSliderNew : public GeneralSlider {
    Q_OBJECT

public:
    explicit ColorSliderNew(QWidget* parent = nullptr);

    static constexpr int kHandleHalf = 5;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class SliderAndSpinBox : public QWidget {
    Q_OBJECT

public:
    explicit SliderAndSpinBox(QWidget* parent = nullptr);

    int value() const;
    // Spin box and slider take the value; nothing is emitted.
    void setValue(int v);
    // The range of the spin box and of the mapping; the slider keeps its
    // position until the next show or resize.
    void setRange(int minimum, int maximum);
    void setLabelText(const QString& text);
    void setGradient(const QColor& from, const QColor& to);
    ColorSliderNew* slider() const { return m_slider; }
    ZelvoSpinBox* spinBox() const { return m_spinBox; }

    // The slider position of a value and the value of a position; with
    // fewer than two values or positions every value is at position 0 and
    // every position is the minimum.
    int toPosition(int v) const;
    int toValue(int position) const;

signals:
    void valueChanged(int value);

public slots:
    void OnSliderChanged(int position);
    void OnSpinBoxChanged(int v);

protected:
    bool event(QEvent* event) override;

private:
    void placeSlider();

    int m_minimum = 0;
    int m_count = 100;
    QLabel* m_label = nullptr;
    ColorSliderNew* m_slider = nullptr;
    ZelvoSpinBox* m_spinBox = nullptr;
};

} // namespace GUI
} // namespace Zelvo
