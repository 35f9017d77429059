#pragma once
// Documents for the workspace tests: a one-layer document made from an
// image plane the way the main window makes it, and small layer trees with
// a chosen selection.

#include "document/ContentLayers.h"
#include "document/CreateDocument.h"
#include "document/DocTestSupport.h"
#include "document/DocumentData.h"
#include "workspace/WorkSpace.h"

#include <QSignalSpy>

#include <vector>

namespace WorkSpaceTest {

using namespace DocTest;

// A w x h RGB u16 plane with distinct samples and no alpha.
inline PixelPlane::ptr_t makeRgbPlane(int w, int h) {
    RasterLayer::ptr_t layer = makeRaster(1, 0x1C, kTypeU16, w, h);
    return layer->plane();
}

// The main window's document: one raster layer (id 1) from the plane,
// selected as the current layer.
inline DocumentList documentFromPlane(PixelPlane::ptr_t plane) {
    DocumentList list;
    Layer* layer = CreateDocumentFromImage(list, 1, plane, QImage(), -1);
    DocumentData::ptr_t& document = list.entries.back().document;
    document->selection().ids = {layer->id()};
    document->selection().currentLayerId = layer->id();
    return list;
}

// A document of size 32 x 16 with the given top-level layers and selection.
inline DocumentList documentOf(const std::vector<Layer::ptr_t>& layers, const std::vector<std::uint32_t>& selected) {
    DocumentData::ptr_t document(new DocumentData);
    document->SetSize(QSize(32, 16));
    document->SetChannels(0x201C);
    document->root() = LayerGroup::ptr_t(new LayerGroup);
    document->root()->SetChannelMask(0x201C);
    document->root()->children() = layers;
    document->selection().ids = selected;
    document->selection().currentLayerId = selected.empty() ? 0 : selected.front();
    DocumentList list;
    list.entries.push_back({document, QString()});
    return list;
}

// The flags of every WorkSpaceChanges the workspace emits.
class ChangeLog {
public:
    explicit ChangeLog(WorkSpace& workSpace) {
        QObject::connect(&workSpace, &WorkSpace::WorkSpaceChanges, &m_context,
                         [this](int flags) { emitted.push_back(std::uint32_t(flags)); });
    }
    std::vector<std::uint32_t> emitted;

private:
    QObject m_context;  // ends the connection with the log
};

} // namespace WorkSpaceTest
