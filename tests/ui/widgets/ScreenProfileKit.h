#pragma once
// A display profile other than sRGB for the colour widgets' screen
// conversion: sRGB primaries and white with a plain gamma 1.8 curve, under
// which sRGB 128 encodes as about 109. While a ScreenProfileSwap lives,
// "*SCREEN0" is that profile.

#include "cmm/BuiltinProfiles.h"
#include "cmm/Managers.h"

namespace WidgetTest {

inline Zelvo::CMM::cProfile::ptr_t gammaScreenProfile() {
    using namespace Zelvo::CMM;
    sCIExyY white;
    WhitePointFromTemp(white, 6504);
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    sToneCurve curve;
    const float params[1] = {1.8f};
    buildParametricCurve(curve, 256, 1, params);
    const sToneCurve curves[3] = {curve, curve, curve};
    return CreateRGBProfile(&white, primaries, curves);
}

class ScreenProfileSwap {
public:
    ScreenProfileSwap() {
        auto* manager = Zelvo::DataStorage::cManagerCMM_Profile::Instance();
        m_srgb = manager->GetProfile(QStringLiteral("*sRGB"));
        manager->SetProfile(QStringLiteral("*SCREEN0"), gammaScreenProfile());
    }
    ~ScreenProfileSwap() {
        Zelvo::DataStorage::cManagerCMM_Profile::Instance()->SetProfile(QStringLiteral("*SCREEN0"), m_srgb);
    }

private:
    Zelvo::CMM::cProfile::ptr_t m_srgb;
};

} // namespace WidgetTest
