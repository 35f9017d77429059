// Scaling method 5: reduction by whole-number factors, each destination pixel
// the mean of its fx by fy block of source pixels.

#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "base/Logging.h"

#include <type_traits>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

using Resample::areaOf;

// Integer sums in 64 bits: a block of more than 65537 16-bit samples passes 32.
template <class T>
using BoxSum = std::conditional_t<Kit::ChannelTraits<T>::kIsFloat, T, std::uint64_t>;

// The integer branch adds half the count before dividing, so a sum of 10 over 4 samples gives (10
// + 2) / 4 = 3 for a mean of 2.5. count must be above 0; BoxWork tests it for each pixel.
template <class T>
inline T boxMean(BoxSum<T> sum, std::int32_t count) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return sum / T(count);
    else
        return T((sum + std::uint64_t(count) / 2) / std::uint64_t(count));
}

// Fixed for the whole run and shared by reference between the BoxWork objects, so it has to
// outlive them. d and s stay unclipped because the blocks are counted from their corners; clipping
// them would shift every block.
struct BoxFrame {
    const DataChannel* src;
    DataChannel* dst;
    Kit::TileGrid srcGrid, dstGrid;
    IRect d, s;       // the rects (for a whole-channel call, the channels' areas)
    IRect clipSrc;    // S'
    std::int64_t fx, fy;
};

// Sums and counts are laid out as one destination tile, kTileSide entries to a row, with the
// piece's top left pixel at entry 0. They are allocated once and reused from piece to piece.
template <class T>
class BoxWork {
public:
    explicit BoxWork(const BoxFrame& f)
        : m_f(f), m_reader(f.src), m_writer(f.dst), m_sums(Kit::kTileElements), m_counts(Kit::kTileElements) {}

    // Answers the piece's area even when nothing is written, so that the steps add up to the stage
    // total set in boxReduce.
    int operator()(const Kit::TilePiece& piece) {
        const IRect& t = piece.rect;
        // The block's origin in 64 bits: offsets times factors pass 32 bits.
        const std::int64_t bx = (std::int64_t(t.left) - m_f.d.left) * m_f.fx + m_f.s.left;
        const std::int64_t by = (std::int64_t(t.top) - m_f.d.top) * m_f.fy + m_f.s.top;
        // As the factors are rounded up, the last blocks can pass the source rect. With 10 columns
        // onto 4 and fx = 3 the blocks cover 12 columns; the clip leaves the last one only source
        // column 9.
        const std::int64_t bx1 = bx + std::int64_t(t.width()) * m_f.fx;
        const std::int64_t by1 = by + std::int64_t(t.height()) * m_f.fy;
        const IRect& cs = m_f.clipSrc;
        const IRect block(int(std::max<std::int64_t>(bx, cs.left)), int(std::max<std::int64_t>(by, cs.top)),
                          int(std::min<std::int64_t>(bx1, cs.right)), int(std::min<std::int64_t>(by1, cs.bottom)));
        if (block.isEmpty())
            return areaOf(t);
        // A block may straddle several source tiles, so its sum grows over several pieces and is
        // divided only after the last one. Both arrays must be cleared here, as they still hold
        // the previous piece's values.
        std::fill(m_sums.begin(), m_sums.end(), BoxSum<T>(0));
        std::fill(m_counts.begin(), m_counts.end(), 0);
        bool opened = false;
        int entryColumn[Kit::kTileSide];
        m_f.srcGrid.forEachPiece(block, [&](const Kit::TilePiece& sp) {
            opened = true;
            m_reader.switchTo(sp.number);
            const T* s = m_reader.pixels<T>();
            const IRect& p = sp.rect;
            // The column division is done once per source piece, not once per sample. With bx =
            // 202 and fx = 3, columns 202 to 204 go to entry 0 and 205 to entry 1. x is never
            // below bx, so truncation rounds down.
            for (int x = p.left; x < p.right; ++x)
                entryColumn[x - p.left] = int((x - bx) / m_f.fx);
            for (int y = p.top; y < p.bottom; ++y) {
                const std::size_t rowEntry = std::size_t((y - by) / m_f.fy) * Kit::kTileSide;
                const T* row = s + Kit::elementIndex(p.left, y);
                for (int i = 0; i < p.width(); ++i) {
                    const std::size_t e = rowEntry + std::size_t(entryColumn[i]);
                    // Float sums depend on the order of addition. That order is set within one
                    // destination piece, so sharing out the bands differently does not change it.
                    m_sums[e] += row[i];
                    m_counts[e] += 1;
                }
            }
        });
        if (!opened)
            return areaOf(t);
        m_writer.switchTo(piece.number);
        T* out = m_writer.pixels<T>();
        for (int y = t.top; y < t.bottom; ++y) {
            const std::size_t rowEntry = std::size_t(y - t.top) * Kit::kTileSide;
            T* o = out + Kit::elementIndex(t.left, y);
            for (int i = 0; i < t.width(); ++i) {
                // The divisor is the number of samples really read, not fx * fy, so blocks cut by
                // the source's edge are not darkened. A pixel that got no sample keeps its old
                // value.
                const std::int32_t c = m_counts[rowEntry + std::size_t(i)];
                if (c > 0)
                    o[i] = boxMean<T>(m_sums[rowEntry + std::size_t(i)], c);
            }
        }
        m_writer.release();
        return areaOf(t);
    }

private:
    const BoxFrame& m_f;
    DataChannel::TileReadOnly m_reader;
    DataChannel::TileReadWrite m_writer;
    std::vector<BoxSum<T>> m_sums;
    std::vector<std::int32_t> m_counts;
};

template <class T>
bool boxReduce(const BoxFrame& f, ProgressData* progress, std::uint32_t maxThreads) {
    const IRect clipDst = f.d.intersected(f.dstGrid.bounds());
    // The stage is opened before the empty test, so a destination rect that misses its channel
    // still runs through a stage, with a total of 0.
    ProgressStage stage(progress);
    Resample::setStageTotal(progress, clipDst.isEmpty() ? 0 : std::int64_t(clipDst.width()) * clipDst.height());
    if (clipDst.isEmpty())
        return true;
    // Each BoxWork made here has its own sums and tile accessors; only the frame is shared, and it
    // is not changed during the run.
    return Resample::walkTileBands(f.dstGrid, clipDst, f.dstGrid.spanOf(clipDst), 1, progress, maxThreads,
                                   [&] { return BoxWork<T>(f); });
}

// The factors are taken as given, not checked against the two sizes. With 10 source columns, 4
// destination columns and fx = 2, source columns 8 and 9 are not read.
template <class T>
bool reduceWholeChannel(DataChannel& dst, const DataChannel& src, std::int64_t fx, std::int64_t fy,
                        ProgressData* progress, std::uint32_t maxThreads) {
    if (!Resample::checkTypes(dst, src, "reduceByFactor"))
        return false;
    if (src.type() != Kit::ChannelTraits<T>::kCode) {
        qCWarning(lcDataStorage(), "reduceByFactor: channel type %d is not the instance's type", int(src.type()));
        return false;
    }
    if (fx < 1 || fy < 1) {
        qCWarning(lcDataStorage(), "reduceByFactor: factors %lld, %lld below 1", static_cast<long long>(fx),
                  static_cast<long long>(fy));
        return false;
    }
    const BoxFrame f{&src, &dst, src.grid(), dst.grid(), dst.rect(), src.rect(), src.rect(), fx, fy};
    return boxReduce<T>(f, progress, maxThreads);
}

} // namespace

bool Resample::boxCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                         ProgressData* progress, std::uint32_t maxThreads) {
    if (!Resample::checkTypes(dst, src, "rescaleMethod5"))
        return false;
    if (dstRect.isEmpty() || srcRect.isEmpty())
        return true;
    // The sides are taken in 64 bits because the difference of two int edges can pass 32.
    const std::int64_t sw = std::int64_t(srcRect.right) - srcRect.left, sh = std::int64_t(srcRect.bottom) - srcRect.top;
    const std::int64_t dw = std::int64_t(dstRect.right) - dstRect.left, dh = std::int64_t(dstRect.bottom) - dstRect.top;
    // One axis that would grow is enough to send both axes to the nearest method.
    if (sw < dw || sh < dh)
        return nearestCapped(dst, src, dstRect, srcRect, progress, maxThreads);
    // Rounded up so that the blocks reach the source rect's far edge: 10 onto 4 gives (10 + 3) / 4
    // = 3, while 2 would leave two columns out. The empty test above keeps the divisors above 0.
    const std::int64_t fx = (sw + dw - 1) / dw, fy = (sh + dh - 1) / dh;
    bool ok = true;
    Kit::withType<Kit::TypeSet::Samples>(src.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        if (dstRect == dst.rect() && srcRect == src.rect()) {
            ok = reduceWholeChannel<T>(dst, src, fx, fy, progress, maxThreads);
            return;
        }
        const BoxFrame f{&src, &dst, src.grid(), dst.grid(), dstRect, srcRect, srcRect.intersected(src.rect()), fx, fy};
        ok = boxReduce<T>(f, progress, maxThreads);
    });
    return ok;
}

// Runs on the calling thread, as the thread limit passed is 1.
template <class T>
bool reduceByFactor(DataChannel& dst, const DataChannel& src, int fx, int fy, ProgressData* progress) {
    return reduceWholeChannel<T>(dst, src, fx, fy, progress, 1);
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here.
template bool reduceByFactor<std::uint8_t>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByFactor<std::uint16_t>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByFactor<float>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByFactor<double>(DataChannel&, const DataChannel&, int, int, ProgressData*);

} // namespace DataStorage
} // namespace Zelvo
