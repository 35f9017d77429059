// The visible-area job of the prepress filter: a 1000 x 700 view of a
// 4000 x 3000 RGB u8 image computed as the filter does it (the stale
// 196 x 196 job tiles of the view's span, one core call each, every tile
// stale at the start of a round) beside one call of the prepress core on
// the same rectangle, at radius 3.6 and 30. The ratio says what computing
// by job tiles costs over one call on the rectangle (counter "x_core").
//
// The filter runs connected to a workspace holding the image, without a
// window, on the offscreen platform.

#include "plugin/filters/FastVexlor.h"

#include "document/CreateDocument.h"
#include "document/DocumentData.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"
#include "workspace/WorkSpace.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document;
using namespace Zelvo::Document::Filters;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
const IRect kView = IRect::fromSize(1437, 1111, 1000, 700);
const ChannelSet kRGB(28);

PixelPlane::ptr_t sourcePlane() {
    const PixelFormat format(kRGB, kTypeU8);
    Block buffer = allocate(std::size_t(kWidth) * kHeight * format.pixelSize());
    fillVaried(buffer.get(), kTypeU8, std::size_t(kWidth) * kHeight * 3);
    PixelPlane::ptr_t plane(new PixelPlane(kRGB, kTypeU8, QSize(kWidth, kHeight)));
    tSetData(*plane, plane->rect(), buffer.get(), 0, format);
    return plane;
}

// The filter with its job runner reachable and its tiles made stale.
class BenchFilter : public FastVexlor {
public:
    void setRadius(float radius) {
        FastVxlParams r;
        r.radius = radius;
        setOptions(r);
    }
    void staleTiles() { resetRecords(tileGrid().count()); }
    bool visibleArea(const IRect& rect) {
        takeJobOptions();
        return calcVisibleArea(rect);
    }
};

struct Setup {
    Setup() : ws(QThread::NormalPriority, true) {
        DocumentList list;
        PixelPlane::ptr_t plane = sourcePlane();
        Layer* layer = CreateDocumentFromImage(list, 1, plane, QImage(), -1);
        DocumentData::ptr_t& document = list.entries.back().document;
        document->selection().ids = {layer->id()};
        document->selection().currentLayerId = layer->id();
        ws.SetDocument(list, QStringLiteral("bench"));
        filter = CountedPtr<BenchFilter>(new BenchFilter);
        ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));
        source = PixelPlane(filter->sourcePyramid().level(0));
    }
    ~Setup() { ws.SetFilter(WorkSpaceFilter::ptr_t()); }

    WorkSpace ws;
    CountedPtr<BenchFilter> filter;
    PixelPlane source;
};

// Made on first use inside main, gone before the application object.
std::unique_ptr<Setup> g_setup;

Setup& setup() {
    if (!g_setup)
        g_setup.reset(new Setup);
    return *g_setup;
}

void BM_VisibleArea(benchmark::State& state, float radius) {
    Setup& s = setup();
    s.filter->setRadius(radius);
    FastVxlParams options;
    options.radius = radius;
    PixelPlane destination(s.source);
    FastVxlState coreState;
    const std::string label = "radius " + std::to_string(radius).substr(0, 4);
    timeAgainstBaseline(
        state, label, "one core call", "x_core", [&] { s.filter->staleTiles(); },
        [&] { benchmark::DoNotOptimize(s.filter->visibleArea(kView)); },
        [&] { benchmark::DoNotOptimize(FastVxlCore(kView, s.source, options, destination, coreState, nullptr, true)); });
}

} // namespace

BENCHMARK_CAPTURE(BM_VisibleArea, radius_3_6, 3.6f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VisibleArea, radius_30, 30.0f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rc = runBenchmarks(argc, argv, "visible area 1000x700", "job tiles vs one core call, same rectangle");
    g_setup.reset();
    return rc;
}
