#pragma once
// The colour-format word: a 32-bit code of an interleaved colour buffer's layout.

#include <cstdint>

namespace Zelvo {
namespace CMM {

class cColorFormat {
public:
    // Sample types of bits 0 to 2.
    enum SampleType : std::uint32_t { Float = 0, UInt8 = 1, UInt16 = 2 };
    // Colour models of bits 16 to 20; 15 to 24 are the six- to fifteen-colour
    // spaces, 0 is not stated.
    enum Model : std::uint32_t {
        ModelNone = 0,
        ModelXYZ = 3,
        ModelLab = 4,
        ModelGray = 5,
        ModelRGB = 6,
        ModelCMY = 7,
        ModelCMYK = 8,
        ModelYCbr = 9,
        ModelLuv = 10,
        ModelLuvK = 11,
        ModelHSV = 12,
        ModelHLS = 13,
        ModelYxy = 14,
        ModelMCH6 = 15,
        ModelMCHF = 24,
    };

    static constexpr std::uint32_t kReversedBit = 1u << 10;
    static constexpr std::uint32_t kExtraFirstBit = 1u << 11;
    static constexpr std::uint32_t kReservedBit = 1u << 12;
    static constexpr std::uint32_t kFlavorBit = 1u << 13;

    constexpr cColorFormat() = default;
    constexpr explicit cColorFormat(std::uint32_t word) : m_word(word) {}

    // Assembles a word from its fields.
    static constexpr std::uint32_t make(std::uint32_t model, std::uint32_t colorChannels, std::uint32_t extraChannels,
                                        std::uint32_t sampleType, bool reversed = false, bool extraFirst = false) {
        return ((model & 31u) << 16) | ((colorChannels & 15u) << 3) | ((extraChannels & 7u) << 7) | (sampleType & 7u) |
               (reversed ? kReversedBit : 0u) | (extraFirst ? kExtraFirstBit : 0u);
    }

    constexpr std::uint32_t word() const { return m_word; }
    constexpr std::uint32_t sampleType() const { return m_word & 7u; }
    constexpr std::uint32_t colorChannels() const { return (m_word >> 3) & 15u; }
    constexpr std::uint32_t extraChannels() const { return (m_word >> 7) & 7u; }
    constexpr bool reversed() const { return (m_word & kReversedBit) != 0; }
    constexpr bool extraFirst() const { return (m_word & kExtraFirstBit) != 0; }
    constexpr bool flavor() const { return (m_word & kFlavorBit) != 0; }
    constexpr std::uint32_t colorModel() const { return (m_word >> 16) & 31u; }
    // Samples stored per pixel.
    constexpr std::uint32_t sampleCount() const { return colorChannels() + extraChannels(); }

private:
    std::uint32_t m_word = 0;
};

// The colour model number of an ICC colour-space signature (0 for any other).
std::uint32_t colorModelOfSpace(std::uint32_t signature);
// The channel count of a colour space (3 for any other).
std::uint32_t channelsOfSpace(std::uint32_t signature);
// White and black working values of GRAY, RGB, Lab, CMYK and CMY, as shared
// read-only arrays; returns their channel count, 0 (and nothing set) for any
// other space. Either out-parameter may be null.
std::uint32_t endPointsOfSpace(std::uint32_t signature, const std::uint16_t** white, const std::uint16_t** black);

} // namespace CMM
} // namespace Zelvo
