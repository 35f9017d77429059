#pragma once
// Progress and cancellation records of long operations.
//
// BaseProgressData is a step counter and a cancel flag that workers touch
// without locking. ProgressData adds an overall value between 0 and 1 and a
// stack of nested stages: a function that counts its own steps can run inside
// a larger job and move the overall value only within the share it was given.
//
// The current stage covers the part `scale` of the whole job, starting at the
// overall value `origin`. Within the stage, `base` is the part already
// finished and `range` the part that the steps now being counted (or the next
// nested stage) cover:
//     value = origin + scale * min(base + range * done / total, 1)

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace DataStorage {

class BaseProgressData {
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData() = default;

    // done += 1 / done += n, atomically; any thread, no lock.
    virtual void step();
    virtual void step(int n);

    std::int32_t total() const { return m_total.load(std::memory_order_relaxed); }
    std::int32_t done() const { return m_done.load(std::memory_order_relaxed); }

    // Cancellation: set by whoever cancels, tested by workers between tiles.
    void cancel() { m_cancel.exchange(1, std::memory_order_acq_rel); }
    bool isCancelled() const { return (m_cancel.load(std::memory_order_acquire) & 1) != 0; }
    // The whole first flag byte (some callers store it directly).
    void setCancelFlag(std::uint8_t v) { m_cancel.store(v, std::memory_order_release); }

    // The second flag byte; cleared together with the cancel flag on reset.
    std::uint8_t secondFlag() const { return m_secondFlag.load(std::memory_order_acquire); }
    void setSecondFlag(std::uint8_t v) { m_secondFlag.store(v, std::memory_order_release); }

    // Under the mutex: total becomes count and done 0 (the apply engines
    // start their count with it).
    void setSteps(int count);

    // Guards the stage fields whenever they change together; recursive.
    std::recursive_mutex& mutex() const { return m_mutex; }

protected:
    // What the workers only read while they count (the total, the flags)
    // lies apart from what they write (the count, and the value of a staged
    // record right after it), so testing the cancel flag between tiles does
    // not wait for another thread's count.
    std::atomic<std::int32_t> m_total{0};
    std::atomic<std::uint8_t> m_cancel{0};
    std::atomic<std::uint8_t> m_secondFlag{0};
    mutable std::recursive_mutex m_mutex;
    alignas(64) std::atomic<std::int32_t> m_done{0};
};

class ProgressData : public BaseProgressData {
public:
    ProgressData() = default;
    ProgressData(std::int32_t displayOffset, std::int32_t displayScale)
        : m_displayOffset(displayOffset), m_displayScale(displayScale) {}
    ~ProgressData() override = default;

    // done += n and the overall value follows (see the file comment); in flat
    // mode the value is simply done / total.
    void step() override;
    void step(int n) override;

    // The overall progress, 0 to 1.
    double value() const { return m_value.load(std::memory_order_acquire); }

    // Starts the next step of the current stage, covering span of it: the
    // steps counted so far are folded into the finished part, then the range
    // becomes span (cut to what is left of the stage). No effect in flat mode.
    void beginStep(double span);
    // The same bookkeeping, for callers that speak of phases.
    void beginPhase(double fraction);

    // Opens a nested stage that maps onto the current range (no effect in flat mode).
    void pushStage();
    // Closes the innermost stage; the parent's range counts as finished.
    void popStage();

    // Before a new job, under the mutex: counts, flags and value back to 0,
    // the stage back to the whole job, the stage stack emptied.
    void reset();

    // Flat mode: no stages, value = done / total.
    bool isFlat() const { return m_flat.load(std::memory_order_acquire) != 0; }
    void setFlat(bool flat) { m_flat.store(flat ? 1 : 0, std::memory_order_release); }

    // Indeterminate ("busy") display; saved and restored with the stages.
    bool isBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }
    void setBusy(bool busy) { m_busy.store(busy ? 1 : 0, std::memory_order_release); }

    // A progress bar shows displayOffset + displayScale * value, rounded half
    // away from zero.
    std::int32_t displayOffset() const { return m_displayOffset.load(std::memory_order_relaxed); }
    std::int32_t displayScale() const { return m_displayScale.load(std::memory_order_relaxed); }
    void setDisplay(std::int32_t offset, std::int32_t scale) {
        m_displayOffset.store(offset, std::memory_order_relaxed);
        m_displayScale.store(scale, std::memory_order_relaxed);
    }
    std::int32_t displayValue() const;

    // The current stage (for observers and tests).
    double origin() const { return m_origin.load(std::memory_order_relaxed); }
    double base() const { return m_base.load(std::memory_order_relaxed); }
    double range() const { return m_range.load(std::memory_order_relaxed); }
    double scale() const { return m_scale.load(std::memory_order_relaxed); }
    std::size_t stageDepth() const;

    // Under the mutex, for users that set up a stage by hand.
    void setTotal(std::int32_t total) { m_total.store(total, std::memory_order_relaxed); }
    void setRange(double range) { m_range.store(range, std::memory_order_relaxed); }
    void setBase(double base) { m_base.store(base, std::memory_order_relaxed); }

private:
    struct SavedStage {
        std::int32_t total;
        double origin;
        double base;
        double range;
        double scale;
        std::uint8_t busy;
    };

    double computeValue(std::int32_t done) const;
    // Folds the counted steps into base and sets the range (under the mutex).
    void foldAndSetRange(double range);

    std::atomic<double> m_value{0.0};  // beside the count (see the base)
    alignas(64) std::atomic<double> m_origin{0.0};
    std::atomic<double> m_base{0.0};
    std::atomic<double> m_range{1.0};
    std::atomic<double> m_scale{1.0};
    std::vector<SavedStage> m_stages;
    std::atomic<std::int32_t> m_displayOffset{0};
    std::atomic<std::int32_t> m_displayScale{100};
    std::atomic<std::uint8_t> m_flat{0};
    std::atomic<std::uint8_t> m_busy{0};
};

// Opens a nested stage on a record for its scope (nothing with a null record),
// so the stage is closed on every way out, also when an exception passes.
class ProgressStage {
public:
    explicit ProgressStage(ProgressData* progress) : m_progress(progress) {
        if (m_progress)
            m_progress->pushStage();
    }
    ~ProgressStage() {
        if (m_progress)
            m_progress->popStage();
    }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

private:
    ProgressData* m_progress;
};

} // namespace DataStorage
} // namespace Zelvo
