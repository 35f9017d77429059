#include "document/ShapeStyle.h"

#include <cmath>

namespace Zelvo {
namespace Document {

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);

bool near(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

} // namespace

bool SameGradient(const DataStorage::Gradient& a, const DataStorage::Gradient& b) {
    if (a.stops.size() != b.stops.size() || a.smoothness != b.smoothness)
        return false;
    for (std::size_t i = 0; i < a.stops.size(); ++i) {
        const DataStorage::GradientStop& s = a.stops[i];
        const DataStorage::GradientStop& t = b.stops[i];
        if (!near(s.position, t.position) || s.isColorStop != t.isColorStop || s.isOpacityStop != t.isOpacityStop ||
            s.opacity != t.opacity || !s.color.isEqual(t.color, false))
            return false;
    }
    return true;
}

bool SameGradientParams(const GradientFillParams& a, const GradientFillParams& b) {
    return near(a.CenterOffsetX, b.CenterOffsetX) && near(a.CenterOffsetY, b.CenterOffsetY) && a.Angle == b.Angle &&
           a.Scale == b.Scale && a.Type == b.Type && a.Opacity == b.Opacity && a.Mode == b.Mode &&
           a.Reverse == b.Reverse && a.Dither == b.Dither;
}

bool ShapeStyle::operator==(const ShapeStyle& o) const {
    if (FillMode != o.FillMode)
        return false;
    if (FillMode == kFillGradient) {
        if (!SameGradient(FillGradient, o.FillGradient) || !SameGradientParams(GradientParams, o.GradientParams) ||
            AlignWithLayer != o.AlignWithLayer)
            return false;
    } else if (FillMode == kFillColor) {
        if (!FillColor.isEqual(o.FillColor, false) || GradientParams.Opacity != o.GradientParams.Opacity)
            return false;
    }
    if (StrokeMode != o.StrokeMode || PenStyle != o.PenStyle || CapStyle != o.CapStyle || JoinStyle != o.JoinStyle ||
        PenWidth != o.PenWidth)
        return false;
    if (StrokeMode == kStrokeNone)
        return true;
    if (StrokeMode == kStrokeColor && (!StrokeColor.isEqual(o.StrokeColor, false) || StrokeOpacity != o.StrokeOpacity))
        return false;
    if (PenStyle == kCustomDashes) {
        if (DashPattern.size() != o.DashPattern.size())
            return false;
        for (std::size_t i = 0; i < DashPattern.size(); ++i)
            if (!(DashPattern[i] == o.DashPattern[i]))
                return false;
    }
    return true;
}

} // namespace Document
} // namespace Zelvo
