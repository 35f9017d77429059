#include "processing/Ipol3Operator.h"

#include "processing/BlendOperator.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

Ipol3Frame::Ipol3Frame(int d, int x, int y, int m)
    : MixingOperator<4>(Simd::mixWorkingCode(x, y, m), d, x, y, m) {}

bool Ipol3Frame::wantsPrepareAlways() const {
    return isZero(m_working) || atFullScale(m_working);
}

int Ipol3Frame::prepare3(const void* u1, const void* u2, const void* u3) {
    using Mode = Ipol3::Mode;
    const bool full = atFullScale(m_working);
    if (isZero(m_working))
        return kFirstInput;
    if (!u3)
        return record(full ? Mode::Mask : Mode::MaskOpacity, kProcess);
    const Sample m = sampleAt(m_codes[3], u3);
    if (isZero(m))
        return kFirstInput;
    if (atFullScale(m) && full)
        return kSecondInput;
    return record(Mode::ConstWeight, u1 && u2 ? kFillOnePixel : kProcess);
}

void Ipol3Frame::process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size, unsigned) {
    using Mode = Ipol3::Mode;
    const Mode mode = m_mode;
    m_mode = Mode::MaskOpacity;
    if (size[0] <= 0 || size[1] <= 0)
        return;
    const int d = m_codes[0], x = m_codes[1], y = m_codes[2], m = m_codes[3];
    switch (mode) {
    case Mode::Mask: return interpolate({size, d, x, y, m, dst, in1, in2, in3, IpolFamily::Mask, {}});
    case Mode::ConstWeight: {
        // The one weight in P: mul_P(m, op).
        const Sample w = mulUnit(convertLoop(sampleAt(m, in3), m_p), m_working);
        return interpolate({size, d, x, y, m_p, dst, in1, in2, nullptr, IpolFamily::Const, w});
    }
    case Mode::MaskOpacity:
    default: return interpolate({size, d, x, y, m, dst, in1, in2, in3, IpolFamily::MaskOpacity, m_working});
    }
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
