// The two resampling drivers of layer pixels: the channel driver and the
// raster plane driver against a whole-image model of the sampling rules (no
// tiles, no blocks) and against OpenCV's warpAffine, and their shortcuts,
// early exits, progress and cancellation.

#include "DocTestSupport.h"

#include "document/LayerPixels.h"
#include "document/LayerResampling.h"
#include "document/LayerSampling.h"
#include "pixel/ProgressData.h"
#include "base/JobsPool.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// Destination to source: a turn by the angle about the source centre, the
// destination of the same size.
DAffineTransform turned(double degrees, int w, int h) {
    // The entries are c, s, -s, c with the translation chosen so that the centre maps to itself: X
    // = c (x - cx) - s (y - cy) + cx. At 90 degrees a point one unit right of the centre lands one
    // unit below it.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Off the half-pixel grid, so that no position falls exactly between two
    // nearest pixels (the stepped positions of the nearest loops may round
    // such ties either way).
    const double cx = w / 2.0 + 0.0137, cy = h / 2.0 - 0.0071;
    // p' = R (p - centre) + centre, row vectors.
    return entries(c, s, 0, -s, c, 0, cx - cx * c + cy * s, cy - cx * s - cy * c, 1);
}

// Because the matrix leads from the destination to the source, a factor above 1 shrinks the
// picture: with s = 4 the centre of destination pixel 10, at 10.5, reads the source at 42.
DAffineTransform scaledBy(double s) { return entries(s, 0, 0, 0, s, 0, 0, 0, 1); }

// The name goes into failure messages, so that a mismatch can be traced to its transform.
struct TransformCase {
    const char* name;
    DAffineTransform m;  // destination to source
};

// The turns take the size to find their centre, so w and h must be those of the source under test.
// The perspective row keeps its divisor between 1 and about 1.13 over a 257 x 131 destination,
// which keeps the horizon out of these comparisons.
std::vector<TransformCase> modelCases(int w, int h) {
    return {
        {"turn 30", turned(30, w, h)},
        {"turn 90", turned(90, w, h)},
        {"view at 0.25", scaledBy(4)},
        {"view at 0.4", scaledBy(2.5)},
        {"view at 2", scaledBy(0.5)},
        {"shear", entries(1, 0, 0, 0.35, 1, 0, -20, 3, 1)},
        {"mild perspective", entries(1.1, 0.05, 0.0004, -0.03, 0.95, 0.0002, 4, -2, 1)},
    };
}

// Full scale is 255 and 65535 for the integer types and 1.0 for floats; it also stands for full
// opacity in the alpha checks.
template <class T>
constexpr double fullOf() {
    if constexpr (std::is_floating_point_v<T>)
        return 1.0;
    else
        return double(std::numeric_limits<T>::max());
}

// A smooth picture with some detail, on the type's scale.
template <class T>
T patternAt(int x, int y, int seed) {
    // The sines keep v within 0.1 to 0.9, which leaves headroom at both ends of the scale for
    // bicubic overshoot. Neighbouring pixels differ by less than 0.02 of the scale, about 5 levels
    // in 8 bits, so tiny position errors change a result by very little.
    const double v = 0.5 + 0.3 * std::sin(x / 23.0 + seed) * std::cos(y / 17.0) + 0.1 * std::sin((x + 2 * y) / 19.0);
    if constexpr (std::is_floating_point_v<T>)
        return T(v);
    else
        return T(std::lround(v * fullOf<T>()));
}

// Rows come back packed without padding, so pixel (x, y) sits at y * width + x. T has to be the
// channel's element type, since both the buffer size and the stride are worked out from it.
template <class T>
std::vector<T> readAll(const DataChannel& c) {
    std::vector<T> v(std::size_t(c.width()) * std::size_t(c.height()));
    getData(c, c.rect(), v.data(), std::uint32_t(c.width() * sizeof(T)));
    return v;
}

// The counterpart of readAll with the same packed layout. The call passes a bare pointer, so v
// must hold width * height elements.
template <class T>
void writeAll(DataChannel& c, const std::vector<T>& v) {
    setData(c, c.rect(), v.data(), std::uint32_t(c.width() * sizeof(T)));
}

// Different seeds shift the phase of one sine, which gives channels distinct contents and makes a
// mix-up between them visible.
template <class T>
std::vector<T> patternOf(int w, int h, int seed) {
    std::vector<T> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * w + x] = patternAt<T>(x, y, seed);
    return v;
}

// Ties the element type of a test instance to the type code its channels are created with, so the
// two cannot drift apart.
template <class T>
ChannelType codeOf() {
    return Zelvo::DataStorage::Kit::ChannelTraits<T>::kCode;
}

// ---- the whole-image model ----------------------------------------------------

// One sampled element of the model: stored or not, the value before rounding
// and the stored value.
template <class T>
struct ModelSample {
    // Stays false where the sampling rules draw nothing. The caller then expects the background
    // from the channel driver and an untouched pixel from the raster driver.
    bool stored = false;
    float raw = 0;
    T value{};
    // Below 1 only where a tap falls outside the source and the pixel's footprint hangs over the
    // border; interior samples keep the default.
    float coverage = 1;
    // Differs from 1 only for bicubic samples at an edge. The raster check divides by it together
    // with the coverage.
    float weightSum = 1;
    float lo = 0, hi = 0;  // the range of raw under single-precision positions
};

// Computes each destination pixel on its own from the full source. The constructor settles the
// reduction once, and sample() then reads the reduced copy, so one model serves every pixel of a
// single transform and mode.
template <class T>
struct Model {
    std::vector<T> src;  // reduced when the factors ask for it
    // w and h are the source size, rw and rh the size after averaging, fx and fy the cell size in
    // source pixels. Without reduction both sizes agree.
    int w = 0, h = 0, rw = 0, rh = 0, fx = 1, fy = 1;
    DAffineTransform m, mi;
    Reduction red;
    int mode = 0;

    // The inverse has to be ready before the reduction factors are asked for, since they depend on
    // both directions. The check is a non-fatal EXPECT because gtest's fatal assertions cannot be
    // used in a constructor.
    Model(const std::vector<T>& source, int width, int height, const DAffineTransform& t, int interpolation)
        : w(width), h(height), m(t), mode(interpolation) {
        EXPECT_TRUE(invertSampling(m, mi));
        // Nearest sampling reads the source as it is, so mode 0 skips the reduction, and sample()
        // may index src with the full size there.
        red = mode == 0 ? Reduction{} : ReductionFactors(m, mi);
        fx = red.reduces() ? red.fx : 1;
        fy = red.reduces() ? red.fy : 1;
        // Rounded up, so a partial cell at the right border still counts: 257 columns in cells of
        // 4 give 65, the last holding a single column.
        rw = (w + fx - 1) / fx;
        rh = (h + fy - 1) / fy;
        src.assign(std::size_t(rw) * rh, T(0));
        // Cell averages: integer sums truncated, float sums in row order.
        for (int cy = 0; cy < rh; ++cy)
            for (int cx = 0; cx < rw; ++cx) {
                // A double holds these integer sums exactly. The float sum is kept in single
                // precision and in row order, because float addition rounds differently when the
                // order changes.
                double isum = 0;
                float fsum = 0;
                // Counts the pixels really present, so that border cells cut short by the source's
                // size are divided by their own number and not by fx * fy.
                int n = 0;
                for (int y = cy * fy; y < std::min(h, cy * fy + fy); ++y)
                    for (int x = cx * fx; x < std::min(w, cx * fx + fx); ++x) {
                        isum += double(source[std::size_t(y) * w + x]);
                        fsum += float(source[std::size_t(y) * w + x]);
                        ++n;
                    }
                // Integer averages drop the fraction: eight pixels of 255 and eight of 0 make 2040
                // / 16 = 127, not 128.
                T avg;
                if constexpr (std::is_floating_point_v<T>)
                    avg = fsum / float(n);
                else
                    avg = T(std::uint64_t(isum) / std::uint64_t(n));
                src[std::size_t(cy) * rw + cx] = avg;
            }
    }

    // Takes the column first and indexes the reduced copy, so callers must clamp to rw and rh
    // beforehand.
    float at(int c, int r) const { return float(src[std::size_t(r) * rw + c]); }

    // The cubic convolution kernel with parameter -0.75, the one OpenCV uses for INTER_CUBIC. It
    // expects a distance of 0 or more. At 0.5 it gives 0.59375 and at 1.5 it gives -0.09375, so
    // four taps halfway between two pixels add up to exactly 1. The negative part is what makes
    // bicubic overshoot.
    static float kernel(float d) {
        if (d <= 1)
            return (1.25f * d + 0.75f - 3.0f) * d * d + 1.0f;
        if (d < 2)
            return ((d - 5.0f) * -0.75f * d - 6.0f) * d + 3.0f;
        return 0;
    }

    // Maps the pixel centre into the source, leaves early if it lands too far out, sums the taps,
    // then mixes in the background by coverage at the borders. The background therefore affects
    // edge samples only; clamp matters in mode 2 alone.
    ModelSample<T> sample(int x, int y, T background, bool clamp) const {
        ModelSample<T> out;
        const double px = x + 0.5, py = y + 0.5;
        double X = px * m.m[0] + py * m.m[3] + m.m[6], Y = px * m.m[1] + py * m.m[4] + m.m[7];
        // Affine transforms skip the division, so their positions carry no extra rounding.
        const bool projective = std::fabs(m.m[2]) > 1e-6f || std::fabs(m.m[5]) > 1e-6f || std::fabs(m.m[8] - 1) > 1e-6f;
        if (projective) {
            const double wv = px * m.m[2] + py * m.m[5] + m.m[8];
            X /= wv;
            Y /= wv;
        }
        if (mode == 0) {
            // The centre of source pixel i lies at i + 0.5, hence the half taken off. The cast
            // truncates towards zero, so the sign decides which way to add a half: -0.3 becomes
            // pixel 0, while -0.6 becomes -1 and is rejected by the range test.
            const double sx = X - 0.5, sy = Y - 0.5;
            const int i = int(sx < 0 ? sx - 0.5 : sx + 0.5), j = int(sy < 0 ? sy - 0.5 : sy + 0.5);
            if (i >= 0 && j >= 0 && i < w && j < h) {
                out.stored = true;
                out.value = src[std::size_t(j) * w + i];
                out.raw = float(out.value);
            }
            return out;
        }
        // Positions up to one cell beyond the border are still sampled, because their taps or
        // footprint may reach the source.
        if (X > w + fx || X < -fx || Y > h + fy || Y < -fy)
            return out;
        // Positions are taken to single precision relative to an origin on a
        // coarse grid near them, as precise as the drivers' block positions.
        const double ox = std::floor((X - 0.5) / (64.0 * fx)) * 64.0 * fx;
        // The origin is a multiple of 64 cells, so dividing it by the cell size below is exact,
        // also when negative. For X = -0.3 and cells of 1 the origin is -64, the relative position
        // 63.2 and the index 63 - 64 = -1.
        const double oy = std::floor((Y - 0.5) / (64.0 * fy)) * 64.0 * fy;
        const float u = float((X - 0.5 - ox) / fx), v = float((Y - 0.5 - oy) / fy);
        const int lx = int(std::floor(u)), ly = int(std::floor(v));
        const float tx = u - float(lx), ty = v - float(ly);
        const int ix = lx + int(ox) / fx, iy = ly + int(oy) / fy;
        // A second exit, now on the cell index. Index -1 passes because its right-hand neighbour
        // is cell 0; at X = -0.7 the index is -2 and nothing is stored.
        if (ix < -1 || ix > rw || iy < -1 || iy > rh)
            return out;
        // Bilinear takes the base cell and the next one; bicubic also takes one before and one
        // further on.
        const int n = mode == 1 ? 2 : 4, first = mode == 1 ? 0 : -1;
        // One tap outside the reduced source is enough to make this an edge sample. In mode 1 the
        // interior runs from index 0 to rw - 2, in mode 2 from 1 to rw - 3.
        const bool edge = !(ix + first >= 0 && ix + first + n - 1 <= rw - 1 && iy + first >= 0 &&
                            iy + first + n - 1 <= rh - 1);
        // The sum at fractions (fx_, fy_), and the sum of the weights.
        const auto sumAt = [&](float ftx, float fty, float& weightSum) {
            // The base cell is captured from outside, so calls with shifted fractions weigh the
            // same taps and differ in the weights alone.
            float wx[4], wy[4];
            if (mode == 1) {
                wx[0] = 1 - ftx, wx[1] = ftx, wy[0] = 1 - fty, wy[1] = fty;
            } else {
                // Distances from the sampling point to the taps at -1, 0, 1 and 2, all of them
                // non-negative as the kernel needs.
                const float dx[4] = {1 + ftx, ftx, 1 - ftx, 2 - ftx}, dy[4] = {1 + fty, fty, 1 - fty, 2 - fty};
                for (int k = 0; k < 4; ++k)
                    wx[k] = kernel(dx[k]), wy[k] = kernel(dy[k]);
            }
            float acc = 0, sum = 0;
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    // Taps beyond the border repeat the nearest border cell. Their weights still
                    // count in full; the fading towards the background comes from the coverage
                    // further down.
                    const int cc = std::min(std::max(ix + first + c, 0), rw - 1);
                    const int rr = std::min(std::max(iy + first + r, 0), rh - 1);
                    acc += at(cc, rr) * (wx[c] * wy[r]);
                    sum += wx[c] * wy[r];
                }
            weightSum = sum;
            return acc;
        };
        float sum = 0;
        const float s = sumAt(tx, ty, sum);
        // The drivers take positions to single precision relative to their
        // block's origin: the fractions may differ by a few units in the last
        // place of a block position.
        constexpr float kSlack = 2e-5f;
        float slo = s, shi = s;
        // Nine combinations of shifted fractions give the range of values a correct driver may
        // reach. The fractions are held within 0 to 1, where the kernels fit the chosen taps.
        for (float ex : {-kSlack, 0.0f, kSlack})
            for (float ey : {-kSlack, 0.0f, kSlack}) {
                // The weights' sum of the unshifted position is the one that is kept; those of the
                // shifted passes are dropped here.
                float ignored;
                const float v = sumAt(std::min(1.0f, std::max(0.0f, tx + ex)), std::min(1.0f, std::max(0.0f, ty + ey)),
                                      ignored);
                slo = std::min(slo, v);
                shi = std::max(shi, v);
            }
        float cov = 1;
        if (edge) {
            // The footprint is the extent of one destination pixel in source pixels. Without a
            // precomputed one it is worked out for this pixel, since under perspective it changes
            // from place to place.
            double fsx = red.footprint.sx, fsy = red.footprint.sy;
            if (!red.precomputed) {
                const SamplePoint p{X, Y};
                const Footprint f = perspectiveFootprint(m, x, y, p);
                fsx = f.sx, fsy = f.sy;
            }
            // The share of a span of width fs, centred at p, that lies within 0 to size. With p =
            // 0.25 and fs = 1 the span starts at -0.25, so a quarter is outside and 0.75 remains.
            // At p = -0.6 the share outside is 1.1, and the result is held at 0.
            const auto axis = [](double p, double fs, int size) {
                const float lo = float(p - fs / 2), hi = float(p + fs / 2);
                float o = 0;
                if (hi > float(size))
                    o = (hi - float(size)) / float(fs);
                else if (lo < 0)
                    o = (0 - lo) / float(fs);
                const float a = 1 - o;
                return a < 0 ? 0.0f : std::min(1.0f, a);
            };
            // X and Y are still in source pixels, so they are measured against w and h and not
            // against the reduced size.
            cov = axis(X, fsx, w) * axis(Y, fsy, h);
            out.weightSum = mode == 2 ? sum : 1.0f;
        }
        out.coverage = cov;
        out.stored = true;
        // With coverage 0.75, a sum of 200 and a background of 51 an edge sample becomes 150 +
        // 12.75 = 162.75. The coverage is not negative, so the blend keeps lo below hi.
        const auto blend = [&](float v) { return edge ? cov * v + (1 - cov) * float(background) : v; };
        out.raw = blend(s);
        // And the sums themselves are single precision: a few units in their
        // last place.
        out.lo = blend(slo - std::fabs(slo) * 1e-6f);
        // The magnitude is used for the widening because a bicubic sum may be negative; scaling
        // the signed value would then narrow the range.
        out.hi = blend(shi + std::fabs(shi) * 1e-6f);
        // Bilinear weights are not negative and cannot leave the range of their taps, so clamping
        // is asked for in bicubic mode only.
        out.value = storeSample<T>(out.raw, mode == 2 && clamp);
        return out;
    }
};

// got agrees with the model as the rules allow: mode 0 exactly; otherwise
// within what the model gives over the slack of single-precision positions
// (integers one step at most, floats within 1e-6 beyond that range).
template <class T>
::testing::AssertionResult agrees(int mode, T got, T want, float raw, float lo, float hi, bool clamp) {
    // The quick way out for the usual case, and for mode 0 the only way to pass.
    if (got == want)
        return ::testing::AssertionSuccess();
    if (mode != 0) {
        if constexpr (std::is_floating_point_v<T>) {
            // The bounds go through the same storing step as the result, so clamping and
            // conversion affect both sides alike.
            const float a = storeSample<T>(lo, clamp), b = storeSample<T>(hi, clamp);
            if (double(got) >= double(a) - 1e-6 && double(got) <= double(b) + 1e-6)
                return ::testing::AssertionSuccess();
        } else {
            // A difference of one step passes only if the position slack really crosses a rounding
            // border. When lo stores as 100 and hi as 101, a result of 101 against 100 is
            // accepted; when both store as 100, it fails.
            const T a = storeSample<T>(lo, clamp), b = storeSample<T>(hi, clamp);
            if (std::abs(int(got) - int(want)) == 1 && got >= a && got <= b)
                return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "got " << double(got) << " want " << double(want) << " raw " << raw
                                         << " in [" << lo << ", " << hi << "]";
}

// Runs the channel driver over the whole destination and compares every pixel with the model,
// giving up after five mismatches to keep the log readable.
template <class T, int Mode>
void checkChannelAgainstModel(const TransformCase& c) {
    // Both sides are odd, so the last column and row of tiles are partial for any even tile size.
    const int w = 257, h = 131;
    const std::vector<T> pixels = patternOf<T>(w, h, 1);
    DataChannel src(w, h, codeOf<T>());
    writeAll(src, pixels);
    DataChannel dst(w, h, codeOf<T>());
    // A fifth of full scale, 51 in 8 bits. Being neither 0 nor full scale, it tells background
    // pixels from ones left at zero.
    const T background = T(fullOf<T>() / 5);
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // argument.
    ASSERT_TRUE((TransformLayerPixels<T, Mode>(src, dst, src.rect(), dst.rect(), c.m, nullptr, background, true)));
    const std::vector<T> out = readAll<T>(dst);
    const Model<T> model(pixels, w, h, c.m, Mode);
    int mismatches = 0;
    for (int y = 0; y < h && mismatches < 5; ++y)
        for (int x = 0; x < w && mismatches < 5; ++x) {
            const ModelSample<T> s = model.sample(x, y, background, true);
            const T want = s.stored ? s.value : background;
            // Pixels the model leaves out must hold the background exactly, so they are compared
            // by the rule of mode 0, without slack.
            const auto ok = s.stored ? agrees<T>(Mode, out[std::size_t(y) * w + x], want, s.raw, s.lo, s.hi, true)
                                     : agrees<T>(0, out[std::size_t(y) * w + x], want, 0, 0, 0, true);
            if (!ok) {
                ++mismatches;
                ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << ok.message();
            }
        }
}

// The raster driver on an opaque plane without counting alpha into a
// destination with alpha: channels take the model's values divided by the
// sum of the weights, the alpha the coverage.
template <class T, int Mode>
void checkRasterAgainstModel(const TransformCase& c) {
    const int w = 257, h = 131;
    const ChannelSet rgba(0x201C);
    PixelPlane src(rgba, codeOf<T>(), QSize(w, h));
    std::vector<std::vector<T>> pixels;
    int seed = 0;
    // Each colour channel gets its own seed, and its pixels are kept so that each can have a model
    // of its own.
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
        pixels.push_back(patternOf<T>(w, h, ++seed));
        writeAll(*src.channelForWrite(id), pixels.back());
    }
    const T full = T(fullOf<T>());
    // Full alpha everywhere makes the alpha weighting neutral, so each colour can be checked
    // against a model that knows nothing of alpha.
    src.channelForWrite(kChannelAlpha)->fill(src.rect(), &full);
    PixelPlane dst(rgba, codeOf<T>(), QSize(w, h));
    ASSERT_TRUE((RenderRasterPixels<T, Mode>(src, dst, dst.rect(), c.m, nullptr, nullptr)));
    const std::vector<T> alpha = readAll<T>(*dst.channel(kChannelAlpha));
    // Shared by the three channels, so the limit of five covers the whole call.
    int mismatches = 0;
    int k = 0;
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
        const Model<T> model(pixels[k++], w, h, c.m, Mode);
        const std::vector<T> out = readAll<T>(*dst.channel(id));
        for (int y = 0; y < h && mismatches < 5; ++y)
            for (int x = 0; x < w && mismatches < 5; ++x) {
                // With a background of 0 the blended value is just coverage times the sum, which
                // the division below can undo.
                const ModelSample<T> s = model.sample(x, y, T(0), true);
                const std::size_t i = std::size_t(y) * w + x;
                // Pixels without coverage or with a vanishing sum of weights are expected to be
                // skipped, so colour and alpha must both still read 0 as in the new plane. Written
                // as negated comparisons, the conditions also catch a NaN.
                if (!s.stored || !(s.coverage > 0) || !(s.weightSum >= 1e-5f)) {
                    if (out[i] != T(0) || alpha[i] != T(0)) {
                        ++mismatches;
                        ADD_FAILURE() << c.name << " at " << x << "," << y << " written outside the source";
                    }
                    continue;
                }
                // The channel: the plain sum over the sum of the weights.
                const float d = s.coverage * s.weightSum;
                // At an edge with coverage 0.75 and weights adding up to 1, a raw value of 150
                // goes back to 200. In the interior the divisor is 1.
                const float plain = s.raw / d;
                const T want = Mode == 0 ? s.value : storeSample<T>(plain, Mode == 2);
                // The bounds are divided by the same number as the value, otherwise the range
                // would no longer enclose it.
                const auto ok = agrees<T>(Mode, out[i], want, plain, s.lo / d, s.hi / d, Mode == 2);
                // Coverage within one step of the model's (floats: the weights'
                // sums in single precision).
                const double a = Mode == 0 ? fullOf<T>()
                                           : double(s.coverage) * std::min(1.0f, s.weightSum) * fullOf<T>();
                // Integer alpha may be off by one step through rounding, while floats get room for
                // single-precision sums only. The sum of weights is capped at 1 in the expected
                // value, since alpha cannot exceed full scale.
                const bool alphaOk = std::fabs(double(alpha[i]) - a) <= (std::is_floating_point_v<T> ? 2e-6 : 1.0);
                if (!ok || !alphaOk) {
                    ++mismatches;
                    ADD_FAILURE() << c.name << " channel " << id << " at " << x << "," << y << ": "
                                  << (ok ? "" : ok.message()) << " alpha " << double(alpha[i]) << " want " << a;
                }
            }
    }
}

// The mode is a template argument, so each instance has to be spelled out. The trace adds the
// transform and the type to any failure inside.
template <class T>
void forEachModeOf(const TransformCase& c) {
    SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(codeOf<T>()));
    checkChannelAgainstModel<T, 0>(c);
    checkChannelAgainstModel<T, 1>(c);
    checkChannelAgainstModel<T, 2>(c);
    checkRasterAgainstModel<T, 0>(c);
    checkRasterAgainstModel<T, 1>(c);
    checkRasterAgainstModel<T, 2>(c);
}

// Under the identity every sampling point falls on a pixel centre: the fractions are 0, the base
// tap weighs 1 and the others 0. Interpolation must therefore return the source bit for bit,
// floats included, and the footprint of one pixel keeps the coverage at 1 up to the border.
template <class T, int Mode>
void checkIdentity() {
    SCOPED_TRACE("type " + std::to_string(codeOf<T>()) + " mode " + std::to_string(Mode));
    const int w = 130, h = 70;
    const std::vector<T> pixels = patternOf<T>(w, h, 3);
    DataChannel src(w, h, codeOf<T>());
    writeAll(src, pixels);
    DataChannel dst(w, h, codeOf<T>());
    ASSERT_TRUE((TransformLayerPixels<T, Mode>(src, dst, src.rect(), dst.rect(), DAffineTransform(), nullptr, T(0))));
    EXPECT_EQ(readAll<T>(dst), pixels);

    PixelPlane plane(ChannelSet(0x201C), codeOf<T>(), QSize(w, h));
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue})
        writeAll(*plane.channelForWrite(id), patternOf<T>(w, h, id));
    // An opaque plane, so that colours are not changed by alpha weighting and the alpha channel
    // itself must come back at full scale.
    const T full = T(fullOf<T>());
    plane.channelForWrite(kChannelAlpha)->fill(plane.rect(), &full);
    PixelPlane out(ChannelSet(0x201C), codeOf<T>(), QSize(w, h));
    ASSERT_TRUE((RenderRasterPixels<T, Mode>(plane, out, out.rect(), DAffineTransform(), nullptr, nullptr)));
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha})
        EXPECT_EQ(readAll<T>(*out.channel(id)), readAll<T>(*plane.channel(id))) << "channel " << id;
}

} // namespace

TEST(LayerResampling, IdentityReproducesTheSourceInEveryInstance) {
    checkIdentity<std::uint8_t, 0>();
    checkIdentity<std::uint8_t, 1>();
    checkIdentity<std::uint8_t, 2>();
    checkIdentity<std::uint16_t, 0>();
    checkIdentity<std::uint16_t, 1>();
    checkIdentity<std::uint16_t, 2>();
    checkIdentity<float, 0>();
    checkIdentity<float, 1>();
    checkIdentity<float, 2>();
}

TEST(LayerResampling, TilesAndBlocksEqualTheWholeImageModel) {
    // The size has to match the one used inside the two checks, because the turns are built around
    // its centre. Seven transforms, three types and six checks each make 126 comparisons.
    for (const TransformCase& c : modelCases(257, 131)) {
        forEachModeOf<std::uint8_t>(c);
        forEachModeOf<std::uint16_t>(c);
        forEachModeOf<float>(c);
    }
}

TEST(LayerResampling, InteriorAgreesWithOpenCVWarpAffine) {
    const int w = 257, h = 131;
    const std::vector<std::uint8_t> pixels = patternOf<std::uint8_t>(w, h, 5);
    DataChannel src(w, h, kTypeU8);
    writeAll(src, pixels);
    // The Mat wraps the vector's memory without copying it, so pixels must outlive it. The cast is
    // needed because the constructor takes a non-const pointer; warpAffine reads its input only.
    const cv::Mat in(h, w, CV_8UC1, const_cast<std::uint8_t*>(pixels.data()));
    // A 2 x 3 map cannot express perspective, and warpAffine does not average cells when
    // shrinking, so the list holds affine cases that do not shrink.
    const TransformCase cases[] = {
        {"turn 30", turned(30, w, h)},
        {"view at 2", scaledBy(0.5)},
        {"shear", entries(1, 0, 0, 0.35, 1, 0, -20, 3, 1)},
    };
    for (const TransformCase& c : cases)
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            DataChannel dst(w, h, kTypeU8);
            if (mode == 1) {
                ASSERT_TRUE((TransformLayerPixels<std::uint8_t, 1>(src, dst, src.rect(), dst.rect(), c.m, nullptr, 0)));
            } else
                ASSERT_TRUE((TransformLayerPixels<std::uint8_t, 2>(src, dst, src.rect(), dst.rect(), c.m, nullptr, 0)));
            const std::vector<std::uint8_t> ours = readAll<std::uint8_t>(dst);
            // OpenCV samples pixel centres at integers: the same transform,
            // moved by half a pixel on both sides.
            const double* e = c.m.m;
            // The order e[0], e[3], e[6] turns the row-vector matrix into OpenCV's column form.
            // For the view at 2 the offset is 0.25 - 0.5 = -0.25, so x = 10 maps to 4.75; our rule
            // gives 10.5 * 0.5 - 0.5 = 4.75 as well.
            cv::Mat map = (cv::Mat_<double>(2, 3) << e[0], e[3], e[6] + 0.5 * e[0] + 0.5 * e[3] - 0.5, e[1], e[4],
                           e[7] + 0.5 * e[1] + 0.5 * e[4] - 0.5);
            cv::Mat theirs;
            // The map already leads from destination to source. Without WARP_INVERSE_MAP OpenCV
            // would invert it first.
            cv::warpAffine(in, theirs, map, cv::Size(w, h), (mode == 1 ? cv::INTER_LINEAR : cv::INTER_CUBIC) |
                                                                    cv::WARP_INVERSE_MAP,
                           cv::BORDER_CONSTANT, cv::Scalar(0));
            int compared = 0, worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const SamplePoint p = mapPoint(c.m, x + 0.5, y + 0.5);
                    // Near the border the two differ by design: OpenCV blends taps with a
                    // constant, the driver weighs by coverage. Four pixels keep every bicubic tap
                    // inside.
                    if (p.x < 4 || p.y < 4 || p.x > w - 4 || p.y > h - 4)
                        continue;
                    ++compared;
                    worst = std::max(worst, std::abs(int(ours[std::size_t(y) * w + x]) - int(theirs.at<std::uint8_t>(y, x))));
                }
            // Guards against an empty comparison: at least a quarter of the pixels must have been
            // checked for the bound on the worst difference to mean anything.
            EXPECT_GT(compared, w * h / 4);
            EXPECT_LE(worst, 2);
        }
}

// ---- the channel driver: shortcuts, early exits and progress ------------------

TEST(LayerResampling, ChannelTargetsOutsideOrAwayFromTheSource) {
    DataChannel src(64, 64, kTypeU8);
    writeAll(src, patternOf<std::uint8_t>(64, 64, 2));
    // A target outside the destination: true, nothing written.
    DataChannel dst(64, 64, kTypeU8);
    // A marker value that neither the source's zero background nor the later one of 9 produces by
    // chance, so any write to the destination shows.
    const std::uint8_t seven = 7;
    dst.fill(dst.rect(), &seven);
    // Rectangles exclude their right and bottom edges, so a target starting at column 64 lies just
    // beyond a 64-pixel-wide channel.
    EXPECT_TRUE((TransformLayerPixels<std::uint8_t, 1>(src, dst, src.rect(), IRect(64, 0, 128, 64),
                                                       DAffineTransform(), nullptr, 0)));
    EXPECT_EQ(readAll<std::uint8_t>(dst), std::vector<std::uint8_t>(64 * 64, 7));
    // The source moved away: the target holds the background.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Destination column 0 reads the source at 500, far beyond its 64 columns, so no tap or
        // footprint can reach it.
        const DAffineTransform away = entries(1, 0, 0, 0, 1, 0, 500, 0, 1);
        const IRect target(8, 8, 40, 40);
        const std::uint8_t bg = 9;
        bool done = false;
        if (mode == 0)
            done = TransformLayerPixels<std::uint8_t, 0>(src, dst, src.rect(), target, away, nullptr, bg);
        else if (mode == 1)
            done = TransformLayerPixels<std::uint8_t, 1>(src, dst, src.rect(), target, away, nullptr, bg);
        else
            done = TransformLayerPixels<std::uint8_t, 2>(src, dst, src.rect(), target, away, nullptr, bg);
        EXPECT_TRUE(done);
        EXPECT_EQ(sampleAt(dst, 8, 8), 9);
        EXPECT_EQ(sampleAt(dst, 39, 39), 9);
        // Pixel 39 is the last one inside the target and 40 the first outside, which shows that
        // the fill stops at the exclusive edge.
        EXPECT_EQ(sampleAt(dst, 40, 40), 7);
    }
    // A singular transform draws nothing and answers true.
    DataChannel untouched(64, 64, kTypeU8);
    untouched.fill(untouched.rect(), &seven);
    // The first two rows are (1, 0) and (2, 0), so the determinant is 0 and no inverse exists. The
    // destination must keep its 7 rather than take the background.
    EXPECT_TRUE((TransformLayerPixels<std::uint8_t, 2>(src, untouched, src.rect(), untouched.rect(),
                                                       entries(1, 0, 0, 2, 0, 0, 0, 0, 1), nullptr, 0)));
    EXPECT_EQ(sampleAt(untouched, 10, 10), 7);
}

TEST(LayerResampling, UniformSourcesFillWithoutSampling) {
    // The progress totals tell whether a call took its uniform exit (modes 0
    // and 2 count one step there, mode 1 none) or sampled its tiles.
    DataChannel src(64, 64, kTypeU16);
    const std::uint16_t v = 4321;
    src.fill(src.rect(), &v);
    // The sampled rows count one step per pixel, 64 * 64 = 4096.
    const struct {
        int mode;
        IRect target;
        int total, done;
    } rows[] = {
        {0, IRect(0, 0, 32, 32), 1, 1},     {1, IRect(0, 0, 32, 32), -5, 0},  {2, IRect(0, 0, 32, 32), 1, 1},
        {0, IRect(0, 0, 64, 64), 4096, 4096}, {1, IRect(0, 0, 64, 64), 4096, 4096},
        {2, IRect(0, 0, 64, 64), 4096, 4096},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.target.right));
        DataChannel dst(64, 64, kTypeU16);
        BaseProgressData progress;
        // An impossible total set beforehand: if it is still -5 afterwards, the call did not touch
        // the progress, as expected of mode 1 on the small target.
        progress.setSteps(-5);
        bool done = false;
        if (row.mode == 0)
            done = TransformLayerPixels<std::uint16_t, 0>(src, dst, src.rect(), row.target, DAffineTransform(), &progress, 0);
        else if (row.mode == 1)
            done = TransformLayerPixels<std::uint16_t, 1>(src, dst, src.rect(), row.target, DAffineTransform(), &progress, 0);
        else
            done = TransformLayerPixels<std::uint16_t, 2>(src, dst, src.rect(), row.target, DAffineTransform(), &progress, 0);
        EXPECT_TRUE(done);
        EXPECT_EQ(progress.total(), row.total);
        EXPECT_EQ(progress.done(), row.done);
        // The last pixel inside the target. Any mixing with the background of 0 at the source's
        // corner would pull it below 4321.
        EXPECT_EQ(sampleAt(dst, row.target.right - 1, row.target.bottom - 1), 4321);
    }

    // A uniform block under a whole destination tile shares the uniform tile:
    // the left 128 columns are one value, the rest a pattern.
    DataChannel half(256, 64, kTypeU8);
    // The pattern goes in first and the uniform half over it; the other way round the pattern
    // would erase the fill.
    writeAll(half, patternOf<std::uint8_t>(256, 64, 4));
    const std::uint8_t u = 200;
    half.fill(IRect(0, 0, 128, 64), &u);
    DataChannel out(256, 64, kTypeU8), reference(64, 64, kTypeU8);
    reference.fillTile(0, &u);
    ASSERT_TRUE((TransformLayerPixels<std::uint8_t, 1>(half, out, half.rect(), out.rect(), DAffineTransform(), nullptr, 0)));
    EXPECT_TRUE(out.isTileUniform(0));
    // Compares addresses, not contents: a separate channel filled with the same value must refer
    // to the very same tile object, so a tile that merely holds equal pixels would fail.
    EXPECT_EQ(out.tileAt(0).get(), reference.tileAt(0).get());
    EXPECT_EQ(sampleAt(out, 10, 10), 200);
    EXPECT_FALSE(out.isTileUniform(3));
}

TEST(LayerResampling, CancelBeforeTheCallRendersOneTilePerThread) {
    const int w = 320, h = 256;
    DataChannel src(w, h, kTypeF32);
    writeAll(src, patternOf<float>(w, h, 6));
    // One thread makes the outcome exact, eight allow a range, because any number of them may have
    // started a tile.
    for (std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        ParallelThreadCap cap(threads);
        DataChannel dst(w, h, kTypeF32);
        BaseProgressData progress;
        // Cancelled before the start, so that the request is already visible at the first check of
        // each thread and the result does not depend on timing.
        progress.cancel();
        EXPECT_FALSE((TransformLayerPixels<float, 1>(src, dst, src.rect(), dst.rect(), turned(30, w, h), &progress,
                                                     -1.0f)));
        // Tiles never reached hold the background alone.
        int rendered = 0;
        for (std::uint32_t n = 0; n < dst.tileCount(); ++n) {
            const IRect t = dst.tileRect(n);
            float first;
            // The value is read only if isUniform answered true, which is when it has been set.
            // The pattern lies within 0.1 to 0.9 and the background is -1, so sampled pixels
            // cannot pass for background.
            rendered += !dst.isUniform(t, &first) || first != -1.0f;
        }
        EXPECT_GE(rendered, 1);
        EXPECT_LE(rendered, int(threads));
        if (threads == 1) {
            EXPECT_EQ(rendered, 1);
        }
    }
}

TEST(LayerResampling, RenderFlagsPickTheInterpolation) {
    // A vertical step in a mask moved by half a pixel: nearest keeps 0 and
    // 255, bilinear meets them halfway, bicubic overshoots beside the step.
    RasterLayer::ptr_t source = makeRaster(1, ChannelSet(0x201C), kTypeU8, 40, 20);
    // Columns 0 to 19 hold 120 and columns 20 to 39 hold 255. The low level is above 0 so that an
    // undershoot remains visible after clamping.
    DataChannel::ptr_t mask(new DataChannel(40, 20, kTypeU8));
    const std::uint8_t on = 255, mid = 120;
    mask->fill(IRect(0, 0, 40, 20), &mid);
    mask->fill(IRect(20, 0, 40, 20), &on);
    source->SetMask(mask);
    LayerMapping mapping;
    mapping.Set(IPoint(0, 0), QSize(40, 20));
    mapping.rect = IRect(0, 0, 40, 20);
    mapping.forward = entries(1, 0, 0, 0, 1, 0, 0.5, 0, 1);
    // Has to follow the assignment of forward, because the inverse is computed from it and would
    // otherwise belong to the earlier transform.
    mapping.forward.Invert(mapping.inverse);
    // Pixel 20 samples at index 19.5, right between 120 and 255: 187.5 rounds to 188, and nearest
    // rounds up to column 20. A value of -1 marks the bicubic row, which is checked by bounds
    // instead.
    const struct {
        std::uint32_t mode;
        int atStep;  // the value beside the step
    } rows[] = {{2 | 2048, (120 + 255 + 1) / 2}, {2, 255}, {0, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        RasterLayer target;
        target.RenderTransformed(*source, mapping, QSize(64, 64), row.mode, nullptr);
        // Fatal, because the next line dereferences the mask.
        ASSERT_TRUE(target.mask());
        const int v = int(sampleAt(*target.mask(), 20, 10));
        if (row.atStep >= 0) {
            EXPECT_EQ(v, row.atStep);
        } else {
            // Bicubic: between the two levels, and an overshoot below 120
            // one pixel to the left.
            EXPECT_GT(v, 120);
            EXPECT_LT(v, 255);
            // Pixel 19 samples at 18.5, with three taps on 120 and the outermost on 255. That one
            // weighs -0.09375, so the sum is 120 - 135 * 0.09375, about 107.
            EXPECT_LT(int(sampleAt(*target.mask(), 19, 10)), 120);
        }
    }
}

// ---- the raster driver ------------------------------------------------------

TEST(LayerResampling, RasterEmptyRectanglesTouchNothing) {
    PixelPlane src(ChannelSet(0x201C), kTypeU8, QSize(64, 64));
    PixelPlane dst(ChannelSet(0x201C), kTypeU8, QSize(64, 64));
    ProgressData progress;
    // A marker total: an empty rectangle, left equal to right, must return true before the steps
    // are set.
    progress.setSteps(11);
    EXPECT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, dst, IRect(30, 0, 30, 64), DAffineTransform(), &progress,
                                                     nullptr)));
    EXPECT_EQ(progress.total(), 11);
}

TEST(LayerResampling, RasterAlphaWeightsAndComposites) {
    const int w = 128, h = 128;
    // Source value 0 under alpha 128, 8-bit, mode 0, destination without
    // alpha: (255 * 127 + 0 * 128) / 255 = 127 over the white background.
    {
        PixelPlane src(ChannelSet(0x201C), kTypeU8, QSize(w, h));
        const std::uint8_t a = 128;
        src.channelForWrite(kChannelAlpha)->fill(src.rect(), &a);
        PixelPlane dst(ChannelSet(0x1C), kTypeU8, QSize(w, h));
        ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 0>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr)));
        // One probe well inside and one in the corner, so that both interior and border sampling
        // have to composite alike.
        EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 70, 70), 127);
        EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 0, 0), 127);
    }
    // An interior block whose alpha is 0 draws nothing.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PixelPlane src(ChannelSet(0x201C), kTypeU16, QSize(w, h));
        for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue})
            writeAll(*src.channelForWrite(id), patternOf<std::uint16_t>(w, h, id));
        std::vector<std::uint16_t> alpha(std::size_t(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 100; x < w; ++x)
                alpha[std::size_t(y) * w + x] = 65535;
        writeAll(*src.channelForWrite(kChannelAlpha), alpha);
        PixelPlane dst(ChannelSet(0x201C), kTypeU16, QSize(w, h));
        // Only red is prefilled. If it still holds 7 under zero alpha, the block was skipped
        // altogether and not overwritten with a colour of weight zero.
        const std::uint16_t seven = 7;
        dst.channelForWrite(kChannelRed)->fill(dst.rect(), &seven);
        bool done = mode == 0   ? RenderRasterPixels<std::uint16_t, 0>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr)
                    : mode == 1 ? RenderRasterPixels<std::uint16_t, 1>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr)
                                : RenderRasterPixels<std::uint16_t, 2>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr);
        ASSERT_TRUE(done);
        EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), 10, 10), 0);
        EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 10, 10), 7);
        EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), 110, 10), 65535);
        // Opaque pixels under the identity must be copied unchanged, so the skipped part does not
        // affect its neighbours.
        EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 110, 10), sampleAt(*src.channel(kChannelRed), 110, 10));
    }
}

TEST(LayerResampling, RasterAlphaCountsUnlessFullyOpaque) {
    // Value 0 under a uniform alpha, mode 0, destination without alpha over
    // the full-scale background: a counting alpha lets the background show.
    const struct {
        // Only exact full scale counts as opaque. At 65534 the background keeps a share of 1 /
        // 65535, which is one step in 16 bits; at 0.9999 about 0.0001 of it remains.
        ChannelType type;
        double alpha;
        double expected;
    } rows[] = {
        {kTypeU16, 65535, 0}, {kTypeU16, 65534, 1}, {kTypeF32, 1.0, 0}, {kTypeF32, 0.9999, 1.0 - 0.9999},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.alpha));
        PixelPlane src(ChannelSet(0x2004), row.type, QSize(64, 64));
        PixelPlane dst(ChannelSet(0x4), row.type, QSize(64, 64));
        DataChannel* a = src.channelForWrite(kChannelAlpha);
        if (row.type == kTypeU16) {
            const std::uint16_t v = std::uint16_t(row.alpha);
            a->fill(a->rect(), &v);
            RenderRasterPixels<std::uint16_t, 0>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr);
        } else {
            const float v = float(row.alpha);
            a->fill(a->rect(), &v);
            RenderRasterPixels<float, 0>(src, dst, dst.rect(), DAffineTransform(), nullptr, nullptr);
        }
        EXPECT_NEAR(sampleAt(*dst.channel(kChannelRed), 5, 5), row.expected, 1e-6);
    }
}

TEST(LayerResampling, RasterReductionAndSmallTiles) {
    // A one-pixel checkerboard seen at a quarter of its size: averaged in
    // 4 x 4 cells first, so every pixel is the mean; at 1 / 1.6 it is not.
    const int w = 256, h = 256;
    std::vector<std::uint8_t> board(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            board[std::size_t(y) * w + x] = (x + y) % 2 ? 255 : 0;
    PixelPlane src(ChannelSet(0x4), kTypeU8, QSize(w, h));
    writeAll(*src.channelForWrite(kChannelRed), board);
    {
        PixelPlane dst(ChannelSet(0x2004), kTypeU8, QSize(64, 64));
        ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, dst, dst.rect(), scaledBy(4), nullptr, nullptr)));
        EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 30, 30), 127);  // 2040 / 16, truncated
        // The source has no alpha channel and counts as opaque, so the destination's alpha reaches
        // full scale.
        EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), 30, 30), 255);
    }
    {
        PixelPlane dst(ChannelSet(0x2004), kTypeU8, QSize(64, 64));
        ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, dst, dst.rect(), scaledBy(1.6), nullptr, nullptr)));
        std::vector<std::uint8_t> red = readAll<std::uint8_t>(*dst.channel(kChannelRed));
        int far = 0;
        // Rows 10 to 49 of the view. Without averaging, many pixels must stay well away from the
        // mean, or the reduction would have set in too early.
        for (int i = 64 * 10; i < 64 * 50; ++i)
            far += std::abs(int(red[i]) - 127) > 40;
        EXPECT_GT(far, 100);
    }
    // A tile rectangle one pixel wide (mode 1) or two (mode 2) on an interior
    // opaque block is sampled by the general loop; the alpha keeps full scale.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        PixelPlane dst(ChannelSet(0x2004), kTypeU8, QSize(128, 128));
        const IRect thin(70, 10, 70 + mode, 60);
        // At pixel (70, 30) bilinear taps of the other parity weigh 0.3 * 0.8 + 0.7 * 0.2 = 0.38,
        // so red is about 97. A result of exactly 0 or 255 would mean that no interpolation took
        // place.
        const DAffineTransform shifted = entries(1, 0, 0, 0, 1, 0, 0.3, 0.2, 1);
        if (mode == 1) {
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, dst, thin, shifted, nullptr, nullptr)));
        } else
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 2>(src, dst, thin, shifted, nullptr, nullptr)));
        EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), 70, 30), 255);
        const double v = sampleAt(*dst.channel(kChannelRed), 70, 30);
        EXPECT_GT(v, 0);
        EXPECT_LT(v, 255);
    }
}

TEST(LayerResampling, RasterPerspectiveAcrossAHorizon) {
    // The horizon w = 0 runs through column 32 of the tile. The block is the
    // part of the tile that lands in the source, which reaches the source's
    // border, so every mode samples by its general loop: pixels beyond the
    // horizon stay as prepared and nothing outside the block is read.
    const int w = 512, h = 512;
    // The divisor is 1 - x / 32, which is 0 at x = 32, between the centres of columns 31 and 32,
    // so no pixel divides by zero.
    const DAffineTransform m = entries(-7, -8, -1.0 / 32, 0, 1, 0, 256, 256, 1);
    // The tag carries the element type into the generic lambda, which lets one body serve the
    // three types.
    const auto run = [&](auto tag, int mode) {
        using T = typename decltype(tag)::Type;
        SCOPED_TRACE(std::to_string(codeOf<T>()) + " mode " + std::to_string(mode));
        PixelPlane src(ChannelSet(0x4), codeOf<T>(), QSize(w, h));
        writeAll(*src.channelForWrite(kChannelRed), patternOf<T>(w, h, 8));
        PixelPlane dst(ChannelSet(0x2004), codeOf<T>(), QSize(64, 64));
        const IRect r(0, 0, 64, 64);
        bool done = false;
        if (mode == 0)
            done = RenderRasterPixels<T, 0>(src, dst, r, m, nullptr, nullptr);
        else if (mode == 1)
            done = RenderRasterPixels<T, 1>(src, dst, r, m, nullptr, nullptr);
        else
            done = RenderRasterPixels<T, 2>(src, dst, r, m, nullptr, nullptr);
        EXPECT_TRUE(done);
        const SamplePoint inside = mapPoint(m, 2.5, 10.5);
        // Verifies the test's own premise: the position, about (258.7, 267.4), is two pixels clear
        // of every border, so all bicubic taps are inside and the alpha must be full.
        ASSERT_TRUE(inside.x > 2 && inside.y > 2 && inside.x < w - 2 && inside.y < h - 2);
        EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), 2, 10), fullOf<T>());
        if (mode == 0) {
            // Nearest takes the pixel whose centre is closest: 258.2 and 266.9 round to column 258
            // and row 267.
            EXPECT_EQ(sampleAt(*dst.channel(kChannelRed), 2, 10),
                      sampleAt(*src.channel(kChannelRed), int(std::lround(inside.x - 0.5)), int(std::lround(inside.y - 0.5))));
        }
        // Beside the horizon the positions run off to infinity.
        for (int x : {31, 32, 33}) {
            // At column 31 the divisor is 1 / 64 and X is 2272; at column 32 it is -1 / 64 and X
            // is -1824. The check makes sure these pixels really miss the source before their
            // alpha is expected to be 0.
            const SamplePoint p = mapPoint(m, x + 0.5, 10.5);
            ASSERT_TRUE(p.x < -2 || p.x > w + 2 || p.y < -2 || p.y > h + 2) << x;
            EXPECT_EQ(sampleAt(*dst.channel(kChannelAlpha), x, 10), 0) << x;
        }
    };
    for (int mode : {0, 1, 2}) {
        run(Zelvo::DataStorage::Kit::TypeTag<std::uint8_t>{}, mode);
        run(Zelvo::DataStorage::Kit::TypeTag<std::uint16_t>{}, mode);
        run(Zelvo::DataStorage::Kit::TypeTag<float>{}, mode);
    }
}

TEST(LayerResampling, RasterTapsAndCellsAreWeightedByAlpha) {
    // Columns alternate between 100 opaque and 200 transparent. Halfway
    // between two columns half the weight is opaque: the colour stays 100
    // and the coverage is one half. Seen at a quarter, each 4 x 4 cell holds
    // two opaque columns: its colour is 100 and its alpha 127 (510 / 4).
    const int w = 128, h = 128;
    std::vector<std::uint8_t> red(std::size_t(w) * h), alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The transparent columns carry a different colour on purpose. An average that ignored
            // alpha would give 150 instead of 100.
            red[std::size_t(y) * w + x] = x % 2 ? 200 : 100;
            alpha[std::size_t(y) * w + x] = x % 2 ? 0 : 255;
        }
    PixelPlane src(ChannelSet(0x2004), kTypeU8, QSize(w, h));
    writeAll(*src.channelForWrite(kChannelRed), red);
    writeAll(*src.channelForWrite(kChannelAlpha), alpha);
    const DAffineTransform halfway = entries(1, 0, 0, 0, 1, 0, 0.5, 0, 1);
    const struct {
        const char* name;
        int mode;
        DAffineTransform m;
        // Kept away from the border so that coverage does not lower the alpha. At a quarter,
        // columns 3 to 27 read source columns 12 to 111 of 128, which leaves room for the next
        // cell.
        IRect probe;  // interior pixels
        int alpha;    // with destination alpha
        // Half of 100 and half of 255 is 177.5. Bicubic gives the same half, because the two
        // opaque taps weigh 0.59375 - 0.09375 = 0.5.
        int over;     // composited over white without one
    } rows[] = {
        {"bilinear halfway", 1, halfway, IRect(10, 10, 100, 100), 128, 178},
        {"bicubic halfway", 2, halfway, IRect(10, 10, 100, 100), 128, 178},
        {"bilinear at a quarter", 1, entries(4, 0, 0, 0, 4, 0, 0, 0, 1), IRect(3, 3, 28, 28), 127, 178},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PixelPlane withAlpha(ChannelSet(0x2004), kTypeU8, QSize(w, h));
        PixelPlane opaque(ChannelSet(0x4), kTypeU8, QSize(w, h));
        if (row.mode == 1) {
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, withAlpha, row.probe, row.m, nullptr, nullptr)));
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 1>(src, opaque, row.probe, row.m, nullptr, nullptr)));
        } else {
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 2>(src, withAlpha, row.probe, row.m, nullptr, nullptr)));
            ASSERT_TRUE((RenderRasterPixels<std::uint8_t, 2>(src, opaque, row.probe, row.m, nullptr, nullptr)));
        }
        // The horizontal step is odd, so the probes alternate between even and odd columns and
        // meet both phases of the pattern.
        for (int y = row.probe.top; y < row.probe.bottom; y += 7)
            for (int x = row.probe.left; x < row.probe.right; x += 3) {
                ASSERT_EQ(sampleAt(*withAlpha.channel(kChannelRed), x, y), 100) << x << "," << y;
                ASSERT_EQ(sampleAt(*withAlpha.channel(kChannelAlpha), x, y), row.alpha) << x << "," << y;
                // One step of tolerance, because the coverage and the composite may each be
                // rounded; the colour and alpha above have to be exact.
                ASSERT_NEAR(sampleAt(*opaque.channel(kChannelRed), x, y), row.over, 1) << x << "," << y;
            }
    }
}
