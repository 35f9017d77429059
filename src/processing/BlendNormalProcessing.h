#pragma once
// The normal blend of a layer colour onto its backdrop, and the three-input
// interpolation, for every combination of the type codes -1, -2, -3.
//
// DataProcessing_blend<D,X1,A1,X2,A2> (inputs in engine order: backdrop
// colour x1, backdrop alpha a1, layer colour x2, layer alpha a2; A1 is X1)
// writes the colour of source-over; the result alpha is the alpha blend's
// business (processing/AlphaBlendProcessing.h). DataProcessing_ipol3<D,X,Y,M>
// mixes x to y by the weight m times the opacity.
//
// Both keep the caller's opacity and a working opacity in their type P
// (Simd::mixWorkingCode): the opacity within 0..1 (NaN 0) as
// trunc(o * F + 0.5) in 8 or 16 bits, or itself in float. prepareN settles
// tiles with uniform inputs (a copy of one input, one computed pixel) and
// otherwise records a mode for the processN that follows; processN runs that
// mode through the rows of processing/NormalBlendRows.h and sets it back to
// the first mode on every path, so a piece processed without prepareN runs
// in the general mode at partial opacity.
//
// Blend modes:
//   Opacity      compositing, a = a2 * opacity (within 0..1), per element
//   ConstAlpha   compositing, one a from the uniform a2 in A2's precision:
//                mul(trunc(o * F + 0.5), a2) on A2's scale, or a2 * o
//   Full         compositing, a = a2
//   Mask         a1 uniformly full: x1 to x2 by a2 in L
//   ConstWeight  a1 uniformly full, a2 uniform: one weight mul_P(op, a2) in
//                P, taken into L
//   MaskOpacity  a1 uniformly full: x1 to x2 by mul_P(a2, op) in P
// The last three are the interpolation's MaskOpacity, Mask and ConstWeight
// with x = x1, y = x2, m = a2, through the same rows.

#include "base/ChannelTraits.h"
#include "processing/BaseDataProcessing.h"
#include "processing/NormalBlendRows.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// Backdrop colour and alpha of two different valid codes end the process
// ("Assert x1 channelType same as a1 channelType\n"); any code outside
// -1..-3 logs "( d, x1, x2 ) unsupported parameters type\n" under "lib.ds"
// and gives null.
BaseDataProcessing::ptr_t createDataProcessing_blend(int d, int x1, int a1, int x2, int a2);
// Any code outside -1..-3 logs "( d, x, y ) unsupported parameters type\n"
// and gives null.
BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m);

namespace NormalBlend {

// What prepare4 leaves for process4 (values as stored).
enum class Mode : std::uint32_t {
    Opacity = 0,
    ConstAlpha = 1,
    Full = 2,
    Mask = 3,
    ConstWeight = 4,
    MaskOpacity = 5,
};

// The answers of prepareN this family gives.
enum Answer : int {
    kProcess = 0,
    kFillOnePixel = -1,
    kFirstInput = 1,
    kSecondInput = 2,
    kThirdInput = 3,
};

// The instances, spread by destination over three files.
template <int D, int X1, int X2, int A2>
BaseDataProcessing::ptr_t makeBlend();
template <int D, int X, int Y, int M>
BaseDataProcessing::ptr_t makeIpol3();

} // namespace NormalBlend

namespace Ipol3 {

// What prepare3 leaves for process3.
enum class Mode : std::uint32_t {
    MaskOpacity = 0,
    Mask = 1,
    ConstWeight = 2,
};

} // namespace Ipol3

template <int D, int X1, int A1, int X2, int A2>
class DataProcessing_blend final : public BaseDataProcessing {
public:
    static_assert(X1 == A1, "the backdrop colour and alpha share one type");
    static constexpr int kP = Simd::mixWorkingCode(X1, X2, A2);
    static constexpr int kL = Simd::mixInterpolationCode(X1, X2);
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;
    using TP = Kit::TypeOf<kP>;
    using Mode = NormalBlend::Mode;

    DataProcessing_blend() : BaseDataProcessing(1.0f) {}

    void setOpacity(float opacity) override {
        m_opacity = opacity;
        m_workingOpacity = Simd::workingOpacity<TP>(opacity);
    }

    int channelType(unsigned i) const override {
        const int codes[] = {D, X1, A1, X2, A2};
        return i < 5 ? codes[i] : 0;
    }

    bool wantsPrepareAlways() const override { return opacityZero() || opacityFull(); }

    int prepare4(const void* u1, const void* u2, const void* u3, const void* u4) override {
        using namespace NormalBlend;
        const TA1* a1 = static_cast<const TA1*>(u2);
        const TA2* a2 = static_cast<const TA2*>(u4);
        const bool full = opacityFull();
        if (opacityZero())
            return kFirstInput;
        if (a1) {
            if (*a1 == TA1(0))
                return kThirdInput;
            if (Simd::atFullScale(*a1)) {
                if (!a2)
                    return record(full ? Mode::Mask : Mode::MaskOpacity, kProcess);
                if (*a2 == TA2(0))
                    return kFirstInput;
                if (Simd::atFullScale(*a2) && full)
                    return kThirdInput;
                return record(Mode::ConstWeight, u1 && u3 ? kFillOnePixel : kProcess);
            }
        }
        if (a2) {
            if (*a2 == TA2(0))
                return kFirstInput;
            if (Simd::atFullScale(*a2) && full)
                return kThirdInput;
            return record(Mode::ConstAlpha, u1 && u2 && u3 ? kFillOnePixel : kProcess);
        }
        return record(full ? Mode::Full : Mode::Opacity, kProcess);
    }

    void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const int* size,
                  unsigned) override {
        const Mode mode = m_mode;
        m_mode = Mode::Opacity;
        TD* d = static_cast<TD*>(dst);
        const TX1* x1 = static_cast<const TX1*>(in1);
        const TA1* a1 = static_cast<const TA1*>(in2);
        const TX2* x2 = static_cast<const TX2*>(in3);
        const TA2* a2 = static_cast<const TA2*>(in4);
        using Composite = Simd::CompositeRows<D, X1, A1, X2, A2>;
        using Ipol = Simd::IpolRows<D, X1, X2, A2>;
        if (size[0] <= 0 || size[1] <= 0)
            return;
        switch (mode) {
        case Mode::ConstAlpha: return Composite::constAlpha(size, d, x1, a1, x2, a2, constAlpha(*a2));
        case Mode::Full: return Composite::full(size, d, x1, a1, x2, a2);
        case Mode::Mask: return Ipol::mask(size, d, x1, x2, a2);
        case Mode::ConstWeight:
            return Simd::IpolRows<D, X1, X2, kP>::constWeight(size, constWeight(*a2), d, x1, x2);
        case Mode::MaskOpacity: return Ipol::maskOpacity(size, m_workingOpacity, d, x1, x2, a2);
        case Mode::Opacity:
        default: return Composite::opacity(size, d, x1, a1, x2, a2, Simd::unitOpacity(m_opacity));
        }
    }

    TP workingOpacity() const { return m_workingOpacity; }
    // The mode recorded for the next process4.
    Mode mode() const { return m_mode; }

private:
    bool opacityZero() const { return m_workingOpacity == TP(0); }
    bool opacityFull() const { return Simd::atFullScale(m_workingOpacity); }

    int record(Mode mode, int answer) {
        m_mode = mode;
        return answer;
    }

    // The one layer weight of ConstAlpha: in A2's own precision, not P's.
    float constAlpha(TA2 a2) const {
        const float o = Simd::unitOpacity(m_opacity);
        if constexpr (Kit::ChannelTraits<TA2>::kIsFloat)
            return a2 * o;
        else
            return Simd::mixSample<float>(Kit::mulUnit(Simd::workingOpacity<TA2>(o), a2));
    }

    // The one weight of ConstWeight, in P.
    TP constWeight(TA2 a2) const { return Kit::mulUnit(m_workingOpacity, Simd::mixSample<TP>(a2)); }

    TP m_workingOpacity = Simd::workingOpacity<TP>(1.0f);
    Mode m_mode = Mode::Opacity;
};

template <int D, int X, int Y, int M>
class DataProcessing_ipol3 final : public BaseDataProcessing {
public:
    static constexpr int kP = Simd::mixWorkingCode(X, Y, M);
    static constexpr int kL = Simd::mixInterpolationCode(X, Y);
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    using TM = Kit::TypeOf<M>;
    using TP = Kit::TypeOf<kP>;
    using Mode = Ipol3::Mode;

    DataProcessing_ipol3() : BaseDataProcessing(1.0f) {}

    void setOpacity(float opacity) override {
        m_opacity = opacity;
        m_workingOpacity = Simd::workingOpacity<TP>(opacity);
    }

    int channelType(unsigned i) const override {
        const int codes[] = {D, X, Y, M};
        return i < 4 ? codes[i] : 0;
    }

    bool wantsPrepareAlways() const override { return opacityZero() || opacityFull(); }

    int prepare3(const void* u1, const void* u2, const void* u3) override {
        using namespace NormalBlend;
        const TM* m = static_cast<const TM*>(u3);
        const bool full = opacityFull();
        if (opacityZero())
            return kFirstInput;
        if (!m)
            return record(full ? Mode::Mask : Mode::MaskOpacity, kProcess);
        if (*m == TM(0))
            return kFirstInput;
        if (Simd::atFullScale(*m) && full)
            return kSecondInput;
        return record(Mode::ConstWeight, u1 && u2 ? kFillOnePixel : kProcess);
    }

    void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size, unsigned) override {
        const Mode mode = m_mode;
        m_mode = Mode::MaskOpacity;
        TD* d = static_cast<TD*>(dst);
        const TX* x = static_cast<const TX*>(in1);
        const TY* y = static_cast<const TY*>(in2);
        const TM* m = static_cast<const TM*>(in3);
        using Ipol = Simd::IpolRows<D, X, Y, M>;
        if (size[0] <= 0 || size[1] <= 0)
            return;
        switch (mode) {
        case Mode::Mask: return Ipol::mask(size, d, x, y, m);
        case Mode::ConstWeight: {
            const TP w = Kit::mulUnit(Simd::mixSample<TP>(*m), m_workingOpacity);
            return Simd::IpolRows<D, X, Y, kP>::constWeight(size, w, d, x, y);
        }
        case Mode::MaskOpacity:
        default: return Ipol::maskOpacity(size, m_workingOpacity, d, x, y, m);
        }
    }

    TP workingOpacity() const { return m_workingOpacity; }
    Mode mode() const { return m_mode; }

private:
    bool opacityZero() const { return m_workingOpacity == TP(0); }
    bool opacityFull() const { return Simd::atFullScale(m_workingOpacity); }

    int record(Mode mode, int answer) {
        m_mode = mode;
        return answer;
    }

    TP m_workingOpacity = Simd::workingOpacity<TP>(1.0f);
    Mode m_mode = Mode::MaskOpacity;
};

} // namespace DataStorage
} // namespace Zelvo
