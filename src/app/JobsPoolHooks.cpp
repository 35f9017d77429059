#include "app/JobsPoolHooks.h"

namespace Zelvo {
namespace JobsPool {
// No per-thread platform resources are needed on this system.
void enterWorkerThread(std::uint64_t*) {}
void leaveWorkerThread(std::uint64_t*) {}
} // namespace JobsPool
} // namespace Zelvo
