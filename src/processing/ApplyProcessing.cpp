// The apply engines for one to five inputs: one walk over an array of inputs.

#include "processing/ApplyProcessing.h"

#include "base/MemFill.h"
#include "base/SampleConversion.h"
#include "base/TileGrid.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kMaxInputs = 5;
// A destination tile is crossed by at most one vertical and one horizontal
// tile border of each input.
constexpr int kMaxPieces = (kMaxInputs + 1) * (kMaxInputs + 1);
constexpr int kSide = Kit::kTileSide;

void checkArgumentType(const BaseDataProcessing& op, unsigned argument, const DataChannel& channel) {
    const int expected = op.channelType(argument);
    if (channel.type() != expected)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", int(argument), int(channel.type()),
               expected);
}

int prepare(BaseDataProcessing& op, int n, const void* const* v) {
    switch (n) {
    case 1:
        return op.prepare1(v[0]);
    case 2:
        return op.prepare2(v[0], v[1]);
    case 3:
        return op.prepare3(v[0], v[1], v[2]);
    case 4:
        return op.prepare4(v[0], v[1], v[2], v[3]);
    default:
        return op.prepare5(v[0], v[1], v[2], v[3], v[4]);
    }
}

void process(BaseDataProcessing& op, int n, void* dst, const void* const* e, const int* size, unsigned tile) {
    switch (n) {
    case 1:
        op.process1(dst, e[0], size, tile);
        break;
    case 2:
        op.process2(dst, e[0], e[1], size, tile);
        break;
    case 3:
        op.process3(dst, e[0], e[1], e[2], size, tile);
        break;
    case 4:
        op.process4(dst, e[0], e[1], e[2], e[3], size, tile);
        break;
    default:
        op.process5(dst, e[0], e[1], e[2], e[3], e[4], size, tile);
        break;
    }
}

// What the walk keeps of one input.
struct Input {
    Input() : tile(nullptr) {}

    const DataChannel* channel = nullptr;
    IPoint offset;
    Kit::TileGrid grid;
    std::uint32_t elementSize = 1;
    DataChannel::TileReadOnly tile;
    bool uniform = false;
};

class Engine {
public:
    Engine(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource* const* sources, int n,
           BaseProgressData* progress)
        : m_op(op), m_dst(dst), m_out(*dst.channel), m_n(n), m_progress(progress) {
        for (int i = 0; i < n; ++i) {
            m_inputs[i].channel = sources[i]->channel;
            m_inputs[i].offset = sources[i]->offset;
        }
    }

    void run();

private:
    // False when the call was cancelled during the walk.
    bool walk();
    void piece(const IRect& p, std::uint32_t tileNumber);
    // The piece becomes a copy of input `in` (answer 1 to N).
    void copyInput(const Input& in, const IRect& p, std::uint32_t tileNumber, bool full);
    // Whole tiles that become shares of neighbouring tiles of one input go
    // to the channel together, a run per lock round-trip rather than a tile:
    // the threads of banded calls into one channel would otherwise meet at
    // its lock on every tile. The run waits until the walk does anything else
    // to the destination, reads a tile of it the run covers, or ends.
    void share(const Input& in, std::uint32_t tileNumber);
    void flushShares();
    unsigned char* destinationElement(DataChannel::TileReadWrite& tile, const IRect& p) const {
        return static_cast<unsigned char*>(tile.data()) + Kit::elementIndex(p.left, p.top) * m_outSize;
    }

    BaseDataProcessing& m_op;
    ProcessingTarget& m_dst;
    DataChannel& m_out;
    const int m_n;
    BaseProgressData* const m_progress;
    Input m_inputs[kMaxInputs];
    // Per input: the clip rectangle in its coordinates, and the move from
    // destination to input coordinates.
    IRect m_inputRects[kMaxInputs];
    IPoint m_deltas[kMaxInputs];
    std::uint32_t m_outSize = 1;
    Detail::RectRegion m_clipped;
    IRect m_clip;
    bool m_allAligned = false;
    bool m_always = false;
    bool m_wholePieces = false;
    const void* m_values[kMaxInputs] = {};
    const void* m_elements[kMaxInputs] = {};
    const DataChannel* m_shareFrom = nullptr;
    std::uint32_t m_shareDst = 0;
    std::uint32_t m_shareSrc = 0;
    std::uint32_t m_shareCount = 0;
};

void Engine::share(const Input& in, std::uint32_t tileNumber) {
    const std::uint32_t from = in.tile.tileNumber();
    if (m_shareCount != 0 && m_shareCount < DataChannel::kMaxRun && m_shareFrom == in.channel &&
        tileNumber == m_shareDst + m_shareCount && from == m_shareSrc + m_shareCount) {
        ++m_shareCount;
        return;
    }
    flushShares();
    m_shareFrom = in.channel;
    m_shareDst = tileNumber;
    m_shareSrc = from;
    m_shareCount = 1;
}

void Engine::flushShares() {
    if (m_shareCount == 0)
        return;
    m_out.copyTiles(m_shareDst, *m_shareFrom, m_shareSrc, m_shareCount);
    m_shareCount = 0;
}

void Engine::run() {
    if (m_progress && m_progress->isCancelled())
        return;
    checkArgumentType(m_op, 0, m_out);
    if (m_dst.region.isEmpty())
        return;
    const IRect bounds = m_dst.region.bounds();
    for (int i = 0; i < m_n; ++i)
        checkArgumentType(m_op, unsigned(i + 1), *m_inputs[i].channel);

    // The region's bounds cut to the destination and to every input as
    // placed; in 64 bits, offsets may lie anywhere in the int range.
    std::int64_t left = std::max(bounds.left, 0), top = std::max(bounds.top, 0);
    std::int64_t right = std::min(bounds.right, m_out.width()), bottom = std::min(bounds.bottom, m_out.height());
    for (int i = 0; i < m_n; ++i) {
        const Input& in = m_inputs[i];
        left = std::max<std::int64_t>(left, in.offset.x);
        top = std::max<std::int64_t>(top, in.offset.y);
        right = std::min<std::int64_t>(right, std::int64_t(in.offset.x) + in.channel->width());
        bottom = std::min<std::int64_t>(bottom, std::int64_t(in.offset.y) + in.channel->height());
    }
    if (right <= left || bottom <= top)
        return;
    const IRect clip(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));

    m_clipped = m_dst.region;
    const bool clipped = bounds != clip;
    if (clipped)
        m_clipped.intersect(clip);
    m_clip = m_clipped.bounds();
    if (m_clip.isEmpty())
        return;

    m_outSize = m_out.elementSize();
    m_allAligned = true;
    for (int i = 0; i < m_n; ++i) {
        Input& in = m_inputs[i];
        m_deltas[i] = IPoint(-in.offset.x, -in.offset.y);
        m_inputRects[i] = m_clip.translated(m_deltas[i].x, m_deltas[i].y);
        in.grid = in.channel->grid();
        in.elementSize = in.channel->elementSize();
        in.tile.attach(in.channel);
        // Same position within a tile on both sides: every destination tile
        // lies inside one tile of this input.
        if (Kit::elementIndex(m_clip.left, m_clip.top) != Kit::elementIndex(m_inputRects[i].left, m_inputRects[i].top))
            m_allAligned = false;
    }

    if (m_progress) {
        std::uint32_t total = 0;
        for (const IRect& r : m_clipped)
            total += Kit::tileSpanOf(r).count();
        m_progress->setSteps(int(total));
    }
    m_always = m_op.wantsPrepareAlways();
    m_wholePieces = m_op.writesWholePiece();

    if (!walk())
        return;

    if (clipped && m_dst.fillOutside) {
        ElementValue value(m_outSize);
        const std::uint8_t v8 = m_dst.outsideValue;
        convertMemory(value.get(), &v8, m_out.type(), kTypeU8, 1);
        Detail::RectRegion outside(m_dst.region);
        outside.subtract(m_clipped);
        for (const IRect& r : outside)
            m_out.fill(r, value.get());
    }
}

bool Engine::walk() {
    const Kit::TileGrid grid = m_out.grid();
    IRect pieces[kMaxPieces];
    for (const IRect& r : m_clipped) {
        const Kit::TileSpan span = Kit::tileSpanOf(r);
        for (std::uint32_t k = 0; k < span.count(); ++k) {
            const IPoint t = span.at(k);
            // The part of r in this tile (r lies inside the channel).
            const Kit::TilePiece part = grid.pieceOf(r, t.x, t.y);
            int count = 0;
            if (m_allAligned) {
                pieces[count++] = part.rect;
            } else {
                alignTileRegion(part.rect, pieces, &count, m_clip, m_inputRects, m_deltas, m_n);
            }
            for (int j = 0; j < count; ++j)
                if (!pieces[j].isEmpty())
                    piece(pieces[j], part.number);
            for (int i = 0; i < m_n; ++i)
                m_inputs[i].tile.switchTo(DataChannel::kNoTile);
            if (m_progress) {
                m_progress->step();
                if (m_progress->isCancelled()) {
                    flushShares();
                    return false;
                }
            }
        }
    }
    flushShares();
    return true;
}

void Engine::piece(const IRect& p, std::uint32_t tileNumber) {
    const int w = p.width(), h = p.height();
    bool anyUniform = false;
    for (int i = 0; i < m_n; ++i) {
        Input& in = m_inputs[i];
        const int ix = p.left + m_deltas[i].x, iy = p.top + m_deltas[i].y;
        const std::uint32_t n = in.grid.tileNumber(Kit::tileOf(ix), Kit::tileOf(iy));
        // A tile of the destination read as an input is the one a waiting
        // share puts there.
        if (in.channel == &m_out && m_shareCount != 0 && n >= m_shareDst && n - m_shareDst < m_shareCount)
            flushShares();
        if (in.tile.hasTile() && in.tile.tileNumber() == n) {
            // The previous piece may have written into a tile of the
            // destination channel.
            in.uniform = in.uniform && in.channel != &m_out;
        } else {
            in.tile.switchTo(n);
            in.uniform = in.tile.tile()->storedUniformState() == Tile::kUniform;
        }
        m_elements[i] = static_cast<const unsigned char*>(in.tile.data()) + Kit::elementIndex(ix, iy) * in.elementSize;
        m_values[i] = in.uniform ? m_elements[i] : nullptr;
        anyUniform = anyUniform || in.uniform;
    }
    const bool full = w == kSide && h == kSide;

    int answer = 0;
    if (anyUniform || m_always)
        answer = prepare(m_op, m_n, m_values);
    if (answer == -2)
        return;
    if (answer >= 1 && answer <= m_n) {
        copyInput(m_inputs[answer - 1], p, tileNumber, full);
        return;
    }
    flushShares();
    if (answer == -1) {
        ElementValue value(m_outSize);
        const int one[2] = {1, 1};
        process(m_op, m_n, value.get(), m_elements, one, tileNumber);
        if (full) {
            m_out.fillTile(tileNumber, value.get());
            return;
        }
        DataChannel::TileReadWrite tile(&m_out, tileNumber, DataChannel::kQuickCheck);
        fillBlock(destinationElement(tile, p), value.get(), int(m_outSize), w, h, int(m_outSize) * kSide);
        return;
    }
    const int size[2] = {w == kSide ? kSide * h : w, w == kSide ? 1 : h};
    // The inputs are read through their own accessors: a destination tile
    // read as an input stays readable there when the slot takes a new one.
    DataChannel::TileReadWrite tile(&m_out);
    tile.switchTo(tileNumber, full && m_wholePieces ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
    process(m_op, m_n, destinationElement(tile, p), m_elements, size, tileNumber);
}

void Engine::copyInput(const Input& in, const IRect& p, std::uint32_t tileNumber, bool full) {
    const int w = p.width(), h = p.height();
    const int index = int(&in - m_inputs);
    const ChannelType outType = m_out.type(), inType = in.channel->type();
    // Shares within one channel go one by one: a later one may read a slot
    // an earlier one wrote.
    if (!in.uniform && inType == outType && full && in.channel != &m_out) {
        share(in, tileNumber);
        return;
    }
    flushShares();
    if (in.channel == &m_out && in.tile.tileNumber() == tileNumber && in.offset == IPoint(0, 0)) {
        // The piece is its own source: opened for writing and closed, unchanged.
        DataChannel::TileReadWrite tile(&m_out, tileNumber, DataChannel::kQuickCheck);
        return;
    }
    if (in.uniform) {
        ElementValue converted(m_outSize);
        const void* value = m_elements[index];
        if (inType != outType) {
            convertMemory(converted.get(), value, outType, inType, 1);
            value = converted.get();
        }
        if (full) {
            m_out.fillTile(tileNumber, value);
            return;
        }
        DataChannel::TileReadWrite tile(&m_out, tileNumber, DataChannel::kQuickCheck);
        fillBlock(destinationElement(tile, p), value, int(m_outSize), w, h, int(m_outSize) * kSide);
        return;
    }
    if (inType == outType && full) {
        m_out.copyTile(tileNumber, *in.channel, in.tile.tileNumber());
        return;
    }
    DataChannel::TileReadWrite tile(&m_out, tileNumber, DataChannel::kQuickCheck);
    convertMemoryStrided(destinationElement(tile, p), m_elements[index], outType, inType, w, h, int(m_outSize),
                         int(in.elementSize), int(m_outSize) * kSide, int(in.elementSize) * kSide);
}

void applyToInputs(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource* const* sources, int n,
                   BaseProgressData* progress) {
    Engine(op, dst, sources, n, progress).run();
}

} // namespace

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     BaseProgressData* progress) {
    const ProcessingSource* in[] = {&in1};
    applyToInputs(op, dst, in, 1, progress);
}

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, BaseProgressData* progress) {
    const ProcessingSource* in[] = {&in1, &in2};
    applyToInputs(op, dst, in, 2, progress);
}

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, BaseProgressData* progress) {
    const ProcessingSource* in[] = {&in1, &in2, &in3};
    applyToInputs(op, dst, in, 3, progress);
}

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, const ProcessingSource& in4,
                     BaseProgressData* progress) {
    const ProcessingSource* in[] = {&in1, &in2, &in3, &in4};
    applyToInputs(op, dst, in, 4, progress);
}

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, const ProcessingSource& in4,
                     const ProcessingSource& in5, BaseProgressData* progress) {
    const ProcessingSource* in[] = {&in1, &in2, &in3, &in4, &in5};
    applyToInputs(op, dst, in, 5, progress);
}

int subtractRect(const IRect& a, const IRect& b, IRect out[4]) {
    if (a.isEmpty() || b.isEmpty() || a == b)
        return 0;
    const IRect in = a.intersected(b);
    if (in.isEmpty()) {
        out[0] = a;
        return 1;
    }
    int count = 0;
    if (a.top < b.top)
        out[count++] = IRect(a.left, a.top, a.right, in.top);
    if (a.left != in.left)
        out[count++] = IRect(a.left, in.top, in.left, in.bottom);
    if (a.right != in.right)
        out[count++] = IRect(in.right, in.top, a.right, in.bottom);
    if (a.bottom != in.bottom)
        out[count++] = IRect(a.left, in.bottom, a.right, a.bottom);
    return count;
}

void alignTileRegion(const IRect& r, IRect* pieces, int* count, const IRect& clip, const IRect* inputRects,
                     const IPoint* deltas, int n) {
    // The piece at r's top-left corner ends at the nearest tile border of any
    // input to the right and below; the rest of r is split the same way.
    IRect piece = r;
    for (int i = 0; i < n && !piece.isEmpty(); ++i) {
        const IRect cell = Kit::TileGrid::tileRect(Kit::tileOf(r.left + deltas[i].x), Kit::tileOf(r.top + deltas[i].y));
        piece = piece.intersected(cell.intersected(inputRects[i]).translated(-deltas[i].x, -deltas[i].y));
    }
    if (!piece.isEmpty())
        piece = piece.intersected(clip);
    pieces[(*count)++] = piece;
    IRect rest[4];
    const int m = subtractRect(r, piece, rest);
    for (int j = 0; j < m; ++j)
        alignTileRegion(rest[j], pieces, count, clip, inputRects, deltas, n);
}

void splitRectToTiles(const IRect& r, IRect* pieces, int* count, const IRect& clip, const IRect& inputRect,
                      const IPoint& delta) {
    alignTileRegion(r, pieces, count, clip, &inputRect, &delta, 1);
}

} // namespace DataStorage
} // namespace Zelvo
