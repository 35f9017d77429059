/*
 * Keeps an image as a chain of levels, each half the size of the one before, rounded up. The level
 * m_current holds the true pixels; the others are derived from it by tile and channel when read. A
 * read goes through updateLevel and deriveTile, stepping towards the current level; a write goes
 * through invalidate, stepping away from it and clearing the validity bits that reads test.
 * Channels are counted and can be shared, so one with other holders is copied before its pixels
 * are written. Changes gather in m_changed, in level 0 coordinates, until a signal announces them.
 */
#include "pixel/DataPyramid.h"

#include "pixel/PixelPlane.h"
#include "pixel/Rescale.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataStorage {

namespace {

using Detail::RectRegion;

constexpr int kSide = Kit::kTileSide;

// Shared by all pyramids of the process, so numbers drawn by different pyramids can be compared
// with each other.
std::atomic<std::uint32_t> g_generation{0};

// Rounds outward to whole tiles, because validity is kept per tile. With 64-pixel tiles, 10 to 70
// becomes 0 to 128. The result can reach past the edge of a level, so callers that need real
// pixels must clip it.
IRect widenToTiles(const IRect& r) {
    return IRect(Kit::tileOf(r.left) * kSide, Kit::tileOf(r.top) * kSide,
                 Kit::tileSpanOf(r).tx1 * kSide, Kit::tileSpanOf(r).ty1 * kSide);
}

// Tile columns or rows of a side.
std::int32_t tilesOf(std::int32_t side) { return std::int32_t((std::int64_t(side) + kSide - 1) / kSide); }

// Mirrors the replacement size that init uses for an empty image. The assignment operators compare
// against this size, so an empty source matches an existing 64x64 level instead of forcing a
// rebuild.
QSize usableSize(const QSize& size) { return size.width() < 1 || size.height() < 1 ? QSize(64, 64) : size; }

// Two null pointers count as equal, one null pointer does not; otherwise the contents decide, so
// equal palettes in separate objects match.
bool palettesEqual(const DataPalette::ptr_t& a, const DataPalette::ptr_t& b) {
    if (a == b)
        return true;
    return a && b && *a == *b;
}

} // namespace

// ---------------------------------------------------------------------------
// Level

bool DataPyramid::Level::isCurrent() const { return m_pyramid && m_pyramid->m_current == m_index; }

// An empty clipped rectangle skips the update but still returns the channel. The raw pointer holds
// no reference; channelRef is the form to use when the channel must outlive a replacement of its
// slot.
const DataChannel* DataPyramid::Level::channelForRead(const IRect& rect, ChannelId id) const {
    if (id >= kSlots)
        return nullptr;
    const IRect r = clipped(rect);
    if (!r.isEmpty())
        m_pyramid->updateLevel(*this, r, id);
    std::lock_guard<std::mutex> guard(m_lock);
    return m_channels[id].get();
}

DataChannel::ptr_t DataPyramid::Level::channelRef(const IRect& rect, ChannelId id) const {
    if (id >= kSlots)
        return DataChannel::ptr_t();
    const IRect r = clipped(rect);
    if (!r.isEmpty())
        m_pyramid->updateLevel(*this, r, id);
    std::lock_guard<std::mutex> guard(m_lock);
    return m_channels[id];
}

DataChannel* DataPyramid::Level::channelForWrite(const IRect& rect, ChannelId id) {
    const IRect r = clipped(rect);
    if (!r.isEmpty()) {
        // The update has to come first: a write may cover part of a tile, and the remaining pixels
        // must be current as well. It also takes the area out of m_dirty, so the invalidation that
        // follows sees a change and goes on to the neighbouring levels.
        m_pyramid->updateLevel(*this, r, id);
        m_pyramid->invalidate(*this, r, id);
    }
    DataChannel::ptr_t old;  // dropped after the lock is released
    std::lock_guard<std::mutex> guard(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    // Another holder exists, so the slot gets a private copy and the holder keeps the pixels it
    // had. Because old is declared before the guard, it is destroyed after the guard has released
    // the lock.
    if (slot && slot->refCount() >= 2) {
        old = slot;
        slot = new DataChannel(*old);
    }
    return slot.get();
}

// Readers elsewhere may replace a slot by a private copy while these look:
// the slots are read under the lock.
bool DataPyramid::Level::hasChannel(ChannelId id) const {
    if (id >= kSlots)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return bool(m_channels[id]);
}

ChannelType DataPyramid::Level::channelType(ChannelId id) const {
    if (id >= kSlots)
        return kTypeInvalid;
    std::lock_guard<std::mutex> guard(m_lock);
    // kChannelNone asks for the type of the level as a whole. The first occupied slot can answer
    // for all, since init refuses a format with mixed types.
    if (id != kChannelNone)
        return m_channels[id] ? m_channels[id]->type() : kTypeInvalid;
    for (ChannelId i = 1; i < kSlots; ++i) {
        if (m_channels[i])
            return m_channels[i]->type();
    }
    return kTypeInvalid;
}

ChannelSet DataPyramid::Level::channelMask(ChannelSet mask) const {
    ChannelSet out;
    std::lock_guard<std::mutex> guard(m_lock);
    for (ChannelId id = 0; id < kSlots; ++id) {
        if (m_channels[id] && mask.contains(id))
            out.insert(id);
    }
    return out;
}

PixelFormat DataPyramid::Level::pixelFormat(ChannelSet mask) const {
    PixelFormat format;
    std::lock_guard<std::mutex> guard(m_lock);
    for (ChannelId id = 1; id < kSlots; ++id) {
        if (m_channels[id] && mask.contains(id))
            format.append(id, m_channels[id]->type());
    }
    return format;
}

int DataPyramid::Level::channelCount() const {
    int n = 0;
    std::lock_guard<std::mutex> guard(m_lock);
    for (ChannelId id = 0; id < kSlots; ++id)
        n += m_channels[id] ? 1 : 0;
    return n;
}

const DataPalette::ptr_t& DataPyramid::Level::palette() const { return m_pyramid->m_palette; }
const CMM::cProfile::ptr_t& DataPyramid::Level::profile() const { return m_pyramid->m_profile; }

Detail::RectRegion DataPyramid::Level::dirtyRegion() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dirty;
}

// The current level has no validity words, so it answers 0 for its tiles although their pixels are
// the true ones. Check isCurrent before reading 0 as out of date.
std::uint32_t DataPyramid::Level::validity(std::uint32_t tile) const {
    return tile < m_validCount ? m_valid[tile].load(std::memory_order_acquire) : 0u;
}

// A derived level has one word per tile with one bit per channel id; the current level has none,
// as its pixels are the source. The tile counts must be set before this call. Existing words are
// cleared too, so derived tiles are built again on their next read.
void DataPyramid::Level::resetValidity(bool keepWords) {
    const std::uint32_t count = keepWords ? std::uint32_t(m_tilesPerRow) * std::uint32_t(m_tileRows) : 0u;
    if (count != m_validCount) {
        m_valid.reset(count ? new std::atomic<std::uint32_t>[count] : nullptr);
        m_validCount = count;
    }
    for (std::uint32_t i = 0; i < m_validCount; ++i)
        m_valid[i].store(0, std::memory_order_relaxed);
}

// Attached channels are packed at the front of out, so positions there can differ from those in
// format. The result counts uniform channels and kChannelNone entries, but not absent channels.
// For the entries none, A and B, with A absent and B uniform, out[0] reads B and the result is 2.
// It equals format.count() when no entry varies within the tile.
int DataPyramid::Level::openTiles(DataChannel::TileReadOnly out[], const PixelFormat& format, const IRect& rect,
                                  unsigned tile, std::vector<DataChannel::ptr_t>& keep) const {
    int uniform = 0;
    int placed = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone) {
            ++uniform;
            continue;
        }
        DataChannel::ptr_t channel = channelRef(rect, id);
        if (!channel)
            continue;
        out[placed].attach(channel.get());
        out[placed].switchTo(tile);
        if (channel->isTileUniform(tile))
            ++uniform;
        ++placed;
        // The reader in out was attached through a raw pointer, so the caller must hold keep for
        // as long as it uses out.
        keep.push_back(channel);
    }
    return uniform;
}

// ---------------------------------------------------------------------------
// Construction

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const PixelPlane& plane) {
    // The last argument leaves level 0 without channels of its own; the loop below puts the
    // plane's channel objects there. Both sides then share them until a write through
    // channelForWrite finds the second reference and copies.
    init(plane.size(), plane.pixelFormat(ChannelSet(kStandardChannelsMask)), plane.palette(), plane.profile(), true);
    Level& l0 = level(0);
    std::lock_guard<std::mutex> guard(l0.m_lock);
    SpinLockGuard planeGuard(plane.m_lock);
    for (ChannelId id = 1; id < kSlots; ++id) {
        if (plane.m_channels[id])
            l0.m_channels[id] = plane.m_channels[id];
    }
}

// Palette indices cannot be averaged: the mean of indices 3 and 5 is 4, which may be an unrelated
// colour. Point picking keeps indices that really occur in the source.
DataPyramid::DataPyramid(const DataPalette::ptr_t& palette, const QSize& size, const CMM::cProfile::ptr_t& profile)
    : m_reductionMode(kPointPick) {
    init(size, PixelFormat(ChannelSet::of(kChannelIndexed), kTypeU8), palette, profile, false);
}

DataPyramid::DataPyramid(ChannelType pixelType, const QSize& size) {
    init(size, PixelFormat(ChannelSet::of(kChannelAlpha), pixelType), DataPalette::ptr_t(), CMM::cProfile::ptr_t(),
         false);
}

DataPyramid::DataPyramid(ChannelSet mask, ChannelType pixelType, const QSize& size,
                         const CMM::cProfile::ptr_t& profile) {
    init(size, PixelFormat(mask, pixelType), DataPalette::ptr_t(), profile, false);
}

DataPyramid::DataPyramid(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile) {
    init(size, format, DataPalette::ptr_t(), profile, false);
}

// The new object has no QObject parent and takes over no signal connections. Levels get their own
// DataChannel objects, and the validity words are copied along with them, so tiles already derived
// in the source need no new derivation here.
DataPyramid::DataPyramid(const DataPyramid& other)
    : QObject(nullptr),
      m_current(other.m_current),
      m_palette(other.m_palette),
      m_profile(other.m_profile),
      m_reductionMode(other.m_reductionMode),
      m_filterWord(other.m_filterWord) {
    if (!other.m_levels.empty())
        m_changed.add(other.level(0).rect());
    for (const auto& src : other.m_levels) {
        auto l = std::make_unique<Level>();
        std::lock_guard<std::mutex> guard(src->m_lock);
        l->m_pyramid = this;
        l->m_width = src->m_width;
        l->m_height = src->m_height;
        l->m_tilesPerRow = src->m_tilesPerRow;
        l->m_tileRows = src->m_tileRows;
        l->m_index = src->m_index;
        l->m_dirty = src->m_dirty;
        for (ChannelId id = 0; id < kSlots; ++id) {
            if (src->m_channels[id])
                l->m_channels[id] = new DataChannel(*src->m_channels[id]);
        }
        l->m_validCount = src->m_validCount;
        l->m_valid.reset(src->m_validCount ? new std::atomic<std::uint32_t>[src->m_validCount] : nullptr);
        for (std::uint32_t i = 0; i < src->m_validCount; ++i)
            l->m_valid[i].store(src->m_valid[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        m_levels.push_back(std::move(l));
    }
}

DataPyramid::~DataPyramid() {
    m_profile.reset();
    m_palette.reset();
    m_levels.clear();
}

// Counts levels until one tile covers the whole image. With 64-pixel tiles, 1000x300 has 16 by 5
// tiles; 16, 8, 4, 2, 1 gives 5 levels. Halving tile counts rounded up agrees with halving the
// pixel sizes rounded up, as init does.
int DataPyramid::levelCount(const QSize& size) {
    if (size.width() < 1 || size.height() < 1)
        return 0;
    std::int32_t t = std::max(tilesOf(size.width()), tilesOf(size.height()));
    int n = 1;
    while (t > 1) {
        t = (t + 1) / 2;
        ++n;
    }
    return n;
}

// Checks the format, then builds all levels. A bad format ends the program through qFatal, so
// later code can rely on ids from 1 to 16, one common type, and a palette exactly when the channel
// is the indexed one. m_current must already be set, since it decides which level goes without
// validity words.
void DataPyramid::init(const QSize& sizeIn, const PixelFormat& format, const DataPalette::ptr_t& palette,
                       const CMM::cProfile::ptr_t& profile, bool shareLevel0) {
    bool first = true;
    ChannelType firstType = kTypeInvalid;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        const ChannelType type = format.pixelType(i);
        if (id == kChannelNone)
            continue;
        if (id < 1 || id > 16)
            qFatal("Unsupported ChannelId: %d\n", int(id));
        if (id == kChannelIndexed && !palette)
            qFatal("For indexed mode, palette must be defined\n");
        if (id != kChannelIndexed && palette)
            qFatal("Unsupported ChannelId: %d with palette\n", int(id));
        if (type >= 0)
            qFatal("Unsupported ChannelType: %d\n", int(type));
        if (!first && type != firstType)
            qFatal("Expected ChannelType: %d\n", int(firstType));
        // Testing the first channel is enough, because the check above makes the others repeat its
        // type.
        if (first && palette && type != kTypeU8)
            qFatal("Palette supported only 8bit channel type\n");
        if (first)
            firstType = type;
        first = false;
    }
    m_palette = palette;
    m_profile = profile;
    QSize size = sizeIn;
    int n = levelCount(size);
    if (n == 0) {
        size = QSize(64, 64);
        n = 1;
    }
    m_levels.clear();
    for (int k = 0; k < n; ++k)
        m_levels.push_back(std::make_unique<Level>());
    for (int k = 0; k < n; ++k) {
        initLevel(level(k), k, size, format, shareLevel0 && k == 0);
        // Sizes round up and stop at 1, so a 5x1 level is followed by 3x1, 2x1 and so on; an odd
        // last column still has a place in the coarser level.
        size = QSize(std::max(1, (size.width() + 1) / 2), std::max(1, (size.height() + 1) / 2));
    }
}

void DataPyramid::initLevel(Level& l, int k, const QSize& size, const PixelFormat& format, bool share) {
    std::lock_guard<std::mutex> guard(l.m_lock);
    l.m_pyramid = this;
    l.m_index = k;
    l.m_width = size.width();
    l.m_height = size.height();
    l.m_tilesPerRow = tilesOf(size.width());
    l.m_tileRows = tilesOf(size.height());
    if (!share) {
        for (int i = 0; i < format.count(); ++i) {
            const ChannelId id = format.channelId(i);
            if (id != kChannelNone && id < kSlots)
                l.m_channels[id] = new DataChannel(size.width(), size.height(), format.pixelType(i));
        }
    }
    // A new level starts wholly dirty and with its validity bits at 0, so the first read of a
    // derived level builds the tiles it touches.
    l.m_dirty.add(l.rect());
    l.resetValidity(k != m_current);
    if (k == 0) {
        std::lock_guard<std::mutex> changedGuard(m_changedLock);
        m_changed = l.m_dirty;
    }
}

// Levels point back to their pyramid and use its palette, profile and current level. After the
// level lists are exchanged these pointers still name the former owner, so they must be set again
// before a level is used.
void DataPyramid::aimLevels() {
    for (auto& l : m_levels)
        l->m_pyramid = this;
}

// ---------------------------------------------------------------------------
// Changed region and generations

void DataPyramid::addChanged(const IRect& r) const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    m_changed.add(r);
}

void DataPyramid::addChanged(const Detail::RectRegion& region) const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    for (const IRect& r : region)
        m_changed.add(r);
}

void DataPyramid::setChanged(const IRect& r) const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    m_changed.assign(r);
}

void DataPyramid::clearChanged() const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    m_changed.clear();
}

bool DataPyramid::changedIsEmpty() const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    return m_changed.isEmpty();
}

Detail::RectRegion DataPyramid::changedRegion() const {
    std::lock_guard<std::mutex> guard(m_changedLock);
    return m_changed;
}

// Zero is skipped on wrap-around: 0xFFFFFFFF is followed by 1. When another thread gets in first,
// the failed exchange reloads old and the loop computes the next number from it. Relaxed order is
// enough because the counter guards no other data.
std::uint32_t DataPyramid::nextGeneration() {
    std::uint32_t old = g_generation.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        next = old + 1u;
        if (next == 0)
            next = 1;
    } while (!g_generation.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return next;
}

std::uint32_t DataPyramid::generation() { return g_generation.load(std::memory_order_relaxed); }
void DataPyramid::setGenerationForTest(std::uint32_t value) { g_generation.store(value, std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// Derivation and invalidation

void DataPyramid::updateLevel(const Level& l, const IRect& rect, ChannelId id) const {
    const IRect r = l.clipped(rect);
    {
        std::lock_guard<std::mutex> guard(l.m_lock);
        l.m_dirty.subtract(widenToTiles(r));  // also when r is empty: then nothing changes
    }
    if (r.isEmpty() || l.m_index == m_current || id >= kSlots)
        return;
    const std::uint32_t bit = 1u << id;
    const Kit::TileSpan span = Kit::tileSpanOf(r);
    for (int ty = span.ty0; ty < span.ty1; ++ty)
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const std::uint32_t n = std::uint32_t(ty * l.m_tilesPerRow + tx);
            // deriveTile returns false when its source was invalidated in between, so the tile is
            // tried again. It returns true without setting the bit when a channel is absent, which
            // ends the loop as well.
            while ((l.m_valid[n].load(std::memory_order_acquire) & bit) == 0 && !deriveTile(l, tx, ty, id)) {
            }
        }
}

// Builds one tile of one channel from the neighbouring level that lies closer to the current one.
// The recursion through updateLevel ends at the current level, and it runs before any lock is
// taken here. The locks then go from the derived level to its source, and that order must be kept.
bool DataPyramid::deriveTile(const Level& l, int tx, int ty, ChannelId id) const {
    const bool finer = l.m_index < m_current;
    const Level& src = level(finer ? l.m_index + 1 : l.m_index - 1);
    const IRect t = Kit::TileGrid(l.m_width, l.m_height).tileExtent(tx, ty);
    // The part of the source that the tile covers, for tiles of 64 pixels. Tile (1, 0) spans x 64
    // to 128: as a finer tile it reads x 32 to 64 of the coarser level, as a coarser tile x 128 to
    // 256 of the finer one. The intersection trims what an odd size puts past the edge.
    const IRect s = (finer ? IRect(32 * tx, 32 * ty, (t.right + 1) / 2, (t.bottom + 1) / 2)
                           : IRect(128 * tx, 128 * ty, 2 * t.right, 2 * t.bottom))
                        .intersected(src.rect());
    updateLevel(src, s, id);

    const std::uint32_t bit = 1u << id;
    const std::uint32_t n = std::uint32_t(ty * l.m_tilesPerRow + tx);
    DataChannel::ptr_t old;  // a replaced object is dropped after the locks
    DataChannel::ptr_t source;
    std::lock_guard<std::mutex> guard(l.m_lock);
    // Another thread may have finished this tile while this one waited for the lock.
    if ((l.m_valid[n].load(std::memory_order_acquire) & bit) != 0)
        return true;
    {
        std::lock_guard<std::mutex> srcGuard(src.m_lock);
        source = src.m_channels[id];
        // A write may have invalidated the source tiles after they were brought
        // up to date: their pixels would be old, so the caller starts again.
        if (src.m_index != m_current) {
            const Kit::TileSpan span = Kit::tileSpanOf(s);
            for (int y = span.ty0; y < span.ty1; ++y)
                for (int x = span.tx0; x < span.tx1; ++x) {
                    if ((src.m_valid[std::uint32_t(y * src.m_tilesPerRow + x)].load(std::memory_order_acquire) &
                         bit) == 0)
                        return false;
                }
        }
    }
    DataChannel::ptr_t& slot = l.m_channels[id];
    if (!slot || !source)
        return true;
    // Readers hold counted references: they keep the pixels they read.
    if (slot->refCount() >= 2) {
        old = slot;
        slot = new DataChannel(*old);
    }
    ScalingMethod method = ScalingMethod::Nearest;
    // Averaging needs real colour values, so a palette forces point picking whatever the reduction
    // mode says.
    if (!finer)
        method = (m_palette || m_reductionMode == kPointPick) ? ScalingMethod::Pick2x2 : ScalingMethod::Mean2x2;
    rescaleCapped(method, *slot, *source, t, s, nullptr, 1);
    // The bit is set after the pixels are written. The acquire load in updateLevel pairs with this
    // release, so a thread that sees the bit without taking the lock also sees the finished
    // pixels.
    l.m_valid[n].fetch_or(bit, std::memory_order_acq_rel);
    return true;
}

void DataPyramid::invalidate(const Level& l, const IRect& rect, ChannelId) const { invalidateFrom(l, rect, true); }

// Marks rect as changed on this level and carries it on, away from the current level: a coarser
// level passes it to the next coarser, a finer one to the next finer, and the current level to
// both sides. Since a whole validity word is cleared, one call covers all channels of the tiles.
void DataPyramid::invalidateFrom(const Level& l, const IRect& rect, bool stopEarly) const {
    if (rect.isEmpty())
        return;
    const IRect r = widenToTiles(rect).intersected(l.rect());
    if (r.isEmpty())
        return;
    const bool current = l.m_index == m_current;
    bool regionChanged;
    bool anyValid = false;
    {
        std::lock_guard<std::mutex> guard(l.m_lock);
        // The result tells whether the area was partly clean, that is, read or updated since the
        // last change. If it was dirty already, the levels beyond were told then.
        regionChanged = l.m_dirty.add(r);
        if (!current && (regionChanged || !stopEarly)) {
            const Kit::TileSpan span = Kit::tileSpanOf(r);
            for (int ty = span.ty0; ty < span.ty1; ++ty)
                for (int tx = span.tx0; tx < span.tx1; ++tx)
                    anyValid |= l.m_valid[std::uint32_t(ty * l.m_tilesPerRow + tx)].exchange(
                                    0, std::memory_order_acq_rel) != 0;
        }
    }
    if (current) {
        const int k = l.m_index;
        // Changed areas are reported in level 0 pixels. On level 2, the tile from 0 to 64 becomes
        // 0 to 256.
        addChanged(IRect(r.left << k, r.top << k, r.right << k, r.bottom << k));
    }
    // A tile farther out is derived from this level, so if no tile here was valid, none that
    // depends on them can be valid either, and the walk may end.
    if (stopEarly && (!regionChanged || (!current && !anyValid)))
        return;
    if (l.m_index >= m_current && l.m_index + 1 < levels())
        invalidateFrom(level(l.m_index + 1), IRect(r.left / 2, r.top / 2, (r.right + 1) / 2, (r.bottom + 1) / 2),
                       stopEarly);
    if (l.m_index >= 1 && l.m_index <= m_current)
        invalidateFrom(level(l.m_index - 1), IRect(r.left * 2, r.top * 2, r.right * 2, r.bottom * 2), stopEarly);
}


// ---------------------------------------------------------------------------
// Whole-pyramid operations

void DataPyramid::swap(DataPyramid& other) {
    std::swap(m_current, other.m_current);
    m_levels.swap(other.m_levels);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    std::swap(m_reductionMode, other.m_reductionMode);
    std::swap(m_filterWord, other.m_filterWord);
    aimLevels();
    other.aimLevels();
    const int g = int(nextGeneration());
    for (DataPyramid* p : {this, &other}) {
        // The region is set before the signal and cleared after it: a directly connected slot can
        // still read it, a queued one finds it empty.
        if (p->m_levels.empty())
            p->clearChanged();
        else
            p->setChanged(p->level(0).rect());
        emit p->Recreated(g);
        p->clearChanged();
    }
}

// Changes the roles of the levels without moving pixels. Level 0 may be out of date at this point,
// so both callers follow with assign, which replaces its channels.
void DataPyramid::makeLevel0Current() {
    if (m_current == 0)
        return;
    current().resetValidity(true);
    m_current = 0;
    level(0).resetValidity(false);
}

// When size, type, channels and palette presence match, the plane's channels are taken over in
// place and only differing tiles are invalidated; otherwise a new pyramid is built and swapped in,
// which emits Recreated instead of Updated.
DataPyramid& DataPyramid::operator=(const PixelPlane& plane) {
    const QSize s = usableSize(plane.size());
    const bool full = m_levels.empty() || level(0).size() != s ||
                      level(0).channelType(kChannelNone) != plane.commonPixelType() ||
                      level(0).channelMask(ChannelSet(kStandardChannelsMask)) !=
                          plane.channelMask(ChannelSet(0x7FFFFFFEu)) ||
                      bool(m_palette) != bool(plane.palette());
    if (full) {
        DataPyramid temp(plane);
        swap(temp);
        return *this;
    }
    RectRegion c;
    Level& l0 = level(0);
    if (m_profile != plane.profile()) {
        c.add(l0.rect());
    } else {
        std::lock_guard<std::mutex> guard(l0.m_lock);
        // Tiles still marked dirty on level 0 count as changed too. Channel objects that both
        // sides share are skipped below, since an object cannot differ from itself.
        c = l0.m_dirty;
        SpinLockGuard planeGuard(plane.m_lock);
        for (ChannelId id = 1; id < kSlots; ++id) {
            if (l0.m_channels[id] && plane.m_channels[id] && l0.m_channels[id] != plane.m_channels[id])
                l0.m_channels[id]->diffTiles(*plane.m_channels[id], c);
        }
    }
    addChanged(c);
    // This must precede assign, which writes to whatever level is current.
    makeLevel0Current();
    assign(plane, c.members());
    return *this;
}

DataPyramid& DataPyramid::operator=(const DataPyramid& other) {
    if (this == &other)
        return *this;
    const QSize s = usableSize(other.size());
    const bool full = m_levels.empty() || level(0).size() != s || levels() != other.levels() ||
                      level(0).channelType(kChannelNone) != other.level(0).channelType(kChannelNone) ||
                      level(0).channelMask() != other.level(0).channelMask() ||
                      bool(m_palette) != bool(other.m_palette) ||
                      other.m_current != 0;  // incremental only from a level-0 source
    if (full) {
        DataPyramid temp(other);
        swap(temp);
        return *this;
    }
    RectRegion c;
    Level& l0 = level(0);
    const Level& o0 = other.level(0);
    // A different reduction mode gives different derived pixels even from equal sources, so the
    // whole image counts as changed.
    if (m_profile != other.m_profile || m_reductionMode != other.m_reductionMode) {
        c.add(l0.rect());
    } else {
        std::lock_guard<std::mutex> guard(l0.m_lock);
        c = l0.m_dirty;
        std::lock_guard<std::mutex> otherGuard(o0.m_lock);
        for (ChannelId id = 1; id < kSlots; ++id) {
            if (l0.m_channels[id] && o0.m_channels[id] && l0.m_channels[id] != o0.m_channels[id])
                l0.m_channels[id]->diffTiles(*o0.m_channels[id], c);
        }
    }
    addChanged(c);
    makeLevel0Current();
    // The mode is taken over before assign, whose signal may lead a listener to read and derive
    // tiles at once.
    m_reductionMode = other.m_reductionMode;
    m_filterWord = other.m_filterWord;
    assign(other, c.members());
    return *this;
}

// Sends at most one signal, the most far-reaching one: profile, then palette, then plain update.
// The profile branch takes the palette along, so a change of both is not lost. An equal palette in
// another object leads to a plain update.
void DataPyramid::announceAfterAssign(const DataPalette::ptr_t& palette, const CMM::cProfile::ptr_t& profile) {
    if (m_profile != profile) {
        m_profile = profile;
        m_palette = palette;
        const int g = int(nextGeneration());
        emit ProfileChanged(g);
        clearChanged();
        return;
    }
    if (m_palette && m_palette != palette && !palettesEqual(m_palette, palette)) {
        m_palette = palette;
        const int g = int(nextGeneration());
        emit PaletteChanged(g);
        clearChanged();
        return;
    }
    emitUpdated();
}

void DataPyramid::assign(const PixelPlane& plane, const std::vector<IRect>& changed) {
    if (m_levels.empty())
        return;
    Level& cur = current();
    const ChannelSet m = level(0).channelMask();
    bool first = true;
    // The channels the level alone held: each lets go of all its tiles (and
    // frees those it held last), which the pool's threads do a channel each
    // rather than this thread all of them.
    std::vector<DataChannel::ptr_t> dropped;
    dropped.reserve(std::size_t(m.count()));
    for (ChannelId id : m) {
        DataChannel::ptr_t old;
        {
            std::lock_guard<std::mutex> guard(cur.m_lock);
            SpinLockGuard planeGuard(plane.m_lock);
            old = cur.m_channels[id];
            cur.m_channels[id] = plane.m_channels[id];
        }
        // Held elsewhere as well, the channel only loses a count here.
        if (old && old->refCount() == 1)
            dropped.push_back(std::move(old));
        // One invalidation clears the bits of all channels, so repeating it for the other ids
        // would add nothing.
        if (first) {
            for (const IRect& r : changed)
                invalidate(cur, r, id);
            first = false;
        }
    }
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kNextFree;
    Kit::forEachStrip(std::uint32_t(dropped.size()), plan, Kit::noRecord(), [&] {
        return [&](std::uint32_t i) {
            // Each index releases its own element, so the tasks need no lock between them.
            dropped[i].reset();
            return 0;
        };
    });
    announceAfterAssign(plane.palette(), plane.profile());
}

// Takes the channels from the level of other that has the same index as the current one here. If
// other has too few levels, nothing happens and no signal is sent.
void DataPyramid::assign(const DataPyramid& other, const std::vector<IRect>& changed) {
    if (m_levels.empty() || m_current >= other.levels())
        return;
    Level& cur = current();
    const Level& src = other.level(m_current);
    const ChannelSet m = level(0).channelMask();
    bool first = true;
    for (ChannelId id : m) {
        // The source level may be a derived one, so its changed tiles are brought up to date
        // before its channel is shared.
        for (const IRect& r : changed)
            other.updateLevel(src, r, id);
        DataChannel::ptr_t old;
        {
            std::lock_guard<std::mutex> guard(cur.m_lock);
            std::lock_guard<std::mutex> srcGuard(src.m_lock);
            old = cur.m_channels[id];
            cur.m_channels[id] = src.m_channels[id];
        }
        if (first) {
            for (const IRect& r : changed)
                invalidate(cur, r, id);
            first = false;
        }
    }
    announceAfterAssign(other.m_palette, other.m_profile);
}

// The caller must list all areas that differ from the old channel, because derived tiles outside
// them stay valid and keep showing old pixels. After the swap, fresh holds the old channel and
// releases it once the lock is gone.
void DataPyramid::setChannel(ChannelId id, const DataChannel& channel, const std::vector<IRect>& changed) {
    if (m_levels.empty() || id >= kSlots)
        return;
    Level& cur = current();
    DataChannel::ptr_t fresh(new DataChannel(channel));
    {
        std::lock_guard<std::mutex> guard(cur.m_lock);
        cur.m_channels[id].swap(fresh);
    }
    for (const IRect& r : changed)
        invalidate(cur, r, id);
    emitUpdated();
}

void DataPyramid::setCurrentLevel(int k, bool update) {
    if (k == m_current || k < 0 || k >= levels())
        return;
    Level& next = level(k);
    // The new level must be completed while it still counts as derived, since updateLevel derives
    // nothing for the current level. Without the update, whatever pixels it holds become the
    // source and all other levels are marked for rebuilding from them.
    if (update) {
        for (ChannelId id : level(0).channelMask())
            updateLevel(next, next.rect(), id);
    }
    // The former current level becomes a derived one with all bits at 0, so its next read replaces
    // its pixels with ones derived from the new source.
    current().resetValidity(true);
    m_current = k;
    next.resetValidity(false);
    if (!update) {
        for (auto& l : m_levels) {
            std::lock_guard<std::mutex> guard(l->m_lock);
            l->m_dirty.add(l->rect());
            if (l->m_index != k)
                l->resetValidity(true);
        }
    }
    setChanged(level(0).rect());
}

// Without recorded changes no signal is sent and no number is drawn, so assigning identical
// contents stays silent.
void DataPyramid::emitUpdated() {
    if (changedIsEmpty())
        return;
    const int g = int(nextGeneration());
    emit Updated(g);
    clearChanged();
}

// Keeps the channels, type, profile and palette but carries no pixels over. A pyramid without
// levels gets a single 8-bit alpha channel.
void DataPyramid::recreate(const QSize& size) {
    if (!m_levels.empty() && level(0).size() == size)
        return;
    if (!m_levels.empty() && !m_palette) {
        const Level& l0 = level(0);
        DataPyramid temp(l0.channelMask(), l0.channelType(kChannelNone), size, m_profile);
        swap(temp);
    } else if (!m_levels.empty()) {
        DataPyramid temp(m_palette, size, m_profile);
        swap(temp);
    } else {
        DataPyramid temp(kTypeU8, size);
        // swap exchanges the profiles as well, so the existing one has to be put into temp first
        // or it would be lost.
        if (m_profile)
            temp.setProfile(m_profile);
        swap(temp);
    }
}

// Compares pointers, so an equal profile in another object counts as a change. The pixels are not
// converted.
void DataPyramid::setProfile(const CMM::cProfile::ptr_t& profile) {
    if (m_profile == profile)
        return;
    m_profile = profile;
    const int g = int(nextGeneration());
    emit ProfileChanged(g);
    clearChanged();
}

const DataChannel* DataPyramid::channelForRead(ChannelId id) const {
    if (m_levels.empty())
        return nullptr;
    return current().channelForRead(current().rect(), id);
}

// Works on the whole level and so invalidates all derived tiles; the form on Level with a small
// rectangle leaves more of them valid. The pyramid must have levels.
DataChannel* DataPyramid::channelForWrite(ChannelId id) {
    return current().channelForWrite(current().rect(), id);
}

int DataPyramid::levelForScale(double& scale) const { return levelForScale(levels(), scale); }

// Picks the coarsest level that is not smaller than the wanted scale, and changes scale to what
// remains to be applied to it. For 0.3 the search stops at k = 2 (0.25), steps back to level 1,
// and leaves 0.6; for 0.25 it keeps level 2 and leaves 1. Scales of 1 and above use level 0
// unchanged.
int DataPyramid::levelForScale(int n, double& scale) {
    if (n <= 0)
        return 0;
    const double e = double(1e-6f);
    int k = 0;
    while (k < n && std::ldexp(1.0, -k) > scale + e)
        ++k;
    if (k == 0)
        return 0;
    // No level is small enough, so the last one is used and scale keeps the rest: with 3 levels,
    // 0.01 gives level 2 and 0.04.
    if (k == n)
        k = n - 1;
    else if (std::fabs(scale - std::ldexp(1.0, -k)) > e)
        k = k - 1;
    scale = std::ldexp(scale, k);
    return k;
}

} // namespace DataStorage
} // namespace Zelvo
