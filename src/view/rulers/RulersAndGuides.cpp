#include "view/rulers/RulersAndGuides.h"

#include "gui/style/UIScale.h"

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

RulersAndGuides::RulersAndGuides(ImageWindow* window) : m_window(window) {}
RulersAndGuides::~RulersAndGuides() = default;

void RulersAndGuides::SetGuidelines(const std::vector<Guideline>& guidelines) {
    if (&guidelines != &m_guidelines)
        m_guidelines = guidelines;
}

void RulersAndGuides::SetLayerBounds(const std::vector<DRect>& rects) {
    m_layerBounds = rects;
    ++m_layerBoundsUpdates;
}

int RulersAndGuides::RulerThickness() const { return static_cast<int>(13.0 * Style::uiScale()); }

void RulersAndGuides::Layout(IRect&) {}

void RulersAndGuides::Refresh(bool, bool, bool, bool) { ++m_refreshes; }

void RulersAndGuides::OnSplitModeChanged() { Refresh(true, true, true, true); }

bool RulersAndGuides::HasSnapTarget(unsigned, GPU::FastViewport*) const { return false; }

DPoint RulersAndGuides::SnapPoint(const DPoint&, int* snapped, unsigned) {
    if (snapped) {
        snapped[0] = 0;
        snapped[1] = 0;
    }
    return DPoint(0.0, 0.0);
}

} // namespace DataView
} // namespace Zelvo
