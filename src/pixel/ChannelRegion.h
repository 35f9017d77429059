#pragma once
// Areas per channel group: one rectangle list shared by all colour channels
// (ids 1 to 12) and one list each for Alpha, Mask, Selection and Extra (ids 13
// to 16), with a channel mask naming the channels the region speaks of.
//
// The mask and the lists are kept separately; they are brought in line only
// where an operation says so.

#include "base/ChannelTypes.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

class ChannelRegion {
public:
    using RectRegion = Detail::RectRegion;

    // Groups: 0 the colour channels, 1 to 4 the ids 13 to 16.
    static constexpr int kGroups = 5;

    ChannelRegion() = default;

    ChannelSet mask() const { return m_mask; }
    void setMask(ChannelSet mask) { m_mask = mask; }

    // The list of a group (0 colour, 1 to 4 ids 13 to 16).
    const RectRegion& group(int index) const { return m_lists[index]; }
    RectRegion& group(int index) { return m_lists[index]; }
    // The list that holds a channel id: the colour list for ids 1 to 12, the
    // own list for 13 to 16; null for any other id.
    const RectRegion* rectsOf(ChannelId id) const;
    RectRegion* rectsOf(ChannelId id);
    const RectRegion& colorRects() const { return m_lists[0]; }

    // True when all five lists are empty (the mask is not consulted).
    bool isEmpty() const;

    // With a non-empty rect: the mask becomes mask, and every group the mask
    // names holds rect alone. With an empty rect: clear(mask).
    void set(ChannelSet mask, const IRect& rect);
    // Empties the groups both named by mask and present in the mask field, and
    // takes their bits out of the mask field.
    void clear(ChannelSet mask);
    // Adds rect to every group the mask names; the mask field takes all bits
    // of mask. True when a list changed.
    bool add(ChannelSet mask, const IRect& rect);
    bool add(ChannelSet mask, const RectRegion& region);
    // Merges every non-empty list of other into the same group, whatever the
    // masks say; the masks are united. True when a list changed.
    bool unite(const ChannelRegion& other);
    // Clips the groups to rect; groups left empty leave the mask. An empty rect
    // clears everything.
    void intersect(const IRect& rect);
    // Widens every non-empty list onto a grain (see RectRegion::coarsen).
    void coarsen(int grain, bool clip);
    // Removes rect from every group the mask names; a list left empty takes
    // its bits out of the mask. True when something was removed.
    bool subtract(ChannelSet mask, const IRect& rect);
    // Removes other's lists from the same groups; a group left empty leaves
    // the mask. True when something was removed.
    bool subtract(const ChannelRegion& other);

    void swap(ChannelRegion& other) noexcept;

    bool operator==(const ChannelRegion& o) const;
    bool operator!=(const ChannelRegion& o) const { return !(*this == o); }

private:
    // The bits a group stands for in the mask: 8190 for the colour group, the
    // id's own bit for the others.
    static std::uint32_t groupBits(int index);
    // Whether mask names the group.
    static bool names(ChannelSet mask, int index) { return (mask.mask() & groupBits(index)) != 0; }

    ChannelSet m_mask;
    RectRegion m_lists[kGroups];
};

inline void swap(ChannelRegion& a, ChannelRegion& b) noexcept { a.swap(b); }

} // namespace DataStorage
} // namespace Zelvo
