#pragma once
// An overlay drawn over a viewport's images: the viewport holds its
// decorations sorted by their order value and runs each through the draw-item
// interface after all items. This base keeps what the viewport needs (the
// order value, the connected flag, the repaint signal) and draws nothing;
// overlays with shapes derive from it.

#include "view/viewport/DrawItem.h"

#include <QObject>

namespace Zelvo {
namespace GPU {

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT
public:
    explicit Decoration(QObject* parent = nullptr);
    ~Decoration() override;

    // The order value among the viewport's decorations.
    void Init(int order) { m_order = order; }
    int GetOrder() const { return m_order; }
    // Set by the viewport that holds the decoration.
    bool IsConnected() const { return m_connected; }
    void SetConnected(bool connected) { m_connected = connected; }

    // Whether anything of the decoration is shown.
    virtual bool HasVisibleShapes() { return false; }
    // The monitor profile changed: true when images were reloaded.
    virtual bool ReloadImages() { return false; }

    bool TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                   bool timerFired, int* requests) override;
    bool NeedsPaint(const Detail::RectRegion& frameRegion) override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    bool HoldsGPUResources() override { return false; }
    void ReleaseGPUResources(FastViewport*) override {}

signals:
    // Something changed; with full the whole viewport is redrawn.
    void Repaint(bool full);

private:
    int m_order = 0;
    bool m_connected = false;
};

} // namespace GPU
} // namespace Zelvo
