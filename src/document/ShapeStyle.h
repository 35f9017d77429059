#pragma once
// The style vector content is drawn with: a fill (none, a solid colour or a
// gradient) and a stroke (none or a solid colour), and the comparisons that
// decide whether a style, a gradient or gradient settings changed.

#include "cmm/ColorExchange.h"
#include "pixel/Gradient.h"
#include "pixel/GradientFill.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {

enum ShapeFillMode : std::uint32_t { kFillNone = 0, kFillColor = 1, kFillGradient = 2 };
enum ShapeStrokeMode : std::uint32_t { kStrokeNone = 0, kStrokeColor = 1 };
// Qt's pen style number of a dash pattern of the style's own.
constexpr std::uint32_t kCustomDashes = 6;
// Qt's miter join (0x00); the others are bevel (0x40) and round (0x80).
constexpr std::uint32_t kMiterJoin = 0x00;

struct ShapeStyle {
    std::uint32_t FillMode = kFillColor;
    DataStorage::ColorExchange FillColor;  // RGB black, opaque
    DataStorage::Gradient FillGradient;
    GradientFillParams GradientParams;
    // The gradient spans the shapes' coverage (1) or the whole document (0).
    std::uint8_t AlignWithLayer = 1;
    std::uint32_t StrokeMode = kStrokeNone;
    // Qt pen style: 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 DashPattern.
    std::uint32_t PenStyle = 1;
    // Dash and gap lengths in pen widths.
    std::vector<float> DashPattern;
    // Qt cap style: 0x00 flat, 0x10 square, 0x20 round.
    std::uint32_t CapStyle = 0;
    std::uint32_t JoinStyle = kMiterJoin;
    // Pixels; 0 and 1 draw one pixel.
    std::uint32_t PenWidth = 1;
    DataStorage::ColorExchange StrokeColor;
    // Percent; compared and reset with the stroke, not drawn.
    std::uint32_t StrokeOpacity = 100;

    // Equal where it shows: the fields of the fill mode in use, the stroke's
    // shape, and its colour and dashes when they are drawn.
    bool operator==(const ShapeStyle& other) const;
    bool operator!=(const ShapeStyle& other) const { return !(*this == other); }
};

// The same stops (positions within 1e-6, flags, opacity, colour with alpha)
// and smoothness.
bool SameGradient(const DataStorage::Gradient& a, const DataStorage::Gradient& b);
// Centre offsets within 1e-6, everything else exactly equal.
bool SameGradientParams(const GradientFillParams& a, const GradientFillParams& b);

} // namespace Document
} // namespace Zelvo
