#include "cmm/Colorimetry.h"

#include "cmm/CMMLogging.h"
#include "cmm/Interpolation.h"
#include "cmm/InterpolationCore.h"
#include "cmm/Rounding.h"
#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

namespace Kit = DataStorage::Kit;

using u16 = std::uint16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

float& at(sMatrix3& m, int r, int c) { return m.m[3 * r + c]; }
float at(const sMatrix3& m, int r, int c) { return m.m[3 * r + c]; }

sMatrix3 multiply(const sMatrix3& a, const sMatrix3& b) {
    sMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            at(r, i, j) = at(a, i, 0) * at(b, 0, j) + at(a, i, 1) * at(b, 1, j) + at(a, i, 2) * at(b, 2, j);
    return r;
}

sCIEXYZ apply(const sMatrix3& m, const sCIEXYZ& v) {
    return {at(m, 0, 0) * v.X + at(m, 0, 1) * v.Y + at(m, 0, 2) * v.Z,
            at(m, 1, 0) * v.X + at(m, 1, 1) * v.Y + at(m, 1, 2) * v.Z,
            at(m, 2, 0) * v.X + at(m, 2, 1) * v.Y + at(m, 2, 2) * v.Z};
}

float component(const sCIEXYZ& v, int k) { return k == 0 ? v.X : (k == 1 ? v.Y : v.Z); }

sMatrix3 diagonal(const float d[3]) {
    sMatrix3 r;
    for (int i = 0; i < 9; ++i)
        r.m[i] = 0;
    for (int k = 0; k < 3; ++k)
        at(r, k, k) = d[k];
    return r;
}

const sMatrix3 kBradford = {{0.8951f, 0.2664f, -0.1614f, -0.7502f, 1.7135f, 0.0367f, 0.0389f, -0.0685f, 1.0296f}};

// Limited to lo..hi; not-a-number gives lo.
inline float limit(float v, float lo, float hi) {
    if (!(v > lo))
        return lo;
    return v > hi ? hi : v;
}

// The limited value plus 0.5, truncated; the limits keep it within 0..65535.
inline u16 encode(float v) {
    return static_cast<u16>(static_cast<std::uint32_t>(v + 0.5f));
}

// The steps of the XYZ to Lab conversion, inline where the per-pixel stages
// chain them; the public functions of the same names call them.
inline float labCurve(float t) {
    return t > 0.008856452f ? std::cbrt(t) : 7.787037f * t + 0.13793103f;
}

inline void xyzToLabStep(const sCIEXYZ& xyz, sCIELab& lab) {
    if (std::fabs(xyz.X) <= 1e-6f && std::fabs(xyz.Y) <= 1e-6f && std::fabs(xyz.Z) <= 1e-6f) {
        lab = sCIELab();
        return;
    }
    const float fx = labCurve(xyz.X / 0.9642f);
    const float fy = labCurve(xyz.Y);
    const float fz = labCurve(xyz.Z / 0.8249f);
    lab.L = 116.0f * fy - 16.0f;
    lab.a = 500.0f * (fx - fy);
    lab.b = 200.0f * (fy - fz);
}

inline float xyzFromEncodedValue(u16 v) {
    return float(v) * 2.0f / 65536.0f;
}

inline void xyzFromEncodedStep(const u16 in[3], sCIEXYZ& xyz) {
    xyz.X = xyzFromEncodedValue(in[0]);
    xyz.Y = xyzFromEncodedValue(in[1]);
    xyz.Z = xyzFromEncodedValue(in[2]);
}

// The curve of xyzToLabStep at every 16-bit XYZ value of each component,
// built once: the same operations on the same floats, so the same bits as
// the conversion of the decoded XYZ.
struct sLabCurveTables {
    float x[65536], y[65536], z[65536];
    sLabCurveTables() {
        for (std::uint32_t v = 0; v < 65536; ++v) {
            const float t = xyzFromEncodedValue(u16(v));
            x[v] = labCurve(t / 0.9642f);
            y[v] = labCurve(t);
            z[v] = labCurve(t / 0.8249f);
        }
    }
};

const sLabCurveTables& labCurveTables() {
    static const sLabCurveTables tables;
    return tables;
}

// 16-bit XYZ into 16-bit Lab in place, a plane per component, by whole
// lane groups from the start; the count done. One term for the single
// colour and the lanes: the curve values from the tables, Lab from them and
// labToEncodedStep's encoding of finite values (clamp limits as limit does;
// the sum with 0.5 lies within 0..65535.5, so truncation is encode's).
// Black needs no case of its own: its curve values give L* 0, a* and b* 0,
// the encoding of Lab black.
template <class L>
std::uint32_t labOfXYZPlanes(u16* x, u16* y, u16* z, std::uint32_t count) {
    using Kit::clamp;
    using V = typename L::V;
    const sLabCurveTables& t = labCurveTables();
    const V lScale = L::splat(652.8f), abScale = L::splat(256.0f), abOffset = L::splat(128.0f),
            abLow = L::splat(-128.0f), abHigh = L::splat(127.9961f), zero = L::splat(0.0f),
            hundred = L::splat(100.0f), half = L::splat(0.5f);
    std::uint32_t i = 0;
    for (; i + L::kLanes <= count; i += L::kLanes) {
        const V fx = L::gather(t.x, x + i), fy = L::gather(t.y, y + i), fz = L::gather(t.z, z + i);
        const V lightness = L::splat(116.0f) * fy - L::splat(16.0f);
        const V a = L::splat(500.0f) * (fx - fy), b = L::splat(200.0f) * (fy - fz);
        L::storeTruncated(x + i, clamp(lightness, zero, hundred) * lScale + half);
        L::storeTruncated(y + i, (clamp(a, abLow, abHigh) + abOffset) * abScale + half);
        L::storeTruncated(z + i, (clamp(b, abLow, abHigh) + abOffset) * abScale + half);
    }
    return i;
}

using LabPlanesFn = std::uint32_t (*)(u16* x, u16* y, u16* z, std::uint32_t count);

std::uint32_t labPlanesScalar(u16* x, u16* y, u16* z, std::uint32_t count) {
    return labOfXYZPlanes<Kit::ScalarFloatLanes>(x, y, z, count);
}
std::uint32_t labPlanesSse2(u16* x, u16* y, u16* z, std::uint32_t count) {
    return labOfXYZPlanes<Kit::Sse2FloatLanes>(x, y, z, count);
}
ZELVO_AVX2_ENTRY std::uint32_t labPlanesAvx2(u16* x, u16* y, u16* z, std::uint32_t count) {
    return labOfXYZPlanes<Kit::Avx2FloatLanes>(x, y, z, count);
}

inline void labToEncodedStep(const sCIELab& lab, u16 out[3]) {
    out[0] = encode(limit(lab.L, 0.0f, 100.0f) * 652.8f);
    // Not-a-number encodes as 0, like every other float to 16-bit conversion.
    out[1] = std::isnan(lab.a) ? 0 : encode((limit(lab.a, -128.0f, 127.9961f) + 128.0f) * 256.0f);
    out[2] = std::isnan(lab.b) ? 0 : encode((limit(lab.b, -128.0f, 127.9961f) + 128.0f) * 256.0f);
}

// 2x the 16-bit XYZ through the s15.16 matrix and offset, back to 1.15.
void applyFixed(const sPcsStage& stage, const u16 in[3], u16 out[3]) {
    const i32 v[3] = {2 * i32(in[0]), 2 * i32(in[1]), 2 * i32(in[2])};
    i32 r[3];
    Detail::fixedMatrix(r, stage.matrix, v);
    for (int k = 0; k < 3; ++k) {
        const i64 x = i64(r[k]) + stage.offset[k];
        out[k] = x < 0 ? 0 : (x >= 131072 ? 65535 : static_cast<u16>(x >> 1));
    }
}

void labToEncodedXYZ(const u16 in[3], u16 out[3]) {
    sCIELab lab;
    labFromEncoded(in, lab);
    sCIEXYZ xyz;
    labToXYZ(lab, xyz);
    xyzToEncoded(xyz, out);
}

// Every colour but black has a component of 2 / 65536 or more, above the
// limit under which xyzToLabStep gives black, and black comes out of the
// tables as Lab black.
void encodedXYZToLab(const u16 xyz16[3], u16 out[3]) {
    u16 x = xyz16[0], y = xyz16[1], z = xyz16[2];
    labPlanesScalar(&x, &y, &z, 1);
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Scale of each component from the input to the output media white, as seen
// through the profiles' adaptation matrices.
sMatrix3 absoluteCoefficients(const sCIEXYZ& inputWhite, const sMatrix3& inputAdaptation,
                              const sCIEXYZ& outputWhite, const sMatrix3& outputAdaptation, float adaptationState) {
    const sCIEXYZ wi = apply(inputAdaptation, inputWhite);
    const sCIEXYZ wo = apply(outputAdaptation, outputWhite);
    float s[3];
    for (int k = 0; k < 3; ++k) {
        const float o = component(wo, k);
        s[k] = o > 0.0f ? component(wi, k) / o : 1.0f;
    }
    const sMatrix3 scale = diagonal(s);
    if (adaptationState == 1.0f)
        return scale;
    sMatrix3 inverse;
    // A valid profile's adaptation matrix is invertible; without an inverse
    // the plain scaling is used.
    if (!invertMatrix3(inputAdaptation, inverse))
        return scale;
    return multiply(multiply(inverse, scale), outputAdaptation);
}

void blackPointCoefficients(sMatrix3& m, float o[3], const sCIEXYZ& inputBlack, const sCIEXYZ& inputWhite,
                            const sCIEXYZ& inputIlluminant, const sCIEXYZ& outputBlack, const sCIEXYZ& outputWhite,
                            const sCIEXYZ& outputIlluminant) {
    sCIEXYZ bi = inputBlack, bo = outputBlack;
    AdaptXYZ(bi, inputWhite, inputIlluminant, inputBlack);
    AdaptXYZ(bo, outputWhite, outputIlluminant, outputBlack);
    for (int i = 0; i < 9; ++i)
        m.m[i] = 0;
    for (int k = 0; k < 3; ++k) {
        const float t = component(bi, k) - component(inputIlluminant, k);
        // A black as bright as the illuminant gives no scale to solve for.
        if (std::fabs(t) <= 1e-6f) {
            at(m, k, k) = 1.0f;
            o[k] = 0.0f;
            continue;
        }
        at(m, k, k) = (component(bo, k) - component(outputIlluminant, k)) / t;
        o[k] = -component(outputIlluminant, k) * (component(bo, k) - component(bi, k)) / t;
    }
}

} // namespace

void labToXYZ(const sCIELab& lab, sCIEXYZ& xyz) {
    if (lab.L < 0.0f) {
        xyz = sCIEXYZ();
        return;
    }
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = lab.a * 0.002f + fy;
    const float fz = fy - lab.b * 0.005f;
    auto inverseF = [](float f) {
        const float v = f > 0.20689656f ? f * f * f : (f - 0.13793103f) * 0.12841855f;
        return v > 0.0f ? v : 0.0f;
    };
    xyz.X = 0.9642f * inverseF(fx);
    xyz.Y = inverseF(fy);
    xyz.Z = 0.8249f * inverseF(fz);
}

void xyzToLab(const sCIEXYZ& xyz, sCIELab& lab) {
    xyzToLabStep(xyz, lab);
}

void xyYToXYZ(const sCIExyY& xyY, sCIEXYZ& xyz) {
    if (xyY.y == 0.0f) {
        xyz = sCIEXYZ();
        return;
    }
    xyz.X = xyY.x / xyY.y * xyY.Y;
    xyz.Y = xyY.Y;
    xyz.Z = (1.0f - xyY.x - xyY.y) / xyY.y * xyY.Y;
}

void xyzToxyY(const sCIEXYZ& xyz, sCIExyY& xyY) {
    const float s = xyz.X + xyz.Y + xyz.Z;
    xyY.x = s != 0.0f ? xyz.X / s : 0.0f;
    xyY.y = s != 0.0f ? xyz.Y / s : 0.0f;
    xyY.Y = xyz.Y;
}

void xyzFromEncoded(const u16 in[3], sCIEXYZ& xyz) {
    xyzFromEncodedStep(in, xyz);
}

void xyzToEncoded(const sCIEXYZ& xyz, u16 out[3]) {
    if (xyz.Y < 0.0f) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const float c[3] = {xyz.X, xyz.Y, xyz.Z};
    for (int k = 0; k < 3; ++k)
        out[k] = encode(limit(c[k], 0.0f, 1.99996f) * 32768.0f);
}

void labFromEncoded(const u16 in[3], sCIELab& lab) {
    lab.L = float(in[0]) * 0.0015318628f;
    lab.a = float(in[1]) * (1.0f / 256.0f) - 128.0f;
    lab.b = float(in[2]) * (1.0f / 256.0f) - 128.0f;
}

void labToEncoded(const sCIELab& lab, u16 out[3]) {
    labToEncodedStep(lab, out);
}

float deltaE(const sCIELab& lab1, const sCIELab& lab2) {
    auto measurable = [](const sCIELab& c) {
        return !(c.L < 0.0f) && c.a >= -200.0f && c.a <= 200.0f && c.b >= -200.0f && c.b <= 200.0f;
    };
    if (!measurable(lab1) || !measurable(lab2))
        return 65536.0f;
    const float dL = lab1.L - lab2.L, da = lab1.a - lab2.a, db = lab1.b - lab2.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

bool WhitePointFromTemp(sCIExyY& white, int temperature) {
    const float t = float(temperature);
    const float t2 = t * t;
    const float t3 = t2 * t;
    float x;
    if (temperature >= 4000 && temperature <= 7000) {
        x = -4.607e9f / t3 + 2.9678e6f / t2 + 0.09911e3f / t + 0.244063f;
    } else if (temperature >= 7001 && temperature <= 25000) {
        x = -2.0064e9f / t3 + 1.9018e6f / t2 + 0.24748e3f / t + 0.23704f;
    } else {
        qCCritical(lcCMM(), "WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    white.x = x;
    white.y = -3.0f * x * x + 2.87f * x - 0.275f;
    white.Y = 1.0f;
    return true;
}

bool invertMatrix3(const sMatrix3& matrix, sMatrix3& result) {
    sMatrix3 a = matrix;
    result = sMatrix3();
    for (int k = 0; k < 3; ++k) {
        int pivotRow = k;
        for (int r = k + 1; r < 3; ++r)
            if (std::fabs(at(a, r, k)) > std::fabs(at(a, pivotRow, k)))
                pivotRow = r;
        if (pivotRow != k)
            for (int c = 0; c < 3; ++c) {
                std::swap(at(a, k, c), at(a, pivotRow, c));
                std::swap(at(result, k, c), at(result, pivotRow, c));
            }
        const float pivot = at(a, k, k);
        if (!(std::fabs(pivot) > 1e-6f))
            return false;
        for (int c = 0; c < 3; ++c) {
            at(a, k, c) /= pivot;
            at(result, k, c) /= pivot;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == k)
                continue;
            const float f = at(a, r, k);
            for (int c = 0; c < 3; ++c) {
                at(a, r, c) -= f * at(a, k, c);
                at(result, r, c) -= f * at(result, k, c);
            }
        }
    }
    return true;
}

bool WhiteAdaptationMatrix(sMatrix3& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite,
                           const sMatrix3* cone) {
    const sMatrix3& c = cone ? *cone : kBradford;
    sMatrix3 inverse;
    if (!invertMatrix3(c, inverse))
        return false;
    const sCIEXYZ s = apply(c, sourceWhite);
    const sCIEXYZ d = apply(c, destinationWhite);
    float ratio[3];
    for (int k = 0; k < 3; ++k) {
        const float sk = component(s, k);
        ratio[k] = component(d, k) / (sk != 0.0f ? sk : 1.0f);
        if (sk == 0.0f || !std::isfinite(sk) || !std::isfinite(ratio[k]))
            return false;
    }
    result = multiply(multiply(inverse, diagonal(ratio)), c);
    return true;
}

void AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite, const sCIEXYZ& colour) {
    sMatrix3 a;
    if (WhiteAdaptationMatrix(a, sourceWhite, destinationWhite))
        out = apply(a, colour);
}

void sPcsStage::swap(sPcsStage& other) {
    std::swap(*this, other);
}

void convertXYZToXYZ(const sPcsStage& stage, const u16 in[3], u16 out[3]) {
    applyFixed(stage, in, out);
}

void convertLabToXYZ(const sPcsStage& stage, const u16 in[3], u16 out[3]) {
    u16 xyz[3];
    labToEncodedXYZ(in, xyz);
    applyFixed(stage, xyz, out);
}

void convertXYZToLab(const sPcsStage& stage, const u16 in[3], u16 out[3]) {
    u16 xyz[3];
    applyFixed(stage, in, xyz);
    encodedXYZToLab(xyz, out);
}

void convertXYZToLabPlanes(const sPcsStage& stage, u16* const planes[3], std::uint32_t count) {
    u16* const x = planes[0];
    u16* const y = planes[1];
    u16* const z = planes[2];
    // The identity matrix without offset gives every value back (2v * 65536
    // + 32768 >> 16 is 2v, at most 131070, halved): no pass for it.
    const sPcsStage identity;
    bool plain = true;
    for (int k = 0; k < 9; ++k)
        plain = plain && stage.matrix[k] == identity.matrix[k] && (k >= 3 || stage.offset[k] == 0);
    for (std::uint32_t i = 0; i < count && !plain; ++i) {
        const u16 in[3] = {x[i], y[i], z[i]};
        u16 xyz[3];
        applyFixed(stage, in, xyz);
        x[i] = xyz[0];
        y[i] = xyz[1];
        z[i] = xyz[2];
    }
    static const Kit::KernelChoice<LabPlanesFn> choice{
        {Kit::kAvx2, &labPlanesAvx2}, {Kit::kSse2, &labPlanesSse2}, {0, &labPlanesScalar}};
    const std::uint32_t done = choice.get()(x, y, z, count);
    labPlanesScalar(x + done, y + done, z + done, count - done);
}

void convertLabToXYZToLab(const sPcsStage& stage, const u16 in[3], u16 out[3]) {
    u16 xyz[3];
    labToEncodedXYZ(in, xyz);
    convertXYZToLab(stage, xyz, out);
}

void choosePcsConversion(sPcsStage& stage, bool absolute, std::uint32_t inputPcs, const sCIEXYZ& inputBlack,
                         const sCIEXYZ& inputWhite, const sCIEXYZ& inputIlluminant, const sMatrix3& inputAdaptation,
                         std::uint32_t outputPcs, const sCIEXYZ& outputBlack, const sCIEXYZ& outputWhite,
                         const sCIEXYZ& outputIlluminant, const sMatrix3& outputAdaptation,
                         bool blackPointCompensation, float adaptationState) {
    stage.clear();
    sMatrix3 m;
    float o[3] = {0, 0, 0};

    enum class Step { None, Absolute, BlackPoint };
    Step step = Step::None;
    const Step scaling = absolute ? Step::Absolute : (blackPointCompensation ? Step::BlackPoint : Step::None);

    if (inputPcs == PcsXYZ) {
        if (outputPcs == PcsLab) {
            stage.routine = convertXYZToLab;
            step = scaling;
        } else if (outputPcs == PcsXYZ && scaling != Step::None) {
            stage.routine = convertXYZToXYZ;
            step = scaling;
        }
    } else if (inputPcs == PcsLab) {
        if (outputPcs == PcsLab && scaling != Step::None) {
            stage.routine = convertLabToXYZToLab;
            step = scaling;
        } else if (outputPcs == PcsXYZ) {
            stage.routine = convertLabToXYZ;
            step = scaling;
        }
    } else {
        qFatal("(internal) phase error\n");
    }

    if (step == Step::Absolute)
        m = absoluteCoefficients(inputWhite, inputAdaptation, outputWhite, outputAdaptation, adaptationState);
    else if (step == Step::BlackPoint)
        blackPointCoefficients(m, o, inputBlack, inputWhite, inputIlluminant, outputBlack, outputWhite,
                               outputIlluminant);

    if (stage.routine == convertXYZToXYZ || stage.routine == convertLabToXYZToLab) {
        bool identity = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                identity = identity && std::fabs(at(m, r, c) - (r == c ? 1.0f : 0.0f)) <= 1e-5f;
        for (int k = 0; k < 3; ++k)
            identity = identity && std::fabs(o[k]) <= 1e-5f;
        if (identity) {
            stage.routine = nullptr;
            return;
        }
    }
    for (int i = 0; i < 9; ++i)
        stage.matrix[i] = Detail::toS15Fixed16(m.m[i]);
    for (int k = 0; k < 3; ++k)
        stage.offset[k] = Detail::toS15Fixed16(o[k]);
}

} // namespace CMM
} // namespace Zelvo
