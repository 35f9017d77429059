#include "compositing/NormalChannels.h"
#include "compositing/RowRun.h"

#include "base/TileGrid.h"
#include "pixel/Tile.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/CombinerFrame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

using NormalOperator = Blend::BlendFrame<Blend::NormalMode>;
constexpr int kMax = Blend::ChannelsCall::kMaxChannels;

bool onTileGrid(const IPoint& p) {
    return (p.x & (Kit::kTileSide - 1)) == 0 && (p.y & (Kit::kTileSide - 1)) == 0;
}

// The weight the operator takes for areas with per-pixel alphas, by its own
// decision over no uniform input (Full at full opacity, else Opacity); false
// where it copies the backdrop instead (zero opacity).
bool weightOf(BaseDataProcessing& op, Blend::Weight& weight, float& value) {
    auto& normal = static_cast<NormalOperator&>(op);
    if (normal.prepare4(nullptr, nullptr, nullptr, nullptr) != Blend::kProcess)
        return false;
    const bool full = normal.mode() == Blend::Record::Full;
    weight = full ? Blend::Weight::LayerAlpha : Blend::Weight::LayerAlphaTimesOpacity;
    value = full ? 0.0f : Blend::unitOpacity(op.opacity());
    return true;
}

IRect placed(const DataChannel& channel, const IPoint& offset) {
    return channel.rect().translated(offset.x, offset.y);
}

bool isUniform(const DataChannel::TileReadOnly& t) {
    return t.tile()->storedUniformState() == Tile::kUniform;
}

const void* elementOf(const DataChannel::TileReadOnly& t, int x, int y, std::size_t elementSize) {
    return static_cast<const unsigned char*>(t.data()) + Kit::elementIndex(x, y) * elementSize;
}

// Whether the joint pass may write the result alpha too: the alpha step
// would cut region into the blocks the pass composites (the same clip), run
// the alpha blend's kernel on those whose a1 and a2 tiles are not uniform,
// and its formula there is the result alpha the colours divide by, at the
// same opacity. Its channel is of the call's type and is read by nothing
// else of the pass but a1 (the pass writes an alpha element after it read
// the element's a1).
bool alphaWritten(const NormalChannelsCall& c, const RectRegion& region, const IRect& clip, float opacity,
                  Blend::Weight weight) {
    const DataChannel* alpha = c.alpha;
    if (!alpha || alpha->type() != c.a1->type() || alpha == c.a2)
        return false;
    // The alpha blend weights a2 by the opacity within 0..1 unless that is
    // 1, as the colours do by the same value (weightOf); but the colours
    // take a2 alone where their working opacity is full, which it may be
    // below 1.
    if ((weight == Blend::Weight::LayerAlpha) != (Blend::unitOpacity(opacity) == 1.0f))
        return false;
    for (std::size_t k = 0; k < c.count; ++k)
        if (alpha == c.dst[k] || alpha == c.x1[k] || alpha == c.x2[k] || (c.x3 && alpha == c.x3[k]))
            return false;
    const IRect alphaClip =
        region.bounds().intersected(alpha->rect()).intersected(c.a1->rect()).intersected(placed(*c.a2, c.a2Offset));
    return alphaClip == clip;
}

// Whether the call's channels, alphas and placement allow the joint pass.
bool placementTakes(const NormalChannelsCall& c) {
    if (c.count == 0 || c.count > std::size_t(kMax) || !onTileGrid(c.x2Offset) || !onTileGrid(c.a2Offset) ||
        (c.x3 && !onTileGrid(c.x3Offset)))
        return false;
    const int code = c.a1->type();
    if (Kit::edgeIndex(code) > 2 || c.a2->type() != code)
        return false;
    for (std::size_t k = 0; k < c.count; ++k) {
        if (c.dst[k]->type() != code || c.x1[k]->type() != code || c.x2[k]->type() != code)
            return false;
        if (c.x3 && (c.x3[k]->type() != kTypeF32 || c.dst[k] == c.x3[k]))
            return false;
        // A written channel is read by no other channel, nor is it an alpha.
        if (c.dst[k] == c.a1 || c.dst[k] == c.a2)
            return false;
        for (std::size_t j = 0; j < c.count; ++j)
            if (c.dst[k] == c.x2[j] || (c.x3 && c.dst[k] == c.x3[j]) ||
                (j != k && (c.dst[k] == c.x1[j] || c.dst[k] == c.dst[j])))
                return false;
    }
    return true;
}

// What composites the blocks of the joint pass: the normal blend's rows
// (and its interpolation over opaque backdrops), or a mode's operator.
struct JointRows {
    BaseDataProcessing& op;
    Blend::CombinerBase* mode;  // null: the normal blend
    Blend::Weight weight;
    float value;
};

void combineJoint(const JointRows& rows, const NormalChannelsCall& c, const RectRegion& region,
                  const std::function<void(const RectRegion&)>& oneByOne, RectRegion& alphaLeft);

// The whole tiles of area (one tile row) take the layer's colour tiles, in
// every channel.
__attribute__((noinline)) void shareLayerColours(const NormalChannelsCall& c, const IRect& area) {
    const int sx = area.left - c.x2Offset.x, sy = area.top - c.x2Offset.y;
    for (std::size_t k = 0; k < c.count; ++k)
        c.dst[k]->copyTiles(c.dst[k]->grid().tileNumber(Kit::tileOf(area.left), Kit::tileOf(area.top)), *c.x2[k],
                            c.x2[k]->grid().tileNumber(Kit::tileOf(sx), Kit::tileOf(sy)),
                            std::uint32_t(area.width() / Kit::kTileSide));
}

} // namespace

bool normalChannelsTake(BaseDataProcessing& op, const NormalChannelsCall& c) {
    Blend::Weight weight;
    float value;
    return placementTakes(c) && weightOf(op, weight, value);
}

void combineNormalChannels(BaseDataProcessing& op, const NormalChannelsCall& c, const RectRegion& region,
                           const std::function<void(const RectRegion&)>& oneByOne, RectRegion& alphaLeft) {
    alphaLeft = region;
    Blend::Weight weight;
    float value;
    // A tile taken for writing without its content must then be written in
    // full: the kernel takes every block of the kernel path for such calls.
    if (!weightOf(op, weight, value) || !Blend::NormalRows::channelsTake(c.a1->type(), weight, int(c.count)))
        return oneByOne(region);
    combineJoint(JointRows{op, nullptr, weight, value}, c, region, oneByOne, alphaLeft);
}

bool modeChannelsTake(BaseDataProcessing& op, const NormalChannelsCall& c) {
    return placementTakes(c) && static_cast<Blend::CombinerBase&>(op).takesChannels(c.a1->type(), int(c.count));
}

void combineModeChannels(BaseDataProcessing& op, const NormalChannelsCall& c, const RectRegion& region,
                         const std::function<void(const RectRegion&)>& oneByOne, RectRegion& alphaLeft) {
    alphaLeft = region;
    auto& mode = static_cast<Blend::CombinerBase&>(op);
    if (!mode.takesChannels(c.a1->type(), int(c.count)))
        return oneByOne(region);
    // The mode weights a2 by its clamped opacity, as the alpha blend does.
    const bool full = mode.clampedOpacity == 1.0f;
    combineJoint(JointRows{op, &mode, full ? Blend::Weight::LayerAlpha : Blend::Weight::LayerAlphaTimesOpacity,
                           mode.clampedOpacity},
                 c, region, oneByOne, alphaLeft);
}

namespace {

void combineJoint(const JointRows& rows, const NormalChannelsCall& c, const RectRegion& region,
                  const std::function<void(const RectRegion&)>& oneByOne, RectRegion& alphaLeft) {
    BaseDataProcessing& op = rows.op;
    const Blend::Weight weight = rows.weight;
    const float value = rows.value;
    const int count = int(c.count);
    const int code = c.a1->type();
    // The area every channel's call would cover: the region cut to every
    // destination and every input as placed.
    IRect clip = region.bounds().intersected(c.a1->rect()).intersected(placed(*c.a2, c.a2Offset));
    for (int k = 0; k < count; ++k) {
        clip = clip.intersected(c.dst[k]->rect()).intersected(c.x1[k]->rect()).intersected(
            placed(*c.x2[k], c.x2Offset));
        if (c.x3)
            clip = clip.intersected(placed(*c.x3[k], c.x3Offset));
    }
    if (clip.isEmpty())
        return;
    RectRegion clipped = region;
    clipped.intersect(clip);
    DataChannel* const alpha = alphaWritten(c, region, clip, op.opacity(), weight) ? c.alpha : nullptr;
    if (alpha)
        alphaLeft.clear();

    const std::size_t size = Blend::sizeOfCode(code);
    DataChannel::TileReadOnly a1(c.a1), a2(c.a2);
    std::vector<DataChannel::TileReadOnly> x1, x2, x3;
    std::vector<DataChannel::TileReadWrite> out;
    x1.reserve(c.count);
    x2.reserve(c.count);
    out.reserve(c.count);
    for (int k = 0; k < count; ++k) {
        x1.emplace_back(c.x1[k]);
        x2.emplace_back(c.x2[k]);
        out.emplace_back(c.dst[k]);
    }
    if (c.x3) {
        x3.reserve(c.count);
        for (int k = 0; k < count; ++k)
            x3.emplace_back(c.x3[k]);
    }
    auto tileAt = [](DataChannel::TileReadOnly& t, int x, int y) {
        t.switchTo(t.channel()->grid().tileNumber(Kit::tileOf(x), Kit::tileOf(y)));
    };
    // Neighbouring tiles of one tile row that go one by one are handed over
    // together, as one rectangle of r: the engine cuts it into the very
    // blocks it would cut r into, with one setup for the run.
    RowRun run;
    auto handOver = [&](const IRect& area) {
        oneByOne(RectRegion(area));
        if (alpha)
            alphaLeft.add(area);
    };
    DataChannel::TileReadWrite alphaOut(alpha);
    auto oneByOneLater = [&](const IRect& p) { run.add(p, handOver); };
    // The areas the joint interpolation took whose alpha the alpha step
    // still writes (into a channel other than a1).
    RowRun alphaRun;
    auto keepAlpha = [&](const IRect& area) { alphaLeft.add(area); };
    // The whole clear-backdrop tiles of a tile row, shared by runs.
    RowRun clearRun;
    auto shareClear = [&](const IRect& area) { shareLayerColours(c, area); };
    auto releaseAll = [&] {
        for (int k = 0; k < count; ++k) {
            out[k].release();
            x1[k].switchTo(DataChannel::kNoTile);
            x2[k].switchTo(DataChannel::kNoTile);
            if (c.x3)
                x3[k].switchTo(DataChannel::kNoTile);
        }
        a1.switchTo(DataChannel::kNoTile);
        a2.switchTo(DataChannel::kNoTile);
    };
    // How the operator interpolates over an opaque backdrop, if it does.
    Blend::IpolFamily family = Blend::IpolFamily::Mask;
    Blend::Sample ipolWeight;
    const bool interpolates = !rows.mode &&
                              static_cast<NormalOperator&>(op).opaqueInterpolation(family, ipolWeight) &&
                              Blend::interpolateChannelsTake(code, family, count);
    for (const IRect& r : clipped) {
        const Kit::TileSpan span = Kit::tileSpanOf(r);
        for (std::uint32_t t = 0; t < span.count(); ++t) {
            const IPoint at = span.at(t);
            const IRect p = r.intersected(Kit::TileGrid::tileRect(at.x, at.y));
            if (p.isEmpty())
                continue;
            const int w = p.width(), h = p.height();
            // The apply engine's shape of a block: whole tile rows as one long row.
            const int shape[2] = {w == Kit::kTileSide ? Kit::kTileSide * h : w, w == Kit::kTileSide ? 1 : h};
            const int ax = p.left - c.a2Offset.x, ay = p.top - c.a2Offset.y;
            const int sx = p.left - c.x2Offset.x, sy = p.top - c.x2Offset.y;
            tileAt(a1, p.left, p.top);
            tileAt(a2, ax, ay);
            // Over a clear backdrop the normal blend gives back the layer's
            // colours (its copy of the third input): whole tiles share the
            // layer's, as the channel-by-channel pass does.
            if (!rows.mode && w == Kit::kTileSide && h == Kit::kTileSide && isUniform(a1) &&
                Blend::isZero(Blend::sampleAt(code, a1.data()))) {
                a1.switchTo(DataChannel::kNoTile);
                a2.switchTo(DataChannel::kNoTile);
                clearRun.add(p, shareClear);
                if (alpha)
                    alphaRun.add(p, keepAlpha);
                continue;
            }
            // Over a backdrop tile opaque throughout, the colours are
            // interpolated by the layer alpha; the alpha step keeps the
            // tile's alpha.
            const bool opaque = isUniform(a1) && interpolates &&
                                Blend::atFullScale(Blend::sampleAt(code, elementOf(a1, p.left, p.top, size)));
            if ((isUniform(a1) && !opaque) || isUniform(a2) || Blend::pathOf(shape) != Blend::Path::Kernel) {
                a1.switchTo(DataChannel::kNoTile);
                a2.switchTo(DataChannel::kNoTile);
                oneByOneLater(p);
                continue;
            }
            void* dst[kMax];
            const void* px1[kMax];
            const void* px2[kMax];
            const void* px3[kMax];
            const int vx = p.left - c.x3Offset.x, vy = p.top - c.x3Offset.y;
            for (int k = 0; k < count; ++k) {
                tileAt(x1[k], p.left, p.top);
                tileAt(x2[k], sx, sy);
                px1[k] = elementOf(x1[k], p.left, p.top, size);
                px2[k] = elementOf(x2[k], sx, sy, size);
                if (c.x3) {
                    tileAt(x3[k], vx, vy);
                    px3[k] = elementOf(x3[k], vx, vy, sizeof(float));
                }
            }
            // A block of a whole tile is written element by element from the
            // inputs' tiles, which the readers above hold: a shared
            // destination tile is replaced by a new one, not copied first.
            const DataChannel::WriteIntent intent =
                w == Kit::kTileSide && h == Kit::kTileSide ? DataChannel::kOverwriteAll : DataChannel::kKeepContent;
            for (int k = 0; k < count; ++k) {
                out[k].switchTo(c.dst[k]->grid().tileNumber(at.x, at.y), intent);
                dst[k] = static_cast<unsigned char*>(out[k].data()) + Kit::elementIndex(p.left, p.top) * size;
            }
            if (opaque) {
                const Blend::IpolChannelsCall ipol{shape, code, count, dst, px1, px2, elementOf(a2, ax, ay, size),
                                                   family, ipolWeight};
                const bool done = Blend::interpolateChannels(ipol);
                releaseAll();
                // Over an opaque backdrop the result alpha is the backdrop's
                // (the alpha blend copies a1 there): written into a1 itself,
                // it is left as it is.
                if (!done)
                    oneByOneLater(p);
                else if (alpha && alpha != c.a1)
                    alphaRun.add(p, keepAlpha);
                continue;
            }
            void* pAlpha = nullptr;
            if (alpha) {
                alphaOut.switchTo(alpha->grid().tileNumber(at.x, at.y), intent);
                pAlpha = static_cast<unsigned char*>(alphaOut.data()) + Kit::elementIndex(p.left, p.top) * size;
            }
            bool done;
            if (rows.mode) {
                Blend::CombinerChannelsCall call{shape, code, count, dst, px1, elementOf(a1, p.left, p.top, size),
                                                 px2, elementOf(a2, ax, ay, size), value, pAlpha};
                if (c.x3)
                    call.px3 = px3;
                call.choose = c.choose;
                call.chooseContext = c.chooseContext;
                done = rows.mode->channels(call);
            } else {
                const Blend::ChannelsCall call{shape, code, count, dst, px1, elementOf(a1, p.left, p.top, size),
                                               px2, elementOf(a2, ax, ay, size), weight, value, pAlpha};
                done = Blend::NormalRows::channels(call);
            }
            if (alpha)
                alphaOut.release();
            releaseAll();
            if (!done)
                oneByOneLater(p);
        }
        run.end(handOver);
        clearRun.end(shareClear);
        alphaRun.end(keepAlpha);
    }
}

} // namespace

} // namespace Document
} // namespace Zelvo
