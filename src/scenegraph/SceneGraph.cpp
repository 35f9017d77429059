/*
 * Keeps a composite of a document's layers up to date, computing stale areas on a work thread or
 * directly in the calling thread. Update turns the layer tree into a list of nodes and setUp fits
 * them to the level cache; changes then mark areas stale and ask for Validate. Validate refreshes
 * the nodes from the bottom up and starts a run, prepared by Apply when threaded. DoWork evaluates
 * the nodes into one level, and SignalFromWorkThread copies each piece to the composite and closes
 * the run. The node list, levels and run fields are shared with the thread, so it must be idle or
 * locked out before they change.
 */
#include "scenegraph/SceneGraph.h"

#include "document/DocLogging.h"
#include "scenegraph/SceneGraphDetail.h"
#include "scenegraph/SceneGraphBuilder.h"
#include "scenegraph/SceneGraphContent.h"
#include "scenegraph/SceneGraphGroupNodes.h"
#include "pixel/PlaneCopy.h"
#include "pixel/PyramidTransfer.h"

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Detail {

using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::DataPyramid;
using DataStorage::kStandardChannelsMask;

namespace {

// The value of LayerCombiner::mode() that PlaceAnchor takes as Pass Through.
constexpr std::uint32_t kPassThroughMode = 1;

bool rectsMeet(const RectRegion& region, const IRect& rect) {
    for (const IRect& r : region)
        if (r.intersects(rect))
            return true;
    return false;
}

// Every rect of every group of the region, merged into one list.
RectRegion allRects(const ChannelRegion& region) {
    // The split by channel is lost here: a rect that is stale in one group alone stands for all
    // channels in whatever is built from the result.
    RectRegion out;
    for (int g = 0; g < ChannelRegion::kGroups; ++g)
        for (const IRect& r : region.group(g))
            out.add(r);
    return out;
}

// Rounds down to a multiple of grain, which must be positive. Integer division cuts toward zero,
// so negative values are negated and rounded up first: with a grain of 64, 70 gives 64 and -5
// gives -((5 + 63) / 64) * 64 = -64.
std::int32_t floorTo(double v, std::int32_t grain) {
    const auto i = static_cast<std::int64_t>(std::floor(v));
    return static_cast<std::int32_t>(i >= 0 ? i / grain * grain : -((-i + grain - 1) / grain) * grain);
}

// The counterpart that rounds up: with a grain of 64, 70 gives (70 + 63) / 64 * 64 = 128, while
// -70 gives -(70 / 64) * 64 = -64. Together the two widen a rect to the grid and never shrink it.
std::int32_t ceilTo(double v, std::int32_t grain) {
    const auto i = static_cast<std::int64_t>(std::ceil(v));
    return static_cast<std::int32_t>(i >= 0 ? (i + grain - 1) / grain * grain : -((-i) / grain) * grain);
}

// Zero in every channel of the plane over the rects.
void clearRects(PixelPlane& plane, const RectRegion& rects) {
    if (rects.isEmpty())
        return;
    const PixelFormat format = plane.pixelFormat(ChannelSet(kStandardChannelsMask));
    DataStorage::fillData(plane, rects, nullptr, format);
}

// The pass may start at the anchor when its snapshot still shows what lies
// below it and nothing of the request is stale in it at the level.
bool canResume(const cBaseNodeSG& node, int level, const ChannelRegion& request) {
    // Only an anchor that holds a snapshot qualifies. The level is compared with the cache's own
    // count before entry(level) is read, as that cache may have fewer levels than the graph.
    const auto* anchor = dynamic_cast<const cAnchorBgrSG*>(&node);
    if (!anchor || !anchor->restore || level >= node.outputCache.levels())
        return false;
    const ChannelRegion& stale = node.outputCache.entry(level).stale();
    const RectRegion wanted = allRects(request);
    // The test ignores channels: a stale rect of one group that meets the request in another group
    // still refuses the resume, which costs time but no correctness.
    for (int g = 0; g < ChannelRegion::kGroups; ++g)
        for (const IRect& r : stale.group(g))
            if (rectsMeet(wanted, r))
                return false;
    return true;
}

} // namespace

cSceneGraph::cSceneGraph(QThread::Priority priority, bool layerRequestsEnabled)
    : m_layerRequestsEnabled(layerRequestsEnabled ? 1 : 0) {
    m_levels = DataStorage::LevelCache();
    // The queued connection makes the signal return at once and runs Validate() from the event
    // loop, after the change that emitted it has been finished.
    connect(this, SIGNAL(DeferredValidate()), this, SLOT(Validate()), Qt::QueuedConnection);
    Start(this, SLOT(SignalFromWorkThread(int, const void*)), false, priority);
}

cSceneGraph::~cSceneGraph() {
    disconnect();
    // The run loop calls HasWork and DoWork of this object, and a pass reads
    // the nodes and the level cache: the thread ends before any of them goes.
    Stop();
    m_passDocument = DocumentData::ptr_t();
}

// --- Job ---------------------------------------------------------------------

void cSceneGraph::SetActive(bool active) {
    // HasWork answers from m_run, so the run state is switched before the base class is told.
    if (active)
        m_run.switchOn();
    else
        m_run.switchOff();
    WorkJobContext::SetActive(active);
    // While the thread is still busy the pass may be reading its document, so nothing is released
    // or settled until a call that finds it idle.
    if (active || IsBusy())
        return;
    // A run switched off before or while it ran sends no last message: it is
    // over here, once the thread is idle. A change that waited for it asks
    // for its validation now.
    const bool changeWaited = m_run.settleSwitchedOff();
    releasePass();
    // The state goes back from valid to stale first, because Validate can return early for a valid
    // graph. Below kStateStale it would do nothing, so no validation is asked for.
    if (changeWaited && m_state >= kStateStale) {
        m_state = kStateStale;
        requestValidation();
    }
}

bool cSceneGraph::HasWork() {
    return m_run.hasWork();
}

void cSceneGraph::releasePass() {
    m_passDocument = DocumentData::ptr_t();
}

// Prepares one threaded run: holds a reference to the document, fixes the level, and decides
// between zero, one or two passes. A requested level is used once and then reset to -1; without
// one the zoom decides.
void cSceneGraph::Apply(const void*) {
    m_passDocument = DocumentData::ptr_t(const_cast<DocumentData*>(m_document.data()));
    if (m_requestedLevel >= 0) {
        m_level = m_requestedLevel;
        m_requestedLevel = -1;
    } else {
        m_level = levelForZoom();
    }
    // The level may come from a request made while the cache had more levels. With no levels at
    // all the result is 0.
    if (m_level >= m_levels.levels())
        m_level = std::max(0, m_levels.levels() - 1);

    // An empty rect means that there is no separate pass for the visible part.
    m_visibleRect = IRect();
    if (m_imageViewport && m_levels.levels() > 0) {
        const Zelvo::Detail::RectT<double> d = visibleImageRect();
        const QSize s0 = m_levels.entry(0).plane().size();
        // Each side is held at 0 or more, since a view beside the image gives negative sides and
        // two of them would multiply to a positive area.
        const double area = std::max(0.0, d.width()) * std::max(0.0, d.height());
        // For an image of 4000 x 3000 half is 6,000,000, so a visible part of 2000 x 1500, which
        // is 3,000,000, gets its own first pass.
        const double half = 0.5 * double(s0.width()) * double(s0.height());
        // Half of the image or more is computed in one pass.
        if (area < half && !d.isEmpty()) {
            // Widened outward to the grid, in pixels of level 0; DoWork scales it to the level of
            // the run.
            m_visibleRect = IRect(floorTo(d.left, kGrain), floorTo(d.top, kGrain), ceilTo(d.right, kGrain),
                                  ceilTo(d.bottom, kGrain));
        }
    }
    const bool stale = m_levels.levels() > 0 && !m_levels.entry(m_level).stale().isEmpty();
    // Nothing stale gives 0 passes, a stale level without a visible rect gives 1, and with one it
    // gives 2: the visible part first, then the rest. A run of 0 passes still ends with a last
    // message, which can switch the composite's level.
    int passes = stale ? 1 : 0;
    if (!m_visibleRect.isEmpty()) {
        if (stale)
            passes = 2;
        else
            m_visibleRect = IRect();
    }
    // Switching on happens after ApplyLocked (the base takes the mutex this
    // runs under); the run clears the abort word for a job already on.
    m_run.beginRun(passes);
}

// Hands a message to SignalFromWorkThread, directly when the run is not threaded. A code of p + 1
// with a region reports a computed piece, and null data marks the end. The region is a local of
// DoWork, so it is valid only during that step of the loop.
void cSceneGraph::deliver(int code, const void* data) {
    if (m_run.threaded()) {
        // The slot ends with the run state's hand-back; this thread's next
        // transition (runOver) takes the same mutex after it.
        EmitToGUI(code, data);
    } else {
        SignalFromWorkThread(code, data);
    }
}

// Runs the passes of one run on the level Apply or Validate chose. Each pass takes the stale area,
// narrows it to the visible part if one is set, evaluates the nodes over it, takes the computed
// area off the stale region and reports the piece.
void cSceneGraph::DoWork() {
    const std::uint32_t run = m_run.runId();
    // After a message the interface thread may have finished this run and
    // prepared the next one.
    auto runOver = [&] { return m_run.runOver(run); };
    int p = 0;
    while (p < m_run.passes()) {
        if (m_run.aborted())
            break;
        DataStorage::LevelCache::Entry& entry = m_levels.entry(m_level);
        bool aborted = false;
        if (!entry.stale().isEmpty()) {
            // Every channel of the level over the union of all stale rects.
            const RectRegion all = allRects(entry.stale());
            // The nodes are evaluated for all channels of the level, even where only some of them
            // are stale.
            const ChannelSet levelChannels = entry.plane().channelMask(ChannelSet(kStandardChannelsMask));
            ChannelRegion request;
            request.add(levelChannels, all);
            IRect visibleAtLevel;
            if (!m_visibleRect.isEmpty()) {
                visibleAtLevel =
                    DataStorage::LevelCache::scaledToLevel(m_visibleRect, m_level).intersected(entry.plane().rect());
                // Effects can need pixels from outside the visible part, so every node may widen
                // the rect before the request is cut to it.
                IRect grown = visibleAtLevel;
                for (const cBaseNodeSG::ptr_t& node : m_nodes)
                    node->GrowForEffects(m_level, visibleAtLevel, grown);
                request.intersect(grown);
                // Cleared after its first use, so that the next pass takes up everything that is
                // still stale.
                m_visibleRect = IRect();
            }
            if (!request.isEmpty()) {
                // The rect last recorded as covered by the nodes at this level, kept from run to
                // run.
                IRect& doneBefore = m_doneRects[std::size_t(m_level)];
                const RectRegion requestRects = allRects(request);
                // Evaluation starts on an empty backdrop, and only the part of the request inside
                // the covered rect is cleared for it; outside that rect the plane is taken to be
                // zero already.
                RectRegion backdrop = requestRects;
                backdrop.intersect(doneBefore);
                clearRects(entry.plane(), backdrop);

                // Starting at the anchor skips all nodes below it, whose result its snapshot
                // holds. If the anchor cannot serve this level and request, the pass starts from
                // the bottom node.
                int start = 0;
                if (m_resumeIndex >= 0 && m_resumeIndex < int(m_nodes.size()) &&
                    canResume(*m_nodes[std::size_t(m_resumeIndex)], m_level, request))
                    start = m_resumeIndex;
                IRect done;
                for (std::size_t i = std::size_t(start); i < m_nodes.size(); ++i) {
                    // Checked between nodes, while the abort word passed to Evaluate lets a node
                    // look at it during its own work.
                    if (m_run.aborted())
                        break;
                    m_nodes[i]->Evaluate(entry, request, int(i) == start, done, m_run.abortWord(),
                                         &m_evaluationState);
                }
                aborted = m_run.aborted();
                // After an abort neither the stale region nor the covered rect is updated, so the
                // same area is computed again by a later run.
                if (!aborted) {
                    if (done != doneBefore) {
                        // Pixels that the nodes no longer cover must go: if the old rect spans 0
                        // to 100 and the new one 0 to 60, the strip from 60 to 100 is cleared.
                        RectRegion uncovered(doneBefore);
                        uncovered.subtract(done);
                        clearRects(entry.plane(), uncovered);
                        doneBefore = done;
                    }
                    // What was computed only as effect margin stays stale.
                    ChannelRegion computed = request;
                    if (!visibleAtLevel.isEmpty())
                        computed.intersect(visibleAtLevel);
                    entry.stale().subtract(computed);
                }
            }
            deliver(p + 1, &request);
            // Tested before p or the run state is used again, because a newly prepared run uses
            // the same fields.
            if (runOver())
                return;
        }
        if (aborted)
            continue; // the abort check above ends the loop
        // With two passes the run state is given what is still stale; ViewportPanned later asks it
        // whether a pan has reached that part.
        if (m_run.passes() >= 2)
            m_run.beginRestPass(entry.stale());
        else
            m_run.endRestPass();
        ++p;
    }
    // Switched off: no last message (the interface thread waits for this
    // thread to be idle). Otherwise the slot takes up a change that waited.
    if (m_run.endRun(run, p) == SceneGraphRunState::kEndLastMessage)
        deliver(p, nullptr);
}

// Takes the messages of a run: copies a piece into the composite, then, if the run state calls the
// message the last one, settles the level shown and the graph's state. Every way out calls
// handBack, because the run state waits for it before the next transition of the work thread.
void cSceneGraph::SignalFromWorkThread(int code, const void* data) {
    if (m_levels.levels() == 0 || m_level >= m_levels.levels()) {
        m_run.handBack();
        return;
    }
    const PixelPlane& plane = m_levels.entry(m_level).plane();
    if (data) {
        const auto& piece = *static_cast<const ChannelRegion*>(data);
        // A composite that differs in size, channels, type or profile cannot take single rects and
        // is replaced by the whole plane.
        if (compositeMismatch() != 0) {
            m_composite = plane;
        } else {
            if (m_composite.currentLevel() != m_level)
                m_composite.setCurrentLevel(m_level, false);
            if (!piece.isEmpty())
                m_composite.assign(plane, allRects(piece).members());
        }
    }
    // Whether this is the run's last message is known before the composite
    // is switched: the passes are ended here at once.
    const SceneGraphRunState::LastAction last = m_run.lastMessage(code);
    if (last != SceneGraphRunState::kLastNone) {
        // Code 0 means that the run had no pass to report, so no piece has moved the composite to
        // the level of the run. This is the case after a zoom to a level that is already up to
        // date.
        if (code == 0 && compositeMismatch() == 0 && m_composite.currentLevel() != m_level) {
            const int shown = m_composite.currentLevel();
            const std::vector<IRect> whole{plane.rect()};
            // A finer level cannot be had from the coarser one shown, so the whole plane is
            // copied.
            if (m_level < shown) {
                m_composite.setCurrentLevel(m_level, false);
                m_composite.assign(plane, whole);
            } else if (shown < m_levels.levels() && m_levels.entry(shown).stale().isEmpty()) {
                // Toward a coarser level, pixels shown from a level with nothing stale are good
                // enough, and no copy from the plane is made. If the shown level is stale, the
                // branch below copies the plane.
                m_composite.setCurrentLevel(m_level, true);
            } else {
                m_composite.setCurrentLevel(m_level, false);
                m_composite.assign(plane, whole);
            }
        }
        if (last == SceneGraphRunState::kLastStaleQueued) {
            // The queued validation takes the change up.
            m_state = kStateStale;
            m_run.handBack();
        } else if (last == SceneGraphRunState::kLastRevalidate) {
            m_state = kStateStale;
            m_run.handBack();
            emit DeferredValidate();
        } else {
            // The tags come from the document the pass worked on, which may differ from m_document
            // if that was replaced meanwhile. A missing document or root gives 0.
            const DocumentData* doc = m_passDocument.get();
            m_validatedDocumentTag = doc ? doc->tag() : 0;
            m_validatedRootTag = doc && doc->root() ? doc->root()->tag() : 0;
            m_state = kStateValid;
            // The state is set and the run handed back before the signal, because a slot connected
            // to it can call back into this object.
            m_run.handBack();
            emit Validated(doc);
        }
        releasePass();
        return;
    }
    m_run.handBack();
}

// --- Validation --------------------------------------------------------------

int cSceneGraph::compositeMismatch() const {
    // Compares the composite with level 0 of the cache: 0 means it fits, 1 that its size,
    // channels, type or level count differs, and -1 that only the profile does. An empty cache
    // also gives 0, so callers that need a composite test its level count too.
    if (m_levels.levels() == 0)
        return 0;
    const PixelPlane& plane = m_levels.entry(0).plane();
    // Also guards level(0) below: the cache has at least one level here, so the composite then has
    // one as well.
    if (m_composite.levels() < m_levels.levels())
        return 1;
    const DataPyramid::Level& l0 = m_composite.level(0);
    if (l0.size() != plane.size() || l0.channelMask() != plane.channelMask(ChannelSet(kStandardChannelsMask)) ||
        l0.channelType(DataStorage::kChannelNone) != plane.commonPixelType())
        return 1;
    return m_composite.profile() != plane.profile() ? -1 : 0;
}

// Without a viewport the answer is level 0, the full size.
int cSceneGraph::levelForZoom() const {
    if (!m_imageViewport || m_levels.levels() == 0)
        return 0;
    double scale = m_imageViewport->ViewportState().zoom;
    return m_levels.levelForScale(scale);
}

Zelvo::Detail::RectT<double> cSceneGraph::visibleImageRect() const {
    using DRect = Zelvo::Detail::RectT<double>;
    if (!m_imageViewport)
        return DRect();
    const DRect visible = m_imageViewport->ViewportState().visible;
    if (visible.isEmpty())
        return visible;
    const QSize size = m_composite.size();
    // A view entirely beside the image turns the rect inside out: with an image 1000 wide and a
    // view from 1200 to 1500, left is 1200 and right 1000. Callers must therefore check isEmpty
    // before they use the sides.
    return DRect(std::max(visible.left, 0.0), std::max(visible.top, 0.0),
                 std::min(visible.right, double(size.width())), std::min(visible.bottom, double(size.height())));
}

// True when the run state has noted the change for the pass now running; the caller then returns
// without starting anything.
bool cSceneGraph::deferToRunningPass() {
    return m_run.deferChange(IsBusy()) == SceneGraphRunState::kChangeDeferred;
}

// Asks for a later Validate. The run state decides whether a new signal is needed, and only for
// kChangeQueue is one emitted, so a series of changes need not queue one validation each.
void cSceneGraph::requestValidation() {
    if (m_run.requestValidation(m_state >= kStateStale, IsBusy()) != SceneGraphRunState::kChangeQueue)
        return;
    m_state = kStateStale;
    emit DeferredValidate();
}

void cSceneGraph::Validate() {
    Validate(kSGViewThreaded);
}

// Brings the graph up to date in the given mode. A threaded run needs a viewport and a composite
// that already fits; otherwise the work is done before this returns, whatever the mode asked for.
void cSceneGraph::Validate(int mode) {
    if (m_state < kStateStale)
        return;
    m_run.takeQueuedValidation();
    const int mismatch = compositeMismatch() != 0 || m_composite.levels() == 0 ? 1 : 0;
    const bool mayThread = (mode == kSGFullThreaded || mode == kSGViewThreaded) && m_imageViewport && mismatch == 0;
    if (m_state == kStateValid) {
        // A valid graph has work only if a change is waiting. For work in this thread the
        // composite must also fit and show level 0, or the validation goes on.
        const bool revalidate = m_run.changeWaiting();
        if (mayThread ? !revalidate : (m_composite.currentLevel() == 0 && mismatch == 0 && !revalidate))
            return;
    }
    m_state = kStateStale;

    if (m_run.threaded() && IsBusy()) {
        if (mayThread) {
            if (deferToRunningPass())
                return;
        } else {
            // Work in this thread cannot share the levels with a running pass, so the pass is
            // stopped. SetActive may itself ask for a validation of the waiting change, which is
            // why the pending one is dropped next.
            SetActive(false);
            // This validation takes up whatever waited for the pass.
            m_run.dropPending();
            m_state = kStateStale;
        }
    }
    m_run.setThreaded(mayThread);

    // Only now no pass reads the run fields.
    m_resumeIndex = -1;
    // Collects over all nodes what changed, starting at the bottom. The topmost node that reports
    // nothing changed below it becomes the place where DoWork may resume.
    ChannelRegion changes;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        bool unchangedBelow = false;
        m_nodes[i]->Refresh(changes, true, i == 0, &unchangedBelow);
        if (unchangedBelow)
            m_resumeIndex = int(i);
    }
    if (m_levels.levels() > 0 && !changes.isEmpty())
        m_levels.invalidate(changes);

    updateSelectionAndViews();

    // Without levels there is nothing to compute: the graph counts as valid, and Validated is not
    // emitted.
    if (m_levels.levels() == 0) {
        m_state = kStateValid;
        return;
    }

    if (mayThread) {
        // A full validation wants level 0, but a level already requested by a zoom keeps its
        // place.
        if (mode == kSGFullThreaded && m_requestedLevel < 0)
            m_requestedLevel = 0;
        ApplyLocked(nullptr);
        SetActive(true);
        return;
    }

    // A composite that does not fit is rebuilt from level 0, as are the full modes; otherwise the
    // zoom decides.
    m_level = (mode == kSGFullThreaded || mode == kSGFullNow || mismatch) ? 0 : levelForZoom();
    if (m_level >= m_levels.levels())
        m_level = m_levels.levels() - 1;
    m_requestedLevel = -1;
    m_visibleRect = IRect();
    m_passDocument = DocumentData::ptr_t(const_cast<DocumentData*>(m_document.data()));
    // The same preparation as in Apply, but without a visible part: one pass if the level is
    // stale, none if not. DoWork then delivers its messages by direct calls.
    m_run.beginRun(m_levels.entry(m_level).stale().isEmpty() ? 0 : 1);
    DoWork();
}

// Starts a run only if the zoom needs a finer level than the one shown. With level 2 shown, a zoom
// that wants level 1 starts one, while a zoom that wants level 3 returns, as the pixels on hand
// are already finer.
void cSceneGraph::ViewportZoomed(double zoom) {
    if (m_state <= kStateBuilt || m_levels.levels() < 2 || compositeMismatch() != 0 || m_composite.levels() == 0)
        return;
    double scale = zoom;
    const int level = m_levels.levelForScale(scale);
    if (level >= m_composite.currentLevel())
        return;
    // A pending request for the same or a finer level already covers this one.
    if (m_requestedLevel >= 0 && m_requestedLevel <= level)
        return;
    m_requestedLevel = level;
    // The requested level stays set, so the next Apply takes it up.
    if (deferToRunningPass())
        return;
    m_run.setThreaded(true);
    ApplyLocked(nullptr);
    SetActive(true);
}

// Matters only while the pass for the rest outside the visible part is due or running. If the new
// view reaches into that rest, the pass is aborted, so that the newly visible part can come first.
void cSceneGraph::ViewportPanned() {
    if (!m_run.restPass() || !m_imageViewport || m_levels.levels() == 0)
        return;
    const Zelvo::Detail::RectT<double> d = visibleImageRect();
    if (d.isEmpty())
        return;
    const IRect grid(floorTo(d.left, kGrain), floorTo(d.top, kGrain), ceilTo(d.right, kGrain),
                     ceilTo(d.bottom, kGrain));
    const IRect atLevel = DataStorage::LevelCache::scaledToLevel(grid, m_level);
    if (m_run.restStaleMeets(atLevel))
        m_run.abortForPan(IsBusy());
}

// --- Document changes --------------------------------------------------------

void cSceneGraph::Reset() {
    // Stopped before the nodes are dropped, since a pass reads them. The root tag of 0 keeps the
    // next Update from taking its short way out.
    SetActive(false);
    m_state = kStateReset;
    m_rootTag = 0;
    m_document = nullptr;
    m_nodes.clear();
    m_validatedDocumentTag = 0;
    m_validatedRootTag = 0;
    m_level = 0;
    m_requestedLevel = -1;
    m_visibleRect = IRect();
    // The abort word is cleared; the job itself stays off.
    m_run.switchOn();
}

// Changes the document alone; nodes, tags and state stay as they are.
void cSceneGraph::SetDocumentRef(const DocumentData::ptr_t& doc) {
    m_document = doc.get();
}

// The document must have a root, which is dereferenced here; Update checks this before it calls.
void cSceneGraph::BuildNodes(const DocumentData& doc, std::uint32_t colorModel, NodeList& list) {
    BuildSceneGraph builder(list, colorModel);
    // The visitor takes the tree as writable; the builder only reads it.
    const_cast<LayerGroup&>(*doc.root()).Accept(builder);
}

cBaseNodeSG::ptr_t cSceneGraph::MakeAnchor(std::uint32_t parentId, std::uint32_t layerId) {
    return cBaseNodeSG::ptr_t(new cAnchorBgrSG(layerId, parentId));
}

// The list of nodes held inside a group or a clipping run, or null for a node that holds none. The
// searches for a place descend through it.
cSceneGraph::NodeList* cSceneGraph::ChildList(cBaseNodeSG& node) {
    if (auto* group = dynamic_cast<cGroupLayerSG*>(&node))
        return &group->children;
    if (auto* run = dynamic_cast<cClippingMaskSG*>(&node))
        return &run->clipped;
    return nullptr;
}

// Takes over a document and selection and returns flags such as kOutputChanged. If the layer tree
// and cache format are unchanged, only the channel record and current layer are followed;
// otherwise the mode decides how much of the node list is kept.
std::uint32_t cSceneGraph::Update(const DocumentData::ptr_t& doc, std::uint32_t channelRecordId,
                                  const std::vector<std::uint32_t>& selectedLayerIds, std::uint32_t mode) {
    if (!doc)
        return 0;
    // 8 forces a rebuild of the node list, whatever the mode it comes with.
    const bool force = (mode & kForceRebuild) != 0;
    if (force) {
        m_rootTag = 0;
        mode &= ~std::uint32_t(kForceRebuild);
    }
    const std::uint32_t effective =
        (force || mode == kUpdateRebuild || m_state < kStateBuilt) ? std::uint32_t(kUpdateRebuild) : mode;

    m_document = doc.get();
    // No selection and a selection of several layers both count as no current layer, with id 0.
    const std::uint32_t currentId = selectedLayerIds.size() == 1 ? selectedLayerIds.front() : 0;
    const ChannelRecord::ptr_t& record = doc->GetChannelRecord(channelRecordId, false);
    const std::uint32_t rootTag = doc->root() ? doc->root()->tag() : 0;
    const PixelFormat format(ChannelSet(doc->channels() & kStandardChannelsMask),
                             DataStorage::ChannelType(doc->pixelType()));

    std::uint32_t flags = 0;
    // An equal root tag means the same layer tree, so the nodes can stay. This is tested before
    // the mode is looked at: a plain kUpdateRebuild ends here too, while a forced one does not, as
    // it has set m_rootTag to 0.
    if (m_rootTag != 0 && m_rootTag == rootTag && m_state >= kStateStale &&
        cBaseNodeSG::EnsureCache(m_levels, format, doc->size(), doc->profile()) == 0) {
        if (record.get() != m_channelRecord.get()) {
            if (m_workingMode == kModeChannelRecord) {
                flags |= SetChannelRecord(record.get());
            } else {
                // Holds its own reference to the old record, because m_channelRecord is
                // overwritten before fitSelection is given the old one.
                const ChannelRecord::ptr_t previous = m_channelRecord;
                m_channelRecordId = record ? record->id : 0;
                m_channelRecord = record;
                flags |= fitSelection(previous);
                requestValidation();
            }
        }
        if (m_workingMode == kModeLayerChannel && currentId != m_currentLayerId)
            flags |= SetCurrentLayer(doc->FindLayer(currentId).get(), false, true);
        return flags;
    }

    m_rootTag = rootTag;
    // Compared before the id is overwritten below; the view of the layer channel belongs to the
    // old layer and has to be redrawn whole.
    if (m_workingMode == kModeLayerChannel && currentId != m_currentLayerId)
        m_viewDirty.assign(wholeRect(m_view.size()));
    m_currentLayerId = currentId;
    m_currentLayer = currentId ? doc->FindLayer(currentId).get() : nullptr;
    {
        const ChannelRecord::ptr_t previous = m_channelRecord;
        m_channelRecordId = record ? record->id : 0;
        m_channelRecord = record;
        flags |= fitSelection(previous);
        if (!m_selectionDirty.isEmpty() && m_state == kStateValid)
            m_state = kStateStale;
    }

    switch (effective) {
    case kUpdateLayers:
        // The nodes read their layers while a pass runs.
        SetActive(false);
        for (const cBaseNodeSG::ptr_t& node : m_nodes)
            node->UpdateLayer(*doc);
        setUp(&m_nodes, flags);
        break;
    case kUpdateSetup:
        SetActive(false);
        setUp(&m_nodes, flags);
        break;
    case kUpdateRebuild: {
        // The new list is built before the pass is stopped: until the swap below a running pass
        // still reads m_nodes and is not disturbed.
        NodeList fresh;
        fresh.reserve(m_nodes.size());
        if (!doc->size().isEmpty() && doc->root())
            BuildNodes(*doc, std::uint32_t(ExactColorModel(doc->channels())), fresh);
        SetActive(false);
        if (fresh.empty() && m_nodes.empty()) {
            m_state = kStateNoNodes;
            break;
        }
        // The last layers are gone. With no node left to mark areas stale, the levels are
        // invalidated here, and setUp is not called.
        if (fresh.empty()) {
            m_nodes.clear();
            m_state = kStateStale;
            if (m_levels.levels() > 0)
                m_levels.invalidate(wholeRect(m_levels.entry(0).plane().size()), ChannelSet(levelsChannels()));
            if (m_workingMode == kModeLayerChannel) {
                resetWorkingChannels();
                m_viewDirty.assign(wholeRect(m_view.size()));
                flags |= kOutputChanged;
            }
            requestValidation();
            break;
        }
        // Placed while the list is still separate from m_nodes, so PlaceAnchor needs neither to
        // wait nor to lock.
        PlaceAnchor(m_currentLayerId, fresh);
        // The old nodes stay alive in previous until setUp has matched them with the new ones.
        NodeList previous;
        previous.swap(m_nodes);
        m_nodes.swap(fresh);
        if (m_state < kStateStale)
            m_state = kStateBuilt;
        else if (m_state == kStateValid)
            m_state = kStateStale;
        setUp(&previous, flags);
        break;
    }
    default:
        SetActive(false);
        setUp(&m_nodes, flags);
        break;
    }
    return flags;
}

// Fits the cache and nodes to the document's format. The list passed in tells what can be carried
// over: m_nodes itself means the nodes stay, another list holds their predecessors, and a null or
// empty one offers nothing.
void cSceneGraph::setUp(NodeList* previous, std::uint32_t& flags) {
    if (m_state < kStateBuilt || !m_document)
        return;
    const DocumentData& doc = *m_document;
    const ChannelSet channels(doc.channels() & kStandardChannelsMask);
    const PixelFormat format(channels, DataStorage::ChannelType(doc.pixelType()));
    const QSize size = doc.size();
    const CMM::cProfile::ptr_t& profile = doc.profile();
    // Read before the levels may be replaced, to be compared with the document's channels at the
    // end.
    const std::uint32_t channelsBefore = levelsChannels();
    const IRect whole = wholeRect(size);

    const int fit = cBaseNodeSG::EnsureCache(m_levels, format, size, profile);
    // The fit is 1 when the levels must be made anew and -1 when only the profile changes. New
    // levels start with no covered rects and entirely stale.
    if (fit == 1) {
        SetActive(false);
        m_levels = DataStorage::LevelCache(format, size, profile, kBaseSize);
        m_doneRects.assign(std::size_t(m_levels.levels()), IRect());
        m_state = kStateStale;
        for (const cBaseNodeSG::ptr_t& node : m_nodes)
            node->Setup(format, size, profile, nullptr, 0);
        m_levels.invalidate(whole, channels);
    } else {
        if (fit == -1) {
            SetActive(false);
            m_levels.setProfile(profile);
        }
        m_state = kStateStale;
        if (!previous || previous->empty()) {
            SetActive(false);
            for (const cBaseNodeSG::ptr_t& node : m_nodes)
                node->Setup(format, size, profile, nullptr, 0);
            m_levels.invalidate(whole, channels);
        } else if (previous == &m_nodes) {
            SetActive(false);
            for (const cBaseNodeSG::ptr_t& node : m_nodes)
                node->Setup(format, size, profile, node.get(), 0);
        } else if (m_nodes.empty()) {
            m_levels.invalidate(whole, channels);
        } else {
            SetActive(false);
            // A changed number of nodes or a matched node at another index changes the stacking,
            // and then everything is stale. If A, B, C becomes A, C, B, node C has a shift of 1 -
            // 2 = -1 and B of 2 - 1 = 1.
            bool moved = previous->size() != m_nodes.size();
            for (std::size_t i = 0; i < m_nodes.size(); ++i) {
                cBaseNodeSG& node = *m_nodes[i];
                cBaseNodeSG* before = nullptr;
                int shift = 0;
                for (std::size_t j = 0; j < previous->size(); ++j) {
                    if ((*previous)[j]->layerId == node.layerId) {
                        // The kind must match as well as the id, or the node starts without a
                        // predecessor. The search ends at the first equal id either way.
                        if ((*previous)[j]->kind == node.kind) {
                            before = (*previous)[j].get();
                            shift = int(i) - int(j);
                        }
                        break;
                    }
                }
                if (shift != 0)
                    moved = true;
                node.Setup(format, size, profile, before, shift);
            }
            if (moved)
                m_levels.invalidate(whole, channels);
        }
    }

    const std::uint32_t ownChannels = channels.mask();
    bool changed = false;
    // When the document's channels change, the working set becomes all of them; otherwise a set
    // already chosen is applied again.
    if (ownChannels != channelsBefore)
        changed = SetWorkingChannels(ChannelSet(ownChannels));
    else if (m_workingChannels != 0)
        changed = SetWorkingChannels(ChannelSet(m_workingChannels));
    if (changed)
        flags |= kOutputChanged;
    requestValidation();
}

// Marks only the node; Validate later collects the change through Refresh. The validation is
// requested even if the layer has no node.
void cSceneGraph::InvalidateLayer(std::uint32_t layerId, int level, ChannelSet mask) {
    if (m_state < kStateStale || mask.mask() == 0)
        return;
    if (cBaseNodeSG* node = FindNode(layerId))
        node->Invalidate(mask, level);
    requestValidation();
}

void cSceneGraph::AddLayerDirtyRects(std::uint32_t layerId, ChannelSet mask, const RectRegion& rects) {
    if (m_state < kStateStale || rects.isEmpty() || mask.mask() == 0)
        return;
    if (cBaseNodeSG* node = FindNode(layerId))
        node->AddDirtyRects(mask, rects);
    requestValidation();
}

// Follows the replacement of a layer without rebuilding the list. If the layer was copied, its
// groups are new objects too, so the nodes along the way to the root are pointed at their new
// layers.
void cSceneGraph::LayerReplaced(std::uint32_t layerId, const Layer* newLayer, bool copied,
                                const DocumentData::ptr_t& doc, int flags) {
    if (m_state < kStateBuilt || !doc)
        return;
    m_document = doc.get();
    if (copied) {
        // The layer, then its groups, innermost first.
        std::vector<Layer*> parents;
        doc->GetParentsToLayer(layerId, parents, true);
        std::vector<std::pair<std::uint32_t, const Layer*>> steps;
        steps.emplace_back(layerId, newLayer);
        for (Layer* group : parents)
            if (group && group->id() != 0)
                steps.emplace_back(group->id(), group);
        for (const auto& step : steps) {
            cBaseNodeSG* node = FindNode(step.first);
            if (!node)
                continue;
            // A node that already has its new layer ends the walk, and the groups further out are
            // left alone.
            if (node->layer.data() == step.second)
                break;
            node->layer = step.second;
            if (step.first == m_currentLayerId)
                m_currentLayer = step.second;
        }
        // With positive flags the new root's tag is adopted, so the next Update can keep the
        // nodes. Otherwise, or if the tag was 0 already, it is 0 and Update goes the long way.
        m_rootTag = (flags > 0 && m_rootTag != 0 && doc->root()) ? doc->root()->tag() : 0;
    }
    if (flags > 0)
        return;
    if (!copied)
        m_rootTag = 0;
    RequestThumbnails(doc.get(), layerId, flags);
}

void cSceneGraph::CommitLayers() {
    for (const cBaseNodeSG::ptr_t& node : m_nodes)
        node->CommitLayer();
}

// Each node searches what it holds, so nested layers are found too. The result is still owned by
// its list, and null means that there is no such node.
cBaseNodeSG* cSceneGraph::FindNode(std::uint32_t layerId) {
    for (const cBaseNodeSG::ptr_t& node : m_nodes)
        if (cBaseNodeSG* found = node->FindNode(layerId))
            return found;
    return nullptr;
}

IRect cSceneGraph::documentRect() const {
    if (m_document)
        return wholeRect(m_document->size());
    return m_levels.levels() > 0 ? m_levels.entry(0).plane().rect() : IRect();
}

// --- Anchor ------------------------------------------------------------------

bool cSceneGraph::findLayerPlace(NodeList& list, std::uint32_t layerId, TreePlace& place, cBaseNodeSG* holder,
                                 NodeList* holderList, int holderIndex) {
    // Searches depth first. Besides list and index it records the node that holds the list and
    // that node's own place, which PlaceAnchor needs for Pass Through groups; at the top level the
    // holder is null and its index -1.
    for (std::size_t i = 0; i < list.size(); ++i) {
        cBaseNodeSG& node = *list[i];
        if (node.kind != cBaseNodeSG::kAnchor && node.layerId == layerId) {
            place = TreePlace{&list, int(i), holder, holderList, holderIndex};
            return true;
        }
        if (NodeList* children = ChildList(node))
            if (findLayerPlace(*children, layerId, place, &node, &list, int(i)))
                return true;
    }
    return false;
}

// Finds a node by its address and fills in only list and index; the holder fields stay as they
// were.
bool cSceneGraph::findNodePlace(NodeList& list, const cBaseNodeSG* wanted, TreePlace& place) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == wanted) {
            place.list = &list;
            place.index = int(i);
            return true;
        }
        if (NodeList* children = ChildList(*list[i]))
            if (findNodePlace(*children, wanted, place))
                return true;
    }
    return false;
}

// Puts an anchor directly below the given layer, so that what lies under the layer can be kept
// while it is edited. The list is either m_nodes, which the work thread reads, or a fresh one that
// nobody else uses yet.
void cSceneGraph::PlaceAnchor(std::uint32_t layerId, NodeList& list) {
    const bool own = &list == &m_nodes;
    if (own && m_state < kStateBuilt) {
        // Before the nodes are built only the id is remembered.
        if (m_anchor.layerId != layerId) {
            m_anchor.layerId = layerId;
            m_anchor.node = cBaseNodeSG::ptr_t();
        }
        return;
    }
    TreePlace found;
    if (layerId == m_anchor.layerId && m_anchor.node && findNodePlace(list, m_anchor.node.get(), found))
        return;
    // The list and m_anchor hold one reference each; at 3 or more something else holds the anchor
    // too, and it is left in the list.
    if (own && m_anchor.node && m_anchor.node->refCount() < 3) {
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
        std::mutex* mutex = GetMutex();
        std::unique_lock<std::mutex> lock;
        if (mutex)
            lock = std::unique_lock<std::mutex>(*mutex);
        // Looked up only after the wait and under the lock, so that the index is that of the list
        // as it now stands.
        TreePlace old;
        if (!findNodePlace(list, m_anchor.node.get(), old))
            return;
        old.list->erase(old.list->begin() + old.index);
    }
    m_anchor.layerId = layerId;
    m_anchor.node = cBaseNodeSG::ptr_t();
    if (layerId == 0)
        return;
    TreePlace place;
    if (!findLayerPlace(list, layerId, place, nullptr, nullptr, -1))
        return;
    NodeList& at = *place.list;
    if (place.index > 0) {
        const cBaseNodeSG::ptr_t& below = at[std::size_t(place.index - 1)];
        // An anchor already directly below the layer is shared rather than doubled.
        if (below->kind == cBaseNodeSG::kAnchor) {
            m_anchor.node = below;
            return;
        }
    } else {
        // The bottom-most member gets an anchor only inside a Pass Through
        // group that is not the bottom-most of its own list: elsewhere nothing
        // lies below it to keep.
        // The group's layer tells: the nodes of a fresh list have not read
        // their combiners yet.
        const cBaseNodeSG* group = place.holder;
        const LayerCombiner* combiner = nullptr;
        if (group && group->kind == cBaseNodeSG::kGroup)
            combiner = group->layer ? group->layer->combiner().get() : group->combiner.get();
        const bool passThrough = combiner && combiner->mode() == kPassThroughMode;
        if (!passThrough || place.holderIndex <= 0)
            return;
    }
    const cBaseNodeSG& layerNode = *at[std::size_t(place.index)];
    // The extra bit in the id keeps the anchor from being taken for the layer's own node when
    // nodes are matched by id.
    cBaseNodeSG::ptr_t anchor = MakeAnchor(layerNode.parentId, layerId | kAnchorIdBit);
    if (!anchor)
        return;
    if (own) {
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
        std::mutex* mutex = GetMutex();
        std::unique_lock<std::mutex> lock;
        if (mutex)
            lock = std::unique_lock<std::mutex>(*mutex);
        at.insert(at.begin() + place.index, anchor);
        // The other nodes have been set up already, so the new anchor gets the format of level 0
        // here. In a fresh list setUp does this for all nodes later.
        if (m_levels.levels() > 0) {
            const PixelPlane& l0 = m_levels.entry(0).plane();
            anchor->Setup(l0.pixelFormat(ChannelSet(kStandardChannelsMask)), l0.size(), l0.profile(), nullptr, 0);
        }
        lock = std::unique_lock<std::mutex>();
        m_anchor.node = anchor;
        requestValidation();
        return;
    }
    at.insert(at.begin() + place.index, anchor);
    m_anchor.node = anchor;
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
