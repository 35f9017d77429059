#pragma once
// Holder of the spin locks of two objects (one lock when both are the same
// object). The two locks are always taken in address order and released in
// reverse, so that a.op(b) on one thread and b.op(a) on another cannot each
// hold one lock and wait for the other.

#include "base/SpinLock.h"

#include <functional>

namespace Zelvo {

class PairLock {
public:
    PairLock(SpinLock& a, SpinLock& b) noexcept
        : m_first(std::less<SpinLock*>()(&b, &a) ? b : a),
          m_second(&a == &b ? nullptr : (&m_first == &a ? &b : &a)) {
        m_first.lock();
        if (m_second)
            m_second->lock();
    }
    ~PairLock() {
        if (m_second)
            m_second->unlock();
        m_first.unlock();
    }
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

private:
    SpinLock& m_first;
    SpinLock* m_second;
};

} // namespace Zelvo
