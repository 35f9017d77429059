// Frames of the fast viewport at 1920 x 1080: the test paint and the paint of
// a full frame and of a frame with one updated tile, with the base image alone
// (kind 0) and with a layer at half opacity over it (kind 2), each beside the
// raw frame of the same tile textures drawn on one GL_REPLACE unit (the draw
// stages benchmark's baseline) in the same run; and a cold 4096 x 4096 image
// at zoom 1 and 0.25 uploaded frame by frame until nothing is pending, with
// the number of frames and whether the upload budget was reached printed; and
// a full frame over a 4096 x 4096 image with a selection of 10,000 islands
// (its moving outline) at zoom 1 and 0.25, beside the same frame of the image
// without the selection. Every frame ends with the widget's flush and
// glFinish.
//
// Run under xvfb-run (make bench does).

#include "BenchSupport.h"

#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/opengl/Texture.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/SelectionDI.h"
#include "view/viewport/VirtualImage.h"

#include "pixel/DataPyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "base/PixelFormat.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
using Zelvo::GPU::FastViewport;
namespace DS = Zelvo::DataStorage;
using IRect = Zelvo::Detail::RectT<int>;

namespace {

// At zoom 1 the view covers only part of the kColdSide square; at zoom 0.25 the square is 1024 x
// 1024 on screen and fits inside the view.
constexpr int kWidth = 1920, kHeight = 1080, kColdSide = 4096;

// Three channels of one byte, so a pixel is 3 bytes. The row buffer of rgbPyramid and the pixel in
// touchOneTile are laid out for exactly this.
DS::PixelFormat rgbFormat() {
    const DS::ChannelId ids[3] = {2, 3, 4};
    return DS::PixelFormat(ids, 3, DS::kTypeU8);
}

// Fills the plane through one reused row buffer. The bytes wrap at 256: x = 300 with seed 77 gives
// 377 - 256 = 121 in the first channel, so different seeds give images that differ in that channel
// alone.
std::unique_ptr<DS::DataPyramid> rgbPyramid(int width, int height, int seed) {
    DS::PixelPlane plane(rgbFormat(), QSize(width, height));
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = static_cast<unsigned char>(x + seed);
            row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(y);
            row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(x ^ y);
        }
        DS::tSetData(plane, IRect(0, y, width, y + 1), row.data(), 0, rgbFormat());
    }
    return std::make_unique<DS::DataPyramid>(plane);
}

// The widget is a plain pointer that main creates and deletes. The pyramids are handed to the
// viewport as raw pointers, so main disconnects them and resets the viewport before the widget
// goes.
struct Scene {
    GPUWidget* widget = nullptr;
    std::unique_ptr<FastViewport> viewport;
    std::unique_ptr<DS::DataPyramid> base, layer;
};

Scene& scene() {
    static Scene s;
    return s;
}

// The viewport's frame as the widget runs it, inside the current context.
void viewportFrame(bool force) {
    Scene& s = scene();
    int paint = 0, flush = 0;
    // Paints only if the test paint sets paint above zero. With force false that decision rests on
    // what changed since the last frame.
    s.viewport->OnTestPaintGPU(force, &paint, &flush);
    if (paint > 0)
        s.viewport->OnPaintGPU();
    s.widget->ContextRecord()->Flush();
    // Waits until GL has carried out the commands, so a measured frame includes the drawing and
    // not just the queuing of it.
    glFinish();
}

// The tiles the viewport's items hold, drawn plainly: one unit, GL_REPLACE.
void rawFrame() {
    Scene& s = scene();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is kHeight and top is 0, so y grows downwards and one unit is one pixel of the view.
    glOrtho(0, kWidth, kHeight, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (DrawItemWO* item : s.viewport->Items()) {
        // Items of other types give null here and are skipped. A hidden layer is skipped too, so
        // the baseline draws the same set of images as the viewport frame beside it.
        auto* image = dynamic_cast<VirtualImage*>(item);
        if (!image || !image->IsVisible())
            continue;
        for (auto& node : image->Grid().Nodes()) {
            if (!node.texture || !node.texture->IsCreated())
                continue;
            node.texture->Bind();
            glBegin(GL_TRIANGLE_STRIP);
            glTexCoord2f(0, 0);
            glVertex2f(node.corners[0][0], node.corners[0][1]);
            glTexCoord2f(1, 0);
            glVertex2f(node.corners[1][0], node.corners[1][1]);
            // The corners run round the quad, while a strip needs them in zigzag order. Corner 3
            // therefore comes before corner 2; in the order 0, 1, 2, 3 the two triangles would not
            // cover the quad.
            glTexCoord2f(0, 1);
            glVertex2f(node.corners[3][0], node.corners[3][1]);
            glTexCoord2f(1, 1);
            glVertex2f(node.corners[2][0], node.corners[2][1]);
            glEnd();
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    s.widget->ContextRecord()->Flush();
    glFinish();
}

// Shows the layer of kind 2 or not; then frames until nothing is pending.
void prepareScene(bool withLayer) {
    Scene& s = scene();
    s.viewport->ShowDataSource(s.layer.get(), withLayer, false);
    // A fixed number of forced frames, run before timing starts so that uploads are not left to
    // the measured frames. Needs the widget's context to be current.
    for (int i = 0; i < 50; ++i)
        viewportFrame(true);
}

// The value changes on every call, wrapping from 255 to 0, so each fill differs from the one
// before it. It is static and carries on from one benchmark to the next.
void touchOneTile() {
    static unsigned char value = 0;
    ++value;
    const unsigned char pixel[3] = {value, value, value};
    // Writes a 10 x 10 block; the right and bottom edges of the rectangle are exclusive. The
    // change is announced separately by emitUpdated.
    DS::fillData(*scene().base, {IRect(300, 300, 310, 310)}, pixel, rgbFormat());
    scene().base->emitUpdated();
}

void frameBench(benchmark::State& state, const std::string& label, bool withLayer, bool oneTile) {
    Scene& s = scene();
    s.widget->MakeCurrent();
    prepareScene(withLayer);
    // The callables are the preparation, the measured frame and the baseline. A full frame is
    // forced; the one-tile case is not, so it shows what the viewport does in answer to the update
    // alone.
    ZelvoBench::timeAgainstBaseline(
        state, label, "raw frame", "x_raw", [&] { if (oneTile) touchOneTile(); },
        [&] { viewportFrame(!oneTile); }, [] { rawFrame(); });
    s.widget->DoneCurrent();
}

void BM_FullKind0(benchmark::State& state) { frameBench(state, "full frame, kind 0", false, false); }
void BM_FullKind2(benchmark::State& state) { frameBench(state, "full frame, kinds 0 + 2", true, false); }
void BM_TileKind0(benchmark::State& state) { frameBench(state, "one dirty tile, kind 0", false, true); }
void BM_TileKind2(benchmark::State& state) { frameBench(state, "one dirty tile, kinds 0 + 2", true, true); }

// A cold image: a fresh viewport on the same widget shows a 4096 x 4096
// pyramid; frames run until no tile is pending.
struct ColdResult {
    // Each run of the cold frames overwrites these, so the values of the last run are the ones
    // main prints.
    int frames = 0;
    int budget = 0;
    bool budgetReached = false;
};
// Filled by coldBench and read by main after the benchmarks. A benchmark that did not run leaves
// no entry and prints no line.
std::map<std::string, ColdResult>& coldResults() {
    static std::map<std::string, ColdResult> m;
    return m;
}

void coldBench(benchmark::State& state, const std::string& label, double zoom) {
    Scene& s = scene();
    // Built on the first call and shared by both zooms. Only the viewport has to be new for the
    // image to count as cold.
    static std::unique_ptr<DS::DataPyramid> cold = rgbPyramid(kColdSide, kColdSide, 5);
    s.widget->MakeCurrent();
    ColdResult result;
    // The viewport is local to the callable, so each run starts without tiles from an earlier one.
    // Connecting and disconnecting are part of what is run.
    auto coldFrames = [&] {
        FastViewport viewport;
        viewport.SetViewportRect(IRect(0, 0, kWidth, kHeight));
        viewport.AttachGPUWidget(s.widget);
        viewport.show();
        viewport.ConnectDataSource(cold.get(), Zelvo::DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
        viewport.SetImagePivotScale(Zelvo::DPoint(kColdSide / 2, kColdSide / 2), Zelvo::DPoint(zoom, zoom), false);
        // The image is the only source connected here, and its item is read as the front one. The
        // pointer is used only before the source is disconnected.
        auto* image = dynamic_cast<VirtualImage*>(viewport.Items().front());
        int frames = 0;
        // At least one frame runs before the pending tiles are counted, and the limit of 1000 ends
        // the loop if the count never falls to zero.
        do {
            int paint = 0, flush = 0;
            viewport.OnTestPaintGPU(frames == 0, &paint, &flush);
            if (paint > 0)
                viewport.OnPaintGPU();
            s.widget->ContextRecord()->Flush();
            glFinish();
            ++frames;
        } while (image->Grid().InvalidCount() > 0 && frames < 1000);
        result.frames = frames;
        result.budget = image->Grid().TilesPerFrame();
        // A second frame was needed only if tiles were still pending after the first, so a load
        // finished in one frame reads as not reached.
        result.budgetReached = frames > 1;
        viewport.DisconnectDataSource(cold.get());
        viewport.AttachGPUWidget(nullptr);
        // Detaching may change which context is current, and both the raw frame and the next run
        // need this one.
        s.widget->MakeCurrent();
    };
    // The baseline draws the tiles of the scene's own viewport, not those of the cold image.
    ZelvoBench::timeAgainstBaseline(state, label, "raw frame", "x_raw", [] {}, coldFrames, [] { rawFrame(); });
    coldResults()[label] = result;
    s.widget->DoneCurrent();
}

void BM_ColdZoom1(benchmark::State& state) { coldBench(state, "cold 4096^2 at zoom 1", 1.0); }
void BM_ColdZoomQuarter(benchmark::State& state) { coldBench(state, "cold 4096^2 at zoom 0.25", 0.25); }

// A 4096 x 4096 selection of 100 x 100 islands of 3 x 3 pixels over the cold
// image: two viewports on the widget, one with the selection and one without.
DS::PixelPlane islandPlane() {
    const DS::ChannelId id = DS::kChannelSelection;
    const DS::PixelFormat format(&id, 1, DS::kTypeU8);
    DS::PixelPlane plane(format, QSize(kColdSide, kColdSide));
    std::vector<unsigned char> row(kColdSide);
    for (int y = 0; y < kColdSide; ++y) {
        // Rows 18 to 20 of every 40 hold islands, and columns follow the same rule. The limit of
        // 4000 gives 100 bands each way, the last at 3978 to 3980; without it, bands at 4018 and
        // 4058 would make it 102.
        const bool band = y % 40 >= 18 && y % 40 < 21 && y < 4000;
        for (int x = 0; x < kColdSide; ++x)
            row[std::size_t(x)] = band && x % 40 >= 18 && x % 40 < 21 && x < 4000 ? 255 : 0;
        DS::tSetData(plane, IRect(0, y, kColdSide, y + 1), row.data(), 0, format);
    }
    return plane;
}

// The same steps as viewportFrame, for a viewport other than the scene's. The widget's context
// must be current.
void frameOf(FastViewport& viewport, bool force) {
    int paint = 0, flush = 0;
    viewport.OnTestPaintGPU(force, &paint, &flush);
    if (paint > 0)
        viewport.OnPaintGPU();
    scene().widget->ContextRecord()->Flush();
    glFinish();
}

std::map<std::string, std::size_t>& selectionChains() {
    static std::map<std::string, std::size_t> m;
    return m;
}

void selectionBench(benchmark::State& state, const std::string& label, double zoom) {
    Scene& s = scene();
    // Image and mask are built once and outlive the local viewports that point to them.
    static std::unique_ptr<DS::DataPyramid> image = rgbPyramid(kColdSide, kColdSide, 9);
    static std::unique_ptr<DS::DataPyramid> mask = std::make_unique<DS::DataPyramid>(islandPlane());
    s.widget->MakeCurrent();
    FastViewport with, without;
    // Both viewports get the same setup, so the selection is the only difference between the two
    // timed frames.
    for (FastViewport* v : {&with, &without}) {
        v->SetViewportRect(IRect(0, 0, kWidth, kHeight));
        v->AttachGPUWidget(s.widget);
        v->show();
        v->ConnectDataSource(image.get(), Zelvo::DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
        v->SetImagePivotScale(Zelvo::DPoint(kColdSide / 2, kColdSide / 2), Zelvo::DPoint(zoom, zoom), false);
    }
    // Connected after the image, and only here. The loop below takes the front item of both
    // viewports to be the image.
    with.ConnectDataSource(mask.get(), Zelvo::DPoint(), kItemSelection, FastViewport::kAfter, nullptr, 1.0f);
    // Runs at least four rounds, then stops once neither image has pending tiles. After 400 rounds
    // the timing starts regardless.
    for (int i = 0; i < 400; ++i) {
        frameOf(with, true);
        frameOf(without, true);
        auto* base = dynamic_cast<VirtualImage*>(without.Items().front());
        if (i > 2 && base && base->Grid().InvalidCount() == 0 &&
            dynamic_cast<VirtualImage*>(with.Items().front())->Grid().InvalidCount() == 0)
            break;
    }
    // Read after the warm-up frames, while the selection's item still exists. If no such item is
    // found, no count is stored.
    if (auto* item = dynamic_cast<SelectionDI*>(with.FindItem(mask.get())))
        selectionChains()[label] = item->Outline().Chains().size();
    ZelvoBench::timeAgainstBaseline(
        state, label, "frame without the selection", "x_plain", [] {}, [&] { frameOf(with, true); },
        [&] { frameOf(without, true); });
    // The sources are disconnected and the viewports detached before the two viewports leave
    // scope.
    with.DisconnectDataSource(mask.get());
    for (FastViewport* v : {&with, &without}) {
        v->DisconnectDataSource(image.get());
        v->AttachGPUWidget(nullptr);
    }
    s.widget->MakeCurrent();
    s.widget->DoneCurrent();
}

void BM_SelectionZoom1(benchmark::State& state) { selectionBench(state, "10,000-island selection at zoom 1", 1.0); }
void BM_SelectionZoomQuarter(benchmark::State& state) {
    selectionBench(state, "10,000-island selection at zoom 0.25", 0.25);
}

// With manual time the library takes the durations the benchmark reports instead of its own clock.
BENCHMARK(BM_FullKind0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullKind2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileKind0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileKind2)->UseManualTime()->Unit(benchmark::kMillisecond);
// A single iteration is fixed, so the library does not repeat the whole cold load to reach its
// minimum time.
BENCHMARK(BM_ColdZoom1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColdZoomQuarter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectionZoom1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionZoomQuarter)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Qt gets an argument list with just a name, so the benchmark flags reach runBenchmarks
    // untouched. QApplication keeps references to these variables, so they are declared before it
    // and outlive it.
    int qtArgc = 1;
    char name[] = "bench_viewport_frame";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QWidget top;
    top.resize(kWidth, kHeight);
    // A child of top, so the early return below leaves its deletion to top. The explicit delete at
    // the end takes it out of its parent first, so it is not deleted twice.
    auto* widget = new GPUWidget(&top);
    widget->setGeometry(0, 0, kWidth, kHeight);
    top.show();
    if (!QTest::qWaitForWindowExposed(&top) || !widget->HasContext()) {
        std::fprintf(stderr, "no usable GL context on this display\n");
        return 1;
    }
    Scene& s = scene();
    s.widget = widget;
    s.base = rgbPyramid(kWidth, kHeight, 0);
    s.layer = rgbPyramid(kWidth, kHeight, 77);
    s.viewport = std::make_unique<FastViewport>();
    s.viewport->SetViewportRect(IRect(0, 0, kWidth, kHeight));
    s.viewport->AttachGPUWidget(widget);
    s.viewport->show();
    // The base goes in first and the layer after it at opacity 0.5. Both stay connected
    // throughout; prepareScene only shows or hides the layer.
    s.viewport->ConnectDataSource(s.base.get(), Zelvo::DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    s.viewport->ConnectDataSource(s.layer.get(), Zelvo::DPoint(), kItemOpacity, FastViewport::kAfter, nullptr, 0.5f);
    s.viewport->SetImagePivot(Zelvo::DPoint(kWidth / 2, kHeight / 2), false);

    const int status = ZelvoBench::runBenchmarks(argc, argv, "1920x1080 viewport frame", "against the raw frame");
    for (const auto& kv : coldResults())
        std::printf("%s: %d frames, %d tiles a frame, budget %s\n", kv.first.c_str(), kv.second.frames,
                    kv.second.budget, kv.second.budgetReached ? "reached" : "not reached");
    for (const auto& kv : selectionChains())
        std::printf("%s: %zu outline chains\n", kv.first.c_str(), kv.second);

    // Teardown runs with the context current: sources off, viewport detached and destroyed, then
    // the widget's GPU resources released, and only then the widget deleted.
    widget->MakeCurrent();
    s.viewport->DisconnectDataSource(s.layer.get());
    s.viewport->DisconnectDataSource(s.base.get());
    s.viewport->AttachGPUWidget(nullptr);
    s.viewport.reset();
    widget->ReleaseGPU(false);
    widget->DoneCurrent();
    delete widget;
    return status;
}
