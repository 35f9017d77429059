#include "cmm/BuiltinProfiles.h"

#include <cmath>

namespace Zelvo {
namespace CMM {

namespace {

const char kMakerAddress[] = "http://www.zelvo.example";
const char kCMYKResource[] = ":/profile/cmyk.icc";

sMatrix3 multiply(const sMatrix3& a, const sMatrix3& b) {
    sMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
    return r;
}

// "%1" of the descriptions: the white's name and a blank, or nothing.
QString whitePrefix(const sCIExyY* white) {
    if (!white)
        return QString();
    const QString name = IlluminantName(*white);
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

cLUT identityTable() {
    cLUT lut(0, 3, 3, false);
    return lut;
}

// Robertson's isotemperature lines: reciprocal temperature (per
// megakelvin), CIE 1960 u and v, slope t.
struct RobertsonRow {
    float r, u, v, t;
};
constexpr RobertsonRow kRobertson[31] = {
    {0, 0.18006f, 0.26352f, -0.24341f},    {10, 0.18066f, 0.26589f, -0.25479f},
    {20, 0.18133f, 0.26846f, -0.26876f},   {30, 0.18208f, 0.27119f, -0.28539f},
    {40, 0.18293f, 0.27407f, -0.30470f},   {50, 0.18388f, 0.27709f, -0.32675f},
    {60, 0.18494f, 0.28021f, -0.35156f},   {70, 0.18611f, 0.28342f, -0.37915f},
    {80, 0.18740f, 0.28668f, -0.40955f},   {90, 0.18880f, 0.28997f, -0.44278f},
    {100, 0.19032f, 0.29326f, -0.47888f},  {125, 0.19462f, 0.30141f, -0.58204f},
    {150, 0.19962f, 0.30921f, -0.70471f},  {175, 0.20525f, 0.31647f, -0.84901f},
    {200, 0.21142f, 0.32312f, -1.0182f},   {225, 0.21807f, 0.32909f, -1.2168f},
    {250, 0.22511f, 0.33439f, -1.4512f},   {275, 0.23247f, 0.33904f, -1.7298f},
    {300, 0.24010f, 0.34308f, -2.0637f},   {325, 0.24792f, 0.34655f, -2.4681f},
    {350, 0.25591f, 0.34951f, -2.9641f},   {375, 0.26400f, 0.35200f, -3.5814f},
    {400, 0.27218f, 0.35407f, -4.3633f},   {425, 0.28039f, 0.35577f, -5.3762f},
    {450, 0.28863f, 0.35714f, -6.7262f},   {475, 0.29685f, 0.35823f, -8.5955f},
    {500, 0.30505f, 0.35907f, -11.324f},   {525, 0.31320f, 0.35968f, -15.628f},
    {550, 0.32129f, 0.36011f, -23.325f},   {575, 0.32931f, 0.36038f, -40.770f},
    {600, 0.33724f, 0.36051f, -116.45f},
};

// Correlated colour temperature by Robertson's method; 0 when the white
// lies outside the table's lines.
float correlatedTemperature(float x, float y) {
    const float denominator = 6.0f * y - x + 1.5f;
    const float u = 2.0f * x / denominator;
    const float v = 3.0f * y / denominator;
    float previous = 0;
    for (int i = 0; i < 31; ++i) {
        const RobertsonRow& row = kRobertson[i];
        const float d = ((v - row.v) - row.t * (u - row.u)) / std::sqrt(1.0f + row.t * row.t);
        if (i > 0 && previous / d < 0) {
            const float r0 = kRobertson[i - 1].r;
            return 1.0e6f / (r0 + (row.r - r0) * previous / (previous - d));
        }
        previous = d;
    }
    return 0;
}

} // namespace

QString IlluminantName(const sCIExyY& white) {
    struct Named {
        QString name;
        float x, y;
    };
    std::vector<Named> table = {{QStringLiteral("CIE illuminant A"), 0.4476f, 0.4074f},
                                {QStringLiteral("CIE illuminant C"), 0.3101f, 0.3162f},
                                {QStringLiteral("D65 (daylight)"), 0.3127f, 0.3291f}};
    for (int t = 4000; t <= 14900; t += 100) {
        sCIExyY d;
        if (WhitePointFromTemp(d, t))
            table.push_back({QString::asprintf("D%d", t / 100), d.x, d.y});
    }
    for (const Named& n : table) {
        const float dx = white.x - n.x, dy = white.y - n.y;
        if (dx * dx + dy * dy <= 5e-6f)
            return n.name;
    }
    const float t = correlatedTemperature(white.x, white.y);
    if (t > 0)
        return QStringLiteral("%1K").arg(std::lround(t));
    return QString();
}

bool PrimariesToXYZMatrix(sMatrix3& matrix, const sCIExyY& white, const sCIExyY primaries[3]) {
    sMatrix3 p, inverse;
    for (int c = 0; c < 3; ++c) {
        p.m[c] = primaries[c].x;
        p.m[3 + c] = primaries[c].y;
        p.m[6 + c] = 1.0f - primaries[c].x - primaries[c].y;
    }
    if (!invertMatrix3(p, inverse))
        return false;
    const float w[3] = {white.x / white.y, 1.0f, (1.0f - white.x - white.y) / white.y};
    float s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = inverse.m[3 * i] * w[0] + inverse.m[3 * i + 1] * w[1] + inverse.m[3 * i + 2] * w[2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix.m[3 * i + j] = p.m[3 * i + j] * s[j];
    return true;
}

void AdaptColorantsToD50(sMatrix3& matrix, const sCIExyY& white) {
    sCIEXYZ source;
    xyYToXYZ(white, source);
    sMatrix3 adaptation;
    if (WhiteAdaptationMatrix(adaptation, source, kD50))
        matrix = multiply(adaptation, matrix);
}

cProfile::ptr_t CreateRGBProfile(const sCIExyY* white, const sCIExyY* primaries, const sToneCurve* curves) {
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(kSigDisplayClass);
    p->SetColorSpace(kSigRgbData);
    p->SetPCS(kSigXYZData);
    p->SetTextTag(kSigDescriptionTag, QStringLiteral("RGB %1virtual profile").arg(whitePrefix(white)));
    p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("RGB built-in"));
    p->SetTextTag(kSigCopyrightTag, QString::fromLatin1(kMakerAddress));
    if (white) {
        sCIEXYZ w;
        xyYToXYZ(*white, w);
        p->SetXYZTag(kSigMediaWhitePointTag, w);
        if (primaries) {
            sMatrix3 m;
            if (!PrimariesToXYZMatrix(m, *white, primaries))
                return cProfile::ptr_t();
            AdaptColorantsToD50(m, *white);
            const std::uint32_t colorants[3] = {kSigRedColorantTag, kSigGreenColorantTag, kSigBlueColorantTag};
            for (int c = 0; c < 3; ++c)
                p->SetXYZTag(colorants[c], sCIEXYZ{m.m[c], m.m[3 + c], m.m[6 + c]});
        }
    }
    if (curves) {
        p->SetCurveTag(kSigRedTRCTag, curves[0]);
        p->SetCurveTag(kSigGreenTRCTag, curves[1]);
        p->SetCurveTag(kSigBlueTRCTag, curves[2]);
    }
    if (primaries)
        p->SetChrmTag(kSigChromaticityTag, sChromaticities{primaries[0], primaries[1], primaries[2]});
    return p;
}

cProfile::ptr_t CreateSRGBProfile() {
    sCIExyY white;
    WhitePointFromTemp(white, 6504);
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const float params[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    sToneCurve curve;
    buildParametricCurve(curve, 1024, 4, params);
    const sToneCurve curves[3] = {curve, curve, curve};
    cProfile::ptr_t p = CreateRGBProfile(&white, primaries, curves);
    if (!p)
        return p;
    p->SetTextTag(kSigDescriptionTag, QStringLiteral("sRGB IEC61966-2.1"));
    p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("sRGB built-in"));
    return p;
}

cProfile::ptr_t CreateXYZIdentity() {
    sCIExyY d50;
    xyzToxyY(kD50, d50);
    cProfile::ptr_t p = CreateRGBProfile(&d50, nullptr, nullptr);
    p->SetDeviceClass(kSigAbstractClass);
    p->SetColorSpace(kSigXYZData);
    p->SetPCS(kSigXYZData);
    p->SetTextTag(kSigDescriptionTag, QStringLiteral("XYZ identity"));
    p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("XYZ built-in"));
    const cLUT identity = identityTable();
    p->SetLutTag(kSigAToB0Tag, identity);
    p->SetLutTag(kSigBToA0Tag, identity);
    p->SetLutTag(kSigPreview0Tag, identity);
    return p;
}

cProfile::ptr_t CreateLabIdentity(const sCIExyY* white) {
    cProfile::ptr_t p = CreateRGBProfile(white, nullptr, nullptr);
    p->SetDeviceClass(kSigAbstractClass);
    p->SetColorSpace(kSigLabData);
    p->SetPCS(kSigLabData);
    p->SetTextTag(kSigDescriptionTag, QStringLiteral("Lab %1identity").arg(whitePrefix(white)));
    p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("Lab built-in"));
    const cLUT identity = identityTable();
    p->SetLutTag(kSigAToB0Tag, identity);
    p->SetLutTag(kSigBToA0Tag, identity);
    return p;
}

cProfile::ptr_t CreateGrayProfile(const sCIExyY* white, const sToneCurve* curve) {
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(kSigDisplayClass);
    p->SetColorSpace(kSigGrayData);
    p->SetPCS(kSigXYZData);
    p->SetTextTag(kSigDescriptionTag, QStringLiteral("Gray %1virtual profile").arg(whitePrefix(white)));
    p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("Gray built-in"));
    if (white) {
        sCIEXYZ w;
        xyYToXYZ(*white, w);
        p->SetXYZTag(kSigMediaWhitePointTag, w);
    }
    if (curve)
        p->SetCurveTag(kSigGrayTRCTag, *curve);
    return p;
}

cProfile::ptr_t CreateCMYKProfile() {
    cProfile::ptr_t p(new cProfile);
    if (!p->LoadFromFile(QString::fromLatin1(kCMYKResource)))
        return cProfile::ptr_t();
    if (!p->FindTag(kSigDescriptionTag))
        p->SetTextTag(kSigDescriptionTag, QStringLiteral("CMYK virtual profile"));
    if (!p->FindTag(kSigDeviceModelDescTag))
        p->SetTextTag(kSigDeviceModelDescTag, QStringLiteral("CMYK built-in"));
    return p;
}

} // namespace CMM
} // namespace Zelvo
