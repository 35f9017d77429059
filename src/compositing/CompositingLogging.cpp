/*
 * Builds the logging category on first call, thread-safely, and returns that same object
 * afterwards.
 */
#include "compositing/CompositingLogging.h"

namespace Zelvo {
namespace Document {

const QLoggingCategory& lcCompositing() {
    static const QLoggingCategory category("lib.compositing");
    return category;
}

} // namespace Document
} // namespace Zelvo
