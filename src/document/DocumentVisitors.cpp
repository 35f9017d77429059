/*
 * Each visitor here is passed through Accept, fills its own public members during the walk and is
 * read by the caller afterwards. Nothing clears the lists or the maximum, so a second walk with
 * the same object adds to the first. The root group has id 0 and is treated apart: it stands for
 * the whole document when channel records and thumbnails are prepared, and it is passed over when
 * rectangles are gathered.
 */
#include "document/DocumentVisitors.h"

#include "document/ContentLayers.h"
#include "document/DocumentData.h"

#include <QCoreApplication>

namespace Zelvo {
namespace Document {

void InitValidations::VisitLayer(Layer& layer) {
    QImage thumbnail;
    if (layer.id() == 0) {
        // The document's composite; its thumbnail is the root group's.
        if (sceneGraph && !layer.GetThumbnail(thumbnail, false, 0))
            sceneGraph->RequestThumbnails(document, 0, -4);
        for (ChannelRecord::ptr_t& record : document->channelRecords()) {
            if (!record)
                continue;
            ValidateChannel(*record, *document, false);
            if (sceneGraph && !record->GetThumbnail(thumbnail, 0))
                sceneGraph->RequestSelectionThumbnail(document, record->id);
        }
        return;
    }
    layer.Validate(*document, false);
    if (layer.name().isEmpty())
        unnamed.push_back(&layer);
    if (!sceneGraph)
        return;
    if (!layer.GetThumbnail(thumbnail, false, 0))
        sceneGraph->RequestThumbnails(document, layer.id(), layer.GetKind() > 0 ? -1 : -4);
    if (layer.mask() && !layer.GetThumbnail(thumbnail, true, 0))
        sceneGraph->RequestThumbnails(document, layer.id(), -2);
}

void InitValidations::VisitTextOnPath(TextOnPathLayer& layer) {
    // Overriding this method replaces the base class's forwarding, so the common validation has to
    // be called explicitly.
    VisitLayer(layer);
    textOnPath.push_back(&layer);
}

sMaxNameProcessing::sMaxNameProcessing()
    : suffix(QLatin1Char(' ') + QCoreApplication::translate("Document", "copy")) {
    suffixLength = suffix.size();
}

// Cuts at the last occurrence of the suffix, whatever follows it: with " copy", both "Layer 12
// copy" and "Layer 12 copy 3" count as 12. A name without a blank, or whose last word is no int,
// leaves max as it was.
void sMaxNameProcessing::Process(const QString& name) {
    QString rest = name;
    const int at = rest.lastIndexOf(suffix);
    if (at >= 0)
        rest.truncate(at);
    rest = rest.trimmed();
    const int blank = rest.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = rest.mid(blank + 1).toInt(&ok, 10);
    if (ok && number > max)
        max = number;
}

void FindMaxLayerNameId::VisitGroup(LayerGroup& group) {
    if (!layers)
        Process(group.name());
}

void FindMaxLayerNameId::VisitLayer(Layer& layer) {
    if (layers)
        Process(layer.name());
}

// A hidden or excluded group sets stop, which makes LayerGroup::Accept skip its children. EndGroup
// is still called for that group and clears stop, so the walk goes on with the next sibling.
void LayersBounds::VisitGroup(LayerGroup& group) {
    if (group.id() == 0)
        return;
    if (group.IsVisible() && excluded.count(group.id()) == 0)
        VisitLayer(group);
    else
        stop = 1;
}

void LayersBounds::EndGroup(LayerGroup& group) {
    if (group.id() != 0)
        stop = 0;
}

void LayersBounds::VisitLayer(Layer& layer) {
    if (!layer.IsVisible() || excluded.count(layer.id()) != 0)
        return;
    IRect rect;
    if (useDataSize) {
        const DataStorage::PixelPlane& data = layer.GetData();
        if (data.width() < 1 || data.height() < 1)
            return;
        rect = IRect::fromSize(layer.position().x, layer.position().y, data.width(), data.height());
    } else {
        const IRect& bounds = layer.GetBounds();
        if (bounds.isEmpty())
            return;
        rect = IRect(bounds.left + layer.position().x, bounds.top + layer.position().y,
                     bounds.right + layer.position().x, bounds.bottom + layer.position().y);
        if (withMasks && layer.mask()) {
            const IRect& maskBounds = layer.GetMaskBounds();
            if (maskBounds.isEmpty())
                return;
            const IPoint& at = layer.maskPosition();
            const IRect mask(maskBounds.left + at.x, maskBounds.top + at.y, maskBounds.right + at.x,
                             maskBounds.bottom + at.y);
            // A layer spanning 10 to 110 and a mask spanning 50 to 200 leave 50 to 110.
            rect = IRect(std::max(rect.left, mask.left), std::max(rect.top, mask.top), std::min(rect.right, mask.right),
                         std::min(rect.bottom, mask.bottom));
            if (rect.isEmpty())
                return;
        }
    }
    rects.push_back(DRect(rect.left, rect.top, rect.right, rect.bottom));
}

} // namespace Document
} // namespace Zelvo
