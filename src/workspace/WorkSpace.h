#pragma once
// What the library zelvo_workspace (src/workspace) holds: the controller of
// one open document (WorkSpace: transactions, isolation groups, busy states,
// change dispatch, guides; the view binding, thumbnails and colour picker),
// the filter framework on work threads, the evaluation progress bar, the tool
// panel holder, the property-panel base and the blend properties panel
// (CombinerUI, its form through uic, the grouped mode menu FillModeComboBox)
// and the shapes layer panel (ShapesLayerUI); both reach the model through the
// panel makers it declares (src/document/PanelMakers.h).
//
// One open document being edited: the current document state, its undo
// history, the workspace's copy of the layer selection, the scene graph that
// evaluates the layer stack and the thumbnail job (each on its own work
// thread), the image window and navigator it is shown in, the current filter
// and a stack of busy states.
//
// Every change of the document happens inside a transaction; at its close
// the accumulated change flags are dispatched to the view, the current
// filter and the listeners (WorkSpaceChanges). Everything here runs on the
// interface thread.
//
// Errors in the workspace: it reads no outside input of its own, throws
// nothing of its own, catches nothing and never ends the process. A call that
// finds nothing to act on (no document, no transaction open, a layer id the
// document does not hold, no image window) does nothing and answers false,
// null or an empty value without a line; a change the document model refuses
// is logged by the model in "lib.doc". The workspace's one line of its own is
// the debug line "SetFilter( old:" in "lib.doc".

#include "document/CreateDocument.h"
#include "document/DocumentData.h"
#include "scenegraph/ThumbnailThread.h"
#include "document/UndoRedo.h"
#include "workspace/WorkSpaceFilter.h"
#include "scenegraph/SceneGraph.h"
#include "ui/widgets/ColorPikerInterface.h"
#include "pixel/DataPyramid.h"
#include "base/RefCounted.h"
#include "base/Tagged.h"
#include "view/window/ImageWindow.h"
#include "view/ViewportSceneQuery.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/rulers/GuideTool.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Zelvo {
namespace Document {

class WorkSpace;

// The image window's guide tool of a workspace: each change of the guides
// becomes one undo step holding the rulers' list.
class GuideToolWS : public DataView::GuideTool {
    Q_OBJECT

public:
    explicit GuideToolWS(WorkSpace* workSpace) : DataView::GuideTool(1), m_workSpace(workSpace) {}
    ~GuideToolWS() override;

    void CommitGuidelines(const QString& undoText) override;

private:
    WorkSpace* m_workSpace;
};

class WorkSpace : public QObject, public RefCounted<MultiThreadedLocks>, public Tagged {
    Q_OBJECT

public:
    // Change flags of ProcessChanges and WorkSpaceChanges.
    enum ChangeFlags : std::uint32_t {
        kLayersChanged = 0x1,
        kSetupUpdate = 0x2,
        kViewRefresh = 0x4,
        kSelectionRefresh = 0x8,
        kAllChanged = 0x10,
        kTextContent = 0x40,
        kDetailBits = 0x7E0,
        kDispatchNow = 0x4000,
        kStepChanged = 0x8000,
        kRolledBack = 0x10000,
        kDocumentReplaced = 0x20000,
        kLayersUpdate = 0x80000,
        kImmediate = 0x100000,
        kDeferredUpdate = 0x200000,
        kFilterInterest = 0x400000,
        kResolutionChanged = 0x800000,
        kGuidesChanged = 0x1000000,
    };
    // deferredViewWork bits.
    enum DeferredWork : std::uint32_t { kDeferFullRefresh = 0x1, kDeferSelection = 0x2, kDeferThumbnails = 0x10 };

    WorkSpace(QThread::Priority sceneGraphPriority, bool layerRequests);
    // Stops the thumbnail job's thread, then the scene graph's, before
    // anything else goes.
    ~WorkSpace() override;

    // --- document
    // Installs the list's documents as the history; the current entry (a
    // negative index: the last) becomes the document. An empty list leaves
    // the workspace without a document.
    void SetDocument(const DocumentList& list, const QString& name);
    void SetDocument(const DocumentList& list, const QString& name, int) { SetDocument(list, name); }
    bool HasDocument() const { return bool(m_document); }
    const DocumentData::ptr_t& document() const { return m_document; }
    const QString& name() const { return m_name; }
    const LayerSelection& selection() const { return m_selection; }
    std::uint32_t activeChannelId() const { return m_activeChannelId; }
    const std::map<std::uint32_t, std::uint32_t>& layerMap() const { return m_layerMap; }
    UndoRedoTree& undoTree() { return m_undo; }
    const WorkSpaceFilter::ptr_t& filter() const { return m_filter; }

    // The document slot for changing; outside a transaction the process ends.
    DocumentData::ptr_t& MutableDocument();
    // The writable slot of the layer (document, root group and the groups on
    // the way detached); a static empty slot when the document has no such layer.
    Layer::ptr_t& MutableLayer(DocumentData::ptr_t& document, std::uint32_t layerId, std::uint32_t flags);
    // The same for a shapes layer only.
    Layer::ptr_t& MutableShapesLayer(DocumentData::ptr_t& document, std::uint32_t layerId, std::uint32_t flags);
    void NotifyLayerMutation(std::uint32_t layerId, const Layer* layer, bool copied, DocumentData::ptr_t& document,
                             std::uint32_t flags);
    // The pixel slot of a raster layer; a static empty pointer otherwise.
    DataStorage::PixelPlane::ptr_t& GetRasterLayerData(std::uint32_t layerId);
    // touchLayer: the mask (0x4000) and alpha (0x2000) bits mark the layer changed.
    void NotifyLayerChanged(std::uint32_t layerId, DataStorage::ChannelSet channels,
                            const Zelvo::Detail::RectRegion& rects, bool touchLayer);
    // Levels: -1 the node's whole area, -2 recombine only, -3 the content rect.
    // Virtual, as are the transactions and ProcessChanges: a panel's test
    // workspace records what the panel asks for.
    virtual void InvalidateLayer(std::uint32_t layerId, int level);
    virtual void InvalidateLayer(std::uint32_t layerId, int level, DataStorage::ChannelSet channels);
    // The channels the filters and the view work on.
    std::uint32_t GetWorkingChannels() const;
    // With mode 2 or 3 the scene graph is validated at once first; the
    // composite while the graph shows it, else the single-channel view.
    DataStorage::DataPyramid& GetCompositePyramid(int mode);
    // Whether layer changes queue thumbnail requests.
    void SetLayerRequestsEnabled(bool enabled);
    Detail::cSceneGraph& sceneGraph() { return *m_sceneGraph; }
    // "Layer %1" or "Group %1", one above the highest number in use.
    QString MakeNewLayerName(bool layer) const;

    // --- transactions and isolation groups
    virtual void BeginTransaction(const QString& name, const QString& icon, std::uint32_t flags);
    virtual void CommitTransaction();
    virtual void RollbackTransaction();
    bool IsInTransaction() const { return m_undo.transactionOpen(); }
    int CreateIsolationGroup(const QString& name, const QString& icon, const char* className, std::uint32_t kind);
    void EndIsolationGroup(int groupId, bool keepSteps);

    // --- busy states
    void PushBusyState(bool push, std::uint32_t state);
    // The first entry from the bottom with bit 0, else the newest, else 0.
    std::uint32_t GetBusyState() const;
    const std::vector<std::uint32_t>& busyStack() const { return m_busy; }

    // --- vector content
    // The render context of the workspace's own layer renders (text paths).
    RenderContext& renderContext() { return m_renderContext; }
    // Draws a text-on-path layer of the current document again when its
    // holder asks for it, hands what changed (the old bounds too) to the
    // scene graph and, with processChanges, dispatches 64.
    void UpdateTextOnPathLayer(std::uint32_t layerId, bool processChanges);

    // --- change dispatch
    virtual void ProcessChanges(std::uint32_t flags);
    std::uint32_t pendingChanges() const { return m_pendingChanges; }

    // --- guides: "/ZELVO" "Guidelines", "x:y:angle;" per guideline
    void StoreGuidelines(const std::vector<DataView::Guideline>& guidelines);
    void LoadGuidelines(std::vector<DataView::Guideline>& guidelines) const;
    GuideToolWS& guideTool() { return m_guideTool; }

    // --- filter and window
    void SetFilter(const WorkSpaceFilter::ptr_t& filter);
    void SetImageWindow(DataView::ImageWindow* window);
    DataView::ImageWindow* imageWindow() const { return m_window; }
    // The navigator: its fast viewport shows the composite.
    void SetViewportWidget(QWidget* widget);

    // --- view binding
    void UpdateViewChannels(bool reset);
    void ApplyEffectScheme();
    void RefreshViewSources();
    void RefreshSelectionOverlay();
    std::uint32_t viewChannels() const { return m_viewChannels; }
    std::uint32_t viewCode() const { return m_viewCode; }
    DataStorage::DataPyramid& overlayPyramid() { return m_overlay; }

    // --- thumbnails
    // Serves the scene graph's thumbnail requests; document: the state just
    // validated (or the current one).
    void UpdateThumbnails(const DocumentData* document);
    std::uint32_t deferredViewWork() const { return m_deferredViewWork; }
    Detail::ThumbnailThread& thumbnailJob() { return *m_thumbnails; }

signals:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int kind, int id);
    void WorkSpaceChanges(int flags);

public slots:
    void SG_Validated(const Zelvo::Document::DocumentData* document);
    void SignalFromThumbnailThread(int code, const void* result);
    void ImageWindowEffectSchemeChanged(int which);
    void ImageWindowSetBaseImage();
    void ImageWindowZoomed(double zoom);
    void ImageWindowMoved(const Zelvo::DPoint& position);
    void ImageWindowSized(const Zelvo::ISize& size);

private:
    void createSceneGraph(bool layerRequests);
    void detachWindow();
    void refreshView(std::uint32_t acc);
    void requireTransaction() const;
    void loadSelectionFrom(const DocumentData& document);
    // Writes the workspace's selection, active channel and layer map into
    // the document where they differ (detaching a shared document first).
    void storeSelectionInto(DocumentData::ptr_t& document);
    // Flags of a replaced document: resolution and guides.
    std::uint32_t replacementFlags(const DocumentData* before, const DocumentData* after) const;
    void undoPositionSync();
    void prepareEntry(DocumentData::ptr_t& document);
    // Each text-on-path layer takes the first outline of its shapes layer
    // (flattened at 0.5, in document pixels) and is placed and drawn; a
    // reference to no shapes layer becomes 0.
    void feedTextPaths(DocumentData& document, const std::vector<Layer*>& layers);
    void refreshLayerBounds();
    void loadGuidesIntoRulers();

    DocumentData::ptr_t m_document;
    std::uint32_t m_documentId = 0;
    QString m_name;
    LayerSelection m_selection;
    std::uint32_t m_activeChannelId = 0;
    std::map<std::uint32_t, std::uint32_t> m_layerMap;
    UndoRedoTree m_undo;
    std::uint32_t m_lastStepId = 0;
    std::vector<std::uint32_t> m_busy;
    std::uint32_t m_pendingChanges = 0;
    std::uint32_t m_deferredViewWork = 0;
    QPointer<QWidget> m_navigator;
    QPointer<DataView::ImageWindow> m_window;
    DataStorage::DataPyramid m_overlay;
    std::uint32_t m_viewChannels = 0;
    std::uint32_t m_overlayKind = 8;
    std::uint32_t m_viewCode = 4;
    GPU::sEffectScheme m_grid;
    QColor m_effectColor;
    WorkSpaceFilter::ptr_t m_filter;
    GuideToolWS m_guideTool;
    QThread::Priority m_sceneGraphPriority;
    std::unique_ptr<Detail::cSceneGraph> m_sceneGraph;
    // What the scene graph reads of the attached window's master viewport.
    std::unique_ptr<GPU::ViewportSceneQuery> m_viewportQuery;
    std::unique_ptr<Detail::ThumbnailThread> m_thumbnails;
    RenderContext m_renderContext;
};

// The colour picker of a workspace: reads the pixel under a point of the
// image window's viewport from what the view shows.
class WorkSpaceColorPiker : public GUI::ColorPikerInterface {
public:
    explicit WorkSpaceColorPiker(WorkSpace* workSpace) : m_workSpace(workSpace) {}

    void BeginPick() override;
    void EndPick() override;
    bool CanPickAt(const QPoint& global) override;
    DataStorage::ColorExchange PickColor(const QPoint& global) override;

private:
    WorkSpace* m_workSpace;
};

} // namespace Document
} // namespace Zelvo
