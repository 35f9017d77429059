#pragma once
// Hooks every worker thread of the pixel worker pool calls around its job
// loop. The slot lives on the worker's stack from enter to leave.

#include <cstdint>

namespace Zelvo {
namespace JobsPool {
void enterWorkerThread(std::uint64_t* slot);
void leaveWorkerThread(std::uint64_t* slot);

// Hands the two hooks to the pool; the process entry calls it once, when the
// platform application object is created.
void registerWorkerThreadHooks();
} // namespace JobsPool
} // namespace Zelvo
