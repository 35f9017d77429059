#pragma once
// A progress record for tests: it keeps the value after every step and can
// raise the cancel flag at the first step that matches a condition. Steps may
// come from pool threads; the condition then sees the record under its lock.

#include "pixel/ProgressData.h"

#include <functional>
#include <mutex>
#include <vector>

namespace ZelvoTest {

class StepValueRecorder : public Zelvo::DataStorage::ProgressData {
public:
    std::function<bool(const StepValueRecorder&)> cancelWhen;
    std::vector<double> values;

    void step() override { step(1); }
    void step(int n) override {
        ProgressData::step(n);
        std::lock_guard<std::mutex> lock(m_lock);
        values.push_back(value());
        if (cancelWhen && !isCancelled() && cancelWhen(*this))
            cancel();
    }

private:
    std::mutex m_lock;
};

} // namespace ZelvoTest
