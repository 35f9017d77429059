#pragma once
// The view geometry of a fast viewport: its base image shown at a uniform
// scale, panned so that a chosen image point (the pivot) lies at the
// viewport centre, the pan clamped so that the image does not leave the
// viewport needlessly; the pending view that survives the absence of an
// image or a hidden viewport; fitting; and every mapping between viewport
// and image coordinates.
//
// Viewport coordinates are pixels of the viewport rectangle, (0, 0) at its
// top left, y downwards. A base-image point p is shown at p * scale - pan; a
// source with an offset o shows its own pixel p at base position p + o.
//
// The viewport owns one and relays its signals. Geometry signals and repaint
// requests come only while the base state is 1 (a base image is applied and
// shown); earlier changes are silent.
//
// Threads: everything runs on the interface thread, except that the scene
// graph reads the zoom and the visible rectangle on its own thread: scale,
// pan, viewport size and base size are published to a snapshot under a
// mutex at each change, and Snapshot() may be called from any thread.

#include "app/AffineTransform.h"
#include "base/Rect.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <mutex>

namespace Zelvo {

using DPoint = QPointF;
using ISize = QSize;

namespace GPU {

using DRect = Detail::RectT<double>;

class cViewGeometry : public QObject {
    Q_OBJECT
public:
    // Equality of coordinates and scales, and the widening of a collapsed
    // rectangle side: single-precision constants compared in double.
    static constexpr double kEqual = double(1e-6f);
    static constexpr double kWiden = double(1e-5f);
    static constexpr double kUnsetSide = -666;

    enum BaseState : int { kHidden = -1, kNotApplied = 0, kApplied = 1 };

    // What another thread may read: one consistent state.
    struct sSnapshot {
        DPoint scale{1, 1};
        DPoint pan{0, 0};
        ISize size{0, 0};
        ISize baseSize{0, 0};

        double Zoom() const { return scale.x(); }
        // The viewport through the inverse mapping; with clip a non-empty
        // result is clipped to the base size.
        DRect VisibleImageRect(bool clip) const;
    };

    explicit cViewGeometry(QObject* parent = nullptr);
    ~cViewGeometry() override;

    // Setting the view.
    void SetImagePivot(const DPoint& pivot, bool onlyIfChanged);
    void SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool ladder);
    void FitImage(bool ladder);
    void FitRect(const Detail::RectT<int>& rect, bool ladder);
    void ResetView();
    void SetAlignMode(int mode) { m_alignMode = mode; }
    void SetPendingScale(const DPoint& scale) { m_pendingScale = scale; }
    void SetPendingPivot(const DPoint& pivot);
    void SetPendingPivotScale(const DPoint& pivot, const DPoint& scale);
    void ApplyPendingView();
    bool HasPendingView() const;
    // A new viewport size; true when it changed (the viewport then redraws
    // in full). With a shown base image the pending view is applied again
    // and ViewportSized is emitted.
    bool SetViewportSize(const ISize& size);
    // The base item's full size (0 x 0 without one) and whether the widget
    // and the viewport are shown: re-applies the pending view, scaling it
    // with a base image of another size.
    void UpdateBaseImage(const ISize& baseSize, bool shown);
    // The widget or the viewport was hidden.
    void SetHidden() { m_baseState = kHidden; }

    // Reading the view.
    DPoint GetImageScale() const { return m_scale; }
    double GetImageZoom() const { return m_scale.x(); }
    const DPoint& Pan() const { return m_pan; }
    const DPoint& Pivot() const { return m_pivot; }
    const DPoint& PendingPivot() const { return m_pendingPivot; }
    const DPoint& PendingScale() const { return m_pendingScale; }
    int AlignMode() const { return m_alignMode; }
    int GetBaseState() const { return m_baseState; }
    const ISize& GetSize() const { return m_size; }
    const ISize& GetBaseImageSize() const { return m_base; }
    DPoint GetScaledImageSize() const;
    sSnapshot Snapshot() const;

    // Mappings; offset is the source's offset from the base image.
    DPoint MapPointFromImage(const DPoint& p, const DPoint& offset = DPoint()) const;
    QPoint MapPointToImage(const QPoint& p, const DPoint& offset = DPoint()) const;
    DPoint MapPointToImage(const DPoint& p, const DPoint& offset = DPoint()) const;
    DRect MapRectFromImageExact(const DRect& r, const DPoint& offset = DPoint()) const;
    DRect MapRectFromImage(const DRect& r, const DPoint& offset = DPoint()) const;
    Detail::RectT<int> MapRectFromImage(const Detail::RectT<int>& r, const DPoint& offset = DPoint()) const;
    DRect MapRectToImage(const DRect& r, const DPoint& offset = DPoint()) const;
    // The viewport in the source's pixels; with clip a non-empty result is
    // clipped to the source size.
    DRect GetVisibleImageRect(const ISize& sourceSize, const DPoint& offset, bool clip) const;
    DPoint ScaleToImage(const DPoint& d) const;
    DAffineTransform GetImageTransform(const DPoint& offset = DPoint()) const;

signals:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Zelvo::DPoint pivot);
    void ViewportSized(Zelvo::ISize size);
    // The view changed while shown: the viewport repaints after delay ms.
    void RepaintRequested(int delay);

private:
    void Publish();

    ISize m_size{0, 0};
    ISize m_base{0, 0};
    DPoint m_scale{1, 1};
    DPoint m_pan{0, 0};
    DPoint m_pivot{0, 0};
    DPoint m_lastMovedPivot{-1, -1};
    DPoint m_pendingPivot{0, 0};
    DPoint m_pendingScale{1, 1};
    ISize m_seenBaseSize{int(kUnsetSide), int(kUnsetSide)};
    int m_alignMode = 0;
    int m_baseState = kNotApplied;

    mutable std::mutex m_snapshotLock;
    sSnapshot m_snapshot;
};

} // namespace GPU
} // namespace Zelvo
