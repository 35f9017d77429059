// The grids of the rulers-and-guides holder over a 1920 x 1080 view: the
// pixel grid at zoom 6 and the measuring grid at zoom 6 and 0.16, each
// rebuilt into its decoration, beside a plain loop that appends as many
// segment ends to a list (the least any rebuild has to do) in the same run.
//
// Run under xvfb-run (make bench does).

#include "BenchSupport.h"

#include "view/rulers/RulersAndGuides.h"
#include "view/opengl/GPUCaps.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"

#include "view/rulers/RulersTestAccess.h"  // tests/: the switches' test access

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace DS = Zelvo::DataStorage;
using Zelvo::DPoint;
using Zelvo::DataView::ImageWindow;
using Zelvo::DataView::RulersAndGuides;
using Zelvo::DataView::RulersAndGuidesTestAccess;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Scene {
    std::unique_ptr<ImageWindow> window;
    std::unique_ptr<DS::DataPyramid> image;
};

Scene& scene() {
    static Scene s;
    return s;
}

// The window with its master viewport at 1920 x 1080 over a 12000 x 8000
// image, the grids switched on.
bool setUp() {
    Scene& s = scene();
    s.window = std::make_unique<ImageWindow>();
    s.window->resize(kWidth + 40, kHeight + 40);
    s.window->show();
    if (!QTest::qWaitForWindowExposed(s.window.get()))
        return false;
    Zelvo::GPU::FastViewport* master = s.window->GetMasterViewport();
    const Zelvo::ISize have = master->GetSize();
    s.window->resize(s.window->width() + kWidth - have.width(), s.window->height() + kHeight - have.height());
    QTest::qWait(50);
    if (master->GetSize() != Zelvo::ISize(kWidth, kHeight)) {
        std::fprintf(stderr, "the view is %dx%d, not %dx%d\n", master->GetSize().width(),
                     master->GetSize().height(), kWidth, kHeight);
        return false;
    }
    s.image = std::make_unique<DS::DataPyramid>(DS::PixelPlane(DS::ChannelSet(1u << 1), -1, QSize(12000, 8000)));
    master->ConnectDataSource(s.image.get(), DPoint(), 0, Zelvo::GPU::FastViewport::kAfter, nullptr, 1.0f);
    RulersAndGuidesTestAccess access(*s.window->GetRulersAndGuides());
    access.SetGridShown(true);
    access.SetPixelGridShown(true);
    return true;
}

void tearDown() {
    Scene& s = scene();
    if (s.window && s.image)
        s.window->GetMasterViewport()->DisconnectDataSource(s.image.get());
    s.window.reset();
    s.image.reset();
}

// The segment ends the decoration's first shapes hold after a rebuild.
std::size_t endsOf(Zelvo::GPU::Decoration& d) {
    return RulersAndGuidesTestAccess::Lines(d, 1).size() + RulersAndGuidesTestAccess::Lines(d, 2).size();
}

void rebuild(benchmark::State& state, double zoom, bool pixelGrid) {
    Scene& s = scene();
    s.window->SetImagePivotZoom(DPoint(6000.3, 4000.7), zoom, false);
    RulersAndGuides& holder = *s.window->GetRulersAndGuides();
    RulersAndGuidesTestAccess access(holder);
    Zelvo::GPU::Decoration& d = pixelGrid ? access.PixelGrid(0) : access.Grid(0);
    if (pixelGrid)
        holder.RebuildPixelGrid(0);
    else
        holder.RebuildGrid(0);
    const std::size_t ends = endsOf(d);
    if (ends == 0) {
        state.SkipWithError("the rebuild drew no lines");
        return;
    }
    std::vector<DPoint> plain;
    plain.reserve(ends);
    const std::string label =
        std::string(pixelGrid ? "pixel grid" : "grid") + " zoom " + QString::number(zoom).toStdString();
    ZelvoBench::timeAgainstBaseline(
        state, label, "appending ends", "x_append", [] {},
        [&] {
            if (pixelGrid)
                holder.RebuildPixelGrid(0);
            else
                holder.RebuildGrid(0);
        },
        [&] {
            plain.clear();
            for (std::size_t i = 0; i < ends; ++i)
                plain.emplace_back(double(i & 1023), double(i >> 10));
            benchmark::DoNotOptimize(plain.data());
        });
    state.counters["ends"] = double(ends);
}

void BM_PixelGridZoom6(benchmark::State& state) { rebuild(state, 6.0, true); }
void BM_GridZoom6(benchmark::State& state) { rebuild(state, 6.0, false); }
void BM_GridZoom016(benchmark::State& state) { rebuild(state, 0.16, false); }

BENCHMARK(BM_PixelGridZoom6)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridZoom6)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridZoom016)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "no shown image window\n");
        tearDown();
        return 1;
    }
    const int result = ZelvoBench::runBenchmarks(argc, argv, "rebuild", "vs appending as many segment ends");
    tearDown();
    return result;
}
