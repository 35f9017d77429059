#include "pixel/PixelPlane.h"

#include "base/PairLock.h"
#include "base/TileGrid.h"

#include <utility>

namespace Zelvo {
namespace DataStorage {

namespace {

bool hasSlot(ChannelId id) { return id < PixelPlane::kSlots; }

} // namespace

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(ChannelSet mask, ChannelType pixelType, const QSize& size, const CMM::cProfile::ptr_t& profile)
    : m_commonType(pixelType), m_profile(profile) {
    setGeometry(size.width(), size.height());
    for (ChannelId id : mask)
        setChannelType(id, pixelType);
}

PixelPlane::PixelPlane(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile)
    : m_profile(profile) {
    setGeometry(size.width(), size.height());
    for (int i = 0; i < format.count(); ++i) {
        if (format.channelId(i) != kChannelNone)
            setChannelType(format.channelId(i), format.pixelType(i));
    }
}

PixelPlane::PixelPlane(const DataChannel& channel, ChannelId id) : m_commonType(channel.type()) {
    setGeometry(channel.width(), channel.height());
    setChannel(id, channel);
}

PixelPlane::PixelPlane(const PixelPlane& other)
    : RefCounted(other),
      Tagged(other),
      m_width(other.m_width),
      m_height(other.m_height),
      m_tilesPerRow(other.m_tilesPerRow),
      m_tileRows(other.m_tileRows),
      m_channelCount(other.m_channelCount),
      m_commonType(other.m_commonType),
      m_palette(other.m_palette),
      m_profile(other.m_profile) {
    SpinLockGuard guard(other.m_lock);
    for (ChannelId id = 0; id < kSlots; ++id)
        m_channels[id] = other.m_channels[id];
}

PixelPlane::PixelPlane(PixelPlane&& other) noexcept : PixelPlane() { swap(other); }

PixelPlane::~PixelPlane() {
    for (ChannelId id = kSlots; id-- > 0;)
        m_channels[id].reset();
    m_profile.reset();
    m_palette.reset();
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other) {
    if (this != &other) {
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane& PixelPlane::operator=(PixelPlane&& other) noexcept {
    swap(other);
    return *this;
}

void PixelPlane::swap(PixelPlane& other) noexcept {
    if (&other == this)
        return;
    PairLock locks(m_lock, other.m_lock);
    swapContents(other);
}

void PixelPlane::swapContents(PixelPlane& other) noexcept {
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_tilesPerRow, other.m_tilesPerRow);
    std::swap(m_tileRows, other.m_tileRows);
    std::swap(m_channelCount, other.m_channelCount);
    std::swap(m_commonType, other.m_commonType);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    for (ChannelId id = 0; id < kSlots; ++id)
        m_channels[id].swap(other.m_channels[id]);
}

void PixelPlane::setGeometry(std::int32_t width, std::int32_t height) {
    m_width = width;
    m_height = height;
    m_tilesPerRow = Kit::tilesFor(width);
    m_tileRows = Kit::tilesFor(height);
}

// ---------------------------------------------------------------------------
// Channel access

DataChannel* PixelPlane::channel(ChannelId id) const {
    if (!hasSlot(id))
        return nullptr;
    SpinLockGuard guard(m_lock);
    return m_channels[id].get();
}

DataChannel* PixelPlane::channelForWrite(ChannelId id) {
    if (!hasSlot(id))
        return nullptr;
    SpinLockGuard guard(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    if (slot && slot->refCount() >= 2) {
        // The old reference is only one of several: dropping it frees nothing.
        DataChannel::ptr_t own(new DataChannel(*slot));
        slot.swap(own);
    }
    return slot.get();
}

DataChannel* PixelPlane::channelForOverwrite(ChannelId id) {
    if (!hasSlot(id))
        return nullptr;
    SpinLockGuard guard(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    if (slot && slot->refCount() >= 2) {
        DataChannel::ptr_t fresh(new DataChannel(slot->width(), slot->height(), slot->type()));
        slot.swap(fresh);
    }
    return slot.get();
}

bool PixelPlane::hasChannel(ChannelId id) const {
    if (!hasSlot(id))
        return false;
    SpinLockGuard guard(m_lock);
    return bool(m_channels[id]);
}

ChannelType PixelPlane::channelType(ChannelId id) const {
    if (id == kChannelNone)
        return m_commonType;
    if (!hasSlot(id))
        return kTypeInvalid;
    SpinLockGuard guard(m_lock);
    return m_channels[id] ? m_channels[id]->type() : kTypeInvalid;
}

ChannelSet PixelPlane::channelMask(ChannelSet mask) const {
    std::uint32_t filled = 0;
    SpinLockGuard guard(m_lock);
    for (ChannelId id = 0; id < kSlots; ++id) {
        if (m_channels[id])
            filled |= 1u << id;
    }
    return ChannelSet(filled & mask.mask());
}

PixelFormat PixelPlane::pixelFormat(ChannelSet mask) const {
    PixelFormat::Entry pairs[kSlots + 1];
    int n = 0;
    {
        SpinLockGuard guard(m_lock);
        for (ChannelId id = 0; id < kSlots; ++id) {
            if (m_channels[id] && mask.contains(id))
                pairs[n++] = PixelFormat::Entry{id, m_channels[id]->type()};
        }
    }
    pairs[n] = PixelFormat::Entry{PixelFormat::kEndOfList, kTypeInvalid};
    return PixelFormat(pairs);
}

ChannelType PixelPlane::colorChannelType() const {
    if (m_commonType != kTypeInvalid)
        return m_commonType;
    ChannelType shared = kTypeInvalid;
    SpinLockGuard guard(m_lock);
    for (ChannelId id = kChannelGray; id <= kChannelIndexed; ++id) {
        if (!m_channels[id])
            continue;
        const ChannelType t = m_channels[id]->type();
        if (shared == kTypeInvalid)
            shared = t;
        else if (shared != t)
            return kTypeInvalid;
    }
    return shared;
}

// ---------------------------------------------------------------------------
// Channel changes

void PixelPlane::setChannelType(ChannelId id, ChannelType type) {
    if (!hasSlot(id))
        return;
    SpinLockGuard guard(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    if (slot && slot->type() == type)
        return;
    // Build the new object first: when that throws, the slot and the count
    // stay as they were.
    DataChannel::ptr_t fresh(slot ? new DataChannel(*slot, type) : new DataChannel(m_width, m_height, type));
    if (!slot)
        ++m_channelCount;
    slot.swap(fresh);
    if (m_channelCount == 1)
        m_commonType = type;
    else if (m_commonType != type)
        m_commonType = kTypeInvalid;
}

void PixelPlane::setChannel(ChannelId id, const DataChannel& channel) {
    if (!hasSlot(id))
        return;
    // Declared before the guard: the previous object is dropped after the
    // lock is released.
    DataChannel::ptr_t copy(new DataChannel(channel));
    SpinLockGuard guard(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    if (!slot)
        ++m_channelCount;
    slot.swap(copy);
    if (m_channelCount == 1) {
        m_commonType = slot->type();
        setGeometry(slot->width(), slot->height());
    } else if (slot->type() != m_commonType) {
        m_commonType = kTypeInvalid;
    }
}

void PixelPlane::removeChannel(ChannelId id) {
    if (!hasSlot(id))
        return;
    DataChannel::ptr_t old;
    SpinLockGuard guard(m_lock);
    if (m_channels[id]) {
        old.swap(m_channels[id]);
        --m_channelCount;
    }
    if (m_channelCount == 0)
        m_commonType = kTypeInvalid;
    else if (m_commonType == kTypeInvalid)
        recomputeCommonTypeLocked();
}

void PixelPlane::recomputeCommonTypeLocked() {
    ChannelType common = kTypeInvalid;
    bool found = false;
    for (ChannelId id = 1; id < kSlots; ++id) {
        if (!m_channels[id])
            continue;
        const ChannelType t = m_channels[id]->type();
        if (!found) {
            common = t;
            found = true;
        } else if (t != common) {
            m_commonType = kTypeInvalid;
            return;
        }
    }
    // Only slot 0 left: its channel's type is the plane's.
    if (!found && m_channels[0])
        common = m_channels[0]->type();
    m_commonType = common;
}

void PixelPlane::swapChannel(ChannelId a, PixelPlane& other, ChannelId b) {
    if (!hasSlot(a) || !hasSlot(b))
        return;
    if (&other == this) {
        if (a == b)
            return;
        SpinLockGuard guard(m_lock);
        m_channels[a].swap(m_channels[b]);
        return;
    }
    PairLock locks(m_lock, other.m_lock);
    m_channels[a].swap(other.m_channels[b]);
}

// ---------------------------------------------------------------------------
// Plane-wide

void PixelPlane::setProfile(const CMM::cProfile::ptr_t& profile) {
    if (m_profile != profile)
        m_profile = profile;
}

void PixelPlane::setPalette(const DataPalette::ptr_t& palette) {
    if (m_palette != palette)
        m_palette = palette;
}

bool PixelPlane::matchesProfile(const CMM::cProfile::ptr_t& profile) const {
    if ((m_width == 0 && m_height == 0) || !profile)
        return true;
    std::uint32_t colours = 0;
    {
        SpinLockGuard guard(m_lock);
        for (ChannelId id = 1; id < kSlots; ++id) {
            if (m_channels[id])
                colours |= 1u << id;
        }
    }
    colours &= kColorChannelsMask;
    std::uint32_t expected;
    switch (colours) {
    case 1u << kChannelGray:
        expected = CMM::kSigGrayData;
        break;
    case (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue):
        expected = CMM::kSigRgbData;
        break;
    case (1u << kChannelCyan) | (1u << kChannelMagenta) | (1u << kChannelYellow) | (1u << kChannelBlack):
        expected = CMM::kSigCmykData;
        break;
    case (1u << kChannelL) | (1u << kChannelA) | (1u << kChannelB):
        expected = CMM::kSigLabData;
        break;
    case 1u << kChannelIndexed:
        expected = CMM::kSigRgbData;
        break;
    default:
        return false;
    }
    return profile->ColorSpace() == expected;
}

void PixelPlane::resize(const QSize& size, bool keepContent) {
    const std::int32_t width = size.width();
    const std::int32_t height = size.height();
    PixelPlane fresh;
    fresh.setGeometry(width, height);
    SpinLockGuard guard(m_lock);
    fresh.m_channelCount = m_channelCount;
    fresh.m_commonType = m_commonType;
    fresh.m_palette = m_palette;
    fresh.m_profile = m_profile;
    for (ChannelId id = 0; id < kSlots; ++id) {
        const DataChannel::ptr_t& ch = m_channels[id];
        if (!ch)
            continue;
        if (ch->width() == width && ch->height() == height) {
            fresh.m_channels[id] = ch;
        } else if (keepContent) {
            DataChannel::ptr_t own(new DataChannel(*ch));
            own->resize(width, height, true);
            fresh.m_channels[id] = own;
        } else {
            fresh.m_channels[id] = new DataChannel(width, height, ch->type());
        }
    }
    swapContents(fresh);
    // fresh now holds the old channel objects; it drops them after the guard
    // has released the lock.
}

} // namespace DataStorage
} // namespace Zelvo
