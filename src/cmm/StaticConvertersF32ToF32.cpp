// The specialised converters from float to float samples: the 64 pairs of canonical
// words, instantiated here and nowhere else.

#include "cmm/StaticConverters.h"

namespace Zelvo {
namespace DataStorage {

#define ZELVO_CMM_PAIR_TO 0u
#define ZELVO_CMM_DEFINE_PAIR(In, Out) template class tDefCMMProcessing<In, Out>;
ZELVO_CMM_PAIRS(ZELVO_CMM_DEFINE_PAIR, 0u)

namespace Detail {

namespace {

#define ZELVO_CMM_MAKER(In, Out) &makeSpecialised<In, Out>,
constexpr SpecialisedMaker kMakers[64] = {ZELVO_CMM_PAIRS(ZELVO_CMM_MAKER, 0u)};

} // namespace

CMM::cProcessing* createF32ToF32(int in, int out, const CMM::cXForm::ptr_t& transform) {
    return kMakers[in * 8 + out](transform);
}

} // namespace Detail
} // namespace DataStorage
} // namespace Zelvo
