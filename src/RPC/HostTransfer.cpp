// The host callbacks under the mutex, the queries on the current record and
// the transfer of one channel between the host's image and a pixel channel.

#include "RPC/GlueAPI.h"
#include "RPC/HostModes.h"
#include "RPC/HostServices.h"

#include "pixel/DataChannel.h"
#include "base/ChannelTraits.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace Zelvo {

using namespace DataStorage;

const QLoggingCategory& lcAdobePlugin() {
    static const QLoggingCategory category("lib.adobeplugin");
    return category;
}

namespace Detail {

namespace {
constexpr std::uint32_t kGray = 1u << kChannelGray;
constexpr std::uint32_t kRgb = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kCmyk =
    (1u << kChannelCyan) | (1u << kChannelMagenta) | (1u << kChannelYellow) | (1u << kChannelBlack);
constexpr std::uint32_t kLab = (1u << kChannelL) | (1u << kChannelA) | (1u << kChannelB);

constexpr HostMode kHostModes[] = {
    {PI::ModeGrayScale, kGray, kTypeU8, 1, 8, CMMModelGray},
    {PI::ModeRGBColor, kRgb, kTypeU8, 3, 8, CMMModelRGB},
    {PI::ModeCMYKColor, kCmyk, kTypeU8, 4, 8, CMMModelCMYK},
    {PI::ModeLabColor, kLab, kTypeU8, 3, 8, CMMModelLab},
    {PI::ModeGray16, kGray, kTypeU16, 1, 16, CMMModelGray},
    {PI::ModeRGB48, kRgb, kTypeU16, 3, 16, CMMModelRGB},
    {PI::ModeLab48, kLab, kTypeU16, 3, 16, CMMModelLab},
    {PI::ModeCMYK64, kCmyk, kTypeU16, 4, 16, CMMModelCMYK},
    {PI::ModeRGB96, kRgb, kTypeF32, 3, 32, CMMModelNone},
    {PI::ModeGray32, kGray, kTypeF32, 1, 32, CMMModelNone},
};
} // namespace

const HostMode* findHostMode(std::int16_t mode) {
    for (const HostMode& m : kHostModes) {
        if (m.mode == mode)
            return &m;
    }
    return nullptr;
}

} // namespace Detail

namespace {

using Detail::HostMode;

const HostMode* currentMode() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    return fr ? Detail::findHostMode(fr->imageMode) : nullptr;
}

// The record's handle procedures when the host offers them.
const PI::HandleProcs* handleProcs(const char* caller) {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr || !fr->handleProcs) {
        qCCritical(lcAdobePlugin(), "%s: no handle procedures", caller);
        return nullptr;
    }
    return fr->handleProcs;
}

bool isInk(ChannelId id) {
    return id >= kChannelCyan && id <= kChannelBlack;
}

// A non-empty rectangle limited to the document's 16-bit whole size.
IRect clipToDocument(const IRect& rect, const PI::FilterRecord& fr) {
    if (rect.isEmpty())
        return rect;
    return IRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min<int>(rect.right, fr.wholeSize.h),
                 std::min<int>(rect.bottom, fr.wholeSize.v));
}

// A tile of the rectangle's walk (positions relative to r's top-left),
// as the record's 16-bit rectangle.
PI::Rect16 walkRect16(const IRect& r, const Kit::TilePiece& at) {
    const IRect p = at.rect.translated(r.left, r.top);
    return PI::Rect16{static_cast<std::int16_t>(p.top), static_cast<std::int16_t>(p.left),
                      static_cast<std::int16_t>(p.bottom), static_cast<std::int16_t>(p.right)};
}

// The rows of one tile in the host's image lie a whole image row apart, too
// far for the processor to see them coming: each row asks for the one this
// many rows further down (a hint only; it never faults).
constexpr int kRowsAhead = 4;

template <int ForWrite>
inline void prefetchRow(const unsigned char* row, std::ptrdiff_t rowBytes, std::size_t bytes) {
    const unsigned char* ahead = row + kRowsAhead * rowBytes;
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(ahead + offset, ForWrite);
}

// One sample of the type's full scale.
bool fullScale(ChannelType type, unsigned char (&value)[4]) {
    const bool known = Kit::withType(type, [&](auto tag) {
        using Traits = typename decltype(tag)::Traits;
        const typename Traits::Type v = static_cast<typename Traits::Type>(Traits::kFullScaleF);
        std::memcpy(value, &v, sizeof v);
    });
    if (!known)
        qCCritical(lcAdobePlugin(), "Unknown zelvo channel type: %d", type);
    return known;
}


// A tile of a walk and where its samples lie in the glue's holder.
struct WalkedTile {
    Kit::TilePiece at;         // the tile and the walked rectangle's part in it
    unsigned char* host;       // its first sample
    std::ptrdiff_t rowBytes;   // from one of its rows to the next
    std::int32_t columnBytes;  // from one of its samples to the next
};

// The tiles of a transfer whose samples wait in a holder of the glue. The
// glue keeps a holder's buffer in place as long as the record's rectangle
// stays inside it, so the walk only collects the tiles (one advance state
// each, in the walk's order, as the host sees them) and converts those of one
// holder together, on the kit's schedule, before it leaves the holder: before
// the advance state that would send or refill it, and at the end. Each tile
// is converted on its own as the walk would have, so the samples do not
// depend on the threads. With an advance state other than the glue's (a
// host's own), nothing is known of its buffers: every tile is converted
// before the next advance state.
class HolderBatch {
public:
    // convert(tile, scratch) converts one tile; scratch belongs to the
    // thread. False: a row failed.
    using Convert = std::function<bool(const WalkedTile&, std::vector<unsigned char>&)>;

    HolderBatch(int holder, std::int32_t plane, Convert convert)
        : m_holder(holder), m_plane(plane), m_convert(std::move(convert)) {}

    void add(const Kit::TilePiece& at, unsigned char* host, std::ptrdiff_t rowBytes, std::int32_t columnBytes) {
        m_tiles.push_back(WalkedTile{at, host, rowBytes, columnBytes});
    }

    // Whether the samples of the tiles so far stay where they are through
    // the advance state for the next tile (document coordinates).
    bool stillInPlace(const IRect& next) const {
        const PI::FilterRecord* fr = Glue::currentFilterRecord();
        return m_tiles.empty() ||
               (fr && fr->advanceState == &Glue::glueAdvanceState &&
                Glue::rectHolder(m_holder).haveData(next, m_plane, m_plane));
    }

    // Converts the tiles so far; false when one of them failed.
    bool run() {
        if (m_tiles.empty())
            return true;
        std::atomic<bool> failed{false};
        Kit::SchedulePlan plan;
        Kit::forEachStrip(std::uint32_t(m_tiles.size()), plan, Kit::noRecord(), [&] {
            return [&, scratch = std::vector<unsigned char>()](std::uint32_t i) mutable {
                if (!m_convert(m_tiles[i], scratch))
                    failed.store(true, std::memory_order_relaxed);
                return 0;
            };
        });
        m_tiles.clear();
        return !failed.load(std::memory_order_relaxed);
    }

private:
    int m_holder;
    std::int32_t m_plane;
    Convert m_convert;
    std::vector<WalkedTile> m_tiles;
};
} // namespace

// ---- host callbacks ---------------------------------------------------------------------

std::mutex hostCallbackMutex;

PI::OSErr hostAdvanceState() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr || !fr->advanceState) {
        qCCritical(lcAdobePlugin(), "hostAdvanceState: no advance-state procedure");
        return PI::ParameterError;
    }
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    return fr->advanceState();
}

PI::Handle hostNewHandle(std::int32_t size) {
    const PI::HandleProcs* procs = handleProcs("hostNewHandle");
    if (!procs || !procs->newProc)
        return nullptr;
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    return procs->newProc(size);
}

void hostDisposeHandle(PI::Handle handle) {
    const PI::HandleProcs* procs = handleProcs("hostDisposeHandle");
    if (!procs || !procs->disposeProc)
        return;
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    procs->disposeProc(handle);
}

std::int32_t hostGetHandleSize(PI::Handle handle) {
    const PI::HandleProcs* procs = handleProcs("hostGetHandleSize");
    if (!procs || !procs->getSizeProc)
        return 0;
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    return procs->getSizeProc(handle);
}

PI::Ptr hostLockHandle(PI::Handle handle, bool moveHigh) {
    const PI::HandleProcs* procs = handleProcs("hostLockHandle");
    if (!procs || !procs->lockProc)
        return nullptr;
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    return procs->lockProc(handle, moveHigh ? 1 : 0);
}

void hostUnlockHandle(PI::Handle handle) {
    const PI::HandleProcs* procs = handleProcs("hostUnlockHandle");
    if (!procs || !procs->unlockProc)
        return;
    std::lock_guard<std::mutex> lock(hostCallbackMutex);
    procs->unlockProc(handle);
}

// ---- queries ----------------------------------------------------------------------------

IRect hostImageRect() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr)
        return IRect();
    return IRect(0, 0, fr->wholeSize.h, fr->wholeSize.v);
}

bool hostInputHasTransparency() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    return fr && fr->inTransparencyMask != 0;
}

bool hostOutputLacksTransparency() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    return !fr || fr->outTransparencyMask == 0;
}

PixelFormat hostPixelFormat(bool withTransparency) {
    const HostMode* mode = currentMode();
    if (!mode) {
        qCritical("Unknown host bit depth: %d\n", -1);
        return PixelFormat();
    }
    PixelFormat format(ChannelSet(mode->channels), mode->type);
    if (withTransparency || hostInputHasTransparency())
        format.append(kChannelAlpha, mode->type);
    return format;
}

std::int32_t hostPlaneIndex(ChannelId id, bool forInput) {
    switch (id) {
    case kChannelGray:
    case kChannelRed:
    case kChannelCyan:
    case kChannelL:
        return 0;
    case kChannelGreen:
    case kChannelMagenta:
    case kChannelA:
        return 1;
    case kChannelBlue:
    case kChannelYellow:
    case kChannelB:
        return 2;
    case kChannelBlack:
        return 3;
    case kChannelAlpha:
    case kChannelMask: {
        const HostMode* mode = currentMode();
        const std::int32_t planes = mode ? mode->colorPlanes : -1;
        if (id == kChannelAlpha)
            return planes;
        const PI::FilterRecord* fr = Glue::currentFilterRecord();
        const bool transparency = fr && (forInput ? fr->inTransparencyMask : fr->outTransparencyMask) != 0;
        return transparency ? planes + 1 : planes;
    }
    default:
        qFatal("Unsupported channel: %d for host plane\n", static_cast<int>(id));
    }
}

// ---- transfer ---------------------------------------------------------------------------

bool loadPlane(DataChannel& channel, ChannelId id, const IRect& rect) {
    PI::FilterRecord* fr = Glue::currentFilterRecord();
    const HostMode* mode = currentMode();
    if (!mode) {
        qCCritical(lcAdobePlugin(), "Unknown host channel type: %d bits", -1);
        return false;
    }
    // Only input is asked for.
    fr->maskRect = PI::Rect16{0, 0, 0, 0};
    fr->outRect = PI::Rect16{0, 0, 0, 0};
    const std::int32_t plane = hostPlaneIndex(id, true);
    fr->inLoPlane = fr->inHiPlane = static_cast<std::int16_t>(plane);

    const IRect r = clipToDocument(rect, *fr);
    if (r.width() < 1 || r.height() < 1)
        return false;

    DataChannel loaded(r.width(), r.height(), channel.type());
    if ((id == kChannelAlpha && fr->inTransparencyMask == 0) || (id == kChannelMask && fr->inLayerMasks == 0)) {
        unsigned char opaque[4];
        if (!fullScale(channel.type(), opaque))
            return false;
        loaded.fill(loaded.rect(), opaque);
    } else {
        const std::int32_t hostBytes = elementSize(mode->type);
        const ChannelType type = loaded.type();
        const bool ink = isInk(id);
        // One tile's part from the host's rows into the tile.
        HolderBatch pending(Glue::RPC_InRect, plane, [&](const WalkedTile& p, std::vector<unsigned char>& gathered) {
            const int width = p.at.rect.width();
            const int height = p.at.rect.height();
            DataChannel::TileReadWrite tile(&loaded, p.at.number, DataChannel::kFullCheck);
            auto* tileRow = static_cast<unsigned char*>(tile.data()) + p.at.index * loaded.elementSize();
            const std::size_t tileRowBytes = std::size_t(Kit::kTileSide) * loaded.elementSize();
            const unsigned char* hostRow = p.host;
            const std::size_t hostRowBytes = std::size_t(width) * std::size_t(std::max(p.columnBytes, 1));
            for (int y = 0; y < height; ++y, tileRow += tileRowBytes, hostRow += p.rowBytes) {
                if (y + kRowsAhead < height)
                    prefetchRow<0>(hostRow, p.rowBytes, hostRowBytes);
                const unsigned char* samples = hostRow;
                // The glue's holder may interleave further planes: gather ours.
                if (p.columnBytes != hostBytes) {
                    gathered.resize(std::size_t(width) * hostBytes);
                    for (int x = 0; x < width; ++x)
                        std::memcpy(&gathered[std::size_t(x) * hostBytes],
                                    hostRow + std::ptrdiff_t(x) * p.columnBytes, hostBytes);
                    samples = gathered.data();
                }
                if (!rowFromHost(tileRow, samples, type, mode->type, width))
                    return false;
                if (ink)
                    invertRow(tileRow, type, width);
            }
            return true;
        });
        bool ok = true;
        bool first = true;
        const Kit::TileGrid grid = loaded.grid();
        grid.forEachPiece(grid.bounds(), [&](const Kit::TilePiece& at) {
            if (!ok)
                return;
            fr->inRect = walkRect16(r, at);
            if (!pending.stillInPlace(at.rect.translated(r.left, r.top)))
                ok = pending.run();
            if (!ok)
                return;
            if (hostAdvanceState() != PI::NoError || !fr->inData) {
                ok = false;
                return;
            }
            // Types the rows do not know fail the first tile, as a row would.
            if (first && !rowFromHost(nullptr, nullptr, type, mode->type, 0)) {
                ok = false;
                return;
            }
            first = false;
            pending.add(at, static_cast<unsigned char*>(fr->inData), fr->inRowBytes, fr->inColumnBytes);
        });
        if (!ok || !pending.run())
            return false;
    }
    channel.swap(loaded);
    qCDebug(lcAdobePlugin(), "loadPlane: done\n");
    return true;
}

bool putChannel(const DataChannel& channel, ChannelId id, const IRect& rect) {
    PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (fr && ((id == kChannelAlpha && fr->outTransparencyMask == 0) ||
               (id == kChannelMask && fr->outLayerMasks == 0)))
        return true;
    const HostMode* mode = currentMode();
    if (!mode) {
        qCCritical(lcAdobePlugin(), "Unknown host bit depth: %d", -1);
        return false;
    }
    fr->maskRect = PI::Rect16{0, 0, 0, 0};
    fr->inRect = PI::Rect16{0, 0, 0, 0};
    const std::int32_t plane = hostPlaneIndex(id, false);
    fr->outLoPlane = fr->outHiPlane = static_cast<std::int16_t>(plane);

    IRect r = clipToDocument(rect, *fr);
    if (r.width() >= 1 && r.height() >= 1) {
        r.right = r.left + std::min(r.width(), channel.width());
        r.bottom = r.top + std::min(r.height(), channel.height());
    }
    if (r.width() < 1 || r.height() < 1)
        return false;

    const std::int32_t hostBytes = elementSize(mode->type);
    const ChannelType type = channel.type();
    const bool ink = isInk(id);
    // One tile's part into the host's rows.
    HolderBatch pending(Glue::RPC_OutRect, plane, [&](const WalkedTile& p, std::vector<unsigned char>& scattered) {
        const int width = p.at.rect.width();
        const int height = p.at.rect.height();
        const DataChannel::TileReadOnly tile(&channel, p.at.number);
        const auto* tileRow = static_cast<const unsigned char*>(tile.data()) + p.at.index * channel.elementSize();
        const std::size_t tileRowBytes = std::size_t(Kit::kTileSide) * channel.elementSize();
        unsigned char* hostRow = p.host;
        const std::size_t hostRowBytes = std::size_t(width) * std::size_t(std::max(p.columnBytes, 1));
        const bool direct = p.columnBytes == hostBytes;
        if (!direct)
            scattered.resize(std::size_t(width) * hostBytes);
        for (int y = 0; y < height; ++y, tileRow += tileRowBytes, hostRow += p.rowBytes) {
            if (y + kRowsAhead < height)
                prefetchRow<1>(hostRow, p.rowBytes, hostRowBytes);
            unsigned char* samples = direct ? hostRow : scattered.data();
            if (!rowToHost(samples, tileRow, mode->type, type, width))
                return false;
            if (ink)
                invertHostRow(samples, mode->type, width);
            if (!direct) {
                for (int x = 0; x < width; ++x)
                    std::memcpy(hostRow + std::ptrdiff_t(x) * p.columnBytes, &scattered[std::size_t(x) * hostBytes],
                                hostBytes);
            }
        }
        return true;
    });
    bool ok = true;
    bool first = true;
    // The clipped rectangle from the channel's pixel (0, 0) on.
    channel.grid().forEachPiece(IRect(0, 0, r.width(), r.height()), [&](const Kit::TilePiece& at) {
        if (!ok)
            return;
        fr->outRect = walkRect16(r, at);
        // The tiles before go into the holder before the glue sends it.
        if (!pending.stillInPlace(at.rect.translated(r.left, r.top)))
            ok = pending.run();
        if (!ok)
            return;
        if (hostAdvanceState() != PI::NoError || !fr->outData) {
            ok = false;
            return;
        }
        if (first && !rowToHost(nullptr, nullptr, mode->type, type, 0)) {
            ok = false;
            return;
        }
        first = false;
        pending.add(at, static_cast<unsigned char*>(fr->outData), fr->outRowBytes, fr->outColumnBytes);
    });
    // What was written before a failure stays in the glue's holder and
    // reaches the host at the end of the selector.
    if (!pending.run() || !ok)
        return false;
    qDebug("putChannel: done\n");
    return true;
}

} // namespace Zelvo
