// The kit's parallel schedule: every unit exactly once whatever the threads
// and the handout, the geometry of tiles and bands, the run state and the
// count of a run's units left, progress counts, cancel and exceptions.

#include "base/JobsPool.h"
#include "base/Schedule.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::DataStorage::Kit;

namespace {

// A record counting steps; it raises its cancel flag once cancelAt steps are
// counted (never with -1, at once with 0).
class CountingRecord {
public:
    explicit CountingRecord(int cancelAt = -1) : m_cancelAt(cancelAt), m_cancelled(cancelAt == 0) {}
    void step(int n) {
        const int done = m_done.fetch_add(n) + n;
        if (m_cancelAt > 0 && done >= m_cancelAt)
            m_cancelled.store(true);
    }
    bool isCancelled() const { return m_cancelled.load(); }
    int done() const { return m_done.load(); }

private:
    int m_cancelAt;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancelled;
};

// How often each unit ran, from any thread.
struct UnitLog {
    explicit UnitLog(std::size_t n) : runs(new std::atomic<int>[n]), size(n) {
        for (std::size_t i = 0; i < n; ++i)
            runs[i].store(0);
    }
    std::vector<int> counts() const {
        std::vector<int> v(size);
        for (std::size_t i = 0; i < size; ++i)
            v[i] = runs[i].load();
        return v;
    }
    int total() const {
        int t = 0;
        for (int c : counts())
            t += c;
        return t;
    }
    std::unique_ptr<std::atomic<int>[]> runs;
    std::size_t size;
};

enum class Kind { kStrips, kTiles, kBands, kPiecesByBands };

struct Shape {
    Kind kind;
    TileGrid grid;
    IRect rect;
    int rowsPerBand;
    std::uint32_t strips;
};

// The units a shape has when walked on one thread by hand: strip numbers,
// tile numbers (for tiles and pieces) or band numbers.
std::size_t unitSpace(const Shape& s) {
    return s.kind == Kind::kStrips ? s.strips : s.grid.tileCount();
}

// Runs the shape's schedule; each unit counts itself in the log by its
// number and answers `steps`.
template <class Record>
bool runShape(const Shape& s, const SchedulePlan& plan, Record* record, UnitLog& log, int steps,
              std::atomic<int>* runsMade = nullptr) {
    const auto made = [&] {
        if (runsMade)
            runsMade->fetch_add(1);
    };
    switch (s.kind) {
    case Kind::kStrips:
        return forEachStrip(s.strips, plan, record, [&] {
            made();
            return [&](std::uint32_t i) {
                log.runs[i].fetch_add(1);
                return steps;
            };
        });
    case Kind::kTiles:
        return forEachTile(s.grid, s.rect, plan, record, [&] {
            made();
            return [&](const TilePiece& p) {
                log.runs[p.number].fetch_add(1);
                return steps;
            };
        });
    case Kind::kBands:
        return forEachBand(s.grid, s.rect, s.rowsPerBand, plan, record, [&] {
            made();
            return [&](const TileBand& b) {
                // A band counts every tile it holds.
                for (int ty = b.span.ty0; ty < b.span.ty1; ++ty)
                    for (int tx = b.span.tx0; tx < b.span.tx1; ++tx)
                        log.runs[s.grid.tileNumber(tx, ty)].fetch_add(1);
                return steps;
            };
        });
    case Kind::kPiecesByBands:
        return forEachPieceByBands(s.grid, s.rect, s.rowsPerBand, plan, record, [&] {
            made();
            return [&](const TilePiece& p) {
                log.runs[p.number].fetch_add(1);
                return steps;
            };
        });
    }
    return false;
}

// The tiles of the shape's rectangle: 1 where a unit must run, else 0.
std::vector<int> expectedRuns(const Shape& s) {
    std::vector<int> v(unitSpace(s), 0);
    if (s.kind == Kind::kStrips) {
        std::fill(v.begin(), v.end(), 1);
        return v;
    }
    s.grid.forEachPiece(s.rect, [&](const TilePiece& p) { v[p.number] = 1; });
    return v;
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        {Kind::kStrips, TileGrid(), IRect(), 1, 0},
        {Kind::kStrips, TileGrid(), IRect(), 1, 1},
        {Kind::kStrips, TileGrid(), IRect(), 1, 2},
        {Kind::kStrips, TileGrid(), IRect(), 1, 517},
        {Kind::kTiles, TileGrid(1000, 700), IRect(0, 0, 1000, 700), 1, 0},
        {Kind::kTiles, TileGrid(1000, 700), IRect(-50, 70, 333, 650), 1, 0},
        {Kind::kTiles, TileGrid(1000, 700), IRect(10, 10, 20, 20), 1, 0},
        {Kind::kTiles, TileGrid(1000, 700), IRect(2000, 0, 3000, 10), 1, 0},
        {Kind::kBands, TileGrid(1000, 700), IRect(0, 0, 1000, 700), 1, 0},
        {Kind::kBands, TileGrid(1000, 700), IRect(10, 70, 990, 650), 2, 0},
        {Kind::kBands, TileGrid(300, 4000), IRect(0, 0, 300, 4000), 3, 0},
        {Kind::kPiecesByBands, TileGrid(1000, 700), IRect(10, 70, 990, 650), 2, 0},
        {Kind::kPiecesByBands, TileGrid(1000, 700), IRect(0, 0, 1000, 64), 1, 0},
    };
    return table;
}

TEST(ScheduleConcurrency, EveryUnitRunsExactlyOnceWhateverTheThreads) {
    ZelvoTest::runCases(shapes(), [](const Shape& s) {
        for (Handout handout : {Handout::kRuns, Handout::kNextFree})
            for (std::uint32_t threads : {1u, 3u, 8u, 0u}) {
                SCOPED_TRACE(testing::Message() << "handout " << int(handout) << " threads " << threads);
                UnitLog log(unitSpace(s));
                CountingRecord record;
                std::atomic<int> runsMade{0};
                const SchedulePlan plan{threads, CancelPoint::kAfterSteps, handout};
                EXPECT_TRUE(runShape(s, plan, &record, log, 2, &runsMade));
                EXPECT_EQ(log.counts(), expectedRuns(s));
                // Units of bands count once per band; the steps once per unit.
                const int units = s.kind == Kind::kBands ? int(BandPlan(s.grid, s.rect, s.rowsPerBand).count)
                                                         : log.total();
                EXPECT_EQ(record.done(), 2 * units);
                // One run state per run, and no run without a unit.
                const std::uint32_t most = threads == 0 ? processingWorkerCount() : threads;
                EXPECT_LE(runsMade.load(), int(std::min<std::uint32_t>(most, std::uint32_t(std::max(units, 1)))));
                EXPECT_EQ(runsMade.load() == 0, units == 0);
            }
    });
}

// The process cap reaches the schedule as it reaches every parallel loop.
TEST(ScheduleConcurrency, TheProcessCapOfOneKeepsEverythingOnTheCallingThread) {
    const ParallelThreadCap cap(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    forEachTile(TileGrid(2000, 2000), IRect(0, 0, 2000, 2000), SchedulePlan{}, noRecord(), [&] {
        return [&](const TilePiece&) {
            if (std::this_thread::get_id() != caller)
                elsewhere.fetch_add(1);
            return 0;
        };
    });
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST(Schedule, BandsStartAtMultiplesOfTheirHeightAndHoldTheWalkedPart) {
    const TileGrid grid(1000, 700);
    std::mutex lock;
    std::map<int, TileBand> bands;
    forEachBand(grid, IRect(10, 70, 990, 650), 2, SchedulePlan{8, CancelPoint::kAfterSteps, Handout::kRuns},
                noRecord(), [&] {
                    return [&](const TileBand& b) {
                        std::lock_guard<std::mutex> guard(lock);
                        bands[b.span.ty0] = b;
                        return 0;
                    };
                });
    // Tile rows 1 to 10: a first band of one row, then pairs from row 2.
    ASSERT_EQ(bands.size(), 6u);
    const int tops[] = {1, 2, 4, 6, 8, 10};
    int i = 0;
    for (const auto& entry : bands) {
        const TileBand& b = entry.second;
        EXPECT_EQ(b.span.ty0, tops[i]);
        EXPECT_EQ(b.span.ty1, i == 0 ? 2 : std::min(tops[i] + 2, 11));
        EXPECT_EQ(b.span.tx0, 0);
        EXPECT_EQ(b.span.tx1, 16);
        EXPECT_EQ(b.rect, IRect(10, std::max(70, b.span.ty0 * 64), 990, std::min(650, b.span.ty1 * 64)));
        ++i;
    }
}

// The bands of one tile row over a region: each band the region reaches
// gets the region's part in it, once, on any number of threads; the rows
// between the region's two pieces are skipped, and no thread makes a run it
// does not use.
TEST(ScheduleConcurrency, TheBandsOfARegionTakeEachItsPartOnce) {
    const TileGrid grid(1000, 700);
    Zelvo::Detail::RectRegion region;
    region.add(IRect(10, 20, 300, 100));    // tile rows 0 and 1
    region.add(IRect(500, 400, 990, 520));  // tile rows 6 to 8
    for (std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        const ParallelThreadCap cap(threads);
        std::mutex lock;
        std::map<int, Zelvo::Detail::RectRegion> parts;
        std::atomic<int> runsMade{0};
        forEachBandOf(grid, region, [&] {
            runsMade.fetch_add(1);
            return [&](const Zelvo::Detail::RectRegion& part) {
                const int row = part.bounds().top / kTileSide;
                EXPECT_EQ((part.bounds().bottom - 1) / kTileSide, row);
                std::lock_guard<std::mutex> guard(lock);
                EXPECT_TRUE(parts.emplace(row, part).second) << "row " << row;
            };
        });
        ASSERT_EQ(parts.size(), 5u);
        for (const auto& entry : parts) {
            Zelvo::Detail::RectRegion want = region;
            want.intersect(IRect(0, entry.first * kTileSide, 1000, (entry.first + 1) * kTileSide));
            EXPECT_EQ(entry.second, want) << "row " << entry.first;
        }
        EXPECT_EQ(parts.begin()->first, 0);
        EXPECT_EQ(parts.rbegin()->first, 8);
        EXPECT_GE(runsMade.load(), 1);
        EXPECT_LE(runsMade.load(), int(std::min(threads, processingWorkerCount())));
    }
}

// In runs, each unit learns how many of its run are left, itself included:
// the run's units are consecutive and the count falls by one to 1. Units
// handed out one by one are runs of one.
TEST(ScheduleConcurrency, RunsAreConsecutiveAndKnowWhatIsLeft) {
    for (Handout handout : {Handout::kRuns, Handout::kNextFree}) {
        SCOPED_TRACE(int(handout));
        std::mutex lock;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;  // unit, left
        forEachStrip(300, SchedulePlan{8, CancelPoint::kAfterSteps, handout}, noRecord(), [&] {
            return [&](std::uint32_t unit, std::uint32_t left) {
                std::lock_guard<std::mutex> guard(lock);
                seen.emplace_back(unit, left);
                return 0;
            };
        });
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), 300u);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, i);
            if (handout == Handout::kNextFree) {
                EXPECT_EQ(seen[i].second, 1u);
            } else if (seen[i].second > 1 && i + 1 < seen.size()) {
                EXPECT_EQ(seen[i + 1].second, seen[i].second - 1) << i;
            }
        }
        if (handout == Handout::kRuns) {
            EXPECT_EQ(seen.back().second, 1u);
        }
    }
}

// Units of uneven cost: each unit's value takes a number of rounds that
// varies with the unit, and on more than one thread the walk's first unit
// holds its thread until every unit outside its own run has ended (at most
// 20 s). On 1, 3 and 8 threads
// every unit runs once and gives the same value, the held-up thread runs its
// own run and nothing more, and the length of that run is the same on 3 and
// on 8 threads: how the units are grouped follows their count, not the
// threads, so a thread the system holds up keeps only that much back.
TEST(ScheduleConcurrency, UnevenUnitsGiveTheSameValuesOnAnyThreadsAndRunOnce) {
    struct Walk {
        const char* name;
        Kind kind;
        TileGrid grid;
        IRect rect;
        std::uint32_t strips;
    };
    const std::vector<Walk> walks = {
        {"517 strips", Kind::kStrips, TileGrid(), IRect(), 517},
        {"40 strips", Kind::kStrips, TileGrid(), IRect(), 40},
        {"tiles of 3000 x 2000", Kind::kTiles, TileGrid(3000, 2000), IRect(0, 0, 3000, 2000), 0},
        {"tiles of a part", Kind::kTiles, TileGrid(3000, 2000), IRect(70, 130, 2900, 1990), 0},
    };
    const auto valueOf = [](std::uint32_t unit) {
        std::uint64_t v = unit * 0x9e3779b97f4a7c15ull + 1;
        const std::uint32_t rounds = 50 + (unit * 37u) % 2000u;
        for (std::uint32_t r = 0; r < rounds; ++r)
            v = v * 6364136223846793005ull + 1442695040888963407ull;
        return v;
    };
    ZelvoTest::runCases(walks, [&](const Walk& w) {
        const std::size_t space = w.kind == Kind::kStrips ? w.strips : w.grid.tileCount();
        std::uint32_t units = w.strips, first = 0;
        if (w.kind == Kind::kTiles) {
            units = 0;
            first = ~0u;
            w.grid.forEachPiece(w.rect, [&](const TilePiece& p) {
                ++units;
                first = std::min(first, p.number);
            });
        }
        for (Handout handout : {Handout::kRuns, Handout::kNextFree}) {
            std::vector<std::uint64_t> reference;
            std::uint32_t heldRunAtThree = 0;
            for (std::uint32_t threads : {1u, 3u, 8u}) {
                SCOPED_TRACE(testing::Message() << "handout " << int(handout) << " threads " << threads);
                if (processingWorkerCount() < threads)
                    continue;
                const ParallelThreadCap cap(threads);
                std::vector<std::uint64_t> values(space, 0);
                UnitLog log(space);
                std::atomic<std::uint32_t> done{0}, heldRun{0}, ranByHeld{0};
                std::atomic<bool> timedOut{false};
                std::mutex lock;
                std::thread::id held;
                const auto unitBody = [&](std::uint32_t unit, std::uint32_t left) {
                    log.runs[unit].fetch_add(1);
                    if (unit == first && threads > 1) {
                        {
                            std::lock_guard<std::mutex> guard(lock);
                            held = std::this_thread::get_id();
                        }
                        heldRun.store(left);
                        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (done.load() < units - left && !timedOut.load()) {
                            if (std::chrono::steady_clock::now() > until)
                                timedOut.store(true);
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }
                    values[unit] = valueOf(unit);
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        if (std::this_thread::get_id() == held)
                            ranByHeld.fetch_add(1);
                    }
                    if (unit != first)
                        done.fetch_add(1);
                    return 0;
                };
                const SchedulePlan plan{0, CancelPoint::kAfterSteps, handout};
                if (w.kind == Kind::kStrips) {
                    EXPECT_TRUE(forEachStrip(w.strips, plan, noRecord(), [&] { return unitBody; }));
                } else {
                    EXPECT_TRUE(forEachTile(w.grid, w.rect, plan, noRecord(), [&] {
                        return [&](const TilePiece& p, std::uint32_t left) { return unitBody(p.number, left); };
                    }));
                }
                EXPECT_FALSE(timedOut.load()) << "the units outside the held run did not end";
                std::vector<int> once(space, 0);
                if (w.kind == Kind::kStrips)
                    std::fill(once.begin(), once.end(), 1);
                else
                    w.grid.forEachPiece(w.rect, [&](const TilePiece& p) { once[p.number] = 1; });
                EXPECT_EQ(log.counts(), once);
                if (threads == 1) {
                    reference = values;
                    continue;
                }
                EXPECT_EQ(values, reference);
                EXPECT_EQ(ranByHeld.load(), heldRun.load());
                if (handout == Handout::kNextFree) {
                    EXPECT_EQ(heldRun.load(), 1u);
                }
                if (threads == 3)
                    heldRunAtThree = heldRun.load();
                else
                    EXPECT_EQ(heldRun.load(), heldRunAtThree);
                EXPECT_LT(heldRun.load(), units / 8 + 1);
            }
        }
    });
}

// A cancel stops every run at its next unit: the units that ran are those
// counted before the flag rose plus at most one in flight per thread; the
// answer is false. With the test before the count, the unit that sees the
// flag is not counted.
TEST(ScheduleConcurrency, CancelStopsEveryRunAtItsNextUnit) {
    struct Row {
        int cancelAt;
        CancelPoint point;
        std::uint32_t threads;
    };
    const std::vector<Row> rows = {
        {0, CancelPoint::kAfterSteps, 1},  {0, CancelPoint::kAfterSteps, 8},  {0, CancelPoint::kBeforeSteps, 1},
        {0, CancelPoint::kBeforeSteps, 8}, {10, CancelPoint::kAfterSteps, 1}, {10, CancelPoint::kAfterSteps, 8},
        {10, CancelPoint::kBeforeSteps, 1}, {10, CancelPoint::kBeforeSteps, 8},
    };
    ZelvoTest::runCases(rows, [](const Row& r) {
        for (const Shape& s : {shapes()[3], shapes()[4], shapes()[11]}) {
            SCOPED_TRACE(int(s.kind));
            UnitLog log(unitSpace(s));
            CountingRecord record(r.cancelAt);
            EXPECT_FALSE(runShape(s, SchedulePlan{r.threads, r.point, Handout::kRuns}, &record, log, 1));
            const int ran = log.total();
            const int inFlight = int(r.threads);
            EXPECT_GE(ran, std::max(r.cancelAt, 1));
            EXPECT_LE(ran, r.cancelAt + inFlight);
            if (r.threads == 1) {
                EXPECT_EQ(ran, r.point == CancelPoint::kAfterSteps ? std::max(r.cancelAt, 1) : r.cancelAt + 1);
            }
            if (r.point == CancelPoint::kAfterSteps) {
                EXPECT_EQ(record.done(), ran);
            } else {
                EXPECT_LT(record.done(), ran);
            }
            for (int c : log.counts())
                EXPECT_LE(c, 1);
        }
    });
}

// Walks that count a tile as it begins: the unit sees its own step already
// counted, and the unit whose step raises the cancel flag still runs, the
// next one does not.
TEST(ScheduleConcurrency, StepsBeforeAUnitAreCountedAsItBegins) {
    for (int cancelAt : {-1, 4}) {
        SCOPED_TRACE(cancelAt);
        CountingRecord record(cancelAt);
        std::vector<int> seen;
        SchedulePlan plan;
        plan.maxThreads = 1;
        plan.stepsBefore = 2;
        const bool done = forEachTile(TileGrid(300, 100), IRect(0, 0, 300, 100), plan, &record, [&] {
            return [&](const TilePiece&) {
                seen.push_back(record.done());
                return 1;
            };
        });
        EXPECT_EQ(done, cancelAt < 0);
        if (cancelAt < 0) {
            EXPECT_EQ(seen, (std::vector<int>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29}));
            EXPECT_EQ(record.done(), 30);
        } else {
            EXPECT_EQ(seen, (std::vector<int>{2, 5}));
            EXPECT_EQ(record.done(), 6);
        }
    }
}

// A record that keeps how often it was counted on and the largest count;
// its cancel flag is raised from outside the counting (by a unit's body).
class BatchRecord {
public:
    void step(int n) {
        m_done.fetch_add(n);
        m_calls.fetch_add(1);
        int most = m_most.load();
        while (n > most && !m_most.compare_exchange_weak(most, n)) {
        }
    }
    bool isCancelled() const { return m_cancelled.load(); }
    void cancel() { m_cancelled.store(true); }
    int done() const { return m_done.load(); }
    int calls() const { return m_calls.load(); }
    int most() const { return m_most.load(); }

private:
    std::atomic<int> m_done{0}, m_calls{0}, m_most{0};
    std::atomic<bool> m_cancelled{false};
};

// A long schedule counts its steps in batches: each count carries the steps
// of at most unitsPerCount units, a thread counts what it holds at its end,
// so every step of every unit that ran reaches the record, with the steps
// counted as units begin too; a cancel raised by a unit's body still stops
// every run at its next unit, and the steps of the units that ran are all
// counted.
TEST(ScheduleConcurrency, LongSchedulesCountTheirStepsInBatches) {
    struct Row {
        Kind kind;
        TileGrid grid;
        std::uint32_t strips;
    };
    const std::vector<Row> rows = {
        {Kind::kStrips, TileGrid(), 5000},
        {Kind::kTiles, TileGrid(4000, 2100), 0},
        {Kind::kPiecesByBands, TileGrid(4000, 2100), 0},
    };
    ZelvoTest::runCases(rows, [](const Row& r) {
        const Shape s{r.kind, r.grid, r.grid.bounds(), 2, r.strips};
        const int units = int(unitSpace(s));
        const int perCount = int(unitsPerCount(std::uint32_t(units)));
        ASSERT_GT(perCount, 1);
        for (std::uint32_t threads : {1u, 8u, 0u}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads);
            const int most = int(threads == 0 ? processingWorkerCount() : threads);
            for (const int cancelAt : {-1, 300}) {
                SCOPED_TRACE(cancelAt);
                UnitLog log{std::size_t(units)};
                BatchRecord record;
                std::atomic<int> started{0};
                SchedulePlan plan{threads, CancelPoint::kAfterSteps, Handout::kNextFree};
                plan.stepsBefore = 1;
                const auto body = [&](std::uint32_t unit) {
                    log.runs[unit].fetch_add(1);
                    if (started.fetch_add(1) + 1 == cancelAt)
                        record.cancel();
                    return 2;
                };
                bool done = false;
                if (r.kind == Kind::kStrips) {
                    done = forEachStrip(r.strips, plan, &record, [&] { return body; });
                } else if (r.kind == Kind::kTiles) {
                    done = forEachTile(s.grid, s.rect, plan, &record,
                                       [&] { return [&](const TilePiece& p) { return body(p.number); }; });
                } else {
                    done = forEachPieceByBands(s.grid, s.rect, 2, plan, &record,
                                               [&] { return [&](const TilePiece& p) { return body(p.number); }; });
                }
                const int ran = log.total();
                EXPECT_EQ(record.done(), 3 * ran);
                EXPECT_LE(record.most(), 3 * perCount);
                EXPECT_GE(record.calls(), (ran + perCount - 1) / perCount);
                EXPECT_LE(record.calls(), (ran + perCount - 1) / perCount + most);
                for (int c : log.counts())
                    EXPECT_LE(c, 1);
                if (cancelAt < 0) {
                    EXPECT_TRUE(done);
                    EXPECT_EQ(ran, units);
                } else {
                    EXPECT_FALSE(done);
                    EXPECT_GE(ran, cancelAt);
                    EXPECT_LE(ran, cancelAt + 2 * most);
                }
            }
        }
    });
}

// Without a record nothing is counted or cancelled; an exception of a unit
// reaches the caller once every run has ended.
TEST(ScheduleConcurrency, ExceptionsReachTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(forEachStrip(64, SchedulePlan{8, CancelPoint::kAfterSteps, Handout::kNextFree}, noRecord(),
                              [&] {
                                  return [&](std::uint32_t i) {
                                      ran.fetch_add(1);
                                      if (i == 5)
                                          throw std::runtime_error("unit 5");
                                      return 1;
                                  };
                              }),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 6);
}

} // namespace
