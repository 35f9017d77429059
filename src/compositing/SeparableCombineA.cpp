// The combine functions of the separable modes of part A of their list
// (processing/modes/SeparableModes.h), on the separable frame
// (compositing/SeparableFrame.h).

#include "compositing/SeparableFrame.h"

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using namespace SeparableFrame;
using Zelvo::Detail::RectRegion;

#define ZELVO_SEPARABLE_DEFINITION(id, combine, op, subtractive, dual, ab) ZELVO_SEPARABLE_COMBINE(combine, id)
ZELVO_SEPARABLE_MODES_A(ZELVO_SEPARABLE_DEFINITION)
#undef ZELVO_SEPARABLE_DEFINITION

} // namespace Document
} // namespace Zelvo
