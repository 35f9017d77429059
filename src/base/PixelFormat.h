#pragma once
// The layout of one interleaved pixel: an ordered list of up to 16 components,
// each naming its channel and the sample type it is stored in, with the byte
// offset of every component. A plain value type of fixed size.

#include "base/ChannelTypes.h"

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {

class PixelFormat {
public:
    // One component: the channel it belongs to (0 for a placeholder that only
    // takes up bytes) and its sample type. Also the record layout of the pair
    // list constructor.
    struct Entry {
        ChannelId id;
        ChannelType type;
    };

    static constexpr int kMaxEntries = 16;
    // Channel ids 0 to 30 can be indexed; id 31 has no slot.
    static constexpr ChannelId kIndexSize = 31;
    // Terminator of the id and pair lists.
    static constexpr ChannelId kEndOfList = 0xFFFFFFFFu;

    // The empty format.
    PixelFormat();
    // One entry per id of the mask in ascending order, all of pixelType. At
    // most the 16 lowest ids are taken; id 31 is ignored.
    PixelFormat(ChannelSet mask, ChannelType pixelType);
    // Entries for a list of ids ended by kEndOfList, all of pixelType. At most
    // the first 16 values are read; a null list gives the empty format.
    PixelFormat(const ChannelId* ids, ChannelType pixelType);
    // Entries for `count` ids of an array (at most the first 16), all of pixelType.
    PixelFormat(const ChannelId* ids, std::size_t count, ChannelType pixelType);
    // Entries from (id, type) records up to one whose id is kEndOfList; at most
    // the first 16 records are read. A null array gives the empty format.
    explicit PixelFormat(const Entry* pairs);

    // Back to the empty format.
    void clear();

    // A copy in which every entry of an id in the mask is a placeholder (id 0);
    // offsets and pixel size stay.
    PixelFormat withoutChannels(ChannelSet mask) const;
    // A copy without placeholder entries, packed again.
    PixelFormat compacted() const;
    // Bit (1 << id) for every entry; placeholders contribute bit 0.
    ChannelSet channelMask() const;

    // Adds an entry at the end; the new entry becomes the indexed one of its id.
    // Ignored when the format is full or the id has no index slot.
    void append(ChannelId id, ChannelType pixelType);
    // Removes the entry that the index names for id; nothing when absent.
    void remove(ChannelId id);

    // Same count, pixel size and (id, type) sequence.
    bool operator==(const PixelFormat& other) const;
    bool operator!=(const PixelFormat& other) const { return !(*this == other); }

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const Entry& entry(int i) const { return m_entries[i]; }
    ChannelId channelId(int i) const { return m_entries[i].id; }
    ChannelType pixelType(int i) const { return m_entries[i].type; }
    std::uint32_t offset(int i) const { return m_offsets[i]; }
    // The entry that stands for a channel id, -1 when the format has none
    // (also for ids without an index slot).
    int indexOf(ChannelId id) const { return id < kIndexSize ? m_index[id] : -1; }
    std::uint32_t pixelSize() const { return m_pixelSize; }
    // The type shared by all entries, 0 when they differ or the format is empty.
    ChannelType commonPixelType() const { return m_commonType; }

private:
    void addEntry(ChannelId id, ChannelType type);
    void rebuild();

    Entry m_entries[kMaxEntries];
    std::uint32_t m_offsets[kMaxEntries];
    std::int8_t m_index[kIndexSize];
    std::int32_t m_count;
    std::uint32_t m_pixelSize;
    ChannelType m_commonType;
};

// Blue, Green, Red, Alpha as u8: the memory order of a 32-bit QImage pixel.
PixelFormat bgraPixelFormat();

} // namespace DataStorage
} // namespace Zelvo
