#pragma once
// Seeded photo-like test planes for the enhancement modes: a scene with a
// sharp edge, fine texture, a deep shadow ramp, clipped highlights, saturated
// colour patches and grey patches, laid out relative to the plane's size (so
// a 1x1 plane still gets one pixel of the scene), rendered in every colour
// model and pixel type, with or without Alpha. Plus flat planes and a plane
// comparison that names the first difference.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ZelvoTest {

enum class PhotoModel { Gray, RGB, CMYK, Lab, Indexed };

inline const char* photoModelName(PhotoModel m) {
    switch (m) {
    case PhotoModel::Gray: return "Gray";
    case PhotoModel::RGB: return "RGB";
    case PhotoModel::CMYK: return "CMYK";
    case PhotoModel::Lab: return "Lab";
    case PhotoModel::Indexed: return "Indexed";
    }
    return "?";
}

inline std::vector<Zelvo::DataStorage::ChannelId> photoModelChannels(PhotoModel m) {
    using namespace Zelvo::DataStorage;
    switch (m) {
    case PhotoModel::Gray: return {kChannelGray};
    case PhotoModel::RGB: return {kChannelRed, kChannelGreen, kChannelBlue};
    case PhotoModel::CMYK: return {kChannelCyan, kChannelMagenta, kChannelYellow, kChannelBlack};
    case PhotoModel::Lab: return {kChannelL, kChannelA, kChannelB};
    case PhotoModel::Indexed: return {kChannelIndexed};
    }
    return {};
}

struct PhotoParams {
    PhotoModel model = PhotoModel::RGB;
    Zelvo::DataStorage::ChannelType type = Zelvo::DataStorage::kTypeU8;
    bool alpha = false;
    int width = 150;
    int height = 100;
    std::uint32_t seed = 1;

    std::string name() const {
        return std::string(photoModelName(model)) + " type " + std::to_string(type) + (alpha ? " +Alpha " : " ") +
               std::to_string(width) + "x" + std::to_string(height) + " seed " + std::to_string(seed);
    }
};

namespace PhotoDetail {

struct Rgb {
    float r, g, b;
};

// The scene at (x, y) of a w x h image, in RGB 0 to 1. noise is 0 to 1.
inline Rgb scene(int x, int y, int w, int h, float noise) {
    const float u = (float(x) + 0.5f) / float(w);
    const float v = (float(y) + 0.5f) / float(h);
    // Top band: saturated patches and grey patches side by side.
    if (v < 0.25f) {
        static const Rgb patches[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0},      {0, 1, 1},      {0, 0, 1},
                                      {1, 0, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, {1, 1, 1}};
        const int i = std::min(int(u * 10.0f), 9);
        return patches[i];
    }
    // Left: a deep shadow ramp with a little noise (dark detail).
    if (u < 0.3f) {
        const float d = 0.12f * (v - 0.25f) / 0.75f + 0.02f * noise;
        return {d, d * 0.9f, d * 0.8f};
    }
    // Right: clipped highlights (exactly full scale) with a bright rim.
    if (u > 0.75f) {
        if (v < 0.6f)
            return {1.0f, 1.0f, 1.0f};
        return {0.92f + 0.08f * noise, 0.95f, 0.9f};
    }
    // Middle: a sharp vertical edge between two textured surfaces.
    const float t = 0.25f * (noise - 0.5f);
    if (u < 0.52f)
        return {std::clamp(0.25f + t, 0.0f, 1.0f), std::clamp(0.35f + t, 0.0f, 1.0f), std::clamp(0.55f + t, 0.0f, 1.0f)};
    return {std::clamp(0.75f + t, 0.0f, 1.0f), std::clamp(0.55f + t, 0.0f, 1.0f), std::clamp(0.3f + t, 0.0f, 1.0f)};
}

// The model's channels of one pixel, each 0 to 1, in photoModelChannels order.
inline std::vector<float> encode(PhotoModel m, const Rgb& c) {
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    switch (m) {
    case PhotoModel::Gray: return {y};
    case PhotoModel::RGB: return {c.r, c.g, c.b};
    case PhotoModel::CMYK: {
        const float k = 1.0f - std::max({c.r, c.g, c.b});
        const float s = k < 1.0f ? 1.0f / (1.0f - k) : 0.0f;
        return {(1.0f - c.r - k) * s, (1.0f - c.g - k) * s, (1.0f - c.b - k) * s, k};
    }
    case PhotoModel::Lab:
        return {y, std::clamp(0.5f + 0.5f * (c.r - c.g), 0.0f, 1.0f), std::clamp(0.5f + 0.5f * (c.g - c.b), 0.0f, 1.0f)};
    case PhotoModel::Indexed:
        // A 6x6x6 cube index, as a fraction of 255.
        return {float(int(c.r * 5.0f + 0.5f) * 36 + int(c.g * 5.0f + 0.5f) * 6 + int(c.b * 5.0f + 0.5f)) / 255.0f};
    }
    return {};
}

inline void store(std::vector<unsigned char>& buf, std::size_t i, Zelvo::DataStorage::ChannelType type, float v) {
    using namespace Zelvo::DataStorage;
    v = std::clamp(v, 0.0f, 1.0f);
    if (type == kTypeU8) {
        buf[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    } else if (type == kTypeU16) {
        const std::uint16_t s = static_cast<std::uint16_t>(v * 65535.0f + 0.5f);
        std::memcpy(&buf[i * 2], &s, 2);
    } else {
        std::memcpy(&buf[i * 4], &v, 4);
    }
}

inline int elementSize(Zelvo::DataStorage::ChannelType type) {
    using namespace Zelvo::DataStorage;
    return type == kTypeU8 ? 1 : type == kTypeU16 ? 2 : 4;
}

} // namespace PhotoDetail

// The plane of the photo; the same photo always gives the same pixels.
inline Zelvo::DataStorage::PixelPlane photoPlane(const PhotoParams& photo) {
    using namespace Zelvo::DataStorage;
    const std::vector<ChannelId> ids = photoModelChannels(photo.model);
    ChannelSet mask;
    for (ChannelId id : ids)
        mask.insert(id);
    if (photo.alpha)
        mask.insert(kChannelAlpha);
    PixelPlane plane(mask, photo.type, QSize(photo.width, photo.height));

    const std::size_t n = std::size_t(photo.width) * std::size_t(photo.height);
    const int es = PhotoDetail::elementSize(photo.type);
    std::vector<std::vector<unsigned char>> bufs(ids.size() + 1, std::vector<unsigned char>(n * std::size_t(es)));
    std::mt19937 rng(photo.seed);
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            const float noise = float(rng() >> 8) / float(1u << 24);
            const std::vector<float> ch =
                PhotoDetail::encode(photo.model, PhotoDetail::scene(x, y, photo.width, photo.height, noise));
            const std::size_t i = std::size_t(y) * std::size_t(photo.width) + std::size_t(x);
            for (std::size_t c = 0; c < ch.size(); ++c)
                PhotoDetail::store(bufs[c], i, photo.type, ch[c]);
            // Alpha: opaque with a soft transparent hole in the lower middle.
            const float dx = (float(x) + 0.5f) / float(photo.width) - 0.5f;
            const float dy = (float(y) + 0.5f) / float(photo.height) - 0.75f;
            PhotoDetail::store(bufs[ids.size()], i, photo.type, std::min(1.0f, 8.0f * (dx * dx + dy * dy)));
        }
    }
    const Zelvo::IRect all(0, 0, photo.width, photo.height);
    const std::uint32_t stride = std::uint32_t(photo.width * es);
    for (std::size_t c = 0; c < ids.size(); ++c)
        setData(*plane.channelForWrite(ids[c]), all, bufs[c].data(), stride);
    if (photo.alpha)
        setData(*plane.channelForWrite(kChannelAlpha), all, bufs[ids.size()].data(), stride);
    return plane;
}

// Every model and pixel type, with and without Alpha, at one size.
inline std::vector<PhotoParams> everyPhotoParams(int width, int height, std::uint32_t seed = 1) {
    using namespace Zelvo::DataStorage;
    std::vector<PhotoParams> photos;
    for (PhotoModel m : {PhotoModel::Gray, PhotoModel::RGB, PhotoModel::CMYK, PhotoModel::Lab, PhotoModel::Indexed}) {
        for (ChannelType t : {kTypeU8, kTypeU16, kTypeF32}) {
            for (bool alpha : {false, true})
                photos.push_back(PhotoParams{m, t, alpha, width, height, seed});
        }
    }
    return photos;
}

// A plane of the model whose colour channels all hold `value` (0 to 1).
inline Zelvo::DataStorage::PixelPlane flatPlane(PhotoModel model, Zelvo::DataStorage::ChannelType type, bool alpha,
                                                int width, int height, float value) {
    using namespace Zelvo::DataStorage;
    PhotoParams photo{model, type, alpha, width, height, 1};
    PixelPlane plane = photoPlane(photo);
    const std::size_t n = std::size_t(width) * std::size_t(height);
    const int es = PhotoDetail::elementSize(type);
    std::vector<unsigned char> buf(n * std::size_t(es));
    for (std::size_t i = 0; i < n; ++i)
        PhotoDetail::store(buf, i, type, value);
    for (ChannelId id : photoModelChannels(model))
        setData(*plane.channelForWrite(id), Zelvo::IRect(0, 0, width, height), buf.data(), std::uint32_t(width * es));
    return plane;
}

// The bytes of one channel, row after row.
inline std::vector<unsigned char> channelBytes(const Zelvo::DataStorage::PixelPlane& plane,
                                               Zelvo::DataStorage::ChannelId id) {
    const Zelvo::DataStorage::DataChannel* ch = plane.channel(id);
    if (!ch)
        return {};
    const int es = PhotoDetail::elementSize(plane.channelType(id));
    std::vector<unsigned char> buf(std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(es));
    getData(*ch, plane.rect(), buf.data(), std::uint32_t(plane.width() * es));
    return buf;
}

// Same size, same channels with the same types, same bytes.
inline ::testing::AssertionResult samePixels(const Zelvo::DataStorage::PixelPlane& a,
                                             const Zelvo::DataStorage::PixelPlane& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    if (a.pixelFormat() != b.pixelFormat())
        return ::testing::AssertionFailure() << "pixel formats differ";
    for (Zelvo::DataStorage::ChannelId id : a.channelMask()) {
        const std::vector<unsigned char> x = channelBytes(a, id);
        const std::vector<unsigned char> y = channelBytes(b, id);
        const auto diff = std::mismatch(x.begin(), x.end(), y.begin());
        if (diff.first != x.end())
            return ::testing::AssertionFailure() << "channel " << id << " differs at byte " << (diff.first - x.begin());
    }
    return ::testing::AssertionSuccess();
}

} // namespace ZelvoTest
