#pragma once
// Intrusive, atomic reference counting for shared objects (channels, planes,
// palettes, operators, profiles, transforms, document objects).

#include <atomic>
#include <cstdint>
#include <utility>

namespace Zelvo {

// Locking strategy of the counted base: the count is an atomic word.
struct MultiThreadedLocks {
    using Counter = std::atomic<std::uint32_t>;
};

template <class LockingStrategy>
class RefCounted {
public:
    virtual ~RefCounted() = default;

    void addRef() const noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; the holder of the last one destroys the object
    // through its virtual destructor.
    void release() const noexcept {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    std::uint32_t refCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }

protected:
    RefCounted() noexcept : m_refCount(0) {}
    // A copy is a new object with no holders yet; assignment leaves the count alone.
    RefCounted(const RefCounted&) noexcept : m_refCount(0) {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }

private:
    mutable typename LockingStrategy::Counter m_refCount;
};

using SharedObject = RefCounted<MultiThreadedLocks>;

// Counted pointer: copying adds a reference, destroying or resetting drops one.
template <class T>
class CountedPtr {
public:
    using element_type = T;

    CountedPtr() noexcept = default;
    CountedPtr(std::nullptr_t) noexcept {}
    CountedPtr(T* p) noexcept : m_p(p) { if (m_p) m_p->addRef(); }
    CountedPtr(const CountedPtr& o) noexcept : m_p(o.m_p) { if (m_p) m_p->addRef(); }
    CountedPtr(CountedPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    CountedPtr(const CountedPtr<U>& o) noexcept : m_p(o.get()) { if (m_p) m_p->addRef(); }
    ~CountedPtr() { if (m_p) m_p->release(); }

    CountedPtr& operator=(const CountedPtr& o) noexcept { CountedPtr(o).swap(*this); return *this; }
    CountedPtr& operator=(CountedPtr&& o) noexcept { CountedPtr(std::move(o)).swap(*this); return *this; }
    CountedPtr& operator=(T* p) noexcept { CountedPtr(p).swap(*this); return *this; }
    CountedPtr& operator=(std::nullptr_t) noexcept { reset(); return *this; }

    void reset() noexcept { CountedPtr().swap(*this); }
    void reset(T* p) noexcept { CountedPtr(p).swap(*this); }
    void swap(CountedPtr& o) noexcept { std::swap(m_p, o.m_p); }

    // Hands the reference over to the caller: the pointer is null afterwards
    // and the count unchanged.
    T* detach() noexcept {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    // Takes over a reference the caller holds (as detach() gave it), without
    // adding one.
    static CountedPtr adopt(T* p) noexcept {
        CountedPtr c;
        c.m_p = p;
        return c;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    template <class U> bool operator==(const CountedPtr<U>& o) const noexcept { return m_p == o.get(); }
    template <class U> bool operator!=(const CountedPtr<U>& o) const noexcept { return m_p != o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }
    bool operator!=(std::nullptr_t) const noexcept { return m_p != nullptr; }
    bool operator==(const T* p) const noexcept { return m_p == p; }
    bool operator!=(const T* p) const noexcept { return m_p != p; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
CountedPtr<T> makeCounted(Args&&... args) {
    return CountedPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace Zelvo
