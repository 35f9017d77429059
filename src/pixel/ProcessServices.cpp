#include "pixel/ProcessServices.h"

#include "pixel/JobsPool.h"

namespace Zelvo {
namespace Detail {

ProcessServices& ProcessServices::instance() {
    // One-time, thread-safe creation; destroyed at exit by the handler the
    // runtime registers when construction completes.
    static ProcessServices services;
    return services;
}

ProcessServices::ProcessServices() : m_kernel("lib.kernel"), m_dataStorage("lib.ds") {}

ProcessServices::~ProcessServices() {
    // The pool goes first: its workers may still use the store and log.
    JobsPool::Pool::shutdownProcessPool();
}

} // namespace Detail
} // namespace Zelvo
