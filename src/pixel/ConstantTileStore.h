#pragma once
// The process-wide store of constant tiles: one shared, read-only tile per
// distinct (element size, value), which uniform areas of every channel point
// to instead of holding tiles of their own.

#include "pixel/Tile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace Zelvo {
namespace DataStorage {

// Shared constant tiles, one per distinct (element size, value). Guarded by one
// recursive mutex, which may allocate and fill a tile: callers hold no channel
// lock while they call it.
class ConstantTileStore {
public:
    ConstantTileStore();
    ~ConstantTileStore();
    ConstantTileStore(const ConstantTileStore&) = delete;
    ConstantTileStore& operator=(const ConstantTileStore&) = delete;

    // The process-wide store.
    static ConstantTileStore& instance();

    // out becomes the constant tile of value (null: all-zero bytes), found or
    // created. The process-wide store makes its zero tiles pinned: they count
    // no references (see Tile::pin).
    void getConstantTile(TilePtr& out, std::uint32_t elementSize, const void* value);
    // The tile in slot was just found uniform: slot takes the equal constant
    // tile of the store, or the slot's tile is registered as that constant tile.
    void shareUniformTile(TilePtr& slot, std::uint32_t elementSize);

    // Number of entries (tiles held by the store).
    std::size_t size() const;

    // Above this many entries the store drops tiles that only it still holds
    // before it registers another.
    static constexpr std::size_t kPruneAbove = 100;

private:
    struct Entry {
        std::uint32_t elementSize;
        TilePtr tile;
    };
    using Map = std::multimap<std::uint32_t, Entry>;

    static std::uint32_t keyOf(const void* value, std::uint32_t elementSize) noexcept;
    Tile* lookup(std::uint32_t key, const void* value, std::uint32_t elementSize) const;
    void pruneUnused();

    Map m_entries;
    mutable std::recursive_mutex m_mutex;
    // The process-wide store pins the zero tiles it makes (see Tile::pin).
    bool m_pinsZeroTiles = false;
};

// The two store operations on the process-wide store.
void getConstantTile(TilePtr& out, std::uint32_t elementSize, const void* value);
void shareUniformTile(TilePtr& slot, std::uint32_t elementSize);

} // namespace DataStorage
} // namespace Zelvo
