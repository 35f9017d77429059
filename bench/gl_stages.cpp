// A 1920 x 1080 frame of 135 textured 128 x 128 tiles through the image
// stages of kinds 0 (over the transparency grid, two units) and 2 (opacity,
// blended), beside the same tiles on one GL_REPLACE unit, the swap included;
// all in the same run. Each frame ends with glFinish.
//
// Run under xvfb-run (make bench does).

#include "BenchSupport.h"

#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/opengl/Texture.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Zelvo::GPU;

namespace {

// Measures whole frames of textured tiles through three drawing paths and prints each mean beside
// its ratio to the plain path. main creates the widget and its GL context, fills the shared Scene
// with textures, then starts the benchmark runner. Each benchmark hands a draw callable to
// timeFrames, which makes the context current, times the frames and stores their mean in frameMs
// under a label for main to print at the end.
constexpr int kWidth = 1920, kHeight = 1080, kTile = 128, kColumns = 15, kRows = 9;

struct Scene {
    GPUWidget* widget = nullptr;
    std::vector<std::unique_ptr<cTexture>> tiles;
    cTexture grid;
};

// The static outlives main's widget and its context, so main empties the tiles and the grid itself
// before deleting the widget.
Scene& scene() {
    static Scene s;
    return s;
}

std::map<std::string, double>& frameMs() {
    static std::map<std::string, double> m;
    return m;
}

void setUpFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped, so y grows downwards and one unit is one pixel, which lets
    // tileAt give corners in pixels.
    glOrtho(0, kWidth, kHeight, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Corners run clockwise from the top left. Column 3, row 2 starts at (384, 256) and takes texture
// 2 * 15 + 3 = 33. The ninth row starts at y = 1024, so only 56 of its 128 pixel rows fall inside
// the frame.
StageTile tileAt(int column, int row) {
    StageTile t;
    const float x = float(column * kTile), y = float(row * kTile);
    const float c[8] = {x, y, x + kTile, y, x + kTile, y + kTile, x, y + kTile};
    std::copy(c, c + 8, t.corners);
    t.texture = scene().tiles[std::size_t(row * kColumns + column)].get();
    t.usedWidth = t.usedHeight = kTile;
    return t;
}

void swapAndFinish() {
    scene().widget->ContextRecord()->Flush();
    glFinish();
}

template <class Draw>
void timeFrames(benchmark::State& state, const std::string& label, Draw&& draw) {
    Scene& s = scene();
    s.widget->MakeCurrent();
    s.widget->InitGLState();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        setUpFrame();
        draw();
        swapAndFinish();
        const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += d;
        state.SetIterationTime(d);
    }
    s.widget->DoneCurrent();
    // The library may run a benchmark repeatedly while it settles the iteration count; each run
    // overwrites the entry, so the last one stands. 0.5 seconds over 100 frames gives 5 ms.
    frameMs()[label] = 1e3 * seconds / double(state.iterations());
}

void BM_ReplaceOneUnit(benchmark::State& state) {
    timeFrames(state, "GL_REPLACE, one unit", [] {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const StageTile t = tileAt(column, row);
                t.texture->Bind();
                glBegin(GL_TRIANGLE_STRIP);
                glTexCoord2f(0, 0);
                glVertex2f(t.corners[0], t.corners[1]);
                glTexCoord2f(1, 0);
                glVertex2f(t.corners[2], t.corners[3]);
                // A strip needs zigzag order, so the bottom left corner (indices 6 and 7) comes
                // before the bottom right one (4 and 5).
                glTexCoord2f(0, 1);
                glVertex2f(t.corners[6], t.corners[7]);
                glTexCoord2f(1, 1);
                glVertex2f(t.corners[4], t.corners[5]);
                glEnd();
            }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    });
}

void drawKind(int kind) {
    ImageStageArgs args;
    args.texture = &scene().grid;
    args.opacity = 0.5f;
    args.format = kTexBGRA8;
    // ImageStageEnd is reached only after a setup that returned true; otherwise no tile is drawn.
    if (!scene().widget->ImageStageSetup(kind, args))
        return;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            scene().widget->ImageStageTile(kind, tileAt(column, row));
    scene().widget->ImageStageEnd(kind);
}

void BM_KindZero(benchmark::State& state) { timeFrames(state, "kind 0 over the grid", [] { drawKind(0); }); }
void BM_KindTwo(benchmark::State& state) { timeFrames(state, "kind 2 at opacity 0.5", [] { drawKind(2); }); }

BENCHMARK(BM_ReplaceOneUnit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindZero)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindTwo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Qt gets an argument list of its own, so the benchmark flags in argv reach
    // benchmark::Initialize untouched. QApplication refers to these variables for its whole life,
    // so they must outlive app.
    int qtArgc = 1;
    char name[] = "bench_gl_stages";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QWidget top;
    top.resize(kWidth, kHeight);
    auto* widget = new GPUWidget(&top);
    widget->setGeometry(0, 0, kWidth, kHeight);
    top.show();
    if (!QTest::qWaitForWindowExposed(&top) || !widget->HasContext() || !widget->MakeCurrent()) {
        std::fprintf(stderr, "no usable GL context on this display\n");
        return 1;
    }
    Scene& s = scene();
    s.widget = widget;
    MakeCheckerTexture(s.grid, 8, QColor(255, 255, 255), QColor(204, 204, 204));
    std::vector<unsigned char> texels(std::size_t(kTile) * kTile * 4);
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto t = std::make_unique<cTexture>();
        t->Init(kTile, kTile, kTexBGRA8, kWrapClampToEdge, false, kFilterLinear, kFilterLinear);
        ZelvoBench::fillVaried(texels.data(), Zelvo::DataStorage::kTypeU8, texels.size());
        for (std::size_t k = 0; k < texels.size(); ++k)
            texels[k] = static_cast<unsigned char>(texels[k] + i * 7);
        sTextureLock lock;
        t->Lock(lock, false);
        std::memcpy(lock.buffer, texels.data(), texels.size());
        t->Unlock(lock);
        s.tiles.push_back(std::move(t));
    }
    widget->DoneCurrent();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // If this benchmark was filtered out, operator[] inserts 0 here and the ratios print as 0.00
    // instead of dividing by zero.
    const double base = frameMs()["GL_REPLACE, one unit"];
    std::printf("\n%-24s %10s %8s   (against the same tiles on one GL_REPLACE unit)\n", "1920x1080, 135 tiles",
                "ms/frame", "ratio");
    for (const auto& kv : frameMs())
        std::printf("%-24s %10.2f %8.2f\n", kv.first.c_str(), kv.second, base > 0 ? kv.second / base : 0.0);

    // Releasing textures needs the context current, and timeFrames gave it up after each run.
    widget->MakeCurrent();
    s.tiles.clear();
    s.grid.Release();
    widget->ReleaseGPU(false);
    widget->DoneCurrent();
    delete widget;
    return 0;
}
