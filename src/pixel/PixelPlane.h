#pragma once
// What the library zelvo_pixel (src/pixel) holds: pixel storage: tiles,
// channels (tile readers switch without a lock beside any change of their
// channel: a slot table replaced by assignment, swap or resize is freed once
// no reader names it), planes, copies, transfers, progress, channel regions,
// resampling, the level caches on one level stack, the render context
// (tBufferMgr: named buffers, caches and planes), the gradient model and
// gradient fills of the five kinds (dither reproducible).
//
// The image object passed around the whole system: a size, up to 31 channels
// addressed by channel id (each a DataChannel of its own pixel type), an
// optional palette and an optional colour profile.
//
// Planes share their channel objects: copying a plane copies channel pointers,
// and a plane that is about to change a shared channel first replaces its
// slot with a private channel object (which still shares the tiles; those are
// copied on write tile by tile). A spin lock guards the slots, the channel
// count and the common pixel type; it is held only for slot bookkeeping and
// channel-object creation, never while pixels move between channels.
//
// Channel ids have slots 0 to 30. Accessors given a larger id answer null,
// false or 0; operations that would change such a slot do nothing.
//
// Errors in pixel storage: outside input that a routine cannot serve (a pixel
// type, channel, rectangle, mask or gradient it has no route for, a buffer or
// cache it cannot get) answers false, a null or empty result or no change,
// with one warning or critical line in "lib.ds"; a cancelled progress record
// answers false without a line. The cursor loader logs its missing resource at
// critical level in Qt's default category and gives the arrow cursor. A broken
// contract throws a standard exception of a fixed text, never a C string:
// std::runtime_error("DataChannel with element size = 0") for a channel of
// type 0, std::logic_error("Unexpected ScalingMethod") for a resampling method
// outside 0 to 5; a pyramid asked for a format it cannot hold ends the process
// through qFatal ("Unsupported ChannelId: %d\n" and its sisters). Nothing here
// catches an exception.

#include "cmm/Profile.h"
#include "base/ChannelTypes.h"
#include "pixel/DataChannel.h"
#include "pixel/DataPyramid.h"
#include "pixel/DataPalette.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"
#include "base/RefCounted.h"
#include "base/SpinLock.h"
#include "base/Tagged.h"

#include <QSize>

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

class PixelPlane : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using ptr_t = CountedPtr<PixelPlane>;

    // Number of channel slots (ids 0 to 30).
    static constexpr ChannelId kSlots = 31;
    // Every id that has a slot.
    static constexpr std::uint32_t kAllChannels = 0x7FFFFFFFu;

    // The empty plane: 0 by 0, no channels, common pixel type 0, no palette, no profile.
    PixelPlane();
    // Zero-filled channels of pixelType for every id of the mask. The common
    // pixel type is pixelType also when the mask is empty.
    PixelPlane(ChannelSet mask, ChannelType pixelType, const QSize& size,
               const CMM::cProfile::ptr_t& profile = CMM::cProfile::ptr_t());
    // Zero-filled channels for the format's entries in order, each of the
    // entry's type; placeholders are skipped. An id named twice ends up with
    // the type of its last entry.
    PixelPlane(const PixelFormat& format, const QSize& size,
               const CMM::cProfile::ptr_t& profile = CMM::cProfile::ptr_t());
    // A plane of the channel's size holding a copy of it (sharing its tiles) under id.
    PixelPlane(const DataChannel& channel, ChannelId id);
    // Shares every channel object, the palette and the profile of other; the
    // copy gets its own tag.
    PixelPlane(const PixelPlane& other);
    // Takes other's contents; other is left an empty plane.
    PixelPlane(PixelPlane&& other) noexcept;
    // The level's (or level 0's) channel objects themselves, brought up to date
    // first, with the pyramid's palette and profile. No levels: the empty plane.
    explicit PixelPlane(const DataPyramid::Level& level);
    explicit PixelPlane(const DataPyramid& pyramid);
    // The same for the mask's channels, bringing only area up to date.
    PixelPlane(const DataPyramid::Level& level, ChannelSet mask, const IRect& area);
    ~PixelPlane() override;

    // Contents are exchanged, tags never.
    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(PixelPlane&& other) noexcept;
    PixelPlane& operator=(const DataPyramid::Level& level);
    PixelPlane& operator=(const DataPyramid& pyramid);
    // Exchanges size, grid, channel count, common pixel type, palette, profile
    // and all slots. Both locks are taken in address order, so that a.swap(b)
    // and b.swap(a) on two threads cannot deadlock.
    void swap(PixelPlane& other) noexcept;

    // --- Channel access -----------------------------------------------------

    // The slot's channel object or null. The pointer is not counted; it stays
    // valid while the plane keeps that object.
    DataChannel* channel(ChannelId id) const;
    DataChannel* channel(const IRect& area, ChannelId id) const { return channel(id); }
    // The slot's channel object, first made private to this plane when it is
    // shared (a new object sharing the same tiles). Null when absent.
    DataChannel* channelForWrite(ChannelId id);
    DataChannel* channelForWrite(const IRect& area, ChannelId id) { return channelForWrite(id); }
    // As channelForWrite, but a shared object is replaced by a zero-filled
    // channel of the same size and type: the content is not kept then.
    DataChannel* channelForOverwrite(ChannelId id);

    bool hasChannel(ChannelId id) const;
    // The channel's pixel type, 0 when absent; id 0 answers the common pixel type.
    ChannelType channelType(ChannelId id) const;
    // The filled ids whose bit is in the mask.
    ChannelSet channelMask(ChannelSet mask = ChannelSet(kAllChannels)) const;
    // One entry (id, channel type) per filled id of the mask in ascending
    // order; at most the 16 lowest ids.
    PixelFormat pixelFormat(ChannelSet mask = ChannelSet(kAllChannels)) const;
    // The common pixel type if set, else the type shared by the present colour
    // channels (ids 1 to 12), 0 when they differ or there is none.
    ChannelType colorChannelType() const;

    // --- Channel changes ----------------------------------------------------

    // Converts the slot's channel to type, or creates a zero-filled channel of
    // the plane's size and that type in an empty slot.
    void setChannelType(ChannelId id, ChannelType type);
    // The slot gets a copy of the channel (sharing its tiles), of whatever size.
    // Into an empty plane, the plane takes the channel's size.
    void setChannel(ChannelId id, const DataChannel& channel);
    void removeChannel(ChannelId id);
    // Exchanges slot a of this plane with slot b of other; no channel count or
    // common pixel type changes. Both locks are taken in address order, as in
    // swap.
    void swapChannel(ChannelId a, PixelPlane& other, ChannelId b);

    // --- Plane-wide ---------------------------------------------------------

    void setProfile(const CMM::cProfile::ptr_t& profile);
    // Attaches the palette that gives meaning to an Indexed channel (null: none).
    void setPalette(const DataPalette::ptr_t& palette);
    // Whether the profile's colour space suits the plane's colour channels.
    // True for an empty plane or a null profile.
    bool matchesProfile(const CMM::cProfile::ptr_t& profile) const;
    // Takes the new size. With keepContent every channel keeps the pixels of
    // the common area; without, channels become zero-filled of their types.
    // Channels that already have the new size are kept as they are.
    void resize(const QSize& size, bool keepContent);

    // --- Read access --------------------------------------------------------

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    QSize size() const { return QSize(m_width, m_height); }
    IRect rect() const { return IRect(0, 0, m_width, m_height); }
    // Tiles across and down: (width + 63) / 64 and (height + 63) / 64.
    std::uint32_t tilesPerRow() const { return m_tilesPerRow; }
    std::uint32_t tileRows() const { return m_tileRows; }
    std::uint32_t channelCount() const { return m_channelCount; }
    // The pixel type the channels share, 0 for mixed types. Kept up to date
    // incrementally, so it may read 0 where the channels happen to agree.
    ChannelType commonPixelType() const { return m_commonType; }
    const DataPalette::ptr_t& palette() const { return m_palette; }
    const CMM::cProfile::ptr_t& profile() const { return m_profile; }

private:
    friend class DataPyramid;

    void setGeometry(std::int32_t width, std::int32_t height);
    // Exchanges all contents (not the tag); the caller holds both locks.
    void swapContents(PixelPlane& other) noexcept;
    // Recomputes the common pixel type over the filled slots; under the lock.
    void recomputeCommonTypeLocked();

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_tilesPerRow = 0;
    std::uint32_t m_tileRows = 0;
    std::uint32_t m_channelCount = 0;
    ChannelType m_commonType = kTypeInvalid;
    DataPalette::ptr_t m_palette;
    CMM::cProfile::ptr_t m_profile;
    DataChannel::ptr_t m_channels[kSlots];
    mutable SpinLock m_lock;
};

inline void swap(PixelPlane& a, PixelPlane& b) noexcept { a.swap(b); }

} // namespace DataStorage
} // namespace Zelvo
