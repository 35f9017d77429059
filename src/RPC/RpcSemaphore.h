#pragma once
// Timed waits on a named semaphore of the channel, measured on the monotonic
// clock. Boost's semaphores wait until a time of the wall clock, which a
// clock change (a jump of hours, a time server's step) stretches or cuts; this
// handle opens the same system semaphore a second time for the waits alone
// (posts still go through whichever handle the caller holds).

#include <semaphore.h>

#include <string>

namespace Zelvo {
namespace RPC {

class MonotonicSemaphoreWait {
public:
    // Opens the existing semaphore `name` ("/..."); a missing one raises
    // boost's interprocess_exception, as opening it through boost does.
    explicit MonotonicSemaphoreWait(const std::string& name);
    ~MonotonicSemaphoreWait();
    MonotonicSemaphoreWait(const MonotonicSemaphoreWait&) = delete;
    MonotonicSemaphoreWait& operator=(const MonotonicSemaphoreWait&) = delete;

    // Takes the semaphore, waiting at most `milliseconds` of the monotonic
    // clock; false on the time-out and when a signal cut the wait. Other
    // failures raise boost's interprocess_exception.
    bool wait(int milliseconds);

private:
    sem_t* m_semaphore = SEM_FAILED;
};

} // namespace RPC
} // namespace Zelvo
