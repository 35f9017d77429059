#include "view/FastViewport.h"

#include "pixel/DataPyramid.h"

#include <algorithm>

namespace Zelvo {
namespace GPU {

FastViewport::FastViewport(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FastViewport"));
}

FastViewport::~FastViewport() = default;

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

} // namespace GPU
} // namespace Zelvo
