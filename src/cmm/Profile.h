#pragma once
// The engine's ICC colour profile: the header fields, the tags and the media
// white and black points derived from them. Planes, pyramids and caches hold
// it by counted pointer and compare it by identity.
//
// A profile is read from an ICC file (LoadFromFile) or from a block in
// memory (LoadFromMemory), or assembled in code by the built-in factories
// (BuiltinProfiles.h). Both loaders read the same bytes the same way: the
// 128-byte header, the tag directory and each tag through the reader of its
// kind (tagKindOf). All numbers are big-endian. Profiles are outside input:
// every count, offset and size is checked in 64 bits against the header's
// size and the bytes present before anything is read or allocated, and any
// breach refuses the whole profile with a message, never an exception.

#include "cmm/Colorimetry.h"
#include "cmm/LUT.h"
#include "cmm/ToneCurve.h"
#include "base/RefCounted.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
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

// Tag signatures.
constexpr std::uint32_t kSigDescriptionTag = iccSignature("desc");
constexpr std::uint32_t kSigCopyrightTag = iccSignature("cprt");
constexpr std::uint32_t kSigDeviceModelDescTag = iccSignature("dmdd");
constexpr std::uint32_t kSigMediaWhitePointTag = iccSignature("wtpt");
constexpr std::uint32_t kSigMediaBlackPointTag = iccSignature("bkpt");
constexpr std::uint32_t kSigChromaticAdaptationTag = iccSignature("chad");
constexpr std::uint32_t kSigChromaticityTag = iccSignature("chrm");
constexpr std::uint32_t kSigRedColorantTag = iccSignature("rXYZ");
constexpr std::uint32_t kSigGreenColorantTag = iccSignature("gXYZ");
constexpr std::uint32_t kSigBlueColorantTag = iccSignature("bXYZ");
constexpr std::uint32_t kSigRedTRCTag = iccSignature("rTRC");
constexpr std::uint32_t kSigGreenTRCTag = iccSignature("gTRC");
constexpr std::uint32_t kSigBlueTRCTag = iccSignature("bTRC");
constexpr std::uint32_t kSigGrayTRCTag = iccSignature("kTRC");
constexpr std::uint32_t kSigAToB0Tag = iccSignature("A2B0");
constexpr std::uint32_t kSigAToB1Tag = iccSignature("A2B1");
constexpr std::uint32_t kSigAToB2Tag = iccSignature("A2B2");
constexpr std::uint32_t kSigBToA0Tag = iccSignature("B2A0");
constexpr std::uint32_t kSigBToA1Tag = iccSignature("B2A1");
constexpr std::uint32_t kSigBToA2Tag = iccSignature("B2A2");
constexpr std::uint32_t kSigPreview0Tag = iccSignature("pre0");
constexpr std::uint32_t kSigGamutTag = iccSignature("gamt");
constexpr std::uint32_t kSigCalibrationDateTimeTag = iccSignature("calt");

// The maker's signature on profiles built in code.
constexpr std::uint32_t kSigZelvo = iccSignature("ZLVO");

// A tag kept as the bytes it has in the profile from its offset on, its
// 8-byte type header included.
struct sUnknownTag {
    static constexpr std::uint32_t kMagic = 0x5A5AECEC;
    std::uint32_t magic = kMagic;
    std::uint64_t size = 0;  // the size the tag directory gives
    QByteArray bytes;        // the tag's bytes (size of them)
};

// Red, green and blue primaries, each with Y = 1.
struct sChromaticities {
    sCIExyY red, green, blue;
};

// The payload of one tag; which alternative a signature holds is fixed by
// its kind (tagKindOf). Tables are held by pointer: a profile may name many
// tags, and only the few table tags should cost a table's size.
using cTagPayload = std::variant<QString, sCIEXYZ, sMatrix3, sToneCurve, std::unique_ptr<cLUT>, sChromaticities,
                                 QDateTime, sUnknownTag>;

// The kinds of tags and their payloads, by tag signature.
enum class TagKind { Text, XYZ, Adaptation, Curve, Lut, Chromaticity, Date, Unknown };
TagKind tagKindOf(std::uint32_t signature);

class cProfile : public SharedObject {
public:
    using ptr_t = CountedPtr<cProfile>;

    // A profile without class, of colour space 'RGB ' and PCS 'XYZ ', version
    // 2.3, D50 illuminant and media white, created now, without tags.
    cProfile();
    ~cProfile() override;

    // Reads an ICC profile from a file; messages name the file's path. False
    // when the file cannot be opened or is not a readable profile; the object
    // may then hold part of it and is to be dropped.
    bool LoadFromFile(const QString& path);
    // The same from `size` bytes; messages name the source "MemoryBlock".
    bool LoadFromMemory(const void* data, std::uint64_t size);

    // Header fields.
    std::uint32_t DeviceClass() const { return m_deviceClass; }
    void SetDeviceClass(std::uint32_t signature) { m_deviceClass = signature; }
    // The data colour space ('GRAY', 'RGB ', 'CMYK', 'Lab ', ...).
    std::uint32_t ColorSpace() const { return m_colorSpace; }
    void SetColorSpace(std::uint32_t signature) { m_colorSpace = signature; }
    // The profile connection space ('XYZ ' or 'Lab ').
    std::uint32_t PCS() const { return m_pcs; }
    void SetPCS(std::uint32_t signature) { m_pcs = signature; }
    // The version word as stored (0x04000000 and above: version 4).
    std::uint32_t Version() const { return m_version; }
    void SetVersion(std::uint32_t version) { m_version = version; }
    std::uint32_t RenderingIntent() const { return m_renderingIntent; }
    void SetRenderingIntent(std::uint32_t intent) { m_renderingIntent = intent; }
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    // The first, most significant word of the device attributes.
    std::uint32_t Attributes() const { return m_attributes; }
    void SetAttributes(std::uint32_t attributes) { m_attributes = attributes; }
    std::uint32_t CMMType() const { return m_cmmType; }
    void SetCMMType(std::uint32_t signature) { m_cmmType = signature; }
    std::uint32_t Platform() const { return m_platform; }
    void SetPlatform(std::uint32_t signature) { m_platform = signature; }
    std::uint32_t Manufacturer() const { return m_manufacturer; }
    void SetManufacturer(std::uint32_t signature) { m_manufacturer = signature; }
    std::uint32_t Model() const { return m_model; }
    void SetModel(std::uint32_t model) { m_model = model; }
    std::uint32_t Creator() const { return m_creator; }
    void SetCreator(std::uint32_t signature) { m_creator = signature; }
    const QDateTime& CreationTime() const { return m_creationTime; }
    void SetCreationTime(const QDateTime& time) { m_creationTime = time; }
    // Kept as stored, never checked.
    const std::array<std::uint8_t, 16>& ProfileID() const { return m_profileID; }
    void SetProfileID(const std::array<std::uint8_t, 16>& id) { m_profileID = id; }
    // The PCS illuminant of the header.
    const sCIEXYZ& Illuminant() const { return m_illuminant; }
    void SetIlluminant(const sCIEXYZ& illuminant) { m_illuminant = illuminant; }
    // Derived from 'wtpt', 'bkpt' and, in version 4, 'chad'.
    const sCIEXYZ& MediaWhitePoint() const { return m_mediaWhite; }
    const sCIEXYZ& MediaBlackPoint() const { return m_mediaBlack; }

    // The name under which a built-in profile is known ("*sRGB", ...); empty
    // for profiles read from files or memory.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // The payload of a tag, null when the profile has none.
    const cTagPayload* FindTag(std::uint32_t signature) const;
    // Typed views of FindTag: null when the tag is absent or of another kind.
    const QString* TextTag(std::uint32_t signature) const;
    const sCIEXYZ* XYZTag(std::uint32_t signature) const;
    const sMatrix3* MatrixTag(std::uint32_t signature) const;
    const sToneCurve* CurveTag(std::uint32_t signature) const;
    const cLUT* LutTag(std::uint32_t signature) const;
    const sChromaticities* ChrmTag(std::uint32_t signature) const;
    const QDateTime* DateTag(std::uint32_t signature) const;

    // Takes the payload; one already under the signature is replaced. Unless
    // noUpdate, 'wtpt', 'bkpt' and 'chad' refresh the media points.
    void SetTag(std::uint32_t signature, cTagPayload payload, bool noUpdate = false);
    // Copies of the value under the signature, media points refreshed.
    void SetTextTag(std::uint32_t signature, const QString& text);
    void SetXYZTag(std::uint32_t signature, const sCIEXYZ& xyz);
    void SetCurveTag(std::uint32_t signature, const sToneCurve& curve);
    void SetChrmTag(std::uint32_t signature, const sChromaticities& chrm);
    void SetLutTag(std::uint32_t signature, const cLUT& lut);

    // Refreshes the media white and black points after a change of the tag
    // `signature`; 0xFFFFFFFF refreshes both.
    void UpdateMediaPoints(std::uint32_t signature);
    // The matrix that adapts the media white to the illuminant; always true.
    bool GetChromaticAdaptation(sMatrix3& matrix) const;
    // 'RGB ' with three colorants and three TRCs, or 'GRAY' with 'kTRC'.
    bool HasMatrixShaperTags() const;

private:
    bool Read(const unsigned char* data, std::uint64_t size, const QString& source);

    std::uint32_t m_deviceClass = 0xFFFFFFFFu;
    std::uint32_t m_colorSpace = kSigRgbData;
    std::uint32_t m_pcs = kSigXYZData;
    std::uint32_t m_renderingIntent = 0;
    sCIEXYZ m_illuminant = kD50;
    sCIEXYZ m_mediaWhite = kD50;
    sCIEXYZ m_mediaBlack = {0, 0, 0};
    std::uint32_t m_version = 0x02300000u;
    std::uint32_t m_flags = 0;
    std::uint32_t m_attributes = 0;
    std::uint32_t m_cmmType = kSigZelvo;
    std::uint32_t m_platform = iccSignature("APPL");
    std::uint32_t m_manufacturer = kSigZelvo;
    std::uint32_t m_model = 0;
    std::uint32_t m_creator = kSigZelvo;
    QDateTime m_creationTime;
    std::array<std::uint8_t, 16> m_profileID = {};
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
