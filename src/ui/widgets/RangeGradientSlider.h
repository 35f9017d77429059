#pragma once
// A horizontal black-to-white track with any number of handles, each holding
// a value from 0 to 1, that never pass each other. In paired mode handles 0
// and 1, 2 and 3, ... form split handles: a joined pair moves as one, and
// with Control held its members are pulled apart by their halves.
//
// During a drag the changes are reported on every eighth tick of a 32 ms
// timer (valueChanged and defferedValueChanged), and once more at the
// release when the value moved after the last report; valueCommit follows a
// drag that left a value elsewhere than it found it.

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace Zelvo {
namespace GUI {

class RangeGradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);

    // Changes of a value this small are dropped.
    static constexpr float kValueEpsilon = 1e-6f;
    static constexpr int kReportTickMs = 32;
    static constexpr int kTicksPerReport = 8;

    // One handle per value, in front-to-back order 0, 1, 2, ...; white with
    // a black outline. No signal.
    void setValues(const std::vector<float>& values);
    void setHandleColors(int index, const QColor& fill, const QColor& outline);
    void setMode(bool paired);
    bool pairedMode() const { return m_paired; }

    int count() const { return int(m_values.size()); }
    float value(int index) const;
    // The handle a press took, -1 while none is pressed.
    int pressedHandle() const { return m_pressed; }

    // The margin on either side of the track and the track's length.
    int margin() const;
    int trackLength() const { return width() - 1 - 2 * margin(); }
    // The widget column of a handle's tip.
    int tipX(int index) const;

    // How many handle images were drawn so far (the cache's misses).
    int imageBuilds() const { return m_imageBuilds; }

    // Moves handle `index` towards `value` by the pair rules; `split` (Control
    // held) moves a member of a joined pair alone.
    void setHandleValue(int index, bool split, float value);

signals:
    void valueChanged(int index, float value);
    void defferedValueChanged();
    void valueCommit();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int handleHeight() const;
    // Whether the margins leave a track to work on.
    bool tooSmall() const;
    int pixelOf(float value) const;
    float valueAt(double x) const;
    // In paired mode: the other member of the pair, -1 for an even last
    // handle; -1 always outside paired mode.
    int partnerOf(int index) const;
    bool joinedWith(int index, int partner) const;
    void dropImage(int index);
    QPixmap buildImage(int index, bool left, bool right, bool pairMark);
    void bringToFront(int index, int second);
    // Emits the deferred report when the last changed handle moved since.
    void reportDeferred();
    void stopReportTimer();

    bool m_paired = false;
    std::vector<float> m_values;
    std::vector<float> m_order;
    std::vector<QColor> m_fills;
    std::vector<QColor> m_outlines;
    std::vector<QPixmap> m_images;

    int m_pressed = -1;
    int m_partner = -1;
    float m_pressValue = 0.0f;
    float m_partnerPressValue = 0.0f;
    int m_grabOffset = 0;
    bool m_linked = false;
    bool m_dragging = false;
    // The release's own change goes out with the final report.
    bool m_releasing = false;

    QBrush m_trackBrush{Qt::transparent};
    QColor m_startColor{Qt::black};
    QColor m_endColor{Qt::white};
    int m_trackLength = -1;

    bool m_deferredReporting = true;
    int m_timerId = 0;
    int m_ticks = 0;
    std::vector<float> m_reported;
    int m_lastChanged = -1;

    int m_imageBuilds = 0;
};

} // namespace GUI
} // namespace Zelvo
