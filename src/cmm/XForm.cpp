#include "cmm/XForm.h"

#include "cmm/Profile.h"

namespace Zelvo {
namespace CMM {

cXForm::cXForm() {
    registerCMMMetaTypes();
}

cXForm::~cXForm() = default;

} // namespace CMM
} // namespace Zelvo
