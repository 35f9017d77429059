/*
 * Keeps a mapped rectangle and a list of mask items up to date on demand. The setters only raise
 * flag bits; GetMappedRect and GetClipRect do the pending work and clear the bits. GetClipRect is
 * also what prepares the items, so it has to run before PaintMask once items have been added.
 */
#include "view/viewport/ClipperItem.h"

#include <cmath>

namespace Zelvo {
namespace GPU {

namespace {

// Rounds down to a multiple of 8 (towards minus infinity).
int grainDown(double v) { return static_cast<int>(std::floor(v / 8.0)) * 8; }

} // namespace

ClipperItem::ClipperItem() : QObject(nullptr) {}

ClipperItem::~ClipperItem() { m_items.clear(); }

void ClipperItem::SetRect(const DRect& rect) {
    m_rect = rect;
    m_flags |= kMappedStale;
}

void ClipperItem::SetTransform(const DAffineTransform& transform) {
    m_transform = transform;
    m_flags |= kMappedStale;
}

void ClipperItem::AddMaskItem(std::unique_ptr<ClipMaskItem> item) {
    m_items.push_back(std::move(item));
    m_flags |= kPrepareItems;
}

DRect ClipperItem::GetMappedRect() {
    if (m_flags & kMappedStale) {
        m_flags &= ~static_cast<std::uint32_t>(kMappedStale);
        if (m_rect.isEmpty()) {
            m_mappedRect = DRect();
        } else {
            DRectF out;
            DAffineTransform::MapRect(m_transform, m_rect, out);
            m_mappedRect = out;
        }
    }
    return m_mappedRect;
}

void ClipperItem::GetClipRect(Detail::RectT<int>& clip, const Detail::RectT<int>& paintRect) {
    // An empty rectangle adds nothing and leaves the items' prepare flag set for a later call.
    if (m_rect.isEmpty())
        return;
    const DRect mapped = GetMappedRect();
    if (mapped.isEmpty())
        return;
    if (m_flags & kPrepareItems) {
        m_flags &= ~static_cast<std::uint32_t>(kPrepareItems);
        for (auto& item : m_items)
            item->Prepare();
    }
    Detail::RectT<int> contribution = paintRect;
    if (m_flags & kInside) {
        // The result reaches at least one pixel past the mapped rectangle on each side: 10 to 30
        // becomes 8 to 32, and 8 to 32 becomes 0 to 40.
        contribution = Detail::RectT<int>(grainDown(std::floor(mapped.left) - 1), grainDown(std::floor(mapped.top) - 1),
                                          grainDown(std::ceil(mapped.right)) + 8,
                                          grainDown(std::ceil(mapped.bottom)) + 8);
    }
    if (clip.isEmpty())
        clip = contribution;
    else if (!contribution.isEmpty())
        clip = clip.united(contribution);
}

void ClipperItem::PaintMask(FastViewport* viewport, const Detail::RectRegion& region) {
    (void)region;
    for (auto& item : m_items)
        item->Paint(viewport);
}

} // namespace GPU
} // namespace Zelvo
