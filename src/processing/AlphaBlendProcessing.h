#pragma once
// The alpha blend: unites a backdrop alpha (first input) and a layer alpha
// (second input) into r = a1 + a2 * op - a1 * a2 * op on the unit scale, for
// every combination of the type codes -1, -2, -3 (destination D, inputs A1
// and A2).
//
// setOpacity keeps the caller's value and computes with a copy clamped to
// 0..1. prepare2 settles pieces with a uniform input (a copy of one input,
// or one computed pixel) and otherwise records a Mode for the process2 call
// that follows; process2 runs in that mode and resets it on every path, so a
// piece processed without prepare2 runs in mode General.
//
// The scaled second input s(a2) is formed in A2's own precision: the opacity
// taken to 8 or 16 bits (half up) and the rounded integer product, or
// a2 * op for float. The scalar loops and the row kernels
// (processing/AlphaBlendRows.h) run the same term (processing/AlphaBlendTerm.h)
// at different levels: the loops round floats into integers half up, the
// kernels to nearest with ties to even, both saturating (NaN 0). In mode UniformSecond the kernel scales the
// uniform second input by op in single precision where the loop uses s, so
// the two paths differ by up to one step of A2's scale (about 257 units of a
// 16-bit destination with an 8-bit A2).

#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"
#include "processing/AlphaBlendRows.h"
#include "processing/AlphaBlendTerm.h"
#include "processing/BaseDataProcessing.h"
#include "processing/RowKernelBlocks.h"

#include <algorithm>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_alpha_blend(int dst, int a1, int a2);
BaseDataProcessing::ptr_t createDataProcessing_alpha_blendImpl(int dst, int a1, int a2);

namespace AlphaBlend {

// What prepare2 leaves for process2 (values as stored).
enum class Mode : std::uint32_t {
    General = 0,       // op below 1: (a + b * op) - a * b * op
    UniformSecond = 1, // second input uniform: c from its first element
    FullOpacity = 2,   // op 1: (a + b) - a * b
    FillScaled = 3,    // first input uniformly 0, second uniform: s converted
    ScaledCopy = 4,    // first input uniformly 0: s per element, converted
};

// The opacity on an integer scale, half up (op is within 0..1).
template <class T>
inline std::uint32_t scaledOpacity(float op) {
    return Kit::RoundHalfUp::toSample<T>(op);
}

// s(a2): a2 scaled by op in A2's own precision.
inline std::uint8_t scaleSample(std::uint8_t a2, float op) {
    return Kit::ChannelTraits<std::uint8_t>::mulUnit(scaledOpacity<std::uint8_t>(op), a2);
}
inline std::uint16_t scaleSample(std::uint16_t a2, float op) {
    return Kit::ChannelTraits<std::uint16_t>::mulUnit(scaledOpacity<std::uint16_t>(op), a2);
}
inline float scaleSample(float a2, float op) {
    return a2 * op;
}

template <class T>
inline float unitValue(T v) {
    return static_cast<float>(v) * Kit::ChannelTraits<T>::kUnit;
}
inline float unitValue(float v) {
    return v;
}

// op on the scale of W as the loops take it (half up), or op for float.
template <class W>
inline W loopScale(float op) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return op;
    else
        return static_cast<W>(scaledOpacity<W>(op));
}

} // namespace AlphaBlend

template <int D, int A1, int A2>
class DataProcessing_alpha_blend final : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<D>;
    using T1 = Kit::TypeOf<A1>;
    using T2 = Kit::TypeOf<A2>;
    using Mode = AlphaBlend::Mode;

    DataProcessing_alpha_blend() : BaseDataProcessing(1.0f) {}

    void setOpacity(float opacity) override {
        m_opacity = opacity;
        m_clampedOpacity = opacity < 0.0f ? 0.0f : std::min(opacity, 1.0f);
    }

    int channelType(unsigned i) const override { return i == 0 ? D : (i == 1 ? A1 : (i == 2 ? A2 : 0)); }

    // Opacity 0 and 1 have shortcuts for pieces without a uniform input.
    bool wantsPrepareAlways() const override { return m_clampedOpacity == 0.0f || m_clampedOpacity == 1.0f; }

    int prepare2(const void* u1, const void* u2) override {
        const float op = m_clampedOpacity;
        const T1* v1 = static_cast<const T1*>(u1);
        const T2* v2 = static_cast<const T2*>(u2);
        constexpr T1 kFull1 = T1(Kit::ChannelTraits<T1>::kFullScaleF);
        constexpr T2 kFull2 = T2(Kit::ChannelTraits<T2>::kFullScaleF);
        if (op == 0.0f)
            return 1;
        if (v1 && *v1 == kFull1)
            return 1;
        if (v1 && *v1 == T1(0)) {
            if (!v2)
                return record(Mode::ScaledCopy, 0);
            if (AlphaBlend::scaleSample(*v2, op) == *v2)
                return 2;
            return record(Mode::FillScaled, -1);
        }
        if (v2) {
            if (*v2 == T2(0))
                return 1;
            if (*v2 == kFull2 && op == 1.0f)
                return 2;
            return record(Mode::UniformSecond, v1 ? -1 : 0);
        }
        return record(op == 1.0f ? Mode::FullOpacity : Mode::General, 0);
    }

    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) override {
        const Mode mode = m_mode;
        m_mode = Mode::General;
        TD* d = static_cast<TD*>(dst);
        const T1* a = static_cast<const T1*>(in1);
        const T2* b = static_cast<const T2*>(in2);
        const float op = m_clampedOpacity;
        const int width = size[0];
        const bool kernel = width >= 2 && (width & 15) == 0 && Simd::rowKernelsAllowed();
        switch (mode) {
        case Mode::General:
            if (kernel)
                return Simd::alphaBlendRowsOpacity<D, A1, A2>(size, d, a, b, op);
            return Simd::walkLanes<Simd::LoopLanes>(AlphaBlend::OpacityGroup{op}, size, d, a, b);
        case Mode::UniformSecond: {
            if (kernel)
                return Simd::alphaBlendRowsOpacity<D, A1, A2>(size, d, a, b, op);
            const float c = AlphaBlend::unitValue(AlphaBlend::scaleSample(*b, op));
            return Simd::walkLanes<Simd::LoopLanes>(AlphaBlend::UniformGroup{c}, size, d, a, b);
        }
        case Mode::FullOpacity:
            if (kernel)
                return Simd::alphaBlendRows<D, A1, A2>(size, d, a, b);
            return Simd::walkLanes<Simd::LoopLanes>(AlphaBlend::FullOpacityGroup{}, size, d, a, b);
        case Mode::FillScaled: {
            const TD v = Simd::loopSample<TD>(AlphaBlend::scaleSample(*b, op));
            for (int r = 0; r < size[1]; ++r, d += Kit::kTileSide)
                std::fill(d, d + std::max(width, 0), v);
            return;
        }
        case Mode::ScaledCopy:
            if (kernel)
                return Simd::alphaScaleRows<D, A2>(size, d, b, op);
            return Simd::walkLanes<Simd::LoopLanes>(AlphaBlend::ScaleGroup<T2>{AlphaBlend::loopScale<T2>(op)}, size,
                                                    d, b);
        }
    }

    float clampedOpacity() const { return m_clampedOpacity; }
    // The mode recorded for the next process2.
    Mode mode() const { return m_mode; }

private:
    int record(Mode mode, int answer) {
        m_mode = mode;
        return answer;
    }

    float m_clampedOpacity = 1.0f;
    Mode m_mode = Mode::General;
};

} // namespace DataStorage
} // namespace Zelvo
