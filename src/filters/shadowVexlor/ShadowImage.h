#pragma once
// The tone-correction core's entry, `ShadowImage`, and its working state are
// declared with the rest of the core.

#include "filters/shadowVexlor/ShadowVexlor.h"
