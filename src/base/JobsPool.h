#pragma once
// The process-wide pool of worker threads and the parallel loop on it.
//
// parallelFor cuts an index range into at most "threads" chunks, queues all but
// the last on the pool, runs the last on the calling thread and then waits,
// running queued jobs (of any loop) while it waits; so loops may nest, also
// inside chunks and on pool threads.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Zelvo {

namespace DataStorage {

// The number of worker threads: the hardware concurrency, at least 1 and at
// most 16. Computed once (before main runs) and fixed for the process.
std::uint32_t processingWorkerCount();

// How parallelFor cuts n indices: count chunks of size indices (the last one
// may be shorter). count 1 means the whole range runs on the calling thread.
struct ChunkPlan {
    std::uint32_t size;
    std::uint32_t count;
};
ChunkPlan planChunks(std::uint32_t n, std::uint32_t minChunk, std::uint32_t maxThreads, std::uint32_t workerCount);

// Calls fn on consecutive sub-ranges [first, last) covering [begin, end) once,
// in parallel, and returns when all have finished. The first exception a chunk
// threw is rethrown here after every chunk has ended. minChunk 0 counts as 1;
// maxThreads 0 (or above the worker count) means the worker count. begin must
// not exceed end; an empty range calls fn(begin, end) once.
void parallelFor(std::uint32_t begin, std::uint32_t end, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
                 std::uint32_t minChunk = 1, std::uint32_t maxThreads = 0);

// A process-wide upper bound on the chunks of every parallelFor (0: none,
// the worker count rules). Results must not depend on it; tests set 1 and 8
// to compare. Read once per loop, so a change reaches the next loop.
void setParallelThreadCap(std::uint32_t threads);
std::uint32_t parallelThreadCap();

// Sets the cap for its lifetime and restores the previous one.
class ParallelThreadCap {
public:
    explicit ParallelThreadCap(std::uint32_t threads) : m_previous(parallelThreadCap()) {
        setParallelThreadCap(threads);
    }
    ~ParallelThreadCap() { setParallelThreadCap(m_previous); }
    ParallelThreadCap(const ParallelThreadCap&) = delete;
    ParallelThreadCap& operator=(const ParallelThreadCap&) = delete;

private:
    std::uint32_t m_previous;
};

} // namespace DataStorage

namespace JobsPool {

class Pool {
public:
    static constexpr std::uint32_t kSlots = 16384;   // ring size; at most kSlots - 1 jobs queued
    static constexpr std::uint32_t kGroups = 16384;  // loops in flight at once

    using RangeJob = std::function<void(std::uint64_t, std::uint64_t)>;

    // Starts the worker count of threads when maxThreads is below 1 or above
    // it, else maxThreads. When a thread cannot be started, the threads already
    // running are stopped and joined and the error is thrown.
    explicit Pool(int maxThreads);
    // Stops the workers (queued jobs are discarded) and joins them.
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Queues fn(i, min(i + step, end)) for i = begin, begin + step, ... < end as
    // one group of jobs; returns the group for wait.
    std::uint32_t submit(RangeJob fn, std::uint64_t begin, std::uint64_t end, std::uint64_t step);
    // Returns when every job of the group has finished, running queued jobs
    // meanwhile; frees the group and rethrows the first exception of its jobs.
    void wait(std::uint32_t group);
    // Records e as the group's exception unless it already has one.
    void recordException(std::uint32_t group, std::exception_ptr e);

    int threadCount() const { return m_threadCount; }

    // The process-wide pool, created on first call (with the worker count).
    // Null once the pool has been shut down at process exit.
    static Pool* processPool();
    // Called once at process exit (by the owner of the process-wide objects):
    // later loops run on their calling thread; the pool's threads are stopped
    // and joined.
    static void shutdownProcessPool();

private:
    struct Slot {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::uint32_t group = 0;
    };
    struct Group {
        std::uint32_t pending = 0;
        std::exception_ptr error;
        RangeJob fn;
        bool incomplete = false;  // jobs were dropped at shut-down
        std::atomic<std::uint8_t> inUse{0};
    };

    // Queues one job; with the ring full (kSlots - 1 jobs) the job runs on
    // the calling thread instead.
    void push(std::uint32_t group, std::uint64_t first, std::uint64_t last);
    bool runOne(bool nonBlocking);
    // Runs one job of the group, records its exception, counts it done.
    void execute(Group& g, std::uint64_t first, std::uint64_t last);
    void workerMain(int index);
    void stopAndJoin();

    std::unique_ptr<Slot[]> m_slots;
    std::unique_ptr<Group[]> m_groups;
    std::mutex m_mutex;
    std::atomic<std::uint32_t> m_nextGroup{0};
    std::uint32_t m_head = 0;
    std::int32_t m_queued = 0;
    std::atomic<bool> m_stop{false};
    std::condition_variable m_jobDone;
    std::condition_variable m_jobQueued;
    std::vector<std::thread> m_threads;
    int m_threadCount = 0;
};

// Hooks every worker thread calls around its job loop, for per-thread platform
// resources; the slot lives on the worker's stack from enter to leave. The
// layer that owns such resources registers them once at start-up, before the
// first pool exists; by default there are none.
struct ThreadHooks {
    void (*enter)(std::uint64_t* slot) = nullptr;
    void (*leave)(std::uint64_t* slot) = nullptr;
};
void setThreadHooks(const ThreadHooks& hooks);

namespace Testing {
// Makes the construction of the thread with this index (0-based) fail as if
// the system refused it; -1 turns it off.
void failThreadStartAt(int index);
} // namespace Testing

} // namespace JobsPool
} // namespace Zelvo
