#include "host/ImageHeaders.h"

#include <QFile>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>

namespace Zelvo {
namespace VexlorHost {

namespace {

// Chunks or segments looked at before giving up on finding the image data.
constexpr int kMaxEntries = 4096;

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Exactly `size` bytes from the file's position, false when it has fewer.
bool readExactly(QFile& file, qint64 size, QByteArray& out) {
    if (size < 0 || size > file.size() - file.pos())
        return false;
    out.resize(int(size));
    return file.read(out.data(), size) == size;
}

bool skip(QFile& file, qint64 size) {
    return size >= 0 && size <= file.size() - file.pos() && file.seek(file.pos() + size);
}

// A profile name as PNG allows it: 1 to 79 printable Latin-1 characters,
// no space at either end and no two in a row.
bool validKeyword(const QByteArray& name) {
    if (name.isEmpty() || name.size() > 79 || name.front() == ' ' || name.back() == ' ')
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || (c > 126 && c < 161) || (c == ' ' && i > 0 && name[i - 1] == ' '))
            return false;
    }
    return true;
}

// The zlib stream unpacked, empty when it is broken or unpacks to more
// than the bound.
QByteArray inflated(const QByteArray& packed) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return QByteArray();
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    unsigned char block[1 << 16];
    while (rc == Z_OK) {
        z.next_out = block;
        z.avail_out = sizeof block;
        rc = inflate(&z, Z_NO_FLUSH);
        const int got = int(sizeof block - z.avail_out);
        if ((rc != Z_OK && rc != Z_STREAM_END) || out.size() + got > kMaxProfileBytes) {
            rc = Z_DATA_ERROR;
            break;
        }
        out.append(reinterpret_cast<const char*>(block), got);
        if (rc == Z_OK && got == 0 && z.avail_in == 0) {
            rc = Z_DATA_ERROR;  // the stream ends before its end
            break;
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// Whether a colour chunk's data is one a PNG reader takes as it is.
bool validColourChunk(const char* type, const QByteArray& data) {
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    if (std::strcmp(type, "gAMA") == 0) {
        // The gamma times 100000; readers refuse values out of this range.
        if (data.size() != 4)
            return false;
        const std::uint32_t g = bigEndian32(d);
        return g >= 16 && g <= 625000000u;
    }
    if (std::strcmp(type, "sRGB") == 0)
        return data.size() == 1 && d[0] <= 3;
    if (std::strcmp(type, "cHRM") == 0) {
        // White point and primaries, x and y times 100000 each; every y above 0.
        if (data.size() != 32)
            return false;
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t v = bigEndian32(d + 4 * i);
            if (v > 100000u || (i % 2 == 1 && v == 0))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace

PngColour pngColourOf(const QString& path) {
    PngColour colour;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return colour;
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    QByteArray head;
    if (!readExactly(file, 8, head) || std::memcmp(head.constData(), kSignature, 8) != 0)
        return colour;
    bool seenProfile = false;
    QByteArray seen;  // the colour chunk types taken, four letters each
    for (int n = 0; n < kMaxEntries; ++n) {
        QByteArray header;
        if (!readExactly(file, 8, header))
            break;
        const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
        const std::uint32_t length = bigEndian32(h);
        const QByteArray type = header.mid(4, 4);
        if (length > 0x7FFFFFFFu || type == "IDAT" || type == "IEND")
            break;
        const bool profile = type == "iCCP";
        const bool colourChunk = type == "gAMA" || type == "cHRM" || type == "sRGB";
        if ((!profile && !colourChunk) || (profile && length > std::uint32_t(kMaxProfileBytes)) ||
            (colourChunk && length > 64)) {
            if (!skip(file, qint64(length) + 4))
                break;
            continue;
        }
        QByteArray data;
        QByteArray crcBytes;
        if (!readExactly(file, qint64(length), data) || !readExactly(file, 4, crcBytes))
            break;
        // A chunk whose sum does not match is one a reader drops.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.constData()), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
        if (std::uint32_t(crc) != bigEndian32(reinterpret_cast<const unsigned char*>(crcBytes.constData())))
            continue;
        if (profile) {
            if (seenProfile)
                continue;
            seenProfile = true;
            // Name, a zero, the method (0: deflate), the packed profile.
            const int zero = data.indexOf('\0');
            if (zero < 0 || zero + 2 > data.size() || data[zero + 1] != '\0')
                continue;
            const QByteArray name = data.left(zero);
            colour.iccProfile = inflated(data.mid(zero + 2));
            if (!colour.iccProfile.isEmpty() && validKeyword(name))
                colour.iccName = name;
            continue;
        }
        bool again = false;
        for (int i = 0; i + 4 <= seen.size(); i += 4)
            again = again || seen.mid(i, 4) == type;
        if (again || !validColourChunk(type.constData(), data))
            continue;
        seen += type;
        colour.chunks += header;
        colour.chunks += data;
        colour.chunks += crcBytes;
    }
    return colour;
}

JpegFrame jpegFrameOf(const QString& path) {
    JpegFrame frame;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return frame;
    QByteArray bytes;
    if (!readExactly(file, 2, bytes) || bytes != QByteArray("\xFF\xD8", 2))
        return frame;
    std::map<int, QByteArray> pieces;  // ICC profile pieces by their number (1-based)
    int pieceCount = 0;
    bool piecesAgree = true;
    qint64 profileBytes = 0;
    for (int n = 0; n < kMaxEntries; ++n) {
        // A marker: 0xFF, any fill bytes 0xFF, the code.
        char c = 0;
        if (!file.getChar(&c) || static_cast<unsigned char>(c) != 0xFF)
            break;
        while (file.getChar(&c) && static_cast<unsigned char>(c) == 0xFF) {
        }
        const int marker = static_cast<unsigned char>(c);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // stand-alone markers
        if (marker == 0xD9 || marker == 0xDA || marker == 0xFF)
            break;  // the end, the first scan
        QByteArray lengthBytes;
        if (!readExactly(file, 2, lengthBytes))
            break;
        const int length = (static_cast<unsigned char>(lengthBytes[0]) << 8) | static_cast<unsigned char>(lengthBytes[1]);
        if (length < 2)
            break;
        const int size = length - 2;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        const bool adobe = marker == 0xEE;
        const bool icc = marker == 0xE2;
        if (!frameHeader && !adobe && !icc) {
            if (!skip(file, size))
                break;
            continue;
        }
        QByteArray data;
        if (!readExactly(file, size, data))
            break;
        const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
        if (frameHeader) {
            // Precision, height, width, the number of components.
            if (frame.components == 0 && size >= 6)
                frame.components = d[5];
        } else if (adobe) {
            if (frame.adobeTransform < 0 && size >= 12 && data.startsWith("Adobe"))
                frame.adobeTransform = d[11];
        } else if (size > 14 && std::memcmp(d, "ICC_PROFILE\0", 12) == 0) {
            // The piece's number and the number of pieces, then its bytes.
            const int number = d[12];
            const int count = d[13];
            if (number == 0 || count == 0 || number > count || (pieceCount != 0 && count != pieceCount) ||
                pieces.count(number))
                piecesAgree = false;
            pieceCount = count;
            profileBytes += size - 14;
            if (piecesAgree && profileBytes <= kMaxProfileBytes)
                pieces[number] = data.mid(14);
        }
    }
    if (piecesAgree && pieceCount > 0 && int(pieces.size()) == pieceCount && profileBytes <= kMaxProfileBytes)
        for (const auto& piece : pieces)
            frame.iccProfile += piece.second;
    return frame;
}

std::string refusedJpegKind(const JpegFrame& frame) {
    return frame.components == 4 ? "CMYK" : std::string();
}

bool profileFits(const QByteArray& profile, bool grey) {
    // The header: the size, ..., the colour space at 16, the file signature at 36.
    if (profile.size() < 132)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(profile.constData());
    if (bigEndian32(p) != std::uint32_t(profile.size()) || std::memcmp(p + 36, "acsp", 4) != 0)
        return false;
    return std::memcmp(p + 16, grey ? "GRAY" : "RGB ", 4) == 0;
}

} // namespace VexlorHost
} // namespace Zelvo
