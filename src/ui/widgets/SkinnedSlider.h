#pragma once
// The kit's basic sliders. SkinnedSlider keeps an optional double range
// beside its integer range, so that a row can show integers on the track and
// hand out doubles (0..100 on the track for 0.0..1.0, say). ZelvoSlider adds
// the end of a gesture: calculateNowSignal() when a mouse drag ends and
// 500 ms after the last wheel step, so that owners start expensive work only
// then.

#include <QSlider>
#include <QTimer>

namespace Zelvo {
namespace GUI {

class SkinnedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    // The double range counts as set when its two ends differ.
    bool hasDoubleRange() const { return m_doubleMinimum != m_doubleMaximum; }
    double doubleMinimum() const { return m_doubleMinimum; }
    double doubleMaximum() const { return m_doubleMaximum; }
    void setDoubleRange(double minimum, double maximum);

    // 0.0 without a double range, else toDouble(value()).
    double doubleValue() const;
    // The value itself when the integer range is empty or there is no double
    // range; else the linear map of minimum..maximum onto the double range.
    double toDouble(int v) const;
    // The inverse map rounded half upwards; the double rounded when there is
    // no map. A value beyond int's range (or NaN) gives the nearer bound of
    // the slider's range.
    int toInt(double d) const;

public slots:
    void setValue(int v);
    void setDoubleValue(double d);

signals:
    void valueDoubleChanged(double value);

protected:
    void sliderChange(SliderChange change) override;

private:
    double m_doubleMinimum = 0.0;
    double m_doubleMaximum = 0.0;
};

} // namespace GUI
} // namespace Zelvo

class ZelvoSlider : public Zelvo::GUI::SkinnedSlider {
    Q_OBJECT

public:
    explicit ZelvoSlider(QWidget* parent = nullptr);
    ~ZelvoSlider() override;

    static constexpr int kWheelSettleMs = 500;

    bool isDragging() const { return m_dragging; }

signals:
    void calculateNowSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer m_wheelTimer;
    bool m_dragging = false;
    bool m_trackedBefore = false;
};
