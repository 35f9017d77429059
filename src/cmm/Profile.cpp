#include "cmm/Profile.h"

#include "cmm/XForm.h"

namespace Zelvo {
namespace CMM {

namespace {
bool registerOnce() {
    qRegisterMetaType<cProfile::ptr_t>("Zelvo::CMM::cProfile::ptr_t");
    qRegisterMetaType<cXForm::ptr_t>("Zelvo::CMM::cXForm::ptr_t");
    return true;
}
} // namespace

void registerCMMMetaTypes() {
    static const bool registered = registerOnce();
    (void)registered;
}

cProfile::cProfile() {
    registerCMMMetaTypes();
}

cProfile::~cProfile() = default;

} // namespace CMM
} // namespace Zelvo
