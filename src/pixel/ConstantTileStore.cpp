#include "pixel/ConstantTileStore.h"

#include "base/MemFill.h"
#include "base/ProcessServices.h"

#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {
template <class T>
T loadAs(const unsigned char* p) noexcept {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool allZero(const void* value, std::uint32_t elementSize) noexcept {
    const auto* p = static_cast<const unsigned char*>(value);
    for (std::uint32_t i = 0; i < elementSize; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// The pinned zero tiles of the process-wide store by element size: they live
// for the whole process, and this table holds them after the store has gone.
constexpr std::uint32_t kPinnedSizes = 64;
Tile* volatile s_pinnedZeroTiles[kPinnedSizes] = {};
} // namespace

// ---------------------------------------------------------------------------
// ConstantTileStore

ConstantTileStore::ConstantTileStore() = default;

ConstantTileStore::~ConstantTileStore() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entries.clear();
}

ConstantTileStore& ConstantTileStore::instance() {
    // Held by the process services, so that it outlives the worker pool's
    // jobs and goes before the logging categories at exit.
    static ConstantTileStore& store = [] () -> ConstantTileStore& {
        ConstantTileStore& s = Detail::ProcessServices::instance().service<ConstantTileStore>();
        s.m_pinsZeroTiles = true;
        return s;
    }();
    return store;
}

std::uint32_t ConstantTileStore::keyOf(const void* value, std::uint32_t elementSize) noexcept {
    const auto* p = static_cast<const unsigned char*>(value);
    std::uint32_t v = 0;
    switch (elementSize) {
    case 1: v = p[0]; break;
    case 2: v = loadAs<std::uint16_t>(p); break;
    case 4: v = loadAs<std::uint32_t>(p); break;
    default:
        // The first four bytes, little-endian, zero-padded for shorter elements.
        for (std::uint32_t i = 0; i < 4 && i < elementSize; ++i)
            v |= std::uint32_t(p[i]) << (8 * i);
        break;
    }
    return (v << 8) | elementSize;
}

Tile* ConstantTileStore::lookup(std::uint32_t key, const void* value, std::uint32_t elementSize) const {
    auto range = m_entries.equal_range(key);
    if (range.first == range.second)
        return nullptr;
    ElementValue candidate(elementSize > 4 ? elementSize : 4);
    for (auto it = range.first; it != range.second; ++it) {
        const Entry& e = it->second;
        // Keys of large element sizes can collide with those of small ones, so
        // the size always has to match.
        if (e.elementSize != elementSize)
            continue;
        if (elementSize == 1 || elementSize == 2)
            return e.tile.get();
        e.tile->readValue(candidate.get());
        if (std::memcmp(candidate.get(), value, elementSize) == 0)
            return e.tile.get();
    }
    return nullptr;
}

void ConstantTileStore::getConstantTile(TilePtr& out, std::uint32_t elementSize, const void* value) {
    ElementValue zero(elementSize);
    if (!value)
        value = zero.get();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::uint32_t key = keyOf(value, elementSize);
    if (Tile* found = lookup(key, value, elementSize)) {
        out = found;
        return;
    }
    TilePtr tile(new Tile(elementSize));
    tile->beginAccess(Tile::kWrite);
    fillMemory(tile->data(), value, static_cast<std::int32_t>(elementSize), Tile::kElements);
    tile->setUniformState(Tile::kUniform);
    tile->endAccess(Tile::kWrite);
    if (m_pinsZeroTiles && elementSize < kPinnedSizes && allZero(value, elementSize)) {
        tile->pin();
        s_pinnedZeroTiles[elementSize] = tile.get();
    }
    m_entries.emplace(key, Entry{elementSize, tile});
    out = std::move(tile);
}

void ConstantTileStore::shareUniformTile(TilePtr& slot, std::uint32_t elementSize) {
    if (!slot)
        return;
    ElementValue value(elementSize);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    slot->readValue(value.get());
    const std::uint32_t key = keyOf(value.get(), elementSize);
    if (Tile* found = lookup(key, value.get(), elementSize)) {
        if (found != slot.get())
            slot = found;
        return;
    }
    if (m_entries.size() > kPruneAbove)
        pruneUnused();
    m_entries.emplace(key, Entry{elementSize, slot});
}

void ConstantTileStore::pruneUnused() {
    // A tile with one reference is held by the store alone; nobody can take a
    // new reference to it without this store's lock.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.tile->refCount() == 1)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

std::size_t ConstantTileStore::size() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_entries.size();
}

void getConstantTile(TilePtr& out, std::uint32_t elementSize, const void* value) {
    ConstantTileStore::instance().getConstantTile(out, elementSize, value);
}

void shareUniformTile(TilePtr& slot, std::uint32_t elementSize) {
    ConstantTileStore::instance().shareUniformTile(slot, elementSize);
}

} // namespace DataStorage
} // namespace Zelvo
