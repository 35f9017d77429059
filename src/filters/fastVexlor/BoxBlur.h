#pragma once
// The CPU Gaussian blur of the prepress core: three passes of the extended box
// filter along each axis (a box of odd width with fractional outer taps, so
// that the variance matches sigma squared exactly).
//
// The work runs strip by strip, one tile column at a time: the vertical
// direction first, each direction storing its result transposed, so that both
// run down the columns of a strip. Tiles that lie, with everything the blur
// reaches from them, inside a run of equal uniform tiles are filled with their
// value instead of being computed. The strips of one direction run in
// parallel over the worker pool; each is computed on its own buffers, so the
// result does not depend on the thread count.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/TileGrid.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {


// The filter of one axis.
struct BoxBlurAxis {
    int half = 1;             // distance h of the outer taps; inner taps -(h - 1) to h - 1
    int passes = 3;           // box passes
    float innerWeight = 1.f;  // w1
    float outerWeight = 0.f;  // w2
    float centreWeight = 1.f; // w1 + w2: weight of every inner tap
    int tileReachPerPass = 1; // tiles one pass reaches: (h - 1) div 64 + 1
    int tileReach = 1;        // tiles all passes reach: (h n - 1) div 64 + 1
};

struct BoxBlurParams {
    BoxBlurAxis x;
    BoxBlurAxis y;
};

BoxBlurParams makeBoxBlurParams(int passes, float sigmaX, float sigmaY);

// Per-strip tile classification: bit i is tile i of the strip.
using TileMask = std::vector<bool>;

// Bit i of out is set when every bit from i - radius to i + radius that lies
// inside the strip is set in in; positions beyond the ends count as set.
void erodeTileMask(TileMask& out, const TileMask& in, int count, int radius);

// The sizes of one blur's strips and the strip buffers (two strip buffers,
// one tile's result, the running sums and the tile records) of the strips
// that ran on it: a run of strips takes one set per running strip and gives
// it back at its end, so that later runs on the same workspace need no fresh
// memory.
class BoxBlurWorkspace {
public:
    // Strips of at most `length` rows.
    explicit BoxBlurWorkspace(int length);
    ~BoxBlurWorkspace();
    BoxBlurWorkspace(const BoxBlurWorkspace&) = delete;
    BoxBlurWorkspace& operator=(const BoxBlurWorkspace&) = delete;
    int length() const { return m_length; }

    struct Buffers;
    // A set given back before, or a fresh zeroed one.
    std::unique_ptr<Buffers> take();
    void give(std::unique_ptr<Buffers> buffers);

private:
    int m_length;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Buffers>> m_free;
};

// What blurs over the same clip keep between them: the workspace and the
// turned intermediate channel, each made again only when its size changes.
class BoxBlurScratch {
public:
    BoxBlurScratch();
    ~BoxBlurScratch();
    BoxBlurScratch(const BoxBlurScratch&) = delete;
    BoxBlurScratch& operator=(const BoxBlurScratch&) = delete;

    BoxBlurWorkspace& workspace(int length);
    // A channel of the size whose area outside `written` no use writes: kept
    // while size and area stay the same.
    DataStorage::DataChannel& intermediate(int width, int height, const IRect& written);

private:
    std::unique_ptr<BoxBlurWorkspace> m_workspace;
    std::unique_ptr<DataStorage::DataChannel> m_intermediate;
    IRect m_written;
};

// The samples of rows of a channel as floats, rows `stride` floats apart: a
// float channel's themselves, an integer channel's converted as a copy into
// a float channel converts them (so that a blur or a blend of an integer
// channel reads what it would read of its float copy).
void getFloatRows(const DataStorage::DataChannel& input, const IRect& rows, float* out, std::uint32_t stride);

// What takes a pass's results in place of its output channel, so that a
// step that reads them once needs no plane for them: the samples of `cut`
// (output coordinates, within one tile row of the output, already clamped
// when the pass clamps), rows `stride` floats apart, or one value for the
// whole of a cut that lies within one tile. Strips of a pass run on several
// threads at once, each with cuts of its own.
class StripSink {
public:
    virtual ~StripSink() = default;
    virtual void store(const IRect& cut, const float* rows, std::uint32_t stride) const = 0;
    virtual void fill(const IRect& cut, float value) const = 0;
};

// Both directions of one channel through the transposed intermediate: the
// vertical one over the tile columns of the image, each stored as a tile row
// of the intermediate, then the horizontal one over its tile columns. Only
// rect cut to clip is stored, clamped to [0, 1], into destination or, when
// given, to sink (destination is then not written). The intermediate holds
// only the bands of tile rows that are written and not yet read. False when
// cancelled.
bool blurChannel(const DataStorage::DataChannel& source, DataStorage::DataChannel& destination,
                 DataStorage::DataChannel& intermediate, const BoxBlurParams& params, BoxBlurWorkspace& workspace,
                 const IRect& rect, const IRect& clip, DataStorage::ProgressData* progress,
                 const StripSink* sink = nullptr);

// For every channel of `channels` present in both planes (the destination's
// 32-bit float; the source's of any type, read as its float copy would be):
// the destination receives, inside rect cut to clip, the source blurred and
// clamped to [0, 1]. The source is read only inside clip, its edges repeated
// outward; the destination is not changed outside rect. A set cancel flag ends
// the call early, the destination partly written.
void blurPlane(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, float sigmaX,
               float sigmaY, const IRect& rect, DataStorage::ChannelSet channels, const IRect& clip,
               DataStorage::ProgressData* progress);
// The same on buffers kept in scratch; the result does not depend on what
// earlier blurs left there. With a sink, the blurred samples go to it
// instead (for one channel: channels then names one channel that both
// planes have, and the destination is not written).
void blurPlane(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, float sigmaX,
               float sigmaY, const IRect& rect, DataStorage::ChannelSet channels, const IRect& clip,
               DataStorage::ProgressData* progress, BoxBlurScratch& scratch, const StripSink* sink = nullptr);

namespace Testing {
// The scalar column kernel is forced with Kit::Testing::ScopedSimdMax(Scalar).
// Limits the strips running at once (0: the worker count) while it lives.
class ScopedBoxBlurThreads {
public:
    explicit ScopedBoxBlurThreads(std::uint32_t threads);
    ~ScopedBoxBlurThreads();
    ScopedBoxBlurThreads(const ScopedBoxBlurThreads&) = delete;
    ScopedBoxBlurThreads& operator=(const ScopedBoxBlurThreads&) = delete;
};
// Tile rows computed by the column kernels since the last reset.
std::uint64_t boxKernelRuns();
void resetBoxKernelRuns();
} // namespace Testing

} // namespace Filters
} // namespace Document
} // namespace Zelvo
