/*
 * Builds and edits the component list of an interleaved pixel and keeps the derived data in step
 * with it: byte offsets, pixel size, channel index and common type. Constructors collect entries
 * first and derive the layout once at the end. Edits that change existing entries derive it again
 * from the start, while appending extends it in place.
 */
#include "base/PixelFormat.h"

#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {
std::uint32_t componentSize(ChannelType type) {
    return static_cast<std::uint32_t>(elementSize(type));
}
} // namespace

PixelFormat::PixelFormat() {
    clear();
}

PixelFormat::PixelFormat(ChannelSet mask, ChannelType pixelType) {
    clear();
    for (ChannelId id : mask) {
        if (m_count == kMaxEntries)
            break;
        addEntry(id, pixelType);  // id 31 is dropped there
    }
    // addEntry leaves offsets, index and pixel size alone, so the layout must be derived before
    // the object is used.
    rebuild();
}

PixelFormat::PixelFormat(const ChannelId* ids, ChannelType pixelType) {
    clear();
    if (ids) {
        // The bound is tested before the id is read, so a list of 16 ids needs no terminator. An
        // id that addEntry refuses still uses up one of the 16 positions.
        for (int i = 0; i < kMaxEntries && ids[i] != kEndOfList; ++i)
            addEntry(ids[i], pixelType);
    }
    rebuild();
}

PixelFormat::PixelFormat(const ChannelId* ids, std::size_t count, ChannelType pixelType) {
    clear();
    if (ids) {
        const std::size_t n = count < std::size_t(kMaxEntries) ? count : std::size_t(kMaxEntries);
        for (std::size_t i = 0; i < n; ++i)
            addEntry(ids[i], pixelType);
    }
    rebuild();
}

PixelFormat::PixelFormat(const Entry* pairs) {
    clear();
    if (pairs) {
        for (int i = 0; i < kMaxEntries && pairs[i].id != kEndOfList; ++i)
            addEntry(pairs[i].id, pairs[i].type);
    }
    rebuild();
}

void PixelFormat::clear() {
    std::memset(m_entries, 0, sizeof(m_entries));
    std::memset(m_offsets, 0, sizeof(m_offsets));
    // Filling with -1 sets every byte to 0xFF, which reads as -1 in each int8 slot, meaning
    // absent.
    std::memset(m_index, -1, sizeof(m_index));
    m_count = 0;
    m_pixelSize = 0;
    m_commonType = kTypeInvalid;
}

// Stores an entry without touching the layout. An id without an index slot
// (31 and above) would be addressed past the index, so it is left out.
void PixelFormat::addEntry(ChannelId id, ChannelType type) {
    if (id >= kIndexSize || m_count >= kMaxEntries)
        return;
    m_entries[m_count].id = id;
    m_entries[m_count].type = type;
    ++m_count;
}

// Derives everything from the entries in one pass. Components are packed without alignment
// padding: sizes 1, 1 and 2 give offsets 0, 1 and 2 and a pixel size of 4. When an id occurs
// twice, the first entry is indexed here.
void PixelFormat::rebuild() {
    std::memset(m_index, -1, sizeof(m_index));
    m_pixelSize = 0;
    m_commonType = m_count > 0 ? m_entries[0].type : kTypeInvalid;
    for (int i = 0; i < m_count; ++i) {
        const Entry& e = m_entries[i];
        m_offsets[i] = m_pixelSize;
        if (m_index[e.id] == -1)
            m_index[e.id] = static_cast<std::int8_t>(i);
        // Once types differ, the common type stays invalid, since nothing later in the loop sets
        // it back.
        if (m_commonType != e.type)
            m_commonType = kTypeInvalid;
        m_pixelSize += componentSize(e.type);
    }
}

PixelFormat PixelFormat::withoutChannels(ChannelSet mask) const {
    PixelFormat result(*this);
    for (int i = 0; i < result.m_count; ++i) {
        // Only the id changes. The type stays, so the placeholder still takes up its bytes and the
        // following components keep their offsets.
        if (mask.contains(result.m_entries[i].id))
            result.m_entries[i].id = kChannelNone;
    }
    result.rebuild();
    return result;
}

PixelFormat PixelFormat::compacted() const {
    PixelFormat result;
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].id != kChannelNone)
            result.addEntry(m_entries[i].id, m_entries[i].type);
    }
    result.rebuild();
    return result;
}

ChannelSet PixelFormat::channelMask() const {
    std::uint32_t mask = 0;
    // Stored ids are at most 30, because addEntry and append refuse higher ones, so the shift
    // stays within 32 bits.
    for (int i = 0; i < m_count; ++i)
        mask |= 1u << m_entries[i].id;
    return ChannelSet(mask);
}

void PixelFormat::append(ChannelId id, ChannelType pixelType) {
    if (m_count >= kMaxEntries || id >= kIndexSize)
        return;
    const bool wasEmpty = m_count == 0;
    m_entries[m_count].id = id;
    m_entries[m_count].type = pixelType;
    // The old pixel size is where the new component starts, so it must be read before it grows.
    m_offsets[m_count] = m_pixelSize;
    m_pixelSize += componentSize(pixelType);
    if (id != kChannelNone) {
        m_index[id] = static_cast<std::int8_t>(m_count);
        if (wasEmpty)
            m_commonType = pixelType;
        else if (m_commonType != pixelType)
            m_commonType = kTypeInvalid;
    }
    ++m_count;
}

void PixelFormat::remove(ChannelId id) {
    const int i = indexOf(id);
    if (i < 0)
        return;
    // Closes the gap, keeping the order. Removing green from an 8-bit blue, green, red, alpha
    // format moves red from offset 2 to 1 and shrinks the pixel from 4 bytes to 3.
    for (int j = i; j + 1 < m_count; ++j)
        m_entries[j] = m_entries[j + 1];
    --m_count;
    m_entries[m_count] = Entry{0, 0};
    m_offsets[m_count] = 0;
    rebuild();
}

// Order counts: the same channels in another sequence compare unequal. Offsets need no comparison,
// as they follow from the sequence of types.
bool PixelFormat::operator==(const PixelFormat& other) const {
    if (m_count != other.m_count || m_pixelSize != other.m_pixelSize)
        return false;
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].id != other.m_entries[i].id || m_entries[i].type != other.m_entries[i].type)
            return false;
    }
    return true;
}

PixelFormat bgraPixelFormat() {
    static const ChannelId ids[] = {kChannelBlue, kChannelGreen, kChannelRed, kChannelAlpha};
    // The size_t argument selects the counted constructor, which this array needs because it has
    // no terminator.
    return PixelFormat(ids, std::size_t(4), kTypeU8);
}

} // namespace DataStorage
} // namespace Zelvo
