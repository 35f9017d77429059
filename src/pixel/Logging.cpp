#include "pixel/Logging.h"

namespace Zelvo {

const QLoggingCategory& lcKernel() {
    static const QLoggingCategory category("lib.kernel");
    return category;
}

namespace DataStorage {
const QLoggingCategory& lcDataStorage() {
    static const QLoggingCategory category("lib.ds");
    return category;
}
} // namespace DataStorage

} // namespace Zelvo
