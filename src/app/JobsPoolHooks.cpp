#include "app/JobsPoolHooks.h"

#include "base/JobsPool.h"

namespace Zelvo {
namespace JobsPool {
// No per-thread platform resources are needed on this system.
void enterWorkerThread(std::uint64_t*) {}
void leaveWorkerThread(std::uint64_t*) {}

void registerWorkerThreadHooks() {
    ThreadHooks hooks;
    hooks.enter = &enterWorkerThread;
    hooks.leave = &leaveWorkerThread;
    setThreadHooks(hooks);
}
} // namespace JobsPool
} // namespace Zelvo
