// Gradient fills and shapes layers.
//
// renderGradient over a 4096 x 4096 plane of 8-bit RGBA channels, the
// default black-to-white gradient, each of the five kinds with dither off
// (tiles spread over the worker pool) and on (one thread, the dither numbers
// follow the walk). Beside it, in the same iterations: QPainter filling a
// 4096 x 4096 ARGB32 image with the nearest Qt gradient (counter
// "x_qpainter": QLinearGradient for linear, reflected (reflect spread) and
// diamond, QRadialGradient for radial, QConicalGradient for angle), and for
// the linear kind also a memcpy of the plane's 64 MiB ("x_memcpy"). The
// undithered kinds once more at 1 and at 8 threads ("_1thread",
// "_8threads"; QPainter draws on one thread either way).
//
// RenderPixels of a shapes layer holding 1, 10 and 100 antialiased ellipses
// on a 2000 x 2000 area, solid fill and a stroke, beside QPainter drawing the
// same path into an ARGB32 image of that size ("x_qpainter").
//
// panel_fill: a fill colour change through the shapes layer panel on a
// workspace holding that 100-ellipse layer (the style copy, the bounds, the
// new drawing and the change report), beside RenderPixels of the same layer
// alone after the same colour change, in the same iterations
// ("x_render"). Runs on the offscreen platform.

#include "document/ContentLayers.h"
#include "document/DocumentData.h"
#include "workspace/ShapesLayerUI.h"
#include "workspace/WorkSpace.h"
#include "pixel/GradientFill.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>
#include <cstdlib>
#include <memory>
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

void runGradient(benchmark::State& state, const std::string& label, std::uint32_t kind, bool dither,
                 std::uint32_t threads = 0) {
    std::unique_ptr<ParallelThreadCap> cap;
    if (threads != 0)
        cap = std::make_unique<ParallelThreadCap>(threads);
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

constexpr int kShapesSide = 2000;

// n ellipses spread over the area, one shape each.
std::vector<Document::Shape_Elements::ptr_t> ellipses(int n) {
    std::vector<Document::Shape_Elements::ptr_t> out;
    for (int i = 0; i < n; ++i) {
        const double x = (i * 617) % 1700, y = (i * 409) % 1700;
        QPainterPath path;
        path.addEllipse(QRectF(x, y, 150 + (i * 37) % 150, 120 + (i * 53) % 170));
        Document::Shape_Elements::ptr_t s(new Document::Shape_Elements());
        for (int k = 0; k < path.elementCount(); ++k) {
            const QPainterPath::Element& e = path.elementAt(k);
            s->Points.push_back(Document::ShapePoint{e.x, e.y, std::uint32_t(e.type)});
        }
        s->SetChanged(true);
        out.push_back(s);
    }
    // The corners fix the area at kShapesSide square.
    Document::Shape_Elements::ptr_t corners(new Document::Shape_Elements());
    corners->Points = {{0, 0, Document::kMoveTo}, {double(kShapesSide), double(kShapesSide), Document::kMoveTo}};
    corners->SetChanged(true);
    out.push_back(corners);
    return out;
}

void runShapes(benchmark::State& state, const std::string& label, int n) {
    Document::ShapesLayer::sDataHolder data;
    data.Shapes->Elements = ellipses(n);
    data.Style.FillColor = ColorExchange(QColor(40, 120, 200));
    data.Style.StrokeMode = Document::kStrokeColor;
    data.Style.JoinStyle = 0x80;
    data.Style.PenWidth = 3;
    data.Pixels = PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize());
    Document::RenderContext context;
    const QPainterPath path = data.Shapes->GetPath(&context);
    QImage image(kShapesSide, kShapesSide, QImage::Format_ARGB32);
    auto ours = [&] {
        // A changed stamp makes every run draw again.
        data.Shapes->Elements[0]->SetChanged(true);
        data.RenderPixels(QSize(kShapesSide, kShapesSide), IPoint(), &context, nullptr);
    };
    auto qt = [&] {
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 120, 200));
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    timeAgainstBaseline(state, label, "QPainter", "x_qpainter", [] {}, ours, qt);
    benchmark::DoNotOptimize(image.constBits()[0]);
}

// The 100-ellipse layer in a document of its size, its panel started on a
// workspace; each run gives the panel the other of two fill colours, as a
// pick in its colour dialog does.
void runPanelFill(benchmark::State& state, const std::string& label) {
    const QColor colours[2] = {QColor(40, 120, 200), QColor(200, 80, 40)};
    Document::ShapesLayer::sDataHolder::ptr_t data(new Document::ShapesLayer::sDataHolder());
    data->Shapes->Elements = ellipses(100);
    data->Style.FillColor = ColorExchange(colours[0]);
    data->Style.StrokeMode = Document::kStrokeColor;
    data->Style.JoinStyle = 0x80;
    data->Style.PenWidth = 3;
    Document::ShapesLayer::ptr_t layer(new Document::ShapesLayer());
    layer->SetId(1);
    layer->SetChannelMask(kRGBA);
    layer->SetCombiner(Document::LayerCombiner::ptr_t(new Document::LayerCombiner()));
    layer->SetData(data);
    Document::RenderContext setup;
    layer->DetachedData().UpdateGeometry(*layer, Document::LayerMapping(), &setup);
    layer->DetachedData().RenderPixels(QSize(kShapesSide, kShapesSide), layer->position(), &setup, nullptr);

    Document::DocumentData::ptr_t document(new Document::DocumentData);
    document->SetSize(QSize(kShapesSide, kShapesSide));
    document->SetChannels(kRGBA);
    document->root() = Document::LayerGroup::ptr_t(new Document::LayerGroup);
    document->root()->SetChannelMask(kRGBA);
    document->root()->children() = {layer};
    document->selection().ids = {1};
    document->selection().currentLayerId = 1;
    Document::DocumentList list;
    list.entries.push_back({document, QString()});
    Document::WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(list, QStringLiteral("Shapes"));
    auto* installed = qobject_cast<Document::ShapesLayer*>(ws.document()->FindLayer(1).get());
    std::unique_ptr<Document::ShapesLayerUI> panel(
        qobject_cast<Document::ShapesLayerUI*>(installed->CreateAutomationUI(nullptr)));
    panel->start(&ws);

    // The same layer alone, drawn with the same colour changes.
    Document::ShapesLayer::sDataHolder alone(*installed->data());
    alone.Shapes = CountedPtr<Document::Shapes>(installed->data()->Shapes->Clone());
    Document::RenderContext context;
    alone.RenderPixels(QSize(kShapesSide, kShapesSide), installed->position(), &context, nullptr);

    int next = 1, nextAlone = 1;
    auto ours = [&] {
        panel->OnSCColorFinished(ColorExchange(colours[next]));
        next ^= 1;
    };
    auto renderOnly = [&] {
        alone.Style.FillColor = ColorExchange(colours[nextAlone]);
        nextAlone ^= 1;
        Zelvo::Detail::RectRegion changed;
        alone.RenderPixels(QSize(kShapesSide, kShapesSide), installed->position(), &context, &changed);
        benchmark::DoNotOptimize(changed.isEmpty());
    };
    timeAgainstBaseline(state, label, "RenderPixels", "x_render", [] {}, ours, renderOnly);
    panel->accept(false);
}

} // namespace

void panel_fill(benchmark::State& state) { runPanelFill(state, "panel_fill"); }
BENCHMARK(panel_fill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

#define ZELVO_SHAPES_BENCH(name, n)                                                                                    \
    void name(benchmark::State& state) { runShapes(state, #name, n); }                                                 \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)

ZELVO_SHAPES_BENCH(shapes_render_1, 1);
ZELVO_SHAPES_BENCH(shapes_render_10, 10);
ZELVO_SHAPES_BENCH(shapes_render_100, 100);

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

#define ZELVO_GRADIENT_THREADS_BENCH(name, kind, threads)                                                              \
    void name(benchmark::State& state) { runGradient(state, #name, kind, false, threads); }                            \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)

ZELVO_GRADIENT_THREADS_BENCH(gradient_linear_1thread, Document::kGradientLinear, 1);
ZELVO_GRADIENT_THREADS_BENCH(gradient_radial_1thread, Document::kGradientRadial, 1);
ZELVO_GRADIENT_THREADS_BENCH(gradient_angle_1thread, Document::kGradientAngle, 1);
ZELVO_GRADIENT_THREADS_BENCH(gradient_reflected_1thread, Document::kGradientReflected, 1);
ZELVO_GRADIENT_THREADS_BENCH(gradient_diamond_1thread, Document::kGradientDiamond, 1);
ZELVO_GRADIENT_THREADS_BENCH(gradient_linear_8threads, Document::kGradientLinear, 8);
ZELVO_GRADIENT_THREADS_BENCH(gradient_radial_8threads, Document::kGradientRadial, 8);
ZELVO_GRADIENT_THREADS_BENCH(gradient_angle_8threads, Document::kGradientAngle, 8);
ZELVO_GRADIENT_THREADS_BENCH(gradient_reflected_8threads, Document::kGradientReflected, 8);
ZELVO_GRADIENT_THREADS_BENCH(gradient_diamond_8threads, Document::kGradientDiamond, 8);

void gradient_linear_memcpy(benchmark::State& state) { runGradientAgainstMemcpy(state, "gradient_linear_memcpy"); }
BENCHMARK(gradient_linear_memcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, "gradient / shapes",
                         "QPainter into an ARGB32 image of the same size, or memcpy, in the same iterations");
}
