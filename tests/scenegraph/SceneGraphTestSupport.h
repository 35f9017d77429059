#pragma once
// A scene graph over small stand-in nodes: a content node that copies its
// layer's (opaque) pixels over the backdrop, a group node that only holds
// children, and an anchor that draws nothing. They run the node base's shared
// steps, so the graph's own logic (lists, validation, passes, views, anchor)
// is tested apart from the real compositing nodes.

#include "document/DocTestSupport.h"

#include "base/JobsPool.h"
#include "document/DocumentData.h"
#include "scenegraph/SceneGraph.h"
#include "pixel/PlaneCopy.h"
#include "TestViewport.h"

#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace SGTest {

using namespace DocTest;
using namespace Zelvo::Document::Detail;
using Zelvo::Detail::RectRegion;

constexpr std::uint32_t kRGBA = 0x201C;

inline RectRegion unionOf(const ChannelRegion& region) {
    RectRegion out;
    for (int g = 0; g < ChannelRegion::kGroups; ++g)
        for (const IRect& r : region.group(g))
            out.add(r);
    return out;
}

// Called at the start of every stand-in evaluation (on the work thread).
using EvaluateHook = std::function<void(const ChannelRegion& request, const AbortFlag& abort)>;

inline EvaluateHook& evaluateHook() {
    static EvaluateHook hook;
    return hook;
}

class FakeContentNode : public cBaseNodeSG {
public:
    explicit FakeContentNode(const Layer* l, std::uint32_t parent) : cBaseNodeSG(kRaster, l->id(), parent) {
        layer = l;
        evaluatedLayer = l;
    }

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int) override {
        if (previous && previous != this)
            TakeCaches(*previous);
        if (previous && outputCache.levels() > 0 && EnsureCache(outputCache, format, size, profile) == 0)
            CompareLayers(*previous, false);
        else
            InitCaches(format, size, profile);
    }
    void Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) override {
        if (layer)
            combiner = layer->combiner();
        ChannelRegion own;
        UpdateMask(changes);
        UpdateContent(layer ? layer->GetData() : PixelPlane(), changes);
        CollectChanges(changes, own, parentVisible);
    }
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool, IRect& done, const AbortFlag& abort,
                  EvaluationState*) override {
        if (evaluateHook())
            evaluateHook()(request, abort);
        if (!takesPart || contentCache.levels() == 0 || abort.load() != 0)
            return;
        const int level = int(entry.level());
        const IRect bounds = LevelCache::scaledToLevel(contentRect, level).intersected(entry.plane().rect());
        RectRegion rects = unionOf(request);
        rects.intersect(bounds);
        if (!rects.isEmpty()) {
            const ChannelSet mask = entry.plane().channelMask(ChannelSet(kStandardChannelsMask));
            PixelPlane& source = contentCache.entry(level).refresh(rects, mask);
            copyData(entry.plane(), rects, source, mask, IPoint());
        }
        done = done.united(bounds);
    }
};

class FakeGroupNode : public cBaseNodeSG {
public:
    explicit FakeGroupNode(const Layer* l, std::uint32_t parent) : cBaseNodeSG(kGroup, l->id(), parent) {
        layer = l;
        evaluatedLayer = l;
    }
    cBaseNodeSG* FindNode(std::uint32_t id) override {
        if (cBaseNodeSG* self = cBaseNodeSG::FindNode(id))
            return self;
        for (const ptr_t& child : children)
            if (cBaseNodeSG* found = child->FindNode(id))
                return found;
        return nullptr;
    }
    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG*,
               int) override {
        for (const ptr_t& child : children)
            child->Setup(format, size, profile, nullptr, 0);
    }
    void Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) override {
        for (const ptr_t& child : children)
            child->Refresh(changes, parentVisible, false, nullptr);
    }
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override {
        for (const ptr_t& child : children)
            child->Evaluate(entry, request, first, done, abort, state);
    }

    std::vector<ptr_t> children;
};

class FakeAnchorNode : public cBaseNodeSG {
public:
    FakeAnchorNode(std::uint32_t parent, std::uint32_t id) : cBaseNodeSG(kAnchor, id, parent) {}
    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG*,
               int) override {
        setups++;
        outputCache = LevelCache(format, size, profile, kCacheBaseSize);
    }
    void Refresh(ChannelRegion&, bool, bool, bool*) override {}
    void Evaluate(LevelCache::Entry&, const ChannelRegion&, bool, IRect&, const AbortFlag&, EvaluationState*) override {
    }
    int setups = 0;
};

// The graph over the stand-in nodes, recording every piece it receives.
class TestGraph : public cSceneGraph {
public:
    explicit TestGraph(bool layerRequests = false) : cSceneGraph(QThread::NormalPriority, layerRequests) {
        QObject::connect(this, &cSceneGraph::Validated, [this](const DocumentData* d) {
            ++validated;
            lastValidated = d;
        });
    }

    struct Piece {
        int code;
        int level;
        IRect bounds; // empty for a run's last message without data
        bool hasData;
    };
    std::vector<Piece> pieces;
    int validated = 0;
    const DocumentData* lastValidated = nullptr;
    int builds = 0;

    void SignalFromWorkThread(int code, const void* data) override {
        Piece p{code, runLevel(), IRect(), data != nullptr};
        if (data)
            p.bounds = unionOf(*static_cast<const ChannelRegion*>(data)).bounds();
        pieces.push_back(p);
        cSceneGraph::SignalFromWorkThread(code, data);
    }

    std::vector<Piece> dataPieces() const {
        std::vector<Piece> out;
        for (const Piece& p : pieces)
            if (p.hasData)
                out.push_back(p);
        return out;
    }

protected:
    void BuildNodes(const DocumentData& doc, std::uint32_t, NodeList& list) override {
        ++builds;
        build(*doc.root(), 0, list);
    }
    cBaseNodeSG::ptr_t MakeAnchor(std::uint32_t parentId, std::uint32_t layerId) override {
        return cBaseNodeSG::ptr_t(new FakeAnchorNode(parentId, layerId));
    }
    NodeList* ChildList(cBaseNodeSG& node) override {
        auto* group = dynamic_cast<FakeGroupNode*>(&node);
        return group ? &group->children : nullptr;
    }

private:
    // Children are stored top first; node lists run bottom-most first.
    static void build(const LayerGroup& group, std::uint32_t parentId, NodeList& list) {
        const auto& children = group.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const Layer* l = it->get();
            if (l->GetKind() == 0) {
                auto* g = new FakeGroupNode(l, parentId);
                build(static_cast<const LayerGroup&>(*l), l->id(), g->children);
                list.emplace_back(g);
            } else {
                list.emplace_back(new FakeContentNode(l, parentId));
            }
        }
    }
};

// A document of the size and type with the layers added at the top level in
// order (the last one on top).
inline DocumentData::ptr_t makeDocument(const QSize& size, ChannelType type, std::vector<Layer::ptr_t> layers,
                                        std::uint32_t channels = kRGBA) {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetSize(size);
    doc->SetChannels(ChannelSet(channels));
    doc->SetPixelType(type);
    for (Layer::ptr_t& l : layers)
        doc->AddLayer(l, 0, 0, 1);
    return doc;
}

// The samples of a rect of a channel, for bit-exact comparisons.
inline std::vector<unsigned char> samples(const DataChannel& c, const IRect& r) {
    const std::size_t es = elementSize(c.type());
    std::vector<unsigned char> out(std::size_t(r.width()) * std::size_t(r.height()) * es);
    if (!out.empty())
        getData(c, r, out.data(), std::uint32_t(std::size_t(r.width()) * es));
    return out;
}

// Row y of a u8 or f32 channel (x from 0 to w) as values of 0..1.
inline std::vector<double> unitRow(const DataChannel& c, int y, int w) {
    const std::vector<unsigned char> s = samples(c, IRect(0, y, w, y + 1));
    std::vector<double> out(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        if (c.type() == kTypeU8) {
            out[std::size_t(x)] = s[std::size_t(x)] / 255.0;
        } else {
            float f;
            std::memcpy(&f, &s[std::size_t(x) * 4], 4);
            out[std::size_t(x)] = f;
        }
    }
    return out;
}

// Whether every channel of the mask is bit-identical in both over rect.
inline ::testing::AssertionResult sameChannels(const PixelPlane& a, const PixelPlane& b, ChannelSet mask,
                                               const IRect& rect) {
    for (ChannelId id : mask) {
        const DataChannel* ca = a.channel(id);
        const DataChannel* cb = b.channel(id);
        if (!ca || !cb)
            return ::testing::AssertionFailure() << "channel " << int(id) << " missing";
        if (samples(*ca, rect) != samples(*cb, rect))
            return ::testing::AssertionFailure() << "channel " << int(id) << " differs in " << rect;
    }
    return ::testing::AssertionSuccess();
}

inline PixelPlane compositeLevel(cSceneGraph& g, int level) {
    return PixelPlane(g.composite().level(level));
}

// The composites at level 0 of two fresh graphs, capped at one pool thread
// and at eight, each validating doc at once: one thread's first, or none
// when a graph is left invalid.
inline std::vector<PixelPlane> compositesOnOneAndEightThreads(const DocumentData::ptr_t& doc) {
    std::vector<PixelPlane> out;
    for (std::uint32_t threads : {1u, 8u}) {
        Zelvo::DataStorage::ParallelThreadCap cap(threads);
        cSceneGraph g(QThread::NormalPriority, false);
        g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
        g.Validate(kSGFullNow);
        if (g.state() != cSceneGraph::kStateValid) {
            ADD_FAILURE() << "the graph on " << threads << " threads is not valid";
            return {};
        }
        out.push_back(compositeLevel(g, 0));
    }
    return out;
}

} // namespace SGTest
