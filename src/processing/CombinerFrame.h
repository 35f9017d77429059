#pragma once
// The operator frame of the separable blend modes:
// DataProcessing_combiner_fn<F, K, D, X1, A1, X2, A2>, F the mode's term, K
// its kernel selector (Simd::<Mode>Fn, or Simd::VoidFn for a mode without
// kernels). A mode is one term and one line under its own name:
//
//   ZELVO_COMBINER_MODE(lighten, internalFuncLighten, LightenFn, lightenRows, lightenRowsImpl, lightenRowsScalar)
//
// declares DataProcessing_lighten<D, X1, A1, X2, A2> on the frame, its
// factory createDataProcessing_lighten, the selector Simd::LightenFn and the
// row entries Simd::lightenRows, Simd::lightenRowsImpl and lightenRowsScalar
// (forwarders to Blend::ModeEntries, the frame's rows of the term,
// processing/CombinerRows.h);
// ZELVO_COMBINER_LOOP_MODE(name, Term) declares the class and factory of a
// mode on Simd::VoidFn. The mode's file registers it with
// ZELVO_COMBINER_REGISTER (processing/CombinerFrameImpl.h).
//
// The operator (inputs in engine order x1, a1, x2, a2; A1 is X1):
//   invertColors    public, 0 when made; non-zero: the colours are read as
//                   their complements in their type and the result is
//                   written complemented
//   clampedOpacity  setOpacity's value within 0..1 (+0 for NaN and -0)
//   setOpacity      keeps the value as given (opacity()) and clamps it
//   channelType(i)  D, X1, A1, X2, A2 for 0..4, else 0
//   wantsPrepareAlways  clampedOpacity == 0
//   prepare4        1 when clampedOpacity == 0 or a uniform a2 is zero (in
//                   A2's type: -0.0 counts, NaN does not), -1 when all four
//                   inputs are uniform, else 0
//   process4        the rows by the take test: the kernel (a mode without
//                   one: the loop in lanes) where Kit::rowKernelTakes(width),
//                   else the loop
//   channels        the colour channels of one plane at once on the
//                   kernels' areas, each with process4's bytes, and the
//                   result alpha if asked (CombinerChannelsCall)
//
// The 81 members of a mode are thin classes over CombinerFrame<F, K>, which
// is compiled once per mode, with its rows.
//
// The six-code form, DataProcessing_combiner_fn<F, K, D, X1, A1, X2, A2, X3>,
// is the frame of an operator whose term reads its blend value from a fifth
// input x3 (f32, used as stored: never scaled nor complemented), run by the
// five-input engine (BlendValueFrame<F>; K is Simd::VoidFn):
//   channelType(5)  X3
//   prepare1..4     the defaults of BaseDataProcessing
//   prepare5        1 when clampedOpacity == 0 and D is X1, or a1 and a2
//                   are both uniformly 0 (the loop there keeps x1 as the
//                   engine copies it), -1 when all five inputs are uniform,
//                   else 0 (a uniform zero a2 alone computes: a1 may vary;
//                   at opacity 0 into another type the loop rounds x1 where
//                   a1 is not 0, which a copy would not)
//   process5        the loop, or the loop in lanes where Kit::rowKernelTakes(width)
//   channels        as the five-code form's, each channel with its blend
//                   values (CombinerChannelsCall::px3), the loop in lanes

#include "processing/BaseDataProcessing.h"
#include "processing/BlendOperator.h"
#include "processing/CombinerRows.h"
#include "processing/MixingOperator.h"
#include "processing/RowEntries.h"

#include "base/ChannelTraits.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

namespace Simd {
// The kernel selector of a mode without row kernels.
struct VoidFn {
    static constexpr bool kHasKernel = false;
};
} // namespace Simd

namespace Blend {

// The factories' first test: a backdrop colour and alpha of two codes end
// the process ("Assert x1 channelType same as a1 channelType\n"), whatever
// the codes are.
void requireOneBackdropType(int x1, int a1);

// What every blend-mode operator shares but its rows.
class CombinerBase : public CodedOperator<5> {
public:
    // The fields of the operator, in this order.
    std::uint8_t invertColors = 0;
    float clampedOpacity = 1.0f;

    // Other spellings of the two fields.
    std::uint8_t& invertCmyk() { return invertColors; }
    std::uint8_t& invertCMYK() { return invertColors; }
    bool subtractive() const { return invertColors != 0; }
    bool isCMYK() const { return invertColors != 0; }
    float opacityClamped() const { return clampedOpacity; }

    void setOpacity(float opacity) override;
    bool wantsPrepareAlways() const override;
    int prepare4(const void* u1, const void* u2, const void* u3, const void* u4) override;

    // The colour channels of one plane at once, each as process4 would give
    // it over the area (the call's opacity is the operator's own): false,
    // with nothing written, unless the operator has rows for it, does not
    // invert, its opacity is not 0, every code of the call is each of the
    // operator's and the area is the kernels' (Kit::rowKernelTakes(width)).
    virtual bool channels(const CombinerChannelsCall& call);
    // Whether channels() takes count channels of the code on the kernels'
    // areas.
    virtual bool takesChannels(int code, int count) const;

protected:
    CombinerBase(int d, int x1, int a1, int x2, int a2);
    // The rows' call for an area.
    CombinerCall callOf(void* dst, const void* x1, const void* a1, const void* x2, const void* a2,
                        const int* size) const {
        return {size, m_codes[0], m_codes[1], m_codes[3], m_codes[4], dst, x1, a1, x2, a2, clampedOpacity,
                invertColors != 0};
    }
};

// The test of CombinerFrame::takesChannels over the operator's codes.
bool combinerTakesChannels(const CombinerBase& op, const int* codes, int code, int count);

template <class F, class K>
class CombinerFrame : public CombinerBase {
public:
    void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const int* size,
                  unsigned tile) override;
    bool channels(const CombinerChannelsCall& call) override;
    bool takesChannels(int code, int count) const override;

protected:
    using CombinerBase::CombinerBase;
};

// The frame of the six-code form: a term with kReadsBlendValue.
template <class F>
class BlendValueFrame : public CombinerBase {
public:
    int channelType(unsigned i) const override { return i == 5 ? m_x3 : CombinerBase::channelType(i); }
    int prepare4(const void* u1, const void* u2, const void* u3, const void* u4) override {
        return BaseDataProcessing::prepare4(u1, u2, u3, u4);
    }
    int prepare5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5) override;
    void process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const int* size, unsigned tile) override;
    // The channels at once, each as process5 gives it with the call's blend
    // values (px3) as its fifth input.
    bool channels(const CombinerChannelsCall& call) override;
    bool takesChannels(int code, int count) const override;

protected:
    BlendValueFrame(int d, int x1, int a1, int x2, int a2, int x3) : CombinerBase(d, x1, a1, x2, a2), m_x3(x3) {}

    int m_x3;
};

// The tile check of the six-code form, over the five inputs' uniform values.
int blendValuePrepare(float clampedOpacity, int dCode, int a1Code, int a2Code, const void* u1, const void* u2,
                      const void* u3, const void* u4, const void* u5);

// The call of a row entry of the codes given.
template <int D, int X1, int X2, int A2>
inline CombinerCall combinerCall(const int* size, bool invert, void* dst, const void* x1, const void* a1,
                                 const void* x2, const void* a2, float opacity) {
    return {size, D, X1, X2, A2, dst, x1, a1, x2, a2, opacity, invert};
}

// What a kernel entry answers: nothing, or an int (0 after the last row,
// the height itself when it is 0 or less).
template <class R>
inline R rowsAnswer(const int* size) {
    return size[1] <= 0 ? size[1] : 0;
}
template <>
inline void rowsAnswer<void>(const int*) {}

// The rows behind a mode's row entries (ZELVO_COMBINER_MODE): rows, the
// kernel by the active features (the entries and their bodies alike), and
// loop, the loop, each on the codes given. Result is what rows answers,
// Flag the type of its inversion flag (only its low 8 bits are tested).
template <class Term, class Result = void, class Flag = std::uint8_t>
struct ModeEntries {
    template <int D, int X1, int A1, int X2, int A2>
    static Result rows(bool, const int* size, Flag invert, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                       const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2,
                       float opacity) {
        if (size[0] > 0 && size[1] > 0)
            CombinerRows<Term>::kernel(
                combinerCall<D, X1, X2, A2>(size, (invert & 0xFF) != 0, dst, x1, a1, x2, a2, opacity));
        return rowsAnswer<Result>(size);
    }
    template <int D, int X1, int A1, int X2, int A2>
    static void loop(const int* size, std::uint8_t invert, Kit::TypeOf<D>* dst, const Kit::TypeOf<X1>* x1,
                     const Kit::TypeOf<A1>* a1, const Kit::TypeOf<X2>* x2, const Kit::TypeOf<A2>* a2,
                     float opacity) {
        if (size[0] > 0 && size[1] > 0)
            CombinerRows<Term>::loop(combinerCall<D, X1, X2, A2>(size, invert != 0, dst, x1, a1, x2, a2, opacity));
    }
};

} // namespace Blend

template <class F, class K, int D, int X1, int A1, int X2, int A2, int... X3>
class DataProcessing_combiner_fn;

template <class F, class K, int D, int X1, int A1, int X2, int A2>
class DataProcessing_combiner_fn<F, K, D, X1, A1, X2, A2> : public Blend::CombinerFrame<F, K> {
public:
    static_assert(X1 == A1, "the backdrop colour and alpha share one type");
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;

    DataProcessing_combiner_fn() : Blend::CombinerFrame<F, K>(D, X1, A1, X2, A2) {}
};

// The six-code form: x3, the blend value, as a fifth input.
template <class F, class K, int D, int X1, int A1, int X2, int A2, int X3>
class DataProcessing_combiner_fn<F, K, D, X1, A1, X2, A2, X3> : public Blend::BlendValueFrame<F> {
public:
    static_assert(X1 == A1, "the backdrop colour and alpha share one type");
    static_assert(X3 == kTypeF32, "the blend values are floats");
    static_assert(!K::kHasKernel, "the six-code form runs the loop and the loop in lanes");
    using TD = Kit::TypeOf<D>;
    using TX1 = Kit::TypeOf<X1>;
    using TA1 = Kit::TypeOf<A1>;
    using TX2 = Kit::TypeOf<X2>;
    using TA2 = Kit::TypeOf<A2>;
    using TX3 = Kit::TypeOf<X3>;

    DataProcessing_combiner_fn() : Blend::BlendValueFrame<F>(D, X1, A1, X2, A2, X3) {}
};

} // namespace DataStorage
} // namespace Zelvo

// The class and factory of a mode on the frame.
#define ZELVO_COMBINER_CLASS(name, Term, Selector)                                                                    \
    template <int D, int X1, int A1, int X2, int A2>                                                                   \
    class DataProcessing_##name final : public DataProcessing_combiner_fn<Term, Selector, D, X1, A1, X2, A2> {};        \
    BaseDataProcessing::ptr_t createDataProcessing_##name(int d, int x1, int a1, int x2, int a2);

// A mode with row kernels: its class, factory, selector Simd::<Fn> and the
// row entries, each written out at the mode's line and a one-line forwarder
// to the rows of its term (Blend::ModeEntries<Term>, above):
//   Simd::<rows>(size, invert, dst, x1, a1, x2, a2, opacity)
//   Simd::<rowsImpl>(size, step, invert, ...)  (step is always 16)
//   <rowsScalar>(size, invert, ...)            the loop
// Used inside namespace Zelvo::DataStorage:
//
//   ZELVO_COMBINER_MODE(lighten, internalFuncLighten, LightenFn, lightenRows, lightenRowsImpl, lightenRowsScalar)
//
// ZELVO_COMBINER_MODE_ENTRIES also gives the kernel entries' result (void,
// or int: 0, or the height when it is 0 or less) and the type of their flag
// (only its low 8 bits are tested).
#define ZELVO_COMBINER_MODE(name, Term, Fn, rows, rowsImpl, rowsScalar)                                                \
    ZELVO_COMBINER_MODE_ENTRIES(name, Term, void, std::uint8_t, Fn, rows, rowsImpl, rowsScalar)
#define ZELVO_COMBINER_MODE_ENTRIES(name, Term, Result, Flag, Fn, rows, rowsImpl, rowsScalar)                          \
    namespace Simd {                                                                                                   \
    struct Fn {                                                                                                        \
        static constexpr bool kHasKernel = true;                                                                       \
    };                                                                                                                 \
    ZELVO_ROW_ENTRIES(rows, rowsImpl, Blend::ModeEntries<Term, Result, Flag>)                                          \
    }                                                                                                                  \
    template <int... C, class... P>                                                                                    \
    inline void rowsScalar(const int* size, P&&... p) {                                                                \
        Blend::ModeEntries<Term, Result, Flag>::template loop<C...>(size, static_cast<P&&>(p)...);                     \
    }                                                                                                                  \
    ZELVO_COMBINER_CLASS(name, Term, Simd::Fn)

// A mode without row kernels (Simd::VoidFn): its class and factory; its
// rows are the loop, and the loop in lanes for widths the kernels would take.
#define ZELVO_COMBINER_LOOP_MODE(name, Term) ZELVO_COMBINER_CLASS(name, Term, Simd::VoidFn)
