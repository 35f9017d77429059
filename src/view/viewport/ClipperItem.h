#pragma once
// The base of clip masks: a rectangle with a transform and mask items, which
// the viewport draws into its mask buffer before the items that use it.

#include "view/viewport/DrawItem.h"

#include "app/AffineTransform.h"

#include <QObject>

#include <memory>
#include <vector>

namespace Zelvo {
namespace GPU {

// Something drawn into a clip mask.
class ClipMaskItem {
public:
    virtual ~ClipMaskItem() = default;
    virtual void Prepare() = 0;
    virtual void Paint(FastViewport* viewport) = 0;
};

class ClipperItem : public QObject {
    Q_OBJECT
public:
    enum Flag : std::uint32_t {
        kInside = 1u << 0,        // items drawn only where the mask was drawn
        kMappedStale = 1u << 2,   // the mapped rectangle must be recomputed
        kPrepareItems = 1u << 3,  // the mask items must be prepared
        kCombine = 1u << 10,      // added to a preceding combining mask
    };

    ClipperItem();
    ~ClipperItem() override;

    // The rectangle mapped through the transform (recomputed when stale).
    DRect GetMappedRect();
    // Adds the mask's contribution to clip: for an inside mask its mapped
    // rectangle on an 8-pixel grain, otherwise the paint rectangle.
    virtual void GetClipRect(Detail::RectT<int>& clip, const Detail::RectT<int>& paintRect);
    // Every mask item paints itself, in order.
    virtual void PaintMask(FastViewport* viewport, const Detail::RectRegion& region);

    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    const DRect& Rect() const { return m_rect; }
    void SetRect(const DRect& rect);
    const DAffineTransform& Transform() const { return m_transform; }
    void SetTransform(const DAffineTransform& transform);
    void AddMaskItem(std::unique_ptr<ClipMaskItem> item);

signals:
    void Invalidate();

private:
    std::uint32_t m_flags = kMappedStale | kPrepareItems;
    DRect m_rect;
    DRect m_mappedRect;
    DAffineTransform m_transform;
    std::vector<std::unique_ptr<ClipMaskItem>> m_items;
};

} // namespace GPU
} // namespace Zelvo
