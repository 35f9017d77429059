#pragma once
// What the compositing tests share: planes filled from a function of
// (channel, x, y) on the unit scale, channels read back whole, and exact
// comparison of planes.

#include "compositing/CombineFunctions.h"
#include "compositing/CombinerModes.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "support/SourceOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace CompositingTest {

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::DataStorage;
using Zelvo::Detail::RectRegion;

constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kAlphaOnly = 1u << kChannelAlpha;
constexpr std::uint32_t kRGBA = kRGB | kAlphaOnly;

inline double fullScale(ChannelType t) {
    return t == kTypeU8 ? 255.0 : t == kTypeU16 ? 65535.0 : 1.0;
}

// One step of a type on the unit scale (floats: a small margin).
inline double stepOf(ChannelType t) {
    return t == kTypeF32 ? 1e-5 : 1.0 / fullScale(t);
}

inline const char* typeName(ChannelType t) {
    return t == kTypeU8 ? "u8" : t == kTypeU16 ? "u16" : "f32";
}

// A colour on the unit scale that varies with the channel and the place; for
// floats also NaN, infinity, values outside 0..1 and subnormals.
inline double variedColour(ChannelType type, int salt, ChannelId id, int x, int y) {
    const int k = (x * (17 + salt) + y * 5 + int(id) * 53) % 241;
    if (type == kTypeF32) {
        switch (k % 37) {
        case 0: return std::numeric_limits<double>::quiet_NaN();
        case 1: return std::numeric_limits<double>::infinity();
        case 2: return -0.25;
        case 3: return 1.75;
        case 4: return 1e-40;
        default: break;
        }
    }
    return k / 240.0;
}

using UnitFn = std::function<double(ChannelId, int, int)>;

// Writes value(id, x, y), on the unit scale, into one channel.
inline void fillChannel(DataChannel& c, ChannelId id, const UnitFn& value) {
    const int w = c.width(), h = c.height();
    const double f = fullScale(c.type());
    std::vector<std::uint8_t> u8(std::size_t(w) * std::size_t(h));
    std::vector<std::uint16_t> u16(u8.size());
    std::vector<float> f32(u8.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = value(id, x, y);
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            u8[i] = std::uint8_t(std::lround(v * f));
            u16[i] = std::uint16_t(std::lround(v * f));
            f32[i] = float(v);
        }
    const IRect all(0, 0, w, h);
    switch (c.type()) {
    case kTypeU8:
        setData(c, all, u8.data(), std::uint32_t(w));
        break;
    case kTypeU16:
        setData(c, all, u16.data(), std::uint32_t(w) * 2);
        break;
    default:
        setData(c, all, f32.data(), std::uint32_t(w) * 4);
        break;
    }
}

inline void fillPlane(PixelPlane& plane, const UnitFn& value) {
    for (ChannelId id : plane.channelMask())
        fillChannel(*plane.channelForWrite(id), id, value);
}

// A plane of the channels at one type, filled with value.
inline PixelPlane makePlane(std::uint32_t channels, ChannelType type, int w, int h, const UnitFn& value) {
    PixelPlane plane(ChannelSet(channels), type, QSize(w, h));
    fillPlane(plane, value);
    return plane;
}

// The whole channel on the unit scale, row by row.
inline std::vector<double> unitValues(const DataChannel& c) {
    const int w = c.width(), h = c.height();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    std::vector<double> out(n);
    const IRect all(0, 0, w, h);
    const double f = fullScale(c.type());
    if (c.type() == kTypeU8) {
        std::vector<std::uint8_t> v(n);
        getData(c, all, v.data(), std::uint32_t(w));
        for (std::size_t i = 0; i < n; ++i)
            out[i] = v[i] / f;
    } else if (c.type() == kTypeU16) {
        std::vector<std::uint16_t> v(n);
        getData(c, all, v.data(), std::uint32_t(w) * 2);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = v[i] / f;
    } else {
        std::vector<float> v(n);
        getData(c, all, v.data(), std::uint32_t(w) * 4);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = v[i];
    }
    return out;
}

// The stored bytes of a channel.
inline std::vector<std::uint8_t> channelBytes(const DataChannel& c) {
    const int bytesPer = c.type() == kTypeU8 ? 1 : c.type() == kTypeU16 ? 2 : 4;
    std::vector<std::uint8_t> out(std::size_t(c.width()) * std::size_t(c.height()) * std::size_t(bytesPer));
    getData(c, IRect(0, 0, c.width(), c.height()), out.data(), std::uint32_t(c.width() * bytesPer));
    return out;
}

// A copy that shares no channel object and no tile with p, so that a combine
// in place on it really reads what it has just written.
inline PixelPlane privateCopy(const PixelPlane& p) {
    PixelPlane copy;
    copy.resize(p.size(), false);
    for (ChannelId id : p.channelMask()) {
        const DataChannel& from = *p.channel(id);
        copy.setChannelType(id, from.type());
        const int bytesPer = from.type() == kTypeU8 ? 1 : from.type() == kTypeU16 ? 2 : 4;
        const std::vector<std::uint8_t> bytes = channelBytes(from);
        setData(*copy.channelForWrite(id), IRect(0, 0, from.width(), from.height()), bytes.data(),
                std::uint32_t(from.width() * bytesPer));
    }
    return copy;
}

// Every channel of a equals b's bit for bit, and both hold the same ids.
inline ::testing::AssertionResult samePlanes(const PixelPlane& a, const PixelPlane& b) {
    if (a.channelMask().mask() != b.channelMask().mask())
        return ::testing::AssertionFailure() << "channel sets differ";
    for (ChannelId id : a.channelMask())
        if (channelBytes(*a.channel(id)) != channelBytes(*b.channel(id)))
            return ::testing::AssertionFailure() << "channel " << id << " differs";
    return ::testing::AssertionSuccess();
}

// Varied, non-uniform content with partial alpha.
inline double backdropValue(ChannelId id, int x, int y) {
    if (id == kChannelAlpha)
        return ((x * 5 + y * 3) % 97) / 96.0;
    return ((x * 7 + y * 13 + int(id) * 31) % 251) / 250.0;
}
inline double layerValue(ChannelId id, int x, int y) {
    if (id == kChannelAlpha)
        return ((x * 3 + y * 11) % 89) / 88.0;
    return ((x * 17 + y * 5 + int(id) * 53) % 241) / 240.0;
}

// W3C source-over with the blend result equal to the source colour, on the
// unit scale in double: the colour and the alpha of the result.
using ZelvoTest::sourceOverAlpha;
using ZelvoTest::sourceOverColour;

} // namespace CompositingTest
