#pragma once
// The peers of the mode 1 benchmark, written in Halide and compiled for this
// machine at start.
//
// LocalLaplacian is the project's pipeline: the 5-tap kernel {0.05, 0.25,
// 0.4, 0.25, 0.05} for the shrink, the two cut phase kernels for the
// expansion, weights outside the image dropped and the rest renormalised, the
// 1001-entry table of d * exp(-d^2 / 2 sigma^2) read through
// trunc(input * 1000), the detail of the two reference levels around each
// Gaussian sample weighted by closeness, the gains by level, and the
// collapse. Only the schedule is Halide's: every level's Gaussians and
// collapse at the root in strips of 16 rows, the horizontal pass of each
// separable blur per strip.
//
// LocalLaplacianAppSchedule, the benchmark's peer, is the same pipeline on
// the schedule Halide's own local Laplacian application ships for
// processors: every level of both Gaussian pyramids at the root (the
// remapped one stored with the intensity between x and y, eight rows per
// task, the intensities inner), the Laplacian levels and the blend inlined,
// the finest five collapsed levels slid along the output's rows in strips of
// 64, the coarse levels at the root. Its five-tap shrink is separable where
// the application's four taps are inlined: the horizontal pass is made once
// per task of rows (stripPasses) unless asked inlined, which reads the
// remapped levels through data-dependent loads 25 times per sample.
//
// Application is that application itself with its schedule, on the job the
// peers are timed on: a float luminance plane, 13 intensities, ten levels
// (its colour steps left out, see there).

// Qt's emit macro would rewrite a Halide member of that name.
#pragma push_macro("emit")
#undef emit
#include <Halide.h>
#pragma pop_macro("emit")

#include <cstdint>
#include <string>
#include <vector>

namespace ZelvoBench {
namespace HalidePeer {

using namespace Halide;

struct Kernel {
    float k[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
};

// Loops of a parallel schedule run in turn on the calling thread.
inline int inTurn(JITUserContext* context, int (*task)(JITUserContext*, int, uint8_t*), int first, int count,
                  uint8_t* closure) {
    for (int i = first; i < first + count; ++i)
        if (const int status = task(context, i, closure))
            return status;
    return 0;
}

// The levels finer than this are slid along the output; the rest are at the root.
constexpr int kSlidLevels = 5;

class LocalLaplacian {
public:
    // A pipeline for one image size; parallel: rows spread over Halide's pool.
    LocalLaplacian(int width, int height, int levels, int intensities, float sigma, float fineGain, float coarseGain,
                   bool parallel)
        : m_input(Float(32), 2, "input") {
        std::vector<int> w(static_cast<std::size_t>(levels)), h(static_cast<std::size_t>(levels));
        w[0] = width;
        h[0] = height;
        for (int j = 1; j < levels; ++j) {
            w[std::size_t(j)] = (w[std::size_t(j - 1)] + 1) / 2;
            h[std::size_t(j)] = (h[std::size_t(j - 1)] + 1) / 2;
        }
        const int n = intensities;
        const float kk = 1.f / ((sigma + sigma) * sigma);

        Func remap("remap");
        {
            Expr d = cast<float>(m_i) / 1000.f - cast<float>(m_k) * (1.f / float(n - 1));
            remap(m_i, m_k) = d * exp(-d * d * kk);
        }
        Func index("index");
        index(m_x, m_y) = clamp(cast<int>(m_input(m_x, m_y) * 1000.f), 0, 1000);

        const std::size_t count = static_cast<std::size_t>(levels);
        std::vector<Func> gIn(count), gT(count);
        gIn[0](m_x, m_y) = m_input(m_x, m_y);
        gT[0](m_x, m_y, m_k) = remap(index(m_x, m_y), m_k);
        std::vector<Func> shrinkXIn(count), shrinkXT(count);
        for (int j = 1; j < levels; ++j) {
            const std::size_t u = std::size_t(j);
            shrinkXIn[u] = shrinkX(gIn[u - 1], w[u - 1], false);
            gIn[u] = shrinkY(shrinkXIn[u], h[u - 1], false);
            shrinkXT[u] = shrinkX(gT[u - 1], w[u - 1], true);
            gT[u] = shrinkY(shrinkXT[u], h[u - 1], true);
        }

        // Collapse from the residual up; each level is the input's detail plus
        // the gained, interpolated detail of the reference levels, plus the
        // expansion of the collapsed level below.
        std::vector<Func> outG(count), expandXOut(count), expandXIn(count), expandXT(count);
        outG[std::size_t(levels - 1)] = gIn[std::size_t(levels - 1)];
        for (int j = levels - 2; j >= 0; --j) {
            const std::size_t u = std::size_t(j);
            expandXIn[u] = expandX(gIn[u + 1], w[u + 1], false);
            Func upIn = expandY(expandXIn[u], h[u + 1], false);
            expandXT[u] = expandX(gT[u + 1], w[u + 1], true);
            Func upT = expandY(expandXT[u], h[u + 1], true);
            expandXOut[u] = expandX(outG[u + 1], w[u + 1], false);
            Func upOut = expandY(expandXOut[u], h[u + 1], false);

            const float gain = j < 2 ? fineGain : coarseGain;
            Expr level = gIn[u](m_x, m_y) * float(n - 1);
            Expr li = clamp(cast<int>(floor(level)), 0, n - 2);
            Expr lf = level - cast<float>(li);
            Expr t0 = gT[u](m_x, m_y, li) - upT(m_x, m_y, li);
            Expr t1 = gT[u](m_x, m_y, li + 1) - upT(m_x, m_y, li + 1);
            Expr detail = (1.f - lf) * t0 + lf * t1;
            Func g("outG" + std::to_string(j));
            g(m_x, m_y) = (gIn[u](m_x, m_y) - upIn(m_x, m_y)) + gain * detail + upOut(m_x, m_y);
            outG[u] = g;
        }
        m_output = outG[0];

        // The schedule: every level's Gaussians and collapse at the root, in
        // strips of rows, the horizontal pass of each separable blur per strip.
        remap.compute_root();
        const int vector = 8;
        for (int j = 1; j < levels; ++j) {
            const std::size_t u = std::size_t(j);
            scheduleStage(gIn[u], shrinkXIn[u], false, parallel, vector);
            scheduleStage(gT[u], shrinkXT[u], true, parallel, vector);
        }
        for (int j = levels - 2; j >= 0; --j) {
            const std::size_t u = std::size_t(j);
            scheduleStage(outG[u], expandXOut[u], false, parallel, vector);
            expandXIn[u].compute_at(outG[u], m_yo).vectorize(m_x, vector);
            expandXT[u].compute_at(outG[u], m_yo).vectorize(m_x, vector);
        }
        m_output.compile_jit(get_jit_target_from_environment());
        m_width = width;
        m_height = height;
    }

    // out = the filter of in, both width x height floats, rows packed; on
    // Halide's pool (its size is HL_NUM_THREADS, read at the first run) or
    // with the parallel loops run in turn on the calling thread.
    void run(const float* in, float* out, bool oneThread) {
        Buffer<float> input(const_cast<float*>(in), m_width, m_height);
        Buffer<float> output(out, m_width, m_height);
        m_input.set(input);
        JITUserContext context;
        if (oneThread)
            context.handlers.custom_do_par_for = &inTurn;
        m_output.realize(&context, output);
    }

private:
    Func shrinkX(Func f, int n, bool threeD) {
        Func out;
        Expr sum = 0.f, weights = 0.f;
        for (int j = 0; j < 5; ++j) {
            Expr xi = 2 * m_x - 2 + j;
            Expr inside = xi >= 0 && xi < n;
            Expr xc = clamp(xi, 0, n - 1);
            sum = sum + select(inside, m_kernel.k[j] * (threeD ? f(xc, m_y, m_k) : f(xc, m_y)), 0.f);
            weights = weights + select(inside, m_kernel.k[j], 0.f);
        }
        if (threeD)
            out(m_x, m_y, m_k) = sum / weights;
        else
            out(m_x, m_y) = sum / weights;
        return out;
    }
    Func shrinkY(Func f, int n, bool threeD) {
        Func out;
        Expr sum = 0.f, weights = 0.f;
        for (int j = 0; j < 5; ++j) {
            Expr yi = 2 * m_y - 2 + j;
            Expr inside = yi >= 0 && yi < n;
            Expr yc = clamp(yi, 0, n - 1);
            sum = sum + select(inside, m_kernel.k[j] * (threeD ? f(m_x, yc, m_k) : f(m_x, yc)), 0.f);
            weights = weights + select(inside, m_kernel.k[j], 0.f);
        }
        if (threeD)
            out(m_x, m_y, m_k) = sum / weights;
        else
            out(m_x, m_y) = sum / weights;
        return out;
    }
    // Outputs 2x and 2x + 1 from x - 1 .. x + 1 with the even and odd phase kernels.
    Func expandAlong(Func f, int n, bool threeD, bool alongX) {
        const float* k = m_kernel.k;
        const float even[3] = {k[0] + k[1], k[2] + k[3], k[4]};
        const float odd[3] = {k[0], k[1] + k[2], k[3] + k[4]};
        Func out;
        Var& v = alongX ? m_x : m_y;
        Expr base = v / 2;
        Expr isOdd = (v % 2) == 1;
        Expr sum = 0.f, weights = 0.f;
        for (int j = 0; j < 3; ++j) {
            Expr si = base - 1 + j;
            Expr inside = si >= 0 && si < n;
            Expr sc = clamp(si, 0, n - 1);
            Expr w = select(isOdd, odd[j], even[j]);
            Expr sample = alongX ? (threeD ? f(sc, m_y, m_k) : f(sc, m_y)) : (threeD ? f(m_x, sc, m_k) : f(m_x, sc));
            sum = sum + select(inside, w * sample, 0.f);
            weights = weights + select(inside, w, 0.f);
        }
        if (threeD)
            out(m_x, m_y, m_k) = sum / weights;
        else
            out(m_x, m_y) = sum / weights;
        return out;
    }
    Func expandX(Func f, int n, bool threeD) { return expandAlong(f, n, threeD, true); }
    Func expandY(Func f, int n, bool threeD) { return expandAlong(f, n, threeD, false); }

    void scheduleStage(Func outer, Func inner, bool threeD, bool parallel, int vector) {
        outer.compute_root().split(m_y, m_yo, m_yi, 16, TailStrategy::GuardWithIf);
        if (threeD)
            outer.reorder(m_x, m_yi, m_k, m_yo);
        outer.vectorize(m_x, vector, TailStrategy::GuardWithIf);
        if (parallel)
            outer.parallel(m_yo);
        inner.compute_at(outer, m_yo).vectorize(m_x, vector, TailStrategy::GuardWithIf);
    }

    ImageParam m_input;
    Func m_output;
    Var m_x{"x"}, m_y{"y"}, m_k{"k"}, m_i{"i"}, m_yo{"yo"}, m_yi{"yi"};
    Kernel m_kernel;
    int m_width = 0, m_height = 0;
};

class LocalLaplacianAppSchedule {
public:
    // A pipeline for one image size; stripPasses: the horizontal pass of each
    // shrink per task rather than inlined.
    LocalLaplacianAppSchedule(int width, int height, int levels, int intensities, float sigma, float fineGain, float coarseGain,
                   bool stripPasses)
        : m_input(Float(32), 2, "input") {
        std::vector<int> w(static_cast<std::size_t>(levels)), h(static_cast<std::size_t>(levels));
        w[0] = width;
        h[0] = height;
        for (int j = 1; j < levels; ++j) {
            w[std::size_t(j)] = (w[std::size_t(j - 1)] + 1) / 2;
            h[std::size_t(j)] = (h[std::size_t(j - 1)] + 1) / 2;
        }
        const int n = intensities;
        const float kk = 1.f / ((sigma + sigma) * sigma);

        Func remap("remap");
        {
            Expr d = cast<float>(m_i) / 1000.f - cast<float>(m_k) * (1.f / float(n - 1));
            remap(m_i, m_k) = d * exp(-d * d * kk);
        }
        Func index("index");
        index(m_x, m_y) = clamp(cast<int>(m_input(m_x, m_y) * 1000.f), 0, 1000);

        const std::size_t count = static_cast<std::size_t>(levels);
        std::vector<Func> gIn(count), gT(count);
        gIn[0](m_x, m_y) = m_input(m_x, m_y);
        gT[0](m_x, m_y, m_k) = remap(index(m_x, m_y), m_k);
        for (int j = 1; j < levels; ++j) {
            const std::size_t u = std::size_t(j);
            gIn[u] = shrink(gIn[u - 1], w[u - 1], h[u - 1], false, "gIn" + std::to_string(j));
            gT[u] = shrink(gT[u - 1], w[u - 1], h[u - 1], true, "gT" + std::to_string(j));
        }

        // Collapse from the residual up; each level is the input's detail plus
        // the gained, interpolated detail of the reference levels, plus the
        // expansion of the collapsed level below.
        std::vector<Func> outG(count);
        outG[count - 1] = Func("residual");
        outG[count - 1](m_x, m_y) = gIn[count - 1](m_x, m_y);
        for (int j = levels - 2; j >= 0; --j) {
            const std::size_t u = std::size_t(j);
            Func upIn = expand(gIn[u + 1], w[u + 1], h[u + 1], false);
            Func upT = expand(gT[u + 1], w[u + 1], h[u + 1], true);
            Func upOut = expand(outG[u + 1], w[u + 1], h[u + 1], false);
            const float gain = j < 2 ? fineGain : coarseGain;
            Expr level = gIn[u](m_x, m_y) * float(n - 1);
            Expr li = clamp(cast<int>(floor(level)), 0, n - 2);
            Expr lf = level - cast<float>(li);
            Expr t0 = gT[u](m_x, m_y, li) - upT(m_x, m_y, li);
            Expr t1 = gT[u](m_x, m_y, li + 1) - upT(m_x, m_y, li + 1);
            Expr detail = (1.f - lf) * t0 + lf * t1;
            Func g("outG" + std::to_string(j));
            g(m_x, m_y) = (gIn[u](m_x, m_y) - upIn(m_x, m_y)) + gain * detail + upOut(m_x, m_y);
            outG[u] = g;
        }
        m_output = outG[0];

        remap.compute_root();
        for (Func& f : m_weights)
            f.compute_root();
        Var yo("yo");
        m_output.split(m_y, yo, m_y, 64).parallel(yo).vectorize(m_x, 8);
        for (int j = 1; j < levels; ++j) {
            const std::size_t u = std::size_t(j);
            if (stripPasses) {
                m_across[2 * (u - 1)].compute_at(gIn[u], m_y).vectorize(m_x, 8);
                m_across[2 * (u - 1) + 1].compute_at(gT[u], m_y).vectorize(m_x, 8);
            }
            if (j < kSlidLevels) {
                gIn[u].compute_root().parallel(m_y, 32).vectorize(m_x, 8);
                gT[u].compute_root().reorder_storage(m_x, m_k, m_y).reorder(m_k, m_y).parallel(m_y, 8).vectorize(
                    m_x, 8);
                // Three taps where the application's expansion has two: a
                // window of eight rows instead of four.
                outG[u].store_at(m_output, yo).compute_at(m_output, m_y).fold_storage(m_y, 8).vectorize(
                    m_x, 8, TailStrategy::RoundUp);
            } else {
                gIn[u].compute_root();
                gT[u].compute_root().parallel(m_k);
                outG[u].compute_root();
            }
        }
        m_output.compile_jit(get_jit_target_from_environment());
        m_width = width;
        m_height = height;
    }

    // out = the filter of in, both width x height floats, rows packed; on
    // Halide's pool (its size is HL_NUM_THREADS, read at the first run) or
    // with the parallel loops run in turn on the calling thread.
    void run(const float* in, float* out, bool oneThread) {
        Buffer<float> input(const_cast<float*>(in), m_width, m_height);
        Buffer<float> output(out, m_width, m_height);
        m_input.set(input);
        JITUserContext context;
        if (oneThread)
            context.handlers.custom_do_par_for = &inTurn;
        m_output.realize(&context, output);
    }

private:
    // f outside 0 .. w - 1, 0 .. h - 1 is 0; the test marked likely, so that
    // the loops split into an inner part without it.
    Func zeroOutside(Func f, int w, int h, bool threeD) {
        Func z;
        Expr outside = m_x < 0 || m_x >= w || m_y < 0 || m_y >= h;
        Expr xc = clamp(likely(m_x), 0, w - 1), yc = clamp(likely(m_y), 0, h - 1);
        if (threeD)
            z(m_x, m_y, m_k) = select(outside, 0.f, likely(f(xc, yc, m_k)));
        else
            z(m_x, m_y) = select(outside, 0.f, likely(f(xc, yc)));
        return z;
    }

    // 1 / the sum of the weights that fall inside n samples, per output.
    Func shrinkWeights(int n) {
        Func r;
        Expr weights = 0.f;
        for (int j = 0; j < 5; ++j) {
            Expr si = 2 * m_i - 2 + j;
            weights = weights + select(si >= 0 && si < n, m_kernel.k[j], 0.f);
        }
        r(m_i) = 1.f / weights;
        m_weights.push_back(r);
        return r;
    }
    Func expandWeights(int n) {
        Func r;
        Expr weights = 0.f;
        for (int j = 0; j < 3; ++j) {
            Expr si = m_i / 2 - 1 + j;
            weights = weights + select(si >= 0 && si < n, phase(m_i, j), 0.f);
        }
        r(m_i) = 1.f / weights;
        m_weights.push_back(r);
        return r;
    }
    Expr phase(Expr v, int j) const {
        const float* k = m_kernel.k;
        const float even[3] = {k[0] + k[1], k[2] + k[3], k[4]};
        const float odd[3] = {k[0], k[1] + k[2], k[3] + k[4]};
        return select(v % 2 == 1, odd[j], even[j]);
    }

    Func shrink(Func f, int w, int h, bool threeD, const std::string& name) {
        Func z = zeroOutside(f, w, h, threeD);
        Func rx = shrinkWeights(w), ry = shrinkWeights(h);
        Func across(name + "_x"), out(name);
        m_across.push_back(across);
        Expr sx = 0.f, sy = 0.f;
        for (int j = 0; j < 5; ++j)
            sx = sx + m_kernel.k[j] * (threeD ? z(2 * m_x - 2 + j, m_y, m_k) : z(2 * m_x - 2 + j, m_y));
        if (threeD)
            across(m_x, m_y, m_k) = sx * rx(m_x);
        else
            across(m_x, m_y) = sx * rx(m_x);
        for (int j = 0; j < 5; ++j)
            sy = sy + m_kernel.k[j] * (threeD ? across(m_x, 2 * m_y - 2 + j, m_k) : across(m_x, 2 * m_y - 2 + j));
        if (threeD)
            out(m_x, m_y, m_k) = sy * ry(m_y);
        else
            out(m_x, m_y) = sy * ry(m_y);
        return out;
    }

    // Outputs 2x and 2x + 1 from x - 1 .. x + 1 with the even and odd phase kernels.
    Func expand(Func f, int w, int h, bool threeD) {
        Func z = zeroOutside(f, w, h, threeD);
        Func rx = expandWeights(w), ry = expandWeights(h);
        Func across, out;
        Expr sx = 0.f, sy = 0.f;
        for (int j = 0; j < 3; ++j)
            sx = sx + phase(m_x, j) * (threeD ? z(m_x / 2 - 1 + j, m_y, m_k) : z(m_x / 2 - 1 + j, m_y));
        if (threeD)
            across(m_x, m_y, m_k) = sx * rx(m_x);
        else
            across(m_x, m_y) = sx * rx(m_x);
        for (int j = 0; j < 3; ++j)
            sy = sy + phase(m_y, j) * (threeD ? across(m_x, m_y / 2 - 1 + j, m_k) : across(m_x, m_y / 2 - 1 + j));
        if (threeD)
            out(m_x, m_y, m_k) = sy * ry(m_y);
        else
            out(m_x, m_y) = sy * ry(m_y);
        return out;
    }

    ImageParam m_input;
    Func m_output;
    std::vector<Func> m_weights;
    std::vector<Func> m_across;  // the horizontal pass of each shrink: gIn1, gT1, gIn2, ...
    Var m_x{"x"}, m_y{"y"}, m_k{"k"}, m_i{"i"};
    Kernel m_kernel;
    int m_width = 0, m_height = 0;
};

// Halide's local Laplacian application on the job the peers are timed on: a
// float luminance plane in and out (its colour steps, the grey conversion
// and the rebuilding of RGB from the luminance ratio, have no part in that
// job), with its own arithmetic (the 1-3-3-1 shrink, the linear expansion,
// its remapping table of 256 entries per intensity step) and its own
// schedule for processors. intensities and pyramidLevels are the job's. Its
// levels are not cut to their sizes: each computes its part of the margins
// the coarser levels' taps reach, which at ten levels makes its finest level
// about 2.7 times the input's area (Halide's profiler: a grey plane of 264 MB
// for a 96 MB input).
class Application {
public:
    Application(int width, int height, int intensities, int pyramidLevels, float alpha, float beta)
        : m_input(Float(32), 2, "input") {
        const int J = pyramidLevels;
        const int levels = intensities;
        Func remap("remap");
        Expr fx = cast<float>(m_x) / 256.f;
        remap(m_x) = alpha * fx * exp(-fx * fx / 2.f);

        // The application's grey plane, here the input itself with its edges
        // repeated.
        Func clamped = BoundaryConditions::repeat_edge(m_input);
        Func gray("gray");
        gray(m_x, m_y) = clamped(m_x, m_y);

        const std::size_t count = static_cast<std::size_t>(J);
        std::vector<Func> gPyramid(count), lPyramid(count), inGPyramid(count), outLPyramid(count), outGPyramid(count);
        {
            Expr level = m_k * (1.f / float(levels - 1));
            Expr idx = gray(m_x, m_y) * float(levels - 1) * 256.f;
            idx = clamp(cast<int>(idx), 0, (levels - 1) * 256);
            gPyramid[0](m_x, m_y, m_k) = beta * (gray(m_x, m_y) - level) + level + remap(idx - 256 * m_k);
        }
        for (std::size_t j = 1; j < std::size_t(J); ++j)
            gPyramid[j](m_x, m_y, m_k) = downsample(gPyramid[j - 1])(m_x, m_y, m_k);
        lPyramid[std::size_t(J - 1)](m_x, m_y, m_k) = gPyramid[std::size_t(J - 1)](m_x, m_y, m_k);
        for (int j = J - 2; j >= 0; --j)
            lPyramid[std::size_t(j)](m_x, m_y, m_k) =
                gPyramid[std::size_t(j)](m_x, m_y, m_k) - upsample(gPyramid[std::size_t(j + 1)])(m_x, m_y, m_k);
        inGPyramid[0](m_x, m_y) = gray(m_x, m_y);
        for (std::size_t j = 1; j < std::size_t(J); ++j)
            inGPyramid[j](m_x, m_y) = downsample(inGPyramid[j - 1])(m_x, m_y);
        for (std::size_t j = 0; j < std::size_t(J); ++j) {
            Expr level = inGPyramid[j](m_x, m_y) * float(levels - 1);
            Expr li = clamp(cast<int>(level), 0, levels - 2);
            Expr lf = level - cast<float>(li);
            outLPyramid[j](m_x, m_y) = (1.f - lf) * lPyramid[j](m_x, m_y, li) + lf * lPyramid[j](m_x, m_y, li + 1);
        }
        outGPyramid[std::size_t(J - 1)](m_x, m_y) = outLPyramid[std::size_t(J - 1)](m_x, m_y);
        for (int j = J - 2; j >= 0; --j)
            outGPyramid[std::size_t(j)](m_x, m_y) =
                upsample(outGPyramid[std::size_t(j + 1)])(m_x, m_y) + outLPyramid[std::size_t(j)](m_x, m_y);
        m_output = Func("output");
        m_output(m_x, m_y) = outGPyramid[0](m_x, m_y);

        // The application's schedule: its output in strips of 64 rows, the
        // finest pyramid levels at the root in parallel rows (the intensities
        // between x and y in storage), their collapse slid along the strip,
        // the coarse levels at the root.
        remap.compute_root();
        Var yo("yo");
        m_output.split(m_y, yo, m_y, 64).parallel(yo).vectorize(m_x, 8);
        gray.compute_root().parallel(m_y, 32).vectorize(m_x, 8);
        for (std::size_t j = 1; j < std::size_t(std::min(J, kSlidLevels)); ++j) {
            inGPyramid[j].compute_root().parallel(m_y, 32).vectorize(m_x, 8);
            gPyramid[j].compute_root().reorder_storage(m_x, m_k, m_y).reorder(m_k, m_y).parallel(m_y, 8).vectorize(
                m_x, 8);
            outGPyramid[j].store_at(m_output, yo).compute_at(m_output, m_y).fold_storage(m_y, 4).vectorize(
                m_x, 8, TailStrategy::RoundUp);
        }
        outGPyramid[0].compute_at(m_output, m_y).vectorize(m_x, 8);
        for (std::size_t j = kSlidLevels; j < std::size_t(J); ++j) {
            inGPyramid[j].compute_root();
            gPyramid[j].compute_root().parallel(m_k);
            outGPyramid[j].compute_root();
        }
        m_output.compile_jit(get_jit_target_from_environment());
        m_width = width;
        m_height = height;
    }

    // in and out: width x height floats, rows packed.
    void run(const float* in, float* out, bool oneThread) {
        Buffer<float> input(const_cast<float*>(in), m_width, m_height);
        Buffer<float> output(out, m_width, m_height);
        m_input.set(input);
        JITUserContext context;
        if (oneThread)
            context.handlers.custom_do_par_for = &inTurn;
        m_output.realize(&context, output);
    }

private:
    Func downsample(Func f) {
        using Halide::_;
        Func downx, downy;
        downx(m_x, m_y, _) =
            (f(2 * m_x - 1, m_y, _) + 3.f * (f(2 * m_x, m_y, _) + f(2 * m_x + 1, m_y, _)) + f(2 * m_x + 2, m_y, _)) /
            8.f;
        downy(m_x, m_y, _) = (downx(m_x, 2 * m_y - 1, _) + 3.f * (downx(m_x, 2 * m_y, _) + downx(m_x, 2 * m_y + 1, _)) +
                              downx(m_x, 2 * m_y + 2, _)) /
                             8.f;
        return downy;
    }
    Func upsample(Func f) {
        using Halide::_;
        Func upx, upy;
        upx(m_x, m_y, _) = lerp(f((m_x / 2) - 1 + 2 * (m_x % 2), m_y, _), f(m_x / 2, m_y, _), 0.75f);
        upy(m_x, m_y, _) = lerp(upx(m_x, (m_y / 2) - 1 + 2 * (m_y % 2), _), upx(m_x, m_y / 2, _), 0.75f);
        return upy;
    }

    ImageParam m_input;
    Func m_output;
    Var m_x{"x"}, m_y{"y"}, m_k{"k"};
    int m_width = 0, m_height = 0;
};

} // namespace HalidePeer
} // namespace ZelvoBench
