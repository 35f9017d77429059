#pragma once
// One sample of a channel read or written at a pixel, as the channel's own
// element type T (the caller names it: at<std::uint16_t>(c, x, y)).

#include "pixel/DataChannel.h"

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

} // namespace ZelvoTest
