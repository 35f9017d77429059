#include "view/ViewTools.h"

#include <QStringList>

#include <cmath>

namespace Zelvo {
namespace DataView {

QString Guideline::toString() const { return QStringLiteral("%1:%2:%3").arg(x).arg(y).arg(angle); }

bool Guideline::fromString(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    double values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    double a = std::fmod(values[2], 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a < -180.0)
        a += 360.0;
    x = values[0];
    y = values[1];
    angle = a;
    return true;
}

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
