#include "cmm/ShaperMatrix.h"

#include "cmm/CMMLogging.h"
#include "cmm/InterpolationCore.h"
#include "cmm/Rounding.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

inline i32 toFixed(u32 x) {
    return static_cast<i32>(x + (x + 0x7FFFu) / 0xFFFFu);
}

inline u16 fromFixed(i64 v) {
    const i64 r = v - ((v + 0x7FFF) >> 16);
    return static_cast<u16>(r < 0 ? 0 : (r > 65535 ? 65535 : r));
}

inline u16 toXYZ(i64 v) {
    return v < 0 ? 0 : (v >= 131072 ? 65535 : static_cast<u16>(v >> 1));
}

} // namespace

bool isLinearCurve(const std::vector<u16>& table) {
    const std::size_t n = table.size();
    for (std::size_t k = 0; k < n; ++k) {
        // One entry is the ramp's start.
        const float ideal = n > 1 ? float(k) * 65535.0f / float(n - 1) : 0.0f;
        const i64 expected = static_cast<i64>(ideal + 0.5f);
        const i64 diff = i64(table[k]) - expected;
        if (diff <= -4 || diff >= 4)
            return false;
    }
    return true;
}

cShaperMatrix::cShaperMatrix(const float m[9], const sToneCurve* curveSet, u32 requested)
    : cShaperMatrix(m, nullptr, curveSet, requested) {}

cShaperMatrix::cShaperMatrix(const float m[9], const sToneCurve* inputCurveSet, const sToneCurve* curveSet,
                             u32 requested) {
    flags = requested & (InputIsDevice | OutputIsDevice);
    setMatrix(m);
    if (!importCurves(inputCurveSet, inputCurves, inputCurveDomain, HasInputCurves) ||
        !importCurves(curveSet, curves, curveDomain, HasCurves)) {
        qCCritical(lcCMM(), "Matrix-shaper: the three curves of a set differ in length\n");
        *this = cShaperMatrix();
        return;
    }
    SelectEval();
}

cShaperMatrix& cShaperMatrix::operator=(const cShaperMatrix& other) {
    if (this != &other) {
        cShaperMatrix copy(other);
        swap(copy);
    }
    return *this;
}

void cShaperMatrix::swap(cShaperMatrix& other) {
    using std::swap;
    swap(flags, other.flags);
    swap(matrix, other.matrix);
    swap(curveDomain, other.curveDomain);
    swap(curves, other.curves);
    swap(inputCurveDomain, other.inputCurveDomain);
    swap(inputCurves, other.inputCurves);
    swap(eval, other.eval);
}

void cShaperMatrix::setMatrix(const float m[9]) {
    bool identity = true;
    for (int i = 0; i < 9; ++i)
        identity = identity && std::fabs(m[i] - (i % 4 == 0 ? 1.0f : 0.0f)) <= 1e-5f;
    if (identity) {
        for (int i = 0; i < 9; ++i)
            matrix[i / 3][i % 3] = i % 4 == 0 ? 65536 : 0;
        flags &= ~u32(HasMatrix);
        return;
    }
    for (int i = 0; i < 9; ++i)
        matrix[i / 3][i % 3] = Detail::toS15Fixed16(m[i]);
    flags |= HasMatrix;
}

bool cShaperMatrix::importCurves(const sToneCurve* source, std::vector<u16> (&target)[3], sCurveDomain& domain,
                                 u32 bit) {
    flags &= ~bit;
    domain = sCurveDomain();
    for (auto& t : target)
        t.clear();
    if (!source)
        return true;
    for (int k = 0; k < 3; ++k)
        target[k] = source[k].table;
    bool linear = true;
    for (int k = 0; k < 3 && linear; ++k)
        linear = isLinearCurve(target[k]);
    if (linear) {
        for (auto& t : target) {
            t.clear();
            t.shrink_to_fit();
        }
        return true;
    }
    flags |= bit;
    domain = sCurveDomain(static_cast<u32>(target[0].size()));
    // The three tables are read with one domain.
    return domain.nEntries > 0 && target[1].size() == domain.nEntries && target[2].size() == domain.nEntries;
}

template <int Kind, u32 Bits>
void cShaperMatrix::evalT(const u16 in[3], u16 out[3]) const {
    constexpr bool kMatrix = (Bits & HasMatrix) != 0;
    constexpr bool kCurves = (Bits & HasCurves) != 0;
    constexpr bool kInputCurves = (Bits & HasInputCurves) != 0;
    // Device in, XYZ out: the curves come before the matrix.
    constexpr bool kCurvesFirst = Kind == 1;

    i32 v[3];
    for (int k = 0; k < 3; ++k) {
        if (Kind == 2)
            v[k] = 2 * i32(in[k]);
        else if (kInputCurves)
            v[k] = Detail::curveAt(inputCurveDomain.domain, in[k], inputCurves[k].data());
        else if (kCurvesFirst && kCurves)
            v[k] = Detail::curveAt(curveDomain.domain, in[k], curves[k].data());
        else
            v[k] = toFixed(in[k]);
    }
    if (kMatrix) {
        i32 r[3];
        Detail::fixedMatrix(r, &matrix[0][0], v);
        v[0] = r[0];
        v[1] = r[1];
        v[2] = r[2];
    }
    for (int k = 0; k < 3; ++k) {
        if (Kind == 1) {
            out[k] = toXYZ(v[k]);
        } else {
            const u16 y = fromFixed(v[k]);
            out[k] = kCurves ? Detail::curveAt(curveDomain.domain, y, curves[k].data()) : y;
        }
    }
}

bool cShaperMatrix::evalToXYZPlanes(u16* const planes[3], u32 count) const {
    if (!eval || (flags & (InputIsDevice | OutputIsDevice)) != InputIsDevice)
        return false;
    if ((flags & HasCurves) && curveDomain.domain != 0xFFFFu) {
        // Curves that blend their entries: eval, one colour at a time.
        for (u32 i = 0; i < count; ++i) {
            const u16 in[3] = {planes[0][i], planes[1][i], planes[2][i]};
            u16 xyz[3];
            (this->*eval)(in, xyz);
            for (int k = 0; k < 3; ++k)
                planes[k][i] = xyz[k];
        }
        return true;
    }
    // The steps of evalT<1, Bits>: the filled curves' entries (or the
    // fixed-point values), the matrix, the 1.15 encoding.
    const bool curved = (flags & HasCurves) != 0;
    for (u32 i = 0; i < count; ++i) {
        i32 r[3];
        for (int k = 0; k < 3; ++k)
            r[k] = curved ? curves[k][planes[k][i]] : toFixed(planes[k][i]);
        if (flags & HasMatrix) {
            const i32 column[3] = {r[0], r[1], r[2]};
            Detail::fixedMatrix(r, &matrix[0][0], column);
        }
        for (int k = 0; k < 3; ++k)
            planes[k][i] = toXYZ(r[k]);
    }
    return true;
}

void cShaperMatrix::fillCurves() {
    if (!(flags & HasCurves) || curveDomain.domain == 0xFFFFu)
        return;
    for (auto& curve : curves) {
        std::vector<u16> every(65536);
        for (u32 v = 0; v < 65536; ++v)
            every[v] = Detail::curveAt(curveDomain.domain, u16(v), curve.data());
        curve.swap(every);
    }
    curveDomain = sCurveDomain(65536);
}

void cShaperMatrix::SelectEval() {
    static const EvalFn deviceToDevice[8] = {
        &cShaperMatrix::evalT<0, 0>, &cShaperMatrix::evalT<0, 1>, &cShaperMatrix::evalT<0, 2>,
        &cShaperMatrix::evalT<0, 3>, &cShaperMatrix::evalT<0, 4>, &cShaperMatrix::evalT<0, 5>,
        &cShaperMatrix::evalT<0, 6>, &cShaperMatrix::evalT<0, 7>,
    };
    static const EvalFn deviceToXYZ[4] = {
        &cShaperMatrix::evalT<1, 0>, &cShaperMatrix::evalT<1, 1>, &cShaperMatrix::evalT<1, 2>,
        &cShaperMatrix::evalT<1, 3>,
    };
    static const EvalFn xyzToDevice[4] = {
        &cShaperMatrix::evalT<2, 0>, &cShaperMatrix::evalT<2, 1>, &cShaperMatrix::evalT<2, 2>,
        &cShaperMatrix::evalT<2, 3>,
    };
    const bool inDevice = (flags & InputIsDevice) != 0;
    const bool outDevice = (flags & OutputIsDevice) != 0;
    if (inDevice && outDevice) {
        eval = deviceToDevice[flags & 7];
        return;
    }
    if (flags & HasInputCurves) {
        qFatal("Unexpected flag combination: %x\n", flags);
        eval = nullptr;
        return;
    }
    eval = inDevice ? deviceToXYZ[flags & 3] : xyzToDevice[flags & 3];
}

} // namespace CMM
} // namespace Zelvo
