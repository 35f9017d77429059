#pragma once
// The peer of the mode 1 benchmark: the same fast local Laplacian written in
// Halide and compiled for this machine at start. It follows the project's
// pipeline: the 5-tap kernel {0.05, 0.25, 0.4, 0.25, 0.05} for the shrink,
// the two cut phase kernels for the expansion, weights outside the image
// dropped and the rest renormalised, the 1001-entry table of
// d * exp(-d^2 / 2 sigma^2) read through trunc(input * 1000), the detail of
// the two reference levels around each Gaussian sample weighted by closeness,
// the gains by level, and the collapse. Only the schedule is Halide's.

// Qt's emit macro would rewrite a Halide member of that name.
#pragma push_macro("emit")
#undef emit
#include <Halide.h>
#pragma pop_macro("emit")

#include <vector>

namespace ZelvoBench {
namespace HalidePeer {

using namespace Halide;

struct Kernel {
    float k[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
};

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
    static int inTurn(JITUserContext* context, int (*task)(JITUserContext*, int, uint8_t*), int first, int count,
                      uint8_t* closure) {
        for (int i = first; i < first + count; ++i)
            if (const int status = task(context, i, closure))
                return status;
        return 0;
    }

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

} // namespace HalidePeer
} // namespace ZelvoBench
