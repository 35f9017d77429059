#include "RPC/RpcSemaphore.h"

#include <boost/interprocess/exceptions.hpp>

#include <fcntl.h>

#include <cerrno>
#include <ctime>

namespace Zelvo {
namespace RPC {

namespace bip = boost::interprocess;

MonotonicSemaphoreWait::MonotonicSemaphoreWait(const std::string& name) {
    m_semaphore = ::sem_open(name.c_str(), 0);
    if (m_semaphore == SEM_FAILED) throw bip::interprocess_exception(bip::error_info(errno));
}

MonotonicSemaphoreWait::~MonotonicSemaphoreWait() {
    if (m_semaphore != SEM_FAILED) ::sem_close(m_semaphore);
}

bool MonotonicSemaphoreWait::wait(int milliseconds) {
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long long nanoseconds = deadline.tv_nsec + (milliseconds > 0 ? milliseconds : 0) * 1000000LL;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    if (::sem_clockwait(m_semaphore, CLOCK_MONOTONIC, &deadline) == 0) return true;
    const int error = errno;
    if (error == ETIMEDOUT || error == EINTR) return false;
    throw bip::interprocess_exception(bip::error_info(error));
}

} // namespace RPC
} // namespace Zelvo
