#include "base/Logging.h"

#include "base/ProcessServices.h"

namespace Zelvo {

// The categories live with the other process-wide objects of the pixel
// storage, so that they are created before and destroyed after the worker
// pool and the constant-tile store.

const QLoggingCategory& lcKernel() {
    return Detail::ProcessServices::instance().kernelCategory();
}

namespace DataStorage {
const QLoggingCategory& lcDataStorage() {
    return Detail::ProcessServices::instance().dataStorageCategory();
}
} // namespace DataStorage

} // namespace Zelvo
