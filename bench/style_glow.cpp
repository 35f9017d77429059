// The hover glow of text-only "None" tool buttons, 80x24 and 200x40 at the
// interface scales 1, 2 and 3: the style's exact distance transform beside
// a plain search of the (2R + 1)^2 window around every pixel over the same
// text image, measured in the same run (counter "x_window" and the summary:
// glow time / window-search time). Both geometries are measured: the
// skinned style's (the button grown by R on every side) and the modern
// style's (the button's own size, the text raised by (R + 1) / 2).

#include "ui/style/StyleGlow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Figures {
    double glowMs;
    double windowMs;
};
std::map<std::string, Figures>& figures() {
    static std::map<std::string, Figures> f;
    return f;
}

// The text image the style draws the glow from. Skinned: the button plus R
// on every side, the text lifted by round(1.4 s). Modern: the button's own
// size, the text centred above a bottom band of (R + 1) / 2.
QImage textImage(int width, int height, double scale, bool modern) {
    const int r = qRound(5 * scale);
    const int lift = qRound(1.4 * scale);
    QImage image = modern ? QImage(width, height, QImage::Format_ARGB32)
                          : QImage(width + 2 * r, height + 2 * r, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(12 * scale));
    p.setFont(font);
    p.setPen(Qt::black);
    if (modern)
        p.drawText(QRect(QPoint(0, 0), QPoint(width - 1, height - 1 - (r + 1) / 2)), Qt::AlignCenter,
                   QStringLiteral("Apply"));
    else
        p.drawText(QRect(r, r - lift, width, height), Qt::AlignCenter, QStringLiteral("Apply"));
    return image;
}

QImage windowSearch(const QImage& text, int radius) {
    QImage out(text.size(), QImage::Format_ARGB32);
    out.fill(0);
    const long long cut = static_cast<long long>(radius + 1) * (radius + 1);
    for (int y = 0; y < text.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < text.width(); ++x) {
            if (qAlpha(reinterpret_cast<const QRgb*>(text.constScanLine(y))[x]) >= Zelvo::Style::kGlowTextAlpha)
                continue;
            long long best = -1;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= text.height()) continue;
                const QRgb* src = reinterpret_cast<const QRgb*>(text.constScanLine(yy));
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= text.width() || qAlpha(src[xx]) < Zelvo::Style::kGlowTextAlpha) continue;
                    const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
                    if (best < 0 || d2 < best) best = d2;
                }
            }
            if (best >= 0 && best < cut) row[x] = static_cast<QRgb>(Zelvo::Style::glowAlpha(best, radius)) << 24;
        }
    }
    return out;
}

void runGlow(benchmark::State& state, int width, int height, double scale, bool modern) {
    const QImage text = textImage(width, height, scale, modern);
    const int radius = qRound(5 * scale);
    double glowSeconds = 0, windowSeconds = 0;
    bool equal = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QImage glow = Zelvo::Style::glowImage(text, radius, QColor(Qt::black));
        benchmark::DoNotOptimize(glow.constBits());
        const auto t1 = std::chrono::steady_clock::now();
        const QImage plain = windowSearch(text, radius);
        benchmark::DoNotOptimize(plain.constBits());
        const auto t2 = std::chrono::steady_clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        glowSeconds += g;
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
        for (int y = 0; y < glow.height() && equal; ++y)
            for (int x = 0; x < glow.width() && equal; ++x)
                equal = qAlpha(glow.pixel(x, y)) == qAlpha(plain.pixel(x, y));
    }
    if (!equal) state.SkipWithError("the glow differs from the window search");
    state.counters["x_window"] = glowSeconds / windowSeconds;
    const double n = static_cast<double>(state.iterations());
    char label[64];
    std::snprintf(label, sizeof label, "%s %dx%d scale %g", modern ? "modern" : "skinned", width, height, scale);
    figures()[label] = Figures{1e3 * glowSeconds / n, 1e3 * windowSeconds / n};
}

} // namespace

int main(int argc, char** argv) {
    // Text needs fonts; no display is needed.
    setenv("QT_QPA_PLATFORM", "minimal:enable_fonts", 0);
    QApplication app(argc, argv);
    for (const bool modern : {false, true})
        for (const auto& size : {std::make_pair(80, 24), std::make_pair(200, 40)})
            for (const double scale : {1.0, 2.0, 3.0}) {
                const std::string name = std::string(modern ? "GlowModern/" : "Glow/") +
                                         std::to_string(size.first) + "x" + std::to_string(size.second) +
                                         "/scale" + std::to_string(static_cast<int>(scale));
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                    runGlow(s, size.first, size.second, scale, modern);
                })->UseManualTime()->Unit(benchmark::kMillisecond);
            }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-24s %10s %12s %8s   (ratio = glow / window search of the same text image)\n", "button",
                "glow ms", "window ms", "ratio");
    for (const auto& kv : figures())
        std::printf("%-32s %10.3f %12.3f %8.3f\n", kv.first.c_str(), kv.second.glowMs, kv.second.windowMs,
                    kv.second.glowMs / kv.second.windowMs);
    return 0;
}
