#include "pixel/GradientFill.h"
#include "pixel/GradientRender.h"

#include "base/ChannelTraits.h"
#include "base/Logging.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataStorage {

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
constexpr double kDegree = 0.017453292519943295;

} // namespace

GradientGeometry::GradientGeometry(const Document::GradientFillParams& params, const IRect& reference)
    : Type(params.Type), Opacity(params.Opacity), Mode(params.Mode), Reverse(params.Reverse), Dither(params.Dither) {
    if (reference.right <= reference.left || reference.bottom <= reference.top)
        return;
    const double w = double(reference.right) - double(reference.left);
    const double h = double(reference.bottom) - double(reference.top);
    const double cx = (double(reference.left) + double(reference.right)) / 2 + params.CenterOffsetX * w;
    const double cy = (double(reference.top) + double(reference.bottom)) / 2 + params.CenterOffsetY * h;
    const double s = std::sin(params.Angle * kDegree);
    const double c = std::cos(params.Angle * kDegree);
    double half = 0;
    if (std::fabs(c) > kEpsilon) {
        half = std::fabs(0.5 * w / c);
        if (std::fabs(s) > kEpsilon)
            half = std::min(half, std::fabs(0.5 * h / s));
    } else if (std::fabs(s) > kEpsilon) {
        half = std::fabs(0.5 * h / s);
    }
    const double length = params.Scale * half;
    endX = cx + length * c;
    endY = cy - length * s;
    if (params.Type == Document::kGradientLinear) {
        startX = cx - length * c;
        startY = cy + length * s;
    } else {
        startX = cx;
        startY = cy;
    }
}

using namespace GradientRender;

bool renderGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                    const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress) {
    if (gradient.stops.empty()) {
        qCWarning(lcDataStorage, "renderGradient: a gradient without stops; nothing drawn");
        return false;
    }
    if (mask && (mask->width() != plane.width() || mask->height() != plane.height())) {
        qCWarning(lcDataStorage, "renderGradient: a %dx%d mask on a %dx%d plane; nothing drawn", mask->width(),
                  mask->height(), plane.width(), plane.height());
        return false;
    }
    const ChannelType planeType = plane.channelType(0);
    const ChannelType maskType = mask ? mask->type() : kTypeU8;
    bool known = false;
    Kit::withType<Kit::TypeSet::Samples>(planeType, [&](auto planeTag) {
        known = renderPlane<typename decltype(planeTag)::Type>(plane, gradient, geometry, rects, mask, maskType, level,
                                                              progress);
    });
    if (!known) {
        qCWarning(lcDataStorage, "renderGradient: plane type %d, mask type %d: not a sample type; nothing drawn",
                  int(planeType), int(maskType));
        return false;
    }
    return true;
}

} // namespace DataStorage
} // namespace Zelvo
