// The parts of the blend-mode operator frame that do not depend on the mode.

#include "processing/CombinerFrame.h"

#include <QtGlobal>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

void requireOneBackdropType(int x1, int a1) {
    if (x1 != a1)
        qFatal("Assert x1 channelType same as a1 channelType\n");
}

CombinerBase::CombinerBase(int d, int x1, int a1, int x2, int a2)
    : CodedOperator<5>(d, x1, a1, x2, a2) {}

void CombinerBase::setOpacity(float opacity) {
    m_opacity = opacity;
    // Within 0..1; NaN and -0 give +0 (the backdrop stays).
    clampedOpacity = unitOpacity(opacity);
}

bool CombinerBase::wantsPrepareAlways() const {
    return clampedOpacity == 0.0f;
}

int CombinerBase::prepare4(const void* u1, const void* u2, const void* u3, const void* u4) {
    if (clampedOpacity == 0.0f)
        return kFirstInput;
    if (u4 && isZero(sampleAt(m_codes[4], u4)))
        return kFirstInput;
    if (u1 && u2 && u3 && u4)
        return kFillOnePixel;
    return kProcess;
}

int blendValuePrepare(float clampedOpacity, int a1Code, int a2Code, const void* u1, const void* u2, const void* u3,
                      const void* u4, const void* u5) {
    if (clampedOpacity == 0.0f)
        return kFirstInput;
    // Both sides transparent: the area keeps x1.
    if (u2 && u4 && isZero(sampleAt(a1Code, u2)) && isZero(sampleAt(a2Code, u4)))
        return kFirstInput;
    if (u1 && u2 && u3 && u4 && u5)
        return kFillOnePixel;
    return kProcess;
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
