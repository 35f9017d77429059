#pragma once
// What the ICC fuzz target does with one input, shared with the test that
// replays the kept corpus: read the bytes as a profile, build the
// matrix-shapers it allows, and evaluate every table and stage once.

#include "cmm/Profile.h"
#include "cmm/ProfileShapers.h"

#include <cstddef>
#include <cstdint>

namespace ZelvoFuzz {

inline void exerciseIccProfile(const std::uint8_t* data, std::size_t size) {
    using namespace Zelvo::CMM;
    cProfile::ptr_t profile(new cProfile);
    if (!profile->LoadFromMemory(data, size))
        return;
    const std::uint16_t mid[16] = {0x8000, 0x4000, 0xC000, 0x1234, 0xFFFF, 0, 0x8000, 0x8000,
                                   0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    std::uint16_t out[16];
    const cShaperMatrix stages[] = {buildInputShaperMatrix(*profile), buildOutputShaperMatrix(*profile),
                                    buildLinkShaperMatrix(*profile, *profile)};
    for (const cShaperMatrix& s : stages)
        if (s.isValid())
            (s.*s.eval)(mid, out);
    const std::uint32_t tables[] = {kSigAToB0Tag, kSigAToB1Tag, kSigAToB2Tag, kSigBToA0Tag, kSigBToA1Tag,
                                    kSigBToA2Tag, kSigPreview0Tag, iccSignature("pre1"), iccSignature("pre2"),
                                    kSigGamutTag};
    for (std::uint32_t t : tables) {
        const cLUT* lut = profile->LutTag(t);
        if (lut && lut->isValid())
            (lut->*lut->eval)(mid, out);
    }
    sMatrix3 adaptation;
    profile->GetChromaticAdaptation(adaptation);
}

} // namespace ZelvoFuzz
