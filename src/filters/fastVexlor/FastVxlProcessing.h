#pragma once
// The per-pixel operator of the prepress mode: a band-pass (sharp - wide)
// scaled by amount, blended over the base image the way hard light does, then
// bent by the two-sided tone curve. Inputs: 1 sharp, 2 wide, 3 base; all
// 32-bit float.

#include "filters/records/ModeRecords.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "processing/BaseDataProcessing.h"

namespace Zelvo {
namespace Document {
namespace Filters {

class FastVxl_FloatDataProcessing : public DataStorage::BaseDataProcessing {
public:
    explicit FastVxl_FloatDataProcessing(const FastVxlParams& params);

    int channelType(unsigned i) const override;
    void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size,
                  unsigned tile) override;

    float amount() const { return m_amount; }
    float shadows() const { return m_shadows; }
    float highlights() const { return m_highlights; }

private:
    float m_amount;
    float m_shadows;
    float m_highlights;
};

// The operator's rule on rows outside the apply engine, for a step that
// blends samples as they are made: the same results as process3, sample
// for sample. The curves are built once; out may be a.
class FastVxlBlendRows {
public:
    explicit FastVxlBlendRows(const FastVxlParams& params);
    // n pixels: a sharp, b wide, g base.
    void blend(float* out, const float* a, const float* b, const float* g, int n) const;

private:
    float m_amount;
    FastVxlHalfCurve m_low, m_high;
    bool m_bend;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
