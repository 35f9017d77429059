/*
 * Drives parallelFor, planChunks and JobsPool::Pool from outside and judges them by the ranges a
 * callback receives, the threads it runs on and the sums it builds. Callbacks run at the same
 * time, so what they share sits in atomics, in a locked Recorder or behind a flag, and totals are
 * read once the loop or wait has returned. Rows and tests that need more workers than the machine
 * offers are skipped. Cases that could deadlock run under a time limit, and those that end a
 * process do so in a child.
 */
#include "base/JobsPool.h"

#include "pixel/DataChannel.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using Range = std::pair<std::uint32_t, std::uint32_t>;

// Notes which thread ran which range. Both vectors grow under one lock, so ranges[i] and
// threads[i] belong to the same call; their order is that of the lock, not of the ranges. The
// mutex makes the type uncopyable, hence the std::ref at its uses.
struct Recorder {
    std::mutex mutex;
    std::vector<Range> ranges;
    std::vector<std::thread::id> threads;
    void operator()(std::uint32_t a, std::uint32_t b) {
        std::lock_guard<std::mutex> lock(mutex);
        ranges.emplace_back(a, b);
        threads.push_back(std::this_thread::get_id());
    }
};

// Runs body on another thread and gives up (failing the whole run) when it
// does not finish in time, so a deadlock cannot hang the suite.
template <class F>
void withinSeconds(int seconds, F body) {
    // A future from std::async waits for its task in its destructor, so merely returning after a
    // timeout would hang as well; that is why the process is aborted instead.
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "did not finish within " << seconds << " s";
        std::fprintf(stderr, "deadlock suspected, aborting\n");
        std::abort();
    }
    done.get();
}

// Linux keeps one entry per thread in this directory, and the names starting with a dot are not
// threads. The result is 0 when the directory cannot be opened.
int threadsOfThisProcess() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        closedir(d);
    }
    return n;
}

} // namespace

TEST(JobsPool, WorkerCountIsHardwareConcurrencyBetweenOneAndSixteen) {
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell, and that has to give one worker: 0
    // becomes 1, 8 stays 8 and 64 becomes 16.
    EXPECT_EQ(processingWorkerCount(), std::max(1u, std::min(hw, 16u)));
}

// The rows follow one calculation: n / minChunk rounded down gives the candidates, limited by the
// workers and by a nonzero maxThreads, and size is n divided by that number, rounded up. For 100
// indices on 8 threads the size is 13, and seven chunks of 13 leave 9 for the eighth.
TEST(JobsPool, ChunkPlans) {
    struct Case {
        std::uint32_t n, minChunk, maxThreads, workers;
        std::uint32_t size, count;
    };
    // The last row sits at the top of the 32-bit range: sixteen chunks of 268435456 make
    // 4294967296, one more than n, so a sum formed in 32 bits on the way would wrap to 0.
    const Case cases[] = {
        {0, 1, 0, 8, 0, 1},       // empty range: one call
        {10, 4, 0, 8, 5, 2},      // candidates 2, t 2
        {100, 1, 3, 16, 34, 3},   // three chunks, the last shorter
        {7, 1, 0, 16, 1, 7},      // one index each
        {7, 0, 0, 16, 1, 7},      // minChunk 0 counts as 1
        {10, 10, 0, 8, 10, 1},    // minChunk covers everything
        {100, 1, 40, 8, 13, 8},   // maxThreads above the worker count means the worker count
        {100, 1, 0, 1, 100, 1},   // a single worker: no pool
        {0xffffffffu, 1, 0, 16, 268435456u, 16},
    };
    for (const Case& c : cases) {
        const ChunkPlan p = planChunks(c.n, c.minChunk, c.maxThreads, c.workers);
        EXPECT_EQ(p.size, c.size) << c.n << " " << c.minChunk << " " << c.maxThreads << " " << c.workers;
        EXPECT_EQ(p.count, c.count) << c.n << " " << c.minChunk << " " << c.maxThreads << " " << c.workers;
    }
}

TEST(JobsPool, ThreadCapLimitsTheChunksAndIsRestored) {
    struct Case {
        std::uint32_t cap, maxThreads, expectedChunks;
    };
    const Case cases[] = {
        {1, 0, 1},  // everything on the caller
        {2, 0, 2},
        {2, 5, 2},  // the lower bound wins
        {5, 2, 2},
        {0, 3, 3},  // no cap
    };
    for (const Case& c : cases) {
        // A row can show its chunk count only with that many workers, and a single worker leaves
        // no pool to limit.
        if (processingWorkerCount() < std::max(c.expectedChunks, 2u))
            continue;
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " maxThreads " << c.maxThreads);
        const std::uint32_t before = parallelThreadCap();
        {
            // The cap lasts as long as this object, so the block must close before the old value
            // is compared. Of two nonzero limits the smaller counts: cap 2 with maxThreads 5 gives
            // 2 chunks.
            ParallelThreadCap cap(c.cap);
            Recorder rec;
            parallelFor(0, 100, std::ref(rec), 1, c.maxThreads);
            EXPECT_EQ(rec.ranges.size(), c.expectedChunks);
            if (c.expectedChunks == 1) {
                EXPECT_EQ(rec.threads[0], std::this_thread::get_id());
            }
        }
        EXPECT_EQ(parallelThreadCap(), before);
    }
}

TEST(JobsPool, EmptyRangeRunsOnceOnTheCaller) {
    Recorder rec;
    parallelFor(5, 5, std::ref(rec), 1, 0);
    ASSERT_EQ(rec.ranges.size(), 1u);
    EXPECT_EQ(rec.ranges[0], Range(5, 5));
    EXPECT_EQ(rec.threads[0], std::this_thread::get_id());
}

TEST(JobsPool, LastChunkRunsOnTheCaller) {
    struct Case {
        std::uint32_t begin, end, minChunk, maxThreads, workersNeeded;
        std::vector<Range> chunks;  // the last one runs on the caller
    };
    const Case cases[] = {
        {0, 10, 4, 0, 2, {{0, 5}, {5, 10}}},
        {0, 100, 1, 3, 3, {{0, 34}, {34, 68}, {68, 100}}},
        {0, 7, 1, 0, 7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},
    };
    for (const Case& c : cases) {
        if (processingWorkerCount() < c.workersNeeded)
            continue;
        SCOPED_TRACE(testing::Message() << "[" << c.begin << ", " << c.end << ") minChunk " << c.minChunk);
        Recorder rec;
        parallelFor(c.begin, c.end, std::ref(rec), c.minChunk, c.maxThreads);
        // Chunks are recorded in the order they ran, so a copy is sorted; rec.ranges keeps its
        // order because its index also finds the thread below.
        std::vector<Range> sorted = rec.ranges;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.chunks);
        for (std::size_t i = 0; i < rec.ranges.size(); ++i) {
            if (rec.ranges[i] == c.chunks.back()) {
                EXPECT_EQ(rec.threads[i], std::this_thread::get_id());
            }
        }
    }
}

TEST(JobsPool, EveryIndexOfRandomRangesIsCoveredOnce) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const std::uint32_t begin = rng() % 1000;
        const std::uint32_t end = begin + rng() % 3000;
        const std::uint32_t minChunk = rng() % 50;
        const std::uint32_t maxThreads = rng() % 20;
        // One slot more than the range needs: hits[end] must stay 0, which catches a chunk running
        // past the end.
        std::vector<std::atomic<int>> hits(end + 1);
        std::atomic<int> calls{0};
        parallelFor(
            begin, end,
            [&](std::uint32_t a, std::uint32_t b) {
                calls.fetch_add(1);
                ASSERT_LE(a, b);
                for (std::uint32_t i = a; i < b; ++i)
                    hits[i].fetch_add(1);
            },
            minChunk, maxThreads);
        for (std::uint32_t i = 0; i <= end; ++i)
            ASSERT_EQ(hits[i].load(), (i >= begin && i < end) ? 1 : 0)
                << "index " << i << " of [" << begin << ", " << end << ") minChunk " << minChunk;
        const ChunkPlan plan = planChunks(end - begin, minChunk, maxThreads, processingWorkerCount());
        EXPECT_EQ(calls.load(), int(plan.count));
    }
}

TEST(JobsPool, ThrowingChunkIsRethrownAfterAllChunksEnd) {
    if (processingWorkerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    const ChunkPlan plan = planChunks(64, 1, 0, processingWorkerCount());
    std::atomic<int> ended{0};
    int endedWhenCaught = -1;
    try {
        parallelFor(0, 64, [&](std::uint32_t a, std::uint32_t) {
            // The first chunk fails at once while the others still sleep. If the error were passed
            // on without waiting for them, the catch block would see fewer ended chunks than
            // planned, and the rest would go on using variables of this frame.
            if (a == 0) {
                ended.fetch_add(1);
                throw std::runtime_error("chunk failed");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended.fetch_add(1);
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "chunk failed");
        endedWhenCaught = ended.load();
    }
    EXPECT_EQ(endedWhenCaught, int(plan.count));

    // The workers survived and the caller's own chunk may throw too.
    std::atomic<int> sum{0};
    parallelFor(0, 1000, [&](std::uint32_t a, std::uint32_t b) { sum.fetch_add(int(b - a)); });
    EXPECT_EQ(sum.load(), 1000);
    EXPECT_THROW(parallelFor(0, 64,
                             [&](std::uint32_t, std::uint32_t b) {
                                 if (b == 64)
                                     throw std::logic_error("caller chunk");
                             }),
                 std::logic_error);
}

TEST(JobsPool, NestedLoopsThreeDeepComplete) {
    // An outer chunk occupies its thread while it waits for inner loops, and the workers can all
    // be caught in such waits together. The loops end only if queued chunks still get done then.
    // The leaves add up to 8 * 8 * 8 = 512.
    withinSeconds(60, [] {
        for (int repeat = 0; repeat < 20; ++repeat) {
            std::atomic<int> leaves{0};
            parallelFor(0, 8, [&](std::uint32_t a, std::uint32_t b) {
                for (std::uint32_t i = a; i < b; ++i)
                    parallelFor(0, 8, [&](std::uint32_t c, std::uint32_t d) {
                        for (std::uint32_t j = c; j < d; ++j)
                            parallelFor(0, 8, [&](std::uint32_t e, std::uint32_t f) {
                                leaves.fetch_add(int(f - e));
                            });
                    });
            });
            ASSERT_EQ(leaves.load(), 512);
        }
    });
}

TEST(JobsPool, ManyThreadsUseThePoolAtOnce) {
    withinSeconds(60, [] {
        std::vector<std::thread> users;
        std::atomic<long> total{0};
        for (int t = 0; t < 6; ++t)
            users.emplace_back([&] {
                for (int k = 0; k < 200; ++k)
                    parallelFor(0, 257, [&](std::uint32_t a, std::uint32_t b) { total.fetch_add(long(b - a)); }, 3);
            });
        for (auto& u : users)
            u.join();
        EXPECT_EQ(total.load(), 6L * 200 * 257);
    });
}

TEST(JobsPool, WorkerThreadsAreNamedByIndex) {
    if (processingWorkerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    std::atomic<bool> ranElsewhere{false};
    std::string name;
    parallelFor(0, 2, [&](std::uint32_t a, std::uint32_t) {
        if (a == 0) {  // queued on the pool: the caller is busy with its own chunk meanwhile
            char buf[32] = {};
            pthread_getname_np(pthread_self(), buf, sizeof buf);
            name = buf;
            ranElsewhere = true;
            return;
        }
        // Keeps the caller's thread busy so that it cannot take the queued chunk itself; the limit
        // ends the wait when no worker comes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ranElsewhere && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, 1, 2);
    ASSERT_TRUE(ranElsewhere.load());
    // Ten characters of prefix and two digits, within the 15 that Linux allows for a thread name.
    ASSERT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(0, 10), "JobsPool #");
    const int index = std::stoi(name.substr(10));
    EXPECT_TRUE(name[10] >= '0' && name[10] <= '1' && index >= 0 && index < 16) << name;
}

TEST(JobsPool, FailedThreadStartStopsTheStartedWorkersAndThrows) {
    if (processingWorkerCount() < 3)
        GTEST_SKIP() << "needs three workers";
    { JobsPool::Pool warmUp(1); }  // a sanitizer may start a helper thread with the first thread
    // The count must be the same after the failed construction, which holds only if the threads
    // that did start have ended by the time the exception arrives.
    const int before = threadsOfThisProcess();
    JobsPool::Testing::failThreadStartAt(2);
    EXPECT_THROW(JobsPool::Pool pool(3), std::system_error);
    JobsPool::Testing::failThreadStartAt(-1);
    EXPECT_EQ(threadsOfThisProcess(), before);

    // A pool of its own works and goes away cleanly, dropping what is queued.
    JobsPool::Pool pool(2);
    EXPECT_EQ(pool.threadCount(), 2);
    std::atomic<int> n{0};
    const auto g = pool.submit([&](std::uint64_t a, std::uint64_t b) { n.fetch_add(int(b - a)); }, 0, 100, 7);
    pool.wait(g);
    EXPECT_EQ(n.load(), 100);
}

// Every thread of a pool pushes into a full ring at once (here the worker,
// inside a job, and the caller); nobody is left to take a job, so a push must
// not wait for a free slot.
TEST(JobsPool, PushesIntoAFullRingDoNotWaitForASlot) {
    withinSeconds(60, [] {
        JobsPool::Pool pool(1);
        std::atomic<bool> gateTaken{false}, ringFull{false};
        std::atomic<int> ran{0};
        const auto count = [&](std::uint64_t a, std::uint64_t b) { ran.fetch_add(int(b - a)); };
        // The gate holds the only worker until the ring is full, then makes it push and wait from
        // inside a job, where no other worker could empty a slot for it.
        const auto gate = pool.submit(
            [&](std::uint64_t, std::uint64_t) {
                gateTaken = true;
                while (!ringFull)
                    std::this_thread::yield();
                pool.wait(pool.submit(count, 0, 1, 1));  // the worker pushes into the full ring
            },
            0, 1, 1);
        // Until the worker has taken the gate, that job still sits in the ring and the filler
        // would not fit exactly.
        while (!gateTaken)
            std::this_thread::yield();
        // The worker is busy with the gate: these fill the ring exactly.
        const auto filler = pool.submit(count, 0, JobsPool::Pool::kSlots - 1, 1);
        ringFull = true;
        const auto more = pool.submit(count, 0, 3, 1);  // and so does the caller
        // The jobs refer to count, ran and the flags, which are declared after the pool and so are
        // destroyed before it. The three waits leave no job that could still use them.
        pool.wait(more);
        pool.wait(filler);
        pool.wait(gate);
        EXPECT_EQ(ran.load(), int(JobsPool::Pool::kSlots - 1) + 3 + 1);
    });
}

TEST(JobsPool, ProcessThatUsedThePoolExitsCleanly) {
    // In this style the child starts the test binary afresh instead of going on from a bare fork.
    // Its exit code carries the verdict: 0 when the sum is 1000 and the pixel at (150, 150),
    // inside the filled rectangle, reads 9, otherwise 3. std::exit runs static destructors, so
    // teardown after use is checked too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<int> sum{0};
            parallelFor(0, 1000, [&](std::uint32_t a, std::uint32_t b) { sum.fetch_add(int(b - a)); });
            DataChannel channel(300, 300, kTypeU8);
            const std::uint8_t v = 9;
            channel.fill(IRect(10, 10, 290, 290), &v);
            std::vector<std::uint8_t> buffer(300 * 300);
            getData(channel, channel.rect(), buffer.data(), 300);
            std::exit(sum.load() == 1000 && buffer[150 * 300 + 150] == 9 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(JobsPool, ExitFromInsideAChunkDoesNotHang) {
    if (processingWorkerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            parallelFor(0, 2, [&](std::uint32_t a, std::uint32_t) {
                // The first of the two chunks runs on a pool thread, so the exit handlers run
                // there as well. A teardown that joined every worker would make this thread wait
                // for itself.
                if (a == 0)
                    std::exit(0);
                std::this_thread::sleep_for(std::chrono::seconds(30));
            }, 1, 2);
            std::exit(4);
        },
        testing::ExitedWithCode(0), "");
}

// A child forked while the process's pool has threads (a test's forked
// worker) runs its loops on a pool of its own: the inherited one has no
// threads in the child, and its conditions still count the parent's
// waiters. The child's loop must end, its sum whole, within 20 s.
TEST(ProcessPoolAfterFork, AForkedChildRunsItsLoopsOnAPoolOfItsOwn) {
    if (processingWorkerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    const auto sumOf = [](std::uint32_t n) {
        std::atomic<std::uint64_t> sum{0};
        parallelFor(0, n, [&](std::uint32_t a, std::uint32_t b) {
            std::uint64_t part = 0;
            for (std::uint32_t i = a; i < b; ++i)
                part += i;
            sum.fetch_add(part);
        }, 1);
        return sum.load();
    };
    constexpr std::uint32_t kCount = 100000;
    // 100000 * 99999 / 2 is 4999950000, more than 32 bits hold, so the factor is widened before
    // multiplying.
    constexpr std::uint64_t kSum = std::uint64_t(kCount) * (kCount - 1) / 2;
    ASSERT_EQ(sumOf(kCount), kSum);  // the pool runs here, its threads waiting for work
    ASSERT_GT(JobsPool::Pool::processPool()->threadCount(), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool whole = true;
        // The later rounds use the child's pool again after the loop that first needed it. _exit
        // then skips the exit handlers and static destructors copied from the parent.
        for (int round = 0; round < 3; ++round)
            whole = whole && sumOf(kCount) == kSum;
        ::_exit(whole ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // WNOHANG returns 0 while the child runs. A plain waitpid would block for good on a child that
    // hangs, the very case looked for.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child's loop did not end within 20 s";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's sums";
    EXPECT_EQ(sumOf(kCount), kSum) << "and the parent's pool goes on";
}
