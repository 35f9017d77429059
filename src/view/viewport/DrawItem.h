#pragma once
// What a fast viewport draws is a draw item, run every frame in two phases:
// in the test phase each item brings its textures or geometry up to date and
// adds the viewport rectangles it must repaint; in the paint phase every item
// that meets the frame's region draws itself, possibly limited by a clip
// mask. Items that show a data source add the operations through which the
// viewport orders, shows, hides, moves and restyles them.
//
// Everything runs on the interface thread with the viewport's context
// current during both phases and resource release.

#include "base/Rect.h"
#include "base/RectRegion.h"

#include <QObject>
#include <QPointF>

#include <cstdint>

namespace Zelvo {

using DPoint = QPointF;

namespace GPU {

class ClipperItem;
class FastViewport;

// A rectangle as doubles (left, top, right, bottom).
using DRect = Detail::RectT<double>;

// Draw-item kinds: the stage that combines the item with what lies below and
// its place in the viewport's list.
enum DrawItemKind : int {
    kItemBaseImage = 0,
    kItemChecker = 1,
    kItemOpacity = 2,
    kItemAlphaGrey = 3,
    kItemAlphaMask = 4,
    kItemEffectOutside = 5,
    kItemEffectInside = 6,
    kItemOpacityAlt = 7,
    kItemSelection = 8,
    kItemInverting = 9,
};

class DrawItemGPU {
public:
    DrawItemGPU() = default;
    DrawItemGPU(const DrawItemGPU&) = delete;
    DrawItemGPU& operator=(const DrawItemGPU&) = delete;
    virtual ~DrawItemGPU() = default;

    // Test phase: updates the item for the current view, adds what must be
    // redrawn to region and counts its animated parts in requests; false
    // leaves the item out of this frame.
    virtual bool TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                           bool timerFired, int* requests) = 0;
    virtual bool NeedsPaint(const Detail::RectRegion& frameRegion) = 0;
    virtual void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) = 0;
    virtual bool HoldsGPUResources() = 0;
    virtual void ReleaseGPUResources(FastViewport* viewport) = 0;
    // The clip mask that limits the item's drawing, or null.
    virtual ClipperItem* GetClipper() { return nullptr; }
};

class DrawItemWO : public DrawItemGPU {
public:
    virtual QObject* GetSource() = 0;
    virtual DPoint GetOffset() = 0;
    virtual void SetOffset(const DPoint& offset) = 0;
    virtual int GetKind() = 0;
    virtual void SetKind(int kind) = 0;
    virtual float GetOpacity() = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual std::uint32_t GetChannelMask() = 0;
    virtual void SetChannelMask(std::uint32_t mask) = 0;
    virtual bool IsProfileIndependent() = 0;
    // Every texture must be reloaded.
    virtual void Invalidate(int generation) = 0;
    // The tiles under the source's changed rectangles must be reloaded.
    virtual void Update(int generation) = 0;
};

} // namespace GPU
} // namespace Zelvo
