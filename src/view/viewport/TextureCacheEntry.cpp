// The display conversion of one (pyramid, shown colour channels) pair: the
// choice of texture format, texel layout and transform, and the conversion of
// level rectangles into texels in the three modes.

#include "view/viewport/TextureGrid.h"

#include "cmm/CMMInterface.h"
#include "cmm/ColorExchange.h"
#include "cmm/Managers.h"
#include "cmm/StaticConverters.h"
#include "pixel/PyramidTransfer.h"
#include "pixel/ScratchBuffer.h"
#include "pixel/InterleavedTransfer.h"
#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"
#include "view/opengl/GLLogging.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace GPU {

using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::DataPyramid;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using IRect = Detail::RectT<int>;

namespace {

constexpr std::uint32_t kInkChannels = 0x1E0u;  // ids 5 to 8
// Pixels of one whole tile. The scratch buffers are sized by it, so the run over any piece of a
// tile fits.
constexpr int kTilePixels = DataStorage::Kit::kTileElements;

// ---------------------------------------------------------------------------
// Display converters, by the transform's input word.

using DataStorage::kDisplayBgr8;
using DataStorage::kDisplayBgra8;

// Pairs a transform's input word with the function that builds the converter specialised for it.
struct DisplayMember {
    std::uint32_t in;
    DataStorage::Detail::SpecialisedMaker make;
};

// Out only selects the template instance and is not stored, so the lookup goes by the input word
// alone.
#define ZELVO_VIEW_DISPLAY_MEMBER(In, Out) DisplayMember{In, &DataStorage::Detail::makeSpecialised<In, Out>},
constexpr DisplayMember kDisplayMembers[] = {ZELVO_CMM_DISPLAY(ZELVO_VIEW_DISPLAY_MEMBER)};
#undef ZELVO_VIEW_DISPLAY_MEMBER

// ---------------------------------------------------------------------------
// The ink copy: one byte per texel from any sample type, inverted.

template <class T>
std::uint8_t inkByte(T v) {
    using Traits = DataStorage::Kit::ChannelTraits<T>;
    // The inversion comes before the narrowing to 8 bits, so it works at the sample type's full
    // precision.
    if constexpr (Traits::kIsFloat)
        return static_cast<std::uint8_t>(DataStorage::Kit::RoundHalfUp::toScale<255>(Traits::invert(v)));
    else if constexpr (sizeof(T) == 2)
        return DataStorage::Kit::narrowU16(Traits::invert(v));
    else
        return Traits::invert(v);
}

// Writes the inverted samples of the channel's part of rect into byte
// `offset` of each texel (texelBytes apart, rows pitch apart; the buffer
// starts at rect's corner).
template <class T>
void inkRows(const DataChannel& channel, const IRect& rect, unsigned char* buffer, std::uint32_t pitch,
             std::uint32_t texelBytes, std::uint32_t offset) {
    // The rectangle is split at tile borders, since samples are only reachable one tile at a time.
    channel.grid().forEachPiece(rect, [&](const DataStorage::Kit::TilePiece& piece) {
        DataChannel::TileReadOnly tile(&channel, piece.number);
        const T* samples = tile.pixels<T>();
        const bool uniform = channel.isTileUniform(piece.number);
        std::uint8_t flat = 0;
        // A uniform tile has its value converted once and repeated, without reading its samples.
        if (uniform) {
            T value{};
            tile.uniformValue(&value);
            flat = inkByte<T>(value);
        }
        for (int y = piece.rect.top; y < piece.rect.bottom; ++y) {
            // Skips to the piece's place within the buffer: for rect.left 100, a piece starting at
            // 128 and 2-byte texels, the row begins 56 bytes in, plus the channel's offset.
            unsigned char* out = buffer + std::size_t(y - rect.top) * pitch +
                                 std::size_t(piece.rect.left - rect.left) * texelBytes + offset;
            // A tile that is neither uniform nor has samples writes flat, which is still 0.
            const T* in = samples ? samples + DataStorage::Kit::elementIndex(piece.rect.left, y) : nullptr;
            for (int x = 0; x < piece.rect.width(); ++x, out += texelBytes)
                *out = uniform || !in ? flat : inkByte<T>(in[x]);
        }
    });
}

// Clears only the rectangle's own bytes in each row; what follows up to the pitch may belong to
// neighbouring texels and is left alone.
void zeroRows(unsigned char* buffer, std::uint32_t pitch, const IRect& rect, std::uint32_t texelBytes) {
    for (int y = 0; y < rect.height(); ++y)
        std::memset(buffer + std::size_t(y) * pitch, 0, std::size_t(rect.width()) * texelBytes);
}

// The order of the ids is the byte order of a texel.
PixelFormat u8Format(std::initializer_list<ChannelId> ids) {
    std::vector<ChannelId> list(ids);
    return PixelFormat(list.data(), list.size(), DataStorage::kTypeU8);
}

} // namespace

// Returns an empty pointer for a null transform and for an input word without a table entry; Setup
// then falls back to the direct mode.
CMM::cProcessing::ptr_t createDisplayProcessing(const CMM::cXForm::ptr_t& transform) {
    if (!transform)
        return {};
    const std::uint32_t word = transform->inputFormat;
    for (const DisplayMember& member : kDisplayMembers)
        if (member.in == word)
            return CMM::cProcessing::ptr_t(member.make(transform));
    return {};
}

// ---------------------------------------------------------------------------

cTextureGrid::sCacheEntry::sCacheEntry(DataPyramid* pyramid, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor)
    : m_pyramid(pyramid) {
    Setup(0, mask, monitor);
}

cTextureGrid::sCacheEntry::~sCacheEntry() = default;

// kNoFormat makes ConvertTile refuse every request. The transform is dropped with its converter,
// so a later Setup cannot take a transform for unchanged while no converter exists.
void cTextureGrid::sCacheEntry::Unsupported() {
    m_textureFormat = kNoFormat;
    m_mode = kModeDirect;
    m_cache.clear();
    m_inputWord = m_outputWord = 0;
    m_textureLayout.clear();
    m_convertedLayout.clear();
    m_transform.reset();
    m_processing.reset();
    qCCritical(lcDataView(), "Unsupported channel set format\n");
}

void cTextureGrid::sCacheEntry::Setup(std::uint32_t generation, std::uint32_t mask,
                                      const CMM::cProfile::ptr_t& monitor) {
    using namespace DataStorage;
    m_generation = generation;
    m_mask = mask;
    m_hiddenChannels = false;
    m_model = CMMModelNone;
    // Without a pyramid or levels the layout stays empty, matches no branch below and ends in
    // Unsupported, before the pyramid's profile is read.
    const bool hasLevels = m_pyramid && m_pyramid->levels() > 0;
    PixelFormat layout = hasLevels ? m_pyramid->level(0).pixelFormat(ChannelSet(kStandardChannelsMask)) : PixelFormat();
    // At most one of alpha, mask, selection and extra: the lowest.
    const ChannelSet aux = layout.channelMask() & ChannelSet(kAuxChannelsMask);
    // The loop walks aux, a set taken beforehand, so removing ids from layout does not disturb it.
    bool lowest = true;
    for (ChannelId id : aux) {
        if (!lowest)
            layout.remove(id);
        lowest = false;
    }
    const ChannelSet colours = layout.channelMask() & ChannelSet(kColorChannelsMask);
    // Beside colours only an alpha is shown; a mask or selection stays out of
    // the converter's input as well as out of the texels.
    if (!colours.isEmpty())
        for (ChannelId id : layout.channelMask() & ChannelSet(kAuxChannelsMask))
            if (id != kChannelAlpha)
                layout.remove(id);
    const bool alpha = layout.indexOf(kChannelAlpha) >= 0;
    // A mask that names none of the present colours shows them all. For red, green and blue (ids 2
    // to 4), mask 0x4 shows id 2 and hides 3 and 4, while mask 0 hides nothing.
    ChannelSet shown = ChannelSet(mask) & colours;
    if (shown.isEmpty())
        shown = colours;
    const ChannelSet hidden = colours & ~shown;
    PixelFormat source = layout;
    for (ChannelId id : hidden)
        source.remove(id);

    m_inputWord = m_outputWord = 0;
    m_textureLayout.clear();
    // The sets are compared whole: 0x1C is ids 2 to 4, 0x1E0 is ids 5 to 8 and 0xE00 is ids 9 to
    // 11. Two of the three RGB channels alone match nothing and are unsupported.
    const std::uint32_t set = colours.mask();
    if (set == (1u << kChannelGray)) {
        m_textureFormat = alpha ? kTexLuminanceAlpha8 : kTexLuminance8;
        m_textureLayout = alpha ? u8Format({kChannelGray, kChannelAlpha}) : u8Format({kChannelGray});
        m_model = CMMModelGray;
    } else if (set == 0x1Cu || set == 0x1E0u || set == 0xE00u) {
        m_model = set == 0x1Cu ? CMMModelRGB : (set == 0x1E0u ? CMMModelCMYK : CMMModelLab);
        // Built from the full layout, hidden colours included, so the word does not depend on
        // which channels are shown.
        m_inputWord = toColorFormat(layout);
        if (m_inputWord == 0) {
            Unsupported();
            return;
        }
        // Both counts must be 1 for the single-channel view. Over RGB, mask 0x4 qualifies; mask
        // 0x24 names two colours of which one is present, so it stays a colour texture with the
        // others hidden; mask 0x20 names an absent one, so all three are shown.
        if (ChannelSet(mask & kColorChannelsMask).count() == 1 && shown.count() == 1) {
            const ChannelId one = *shown.begin();
            m_textureFormat = alpha ? kTexLuminanceAlpha8 : kTexLuminance8;
            m_textureLayout = alpha ? u8Format({one, kChannelAlpha}) : u8Format({one});
            // A zero input word keeps the transform below from being made, so the lone channel is
            // copied directly.
            m_inputWord = 0;
        } else {
            m_textureFormat = alpha ? kTexBGRA8 : kTexBGRX8;
            m_outputWord = alpha ? kDisplayBgra8 : kDisplayBgr8;
            // Four bytes a texel either way; without alpha the fourth is read
            // from the Alpha these sources lack, which is opaque.
            m_textureLayout = u8Format({kChannelBlue, kChannelGreen, kChannelRed, kChannelAlpha});
        }
    } else if (set == (1u << kChannelIndexed)) {
        m_model = CMMModelIndexed;
        m_textureFormat = kTexBGRA8;
        // The palette's colours, not the indices, go through the converter, so both words describe
        // BGRA entries.
        m_inputWord = m_outputWord = toColorFormat(bgraPixelFormat());
        m_textureLayout = source;
    } else if (layout.count() == 1 && ChannelSet(kAuxChannelsMask).contains(layout.channelId(0))) {
        m_textureFormat = kTexAlpha8;
        m_textureLayout = u8Format({layout.channelId(0)});
    } else {
        Unsupported();
        return;
    }

    // The transform to the monitor. CMYK and Lab have no direct texels: they
    // convert from their model's default profile when they have none of
    // their own (or the monitor's), and onto sRGB without a monitor profile.
    CMM::cProfile::ptr_t in = m_pyramid->profile();
    CMM::cProfile::ptr_t out = monitor;
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::Instance();
    if (m_inputWord != 0 && (m_model == CMMModelCMYK || m_model == CMMModelLab)) {
        if (!in || in == monitor)
            in = profiles->DefaultProfile(m_model);
        if (!out)
            out = profiles->DefaultProfile(CMMModelRGB);
    }
    m_sourceProfile = in;
    CMM::cXForm::ptr_t transform;
    // Identical source and target profiles need no conversion and lead to the direct mode.
    if (m_inputWord != 0 && in && out && in != out)
        transform = cManagerCMM_XForm::Instance()->GetXForm(in, m_inputWord, out, m_outputWord,
                                                            CMM::cProfile::ptr_t(), -1, -1);
    if (!transform) {
        m_transform.reset();
        m_processing.reset();
    } else if (transform != m_transform) {
        // An unchanged transform keeps its converter, so a new mask alone need not build another.
        m_transform = transform;
        m_processing = createDisplayProcessing(transform);
    }

    m_fullLayout = layout;
    // Reached both without a transform and when no display converter takes its input word.
    if (!m_processing) {
        m_mode = kModeDirect;
        // Set only for RGB in four-byte texels, where the remaining colours can be copied straight
        // into place; ConvertTile handles the other models separately.
        m_hiddenChannels = !hidden.isEmpty() && m_model == CMMModelRGB &&
                           (m_textureFormat == kTexBGRX8 || m_textureFormat == kTexBGRA8);
        m_sourceLayout = source;
        m_cache.clear();
        m_convertedLayout = m_textureLayout;
        return;
    }
    // Hidden colour channels keep their place in the converter's input.
    m_sourceLayout = layout.withoutChannels(hidden);
    // The cache holds just what the converter writes, three or four bytes a pixel; the texel's
    // fourth byte is added on reading out.
    m_convertedLayout = m_outputWord == kDisplayBgra8 ? u8Format({kChannelBlue, kChannelGreen, kChannelRed, kChannelAlpha})
                                                      : u8Format({kChannelBlue, kChannelGreen, kChannelRed});
    if (m_pyramid->palette()) {
        m_mode = kModePalette;
        // The transform may have changed, so the converted palette is made again at the next
        // ConvertPalette.
        m_paletteDirty = true;
        m_cache.clear();
        return;
    }
    m_mode = kModeCached;
    // A cache of the same size and channels keeps its planes and is only marked stale; otherwise
    // it is set up anew.
    const QSize size = m_pyramid->size();
    // The planes list their channels in id order, the layout in texel order:
    // the sets are compared (every channel is 8-bit).
    if (m_cache.levels() > 0 && m_cache.entry(0).plane().size() == size &&
        m_cache.entry(0).plane().channelMask(ChannelSet(kStandardChannelsMask)) == m_convertedLayout.channelMask())
        m_cache.invalidateAll(ChannelSet(kStandardChannelsMask));
    else
        m_cache.init(size, m_convertedLayout, monitor, -1);
}

// Only the region the pyramid reports as changed turns stale, so the other converted pixels
// survive an edit. Setup, in contrast, marks the whole cache.
void cTextureGrid::sCacheEntry::SetGeneration(std::uint32_t generation) {
    if (generation == m_generation)
        return;
    m_generation = generation;
    if (m_mode == kModeCached && m_pyramid)
        m_cache.invalidate(m_pyramid->changedRegion(), ChannelSet(DataStorage::kStandardChannelsMask));
}

// Fills the texels of the requested rectangle that lie inside the level and leaves the others in
// the buffer untouched; false means nothing was converted.
bool cTextureGrid::sCacheEntry::ConvertTile(int level, const IRect& rectIn, unsigned char* bufferIn,
                                            std::uint32_t pitch) {
    if (m_textureFormat == kNoFormat || !m_pyramid || level < 0 || level >= m_pyramid->levels() || !bufferIn)
        return false;
    const DataPyramid::Level& source = m_pyramid->level(level);
    const IRect rect = rectIn.intersected(source.rect());
    if (rect.isEmpty()) {
        qCWarning(lcDataView(), "ConvertTile: rectangle (%d, %d, %d, %d) outside level %d\n", rectIn.left,
                  rectIn.top, rectIn.right, rectIn.bottom, level);
        return false;
    }
    const std::uint32_t texelBytes = TextureFormatBytes(m_textureFormat);
    // The buffer belongs to the corner of rectIn, which clipping may have moved. From (-2, -1) to
    // (0, 0) with a pitch of 1024 and 4-byte texels, writing starts at 1024 + 8 = 1032.
    unsigned char* buffer =
        bufferIn + std::size_t(rect.top - rectIn.top) * pitch + std::size_t(rect.left - rectIn.left) * texelBytes;
    switch (m_mode) {
    case kModePalette: return ConvertPalette(level, rect, buffer, pitch);
    case kModeCached: return ConvertCached(level, rect, buffer, pitch);
    default: break;
    }
    // From here on the mode is direct, and the order counts: hidden colours and palettes are dealt
    // with before the plain copies.
    if (m_hiddenChannels)
        return CopyHidden(source, rect, buffer, pitch);
    if (m_pyramid->palette()) {
        DataStorage::expandPalette(source, rect, buffer, pitch, *m_pyramid->palette());
        return true;
    }
    // True only for a single shown ink, whose id is in the texel layout itself. A full CMYK view
    // has BGRA texels and goes on to the black fill.
    const std::uint32_t shownColours = m_textureLayout.channelMask().mask() & DataStorage::kColorChannelsMask;
    if (shownColours != 0 && (shownColours & ~kInkChannels) == 0)
        return CopyInk(source, rect, buffer, pitch);
    // Colours the level does not hold in the texel layout (a CMYK or Lab
    // source whose transform could not be made) show black.
    if (m_textureFormat >= kTexBGRX8 && m_model != DataStorage::CMMModelRGB)
        zeroRows(buffer, pitch, rect, texelBytes);
    DataStorage::tGetData(source, rect, buffer, pitch, m_textureLayout);
    return true;
}

bool cTextureGrid::sCacheEntry::CopyHidden(const DataPyramid::Level& source, const IRect& rect,
                                           unsigned char* buffer, std::uint32_t pitch) {
    // Hidden colours are 0; what the level holds is copied around them.
    zeroRows(buffer, pitch, rect, TextureFormatBytes(m_textureFormat));
    // The colours the texel has but the source layout lacks. With red and green shown this is
    // blue, whose byte stays 0; alpha is no colour and is still copied.
    const ChannelSet hidden = m_textureLayout.channelMask() & ~m_sourceLayout.channelMask() &
                              ChannelSet(DataStorage::kColorChannelsMask);
    DataStorage::tGetData(source, rect, buffer, pitch, m_textureLayout.withoutChannels(hidden));
    return true;
}

bool cTextureGrid::sCacheEntry::CopyInk(const DataPyramid::Level& source, const IRect& rect, unsigned char* buffer,
                                        std::uint32_t pitch) {
    const ChannelSet inks = m_textureLayout.channelMask() & ChannelSet(kInkChannels);
    // Alpha (opaque when the level lacks it) as it is, then each ink inverted.
    if (m_textureLayout.channelMask() != inks)
        DataStorage::tGetData(source, rect, buffer, pitch, m_textureLayout.withoutChannels(inks));
    const std::uint32_t texelBytes = m_textureLayout.pixelSize();
    for (ChannelId id : inks) {
        // An ink the level does not hold is skipped, and its byte is not written.
        const DataChannel::ptr_t channel = source.channelRef(rect, id);
        if (!channel)
            continue;
        const std::uint32_t offset = m_textureLayout.offset(m_textureLayout.indexOf(id));
        // Turns the channel's runtime type into the template argument of inkRows. For a type
        // outside the sample set nothing is written for this ink; it is logged and the next ink
        // follows.
        const bool known = DataStorage::Kit::withType<DataStorage::Kit::TypeSet::Samples>(
            channel->type(), [&](auto tag) {
                using T = typename decltype(tag)::Type;
                inkRows<T>(*channel, rect, buffer, pitch, texelBytes, offset);
            });
        if (!known)
            qCCritical(lcDataView(), "can't convert memory for src type: %d, dst type: %d\n", int(channel->type()),
                       int(DataStorage::kTypeU8));
    }
    return true;
}

bool cTextureGrid::sCacheEntry::ConvertPalette(int level, const IRect& rect, unsigned char* buffer,
                                               std::uint32_t pitch) {
    // Only the palette's colours are converted and kept. Indices are read from the pyramid on each
    // call, so pixel edits need no invalidation here.
    const DataStorage::DataPalette::ptr_t& own = m_pyramid->palette();
    if (!own)
        return false;
    if (m_paletteDirty || !m_palette) {
        m_paletteDirty = false;
        std::uint32_t colours[DataStorage::DataPalette::kTableSize];
        // Converted in a copy, because process works in place and the pyramid's own palette must
        // keep its colours.
        std::memcpy(colours, own->colors(), sizeof(colours));
        // Setup chooses this mode only with a converter in place, so m_processing is not null
        // here. Entries from count() on are carried over unconverted.
        if (own->count() > 0)
            m_processing->process(colours, colours, own->count());
        m_palette = new DataStorage::DataPalette(colours, own->count(), own->attribute());
    }
    DataStorage::expandPalette(m_pyramid->level(level), rect, buffer, pitch, *m_palette);
    return true;
}

// Fills the places of hidden channels in the converter's input. Interleaving writes only the shown
// channels, so one fill before the first piece serves all pieces of the call.
void cTextureGrid::sCacheEntry::PrepareSourceScratch(unsigned char* pixels) {
    const std::uint32_t size = m_sourceLayout.pixelSize();
    // With nothing hidden, every byte is overwritten by interleaving and no fill is needed.
    if (m_sourceLayout.channelMask() == m_fullLayout.channelMask())
        return;
    if (m_model != DataStorage::CMMModelLab) {
        std::memset(pixels, 0, std::size_t(size) * kTilePixels);
        return;
    }
    // Hidden Lab channels read as neutral grey, not as the zero byte.
    unsigned char grey[64] = {};
    CMM::sCIELab lab;
    lab.L = 50.0f;
    // Written in the full layout, where each hidden channel has the same offset as the gap left
    // for it in the source layout.
    DataStorage::ColorExchange(lab).toPixel(m_fullLayout, m_sourceProfile, grey);
    for (int i = 0; i < kTilePixels; ++i)
        std::memcpy(pixels + std::size_t(i) * size, grey, size);
}

// Converts what is stale inside the rectangle, then serves the whole rectangle from the cache.
// Stale parts outside it wait until they are asked for.
bool cTextureGrid::sCacheEntry::ConvertCached(int level, const IRect& rect, unsigned char* buffer,
                                              std::uint32_t pitch) {
    if (level >= m_cache.levels() || !m_processing)
        return false;
    DataStorage::LevelCache::Entry& cached = m_cache.entry(level);
    PixelPlane& plane = cached.plane();
    // One channel's region stands for all, because the channels are always invalidated and
    // subtracted together.
    const Detail::RectRegion* stale = cached.stale().rectsOf(m_convertedLayout.channelId(0));
    // Gathered first, so that a request without stale parts goes straight to the copy and prepares
    // no scratch memory.
    std::vector<IRect> parts;
    if (stale)
        for (const IRect& s : *stale) {
            const IRect part = s.intersected(rect);
            if (!part.isEmpty())
                parts.push_back(part);
        }
    if (!parts.empty()) {
        auto* pixels = static_cast<unsigned char*>(
            DataStorage::scratchBuffer(std::size_t(m_sourceLayout.pixelSize()) * kTilePixels, false));
        auto* converted = static_cast<unsigned char*>(
            DataStorage::scratchBuffer2(std::size_t(m_convertedLayout.pixelSize()) * kTilePixels, false));
        PrepareSourceScratch(pixels);
        const DataPyramid::Level& source = m_pyramid->level(level);
        // One tile number addresses both the source level and the cached plane, so the two must
        // have the same size.
        const DataStorage::Kit::TileGrid grid(source.width(), source.height());
        for (const IRect& part : parts)
            grid.forEachPiece(part, [&](const DataStorage::Kit::TilePiece& piece) {
                ConvertPiece(source, plane, piece.rect, piece.number, pixels, converted);
            });
        // Follows the conversion, and may take the whole rectangle since parts covered everything
        // stale within it.
        cached.stale().subtract(ChannelSet(DataStorage::kStandardChannelsMask), rect);
    }
    // Brings the cached pixels into texel order; for three-channel results the absent alpha is
    // read as opaque.
    DataStorage::tGetData(plane, rect, buffer, pitch, m_textureLayout);
    return true;
}

void cTextureGrid::sCacheEntry::ConvertPiece(const DataPyramid::Level& source, PixelPlane& cache, const IRect& piece,
                                             unsigned tile, unsigned char* pixels, unsigned char* converted) {
    std::vector<DataChannel::TileReadOnly> reads(std::size_t(m_sourceLayout.count()),
                                                 DataChannel::TileReadOnly(nullptr));
    // Holds the channels for as long as their tiles are open in reads.
    std::vector<DataChannel::ptr_t> keep;
    // The number of source channels whose tile is uniform; only when it equals the channel count
    // can one pixel stand for the tile.
    const int uniform = source.openTiles(reads.data(), m_sourceLayout, piece, tile, keep);
    const int entries = m_convertedLayout.count();
    std::vector<DataChannel*> targets(std::size_t(entries), nullptr);
    for (int i = 0; i < entries; ++i)
        targets[std::size_t(i)] = cache.channelForWrite(m_convertedLayout.channelId(i));
    if (uniform == m_sourceLayout.count()) {
        // A flat tile converts one pixel and stays flat in the cache.
        DataStorage::interleaveTiles(pixels, reads.data(), m_sourceLayout,
                                     int(DataStorage::Kit::elementIndex(piece.left, piece.top)), 1);
        m_processing->process(pixels, converted, 1);
        // The entire tile is filled even if the piece covers part of it, which fits because the
        // source tile is flat throughout.
        for (int i = 0; i < entries; ++i)
            if (targets[std::size_t(i)])
                targets[std::size_t(i)]->fillTile(tile, converted + m_convertedLayout.offset(i));
        return;
    }
    std::vector<DataChannel::TileReadWrite> writes;
    // Reserved up front so that adding a tile never moves those already open.
    writes.reserve(std::size_t(entries));
    for (int i = 0; i < entries; ++i)
        writes.emplace_back(targets[std::size_t(i)], tile, DataChannel::kQuickCheck);
    // Takes count consecutive tile elements through the converter. Each run starts at the
    // beginning of the scratch buffers, whatever the element.
    auto run = [&](int element, int count) {
        DataStorage::interleaveTiles(pixels, reads.data(), m_sourceLayout, element, count);
        m_processing->process(pixels, converted, std::uint32_t(count));
        DataStorage::deinterleaveTiles(writes.data(), converted, m_convertedLayout, element, count);
    };
    // Rows of a full-width piece follow one another without gaps in the tile, so a single run
    // covers them all.
    if (piece.width() == DataStorage::Kit::kTileSide) {
        run(int(DataStorage::Kit::elementIndex(piece.left, piece.top)), piece.width() * piece.height());
        return;
    }
    // A narrower piece has foreign elements between its rows, so each row is a run of its own: 20
    // rows make 20 converter calls.
    for (int y = piece.top; y < piece.bottom; ++y)
        run(int(DataStorage::Kit::elementIndex(piece.left, y)), piece.width());
}

} // namespace GPU
} // namespace Zelvo
