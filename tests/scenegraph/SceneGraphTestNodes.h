#pragma once
// Test stand-ins for the scene graph: a content node that places a layer's
// pixels (through its mask) and combines them onto the backdrop the plain
// way, counting its evaluations; an adjustment that inverts colours and
// counts its calls; float test layers with distinct colour and alpha per
// pixel; and a plane reader.

#include "document/DocTestSupport.h"

#include "scenegraph/SceneGraphNode.h"
#include "pixel/PlaneCopy.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

namespace DocTest {

using namespace Zelvo::Document::Detail;

// A raster node reduced to what a stack needs: content and mask caches kept
// by the shared steps, the content copied into the own plane over the stale
// request, alpha times mask, then combined onto the backdrop.
class FakeContentNode : public cBaseNodeSG {
public:
    using ptr_t = CountedPtr<FakeContentNode>;

    FakeContentNode(const Layer* l, std::uint32_t parent = 0) : cBaseNodeSG(kRaster, l->id(), parent) {
        layer = l;
        evaluatedLayer = l;
    }

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int) override {
        if (!previous) {
            InitCaches(format, size, profile);
            return;
        }
        if (previous != this)
            TakeCaches(*previous);
        CompareLayers(*previous, false);
    }

    void Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) override {
        const Layer* l = layer.data();
        combiner = l->combiner();
        channels = l->channelMask() & ~0x4000u;
        maskChannel = (l->channelMask() & 0x4000u) ? 1 : 0;
        ChannelRegion own;
        UpdateMask(own);
        UpdateContent(l->GetData(), own);
        CollectChanges(changes, own, parentVisible);
    }

    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool, IRect& done, const AbortFlag& abort,
                  EvaluationState* state) override {
        ++evaluations;
        const int level = int(entry.level());
        if (!takesPart || contentCache.levels() <= level || abort.load())
            return;
        LevelCache::Entry& own = outputCache.entry(level);
        ChannelRegion region = own.stale();
        region.intersect(UniteChangeRegions(request).bounds());
        PixelPlane& content = contentCache.entry(level).refresh(region);
        IRect bounds = LevelCache::scaledToLevel(contentRect, level);
        const Zelvo::Detail::RectRegion alphaRects = region.group(1);
        const IRect maskAtL = LevelCache::scaledToLevel(maskRect, level);
        if (!region.isEmpty()) {
            if (!alphaRects.isEmpty() && maskChannel && !maskAtL.isEmpty()) {
                region.clear(ChannelSet(kAlphaBit));
                PlainLevelCache::Entry& m = maskCache.entry(level);
                RefreshLevel(m, alphaRects);
                const BaseDataProcessing::ptr_t mul =
                    createDataProcessing_mul(content.channelType(kChannelAlpha), content.channelType(kChannelAlpha),
                                             m.plane().channelType(kChannelMask));
                ProcessingTarget t{own.plane().channelForWrite(kChannelAlpha), alphaRects};
                applyProcessing(*mul, t, ProcessingSource{content.channel(kChannelAlpha), IPoint()},
                                ProcessingSource{m.plane().channel(kChannelMask), IPoint()}, nullptr);
                bounds = bounds.intersected(maskAtL);
            }
            copyData(own.plane(), region, content, IPoint());
            region.add(ChannelSet(kAlphaBit), alphaRects);
            own.stale().subtract(region);
        }
        Zelvo::Detail::RectRegion rects = UniteChangeRegions(request);
        rects.intersect(bounds);
        const ChannelSet set(channels & request.mask().mask());
        if (!rects.isEmpty() && combiner && combiner->opacity() > 0.0f && !set.isEmpty())
            combiner->Combine(entry.plane(), rects, set, own.plane(), own.plane().channel(kChannelAlpha), IPoint(),
                              false, state);
        done = done.united(bounds);
    }

    int evaluations = 0;
};

// Sets the abort flag when evaluated: a pass broken off half way.
class AbortingNode : public FakeContentNode {
public:
    AbortingNode(const Layer* l, AbortFlag& flag) : FakeContentNode(l), m_flag(flag) {}
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override {
        FakeContentNode::Evaluate(entry, request, first, done, abort, state);
        m_flag.store(1);
    }

private:
    AbortFlag& m_flag;
};

// Reports an unchanged image below it at every refresh, as an anchor whose
// snapshot is clean does, and records the first flag it was evaluated with.
class ResumingNode : public FakeContentNode {
public:
    using FakeContentNode::FakeContentNode;
    void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) override {
        FakeContentNode::Refresh(changes, parentVisible, first, unchangedBelow);
        if (unchangedBelow)
            *unchangedBelow = true;
    }
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override {
        lastFirst = first;
        FakeContentNode::Evaluate(entry, request, first, done, abort, state);
    }
    bool lastFirst = false;
};

// Colour 1 - x in place over the region's colour rects; counts its calls.
class InvertAdjustment : public Adjustment {
public:
    using ptr_t = ScriptablePtr<InvertAdjustment>;
    InvertAdjustment* Clone() const override { return new InvertAdjustment(*this); }
    bool AppliesToModel(int) const override { return true; }
    void Reset() override {}
    // Asks for these channels and pixel type when set; works on floats only.
    void OutputFormat(ChannelSet& channels, int& pixelType, CMM::cProfile::ptr_t&) const override {
        if (askChannels)
            channels = ChannelSet(askChannels);
        if (askType)
            pixelType = askType;
    }
    std::uint32_t askChannels = 0;
    int askType = 0;
    void Apply(const PixelPlane&, PixelPlane& dst, const ChannelRegion& region, int, void*, StateMap&) const override {
        ++applies;
        for (ChannelId id : dst.channelMask(ChannelSet(kColorChannelsMask))) {
            DataChannel* c = dst.channelForWrite(id);
            for (const IRect& r : region.colorRects()) {
                const IRect clip = r.intersected(dst.rect());
                std::vector<float> row(std::size_t(std::max(clip.width(), 0)));
                for (int y = clip.top; y < clip.bottom; ++y) {
                    getData(*c, IRect(clip.left, y, clip.right, y + 1), row.data(), std::uint32_t(row.size() * 4));
                    for (float& v : row)
                        v = 1.0f - v;
                    setData(*c, IRect(clip.left, y, clip.right, y + 1), row.data(), std::uint32_t(row.size() * 4));
                }
            }
        }
    }
    mutable int applies = 0;
};

// An effect that draws nothing and counts how often it is drawn and applied.
class CountingEffect : public LayerEffect {
public:
    class Applier : public LayerEffectApplier {
    public:
        void apply(PixelPlane&, const PixelPlane&, const Zelvo::Detail::RectRegion&, EvaluationState*) override {
            ++applies;
        }
        int applies = 0;
    };

    CountingEffect(std::uint32_t id, int group, bool extra = false) : m_id(id), m_group(group), m_extra(extra) {}
    int group() const override { return m_group; }
    std::uint32_t id() const override { return m_id; }
    bool wantsExtraChannel() const override { return m_extra; }
    void render(const Zelvo::Detail::RectRegion&, float, const DataChannel&, PixelPlane&,
                const std::atomic<std::uint32_t>&, EvaluationState*) override {
        ++renders;
    }
    LayerEffectApplier::ptr_t applier() const override { return m_applier; }

    int renders = 0;
    CountedPtr<Applier> m_applier{new Applier()};

private:
    std::uint32_t m_id;
    int m_group;
    bool m_extra;
};

// A float RGBA raster layer of w x h at pos whose colour and alpha come from
// the functions (layer coordinates); alpha values in 0..1.
inline RasterLayer::ptr_t makeFloatLayer(std::uint32_t id, int w, int h, const IPoint& pos,
                                         const std::function<float(ChannelId, int, int)>& value) {
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(0x201C), kTypeF32, QSize(w, h)));
    for (ChannelId cid : ChannelSet(0x201C)) {
        DataChannel* c = plane->channelForWrite(cid);
        std::vector<float> row(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                row[std::size_t(x)] = value(cid, x, y);
            setData(*c, IRect(0, y, w, y + 1), row.data(), std::uint32_t(w * 4));
        }
    }
    RasterLayer::ptr_t layer(new RasterLayer());
    layer->SetId(id);
    layer->SetData(plane);
    layer->SetChannelMask(0x201C);
    layer->SetPosition(pos);
    return layer;
}

// A float mask of w x h from a function (values 0..1), placed at pos. Float
// keeps the alpha products exact: an 8-bit mask makes them 8-bit.
inline void giveMask(Layer& layer, int w, int h, const IPoint& pos, const std::function<float(int, int)>& value) {
    DataChannel::ptr_t m(new DataChannel(w, h, kTypeF32));
    std::vector<float> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[std::size_t(x)] = value(x, y);
        setData(*m, IRect(0, y, w, y + 1), row.data(), std::uint32_t(w * 4));
    }
    layer.SetMask(m);
    layer.SetMaskPosition(pos);
    layer.SetChannelMask(layer.channelMask() | 0x4000u);
}

// The layer's float mask edited in its first tile only: the other tiles stay
// shared with the old mask, as after a brush stroke.
inline void editMaskCorner(Layer& layer) {
    DataChannel::ptr_t m(new DataChannel(*layer.mask()));
    const float zero = 0.0f;
    m->fill(IRect(0, 0, 20, 20), &zero);
    layer.SetMask(m);
}

inline LayerCombiner::ptr_t makeCombiner(std::uint32_t mode, float opacity) {
    LayerCombiner::ptr_t c(new LayerCombiner());
    c->SetMode(mode);
    c->SetOpacity(opacity);
    return c;
}

// One float element of a plane's channel.
inline float floatAt(const PixelPlane& plane, ChannelId id, int x, int y) {
    float v = 0;
    getData(*plane.channel(id), IRect(x, y, x + 1, y + 1), &v, 4);
    return v;
}

// One element of a plane's channel on the unit scale, whatever its type.
inline double unitAt(const PixelPlane& plane, ChannelId id, int x, int y) {
    const DataChannel& c = *plane.channel(id);
    const double v = sampleAt(c, x, y);
    return c.type() == kTypeU8 ? v / 255.0 : c.type() == kTypeU16 ? v / 65535.0 : v;
}

} // namespace DocTest
