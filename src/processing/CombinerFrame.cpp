// The parts of the blend-mode operator frame that do not depend on the mode.

#include "processing/CombinerFrame.h"

#include "base/LaneEdges.h"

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

bool CombinerBase::channels(const CombinerChannelsCall&) {
    return false;
}

bool CombinerBase::takesChannels(int, int) const {
    return false;
}

bool combinerTakesChannels(const CombinerBase& op, const int* codes, int code, int count) {
    if (op.invertColors != 0 || op.clampedOpacity == 0.0f || count <= 0 ||
        count > CombinerChannelsCall::kMaxChannels || Kit::edgeIndex(code) > 2)
        return false;
    for (int k = 0; k < 5; ++k)
        if (codes[k] != code)
            return false;
    return true;
}

int blendValuePrepare(float clampedOpacity, int dCode, int a1Code, int a2Code, const void* u1, const void* u2,
                      const void* u3, const void* u4, const void* u5) {
    // At opacity 0 an area of the backdrop's own type is the backdrop. In
    // another type the loop decides: it rounds x1 as it rounds any result
    // (45875 of u16 is 179 of u8) where a1 is not 0, and narrows it as the
    // engine's copy does where nothing is left to composite; a copy of the
    // whole area would narrow all of it (178).
    if (clampedOpacity == 0.0f && dCode == a1Code)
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
