#include "view/FastViewport.h"

#include "pixel/DataPyramid.h"

#include <algorithm>

namespace Zelvo {
namespace GPU {

FastViewport::FastViewport(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FastViewport"));
}

FastViewport::~FastViewport() = default;

Document::ViewportSnapshot FastViewport::ViewportState() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    Document::ViewportSnapshot snapshot;
    snapshot.zoom = m_zoom;
    snapshot.visible = m_visible;
    return snapshot;
}

double FastViewport::GetImageZoom() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_zoom;
}

void FastViewport::GetVisibleImageRect(DRect& out, const DataStorage::DataPyramid* source, bool clip) const {
    DRect visible;
    QSize base;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        visible = m_visible;
        base = m_baseSize;
    }
    if (clip && !visible.isEmpty()) {
        const QSize size = source ? source->size() : base;
        visible = DRect(std::max(visible.left, 0.0), std::max(visible.top, 0.0),
                        std::min(visible.right, double(size.width())), std::min(visible.bottom, double(size.height())));
    }
    out = visible;
}

DRect FastViewport::GetVisibleImageRect(const DataStorage::DataPyramid* source, bool clip) const {
    DRect out;
    GetVisibleImageRect(out, source, clip);
    return out;
}

void FastViewport::SetImageZoom(double zoom) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoom = zoom;
}

void FastViewport::SetVisibleImageRect(const DRect& rect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = rect;
}

void FastViewport::SetBaseSize(const QSize& size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baseSize = size;
}

bool FastViewport::IsConnected(const DataStorage::DataPyramid* pyramid) const {
    return FindSource(pyramid) != nullptr;
}

void FastViewport::ConnectDataSource(const DataStorage::DataPyramid* pyramid, const DRect& rect, int kind, bool show,
                                     double opacity) {
    ViewportSource* source = findSource(pyramid);
    if (!source) {
        m_sources.push_back(ViewportSource());
        source = &m_sources.back();
        source->pyramid = pyramid;
    }
    source->rect = rect;
    source->kind = kind;
    source->shown = show;
    source->opacity = opacity;
}

void FastViewport::DisconnectDataSource(const DataStorage::DataPyramid* pyramid) {
    m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                                   [pyramid](const ViewportSource& s) { return s.pyramid == pyramid; }),
                    m_sources.end());
}

void FastViewport::ShowDataSource(const DataStorage::DataPyramid* pyramid, bool show, bool) {
    ViewportSource* source = findSource(pyramid);
    if (!source)
        return;
    source->shown = show;
    // One base image at a time: showing one hides the others.
    if (show && source->kind == 0)
        for (ViewportSource& other : m_sources)
            if (&other != source && other.kind == 0)
                other.shown = false;
}

void FastViewport::SetSourceChannels(const DataStorage::DataPyramid* pyramid, DataStorage::ChannelSet channels,
                                     bool) {
    if (ViewportSource* source = findSource(pyramid))
        source->channels = channels;
}

void FastViewport::SetSourceKind(const DataStorage::DataPyramid* pyramid, int kind, bool) {
    if (ViewportSource* source = findSource(pyramid))
        source->kind = kind;
}

const ViewportSource* FastViewport::FindSource(const DataStorage::DataPyramid* pyramid) const {
    for (const ViewportSource& source : m_sources)
        if (source.pyramid == pyramid)
            return &source;
    return nullptr;
}

ViewportSource* FastViewport::findSource(const DataStorage::DataPyramid* pyramid) {
    return const_cast<ViewportSource*>(static_cast<const FastViewport*>(this)->FindSource(pyramid));
}

void FastViewport::SetEffectColor(const QColor& color) {
    m_effectColor = color;
    emit EffectSchemeChanged(3);
}

void FastViewport::SetTransparencyGrid(const TransparencyGrid& grid) {
    m_grid = grid;
    emit EffectSchemeChanged(1);
}

QPoint FastViewport::MapFromGlobal(const QPoint& point) const { return point - m_globalRect.topLeft(); }

QRect FastViewport::GetLocalRect() const { return QRect(QPoint(0, 0), m_globalRect.size()); }

QRectF FastViewport::MapRectFromImage(const DRect& rect) const {
    const double zoom = GetImageZoom();
    const DRect visible = GetVisibleImageRect(nullptr, false);
    return QRectF(QPointF((rect.left - visible.left) * zoom, (rect.top - visible.top) * zoom),
                  QPointF((rect.right - visible.left) * zoom, (rect.bottom - visible.top) * zoom));
}

QPointF FastViewport::MapPointToImage(const QPointF& point) const {
    const double zoom = GetImageZoom();
    const DRect visible = GetVisibleImageRect(nullptr, false);
    return QPointF(point.x() / zoom + visible.left, point.y() / zoom + visible.top);
}

} // namespace GPU
} // namespace Zelvo
