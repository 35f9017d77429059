#pragma once
// Pyramid levels as GPU content.
//
// cTextureGrid shows one level of a DataPyramid as a grid of 128 x 128 texel
// tiles, each tile a cTexture. Every frame its owner names the tile window in
// view, the level and how level texels map to the viewport; the grid keeps
// the nodes of that window, moves the textures of tiles that stay in view,
// projects each tile's corners to viewport pixels and uploads the invalid
// tiles, nearest to a focus tile first, within a budget of tiles per frame
// measured against a frame time of 33,333 clock ticks (processor time, so
// llvmpipe's threads count too). The owner then draws the Valid nodes.
//
// cTextureGrid::sCacheEntry turns the pixels of one (pyramid, shown colour
// channels) pair into 8-bit texels: it picks the texture format and texel
// layout from the channel set and whether a transform to the monitor profile
// is needed, and converts any rectangle of any level on demand: directly
// (mode 0), through a per-level cache of transformed pixels (mode 1) or
// through a transformed palette (mode 2). Ink channels are shown inverted, so
// that more ink is darker. Entries are shared by every grid showing the same
// pair, through a process-wide registry.
//
// Everything runs on the interface thread; uploads need the owner's GL
// context current (OGL::TopContext).

#include "view/viewport/MatrixDynamic.h"

#include "app/AffineTransform.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "pixel/DataPalette.h"
#include "pixel/DataPyramid.h"
#include "pixel/LevelCache.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "base/RefCounted.h"
#include "base/TileGrid.h"
#include "view/opengl/Texture.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace Zelvo {
namespace GPU {

// The converter of a display transform, chosen by its input colour-format
// word: the colour channels of Lab, Gray, RGB or CMYK in 8, 16 or float
// samples into stored B, G, R (394265), or with one extra channel into B, G,
// R, A (396441); B, G, R, A input into itself. Null for any other word.
CMM::cProcessing::ptr_t createDisplayProcessing(const CMM::cXForm::ptr_t& transform);

class cTextureGrid {
public:
    // The tiles of a level.
    using LevelGrid = DataStorage::Kit::SquareTileGrid<128>;
    static constexpr std::int32_t kTileSide = LevelGrid::kSide;
    // One frame at the platform's clock rate (one million ticks a second).
    static constexpr std::int64_t kFrameTicks = 33333;
    static constexpr std::int32_t kMinBudget = 5;
    static constexpr std::int32_t kMaxBudget = 500;
    // The most textures a scroll keeps for reuse.
    static constexpr std::int32_t kSpareTextures = 256;
    // A budget not measured yet: no limit.
    static constexpr std::int32_t kNoBudget = -1;

    enum NodeFlag : std::uint32_t {
        kValid = 1u << 0,  // the texture holds the tile's current content
        kDrawn = 1u << 1,  // the owner drew it since its geometry was computed
    };

    // Conversion modes of a cache entry.
    enum ConvertMode : std::uint32_t { kModeDirect = 0, kModeCached = 1, kModePalette = 2 };

    struct sCacheEntry;
    using EntryPtr = CountedPtr<sCacheEntry>;

    // One tile of the window.
    struct sNodeInfo {
        std::uint32_t flags = 0;
        std::unique_ptr<cTexture> texture;
        // The tile's part of the level in viewport pixels: (x0, y0), (x1, y0),
        // (x1, y1), (x0, y1), each coordinate a whole number.
        float corners[4][2] = {};
        // Bounding box of the corners; all zero for a tile outside the level.
        std::int32_t bounds[4] = {};
        // Texels of the tile inside the level.
        std::int32_t size[2] = {};

        bool HasBounds() const { return bounds[2] > bounds[0] && bounds[3] > bounds[1]; }
    };
    using NodeMatrix = MatrixDynamic<sNodeInfo>;

    struct sQueueEntry {
        std::uint32_t distance = 0;  // squared, in tiles, from the focus tile
        std::int32_t rect[4] = {};   // level texels, clipped to the level
        sNodeInfo* node = nullptr;
    };

    // A half-open window of tiles.
    struct sTileWindow {
        std::int32_t col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        bool operator==(const sTileWindow& o) const {
            return col0 == o.col0 && row0 == o.row0 && col1 == o.col1 && row1 == o.row1;
        }
        bool operator!=(const sTileWindow& o) const { return !(*this == o); }
        std::int32_t Columns() const { return col1 > col0 ? col1 - col0 : 0; }
        std::int32_t Rows() const { return row1 > row0 ? row1 - row0 : 0; }
    };
    // The window of the tiles a rectangle of level texels touches (empty for
    // an empty rectangle).
    static sTileWindow WindowOf(const Detail::RectT<int>& levelRect);

    // The clock of the upload budget; std::clock by default.
    using Clock = std::function<std::clock_t()>;

    cTextureGrid();
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    // Attaches (or re-checks) the shared entry of the pyramid and the asked
    // channels for the monitor profile; true when the pyramid can be shown.
    bool SetSource(DataStorage::DataPyramid* pyramid, std::uint32_t channelMask, const CMM::cProfile::ptr_t& monitor);
    bool HasSource() const;
    unsigned GetTextureFormat() const;
    bool IsProfileIndependent() const;

    // Lays out the window at the level, projects it and uploads within the
    // budget; the number of tiles still invalid (the owner repaints while it
    // is not 0). Only after SetSource succeeded.
    std::int32_t UpdateTiles(const sTileWindow& window, std::int32_t level, const double scale[2],
                             const DAffineTransform& transform, unsigned minKind, unsigned magKind, bool uniformTest);

    // Every tile must be reloaded (the entry is checked again at the next
    // SetSource, with the generation).
    void InvalidateAll(std::uint32_t generation);
    // The tiles under the pyramid's updated rectangles must be reloaded.
    void InvalidateRects(std::uint32_t generation);
    // Drops every GL name; the layout stays and the next update re-uploads.
    void ReleaseTextures();
    bool HoldsTextures() const;
    // Adds the bounds of the nodes not drawn since their geometry changed,
    // clipped, to the region.
    void CollectUndrawn(Detail::RectRegion& region, const Detail::RectT<int>& clip) const;

    // The owner's paint reads the nodes directly.
    NodeMatrix& Nodes() { return m_nodes; }
    const NodeMatrix& Nodes() const { return m_nodes; }
    const sTileWindow& Window() const { return m_window; }
    std::int32_t Level() const { return m_level; }
    std::int32_t TilesPerFrame() const { return m_tilesPerFrame; }
    std::uint32_t InvalidCount() const { return m_invalidCount; }
    const std::vector<sQueueEntry>& Queue() const { return m_queue; }
    sCacheEntry* Entry() const { return m_entry.get(); }
    // Tiles uploaded over the grid's life.
    std::uint64_t Uploads() const { return m_uploads; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The entries in use (test support).
    static int RegistrySize();

private:
    void Detach();
    void SetView(const sTileWindow& window, const LevelGrid& levelGrid, std::int32_t level,
                 const double scale[2], const DAffineTransform& transform, unsigned minKind, unsigned magKind);
    void ProjectTiles(const DAffineTransform& transform);
    void BuildQueue(std::int32_t focusX, std::int32_t focusY);
    void UploadTile(sNodeInfo& node, const std::int32_t rect[4], unsigned minKind, unsigned magKind,
                    bool uniformTest);
    // The node's tile in level texels, clipped to the level rectangle.
    Detail::RectT<int> TileRect(std::int32_t c, std::int32_t r) const;
    void NewLayout(const sTileWindow& window, std::int32_t level);

    LevelGrid m_levelGrid;
    sTileWindow m_window;
    std::int32_t m_level = -1;
    double m_scale[2] = {0, 0};
    std::int32_t m_projected[4] = {0, 0, 0, 0};
    unsigned m_minKind = 3;
    unsigned m_magKind = 0;
    NodeMatrix m_nodes;
    std::uint32_t m_invalidCount = 0;
    std::vector<sQueueEntry> m_queue;
    std::int32_t m_tilesPerFrame = kNoBudget;
    bool m_needsAttach = true;
    std::uint32_t m_pendingGeneration = 0xFFFFFFFFu;
    EntryPtr m_entry;
    std::uint64_t m_uploads = 0;
    Clock m_clock;
};

// The conversion of one (pyramid, shown colour channels) pair into texels.
struct cTextureGrid::sCacheEntry : public SharedObject {
    sCacheEntry(DataStorage::DataPyramid* pyramid, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    ~sCacheEntry() override;

    // Recomputes everything from the pyramid's current channels.
    void Setup(std::uint32_t generation, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    // A new content generation: in mode 1 the pyramid's updated rectangles
    // become stale in the level cache.
    void SetGeneration(std::uint32_t generation);
    // Fills rows of texels, pitch bytes apart, with the rectangle (level
    // texels) of the level, in the texture layout; false when the channel set
    // cannot be shown or the level does not exist.
    bool ConvertTile(int level, const Detail::RectT<int>& rect, unsigned char* buffer, std::uint32_t pitch);

    DataStorage::DataPyramid* Pyramid() const { return m_pyramid; }
    std::uint32_t Mask() const { return m_mask; }
    unsigned TextureFormat() const { return m_textureFormat; }
    const DataStorage::PixelFormat& TextureLayout() const { return m_textureLayout; }
    const DataStorage::PixelFormat& SourceLayout() const { return m_sourceLayout; }
    const DataStorage::PixelFormat& ConvertedLayout() const { return m_convertedLayout; }
    std::uint32_t InputWord() const { return m_inputWord; }
    std::uint32_t OutputWord() const { return m_outputWord; }
    const CMM::cXForm::ptr_t& Transform() const { return m_transform; }
    const CMM::cProcessing::ptr_t& Processing() const { return m_processing; }
    // Puts another converter in place of the one built (tests wrap it to
    // count the pixels it converts).
    void ReplaceProcessing(const CMM::cProcessing::ptr_t& processing) { m_processing = processing; }
    std::uint32_t Mode() const { return m_mode; }
    std::uint32_t Generation() const { return m_generation; }
    bool HiddenChannels() const { return m_hiddenChannels; }
    const DataStorage::LevelCache& Cache() const { return m_cache; }

private:
    bool ConvertCached(int level, const Detail::RectT<int>& rect, unsigned char* buffer, std::uint32_t pitch);
    void ConvertPiece(const DataStorage::DataPyramid::Level& source, DataStorage::PixelPlane& cache,
                      const Detail::RectT<int>& piece, unsigned tile, unsigned char* pixels, unsigned char* converted);
    bool ConvertPalette(int level, const Detail::RectT<int>& rect, unsigned char* buffer, std::uint32_t pitch);
    bool CopyHidden(const DataStorage::DataPyramid::Level& source, const Detail::RectT<int>& rect,
                    unsigned char* buffer, std::uint32_t pitch);
    bool CopyInk(const DataStorage::DataPyramid::Level& source, const Detail::RectT<int>& rect,
                 unsigned char* buffer, std::uint32_t pitch);
    // The source scratch of 4096 pixels, with what hidden channels read.
    void PrepareSourceScratch(unsigned char* pixels);
    void Unsupported();

    DataStorage::DataPyramid* m_pyramid;
    std::uint32_t m_mask = 0;
    unsigned m_textureFormat = kNoFormat;
    DataStorage::PixelFormat m_textureLayout;
    std::uint32_t m_inputWord = 0;
    std::uint32_t m_outputWord = 0;
    CMM::cXForm::ptr_t m_transform;
    CMM::cProcessing::ptr_t m_processing;
    DataStorage::PixelFormat m_sourceLayout;
    // The source layout with the hidden channels still named (the Lab
    // neutral grey of hidden channels is written for it).
    DataStorage::PixelFormat m_fullLayout;
    CMM::cProfile::ptr_t m_sourceProfile;
    DataStorage::PixelFormat m_convertedLayout;
    std::uint32_t m_mode = kModeDirect;
    std::uint32_t m_generation = 0;
    DataStorage::LevelCache m_cache;
    DataStorage::DataPalette::ptr_t m_palette;
    bool m_paletteDirty = false;
    bool m_hiddenChannels = false;
    // The colour model of the pyramid's colour channels (DataStorage's
    // CMMColorModel numbers).
    int m_model = 0;
};

} // namespace GPU
} // namespace Zelvo
