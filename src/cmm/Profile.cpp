#include "cmm/Profile.h"

#include "cmm/CMMLogging.h"
#include "cmm/XForm.h"

#include "base/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace Zelvo {
namespace CMM {

namespace {
constexpr std::uint64_t kHeaderBytes = 128;

bool registerOnce() {
    qRegisterMetaType<cProfile::ptr_t>("Zelvo::CMM::cProfile::ptr_t");
    qRegisterMetaType<cXForm::ptr_t>("Zelvo::CMM::cXForm::ptr_t");
    return true;
}

// A media white with a component at or below zero is no white at all.
bool usableWhite(const sCIEXYZ& w) {
    return w.X > 0 && w.Y > 0 && w.Z > 0;
}

sCIEXYZ times(const sMatrix3& m, const sCIEXYZ& v) {
    return {m.m[0] * v.X + m.m[1] * v.Y + m.m[2] * v.Z, m.m[3] * v.X + m.m[4] * v.Y + m.m[5] * v.Z,
            m.m[6] * v.X + m.m[7] * v.Y + m.m[8] * v.Z};
}
} // namespace

void registerCMMMetaTypes() {
    static const bool registered = registerOnce();
    (void)registered;
}

TagKind tagKindOf(std::uint32_t signature) {
    switch (signature) {
    case kSigDescriptionTag:
    case kSigCopyrightTag:
    case iccSignature("dmnd"):
    case kSigDeviceModelDescTag:
    case iccSignature("vued"):
    case iccSignature("targ"):
        return TagKind::Text;
    case kSigMediaWhitePointTag:
    case kSigMediaBlackPointTag:
    case kSigRedColorantTag:
    case kSigGreenColorantTag:
    case kSigBlueColorantTag:
        return TagKind::XYZ;
    case kSigChromaticAdaptationTag:
        return TagKind::Adaptation;
    case kSigRedTRCTag:
    case kSigGreenTRCTag:
    case kSigBlueTRCTag:
    case kSigGrayTRCTag:
        return TagKind::Curve;
    case kSigAToB0Tag:
    case kSigAToB1Tag:
    case kSigAToB2Tag:
    case kSigBToA0Tag:
    case kSigBToA1Tag:
    case kSigBToA2Tag:
    case kSigPreview0Tag:
    case iccSignature("pre1"):
    case iccSignature("pre2"):
    case kSigGamutTag:
        return TagKind::Lut;
    case kSigChromaticityTag:
        return TagKind::Chromaticity;
    case kSigCalibrationDateTimeTag:
        return TagKind::Date;
    default:
        return TagKind::Unknown;
    }
}

cProfile::cProfile() : m_creationTime(QDateTime::currentDateTime()) {
    registerCMMMetaTypes();
}

cProfile::~cProfile() = default;

bool cProfile::LoadFromFile(const QString& path) {
    QFile file;
    QString reason;
    if (!openRegularFile(file, path, reason)) {
        qCCritical(lcCMM(), "%s", qPrintable(QStringLiteral("Failed to open file %1: %2\n").arg(path, reason)));
        return false;
    }
    // The bytes a profile can use are those its size field claims and the
    // file holds (the header's 128 at least, for its own checks): only those
    // are read, and they are then read exactly as a block in memory is.
    const QByteArray head = file.peek(4);
    std::uint64_t claimed = kHeaderBytes;
    if (head.size() == 4)
        claimed = std::max<std::uint64_t>(claimed, (std::uint64_t(std::uint8_t(head[0])) << 24) |
                                                       (std::uint64_t(std::uint8_t(head[1])) << 16) |
                                                       (std::uint64_t(std::uint8_t(head[2])) << 8) |
                                                       std::uint64_t(std::uint8_t(head[3])));
    const std::uint64_t fileSize = std::uint64_t(std::max<qint64>(file.size(), 0));
    const std::uint64_t wanted = std::min({claimed, fileSize, std::uint64_t(std::numeric_limits<int>::max() - 1)});
    const QByteArray bytes = file.read(qint64(wanted));
    file.close();
    return Read(reinterpret_cast<const unsigned char*>(bytes.constData()), std::uint64_t(bytes.size()), path);
}

bool cProfile::LoadFromMemory(const void* data, std::uint64_t size) {
    if (!data)
        size = 0;
    return Read(static_cast<const unsigned char*>(data), size, QStringLiteral("MemoryBlock"));
}

const cTagPayload* cProfile::FindTag(std::uint32_t signature) const {
    const auto it = m_tags.find(signature);
    return it == m_tags.end() ? nullptr : &it->second;
}

namespace {
template <class T>
const T* payloadAs(const cTagPayload* payload) {
    return payload ? std::get_if<T>(payload) : nullptr;
}
} // namespace

const QString* cProfile::TextTag(std::uint32_t signature) const {
    return payloadAs<QString>(FindTag(signature));
}
const sCIEXYZ* cProfile::XYZTag(std::uint32_t signature) const {
    return payloadAs<sCIEXYZ>(FindTag(signature));
}
const sMatrix3* cProfile::MatrixTag(std::uint32_t signature) const {
    return payloadAs<sMatrix3>(FindTag(signature));
}
const sToneCurve* cProfile::CurveTag(std::uint32_t signature) const {
    return payloadAs<sToneCurve>(FindTag(signature));
}
const cLUT* cProfile::LutTag(std::uint32_t signature) const {
    const auto* p = payloadAs<std::unique_ptr<cLUT>>(FindTag(signature));
    return p ? p->get() : nullptr;
}
const sChromaticities* cProfile::ChrmTag(std::uint32_t signature) const {
    return payloadAs<sChromaticities>(FindTag(signature));
}
const QDateTime* cProfile::DateTag(std::uint32_t signature) const {
    return payloadAs<QDateTime>(FindTag(signature));
}

void cProfile::SetTag(std::uint32_t signature, cTagPayload payload, bool noUpdate) {
    m_tags[signature] = std::move(payload);
    if (!noUpdate && (signature == kSigMediaWhitePointTag || signature == kSigMediaBlackPointTag ||
                      signature == kSigChromaticAdaptationTag))
        UpdateMediaPoints(signature);
}

void cProfile::SetTextTag(std::uint32_t signature, const QString& text) {
    SetTag(signature, text);
}
void cProfile::SetXYZTag(std::uint32_t signature, const sCIEXYZ& xyz) {
    SetTag(signature, xyz);
}
void cProfile::SetCurveTag(std::uint32_t signature, const sToneCurve& curve) {
    SetTag(signature, curve);
}
void cProfile::SetChrmTag(std::uint32_t signature, const sChromaticities& chrm) {
    SetTag(signature, chrm);
}
void cProfile::SetLutTag(std::uint32_t signature, const cLUT& lut) {
    SetTag(signature, std::make_unique<cLUT>(lut));
}

void cProfile::UpdateMediaPoints(std::uint32_t signature) {
    const bool v4 = m_version >= 0x04000000u;
    if (signature == kSigChromaticAdaptationTag && !v4)
        return;
    if (signature != kSigMediaBlackPointTag) {
        const sCIEXYZ* white = XYZTag(kSigMediaWhitePointTag);
        m_mediaWhite = white && usableWhite(*white) ? *white : kD50;
        if (signature == kSigMediaWhitePointTag && !v4)
            return;
    }
    if (signature != kSigMediaWhitePointTag) {
        const sCIEXYZ* black = XYZTag(kSigMediaBlackPointTag);
        m_mediaBlack = black ? *black : sCIEXYZ{0, 0, 0};
    }
    if (!v4)
        return;
    // Version 4 stores both points adapted to D50; the media's own are
    // found through the inverse adaptation.
    sMatrix3 adaptation, inverse;
    GetChromaticAdaptation(adaptation);
    if (!invertMatrix3(adaptation, inverse))
        return;
    m_mediaWhite = times(inverse, m_mediaWhite);
    m_mediaBlack = times(inverse, m_mediaBlack);
}

bool cProfile::GetChromaticAdaptation(sMatrix3& matrix) const {
    if (const sMatrix3* chad = MatrixTag(kSigChromaticAdaptationTag)) {
        matrix = *chad;
        return true;
    }
    matrix = sMatrix3();
    if (m_deviceClass != kSigDisplayClass && !(m_flags & 1u))
        return true;
    sMatrix3 adaptation;
    if (WhiteAdaptationMatrix(adaptation, m_mediaWhite, m_illuminant))
        matrix = adaptation;
    return true;
}

bool cProfile::HasMatrixShaperTags() const {
    auto has = [this](std::uint32_t signature) { return FindTag(signature) != nullptr; };
    if (m_colorSpace == kSigRgbData)
        return has(kSigRedColorantTag) && has(kSigGreenColorantTag) && has(kSigBlueColorantTag) &&
               has(kSigRedTRCTag) && has(kSigGreenTRCTag) && has(kSigBlueTRCTag);
    if (m_colorSpace == kSigGrayData)
        return has(kSigGrayTRCTag);
    return false;
}

} // namespace CMM
} // namespace Zelvo
