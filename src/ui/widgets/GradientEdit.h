#pragma once
// The gradient bar editor: the gradient as a horizontal bar over a
// checkerboard with a round marker per stop along its bottom edge. A click
// on the empty band under the bar adds a stop; inner stops are dragged along
// the bar, and off it to remove them (back on the bar before the release
// restores them); a right click or a double click on a stop opens the stop
// panel in a popup. dataChanged follows every edit, when the gradient
// already holds it.

#include "pixel/Gradient.h"

#include <QPointer>
#include <QWidget>

class QPainter;

namespace Zelvo {
namespace GUI {

class GradientContextUI;
class PopupDialog;

// Paints the gradient's bar into `bar` (the frame goes one pixel outside its
// top left corner): the checkerboard, then one column per pixel in the
// colours of the widget's screen, grey when not enabled.
void paintGradientBar(QPainter& painter, const QWidget* widget, const DataStorage::Gradient& gradient, const QRect& bar,
                      bool enabled);

class GradientEdit : public QWidget {
    Q_OBJECT

public:
    // What lies under a point.
    enum HitCode : int { kHitNothing = 0, kHitBand = 1, kHitFirstStop = 2, kHitLastStop = 3, kHitInnerStop = 4 };

    // Clicks on the band closer than this to either end add nothing; a
    // dragged stop beyond it leaves the bar.
    static constexpr float kEndGuard = 0.01f;

    explicit GradientEdit(QWidget* parent = nullptr);
    ~GradientEdit() override;

    void setGradient(const DataStorage::Gradient& gradient);
    const DataStorage::Gradient& gradient() const { return m_gradient; }

    // The marker radius and the geometry it gives.
    int markerRadius() const;
    QRect barRect() const;
    QPointF markerCentre(float position) const;
    QPoint hitCentre(float position) const;

    int selectedStop() const { return m_selected; }
    int hitCode() const { return m_hitCode; }
    GradientContextUI* stopPanel() const { return m_panel.data(); }
    PopupDialog* stopPopup() const { return m_popup.data(); }

signals:
    void dataChanged();
    void EyedropperEnabled(bool enabled, int index);

public slots:
    void OnContextChanged();
    void StopPopupForm(int result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int hitTest(const QPoint& point);
    void updateCursor();
    float positionAt(int x) const;
    bool popupVisible() const;
    void showStopPopup(int index);

    DataStorage::Gradient m_gradient;
    DataStorage::GradientStop m_heldStop;
    int m_hitCode = kHitNothing;
    bool m_pressed = false;
    int m_selected = 0;
    int m_selectedX = 0;
    int m_grabOffset = 0;
    QPointer<GradientContextUI> m_panel;
    QPointer<PopupDialog> m_popup;
};

} // namespace GUI
} // namespace Zelvo
