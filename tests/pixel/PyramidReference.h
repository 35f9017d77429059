#pragma once
// Eager reference of a pyramid's levels by plain loops: each level from the
// one above, 2 x 2 means with halves going up (or the point pick of indexed
// data), blocks cut by an odd edge using their remaining samples.

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTraits.h"
#include "RescaleSupport.h"

#include <cstdint>
#include <vector>

namespace ZelvoTest {

template <class T>
struct Image {
    int w = 0;
    int h = 0;
    std::vector<T> v;
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), v(std::size_t(w_) * std::size_t(h_)) {}
    T& at(int x, int y) { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    T at(int x, int y) const { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

template <class T>
T mean4(T a, T b, T c, T d) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return (((a + b) + c) + d) * T(0.25);
    else
        return T((std::uint32_t(a) + b + c + d + 2u) / 4u);
}

template <class T>
T mean2(T a, T b) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return (a + b) * T(0.5);
    else
        return T((std::uint32_t(a) + b + 1u) / 2u);
}

// pick: the top-right sample of a block, the lower of a vertical pair and the
// right of a horizontal one (what the point pick gives for 8- and 16-bit data).
template <class T>
Image<T> halveImage(const Image<T>& s, bool pick) {
    Image<T> d((s.w + 1) / 2, (s.h + 1) / 2);
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            const int xs = 2 * x, ys = 2 * y;
            const bool right = xs + 1 < s.w, bottom = ys + 1 < s.h;
            const T a = s.at(xs, ys);
            T r;
            if (right && bottom)
                r = pick ? s.at(xs + 1, ys) : mean4(a, s.at(xs + 1, ys), s.at(xs, ys + 1), s.at(xs + 1, ys + 1));
            else if (right)
                r = pick ? s.at(xs + 1, ys) : mean2(a, s.at(xs + 1, ys));
            else if (bottom)
                r = pick ? s.at(xs, ys + 1) : mean2(a, s.at(xs, ys + 1));
            else
                r = a;
            d.at(x, y) = r;
        }
    return d;
}

template <class T>
std::vector<Image<T>> referenceLevels(const Image<T>& level0, int count, bool pick) {
    std::vector<Image<T>> levels{level0};
    while (int(levels.size()) < count)
        levels.push_back(halveImage(levels.back(), pick));
    return levels;
}

template <class T>
Image<T> imageOf(const DataChannel& c) {
    Image<T> img(c.width(), c.height());
    img.v = contents<T>(c);
    return img;
}

// The channel of a level as the pyramid derives it.
template <class T>
Image<T> levelImage(const DataPyramid::Level& level, ChannelId id) {
    const PixelPlane plane(level);
    return imageOf<T>(*plane.channel(id));
}

} // namespace ZelvoTest
