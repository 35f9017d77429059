#include "document/DocumentData.h"

#include "document/DocLogging.h"

#include <algorithm>
#include <atomic>

namespace Zelvo {
namespace Document {

namespace {

// A read-only walk over a const tree: the visitors used here change nothing.
void walk(const LayerGroup::ptr_t& root, LayerVisitor& visitor) { const_cast<LayerGroup&>(*root).Accept(visitor); }

std::atomic<std::uint32_t> g_keyCounter{0};

QString makeKey(const DocumentData& document, std::uint32_t objectTag, std::uint32_t id) {
    const std::uint32_t n = g_keyCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    return QStringLiteral("ShapeCache_%1:%2:%3@%4")
        .arg(QString::number(document.tag(), 16), QString::number(objectTag, 16), QString::number(id),
             QString::number(n));
}

} // namespace

// --- LayerSelection ---------------------------------------------------------

void LayerSelection::clear() {
    ids.clear();
    second.clear();
    currentLayerId = 0;
    flag = 0;
}

bool LayerSelection::contains(std::uint32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool LayerSelection::operator==(const LayerSelection& o) const {
    return currentLayerId == o.currentLayerId && ids == o.ids && flag == o.flag && second == o.second;
}

// --- DocumentData -----------------------------------------------------------

DocumentData::DocumentData() : m_root(new LayerGroup()) { setObjectName(QStringLiteral("DocumentData")); }

DocumentData::DocumentData(const DocumentData& other)
    : Scriptable(other), m_channels(other.m_channels), m_pixelType(other.m_pixelType), m_profile(other.m_profile),
      m_size(other.m_size), m_metaData(other.m_metaData), m_root(other.m_root), m_selection(other.m_selection),
      m_channelRecords(other.m_channelRecords), m_activeChannelId(other.m_activeChannelId),
      m_layerMap(other.m_layerMap) {}

DocumentData* DocumentData::Clone() const { return new DocumentData(*this); }

const ChannelRecord::ptr_t& DocumentData::nullChannelRecord() {
    static const ChannelRecord::ptr_t none;
    Q_ASSERT_X(!none, "DocumentData", "the not-found answer was written through");
    return none;
}

void DocumentData::GetParentsToLayer(std::uint32_t id, std::vector<Layer*>& out, bool innermostFirst) const {
    out.clear();
    if (id == 0)
        return;
    Helpers::GetParentsToLayerVisitor visitor(id);
    walk(m_root, visitor);
    if (!visitor.stop)
        return;
    out = visitor.parents;
    if (!innermostFirst)
        std::reverse(out.begin(), out.end());
}

std::uint32_t DocumentData::MakeLayerId() const {
    FnMakeLayerId visitor;
    walk(m_root, visitor);
    std::sort(visitor.ids.begin(), visitor.ids.end());
    std::uint32_t candidate = 1;
    for (std::uint32_t id : visitor.ids) {
        if (id > candidate)
            break;
        candidate = id + 1;
    }
    return candidate;
}

std::uint32_t DocumentData::AddLayer(Layer::ptr_t& layer, std::uint32_t parentId, std::uint32_t refId,
                                     std::uint32_t where) {
    if (!layer)
        return 0;
    // The parent is checked first, so that a refused layer keeps its id and
    // the selection stays as it was.
    if (parentId != 0) {
        const Layer::ptr_t& parent = FindLayer(parentId);
        if (!parent || parent->GetKind() != 0) {
            qCCritical(lcDocument()) << "ParentId(" << parentId << ") isn't LayerGroup";
            return 0;
        }
    }
    if (layer->id() == 0) {
        layer.detach();
        layer->SetId(MakeLayerId());
    }
    if (m_selection.ids.empty())
        m_selection.ids.push_back(layer->id());
    m_root.detach();
    LayerGroup* target = m_root.get();
    if (parentId != 0) {
        Layer::ptr_t& slot = m_root->FindLayerForChange(parentId);
        slot.detach();
        target = static_cast<LayerGroup*>(slot.get());
    }
    target->InsertLayer(layer, refId, where);
    return layer->id();
}

bool DocumentData::GetTotalVisible(std::uint32_t id) const {
    Helpers::CalcTotalVisible visitor(id);
    walk(m_root, visitor);
    return visitor.stop && !visitor.parentHidden && visitor.ownVisible;
}

std::uint32_t DocumentData::GetTotalLocks(std::uint32_t id) const {
    Helpers::CalcTotalLocks visitor(id);
    walk(m_root, visitor);
    if (!visitor.stop)
        return Layer::kLockAllData;
    return visitor.ownLocks | visitor.parentLocks;
}

QPointF DocumentData::GetResolution() const {
    const MetaDataSection::ptr_t& section = GetMetaSection("/STD");
    if (section && section->HasValue("XResolution") && section->HasValue("YResolution") &&
        section->HasValue("ResolutionUnit")) {
        const double x = section->GetValue("XResolution").toDouble();
        const double y = section->GetValue("YResolution").toDouble();
        if (x > 0 && y > 0) {
            if (section->GetValue("ResolutionUnit").toInt() == 3)
                return QPointF(x * 2.54, y * 2.54);
            return QPointF(x, y);
        }
    }
    return QPointF(72, 72);
}

const ChannelRecord::ptr_t& DocumentData::GetChannelRecord(std::uint32_t id, bool withContent) const {
    if (id == 0)
        return nullChannelRecord();
    for (const ChannelRecord::ptr_t& record : m_channelRecords) {
        if (record->id != id)
            continue;
        if (!withContent)
            return record;
        if (!record->Data())
            return nullChannelRecord();
        const IRect& bounds = record->GetBounds();
        return (bounds.right > bounds.left && bounds.bottom > bounds.top) ? record : nullChannelRecord();
    }
    return nullChannelRecord();
}

const MetaDataSection::ptr_t& DocumentData::GetMetaSection(const char* path) const {
    return m_metaData ? m_metaData->GetSection(path) : MetaDataSection::nullSection();
}

MetaDataSection::ptr_t& DocumentData::GetMetaSectionForChange(const char* path) {
    if (!m_metaData)
        return MetaDataSection::nullSection();
    m_metaData.detach();
    return m_metaData->GetSectionForChange(path);
}

bool DocumentData::RemoveMetaSection(const char* path) {
    if (!m_metaData)
        return false;
    m_metaData.detach();
    return m_metaData->RemoveSection(path);
}

void DocumentData::SetThumbnail(int kind, std::uint32_t id, const QImage& image, const QString& key) {
    if (kind == kLayerThumbnail || kind == kMaskThumbnail) {
        Layer* layer = id == 0 ? static_cast<Layer*>(m_root.get()) : FindLayer(id).get();
        if (!layer)
            return;
        layer->SetThumbnail(image, kind == kMaskThumbnail, key.isEmpty() ? MakeThumbnailKey(*this, *layer) : key);
    } else if (kind == kChannelThumbnail) {
        const ChannelRecord::ptr_t& record = GetChannelRecord(id, false);
        if (record)
            record->SetThumbnail(image, key.isEmpty() ? MakeThumbnailKey(*this, *record) : key);
    }
}

QString MakeThumbnailKey(const DocumentData& document, const Layer& layer) {
    return makeKey(document, layer.tag(), layer.id());
}

QString MakeThumbnailKey(const DocumentData& document, const ChannelRecord& record) {
    return makeKey(document, record.tag(), record.id);
}

int ThumbnailKeyGeneration(const QString& key) {
    const int at = key.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? 0 : key.midRef(at + 1).toInt();
}

// --- visitors ---------------------------------------------------------------

namespace Helpers {

void GetParentsToLayerVisitor::VisitGroup(LayerGroup& group) {
    if (stop)
        parents.push_back(&group);
    else if (group.id() == target)
        stop = 1;
}

void GetParentsToLayerVisitor::VisitLayer(Layer& layer) {
    if (layer.id() == target)
        stop = 1;
}

void CalcTotalVisible::VisitGroup(LayerGroup& group) {
    if (!stop) {
        VisitLayer(group);
        return;
    }
    if (group.id() != 0 && !(group.flags() & Layer::kVisible))
        parentHidden = 1;
}

void CalcTotalVisible::VisitLayer(Layer& layer) {
    if (layer.id() != target)
        return;
    stop = 1;
    ownVisible = (layer.flags() & Layer::kVisible) ? 1 : 0;
}

void CalcTotalLocks::VisitGroup(LayerGroup& group) {
    if (!stop) {
        VisitLayer(group);
        return;
    }
    if (!directParent)
        directParent = &group;
    if (group.id() != 0)
        parentLocks |= group.locks();
}

void CalcTotalLocks::VisitLayer(Layer& layer) {
    if (layer.id() != target)
        return;
    stop = 1;
    ownLocks = layer.locks();
}

} // namespace Helpers

void FnMakeLayerId::VisitLayer(Layer& layer) {
    if (layer.id() != 0)
        ids.push_back(layer.id());
}

} // namespace Document
} // namespace Zelvo
