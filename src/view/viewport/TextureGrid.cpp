// The texture grid: the shared entries, the window of tiles, its projection,
// the upload queue and the per-frame budget.

#include "view/viewport/TextureGrid.h"
#include "view/viewport/ViewPointMaths.h"

#include "base/ChannelTypes.h"
#include "view/opengl/GLLogging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Zelvo {
namespace GPU {

using IRect = Detail::RectT<int>;

namespace {

using ViewPoints::mapPoint;
using ViewPoints::truncated;

// The entries in use, one counted reference each.
std::vector<cTextureGrid::EntryPtr>& registry() {
    // The mutex covers the creation of the vector, not its use. SetSource and Detach read and
    // change the returned reference without a lock, which relies on everything running on the
    // interface thread.
    static std::mutex creation;
    static std::vector<cTextureGrid::EntryPtr>* entries = nullptr;
    std::lock_guard<std::mutex> guard(creation);
    if (!entries) {
        static std::vector<cTextureGrid::EntryPtr> storage;
        entries = &storage;
    }
    return *entries;
}

// Colour classes of a channel set.
enum ColourClass { kClassRGB, kClassLab, kClassCMYK, kClassGray, kClassIndexed, kClassOther };

// Each range test asks that no bit lies outside the model, so one channel is enough for its class:
// 0x04 and 0x1C both give kClassRGB, while 0x24 straddles two models and gives kClassOther. The
// empty mask is sorted out first because it would pass the first of these tests.
ColourClass colourClassOf(std::uint32_t mask) {
    mask &= DataStorage::kColorChannelsMask;
    if (mask == 0)
        return kClassOther;
    if ((mask & ~0x1Cu) == 0)
        return kClassRGB;
    if ((mask & ~0xE00u) == 0)
        return kClassLab;
    if ((mask & ~0x1E0u) == 0)
        return kClassCMYK;
    if (mask == (1u << DataStorage::kChannelGray))
        return kClassGray;
    if (mask == (1u << DataStorage::kChannelIndexed))
        return kClassIndexed;
    return kClassOther;
}

} // namespace

cTextureGrid::cTextureGrid() : m_clock([] { return std::clock(); }) {}

cTextureGrid::~cTextureGrid() {
    // Without this the registry's own reference would keep the entry alive after its last grid is
    // gone.
    Detach();
    m_queue.clear();
}

int cTextureGrid::RegistrySize() { return int(registry().size()); }

void cTextureGrid::Detach() {
    if (!m_entry)
        return;
    // The registry holds one reference and this grid another, so a count above 2 means that some
    // other holder remains. The entry then stays registered and this grid just lets go.
    if (m_entry->refCount() > 2) {
        m_entry.reset();
        return;
    }
    auto& entries = registry();
    const auto it = std::find(entries.begin(), entries.end(), m_entry);
    // The copy keeps the entry alive until the function ends, so its destructor runs after the
    // registry has been closed up again.
    EntryPtr last = m_entry;
    m_entry.reset();
    if (it != entries.end())
        entries.erase(it);
}

bool cTextureGrid::SetSource(DataStorage::DataPyramid* pyramid, std::uint32_t channelMask,
                             const CMM::cProfile::ptr_t& monitor) {
    // Until the flag is set again all three arguments are ignored, so a caller that changes
    // pyramid, channels or monitor profile has to call InvalidateAll first.
    if (!m_needsAttach)
        return HasSource();
    m_needsAttach = false;
    if (!pyramid) {
        Detach();
        return false;
    }
    // Level 0 stands for the whole pyramid here. A pyramid without levels yields the empty mask,
    // and HasSource then reports false whatever entry is attached.
    const std::uint32_t own = pyramid->levels() > 0
                                  ? pyramid->level(0).channelMask(DataStorage::ChannelSet(DataStorage::kColorChannelsMask)).mask()
                                  : 0u;
    const std::uint32_t asked = channelMask & DataStorage::kColorChannelsMask;
    // The asked channels count if they belong to the pyramid's own colour model; otherwise its own
    // channels are shown. Asking for 0x1C of a pyramid with 0x1E0 gives 0x1E0, while asking for
    // 0x04 of one with 0x1C gives 0x04.
    const std::uint32_t used = colourClassOf(own) == colourClassOf(asked) ? asked : own;
    const bool single = DataStorage::ChannelSet(used).count() == 1;

    auto& entries = registry();
    EntryPtr found;
    for (const EntryPtr& e : entries)
        if (e->Pyramid() == pyramid && e->Mask() == used) {
            found = e;
            break;
        }
    // Stepping from one single channel to another takes over the pyramid's existing single-channel
    // entry. Its mask then differs from the wanted one, so the test below leads to Setup instead
    // of a second entry.
    if (!found && single)
        for (const EntryPtr& e : entries)
            if (e->Pyramid() == pyramid && DataStorage::ChannelSet(e->Mask()).count() == 1) {
                found = e;
                break;
            }
    if (found) {
        // The new entry is taken after Detach, which works on m_entry and may remove the old entry
        // from the registry. When the entry is already ours, detaching would needlessly destroy
        // and rebuild it.
        if (found != m_entry) {
            Detach();
            m_entry = found;
        }
        // A pending generation of 0 matches whatever generation the entry has. With the mask also
        // equal the conversion is still current, and the cost of Setup is saved.
        if ((m_pendingGeneration == 0 || m_pendingGeneration == m_entry->Generation()) && m_entry->Mask() == used)
            return HasSource();
        m_entry->Setup(m_pendingGeneration, used, monitor);
        return HasSource();
    }
    Detach();
    m_entry = new sCacheEntry(pyramid, used, monitor);
    entries.push_back(m_entry);
    return HasSource();
}

// An entry can be attached and still fail here, when its pyramid has no levels or its channel set
// led to no texture format.
bool cTextureGrid::HasSource() const {
    return m_entry && m_entry->Pyramid() && m_entry->Pyramid()->levels() > 0 &&
           m_entry->TextureFormat() != kNoFormat;
}

unsigned cTextureGrid::GetTextureFormat() const { return m_entry ? m_entry->TextureFormat() : unsigned(kNoFormat); }

bool cTextureGrid::IsProfileIndependent() const {
    return HasSource() && m_entry->InputWord() == 0 && m_entry->OutputWord() == 0;
}

// Takes column and row counted from the level's origin, so callers add the window's first column
// and row to a node's index. The result is empty for a tile outside the level.
IRect cTextureGrid::TileRect(std::int32_t c, std::int32_t r) const { return m_levelGrid.tileExtent(c, r); }

cTextureGrid::sTileWindow cTextureGrid::WindowOf(const IRect& levelRect) {
    const DataStorage::Kit::TileSpan span = LevelGrid::tileSpanOf(levelRect);
    return sTileWindow{span.tx0, span.ty0, span.tx1, span.ty1};
}

std::int32_t cTextureGrid::UpdateTiles(const sTileWindow& window, std::int32_t level, const double scale[2],
                                       const DAffineTransform& transform, unsigned minKind, unsigned magKind,
                                       bool uniformTest) {
    if (!m_entry || !m_entry->Pyramid())
        return 0;
    DataStorage::DataPyramid* pyramid = m_entry->Pyramid();
    if (level < 0 || level >= pyramid->levels()) {
        qCWarning(lcDataView(), "UpdateTiles: level %d outside the pyramid's %d levels\n", int(level),
                  pyramid->levels());
        return 0;
    }
    const auto& l = pyramid->level(level);
    // This has to come first: it brings the nodes, the invalid count and the queue in line with
    // the new view, and everything below works from those.
    SetView(window, LevelGrid(l.width(), l.height()), level, scale, transform, minKind, magKind);
    if (m_invalidCount == 0)
        return 0;
    const std::clock_t t0 = m_clock();
    // A queue exists when a measured budget is smaller than the number of invalid tiles. Otherwise
    // the pass over all nodes further down does the work.
    if (!m_queue.empty() && m_tilesPerFrame >= 0) {
        const std::int32_t n = std::min<std::int32_t>(m_tilesPerFrame, std::int32_t(m_queue.size()));
        for (std::int32_t i = 0; i < n; ++i)
            UploadTile(*m_queue[std::size_t(i)].node, m_queue[std::size_t(i)].rect, minKind, magKind, uniformTest);
        // A batch cut short by the end of the queue says little about the speed, so the budget is
        // adjusted after full batches.
        if (n == m_tilesPerFrame) {
            const std::int64_t t = std::int64_t(m_clock() - t0);
            if (t != 0) {
                // Tiles that would fit into one frame at the measured speed. With a budget of 20,
                // a batch taking 16,666 ticks gives 40, which is adopted at once; 50,000 ticks
                // give 13, which is averaged with the old value to 16; 100,000 ticks give 6, below
                // half the budget, which changes nothing.
                std::int64_t r = std::min<std::int64_t>(kMaxBudget, std::int64_t(n) * kFrameTicks / t);
                if (r < 6)
                    r = kMinBudget;
                const std::int64_t b = m_tilesPerFrame;
                if (r > b)
                    m_tilesPerFrame = std::int32_t(r);
                else if (r >= b / 2 && r < b)
                    m_tilesPerFrame = std::int32_t((r + b) / 2);
            }
        }
        // The uploaded entries leave from the front, so the rest keeps its order of distance for
        // the next frame.
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        m_invalidCount = m_invalidCount > std::uint32_t(n) ? m_invalidCount - std::uint32_t(n) : 0u;
        // InvalidateRects raises the count without adding to the queue, so the count can outgrow
        // it. With a budget of 10 and 4 entries left, 16 invalid tiles cause a rebuild (32 > 30),
        // while 15 do not; those are taken by the pass over all nodes once the queue has run dry.
        if (std::int64_t(m_tilesPerFrame) >= std::int64_t(m_queue.size()) &&
            std::int64_t(m_invalidCount) * 2 > std::int64_t(m_tilesPerFrame) * 3)
            BuildQueue(0, 0);
        return std::int32_t(m_invalidCount);
    }
    // Uploads the remaining invalid tiles without a limit. It is reached while no budget has been
    // measured, when the invalid tiles fit the budget, or when the queue is used up.
    for (std::int32_t r = 0; r < m_nodes.Rows(); ++r)
        for (std::int32_t c = 0; c < m_nodes.Columns(); ++c) {
            sNodeInfo& node = m_nodes.At(c, r);
            const IRect tile = TileRect(m_window.col0 + c, m_window.row0 + r);
            if (tile.isEmpty() || (node.flags & kValid))
                continue;
            const std::int32_t rect[4] = {tile.left, tile.top, tile.right, tile.bottom};
            UploadTile(node, rect, minKind, magKind, uniformTest);
        }
    // The first pass that exceeds one frame sets the budget: 60 tiles in 100,000 ticks give 19.
    // Faster passes leave it unlimited. A negative time, from a clock that wrapped, ends at
    // kMinBudget, and the condition also rules out a division by zero.
    if (m_tilesPerFrame == kNoBudget) {
        const std::int64_t t = std::int64_t(m_clock() - t0);
        if (t > kFrameTicks || t < 0) {
            std::int64_t b = std::min<std::int64_t>(kMaxBudget, std::int64_t(m_invalidCount) * kFrameTicks / t);
            if (b < 6)
                b = kMinBudget;
            m_tilesPerFrame = std::int32_t(b);
        }
    }
    // The count starts from all nodes of the window, including those outside the level that have
    // nothing to upload. Setting it to zero drops these too, so the owner stops repainting.
    m_invalidCount = 0;
    return 0;
}

void cTextureGrid::NewLayout(const sTileWindow& window, std::int32_t level) {
    m_window = window;
    m_level = level;
    m_nodes.Resize(window.Columns(), window.Rows());
}

void cTextureGrid::SetView(const sTileWindow& window, const LevelGrid& levelGrid, std::int32_t level,
                           const double scale[2], const DAffineTransform& transform, unsigned minKind,
                           unsigned magKind) {
    const IRect levelRect = levelGrid.bounds();
    // The level rectangle's image, truncated, tells a change of the mapping.
    std::int32_t projected[4];
    {
        double xs[4], ys[4];
        mapPoint(transform, levelRect.left, levelRect.top, xs[0], ys[0]);
        mapPoint(transform, levelRect.right, levelRect.top, xs[1], ys[1]);
        mapPoint(transform, levelRect.right, levelRect.bottom, xs[2], ys[2]);
        mapPoint(transform, levelRect.left, levelRect.bottom, xs[3], ys[3]);
        projected[0] = truncated(*std::min_element(xs, xs + 4));
        projected[1] = truncated(*std::min_element(ys, ys + 4));
        projected[2] = truncated(*std::max_element(xs, xs + 4));
        projected[3] = truncated(*std::max_element(ys, ys + 4));
    }
    // Compared before m_scale is overwritten below.
    const bool sameScale = scale[0] == m_scale[0] && scale[1] == m_scale[1];
    // With the same window, level and filters the nodes and their textures stay where they are,
    // and so does the queue, whose entries point into m_nodes. At most the corners are computed
    // again.
    if (window == m_window && level == m_level && minKind == m_minKind && magKind == m_magKind &&
        !m_nodes.IsEmpty()) {
        // Nothing has moved, so the kDrawn flags survive as well; ProjectTiles would clear them.
        if (levelRect == m_levelGrid.bounds() && sameScale &&
            std::memcmp(projected, m_projected, sizeof(projected)) == 0)
            return;
        m_levelGrid = levelGrid;
        m_scale[0] = scale[0];
        m_scale[1] = scale[1];
        std::memcpy(m_projected, projected, sizeof(projected));
        ProjectTiles(transform);
        return;
    }
    m_levelGrid = levelGrid;
    std::memcpy(m_projected, projected, sizeof(projected));
    m_scale[0] = scale[0];
    m_scale[1] = scale[1];
    // The first layout: there are no textures to carry over, and every node starts invalid.
    if (m_nodes.IsEmpty()) {
        m_minKind = minKind;
        m_magKind = magKind;
        NewLayout(window, level);
        for (sNodeInfo& node : m_nodes) {
            node.texture = std::make_unique<cTexture>();
            node.flags = 0;
        }
        ProjectTiles(transform);
        m_invalidCount = std::uint32_t(m_nodes.Count());
        BuildQueue(0, 0);
        return;
    }
    // A filter change alone needs no upload, because the kinds are set on the existing textures
    // and the kValid flags stay. If window or level changed too, the code goes on to move the
    // textures with their new filters.
    if (minKind != m_minKind || magKind != m_magKind) {
        m_minKind = minKind;
        m_magKind = magKind;
        for (sNodeInfo& node : m_nodes)
            if (node.texture) {
                node.texture->SetMinFilterKind(minKind);
                node.texture->SetMagFilterKind(magKind);
            }
        if (window == m_window && level == m_level) {
            ProjectTiles(transform);
            return;
        }
    }
    const sTileWindow old = m_window;
    const std::int32_t oldCount = m_nodes.Count();
    NodeMatrix fresh(window.Columns(), window.Rows());
    const std::int32_t newCount = fresh.Count();
    const sTileWindow overlap{std::max(old.col0, window.col0), std::max(old.row0, window.row0),
                              std::min(old.col1, window.col1), std::min(old.row1, window.row1)};
    if (level == m_level && overlap.Columns() > 0 && overlap.Rows() > 0) {
        // A scroll: the tiles that stay move with their textures; textures
        // of tiles that left are kept for the new ones, up to the allowance.
        m_invalidCount = std::uint32_t(newCount);
        // Limits how many created textures are carried over, and each one that stays in view uses
        // up a place. When a 10 x 8 window moves by one column, 80 minus the 72 that stay leaves
        // 8, just enough for the column that left to serve the one that enters.
        std::int32_t spare = std::min({newCount, oldCount, kSpareTextures});
        for (std::int32_t r = overlap.row0; r < overlap.row1; ++r)
            for (std::int32_t c = overlap.col0; c < overlap.col1; ++c) {
                sNodeInfo& from = m_nodes.At(c - old.col0, r - old.row0);
                sNodeInfo& to = fresh.At(c - window.col0, r - window.row0);
                // kDrawn is left behind because the tile gets new corners. Moving the texture
                // empties the old node, which is how the loop over m_nodes below recognises the
                // tiles that left.
                to.flags = from.flags & kValid;
                to.texture = std::move(from.texture);
                if (to.texture && to.texture->IsCreated()) {
                    --spare;
                    // Only tiles that arrive with valid content reduce the count; in the example
                    // above it falls from 80 to 8.
                    if ((to.flags & kValid) && m_invalidCount > 0)
                        --m_invalidCount;
                }
            }
        std::vector<std::unique_ptr<cTexture>> spares;
        for (sNodeInfo& node : m_nodes) {
            if (!node.texture || !node.texture->IsCreated())
                continue;
            if (spare > 0) {
                spares.push_back(std::move(node.texture));
                --spare;
            } else {
                node.texture->Release();
            }
        }
        std::size_t next = 0;
        for (sNodeInfo& node : fresh) {
            if (node.texture && node.texture->IsCreated())
                continue;
            if (next < spares.size()) {
                node.texture = std::move(spares[next++]);
                // A spare texture still holds the picture of the tile that left, so its new node
                // must count as invalid.
                node.flags = 0;
            } else if (!node.texture) {
                node.texture = std::make_unique<cTexture>();
            }
        }
        // The queue still points into the old nodes at this moment. BuildQueue below must run
        // before the next upload, and after m_window is set, since both it and ProjectTiles turn
        // node indices into tiles with it.
        m_nodes.Swap(fresh);
        m_window = window;
        ProjectTiles(transform);
        // The old origin minus the new one tells where new tiles come in. Going from column 3 to 5
        // gives -2, which puts the focus on the last column.
        BuildQueue(old.col0 - window.col0, old.row0 - window.row0);
        return;
    }
    // Another level, or nothing in common: textures are reused in storage
    // order, their content stale.
    const std::int32_t reused = std::min(newCount, oldCount);
    for (std::int32_t i = 0; i < newCount; ++i) {
        sNodeInfo& node = fresh.begin()[i];
        if (i < reused && m_nodes.begin()[i].texture)
            node.texture = std::move(m_nodes.begin()[i].texture);
        else
            node.texture = std::make_unique<cTexture>();
        node.flags = 0;
    }
    // What is still here was not taken over because the new window has fewer tiles, so its GL
    // storage is given up.
    for (sNodeInfo& node : m_nodes)
        if (node.texture)
            node.texture->Release();
    m_nodes.Swap(fresh);
    m_window = window;
    m_level = level;
    m_invalidCount = std::uint32_t(newCount);
    ProjectTiles(transform);
    BuildQueue(0, 0);
}

void cTextureGrid::ProjectTiles(const DAffineTransform& transform) {
    for (std::int32_t r = 0; r < m_nodes.Rows(); ++r)
        for (std::int32_t c = 0; c < m_nodes.Columns(); ++c) {
            sNodeInfo& node = m_nodes.At(c, r);
            // New geometry means the tile has to be drawn again; CollectUndrawn reports it until
            // the owner sets the flag.
            node.flags &= ~std::uint32_t(kDrawn);
            const IRect tile = TileRect(m_window.col0 + c, m_window.row0 + r);
            if (tile.isEmpty()) {
                // Zero bounds make HasBounds false, which keeps the node out of CollectUndrawn.
                // The corners keep their earlier values and mean nothing for such a node.
                std::fill(std::begin(node.bounds), std::end(node.bounds), 0);
                node.size[0] = node.size[1] = 0;
                continue;
            }
            node.size[0] = tile.width();
            node.size[1] = tile.height();
            const double xs[4] = {double(tile.left), double(tile.right), double(tile.right), double(tile.left)};
            const double ys[4] = {double(tile.top), double(tile.top), double(tile.bottom), double(tile.bottom)};
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (int k = 0; k < 4; ++k) {
                double x, y;
                mapPoint(transform, xs[k], ys[k], x, y);
                // Neighbours map their common edge from the same level coordinates (column 0 ends
                // at 128, column 1 begins there), so both round to the same pixel and no gap or
                // overlap appears between them.
                x = std::round(x);
                y = std::round(y);
                node.corners[k][0] = float(x);
                node.corners[k][1] = float(y);
                minX = k == 0 ? x : std::min(minX, x);
                minY = k == 0 ? y : std::min(minY, y);
                maxX = k == 0 ? x : std::max(maxX, x);
                maxY = k == 0 ? y : std::max(maxY, y);
            }
            node.bounds[0] = truncated(std::floor(minX));
            node.bounds[1] = truncated(std::floor(minY));
            node.bounds[2] = truncated(std::ceil(maxX));
            node.bounds[3] = truncated(std::ceil(maxY));
            // A strongly reduced tile can have both edges rounded to one pixel, say 40. Its box
            // becomes 40 to 41, so that HasBounds still holds and the tile is not lost to
            // repainting.
            if (node.bounds[2] == node.bounds[0])
                node.bounds[2] = node.bounds[0] + 1;
            if (node.bounds[3] == node.bounds[1])
                node.bounds[3] = node.bounds[1] + 1;
        }
}

void cTextureGrid::BuildQueue(std::int32_t focusX, std::int32_t focusY) {
    m_queue.clear();
    // Leaves the queue empty when there is no limit or all invalid tiles fit into one frame;
    // UpdateTiles then uploads them without sorting.
    if (m_tilesPerFrame < 0 || std::int64_t(m_invalidCount) <= std::int64_t(m_tilesPerFrame))
        return;
    // The sign alone decides, not the distance. For the half-open range 2 to 10, a positive value
    // gives 2, a negative one 9, and zero the middle, 6.
    auto focusOf = [](std::int32_t value, std::int32_t first, std::int32_t end) {
        if (value > 0)
            return first;
        if (value < 0)
            return end - 1;
        return (first + end) / 2;
    };
    const std::int32_t fc = focusOf(focusX, m_window.col0, m_window.col1);
    const std::int32_t fr = focusOf(focusY, m_window.row0, m_window.row1);
    for (std::int32_t r = 0; r < m_nodes.Rows(); ++r)
        for (std::int32_t c = 0; c < m_nodes.Columns(); ++c) {
            sNodeInfo& node = m_nodes.At(c, r);
            if (node.flags & kValid)
                continue;
            const IRect tile = TileRect(m_window.col0 + c, m_window.row0 + r);
            if (tile.isEmpty())
                continue;
            const std::int64_t dc = m_window.col0 + c - fc, dr = m_window.row0 + r - fr;
            sQueueEntry entry;
            // Leaving out the root keeps the order and stays in whole numbers: 3 columns and 4
            // rows away gives 25.
            entry.distance = std::uint32_t(dc * dc + dr * dr);
            entry.rect[0] = tile.left;
            entry.rect[1] = tile.top;
            entry.rect[2] = tile.right;
            entry.rect[3] = tile.bottom;
            // The address of a node in m_nodes, valid until the matrix is resized or swapped.
            entry.node = &node;
            m_queue.push_back(entry);
        }
    // Tiles at equal distance go row by row from the top and then from the left, so the upload
    // order does not depend on the matrix layout.
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const sQueueEntry& a, const sQueueEntry& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.rect[1] != b.rect[1])
            return a.rect[1] < b.rect[1];
        return a.rect[0] < b.rect[0];
    });
}

void cTextureGrid::UploadTile(sNodeInfo& node, const std::int32_t rect[4], unsigned minKind, unsigned magKind,
                              bool uniformTest) {
    unsigned format = m_entry->TextureFormat();
    // A texture needs some format even if the entry has none.
    if (format == kNoFormat)
        format = kTexLuminance8;
    if (!node.texture)
        node.texture = std::make_unique<cTexture>();
    cTexture& texture = *node.texture;
    sTextureLock lock;
    TexelRect whole;
    bool locked;
    // Existing storage is refilled if its format still fits and it holds texels of its own. After
    // a format change, a release or a uniform result, Init starts the texture again at full tile
    // size.
    if (texture.IsCreated() && texture.Format() == format && texture.Uniform() == kOwnContent) {
        whole = TexelRect{0, 0, texture.Width(), texture.Height()};
        locked = texture.LockRect(lock, whole, uniformTest);
    } else {
        texture.Init(kTileSide, kTileSide, format, kWrapClampToEdge, false, minKind, magKind);
        locked = texture.Lock(lock, uniformTest);
    }
    if (!locked)
        return;
    const IRect tile(rect[0], rect[1], rect[2], rect[3]);
    const bool converted = m_entry->ConvertTile(m_level, tile, lock.buffer, lock.pitch);
    if (converted && uniformTest) {
        // The texels outside the tile's part repeat the first one, so that an
        // edge tile can still be found uniform.
        const std::uint32_t bytes = TextureFormatBytes(texture.Format());
        const std::uint32_t w = std::uint32_t(tile.width()), h = std::uint32_t(tile.height());
        const std::uint32_t columns = lock.pitch / std::max(bytes, 1u);
        for (std::uint32_t y = 0; y < lock.rows; ++y) {
            unsigned char* row = lock.buffer + std::size_t(y) * lock.pitch;
            // Rows within the tile are filled from its right edge, rows below it from the start.
            // In a level 300 texels wide, column 2 covers 256 to 300, so filling begins at texel
            // 44.
            for (std::uint32_t x = (y < h ? w : 0); x < columns; ++x)
                std::memcpy(row + std::size_t(x) * bytes, lock.buffer, bytes);
        }
    }
    // Tells Unlock that the buffer holds nothing to show. The node is still marked valid below, so
    // a tile that cannot be converted is not tried again every frame.
    if (!converted)
        lock.uniform = kNoContent;
    texture.Unlock(lock);
    // The assignment also clears kDrawn, so that the fresh content is reported as undrawn.
    node.flags = kValid;
    ++m_uploads;
}

void cTextureGrid::InvalidateAll(std::uint32_t generation) {
    // Reopens SetSource, which compares the generation kept here with that of the entry and runs
    // Setup if they differ.
    m_needsAttach = true;
    m_pendingGeneration = generation;
    m_queue.clear();
    for (sNodeInfo& node : m_nodes)
        node.flags = 0;
    m_invalidCount = std::uint32_t(m_nodes.Count());
}

void cTextureGrid::InvalidateRects(std::uint32_t generation) {
    if (!HasSource()) {
        m_needsAttach = true;
        m_pendingGeneration = generation;
        return;
    }
    // An attached entry learns the generation at once. If a new check is due anyway, SetSource
    // deals with it.
    if (!m_needsAttach)
        m_entry->SetGeneration(generation);
    else
        m_pendingGeneration = generation;
    if (m_level < 0 || m_nodes.IsEmpty())
        return;
    // The changed rectangles are in texels of level 0, and each level halves the one before.
    const std::int32_t s = std::int32_t(1) << m_level;
    const Detail::RectRegion changed = m_entry->Pyramid()->changedRegion();
    for (const IRect& r : changed) {
        const std::int32_t x0 = r.left / s, y0 = r.top / s;
        // The far edges round up so that a partly covered texel counts. At level 2, 130 to 515
        // becomes 32 to 129, which reaches one texel into the second tile. The 64-bit sum cannot
        // overflow near the largest coordinate.
        const std::int32_t x1 = std::int32_t((std::int64_t(r.right) + s - 1) / s);
        const std::int32_t y1 = std::int32_t((std::int64_t(r.bottom) + s - 1) / s);
        // A rectangle that shrinks to nothing at the level still touches
        // the tile of its corner.
        const DataStorage::Kit::TileSpan span = LevelGrid::tileSpanTouching(IRect(x0, y0, x1, y1));
        for (std::int32_t row = std::max(span.ty0, m_window.row0); row < std::min(span.ty1, m_window.row1); ++row)
            for (std::int32_t col = std::max(span.tx0, m_window.col0); col < std::min(span.tx1, m_window.col1);
                 ++col) {
                sNodeInfo& node = m_nodes.At(col - m_window.col0, row - m_window.row0);
                // A tile under several rectangles is counted once, and one that was already
                // invalid is not counted again.
                if (node.flags & kValid) {
                    node.flags = 0;
                    ++m_invalidCount;
                }
            }
    }
}

void cTextureGrid::ReleaseTextures() {
    for (sNodeInfo& node : m_nodes) {
        node.flags = 0;
        if (node.texture)
            node.texture->Release();
    }
    // UpdateTiles returns early at a count of zero, so the full count is what makes the next
    // update fill the textures again.
    m_invalidCount = std::uint32_t(m_nodes.Count());
    m_queue.clear();
}

bool cTextureGrid::HoldsTextures() const {
    for (const sNodeInfo& node : m_nodes)
        if (node.texture && node.texture->IsCreated())
            return true;
    return false;
}

void cTextureGrid::CollectUndrawn(Detail::RectRegion& region, const IRect& clip) const {
    for (const sNodeInfo& node : m_nodes) {
        if (!node.HasBounds() || (node.flags & kDrawn))
            continue;
        const IRect r = IRect(node.bounds[0], node.bounds[1], node.bounds[2], node.bounds[3]).intersected(clip);
        if (!r.isEmpty())
            region.add(r);
    }
}

} // namespace GPU
} // namespace Zelvo
