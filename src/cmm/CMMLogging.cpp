#include "cmm/CMMLogging.h"

namespace Zelvo {
namespace CMM {

const QLoggingCategory& lcCMM() {
    static const QLoggingCategory category("lib.cmm");
    return category;
}

} // namespace CMM
} // namespace Zelvo
