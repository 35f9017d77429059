#pragma once
// Profiles the engine builds in code (sRGB, XYZ and Lab identities, gray and
// generic RGB profiles) or reads from its own resources (the CMYK output
// profile ":/profile/cmyk.icc"), and the white-point and primaries arithmetic
// behind them.

#include "cmm/Colorimetry.h"
#include "cmm/Profile.h"
#include "cmm/ToneCurve.h"

#include <QString>

namespace Zelvo {
namespace CMM {

// A display RGB profile. With a white: 'wtpt'; with primaries as well: the
// colorants adapted to D50 and 'chrm'; with curves: the three TRCs. Null
// when the primaries cannot make a matrix. `primaries` and `curves` point
// to three records each, or are null.
cProfile::ptr_t CreateRGBProfile(const sCIExyY* white, const sCIExyY* primaries, const sToneCurve* curves);
// IEC 61966-2-1 sRGB: D65 (6504 K), the Rec. 709 primaries, the sRGB curve.
cProfile::ptr_t CreateSRGBProfile();
// Abstract XYZ to XYZ profile of identity tables.
cProfile::ptr_t CreateXYZIdentity();
// Abstract Lab to Lab profile of identity tables; 'wtpt' when a white is given.
cProfile::ptr_t CreateLabIdentity(const sCIExyY* white);
// A display gray profile; 'wtpt' and 'kTRC' when given.
cProfile::ptr_t CreateGrayProfile(const sCIExyY* white, const sToneCurve* curve);
// The CMYK output profile of the resources; null when it cannot be read.
cProfile::ptr_t CreateCMYKProfile();

// "CIE illuminant A", "CIE illuminant C", "D65 (daylight)" or "D40" to
// "D149" for a white near one of them, else its correlated colour
// temperature ("6643K"), else empty.
QString IlluminantName(const sCIExyY& white);

// The matrix from linear RGB to XYZ that maps (1, 1, 1) to the white (of
// Y 1); false for primaries that do not span the plane.
bool PrimariesToXYZMatrix(sMatrix3& matrix, const sCIExyY& white, const sCIExyY primaries[3]);
// Adapts the colorants in `matrix` from the white to D50 (Bradford); left
// as it is when there is no adaptation.
void AdaptColorantsToD50(sMatrix3& matrix, const sCIExyY& white);

} // namespace CMM
} // namespace Zelvo
