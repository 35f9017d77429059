// Black and white point of the autocontrast, the stretch between them, the
// brightness table and the local mean.

#include "filters/shadowVexlor/ShadowVexlor.h"
#include "filters/shadowVexlor/TonePixel.h"

#include "filters/records/RecordNormalise.h"

#include "pixel/Rescale.h"
#include "base/ChannelTraits.h"
#include "base/ColorModel.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

using namespace DataStorage;

namespace {

// Prepares the numbers that the tone correction works from. calc_stat shrinks large images, fills
// a brightness histogram through calc_mono_stat or calc_rgb_stat and leaves the black and white
// points in the state; do_clip stretches a plane between two such points. Separately,
// calc_rect_sum_lum builds a running-sum table of brightness, which calc_avg needs complete before
// it can derive the local mean from four table values per pixel. Histogram and table are built on
// the calling thread because later steps depend on shared or earlier values, while the stretch
// treats pixels independently and runs over the pool.
constexpr int kBins = 1024;
// Equals 512 x 512; calc_stat reduces images with more pixels than this before counting.
constexpr std::int64_t kStatPixels = 262144;

// Brightness counts over the full scale, with bin 0 for black and bin 1023 for full scale. Not
// guarded against concurrent use, so it has to be filled from one thread.
struct Histogram {
    std::uint32_t bins[kBins] = {};
    std::uint32_t counted = 0;

    void add(int bin) {
        ++bins[bin];
        ++counted;
    }

    // bottom from the dark end, top from the light end, each after k pixels.
    void points(float fullScale, float& bottom, float& top) const {
        // The factor is 3/16384: 262144 counted pixels give k = 48, and fewer than 5462 give k =
        // 0. With k = 0 the first bin looked at from either end already qualifies, so the points
        // become 0 and fullScale and the range is left whole.
        const std::uint32_t k = static_cast<std::uint32_t>(static_cast<float>(counted) * 0.00018310547f);
        bottom = fullScale;
        std::uint32_t rest = k;
        for (int i = 0; i < kBins; ++i) {
            // The test comes before the subtraction so that the unsigned rest can't wrap. With k =
            // 48, bins[0] = 30 and bins[1] = 40, rest drops to 18 and bin 1 becomes the bottom, at
            // fullScale / 1023.
            if (bins[i] >= rest) {
                bottom = static_cast<float>(i) / 1023.0f * fullScale;
                break;
            }
            rest -= bins[i];
        }
        top = 0.0f;
        rest = k;
        for (int i = kBins - 1; i >= 0; --i) {
            if (bins[i] >= rest) {
                top = static_cast<float>(i) / 1023.0f * fullScale;
                break;
            }
            rest -= bins[i];
        }
    }
};

// Float samples outside 0..1 land in the end bins.
inline int binOfScaled(float v) {
    // Written as a negated test so that NaN also goes to bin 0. Both limits precede the cast,
    // since converting a float outside the range of int is undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1023.0f)
        return 1023;
    return static_cast<int>(v);
}

// Integer samples are scaled in integer arithmetic: with a full scale of 255, sample 128 gives
// 130944 / 255, bin 513. Multiplying first keeps the precision, and for 16-bit samples the product
// still fits in 32 bits.
template <class T>
int monoBin(T p) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return binOfScaled(1023.0f * static_cast<float>(p));
    else
        return static_cast<int>(1023u * std::uint32_t(p) / Kit::ChannelTraits<T>::kFullScale);
}

// Takes luma in sample units, not 0..1; the end bins absorb a value that rounding lifts slightly
// past full scale.
template <class T>
int lumaBin(float y) {
    return binOfScaled(1023.0f * y / static_cast<float>(Kit::ChannelTraits<T>::kFullScaleF));
}

// Walks the pieces of rect (clipped to the grid) on the calling thread: one
// step before each tile, a cancel check after it. False when cancelled.
template <class F>
bool walkSerial(const Kit::TileGrid& grid, const IRect& rect, ProgressData* progress, F&& f) {
    Kit::SchedulePlan plan;
    // One thread, because the callers' lambda shares a single histogram and a single set of tile
    // readers across all pieces.
    plan.maxThreads = 1;
    plan.stepsBefore = 1;
    return Kit::forEachTile(grid, rect, plan, progress, [&] {
        return [&](const Kit::TilePiece& piece) {
            f(piece);
            return 0;
        };
    });
}

[[noreturn]] void throwRgbType() { throw std::logic_error("Unexpected channel type in calc_rgb_stat"); }

} // namespace

// The tile walk of the correction and the stretch, spread over the pool.
bool walkTilesParallel(const Kit::TileGrid& grid, const IRect& rect, ProgressData* progress,
                       const std::function<void(const Kit::TilePiece&)>& f) {
    Kit::SchedulePlan plan;
    // With more than one thread f runs on several tiles at once, so it may write only to the tile
    // it is given and must open its own tile accessors.
    plan.maxThreads = shadowThreadCap();
    plan.stepsBefore = 1;
    const bool done = Kit::forEachTile(grid, rect, plan, progress, [&] {
        return [&](const Kit::TilePiece& piece) {
            f(piece);
            return 0;
        };
    });
    // Asks once more after the walk, so a cancel that arrives during the last tile also counts.
    return done && !(progress && progress->isCancelled());
}

// The result of the walk is dropped, so after a cancel the points come from whatever was counted;
// calc_stat then returns false and its caller can discard them.
void calc_mono_stat(const DataChannel& channel, const IRect& rect, float& bottom, float& top, ProgressData* progress) {
    Histogram hist;
    float fullScale = 1.0f;
    const bool known = Kit::withType(channel.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        fullScale = Kit::ChannelTraits<T>::kFullScaleF;
        DataChannel::TileReadOnly tile(&channel);
        walkSerial(channel.grid(), rect, progress, [&](const Kit::TilePiece& piece) {
            tile.switchTo(piece.number);
            // piece.index is the piece's first pixel within the tile. Rows advance by the tile
            // side, not by the piece width, as a piece may cover only part of a tile.
            const T* px = tile.pixels<T>() + piece.index;
            for (int y = 0; y < piece.rect.height(); ++y, px += Kit::kTileSide)
                for (int x = 0; x < piece.rect.width(); ++x)
                    hist.add(monoBin<T>(px[x]));
        });
    });
    if (!known)
        throw std::logic_error("Unexpected channel type in calc_mono_stat");
    hist.points(fullScale, bottom, top);
}

void calc_rgb_stat(const PixelPlane& plane, const IRect& rect, float& bottom, float& top, ProgressData* progress) {
    const DataChannel* r = plane.channel(kChannelRed);
    const DataChannel* g = plane.channel(kChannelGreen);
    const DataChannel* b = plane.channel(kChannelBlue);
    if (!r || !g || !b)
        throw std::logic_error("Unexpected color space in calc_stat");
    Histogram hist;
    float fullScale = 1.0f;
    const ChannelType type = r->type();
    // All three channels are read through the type of red, so a different type in green or blue
    // would misread their tiles.
    if (g->type() != type || b->type() != type)
        throwRgbType();
    const bool known = Kit::withType(type, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        fullScale = Kit::ChannelTraits<T>::kFullScaleF;
        DataChannel::TileReadOnly tr(r), tg(g), tb(b);
        // The three readers move together on the grid of red, so one row offset addresses the same
        // pixel in each channel.
        walkSerial(r->grid(), rect, progress, [&](const Kit::TilePiece& piece) {
            tr.switchTo(piece.number);
            tg.switchTo(piece.number);
            tb.switchTo(piece.number);
            const T* pr = tr.pixels<T>() + piece.index;
            const T* pg = tg.pixels<T>() + piece.index;
            const T* pb = tb.pixels<T>() + piece.index;
            for (int y = 0; y < piece.rect.height(); ++y) {
                const std::size_t row = std::size_t(y) * Kit::kTileSide;
                for (int x = 0; x < piece.rect.width(); ++x)
                    hist.add(lumaBin<T>(Tone::luma(float(pr[row + x]), float(pg[row + x]), float(pb[row + x]))));
            }
        });
    });
    if (!known)
        throwRgbType();
    hist.points(fullScale, bottom, top);
}

// Assigning a fresh object returns every field to its default, including any added later.
void ShadowState::reset() {
    *this = ShadowState();
}

// On false the state must not be used: bottom and top are either untouched or taken from a partial
// count.
bool calc_stat(const PixelPlane& source, ShadowState& state, ProgressData* progress) {
    const std::int64_t w = source.width(), h = source.height();
    const std::int64_t pixels = w * h;
    PixelPlane reduced;
    const ChannelSet present = source.channelMask(kStandardChannelsMask);
    if (pixels > kStatPixels) {
        // The same factor on both sides keeps the proportions, and truncation keeps the result
        // within the limit: 4000 x 3000 gives a factor of about 0.1478 and a size of 591 x 443.
        const double s = std::sqrt(double(kStatPixels) / double(pixels));
        const QSize size(int(s * double(w)), int(s * double(h)));
        reduced = PixelPlane(source.pixelFormat(kStandardChannelsMask), size, source.profile());
        for (ChannelId id : present) {
            // Nearest copies existing samples instead of averaging them, so the extremes that the
            // histogram looks for aren't smoothed away. No progress is passed on, as the loop
            // steps once per channel itself.
            rescale(ScalingMethod::Nearest, *reduced.channelForWrite(id), *source.channel(id),
                    IRect(0, 0, size.width(), size.height()), IRect(0, 0, int(w), int(h)), nullptr);
            if (progress) {
                progress->step();
                if (progress->isCancelled())
                    return false;
            }
        }
    } else {
        reduced = source;
        // Reports one step per channel, as the branch above does, so the step total doesn't depend
        // on which branch ran.
        if (progress)
            progress->step(present.count());
    }
    const IRect whole = reduced.rect();
    // Lab is measured on L alone; A and B carry no brightness.
    switch (colorModelOf(reduced.channelMask(kColorChannelsMask))) {
    case kColorModelGray: calc_mono_stat(*reduced.channel(kChannelGray), whole, state.bottom, state.top, progress); break;
    case kColorModelLab: calc_mono_stat(*reduced.channel(kChannelL), whole, state.bottom, state.top, progress); break;
    case kColorModelRGB: calc_rgb_stat(reduced, whole, state.bottom, state.top, progress); break;
    default: throw std::logic_error("Unexpected color space in calc_stat");
    }
    return !(progress && progress->isCancelled());
}

namespace {

// The one-channel stretch; identity when the truncated points do not rise.
template <class T>
void clipMonoPiece(T* px, const Kit::TilePiece& piece, float bottom, float top) {
    // px already points at the piece's first pixel. The caller leaves out the flat case, which
    // keeps the divisor in Tone::clipMono above zero. With a full scale of 255 and points 50 and
    // 200, sample 100 becomes 50 * 255 / 150 = 85.
    for (int y = 0; y < piece.rect.height(); ++y, px += Kit::kTileSide)
        for (int x = 0; x < piece.rect.width(); ++x)
            px[x] = Tone::clipMono<T>(px[x], bottom, top);
}

// Stretches luma and keeps chroma, so the three channels of a pixel have to be read and written
// together. Like clipMonoPiece it expects pointers already moved to the piece and a bottom below
// top.
template <class T>
void clipRgbPiece(T* r, T* g, T* b, float bottom, float top, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * Kit::kTileSide;
        for (int x = 0; x < width; ++x)
            Tone::clipRGB<T>(r[row + x], g[row + x], b[row + x], bottom, top);
    }
}

} // namespace

// Works in place and returns nothing, so a cancel shows only in progress and leaves some tiles
// stretched and others not.
void do_clip(PixelPlane& plane, const IRect& rect, ProgressData* progress, float bottom, float top) {
    const ColorModel space = colorModelOf(plane.channelMask(kColorChannelsMask));
    if (space == kColorModelGray || space == kColorModelLab) {
        const ChannelId id = space == kColorModelGray ? kChannelGray : kChannelL;
        DataChannel* ch = plane.channelForWrite(id);
        const bool known = Kit::withType(ch->type(), [&](auto tag) {
            using T = typename decltype(tag)::Type;
            // Decided once for the whole plane. Integer points are compared after truncation:
            // 100.2 and 100.9 both become 100, which would leave no range to divide by.
            const bool identity = Tone::isFlat<T>(bottom, top);
            walkTilesParallel(ch->grid(), rect, progress, [&](const Kit::TilePiece& piece) {
                // The walk still runs when there is nothing to stretch, so progress gets its
                // steps, but no tile is opened for writing.
                if (identity)
                    return;
                DataChannel::TileReadWrite tile(ch, piece.number, DataChannel::kQuickCheck);
                clipMonoPiece<T>(tile.pixels<T>() + piece.index, piece, bottom, top);
            });
        });
        if (!known)
            throwRgbType();
        return;
    }
    if (space != kColorModelRGB)
        throw std::logic_error("Unexpected color space in do_clip");
    DataChannel* r = plane.channelForWrite(kChannelRed);
    DataChannel* g = plane.channelForWrite(kChannelGreen);
    DataChannel* b = plane.channelForWrite(kChannelBlue);
    const ChannelType type = r->type();
    // The stretch mixes the three channels of a pixel, so they must share one sample type.
    if (g->type() != type || b->type() != type)
        throwRgbType();
    const bool known = Kit::withType(type, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        const bool identity = Tone::isFlat<T>(bottom, top);
        walkTilesParallel(r->grid(), rect, progress, [&](const Kit::TilePiece& piece) {
            if (identity)
                return;
            DataChannel::TileReadWrite tr(r, piece.number, DataChannel::kQuickCheck);
            DataChannel::TileReadWrite tg(g, piece.number, DataChannel::kQuickCheck);
            DataChannel::TileReadWrite tb(b, piece.number, DataChannel::kQuickCheck);
            clipRgbPiece<T>(tr.pixels<T>() + piece.index, tg.pixels<T>() + piece.index,
                            tb.pixels<T>() + piece.index, bottom, top, piece.rect.width(), piece.rect.height());
        });
    });
    if (!known)
        throwRgbType();
}

// --- Table and mean ----------------------------------------------------------

bool calc_rect_sum_lum(const PixelPlane& source, DataChannel& lumSum, ProgressData* progress) {
    // Each table entry holds the brightness sum of all pixels above and to the left, its own row
    // and column included. RGB contributes luma, the other models their single brightness channel.
    ChannelId ids[3] = {0, 0, 0};
    int count = 0;
    switch (colorModelOf(source.channelMask(kColorChannelsMask))) {
    case kColorModelLab: ids[0] = kChannelL; count = 1; break;
    case kColorModelGray: ids[0] = kChannelGray; count = 1; break;
    case kColorModelRGB: ids[0] = kChannelRed; ids[1] = kChannelGreen; ids[2] = kChannelBlue; count = 3; break;
    default: throw std::logic_error("Unexpected color space in calc_rect_sum_lum()");
    }
    const DataChannel* ch[3] = {source.channel(ids[0]), count == 3 ? source.channel(ids[1]) : nullptr,
                                count == 3 ? source.channel(ids[2]) : nullptr};
    if (count == 3 && (ch[1]->type() != ch[0]->type() || ch[2]->type() != ch[0]->type()))
        throwRgbType();
    const int width = source.width(), height = source.height();
    const Kit::TileGrid grid(width, height);
    bool cancelled = false;
    const bool known = Kit::withType(ch[0]->type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        // One band of 64 table rows at a time; the band's tiles run left to
        // right, so the values to the left and above are always finished.
        std::vector<float> band(std::size_t(width) * Kit::kTileSide);
        // Last row of the previous band, needed because the band buffer is overwritten for each
        // tile row.
        std::vector<float> above(std::size_t(width), 0.0f);
        DataChannel::TileReadOnly t0(ch[0]), t1(ch[1]), t2(ch[2]);
        for (std::uint32_t ty = 0; ty < grid.tileRows() && !cancelled; ++ty) {
            const IRect rowExtent = grid.tileExtent(0, int(ty));
            const int y0 = rowExtent.top;
            const int rows = rowExtent.height();
            for (std::uint32_t tx = 0; tx < grid.tilesPerRow(); ++tx) {
                const std::uint32_t n = grid.tileNumber(int(tx), int(ty));
                const IRect extent = grid.tileExtent(n);
                if (progress)
                    progress->step();
                t0.switchTo(n);
                // For a single channel t1 and t2 hold no channel and must not be moved.
                if (count == 3) {
                    t1.switchTo(n);
                    t2.switchTo(n);
                }
                const int x0 = extent.left, x1 = extent.right;
                for (int j = 0; j < rows; ++j) {
                    const int y = y0 + j;
                    float* line = band.data() + std::size_t(j) * std::size_t(width);
                    // Table rows lie width floats apart, tile rows kTileSide samples apart; the
                    // two offsets must not be mixed.
                    const float* up = j > 0 ? line - width : above.data();
                    const std::size_t e = std::size_t(j) * Kit::kTileSide;
                    for (int x = x0; x < x1; ++x) {
                        const std::size_t i = e + std::size_t(x - x0);
                        const float v = count == 3 ? Tone::luma(float(t0.pixels<T>()[i]), float(t1.pixels<T>()[i]),
                                                                float(t2.pixels<T>()[i]))
                                                   : float(t0.pixels<T>()[i]);
                        float s;
                        // Left and upper sums both contain the upper-left rectangle, so it is
                        // taken off once. For a 2 x 2 image of ones the entries are 1, 2, 2 and
                        // ((1 + 2) - 1) + 2 = 4. The first row and first column have no such
                        // neighbours and take the shorter forms.
                        if (x > 0 && y > 0)
                            s = ((v + line[x - 1]) - up[x - 1]) + up[x];
                        else if (y == 0)
                            s = x > 0 ? v + line[x - 1] : v;
                        else
                            s = v + up[x];
                        line[x] = s;
                    }
                }
                if (progress && progress->isCancelled()) {
                    // The unfinished band isn't stored; earlier bands stay in lumSum, so the table
                    // is usable only when true is returned.
                    cancelled = true;
                    break;
                }
            }
            if (cancelled)
                break;
            setData(lumSum, IRect(0, y0, width, y0 + rows), band.data(), std::uint32_t(width) * 4u);
            // rows can be smaller in the last band, so the row to keep is rows - 1, not a fixed
            // one.
            std::copy(band.begin() + std::ptrdiff_t(rows - 1) * width, band.begin() + std::ptrdiff_t(rows) * width,
                      above.begin());
        }
    });
    if (!known)
        throw std::logic_error("Unexpected color space in calc_rect_sum_lum()");
    return !cancelled;
}

bool calc_avg(DataChannel& avg, const DataChannel& lumSum, int radius, ProgressData* progress) {
    // The working window has a fixed size, and a larger radius would leave no room for output
    // pixels inside it.
    if (radius < 0 || radius > kMaxToneRadius) {
        qWarning("calc_avg(): radius %d outside 0..%d\n", radius, int(kMaxToneRadius));
        return false;
    }
    constexpr int kWork = 2048;
    const int r = radius;
    // The block of output rows and columns a window of kWork holds, whole
    // tiles (the radius stays below kWork / 2).
    const int block = int(Kit::tileStartOf(kWork - 2 * r));
    const int width = lumSum.width(), height = lumSum.height();
    // Rows 8192 bytes apart as the block layout needs; only as many rows and
    // columns as the image can fill are allocated (small images, previews).
    const int outPitch = std::min(block, width);
    // Lines keep the full kWork pitch even for narrow images, which is what the index in T relies
    // on.
    std::vector<float> work(std::size_t(kWork) * std::size_t(std::min(kWork, height)), 0.0f);
    std::vector<float> out(std::size_t(outPitch) * std::size_t(std::min(block, height)), 0.0f);
    // Rounds up so that a partial block at the edge is covered: radius 100 gives blocks of 1792,
    // and a width of 4000 needs 3 of them, the last 416 wide.
    const int nx = (width + block - 1) / block;
    const int ny = (height + block - 1) / block;
    std::uint64_t counted = 0;
    for (int by = 0; by < ny; ++by) {
        for (int bx = 0; bx < nx; ++bx) {
            const IRect R = IRect(bx * block, by * block, bx * block + block, by * block + block)
                                .intersected(IRect(0, 0, width, height));
            // Table area needed for R: the radius on each side, cut at the image edge. It never
            // exceeds block + 2 * r, which fits in kWork.
            const IRect E = R.adjusted(-r, -r, r, r).intersected(IRect(0, 0, width, height));
            // Only E is refreshed; the rest of the buffer may still hold an earlier block, so T
            // must be called with coordinates inside E.
            getData(lumSum, E, work.data(), kWork * 4u);
            auto T = [&](int x, int y) { return work[std::size_t(y - E.top) * kWork + std::size_t(x - E.left)]; };
            for (int y = R.top; y < R.bottom; ++y) {
                // E reaches r pixels beyond R except at the image edge, so these limits act only
                // there and block borders leave no trace. With height 1000 and r = 10, row 995
                // gets yb = 999.
                const int ya = std::max(y - r, E.top);
                const int yb = y + r < E.bottom ? y + r : E.bottom - 1;
                float* line = out.data() + std::size_t(y - R.top) * std::size_t(outPitch);
                for (int x = R.left; x < R.right; ++x) {
                    const int xa = std::max(x - r, E.left);
                    const int xb = x + r < E.right ? x + r : E.right - 1;
                    const float sum = (T(xb, yb) - T(xa, yb)) - (T(xb, ya) - T(xa, ya));
                    line[x - R.left] = sum / float((xb - xa + 1) * (yb - ya + 1));
                }
                if (progress) {
                    if (progress->isCancelled())
                        return false;
                    // One step per 4096 output pixels. The count runs on across rows and blocks so
                    // that remainders aren't lost: with rows of 1792, the third brings it from
                    // 3584 to 5376 and triggers a step.
                    const std::uint64_t before = counted / 4096;
                    counted += std::uint64_t(R.width());
                    const std::uint64_t steps = counted / 4096 - before;
                    if (steps > 0)
                        progress->step(int(steps));
                }
            }
            // Blocks start on tile borders, so no tile of avg is filled from two blocks. A cancel
            // before this point leaves the current block unwritten.
            setData(avg, R, out.data(), std::uint32_t(outPitch) * 4u);
        }
    }
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
