#pragma once
// The process-wide objects of the pixel layers, created on first use and torn
// down together at process exit in one fixed order:
//   created:   logging categories, then each registered service on its first
//              use (the constant-tile store, ...), the worker pool on demand
//   destroyed: worker pool (stopped and joined), the services in reverse order
//              of creation, logging categories
// so no worker can run a job against a destroyed service, and nothing logs
// into a destroyed category, whatever order other static objects come and go in.

#include <QLoggingCategory>

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace Zelvo {
namespace Detail {

class ProcessServices {
public:
    static ProcessServices& instance();

    const QLoggingCategory& kernelCategory() const { return m_kernel; }
    const QLoggingCategory& dataStorageCategory() const { return m_dataStorage; }

    // The one object of type T, default-constructed on first use and
    // destroyed at exit after the worker pool. Callers keep the reference (a
    // function-local static), so the lookup runs once per call site.
    template <class T>
    T& service() {
        return *static_cast<T*>(findOrCreate(
            typeid(T), [] { return static_cast<void*>(new T); }, [](void* p) { delete static_cast<T*>(p); }));
    }

    // Set once the exit teardown has begun: what runs from then on (a
    // service's destructor) must not start thread-local state of its own,
    // whose end the runtime would no longer run.
    static bool tearingDown() noexcept;

    ProcessServices(const ProcessServices&) = delete;
    ProcessServices& operator=(const ProcessServices&) = delete;

private:
    ProcessServices();
    ~ProcessServices();

    void* findOrCreate(std::type_index type, void* (*create)(), void (*destroy)(void*));

    struct Service {
        std::type_index type;
        void* object;
        void (*destroy)(void*);
    };

    // Declaration order is construction order; destruction runs backwards,
    // after the destructor body has shut the worker pool down and destroyed
    // the services.
    QLoggingCategory m_kernel;
    QLoggingCategory m_dataStorage;
    std::mutex m_mutex;
    std::vector<Service> m_services;
};

} // namespace Detail
} // namespace Zelvo
