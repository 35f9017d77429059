#pragma once
// The kernel kit, part 7: the one parallel schedule of work over the tiles,
// bands of tile rows or strips of a channel, on the process pool.
//
// A schedule cuts its work into units (a tile, a band of tile rows, a strip
// or the pieces of one band) and hands them to the pool's threads. Every unit
// is computed exactly as it would be alone, so the result does not depend on
// the number of threads nor on which thread ran which unit. A thread makes its
// run's state once (makeRun(), before its first unit) and then takes units
// one after the other, as the handout gives them, until none is left; so
// scratch buffers and accessors belong to a thread and are shared by the
// units it runs, but never carry a result from one unit to the next.
//
// Progress and cancel: after each unit the schedule counts the steps the
// unit's body answered on the record and tests the record's cancel flag (the
// plan says which comes first); walks that count a unit as it begins name
// those steps in the plan instead. A set flag stops every run at its next
// unit; units already started finish. The record is any type with step(int)
// and isCancelled() (the progress records of pixel storage); null means none.
// A schedule of more than kCountsPerSchedule units puts its steps on the
// record in batches: each thread adds up the steps of its next few units
// (unitsPerCount of them) and counts them at once, and counts what it holds
// when its run ends, so every step reaches the record before the schedule
// returns; the cancel flag is still tested after every unit.
//
// Bodies answer the unit's steps as an int, 0 or more. A body that wants to
// know how many units of its run are left (itself included, 1 for units
// handed out one by one) takes that count as a second argument.

#include "base/Rect.h"
#include "base/RectRegion.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// Where the cancel test stands beside the count of a unit's steps.
enum class CancelPoint : std::uint8_t {
    kAfterSteps,   // count, then test: the unit that sees the flag is counted
    kBeforeSteps,  // test, then count: the unit that sees the flag is not
};

// How units reach the threads. Either way a thread the system holds up
// delays only the units it has taken, and how the units are grouped depends
// on their count alone, never on the threads.
enum class Handout : std::uint8_t {
    kRuns,      // runs of consecutive units (neighbours stay together), each
                // taken by the next free thread: kRunsPerSchedule runs of
                // equal length (the last may be shorter), or runs of one
    kNextFree,  // each thread takes the next unit nobody has taken yet
};

// The runs a schedule of runs cuts its units into when it has more units;
// four for each of the most threads a pool starts.
constexpr std::uint32_t kRunsPerSchedule = 64;

// The units of each run of a schedule of `units` with this handout.
constexpr std::uint32_t unitsPerRun(std::uint32_t units, Handout handout) {
    return handout == Handout::kNextFree || units <= kRunsPerSchedule
               ? 1u
               : std::uint32_t((std::uint64_t(units) + kRunsPerSchedule - 1) / kRunsPerSchedule);
}

// The most times the threads of a schedule count steps on its record
// between them (a few more, as each thread counts what it holds at its end):
// finer than any progress bar shows, and few enough that threads seldom meet
// on the record's counter.
constexpr std::uint32_t kCountsPerSchedule = 1024;

// The units whose steps a thread counts at once in a schedule of `units`.
constexpr std::uint32_t unitsPerCount(std::uint32_t units) {
    return units <= kCountsPerSchedule
               ? 1u
               : std::uint32_t((std::uint64_t(units) + kCountsPerSchedule - 1) / kCountsPerSchedule);
}

struct SchedulePlan {
    std::uint32_t maxThreads = 0;  // 0: the worker count; 1: the calling thread alone
    CancelPoint cancelPoint = CancelPoint::kAfterSteps;
    Handout handout = Handout::kRuns;
    int stepsBefore = 0;  // counted on the record before each unit runs
};

// The record of a schedule without progress.
struct NoRecord {
    void step(int) {}
    bool isCancelled() const { return false; }
};
constexpr NoRecord* noRecord() { return nullptr; }

// The units of one thread, one at a time.
class UnitClaim {
public:
    // Units first to last, as one run.
    UnitClaim(std::uint32_t first, std::uint32_t last) : m_next(first), m_runEnd(last) {}
    // Runs of runLength units (the last one up to end) numbered by a shared
    // counter, each taken whole by the claim that draws its number.
    UnitClaim(std::atomic<std::uint32_t>* shared, std::uint32_t end, std::uint32_t runLength = 1)
        : m_shared(shared), m_end(end), m_runLength(std::max<std::uint32_t>(runLength, 1)) {}

    // The next unit and how many of its run are left with it; false at the end.
    bool next(std::uint32_t& unit, std::uint32_t& left);

private:
    bool takeRun();

    std::atomic<std::uint32_t>* m_shared = nullptr;
    std::uint32_t m_end = 0;
    std::uint32_t m_runLength = 1;
    std::uint32_t m_next = 0;
    std::uint32_t m_runEnd = 0;
};

// Calls worker(claim) on the threads the plan allows, each claim handing out
// some of the units [0, units), every unit exactly once; returns when all
// have ended and rethrows the first exception of a worker. One unit, or a
// plan of one thread, runs on the calling thread alone.
void spreadUnits(std::uint32_t units, const SchedulePlan& plan, const std::function<void(UnitClaim&)>& worker);

namespace ScheduleDetail {

// The shared stop flag and the record of one schedule. A schedule without a
// record (NoRecord) compiles no counting at all; with one, the counting of a
// unit is one call, the same for every body.
template <class Record>
class Tally {
public:
    Tally(Record* record, const SchedulePlan& plan, std::uint32_t units)
        : m_record(record), m_point(plan.cancelPoint), m_stepsBefore(plan.stepsBefore), m_units(units) {}

    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // One thread's steps not yet counted on the record.
    struct Held {
        int steps = 0;
        std::uint32_t units = 0;
    };

    // Counts the steps of a unit about to run.
    void begin(Held& held) {
        if constexpr (kCounts)
            if (m_stepsBefore != 0)
                countBefore(held);
    }

    // Counts a finished unit's steps (or holds them for the thread's next
    // count) and tests the cancel flag; false (and every run stops) once it
    // is set.
    bool finish(Held& held, int steps) {
        if constexpr (kCounts)
            return countAfter(held, steps);
        else
            return true;
    }

    // Counts what the thread holds, at the end of its run.
    void end(Held& held) {
        if constexpr (kCounts)
            count(held);
    }

private:
    static constexpr bool kCounts = !std::is_same_v<Record, NoRecord>;

    __attribute__((noinline)) void countBefore(Held& held) {
        if (!m_record)
            return;
        if (unitsPerCount(m_units) == 1)
            m_record->step(m_stepsBefore);
        else
            held.steps += m_stepsBefore;
    }

    __attribute__((noinline)) bool countAfter(Held& held, int steps) {
        if (!m_record)
            return true;
        if (m_point == CancelPoint::kBeforeSteps && m_record->isCancelled())
            return stop();
        held.steps += steps;
        if (++held.units >= unitsPerCount(m_units))
            count(held);
        if (m_point == CancelPoint::kAfterSteps && m_record->isCancelled())
            return stop();
        return true;
    }

    __attribute__((noinline)) void count(Held& held) {
        if (m_record && held.steps != 0)
            m_record->step(held.steps);
        held = Held();
    }

    bool stop() {
        m_stopped.store(true, std::memory_order_relaxed);
        return false;
    }

    Record* m_record;
    CancelPoint m_point;
    int m_stepsBefore;
    std::uint32_t m_units;
    std::atomic<bool> m_stopped{false};
};

// Counts the unit's steps that come first, then runs it.
template <class Record, class Run, class Unit>
int callUnit(Tally<Record>& tally, typename Tally<Record>::Held& held, Run& run, const Unit& unit,
             std::uint32_t left) {
    tally.begin(held);
    if constexpr (std::is_invocable_v<Run&, const Unit&, std::uint32_t>)
        return run(unit, left);
    else
        return run(unit);
}

// The common loop: unitAt(tally, held, index, run, left) runs one unit
// through callUnit and answers its steps, or -1 when the index holds no unit
// (nothing is counted or tested).
template <class Record, class MakeRun, class UnitAt>
bool schedule(std::uint32_t units, const SchedulePlan& plan, Record* record, MakeRun& makeRun, const UnitAt& unitAt) {
    Tally<Record> tally(record, plan, units);
    spreadUnits(units, plan, [&](UnitClaim& claim) {
        std::uint32_t index = 0, left = 0;
        if (tally.stopped() || !claim.next(index, left))
            return;
        auto run = makeRun();
        typename Tally<Record>::Held held;
        do {
            const int steps = unitAt(tally, held, index, run, left);
            if (steps >= 0 && !tally.finish(held, steps))
                break;
        } while (!tally.stopped() && claim.next(index, left));
        tally.end(held);
    });
    return !tally.stopped();
}

} // namespace ScheduleDetail

// The answer of every schedule: true when every unit ran, false when a
// cancel stopped it (units not yet started stay undone).

// Strips 0 to count - 1; body(strip) answers the strip's steps.
template <class Record, class MakeRun>
bool forEachStrip(std::uint32_t count, const SchedulePlan& plan, Record* record, MakeRun&& makeRun) {
    return ScheduleDetail::schedule(count, plan, record, makeRun,
                                    [](auto& tally, auto& held, std::uint32_t i, auto& run, std::uint32_t left) {
                                        return ScheduleDetail::callUnit(tally, held, run, i, left);
                                    });
}

// The tiles of rect clipped to the grid, in row order as units;
// body(const TilePiece&) answers the piece's steps.
template <class Record, class MakeRun>
bool forEachTile(const TileGrid& grid, const IRect& rect, const SchedulePlan& plan, Record* record,
                 MakeRun&& makeRun) {
    const IRect clipped = rect.intersected(grid.bounds());
    const TileSpan span = tileSpanOf(clipped);
    return ScheduleDetail::schedule(span.count(), plan, record, makeRun,
                                    [&](auto& tally, auto& held, std::uint32_t i, auto& run, std::uint32_t left) {
                                        const IPoint t = span.at(i);
                                        const TilePiece piece = grid.pieceOf(clipped, t.x, t.y);
                                        if (piece.rect.isEmpty())
                                            return -1;
                                        return ScheduleDetail::callUnit(tally, held, run, piece, left);
                                    });
}

// A band of tile rows: its tiles and the part of the walked rectangle in them.
struct TileBand {
    TileSpan span;  // the band's tiles of the walked span
    IRect rect;     // the walked rectangle (clipped to the grid) inside the band
};

// The bands of the span of a rectangle: groups of rowsPerBand tile rows
// starting at grid tile rows that are multiples of rowsPerBand (so a band of
// source row pairs is the only writer of its halved destination row).
struct BandPlan {
    TileSpan span;
    IRect clipped;
    int rowsPerBand = 1;
    int firstGroup = 0;
    std::uint32_t count = 0;

    BandPlan(const TileGrid& grid, const IRect& rect, int rows)
        : clipped(rect.intersected(grid.bounds())), rowsPerBand(std::max(rows, 1)) {
        span = tileSpanOf(clipped);
        if (span.isEmpty())
            return;
        firstGroup = span.ty0 / rowsPerBand;
        count = std::uint32_t((span.ty1 - 1) / rowsPerBand + 1 - firstGroup);
    }
    TileBand band(std::uint32_t i) const {
        const int g = firstGroup + int(i);
        TileBand b;
        b.span = TileSpan{span.tx0, std::max(span.ty0, g * rowsPerBand), span.tx1,
                          std::min(span.ty1, (g + 1) * rowsPerBand)};
        const std::int64_t top = std::int64_t(b.span.ty0) * kTileSide, bottom = std::int64_t(b.span.ty1) * kTileSide;
        b.rect = IRect(clipped.left, clampToInt(std::max<std::int64_t>(top, clipped.top)), clipped.right,
                       clampToInt(std::min<std::int64_t>(bottom, clipped.bottom)));
        return b;
    }
};

// The bands of rect clipped to the grid as units; body(const TileBand&)
// answers the band's steps.
template <class Record, class MakeRun>
bool forEachBand(const TileGrid& grid, const IRect& rect, int rowsPerBand, const SchedulePlan& plan, Record* record,
                 MakeRun&& makeRun) {
    const BandPlan bands(grid, rect, rowsPerBand);
    return ScheduleDetail::schedule(bands.count, plan, record, makeRun,
                                    [&](auto& tally, auto& held, std::uint32_t i, auto& run, std::uint32_t left) {
                                        return ScheduleDetail::callUnit(tally, held, run, bands.band(i), left);
                                    });
}

// The bands of one tile row of the grid over a region, each band handed to
// the next free thread: a thread makes its run once (makeRun()), then
// run(inBand) takes the region cut to each band it is handed; bands the
// region misses are skipped. One band, or a pool capped at one thread, runs
// on the calling thread alone. No progress and no cancel.
namespace ScheduleDetail {

// A thread's run of forEachBandOf: the region's part in each band to run.
template <class Run>
struct RegionBandRun {
    const Zelvo::Detail::RectRegion* region;
    Run run;
    int operator()(const TileBand& band) {
        Zelvo::Detail::RectRegion inBand = *region;
        inBand.intersect(band.rect);
        if (!inBand.isEmpty())
            run(inBand);
        return 0;
    }
};
template <class MakeRun>
struct RegionBandRuns {
    const Zelvo::Detail::RectRegion* region;
    MakeRun* makeRun;
    RegionBandRun<decltype(std::declval<MakeRun&>()())> operator()() const { return {region, (*makeRun)()}; }
};

} // namespace ScheduleDetail

template <class MakeRun>
void forEachBandOf(const TileGrid& grid, const Zelvo::Detail::RectRegion& region, MakeRun&& makeRun) {
    SchedulePlan plan;
    plan.handout = Handout::kNextFree;
    const ScheduleDetail::RegionBandRuns<std::remove_reference_t<MakeRun>> runs{&region, &makeRun};
    forEachBand(grid, region.bounds(), 1, plan, noRecord(), runs);
}

// The bands of rect spread over the threads, but the pieces of each band,
// row by row and left to right, counted and tested one by one:
// body(const TilePiece&) answers the piece's steps.
template <class Record, class MakeRun>
bool forEachPieceByBands(const TileGrid& grid, const IRect& rect, int rowsPerBand, const SchedulePlan& plan,
                         Record* record, MakeRun&& makeRun) {
    const BandPlan bands(grid, rect, rowsPerBand);
    ScheduleDetail::Tally<Record> tally(record, plan, bands.span.count());
    spreadUnits(bands.count, plan, [&](UnitClaim& claim) {
        std::uint32_t index = 0, left = 0;
        if (tally.stopped() || !claim.next(index, left))
            return;
        auto run = makeRun();
        typename ScheduleDetail::Tally<Record>::Held held;
        const auto runBand = [&](const TileBand& band) {
            for (int ty = band.span.ty0; ty < band.span.ty1; ++ty)
                for (int tx = band.span.tx0; tx < band.span.tx1; ++tx) {
                    const TilePiece piece = grid.pieceOf(bands.clipped, tx, ty);
                    if (piece.rect.isEmpty())
                        continue;
                    tally.begin(held);
                    if (!tally.finish(held, run(piece)))
                        return false;
                }
            return true;
        };
        do {
            if (!runBand(bands.band(index)))
                break;
        } while (!tally.stopped() && claim.next(index, left));
        tally.end(held);
    });
    return !tally.stopped();
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
