/*
 * Decides how one area of a blend mode is computed, then computes it. prepare4 looks at the inputs
 * known to be uniform and either answers that one input already is the result or records a cheaper
 * mode in m_mode. process4 takes that mode and sends the area to the compositing rows or to the
 * interpolation. The operator thus holds state between the two calls, so a recorded mode must be
 * used for the area it was found for.
 */
#pragma once
// The members of BlendFrame<BlendMode> (processing/BlendOperator.h),
// for the one file that registers a mode.

#include "processing/RowKernelBlocks.h"
#include "processing/BlendOperator.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// The slots of m_codes follow this argument order (d, x1, a1, x2, a2), and the indices below rely
// on it; a1 has no say in the working code.
template <class BlendMode>
BlendFrame<BlendMode>::BlendFrame(int d, int x1, int a1, int x2, int a2)
    : MixingOperator<5>(Simd::mixWorkingCode(x1, x2, a2), d, x1, a1, x2, a2) {}

template <class BlendMode>
bool BlendFrame<BlendMode>::wantsPrepareAlways() const {
    return opacityZero() || opacityFull();
}

template <class BlendMode>
float BlendFrame<BlendMode>::constAlpha(const Sample& a2) const {
    const float o = unitOpacity(m_opacity);
    if (a2.code == kTypeF32)
        return a2.f * o;
    // An integer a2 is scaled in its own type, so the opacity is rounded into that type first: for
    // u8, 0.5 becomes 128 of 255.
    return unitValue(mulUnit(workingOpacity(a2.code, o), a2));
}

template <class BlendMode>
int BlendFrame<BlendMode>::prepare4(const void* u1, const void* u2, const void* u3, const void* u4) {
    const bool full = opacityFull();
    const bool interpolates = BlendMode::kOpaqueIsInterpolation;
    if (opacityZero())
        return kFirstInput;
    if (u2) {
        const Sample a1 = sampleAt(m_codes[2], u2);
        if (isZero(a1))
            return kThirdInput;
        // Over an opaque backdrop such a mode just moves x1 towards x2 by a2, so the rows need no
        // a1.
        if (interpolates && atFullScale(a1)) {
            if (!u4)
                return record(full ? Record::Mask : Record::MaskOpacity, kProcess);
            const Sample a2 = sampleAt(m_codes[4], u4);
            if (isZero(a2))
                return kFirstInput;
            if (atFullScale(a2) && full)
                return kThirdInput;
            return record(Record::ConstWeight, u1 && u3 ? kFillOnePixel : kProcess);
        }
    }
    if (u4) {
        const Sample a2 = sampleAt(m_codes[4], u4);
        if (isZero(a2))
            return kFirstInput;
        if (interpolates && atFullScale(a2) && full)
            return kThirdInput;
        return record(Record::ConstAlpha, u1 && u2 && u3 ? kFillOnePixel : kProcess);
    }
    return record(full ? Record::Full : Record::Opacity, kProcess);
}

template <class BlendMode>
void BlendFrame<BlendMode>::process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                     const int* size, unsigned) {
    // Taken once and reset, even for an empty area, so that a call without a new prepare4 runs as
    // Opacity, which assumes no uniform input.
    const Record mode = m_mode;
    m_mode = Record::Opacity;
    if (size[0] <= 0 || size[1] <= 0)
        return;
    const int d = m_codes[0], x1 = m_codes[1], x2 = m_codes[3], a2 = m_codes[4];
    auto composite = [&](Weight weight, float value) {
        CompositeRows<BlendMode>::run({size, d, x1, x2, a2, dst, in1, in2, in3, in4, weight, value});
    };
    auto interpolate = [&](IpolFamily family, int m, const void* pm, const Sample& weight) {
        Blend::interpolate({size, d, x1, x2, m, dst, in1, in3, pm, family, weight});
    };
    switch (mode) {
    case Record::ConstAlpha: return composite(Weight::Const, constAlpha(sampleAt(a2, in4)));
    case Record::Full: return composite(Weight::LayerAlpha, 0.0f);
    case Record::Mask: return interpolate(IpolFamily::Mask, a2, in4, {});
    case Record::ConstWeight:
        // The one weight in P: mul_P(op, a2).
        return interpolate(IpolFamily::Const, m_p, nullptr, mulUnit(m_working, convertLoop(sampleAt(a2, in4), m_p)));
    case Record::MaskOpacity: return interpolate(IpolFamily::MaskOpacity, a2, in4, m_working);
    case Record::Opacity:
    default: return composite(Weight::LayerAlphaTimesOpacity, unitOpacity(m_opacity));
    }
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
