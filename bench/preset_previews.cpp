// The previews of a preset panel: 12 mode-1 presets rendered on a 450 x 300
// thumbnail by the panel's batch on Qt's global thread pool (restart,
// results stored on the combo items), beside the same 12 core calls one
// after another on the calling thread, measured in the same iterations.
// The ratio (batch / loop) shows what the concurrent batch gains or costs
// over the plain loop; the core spreads its own tiles over the worker pool
// in both.

#include "plugin/filters/CalcItemFn.h"
#include "ui/presets/PresetsPanelUI.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"
#include "ui/widgets/ZelvoComboBox.h"
#include "pixel/ImageBridge.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using namespace ZelvoBench;

namespace {

constexpr int kPresets = 12;
const QSize kThumbnail(450, 300);

// A ramp with texture and a few colour patches, as the panels get it.
QImage thumbnail() {
    QImage image(kThumbnail, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int texture = int((std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 27);
            const int ramp = x * 220 / image.width();
            const int r = std::min(255, ramp + texture + ((x / 75) % 2) * 30);
            const int g = std::min(255, ramp / 2 + texture + (y * 120 / image.height()));
            const int b = std::min(255, 255 - ramp + texture / 2);
            row[x] = qRgba(r, g, b, 255);
        }
    }
    return image;
}

QList<XmlTools::OptionSet> presets(PresetsPanelUI& panel) {
    QList<XmlTools::OptionSet> list;
    for (int i = 0; i < kPresets; ++i) {
        XmlTools::OptionSet p(QStringLiteral("Preset %1").arg(i), QStringLiteral("1.1"));
        p.setIntValue(OptionCodes::kSaturation, -40 + 7 * i);
        p.setIntValue(OptionCodes::kContrast, 5 + 3 * i);
        p.setIntValue(OptionCodes::kLevelOfDetails, 10 + 2 * i);
        p.id = panel.nextPresetId();
        list << p;
    }
    return list;
}

void BM_PresetPreviews(benchmark::State& state) {
    const QImage image = thumbnail();
    PresetsPanelUI panel;
    const QList<XmlTools::OptionSet> list = presets(panel);
    panel.setPresets(list, kPresets);
    panel.fillPresets();
    const CalcItemFn render(image, panel.renderProgress(), nullptr);
    panel.setRenderFunction(render);

    PixelPlane plane;
    fromQImage(plane, image, false, false);
    std::vector<LaplaceParams> records;
    for (const XmlTools::OptionSet& p : list)
        records.push_back(laplaceParamsFromOptionSet(p));

    bool complete = true;
    timeAgainstBaseline(
        state, "12 previews 450x300", "core loop", "x_loop", [] {},
        [&] {
            panel.restartRender(kThumbnail);
            while (panel.isRendering())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCoreApplication::processEvents();
            for (int i = 0; i < kPresets; ++i)
                complete = complete && !panel.comboBox()->itemData(i, PresetsPanelUI::kPreviewRole).isNull();
        },
        [&] {
            for (const LaplaceParams& r : records) {
                PixelPlane destination(plane);
                QString error;
                FastLaplaceCore(plane, r, destination, nullptr, &error);
                QImage out;
                toQImage(out, destination, false);
                benchmark::DoNotOptimize(out.constBits());
            }
        });
    if (!complete)
        state.SkipWithError("a preview was missing");
}
BENCHMARK(BM_PresetPreviews)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    // The previews log every job at debug level.
    qputenv("QT_LOGGING_RULES", "*.debug=false\ndefault.debug=false");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, "preset previews",
                         "the same core calls in a loop on the calling thread; pool: " +
                             std::to_string(processingWorkerCount()) + " threads, global thread pool: " +
                             std::to_string(QThreadPool::globalInstance()->maxThreadCount()));
}
