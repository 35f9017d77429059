#pragma once
// Planes for the tone-correction tests: filled from a function of (x, y,
// channel), read back as vectors.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

namespace ZelvoTest {

template <class T>
void fillChannel(Zelvo::DataStorage::DataChannel& ch, const std::function<T(int, int)>& f) {
    std::vector<T> buf(std::size_t(ch.width()) * std::size_t(ch.height()));
    for (int y = 0; y < ch.height(); ++y)
        for (int x = 0; x < ch.width(); ++x)
            buf[std::size_t(y) * std::size_t(ch.width()) + std::size_t(x)] = f(x, y);
    Zelvo::DataStorage::setData(ch, ch.rect(), buf.data(), std::uint32_t(ch.width() * int(sizeof(T))));
}

template <class T>
std::vector<T> readChannel(const Zelvo::DataStorage::DataChannel& ch) {
    std::vector<T> buf(std::size_t(ch.width()) * std::size_t(ch.height()));
    Zelvo::DataStorage::getData(ch, ch.rect(), buf.data(), std::uint32_t(ch.width() * int(sizeof(T))));
    return buf;
}

// A plane of the mask's channels, each filled by f(x, y, id).
template <class T>
Zelvo::DataStorage::PixelPlane makePlane(std::uint32_t mask, Zelvo::DataStorage::ChannelType type, int w, int h,
                                         const std::function<T(int, int, Zelvo::DataStorage::ChannelId)>& f) {
    Zelvo::DataStorage::PixelPlane plane(Zelvo::DataStorage::ChannelSet(mask), type, QSize(w, h));
    for (Zelvo::DataStorage::ChannelId id : Zelvo::DataStorage::ChannelSet(mask))
        fillChannel<T>(*plane.channelForWrite(id), [&](int x, int y) { return f(x, y, id); });
    return plane;
}

// A seeded photo-like value in 0..1: smooth shading, a hard edge, texture,
// a dark corner and a clipped highlight.
inline float photoValue(int x, int y, int w, int h, std::uint32_t id) {
    const float fx = float(x) / float(w), fy = float(y) / float(h);
    float v = 0.15f + 0.6f * fx * (1.0f - 0.5f * fy) + 0.1f * float(id % 3);
    if (x > w / 2 && y < h / 3)
        v += 0.25f;  // edge
    std::uint32_t s = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ id * 83492791u;
    s ^= s >> 13;
    s *= 0x5bd1e995u;
    s ^= s >> 15;
    v += (float(s & 1023u) / 1023.0f - 0.5f) * 0.08f;  // texture
    if (fx < 0.2f && fy > 0.7f)
        v *= 0.2f;  // shadow
    if (fx > 0.85f && fy > 0.85f)
        v = 1.0f;   // clipped highlight
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

template <class T>
T toType(float v) {
    if constexpr (sizeof(T) == 1)
        return T(v * 255.0f + 0.5f);
    else if constexpr (sizeof(T) == 2)
        return T(v * 65535.0f + 0.5f);
    else
        return T(v);
}

// Remembers, at every step, the stage depth, the range of the current phase
// and the stage's total and count; optionally cancels at the n-th step.
class RecordingProgress : public Zelvo::DataStorage::ProgressData {
public:
    struct Step {
        std::size_t depth;
        double range;
        std::int32_t total;
        std::int32_t done;
    };
    void step() override { step(1); }
    void step(int n) override {
        ProgressData::step(n);
        std::lock_guard<std::mutex> lock(m_stepsMutex);
        m_steps.push_back({stageDepth(), range(), total(), done()});
        if (int(m_steps.size()) == m_cancelAt)
            cancel();
    }
    void cancelAtStep(int n) { m_cancelAt = n; }
    std::vector<Step> takeSteps() {
        std::lock_guard<std::mutex> lock(m_stepsMutex);
        std::vector<Step> out;
        out.swap(m_steps);
        return out;
    }

private:
    std::mutex m_stepsMutex;
    std::vector<Step> m_steps;
    int m_cancelAt = 0;
};

} // namespace ZelvoTest
