#pragma once
// The colour table that gives meaning to an Indexed channel (id 12).

#include "base/RefCounted.h"

#include <QVector>

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// A counted palette of up to 256 ARGB colours (stored as B, G, R, A bytes in
// memory). The table always has 256 entries, so any 8-bit index reads a
// colour; the entries past the used count are opaque black.
class DataPalette : public SharedObject {
public:
    using ptr_t = CountedPtr<DataPalette>;
    // 0xAARRGGBB, the same value as a QRgb.
    using Color = std::uint32_t;

    static constexpr unsigned kTableSize = 256;
    static constexpr Color kUnusedColor = 0xFF000000u;  // opaque black

    // No colours in use.
    explicit DataPalette(std::uint8_t attribute = 0);
    // The first `count` colours of the array (at most 256); a null array gives
    // a palette without colours.
    DataPalette(const Color* colors, unsigned count, std::uint8_t attribute = 0);
    // The colours of a colour table such as QImage::colorTable() (at most 256).
    explicit DataPalette(const QVector<Color>& colors, std::uint8_t attribute = 0);

    // Number of colours in use (0 to 256).
    unsigned count() const { return m_count; }
    std::uint8_t attribute() const { return m_attribute; }
    // The colour of an index; every 8-bit index is inside the table.
    Color color(std::uint8_t index) const { return m_colors[index]; }
    // The whole table of 256 entries in index order.
    const Color* colors() const { return m_colors; }

    // Equal count, attribute and first `count` colours.
    bool operator==(const DataPalette& other) const;
    bool operator!=(const DataPalette& other) const { return !(*this == other); }

private:
    void assign(const Color* colors, unsigned count);

    std::uint32_t m_count = 0;
    std::uint8_t m_attribute = 0;
    Color m_colors[kTableSize];
};

} // namespace DataStorage
} // namespace Zelvo
