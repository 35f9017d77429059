#include "cmm/StaticConverters.h"

namespace Zelvo {
namespace DataStorage {
namespace Detail {

using CMM::cColorFormat;

int canonicalIndex(std::uint32_t word) {
    const cColorFormat f(word);
    if (f.sampleType() > cColorFormat::UInt16 || f.extraChannels() > 1 ||
        (word & (cColorFormat::kReversedBit | cColorFormat::kExtraFirstBit | cColorFormat::kReservedBit |
                 cColorFormat::kFlavorBit)))
        return -1;
    int model;
    switch (f.colorModel()) {
    case cColorFormat::ModelGray: model = 0; break;
    case cColorFormat::ModelRGB: model = 1; break;
    case cColorFormat::ModelLab: model = 2; break;
    case cColorFormat::ModelCMYK: model = 3; break;
    default: return -1;
    }
    return model * 2 + int(f.extraChannels());
}

CMM::cProcessing::ptr_t createSpecialised(std::uint32_t in, std::uint32_t out, const CMM::cXForm::ptr_t& transform) {
    // The colour count written in a word is not read: a member is named by
    // its model's count.
    const int i = canonicalIndex(in), o = canonicalIndex(out);
    if (i < 0 || o < 0)
        return {};
    const std::uint32_t ti = cColorFormat(in).sampleType(), to = cColorFormat(out).sampleType();
    CMM::cProcessing* made = nullptr;
    if (ti == cColorFormat::UInt8 && to == cColorFormat::UInt8)
        made = createU8ToU8(i, o, transform);
    else if (ti == cColorFormat::UInt8 && to == cColorFormat::UInt16)
        made = createU8ToU16(i, o, transform);
    else if (ti == cColorFormat::UInt16 && to == cColorFormat::UInt8)
        made = createU16ToU8(i, o, transform);
    else if (ti == cColorFormat::UInt16 && to == cColorFormat::UInt16)
        made = createU16ToU16(i, o, transform);
    else if (ti == cColorFormat::Float && to == cColorFormat::Float)
        made = createF32ToF32(i, o, transform);
    return CMM::cProcessing::ptr_t(made);
}

} // namespace Detail
} // namespace DataStorage
} // namespace Zelvo
