// The exact bytes of both resampling drivers, held as digests: every type,
// every interpolation, sources opaque and with a varied alpha, destinations
// with alpha and composited over a background, turns, views, enlargements and a
// perspective on sizes that are no multiple of a tile or of a lane group.
// Every case gives the same digest on one and on eight threads and at every
// SIMD level this machine runs; the digests are those of the plain per-pixel
// loops, so a faster loop must reproduce them bit for bit.

#include "DocTestSupport.h"

#include "document/LayerResampling.h"
#include "document/LayerSampling.h"
#include "document/LayerTapLanes.h"
#include "base/JobsPool.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// These sizes feed the digests: a change to one of them makes table entries stale. All four are
// odd, so rows and columns do not divide into even groups. A target row of 211 samples, for
// instance, is 26 groups of eight and 3 left over, which brings the handling of row ends into the
// digests.
constexpr int kSourceWidth = 203, kSourceHeight = 157;
constexpr int kTargetWidth = 211, kTargetHeight = 173;

// Destination to source: a turn by the angle about (cx, cy), scaled by k.
DAffineTransform turned(double degrees, double k, double cx, double cy) {
    // k multiplies both cosine and sine, so it is the source distance covered by one destination
    // pixel, not the enlargement. 1.6 shrinks the layer to 0.625 of its size and 0.77 enlarges it
    // about 1.3 times. The matrix comes from std::cos and std::sin at run time, so the digests of
    // the turns rest on the doubles these return.
    const double a = degrees * M_PI / 180, c = std::cos(a) * k, s = std::sin(a) * k;
    // The last row is chosen so that (cx, cy) maps to itself: x' = cx * c - cy * s + (cx - cx * c
    // + cy * s) = cx, and y' likewise gives cy. For 30 degrees about (101.3, 77.9) with k = 1 the
    // translation is about (52.52, -40.21), so the target's top left corner looks above the
    // source.
    return entries(c, s, 0, -s, c, 0, cx - cx * c + cy * s, cy - cx * s - cy * c, 1);
}

// One mapping under test. The name becomes part of the key into the digest table, so renaming a
// case separates it from its stored digest even when the pixels do not change.
struct TransformCase {
    const char* name;
    DAffineTransform m;
};

// Cases are looked up by name and rendered independently, so their order is free. A new entry is
// picked up by the raster and the channel cases of every type and mode and needs a digest for
// each: 3 types times 3 modes times 5 names (two alphas by two destinations, and one channel
// case), 45 lines in all.
std::vector<TransformCase> transforms() {
    // The number in a view's name is the size of the result, and the matrix holds its inverse:
    // view0.4 steps 2.5 source pixels, so 200 source columns from x = 3 fill about 80 of the 211
    // target columns and the rest lies past the layer. mirror2 runs from x = 160.25 down to 55.25
    // over the target's width and stays inside the source. The perspective divisor 1 + 0.0008 x +
    // 0.0004 y grows from 1 to about 1.24 over the target, so it stays clear of zero.
    return {
        {"turn30", turned(30, 1.0, 101.3, 77.9)},
        {"turn-17x0.77", turned(-17, 0.77, 90.0, 70.0)},
        {"turn200x1.6", turned(200, 1.6, 105.0, 80.0)},
        {"view0.4", entries(2.5, 0, 0, 0, 2.5, 0, 3, 1, 1)},
        {"view0.25", entries(4, 0, 0, 0, 4, 0, -7, 2, 1)},
        {"shear", entries(1, 0, 0, 0.35, 1, 0, -20, 3, 1)},
        {"view1.7", entries(1.0 / 1.7, 0, 0, 0, 1.0 / 1.7, 0, 11.3, -4.2, 1)},
        {"mirror2", entries(-0.5, 0, 0, 0, 0.5, 0, 160.25, 9, 1)},
        {"perspective", entries(1.1, 0.05, 0.0008, -0.03, 0.95, 0.0004, 4, -2, 1)},
    };
}

// Pseudo-random colours; alpha opaque on the left, varied in the middle,
// clear in a block and on a stripe at the right.
template <class T>
T valueOf(std::uint32_t bits) {
    // Both branches take the high bits, because the low bits of a generator modulo 2^32 repeat
    // quickly; its lowest bit merely alternates. The divisor is 2^24 - 1, so 24 set bits give
    // exactly 1.0 and the full scale can occur. With bits = 0x80000000 the result is 128 for u8,
    // 32768 for u16 and about 0.50000003 for float.
    if constexpr (std::is_floating_point_v<T>)
        return T(float(bits >> 8) / 16777215.0f);
    else
        return T(bits >> (32 - 8 * sizeof(T)));
}

template <class T>
T full() {
    // ~T(0) is computed as an int after promotion and is -1 there; the cast back to the unsigned T
    // turns it into 255 or 65535. Float planes use 1 as their full scale.
    if constexpr (std::is_floating_point_v<T>)
        return T(1);
    else
        return T(~T(0));
}

template <class T>
PixelPlane::ptr_t sourcePlane(bool varied) {
    // The storage type is derived from T, so the buffer filled below and the channels it is copied
    // into agree on the element size.
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(0x201C), Kit::ChannelTraits<T>::kCode,
                                           QSize(kSourceWidth, kSourceHeight)));
    // The seed is fixed and is not reset between channels, so the samples of a channel depend on
    // how many were drawn before it. A different start value, channel order or loop order would
    // change the source and with it the digests.
    std::uint32_t seed = 2024;
    for (ChannelId id : plane->channelMask()) {
        std::vector<T> v(std::size_t(kSourceWidth) * kSourceHeight);
        for (int y = 0; y < kSourceHeight; ++y)
            for (int x = 0; x < kSourceWidth; ++x) {
                // The generator advances once per sample even where alpha is then overwritten. The
                // opaque and the varied plane therefore have identical colours and differ in alpha
                // alone, and so a difference between their renders comes from alpha.
                seed = seed * 1664525u + 1013904223u;
                T s = valueOf<T>(seed);
                if (id == kChannelAlpha) {
                    // With varied set, columns 0 to 69 are opaque. Cleared are columns 150 to 189
                    // in rows 40 to 109 and columns 190 to 202 in full height. Elsewhere the
                    // random value drawn above is kept. Filters that straddle these borders mix
                    // opaque, partial and empty taps in one sum.
                    if (!varied || x < 70)
                        s = full<T>();
                    else if ((x >= 150 && y >= 40 && y < 110) || x >= 190)
                        s = T(0);
                }
                v[std::size_t(y) * kSourceWidth + std::size_t(x)] = s;
            }
        // The last argument is the length of a buffer row in bytes, without padding: 203 for u8,
        // 406 for u16 and 812 for float.
        setData(*plane->channelForWrite(id), plane->rect(), v.data(), std::uint32_t(kSourceWidth * sizeof(T)));
    }
    return plane;
}

// FNV-1a over the bytes of the channels in ascending id order.
std::uint64_t digestOf(const std::vector<const DataChannel*>& channels) {
    // The start value and the multiplier further down are the standard 64-bit FNV constants. Sizes
    // and channel ids are not mixed in, so the digest identifies pixels just for the fixed target
    // size and channel set of a case.
    std::uint64_t h = 14695981039346656037ull;
    for (const DataChannel* c : channels) {
        // The channel is copied into one buffer with tightly packed rows before hashing, so the
        // digest follows the picture's row order and does not depend on how the tiles are laid out
        // in storage.
        std::vector<unsigned char> bytes(std::size_t(c->width()) * c->height() * c->elementSize());
        getData(*c, c->rect(), bytes.data(), std::uint32_t(c->width() * c->elementSize()));
        // Bytes are taken in memory order, so u16 and float digests belong to one byte order of
        // the machine. For floats this is stricter than comparing values: 0.0 and -0.0 compare
        // equal but have different bytes and give different digests.
        for (unsigned char b : bytes) {
            // The exclusive or comes before the multiplication; this order makes it FNV-1a, and
            // swapping the two steps would change the digests.
            h ^= b;
            // The product is meant to wrap modulo 2^64, which unsigned arithmetic defines.
            h *= 1099511628211ull;
        }
    }
    return h;
}

template <class T, int Mode>
std::uint64_t renderRaster(const PixelPlane& src, const DAffineTransform& m, bool destinationAlpha) {
    // The destination has an alpha channel or a background, not both: the set without alpha goes
    // with the background passed below, the set with alpha goes with a null pointer. The two
    // choices must switch together.
    const ChannelSet set(destinationAlpha ? 0x201C : 0x1C);
    PixelPlane dst(set, Kit::ChannelTraits<T>::kCode, QSize(kTargetWidth, kTargetHeight));
    // A background off the full scale, so that compositing shows.
    const T background[3] = {T(full<T>() / 3), T(0), full<T>()};
    // The doubled parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma in <T, Mode>. The background is {85, 0, 255} for u8, {21845, 0, 65535}
    // for u16 and {1/3, 0, 1} for float, one value for each colour channel. No progress object is
    // given, so nothing can cancel the render and it must report completion.
    EXPECT_TRUE((RenderRasterPixels<T, Mode>(src, dst, dst.rect(), m, nullptr,
                                             destinationAlpha ? nullptr : background)));
    // These pointers refer to channels owned by dst, so the digest has to be taken before dst goes
    // out of scope.
    std::vector<const DataChannel*> out;
    for (ChannelId id : dst.channelMask())
        out.push_back(dst.channel(id));
    return digestOf(out);
}

template <class T, int Mode>
std::uint64_t renderChannel(const DataChannel& src, const DAffineTransform& m) {
    // The destination takes its type from the source channel, and T has to be that same type,
    // since it selects the driver's code.
    DataChannel dst(kTargetWidth, kTargetHeight, src.type());
    // The last argument is a fifth of the full scale: 51 for u8, 13107 for u16 and 0.2 for float.
    // It enters the digests like the matrix does. The concurrency test calls the same driver with
    // 0 here.
    EXPECT_TRUE((TransformLayerPixels<T, Mode>(src, dst, src.rect(), dst.rect(), m, nullptr, T(full<T>() / 5))));
    return digestOf({&dst});
}

// The returned text is part of the digest keys. A type other than u8 and u16 is reported as f32,
// so a further sample type would need its own branch, or its cases would share the float keys.
const char* typeName(ChannelType t) { return t == kTypeU8 ? "u8" : (t == kTypeU16 ? "u16" : "f32"); }

// The digests of today's loops, by case name.
const std::map<std::string, std::uint64_t>& expectedDigests() {
    // The table is built on the first call and lives until the program ends, so iterators into it
    // stay valid for the callers. A raster key reads type, mode, source alpha, transform,
    // destination; a channel key reads type, mode, transform. The tests ask for 3 * 3 * 2 * 9 * 2
    // = 324 raster and 3 * 3 * 9 = 81 channel names, 405 together. Keys must be unique: a std::map
    // keeps one entry per key and drops a repeated one without a message.
    static const std::map<std::string, std::uint64_t> table = {
        {"raster u8 m0 opaque turn30 to alpha", 0x4570e0c00463278aull},
        {"raster u8 m0 opaque turn30 over background", 0x1e588bd6eec7247aull},
        {"raster u8 m0 opaque turn-17x0.77 to alpha", 0x92879030ac710fccull},
        {"raster u8 m0 opaque turn-17x0.77 over background", 0xa6bf62d8aa9c0ccdull},
        {"raster u8 m0 opaque turn200x1.6 to alpha", 0x58b77a0212912be5ull},
        {"raster u8 m0 opaque turn200x1.6 over background", 0x3084d53e5c638867ull},
        {"raster u8 m0 opaque view0.4 to alpha", 0xcbdd85c8da3c06b1ull},
        {"raster u8 m0 opaque view0.4 over background", 0x6805b7a817de57b5ull},
        {"raster u8 m0 opaque view0.25 to alpha", 0x07754fe76f663878ull},
        {"raster u8 m0 opaque view0.25 over background", 0x4889b25326e6990cull},
        {"raster u8 m0 opaque shear to alpha", 0x189c4b1554d17df3ull},
        {"raster u8 m0 opaque shear over background", 0x0d6cbff09188d092ull},
        {"raster u8 m0 opaque perspective to alpha", 0x2e4893594fb9b905ull},
        {"raster u8 m0 opaque perspective over background", 0x52496f06d7750748ull},
        {"raster u8 m0 alpha turn30 to alpha", 0xda67c4b8fe3a39e4ull},
        {"raster u8 m0 alpha turn30 over background", 0x82990489d7479251ull},
        {"raster u8 m0 alpha turn-17x0.77 to alpha", 0x708035cf95e44a0full},
        {"raster u8 m0 alpha turn-17x0.77 over background", 0xa23cc94ae7d60ca4ull},
        {"raster u8 m0 alpha turn200x1.6 to alpha", 0x090e06814ba4471aull},
        {"raster u8 m0 alpha turn200x1.6 over background", 0xe9245d42c0870753ull},
        {"raster u8 m0 alpha view0.4 to alpha", 0x9b04b1a55492ba90ull},
        {"raster u8 m0 alpha view0.4 over background", 0x7df45375bf7e50c9ull},
        {"raster u8 m0 alpha view0.25 to alpha", 0x3104e3a7239b9790ull},
        {"raster u8 m0 alpha view0.25 over background", 0xefebe079af5612b2ull},
        {"raster u8 m0 alpha shear to alpha", 0xe12cefea4eae6280ull},
        {"raster u8 m0 alpha shear over background", 0x99df0b8b960cfba0ull},
        {"raster u8 m0 alpha perspective to alpha", 0x2e61677d53902955ull},
        {"raster u8 m0 alpha perspective over background", 0x1194e70cc0e9b022ull},
        {"raster u8 m1 opaque turn30 to alpha", 0x01e10c10d781308dull},
        {"raster u8 m1 opaque turn30 over background", 0x29cf2e7a1d824868ull},
        {"raster u8 m1 opaque turn-17x0.77 to alpha", 0x324998bc8ea24b1dull},
        {"raster u8 m1 opaque turn-17x0.77 over background", 0x8d3da757d25643d7ull},
        {"raster u8 m1 opaque turn200x1.6 to alpha", 0x93454e3aa2d6bbf8ull},
        {"raster u8 m1 opaque turn200x1.6 over background", 0xa06b69fb5196c2f0ull},
        {"raster u8 m1 opaque view0.4 to alpha", 0x774547c0d2e70a0full},
        {"raster u8 m1 opaque view0.4 over background", 0x1ae5c29cc5a7e1f6ull},
        {"raster u8 m1 opaque view0.25 to alpha", 0x1a25bdcdbf1dcef9ull},
        {"raster u8 m1 opaque view0.25 over background", 0x2b0678a31c267dc5ull},
        {"raster u8 m1 opaque shear to alpha", 0x06171c6c2c9a4fdaull},
        {"raster u8 m1 opaque shear over background", 0xa9c843bbda6fb50aull},
        {"raster u8 m1 opaque perspective to alpha", 0xd434e9350e46e233ull},
        {"raster u8 m1 opaque perspective over background", 0xf635a447b11c7672ull},
        {"raster u8 m1 alpha turn30 to alpha", 0x7e563fc15233270aull},
        {"raster u8 m1 alpha turn30 over background", 0x5efcf482b6734e39ull},
        {"raster u8 m1 alpha turn-17x0.77 to alpha", 0x4fe465d414ca6af4ull},
        {"raster u8 m1 alpha turn-17x0.77 over background", 0xe016d35dcdb35409ull},
        {"raster u8 m1 alpha turn200x1.6 to alpha", 0x8aa565991c582253ull},
        {"raster u8 m1 alpha turn200x1.6 over background", 0x05eb7b9683460a88ull},
        {"raster u8 m1 alpha view0.4 to alpha", 0x2d7447ab95000135ull},
        {"raster u8 m1 alpha view0.4 over background", 0x3590278a2f2c91f3ull},
        {"raster u8 m1 alpha view0.25 to alpha", 0x0d7d4f45ee9c2a3full},
        {"raster u8 m1 alpha view0.25 over background", 0xc8ba280fbcf1ebcdull},
        {"raster u8 m1 alpha shear to alpha", 0x51e39817414e8fd9ull},
        {"raster u8 m1 alpha shear over background", 0xa33dade01a83c2aeull},
        {"raster u8 m1 alpha perspective to alpha", 0x940f5a8ba2177e38ull},
        {"raster u8 m1 alpha perspective over background", 0x5d6304e282f95dc1ull},
        {"raster u8 m2 opaque turn30 to alpha", 0x79c1d43a1a47cac1ull},
        {"raster u8 m2 opaque turn30 over background", 0x6fbf840b6390f4e3ull},
        {"raster u8 m2 opaque turn-17x0.77 to alpha", 0xd9e62349bb3480a9ull},
        {"raster u8 m2 opaque turn-17x0.77 over background", 0xcb12f09d6ba0a455ull},
        {"raster u8 m2 opaque turn200x1.6 to alpha", 0x4fd1030ed92ee8f6ull},
        {"raster u8 m2 opaque turn200x1.6 over background", 0x4cd5d1ccb92bddd7ull},
        {"raster u8 m2 opaque view0.4 to alpha", 0x4b0fb109d2631218ull},
        {"raster u8 m2 opaque view0.4 over background", 0x5ad9953cf3e671aeull},
        {"raster u8 m2 opaque view0.25 to alpha", 0x6673af0b673e81baull},
        {"raster u8 m2 opaque view0.25 over background", 0xe29224641bdfa8edull},
        {"raster u8 m2 opaque shear to alpha", 0x3107a5348f5108e1ull},
        {"raster u8 m2 opaque shear over background", 0x82b0ab0b5fc56695ull},
        {"raster u8 m2 opaque perspective to alpha", 0x0d6d418af39548fdull},
        {"raster u8 m2 opaque perspective over background", 0xd3dc07ae5ca336d2ull},
        {"raster u8 m2 alpha turn30 to alpha", 0x7b3de190308f9fe2ull},
        {"raster u8 m2 alpha turn30 over background", 0x0b24e44aab88e8b4ull},
        {"raster u8 m2 alpha turn-17x0.77 to alpha", 0xcce4dd9c18079bb9ull},
        {"raster u8 m2 alpha turn-17x0.77 over background", 0x08377e4eab7de045ull},
        {"raster u8 m2 alpha turn200x1.6 to alpha", 0x10b50eea17faf4a2ull},
        {"raster u8 m2 alpha turn200x1.6 over background", 0x4a6566369e2fc9daull},
        {"raster u8 m2 alpha view0.4 to alpha", 0xc66a1873c3d61145ull},
        {"raster u8 m2 alpha view0.4 over background", 0x3c106fc85ed1f45eull},
        {"raster u8 m2 alpha view0.25 to alpha", 0x35026814e2d3b88aull},
        {"raster u8 m2 alpha view0.25 over background", 0x028df9e751a4d482ull},
        {"raster u8 m2 alpha shear to alpha", 0x877ce9b36d9f4557ull},
        {"raster u8 m2 alpha shear over background", 0xe28197882911854dull},
        {"raster u8 m2 alpha perspective to alpha", 0x02960d0421123a73ull},
        {"raster u8 m2 alpha perspective over background", 0x80bd722be9edde10ull},
        {"channel u8 m0 turn30", 0x4ea2bb554aae234dull},
        {"channel u8 m0 turn-17x0.77", 0x50dabd6ad0c358a6ull},
        {"channel u8 m0 turn200x1.6", 0x2d28c8735c9eb451ull},
        {"channel u8 m0 view0.4", 0x082a5149815cd852ull},
        {"channel u8 m0 view0.25", 0x2c3cbaa05d3f2c52ull},
        {"channel u8 m0 shear", 0x3b2285d36e8a4211ull},
        {"channel u8 m0 perspective", 0xdcbc49a3b725c608ull},
        {"channel u8 m1 turn30", 0x8c5610d0cb8f55a6ull},
        {"channel u8 m1 turn-17x0.77", 0xbf7e1456741b3280ull},
        {"channel u8 m1 turn200x1.6", 0xb95633878eeedf9eull},
        {"channel u8 m1 view0.4", 0xae2a3871c38d50f6ull},
        {"channel u8 m1 view0.25", 0x8f8f9b94d0504750ull},
        {"channel u8 m1 shear", 0x30c645ca4f517c76ull},
        {"channel u8 m1 perspective", 0x3e777515f9dd44e2ull},
        {"channel u8 m2 turn30", 0x1fdebd5d4defbae8ull},
        {"channel u8 m2 turn-17x0.77", 0xa899259765dcd54dull},
        {"channel u8 m2 turn200x1.6", 0x41cd295ec4212095ull},
        {"channel u8 m2 view0.4", 0xde88d207426ec4edull},
        {"channel u8 m2 view0.25", 0x2b51d25b3f71356eull},
        {"channel u8 m2 shear", 0xaa641da85f3a128full},
        {"channel u8 m2 perspective", 0x6e6d49b262a081e7ull},
        {"raster u16 m0 opaque turn30 to alpha", 0xbb36cf90d9a9aac3ull},
        {"raster u16 m0 opaque turn30 over background", 0x4df77cce1971381bull},
        {"raster u16 m0 opaque turn-17x0.77 to alpha", 0x8608fcf2e114d5e8ull},
        {"raster u16 m0 opaque turn-17x0.77 over background", 0xdc3841fdccab004aull},
        {"raster u16 m0 opaque turn200x1.6 to alpha", 0x20f6e76db3c91f93ull},
        {"raster u16 m0 opaque turn200x1.6 over background", 0xadfba49916aafd2full},
        {"raster u16 m0 opaque view0.4 to alpha", 0x7d60268ea42cf212ull},
        {"raster u16 m0 opaque view0.4 over background", 0x752db3e872580d96ull},
        {"raster u16 m0 opaque view0.25 to alpha", 0x64cd8dff0d5d4303ull},
        {"raster u16 m0 opaque view0.25 over background", 0xf9e265ce91c30c23ull},
        {"raster u16 m0 opaque shear to alpha", 0xee9e369e8f0353dfull},
        {"raster u16 m0 opaque shear over background", 0xd4beb45da9f1ad39ull},
        {"raster u16 m0 opaque perspective to alpha", 0x0223404e90d92448ull},
        {"raster u16 m0 opaque perspective over background", 0xe8876a8d1cb2474eull},
        {"raster u16 m0 alpha turn30 to alpha", 0x0998d8b8907692bdull},
        {"raster u16 m0 alpha turn30 over background", 0x5153a453c213d755ull},
        {"raster u16 m0 alpha turn-17x0.77 to alpha", 0x42189e2e165bde93ull},
        {"raster u16 m0 alpha turn-17x0.77 over background", 0xfbbacd82d19a644aull},
        {"raster u16 m0 alpha turn200x1.6 to alpha", 0x4c0209e254768a60ull},
        {"raster u16 m0 alpha turn200x1.6 over background", 0x71c367f3e0d73d15ull},
        {"raster u16 m0 alpha view0.4 to alpha", 0x3409ea89a7d5cd1bull},
        {"raster u16 m0 alpha view0.4 over background", 0x20ec56dfef8b2aaaull},
        {"raster u16 m0 alpha view0.25 to alpha", 0x50c2ca1a594ca646ull},
        {"raster u16 m0 alpha view0.25 over background", 0x25109671905ee03dull},
        {"raster u16 m0 alpha shear to alpha", 0x941382297d2dc4f4ull},
        {"raster u16 m0 alpha shear over background", 0xfebcf200831736a9ull},
        {"raster u16 m0 alpha perspective to alpha", 0x9dc341f4990317a2ull},
        {"raster u16 m0 alpha perspective over background", 0x5f29e026c04bab0full},
        {"raster u16 m1 opaque turn30 to alpha", 0x74156c9a0e08effdull},
        {"raster u16 m1 opaque turn30 over background", 0xab718f92c4670873ull},
        {"raster u16 m1 opaque turn-17x0.77 to alpha", 0xd9d6a6dbd89b8b58ull},
        {"raster u16 m1 opaque turn-17x0.77 over background", 0xe0ef91c3cd19d285ull},
        {"raster u16 m1 opaque turn200x1.6 to alpha", 0xb7e6f88807f5e803ull},
        {"raster u16 m1 opaque turn200x1.6 over background", 0x6b3f0bf62f23dccbull},
        {"raster u16 m1 opaque view0.4 to alpha", 0x4d93b591914ce54aull},
        {"raster u16 m1 opaque view0.4 over background", 0x0b0464af577ff83aull},
        {"raster u16 m1 opaque view0.25 to alpha", 0xc6f70dfeedd6bb7cull},
        {"raster u16 m1 opaque view0.25 over background", 0xda7aa3ecfa83fcf8ull},
        {"raster u16 m1 opaque shear to alpha", 0xe1989cc623032118ull},
        {"raster u16 m1 opaque shear over background", 0x530741a6490f9588ull},
        {"raster u16 m1 opaque perspective to alpha", 0x488cf372c42ab146ull},
        {"raster u16 m1 opaque perspective over background", 0xb12c2397e2c6adbdull},
        {"raster u16 m1 alpha turn30 to alpha", 0xa004db4fb798c911ull},
        {"raster u16 m1 alpha turn30 over background", 0x1d62e170041f3c36ull},
        {"raster u16 m1 alpha turn-17x0.77 to alpha", 0xcff85c155837cb62ull},
        {"raster u16 m1 alpha turn-17x0.77 over background", 0x33d5920744c436e0ull},
        {"raster u16 m1 alpha turn200x1.6 to alpha", 0xca889cdb97538376ull},
        {"raster u16 m1 alpha turn200x1.6 over background", 0xcde238eeb68400c0ull},
        {"raster u16 m1 alpha view0.4 to alpha", 0xefd0fd61825102e2ull},
        {"raster u16 m1 alpha view0.4 over background", 0x6c613b8f892e8448ull},
        {"raster u16 m1 alpha view0.25 to alpha", 0x215f9b792146fc88ull},
        {"raster u16 m1 alpha view0.25 over background", 0xd40e48e8c07a0947ull},
        {"raster u16 m1 alpha shear to alpha", 0xfee118c9a866baf5ull},
        {"raster u16 m1 alpha shear over background", 0x645b2efc516db296ull},
        {"raster u16 m1 alpha perspective to alpha", 0xf88437719aac0adaull},
        {"raster u16 m1 alpha perspective over background", 0x97de919cf653e59dull},
        {"raster u16 m2 opaque turn30 to alpha", 0xd445503fc54d71a5ull},
        {"raster u16 m2 opaque turn30 over background", 0x9b1fe9ba066fadc0ull},
        {"raster u16 m2 opaque turn-17x0.77 to alpha", 0x4723de92419f8724ull},
        {"raster u16 m2 opaque turn-17x0.77 over background", 0x7a455804ecd8acfbull},
        {"raster u16 m2 opaque turn200x1.6 to alpha", 0x87699c6dc9be12f1ull},
        {"raster u16 m2 opaque turn200x1.6 over background", 0xbf48a835197ba0e5ull},
        {"raster u16 m2 opaque view0.4 to alpha", 0xc263b188e7c87606ull},
        {"raster u16 m2 opaque view0.4 over background", 0x39a9bcc5023d6329ull},
        {"raster u16 m2 opaque view0.25 to alpha", 0x15a9ea18057dd317ull},
        {"raster u16 m2 opaque view0.25 over background", 0xd1dbf80edbb01281ull},
        {"raster u16 m2 opaque shear to alpha", 0x4dea3334bc7825baull},
        {"raster u16 m2 opaque shear over background", 0xa6ad535eddb68296ull},
        {"raster u16 m2 opaque perspective to alpha", 0xeab94aee0e5f8188ull},
        {"raster u16 m2 opaque perspective over background", 0x3e76718da824b82dull},
        {"raster u16 m2 alpha turn30 to alpha", 0x09cd6ae87c8c22fbull},
        {"raster u16 m2 alpha turn30 over background", 0x8313ee35c8628d83ull},
        {"raster u16 m2 alpha turn-17x0.77 to alpha", 0xb41f250d3503857cull},
        {"raster u16 m2 alpha turn-17x0.77 over background", 0x233202dfe2543849ull},
        {"raster u16 m2 alpha turn200x1.6 to alpha", 0xcde801efe778e467ull},
        {"raster u16 m2 alpha turn200x1.6 over background", 0x6ec83023b38a675cull},
        {"raster u16 m2 alpha view0.4 to alpha", 0x08e304109d2ba9b4ull},
        {"raster u16 m2 alpha view0.4 over background", 0x68850b6619e17a19ull},
        {"raster u16 m2 alpha view0.25 to alpha", 0xa3d12af6098771f6ull},
        {"raster u16 m2 alpha view0.25 over background", 0x626fae4249bf5173ull},
        {"raster u16 m2 alpha shear to alpha", 0xe1c8361aac2e4a3bull},
        {"raster u16 m2 alpha shear over background", 0xd0f3fcc44d2938c0ull},
        {"raster u16 m2 alpha perspective to alpha", 0xe9c724bee4a58ea5ull},
        {"raster u16 m2 alpha perspective over background", 0xdc72cae37e34d770ull},
        {"channel u16 m0 turn30", 0x3d060b9584867500ull},
        {"channel u16 m0 turn-17x0.77", 0xc7c888589c2c8c4aull},
        {"channel u16 m0 turn200x1.6", 0xeabb4a39ad4585ffull},
        {"channel u16 m0 view0.4", 0x225105ba56ec148bull},
        {"channel u16 m0 view0.25", 0x087e67bdbbdeab94ull},
        {"channel u16 m0 shear", 0x2091633ef5af7e02ull},
        {"channel u16 m0 perspective", 0xc0c0cfc2bdf94495ull},
        {"channel u16 m1 turn30", 0x983a39a0620bda33ull},
        {"channel u16 m1 turn-17x0.77", 0x516d6a271086240full},
        {"channel u16 m1 turn200x1.6", 0x90e8c8b8e6fecaa9ull},
        {"channel u16 m1 view0.4", 0x6841d68ae77cb0d8ull},
        {"channel u16 m1 view0.25", 0xaae92b85831131e5ull},
        {"channel u16 m1 shear", 0x048f0e53e44eb011ull},
        {"channel u16 m1 perspective", 0x16e5c52f352c023aull},
        {"channel u16 m2 turn30", 0xc157a4aa5f26e53cull},
        {"channel u16 m2 turn-17x0.77", 0xc58fdf4243295fb4ull},
        {"channel u16 m2 turn200x1.6", 0x5dc02def9170f298ull},
        {"channel u16 m2 view0.4", 0xec4b198adf315666ull},
        {"channel u16 m2 view0.25", 0x2c9b74d0be12dc84ull},
        {"channel u16 m2 shear", 0xdbd16f837f7cf4b3ull},
        {"channel u16 m2 perspective", 0xf3c7e05f7e66aa15ull},
        {"raster f32 m0 opaque turn30 to alpha", 0x0b2f8708b8f88ea4ull},
        {"raster f32 m0 opaque turn30 over background", 0x4188ef2431c65f64ull},
        {"raster f32 m0 opaque turn-17x0.77 to alpha", 0x6b2bf78a3be14c44ull},
        {"raster f32 m0 opaque turn-17x0.77 over background", 0x523ad7e2ac2ca995ull},
        {"raster f32 m0 opaque turn200x1.6 to alpha", 0x4591f9396a35d7f9ull},
        {"raster f32 m0 opaque turn200x1.6 over background", 0x1c36593d2002e469ull},
        {"raster f32 m0 opaque view0.4 to alpha", 0xac190a438adec35eull},
        {"raster f32 m0 opaque view0.4 over background", 0xba2c471e1cda4d96ull},
        {"raster f32 m0 opaque view0.25 to alpha", 0xdb5dfd90db78d829ull},
        {"raster f32 m0 opaque view0.25 over background", 0xbc4267b5ddd999a5ull},
        {"raster f32 m0 opaque shear to alpha", 0x506354e1a078c497ull},
        {"raster f32 m0 opaque shear over background", 0x3de455feb4994aaaull},
        {"raster f32 m0 opaque perspective to alpha", 0xe182e32338054a6eull},
        {"raster f32 m0 opaque perspective over background", 0xedc3859fe4e99023ull},
        {"raster f32 m0 alpha turn30 to alpha", 0xd99e7cb18c96c408ull},
        {"raster f32 m0 alpha turn30 over background", 0x64a96dbec9dd85a7ull},
        {"raster f32 m0 alpha turn-17x0.77 to alpha", 0xd671d85f5c2f0561ull},
        {"raster f32 m0 alpha turn-17x0.77 over background", 0x62863c5d649b873aull},
        {"raster f32 m0 alpha turn200x1.6 to alpha", 0x1efa7e38278b061aull},
        {"raster f32 m0 alpha turn200x1.6 over background", 0xa3fd42eee808070bull},
        {"raster f32 m0 alpha view0.4 to alpha", 0xb17a5c318ec05b09ull},
        {"raster f32 m0 alpha view0.4 over background", 0x287b7ab66809f254ull},
        {"raster f32 m0 alpha view0.25 to alpha", 0xe413cbd393ff6cc1ull},
        {"raster f32 m0 alpha view0.25 over background", 0x15c5dfd6560cc93dull},
        {"raster f32 m0 alpha shear to alpha", 0xc88c87ba12761204ull},
        {"raster f32 m0 alpha shear over background", 0x1398f1e3cd2a40f1ull},
        {"raster f32 m0 alpha perspective to alpha", 0xeac93c60e68434e1ull},
        {"raster f32 m0 alpha perspective over background", 0xa226912a522bb7acull},
        {"raster f32 m1 opaque turn30 to alpha", 0xd3306320e968b36cull},
        {"raster f32 m1 opaque turn30 over background", 0xdcad1b11f7ef8b0cull},
        {"raster f32 m1 opaque turn-17x0.77 to alpha", 0xacfe5142ada0fd4aull},
        {"raster f32 m1 opaque turn-17x0.77 over background", 0xb7d3f2388b9c13f3ull},
        {"raster f32 m1 opaque turn200x1.6 to alpha", 0xc28a10668c7c85e8ull},
        {"raster f32 m1 opaque turn200x1.6 over background", 0x68a385c24a31cd98ull},
        {"raster f32 m1 opaque view0.4 to alpha", 0xb1be002379c0bb8cull},
        {"raster f32 m1 opaque view0.4 over background", 0xe04d1870d905a918ull},
        {"raster f32 m1 opaque view0.25 to alpha", 0x49a5a4eee8c8b46bull},
        {"raster f32 m1 opaque view0.25 over background", 0x7ce6ad2ed4d6884cull},
        {"raster f32 m1 opaque shear to alpha", 0x23c89f2ab77b5760ull},
        {"raster f32 m1 opaque shear over background", 0xb38139c596e6594dull},
        {"raster f32 m1 opaque perspective to alpha", 0xa146d3b4496abfe5ull},
        {"raster f32 m1 opaque perspective over background", 0x2b1de6281a950c7cull},
        {"raster f32 m1 alpha turn30 to alpha", 0xce3ba0ab8579c357ull},
        {"raster f32 m1 alpha turn30 over background", 0xa5596b177011b6f3ull},
        {"raster f32 m1 alpha turn-17x0.77 to alpha", 0xcfc69d12e7c17d7full},
        {"raster f32 m1 alpha turn-17x0.77 over background", 0xa656da21c44f4d04ull},
        {"raster f32 m1 alpha turn200x1.6 to alpha", 0x09057ea88fd7b31eull},
        {"raster f32 m1 alpha turn200x1.6 over background", 0x39c1fbec04f03f50ull},
        {"raster f32 m1 alpha view0.4 to alpha", 0x4f3d6f4a48cae2c9ull},
        {"raster f32 m1 alpha view0.4 over background", 0xcf93c84be84b923eull},
        {"raster f32 m1 alpha view0.25 to alpha", 0x9c3df903c75172a4ull},
        {"raster f32 m1 alpha view0.25 over background", 0x0488e43e97bc093aull},
        {"raster f32 m1 alpha shear to alpha", 0x2ad138d26c5933ecull},
        {"raster f32 m1 alpha shear over background", 0xd46ba66205d53a05ull},
        {"raster f32 m1 alpha perspective to alpha", 0x860a3b2f8e23e3b7ull},
        {"raster f32 m1 alpha perspective over background", 0xd6f8cfdf7141dd46ull},
        {"raster f32 m2 opaque turn30 to alpha", 0x32511990b19891efull},
        {"raster f32 m2 opaque turn30 over background", 0xc1448705a793bb7full},
        {"raster f32 m2 opaque turn-17x0.77 to alpha", 0x421c2264b1c63b1bull},
        {"raster f32 m2 opaque turn-17x0.77 over background", 0x3337de549e077fc7ull},
        {"raster f32 m2 opaque turn200x1.6 to alpha", 0x9f31ff98c168342aull},
        {"raster f32 m2 opaque turn200x1.6 over background", 0x6660c22ca9b32556ull},
        {"raster f32 m2 opaque view0.4 to alpha", 0x629b4624788a1baeull},
        {"raster f32 m2 opaque view0.4 over background", 0x9322a0654d39592aull},
        {"raster f32 m2 opaque view0.25 to alpha", 0xf3f7a600a49e67d7ull},
        {"raster f32 m2 opaque view0.25 over background", 0xba1ac1e1118773feull},
        {"raster f32 m2 opaque shear to alpha", 0x859baab0b624d736ull},
        {"raster f32 m2 opaque shear over background", 0x51fa273ff8a091d6ull},
        {"raster f32 m2 opaque perspective to alpha", 0x310131991f9bf063ull},
        {"raster f32 m2 opaque perspective over background", 0x2aba7fbe80477bccull},
        {"raster f32 m2 alpha turn30 to alpha", 0x4d328ea74b2f7aedull},
        {"raster f32 m2 alpha turn30 over background", 0x722c6ee4c41bdb23ull},
        {"raster f32 m2 alpha turn-17x0.77 to alpha", 0x42cbf32c9d5031e5ull},
        {"raster f32 m2 alpha turn-17x0.77 over background", 0x07be4e0f3511e393ull},
        {"raster f32 m2 alpha turn200x1.6 to alpha", 0x793bb43de14bf27full},
        {"raster f32 m2 alpha turn200x1.6 over background", 0x0f3cf988a6230dfaull},
        {"raster f32 m2 alpha view0.4 to alpha", 0xae9c13b950cad1c2ull},
        {"raster f32 m2 alpha view0.4 over background", 0x752f430264a33e9full},
        {"raster f32 m2 alpha view0.25 to alpha", 0x5be74b4885ab71a3ull},
        {"raster f32 m2 alpha view0.25 over background", 0x7e342e65295c4afdull},
        {"raster f32 m2 alpha shear to alpha", 0xbb10552ad146b269ull},
        {"raster f32 m2 alpha shear over background", 0xe7dc778305164f28ull},
        {"raster f32 m2 alpha perspective to alpha", 0xa263f2817b8e6234ull},
        {"raster f32 m2 alpha perspective over background", 0x1e3245b975a2cc6aull},
        {"channel f32 m0 turn30", 0x07a9988f074fd980ull},
        {"channel f32 m0 turn-17x0.77", 0x6a5ba15dd73e024aull},
        {"channel f32 m0 turn200x1.6", 0xe3a09be252b6cdb8ull},
        {"channel f32 m0 view0.4", 0x42a86c41702ab8e2ull},
        {"channel f32 m0 view0.25", 0xd5ab738963109c47ull},
        {"channel f32 m0 shear", 0xc220311a9ed70b3bull},
        {"channel f32 m0 perspective", 0x0cb12e523bcbf10cull},
        {"channel f32 m1 turn30", 0xe7fc641c5d58e6afull},
        {"channel f32 m1 turn-17x0.77", 0x074210adc064d415ull},
        {"channel f32 m1 turn200x1.6", 0x0d3f7687ffe57cf7ull},
        {"channel f32 m1 view0.4", 0x537bb6e1d981e9b6ull},
        {"channel f32 m1 view0.25", 0x25391beb725e78d8ull},
        {"channel f32 m1 shear", 0xff7417087cd7e300ull},
        {"channel f32 m1 perspective", 0x3eb3bfc11110a727ull},
        {"channel f32 m2 turn30", 0xe95e8fab044fb5e9ull},
        {"channel f32 m2 turn-17x0.77", 0x22acaebb5e48f215ull},
        {"channel f32 m2 turn200x1.6", 0x8587888a6a9063fdull},
        {"channel f32 m2 view0.4", 0x9204cfacdd7ada36ull},
        {"channel f32 m2 view0.25", 0x4d07de52fc973755ull},
        {"channel f32 m2 shear", 0xdf46710a54979fdcull},
        {"channel f32 m2 perspective", 0x6e84adc66140f2bbull},
        // Enlargements that keep the axes, one of them mirrored.
    {"raster u8 m0 opaque view1.7 to alpha", 0xcaa56300fd03d74bull},
    {"raster u8 m0 opaque view1.7 over background", 0x618a8ca43e05e909ull},
    {"raster u8 m0 opaque mirror2 to alpha", 0x9adcf7df93c247ecull},
    {"raster u8 m0 opaque mirror2 over background", 0x11839b99a289ff01ull},
    {"raster u8 m0 alpha view1.7 to alpha", 0xdae30ac01d2cd86eull},
    {"raster u8 m0 alpha view1.7 over background", 0x2619489eaa06523aull},
    {"raster u8 m0 alpha mirror2 to alpha", 0xd670074139cf31a1ull},
    {"raster u8 m0 alpha mirror2 over background", 0x7f5dad40a879b7b5ull},
    {"raster u8 m1 opaque view1.7 to alpha", 0x7422ee2a29f229c4ull},
    {"raster u8 m1 opaque view1.7 over background", 0x723bc612ed5e2f91ull},
    {"raster u8 m1 opaque mirror2 to alpha", 0xe5716d6ea28220ddull},
    {"raster u8 m1 opaque mirror2 over background", 0xc1bdea53b6b85e9eull},
    {"raster u8 m1 alpha view1.7 to alpha", 0xd5ee4cabb3b31ea6ull},
    {"raster u8 m1 alpha view1.7 over background", 0xb04b597e5681222cull},
    {"raster u8 m1 alpha mirror2 to alpha", 0xa7299701dfa76d40ull},
    {"raster u8 m1 alpha mirror2 over background", 0x474a835948faf8f7ull},
    {"raster u8 m2 opaque view1.7 to alpha", 0x857eca6fb6154eedull},
    {"raster u8 m2 opaque view1.7 over background", 0xaf4e6657ff32d1efull},
    {"raster u8 m2 opaque mirror2 to alpha", 0x6de41dab362568faull},
    {"raster u8 m2 opaque mirror2 over background", 0x5f02116be25f75f7ull},
    {"raster u8 m2 alpha view1.7 to alpha", 0x8ace885a22ff02cbull},
    {"raster u8 m2 alpha view1.7 over background", 0xf70422f4bf6917cbull},
    {"raster u8 m2 alpha mirror2 to alpha", 0x3a7e7a17d60ec6f4ull},
    {"raster u8 m2 alpha mirror2 over background", 0xb09e0d753aa7e489ull},
    {"channel u8 m0 view1.7", 0x821d41e888371a91ull},
    {"channel u8 m0 mirror2", 0xc519bd126b761b7aull},
    {"channel u8 m1 view1.7", 0xd749b28f274094a8ull},
    {"channel u8 m1 mirror2", 0xfc35a9d5e88c202aull},
    {"channel u8 m2 view1.7", 0x486cc1f723f905b1ull},
    {"channel u8 m2 mirror2", 0x9516ee80228c9bbcull},
    {"raster u16 m0 opaque view1.7 to alpha", 0xa9b4e72ffdc81c9bull},
    {"raster u16 m0 opaque view1.7 over background", 0x11999ef15e018753ull},
    {"raster u16 m0 opaque mirror2 to alpha", 0xc26fc08c64740480ull},
    {"raster u16 m0 opaque mirror2 over background", 0x47c80d4d687a70a6ull},
    {"raster u16 m0 alpha view1.7 to alpha", 0xe7b2a76e97549e31ull},
    {"raster u16 m0 alpha view1.7 over background", 0x67124deea2d86c22ull},
    {"raster u16 m0 alpha mirror2 to alpha", 0x1b12e8d65d01e299ull},
    {"raster u16 m0 alpha mirror2 over background", 0x7f414217a117303dull},
    {"raster u16 m1 opaque view1.7 to alpha", 0xeea330c59bc08025ull},
    {"raster u16 m1 opaque view1.7 over background", 0xeb7433cea8c801f1ull},
    {"raster u16 m1 opaque mirror2 to alpha", 0x7a12734156cad657ull},
    {"raster u16 m1 opaque mirror2 over background", 0x1c486245052ef5d5ull},
    {"raster u16 m1 alpha view1.7 to alpha", 0xc09089584750910aull},
    {"raster u16 m1 alpha view1.7 over background", 0x93f618bc442871c3ull},
    {"raster u16 m1 alpha mirror2 to alpha", 0x7f71ba52dcff6fd6ull},
    {"raster u16 m1 alpha mirror2 over background", 0xd8b5255b15c7f641ull},
    {"raster u16 m2 opaque view1.7 to alpha", 0xe9d52242a19fa750ull},
    {"raster u16 m2 opaque view1.7 over background", 0x961ffa8001eee79dull},
    {"raster u16 m2 opaque mirror2 to alpha", 0xb658422ff30a0584ull},
    {"raster u16 m2 opaque mirror2 over background", 0x6a88d88b8bc51d4aull},
    {"raster u16 m2 alpha view1.7 to alpha", 0xbdc7f4d1b4487febull},
    {"raster u16 m2 alpha view1.7 over background", 0x895f4bfa31561eefull},
    {"raster u16 m2 alpha mirror2 to alpha", 0x4735b92a00a8094bull},
    {"raster u16 m2 alpha mirror2 over background", 0x1df9dda5377761f9ull},
    {"channel u16 m0 view1.7", 0x92b95a2f4dc1248bull},
    {"channel u16 m0 mirror2", 0x74c82960684f432dull},
    {"channel u16 m1 view1.7", 0xec0aada2308b957dull},
    {"channel u16 m1 mirror2", 0xc4beebb9f7bf8cb9ull},
    {"channel u16 m2 view1.7", 0x8b4c80ee97c2fbbaull},
    {"channel u16 m2 mirror2", 0x282bcee65b86da74ull},
    {"raster f32 m0 opaque view1.7 to alpha", 0xb7976547e4150857ull},
    {"raster f32 m0 opaque view1.7 over background", 0x8266913899eb779full},
    {"raster f32 m0 opaque mirror2 to alpha", 0xae28b4f9e4109414ull},
    {"raster f32 m0 opaque mirror2 over background", 0xb4ef095bcb4cc1f9ull},
    {"raster f32 m0 alpha view1.7 to alpha", 0xc768f1b5b76dcdc3ull},
    {"raster f32 m0 alpha view1.7 over background", 0x1c1ccd803019bc08ull},
    {"raster f32 m0 alpha mirror2 to alpha", 0xc9a1c3967cf68281ull},
    {"raster f32 m0 alpha mirror2 over background", 0x6e2dbf5e83bbdacdull},
    {"raster f32 m1 opaque view1.7 to alpha", 0xb03150fa766b054eull},
    {"raster f32 m1 opaque view1.7 over background", 0xfd14ee2b5e54dbe9ull},
    {"raster f32 m1 opaque mirror2 to alpha", 0x19134c70eec33a46ull},
    {"raster f32 m1 opaque mirror2 over background", 0x1d2cd8f1e75b9da7ull},
    {"raster f32 m1 alpha view1.7 to alpha", 0xb92c79769898d534ull},
    {"raster f32 m1 alpha view1.7 over background", 0x6ab16fb0df59e2d1ull},
    {"raster f32 m1 alpha mirror2 to alpha", 0x002cc9d504e09555ull},
    {"raster f32 m1 alpha mirror2 over background", 0x64e711f0a08f1c0eull},
    {"raster f32 m2 opaque view1.7 to alpha", 0x58baadbb01498fe1ull},
    {"raster f32 m2 opaque view1.7 over background", 0x4a4b110cd849aec2ull},
    {"raster f32 m2 opaque mirror2 to alpha", 0x701fb5dbed01d956ull},
    {"raster f32 m2 opaque mirror2 over background", 0x5d7004385b302897ull},
    {"raster f32 m2 alpha view1.7 to alpha", 0xa55dd6e892854c20ull},
    {"raster f32 m2 alpha view1.7 over background", 0x3fc4d182c60f71bbull},
    {"raster f32 m2 alpha mirror2 to alpha", 0xd7a8cf57dcdbe114ull},
    {"raster f32 m2 alpha mirror2 over background", 0xd1ccee78db3712e6ull},
    {"channel f32 m0 view1.7", 0xb63035768c9fc244ull},
    {"channel f32 m0 mirror2", 0x9ca44e9244ff139cull},
    {"channel f32 m1 view1.7", 0x366cb5f333ee2d6aull},
    {"channel f32 m1 mirror2", 0x352b5e1425b7a1aaull},
    {"channel f32 m2 view1.7", 0x8dcbe00ad466cd79ull},
    {"channel f32 m2 mirror2", 0x99f8b69e1365af14ull},
    };
    return table;
}

// Renders one case at 1 and 8 threads at every SIMD level: all the same,
// and equal to the table's digest.
template <class Render>
void expectDigest(const std::string& name, Render&& render) {
    SCOPED_TRACE(name);
    // A missing name is not reported yet. The renders run first, because the digest they produce
    // is needed for the table line printed below.
    const auto it = expectedDigests().find(name);
    // first and have live outside the callback, so the first render of the case is the reference
    // for the later thread counts and also for the later SIMD levels, not just within one level.
    std::uint64_t first = 0;
    bool have = false;
    // The callback runs once per level and renders twice, so the 405 cases cost 810 renders for
    // each SIMD level. This is worth knowing before adding transforms or enlarging the target.
    ZelvoTest::atEverySimdLevel([&] {
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            // The cap is a local of the loop body, so it is lifted before the next thread count
            // sets its own.
            ParallelThreadCap cap(threads);
            const std::uint64_t d = render();
            // A separate flag marks the first render, because 0 is a possible digest and could not
            // serve as a sign for "nothing yet".
            if (!have) {
                first = d;
                have = true;
            }
            // This check and the table check at the end tell two kinds of failure apart. If it
            // fails, thread counts or SIMD levels disagree among themselves, and the trace names
            // the thread count. If it holds and the last check fails, the paths agree with each
            // other but their common result has moved away from the stored digest.
            EXPECT_EQ(d, first);
        }
    });
    // A case without an entry counts as a failure, so a new transform, type or mode cannot go
    // untested unnoticed.
    if (it == expectedDigests().end()) {
        ADD_FAILURE() << "no digest for " << name;
        // The output has the form of a table line and can be copied as it is. %016llx pads to 16
        // digits, which keeps a leading zero such as the one in 0x082a5149815cd852. The cast is
        // there because std::uint64_t may be a different type than the one the format expects.
        // Such a line records what was rendered, so it is worth taking only when the checks above
        // held.
        std::printf("    {\"%s\", 0x%016llxull},\n", name.c_str(), static_cast<unsigned long long>(first));
        // Without this return the comparison below would dereference the end iterator.
        return;
    }
    EXPECT_EQ(first, it->second);
}

template <class T, int Mode>
void rasterCases() {
    // Storage type and key text both derive from T, so the name cannot disagree with the data that
    // is rendered.
    const ChannelType type = Kit::ChannelTraits<T>::kCode;
    for (const bool varied : {false, true}) {
        // One plane serves the 18 cases of its alpha kind, nine transforms by two destinations.
        // Sharing works because the render takes the source as const and makes its own
        // destination.
        const PixelPlane::ptr_t src = sourcePlane<T>(varied);
        for (const TransformCase& t : transforms())
            for (const bool destinationAlpha : {true, false}) {
                // The text has to match a table key to the letter, spaces included. For
                // std::uint8_t, mode 1, varied alpha, view1.7 and no destination alpha it becomes
                // "raster u8 m1 alpha view1.7 over background".
                const std::string name = std::string("raster ") + typeName(type) + " m" + std::to_string(Mode) +
                                         (varied ? " alpha " : " opaque ") + t.name +
                                         (destinationAlpha ? " to alpha" : " over background");
                // The lambda captures by reference, which is enough because expectDigest calls it
                // before returning and does not keep it.
                expectDigest(name, [&] { return renderRaster<T, Mode>(*src, t.m, destinationAlpha); });
            }
    }
}

template <class T, int Mode>
void channelCases() {
    const ChannelType type = Kit::ChannelTraits<T>::kCode;
    // The choice of the varied plane has no influence here: the red channel is rendered alone, and
    // its samples are the same in both planes. That is why channel keys carry no word for alpha.
    const PixelPlane::ptr_t src = sourcePlane<T>(true);
    for (const TransformCase& t : transforms()) {
        // Shorter than a raster key, as there is neither a source alpha nor a kind of destination
        // to tell apart, for example "channel u16 m2 shear".
        const std::string name = std::string("channel ") + typeName(type) + " m" + std::to_string(Mode) + " " + t.name;
        expectDigest(name, [&] { return renderChannel<T, Mode>(*src->channel(kChannelRed), t.m); });
    }
}

template <class T>
void allCases() {
    // The mode is a template argument and cannot come from a run-time loop, so the modes are
    // written out. One type yields 3 * 36 raster and 3 * 9 channel cases, 135 names. A further
    // mode needs a raster line, a channel line and its digests.
    rasterCases<T, 0>();
    rasterCases<T, 1>();
    rasterCases<T, 2>();
    channelCases<T, 0>();
    channelCases<T, 1>();
    channelCases<T, 2>();
}

} // namespace

TEST(LayerResamplingDigest, BytesOfEveryPathAtAnyThreadCountAndSimdLevel) {
    // The types share nothing but the read-only table, so a single line can be left out while
    // tracking down a failure in another type.
    allCases<std::uint8_t>();
    allCases<std::uint16_t>();
    allCases<float>();
}

// The lanes round integer results before the store: the truncation of
// v + 0.5 limited to 0..F is the sample the per-element store gives, also
// for halves, values past either end, infinities and NaN.
TEST(LayerResamplingDigest, LaneRoundingIsTheSampleStore) {
    // The expected values come from storeSample itself, not from literals, so this test ties the
    // two ways of rounding together: if either one changes alone, it fails.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The values sit around the points where rounding or limiting switches. 0.49999997 is the
    // largest float below 0.5, and adding 0.5 in float gives 1.0 by the tie rule, so the sum
    // truncates to 1 and not to 0. 254.49998 + 0.5 stays below 255 and gives 254, while 254.5
    // gives 255. Halves go up, 2.5 to 3, not to the even neighbour. -0.6 is limited to 0, and
    // 255.5 to 255 under the u8 limit. There are 25 values, an odd number, so the last lane group
    // is not full.
    const std::vector<float> values = {0.0f,   -0.0f,   0.49999997f, 0.5f,     1.5f,     2.5f,    -0.4f,
                                       -0.5f,  -0.6f,   -7.0f,       254.5f,   254.49998f, 255.0f, 255.4f,
                                       255.5f, 256.0f,  65534.5f,    65535.0f, 65535.6f, 1e9f,    inf,
                                       -inf,   nan,     127.25f,     3.75f};
    // The buffers and the batch are built anew inside the callback, so no result of one SIMD level
    // can stand in for that of the next.
    ZelvoTest::atEverySimdLevel([&] {
        // Each sample's first tap holds the value at full weight; the block's
        // other taps are 0.
        std::vector<float> weights(4 * kTapRow, 0.0f), samples(4 * kTapRow, 0.0f), sum(kTapRow, 1.0f),
            result(kTapRow, 0.0f);
        TapBatch<2> batch;
        // The number of values must not exceed kTapRow, the length of the sum and result rows; a
        // longer list would be read and written past their ends.
        const int count = int(values.size());
        batch.count = count;
        // Samples start two floats apart, so value i lies at 2 * i and the float after it is 0.
        // With a distance of one, the second tap of the value before infinity would fall on
        // infinity, and its weight 0 times infinity is NaN, which would spoil the sum. The loop
        // runs to kTapRow, past count, and wraps: entry 25 points to offset 0 again, so the
        // entries after the last value hold offsets inside the buffer too.
        for (int i = 0; i < kTapRow; ++i)
            batch.offset[i] = 2 * (i % count);
        for (int i = 0; i < count; ++i) {
            // Weight 1 goes to the first tap and the other weights stay 0, so the weighted sum is
            // the value itself. This agrees with the 1.0 in the sum row, and what remains to be
            // tested is the rounding.
            weights[i] = 1.0f;
            samples[std::size_t(2 * i)] = values[std::size_t(i)];
        }
        // The same inputs run against both integer limits. 256 is beyond the end for u8 but an
        // ordinary sample for u16, and 65534.5 tests a half just below the upper end of u16. The
        // result row is reused, since the second call writes the same count entries again.
        for (const float full : {255.0f, 65535.0f}) {
            // 2 * kTapRow is the distance between the two rows of samples, which together fill the
            // 4 * kTapRow floats of the buffer. The second row is zero throughout.
            tapChannelOnLanes<2>(batch, weights.data(), samples.data(), 2 * kTapRow, sum.data(), TapOutput::kPlain,
                                 0.0f, full, result.data());
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE("value " + std::to_string(values[std::size_t(i)]));
                // The lanes leave rounded floats, and int() merely changes their type. That
                // conversion is defined because the results are limited to 0..full beforehand; for
                // an infinity or NaN left in the row it would be undefined. The narrowing casts
                // then lose nothing, as 255 and 65535 fit their types.
                if (full == 255.0f)
                    EXPECT_EQ(std::uint8_t(int(result[std::size_t(i)])),
                              storeSample<std::uint8_t>(values[std::size_t(i)], false));
                else
                    EXPECT_EQ(std::uint16_t(int(result[std::size_t(i)])),
                              storeSample<std::uint16_t>(values[std::size_t(i)], false));
            }
        }
    });
}
