#pragma once
// Small helpers of the document tests: a test object for the scriptable
// base, layer builders and pixel access by coordinates.

#include "app/AffineTransform.h"
#include "document/Layer.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"

#include <QSize>

#include <cstdint>
#include <cstring>

namespace DocTest {

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::DataStorage;

// A transform from its nine entries, row by row.
inline DAffineTransform entries(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                                double m21, double m22) {
    DAffineTransform t;
    const double e[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (int i = 0; i < 9; ++i)
        t.m[i] = e[i];
    return t;
}

// Reads and writes one element of a channel as a double on its own scale.
inline double sampleAt(const DataChannel& c, int x, int y) {
    double v = 0;
    std::uint8_t u8;
    std::uint16_t u16;
    float f32;
    switch (c.type()) {
    case kTypeU8: getData(c, IRect(x, y, x + 1, y + 1), &u8, 1); v = u8; break;
    case kTypeU16: getData(c, IRect(x, y, x + 1, y + 1), &u16, 2); v = u16; break;
    default: getData(c, IRect(x, y, x + 1, y + 1), &f32, 4); v = f32; break;
    }
    return v;
}

// A raster layer with a w x h plane of the channels, every pixel distinct per
// channel (opaque alpha where the set has it).
inline RasterLayer::ptr_t makeRaster(std::uint32_t id, ChannelSet channels, ChannelType type, int w, int h) {
    PixelPlane::ptr_t plane(new PixelPlane(channels, type, QSize(w, h)));
    for (ChannelId cid : channels) {
        DataChannel* c = plane->channelForWrite(cid);
        const std::size_t es = elementSize(type);
        std::vector<unsigned char> row(static_cast<std::size_t>(w) * es);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned k = static_cast<unsigned>(x * 7 + y * 13 + cid * 31);
                unsigned char* p = row.data() + static_cast<std::size_t>(x) * es;
                if (cid == kChannelAlpha) {
                    const std::uint8_t a8 = 255;
                    const std::uint16_t a16 = 65535;
                    const float af = 1.0f;
                    std::memcpy(p, type == kTypeU8 ? static_cast<const void*>(&a8)
                                   : type == kTypeU16 ? static_cast<const void*>(&a16) : static_cast<const void*>(&af), es);
                } else if (type == kTypeU8) {
                    *p = static_cast<std::uint8_t>(k % 251 + 1);
                } else if (type == kTypeU16) {
                    const std::uint16_t v = static_cast<std::uint16_t>(k * 97 % 65521 + 1);
                    std::memcpy(p, &v, 2);
                } else {
                    const float v = static_cast<float>(k % 1009 + 1) / 1010.0f;
                    std::memcpy(p, &v, 4);
                }
            }
            setData(*c, IRect(0, y, w, y + 1), row.data(), static_cast<std::uint32_t>(w * es));
        }
    }
    RasterLayer::ptr_t layer(new RasterLayer());
    layer->SetId(id);
    layer->SetData(plane);
    layer->SetChannelMask(channels.mask());
    return layer;
}

template <class L>
typename L::ptr_t makeLayer(std::uint32_t id) {
    typename L::ptr_t layer(new L());
    layer->SetId(id);
    layer->SetChannelMask(0x201C);
    return layer;
}

} // namespace DocTest
