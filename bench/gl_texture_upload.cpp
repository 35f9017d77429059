// Texture upload on the X display (Mesa's software rasteriser): lock, fill
// and unlock of 128 x 128 BGRA tiles, beside a memcpy of the same bytes and a
// bare glTexSubImage2D of them; and the two repacks of the upload path
// (luminance to BGRA, BGRX to BGRA in place). Each upload ends with glFinish,
// so that the driver's copy is inside the time.
//
// Run under xvfb-run (make bench does).

#include "BenchSupport.h"

#include "view/opengl/GPUCaps.h"
#include "view/opengl/OGLContext.h"
#include "view/opengl/Texture.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Zelvo::GPU;

namespace {

// Times several ways of getting one tile's texels into a texture or another layout, each against a
// memcpy of the same size. main makes a GL context on a widget that is never shown and keeps it
// pushed while the benchmarks run, since the upload ones create and delete their textures in it.
// They share one source tile, and the timings they leave under their labels let main print a final
// ratio of the locked upload to the bare GL call.
constexpr int kTile = 128;
constexpr std::size_t kTileBytes = std::size_t(kTile) * kTile * 4;

// The block is filled on the first call and kept, so later calls return the same 128 * 128 * 4 =
// 65536 bytes.
const unsigned char* tileSource() {
    static ZelvoBench::Block block = [] {
        ZelvoBench::Block b = ZelvoBench::allocate(kTileBytes);
        ZelvoBench::fillVaried(b.get(), Zelvo::DataStorage::kTypeU8, kTileBytes);
        return b;
    }();
    return block.get();
}

void BM_LockFillUnlockWhole(benchmark::State& state) {
    cTexture texture;
    texture.Init(kTile, kTile, kTexBGRA8, kWrapClampToEdge, false, kFilterLinear, kFilterLinear);
    ZelvoBench::timeAgainstMemcpy(state, "lock+fill+unlock", kTileBytes, [&] {
        sTextureLock lock;
        texture.Lock(lock, false);
        std::memcpy(lock.buffer, tileSource(), kTileBytes);
        texture.Unlock(lock);
        glFinish();
    });
}

void BM_LockRectFillUnlock(benchmark::State& state) {
    cTexture texture;
    texture.Init(kTile, kTile, kTexBGRA8, kWrapClampToEdge, false, kFilterLinear, kFilterLinear);
    // One whole upload before the timing gives the texture contents, so the timed rectangle locks
    // work on a texture that has already been filled.
    sTextureLock first;
    texture.Lock(first, false);
    std::memcpy(first.buffer, tileSource(), kTileBytes);
    texture.Unlock(first);
    const TexelRect whole{0, 0, kTile, kTile};
    ZelvoBench::timeAgainstMemcpy(state, "lockrect+fill+unlock", kTileBytes, [&] {
        sTextureLock lock;
        texture.LockRect(lock, whole, false);
        std::memcpy(lock.buffer, tileSource(), kTileBytes);
        texture.Unlock(lock);
        glFinish();
    });
}

void BM_BareTexSubImage(benchmark::State& state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The null pointer allocates storage without uploading texels, which leaves the copy to the
    // timed glTexSubImage2D.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTile, kTile, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // A row is 128 * 4 = 512 bytes, a multiple of 4, so GL reads the rows as tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ZelvoBench::timeAgainstMemcpy(state, "bare glTexSubImage2D", kTileBytes, [&] {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTile, kTile, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, tileSource());
        glFinish();
    });
    glDeleteTextures(1, &name);
}

void BM_RepackLuminanceToBGRA(benchmark::State& state) {
    ZelvoBench::Block dst = ZelvoBench::allocate(kTileBytes);
    ZelvoBench::timeAgainstMemcpy(state, "repack 1->7", kTileBytes, [&] {
        RepackTexels(dst.get(), kTexBGRA8, kTile * 4, tileSource(), QSize(kTile, kTile), kTexLuminance8);
    });
}

void BM_RepackBGRXInPlace(benchmark::State& state) {
    ZelvoBench::Block buffer = ZelvoBench::allocate(kTileBytes);
    // The repack writes over its input, so it works on a private copy and leaves the shared source
    // tile unchanged. The copy is not restored between runs: from the second run on, the input is
    // the previous output.
    std::memcpy(buffer.get(), tileSource(), kTileBytes);
    ZelvoBench::timeAgainstMemcpy(state, "repack 6->7 in place", kTileBytes, [&] {
        RepackTexels(buffer.get(), kTexBGRA8, kTile * 4, buffer.get(), QSize(kTile, kTile), kTexBGRX8);
    });
}

BENCHMARK(BM_LockFillUnlockWhole)->UseManualTime();
BENCHMARK(BM_LockRectFillUnlock)->UseManualTime();
BENCHMARK(BM_BareTexSubImage)->UseManualTime();
BENCHMARK(BM_RepackLuminanceToBGRA)->UseManualTime();
BENCHMARK(BM_RepackBGRXInPlace)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    int qtArgc = 1;
    char name[] = "bench_gl_texture_upload";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QWidget widget;
    OGL::DisplayMode mode;
    mode.colorBits = OGL::GetScreenMode(-1).colorBits;
    auto context = std::make_unique<OGL::Context>(mode, &widget);
    if (!CheckRequiredCaps(*GPUCaps::ForWidget(&widget)) || !OGL::Create(*context)) {
        std::fprintf(stderr, "no usable GL context on this display\n");
        return 1;
    }
    OGL::PushContext(context.get());
    // The result is held until the teardown below is done, and becomes the exit code.
    const int result = ZelvoBench::runBenchmarks(argc, argv, "128x128 BGRA tile", "memcpy of the tile's bytes");
    const auto& t = ZelvoBench::timings();
    // These strings must match the labels given to timeAgainstMemcpy. If a filter left either
    // benchmark out, the ratio is not printed; 0.30 ms against 0.20 ms would print 1.50.
    const auto lock = t.find("lockrect+fill+unlock"), bare = t.find("bare glTexSubImage2D");
    if (lock != t.end() && bare != t.end())
        std::printf("\nlockrect+fill+unlock / bare glTexSubImage2D: %.2f\n", lock->second.opMs / bare->second.opMs);
    // Textures are released while the context is still pushed; only then is it popped and
    // destroyed, ahead of the widget it was made for.
    context->ReleaseTextures(false);
    OGL::PopContext(context.get());
    context.reset();
    return result;
}
