#pragma once
// A one-byte spin lock for short slot bookkeeping (a channel's tile table, a
// plane's channel slots). Not recursive. A waiting thread first spins
// with the processor's pause hint and then yields its time slice, so a lock
// held by a descheduled thread does not burn a core.

#include <atomic>
#include <cstdint>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace Zelvo {

inline void cpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

class SpinLock {
public:
    constexpr SpinLock() noexcept = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock() noexcept {
        unsigned spins = 0;
        while (m_flag.exchange(1, std::memory_order_acquire) != 0) {
            // Wait on a plain load until the byte looks free, then try again.
            while (m_flag.load(std::memory_order_relaxed) != 0) {
                if (spins < kPauseSpins) {
                    cpuRelax();
                    ++spins;
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }

    bool try_lock() noexcept { return m_flag.exchange(1, std::memory_order_acquire) == 0; }

    void unlock() noexcept { m_flag.store(0, std::memory_order_release); }

private:
    static constexpr unsigned kPauseSpins = 64;
    std::atomic<std::uint8_t> m_flag{0};
};

// Scoped holder of one SpinLock; PairLock (base/PairLock.h) holds two objects' locks.
class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& lock) noexcept : m_lock(lock) { m_lock.lock(); }
    ~SpinLockGuard() { m_lock.unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& m_lock;
};

} // namespace Zelvo
