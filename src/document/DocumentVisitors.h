#pragma once
// Layer visitors of the workspace: preparing a document when it is installed
// (InitValidations), the highest number used in default layer or group names
// (FindMaxLayerNameId), and the rectangles of the visible layers that the
// guide tool snaps to (LayersBounds). All walk groups on entry, top first.

#include "document/Layer.h"

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace Zelvo {
namespace Document {

class DocumentData;

// Where missing thumbnails are queued: the compositor above the model
// implements it. flags: -1 the layer's content, -2 its mask, -4 the whole
// document's; positive flags ask for nothing.
class ThumbnailRequests {
public:
    virtual ~ThumbnailRequests() = default;
    virtual void RequestThumbnails(QObject* owner, std::uint32_t layerId, int flags) = 0;
    virtual void RequestSelectionThumbnail(QObject* owner, std::uint32_t id) = 0;
};

// Conforms every layer and channel record to the document, lists the layers
// without a name and the text-on-path layers, and queues the thumbnails that
// are missing with the scene graph (none without one).
class InitValidations : public LayerVisitor {
public:
    InitValidations(DocumentData* document, ThumbnailRequests* sceneGraph)
        : LayerVisitor(true, true), document(document), sceneGraph(sceneGraph) {}

    std::vector<Layer*> unnamed;
    std::vector<Layer*> textOnPath;
    DocumentData* document;
    ThumbnailRequests* sceneGraph;

    void VisitTextOnPath(TextOnPathLayer& layer) override;
    void VisitLayer(Layer& layer) override;
};

// The highest number after the last blank of a name, a trailing " copy"
// (translated) cut off first.
struct sMaxNameProcessing {
    sMaxNameProcessing();
    void Process(const QString& name);

    std::int32_t max = 0;
    std::int32_t suffixLength;
    QString suffix;
};

class FindMaxLayerNameId : public LayerVisitor, public sMaxNameProcessing {
public:
    // layers: count layer names; otherwise group names.
    explicit FindMaxLayerNameId(bool layers) : LayerVisitor(true, true), layers(layers) {}

    bool layers;

    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;
};

class LayersBounds : public LayerVisitor {
public:
    using DRect = Zelvo::Detail::RectT<double>;

    LayersBounds(bool useDataSize, bool withMasks) : LayerVisitor(true, true), useDataSize(useDataSize), withMasks(withMasks) {}

    std::vector<DRect> rects;
    bool useDataSize;
    bool withMasks;
    std::set<std::uint32_t> excluded;

    void EndGroup(LayerGroup& group) override;
    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;
};

} // namespace Document
} // namespace Zelvo
