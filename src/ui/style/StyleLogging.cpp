/*
 * Creates the category on the first call and shares it afterwards.
 */
#include "ui/style/StyleLogging.h"

namespace Zelvo {
namespace Style {

const QLoggingCategory& lcStyle() {
    static const QLoggingCategory category("lib.style");
    return category;
}

} // namespace Style
} // namespace Zelvo
