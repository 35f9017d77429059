#pragma once
// The five-input interpolation: colour A with alpha A and colour B with
// alpha B mixed by a mask times the opacity, on premultiplied values, for
// every combination of the type codes -1, -2, -3 (T0 destination, T1 colour
// and alpha A, T2 colour and alpha B, T3 mask). Inputs in engine order:
// colour A, alpha A, colour B, alpha B, mask. Only the colour is written.
//
// Everything is computed on a 16-bit working scale (0..65535) with exact
// integer floors; floats enter it half up, saturating (NaN 0). Per pixel the
// first rule that applies gives the result:
//   mask 0                 colour A in its copy form (converted into T0)
//   weight 65535           colour B in its copy form
//   alpha B 0              colour A;   alpha A 0   colour B
//   otherwise              premultiply each pair, interpolate colours and
//                          alphas by the weight, divide; an interpolated
//                          alpha of 0 (float alphas only) gives colour A.
// The destination may be colour A's buffer: each pixel reads all its inputs
// before it writes.

#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"
#include "processing/BaseDataProcessing.h"
#include "processing/RowKernelBlocks.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_ipol5(int t0, int t1, int t2, int t3);
BaseDataProcessing::ptr_t createDataProcessing_ipol5Impl(int t0, int t1, int t2, int t3);

namespace Ipol5 {

constexpr std::uint32_t kScale = 65535;

// x / 65535 floored.
inline std::uint32_t div65535(std::uint32_t x) {
    return x / 65535u;
}

// The 16-bit form of a sample.
inline std::uint32_t form16(std::uint8_t v) {
    return v * 257u;
}
inline std::uint32_t form16(std::uint16_t v) {
    return v;
}
inline std::uint32_t form16(float v) {
    return Kit::RoundHalfUp::toSample<std::uint16_t>(v);
}

// The 8-bit form of an alpha (never asked of a 16-bit one).
inline std::uint32_t form8(std::uint8_t v) {
    return v;
}
inline std::uint32_t form8(float v) {
    return Kit::RoundHalfUp::toSample<std::uint8_t>(v);
}

// A colour premultiplied by its alpha, on the working scale.
inline std::uint32_t premultiply(std::uint8_t x, std::uint8_t a) {
    return Kit::ChannelTraits<std::uint8_t>::mulUnit(x, a) * 257u;
}
inline std::uint32_t premultiply(std::uint16_t x, std::uint16_t a) {
    return Kit::ChannelTraits<std::uint16_t>::mulUnit(x, a);
}
inline std::uint32_t premultiply(float x, float a) {
    return form16(x * a);
}

// The interpolated alpha on the working scale, in the alpha precision P of
// the two pairs (processing/RowKernelBlocks.h WorkingType).
template <class P, class TA, class TB>
inline std::uint32_t alphaMix(std::uint32_t w, TA aA, TB aB) {
    if constexpr (std::is_same<P, std::uint8_t>::value) {
        const std::uint32_t wb = (w + 127u) / 257u;
        return (wb * form8(aB) + (255u - wb) * form8(aA) + 127u) / 255u * 257u;
    } else if constexpr (std::is_same<P, std::uint16_t>::value) {
        return div65535((kScale - w) * form16(aA) + w * form16(aB) + 32767u);
    } else {
        const float wf = static_cast<float>(w) * Kit::ChannelTraits<std::uint16_t>::kUnit;
        return form16((1.0f - wf) * aA + wf * aB);
    }
}

template <class T>
inline bool isZero(T v) {
    return v == T(0);
}

} // namespace Ipol5

template <int T0, int T1, int T2, int T3>
class DataProcessing_ipol5 final : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<T0>;
    using TA = Kit::TypeOf<T1>;
    using TB = Kit::TypeOf<T2>;
    using TM = Kit::TypeOf<T3>;
    using AlphaPrecision = Simd::WorkingType<TA, TB>;

    DataProcessing_ipol5() : BaseDataProcessing(1.0f) {}

    int channelType(unsigned i) const override {
        switch (i) {
        case 0:
            return T0;
        case 1:
        case 2:
            return T1;
        case 3:
        case 4:
            return T2;
        case 5:
            return T3;
        default:
            return 0;
        }
    }

    int prepare5(const void* xA, const void* aA, const void* xB, const void* aB, const void* m) override {
        const TM* mask = static_cast<const TM*>(m);
        if (mask && Ipol5::isZero(*mask))
            return 1;
        if (mask && *mask == TM(Kit::ChannelTraits<TM>::kFullScaleF) && m_opacity == 1.0f)
            return 3;
        if (aB && Ipol5::isZero(*static_cast<const TB*>(aB)))
            return 1;
        if (aA && Ipol5::isZero(*static_cast<const TA*>(aA)))
            return 3;
        if (xA && xB &&
            Simd::loopSample<TD>(*static_cast<const TA*>(xA)) == Simd::loopSample<TD>(*static_cast<const TB*>(xB)))
            return 1;
        return xA && aA && xB && aB && m ? -1 : 0;
    }

    void process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const int* size, unsigned) override {
        TD* d = static_cast<TD*>(dst);
        const TA* xA = static_cast<const TA*>(in1);
        const TA* aA = static_cast<const TA*>(in2);
        const TB* xB = static_cast<const TB*>(in3);
        const TB* aB = static_cast<const TB*>(in4);
        const TM* m = static_cast<const TM*>(in5);
        const std::uint32_t op16 = Kit::RoundHalfUp::toSample<std::uint16_t>(m_opacity);
        for (int r = 0; r < size[1]; ++r) {
            for (int i = 0; i < size[0]; ++i)
                d[i] = pixel(xA[i], aA[i], xB[i], aB[i], m[i], op16);
            d += Kit::kTileSide;
            xA += Kit::kTileSide;
            aA += Kit::kTileSide;
            xB += Kit::kTileSide;
            aB += Kit::kTileSide;
            m += Kit::kTileSide;
        }
    }

private:
    static TD pixel(TA xA, TA aA, TB xB, TB aB, TM m, std::uint32_t op16) {
        using namespace Ipol5;
        if (isZero(m))
            return Simd::loopSample<TD>(xA);
        const std::uint32_t w = div65535(form16(m) * op16 + 32767u);
        if (w == kScale)
            return Simd::loopSample<TD>(xB);
        if (isZero(aB))
            return Simd::loopSample<TD>(xA);
        if (isZero(aA))
            return Simd::loopSample<TD>(xB);
        const std::uint32_t pA = premultiply(xA, aA);
        const std::uint32_t pB = premultiply(xB, aB);
        const std::uint32_t c = div65535((kScale - w) * pA + w * pB + 32767u);
        const std::uint32_t ar = alphaMix<AlphaPrecision>(w, aA, aB);
        // Float alphas too small for the working scale: no divisor.
        if (ar == 0)
            return Simd::loopSample<TD>(xA);
        const std::uint32_t r = std::min(c * kScale / ar, kScale);
        return Simd::loopSample<TD>(static_cast<std::uint16_t>(r));
    }
};

} // namespace DataStorage
} // namespace Zelvo
