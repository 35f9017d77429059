// The alpha blend's operator frame (processing/AlphaBlendProcessing.h).

#include "processing/AlphaBlendProcessing.h"
#include "processing/AlphaRows.h"

#include <algorithm>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

// s(a2): a2 scaled by op in A2's own precision.
Sample scaled(const Sample& a2, float op) {
    if (a2.code == kTypeF32)
        return floatSample(a2.f * op);
    return mulUnit(convertHalfUp(floatSample(op), a2.code), a2);
}

bool sameSample(const Sample& a, const Sample& b) {
    return a.code == kTypeF32 ? a.f == b.f : a.i == b.i;
}

template <class T>
void fillRows(void* dst, const int* size, T v) {
    T* d = static_cast<T*>(dst);
    for (int r = 0; r < size[1]; ++r, d += Kit::kTileSide)
        std::fill(d, d + std::max(size[0], 0), v);
}

} // namespace

AlphaFrame::AlphaFrame(int d, int a1, int a2) : CodedOperator<3>(d, a1, a2) {}

void AlphaFrame::setOpacity(float opacity) {
    m_opacity = opacity;
    m_clampedOpacity = opacity < 0.0f ? 0.0f : std::min(opacity, 1.0f);
}

bool AlphaFrame::wantsPrepareAlways() const {
    return m_clampedOpacity == 0.0f || m_clampedOpacity == 1.0f;
}

int AlphaFrame::prepare2(const void* u1, const void* u2) {
    const float op = m_clampedOpacity;
    if (op == 0.0f)
        return 1;
    if (u1) {
        const Sample v1 = sampleAt(m_codes[1], u1);
        if (atFullScale(v1))
            return 1;
        if (isZero(v1)) {
            if (!u2)
                return record(Mode::ScaledCopy, 0);
            const Sample v2 = sampleAt(m_codes[2], u2);
            if (sameSample(scaled(v2, op), v2))
                return 2;
            return record(Mode::FillScaled, -1);
        }
    }
    if (u2) {
        const Sample v2 = sampleAt(m_codes[2], u2);
        if (isZero(v2))
            return 1;
        if (atFullScale(v2) && op == 1.0f)
            return 2;
        return record(Mode::UniformSecond, u1 ? -1 : 0);
    }
    return record(op == 1.0f ? Mode::FullOpacity : Mode::General, 0);
}

void AlphaFrame::process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) {
    const Mode mode = m_mode;
    m_mode = Mode::General;
    const float op = m_clampedOpacity;
    const int d = m_codes[0], a1 = m_codes[1], a2 = m_codes[2];
    const bool kernel = pathOf(size) == Path::Kernel;
    auto rows = [&](AlphaFamily family, float value) {
        const AlphaCall call{size, d, a1, a2, dst, in1, in2, family, value};
        if (kernel)
            alphaKernel(call);
        else
            alphaRows(Level::Loop, call);
    };
    switch (mode) {
    case Mode::General: return rows(AlphaFamily::Opacity, op);
    case Mode::UniformSecond:
        // The kernels read the uniform second input per element.
        if (kernel)
            return rows(AlphaFamily::Opacity, op);
        return rows(AlphaFamily::Uniform, unitValue(scaled(sampleAt(a2, in2), op)));
    case Mode::FullOpacity: return rows(AlphaFamily::Full, 0.0f);
    case Mode::FillScaled: {
        const Sample v = convertHalfUp(scaled(sampleAt(a2, in2), op), d);
        switch (d) {
        case kTypeU8: return fillRows(dst, size, std::uint8_t(v.i));
        case kTypeU16: return fillRows(dst, size, std::uint16_t(v.i));
        default: return fillRows(dst, size, v.f);
        }
    }
    case Mode::ScaledCopy: return rows(AlphaFamily::Scale, op);
    }
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
