#include "app/NSZelvoApplication.h"

#include "app/JobsPoolHooks.h"

namespace Zelvo {

NSZelvoApplication* NSZelvoApplication::sharedApplication() {
    static NSZelvoApplication app;
    // The platform application exists before any pixel work starts: the
    // pool's worker threads take their hooks from here on.
    static const bool hooksRegistered = (JobsPool::registerWorkerThreadHooks(), true);
    (void)hooksRegistered;
    return &app;
}

void NSZelvoApplication::run() {
    m_catchMouseRelease = false;
    m_callback = nullptr;
    m_userData = nullptr;
}

void NSZelvoApplication::catchMouseRelease(Callback callback, void* context) {
    m_catchMouseRelease = true;
    m_callback = callback;
    m_userData = context;
}

bool NSZelvoApplication::sendEvent(EventType type) {
    if (!m_catchMouseRelease || type != EventType::LeftMouseUp) return false;
    m_catchMouseRelease = false;
    if (m_callback) m_callback(m_userData);
    return true;
}

} // namespace Zelvo
