#include "base/TileGrid.h"

namespace Zelvo {
namespace DataStorage {
namespace Kit {

namespace {
struct Rect64 {
    std::int64_t left, top, right, bottom;
    bool isEmpty() const { return right <= left || bottom <= top; }
    void clipTo(const IRect& r) {
        left = std::max<std::int64_t>(left, r.left);
        top = std::max<std::int64_t>(top, r.top);
        right = std::min<std::int64_t>(right, r.right);
        bottom = std::min<std::int64_t>(bottom, r.bottom);
    }
};
} // namespace

ShiftedCopy clipShiftedCopy(const IRect& srcRect, const IRect& srcBounds, const IPoint& dstPos,
                            const IRect& dstBounds) {
    ShiftedCopy out;
    if (srcRect.isEmpty())
        return out;
    const std::int64_t dx = std::int64_t(dstPos.x) - srcRect.left;
    const std::int64_t dy = std::int64_t(dstPos.y) - srcRect.top;
    Rect64 s{srcRect.left, srcRect.top, srcRect.right, srcRect.bottom};
    s.clipTo(srcBounds);
    if (s.isEmpty())
        return out;
    // Into destination coordinates, clipped there, and back.
    Rect64 d{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy};
    d.clipTo(dstBounds);
    if (d.isEmpty())
        return out;
    // Both ends now lie in int-sized channels, so every value fits an int.
    out.src = IRect(int(d.left - dx), int(d.top - dy), int(d.right - dx), int(d.bottom - dy));
    out.shift = IPoint(int(dx), int(dy));
    return out;
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
