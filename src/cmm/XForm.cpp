#include "cmm/XForm.h"

#include "cmm/Profile.h"

namespace Zelvo {
namespace CMM {

cXForm::cXForm() {
    registerCMMMetaTypes();
}

cXForm::~cXForm() = default;

void cXForm::pixelEval(const std::uint16_t*, std::uint16_t*) const {}

} // namespace CMM
} // namespace Zelvo
