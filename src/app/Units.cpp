#include "app/Units.h"

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Zelvo {

namespace {
const MeasureUnit kUnits[MeasureUnit::kCount] = {
    {"px", QT_TRANSLATE_NOOP("Measure", "pixels"), 0.0, 0},
    {"in", QT_TRANSLATE_NOOP("Measure", "inches"), 25.4, 3},
    {"mm", QT_TRANSLATE_NOOP("Measure", "mm"), 1.0, 1},
    {"cm", QT_TRANSLATE_NOOP("Measure", "cm"), 10.0, 2},
    {"pt", QT_TRANSLATE_NOOP("Measure", "points"), 0.35277, 3},
    {"pc", QT_TRANSLATE_NOOP("Measure", "picas"), 4.23333, 3},
    {"pr", QT_TRANSLATE_NOOP("Measure", "percent"), 0.0, 0},
};

// The short labels, for the translation tools (translated with the
// disambiguation "Short").
[[maybe_unused]] const struct {
    const char* source;
    const char* comment;
} kShortLabels[] = {
    QT_TRANSLATE_NOOP3("Measure", "px", "Short"), QT_TRANSLATE_NOOP3("Measure", "in", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "mm", "Short"), QT_TRANSLATE_NOOP3("Measure", "cm", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "pt", "Short"), QT_TRANSLATE_NOOP3("Measure", "pc", "Short"),
};

const MeasureUnit* const kPercent = &kUnits[MeasureUnit::Percent];

// Rounds to the unit's decimals: scaled, 0.5 added away from zero, truncated
// toward zero as a 32-bit integer (saturating), and scaled back.
double roundToDecimals(double q, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double v = q * scale + (q < 0 ? -0.5 : 0.5);
    std::int32_t i;
    if (std::isnan(v))
        i = 0;
    else if (v >= double(std::numeric_limits<std::int32_t>::max()))
        i = std::numeric_limits<std::int32_t>::max();
    else if (v <= double(std::numeric_limits<std::int32_t>::min()))
        i = std::numeric_limits<std::int32_t>::min();
    else
        i = std::int32_t(v);
    return i / scale;
}

// Millimetres in the target unit (step shared by every conversion that ends
// in a unit other than percent).
double fromMillimetres(double mm, const MeasureUnit* to, double mmPerPixel) {
    if (to->mmPerUnit == 0) return mm / mmPerPixel;
    if (to->decimals == 0) return mm / to->mmPerUnit;
    return roundToDecimals(mm / to->mmPerUnit, to->decimals);
}
// The resolution comes from the host: one that is not a positive finite
// number is taken as the document's default of 72 pixels per inch, and the
// first such value is logged.
constexpr double kDefaultResolution = 72.0;

double usableResolution(double resolution) {
    if (std::isfinite(resolution) && resolution > 0) return resolution;
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        qWarning("MeasureUnit: resolution %g is unusable, %g pixels per inch taken", resolution, kDefaultResolution);
    return kDefaultResolution;
}
} // namespace

const MeasureUnit* MeasureUnit::table() { return kUnits; }

const MeasureUnit* MeasureUnit::unit(int index) {
    return index >= 0 && index < kCount ? &kUnits[index] : nullptr;
}

QString MeasureUnit::name(int index) {
    const MeasureUnit* u = unit(index);
    return u ? QCoreApplication::translate("Measure", u->title) : QString();
}

QString MeasureUnit::label(const char* code) {
    if (code && std::strcmp(code, "pr") == 0) return QStringLiteral("%");
    return QCoreApplication::translate("Measure", code, "Short");
}

double MeasureUnit::convert(const MeasureUnit* from, const MeasureUnit* to, int length, double value,
                            double resolution) {
    if (from == to) return value;
    const double mmPerPixel = 25.4 / usableResolution(resolution);

    if (from == kPercent) {
        if (std::fabs(value) < 0.000001) return 0.0;
        const double pixels = double(length) * value / 100.0;
        if (to->mmPerUnit == 0) return pixels;
        return fromMillimetres(pixels * mmPerPixel, to, mmPerPixel);
    }
    if (to == kPercent) {
        if (length == 0) return 0.0;
        const double pixels = from->mmPerUnit == 0 ? value : value * from->mmPerUnit / mmPerPixel;
        return pixels * 100.0 / double(length);
    }
    const double mm = value * (from->mmPerUnit == 0 ? mmPerPixel : from->mmPerUnit);
    return fromMillimetres(mm, to, mmPerPixel);
}

} // namespace Zelvo
