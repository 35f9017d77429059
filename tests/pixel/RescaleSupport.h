#pragma once
// What the resampling tests share: channels made from values or functions,
// their contents, and a progress record that logs its steps.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"
#include "base/ChannelTraits.h"
#include "support/ChannelSamples.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

namespace ZelvoTest {

using namespace Zelvo;
using namespace Zelvo::DataStorage;

template <class T>
constexpr ChannelType codeOf() {
    return Kit::ChannelTraits<T>::kCode;
}

template <class T>
std::vector<T> contents(const DataChannel& c, const IRect& r) {
    std::vector<T> v(std::size_t(r.width()) * std::size_t(r.height()));
    getData(c, r, v.data(), std::uint32_t(r.width() * sizeof(T)));
    return v;
}
template <class T>
std::vector<T> contents(const DataChannel& c) {
    return contents<T>(c, c.rect());
}

template <class T>
DataChannel channelOf(int w, int h, const std::vector<T>& values) {
    DataChannel c(w, h, codeOf<T>());
    setData(c, c.rect(), values.data(), std::uint32_t(w * sizeof(T)));
    return c;
}

template <class T, class F>
DataChannel channelFrom(int w, int h, F&& f) {
    std::vector<T> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = T(f(x, y));
    return channelOf<T>(w, h, v);
}

// Random samples over the type's range (floats 0..1).
template <class T>
DataChannel randomChannel(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    return channelFrom<T>(w, h, [&](int, int) {
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            return T(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        else
            return T(rng() % (Kit::ChannelTraits<T>::kFullScale + 1));
    });
}

// Logs the stage total seen at each step and the step sizes.
class StepLog : public ProgressData {
public:
    void step(int n) override {
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            steps.push_back(n);
            totals.push_back(total());
        }
        ProgressData::step(n);
    }
    std::vector<int> steps;
    std::vector<int> totals;

private:
    std::mutex m_logMutex;
};

} // namespace ZelvoTest
