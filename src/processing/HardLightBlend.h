#pragma once
// The hard light blend: B = 2 * cb * cs where cs <= 1/2, else 1 - 2 * (1 -
// cb) * (1 - cs), decided by the layer (processing/ContrastForms.h): overlay
// with backdrop and layer exchanged. The combine functions run it on stored
// CMYK inks as they are.

#include "processing/ContrastForms.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncHardLight : Blend::ContrastForms<true> {};

ZELVO_COMBINER_MODE_ROWS(hard_light, hardLight, HardLight, internalFuncHardLight)

} // namespace DataStorage
} // namespace Zelvo
