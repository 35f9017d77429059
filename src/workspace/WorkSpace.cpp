/*
 * Ties a document to its undo history, scene graph, thumbnails, filter, image window and
 * navigator, and keeps them in step. An edit runs between BeginTransaction and CommitTransaction
 * or RollbackTransaction; documents are shared with the history, so they are detached before a
 * write. Changes travel as flag bits into ProcessChanges, which gathers them in m_pendingChanges
 * until an immediate one arrives, then updates the scene graph, the view, the filter and the
 * listeners, in that order. View work that needs a valid scene graph is noted in
 * m_deferredViewWork instead. The viewports read pyramids inside the scene graph, so they are
 * detached before a graph is destroyed.
 */
#include "workspace/WorkSpace.h"

#include "cmm/Managers.h"
#include "document/ContentLayers.h"
#include "document/DocLogging.h"
#include "document/DocumentVisitors.h"
#include "base/ChannelTypes.h"
#include "view/window/Navigator.h"
#include "workspace/PropertyPanels.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QStringList>

#include <cmath>
#include <mutex>

// These stand at global scope because the macro specialises a Qt template, and they come before
// registerMetaTypes, which needs the specialisations.
Q_DECLARE_METATYPE(Zelvo::IPoint)
Q_DECLARE_METATYPE(Zelvo::DataStorage::ChannelSet)

namespace Zelvo {
namespace Document {

namespace {

constexpr const char* kGuidesSection = "/ZELVO";
constexpr const char* kGuidesKey = "Guidelines";
// Bits of BeginTransaction's flags: the merge flag; the rest is the busy state.
constexpr std::uint32_t kMergeStep = 0x20;
// The filter's interest in the dispatched flags.
constexpr std::uint32_t kFilterMaskWithWindow = 0x408010;
constexpr std::uint32_t kFilterMaskWithoutWindow = 0x8000;

// Queued signals find their argument types by name at run time, so the names are registered with
// full namespaces, as the SIGNAL and SLOT strings spell them. The once_flag lets several
// workspaces call this, from any thread, with a single registration.
void registerMetaTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Zelvo::IPoint>("Zelvo::IPoint");
        qRegisterMetaType<Zelvo::DataStorage::ChannelSet>("Zelvo::DataStorage::ChannelSet");
        qRegisterMetaType<Zelvo::Document::DocumentData::ptr_t>("Zelvo::Document::DocumentData::ptr_t");
    });
}

// A missing document counts as 72 x 72, so null against a 72 dpi document is no difference, while
// null against 300 dpi is (|72 - 300| = 228 > 1e-6). The tolerance keeps rounding noise from
// counting as a change.
bool resolutionsDiffer(const DocumentData* a, const DocumentData* b) {
    const QPointF ra = a ? a->GetResolution() : QPointF(72.0, 72.0);
    const QPointF rb = b ? b->GetResolution() : QPointF(72.0, 72.0);
    return std::fabs(ra.x() - rb.x()) > 1e-6 || std::fabs(ra.y() - rb.y()) > 1e-6;
}

// Gives a bare pointer for comparing identity; it holds no reference, so it is good only while the
// document keeps the section.
const MetaDataSection* guidesSection(const DocumentData* document) {
    return document ? document->GetMetaSection(kGuidesSection).get() : nullptr;
}

// One static slot answers each failed lookup, so it is emptied on every call: a plane that an
// earlier caller put in it must not turn up for the next one.
DataStorage::PixelPlane::ptr_t& nullPlaneSlot() {
    static DataStorage::PixelPlane::ptr_t slot;
    slot.reset();
    return slot;
}

// The viewport a navigator widget shows the composite in.
GPU::FastViewport* navigatorViewport(QWidget* widget) {
    // A Navigator names its own viewport; for another widget the first FastViewport among its
    // descendants is taken. Null comes back for a null widget or one without a viewport, and
    // callers test for it.
    if (auto* navigator = qobject_cast<DataView::Navigator*>(widget))
        return navigator->GetViewport();
    return widget ? widget->findChild<GPU::FastViewport*>() : nullptr;
}

} // namespace

GuideToolWS::~GuideToolWS() = default;

// Needs both a window, where the guides are read, and a document, where they are stored. The
// transaction is required: StoreGuidelines ends the program when none is open.
void GuideToolWS::CommitGuidelines(const QString& undoText) {
    DataView::ImageWindow* window = m_workSpace->imageWindow();
    if (!window || !m_workSpace->HasDocument())
        return;
    m_workSpace->BeginTransaction(undoText, QString(), 5);
    m_workSpace->StoreGuidelines(window->GetRulersAndGuides()->GetGuidelines());
    m_workSpace->CommitTransaction();
}

// The metatypes are registered before the first connection that names them. The thumbnail thread
// starts last, so the scene graph already exists when its slot on this object can first be called.
WorkSpace::WorkSpace(QThread::Priority sceneGraphPriority, bool layerRequests)
    : m_guideTool(this), m_sceneGraphPriority(sceneGraphPriority), m_thumbnails(new Detail::ThumbnailThread) {
    registerMetaTypes();
    RegisterPropertyPanels();
    createSceneGraph(layerRequests);
    m_thumbnails->Start(this, SLOT(SignalFromThumbnailThread(int, const void*)), false, QThread::LowPriority);
}

// Both workers stop before anything they may use is taken apart. The filter leaves while the
// window is still attached, so that SetFilter can clear it there too. Window and navigator are
// detached here because their viewports are connected to pyramids of the scene graph and to
// m_overlay, which go away with this object.
WorkSpace::~WorkSpace() {
    m_thumbnails->Stop();
    m_sceneGraph->Stop();
    if (m_filter)
        SetFilter(WorkSpaceFilter::ptr_t());
    if (m_window)
        detachWindow();
    if (m_navigator)
        SetViewportWidget(nullptr);
    disconnect(this, nullptr, this, nullptr);
}

// The reset destroys a graph already in place, so a caller replacing one has to stop it and detach
// the viewports first. The old graph's connection ends with it; the new graph needs its own.
void WorkSpace::createSceneGraph(bool layerRequests) {
    m_sceneGraph.reset(new Detail::cSceneGraph(m_sceneGraphPriority, layerRequests));
    connect(m_sceneGraph.get(), SIGNAL(Validated(const Zelvo::Document::DocumentData*)), this,
            SLOT(SG_Validated(const Zelvo::Document::DocumentData*)));
}

void WorkSpace::SetLayerRequestsEnabled(bool enabled) {
    if (m_sceneGraph->layerRequestsEnabled() == enabled)
        return;
    // The flag is fixed when a graph is made: a new graph takes the place of
    // the old one, with the same document and viewports.
    DataView::ImageWindow* window = m_window;
    // Both pointers are kept in locals because the detaching calls below clear the members.
    QWidget* navigator = m_navigator;
    // The viewports are connected to pyramids inside the old graph, so they must let go before
    // createSceneGraph destroys it.
    if (window)
        SetImageWindow(nullptr);
    if (navigator)
        SetViewportWidget(nullptr);
    m_sceneGraph->Stop();
    createSceneGraph(enabled);
    // The document goes in before the viewports return, since attaching reads the size of the
    // composite. The window comes after the navigator and picks it up from m_navigator.
    if (m_document)
        m_sceneGraph->Update(m_document, m_activeChannelId, m_selection.ids, Detail::cSceneGraph::kUpdateRebuild);
    if (navigator)
        SetViewportWidget(navigator);
    if (window)
        SetImageWindow(window);
}

// --- document ---------------------------------------------------------------

void WorkSpace::requireTransaction() const {
    // fatal ends the program, so a caller never goes on to write without an open transaction.
    if (!IsInTransaction())
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, lcDocument().categoryName())
            .fatal("Attempt change document outside transaction");
}

// Hands out the slot without detaching it. The history may share the document, so a caller that
// changes its content has to detach it first.
DocumentData::ptr_t& WorkSpace::MutableDocument() {
    requireTransaction();
    return m_document;
}

// Makes a layer writable by detaching from the outside in: the document, its root, then the
// layer's slot. The order matters, because writing below a level that is still shared would change
// the history's copy as well. With no document or an unknown id the null slot comes back, and
// nothing is detached or reported.
Layer::ptr_t& WorkSpace::MutableLayer(DocumentData::ptr_t& document, std::uint32_t layerId, std::uint32_t flags) {
    if (!document || !document->FindLayer(layerId))
        return Layer::nullLayerSlot();
    document.detach();
    document->root().detach();
    Layer::ptr_t& slot = document->root()->FindLayerForChange(layerId);
    // The address before the detach tells whether a copy was made: a different address afterwards
    // means the slot now holds a new layer, and the scene graph is told so through the copied
    // argument.
    const Layer* before = slot.get();
    slot.detach();
    NotifyLayerMutation(layerId, slot.get(), slot.get() != before, document, flags);
    return slot;
}

Layer::ptr_t& WorkSpace::MutableShapesLayer(DocumentData::ptr_t& document, std::uint32_t layerId,
                                            std::uint32_t flags) {
    // The type is checked before MutableLayer runs, so a layer of another kind is neither copied
    // nor announced to the scene graph.
    if (!document || !qobject_cast<const ShapesLayer*>(document->FindLayer(layerId).get()))
        return Layer::nullLayerSlot();
    return MutableLayer(document, layerId, flags);
}

void WorkSpace::NotifyLayerMutation(std::uint32_t layerId, const Layer* layer, bool copied,
                                    DocumentData::ptr_t& document, std::uint32_t flags) {
    m_sceneGraph->LayerReplaced(layerId, layer, copied, document, int(flags));
}

// Reports pixels changed in place. With touchLayer the layer is marked too: the mask bit marks its
// mask, the alpha bit its content. The rectangles reach the scene graph in any case, even when the
// layer is not found.
void WorkSpace::NotifyLayerChanged(std::uint32_t layerId, DataStorage::ChannelSet channels,
                                   const Zelvo::Detail::RectRegion& rects, bool touchLayer) {
    if (touchLayer && m_document) {
        if (Layer* layer = m_document->FindLayer(layerId).get()) {
            if (channels.mask() & Layer::kMaskBit)
                layer->SetMaskChanged();
            if (channels.mask() & Layer::kAlphaBit)
                layer->SetContentChanged();
        }
    }
    m_sceneGraph->AddLayerDirtyRects(layerId, channels, rects);
}

// Without a channel set the layer's own channels are used; for an unknown layer or no document the
// set is empty, and the call is still passed on.
void WorkSpace::InvalidateLayer(std::uint32_t layerId, int level) {
    const Layer* layer = m_document ? m_document->FindLayer(layerId).get() : nullptr;
    InvalidateLayer(layerId, level, layer ? layer->channelMask() : 0u);
}

void WorkSpace::InvalidateLayer(std::uint32_t layerId, int level, DataStorage::ChannelSet channels) {
    m_sceneGraph->InvalidateLayer(layerId, level, channels);
}

// Modes from kSGFullNow up validate the graph first; lower ones return the pyramid as it stands.
// The choice between composite and view follows the working mode after that validation. The
// reference points into the scene graph and ends when SetLayerRequestsEnabled replaces the graph.
DataStorage::DataPyramid& WorkSpace::GetCompositePyramid(int mode) {
    if (mode >= Detail::kSGFullNow)
        m_sceneGraph->Validate(mode);
    return m_sceneGraph->workingMode() == Detail::cSceneGraph::kModeComposite ? m_sceneGraph->composite()
                                                                               : m_sceneGraph->view();
}

DataStorage::PixelPlane::ptr_t& WorkSpace::GetRasterLayerData(std::uint32_t layerId) {
    // A lookup only: the tree is shared with the history and the scene
    // graph's thread, so nothing on the way is detached here.
    if (m_document && m_document->root()) {
        // The const is cast away only to fit the return type. The slot belongs to a layer that
        // others may share, so a write through it would reach their documents too; MutableLayer is
        // the way to a layer that may be changed.
        if (auto* raster = qobject_cast<const RasterLayer*>(m_document->FindLayer(layerId).get()))
            return const_cast<DataStorage::PixelPlane::ptr_t&>(raster->plane());
    }
    return nullPlaneSlot();
}

std::uint32_t WorkSpace::GetWorkingChannels() const { return m_sceneGraph->workingChannels(); }

QString WorkSpace::MakeNewLayerName(bool layer) const {
    // The new number is one above find.max: a maximum of 7 gives "Layer 8" or "Group 8". Only
    // m_document is searched, which is why prepareEntry puts its own document there for a while.
    FindMaxLayerNameId find(layer);
    if (m_document && m_document->root())
        m_document->root()->Accept(find);
    const char* pattern = layer ? "Layer %1" : "Group %1";
    return QCoreApplication::translate("Document", pattern).arg(find.max + 1);
}

// The workspace works on its own copies of these three values; storeSelectionInto writes them
// back. Whoever replaces m_document calls this before ProcessChanges, which passes the channel and
// the selection on to the scene graph.
void WorkSpace::loadSelectionFrom(const DocumentData& document) {
    m_selection = document.selection();
    m_activeChannelId = document.activeChannelId();
    m_layerMap = document.layerMap();
}

void WorkSpace::storeSelectionInto(DocumentData::ptr_t& document) {
    if (!document)
        return;
    // The comparison comes before the detach on purpose. A needless detach could give the document
    // a new address, and the undo code takes a new address for a replaced document.
    const bool selection = document->selection() != m_selection;
    const bool channel = document->activeChannelId() != m_activeChannelId;
    const bool layerMap = document->layerMap() != m_layerMap;
    if (!selection && !channel && !layerMap)
        return;
    // The state is also a step of the history: never write into a shared one.
    document.detach();
    if (selection)
        document->selection() = m_selection;
    if (channel)
        document->SetActiveChannelId(m_activeChannelId);
    if (layerMap)
        document->layerMap() = m_layerMap;
}

// Guide sections are compared by address, not by content. A copied section with equal guides
// therefore counts as changed, which costs no more than loading the rulers again.
std::uint32_t WorkSpace::replacementFlags(const DocumentData* before, const DocumentData* after) const {
    std::uint32_t flags = 0;
    if (resolutionsDiffer(before, after))
        flags |= kResolutionChanged;
    if (guidesSection(before) != guidesSection(after))
        flags |= kGuidesChanged;
    return flags;
}

// Completes one history entry before it enters the undo tree. The detach comes first, so the
// caller's DocumentList keeps its document as it was.
void WorkSpace::prepareEntry(DocumentData::ptr_t& document) {
    document.detach();
    if (!document->profile()) {
        auto* manager = DataStorage::cManagerCMM_Profile::Instance();
        // The default profile is looked up by the colour model of the document's channels; when
        // there is no default name for that model, the document stays without a profile.
        const QString name = DataStorage::cManagerCMM_Profile::DefaultProfileName(ExactColorModel(document->channels()));
        if (!name.isEmpty())
            document->SetProfile(manager->GetProfile(name));
    }
    if (!document->metaData())
        document->SetMetaData(MetaData::ptr_t(new MetaData));
    if (!document->root())
        return;
    // MakeNewLayerName reads the workspace's document slot.
    DocumentData::ptr_t saved = m_document;
    // From here to the restore below, m_document is the entry being prepared and not the open
    // document, so nothing in between may dispatch changes.
    m_document = document;
    InitValidations init(document.get(), m_sceneGraph.get());
    document->root()->Accept(init);
    // The layers are named one after another, so the search for a later name can count those just
    // given. Kind 0 takes the group pattern, every other kind the layer pattern.
    for (Layer* layer : init.unnamed)
        layer->SetName(MakeNewLayerName(layer->GetKind() != 0));
    feedTextPaths(*document, init.textOnPath);
    m_document = saved;
    std::vector<Detail::ThumbnailRequest>& queue = m_sceneGraph->thumbnailRequests();
    if (!queue.empty()) {
        m_deferredViewWork |= kDeferThumbnails;
        QImage thumbnail;
        // A root that already has its thumbnail needs no request, so the one for id 0 is dropped.
        // The break has to follow the erase, which makes the iterator invalid.
        if (document->root()->GetThumbnail(thumbnail, false, 0)) {
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (it->kind == Detail::ThumbnailRequest::kLayerContent && it->id == 0) {
                    queue.erase(it);
                    break;
                }
            }
        }
    }
}

// Brings each text up to date with the shapes layer it runs along, then renders it. Layers of
// another type or without data are skipped.
void WorkSpace::feedTextPaths(DocumentData& document, const std::vector<Layer*>& layers) {
    for (Layer* layer : layers) {
        auto* text = qobject_cast<TextOnPathLayer*>(layer);
        if (!text || !text->data())
            continue;
        TextOnPathLayer::sDataHolder& holder = text->DetachedData();
        // Starts from the stored points, which stay in use when there is no source layer or it can
        // no longer be used.
        std::vector<QPointF> points = holder.PathPoints;
        std::uint32_t source = holder.PathSourceId;
        if (source != 0) {
            const auto* shapes = qobject_cast<const ShapesLayer*>(document.FindLayer(source).get());
            if (shapes && shapes->data() && shapes->data()->Shapes) {
                points.clear();
                const std::vector<Shape_Elements::ptr_t>& elements = shapes->data()->Shapes->Elements;
                std::vector<QPolygonF> lines;
                if (!elements.empty() && elements.front())
                    elements.front()->Flatten(lines, 0.5);
                // Only the first line of the first element serves as the path, mapped point by
                // point through the layer's forward mapping. If flattening yields no line, the
                // path becomes empty but the link to the source stays.
                if (!lines.empty()) {
                    const LayerMapping mapping = shapes->GetLayerMapping(true, &m_renderContext);
                    for (const QPointF& p : lines.front())
                        points.push_back(mapping.forward.map(p));
                }
            } else {
                // The source is gone, is no shapes layer or has no shapes: the link is cut, and
                // the text keeps its last stored points.
                source = 0;
            }
        }
        // The order is fixed: the geometry is laid out along the path just set, and the pixels are
        // rendered from that geometry.
        holder.SetPath(source, points, &m_renderContext);
        holder.UpdateLayerGeometry(*text, &m_renderContext);
        holder.RenderPixels(document.size(), text->position(), &m_renderContext, nullptr);
    }
}

void WorkSpace::UpdateTextOnPathLayer(std::uint32_t layerId, bool processChanges) {
    if (!m_document)
        return;
    auto* text = qobject_cast<TextOnPathLayer*>(m_document->FindLayer(layerId).get());
    if (!text || !text->data() || !text->data()->Changed)
        return;
    // The old bounds are taken before the geometry changes. They join the dirty area below, so
    // that places the text has left are redrawn as well.
    const IRect old = text->GetBounds().translated(text->position().x, text->position().y);
    TextOnPathLayer::sDataHolder& holder = text->DetachedData();
    holder.UpdateLayerGeometry(*text, &m_renderContext);
    Zelvo::Detail::RectRegion dirty;
    holder.RenderPixels(m_document->size(), text->position(), &m_renderContext, &dirty);
    // RenderPixels reports rectangles relative to the layer, while the scene graph is given them
    // shifted by its position: with the layer at (10, 20), a rectangle starting at (0, 0) is
    // reported from (10, 20).
    Zelvo::Detail::RectRegion area;
    for (const IRect& r : dirty)
        area.add(r.translated(text->position().x, text->position().y));
    area.add(old);
    NotifyLayerChanged(layerId, DataStorage::ChannelSet(text->channelMask()), area, true);
    // A caller that updates several layers can pass false and dispatch once at the end.
    if (processChanges)
        ProcessChanges(64);
}

void WorkSpace::SetDocument(const DocumentList& list, const QString& name) {
    // Clears all state tied to the old document before the new one is looked at. Flags still
    // pending are dropped with it, or they would be dispatched for the wrong document.
    if (m_document) {
        if (m_sceneGraph->layerRequestsEnabled())
            m_thumbnails->SetActive(false);
        m_sceneGraph->Reset();
        m_sceneGraph->thumbnailRequests().clear();
        if (m_window)
            m_window->GetRulersAndGuides()->SetGuidelines({});
        m_document.reset();
        m_documentId = 0;
        m_selection.clear();
        m_activeChannelId = 0;
        m_layerMap.clear();
        m_name.clear();
        m_pendingChanges = 0;
        m_lastStepId = 0;
        // A fresh tree drops the old history, but the limit is a setting of the workspace and is
        // carried over.
        UndoRedoTree fresh;
        fresh.SetLimit(m_undo.limit());
        m_undo.swap(fresh);
    }
    m_name = name;
    // An empty list stops here: the old document is closed and the name is set, but no change is
    // dispatched.
    if (list.entries.empty())
        return;

    std::vector<UndoRedoTree::HistoryState> history;
    history.reserve(list.entries.size());
    for (const DocumentList::Entry& entry : list.entries) {
        UndoRedoTree::HistoryState state{entry.document, entry.name};
        if (state.document)
            prepareEntry(state.document);
        history.push_back(state);
    }
    // Entries before the last without a name are numbered after the others.
    int next = 0;
    for (const UndoRedoTree::HistoryState& state : history) {
        const QString trimmed = state.name.trimmed();
        bool ok = false;
        // Reads the last word as a number, and only names with a space count: "Snapshot 3" raises
        // next to 3, so the first unnamed entry becomes "Snapshot 4", while a plain "12" is
        // ignored.
        const int n = trimmed.mid(trimmed.lastIndexOf(QLatin1Char(' ')) + 1).toInt(&ok);
        if (ok && trimmed.contains(QLatin1Char(' ')) && n > next)
            next = n;
    }
    // The bound i + 1 < size leaves out the last entry, which may stay unnamed, and avoids the
    // wrap that size - 1 would give on an empty vector.
    for (std::size_t i = 0; i + 1 < history.size(); ++i)
        if (history[i].name.isEmpty())
            history[i].name = QCoreApplication::translate("Document", "Snapshot %1").arg(++next);

    m_document = m_undo.InitFromHistory(history, list.current);
    if (m_document)
        loadSelectionFrom(*m_document);
    // The rulers are filled directly, since the flags dispatched below don't include the one for
    // changed guides.
    if (m_window) {
        loadGuidesIntoRulers();
        refreshLayerBounds();
    }
    ProcessChanges(kLayersChanged | kViewRefresh | kAllChanged | kDispatchNow);
}

// --- transactions -----------------------------------------------------------

void WorkSpace::BeginTransaction(const QString& name, const QString& icon, std::uint32_t flags) {
    // The pending step holds the document as it is before the edit, so it has to be filled before
    // any change is made.
    UndoRedoStep pending;
    pending.document = m_document;
    pending.name = name;
    pending.icon = icon;
    m_undo.BeginTransaction(pending, (flags & kMergeStep) != 0);
    // The merge bit is split off, as it concerns the undo tree alone: flags of 0x25 ask for a
    // merge and push the busy state 5.
    PushBusyState(true, flags & ~kMergeStep);
}

void WorkSpace::CommitTransaction() {
    m_undo.CommitTransaction(m_document);
    storeSelectionInto(m_document);
    ProcessChanges(kDispatchNow);
    // Thumbnails are made at once only from a valid scene graph; otherwise the work is noted and
    // left for later.
    if (m_sceneGraph->state() == Detail::cSceneGraph::kStateValid)
        UpdateThumbnails(m_document.get());
    else
        m_deferredViewWork |= kDeferThumbnails;
    // The busy state ends last, so listeners to WorkSpaceChanges still find the workspace busy
    // while the commit is dispatched. State 0 takes the top entry off, so each BeginTransaction
    // needs exactly one commit or rollback.
    PushBusyState(false, 0);
}

void WorkSpace::RollbackTransaction() {
    // This reference keeps the edited document alive past the rollback. The address comparison and
    // replacementFlags below both depend on it.
    const DocumentData::ptr_t before = m_document;
    m_undo.RollbackTransaction(m_document);
    // The same address means that no write detached the document during the transaction, so there
    // is nothing to dispatch and only postponed thumbnails are made up for.
    if (m_document == before) {
        if (m_deferredViewWork & kDeferThumbnails)
            UpdateThumbnails(m_document.get());
    } else {
        std::uint32_t flags = kLayersChanged | kAllChanged | kDispatchNow | kRolledBack;
        if (m_window)
            flags |= replacementFlags(before.get(), m_document.get());
        // The selection is loaded before the dispatch, because the scene graph update takes it as
        // an argument.
        if (m_document)
            loadSelectionFrom(*m_document);
        ProcessChanges(flags);
    }
    PushBusyState(false, 0);
}

int WorkSpace::CreateIsolationGroup(const QString& name, const QString& icon, const char* className,
                                    std::uint32_t kind) {
    const int id = m_undo.CreateIsolationGroup(name, icon, className, kind);
    ProcessChanges(kDispatchNow);
    return id;
}

void WorkSpace::EndIsolationGroup(int groupId, bool keepSteps) {
    // Remembered now because the rollback below closes the transaction; the busy state pushed when
    // it began must still be taken off at the end.
    const bool wasOpen = IsInTransaction();
    bool rolledBackChange = false;
    if (wasOpen) {
        const DocumentData::ptr_t before = m_document;
        m_undo.RollbackTransaction(m_document);
        if (m_document != before) {
            // Dispatched with the undo position sync below.
            rolledBackChange = true;
            m_pendingChanges |= kLayersChanged | kAllChanged | kDispatchNow | kRolledBack |
                                replacementFlags(before.get(), m_document.get());
            if (m_document)
                loadSelectionFrom(*m_document);
        }
    }
    if (!rolledBackChange) {
        // The graph is brought up to date while the group's documents still exist. The wait that
        // follows leaves out user input events, so the user cannot start another edit in the
        // middle of it.
        if (m_sceneGraph->state() != Detail::cSceneGraph::kStateValid)
            m_sceneGraph->Validate(Detail::kSGFullNow);
        // The thumbnail job may hold documents of the group; it finishes first.
        m_thumbnails->WaitIdle(QEventLoop::ExcludeUserInputEvents);
        m_undo.EndIsolationGroup(groupId, keepSteps);
        // Ending the group can change which document is current, so the scene graph's reference is
        // moved along with it.
        m_sceneGraph->SetDocumentRef(m_undo.GetCurrentDocument());
    } else {
        m_undo.EndIsolationGroup(groupId, keepSteps);
    }
    undoPositionSync();
    if (wasOpen)
        PushBusyState(false, 0);
}

// Brings the workspace to the document at the current undo position. When that is the one already
// open, only the detail flags and the step check are dispatched.
void WorkSpace::undoPositionSync() {
    const DocumentData::ptr_t current = m_undo.GetCurrentDocument();
    std::uint32_t flags = kAllChanged | kDispatchNow;
    if (current != m_document) {
        flags |= replacementFlags(m_document.get(), current.get());
        m_document = current;
        bool currentLayerChanged = false;
        // With a layer update still pending, the workspace keeps its own selection instead of
        // taking the one stored in the document. currentLayerChanged can become true only in here,
        // so the branch below may rely on m_document being set.
        if (!(m_pendingChanges & kLayersUpdate) && m_document) {
            const std::uint32_t oldCurrent = m_selection.currentLayerId;
            loadSelectionFrom(*m_document);
            currentLayerChanged = m_selection.currentLayerId != oldCurrent;
        }
        if (currentLayerChanged) {
            // A single-channel view follows the new current layer: its mask
            // while one layer is selected, else the document's colours.
            const std::uint32_t working = m_sceneGraph->workingChannels();
            const bool oneSelected = m_selection.ids.size() == 1 && m_selection.ids[0] != 0;
            std::uint32_t channels = 0;
            // Tests for exactly one set bit: 8 & 7 is 0, so 8 is a single channel, while 12 & 11
            // is 8, so 12 is not. For none or several, channels stays 0 and the view is left
            // alone.
            if (working != 0 && (working & (working - 1)) == 0)
                channels = working == Layer::kMaskBit && m_selection.currentLayerId != 0 && m_selection.ids.size() == 1
                               ? std::uint32_t(Layer::kMaskBit)
                               : m_document->channels();
            if (oneSelected)
                m_sceneGraph->SetCurrentLayer(m_document->FindLayer(m_selection.ids[0]).get(), true, true);
            if (channels)
                m_sceneGraph->SetWorkingChannelsAndValidate(channels);
            // Read back from the graph instead of copied from channels, which is 0 when nothing
            // was switched.
            m_viewChannels = m_sceneGraph->workingChannels();
            flags |= 0xC5u;
        } else {
            flags |= kLayersChanged;
        }
    }
    if (m_document && m_document->root()) {
        QImage thumbnail;
        if (!m_document->root()->GetThumbnail(thumbnail, false, 0)) {
            m_sceneGraph->RequestThumbnails(m_document.get(), 0, -4);
            m_deferredViewWork |= kDeferThumbnails;
        }
    }
    ProcessChanges(flags);
}

// --- busy states ------------------------------------------------------------

std::uint32_t WorkSpace::GetBusyState() const {
    // The oldest state with bit 0 set wins; without one the newest counts. The stack 5, 4 gives 5,
    // the stack 4, 2 gives 2, and an empty one gives 0.
    for (std::uint32_t state : m_busy)
        if (state & 1)
            return state;
    return m_busy.empty() ? 0 : m_busy.back();
}

void WorkSpace::PushBusyState(bool push, std::uint32_t state) {
    const std::uint32_t before = GetBusyState();
    if (push) {
        m_busy.push_back(state);
    } else {
        // Popping an empty stack does nothing. State 0 removes the newest entry; another value
        // removes its newest match, or the newest entry when there is no match.
        if (m_busy.empty())
            return;
        if (state == 0 || state == m_busy.back()) {
            m_busy.pop_back();
        } else {
            auto it = std::find(m_busy.rbegin(), m_busy.rend(), state);
            if (it != m_busy.rend())
                m_busy.erase(std::next(it).base());
            else
                m_busy.pop_back();
        }
    }
    // The signal follows the effective state, not the stack: pushing 4 on top of 5 still gives 5
    // and stays silent.
    if (GetBusyState() != before)
        emit WorkSpaceBusyChanged();
}

// --- change dispatch --------------------------------------------------------

void WorkSpace::ProcessChanges(std::uint32_t flags) {
    // Resolution and guides concern only the rulers, so these bits of the argument are handled on
    // the spot and removed. A call that carries nothing else ends before the dispatch.
    if (flags & kResolutionChanged) {
        flags &= ~std::uint32_t(kResolutionChanged);
        if (m_window && m_document) {
            DataView::RulersAndGuides* rulers = m_window->GetRulersAndGuides();
            const QPointF resolution = m_document->GetResolution();
            if (std::fabs(rulers->GetResolution().x() - resolution.x()) > 1e-6 ||
                std::fabs(rulers->GetResolution().y() - resolution.y()) > 1e-6)
                rulers->SetResolution(resolution);
        }
    }
    if (flags & kGuidesChanged) {
        flags &= ~std::uint32_t(kGuidesChanged);
        if (m_window)
            loadGuidesIntoRulers();
    }
    if (!flags)
        return;
    if (flags & kDispatchNow) {
        if (flags & kAllChanged)
            flags |= kDetailBits;
        // The step id tells whether the undo position has moved since the last such call. With 7
        // remembered and 8 current, kStepChanged is added and 8 stored; a second call at step 8
        // adds only kImmediate.
        const std::uint32_t stepId = m_undo.currentRecord().stepId;
        if (stepId == m_lastStepId) {
            flags |= kImmediate;
        } else {
            m_lastStepId = stepId;
            flags |= kImmediate | kStepChanged;
        }
    }
    // No document counts as tag 0, the same value SetDocument resets m_documentId to, so opening a
    // document with another tag is reported as a replacement.
    const std::uint32_t documentId = m_document ? m_document->tag() : 0;
    if (documentId != m_documentId) {
        m_documentId = documentId;
        flags |= kDocumentReplaced;
    }
    m_pendingChanges |= flags;
    // Without an immediate bit the flags just pile up, so several small changes end in one
    // dispatch.
    if (!(m_pendingChanges & kImmediate)) {
        // Deferred: only a deferred update consumes the scene-graph bits now.
        if (!(m_pendingChanges & kDeferredUpdate))
            return;
        if (m_pendingChanges & (kLayersChanged | kSetupUpdate)) {
            const std::uint32_t mode = (m_pendingChanges & kSetupUpdate) ? 10u
                                       : (m_pendingChanges & kLayersUpdate) ? 12u
                                                                             : 9u;
            // The result of Update is merged in, since the graph may ask for more work, such as a
            // view refresh, which is then done right below.
            m_pendingChanges |= m_sceneGraph->Update(m_document, m_activeChannelId, m_selection.ids, mode);
        }
        refreshView(m_pendingChanges);
        // Only the bits used up here are cleared; the others wait for the next immediate dispatch,
        // so the filter and the listeners still hear of them.
        m_pendingChanges &= ~std::uint32_t(kLayersChanged | kSetupUpdate | kLayersUpdate | kDeferredUpdate);
        return;
    }
    std::uint32_t acc = m_pendingChanges;
    // Cleared before anything is called: the filter or a slot may call ProcessChanges again, and
    // bits added that way must neither be wiped afterwards nor mixed with the ones in acc.
    m_pendingChanges = 0;
    if (acc & (kLayersChanged | kSetupUpdate)) {
        // One mode covers all collected bits: setup goes before layers, and layers before a
        // rebuild.
        const std::uint32_t mode = (acc & kSetupUpdate) ? Detail::cSceneGraph::kUpdateSetup
                                   : (acc & kLayersUpdate) ? Detail::cSceneGraph::kUpdateLayers
                                                           : Detail::cSceneGraph::kUpdateRebuild;
        acc |= m_sceneGraph->Update(m_document, m_activeChannelId, m_selection.ids, mode);
    }
    if (acc & kDispatchNow) {
        m_sceneGraph->CommitLayers();
        if (m_window)
            refreshLayerBounds();
    }
    refreshView(acc);
    if (m_filter) {
        const bool attached = m_filter->GetImageWindow() != nullptr;
        // What the filter hears of depends on whether it has a window: 0x400010 passes whole with
        // one, but gives 0 without one, and then the filter isn't called.
        const std::uint32_t interest = acc & (attached ? kFilterMaskWithWindow : kFilterMaskWithoutWindow);
        if (interest)
            m_filter->OnWorkSpaceChanged(interest);
    }
    // Sent last, so receivers find the scene graph, the view and the filter already updated.
    emit WorkSpaceChanges(int(acc));
}

void WorkSpace::refreshView(std::uint32_t acc) {
    if (!(acc & (kViewRefresh | kSelectionRefresh)))
        return;
    // The channels come first, since they decide what the view shows; the check of the graph's
    // state must follow, because changing them can affect it.
    UpdateViewChannels(true);
    if (m_sceneGraph->state() == Detail::cSceneGraph::kStateValid) {
        // A full refresh takes precedence, so with both bits set the overlay isn't refreshed
        // separately. The deferred branch notes each bit on its own.
        if (acc & kViewRefresh)
            RefreshViewSources();
        else
            RefreshSelectionOverlay();
    } else {
        if (acc & kViewRefresh)
            m_deferredViewWork |= kDeferFullRefresh;
        if (acc & kSelectionRefresh)
            m_deferredViewWork |= kDeferSelection;
    }
}

// --- guides -----------------------------------------------------------------

void WorkSpace::StoreGuidelines(const std::vector<DataView::Guideline>& guidelines) {
    QString text;
    // Every guide ends with a semicolon, so two guides a and b are stored as "a;b;".
    // LoadGuidelines splits at the same character and skips the empty part after the last one.
    for (const DataView::Guideline& g : guidelines)
        text += QStringLiteral("%1;").arg(g.toString());
    requireTransaction();
    if (!m_document)
        return;
    const DocumentData* before = m_document.get();
    m_document.detach();
    // The detach may have made a copy; the scene graph then has to point to the new document
    // instead of the one left to the history.
    if (m_document.get() != before)
        m_sceneGraph->SetDocumentRef(m_document);
    if (text.isEmpty()) {
        // Checked with the read-only lookup first, so clearing guides that were never stored
        // doesn't touch the metadata.
        if (!m_document->GetMetaSection(kGuidesSection))
            return;
        MetaDataSection::ptr_t& section = m_document->GetMetaSectionForChange(kGuidesSection);
        section->RemoveValue(kGuidesKey);
        // The section goes only when nothing else is kept in it; other values or subsections hold
        // it in place.
        if (section->values().empty() && section->subsections().empty())
            m_document->RemoveMetaSection(kGuidesSection);
        return;
    }
    if (!m_document->metaData())
        m_document->SetMetaData(MetaData::ptr_t(new MetaData));
    MetaDataSection::ptr_t& section = m_document->GetMetaSectionForChange(kGuidesSection);
    if (section)
        section->SetValue(kGuidesKey, text);
}

// Appends to the given vector and never clears it. Missing metadata leaves it unchanged, and a
// part that can't be parsed is skipped without losing the others.
void WorkSpace::LoadGuidelines(std::vector<DataView::Guideline>& guidelines) const {
    if (!m_document)
        return;
    const MetaDataSection::ptr_t& section = m_document->GetMetaSection(kGuidesSection);
    if (!section)
        return;
    const QVariant value = section->GetValue(kGuidesKey);
    if (!value.isValid())
        return;
    const QStringList parts = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        DataView::Guideline g;
        if (g.fromString(part))
            guidelines.push_back(g);
    }
}

// Needs m_window to be set. Without stored guides the empty list is passed on, which clears those
// of an earlier document.
void WorkSpace::loadGuidesIntoRulers() {
    std::vector<DataView::Guideline> guidelines;
    LoadGuidelines(guidelines);
    m_window->GetRulersAndGuides()->SetGuidelines(guidelines);
}

void WorkSpace::refreshLayerBounds() {
    LayersBounds bounds(false, true);
    if (m_document && m_document->root())
        m_document->root()->Accept(bounds);
    // A single layer that covers the document exactly adds nothing to its edges: in an 800 x 600
    // document, one rectangle (0, 0, 800, 600) is dropped. With two or more rectangles all are
    // kept.
    if (m_document && bounds.rects.size() == 1) {
        const QSize size = m_document->size();
        if (bounds.rects[0] == LayersBounds::DRect(0, 0, size.width(), size.height()))
            bounds.rects.clear();
    }
    DataView::RulersAndGuides* rulers = m_window->GetRulersAndGuides();
    // An empty list is passed on only when the rulers still show old bounds, so nothing is set
    // when there was and is nothing.
    if (!bounds.rects.empty() || !rulers->GetLayerBounds().empty())
        rulers->SetLayerBounds(bounds.rects);
}

// --- filter and window ------------------------------------------------------

void WorkSpace::SetFilter(const WorkSpaceFilter::ptr_t& filter) {
    qCDebug(lcDocument) << "SetFilter( old:" << static_cast<void*>(m_filter.get())
                        << ", new:" << static_cast<void*>(filter.get());
    if (filter == m_filter)
        return;
    if (m_filter && m_filter->proxy()->workSpace()) {
        Detail::ProxyWorkSpaceFilter* proxy = m_filter->proxy();
        // The window lets go of the proxy first. OnDisconnectWorkSpace then runs while the proxy
        // still knows this workspace, and only afterwards is that link cleared.
        if (DataView::ImageWindow* window = proxy->imageWindow())
            window->SetFilter(nullptr);
        m_filter->OnDisconnectWorkSpace();
        proxy->SetWorkSpace(nullptr);
    }
    m_filter = filter;
    if (m_filter && m_filter->proxy()->workSpace() != this) {
        // A filter serves one workspace at a time, so the other one releases it first. m_filter
        // already holds a reference here, which keeps the filter alive through that release.
        if (WorkSpace* other = m_filter->proxy()->workSpace())
            other->SetFilter(WorkSpaceFilter::ptr_t());
        m_filter->proxy()->SetWorkSpace(this);
        m_filter->OnConnectWorkSpace();
        if (m_window) {
            m_filter->GetOptionsWidget();
            m_window->SetFilter(m_filter->proxy());
        }
    }
}

void WorkSpace::detachWindow() {
    DataView::ImageWindow* window = m_window;
    if (m_filter)
        window->SetFilter(nullptr);
    m_guideTool.CancelDrag();
    disconnect(window, nullptr, this, nullptr);
    if (GPU::FastViewport* master = window->GetMasterViewport()) {
        disconnect(master, nullptr, this, nullptr);
        m_viewCode = Detail::cSceneGraph::kViewCodeAlpha;
        // Gives the viewport back the colour and grid that SetImageWindow saved, without its
        // listeners reacting. The earlier blocking state is put back rather than simply switched
        // off, in case someone else had blocked it.
        const bool blocked = master->blockSignals(true);
        master->SetEffectColor(m_effectColor);
        master->SetTransparencyGrid(m_grid);
        master->blockSignals(blocked);
        for (DataStorage::DataPyramid* source :
             {&m_sceneGraph->selection(), &m_sceneGraph->view(), &m_sceneGraph->composite()})
            if (master->IsConnected(source))
                master->DisconnectDataSource(source);
        disconnect(this, nullptr, master, nullptr);
    }
    // The scene graph was given a bare pointer to the query, so it has to drop it before the query
    // is destroyed.
    m_sceneGraph->SetImageViewport(nullptr);
    m_viewportQuery.reset();
    window->SetNavigator(nullptr);
    m_window = nullptr;
}

void WorkSpace::SetImageWindow(DataView::ImageWindow* window) {
    if (window == m_window)
        return;
    if (m_window)
        detachWindow();
    m_window = window;
    if (!m_window)
        return;
    // A window destroyed while attached takes its viewport with it: the
    // scene graph must not read it any more.
    connect(m_window, &QObject::destroyed, this, [this] { m_sceneGraph->SetImageViewport(nullptr); });
    connect(m_window, &DataView::ImageWindow::EffectSchemeChanged, this, &WorkSpace::ImageWindowEffectSchemeChanged);
    connect(m_window, &DataView::ImageWindow::SetBaseImage, this, &WorkSpace::ImageWindowSetBaseImage);
    connect(m_window, &DataView::ImageWindow::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
    connect(m_window, &DataView::ImageWindow::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
    connect(m_window, &DataView::ImageWindow::ViewportSized, this, &WorkSpace::ImageWindowSized);

    GPU::FastViewport* master = m_window->GetMasterViewport();
    if (master) {
        // Saved so that detachWindow can restore the viewport as it was before this workspace used
        // it.
        m_effectColor = master->GetEffectColor();
        m_grid = master->GetTransparencyGrid();
        m_viewportQuery.reset(new GPU::ViewportSceneQuery(*master));
        m_sceneGraph->SetImageViewport(m_viewportQuery.get());
        // Validated before the composite is connected, because the rectangle passed along is built
        // from its size.
        m_sceneGraph->Validate(Detail::kSGFullNow);
        DataStorage::DataPyramid& composite = m_sceneGraph->composite();
        const QSize size = composite.size();
        master->ConnectDataSource(&composite, GPU::DRect(0, 0, size.width(), size.height()), 0, true, 1.0);
        if (m_document) {
            UpdateViewChannels(true);
            // Switching channels can leave the graph out of date, so it is validated again before
            // the channels are set on the source.
            m_sceneGraph->Validate(Detail::kSGFullNow);
            master->SetSourceChannels(&composite, m_viewChannels, false);
            if (m_sceneGraph->workingMode() != Detail::cSceneGraph::kModeComposite)
                ApplyEffectScheme();
            RefreshSelectionOverlay();
        }
    }
    // The cast gives null when the viewport widget is not a Navigator; the window then has none,
    // though the widget still shows the composite.
    m_window->SetNavigator(qobject_cast<DataView::Navigator*>(m_navigator.data()));
    if (m_filter)
        m_window->SetFilter(m_filter->proxy());
    DataView::RulersAndGuides* rulers = m_window->GetRulersAndGuides();
    // Through this context the guides get back to the document: CommitGuidelines of the guide tool
    // stores them in a transaction.
    rulers->SetContext(&m_guideTool);
    if (m_document)
        rulers->SetResolution(m_document->GetResolution());
    loadGuidesIntoRulers();
    refreshLayerBounds();
}

void WorkSpace::SetViewportWidget(QWidget* widget) {
    if (widget == m_navigator)
        return;
    if (m_navigator) {
        if (GPU::FastViewport* viewport = navigatorViewport(m_navigator)) {
            // Only sources really connected are removed, as the overlay may never have been added.
            // This must happen while m_navigator still names the old widget.
            for (DataStorage::DataPyramid* source : {&m_overlay, &m_sceneGraph->composite()})
                if (viewport->IsConnected(source))
                    viewport->DisconnectDataSource(source);
            disconnect(this, nullptr, viewport, nullptr);
        }
        disconnect(m_navigator, nullptr, this, nullptr);
        if (m_window)
            m_window->SetNavigator(nullptr);
    }
    m_navigator = widget;
    if (!m_navigator)
        return;
    if (GPU::FastViewport* viewport = navigatorViewport(m_navigator)) {
        m_sceneGraph->Validate(Detail::kSGFullNow);
        DataStorage::DataPyramid& composite = m_sceneGraph->composite();
        const QSize size = composite.size();
        viewport->ConnectDataSource(&composite, GPU::DRect(0, 0, size.width(), size.height()), 0, true, 1.0);
        // The overlay is connected only once something has been drawn in it; until then the
        // navigator shows the composite alone.
        if (!m_overlay.changedRegion().isEmpty()) {
            const QSize overlaySize = m_overlay.size();
            viewport->ConnectDataSource(&m_overlay, GPU::DRect(0, 0, overlaySize.width(), overlaySize.height()), 0,
                                        true, 1.0);
        }
    }
    if (m_window)
        m_window->SetNavigator(qobject_cast<DataView::Navigator*>(m_navigator.data()));
}

} // namespace Document
} // namespace Zelvo
