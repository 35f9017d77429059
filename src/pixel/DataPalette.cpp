/*
 * Fills and compares palettes: the three constructors hand their input to assign, which writes the
 * whole table, and equality looks at the used entries alone.
 */
#include "pixel/DataPalette.h"

#include <algorithm>
#include <cstring>

namespace Zelvo {
namespace DataStorage {

DataPalette::DataPalette(std::uint8_t attribute) : m_attribute(attribute) {
    assign(nullptr, 0);
}

DataPalette::DataPalette(const Color* colors, unsigned count, std::uint8_t attribute) : m_attribute(attribute) {
    assign(colors, count);
}

DataPalette::DataPalette(const QVector<Color>& colors, std::uint8_t attribute) : m_attribute(attribute) {
    assign(colors.constData(), static_cast<unsigned>(colors.size()));
}

void DataPalette::assign(const Color* colors, unsigned count) {
    m_count = colors ? std::min(count, kTableSize) : 0;
    if (m_count > 0)
        std::memcpy(m_colors, colors, m_count * sizeof(Color));
    // m_colors has no initial values, so the tail is filled here: given 2 colours, entries 2 to
    // 255 become kUnusedColor; given 300, 256 are kept and no tail remains.
    std::fill(m_colors + m_count, m_colors + kTableSize, kUnusedColor);
}

bool DataPalette::operator==(const DataPalette& other) const {
    return m_count == other.m_count && m_attribute == other.m_attribute &&
           std::equal(m_colors, m_colors + m_count, other.m_colors);
}

} // namespace DataStorage
} // namespace Zelvo
