#include "base/ProcessServices.h"

#include "base/JobsPool.h"

#include <atomic>

namespace Zelvo {
namespace Detail {

namespace {
std::atomic<bool> g_tearingDown{false};
} // namespace

bool ProcessServices::tearingDown() noexcept { return g_tearingDown.load(std::memory_order_acquire); }

ProcessServices& ProcessServices::instance() {
    // One-time, thread-safe creation; destroyed at exit by the handler the
    // runtime registers when construction completes.
    static ProcessServices services;
    return services;
}

ProcessServices::ProcessServices() : m_kernel("lib.kernel"), m_dataStorage("lib.ds") {}

ProcessServices::~ProcessServices() {
    g_tearingDown.store(true, std::memory_order_release);
    // The pool goes first: its workers may still use the services and log.
    JobsPool::Pool::shutdownProcessPool();
    std::vector<Service> services;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        services.swap(m_services);
    }
    for (auto it = services.rbegin(); it != services.rend(); ++it)
        it->destroy(it->object);
}

void* ProcessServices::findOrCreate(std::type_index type, void* (*create)(), void (*destroy)(void*)) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Service& s : m_services)
        if (s.type == type)
            return s.object;
    // Created under the lock: a service's constructor must not ask for
    // another service.
    void* object = create();
    m_services.push_back(Service{type, object, destroy});
    return object;
}

} // namespace Detail
} // namespace Zelvo
