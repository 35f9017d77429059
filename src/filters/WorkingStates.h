#pragma once
// The working states of the prepress and tone-correction cores: what a core
// keeps about one source image between runs (the Lab copy of a CMYK source,
// statistics, the brightness table and local mean). The caller owns a state,
// resets it whenever its source changes, and lets it serve one run at a time.
// Each state is declared beside its core.

#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/shadowVexlor/ShadowVexlor.h"
