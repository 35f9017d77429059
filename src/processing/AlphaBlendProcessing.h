#pragma once
// The alpha blend: unites a backdrop alpha (first input) and a layer alpha
// (second input) into r = a1 + a2 * op - a1 * a2 * op on the unit scale, for
// every combination of the type codes -1, -2, -3 (destination D, inputs A1
// and A2).
//
// The operator is a thin member over the alpha frame (Blend::AlphaFrame),
// its rows those of the blend frame (processing/AlphaRows.h).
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
#include "processing/NormalCompositeRows.h"
#include "processing/MixingOperator.h"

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

namespace Blend {

// The alpha blend's operator frame: the opacity and its clamp, the codes,
// the tile decisions and the rows; its members are thin classes over it.
class AlphaFrame : public CodedOperator<3> {
public:
    using Mode = AlphaBlend::Mode;

    void setOpacity(float opacity) override;
    // Opacity 0 and 1 have shortcuts for pieces without a uniform input.
    bool wantsPrepareAlways() const override;
    int prepare2(const void* u1, const void* u2) override;
    // Every mode writes each element of the piece.
    bool writesWholePiece() const override { return true; }
    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned tile) override;

    float clampedOpacity() const { return m_clampedOpacity; }
    // The mode recorded for the next process2.
    Mode mode() const { return m_mode; }

protected:
    AlphaFrame(int d, int a1, int a2);

private:
    int record(Mode mode, int answer) {
        m_mode = mode;
        return answer;
    }

    float m_clampedOpacity = 1.0f;
    Mode m_mode = Mode::General;
};

} // namespace Blend

template <int D, int A1, int A2>
class DataProcessing_alpha_blend final : public Blend::AlphaFrame {
public:
    using TD = Kit::TypeOf<D>;
    using T1 = Kit::TypeOf<A1>;
    using T2 = Kit::TypeOf<A2>;

    DataProcessing_alpha_blend() : AlphaFrame(D, A1, A2) {}
};

} // namespace DataStorage
} // namespace Zelvo
