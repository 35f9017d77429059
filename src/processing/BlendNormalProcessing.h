#pragma once
// The Normal blend of a layer onto a backdrop, and the three-input
// interpolation, as plain scalar loops for every combination of the type codes
// -1, -2, -3.
//
// Blend (inputs in engine order: backdrop colour x1, backdrop alpha a1, layer
// colour x2, layer alpha a2; codes D, X1, A1, X2, A2): on the unit scale, with
// a = opacity * a2 and ar = a1 + a - a1 * a (the alpha blend's term,
// processing/AlphaBlendTerm.h), the result is x1 where ar is 0,
// else (x1 * a1 * (1 - a) + x2 * a) / ar. Only the colour is written; the
// alpha is the alpha blend's business (processing/AlphaBlendProcessing.h).
//
// Interpolation (inputs x, y, m; codes D, X, Y, M): x + (y - x) * m * opacity.
//
// Both compute in single precision and write an integer destination as
// trunc(v * F + 0.5), saturating (NaN 0). The opacity is used clamped to 0..1.

#include "pixel/base/ChannelTraits.h"
#include "pixel/base/Rounding.h"
#include "pixel/base/TileGrid.h"
#include "processing/AlphaBlendTerm.h"
#include "processing/BaseDataProcessing.h"

#include <algorithm>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {

// A backdrop colour type other than its alpha type ends the process.
BaseDataProcessing::ptr_t createDataProcessing_blend(int d, int x1, int a1, int x2, int a2);
BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m);

namespace BlendNormal {

template <class T>
inline float unit(T v) {
    return static_cast<float>(v) * Kit::ChannelTraits<T>::kUnit;
}

template <class D>
inline D store(float v) {
    if constexpr (std::is_floating_point<D>::value)
        return static_cast<D>(v);
    else
        return Kit::RoundFrame::toSample<D>(v);
}

// NaN gives 0.
inline float clampedOpacity(float op) {
    return op > 0.0f ? std::min(op, 1.0f) : 0.0f;
}

} // namespace BlendNormal

template <int D, int X1, int A1, int X2, int A2>
class DataProcessing_blendNormal final : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;

    DataProcessing_blendNormal() : BaseDataProcessing(1.0f) {}

    int channelType(unsigned i) const override {
        const int codes[] = {D, X1, A1, X2, A2};
        return i < 5 ? codes[i] : 0;
    }

    void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const int* size,
                  unsigned) override {
        using namespace BlendNormal;
        TD* d = static_cast<TD*>(dst);
        const TX1* x1 = static_cast<const TX1*>(in1);
        const TA1* a1 = static_cast<const TA1*>(in2);
        const TX2* x2 = static_cast<const TX2*>(in3);
        const TA2* a2 = static_cast<const TA2*>(in4);
        const float op = clampedOpacity(m_opacity);
        for (int r = 0; r < size[1]; ++r) {
            for (int i = 0; i < size[0]; ++i) {
                const float b = unit(x1[i]);
                const float ab = unit(a1[i]);
                const float a = op * unit(a2[i]);
                const float ar = AlphaBlend::BlendTerm::apply(ab, a);
                d[i] = store<TD>(ar == 0.0f ? b : (b * ab * (1.0f - a) + unit(x2[i]) * a) / ar);
            }
            d += Kit::kTileSide;
            x1 += Kit::kTileSide;
            a1 += Kit::kTileSide;
            x2 += Kit::kTileSide;
            a2 += Kit::kTileSide;
        }
    }
};

template <int D, int X, int Y, int M>
class DataProcessing_ipol3 final : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    using TM = Kit::TypeOf<M>;

    DataProcessing_ipol3() : BaseDataProcessing(1.0f) {}

    int channelType(unsigned i) const override {
        const int codes[] = {D, X, Y, M};
        return i < 4 ? codes[i] : 0;
    }

    void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size, unsigned) override {
        using namespace BlendNormal;
        TD* d = static_cast<TD*>(dst);
        const TX* x = static_cast<const TX*>(in1);
        const TY* y = static_cast<const TY*>(in2);
        const TM* m = static_cast<const TM*>(in3);
        const float op = clampedOpacity(m_opacity);
        for (int r = 0; r < size[1]; ++r) {
            for (int i = 0; i < size[0]; ++i) {
                const float vx = unit(x[i]);
                d[i] = store<TD>(vx + (unit(y[i]) - vx) * (unit(m[i]) * op));
            }
            d += Kit::kTileSide;
            x += Kit::kTileSide;
            y += Kit::kTileSide;
            m += Kit::kTileSide;
        }
    }
};

} // namespace DataStorage
} // namespace Zelvo
