#pragma once
// Profiles and colour-format words the transform tests share: the Lab and CMYK
// built-ins, fixture files and blocks read into profiles, and gamma RGB
// display profiles with the sRGB primaries.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/Profile.h"

#include <QByteArray>

#include <cstdint>

// The resource bundle of a static library is registered by hand; the
// declaration it makes must be outside any namespace.
inline void initXFormTestResources() {
    Q_INIT_RESOURCE(zelvolib);
}

namespace ZelvoTest {

constexpr std::uint32_t kRgb8 = 393241;    // RGB, 3 channels, 8-bit
constexpr std::uint32_t kRgb16 = 393242;   // RGB, 3 channels, 16-bit
constexpr std::uint32_t kLab16 = 262170;   // Lab, 3 channels, 16-bit
constexpr std::uint32_t kCmyk8 = 524321;   // CMYK, 4 channels, 8-bit
constexpr std::uint32_t kCmyk16 = 524322;  // CMYK, 4 channels, 16-bit
constexpr std::uint32_t kGray16 = 327690;  // Gray, 1 channel, 16-bit

inline Zelvo::CMM::cProfile::ptr_t labD50() {
    Zelvo::CMM::sCIExyY d50;
    Zelvo::CMM::xyzToxyY(Zelvo::CMM::kD50, d50);
    return Zelvo::CMM::CreateLabIdentity(&d50);
}

inline Zelvo::CMM::cProfile::ptr_t cmykProfile() {
    initXFormTestResources();
    return Zelvo::CMM::CreateCMYKProfile();
}

inline Zelvo::CMM::cProfile::ptr_t fromFile(const char* name) {
    Zelvo::CMM::cProfile::ptr_t p(new Zelvo::CMM::cProfile);
    if (!p->LoadFromFile(fixturePath(name)))
        return {};
    return p;
}

inline Zelvo::CMM::cProfile::ptr_t fromBlock(const QByteArray& bytes) {
    Zelvo::CMM::cProfile::ptr_t p(new Zelvo::CMM::cProfile);
    if (!p->LoadFromMemory(bytes.constData(), std::uint64_t(bytes.size())))
        return {};
    return p;
}

// A gamma RGB display profile with the sRGB primaries.
inline Zelvo::CMM::cProfile::ptr_t gammaRgb(float gamma) {
    Zelvo::CMM::sCIExyY white;
    Zelvo::CMM::WhitePointFromTemp(white, 6504);
    const Zelvo::CMM::sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    Zelvo::CMM::sToneCurve curve;
    const float params[1] = {gamma};
    Zelvo::CMM::buildParametricCurve(curve, 256, 1, params);
    const Zelvo::CMM::sToneCurve curves[3] = {curve, curve, curve};
    return Zelvo::CMM::CreateRGBProfile(&white, primaries, curves);
}

} // namespace ZelvoTest
