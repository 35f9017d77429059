#include "view/viewport/VirtualImage.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"

#include "pixel/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GPU {

namespace {

constexpr double kOffsetTolerance = double(1e-6f);

} // namespace

VirtualImage::VirtualImage(FastViewport*, DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                           float opacity)
    : m_source(source), m_offset(offset), m_kind(kind), m_opacity(opacity) {
    if (m_source && m_source->levels() > 0)
        m_mask = m_source->level(0).channelMask(DataStorage::ChannelSet(kShownChannels)).mask();
    ApplyOffsetRule();
}

VirtualImage::~VirtualImage() = default;

QObject* VirtualImage::GetSource() { return m_source; }

void VirtualImage::SetOffset(const DPoint& offset) {
    m_offset = offset;
    ApplyOffsetRule();
}

void VirtualImage::SetKind(int kind) {
    m_kind = kind;
    ApplyOffsetRule();
}

void VirtualImage::ApplyOffsetRule() {
    if (m_kind != kItemBaseImage)
        return;
    if (std::fabs(m_offset.x()) > kOffsetTolerance || std::fabs(m_offset.y()) > kOffsetTolerance) {
        qCCritical(lcDataView, "At base image, offset not allowed\n");
        m_offset = DPoint(0, 0);
    }
}

bool VirtualImage::TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                             bool, int*) {
    m_covered = Detail::RectT<int>();
    m_pending = 0;
    if (!m_visible || !m_source || m_source->levels() == 0 || !viewport)
        return false;
    const DRect visible = viewport->GetVisibleImageRect(m_source, true);
    if (visible.isEmpty())
        return false;
    if (!m_grid.SetSource(m_source, m_mask, viewport->MonitorProfile()))
        return false;

    double zoom = viewport->GetImageZoom();
    const int level = m_source->levelForScale(zoom);
    const double factor = std::ldexp(1.0, level);
    const auto& lv = m_source->level(level);
    const Detail::RectT<int> unclamped(int(std::floor(visible.left / factor)), int(std::floor(visible.top / factor)),
                                       int(std::ceil(visible.right / factor)), int(std::ceil(visible.bottom / factor)));
    const Detail::RectT<int> hull = unclamped.intersected(Detail::RectT<int>(0, 0, lv.width(), lv.height()));
    if (hull.isEmpty())
        return false;

    const DPoint imageScale = viewport->GetImageScale();
    const double scale[2] = {imageScale.x() * factor, imageScale.y() * factor};
    const DPoint origin = viewport->MapPointFromImage(DPoint(0, 0), m_source);
    const DAffineTransform transform =
        DAffineTransform::fromEntries(scale[0], 0, 0, 0, scale[1], 0, origin.x(), origin.y(), 1);

    const cTextureGrid::sTileWindow window = cTextureGrid::WindowOf(hull);

    unsigned minKind = kFilterNearest;
    if (zoom < 1.0) {
        if (m_source->filterWord() == 0)
            minKind = kFilterNearest;
        else
            minKind = kFilterLinear;
    }
    const unsigned magKind =
        (m_source->filterWord() & DataStorage::DataPyramid::kFilterLinearMagnification) ? kFilterLinear : kFilterNearest;
    m_pending = m_grid.UpdateTiles(window, level, scale, transform, minKind, magKind, m_kind != kItemBaseImage);
    if (m_pending != 0)
        viewport->Repaint(1);

    // The covered rectangle: the level rectangle before clamping, mapped.
    DRectF mapped;
    DAffineTransform::MapIRect(transform, unclamped, mapped);
    Detail::RectT<int> covered(int(std::floor(mapped.left)), int(std::floor(mapped.top)), int(std::ceil(mapped.right)),
                               int(std::ceil(mapped.bottom)));
    if (covered.right == covered.left)
        covered.right += 1;
    if (covered.bottom == covered.top)
        covered.bottom += 1;
    m_covered = covered.intersected(paintRect);
    m_grid.CollectUndrawn(region, paintRect);
    return true;
}

bool VirtualImage::NeedsPaint(const Detail::RectRegion& frameRegion) {
    if (!m_visible)
        return false;
    for (const auto& r : frameRegion)
        if (r.intersects(m_covered))
            return true;
    return false;
}

void VirtualImage::Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) {
    if (!viewport || !viewport->Widget() || m_kind < kItemBaseImage || m_kind > kItemInverting)
        return;
    GPUWidget* widget = viewport->Widget();
    ImageStageArgs args;
    switch (m_kind) {
    case kItemBaseImage:
        args.texture = &viewport->GridTexture();
        break;
    case kItemChecker:
        args.texture = &viewport->CheckerTexture();
        args.opacity = m_opacity;
        break;
    case kItemOpacity:
    case kItemOpacityAlt:
        args.opacity = m_opacity;
        args.format = m_grid.HasSource() ? m_grid.GetTextureFormat() : kNoFormat;
        break;
    case kItemEffectOutside:
    case kItemEffectInside:
    case kItemSelection:
        args.texture = &viewport->GridTexture();
        args.effectColor = viewport->GetEffectColor();
        args.inside = m_kind != kItemEffectOutside;
        break;
    default:
        break;
    }
    if (!widget->ImageStageSetup(m_kind, args))
        return;
    const DPoint origin = viewport->MapPointFromImage(DPoint(0, 0), m_source);
    for (auto& node : m_grid.Nodes()) {
        if (!(node.flags & cTextureGrid::kValid) || !node.texture || !node.texture->IsCreated())
            continue;
        const Detail::RectT<int> bounds(node.bounds[0], node.bounds[1], node.bounds[2], node.bounds[3]);
        bool meets = false;
        for (const auto& r : frameRegion)
            if (r.intersects(bounds)) {
                meets = true;
                break;
            }
        if (!meets)
            continue;
        node.flags |= cTextureGrid::kDrawn;
        StageTile tile;
        for (int i = 0; i < 4; ++i) {
            tile.corners[2 * i] = node.corners[i][0];
            tile.corners[2 * i + 1] = node.corners[i][1];
        }
        tile.texture = node.texture.get();
        tile.usedWidth = node.size[0];
        tile.usedHeight = node.size[1];
        tile.anchorX = float(origin.x());
        tile.anchorY = float(origin.y());
        widget->ImageStageTile(m_kind, tile);
    }
    widget->ImageStageEnd(m_kind);
}

} // namespace GPU
} // namespace Zelvo
