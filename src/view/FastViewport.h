#pragma once
// The image viewport: the zoom at which the image is shown and the part of it
// that is visible, answered to the scene graph through its ViewportQuery.
//
// This viewport keeps both as plain values set by its owner (the tests set
// them directly); the OpenGL viewport takes its place behind the same class
// and answers them from its view geometry. The scene graph reads them on its
// work thread while the interface thread changes them, so the values sit
// under a mutex.
//
// The sources it draws (pyramids with their draw kind, shown state, channels
// and opacity), the effect colour and the transparency grid are recorded as
// given, on the interface thread only; the mapping between the viewport and
// the image is the plain scale of the zoom from the visible rect's corner.

#include "pixel/base/ChannelTypes.h"
#include "pixel/base/Rect.h"
#include "scenegraph/ViewportQuery.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <mutex>
#include <vector>

namespace Zelvo {
namespace DataStorage {
class DataPyramid;
}

namespace GPU {

// A rectangle in image pixels as doubles (left, top, right, bottom).
using DRect = Detail::RectT<double>;

// The checkerboard drawn under transparent pixels: two colours and the side
// of a square.
struct TransparencyGrid {
    QColor first{Qt::white};
    QColor second{Qt::lightGray};
    int size = 8;
    bool operator==(const TransparencyGrid& o) const {
        return first == o.first && second == o.second && size == o.size;
    }
    bool operator!=(const TransparencyGrid& o) const { return !(*this == o); }
};

// One drawn source as the viewport keeps it.
struct ViewportSource {
    const DataStorage::DataPyramid* pyramid = nullptr;
    DRect rect;
    int kind = 0;  // 0 colour image, 3 alpha, 5 mask, 6 selection channel, 8 selection outline
    bool shown = false;
    DataStorage::ChannelSet channels;
    double opacity = 1.0;
};

class FastViewport : public QObject, public Document::ViewportQuery {
    Q_OBJECT

public:
    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

    // The zoom and the visible rect (unclipped) as one state.
    Document::ViewportSnapshot ViewportState() const override;

    // The current image scale (1: one image pixel per viewport pixel).
    double GetImageZoom() const;
    // The part of the image shown, in image pixels. With clip, a non-empty
    // rect is clipped to the source's level 0 size (the base image's size
    // when source is null); an empty one is answered unclipped.
    void GetVisibleImageRect(DRect& out, const DataStorage::DataPyramid* source, bool clip) const;
    DRect GetVisibleImageRect(const DataStorage::DataPyramid* source, bool clip) const;

    void SetImageZoom(double zoom);
    void SetVisibleImageRect(const DRect& rect);
    // The size of the base image, the clip of a visible rect asked for
    // without a source.
    void SetBaseSize(const QSize& size);

    // --- drawn sources
    bool IsConnected(const DataStorage::DataPyramid* pyramid) const;
    void ConnectDataSource(const DataStorage::DataPyramid* pyramid, const DRect& rect, int kind, bool show,
                           double opacity);
    void DisconnectDataSource(const DataStorage::DataPyramid* pyramid);
    // At most one base image (kind 0) is shown: showing one hides the others.
    void ShowDataSource(const DataStorage::DataPyramid* pyramid, bool show, bool repaint);
    void SetSourceChannels(const DataStorage::DataPyramid* pyramid, DataStorage::ChannelSet channels, bool repaint);
    void SetSourceKind(const DataStorage::DataPyramid* pyramid, int kind, bool repaint);
    // The record of a connected source; null when it is not connected.
    const ViewportSource* FindSource(const DataStorage::DataPyramid* pyramid) const;
    const std::vector<ViewportSource>& sources() const { return m_sources; }

    // --- background settings
    void SetEffectColor(const QColor& color);
    const QColor& GetEffectColor() const { return m_effectColor; }
    void SetTransparencyGrid(const TransparencyGrid& grid);
    const TransparencyGrid& GetTransparencyGrid() const { return m_grid; }
    // The colour around the image, as last set by the image window.
    void SetBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    const QColor& GetBackgroundColor() const { return m_backgroundColor; }

    // --- geometry: the viewport's rectangle on screen (global coordinates)
    void SetGlobalRect(const QRect& rect) { m_globalRect = rect; }
    QPoint MapFromGlobal(const QPoint& point) const;
    QRect GetLocalRect() const;
    // Image rect to viewport coordinates and a viewport point to the image.
    QRectF MapRectFromImage(const DRect& rect) const;
    QPointF MapPointToImage(const QPointF& point) const;

signals:
    // A setting changed: 1 transparency grid, 3 effect colour.
    void EffectSchemeChanged(int which);

private:
    ViewportSource* findSource(const DataStorage::DataPyramid* pyramid);

    mutable std::mutex m_mutex;
    double m_zoom = 1.0;
    DRect m_visible;
    QSize m_baseSize{0, 0};
    std::vector<ViewportSource> m_sources;
    QColor m_effectColor{Qt::gray};
    TransparencyGrid m_grid;
    QColor m_backgroundColor;
    QRect m_globalRect;
};

} // namespace GPU
} // namespace Zelvo
