#pragma once
// What the library zelvo_cmm (src/cmm) holds: colour management: the numeric
// core, ICC profiles and built-ins, transforms and their managers, the row
// converters between pixel formats behind createCMMProcessing, colour values
// (ColorExchange).
//
// The bridge between pixel storage and colour management: colour-format words
// of pixel formats and back, default profiles of the colour models, and the
// converter between two pixel formats in two profiles.
//
// Converters come from a cConverterProvider. The engine's own (profiles from
// the profile manager, transforms from the transform manager, converters from
// createProcessing) is installed from the start; another may replace it, and
// with none the built-in profiles exist by name (so missing profiles are still
// resolved and compared) but no converter is built.
//
// Errors in colour management: nothing throws out of the layer. Outside
// input (profile bytes, colour-format words, formats it cannot convert)
// answers false, 0 or a null object with one line in the "lib.cmm" category;
// an allocation a table cannot get leaves the table empty, which its user
// answers as a failure. A broken contract inside the engine (a transform
// asked for without a profile or with an intent above 3, a parametric curve
// type outside 1..5 and -5..-1, a flag combination or a restoration the
// engine does not build) ends the process through qFatal.

#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "base/ColorModel.h"
#include "base/PixelFormat.h"

#include <QString>

#include <cstdint>

namespace Zelvo {
namespace CMM {

// The built-in profiles "*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65" and
// "*Gray22": one process-wide object per name (the profile manager hands out
// the same ones), carrying its name; null for any other name, and for "*CMYK"
// while the resources cannot be read.
cProfile::ptr_t builtinProfile(const QString& name);

// What the colour engine supplies to the bridge.
class cConverterProvider {
public:
    virtual ~cConverterProvider();

    // The profile of a name; the built-in profile of the name by default.
    virtual cProfile::ptr_t profileByName(const QString& name);

    // The converter for the transform between (srcProfile, srcFormat) and
    // (dstProfile, dstFormat) with the given intent, proofing intent and flags
    // (-1 selects the engine's default for each); null when no usable
    // transform can be had. The profiles are never null here.
    virtual cProcessing::ptr_t createConverter(const cProfile::ptr_t& srcProfile, std::uint32_t srcFormat,
                                               const cProfile::ptr_t& dstProfile, std::uint32_t dstFormat,
                                               int intent, int proofIntent, int flags) = 0;
};

// The engine's provider, the one installed at start.
cConverterProvider* engineConverterProvider();

// Installs the provider that the bridge asks from now on (null: none) and
// returns the previous one. The provider is not owned and must outlive its
// installation, including calls still running when it is replaced.
cConverterProvider* setConverterProvider(cConverterProvider* provider);
cConverterProvider* converterProvider();

} // namespace CMM

namespace DataStorage {

// Colour models of the bridge, as colour values number them: the base
// layer's colour models.
enum CMMColorModel : int {
    CMMModelNone = kColorModelNone,
    CMMModelGray = kColorModelGray,
    CMMModelRGB = kColorModelRGB,
    CMMModelCMYK = kColorModelCMYK,
    CMMModelLab = kColorModelLab,
    CMMModelIndexed = kColorModelIndexed,
};

// The model whose colour set equals the format's colour channels (ids 1 to 12)
// exactly; CMMModelNone for any other set.
int colorModelOfFormat(const PixelFormat& format);

// The model of an ICC colour-space signature: 'GRAY' Gray, 'RGB ' RGB, 'CMYK'
// CMYK, 'Lab ' Lab; CMMModelNone for any other.
int colorModelFromSignature(std::uint32_t signature);

// "*Gray22", "*sRGB", "*CMYK", "*Lab", "*sRGB" for the models 1 to 5; empty otherwise.
QString defaultProfileName(int model);

// The colour-format word of a format, 0 when it has none.
std::uint32_t toColorFormat(const PixelFormat& format);

// The interleaved layout of a colour-format word; empty when it has none.
PixelFormat toPixelFormat(std::uint32_t colorFormat);

// The converter from srcFormat in srcProfile to dstFormat in dstProfile, or
// null when no conversion is needed or possible. A null profile of a side with
// a colour model is replaced by that model's default profile, in the caller's
// handle. -1 for intent, proofing intent and flags selects the defaults.
CMM::cProcessing::ptr_t createCMMProcessing(const PixelFormat& srcFormat, CMM::cProfile::ptr_t& srcProfile,
                                            const PixelFormat& dstFormat, CMM::cProfile::ptr_t& dstProfile,
                                            int intent, int proofIntent, int flags);

// The converter of a transform: a specialised one (cmm/StaticConverters.h)
// for a known pair of plain words, the default one (cmm/RowConverters.h)
// otherwise. Null, with a message, for a transform without evaluation entry
// ("XForm not valid") or with bit 12 or 13 in a word ("Pixel format not
// supported"), and for words whose sample type has no routine.
CMM::cProcessing::ptr_t createProcessing(const CMM::cXForm::ptr_t& transform);

} // namespace DataStorage
} // namespace Zelvo
