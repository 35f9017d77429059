#pragma once
// One sample of a channel read or written at a pixel, as the channel's own
// element type T (the caller names it: at<std::uint16_t>(c, x, y)), and
// every element of a channel.

#include "pixel/DataChannel.h"

#include <cstdint>
#include <vector>

namespace ZelvoTest {

template <class T>
T at(const Zelvo::DataStorage::DataChannel& c, int x, int y) {
    T v{};
    getData(c, Zelvo::IRect(x, y, x + 1, y + 1), &v, sizeof v);
    return v;
}

template <class T>
void put(Zelvo::DataStorage::DataChannel& c, int x, int y, T v) {
    setData(c, Zelvo::IRect(x, y, x + 1, y + 1), &v, sizeof v);
}

// Every element's bytes, row after row.
inline std::vector<unsigned char> channelBytes(const Zelvo::DataStorage::DataChannel& c) {
    std::vector<unsigned char> b(std::size_t(c.width()) * c.height() * c.elementSize());
    getData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
    return b;
}

} // namespace ZelvoTest
