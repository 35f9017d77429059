// A 300 x 200 document with modes, groups, a clipping run and blend-if
// ranges, in 8-bit and float: an opaque background; a Multiply layer at 0.6
// weighted by its ranges; an isolated group at 0.8 holding a clipping run
// (Normal base, clipped Screen at 0.7) under a Luminosity layer; a Pass
// Through group with an Overlay layer. The composite equals a per-pixel
// flatten in double (the general formula with each mode's B and the
// blend-if weights; the 8-bit reference rounds after every combine, as its
// planes do), does not depend on the number of threads, and a recombine of
// one changed layer equals what a fresh graph computes. Ranges that test the
// pixels beneath a layer or group follow edits of that backdrop: the live
// graph after the edit equals a fresh graph of the edited document.

#include "SceneGraphTestSupport.h"
#include "SceneGraphTestNodes.h"

#include "base/JobsPool.h"
#include "compositing/CombinerModes.h"
#include "document/LayerCombiner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace SGTest;

namespace {

const QSize kSize(300, 200);

// --- the layers ----------------------------------------------------------------

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Smooth shading with a little texture, per layer seed, on the unit scale.
double photo(int seed, ChannelId c, int x, int y) {
    const double shade =
        0.5 + 0.42 * std::sin(x * 0.017 + c * 0.7 + seed) * std::cos(y * 0.013 - c * 0.3 + seed * 0.5);
    return clamp01(shade + 0.04 * std::sin(x * 0.9 + y * 1.3 + c + seed));
}

// Soft alpha: a round falloff from the layer's middle, transparent at its edge.
double softAlpha(int x, int y, int w, int h) {
    const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
    return clamp01(1.15 - std::sqrt(dx * dx + dy * dy));
}

double quantised(double v, ChannelType type) {
    return type == kTypeU8 ? std::round(clamp01(v) * 255.0) / 255.0 : double(float(v));
}

struct LayerPlan {
    std::uint32_t id;
    std::uint32_t parent;
    int w, h;
    IPoint at;
    std::uint32_t mode;
    float opacity;
    bool clipped;
};

// Bottom to top in each list.
const LayerPlan kLayers[] = {
    {1, 0, 300, 200, IPoint(0, 0), kModeNormal, 1.0f, false},
    {2, 0, 240, 150, IPoint(30, 20), kModeMultiply, 0.6f, false},
    {3, 10, 200, 140, IPoint(60, 40), kModeNormal, 1.0f, false},
    {4, 10, 220, 120, IPoint(40, 70), kModeScreen, 0.7f, true},
    {5, 10, 160, 120, IPoint(120, 30), kModeLuminosity, 1.0f, false},
    {6, 20, 180, 130, IPoint(100, 60), kModeOverlay, 0.9f, false},
};

RasterLayer::ptr_t layerOf(const LayerPlan& s, ChannelType type) {
    RasterLayer::ptr_t l = makeRaster(s.id, ChannelSet(kRGBA), type, s.w, s.h);
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    const std::size_t es = elementSize(type);
    std::vector<unsigned char> row(std::size_t(s.w) * es);
    for (ChannelId c : ChannelSet(kRGBA)) {
        DataChannel* channel = plane->channelForWrite(c);
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const double v = quantised(c == kChannelAlpha ? (s.id == 1 ? 1.0 : softAlpha(x, y, s.w, s.h))
                                                              : photo(int(s.id), c, x, y),
                                           type);
                unsigned char* p = row.data() + std::size_t(x) * es;
                if (type == kTypeU8) {
                    *p = std::uint8_t(std::lround(v * 255.0));
                } else {
                    const float f = float(v);
                    std::memcpy(p, &f, 4);
                }
            }
            setData(*channel, IRect(0, y, s.w, y + 1), row.data(), std::uint32_t(row.size()));
        }
    }
    l->SetData(plane);
    l->SetPosition(s.at);
    l->SetCombiner(makeCombiner(s.mode, s.opacity));
    if (s.clipped)
        l->SetFlags(l->flags() | Layer::kClipped);
    return l;
}

LayerCombinerFilter::ptr_t rangesOf(BlendIfRange own, BlendIfRange under) {
    LayerCombinerFilter::ptr_t f(new LayerCombinerFilter());
    for (std::size_t k = 0; k < 4; ++k) {
        f->ranges[k] = own[k];
        f->ranges[k + 4] = under[k];
    }
    return f;
}

const BlendIfRange kThisLayer{{0, 30, 220, 255}};
const BlendIfRange kUnderlying{{20, 60, 255, 255}};

DocumentData::ptr_t blendIfDocument(ChannelType type) {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetSize(kSize);
    doc->SetChannels(ChannelSet(kRGBA));
    doc->SetPixelType(type);
    auto group = [&](std::uint32_t id, std::uint32_t mode, float opacity) {
        LayerGroup::ptr_t g(new LayerGroup());
        g->SetId(id);
        g->SetChannelMask(kRGBA);
        g->SetCombiner(makeCombiner(mode, opacity));
        Layer::ptr_t l(g);
        doc->AddLayer(l, 0, 0, 1);
    };
    for (const LayerPlan& s : kLayers) {
        if (s.id == 3)
            group(10, kModeNormal, 0.8f);
        if (s.id == 6)
            group(20, kModePassThrough, 1.0f);
        RasterLayer::ptr_t l = layerOf(s, type);
        if (s.id == 2)
            l->SetCombinerFilter(rangesOf(kThisLayer, kUnderlying));
        Layer::ptr_t added(l);
        doc->AddLayer(added, s.parent, 0, 1);
    }
    return doc;
}

// --- the flatten in double ------------------------------------------------------

struct Px {
    double c[3] = {0, 0, 0};
    double a = 0;
};

double lumaOf(const double* c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}
// W3C ClipColor and SetLum with these luma weights.
void setLum(const double* c, double l, double* out) {
    const double d = l - lumaOf(c);
    for (int i = 0; i < 3; ++i)
        out[i] = c[i] + d;
    const double lum = lumaOf(out);
    const double n = std::min({out[0], out[1], out[2]}), x = std::max({out[0], out[1], out[2]});
    for (int i = 0; i < 3; ++i) {
        if (n < 0)
            out[i] = lum + (out[i] - lum) * lum / (lum - n);
        if (x > 1)
            out[i] = lum + (out[i] - lum) * (1 - lum) / (x - lum);
        out[i] = clamp01(out[i]);
    }
}

void blendOf(std::uint32_t mode, const double* cb, const double* cs, double* b) {
    if (mode == kModeLuminosity) {
        setLum(cb, lumaOf(cs), b);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const double x = cb[k], s = cs[k];
        switch (mode) {
        case kModeMultiply: b[k] = x * s; break;
        case kModeScreen: b[k] = x + s - x * s; break;
        case kModeOverlay: b[k] = x <= 0.5 ? 2 * x * s : 1 - 2 * (1 - x) * (1 - s); break;
        default: b[k] = s; break;
        }
    }
}

// The general formula: the layer's colour cs of alpha a2 (weighted already)
// onto b in the mode at the opacity, then rounded as the planes are.
void combine(Px& b, std::uint32_t mode, const double* cs, double a2, double opacity, ChannelType type) {
    const double a = a2 * opacity, ab = b.a, ar = ab + a - ab * a;
    if (ar > 0) {
        double blend[3];
        blendOf(mode, b.c, cs, blend);
        for (int k = 0; k < 3; ++k)
            b.c[k] = quantised((cs[k] * a * (1 - ab) + b.c[k] * ab * (1 - a) + ab * a * blend[k]) / ar, type);
    }
    b.a = quantised(ar, type);
}

// The weight of one range for the tested value, as the 8-bit or float planes
// compute it: (R + G + B) / 3 of the pixel.
double weighted(const BlendIfRange& r, const double* c, double m, ChannelType type) {
    if (type == kTypeU8) {
        const long v = (std::lround(c[0] * 255) + std::lround(c[1] * 255) + std::lround(c[2] * 255)) / 3;
        const long mi = std::lround(m * 255);
        if (v < r[0] || v > r[3])
            return 0;
        long w;
        if (r[0] != r[1] && v <= r[1])
            w = (v - r[0]) * 255 / (r[1] - r[0]);
        else if (r[2] != r[3] && v >= r[2])
            w = 255 - (v - r[2]) * 255 / (r[3] - r[2]);
        else
            return m;
        return double((w * mi + 127) / 255) / 255.0;
    }
    const double v = (c[0] + c[1] + c[2]) / 3.0;
    const double lo0 = r[0] / 255.0, lo1 = r[1] / 255.0, hi0 = r[2] / 255.0, hi1 = r[3] / 255.0;
    if (v < lo0 || v > hi1)
        return 0;
    if (lo0 != lo1 && v <= lo1)
        return m * (v - lo0) / (lo1 - lo0);
    if (hi0 != hi1 && v >= hi0)
        return m * (1 - (v - hi0) / (hi1 - hi0));
    return m;
}

const LayerPlan& planOf(std::uint32_t id) {
    for (const LayerPlan& s : kLayers)
        if (s.id == id)
            return s;
    return kLayers[0];
}

// The layer's stored pixel at document (x, y); false outside it.
bool pixelAt(const LayerPlan& s, ChannelType type, int x, int y, double* c, double& a) {
    const int lx = x - s.at.x, ly = y - s.at.y;
    if (lx < 0 || ly < 0 || lx >= s.w || ly >= s.h)
        return false;
    for (int k = 0; k < 3; ++k)
        c[k] = quantised(photo(int(s.id), ChannelId(kChannelRed + k), lx, ly), type);
    a = quantised(s.id == 1 ? 1.0 : softAlpha(lx, ly, s.w, s.h), type);
    return true;
}

// One raster layer onto b; the Multiply layer weighted first.
void layerOnto(Px& b, const LayerPlan& s, ChannelType type, int x, int y, double opacityOverride = -1) {
    double c[3], a;
    if (!pixelAt(s, type, x, y, c, a))
        return;
    if (s.id == 2) {
        a = weighted(kThisLayer, c, a, type);
        a = weighted(kUnderlying, b.c, a, type);
    }
    combine(b, s.mode, c, a, opacityOverride >= 0 ? opacityOverride : s.opacity, type);
}

Px flatten(ChannelType type, int x, int y, float multiplyOpacity) {
    Px b;
    layerOnto(b, planOf(1), type, x, y);
    layerOnto(b, planOf(2), type, x, y, multiplyOpacity);

    // The isolated group: the clipping run (base 3, clipped 4) under 5.
    Px g;
    {
        double c[3], own;
        const LayerPlan& base = planOf(3);
        if (pixelAt(base, type, x, y, c, own)) {
            Px run;
            combine(run, base.mode, c, own, base.opacity, type);
            layerOnto(run, planOf(4), type, x, y);
            run.a = quantised(run.a * own, type);
            combine(g, base.mode, run.c, run.a, base.opacity, type);
        }
    }
    layerOnto(g, planOf(5), type, x, y);
    combine(b, kModeNormal, g.c, g.a, 0.8, type);

    // The Pass Through group: its layer straight onto the image.
    layerOnto(b, planOf(6), type, x, y);
    return b;
}

PixelPlane compositeOf(const DocumentData::ptr_t& doc) {
    cSceneGraph g(QThread::NormalPriority, false);
    g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
    g.Validate(kSGFullNow);
    EXPECT_EQ(g.state(), cSceneGraph::kStateValid);
    return compositeLevel(g, 0);
}

// The worst difference to the flatten, and where.
double worstAgainstFlatten(const PixelPlane& got, ChannelType type, float multiplyOpacity, std::string& where) {
    double worst = 0;
    for (int y = 0; y < kSize.height(); ++y) {
        std::vector<double> rows[4];
        const ChannelId ids[4] = {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha};
        for (int k = 0; k < 4; ++k)
            rows[k] = unitRow(*got.channel(ids[k]), y, kSize.width());
        for (int x = 0; x < kSize.width(); ++x) {
            const Px ref = flatten(type, x, y, multiplyOpacity);
            const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
            for (int k = 0; k < 4; ++k) {
                const double d = std::fabs(rows[k][std::size_t(x)] - want[k]);
                if (d > worst) {
                    worst = d;
                    where = "channel " + std::to_string(ids[k]) + " at " + std::to_string(x) + "," +
                            std::to_string(y) + ": " + std::to_string(rows[k][std::size_t(x)]) + " against " +
                            std::to_string(want[k]);
                }
            }
        }
    }
    return worst;
}

double toleranceOf(ChannelType type) {
    return type == kTypeU8 ? 2.0 / 255.0 + 1e-9 : 1e-4;
}

// --- edits beneath ranges ---------------------------------------------------------

// An Underlying range with both ramps, on a layer or group whose own range is
// the identity.
const BlendIfRange kBeneath{{40, 110, 190, 250}};

// The document with ranges only on the layers and groups named: layer 2 its
// own pair, the others kBeneath.
DocumentData::ptr_t rangedDocument(ChannelType type, const std::vector<std::uint32_t>& ranged) {
    DocumentData::ptr_t doc = blendIfDocument(type);
    doc->root().detach();
    for (std::uint32_t id : {2u, 5u, 6u, 10u, 20u}) {
        Layer::ptr_t& slot = doc->root()->FindLayerForChange(id);
        slot.detach();
        const bool named = std::find(ranged.begin(), ranged.end(), id) != ranged.end();
        slot->SetCombinerFilter(!named    ? LayerCombinerFilter::ptr_t()
                                : id == 2 ? rangesOf(kThisLayer, kUnderlying)
                                          : rangesOf(BlendIfRange{{0, 0, 255, 255}}, kBeneath));
    }
    return doc;
}

// The next document with one layer made writable.
Layer* writableIn(const DocumentData::ptr_t& doc, DocumentData::ptr_t& next, std::uint32_t id) {
    next = DocumentData::ptr_t(doc->Clone());
    next->root().detach();
    Layer::ptr_t& slot = next->root()->FindLayerForChange(id);
    slot.detach();
    return slot.get();
}

// The layer's plane replaced by a copy in which the colour channels of mask
// are v(c, x, y) (layer coordinates) over rect.
void repaint(RasterLayer& l, const IRect& rect, ChannelSet mask, const std::function<double(ChannelId, int, int)>& v) {
    PixelPlane::ptr_t plane(new PixelPlane(l.GetData()));
    const ChannelType type = plane->channel(kChannelRed)->type();
    const std::size_t es = elementSize(type);
    std::vector<unsigned char> row(std::size_t(rect.width()) * es);
    for (ChannelId c : mask) {
        DataChannel* channel = plane->channelForWrite(c);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const double q = quantised(v(c, x, y), type);
                unsigned char* p = row.data() + std::size_t(x - rect.left) * es;
                if (type == kTypeU8) {
                    *p = std::uint8_t(std::lround(q * 255.0));
                } else {
                    const float f = float(q);
                    std::memcpy(p, &f, 4);
                }
            }
            setData(*channel, IRect(rect.left, y, rect.right, y + 1), row.data(), std::uint32_t(row.size()));
        }
    }
    l.SetData(plane);
}

// Darker towards the left, brighter towards the right: the backdrop crosses
// both ramps of kBeneath.
double ramp(ChannelId c, int x, int y) {
    return clamp01(0.05 + 0.9 * x / 300.0 + 0.03 * std::sin(y * 0.2 + c));
}

constexpr std::uint32_t kColours = 0x1C;
const IRect kEdited(40, 30, 260, 170);

// The layers selected as current.
using Selection = std::vector<std::uint32_t>;

// The background repainted over kEdited and reported by kUpdateLayers.
DocumentData::ptr_t backgroundReplaced(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    DocumentData::ptr_t next;
    repaint(*static_cast<RasterLayer*>(writableIn(doc, next, 1)), kEdited, ChannelSet(kColours), ramp);
    g.Update(next, 0, selected, cSceneGraph::kUpdateLayers);
    return next;
}

// A layer's pixels edited in place and reported as the workspace reports a
// brush stroke: the node's layer replaced, then the dirty rects.
DocumentData::ptr_t pixelsEdited(cSceneGraph& g, const DocumentData::ptr_t& doc, std::uint32_t id) {
    DocumentData::ptr_t next;
    auto* l = static_cast<RasterLayer*>(writableIn(doc, next, id));
    const IRect r = kEdited.translated(-l->position().x, -l->position().y).intersected(l->GetData().rect());
    repaint(*l, r, ChannelSet(kColours), ramp);
    g.LayerReplaced(id, l, true, next, 1);
    g.AddLayerDirtyRects(id, ChannelSet(kRGBA), RectRegion(r.translated(l->position().x, l->position().y)));
    return next;
}

// A group switched to mode and reported by a rebuild.
DocumentData::ptr_t groupSwitched(cSceneGraph& g, const DocumentData::ptr_t& doc, std::uint32_t id, std::uint32_t mode,
                                  const Selection& selected) {
    DocumentData::ptr_t next;
    Layer* l = writableIn(doc, next, id);
    l->SetCombiner(makeCombiner(mode, l->combiner()->opacity()));
    g.Update(next, 0, selected, cSceneGraph::kUpdateRebuild);
    return next;
}

DocumentData::ptr_t backgroundPixelsEdited(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection&) {
    return pixelsEdited(g, doc, 1);
}

DocumentData::ptr_t multiplyPixelsEdited(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection&) {
    return pixelsEdited(g, doc, 2);
}

// The red of the ranged Multiply layer replaced, its other channels kept.
DocumentData::ptr_t ownRedReplaced(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    DocumentData::ptr_t next;
    repaint(*static_cast<RasterLayer*>(writableIn(doc, next, 2)), IRect(0, 0, 240, 150), ChannelSet::of(kChannelRed),
            [](ChannelId, int x, int) { return x / 240.0; });
    g.Update(next, 0, selected, cSceneGraph::kUpdateLayers);
    return next;
}

DocumentData::ptr_t isolatedToPassThrough(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    return groupSwitched(g, doc, 10, kModePassThrough, selected);
}

DocumentData::ptr_t passThroughToNormal(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    return groupSwitched(g, doc, 20, kModeNormal, selected);
}

DocumentData::ptr_t shownAs(cSceneGraph& g, const DocumentData::ptr_t& doc, std::uint32_t id, bool visible,
                            const Selection& selected) {
    DocumentData::ptr_t next;
    Layer* l = writableIn(doc, next, id);
    l->SetFlags(visible ? l->flags() | Layer::kVisible : l->flags() & ~std::uint32_t(Layer::kVisible));
    g.Update(next, 0, selected, cSceneGraph::kUpdateLayers);
    return next;
}

DocumentData::ptr_t backgroundHidden(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    return shownAs(g, doc, 1, false, selected);
}

// The Overlay layer hidden, the background replaced, the layer shown again.
DocumentData::ptr_t replacedWhileHidden(cSceneGraph& g, const DocumentData::ptr_t& doc, const Selection& selected) {
    const DocumentData::ptr_t hidden = shownAs(g, doc, 6, false, selected);
    g.Validate(kSGFullNow);
    const DocumentData::ptr_t edited = backgroundReplaced(g, hidden, selected);
    g.Validate(kSGFullNow);
    return shownAs(g, edited, 6, true, selected);
}

struct BeneathEdit {
    const char* name;
    // The layers and groups with ranges (see rangedDocument).
    Selection ranged;
    Selection selected;
    // Makes the edited document and reports it to the live graph.
    DocumentData::ptr_t (*edit)(cSceneGraph&, const DocumentData::ptr_t&, const Selection&);
};

const BeneathEdit kBeneathEdits[] = {
    {"the backdrop of a ranged layer replaced and reported by kUpdateLayers", {2}, {}, backgroundReplaced},
    {"the backdrop of a ranged layer edited as the workspace reports it", {2}, {}, backgroundPixelsEdited},
    {"the layer beneath a ranged layer hidden", {2}, {}, backgroundHidden},
    {"the red of a ranged layer itself replaced", {2}, {}, ownRedReplaced},
    {"the image beneath a ranged layer of a Pass Through group replaced", {6}, {}, backgroundReplaced},
    {"the image beneath a ranged layer of a Pass Through group edited", {6}, {}, multiplyPixelsEdited},
    {"a ranged layer hidden while its backdrop is replaced, then shown again", {6}, {}, replacedWhileHidden},
    {"an isolated group holding a ranged layer switched to Pass Through", {5}, {}, isolatedToPassThrough},
    {"a Pass Through group holding a ranged layer switched to Normal", {6}, {}, passThroughToNormal},
    {"the backdrop of a ranged group replaced", {10}, {}, backgroundReplaced},
    {"the backdrop of a ranged group edited as the workspace does", {10}, {}, multiplyPixelsEdited},
    {"a ranged group switched to Pass Through and its ranged layer with it", {10, 5}, {}, isolatedToPassThrough},
    // The background anchor then stands inside the Pass Through group.
    {"the image beneath a Pass Through group that holds the current layer replaced", {}, {6}, backgroundReplaced},
};

} // namespace

TEST(BlendIfDocument, TheCompositeFollowsTheFlattenWithModesGroupsClippingAndRanges) {
    for (ChannelType type : {kTypeU8, kTypeF32}) {
        SCOPED_TRACE(type == kTypeU8 ? "u8" : "f32");
        const PixelPlane got = compositeOf(blendIfDocument(type));
        std::string where;
        EXPECT_LE(worstAgainstFlatten(got, type, 0.6f, where), toleranceOf(type)) << where;

        // The ranges take part: without them the image differs.
        DocumentData::ptr_t plain = blendIfDocument(type);
        plain->root().detach();
        Layer::ptr_t& slot = plain->root()->FindLayerForChange(2);
        slot.detach();
        slot->SetCombinerFilter(LayerCombinerFilter::ptr_t());
        EXPECT_FALSE(sameChannels(got, compositeOf(plain), ChannelSet(kRGBA), IRect(0, 0, 300, 200)));
    }
}

TEST(BlendIfDocumentConcurrency, OneAndEightThreadsAndARecombineAfterAnEditGiveTheSameBytes) {
    const IRect all(0, 0, kSize.width(), kSize.height());
    for (ChannelType type : {kTypeU8, kTypeF32}) {
        SCOPED_TRACE(type == kTypeU8 ? "u8" : "f32");
        const DocumentData::ptr_t doc = blendIfDocument(type);
        std::vector<PixelPlane> composites;
        for (std::uint32_t threads : {1u, 8u}) {
            Zelvo::DataStorage::ParallelThreadCap cap(threads);
            composites.push_back(compositeOf(doc));
        }
        EXPECT_TRUE(sameChannels(composites[0], composites[1], ChannelSet(kRGBA), all));

        // The Multiply layer's opacity changes: the graph recombines it.
        Zelvo::DataStorage::ParallelThreadCap cap(8);
        cSceneGraph g(QThread::NormalPriority, false);
        g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
        g.Validate(kSGFullNow);
        DocumentData::ptr_t next(doc->Clone());
        next->root().detach();
        Layer::ptr_t& slot = next->root()->FindLayerForChange(2);
        slot.detach();
        slot->SetCombiner(makeCombiner(kModeMultiply, 0.35f));
        g.Update(next, 0, {}, cSceneGraph::kUpdateLayers);
        g.Validate(kSGFullNow);
        ASSERT_EQ(g.state(), cSceneGraph::kStateValid);
        const PixelPlane recombined = compositeLevel(g, 0);
        EXPECT_TRUE(sameChannels(recombined, compositeOf(next), ChannelSet(kRGBA), all));
        EXPECT_FALSE(sameChannels(recombined, composites[0], ChannelSet(kRGBA), all));
        std::string where;
        EXPECT_LE(worstAgainstFlatten(recombined, type, 0.35f, where), toleranceOf(type)) << where;
    }
}

TEST(BlendIfDocument, AfterAnEditBeneathItsRangesTheLiveGraphEqualsAFreshOne) {
    const IRect all(0, 0, kSize.width(), kSize.height());
    for (ChannelType type : {kTypeU8, kTypeF32}) {
        for (const BeneathEdit& e : kBeneathEdits) {
            SCOPED_TRACE(std::string(type == kTypeU8 ? "u8: " : "f32: ") + e.name);
            const DocumentData::ptr_t doc = rangedDocument(type, e.ranged);
            cSceneGraph g(QThread::NormalPriority, false);
            g.Update(doc, 0, e.selected, cSceneGraph::kUpdateRebuild);
            g.Validate(kSGFullNow);
            const PixelPlane before = compositeLevel(g, 0);

            const DocumentData::ptr_t next = e.edit(g, doc, e.selected);
            g.Validate(kSGFullNow);
            ASSERT_EQ(g.state(), cSceneGraph::kStateValid);
            const PixelPlane live = compositeLevel(g, 0);
            EXPECT_TRUE(sameChannels(live, compositeOf(next), ChannelSet(kRGBA), all));
            EXPECT_FALSE(sameChannels(live, before, ChannelSet(kRGBA), all));
        }
    }
}
