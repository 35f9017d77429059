#include "cmm/ProfileShapers.h"

#include <algorithm>

namespace Zelvo {
namespace CMM {

namespace {

// The three TRCs, of one length: a stage's curve set shares one entry
// count, so shorter tables are resampled to the longest.
bool rgbCurves(const cProfile& profile, sToneCurve curves[3]) {
    const std::uint32_t signatures[3] = {kSigRedTRCTag, kSigGreenTRCTag, kSigBlueTRCTag};
    std::uint32_t longest = 0;
    for (int k = 0; k < 3; ++k) {
        const sToneCurve* c = profile.CurveTag(signatures[k]);
        if (!c)
            return false;
        curves[k] = *c;
        longest = std::max(longest, c->entries());
    }
    for (int k = 0; k < 3; ++k)
        if (curves[k].entries() != longest)
            resampleCurve(curves[k], longest);
    return true;
}

// The colorants as the columns of a matrix.
bool colorantMatrix(const cProfile& profile, sMatrix3& m) {
    const sCIEXYZ* r = profile.XYZTag(kSigRedColorantTag);
    const sCIEXYZ* g = profile.XYZTag(kSigGreenColorantTag);
    const sCIEXYZ* b = profile.XYZTag(kSigBlueColorantTag);
    if (!r || !g || !b)
        return false;
    m = sMatrix3{{r->X, g->X, b->X, r->Y, g->Y, b->Y, r->Z, g->Z, b->Z}};
    return true;
}

void reverseAll(const sToneCurve in[3], sToneCurve out[3]) {
    for (int k = 0; k < 3; ++k)
        reverseCurve(in[k], out[k], 0);
}

// The curves that turn a gray value into the relative luminance of the PCS:
// the TRC itself, or with a Lab PCS the TRC read as L*.
bool grayCurves(const cProfile& profile, sToneCurve curves[3]) {
    const sToneCurve* trc = profile.CurveTag(kSigGrayTRCTag);
    if (!trc)
        return false;
    if (profile.PCS() == kSigLabData) {
        grayCurveToXYZCurves(*trc, curves);
    } else {
        for (int k = 0; k < 3; ++k)
            curves[k] = *trc;
    }
    return true;
}

} // namespace

cShaperMatrix buildGrayInputShaperMatrix(const cProfile& profile) {
    sToneCurve curves[3];
    if (!grayCurves(profile, curves))
        return cShaperMatrix();
    // Three equal channel values g give g x the illuminant.
    const sCIEXYZ& w = profile.Illuminant();
    const float m[9] = {w.X / 3, w.X / 3, w.X / 3, w.Y / 3, w.Y / 3, w.Y / 3, w.Z / 3, w.Z / 3, w.Z / 3};
    return cShaperMatrix(m, curves, cShaperMatrix::InputIsDevice);
}

cShaperMatrix buildGrayOutputShaperMatrix(const cProfile& profile) {
    sToneCurve curves[3], reversed[3];
    if (!grayCurves(profile, curves))
        return cShaperMatrix();
    reverseAll(curves, reversed);
    // Every channel is the PCS Y relative to the illuminant's, the inverse of
    // the input stage for neutrals; the gray output reads channel 0.
    const float y = 1.0f / profile.Illuminant().Y;
    const float m[9] = {0, y, 0, 0, y, 0, 0, y, 0};
    return cShaperMatrix(m, reversed, cShaperMatrix::OutputIsDevice);
}

cShaperMatrix buildInputShaperMatrix(const cProfile& profile) {
    if (profile.ColorSpace() == kSigGrayData)
        return buildGrayInputShaperMatrix(profile);
    sToneCurve curves[3];
    sMatrix3 c;
    if (!rgbCurves(profile, curves) || !colorantMatrix(profile, c))
        return cShaperMatrix();
    return cShaperMatrix(c.m, curves, cShaperMatrix::InputIsDevice);
}

cShaperMatrix buildOutputShaperMatrix(const cProfile& profile) {
    if (profile.ColorSpace() == kSigGrayData)
        return buildGrayOutputShaperMatrix(profile);
    sToneCurve curves[3], reversed[3];
    sMatrix3 c, inverse;
    if (!rgbCurves(profile, curves) || !colorantMatrix(profile, c) || !invertMatrix3(c, inverse))
        return cShaperMatrix();
    reverseAll(curves, reversed);
    return cShaperMatrix(inverse.m, reversed, cShaperMatrix::OutputIsDevice);
}

cShaperMatrix buildLinkShaperMatrix(const cProfile& input, const cProfile& output) {
    sMatrix3 cIn, cOut, inverse;
    if (!colorantMatrix(input, cIn) || !colorantMatrix(output, cOut) || !invertMatrix3(cOut, inverse))
        return cShaperMatrix();
    float m[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[3 * i + j] = inverse.m[3 * i] * cIn.m[j] + inverse.m[3 * i + 1] * cIn.m[3 + j] +
                           inverse.m[3 * i + 2] * cIn.m[6 + j];
    sToneCurve inputCurves[3], outputCurves[3], reversed[3];
    if (!rgbCurves(input, inputCurves) || !rgbCurves(output, outputCurves))
        return cShaperMatrix();
    reverseAll(outputCurves, reversed);
    return cShaperMatrix(m, inputCurves, reversed, cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
}

} // namespace CMM
} // namespace Zelvo
