#pragma once
// The one-dimensional passes of mode 1's blurs over lanes, and the rows of
// its core.
//
// Output sample o of a pass is (0 + w0 * s0 + w1 * s1 + ...) / sum, the
// products added left to right and divided by the sum of the weights that
// fell inside the row, exactly as a plain loop computes it. The lane kernels
// do the same operations in the same order on four or eight outputs at once
// (IEEE single precision, no fused multiply-add, a true division), so their
// results are the plain loop's to the bit; only where the taps are cut by the
// row's ends do the outputs go through the plain loop. Along a row the
// kernels may read one sample past the last tap of the last output.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

// The taps of one output sample of a 1-D pass: source samples first ..
// first + count - 1 with their weights, and the sum of those weights (taken
// in the same order), by which the weighted sum is divided.
struct Taps {
    int first = 0;
    int count = 0;
    float w[5] = {};
    float sum = 0.f;
};

// How the outputs of a pass take their source samples.
enum class PassKind : std::uint8_t {
    kShrink,  // output o takes 2o - 2 .. 2o + 2
    kExpand,  // outputs 2x and 2x + 1 take x - 1 .. x + 1 (even and odd phase)
};

struct PassPlan {
    PassKind kind = PassKind::kShrink;
    int fullCount = 5;        // the taps of an output whose kernel is not cut
    std::vector<Taps> taps;   // one per output
};

// Outputs o0 .. o1 - 1 of a pass along a row: in points at source sample
// inFirst of the row (the outputs' taps must lie in the part given).
void passAlongRow(const PassPlan& plan, const float* in, int inFirst, float* out, int o0, int o1);

// One output row of a pass along columns: rows[j] is the row of source
// sample t.first + j, columns samples wide.
void passAcrossRows(const Taps& t, const float* const* rows, float* out, int columns);

// ratio^s as the synthesis of the core takes it: std::pow, except that s = 1
// (the default saturation) gives ratio itself, which is std::pow's answer
// for every float ratio (checked over all of them by the tests) without its
// cost.
inline float saturationPower(float ratio, float s) { return s == 1.f ? ratio : std::pow(ratio, s); }

// The rows of the core below go in groups of 8 samples: the last group of a
// row is read whole (rows of a tile, 64 samples, or of a staging buffer),
// and written whole where the output is a staging buffer too, which must
// then have room up to the next multiple of 8.

// The longest row the synthesis takes (16 tile rows).
constexpr int kLongestSynthesisRow = 1024;

// n integer samples of the type code (u8 or u16) at in as floats of their
// whole values, into a staging buffer.
void stageSamples(const void* in, int code, float* out, int n);

// The most channels a luminance is made of.
constexpr int kLuminanceChannels = 4;

// Y of n samples from rows of the channels' samples, 8-bit (code u8) or
// floats (any other code), each taken as a float of its value (f: the
// type's full scale, scale: its unit): three channels (r, g, b) give
// (0.299 r + 0.587 g + 0.114 b) * scale, four (c, m, y, k)
// ((f - k) * ((f - c) + (f - m) + (f - y)) / (3 f)) * scale, one c * scale.
void luminanceRow(int channels, int code, const void* const* in, float* y, int n, float f, float scale);

// The synthesis of one row of a colour channel's samples c as floats (f - c
// when inverted): ratio = (c / f) / (y + 0.01); v = saturationPower(ratio, s)
// * d where ratio > 0, else 0 (a negative or undefined ratio); out, samples
// of the type code, = trunc(v * f) limited to 0..f for integers, v limited to
// 0..1 for floats (NaN giving 0), and f less that when inverted. n samples,
// at most kLongestSynthesisRow; c and out may be one row.
void synthesisRow(const float* c, const float* y, const float* d, void* out, int code, int n, float f, float s,
                  bool inverted);

// bins[x] = trunc(3000 * (v[x] - minimum) / range) limited to 0 .. last
// (NaN giving 0), n samples into a staging buffer.
void histogramBins(const float* v, std::uint16_t* bins, int n, float minimum, float range, int last);

// out[x] = table[index[x]], n samples.
void gatherRow(const float* table, const std::uint16_t* index, float* out, int n);

// out = a - b (subtract) or a + b, n samples.
void combineRows(const float* a, const float* b, float* out, int n, bool subtract);

// Whether some |g[x] - gamma| < delta among n samples.
bool anyNear(const float* g, int n, float gamma, float delta);

// Where a = |g[x] - gamma| < delta: acc[x] = acc[x] + (1 - a / delta) * gain *
// (level[x] - e[x]), the detail level - e taken first; n samples.
void accumulateNear(float* acc, const float* g, const float* level, const float* e, int n, float gamma, float delta,
                    float gain);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
