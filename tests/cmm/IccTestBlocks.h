#pragma once
// ICC profile blocks built byte by byte for the tests: a 128-byte header,
// the tag directory and the tags, big-endian.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace ZelvoTest {

constexpr std::uint32_t sig(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

inline void putU32(QByteArray& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.append(char((v >> shift) & 0xFF));
}
inline void putU16(QByteArray& b, std::uint16_t v) {
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}
inline void setU32(QByteArray& b, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

struct IccTag {
    std::uint32_t signature;
    QByteArray data;
    // Overrides of the directory entry (-1: the real offset and size).
    std::int64_t offset = -1;
    std::int64_t size = -1;
};

// A 'desc' (textDescriptionType) tag; the count includes the closing zero.
inline QByteArray descTag(const QByteArray& ascii) {
    QByteArray b;
    putU32(b, sig("desc"));
    putU32(b, 0);
    putU32(b, std::uint32_t(ascii.size() + 1));
    b.append(ascii);
    b.append('\0');
    b.append(QByteArray(12 + 67, '\0'));  // Unicode and ScriptCode parts, empty
    return b;
}

inline QByteArray textTag(const QByteArray& text) {
    QByteArray b;
    putU32(b, sig("text"));
    putU32(b, 0);
    b.append(text);
    b.append('\0');
    return b;
}

// A multi-localised text: records of (language, country, text).
inline QByteArray mlucTag(const std::vector<std::pair<const char*, QString>>& records) {
    QByteArray b;
    putU32(b, sig("mluc"));
    putU32(b, 0);
    putU32(b, std::uint32_t(records.size()));
    putU32(b, 12);
    std::uint32_t offset = 16 + 12 * std::uint32_t(records.size());
    QByteArray strings;
    for (const auto& r : records) {
        putU16(b, std::uint16_t((std::uint8_t(r.first[0]) << 8) | std::uint8_t(r.first[1])));
        putU16(b, std::uint16_t((std::uint8_t(r.first[2]) << 8) | std::uint8_t(r.first[3])));
        putU32(b, std::uint32_t(r.second.size() * 2));
        putU32(b, offset + std::uint32_t(strings.size()));
        for (QChar c : r.second) putU16(strings, c.unicode());
    }
    b.append(strings);
    return b;
}

// A whole profile. `sizeField` replaces the header's size when not 0.
inline QByteArray iccBlock(std::uint32_t colorSpace, const std::vector<IccTag>& tags,
                           std::uint32_t deviceClass = sig("mntr"), std::uint32_t sizeField = 0,
                           std::uint32_t fileSignature = sig("acsp")) {
    QByteArray b(128, '\0');
    setU32(b, 8, 0x02100000);
    setU32(b, 12, deviceClass);
    setU32(b, 16, colorSpace);
    setU32(b, 20, sig("XYZ "));
    setU32(b, 36, fileSignature);
    setU32(b, 64, 1);  // relative colorimetric
    putU32(b, std::uint32_t(tags.size()));
    const int directory = b.size();
    b.append(QByteArray(int(12 * tags.size()), '\0'));
    for (std::size_t i = 0; i < tags.size(); ++i) {
        while (b.size() % 4) b.append('\0');
        const std::uint32_t offset = std::uint32_t(b.size());
        b.append(tags[i].data);
        const int entry = directory + int(12 * i);
        setU32(b, entry, tags[i].signature);
        setU32(b, entry + 4, tags[i].offset >= 0 ? std::uint32_t(tags[i].offset) : offset);
        setU32(b, entry + 8, tags[i].size >= 0 ? std::uint32_t(tags[i].size) : std::uint32_t(tags[i].data.size()));
    }
    setU32(b, 0, sizeField ? sizeField : std::uint32_t(b.size()));
    return b;
}

} // namespace ZelvoTest
