#pragma once
// The three-input interpolation operator over the normal blend's
// interpolation rows (processing/NormalBlend.h): x to y by the weight
// m times the opacity. Its members are thin classes over one frame class.
//
// prepare3 settles tiles with a uniform weight (a copy of one input, one
// computed pixel) and otherwise records a Mode for the process3 that
// follows; process3 sets it back to MaskOpacity on every path.

#include "processing/BaseDataProcessing.h"
#include "processing/RowKernelBlocks.h"
#include "processing/NormalCompositeRows.h"
#include "processing/MixingOperator.h"

#include "base/ChannelTraits.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

namespace Ipol3 {

// What prepare3 leaves for process3.
enum class Mode : std::uint32_t {
    MaskOpacity = 0,
    Mask = 1,
    ConstWeight = 2,
};

} // namespace Ipol3

namespace Blend {

class Ipol3Frame : public MixingOperator<4> {
public:
    bool wantsPrepareAlways() const override;
    int prepare3(const void* u1, const void* u2, const void* u3) override;
    void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size,
                  unsigned tile) override;

    Ipol3::Mode mode() const { return m_mode; }

protected:
    Ipol3Frame(int d, int x, int y, int m);

private:
    int record(Ipol3::Mode mode, int answer) {
        m_mode = mode;
        return answer;
    }

    Ipol3::Mode m_mode = Ipol3::Mode::MaskOpacity;
};

template <int D, int X, int Y, int M>
class Ipol3Member : public Ipol3Frame {
public:
    static constexpr int kP = Simd::mixWorkingCode(X, Y, M);
    static constexpr int kL = Simd::mixInterpolationCode(X, Y);
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    using TM = Kit::TypeOf<M>;
    using TP = Kit::TypeOf<kP>;
    using Mode = Ipol3::Mode;

    Ipol3Member() : Ipol3Frame(D, X, Y, M) {}

    TP workingOpacity() const { return workingAs<TP>(); }
};

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
