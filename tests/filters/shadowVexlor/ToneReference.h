#pragma once
// A plain reference of the tone correction in double precision, written from
// the formulas: local mean, per-pixel correction, basket blend and stretch,
// for a whole run of ShadowImage over a rectangle. Two rule sets: the CPU
// path's (integers round half away from zero; the one-channel stretch between
// the truncated points, in integers) and the kernel's (ties to even; every
// stretch between the float points).

#include "filters/records/ModeRecords.h"
#include "filters/shadowVexlor/ToneSupport.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTraits.h"
#include "base/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ZelvoTest {

inline Zelvo::Document::Filters::ShadowOptions equalToneOptions(int radius) {
    Zelvo::Document::Filters::ShadowOptions o;
    for (auto& a : o.amounts)
        a = Zelvo::Document::Filters::ShadowOptions::Amounts{40, 20};
    o.radius = radius;
    return o;
}

inline Zelvo::Document::Filters::ShadowOptions basketToneOptions(int radius) {
    Zelvo::Document::Filters::ShadowOptions o;
    const int pairs[7][2] = {{80, 10}, {20, 30}, {50, 0}, {0, 60}, {30, 30}, {100, 5}, {60, 40}};
    for (int i = 0; i < 7; ++i)
        o.amounts[i] = Zelvo::Document::Filters::ShadowOptions::Amounts{pairs[i][0], pairs[i][1]};
    o.radius = radius;
    return o;
}

// A photo-like plane of the mask's channels; Lab A and B kept near neutral.
template <class T>
Zelvo::DataStorage::PixelPlane photoTonePlane(std::uint32_t mask, int w, int h) {
    using namespace Zelvo::DataStorage;
    const ChannelType type = Kit::ChannelTraits<T>::kCode;
    return makePlane<T>(mask, type, w, h, [&](int x, int y, ChannelId id) {
        float v = photoValue(x, y, w, h, id);
        if (id == kChannelA || id == kChannelB)
            v = 0.5f + (v - 0.5f) * 0.6f;
        return toType<T>(v);
    });
}

struct ToneReference {
    double fs = 255;
    bool integral = true;
    bool kernelRules = false;
    double params[7][2] = {};

    double store(double v) const {
        if (integral) {
            const double r = kernelRules ? std::nearbyint(v) : std::trunc(v < 0 ? v - 0.5 : v + 0.5);
            return std::min(fs, std::max(0.0, r));
        }
        return v < 0 ? 0.0 : std::min(1.0, v);
    }
    static double w4(double q) { return (5 - 4 * q) * q * q * q * q; }
    double delta(double avg, double s, double l) const {
        const double y0 = avg < 0 ? 0 : std::min(fs, avg) / fs;
        double d = 0;
        if (s > 0)
            d = 0.4 * s * (y0 > 0.25 ? w4((1 - y0) / 0.75) : 1.0);
        if (l > 0)
            d -= 0.4 * l * (y0 < 0.75 ? w4(y0 / 0.75) : 1.0);
        return d * fs;
    }
    void blend(double h, double grey, double& s, double& l) const {
        const double sec = h * 6 / (2 * M_PI);
        const int k = std::min(5, int(sec));
        const int n = k < 5 ? k + 1 : 0;
        const double f = sec - k;
        s = params[k][0] + f * (params[n][0] - params[k][0]);
        l = params[k][1] + f * (params[n][1] - params[k][1]);
        s += grey * (params[6][0] - s);
        l += grey * (params[6][1] - l);
    }
    void rgbParams(double r, double g, double b, double& s, double& l) const {
        const double d = 2 * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
        if (d == 0) {
            s = params[6][0];
            l = params[6][1];
            return;
        }
        const double theta = std::acos(std::max(-1.0, std::min(1.0, (2 * r - g - b) / std::sqrt(d))));
        const double h = b > g ? 2 * M_PI - theta : theta;
        const double i = (r + g + b) / 3, m = std::min(r, std::min(g, b));
        const double c = m > 0 ? m / i : 0;
        blend(h, c * c * c * c, s, l);
    }
    void labParams(double a, double b, double& s, double& l) const {
        const double half = fs / 2, da = a - half, db = b - half;
        if (da == 0 && db == 0) {
            s = params[6][0];
            l = params[6][1];
            return;
        }
        const double c = 1 - std::max(std::fabs(da), std::fabs(db)) / half;
        double h = std::atan2(db, da) - M_PI / 4;
        if (h < 0)
            h += 2 * M_PI;
        blend(h, c * c * c * c, s, l);
    }
    double gray(double p, double d) const { return store(std::sqrt(p / fs) * d + p); }
    void rgb(double& r, double& g, double& b, double d) const {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
        const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
        const double y2 = std::min(fs, std::max(0.0, std::sqrt((r + g + b) / (3 * fs)) * d + y));
        r = store(y2 + 1.402 * cr);
        g = store(y2 - 0.34414 * cb - 0.71414 * cr);
        b = store(y2 + 1.772 * cb);
    }
    // A flat image keeps its values: one brightness, or integer points that
    // truncate to one value.
    bool flat(double bottom, double top) const {
        return !(top > bottom) || (integral && std::trunc(top) <= std::trunc(bottom));
    }
    double clipMono(double p, double bottom, double top) const {
        if (flat(bottom, top))
            return p;
        if (integral && !kernelRules) {
            const double lo = std::trunc(bottom), hi = std::trunc(top);
            if (p <= lo)
                return 0;
            if (p >= hi)
                return fs;
            return std::floor((p - lo) * fs / (hi - lo));
        }
        return p <= bottom ? 0 : (p >= top ? fs : store((p - bottom) * fs / (top - bottom)));
    }
    void clipRgb(double& r, double& g, double& b, double bottom, double top) const {
        if (flat(bottom, top))
            return;
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
        const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
        const double y2 = (std::min(top, std::max(bottom, y)) - bottom) * fs / (top - bottom);
        r = store(y2 + 1.402 * cr);
        g = store(y2 - 0.34414 * cb - 0.71414 * cr);
        b = store(y2 + 1.772 * cb);
    }
};

// The local mean of the whole image from a float summed-area table built
// in the documented order (its rounding is part of the result): window rows
// ya + 1 .. yb and columns xa + 1 .. xb summed, divided by
// (xb - xa + 1)(yb - ya + 1).
inline std::vector<double> referenceMean(const std::vector<float>& lum, int w, int h, int r) {
    std::vector<float> t(lum.size());
    auto T = [&](int i, int j) { return t[std::size_t(j) * w + i]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = lum[std::size_t(y) * w + x];
            float s = v;
            if (x > 0 && y > 0)
                s = ((v + T(x - 1, y)) - T(x - 1, y - 1)) + T(x, y - 1);
            else if (x > 0)
                s = v + T(x - 1, y);
            else if (y > 0)
                s = v + T(x, y - 1);
            t[std::size_t(y) * w + x] = s;
        }
    std::vector<double> out(lum.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ya = std::max(y - r, 0), yb = std::min(y + r, h - 1);
            const int xa = std::max(x - r, 0), xb = std::min(x + r, w - 1);
            const float sum = (T(xb, yb) - T(xa, yb)) - (T(xb, ya) - T(xa, ya));
            out[std::size_t(y) * w + x] = double(sum / float((xb - xa + 1) * (yb - ya + 1)));
        }
    return out;
}

// The channels of mask (ascending ids) of a plane, as doubles.
template <class T>
std::vector<std::vector<double>> channelValues(const Zelvo::DataStorage::PixelPlane& plane, std::uint32_t mask) {
    std::vector<std::vector<double>> out;
    for (Zelvo::DataStorage::ChannelId id : Zelvo::DataStorage::ChannelSet(mask)) {
        const std::vector<T> v = readChannel<T>(*plane.channel(id));
        out.emplace_back(v.begin(), v.end());
    }
    return out;
}

// The expected channels of mask (colour channels first, as ShadowImage sees
// them) after a run over rect with the points bottom and top; pixels outside
// rect, Lab A and B and the other channels are the source's. With the
// kernel's rules a value before the stretch that lies within float error of a
// half may be rounded either way, and the stretch can spread that unit: lo
// and hi bound what either rounding gives (they are equal elsewhere).
struct ReferenceRun {
    std::vector<std::vector<double>> lo;
    std::vector<std::vector<double>> hi;
};

template <class T>
ReferenceRun referenceRun(const Zelvo::DataStorage::PixelPlane& source, std::uint32_t colourMask, std::uint32_t mask,
                          const Zelvo::IRect& rect, const Zelvo::Document::Filters::ShadowOptions& options,
                          float bottom, float top, bool kernelRules) {
    using Tr = Zelvo::DataStorage::Kit::ChannelTraits<T>;
    ToneReference ref;
    ref.fs = Tr::kFullScaleF;
    ref.integral = !Tr::kIsFloat;
    ref.kernelRules = kernelRules;
    for (int i = 0; i < 7; ++i) {
        ref.params[i][0] = options.amounts[i].nShadowAmount / 100.0;
        ref.params[i][1] = options.amounts[i].nLightAmount / 100.0;
    }
    bool equal = true;
    for (int i = 1; i < 7; ++i)
        equal = equal && options.amounts[i].nShadowAmount == options.amounts[0].nShadowAmount &&
                options.amounts[i].nLightAmount == options.amounts[0].nLightAmount;
    // About eight float steps at full scale.
    const double tie = ref.integral && kernelRules ? ref.fs * 5e-7 : -1.0;
    // The roundings a value before the stretch may get.
    const auto roundings = [&](double v) {
        std::vector<double> out{ref.store(v)};
        const double f = v - std::floor(v);
        if (std::fabs(f - 0.5) <= tie)
            out = {ref.store(std::floor(v)), ref.store(std::ceil(v))};
        return out;
    };

    const int w = source.width(), h = source.height();
    ReferenceRun run;
    run.lo = channelValues<T>(source, mask);
    std::vector<std::vector<double>>& v = run.lo;
    std::vector<float> lum(std::size_t(w) * h);
    for (std::size_t i = 0; i < lum.size(); ++i)
        lum[i] = colourMask == 28 ? 0.114f * float(v[2][i]) + (0.299f * float(v[0][i]) + 0.587f * float(v[1][i]))
                                  : float(v[0][i]);
    const std::vector<double> mean = referenceMean(lum, w, h, options.radius);
    run.hi = run.lo;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            double s = ref.params[0][0], l = ref.params[0][1];
            if (colourMask == 2) {
                s = ref.params[6][0];
                l = ref.params[6][1];
            } else if (!equal && colourMask == 28) {
                ref.rgbParams(v[0][i] / ref.fs, v[1][i] / ref.fs, v[2][i] / ref.fs, s, l);
            } else if (!equal) {
                ref.labParams(v[1][i], v[2][i], s, l);
            }
            const double d = ref.delta(mean[i], s, l);
            if (colourMask == 28) {
                const double r = v[0][i], g = v[1][i], b = v[2][i];
                const double y0 = 0.299 * r + 0.587 * g + 0.114 * b;
                const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
                const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
                const double y2 = std::min(ref.fs, std::max(0.0, std::sqrt((r + g + b) / (3 * ref.fs)) * d + y0));
                double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
                for (double rr : roundings(y2 + 1.402 * cr))
                    for (double gg : roundings(y2 - 0.34414 * cb - 0.71414 * cr))
                        for (double bb : roundings(y2 + 1.772 * cb)) {
                            double c[3] = {rr, gg, bb};
                            ref.clipRgb(c[0], c[1], c[2], bottom, top);
                            for (int k = 0; k < 3; ++k) {
                                lo[k] = std::min(lo[k], c[k]);
                                hi[k] = std::max(hi[k], c[k]);
                            }
                        }
                for (int k = 0; k < 3; ++k) {
                    run.lo[std::size_t(k)][i] = lo[k];
                    run.hi[std::size_t(k)][i] = hi[k];
                }
            } else {
                const double p = v[0][i];
                double lo = 1e300, hi = -1e300;
                for (double q : roundings(std::sqrt(p / ref.fs) * d + p)) {
                    const double c = ref.clipMono(q, bottom, top);
                    lo = std::min(lo, c);
                    hi = std::max(hi, c);
                }
                run.lo[0][i] = lo;
                run.hi[0][i] = hi;
            }
        }
    return run;
}

// The largest change that one unit of rounding before the stretch can make
// after it: the stretch's gain.
inline double stretchGain(double fs, bool integral, float bottom, float top) {
    if (!(top > bottom))
        return 1.0;
    if (integral) {
        const double lo = std::trunc(double(bottom)), hi = std::trunc(double(top));
        return hi > lo ? fs / (hi - lo) : 1.0;
    }
    return 1.0 / (double(top) - double(bottom));
}

} // namespace ZelvoTest
