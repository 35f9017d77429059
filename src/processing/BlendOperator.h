#pragma once
// The operator class of the normal blend (and of the operator tests' model
// mode; the blend modes have their own, processing/CombinerFrame.h):
// BlendFrame<BlendMode> keeps the caller's opacity and its working form in
// P, answers channelType and wantsPrepareAlways, settles tiles with uniform
// inputs in prepare4 and records a mode (Record) for the process4 that
// follows, which runs the compositing rows (processing/NormalCompositeRows.h) and
// sets the mode back to Opacity on every path.
//
// Inputs in engine order: backdrop colour x1, backdrop alpha a1 (of x1's
// type), layer colour x2, layer alpha a2; P and L as the mixing operators
// define them (Simd::mixWorkingCode, Simd::mixInterpolationCode).
//
// Records:
//   Opacity      compositing, a = a2 * opacity (within 0..1), per element
//   ConstAlpha   compositing, one a from the uniform a2 in A2's precision:
//                mul(trunc(o * F + 0.5), a2) on A2's scale, or a2 * o
//   Full         compositing, a = a2
// and, for a mode whose result over an opaque backdrop is x1 to x2 by the
// layer weight (BlendMode::kOpaqueIsInterpolation, the normal blend):
//   Mask         a1 uniformly full: x1 to x2 by a2 in L
//   ConstWeight  a1 uniformly full, a2 uniform: one weight mul_P(op, a2) in
//                P, taken into L
//   MaskOpacity  a1 uniformly full: x1 to x2 by mul_P(a2, op) in P
//
// The members of a mode (one per combination of the codes) are thin classes
// over the frame: the frame is compiled once per mode.

#include "processing/BaseDataProcessing.h"
#include "processing/RowKernelBlocks.h"
#include "processing/NormalCompositeRows.h"
#include "processing/MixingOperator.h"
#include "processing/NormalBlend.h"

#include "base/ChannelTraits.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// What prepare4 leaves for process4 (values as stored).
enum class Record : std::uint32_t {
    Opacity = 0,
    ConstAlpha = 1,
    Full = 2,
    Mask = 3,
    ConstWeight = 4,
    MaskOpacity = 5,
};

// The answers of prepareN the blend families give.
enum Answer : int {
    kProcess = 0,
    kFillOnePixel = -1,
    kFirstInput = 1,
    kSecondInput = 2,
    kThirdInput = 3,
};

template <class BlendMode>
class BlendFrame : public MixingOperator<5> {
public:
    bool wantsPrepareAlways() const override;
    int prepare4(const void* u1, const void* u2, const void* u3, const void* u4) override;
    void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const int* size,
                  unsigned tile) override;

    // The mode recorded for the next process4.
    Record mode() const { return m_mode; }
    // Over a backdrop alpha at full scale and a layer alpha that is not
    // uniform, a mode that interpolates there takes the colours from x1 to
    // x2 by the layer alpha (Mask, at full opacity) or by the layer alpha
    // times the working opacity (MaskOpacity, weight that opacity); false
    // where it does something else (zero opacity, or no interpolation).
    bool opaqueInterpolation(IpolFamily& family, Sample& weight) const {
        if (!BlendMode::kOpaqueIsInterpolation || opacityZero())
            return false;
        family = opacityFull() ? IpolFamily::Mask : IpolFamily::MaskOpacity;
        weight = opacityFull() ? Sample{} : working();
        return true;
    }

protected:
    BlendFrame(int d, int x1, int a1, int x2, int a2);

private:
    bool opacityZero() const { return isZero(m_working); }
    bool opacityFull() const { return atFullScale(m_working); }
    int record(Record mode, int answer) {
        m_mode = mode;
        return answer;
    }
    // The one layer weight of ConstAlpha: in A2's own precision, not P's.
    float constAlpha(const Sample& a2) const;

    Record m_mode = Record::Opacity;
};


// One member of a mode: the frame with the member's codes and its types.
template <class BlendMode, int D, int X1, int A1, int X2, int A2>
class BlendMember : public BlendFrame<BlendMode> {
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
    using Mode = Record;

    BlendMember() : BlendFrame<BlendMode>(D, X1, A1, X2, A2) {}

    // The working opacity in P.
    TP workingOpacity() const { return this->template workingAs<TP>(); }
};

// The members of the creator table of a mode, by d, x1, x2, a2 (a1 is x1's
// code).
template <template <int, int, int, int, int> class Member>
struct BlendMaker {
    template <int D, int X1, int X2, int A2>
    struct Make {
        static BaseDataProcessing::ptr_t create() { return BaseDataProcessing::ptr_t(new Member<D, X1, X1, X2, A2>); }
    };
};

// The factory of a mode: backdrop colour and alpha of two different valid
// codes end the process ("Assert x1 channelType same as a1 channelType\n");
// any code outside -1..-3 logs "( d, x1, x2 ) unsupported parameters type\n"
// under "lib.ds" and gives null. The test is defined beside the normal
// blend's factory (processing/BlendNormalProcessing.cpp); the blend modes'
// factories use it too.
bool blendCodesAgree(int x1, int a1, int d, int x2);
template <template <int, int, int, int, int> class Member>
BaseDataProcessing::ptr_t createBlend(int d, int x1, int a1, int x2, int a2) {
    if (!blendCodesAgree(x1, a1, d, x2))
        return {};
    using Table = Kit::CreatorTable<4, BlendMaker<Member>::template Make, BaseDataProcessing::ptr_t>;
    return Table::create({d, x1, x2, a2}, Kit::PrintedCodes<3>{{0, 1, 2}});
}

} // namespace Blend

// The public names of a blend mode, one line each: the member class
// DataProcessing_<name><D, X1, A1, X2, A2> over the frame, and the factory
// createDataProcessing_<name> (defined where the mode registers,
// ZELVO_BLEND_FACTORY).
#define ZELVO_BLEND_MODE(name, BlendMode)                                                                              \
    template <int D, int X1, int A1, int X2, int A2>                                                                   \
    class DataProcessing_##name final : public Blend::BlendMember<BlendMode, D, X1, A1, X2, A2> {};                     \
    BaseDataProcessing::ptr_t createDataProcessing_##name(int d, int x1, int a1, int x2, int a2);
#define ZELVO_BLEND_FACTORY(name)                                                                                      \
    BaseDataProcessing::ptr_t createDataProcessing_##name(int d, int x1, int a1, int x2, int a2) {                     \
        return Blend::createBlend<DataProcessing_##name>(d, x1, a1, x2, a2);                                           \
    }


} // namespace DataStorage
} // namespace Zelvo
