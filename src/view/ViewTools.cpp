#include "view/ViewTools.h"

#include <QStringList>

#include <cmath>

namespace Zelvo {
namespace DataView {

AbstractTool::~AbstractTool() = default;

GuideTool::GuideTool(int flags) : m_flags(flags) {}
GuideTool::~GuideTool() = default;
void GuideTool::OnGuidelinesChanged(const QString&) {}

MoveTool::MoveTool() = default;
MoveTool::~MoveTool() = default;
ZoomTool::ZoomTool() = default;
ZoomTool::~ZoomTool() = default;

RulersAndGuides::RulersAndGuides(QObject* parent) : QObject(parent) {}
RulersAndGuides::~RulersAndGuides() = default;

void RulersAndGuides::SetLayerBounds(const std::vector<DRect>& rects) {
    m_layerBounds = rects;
    ++m_layerBoundsUpdates;
}

PreviewRectTool::PreviewRectTool(int flags, QObject* parent) : AbstractTool(parent), m_flags(flags) {}
PreviewRectTool::~PreviewRectTool() = default;

void PreviewRectTool::SetEffectRect(const IRect& rect, bool) {
    m_rect = rect;
    ++m_frameBuilds;
}

void PreviewRectTool::SetPreviewImage(const DataStorage::PixelPlane& plane) { m_preview = plane; }

void PreviewRectTool::SetEnabled(bool enable, bool reset) {
    m_enabled = enable;
    if (!enable && reset) {
        m_rect = IRect();
        m_preview = DataStorage::PixelPlane();
        ++m_frameBuilds;
    }
}

void PreviewRectTool::UserMovedRect(const QRect& inclusive) {
    m_rect = IRect(inclusive.left(), inclusive.top(), inclusive.right() + 1, inclusive.bottom() + 1);
    ++m_frameBuilds;
    emit effectRectChanged(inclusive);
}

} // namespace DataView
} // namespace Zelvo
