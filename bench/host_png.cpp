// vexlor-host's fast PNG output of a 5312 x 2988 RGB picture (the demo
// photograph's size; smooth ramps with fine texture, so that deflate works
// as on a photograph): packed by bands of rows on 1 and on 8 threads, each
// timed in the same rounds against what the host did before, the picture
// turned into a QImage and written by Qt's PNG writer at the same zlib
// level (counter "x_qt"). Both write into memory; the bytes decode to the
// same samples (the host's tests).

#include "BenchSupport.h"

#include "host/ImageFiles.h"
#include "host/PngBands.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdint>

namespace {

using namespace Zelvo;
using namespace Zelvo::VexlorHost;

constexpr int kWidth = 5312;
constexpr int kHeight = 2988;

HostPicture makePicture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t h = (std::uint32_t(x) * 2654435761u) ^ (std::uint32_t(y) * 40503u);
            row[3 * x] = uchar((x * 255 / kWidth + (h >> 29)) & 0xFF);
            row[3 * x + 1] = uchar((y * 255 / kHeight + ((h >> 13) & 7)) & 0xFF);
            row[3 * x + 2] = uchar(((x + y) / 23 + ((h >> 7) & 3)) & 0xFF);
        }
    }
    return pictureFromImage(image, 8);
}

const HostPicture& picture() {
    static const HostPicture p = makePicture();
    return p;
}

void run(benchmark::State& state, const char* label, int threads) {
    const HostPicture& p = picture();
    QByteArray ours, theirs;
    ours.reserve(64 << 20);
    theirs.reserve(64 << 20);
    ZelvoBench::timeAgainstBaseline(
        state, label, "Qt's PNG writer", "x_qt", [] {},
        [&] {
            ours.resize(0);
            QBuffer buffer(&ours);
            buffer.open(QIODevice::WriteOnly);
            std::string error;
            if (!writePngBands(p, &buffer, 1, threads, error))
                state.SkipWithError(error.c_str());
        },
        [&] {
            theirs.resize(0);
            QBuffer buffer(&theirs);
            buffer.open(QIODevice::WriteOnly);
            const QImage image = imageFromPicture(p);
            QImageWriter writer(&buffer, "png");
            writer.setQuality(85);  // zlib level 1, as the host asks for
            if (!writer.write(image))
                state.SkipWithError("Qt's writer failed");
        });
    state.counters["MB_ours"] = double(ours.size()) / 1e6;
    state.counters["MB_qt"] = double(theirs.size()) / 1e6;
}

void BM_PngBands1(benchmark::State& state) {
    run(state, "png_bands_t1", 1);
}
void BM_PngBands8(benchmark::State& state) {
    run(state, "png_bands_t8", 8);
}

BENCHMARK(BM_PngBands1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PngBands8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return ZelvoBench::runBenchmarks(argc, argv, "host PNG write",
                                     "5312 x 2988 RGB8 at zlib level 1, vs Qt's PNG writer in the same rounds");
}
