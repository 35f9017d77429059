/*
 * Builds the category on the first call and returns it thereafter.
 */
#include "view/opengl/GLLogging.h"

namespace Zelvo {
namespace GPU {

const QLoggingCategory& lcDataView() {
    static const QLoggingCategory category("lib.dv");
    return category;
}

} // namespace GPU
} // namespace Zelvo
