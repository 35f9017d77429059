#pragma once
// What the operators of the blend families share: the codes of their
// arguments and channelType over them (CodedOperator, under the normal
// blend, the interpolation and the blend-mode frame alike), and for the
// mixing operators (the normal blend and the three-input interpolation) the
// caller's opacity with its working form in P (MixingOperator).

#include "processing/BaseDataProcessing.h"
#include "processing/NormalCompositeRows.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// N argument codes, the destination first.
template <unsigned N>
class CodedOperator : public BaseDataProcessing {
public:
    // The code of argument i; 0 past the last (the index is unsigned).
    int channelType(unsigned i) const override { return i < N ? m_codes[i] : 0; }

protected:
    template <class... Codes>
    explicit CodedOperator(Codes... codes) : BaseDataProcessing(1.0f), m_codes{codes...} {
        static_assert(sizeof...(Codes) == N, "one code per argument");
    }

    int m_codes[N];
};

// The opacity as given (opacity()) and its working form in the type P of
// the code p: within 0..1 (NaN 0), trunc(o * F + 0.5) in 8 or 16 bits, or
// itself in float.
template <unsigned N>
class MixingOperator : public CodedOperator<N> {
public:
    void setOpacity(float opacity) override {
        this->m_opacity = opacity;
        m_working = workingOpacity(m_p, opacity);
    }

protected:
    template <class... Codes>
    explicit MixingOperator(int p, Codes... codes)
        : CodedOperator<N>(codes...), m_p(p), m_working(workingOpacity(p, 1.0f)) {}

    const Sample& working() const { return m_working; }
    // The working opacity as a value of TP.
    template <class TP>
    TP workingAs() const {
        if constexpr (Kit::ChannelTraits<TP>::kIsFloat)
            return m_working.f;
        else
            return static_cast<TP>(m_working.i);
    }

    int m_p;
    Sample m_working;
};

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
