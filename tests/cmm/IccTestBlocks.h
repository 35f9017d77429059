#pragma once
// ICC profile blocks built byte by byte for the tests: a 128-byte header,
// the tag directory and the tags, big-endian.

#include <QByteArray>
#include <QString>

#include <cmath>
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

// The header fields a test may vary.
struct IccHeader {
    std::uint32_t colorSpace = sig("RGB ");
    std::uint32_t pcs = sig("XYZ ");
    std::uint32_t deviceClass = sig("mntr");
    std::uint32_t version = 0x02100000;
    std::uint32_t flags = 0;
    std::uint32_t intent = 1;  // relative colorimetric
    // The illuminant as stored, s15Fixed16 (D50 by default).
    std::int32_t illuminant[3] = {0xF6D6, 0x10000, 0xD32D};
    std::uint32_t sizeField = 0;  // replaces the real size when not 0
    std::uint32_t fileSignature = sig("acsp");
    // Overrides the tag count when not -1.
    std::int64_t count = -1;
    std::uint32_t cmmType = 0, platform = 0, creator = 0;
    // Year, month, day, hour, minute, second.
    std::uint16_t date[6] = {};
};

// A whole profile: header, directory and the tags, each aligned to 4 bytes.
inline QByteArray iccProfile(const IccHeader& h, const std::vector<IccTag>& tags) {
    QByteArray b(128, '\0');
    setU32(b, 4, h.cmmType);
    setU32(b, 8, h.version);
    for (int k = 0; k < 6; ++k) {
        b[24 + 2 * k] = char(h.date[k] >> 8);
        b[25 + 2 * k] = char(h.date[k] & 0xFF);
    }
    setU32(b, 40, h.platform);
    setU32(b, 80, h.creator);
    setU32(b, 12, h.deviceClass);
    setU32(b, 16, h.colorSpace);
    setU32(b, 20, h.pcs);
    setU32(b, 36, h.fileSignature);
    setU32(b, 44, h.flags);
    setU32(b, 64, h.intent);
    for (int k = 0; k < 3; ++k) setU32(b, 68 + 4 * k, std::uint32_t(h.illuminant[k]));
    putU32(b, h.count >= 0 ? std::uint32_t(h.count) : std::uint32_t(tags.size()));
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
    setU32(b, 0, h.sizeField ? h.sizeField : std::uint32_t(b.size()));
    return b;
}

// A whole profile. `sizeField` replaces the header's size when not 0.
inline QByteArray iccBlock(std::uint32_t colorSpace, const std::vector<IccTag>& tags,
                           std::uint32_t deviceClass = sig("mntr"), std::uint32_t sizeField = 0,
                           std::uint32_t fileSignature = sig("acsp")) {
    IccHeader h;
    h.colorSpace = colorSpace;
    h.deviceClass = deviceClass;
    h.sizeField = sizeField;
    h.fileSignature = fileSignature;
    h.illuminant[0] = h.illuminant[1] = h.illuminant[2] = 0;
    return iccProfile(h, tags);
}

// --- Typed tags, as ICC.1 lays them out -----------------------------------

inline std::int32_t s15(double v) {
    return std::int32_t(std::llround(v * 65536.0));
}
inline void putS15(QByteArray& b, double v) {
    putU32(b, std::uint32_t(s15(v)));
}
inline QByteArray tagBase(std::uint32_t type) {
    QByteArray b;
    putU32(b, type);
    putU32(b, 0);
    return b;
}
inline void pad4(QByteArray& b) {
    while (b.size() % 4) b.append('\0');
}

inline QByteArray xyzTag(double x, double y, double z) {
    QByteArray b = tagBase(sig("XYZ "));
    putS15(b, x);
    putS15(b, y);
    putS15(b, z);
    return b;
}

// 'curv' with the given entries (none: identity; one: u8Fixed8 gamma).
inline QByteArray curvTag(const std::vector<std::uint16_t>& entries) {
    QByteArray b = tagBase(sig("curv"));
    putU32(b, std::uint32_t(entries.size()));
    for (std::uint16_t v : entries) putU16(b, v);
    return b;
}

inline QByteArray paraTag(std::uint16_t function, const std::vector<double>& params) {
    QByteArray b = tagBase(sig("para"));
    putU16(b, function);
    putU16(b, 0);
    for (double p : params) putS15(b, p);
    return b;
}

inline QByteArray sf32Tag(const std::vector<double>& values) {
    QByteArray b = tagBase(sig("sf32"));
    for (double v : values) putS15(b, v);
    return b;
}

inline QByteArray chrmTag(std::uint16_t channels, const std::vector<std::pair<double, double>>& xy) {
    QByteArray b = tagBase(sig("chrm"));
    putU16(b, channels);
    putU16(b, 0);
    for (const auto& p : xy) {
        putS15(b, p.first);
        putS15(b, p.second);
    }
    return b;
}

inline QByteArray dtimTag(const std::vector<std::uint16_t>& fields) {
    QByteArray b = tagBase(sig("dtim"));
    for (std::uint16_t v : fields) putU16(b, v);
    return b;
}

// The parts of a legacy table ('mft1' with 8-bit values, 'mft2' with 16-bit
// ones). Tables and grid are given as stored.
struct LegacyLut {
    std::uint8_t inputs = 3, outputs = 3, points = 2;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<std::vector<std::uint16_t>> inputTables, outputTables;
    std::vector<std::uint16_t> grid;
};

inline QByteArray legacyLutTag(const LegacyLut& l, bool eightBit) {
    QByteArray b = tagBase(eightBit ? sig("mft1") : sig("mft2"));
    b.append(char(l.inputs));
    b.append(char(l.outputs));
    b.append(char(l.points));
    b.append('\0');
    for (double m : l.matrix) putS15(b, m);
    auto put = [&](std::uint16_t v) {
        if (eightBit)
            b.append(char(v & 0xFF));
        else
            putU16(b, v);
    };
    if (!eightBit) {
        putU16(b, std::uint16_t(l.inputTables.empty() ? 0 : l.inputTables[0].size()));
        putU16(b, std::uint16_t(l.outputTables.empty() ? 0 : l.outputTables[0].size()));
    }
    for (const auto& t : l.inputTables) for (std::uint16_t v : t) put(v);
    for (std::uint16_t v : l.grid) put(v);
    for (const auto& t : l.outputTables) for (std::uint16_t v : t) put(v);
    return b;
}

// The identity tables of a legacy table: n entries spanning the range.
inline std::vector<std::uint16_t> rampTable(std::size_t n, std::uint32_t full) {
    std::vector<std::uint16_t> t(n);
    for (std::size_t i = 0; i < n; ++i) t[i] = std::uint16_t((i * full + (n - 1) / 2) / (n - 1));
    return t;
}

// The parts of an 'mAB ' or 'mBA ' table. Curve sets hold whole curve tags
// ('curv' or 'para'); an empty set, no matrix or no grid is left out (offset 0).
struct ModernLut {
    std::uint8_t inputs = 3, outputs = 3;
    std::vector<QByteArray> bCurves, mCurves, aCurves;
    std::vector<double> matrix;  // 12 values: 3x3 and the offsets
    std::vector<std::uint8_t> gridCounts;  // up to 16; empty: no grid
    std::uint8_t precision = 2;
    std::vector<std::uint16_t> grid;
    // Offsets to use instead of the real ones (B, matrix, M, CLUT, A), when set.
    std::vector<std::int64_t> offsetOverrides;
};

inline QByteArray modernLutTag(const ModernLut& l, bool aToB) {
    QByteArray b = tagBase(aToB ? sig("mAB ") : sig("mBA "));
    b.append(char(l.inputs));
    b.append(char(l.outputs));
    putU16(b, 0);
    const int offsetsAt = b.size();
    b.append(QByteArray(20, '\0'));
    std::uint32_t offsets[5] = {};
    auto curves = [&](const std::vector<QByteArray>& set, int slot) {
        if (set.empty()) return;
        pad4(b);
        offsets[slot] = std::uint32_t(b.size());
        for (const QByteArray& c : set) {
            b.append(c);
            pad4(b);
        }
    };
    curves(l.bCurves, 0);
    if (!l.matrix.empty()) {
        pad4(b);
        offsets[1] = std::uint32_t(b.size());
        for (double v : l.matrix) putS15(b, v);
    }
    curves(l.mCurves, 2);
    if (!l.gridCounts.empty()) {
        pad4(b);
        offsets[3] = std::uint32_t(b.size());
        QByteArray counts(16, '\0');
        for (std::size_t i = 0; i < l.gridCounts.size() && i < 16; ++i) counts[int(i)] = char(l.gridCounts[i]);
        b.append(counts);
        b.append(char(l.precision));
        b.append(QByteArray(3, '\0'));
        for (std::uint16_t v : l.grid) {
            if (l.precision == 1)
                b.append(char(v & 0xFF));
            else
                putU16(b, v);
        }
    }
    curves(l.aCurves, 4);
    for (int k = 0; k < 5; ++k) {
        std::uint32_t o = offsets[k];
        if (k < int(l.offsetOverrides.size()) && l.offsetOverrides[std::size_t(k)] >= 0)
            o = std::uint32_t(l.offsetOverrides[std::size_t(k)]);
        setU32(b, offsetsAt + 4 * k, o);
    }
    return b;
}

} // namespace ZelvoTest
