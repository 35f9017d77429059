#pragma once
// What the library zelvo_scenegraph (src/scenegraph) holds: the compositor:
// the node base, the group, clipping-run, adjustment, content and anchor nodes
// and their builder, the scene graph that composites the document on its work
// thread (visible part first, at the level the view needs) with its
// single-channel and selection views and thumbnail queue, and the thumbnail
// thread; it reads the view only through its own ViewportQuery.
//
// The scene graph: turns a document's layer tree into the composite image the
// view draws.
//
// It holds one node per layer that takes part (built from the layer tree),
// keeps the composite at every pyramid level in a level cache with the stale
// region of each level, and after every document change works out how much
// must be recomputed. The computation runs on the graph's own work thread at
// the level the view's zoom needs, the visible part first; every finished
// piece crosses to the interface thread through the job's blocking signal and
// is copied into the composite pyramid the view draws.
//
// Besides the composite the graph shows one channel on its own (the current
// layer's alpha or mask, or a document channel record as Selection), keeps a
// background anchor below the current layer and queues thumbnail requests for
// the workspace.
//
// Threads: everything runs on the interface thread except Apply (under the
// work thread's mutex, called from ApplyLocked on the interface thread) and
// DoWork (work thread). The interface thread touches nodes, `levels` and the
// run fields only while no pass runs: it switches the job off and waits until
// it is idle, or it defers the change (a change waiting, in the run state)
// until the pass has ended. What both threads share about a run (its phase
// and passes, the pending marks, the abort word) is the run state's, changed
// only through its transitions under its own mutex.
// A pass keeps its document counted until its last message, so the work
// thread never needs a guarded reference.
//
// Errors in the scene graph: it throws nothing of its own, catches nothing and
// never ends the process. A request the graph cannot serve (working channels
// of another colour model than the document's, none or more than one extra
// channel) answers false with one critical line in "lib.doc" and changes
// nothing. A node that finds its input missing during a pass (a level not
// cached, no mask or alpha at the level, no full scale for a channel type, a
// channel of an alpha product) leaves its part out with one warning in
// "lib.doc", and the pass goes on.

#include "document/DocumentData.h"
#include "document/DocumentVisitors.h"
#include "scenegraph/SceneGraphNode.h"
#include "scenegraph/SceneGraphRunState.h"
#include "scenegraph/ViewportQuery.h"
#include "processing/WorkThread.h"
#include "pixel/ChannelRegion.h"
#include "pixel/DataPyramid.h"
#include "pixel/LevelCache.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

// How Validate runs: at full resolution or at the level the view needs, on
// the work thread when possible or at once on the calling thread.
enum eSGValidationMode : int {
    kSGFullThreaded = 0,
    kSGViewThreaded = 1,
    kSGFullNow = 2,
    kSGViewNow = 3,
};

// One thumbnail the workspace should render.
struct ThumbnailRequest {
    enum Kind : std::uint32_t { kLayerContent = 0, kLayerMask = 1, kChannelRecord = 2 };

    std::uint32_t kind = kLayerContent;
    QPointer<QObject> owner; // the document
    std::uint32_t id = 0;    // layer or channel-record id; 0 with kind 0: the whole document
};

class cSceneGraph : public QObject, public WorkJobContext, public ThumbnailRequests {
    Q_OBJECT

public:
    using NodeList = std::vector<cBaseNodeSG::ptr_t>;

    enum State : std::uint32_t {
        kStateReset = 0,
        kStateNoNodes = 1,
        kStateBuilt = 2, // nodes built, not yet set up
        kStateStale = 3,
        kStateValid = 4,
    };
    enum WorkingMode : std::uint32_t {
        kModeComposite = 1,
        kModeLayerChannel = 2,  // the current layer's Alpha or Mask
        kModeChannelRecord = 3, // a document channel record shown as Selection
    };
    // Bits of the results of Update, SetCurrentLayer and SetChannelRecord.
    enum ResultFlags : std::uint32_t {
        kOutputChanged = 4, // the working channels or the shown output changed
        kRecordShown = 8,   // a channel record is shown where none was, or none where one was
    };
    // Update modes; kForceRebuild may be added to any of the others.
    enum UpdateMode : std::uint32_t {
        kUpdateRebuild = 1,
        kUpdateSetup = 2,
        kUpdateLayers = 4,
        kForceRebuild = 8,
    };
    enum AbortBits : std::uint32_t {
        kAbortSwitchedOff = SceneGraphRunState::kAbortSwitchedOff,
        kAbortChanged = SceneGraphRunState::kAbortChanged,
    };
    // Display codes of the single-channel views.
    enum ViewCodes : std::uint32_t { kViewCodeAlpha = 4, kViewCodeMask = 0, kViewCodeSelection = 1 };

    static constexpr std::int32_t kBaseSize = 512;
    static constexpr std::int32_t kGrain = 64;
    // The bit that tells an anchor's layer id from the anchored layer's.
    static constexpr std::uint32_t kAnchorIdBit = 1u << 30;

    cSceneGraph(QThread::Priority priority, bool layerRequestsEnabled);
    // Stops the work thread before anything it uses goes.
    ~cSceneGraph() override;

    // --- Driven by the workspace (interface thread) ---------------------------
    void Reset();
    void SetDocumentRef(const DocumentData::ptr_t& doc);
    std::uint32_t Update(const DocumentData::ptr_t& doc, std::uint32_t channelRecordId,
                         const std::vector<std::uint32_t>& selectedLayerIds, std::uint32_t mode);
    void InvalidateLayer(std::uint32_t layerId, int level, DataStorage::ChannelSet mask);
    void AddLayerDirtyRects(std::uint32_t layerId, DataStorage::ChannelSet mask, const RectRegion& rects);
    void LayerReplaced(std::uint32_t layerId, const Layer* newLayer, bool copied, const DocumentData::ptr_t& doc,
                       int flags);
    void CommitLayers();
    cBaseNodeSG* FindNode(std::uint32_t layerId);
    // The view whose zoom and visible part steer the runs; null: full
    // resolution, all of it. The view outlives the graph or is unset first.
    void SetImageViewport(ViewportQuery* viewport) { m_imageViewport = viewport; }

    // --- Working channels, views, selection, anchor, thumbnails ---------------
    bool SetWorkingChannels(DataStorage::ChannelSet mask);
    bool SetWorkingChannelsAndValidate(DataStorage::ChannelSet mask);
    std::uint32_t ViewCode() const;
    std::uint32_t SetCurrentLayer(const Layer* layer, bool maskWanted, bool placeAnchor);
    std::uint32_t SetChannelRecord(const ChannelRecord* record);
    void PlaceAnchor(std::uint32_t layerId, NodeList& list);
    void QueueThumbnailRequest(int kind, QObject* owner, std::uint32_t id);
    void RequestThumbnails(QObject* owner, std::uint32_t layerId, int flags) override;
    void RequestSelectionThumbnail(QObject* owner, std::uint32_t id) override;

    // --- Outputs and state ---------------------------------------------------
    DataStorage::DataPyramid& composite() { return m_composite; }
    DataStorage::DataPyramid& view() { return m_view; }
    DataStorage::DataPyramid& selection() { return m_selection; }
    const DataStorage::LevelCache& levels() const { return m_levels; }
    const NodeList& nodes() const { return m_nodes; }
    std::uint32_t state() const { return m_state; }
    std::uint32_t workingChannels() const { return m_workingChannels; }
    std::uint32_t workingMode() const { return m_workingMode; }
    std::uint32_t currentLayerId() const { return m_currentLayerId; }
    std::uint32_t channelRecordId() const { return m_channelRecordId; }
    std::uint32_t anchorLayerId() const { return m_anchor.layerId; }
    const cBaseNodeSG::ptr_t& anchorNode() const { return m_anchor.node; }
    std::vector<ThumbnailRequest>& thumbnailRequests() { return m_thumbnailRequests; }
    bool layerRequestsEnabled() const { return m_layerRequestsEnabled != 0; }
    // The level of the current (or last) run.
    int runLevel() const { return m_level; }
    std::uint32_t validatedDocumentTag() const { return m_validatedDocumentTag; }
    std::uint32_t validatedRootTag() const { return m_validatedRootTag; }

    // Switching off marks the run state switched off (the abort word the nodes
    // poll says so) before the base; switching on clears the word.
    void SetActive(bool active) override;

signals:
    void DeferredValidate();
    void Validated(const Zelvo::Document::DocumentData* doc);

public slots:
    void Validate(int mode);
    void Validate();
    void ViewportZoomed(double zoom);
    void ViewportPanned();
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    void Apply(const void* request) override;
    bool HasWork() override;
    void DoWork() override;

    // Builds the top-level nodes of the document's tree into list; colorModel
    // is the code of the document's colour channels.
    virtual void BuildNodes(const DocumentData& doc, std::uint32_t colorModel, NodeList& list);
    // A background anchor node (kind 7) for the layer; null where none can be made.
    virtual cBaseNodeSG::ptr_t MakeAnchor(std::uint32_t parentId, std::uint32_t layerId);
    // The list of a node that holds others (a group's children, a clipping
    // run's clipped nodes); null for the others.
    virtual NodeList* ChildList(cBaseNodeSG& node);

private:
    struct Anchor {
        std::uint32_t layerId = 0;
        cBaseNodeSG::ptr_t node;
    };
    // Where a node sits in the tree: its list and index, and the node whose
    // list that is (null at top level) with that node's own list and index.
    struct TreePlace {
        NodeList* list = nullptr;
        int index = -1;
        cBaseNodeSG* holder = nullptr;
        NodeList* holderList = nullptr;
        int holderIndex = -1;
    };

    void requestValidation();
    // When a pass on the work thread is busy with work pending: the change
    // waits for it (the rest pass is aborted) and true is answered.
    bool deferToRunningPass();
    void setUp(NodeList* previous, std::uint32_t& flags);
    // Mismatch of the composite pyramid against levels: 0 none, 1 size or
    // format, -1 only the profile.
    int compositeMismatch() const;
    int levelForZoom() const;
    // The view's visible part clipped to the composite; empty without a view.
    Zelvo::Detail::RectT<double> visibleImageRect() const;
    bool findLayerPlace(NodeList& list, std::uint32_t layerId, TreePlace& place, cBaseNodeSG* holder,
                        NodeList* holderList, int holderIndex);
    bool findNodePlace(NodeList& list, const cBaseNodeSG* node, TreePlace& place);
    void deliver(int code, const void* data);
    void releasePass();

    // Working channels and views.
    std::uint32_t levelsChannels() const;
    bool resetWorkingChannels();
    void prepareView();
    std::uint32_t fitSelection(const ChannelRecord::ptr_t& previous);
    void findChangedArea(const ChannelRecord* a, const ChannelRecord* b);
    void updateSelectionAndViews();
    IRect documentRect() const;

    std::uint32_t m_rootTag = 0;
    NodeList m_nodes;
    std::uint32_t m_currentLayerId = 0;
    QPointer<const Layer> m_currentLayer;
    std::uint32_t m_workingChannels = 0;
    std::uint32_t m_workingMode = kModeComposite;
    QPointer<const DocumentData> m_document;
    std::uint32_t m_state = kStateReset;
    DataStorage::LevelCache m_levels;
    std::vector<IRect> m_doneRects;
    int m_resumeIndex = -1;
    DataStorage::DataPyramid m_composite;
    ViewportQuery* m_imageViewport = nullptr;

    // The channel record shown as Selection. Records are no Qt objects: the
    // graph holds the one it shows counted.
    std::uint32_t m_channelRecordId = 0;
    ChannelRecord::ptr_t m_channelRecord;
    RectRegion m_selectionDirty;
    IRect m_selectionRect;
    DataStorage::DataPyramid m_selection;

    std::uint32_t m_validatedDocumentTag = 0;
    std::uint32_t m_validatedRootTag = 0;

    const std::uint32_t m_viewCodes[3] = {kViewCodeAlpha, kViewCodeMask, kViewCodeSelection};
    RectRegion m_viewDirty;
    IRect m_viewRect;
    DataStorage::DataPyramid m_view;

    // Phase, passes, pending marks, the rest pass's stale region and the
    // abort word the nodes poll: shared with the work thread, under its own
    // mutex.
    SceneGraphRunState m_run;
    int m_level = 0;
    int m_requestedLevel = -1;
    IRect m_visibleRect;
    DocumentData::ptr_t m_passDocument;
    EvaluationState m_evaluationState;
    std::uint8_t m_layerRequestsEnabled = 0;
    std::vector<ThumbnailRequest> m_thumbnailRequests;
    Anchor m_anchor;
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
