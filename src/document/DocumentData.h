#pragma once
// What the library zelvo_document (src/document) holds: document model:
// copy-on-write document objects, metadata sections, the layer tree and its
// visitors, placement transforms, document states, layer validation, pixels
// and the layer combiner with its settings, vector shapes and the shapes
// layer, text layers and text along a shapes layer's outline (glyph outlines
// from Qt's layout), layer pixels through any transform (nearest, bilinear,
// bicubic sampling with box pre-reduction, on the tile schedule), per-thread
// scratch images, the document made from the host's image, the undo history;
// no widgets, no view.
//
// One state of a document: colour format, size, metadata, the layer tree
// under a root group, the document's channel records and the layer
// selection saved with the state. States are shared copy-on-write between
// the workspace, the undo history and the work threads; a change makes a new
// state by detaching the document and the objects on the path to the change.
//
// Errors in the document model: nothing throws. A change that does not fit
// the document (an unknown id, a parent that is no group, channel types or
// sizes that do not match) leaves the state as it was and answers false or
// null, with one warning or critical line in the "lib.doc" category.

#include "cmm/Profile.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "document/Thumbnails.h"
#include "base/ChannelTypes.h"

#include <QImage>
#include <QMetaType>
#include <QPointF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace Zelvo {
namespace Document {

// The workspace's layer selection saved with a document state.
struct LayerSelection {
    std::vector<std::uint32_t> ids;
    std::uint32_t currentLayerId = 0;
    std::uint8_t flag = 0;
    std::vector<std::uint32_t> second;

    void clear();
    bool contains(std::uint32_t id) const;
    bool operator==(const LayerSelection& o) const;
    bool operator!=(const LayerSelection& o) const { return !(*this == o); }
};

class DocumentData : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<DocumentData>;

    // Kinds of SetThumbnail.
    enum ThumbnailKind : int { kLayerThumbnail = 0, kMaskThumbnail = 1, kChannelThumbnail = 2 };

    DocumentData();
    DocumentData(const DocumentData& other);

    DocumentData* Clone() const override;

    std::uint32_t channels() const { return m_channels; }
    // Keeps ids 1 to 16.
    void SetChannels(DataStorage::ChannelSet channels) { m_channels = channels.mask() & 0x1FFFEu; }
    int pixelType() const { return m_pixelType; }
    void SetPixelType(int type) { m_pixelType = type; }
    const CMM::cProfile::ptr_t& profile() const { return m_profile; }
    void SetProfile(const CMM::cProfile::ptr_t& profile) { m_profile = profile; }
    const QSize& size() const { return m_size; }
    void SetSize(const QSize& size) { m_size = size; }
    const MetaData::ptr_t& metaData() const { return m_metaData; }
    void SetMetaData(const MetaData::ptr_t& metaData) { m_metaData = metaData; }
    LayerGroup::ptr_t& root() { return m_root; }
    const LayerGroup::ptr_t& root() const { return m_root; }
    LayerSelection& selection() { return m_selection; }
    const LayerSelection& selection() const { return m_selection; }
    std::vector<ChannelRecord::ptr_t>& channelRecords() { return m_channelRecords; }
    const std::vector<ChannelRecord::ptr_t>& channelRecords() const { return m_channelRecords; }
    std::uint32_t activeChannelId() const { return m_activeChannelId; }
    void SetActiveChannelId(std::uint32_t id) { m_activeChannelId = id; }
    std::map<std::uint32_t, std::uint32_t>& layerMap() { return m_layerMap; }
    const std::map<std::uint32_t, std::uint32_t>& layerMap() const { return m_layerMap; }

    const Layer::ptr_t& FindLayer(std::uint32_t id) const { return m_root->FindLayer(id); }
    // The groups enclosing the layer, root first (innermost first on request).
    void GetParentsToLayer(std::uint32_t id, std::vector<Layer*>& out, bool innermostFirst) const;
    // The smallest positive id that no layer has.
    std::uint32_t MakeLayerId() const;
    // Inserts the layer into the group parentId (0: the root). The id of the
    // added layer, 0 when parentId names no group.
    std::uint32_t AddLayer(Layer::ptr_t& layer, std::uint32_t parentId, std::uint32_t refId, std::uint32_t where);
    bool GetTotalVisible(std::uint32_t id) const;
    // The layer's lock bits with those of its groups; kLockAllData for an absent id.
    std::uint32_t GetTotalLocks(std::uint32_t id) const;
    // Pixels per inch from "/STD"; 72 by 72 without usable values.
    QPointF GetResolution() const;

    const ChannelRecord::ptr_t& GetChannelRecord(std::uint32_t id, bool withContent) const;

    const MetaDataSection::ptr_t& GetMetaSection(const char* path) const;
    MetaDataSection::ptr_t& GetMetaSectionForChange(const char* path);
    bool RemoveMetaSection(const char* path);

    void SetThumbnail(int kind, std::uint32_t id, const QImage& image, const QString& key);

    static const ChannelRecord::ptr_t& nullChannelRecord();

private:
    std::uint32_t m_channels = 0x201C;
    int m_pixelType = DataStorage::kTypeU8;
    CMM::cProfile::ptr_t m_profile;
    QSize m_size{0, 0};
    MetaData::ptr_t m_metaData;
    LayerGroup::ptr_t m_root;
    LayerSelection m_selection;
    std::vector<ChannelRecord::ptr_t> m_channelRecords;
    std::uint32_t m_activeChannelId = 0;
    std::map<std::uint32_t, std::uint32_t> m_layerMap;
};

// Generation keys of thumbnails: "ShapeCache_<document tag>:<object tag>:<id>@<n>",
// tags in hexadecimal, n counting the keys made in the process (from 1).
QString MakeThumbnailKey(const DocumentData& document, const Layer& layer);
QString MakeThumbnailKey(const DocumentData& document, const ChannelRecord& record);
// The number after the last '@'; 0 without one.
int ThumbnailKeyGeneration(const QString& key);

// Conforms a document channel record to the document, as a layer mask.
void ValidateChannel(ChannelRecord& record, const DocumentData& document, bool onlyIfChanged);

namespace Helpers {

class GetParentsToLayerVisitor : public LayerVisitor {
public:
    explicit GetParentsToLayerVisitor(std::uint32_t target) : LayerVisitor(false, true), target(target) {}
    std::uint32_t target;
    std::vector<Layer*> parents;
    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;
};

class CalcTotalVisible : public LayerVisitor {
public:
    explicit CalcTotalVisible(std::uint32_t target) : LayerVisitor(false, true), target(target) {}
    std::uint32_t target;
    std::uint8_t parentHidden = 0;
    std::uint8_t ownVisible = 0;
    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;
};

class CalcTotalLocks : public LayerVisitor {
public:
    explicit CalcTotalLocks(std::uint32_t target) : LayerVisitor(false, true), target(target) {}
    std::uint32_t target;
    LayerGroup* directParent = nullptr;
    std::uint32_t parentLocks = 0;
    std::uint32_t ownLocks = 0;
    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;
};

} // namespace Helpers

class FnMakeLayerId : public LayerVisitor {
public:
    FnMakeLayerId() : LayerVisitor(true, true) {}
    std::vector<std::uint32_t> ids;
    void VisitLayer(Layer& layer) override;
};

} // namespace Document
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::Document::DocumentData::ptr_t)
