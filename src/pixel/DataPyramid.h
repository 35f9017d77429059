#pragma once
// DataPyramid: one image as a stack of halving resolution levels. Writers put
// data into the current level; every other level is derived from it tile by
// tile when a reader asks for a rectangle, and stays valid until a write
// invalidates it. Changes are collected in level-0 coordinates and announced
// with a generation number.
//
// Threads: each level has one lock (a mutex, since deriving a tile computes
// while holding it). It guards the channel slots, the dirty region and the
// changes of the validity words, and the pixel writes into the level's
// channels. Readers take a counted reference to a channel under the lock and
// read after releasing it; a writer that finds a channel object referenced
// elsewhere replaces it by a copy sharing the tiles before writing. The lock
// order is: the level being written, then the level it reads from, which is
// always nearer to the current level. Structural changes (assignments, swap,
// recreate, setCurrentLevel, setProfile) are single-threaded.

#include "cmm/Profile.h"
#include "pixel/DataChannel.h"
#include "pixel/DataPalette.h"
#include "base/ChannelTypes.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <QObject>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace DataStorage {

class PixelPlane;

class DataPyramid : public QObject {
    Q_OBJECT
public:
    static constexpr ChannelId kSlots = 17;  // ids 0 to 16; slot 0 stays empty
    enum ReductionMode : std::int32_t { kPointPick = 0, kAveraging = 1 };
    // The filter word the views read: bit 1 asks for linear magnification;
    // a word of 0 asks for no linear minification. Every constructor sets
    // kDefaultFilterWord; assignment and swap carry the word over.
    enum FilterBit : std::int32_t { kFilterLinearMagnification = 1 << 1 };
    static constexpr std::int32_t kDefaultFilterWord = 1;

    class Level {
    public:
        Level() = default;
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        // Brings rect of the channel up to date and returns the slot (null when
        // absent); valid while the level keeps the channel.
        const DataChannel* channelForRead(const IRect& rect, ChannelId id) const;
        // The counted form: the caller keeps the object alive while reading.
        DataChannel::ptr_t channelRef(const IRect& rect, ChannelId id) const;
        // Brings rect up to date, invalidates it in the other levels and makes
        // the channel object private. The channel must be present.
        DataChannel* channelForWrite(const IRect& rect, ChannelId id);

        ChannelType channelType(ChannelId id) const;
        ChannelSet channelMask(ChannelSet mask = ChannelSet(kStandardChannelsMask)) const;
        PixelFormat pixelFormat(ChannelSet mask = ChannelSet(kStandardChannelsMask)) const;
        int channelCount() const;
        bool hasChannel(ChannelId id) const;
        const DataPalette::ptr_t& palette() const;
        const CMM::cProfile::ptr_t& profile() const;

        // Read accessors on tile number `tile` for the format's channel entries,
        // placed in out without gaps; returns the number of entries without
        // channel or with a uniform tile. The accessors hold no reference: the
        // caller keeps `keep` alive as long as it reads.
        int openTiles(DataChannel::TileReadOnly out[], const PixelFormat& format, const IRect& rect,
                      unsigned tile, std::vector<DataChannel::ptr_t>& keep) const;

        std::int32_t width() const { return m_width; }
        std::int32_t height() const { return m_height; }
        QSize size() const { return QSize(m_width, m_height); }
        IRect rect() const { return IRect(0, 0, m_width, m_height); }
        std::int32_t tilesPerRow() const { return m_tilesPerRow; }
        std::int32_t tileRows() const { return m_tileRows; }
        std::int32_t index() const { return m_index; }
        DataPyramid* pyramid() const { return m_pyramid; }
        Detail::RectRegion dirtyRegion() const;
        // 0 for every tile of the current level (its tiles are always valid and
        // it keeps no words).
        std::uint32_t validity(std::uint32_t tile) const;
        bool isCurrent() const;

    private:
        friend class DataPyramid;
        friend class PixelPlane;

        void resetValidity(bool keepWords);
        IRect clipped(const IRect& r) const { return r.intersected(rect()); }

        DataPyramid* m_pyramid = nullptr;
        std::int32_t m_width = 0;
        std::int32_t m_height = 0;
        std::int32_t m_tilesPerRow = 0;
        std::int32_t m_tileRows = 0;
        std::int32_t m_index = -1;
        // Reading a level derives its tiles: the slots and the dirty region
        // change behind const access, under m_lock.
        mutable DataChannel::ptr_t m_channels[kSlots];
        mutable Detail::RectRegion m_dirty;
        std::unique_ptr<std::atomic<std::uint32_t>[]> m_valid;
        std::uint32_t m_validCount = 0;
        mutable std::mutex m_lock;
    };

    DataPyramid();
    explicit DataPyramid(const PixelPlane& plane);
    DataPyramid(const DataPalette::ptr_t& palette, const QSize& size, const CMM::cProfile::ptr_t& profile);
    DataPyramid(ChannelType pixelType, const QSize& size);
    DataPyramid(ChannelSet mask, ChannelType pixelType, const QSize& size, const CMM::cProfile::ptr_t& profile);
    DataPyramid(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile);
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    static int levelCount(const QSize& size);

    void swap(DataPyramid& other);
    DataPyramid& operator=(const DataPyramid& other);
    DataPyramid& operator=(const PixelPlane& plane);
    void assign(const PixelPlane& plane, const std::vector<IRect>& changed);
    void assign(const DataPyramid& other, const std::vector<IRect>& changed);
    void setChannel(ChannelId id, const DataChannel& channel, const std::vector<IRect>& changed);
    void setCurrentLevel(int level, bool update);
    void emitUpdated();
    void recreate(const QSize& size);
    void setProfile(const CMM::cProfile::ptr_t& profile);

    const DataChannel* channelForRead(ChannelId id) const;
    DataChannel* channelForWrite(ChannelId id);
    int levelForScale(double& scale) const;
    // The level to draw at a zoom factor among `levels` halving levels: the
    // coarsest whose resolution is at least the requested one (within the
    // single-precision 1e-6), the coarsest of all when even that is finer;
    // scale becomes the factor left to apply to that level.
    static int levelForScale(int levels, double& scale);

    void updateLevel(const Level& level, const IRect& rect, ChannelId id) const;
    void invalidate(const Level& level, const IRect& rect, ChannelId id) const;

    // For the transfers: write(channel) runs on the level's private channel
    // object of id under the level's lock; markWritten then marks rect invalid
    // in every other level, also where a cheaper invalidation would stop early
    // (a tile derived while the write ran must not stay valid).
    template <class Write>
    static void writeLocked(Level& level, ChannelId id, Write&& write) {
        DataChannel::ptr_t old;  // dropped after the lock is released
        std::lock_guard<std::mutex> guard(level.m_lock);
        DataChannel::ptr_t& slot = level.m_channels[id];
        if (!slot)
            return;
        if (slot->refCount() >= 2) {
            old = slot;
            slot = new DataChannel(*old);
        }
        write(*slot);
    }
    static void markWritten(const Level& level, const IRect& rect) {
        level.m_pyramid->invalidateFrom(level, rect, false);
    }

    int levels() const { return int(m_levels.size()); }
    const Level& level(int k) const { return *m_levels[std::size_t(k)]; }
    Level& level(int k) { return *m_levels[std::size_t(k)]; }
    int currentLevel() const { return m_current; }
    const Level& current() const { return level(m_current); }
    Level& current() { return level(m_current); }
    QSize size() const { return m_levels.empty() ? QSize(0, 0) : level(0).size(); }
    const DataPalette::ptr_t& palette() const { return m_palette; }
    const CMM::cProfile::ptr_t& profile() const { return m_profile; }
    std::int32_t reductionMode() const { return m_reductionMode; }
    std::int32_t filterWord() const { return m_filterWord; }
    void setFilterWord(std::int32_t word) { m_filterWord = word; }
    Detail::RectRegion changedRegion() const;

    // The process-wide generation counter; tests set it to reach the wrap.
    static std::uint32_t generation();
    static void setGenerationForTest(std::uint32_t value);

signals:
    void Recreated(int generation);
    void Updated(int generation);
    void PaletteChanged(int generation);
    void ProfileChanged(int generation);

private:
    void init(const QSize& size, const PixelFormat& format, const DataPalette::ptr_t& palette,
              const CMM::cProfile::ptr_t& profile, bool shareLevel0);
    void initLevel(Level& level, int k, const QSize& size, const PixelFormat& format, bool share);
    void aimLevels();
    void addChanged(const IRect& r) const;
    void addChanged(const Detail::RectRegion& r) const;
    void setChanged(const IRect& r) const;
    void clearChanged() const;
    bool changedIsEmpty() const;
    void announceAfterAssign(const DataPalette::ptr_t& palette, const CMM::cProfile::ptr_t& profile);
    // Derives tile (tx, ty) of level for id when it is not valid; false when
    // the source moved meanwhile and the caller has to bring it up again.
    bool deriveTile(const Level& level, int tx, int ty, ChannelId id) const;
    void invalidateFrom(const Level& level, const IRect& rect, bool stopEarly) const;
    void makeLevel0Current();
    static std::uint32_t nextGeneration();

    friend class Level;

    mutable Detail::RectRegion m_changed;
    mutable std::mutex m_changedLock;
    std::int32_t m_current = 0;
    std::vector<std::unique_ptr<Level>> m_levels;
    DataPalette::ptr_t m_palette;
    CMM::cProfile::ptr_t m_profile;
    std::int32_t m_reductionMode = kAveraging;
    std::int32_t m_filterWord = kDefaultFilterWord;
};

} // namespace DataStorage
} // namespace Zelvo
