#include "cmm/ColorFormat.h"

#include "cmm/Profile.h"

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

// The digit of an 'nCLR' or 'MCHn' signature (2 to 15), or 0.
u32 colourCountOf(u32 signature) {
    const u32 first = signature >> 24;
    const u32 last = signature & 0xFFu;
    auto hexDigit = [](u32 c) -> u32 {
        if (c >= '2' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    };
    if ((signature & 0x00FFFFFFu) == (iccSignature("xCLR") & 0x00FFFFFFu))
        return hexDigit(first);
    if ((signature & 0xFFFFFF00u) == (iccSignature("MCHx") & 0xFFFFFF00u))
        return hexDigit(last);
    return 0;
}

struct EndPoints {
    u32 signature;
    u32 channels;
    u16 white[4];
    u16 black[4];
};

const EndPoints kEndPoints[] = {
    {kSigGrayData, 1, {65535}, {0}},
    {kSigRgbData, 3, {65535, 65535, 65535}, {0, 0, 0}},
    {kSigLabData, 3, {65280, 32768, 32768}, {0, 32768, 32768}},
    {kSigCmykData, 4, {0, 0, 0, 0}, {65535, 65535, 65535, 65535}},
    {iccSignature("CMY "), 3, {0, 0, 0}, {65535, 65535, 65535}},
};

} // namespace

u32 colorModelOfSpace(u32 signature) {
    struct Row {
        u32 signature;
        u32 model;
    };
    static const Row rows[] = {
        {kSigXYZData, cColorFormat::ModelXYZ},   {kSigLabData, cColorFormat::ModelLab},
        {kSigGrayData, cColorFormat::ModelGray}, {kSigRgbData, cColorFormat::ModelRGB},
        {iccSignature("CMY "), cColorFormat::ModelCMY}, {kSigCmykData, cColorFormat::ModelCMYK},
        {iccSignature("YCbr"), cColorFormat::ModelYCbr}, {iccSignature("Luv "), cColorFormat::ModelLuv},
        {iccSignature("LuvK"), cColorFormat::ModelLuvK}, {iccSignature("HSV "), cColorFormat::ModelHSV},
        {iccSignature("HLS "), cColorFormat::ModelHLS},  {iccSignature("Yxy "), cColorFormat::ModelYxy},
    };
    for (const Row& row : rows)
        if (row.signature == signature)
            return row.model;
    // Six to fifteen colours; two to five have no model of their own.
    const u32 colours = colourCountOf(signature);
    return colours >= 6 ? cColorFormat::ModelMCH6 + (colours - 6) : cColorFormat::ModelNone;
}

u32 channelsOfSpace(u32 signature) {
    if (signature == kSigGrayData)
        return 1;
    if (signature == kSigCmykData || signature == iccSignature("LuvK"))
        return 4;
    // '3CLR' has three like every other space; 'MCH2' to 'MCH4' are not spaces.
    const u32 colours = colourCountOf(signature);
    const bool multi = (signature >> 24) == 'M' ? colours >= 5 : colours != 0;
    return multi ? colours : 3;
}

u32 endPointsOfSpace(u32 signature, const u16** white, const u16** black) {
    for (const EndPoints& e : kEndPoints) {
        if (e.signature != signature)
            continue;
        if (white)
            *white = e.white;
        if (black)
            *black = e.black;
        return e.channels;
    }
    return 0;
}

} // namespace CMM
} // namespace Zelvo
