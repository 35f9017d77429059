#include "filters/fastVexlor/FastVxlCore.h"

#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/FastVxlGPUFilter.h"
#include "filters/fastVexlor/FastVxlProcessing.h"
#include "GPGPU/OCLlayout.h"
#include "filters/records/ColorModelCopy.h"
#include "filters/records/RecordNormalise.h"
#include "pixel/ColorTransfer.h"
#include "pixel/PlaneCopy.h"
#include "base/ColorModel.h"
#include "base/TileGrid.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

constexpr std::uint32_t kDestinationIds = 0x7FFFFFFEu;  // ids 1 to 30
constexpr int kSide = DataStorage::Kit::kTileSide;

IRect bounds(const PixelPlane& p) { return IRect(0, 0, p.size().width(), p.size().height()); }

// The working channels and the blurs' scratch of one run, kept from one
// call to the next: a run over a working area of the same size writes into
// the previous run's tiles instead of fresh pages. The colour channels are
// worked one after the other on the same float channels, so a run holds one
// channel's light blur and base at a time, whatever the colour model; a run
// over the whole source reads its base from the source itself and has no
// base channel. Between runs the set holds no tile of an input or an output:
// a channel that may share tiles with the source or the destination (32-bit
// float ones) is dropped.
struct CoreBuffers {
    DataStorage::DataChannel sharp, base;
    BoxBlurScratch scratch;

    void prepare(const QSize& area, bool withBase) {
        if (!withBase)
            base = DataStorage::DataChannel();
        for (DataStorage::DataChannel* c : {&sharp, &base})
            if ((c == &sharp || withBase) && (c->size() != area || c->type() != DataStorage::kTypeF32))
                *c = DataStorage::DataChannel(area, DataStorage::kTypeF32);
    }
};

// One colour channel's working planes, holding the kept channels under the
// channel's id while the object lives (given back on every way out).
class ChannelPlanes {
public:
    ChannelPlanes(CoreBuffers& buffers, ChannelId id, const QSize& area)
        : m_buffers(buffers), m_id(id), sharp(ChannelSet::of(id), DataStorage::kTypeF32, area),
          base(ChannelSet::of(id), DataStorage::kTypeF32, area) {
        exchange();
    }
    ~ChannelPlanes() { exchange(); }
    ChannelPlanes(const ChannelPlanes&) = delete;
    ChannelPlanes& operator=(const ChannelPlanes&) = delete;

private:
    void exchange() {
        sharp.channelForWrite(m_id)->swap(m_buffers.sharp);
        base.channelForWrite(m_id)->swap(m_buffers.base);
    }
    CoreBuffers& m_buffers;
    ChannelId m_id;

public:
    PixelPlane sharp, base;
};

// The blend of the wide blur's samples of cut (within one tile row; wide
// row y - cut.top at wide + that * stride) into the light blur's channel, in
// place (each sample read, then written), with the base beside it (of the
// light blur's size, or the source of any type, read as floats).
void blendStrip(DataStorage::DataChannel& sharp, const DataStorage::DataChannel& base, const FastVxlBlendRows& rows,
                const IRect& cut, const float* wide, std::uint32_t stride) {
    namespace Kit = DataStorage::Kit;
    const Kit::TileGrid grid = sharp.grid();
    const int ty = int(Kit::tileOf(cut.top));
    for (int tx = int(Kit::tileOf(cut.left)); tx <= int(Kit::tileOf(cut.right - 1)); ++tx) {
        const int x0 = std::max(cut.left, tx * kSide);
        const int x1 = std::min(cut.right, tx * kSide + kSide);
        const std::uint32_t n = grid.tileNumber(tx, ty);
        DataStorage::DataChannel::TileReadWrite out(&sharp, n, DataStorage::DataChannel::kQuickCheck);
        float g[kSide * kSide];
        getFloatRows(base, IRect(x0, cut.top, x1, cut.bottom), g, kSide);
        for (int y = cut.top; y < cut.bottom; ++y) {
            const std::size_t at = std::size_t(Kit::offsetInTile(y)) * kSide + std::size_t(Kit::offsetInTile(x0));
            float* o = out.pixels<float>() + at;
            const float* b = wide + std::size_t(y - cut.top) * stride + std::size_t(x0 - cut.left);
            rows.blend(o, o, b, g + std::size_t(y - cut.top) * kSide, x1 - x0);
        }
    }
}

// The blend as the wide blur hands its samples over, so that no plane holds
// the wide blur.
class BlendSink final : public StripSink {
public:
    BlendSink(DataStorage::DataChannel& sharp, const DataStorage::DataChannel& base, const FastVxlParams& params)
        : m_sharp(sharp), m_base(base), m_rows(params) {}

    void store(const IRect& cut, const float* wide, std::uint32_t stride) const override {
        blendStrip(m_sharp, m_base, m_rows, cut, wide, stride);
    }
    void fill(const IRect& cut, float value) const override {
        float row[kSide];
        std::fill(row, row + kSide, value);
        blendStrip(m_sharp, m_base, m_rows, cut, row, 0);
    }

private:
    DataStorage::DataChannel& m_sharp;
    const DataStorage::DataChannel& m_base;
    FastVxlBlendRows m_rows;
};

struct KeptSlot {
    std::mutex lock;
    std::unique_ptr<CoreBuffers> buffers;
};

KeptSlot& keptSlot() {
    static KeptSlot slot;
    return slot;
}

// The process's kept set while the object lives, or a set of its own when
// another run holds it (then kept only if the slot is empty by then).
class KeptCoreBuffers {
public:
    KeptCoreBuffers() {
        KeptSlot& slot = keptSlot();
        {
            std::lock_guard<std::mutex> lock(slot.lock);
            m_buffers = std::move(slot.buffers);
        }
        if (!m_buffers)
            m_buffers = std::make_unique<CoreBuffers>();
    }
    ~KeptCoreBuffers() {
        std::unique_ptr<CoreBuffers> spare;
        KeptSlot& slot = keptSlot();
        {
            std::lock_guard<std::mutex> lock(slot.lock);
            if (slot.buffers)
                spare = std::move(m_buffers);
            else
                slot.buffers = std::move(m_buffers);
        }
        // A set that finds the slot taken is freed outside the lock.
    }
    KeptCoreBuffers(const KeptCoreBuffers&) = delete;
    KeptCoreBuffers& operator=(const KeptCoreBuffers&) = delete;
    CoreBuffers& get() { return *m_buffers; }

private:
    std::unique_ptr<CoreBuffers> m_buffers;
};

// Drops, when the run ends on any path, the planes that may share tiles with
// the run's source or destination.
struct DropShared {
    CoreBuffers& buffers;
    bool sourceShared, destinationShared;
    ~DropShared() {
        if (sourceShared)
            buffers.base = DataStorage::DataChannel();
        if (destinationShared)
            buffers.sharp = DataStorage::DataChannel();
    }
};

bool anyFloatChannel(const PixelPlane& p, ChannelSet channels) {
    for (ChannelId id : channels)
        if (p.hasChannel(id) && p.channelType(id) == DataStorage::kTypeF32)
            return true;
    return false;
}

} // namespace

void FastVxlState::reset() {
    ready = false;
    labSource = PixelPlane();
    labWork = PixelPlane();
}

bool prepressChannels(std::uint32_t colourMask, ChannelSet& channels) {
    if ((colourMask & ~DataStorage::kColorChannelsMask) != 0)
        return false;
    switch (DataStorage::colorModelOf(ChannelSet(colourMask))) {
    case DataStorage::kColorModelGray: channels = ChannelSet(DataStorage::kGrayChannels); return true;
    case DataStorage::kColorModelRGB: channels = ChannelSet(DataStorage::kRGBChannels); return true;
    case DataStorage::kColorModelLab: channels = ChannelSet::of(DataStorage::kChannelL); return true;
    default: return false;
    }
}

bool FastVxlCoreCpu(const PixelPlane& source, PixelPlane& destination, ChannelSet channels, const IRect& rect,
                    const FastVxlParams& params, ProgressData* progress) {
    DataStorage::ProgressStage stage(progress);
    const int m = std::max(int(std::ceil(3.0f * params.radius)), 2);
    const IRect e = rect.adjusted(-(m + 1), -(m + 1), m + 1, m + 1).intersected(bounds(destination));
    const IRect r = rect.translated(-e.left, -e.top).intersected(IRect(0, 0, e.width(), e.height()));
    if (r.isEmpty())
        return true;
    const QSize size(e.width(), e.height());
    // Over the whole source, the blurs and the blend read the base from the
    // source itself, converted on the way as the copy would convert it.
    const bool direct = e == bounds(source);
    KeptCoreBuffers kept;
    CoreBuffers& buffers = kept.get();
    buffers.prepare(size, !direct);
    const DropShared drop{buffers, anyFloatChannel(source, channels), anyFloatChannel(destination, channels)};
    const IRect all(0, 0, e.width(), e.height());
    const IPoint at(e.left + r.left, e.top + r.top);
    // The results, converted to the destination's types at their place in
    // it, wait here until every channel is done: a cancelled run leaves the
    // destination as it was. Channels of the destination's size without
    // tiles of their own but those the results take. A run in place writes
    // each channel as soon as it is done: it reads that channel no more.
    const bool inPlace = &source == &destination;
    PixelPlane staged;
    if (!inPlace)
        for (ChannelId id : channels)
            staged.setChannel(id, DataStorage::DataChannel(destination.size(), destination.channelType(id)));
    PixelPlane& results = inPlace ? destination : staged;

    // Both blurs run on the same strip buffers and, where their reach gives
    // them the same area, the same intermediate.
    BoxBlurScratch& scratch = buffers.scratch;
    const double share = 1.0 / double(channels.count());
    for (ChannelId id : channels) {
        const ChannelSet one = ChannelSet::of(id);
        ChannelPlanes work(buffers, id, size);
        if (!direct)
            DataStorage::copyData(work.base, source, one, e, IPoint(0, 0));
        const PixelPlane& base = direct ? source : work.base;
        if (progress)
            progress->beginStep(0.4 * share);
        blurPlane(base, work.sharp, 0.5f, 0.5f, r, one, all, progress, scratch);
        if (progress && progress->isCancelled())
            return false;
        // The wide blur hands its samples straight to the blend, which
        // writes over the light blur, on the blur's strips over the pool.
        if (progress)
            progress->beginStep(0.4 * share);
        const BlendSink blend(*work.sharp.channelForWrite(id), *base.channel(id), params);
        blurPlane(base, work.sharp, params.radius, params.radius, r, one, all, progress, scratch, &blend);
        if (progress && progress->isCancelled())
            return false;
        // The blend's step, done within the blur's: counted at once.
        if (progress) {
            progress->beginStep(0.2 * share);
            DataStorage::ProgressStage blendStage(progress);
            progress->setSteps(1);
            progress->step();
        }
        // Converted to the destination's type on the way: scaled, rounded, saturated.
        DataStorage::copyData(results, work.sharp, one, r, at);
    }
    if (!inPlace)
        DataStorage::copyData(destination, results, channels, r.translated(at.x - r.left, at.y - r.top), at);
    return true;
}

void releaseKeptPrepressBuffers() {
    std::unique_ptr<CoreBuffers> gone;
    KeptSlot& slot = keptSlot();
    {
        std::lock_guard<std::mutex> lock(slot.lock);
        gone = std::move(slot.buffers);
    }
    // Freed outside the lock.
}

namespace Testing {

std::uint64_t keptPrepressBytes() {
    KeptSlot& slot = keptSlot();
    std::lock_guard<std::mutex> lock(slot.lock);
    if (!slot.buffers)
        return 0;
    std::uint64_t bytes = 0;
    for (const DataStorage::DataChannel* c : {&slot.buffers->sharp, &slot.buffers->base})
        bytes += std::uint64_t(c->width()) * std::uint64_t(c->height()) * c->elementSize();
    return bytes;
}

} // namespace Testing

bool FastVxlCore(const IRect& rect, const PixelPlane& source, const FastVxlParams& record, PixelPlane& destination,
                 FastVxlState& state, ProgressData* progress, bool forceCpu) {
    const FastVxlParams params = normalised(record);
    // Nothing to do: neither the destination nor the state is touched.
    const IRect cut = rect.intersected(bounds(source));
    if (cut.isEmpty())
        return true;
    // The plane itself as source and destination: the run works in place.
    const bool inPlace = &source == &destination;
    bool freshlyReset = false;
    const bool sameFormat = source.pixelFormat(DataStorage::kStandardChannelsMask) ==
                                destination.pixelFormat(kDestinationIds) &&
                            source.size() == destination.size();
    if (!inPlace && !sameFormat) {
        destination = source;
        freshlyReset = true;
    }
    if (params.amount == 0.f && params.shadows == 0.f && params.highlights == 0.f) {
        if (!freshlyReset && !inPlace)
            DataStorage::copyData(destination, source, destination.channelMask(kDestinationIds), cut,
                                  IPoint(cut.left, cut.top));
        qWarning("FastVxlCore(): options is a null set\n");
        return true;
    }
    const std::uint32_t colours = source.channelMask(DataStorage::kColorChannelsMask).mask();
    const bool cmyk = colours == DataStorage::kCMYKChannels;
    if (cmyk && !state.ready) {
        state.labSource = PixelPlane(ChannelSet(DataStorage::kLabChannels), DataStorage::kTypeF32, source.size());
        // The state stays unready after a failed copy, so the next call tries again.
        if (!convertColorModel(state.labSource, source, bounds(source), IPoint(0, 0), "FastVxlCore()")) {
            state.labSource = PixelPlane();
            return false;
        }
        state.labWork = state.labSource;
    }
    state.ready = true;
    const PixelPlane& runSource = cmyk ? state.labSource : source;
    PixelPlane& runDestination = cmyk ? state.labWork : destination;

    FastVxlGPUFilter gpu;
    bool ok = false;
    if (GPGPU::OpenCLlayout::instance().UseGpu() && !forceCpu) {
        // The OpenCL route reads around what it has written: in place, it
        // reads a copy that keeps the unprocessed channels (copied on write).
        const PixelPlane kept = inPlace && !cmyk ? source : PixelPlane();
        ok = gpu.run(inPlace && !cmyk ? kept : runSource, runDestination, cut, params, progress);
    } else {
        ChannelSet set;
        if (!prepressChannels(runDestination.channelMask(DataStorage::kColorChannelsMask).mask(), set))
            throw std::runtime_error("Unexpected Color Space");
        ok = FastVxlCoreCpu(runSource, runDestination, set, cut, params, progress);
    }
    if (ok && cmyk)
        ok = convertColorModel(destination, state.labWork, cut, IPoint(cut.left, cut.top), "FastVxlCore()");
    return ok;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
