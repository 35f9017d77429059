#pragma once
// Matrix-shaper stages from the tags of gray and RGB profiles: device to PCS
// XYZ, PCS XYZ to device, and device to device between two RGB profiles. A
// stage without an evaluation routine says that the profile lacks a tag the
// stage needs (or its colorants cannot be inverted); nothing is logged here.

#include "cmm/Profile.h"
#include "cmm/ShaperMatrix.h"

namespace Zelvo {
namespace CMM {

// From 'kTRC'.
cShaperMatrix buildGrayInputShaperMatrix(const cProfile& profile);
cShaperMatrix buildGrayOutputShaperMatrix(const cProfile& profile);
// 'GRAY' profiles go to the gray builders; others need the three TRCs and
// the three colorants.
cShaperMatrix buildInputShaperMatrix(const cProfile& profile);
cShaperMatrix buildOutputShaperMatrix(const cProfile& profile);
// Input device values through the input TRCs, C_out^-1 x C_in and the
// reversed output TRCs.
cShaperMatrix buildLinkShaperMatrix(const cProfile& input, const cProfile& output);

} // namespace CMM
} // namespace Zelvo
