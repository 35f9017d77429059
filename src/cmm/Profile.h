#pragma once
// A colour profile as the rest of the system sees it: a counted object that
// planes, pyramids and caches hold and compare by identity, with the header
// fields that decide what it can convert.

#include "pixel/base/RefCounted.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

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

private:
    std::uint32_t m_deviceClass = 0xFFFFFFFFu;
    std::uint32_t m_colorSpace = kSigRgbData;
    std::uint32_t m_pcs = kSigXYZData;
    QString m_name;
};

// Registers the counted profile and transform handles with Qt's meta-type
// system under their full names, once per process, so that they travel in
// queued signals. Creating a profile or a transform does it as well.
void registerCMMMetaTypes();

} // namespace CMM
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::CMM::cProfile::ptr_t)
