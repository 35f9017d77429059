// Reading an ICC profile from a block of bytes: header, tag directory and
// tags.

#include "cmm/CMMLogging.h"
#include "cmm/Profile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace CMM {

namespace {

constexpr std::uint64_t kHeaderSize = 128;
constexpr std::uint64_t kTagEntrySize = 12;
constexpr std::uint64_t kTagBaseSize = 8;
constexpr std::uint32_t kSigAcsp = iccSignature("acsp");
// Text of a multi-localised tag is read up to this many bytes.
constexpr std::uint64_t kMaxLocalizedBytes = 20480;

enum class Status { Ok, ReadPastEnd, ReadCorruptData };

// Big-endian reads from a block; a read past the end sets ReadPastEnd and
// yields zeros, as a data stream over the block would.
class BlockReader {
public:
    BlockReader(const unsigned char* data, std::uint64_t size) : m_data(data), m_size(size) {}

    Status status() const { return m_status; }
    void setStatus(Status s) {
        if (m_status == Status::Ok)
            m_status = s;
    }
    std::uint64_t position() const { return m_pos; }
    std::uint64_t size() const { return m_size; }
    // Like a read-only device: positions beyond the end are refused.
    bool seek(std::uint64_t pos) {
        if (pos > m_size)
            return false;
        m_pos = pos;
        return true;
    }

    std::uint32_t u32() { return std::uint32_t(number(4)); }
    std::uint16_t u16() { return std::uint16_t(number(2)); }
    // Up to n bytes (fewer at the end of the block, which sets ReadPastEnd).
    QByteArray bytes(std::uint64_t n) {
        const std::uint64_t available = m_size - m_pos;
        const std::uint64_t take = std::min(n, available);
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<int>(take));
        m_pos += take;
        if (take < n)
            setStatus(Status::ReadPastEnd);
        return out;
    }

private:
    std::uint64_t number(int width) {
        if (m_status != Status::Ok || m_size - m_pos < std::uint64_t(width)) {
            setStatus(Status::ReadPastEnd);
            m_pos = m_size;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | m_data[m_pos + i];
        m_pos += width;
        return v;
    }

    const unsigned char* m_data;
    std::uint64_t m_size;
    std::uint64_t m_pos = 0;
    Status m_status = Status::Ok;
};

bool isTextTag(std::uint32_t signature) {
    switch (signature) {
    case kSigDescriptionTag:
    case kSigCopyrightTag:
    case iccSignature("dmnd"):
    case iccSignature("dmdd"):
    case iccSignature("vued"):
    case iccSignature("targ"):
        return true;
    default:
        return false;
    }
}

QString utf8UpToNul(const QByteArray& bytes) {
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

// A multi-localised text: the en-US record, else the first English one,
// else the first one. Problems inside give the empty text.
QString readLocalized(BlockReader& in, std::uint64_t tagOffset) {
    const std::uint32_t count = in.u32();
    const std::uint32_t recordSize = in.u32();
    if (in.status() != Status::Ok || recordSize != 12)
        return QString();
    std::uint32_t offset = 0, length = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t language = in.u16();
        const std::uint16_t country = in.u16();
        const std::uint32_t recordLength = in.u32();
        const std::uint32_t recordOffset = in.u32();
        if (in.status() != Status::Ok)
            return QString();
        if (language == 0x656E || offset == 0) {  // 'en'
            offset = recordOffset;
            length = recordLength;
            if (offset != 0 && country == 0x5553)  // 'US'
                break;
        }
    }
    if (offset == 0 || length == 0 || !in.seek(tagOffset + offset))
        return QString();
    const QByteArray raw = in.bytes(std::min<std::uint64_t>(length, kMaxLocalizedBytes));
    QString text;
    text.reserve(raw.size() / 2);
    for (int i = 0; i + 1 < raw.size(); i += 2)
        text.append(QChar(static_cast<char16_t>((std::uint8_t(raw[i]) << 8) | std::uint8_t(raw[i + 1]))));
    return text;
}

// The text tags' reader; false when the tag is to be refused.
bool readTextTag(BlockReader& in, std::uint64_t tagOffset, std::uint64_t tagSize, QString& out) {
    const std::uint32_t type = in.u32();
    in.u32();  // reserved
    if (in.status() != Status::Ok)
        return false;
    if (type == 0) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "Bad icTagBase\n");
        return false;
    }
    switch (type) {
    case iccSignature("text"):
    case iccSignature("cprt"): {
        if (tagSize == kTagBaseSize) {
            out.clear();
            return true;
        }
        const QByteArray bytes = in.bytes(tagSize - kTagBaseSize);
        if (in.status() != Status::Ok) {
            in.setStatus(Status::ReadCorruptData);
            qCCritical(lcCMM(), "Invalid plane text structure\n");
            return false;
        }
        out = utf8UpToNul(bytes);
        return true;
    }
    case iccSignature("desc"): {
        const std::uint32_t n = in.u32();
        if (in.status() != Status::Ok || tagSize < kTagBaseSize + 4 || tagSize - 12 < n) {
            in.setStatus(Status::ReadCorruptData);
            qCCritical(lcCMM(), "Invalid TextDescriptionType structure\n");
            return false;
        }
        const QByteArray bytes = in.bytes(n);
        if (in.status() != Status::Ok) {
            in.setStatus(Status::ReadCorruptData);
            qCCritical(lcCMM(), "Invalid TextDescriptionType structure\n");
            return false;
        }
        out = utf8UpToNul(bytes);
        return true;
    }
    case iccSignature("mluc"):
        out = readLocalized(in, tagOffset);
        return true;
    default:
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "Bad tag signature %x found\n", type);
        return false;
    }
}

} // namespace

bool cProfile::LoadFromMemory(const void* data, std::uint64_t size) {
    if (!data)
        size = 0;
    return Read(static_cast<const unsigned char*>(data), size, QStringLiteral("MemoryBlock"));
}

bool cProfile::Read(const unsigned char* data, std::uint64_t size, const QString& source) {
    BlockReader in(data, size);

    // Header.
    const std::uint32_t profileSize = in.u32();
    in.u32();  // CMM type
    const std::uint32_t version = in.u32();
    const std::uint32_t deviceClass = in.u32();
    const std::uint32_t colorSpace = in.u32();
    const std::uint32_t pcs = in.u32();
    for (int i = 0; i < 6; ++i)
        in.u16();  // date and time
    const std::uint32_t signature = in.u32();
    in.u32();  // platform
    const std::uint32_t flags = in.u32();
    in.bytes(16);  // manufacturer, model, device attributes
    const std::uint32_t intent = in.u32();
    in.bytes(kHeaderSize - 68);  // illuminant, creator, profile ID, reserved
    if (in.status() != Status::Ok || signature != kSigAcsp) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "Corrupted profile header\n");
    }
    if (in.status() != Status::Ok || profileSize < kHeaderSize) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "%s", qPrintable(QStringLiteral("Invalid '") + source + QStringLiteral("' profile header\n")));
        return false;
    }
    m_version = version;
    m_deviceClass = deviceClass;
    m_colorSpace = colorSpace;
    m_pcs = pcs;
    m_flags = flags;
    m_renderingIntent = intent;

    auto corrupt = [&]() {
        if (in.status() != Status::Ok)
            return false;
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "%s",
                   qPrintable(QStringLiteral("Corrupted '") + source + QStringLiteral("' profile structure\n")));
        return false;
    };

    // Tag directory, bounded by the header's profile size (all in 64 bits).
    const std::int32_t count = static_cast<std::int32_t>(in.u32());
    if (in.status() != Status::Ok || count <= 0 ||
        std::uint64_t(count) * kTagEntrySize + kHeaderSize > std::uint64_t(profileSize))
        return corrupt();
    // A directory longer than the block would run out of bytes: refused
    // before its entries are allocated, as that read would end.
    if (std::uint64_t(count) * kTagEntrySize + kHeaderSize + 4 > size)
        return false;
    struct Entry {
        std::uint32_t signature;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Entry& e = entries[std::size_t(i)];
        e.signature = in.u32();
        e.offset = in.u32();
        e.size = in.u32();
        if (in.status() != Status::Ok)
            return corrupt();
        if (e.offset < kHeaderSize || e.size == 0) {
            qCCritical(lcCMM(), "Invalid icTags%d[%p], offset: %d, size: %d\n", i + 1, static_cast<void*>(&e),
                       static_cast<int>(e.offset), static_cast<int>(e.size));
            return corrupt();
        }
    }

    // Tags. A tag that starts beyond the block ends the reading with what was
    // read so far.
    for (const Entry& e : entries) {
        if (!in.seek(e.offset))
            break;
        if (isTextTag(e.signature)) {
            QString text;
            if (!readTextTag(in, e.offset, e.size, text))
                return corrupt();
            SetTag(e.signature, std::move(text));
        } else {
            sUnknownTag raw;
            raw.size = e.size;
            raw.bytes = in.bytes(std::min<std::uint64_t>(e.size, size - e.offset));
            if (raw.bytes.isEmpty())
                return corrupt();
            SetTag(e.signature, std::move(raw));
        }
    }
    return true;
}

const cTagPayload* cProfile::FindTag(std::uint32_t signature) const {
    const auto it = m_tags.find(signature);
    return it == m_tags.end() ? nullptr : &it->second;
}

const QString* cProfile::TextTag(std::uint32_t signature) const {
    const cTagPayload* payload = FindTag(signature);
    return payload ? std::get_if<QString>(payload) : nullptr;
}

void cProfile::SetTag(std::uint32_t signature, cTagPayload payload) {
    m_tags[signature] = std::move(payload);
}

} // namespace CMM
} // namespace Zelvo
