#include "app/ApplicationContext.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Zelvo {

namespace {

std::atomic<ApplicationContext*>& registered() {
    static std::atomic<ApplicationContext*> context{nullptr};
    return context;
}

} // namespace

ApplicationContext* ApplicationContext::current() { return registered().load(std::memory_order_acquire); }

void ApplicationContext::setCurrent(ApplicationContext* context) {
    registered().store(context, std::memory_order_release);
}

bool ApplicationContext::nonInteractive() {
    const char* value = std::getenv("ZELVO_NONINTERACTIVE");
    return value && std::strcmp(value, "0") != 0;
}

} // namespace Zelvo
