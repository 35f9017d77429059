// The image services procedures: none is implemented; each ends the run.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

PI::OSErr glueInterpolate1D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect16*, PI::Fixed*, std::int16_t) {
    throwNotImplemented("glueInterpolate1D");
}
PI::OSErr glueInterpolate2D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect16*, PI::Fixed*, std::int16_t) {
    throwNotImplemented("glueInterpolate2D");
}
PI::OSErr glueInterpolate1DMulti(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::Rect16*, PI::Fixed*,
                                 std::int16_t) {
    throwNotImplemented("glueInterpolate1DMulti");
}
PI::OSErr glueInterpolate2DMulti(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::Rect16*, PI::Fixed*,
                                 std::int16_t) {
    throwNotImplemented("glueInterpolate2DMulti");
}
PI::OSErr glueInterpolate1DMulti32(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::VRect*, std::int32_t*,
                                   std::int16_t) {
    throwNotImplemented("glueInterpolate1DMulti32");
}
PI::OSErr glueInterpolate2DMulti32(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::VRect*, std::int32_t*,
                                   std::int16_t) {
    throwNotImplemented("glueInterpolate2DMulti32");
}

PI::ImageServicesProcs imageServicesProcs = {
    PI::ImageServicesProcs::Version, PI::ImageServicesProcs::Count, glueInterpolate1D,        glueInterpolate2D,
    glueInterpolate1DMulti,          glueInterpolate2DMulti,        glueInterpolate1DMulti32, glueInterpolate2DMulti32,
};

} // namespace

PI::ImageServicesProcs* glueImageServicesProcs() {
    return &imageServicesProcs;
}

} // namespace Glue
} // namespace Zelvo
