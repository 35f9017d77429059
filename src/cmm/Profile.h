#pragma once
// A colour profile as the rest of the system sees it: a counted object that
// planes, pyramids and caches hold and compare by identity, with the header
// fields that decide what it can convert.
//
// A profile can be read from an ICC block in memory (LoadFromMemory): the
// 128-byte header, the tag directory and the tags. Text tags ('desc' and its
// kind) are decoded; every other tag is kept as its raw bytes. All numbers
// of the block are big-endian, and the block is outside input: every offset
// and size is checked against the bytes before anything is read.

#include "pixel/base/RefCounted.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <map>
#include <variant>

namespace Zelvo {
namespace CMM {

// An ICC signature: the four characters as the big-endian bytes of a u32.
constexpr std::uint32_t iccSignature(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Data colour spaces.
constexpr std::uint32_t kSigGrayData = iccSignature("GRAY");
constexpr std::uint32_t kSigRgbData = iccSignature("RGB ");
constexpr std::uint32_t kSigCmykData = iccSignature("CMYK");
constexpr std::uint32_t kSigLabData = iccSignature("Lab ");
constexpr std::uint32_t kSigXYZData = iccSignature("XYZ ");
// Device classes.
constexpr std::uint32_t kSigDisplayClass = iccSignature("mntr");
constexpr std::uint32_t kSigOutputClass = iccSignature("prtr");
constexpr std::uint32_t kSigAbstractClass = iccSignature("abst");
constexpr std::uint32_t kSigLinkClass = iccSignature("link");

// Tag signatures read as text.
constexpr std::uint32_t kSigDescriptionTag = iccSignature("desc");
constexpr std::uint32_t kSigCopyrightTag = iccSignature("cprt");

// A tag kept as the bytes it has in the block from its offset on, its
// 8-byte type header included.
struct sUnknownTag {
    static constexpr std::uint32_t kMagic = 0x5A5AECEC;
    std::uint32_t magic = kMagic;
    std::uint64_t size = 0;  // the size the tag directory gives
    QByteArray bytes;        // what the block holds of it (at most size bytes)
};

// The payload of one tag: text for the text tags, raw bytes otherwise.
using cTagPayload = std::variant<QString, sUnknownTag>;

class cProfile : public SharedObject {
public:
    using ptr_t = CountedPtr<cProfile>;

    // A profile without class, of colour space 'RGB ' and PCS 'XYZ '.
    cProfile();
    ~cProfile() override;

    std::uint32_t DeviceClass() const { return m_deviceClass; }
    void SetDeviceClass(std::uint32_t signature) { m_deviceClass = signature; }
    // The data colour space ('GRAY', 'RGB ', 'CMYK', 'Lab ', ...).
    std::uint32_t ColorSpace() const { return m_colorSpace; }
    void SetColorSpace(std::uint32_t signature) { m_colorSpace = signature; }
    // The profile connection space ('XYZ ' or 'Lab ').
    std::uint32_t PCS() const { return m_pcs; }
    void SetPCS(std::uint32_t signature) { m_pcs = signature; }

    // The name under which a built-in profile is known ("*sRGB", ...); empty
    // for profiles read from files or memory.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // The header's version word (0x04000000 and above: version 4), rendering
    // intent and profile flags.
    std::uint32_t Version() const { return m_version; }
    std::uint32_t RenderingIntent() const { return m_renderingIntent; }
    std::uint32_t Flags() const { return m_flags; }

    // Reads an ICC profile from `size` bytes; messages name the source
    // "MemoryBlock". False when the block is not a readable profile; the
    // object may then hold part of it and is to be dropped.
    bool LoadFromMemory(const void* data, std::uint64_t size);

    // The payload of a tag, null when the profile has none.
    const cTagPayload* FindTag(std::uint32_t signature) const;
    // The text of a text tag, null when the tag is absent or not text.
    const QString* TextTag(std::uint32_t signature) const;
    // Takes the payload; one already under the signature is replaced.
    void SetTag(std::uint32_t signature, cTagPayload payload);

private:
    bool Read(const unsigned char* data, std::uint64_t size, const QString& source);

    std::uint32_t m_deviceClass = 0xFFFFFFFFu;
    std::uint32_t m_colorSpace = kSigRgbData;
    std::uint32_t m_pcs = kSigXYZData;
    std::uint32_t m_version = 0x02300000u;
    std::uint32_t m_renderingIntent = 0;
    std::uint32_t m_flags = 0;
    QString m_name;
    std::map<std::uint32_t, cTagPayload> m_tags;
};

// Registers the counted profile and transform handles with Qt's meta-type
// system under their full names, once per process, so that they travel in
// queued signals. Creating a profile or a transform does it as well.
void registerCMMMetaTypes();

} // namespace CMM
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::CMM::cProfile::ptr_t)
