#pragma once
// The hard light blend: B = 2 * cb * cs where cs <= 1/2, else 1 - 2 * (1 -
// cb) * (1 - cs), decided by the layer (processing/ContrastForms.h): overlay
// with backdrop and layer exchanged. The combine functions run it on stored
// CMYK inks as they are.

#include "processing/ContrastForms.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncHardLight : Blend::ContrastForms<true> {};

// Its row entries answer 0, or at once the height when it is 0 or less.
ZELVO_COMBINER_MODE_ENTRIES(hard_light, internalFuncHardLight, int, std::uint8_t, HardLightFn, hardLightRows,
                            hardLightRowsImpl, hardLightRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
