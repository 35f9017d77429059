// The renders of gradient fills of integer planes (u8, u16) (pixel/GradientRender.h).

#include "pixel/GradientRender.h"

namespace Zelvo {
namespace DataStorage {
namespace GradientRender {

ZELVO_GRADIENT_PLANE(std::uint8_t) {
    return fillGradientPlane<std::uint8_t>(plane, gradient, geometry, rects, mask, maskType, level, progress);
}

ZELVO_GRADIENT_PLANE(std::uint16_t) {
    return fillGradientPlane<std::uint16_t>(plane, gradient, geometry, rects, mask, maskType, level, progress);
}

} // namespace GradientRender
} // namespace DataStorage
} // namespace Zelvo
