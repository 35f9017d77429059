/*
 * Moves pixels through a colour converter between two planes, from a plane to a caller's buffer,
 * or from a buffer into a plane. Planes keep each channel in tiles of its own while the converter
 * works on interleaved pixels, so each transfer gathers tile elements into a row or tile buffer,
 * converts them and scatters or stores the result. The transfers first match the converter's
 * format words against the channels present, then clip, and only then open write accessors, so a
 * refused call leaves the destination plane untouched. The two convertData overloads sit on top:
 * they build the converter, run the colour part and copy the remaining channels unconverted.
 */
#include "pixel/ColorTransfer.h"

#include "cmm/CMMInterface.h"
#include "cmm/ColorFormat.h"
#include "pixel/DataChannel.h"
#include "base/MemFill.h"
#include "base/PixelFormat.h"
#include "pixel/PlaneCopy.h"
#include "pixel/ScratchBuffer.h"
#include "pixel/Tile.h"
#include "base/Logging.h"
#include "base/TileGrid.h"

#include <cstddef>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kSide = Tile::kSide;
// Bit n stands for channel id n. Taking the colour bits 1 to 12 (0x1FFE) out of 0x7FFFFFFE leaves
// 0x7FFFE000, so the second mask is the first without the colour channels.
constexpr std::uint32_t kIds1To30 = 0x7FFFFFFEu;
constexpr std::uint32_t kIds13To30 = 0x7FFFE000u;

// Why a transfer could not run, logged once per call under "lib.ds".
void refuse(const char* function, const char* reason, std::uint32_t word) {
    qCWarning(lcDataStorage(), "%s: %s (colour format 0x%08x)\n", function, reason, word);
}

// Bytes per pixel of a colour-format word's layout.
std::size_t pixelSizeOfWord(std::uint32_t word) {
    // For types other than Float the value of sampleType itself serves as the byte count. A Float
    // word with 4 colour channels and 1 extra gives 4 x (4 + 1) = 20 bytes.
    const CMM::cColorFormat f(word);
    const std::size_t sampleBytes = f.sampleType() == CMM::cColorFormat::Float ? 4 : f.sampleType();
    return sampleBytes * (f.colorChannels() + f.extraChannels());
}

// The interleaved layout of a converter's word, or an empty format when the
// word's pixel is wider than the format that names its channels (a second
// extra channel has no id): pixels gathered or scattered by that format
// would not be laid out as the converter reads and writes them.
PixelFormat layoutOfWord(std::uint32_t word) {
    // Callers recognise the cleared format by count() == 0 and refuse the transfer.
    PixelFormat format = toPixelFormat(word);
    if (format.pixelSize() != pixelSizeOfWord(word))
        format.clear();
    return format;
}

// Read accessors of the plane's channels for the format's channel entries, in
// entry order, and the area all of them cover. Null when every channel is
// there with its entry's type, else why not (its tile elements could not be
// gathered).
const char* openReaders(const PixelPlane& plane, const PixelFormat& format,
                        std::vector<DataChannel::TileReadOnly>& readers, IRect& bounds) {
    // Reserving for the largest possible format keeps the accessors from being moved by a
    // reallocation while the loop adds to them.
    readers.reserve(PixelFormat::kMaxEntries);
    bounds = plane.rect();
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone)
            continue;
        const DataChannel* ch = plane.channel(id);
        if (!ch)
            return "the source plane lacks a channel of the converter's input";
        // interleaveTiles is driven by the format alone, so a channel with another sample type
        // would have its elements read at the wrong width.
        if (ch->type() != format.pixelType(i))
            return "a source channel is not of the converter's input sample type";
        // Channels may cover less than the plane. The bounds shrink to the area common to all of
        // them, and callers clip to it so that every reader has data for every pixel visited.
        bounds = bounds.intersected(ch->rect());
        readers.emplace_back(ch);
    }
    return nullptr;
}

// The format in which the plane's absent channels are placeholders (their
// components are dropped). Empty, with the reason, when a present channel is
// not of its entry's type or nothing is left to write.
PixelFormat writableFormat(const PixelPlane& plane, const PixelFormat& format, const char*& why) {
    ChannelSet absent;
    bool any = false;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone)
            continue;
        const DataChannel* ch = plane.channel(id);
        if (!ch) {
            // The converter still writes this component into each pixel. Keeping the entry as a
            // placeholder, rather than leaving it out, is what lets the later entries be found at
            // their places in the pixel.
            absent.insert(id);
            continue;
        }
        if (ch->type() != format.pixelType(i)) {
            why = "a destination channel is not of the converter's output sample type";
            return PixelFormat();
        }
        any = true;
    }
    // A converter output with some channels missing from the plane is accepted; only a plane with
    // none of them is refused. Why is set on the two failing paths only, so it is meaningful just
    // when the result is empty.
    if (!any) {
        why = "the destination plane has none of the converter's output channels";
        return PixelFormat();
    }
    return format.withoutChannels(absent);
}

// The area that the plane's channels of the format's channel entries cover.
IRect channelBounds(const PixelPlane& plane, const PixelFormat& format) {
    IRect bounds = plane.rect();
    for (int i = 0; i < format.count(); ++i) {
        // The channel pointer is used without a test, so the format must come from writableFormat,
        // which has turned absent channels into placeholders.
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
        // Asking for write access gives the plane its own channel object, which is why callers
        // come here only after all checks and the clipping have passed. The writers start on no
        // tile, and switchWriters must place them before elements are written. Both vectors skip
        // placeholders in the same way, so index k means the same channel in each.
        DataChannel* ch = plane.channelForWrite(id);
        writers.emplace_back(ch, DataChannel::kNoTile, checkUniform);
        channels.push_back(ch);
    }
}

// Moves the readers to tile (tx, ty) of their channels; true when every
// channel entry's tile is uniform.
bool switchReaders(std::vector<DataChannel::TileReadOnly>& readers, int tx, int ty) {
    // There is no early exit on a non-uniform tile, because the remaining readers must still be
    // moved. A missing tile, or one whose stored state is anything but kUniform, sends the caller
    // down the per-pixel path.
    bool allUniform = true;
    for (auto& r : readers) {
        // The tile number comes from each channel's own grid, not the plane's, since a channel's
        // area may differ from the plane's and number its tiles differently.
        r.switchTo(r.channel()->grid().tileNumber(tx, ty));
        if (!r.hasTile() || r.tile()->storedUniformState() != Tile::kUniform)
            allUniform = false;
    }
    return allUniform;
}

void switchWriters(std::vector<DataChannel::TileReadWrite>& writers, int tx, int ty) {
    for (auto& w : writers)
        w.switchTo(w.channel()->grid().tileNumber(tx, ty));
}

void releaseWriters(std::vector<DataChannel::TileReadWrite>& writers) {
    for (auto& w : writers)
        w.release();
}

} // namespace

// Only the colour channels of both planes enter the formats, so Alpha and the ids above it never
// reach the converter. convertData takes a null result to mean that the colour values can be
// copied as they are.
CMM::cProcessing::ptr_t createColorProcessing(const PixelPlane& src, const PixelPlane& dst) {
    const PixelFormat srcFormat = src.pixelFormat(ChannelSet(kColorChannelsMask));
    const PixelFormat dstFormat = dst.pixelFormat(ChannelSet(kColorChannelsMask));
    CMM::cProfile::ptr_t srcProfile = src.profile();
    CMM::cProfile::ptr_t dstProfile = dst.profile();
    return createCMMProcessing(srcFormat, srcProfile, dstFormat, dstProfile, -1, -1, -1);
}

// With a converter, colour goes through convertColorData and copyData takes ids 13 to 30; without
// one, copyData takes ids 1 to 30. The copy runs even when the colour part was refused, so false
// means that the colour is missing while the other channels were still handed to copyData.
bool convertData(PixelPlane& dst, const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos) {
    const CMM::cProcessing::ptr_t processing = createColorProcessing(src, dst);
    ChannelSet mask;
    bool converted = true;
    if (processing) {
        converted = convertColorData(dst, src, *processing, srcRect, dstPos);
        mask = src.channelMask(ChannelSet(kIds13To30));
    } else {
        mask = src.channelMask(ChannelSet(kIds1To30));
    }
    if (!mask.isEmpty())
        copyData(dst, src, mask, srcRect, dstPos);
    return converted;
}

bool convertData(PixelPlane& dst, const PixelPlane& src, const Detail::RectRegion& rects, const IPoint& offset) {
    const CMM::cProcessing::ptr_t processing = createColorProcessing(src, dst);
    ChannelSet mask;
    bool converted = true;
    if (processing) {
        for (const IRect& r : rects) {
            // The destination of a rectangle moved past the int range lies
            // outside every plane.
            const IPoint at(Kit::clampToInt(std::int64_t(r.left) + offset.x),
                            Kit::clampToInt(std::int64_t(r.top) + offset.y));
            if (!convertColorData(dst, src, *processing, r, at)) {
                converted = false;
                break;  // the same converter and planes fail alike for every rectangle
            }
        }
        mask = src.channelMask(ChannelSet(kIds13To30));
    } else {
        mask = src.channelMask(ChannelSet(kIds1To30));
    }
    if (!mask.isEmpty())
        copyData(dst, src, mask, rects, offset);
    return converted;
}

// Source and destination tiles need not line up, so the work is cut into pieces that each lie in
// one source tile and one destination tile. A uniform source tile costs a single converted pixel,
// which is then filled into each of its pieces. True also covers the case where nothing is left
// after clipping; false comes only from the checks before the first write.
bool convertColorData(PixelPlane& dst, const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                      const IPoint& dstPos) {
    static const char* const kFunction = "convertColorData";
    const PixelFormat in = layoutOfWord(processing.inputFormat());
    if (in.count() == 0) {
        refuse(kFunction, "the converter's input has no layout of plane channels", processing.inputFormat());
        return false;
    }
    const PixelFormat outWord = layoutOfWord(processing.outputFormat());
    if (outWord.count() == 0) {
        refuse(kFunction, "the converter's output has no layout of plane channels", processing.outputFormat());
        return false;
    }
    std::vector<DataChannel::TileReadOnly> readers;
    IRect readable;
    if (const char* why = openReaders(src, in, readers, readable)) {
        refuse(kFunction, why, processing.inputFormat());
        return false;
    }
    const char* why = nullptr;
    const PixelFormat out = writableFormat(dst, outWord, why);
    if (out.count() == 0) {
        refuse(kFunction, why, processing.outputFormat());
        return false;
    }
    // Clipped to both planes' channels in 64 bits: positions anywhere in the
    // int range are clipped, never overflowed.
    const Kit::ShiftedCopy copy =
        Kit::clipShiftedCopy(srcRect, src.rect().intersected(readable), dstPos, channelBounds(dst, out));
    if (copy.src.isEmpty())
        return true;
    // The shift is destination minus source: with source column 5 going to column 105, dx is 100
    // and destination column 105 reads from 105 - 100 = 5.
    const int dx = copy.shift.x, dy = copy.shift.y;

    std::vector<DataChannel::TileReadWrite> writers;
    std::vector<DataChannel*> channels;
    openWriters(dst, out, DataChannel::kQuickCheck, writers, channels);

    // Input and converted pixels are needed at the same time, hence two separate scratch buffers.
    // Each has room for a full tile, the longest run converted below.
    auto* a = static_cast<unsigned char*>(scratchBuffer(std::size_t(in.pixelSize()) * Tile::kElements, false));
    auto* b = static_cast<unsigned char*>(scratchBuffer2(std::size_t(out.pixelSize()) * Tile::kElements, false));

    const Kit::TileGrid srcGrid(src.width(), src.height());
    const Kit::TileGrid dstGrid(dst.width(), dst.height());
    std::uint32_t sourceTile = DataChannel::kNoTile;
    bool uniform = false;
    Kit::forEachShiftedPiece(srcGrid, dstGrid, copy, [&](const Kit::ShiftedPiece& piece) {
        // Source work is redone only when the source tile changes, as one source tile can feed
        // several destination tiles. The converted pixel of a uniform tile therefore has to stay
        // at the start of b until its last piece is filled. Starting from kNoTile makes the first
        // piece load its readers.
        if (piece.src.number != sourceTile) {
            sourceTile = piece.src.number;
            uniform = switchReaders(readers, piece.src.tile.x, piece.src.tile.y);
            if (uniform) {
                // One pixel stands for the whole source tile.
                interleaveTiles(a, readers.data(), in, 0, 1);
                processing.process(a, b, 1);
            }
        }
        const IRect& o = piece.dst.rect;
        if (uniform) {
            // fill works on the channel itself, so the accessors let go of their tiles first. The
            // next non-uniform piece places them again through switchWriters.
            releaseWriters(writers);
            std::size_t k = 0;
            for (int i = 0; i < out.count(); ++i) {
                const ChannelId id = out.channelId(i);
                if (id == kChannelNone)
                    continue;
                // k counts real channels only, matching the order of openWriters, while i also
                // counts placeholders. Using i here would pick the wrong channel after a
                // placeholder.
                channels[k++]->fill(o, b + out.offset(out.indexOf(id)));
            }
            return;
        }
        switchWriters(writers, piece.dst.tile.x, piece.dst.tile.y);
        int se = int(Kit::elementIndex(o.left - dx, o.top - dy));
        int de = int(piece.dst.index);
        // A piece as wide as a tile starts at column 0 in both tiles, so its rows follow each
        // other without gaps: 10 rows make one run of 10 x kSide elements. Narrower pieces have
        // gaps between rows and are converted row by row, with se and de stepping kSide elements
        // to the next row.
        if (o.width() == kSide) {
            // Whole tile rows on both sides: one run.
            const int count = kSide * o.height();
            interleaveTiles(a, readers.data(), in, se, count);
            processing.process(a, b, std::uint32_t(count));
            deinterleaveTiles(writers.data(), b, out, de, count);
            return;
        }
        const int width = o.width();
        for (int y = o.top; y < o.bottom; ++y, se += kSide, de += kSide) {
            interleaveTiles(a, readers.data(), in, se, width);
            processing.process(a, b, std::uint32_t(width));
            deinterleaveTiles(writers.data(), b, out, de, width);
        }
    });
    return true;
}

bool tGetConvertedData(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                       CMM::cProcessing& processing) {
    static const char* const kFunction = "tGetConvertedData";
    // The output size comes straight from the word, since the converted pixels go to the caller's
    // buffer and need no matching plane channels. Only the input has to have a layout.
    const std::size_t outSize = pixelSizeOfWord(processing.outputFormat());
    const PixelFormat in = layoutOfWord(processing.inputFormat());
    if (in.count() == 0 || outSize == 0) {
        refuse(kFunction, "the converter's input has no layout of plane channels", processing.inputFormat());
        return false;
    }
    std::vector<DataChannel::TileReadOnly> readers;
    IRect readable;
    if (const char* why = openReaders(plane, in, readers, readable)) {
        refuse(kFunction, why, processing.inputFormat());
        return false;
    }
    // Pixels of rect outside the plane or its channels are skipped, and their bytes in the buffer
    // keep what they held.
    const IRect clip = rect.intersected(plane.rect()).intersected(readable);
    if (rect.isEmpty() || clip.isEmpty())
        return true;
    // A stride of 0 means tightly packed rows of rect, not of the clipped area: 100 pixels of 4
    // bytes give 400 bytes per row.
    const std::ptrdiff_t rowStride =
        stride != 0 ? std::ptrdiff_t(stride) : (std::ptrdiff_t(rect.right) - rect.left) * std::ptrdiff_t(outSize);

    std::vector<unsigned char> pixels(std::size_t(kSide) * in.pixelSize(), 0);
    std::vector<unsigned char> converted(outSize, 0);
    auto* base = static_cast<unsigned char*>(buffer);
    const Kit::TileGrid grid(plane.width(), plane.height());
    grid.forEachPiece(clip, [&](const Kit::TilePiece& piece) {
        const IRect& part = piece.rect;
        const bool uniform = switchReaders(readers, piece.tile.x, piece.tile.y);
        // In 64 bits: the caller's rectangle may start anywhere in the int range.
        unsigned char* dst = base + (std::ptrdiff_t(part.left) - rect.left) * std::ptrdiff_t(outSize) +
                             (std::ptrdiff_t(part.top) - rect.top) * rowStride;
        if (uniform) {
            interleaveTiles(pixels.data(), readers.data(), in, 0, 1);
            processing.process(pixels.data(), converted.data(), 1);
            fillBlock(dst, converted.data(), std::int32_t(outSize), part.width(), part.height(),
                      std::int32_t(rowStride));
            return;
        }
        int e = int(piece.index);
        // Rows are converted one at a time straight into the buffer, because its stride is
        // unrelated to the tile's. A piece is at most kSide wide, so one tile row of input pixels
        // is enough.
        for (int y = part.top; y < part.bottom; ++y, e += kSide, dst += rowStride) {
            interleaveTiles(pixels.data(), readers.data(), in, e, part.width());
            processing.process(pixels.data(), dst, std::uint32_t(part.width()));
        }
    });
    return true;
}

// Mirrors tGetConvertedData: here the output must have a layout of plane channels, while the input
// is known only by its pixel size. Channels the plane lacks are dropped, and buffer pixels that
// fall outside the plane are not read.
bool tSetConvertedData(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                       CMM::cProcessing& processing) {
    static const char* const kFunction = "tSetConvertedData";
    const std::size_t inSize = pixelSizeOfWord(processing.inputFormat());
    const PixelFormat outWord = layoutOfWord(processing.outputFormat());
    if (outWord.count() == 0 || inSize == 0) {
        refuse(kFunction, "the converter's output has no layout of plane channels", processing.outputFormat());
        return false;
    }
    const char* why = nullptr;
    const PixelFormat out = writableFormat(plane, outWord, why);
    if (out.count() == 0) {
        refuse(kFunction, why, processing.outputFormat());
        return false;
    }
    const IRect clip = rect.intersected(plane.rect()).intersected(channelBounds(plane, out));
    if (rect.isEmpty() || clip.isEmpty())
        return true;
    const std::ptrdiff_t rowStride =
        stride != 0 ? std::ptrdiff_t(stride) : (std::ptrdiff_t(rect.right) - rect.left) * std::ptrdiff_t(inSize);

    std::vector<DataChannel::TileReadWrite> writers;
    std::vector<DataChannel*> channels;
    openWriters(plane, out, DataChannel::kFullCheck, writers, channels);

    // Holds one converted tile row, placeholder components included, as the converter writes whole
    // pixels whatever the plane can take.
    std::vector<unsigned char> pixels(std::size_t(kSide) * out.pixelSize(), 0);
    const auto* base = static_cast<const unsigned char*>(buffer);
    const Kit::TileGrid grid(plane.width(), plane.height());
    grid.forEachPiece(clip, [&](const Kit::TilePiece& piece) {
        const IRect& part = piece.rect;
        switchWriters(writers, piece.tile.x, piece.tile.y);
        // As when reading, the offset is taken from the corner of rect, so clipping on the left or
        // top skips buffer pixels instead of shifting the image.
        const unsigned char* src = base + (std::ptrdiff_t(part.left) - rect.left) * std::ptrdiff_t(inSize) +
                                   (std::ptrdiff_t(part.top) - rect.top) * rowStride;
        int e = int(piece.index);
        // e steps through the tile by kSide elements while src steps through the buffer by
        // rowStride bytes; the two must advance together to stay on the same image row.
        for (int y = part.top; y < part.bottom; ++y, e += kSide, src += rowStride) {
            processing.process(src, pixels.data(), std::uint32_t(part.width()));
            deinterleaveTiles(writers.data(), pixels.data(), out, e, part.width());
        }
    });
    return true;
}

} // namespace DataStorage
} // namespace Zelvo
