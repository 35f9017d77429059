// The display members: every canonical word into stored B G R (A) bytes.

#include "cmm/StaticConverters.h"

namespace Zelvo {
namespace DataStorage {

#define ZELVO_CMM_DEFINE_DISPLAY(In, Out) template class tDefCMMProcessing<In, Out>;
ZELVO_CMM_DISPLAY(ZELVO_CMM_DEFINE_DISPLAY)

namespace Detail {

namespace {

struct DisplayEntry {
    std::uint32_t in, out;
    SpecialisedMaker make;
};

#define ZELVO_CMM_DISPLAY_ENTRY(In, Out) DisplayEntry{In, Out, &makeSpecialised<In, Out>},
constexpr DisplayEntry kDisplay[] = {ZELVO_CMM_DISPLAY(ZELVO_CMM_DISPLAY_ENTRY)};

} // namespace

CMM::cProcessing::ptr_t createDisplayConverter(const CMM::cXForm::ptr_t& transform) {
    if (!transform)
        return {};
    for (const DisplayEntry& e : kDisplay)
        if (e.in == transform->inputFormat && e.out == transform->outputFormat)
            return CMM::cProcessing::ptr_t(e.make(transform));
    return {};
}

} // namespace Detail
} // namespace DataStorage
} // namespace Zelvo
