// Gradient fills and shapes layers.
//
// renderGradient over a 4096 x 4096 plane of 8-bit RGBA channels, the
// default black-to-white gradient, each of the five kinds with dither off
// (tiles spread over the worker pool) and on (one thread, the dither numbers
// follow the walk). Beside it, in the same iterations: QPainter filling a
// 4096 x 4096 ARGB32 image with the nearest Qt gradient (counter
// "x_qpainter": QLinearGradient for linear, reflected (reflect spread) and
// diamond, QRadialGradient for radial, QConicalGradient for angle), and for
// the linear kind also a memcpy of the plane's 64 MiB ("x_memcpy").
//
// RenderPixels of a shapes layer holding 1, 10 and 100 antialiased ellipses
// on a 2000 x 2000 area, solid fill and a stroke, beside QPainter drawing the
// same path into an ARGB32 image of that size ("x_qpainter").

#include "pixel/GradientFill.h"
#include "pixel/PixelPlane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kSide = 4096;
constexpr std::uint32_t kRGBA = 0x201C;

// QPainter's nearest counterpart of a kind over the same square.
void paintWithQt(QImage& image, std::uint32_t kind) {
    const QPointF centre(kSide / 2.0, kSide / 2.0);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    switch (kind) {
    case Document::kGradientRadial: {
        QRadialGradient g(centre, kSide / 2.0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        painter.fillRect(image.rect(), g);
        break;
    }
    case Document::kGradientAngle: {
        QConicalGradient g(centre, 0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        painter.fillRect(image.rect(), g);
        break;
    }
    default: {
        const bool fromCentre = kind != Document::kGradientLinear;
        QLinearGradient g(fromCentre ? centre : QPointF(0, kSide / 2.0), QPointF(kSide, kSide / 2.0));
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        if (kind == Document::kGradientReflected)
            g.setSpread(QGradient::ReflectSpread);
        painter.fillRect(image.rect(), g);
        break;
    }
    }
}

void runGradient(benchmark::State& state, const std::string& label, std::uint32_t kind, bool dither) {
    PixelPlane plane(ChannelSet(kRGBA), kTypeU8, QSize(kSide, kSide));
    Document::GradientFillParams params;
    params.Type = kind;
    params.Dither = dither ? 1 : 0;
    const GradientGeometry geometry(params, IRect(0, 0, kSide, kSide));
    const Gradient gradient;
    const Detail::RectRegion rects(plane.rect());
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    auto ours = [&] { renderGradient(plane, gradient, geometry, rects, nullptr, 0, nullptr); };
    auto qt = [&] { paintWithQt(image, kind); };
    timeAgainstBaseline(state, label, "QPainter", "x_qpainter", [] {}, ours, qt);
    benchmark::DoNotOptimize(image.constBits()[0]);
}

void runGradientAgainstMemcpy(benchmark::State& state, const std::string& label) {
    PixelPlane plane(ChannelSet(kRGBA), kTypeU8, QSize(kSide, kSide));
    Document::GradientFillParams params;
    params.Dither = 0;
    const GradientGeometry geometry(params, IRect(0, 0, kSide, kSide));
    const Gradient gradient;
    const Detail::RectRegion rects(plane.rect());
    timeAgainstMemcpy(state, label, std::size_t(kSide) * kSide * 4,
                      [&] { renderGradient(plane, gradient, geometry, rects, nullptr, 0, nullptr); });
}

} // namespace

#define ZELVO_GRADIENT_BENCH(name, kind, dither)                                                                       \
    void name(benchmark::State& state) { runGradient(state, #name, kind, dither); }                                    \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)

ZELVO_GRADIENT_BENCH(gradient_linear, Document::kGradientLinear, false);
ZELVO_GRADIENT_BENCH(gradient_radial, Document::kGradientRadial, false);
ZELVO_GRADIENT_BENCH(gradient_angle, Document::kGradientAngle, false);
ZELVO_GRADIENT_BENCH(gradient_reflected, Document::kGradientReflected, false);
ZELVO_GRADIENT_BENCH(gradient_diamond, Document::kGradientDiamond, false);
ZELVO_GRADIENT_BENCH(gradient_linear_dither, Document::kGradientLinear, true);
ZELVO_GRADIENT_BENCH(gradient_radial_dither, Document::kGradientRadial, true);
ZELVO_GRADIENT_BENCH(gradient_angle_dither, Document::kGradientAngle, true);
ZELVO_GRADIENT_BENCH(gradient_reflected_dither, Document::kGradientReflected, true);
ZELVO_GRADIENT_BENCH(gradient_diamond_dither, Document::kGradientDiamond, true);

void gradient_linear_memcpy(benchmark::State& state) { runGradientAgainstMemcpy(state, "gradient_linear_memcpy"); }
BENCHMARK(gradient_linear_memcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "gradient / shapes",
                         "QPainter into an ARGB32 image of the same size, or memcpy, in the same iterations");
}
