#include "view/viewport/SelectionDI.h"

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/ViewPointMaths.h"

#include "pixel/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GPU {

using IRect = Detail::RectT<int>;

namespace {

int roundAway(double v) {
    return ViewPoints::truncated(std::round(v));
}

} // namespace

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* source, const DPoint& offset)
    : m_source(source), m_offset(offset) {
    if (m_source && m_source->levels() > 0)
        m_mask = m_source->level(0).channelMask(DataStorage::ChannelSet(kShownChannels)).mask();
}

SelectionDI::~SelectionDI() = default;

QObject* SelectionDI::GetSource() {
    return m_source;
}

void SelectionDI::SetVisible(bool visible) {
    if (m_visible && !visible)
        m_outline.MarkDirty();
    m_visible = visible;
}

IRect SelectionDI::RoundedVisiblePart(const DRect& visible, const IRect& level) {
    const IRect part(roundAway(visible.left), roundAway(visible.top), roundAway(visible.right),
                     roundAway(visible.bottom));
    return part.isEmpty() ? part : part.intersected(level);
}

bool SelectionDI::TestPaint(FastViewport* viewport, Detail::RectRegion& region, const IRect& paintRect, bool,
                            int* requests) {
    auto erase = [&] { return m_outline.FlushRepaint(region, paintRect); };
    if (!m_visible || !m_source || m_source->levels() == 0 || !viewport)
        return erase();
    m_pending = true;
    const DRect visible = viewport->GetVisibleImageRect(m_source, true);
    // A traced outline answers true until it is dirty again: no chain still
    // means nothing to draw.
    if (visible.isEmpty() || !m_outline.RebuildFromPyramid(*m_source) || m_outline.Chains().empty())
        return erase();
    const IRect part = RoundedVisiblePart(visible, m_source->level(0).rect());
    if (part.isEmpty())
        return erase();
    const DPoint scale = viewport->GetImageScale();
    const DPoint origin = viewport->MapPointFromImage(DPoint(0, 0), m_source);
    const DAffineTransform transform =
        DAffineTransform::fromEntries(scale.x(), 0, 0, 0, scale.y(), 0, origin.x(), origin.y(), 1);
    m_outline.UpdateGeometry(part, transform);
    if (m_outline.CollectRegion(region, paintRect)) {
        m_pending = false;
        if (requests)
            ++*requests;
    }
    return true;
}

bool SelectionDI::NeedsPaint(const Detail::RectRegion&) {
    return m_visible && !m_pending && m_source && m_source->levels() > 0;
}

void SelectionDI::Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget)
        return;
    const QColor white(255, 255, 255);
    for (cSelectionOutline::sVertexGroup& g : m_outline.Groups()) {
        if (!(g.flags & cSelectionOutline::kHasGeometry))
            continue;
        const IRect bounds(g.x0, g.y0, g.x1, g.y1);
        bool meets = false;
        for (const IRect& r : frameRegion)
            if (r.intersects(bounds)) {
                meets = true;
                break;
            }
        if (!meets)
            continue;
        if (!g.segments.empty())
            widget->DrawStripeLines(g.segments.data(), int(g.segments.size() / 2), false, &viewport->PatternTexture(),
                                    white);
        if (!g.strip.empty())
            widget->DrawStripeLines(g.strip.data(), int(g.strip.size() / 2), true, &viewport->PatternTexture(), white);
        g.flags |= cSelectionOutline::kGroupDrawn;
    }
}

} // namespace GPU
} // namespace Zelvo
