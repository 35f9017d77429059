#include "base/JobsPool.h"

#include "base/ProcessServices.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>

namespace Zelvo {

namespace DataStorage {

std::uint32_t processingWorkerCount() {
    static const std::uint32_t count = [] {
        const unsigned hardware = std::thread::hardware_concurrency();
        return std::uint32_t(std::max(1u, std::min(hardware, 16u)));
    }();
    return count;
}

namespace {
// Fix the worker count during start-up, before main runs.
const std::uint32_t s_workerCountAtStartUp = processingWorkerCount();

std::atomic<std::uint32_t> g_threadCap{0};
} // namespace

void setParallelThreadCap(std::uint32_t threads) {
    g_threadCap.store(threads, std::memory_order_relaxed);
}

std::uint32_t parallelThreadCap() {
    return g_threadCap.load(std::memory_order_relaxed);
}

ChunkPlan planChunks(std::uint32_t n, std::uint32_t minChunk, std::uint32_t maxThreads, std::uint32_t workerCount) {
    const std::uint32_t workers = std::max<std::uint32_t>(workerCount, 1);
    const std::uint64_t threads = (maxThreads != 0 && maxThreads <= workers) ? maxThreads : workers;
    const std::uint64_t chunkMin = std::max<std::uint32_t>(minChunk, 1);
    if (chunkMin >= n)
        return {n, 1};
    const std::uint64_t candidates = chunkMin >= 2 ? n / chunkMin : n;
    const std::uint64_t t = std::min(threads, candidates);
    const std::uint64_t size = std::max<std::uint64_t>((n + t - 1) / t, 1);
    const std::uint64_t count = (n + size - 1) / size;
    return {std::uint32_t(size), std::uint32_t(count)};
}

} // namespace DataStorage

namespace JobsPool {

namespace {

std::atomic<int> g_failThreadStartAt{-1};

// The holder of the process-wide pool. Constant-initialised and trivially
// destructible, so it stays usable however late somebody asks for the pool.
struct ProcessPoolHolder {
    // Guards creating and retiring the pool: creation allocates and starts
    // threads, which no spin lock may wait behind.
    std::mutex lock;
    std::atomic<Pool*> pool{nullptr};
    std::atomic<std::uint32_t> users{0};  // parallel loops using the pool right now
    std::atomic<bool> down{false};
};
ProcessPoolHolder g_holder;

// A child forked while the pool has threads has none of them: the pool's
// lock and conditions still count the parent's waiters, and its first loop
// would wait for them for ever. The child leaves that pool to the parent
// (its memory stays, nothing of it runs) and makes a pool of its own at its
// first loop; the holder's lock may have been held by a thread that is not
// in the child either.
void leaveTheParentsPool() {
    new (&g_holder.lock) std::mutex;
    g_holder.pool.store(nullptr, std::memory_order_relaxed);
    g_holder.users.store(0, std::memory_order_relaxed);
}

void nameThisThread(const char* name) {
#if defined(__APPLE__)
    pthread_setname_np(name);
#elif defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

// One use of the process-wide pool by a parallel loop. No pool (null) after
// shut-down: the loop then runs on its calling thread.
class ProcessPoolUse {
public:
    ProcessPoolUse() {
        g_holder.users.fetch_add(1, std::memory_order_seq_cst);
        try {
            m_pool = acquire();
        } catch (...) {
            g_holder.users.fetch_sub(1, std::memory_order_seq_cst);
            throw;
        }
    }
    ~ProcessPoolUse() { g_holder.users.fetch_sub(1, std::memory_order_seq_cst); }
    ProcessPoolUse(const ProcessPoolUse&) = delete;
    ProcessPoolUse& operator=(const ProcessPoolUse&) = delete;

    Pool* pool() const { return m_pool; }

private:
    static Pool* acquire() {
        if (g_holder.down.load(std::memory_order_seq_cst))
            return nullptr;
        Pool* p = g_holder.pool.load(std::memory_order_acquire);
        if (p)
            return p;
        // The owner of the process-wide objects must exist before the pool,
        // so that its exit handler tears the pool down before the store.
        Detail::ProcessServices::instance();
        std::lock_guard<std::mutex> guard(g_holder.lock);
        p = g_holder.pool.load(std::memory_order_acquire);
        if (!p && !g_holder.down.load(std::memory_order_seq_cst)) {
            static const bool forkHandled = ::pthread_atfork(nullptr, nullptr, &leaveTheParentsPool) == 0;
            (void)forkHandled;
            p = new Pool(0);
            g_holder.pool.store(p, std::memory_order_release);
        }
        return p;
    }

    Pool* m_pool = nullptr;
};

} // namespace

namespace {
std::atomic<void (*)(std::uint64_t*)> g_enterHook{nullptr};
std::atomic<void (*)(std::uint64_t*)> g_leaveHook{nullptr};
} // namespace

void setThreadHooks(const ThreadHooks& hooks) {
    g_enterHook.store(hooks.enter, std::memory_order_release);
    g_leaveHook.store(hooks.leave, std::memory_order_release);
}

namespace Testing {
void failThreadStartAt(int index) { g_failThreadStartAt.store(index); }
} // namespace Testing

Pool::Pool(int maxThreads)
    : m_slots(new Slot[kSlots]), m_groups(new Group[kGroups]) {
    const int workers = int(DataStorage::processingWorkerCount());
    m_threadCount = (maxThreads < 1 || maxThreads > workers) ? workers : maxThreads;
    m_threads.reserve(std::size_t(m_threadCount));
    try {
        for (int i = 0; i < m_threadCount; ++i) {
            if (i == g_failThreadStartAt.load())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                        "thread creation refused");
            m_threads.emplace_back([this, i] { workerMain(i); });
        }
    } catch (...) {
        stopAndJoin();
        throw;
    }
}

Pool::~Pool() {
    stopAndJoin();
}

void Pool::stopAndJoin() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
        // Queued jobs that no thread took are dropped; their loops learn that
        // they did not complete.
        for (std::int32_t k = 0; k < m_queued; ++k) {
            Group& g = m_groups[m_slots[(m_head + std::uint32_t(k)) % kSlots].group];
            --g.pending;
            g.incomplete = true;
        }
        m_head = (m_head + std::uint32_t(m_queued)) % kSlots;
        m_queued = 0;
    }
    m_jobQueued.notify_all();
    m_jobDone.notify_all();
    const auto self = std::this_thread::get_id();
    for (std::thread& t : m_threads) {
        if (!t.joinable())
            continue;
        if (t.get_id() == self)
            t.detach();  // the process is ending from inside a job
        else
            t.join();
    }
    m_threads.clear();
}

std::uint32_t Pool::submit(RangeJob fn, std::uint64_t begin, std::uint64_t end, std::uint64_t step) {
    if (step == 0)
        step = 1;
    const std::uint64_t jobCount = end > begin ? (end - begin + step - 1) / step : 0;

    // Claim a free group, starting the search at nextGroup.
    std::uint32_t index = 0;
    for (unsigned tries = 0;; ++tries) {
        std::uint32_t current = m_nextGroup.load(std::memory_order_relaxed);
        while (!m_nextGroup.compare_exchange_weak(current, (current + 1) % kGroups, std::memory_order_relaxed)) {
        }
        std::uint8_t expected = 0;
        if (m_groups[current].inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire)) {
            index = current;
            break;
        }
        if (tries % kGroups == kGroups - 1)
            std::this_thread::yield();
    }

    Group& g = m_groups[index];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        g.error = nullptr;
        g.incomplete = false;
        g.pending = std::uint32_t(jobCount);
        g.fn = std::move(fn);
    }
    for (std::uint64_t i = begin; i < end; i += step)
        push(index, i, std::min(i + step, end));
    return index;
}

void Pool::push(std::uint32_t group, std::uint64_t first, std::uint64_t last) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queued >= std::int32_t(kSlots - 1) && !m_stop.load()) {
        // The ring is full. Waiting for a free slot could wait for ever: the
        // threads that would take jobs may all be pushing the chunks of nested
        // loops themselves. The job runs on this thread instead.
        lock.unlock();
        execute(m_groups[group], first, last);
        return;
    }
    if (m_stop.load()) {
        // The pool is shutting down: the job is dropped.
        Group& g = m_groups[group];
        --g.pending;
        g.incomplete = true;
        lock.unlock();
        m_jobDone.notify_all();
        return;
    }
    Slot& s = m_slots[(m_head + std::uint32_t(m_queued)) % kSlots];
    s.first = first;
    s.last = last;
    s.group = group;
    ++m_queued;
    lock.unlock();
    m_jobQueued.notify_one();
}

bool Pool::runOne(bool nonBlocking) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queued == 0) {
        if (nonBlocking)
            return false;
        m_jobQueued.wait(lock, [this] { return m_queued > 0 || m_stop.load(); });
    }
    if (m_stop.load())
        return false;
    const Slot s = m_slots[m_head];
    m_head = (m_head + 1) % kSlots;
    --m_queued;
    lock.unlock();
    execute(m_groups[s.group], s.first, s.last);
    return true;
}

void Pool::execute(Group& g, std::uint64_t first, std::uint64_t last) {
    try {
        g.fn(first, last);
    } catch (...) {
        // Not swallowed: wait() rethrows the first one to the loop's caller.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!g.error)
            g.error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --g.pending;
    }
    m_jobDone.notify_all();
}

void Pool::wait(std::uint32_t group) {
    Group& g = m_groups[group];
    std::exception_ptr error;
    bool incomplete = false;
    RangeJob fn;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (g.pending != 0) {
            if (m_queued > 0 && !m_stop.load()) {
                lock.unlock();
                runOne(true);
                lock.lock();
                continue;
            }
            // Running jobs of the group end on their threads; at shut-down the
            // dropped ones have already been taken off the pending count.
            m_jobDone.wait(lock, [&] { return g.pending == 0 || (m_queued > 0 && !m_stop.load()); });
        }
        error = std::move(g.error);
        g.error = nullptr;
        incomplete = g.incomplete;
        g.incomplete = false;
        fn = std::move(g.fn);
        g.fn = nullptr;
        g.pending = 0;
    }
    g.inUse.store(0, std::memory_order_release);
    fn = nullptr;  // captures die outside the lock
    if (error)
        std::rethrow_exception(error);
    if (incomplete)
        throw std::runtime_error("JobsPool: loop stopped at shut-down before all chunks ran");
}

void Pool::recordException(std::uint32_t group, std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Group& g = m_groups[group];
    if (!g.error)
        g.error = std::move(e);
}

void Pool::workerMain(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "JobsPool #%02d", index);
    nameThisThread(name);
    // The hooks are read once per thread, so enter and leave always pair up.
    const auto enter = g_enterHook.load(std::memory_order_acquire);
    const auto leave = g_leaveHook.load(std::memory_order_acquire);
    std::uint64_t hookSlot = 0;
    if (enter)
        enter(&hookSlot);
    while (!m_stop.load())
        runOne(false);
    if (leave)
        leave(&hookSlot);
}

Pool* Pool::processPool() {
    if (g_holder.down.load(std::memory_order_seq_cst))
        return nullptr;
    ProcessPoolUse use;
    return use.pool();
}

void Pool::shutdownProcessPool() {
    Pool* p = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_holder.lock);
        if (g_holder.down.exchange(true, std::memory_order_seq_cst))
            return;
        p = g_holder.pool.load(std::memory_order_acquire);
    }
    if (!p)
        return;
    p->stopAndJoin();
    // A loop still inside the pool (on a thread the process did not end) keeps
    // the stopped pool's memory; otherwise it goes now.
    if (g_holder.users.load(std::memory_order_seq_cst) == 0) {
        g_holder.pool.store(nullptr, std::memory_order_release);
        delete p;
    }
}

} // namespace JobsPool

namespace DataStorage {

void parallelFor(std::uint32_t begin, std::uint32_t end, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
                 std::uint32_t minChunk, std::uint32_t maxThreads) {
    if (end < begin)
        end = begin;
    const std::uint32_t cap = parallelThreadCap();
    if (cap != 0 && (maxThreads == 0 || cap < maxThreads))
        maxThreads = cap;
    const ChunkPlan plan = planChunks(end - begin, minChunk, maxThreads, processingWorkerCount());
    if (plan.count <= 1) {
        fn(begin, end);
        return;
    }
    JobsPool::ProcessPoolUse use;
    JobsPool::Pool* pool = use.pool();
    if (!pool) {
        fn(begin, end);
        return;
    }
    const std::uint32_t lastStart = begin + (plan.count - 1) * plan.size;
    const std::uint32_t group = pool->submit(
        [&fn](std::uint64_t first, std::uint64_t last) { fn(std::uint32_t(first), std::uint32_t(last)); }, begin,
        lastStart, plan.size);
    try {
        fn(lastStart, end);
    } catch (...) {
        // Rethrown by wait() below, after the other chunks have ended.
        pool->recordException(group, std::current_exception());
    }
    pool->wait(group);
}

} // namespace DataStorage
} // namespace Zelvo
