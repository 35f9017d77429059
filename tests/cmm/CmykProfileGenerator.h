#pragma once
// The program's CMYK output profile (":/profile/cmyk.icc", kept in
// src/resources/profile/cmyk.icc) and the analytic print model it is made
// from. The model: tone value increase 1 - (1 - t)^1.3 on each ink, each ink
// absorbing a fixed share of three broad bands, the bands reflected by the
// paper and turned into XYZ by the D50 sRGB colorants; Lab is taken relative
// to the paper (media-relative, as the colorimetric tables of a version 2
// output profile are).
//
// The profile: ICC version 2.1, class 'prtr', CMYK data, Lab PCS; 'desc',
// 'cprt', 'wtpt' (the paper); A2B0..A2B2 as 'mft2' tables sampling the model;
// B2A0..B2A2 as 'mft1' tables of its inverse, with black taken from the
// lightness; 'gamt' as an 'mft1' table, 0 inside the gamut and 255 outside.
// Everything is computed in double with fixed starts, so the bytes come out
// the same on every run.

#include "cmm/IccTestBlocks.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace ZelvoTest {
namespace CmykModel {

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
// Share of each band (long, middle, short) that a full ink absorbs.
constexpr double kAbsorption[4][3] = {
    {0.88, 0.30, 0.10},  // cyan
    {0.07, 0.84, 0.30},  // magenta
    {0.02, 0.07, 0.88},  // yellow
    {0.86, 0.87, 0.85},  // black
};
constexpr double kPaper[3] = {0.92, 0.93, 0.90};
constexpr double kBands[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};

inline double toneValue(double t) {
    return 1.0 - std::pow(1.0 - t, 1.3);
}

// Absolute XYZ of ink coverages 0..1.
inline Vec3 cmykToXYZ(const Vec4& cmyk) {
    double band[3];
    for (int b = 0; b < 3; ++b) {
        double r = kPaper[b];
        for (int i = 0; i < 4; ++i) r *= 1.0 - kAbsorption[i][b] * toneValue(cmyk[std::size_t(i)]);
        band[b] = r;
    }
    Vec3 xyz;
    for (int i = 0; i < 3; ++i) xyz[std::size_t(i)] = kBands[3 * i] * band[0] + kBands[3 * i + 1] * band[1] + kBands[3 * i + 2] * band[2];
    return xyz;
}

inline Vec3 paperXYZ() {
    return cmykToXYZ({0, 0, 0, 0});
}

inline double labF(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

// Lab relative to the paper, D50.
inline Vec3 cmykToLab(const Vec4& cmyk) {
    const Vec3 xyz = cmykToXYZ(cmyk);
    const Vec3 paper = paperXYZ();
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = labF(xyz[std::size_t(i)] / paper[std::size_t(i)]);
    return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

inline double deltaE(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The black that the separation aims for at a lightness.
inline double blackFor(double L) {
    return L >= 85.0 ? 0.0 : 0.95 * std::pow((85.0 - L) / 85.0, 1.6);
}

// Solves A x = b for 4 unknowns (Gauss with partial pivoting); false when singular.
inline bool solve4(double a[4][5], double x[4]) {
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (std::fabs(a[p][c]) < 1e-15) return false;
        for (int k = 0; k < 5; ++k) std::swap(a[c][k], a[p][k]);
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 5; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int c = 0; c < 4; ++c) x[c] = a[c][4] / a[c][c];
    return true;
}

// The coverages whose Lab is nearest the target, black kept near blackFor,
// by damped Gauss-Newton inside the unit box. Returns the ΔE left.
inline double separate(const Vec3& target, Vec4& cmyk) {
    const double kBlackWeight = 0.2;
    const double aim = blackFor(target[0]);
    auto residual = [&](const Vec4& v, double r[4]) {
        const Vec3 lab = cmykToLab(v);
        for (int i = 0; i < 3; ++i) r[i] = lab[std::size_t(i)] - target[std::size_t(i)];
        r[3] = kBlackWeight * (v[3] - aim);
    };
    auto cost = [](const double r[4]) { return r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]; };
    cmyk = {0.3, 0.3, 0.3, aim};
    double r[4];
    residual(cmyk, r);
    double current = cost(r);
    double damping = 1e-3;
    for (int iteration = 0; iteration < 100 && current > 1e-12; ++iteration) {
        double J[4][4];
        for (int j = 0; j < 4; ++j) {
            Vec4 moved = cmyk;
            const double h = moved[std::size_t(j)] > 0.5 ? -1e-6 : 1e-6;
            moved[std::size_t(j)] += h;
            double rj[4];
            residual(moved, rj);
            for (int i = 0; i < 4; ++i) J[i][j] = (rj[i] - r[i]) / h;
        }
        double a[4][5];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += J[k][i] * J[k][j];
                a[i][j] = s + (i == j ? damping : 0.0);
            }
            double g = 0;
            for (int k = 0; k < 4; ++k) g += J[k][i] * r[k];
            a[i][4] = -g;
        }
        double step[4];
        if (!solve4(a, step)) break;
        Vec4 next;
        double moved = 0;
        for (int j = 0; j < 4; ++j) {
            next[std::size_t(j)] = std::min(1.0, std::max(0.0, cmyk[std::size_t(j)] + step[j]));
            moved += std::fabs(next[std::size_t(j)] - cmyk[std::size_t(j)]);
        }
        double rn[4];
        residual(next, rn);
        const double nextCost = cost(rn);
        if (nextCost < current) {
            cmyk = next;
            std::copy(rn, rn + 4, r);
            current = nextCost;
            damping = std::max(damping * 0.3, 1e-9);
            if (moved < 1e-9) break;
        } else {
            damping *= 10.0;
            if (damping > 1e8) break;
        }
    }
    return deltaE(cmykToLab(cmyk), target);
}

constexpr int kAToBPoints = 11;
constexpr int kBToAPoints = 25;
// Separations that miss their Lab by more than this are outside the gamut.
constexpr double kGamutTolerance = 2.0;

inline std::uint16_t clampRound(double v, double hi) {
    return std::uint16_t(std::lround(std::min(hi, std::max(0.0, v))));
}

// Lab as the 16-bit legacy encoding (L* 100 = 0xFF00, a*, b* 0 = 0x8000).
inline void labTo16(const Vec3& lab, std::uint16_t out[3]) {
    out[0] = clampRound(lab[0] * 652.8, 65280.0);
    out[1] = clampRound((lab[1] + 128.0) * 256.0, 65535.0);
    out[2] = clampRound((lab[2] + 128.0) * 256.0, 65535.0);
}

inline QByteArray aToBTag() {
    LegacyLut l;
    l.inputs = 4;
    l.outputs = 3;
    l.points = kAToBPoints;
    l.inputTables.assign(4, {0, 65535});
    l.outputTables.assign(3, {0, 65535});
    const int n = kAToBPoints;
    for (int c = 0; c < n; ++c)
        for (int m = 0; m < n; ++m)
            for (int y = 0; y < n; ++y)
                for (int k = 0; k < n; ++k) {
                    const Vec3 lab = cmykToLab({c / double(n - 1), m / double(n - 1), y / double(n - 1), k / double(n - 1)});
                    std::uint16_t v[3];
                    labTo16(lab, v);
                    l.grid.insert(l.grid.end(), v, v + 3);
                }
    return legacyLutTag(l, false);
}

// The separation table and the gamut table, from one pass over the Lab grid
// (8-bit legacy Lab: L* 0..100 over 0..255, a* and b* the byte - 128).
inline void bToATags(QByteArray& separation, QByteArray& gamut) {
    LegacyLut sep, gam;
    sep.inputs = gam.inputs = 3;
    sep.outputs = 4;
    gam.outputs = 1;
    sep.points = gam.points = kBToAPoints;
    const std::vector<std::uint16_t> ramp = rampTable(256, 255);
    sep.inputTables.assign(3, ramp);
    gam.inputTables.assign(3, ramp);
    sep.outputTables.assign(4, ramp);
    gam.outputTables.assign(1, ramp);
    const int n = kBToAPoints;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const double step = 255.0 / (n - 1);
                const Vec3 lab = {i * step * 100.0 / 255.0, j * step - 128.0, k * step - 128.0};
                Vec4 cmyk;
                const double miss = separate(lab, cmyk);
                for (double v : cmyk) sep.grid.push_back(clampRound(v * 255.0, 255.0));
                gam.grid.push_back(miss > kGamutTolerance ? 255 : 0);
            }
    separation = legacyLutTag(sep, true);
    gamut = legacyLutTag(gam, true);
}

inline QByteArray profile() {
    IccHeader h;
    h.colorSpace = sig("CMYK");
    h.pcs = sig("Lab ");
    h.deviceClass = sig("prtr");
    h.version = 0x02100000;
    h.intent = 0;
    h.cmmType = sig("ZLVO");
    h.platform = sig("APPL");
    h.creator = sig("ZLVO");
    const std::uint16_t date[6] = {2026, 1, 1, 0, 0, 0};
    std::copy(date, date + 6, h.date);
    const Vec3 paper = paperXYZ();
    const QByteArray aToB = aToBTag();
    QByteArray bToA, gamut;
    bToATags(bToA, gamut);
    return iccProfile(h, {{sig("desc"), descTag("Zelvo CMYK (analytic print model)")},
                          {sig("cprt"), textTag("Copyright Zelvo. Generated from the program's own print model.")},
                          {sig("wtpt"), xyzTag(paper[0], paper[1], paper[2])},
                          {sig("A2B0"), aToB},
                          {sig("A2B1"), aToB},
                          {sig("A2B2"), aToB},
                          {sig("B2A0"), bToA},
                          {sig("B2A1"), bToA},
                          {sig("B2A2"), bToA},
                          {sig("gamt"), gamut}});
}

} // namespace CmykModel
} // namespace ZelvoTest
