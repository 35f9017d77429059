#include "pixel/ColorTransfer.h"

#include "cmm/CMMInterface.h"
#include "cmm/ColorFormat.h"
#include "pixel/DataChannel.h"
#include "pixel/base/MemFill.h"
#include "pixel/base/PixelFormat.h"
#include "pixel/PlaneCopy.h"
#include "pixel/ScratchBuffer.h"
#include "pixel/Tile.h"

#include <cstddef>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kSide = Tile::kSide;
constexpr std::uint32_t kIds1To30 = 0x7FFFFFFEu;
constexpr std::uint32_t kIds13To30 = 0x7FFFE000u;

inline IRect tileRect(int tx, int ty) {
    return IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide);
}

inline int elementIndex(int x, int y) {
    return (y % kSide) * kSide + (x % kSide);
}

// Bytes per pixel of a colour-format word's layout.
std::size_t pixelSizeOfWord(std::uint32_t word) {
    const CMM::cColorFormat f(word);
    const std::size_t sampleBytes = f.sampleType() == CMM::cColorFormat::Float ? 4 : f.sampleType();
    return sampleBytes * (f.colorChannels() + f.extraChannels());
}

// The interleaved layout of a converter's word, or an empty format when the
// word's pixel is wider than the format that names its channels (a second
// extra channel has no id): pixels gathered or scattered by that format
// would not be laid out as the converter reads and writes them.
PixelFormat layoutOfWord(std::uint32_t word) {
    PixelFormat format = toPixelFormat(word);
    if (format.pixelSize() != pixelSizeOfWord(word))
        format.clear();
    return format;
}

// Read accessors of the plane's channels for the format's channel entries, in
// entry order, and the area all of them cover. False when a channel is absent
// or is not of its entry's type (its tile elements could not be gathered).
bool openReaders(const PixelPlane& plane, const PixelFormat& format, std::vector<DataChannel::TileReadOnly>& readers,
                 IRect& bounds) {
    readers.reserve(PixelFormat::kMaxEntries);
    bounds = plane.rect();
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone)
            continue;
        const DataChannel* ch = plane.channel(id);
        if (!ch || ch->type() != format.pixelType(i))
            return false;
        bounds = bounds.intersected(ch->rect());
        readers.emplace_back(ch);
    }
    return true;
}

// The format in which the plane's absent channels are placeholders (their
// components are dropped), or an empty format when a present channel is not
// of its entry's type or nothing is left to write.
PixelFormat writableFormat(const PixelPlane& plane, const PixelFormat& format) {
    ChannelSet absent;
    bool any = false;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone)
            continue;
        const DataChannel* ch = plane.channel(id);
        if (!ch) {
            absent.insert(id);
            continue;
        }
        if (ch->type() != format.pixelType(i))
            return PixelFormat();
        any = true;
    }
    return any ? format.withoutChannels(absent) : PixelFormat();
}

// The area that the plane's channels of the format's channel entries cover.
IRect channelBounds(const PixelPlane& plane, const PixelFormat& format) {
    IRect bounds = plane.rect();
    for (int i = 0; i < format.count(); ++i) {
        if (format.channelId(i) != kChannelNone)
            bounds = bounds.intersected(plane.channel(format.channelId(i))->rect());
    }
    return bounds;
}

// Write accessors on private channel objects for the format's channel
// entries, in entry order.
void openWriters(PixelPlane& plane, const PixelFormat& format, DataChannel::UniformCheck checkUniform,
                 std::vector<DataChannel::TileReadWrite>& writers, std::vector<DataChannel*>& channels) {
    writers.reserve(PixelFormat::kMaxEntries);
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone)
            continue;
        DataChannel* ch = plane.channelForWrite(id);
        writers.emplace_back(ch, DataChannel::kNoTile, checkUniform);
        channels.push_back(ch);
    }
}

// Moves the readers to tile (tx, ty) of their channels; true when every
// channel entry's tile is uniform.
bool switchReaders(std::vector<DataChannel::TileReadOnly>& readers, int tx, int ty) {
    bool allUniform = true;
    for (auto& r : readers) {
        r.switchTo(IPoint(tx, ty));
        if (!r.hasTile() || r.tile()->storedUniformState() != Tile::kUniform)
            allUniform = false;
    }
    return allUniform;
}

void switchWriters(std::vector<DataChannel::TileReadWrite>& writers, int tx, int ty) {
    for (auto& w : writers)
        w.switchTo(IPoint(tx, ty));
}

void releaseWriters(std::vector<DataChannel::TileReadWrite>& writers) {
    for (auto& w : writers)
        w.release();
}

} // namespace

CMM::cProcessing::ptr_t createColorProcessing(const PixelPlane& src, const PixelPlane& dst) {
    const PixelFormat srcFormat = src.pixelFormat(ChannelSet(kColorChannelsMask));
    const PixelFormat dstFormat = dst.pixelFormat(ChannelSet(kColorChannelsMask));
    CMM::cProfile::ptr_t srcProfile = src.profile();
    CMM::cProfile::ptr_t dstProfile = dst.profile();
    return createCMMProcessing(srcFormat, srcProfile, dstFormat, dstProfile, -1, -1, -1);
}

void convertData(PixelPlane& dst, const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos) {
    const CMM::cProcessing::ptr_t processing = createColorProcessing(src, dst);
    ChannelSet mask;
    if (processing) {
        convertColorData(dst, src, *processing, srcRect, dstPos);
        mask = src.channelMask(ChannelSet(kIds13To30));
    } else {
        mask = src.channelMask(ChannelSet(kIds1To30));
    }
    if (!mask.isEmpty())
        copyData(dst, src, mask, srcRect, dstPos);
}

void convertData(PixelPlane& dst, const PixelPlane& src, const Detail::RectRegion& rects, const IPoint& offset) {
    const CMM::cProcessing::ptr_t processing = createColorProcessing(src, dst);
    ChannelSet mask;
    if (processing) {
        for (const IRect& r : rects)
            convertColorData(dst, src, *processing, r, IPoint(r.left + offset.x, r.top + offset.y));
        mask = src.channelMask(ChannelSet(kIds13To30));
    } else {
        mask = src.channelMask(ChannelSet(kIds1To30));
    }
    if (!mask.isEmpty())
        copyData(dst, src, mask, rects, offset);
}

void convertColorData(PixelPlane& dst, const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                      const IPoint& dstPos) {
    const int dx = dstPos.x - srcRect.left;
    const int dy = dstPos.y - srcRect.top;
    IRect s = srcRect.intersected(src.rect());
    if (srcRect.isEmpty() || s.isEmpty())
        return;
    const PixelFormat in = layoutOfWord(processing.inputFormat());
    const PixelFormat outWord = layoutOfWord(processing.outputFormat());
    if (in.count() == 0 || outWord.count() == 0)
        return;

    std::vector<DataChannel::TileReadOnly> readers;
    IRect readable;
    if (!openReaders(src, in, readers, readable))
        return;
    s = s.intersected(readable);
    if (s.isEmpty())
        return;
    const PixelFormat out = writableFormat(dst, outWord);
    if (out.count() == 0)
        return;
    const IRect d = s.translated(dx, dy).intersected(channelBounds(dst, out));
    if (d.isEmpty())
        return;
    s = d.translated(-dx, -dy);

    std::vector<DataChannel::TileReadWrite> writers;
    std::vector<DataChannel*> channels;
    openWriters(dst, out, DataChannel::kQuickCheck, writers, channels);

    auto* a = static_cast<unsigned char*>(scratchBuffer(std::size_t(in.pixelSize()) * Tile::kElements, false));
    auto* b = static_cast<unsigned char*>(scratchBuffer2(std::size_t(out.pixelSize()) * Tile::kElements, false));

    for (int sty = s.top / kSide; sty <= (s.bottom - 1) / kSide; ++sty) {
        for (int stx = s.left / kSide; stx <= (s.right - 1) / kSide; ++stx) {
            const IRect sp = tileRect(stx, sty).intersected(s);
            if (sp.isEmpty())
                continue;
            const bool uniform = switchReaders(readers, stx, sty);
            if (uniform) {
                // One pixel stands for the whole source tile.
                interleaveTiles(a, readers.data(), in, 0, 1);
                processing.process(a, b, 1);
            }
            const IRect dp = sp.translated(dx, dy);
            for (int dty = dp.top / kSide; dty <= (dp.bottom - 1) / kSide; ++dty) {
                for (int dtx = dp.left / kSide; dtx <= (dp.right - 1) / kSide; ++dtx) {
                    const IRect o = tileRect(dtx, dty).intersected(dp);
                    if (o.isEmpty())
                        continue;
                    if (uniform) {
                        releaseWriters(writers);
                        std::size_t k = 0;
                        for (int i = 0; i < out.count(); ++i) {
                            const ChannelId id = out.channelId(i);
                            if (id == kChannelNone)
                                continue;
                            channels[k++]->fill(o, b + out.offset(out.indexOf(id)));
                        }
                        continue;
                    }
                    switchWriters(writers, dtx, dty);
                    int se = elementIndex(o.left - dx, o.top - dy);
                    int de = elementIndex(o.left, o.top);
                    if (o.width() == kSide) {
                        // Whole tile rows on both sides: one run.
                        const int count = kSide * o.height();
                        interleaveTiles(a, readers.data(), in, se, count);
                        processing.process(a, b, std::uint32_t(count));
                        deinterleaveTiles(writers.data(), b, out, de, count);
                        continue;
                    }
                    const int width = o.width();
                    for (int y = o.top; y < o.bottom; ++y, se += kSide, de += kSide) {
                        interleaveTiles(a, readers.data(), in, se, width);
                        processing.process(a, b, std::uint32_t(width));
                        deinterleaveTiles(writers.data(), b, out, de, width);
                    }
                }
            }
        }
    }
}

void tGetConvertedData(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                       CMM::cProcessing& processing) {
    IRect clip = rect.intersected(plane.rect());
    if (rect.isEmpty() || clip.isEmpty())
        return;
    const std::size_t outSize = pixelSizeOfWord(processing.outputFormat());
    const PixelFormat in = layoutOfWord(processing.inputFormat());
    const std::ptrdiff_t rowStride =
        stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * std::ptrdiff_t(outSize);
    if (in.count() == 0 || outSize == 0)
        return;
    std::vector<DataChannel::TileReadOnly> readers;
    IRect readable;
    if (!openReaders(plane, in, readers, readable))
        return;
    clip = clip.intersected(readable);
    if (clip.isEmpty())
        return;

    std::vector<unsigned char> pixels(std::size_t(kSide) * in.pixelSize(), 0);
    std::vector<unsigned char> converted(outSize, 0);
    auto* base = static_cast<unsigned char*>(buffer);
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty) {
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            const IRect part = tileRect(tx, ty).intersected(clip);
            if (part.isEmpty())
                continue;
            const bool uniform = switchReaders(readers, tx, ty);
            unsigned char* dst = base + std::ptrdiff_t(part.left - rect.left) * std::ptrdiff_t(outSize) +
                                 std::ptrdiff_t(part.top - rect.top) * rowStride;
            if (uniform) {
                interleaveTiles(pixels.data(), readers.data(), in, 0, 1);
                processing.process(pixels.data(), converted.data(), 1);
                fillBlock(dst, converted.data(), std::int32_t(outSize), part.width(), part.height(),
                          std::int32_t(rowStride));
                continue;
            }
            int e = elementIndex(part.left, part.top);
            for (int y = part.top; y < part.bottom; ++y, e += kSide, dst += rowStride) {
                interleaveTiles(pixels.data(), readers.data(), in, e, part.width());
                processing.process(pixels.data(), dst, std::uint32_t(part.width()));
            }
        }
    }
}

void tSetConvertedData(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                       CMM::cProcessing& processing) {
    IRect clip = rect.intersected(plane.rect());
    if (rect.isEmpty() || clip.isEmpty())
        return;
    const std::size_t inSize = pixelSizeOfWord(processing.inputFormat());
    const PixelFormat outWord = layoutOfWord(processing.outputFormat());
    const std::ptrdiff_t rowStride =
        stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * std::ptrdiff_t(inSize);
    if (outWord.count() == 0 || inSize == 0)
        return;
    const PixelFormat out = writableFormat(plane, outWord);
    if (out.count() == 0)
        return;
    clip = clip.intersected(channelBounds(plane, out));
    if (clip.isEmpty())
        return;

    std::vector<DataChannel::TileReadWrite> writers;
    std::vector<DataChannel*> channels;
    openWriters(plane, out, DataChannel::kFullCheck, writers, channels);

    std::vector<unsigned char> pixels(std::size_t(kSide) * out.pixelSize(), 0);
    const auto* base = static_cast<const unsigned char*>(buffer);
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty) {
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            const IRect part = tileRect(tx, ty).intersected(clip);
            if (part.isEmpty())
                continue;
            switchWriters(writers, tx, ty);
            const unsigned char* src = base + std::ptrdiff_t(part.left - rect.left) * std::ptrdiff_t(inSize) +
                                       std::ptrdiff_t(part.top - rect.top) * rowStride;
            int e = elementIndex(part.left, part.top);
            for (int y = part.top; y < part.bottom; ++y, e += kSide, src += rowStride) {
                processing.process(src, pixels.data(), std::uint32_t(part.width()));
                deinterleaveTiles(writers.data(), pixels.data(), out, e, part.width());
            }
        }
    }
}

} // namespace DataStorage
} // namespace Zelvo
