#pragma once
// The pixel vocabulary: sample type codes, channel ids, channel sets and the
// text form of a channel set.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Zelvo {
namespace DataStorage {

// Sample type code of a channel. Negative codes are the arithmetic types; a
// positive code N is an opaque element of N bytes that is stored and copied
// but never converted; 0 is invalid.
using ChannelType = std::int32_t;

constexpr ChannelType kTypeU8 = -1;   // unsigned 8-bit, full scale 255
constexpr ChannelType kTypeU16 = -2;  // unsigned 16-bit, full scale 65535
constexpr ChannelType kTypeF32 = -3;  // 32-bit float, 0 to 1
constexpr ChannelType kTypeF64 = -4;  // 64-bit float, 0 to 1 (sample conversions only)
constexpr ChannelType kTypeInvalid = 0;

// Bytes per element: 1 << ~type for negative codes, the code itself for
// positive ones, 0 for 0. Negative codes below -31 have no size and give 0.
constexpr std::int32_t elementSize(ChannelType type) {
    return type >= 0 ? type : (~type < 31 ? (std::int32_t(1) << ~type) : 0);
}

// True for the four arithmetic sample types (-1 to -4).
constexpr bool isArithmeticType(ChannelType type) { return type >= kTypeF64 && type <= kTypeU8; }

// A channel is named by its bit index in a channel set.
using ChannelId = std::uint32_t;

constexpr ChannelId kChannelNone = 0;
constexpr ChannelId kChannelGray = 1;
constexpr ChannelId kChannelRed = 2;
constexpr ChannelId kChannelGreen = 3;
constexpr ChannelId kChannelBlue = 4;
constexpr ChannelId kChannelCyan = 5;
constexpr ChannelId kChannelMagenta = 6;
constexpr ChannelId kChannelYellow = 7;
constexpr ChannelId kChannelBlack = 8;
constexpr ChannelId kChannelL = 9;
constexpr ChannelId kChannelA = 10;
constexpr ChannelId kChannelB = 11;
constexpr ChannelId kChannelIndexed = 12;
constexpr ChannelId kChannelAlpha = 13;
constexpr ChannelId kChannelMask = 14;
constexpr ChannelId kChannelSelection = 15;
constexpr ChannelId kChannelExtra = 16;
constexpr ChannelId kChannelUserType0 = 17;
constexpr ChannelId kChannelUserType7 = 24;
constexpr ChannelId kChannelIdLimit = 32;  // ids are 0 to 31

// The recurring masks.
constexpr std::uint32_t kColorChannelsMask = 8190;       // ids 1 to 12
constexpr std::uint32_t kAuxChannelsMask = 122880;       // ids 13 to 16
constexpr std::uint32_t kStandardChannelsMask = 131070;  // ids 1 to 16

// A set of channel ids as a 32-bit mask: bit i set means id i is in the set.
class ChannelSet {
public:
    // Visits the ids of a set in ascending order; position 32 is the end.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ChannelId;
        using difference_type = std::ptrdiff_t;
        using pointer = const ChannelId*;
        using reference = ChannelId;

        constexpr const_iterator() = default;
        constexpr const_iterator(std::uint32_t mask, std::uint32_t position) : m_mask(mask), m_position(position) {}

        constexpr ChannelId operator*() const { return m_position; }
        const_iterator& operator++() {
            // Drop the bits at and below the current position (2u << 31 wraps to 0).
            const std::uint32_t above = m_position >= 31 ? 0u : m_mask & ~((2u << m_position) - 1u);
            m_position = lowestBit(above);
            return *this;
        }
        const_iterator operator++(int) { const_iterator old = *this; ++*this; return old; }
        constexpr bool operator==(const const_iterator& o) const { return m_position == o.m_position; }
        constexpr bool operator!=(const const_iterator& o) const { return m_position != o.m_position; }

        constexpr std::uint32_t mask() const { return m_mask; }
        constexpr std::uint32_t position() const { return m_position; }

    private:
        std::uint32_t m_mask = 0;
        std::uint32_t m_position = 32;
    };
    using iterator = const_iterator;

    constexpr ChannelSet() = default;
    constexpr ChannelSet(std::uint32_t mask) : m_mask(mask) {}  // NOLINT: masks are written as numbers

    static constexpr ChannelSet of(ChannelId id) { return ChannelSet(id < 32 ? (1u << id) : 0u); }

    constexpr std::uint32_t mask() const { return m_mask; }
    constexpr bool isEmpty() const { return m_mask == 0; }
    constexpr bool contains(ChannelId id) const { return id < 32 && ((m_mask >> id) & 1u) != 0; }
    int count() const { return __builtin_popcount(m_mask); }

    void insert(ChannelId id) { if (id < 32) m_mask |= 1u << id; }
    void remove(ChannelId id) { if (id < 32) m_mask &= ~(1u << id); }

    const_iterator begin() const { return const_iterator(m_mask, lowestBit(m_mask)); }
    const_iterator end() const { return const_iterator(m_mask, 32); }
    // The same iteration as a free-standing operation.
    static const_iterator begin(const ChannelSet& set) { return set.begin(); }

    constexpr ChannelSet operator&(ChannelSet o) const { return ChannelSet(m_mask & o.m_mask); }
    constexpr ChannelSet operator|(ChannelSet o) const { return ChannelSet(m_mask | o.m_mask); }
    constexpr ChannelSet operator~() const { return ChannelSet(~m_mask); }
    ChannelSet& operator&=(ChannelSet o) { m_mask &= o.m_mask; return *this; }
    ChannelSet& operator|=(ChannelSet o) { m_mask |= o.m_mask; return *this; }
    constexpr bool operator==(ChannelSet o) const { return m_mask == o.m_mask; }
    constexpr bool operator!=(ChannelSet o) const { return m_mask != o.m_mask; }

private:
    static std::uint32_t lowestBit(std::uint32_t mask) {
        return mask == 0 ? 32u : static_cast<std::uint32_t>(__builtin_ctz(mask));
    }

    std::uint32_t m_mask = 0;
};

// Number of entries of the channel name table (ids 0 to 24).
constexpr int kChannelNameCount = 25;
// The names of ids 0 to 24, indexed by id.
extern const char* const kChannelNames[kChannelNameCount];
// The name of an id; "(wrong channel id)" above 24.
const char* channelName(ChannelId id);

// The names of the set's ids in ascending order joined by "|"; empty for an empty set.
QString channelSetText(const ChannelSet& set);

} // namespace DataStorage
} // namespace Zelvo
