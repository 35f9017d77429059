#pragma once
// A colour transform between an input and an output colour-format word in the
// colour spaces of two profiles. The colour engine builds and evaluates it;
// pixel storage reads the two words to lay out the buffers it converts.

#include "pixel/base/RefCounted.h"

#include <QMetaType>

#include <cstdint>

namespace Zelvo {
namespace CMM {

// Rendering intents (ICC numbering).
enum Intent : std::uint32_t {
    Perceptual = 0,
    RelativeColorimetric = 1,
    Saturation = 2,
    AbsoluteColorimetric = 3,
};

class cXForm : public SharedObject {
public:
    using ptr_t = CountedPtr<cXForm>;

    // Creation flags.
    enum Flags : std::uint32_t {
        GamutCheck = 0x1,
        SoftProofing = 0x2,
        BlackPointCompensation = 0x4,
        PreserveBlack = 0x8,
        InputMatrixShaper = 0x10,
        OutputMatrixShaper = 0x20,
        NoPrecalc = 0x40,
        HighResPrecalc = 0x80,
        LowResPrecalc = 0x100,
        NoWhiteFix = 0x200,
        NoPrelinearization = 0x400,
    };

    // The empty transform: flags and formats 0, intents and colour spaces unset.
    cXForm();
    ~cXForm() override;

    // Maps one input working pixel (16 values) to one output working pixel.
    // The empty transform writes nothing.
    virtual void pixelEval(const std::uint16_t in[16], std::uint16_t out[16]) const;

    std::uint32_t flags = 0;
    // Colour-format words of the two sides.
    std::uint32_t inputFormat = 0;
    std::uint32_t outputFormat = 0;
    std::uint32_t intent = 0xFFFFFFFFu;
    std::uint32_t proofIntent = 0xFFFFFFFFu;
    // ICC colour-space signatures of the two sides.
    std::uint32_t inputSpace = 0xFFFFFFFFu;
    std::uint32_t outputSpace = 0xFFFFFFFFu;
};

} // namespace CMM
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::CMM::cXForm::ptr_t)
