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

} // namespace DataView
} // namespace Zelvo
