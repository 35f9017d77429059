// The renders of gradient fills of float planes (f32, f64) (pixel/GradientRender.h).

#include "pixel/GradientRender.h"

namespace Zelvo {
namespace DataStorage {
namespace GradientRender {

ZELVO_GRADIENT_PLANE(float) {
    return fillGradientPlane<float>(plane, gradient, geometry, rects, mask, maskType, level, progress);
}

ZELVO_GRADIENT_PLANE(double) {
    return fillGradientPlane<double>(plane, gradient, geometry, rects, mask, maskType, level, progress);
}

} // namespace GradientRender
} // namespace DataStorage
} // namespace Zelvo
