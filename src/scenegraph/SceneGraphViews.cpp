/*
 * Chooses which channels the graph shows and keeps two derived pyramids up to date: the selection,
 * copied from the channel record, and the single-channel view, copied from the selection or from a
 * layer's cache. The setters record the mode, the source and the dirty regions, and mostly end by
 * requesting a validation. updateSelectionAndViews later consumes those regions, the selection
 * first because the record view reads from it. For each pyramid a rectangle remembers what the
 * last source covered, so that areas a new source leaves behind can be filled.
 */
#include "scenegraph/SceneGraph.h"

#include "document/DocLogging.h"
#include "scenegraph/SceneGraphDetail.h"
#include "pixel/PlaneCopy.h"
#include "pixel/PyramidTransfer.h"

namespace Zelvo {
namespace Document {
namespace Detail {

// The graph's outputs besides the composite: the working channels, the
// single-channel view of the current layer's alpha or mask, and the channel
// record shown as Selection.

using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::DataPyramid;
using DataStorage::kStandardChannelsMask;

// --- Working channels and views ----------------------------------------------

std::uint32_t cSceneGraph::levelsChannels() const {
    if (m_levels.levels() == 0)
        return 0;
    return m_levels.entry(0).plane().channelMask(ChannelSet(kStandardChannelsMask)).mask();
}

// Falls back to the composite with the level's own channels. The answer tells only whether the
// channels differ; leaving a view mode with the same channels gives false.
bool cSceneGraph::resetWorkingChannels() {
    const std::uint32_t channels = levelsChannels();
    const bool changed = channels != m_workingChannels;
    m_workingMode = kModeComposite;
    m_workingChannels = channels;
    m_viewDirty.clear();
    return changed;
}

bool cSceneGraph::SetWorkingChannels(ChannelSet maskIn) {
    const std::uint32_t mask = maskIn.mask() & kStandardChannelsMask;
    std::uint32_t mode = kModeComposite;
    std::uint32_t channels = mask;
    // Colour bits take precedence: extra bits beside them stay in the mask, but the mode remains
    // composite. Each rejection below returns before a member is written, so the previous channels
    // stay in force.
    if (mask & DataStorage::kColorChannelsMask) {
        std::uint32_t requested;
        if ((mask & 8162u) == 0)
            requested = 2;
        else if ((mask & 4606u) == 0)
            requested = 4;
        else if (mask & 7710u) {
            // The first matching test decides, so this one sees only masks the two above refused.
            // Colour bits of exactly 2 give 1, exactly 4096 give 5, and both together (4098) give
            // 0.
            const std::uint32_t color = mask & DataStorage::kColorChannelsMask;
            requested = color == 2 ? 1 : color == 4096 ? 5 : 0;
        } else
            requested = 3;
        const std::uint32_t own = std::uint32_t(ExactColorModel(levelsChannels()));
        if (requested != own) {
            qCCritical(lcDocument(), "Set working channels from different color space ( old:%u, new:%u", unsigned(own),
                       unsigned(requested));
            return false;
        }
    } else {
        const std::uint32_t extra = mask & DataStorage::kAuxChannelsMask;
        if (extra == 0) {
            qCCritical(lcDocument(), "Set empty working channels\n");
            return false;
        }
        // Taking away the lowest set bit leaves something only if there were several: 12 & 11 is 8
        // and is refused, 8 & 7 is 0 and passes.
        if (extra & (extra - 1)) {
            qCCritical(lcDocument(), "Working extra channels must be one\n");
            return false;
        }
        const Layer* current = m_currentLayer.data();
        // A view is entered only if its source exists now: a record with data, a current layer
        // with a mask, or a layer whose kind code has bit 1. Otherwise the request turns into the
        // composite with the level's channels.
        if (extra == kSelectionBit && m_channelRecord && m_channelRecord->Data())
            mode = kModeChannelRecord;
        else if (extra == cBaseNodeSG::kMaskBit && current && current->mask())
            mode = kModeLayerChannel;
        else if (extra == cBaseNodeSG::kAlphaBit && current && (current->GetKindCode() & 1u))
            mode = kModeLayerChannel;
        else
            channels = levelsChannels();
    }
    // Both comparisons must precede the assignments below, which overwrite the old values.
    const bool changed = channels != m_workingChannels;
    const bool modeChanged = mode != m_workingMode;
    m_workingMode = mode;
    m_workingChannels = channels;
    if (mode == kModeComposite) {
        m_viewDirty.clear();
        return changed;
    }
    prepareView();
    if (!changed && !modeChanged)
        return false;
    // The view may still hold pixels of another source, so all of it is due for copying, even when
    // only the mode changed and the answer is false.
    m_viewDirty.assign(wholeRect(m_view.size()));
    return changed;
}

bool cSceneGraph::SetWorkingChannelsAndValidate(ChannelSet mask) {
    // False covers a mask already in force, a rejected one, and one that falls back to the
    // channels already working; no validation is requested then.
    if ((mask.mask() & kStandardChannelsMask) == m_workingChannels || !SetWorkingChannels(mask))
        return false;
    requestValidation();
    return true;
}

std::uint32_t cSceneGraph::ViewCode() const {
    if (m_workingMode == kModeChannelRecord)
        return m_viewCodes[2];
    if (m_workingMode == kModeLayerChannel) {
        if (m_workingChannels & cBaseNodeSG::kMaskBit)
            return m_viewCodes[1];
        if (m_workingChannels & cBaseNodeSG::kAlphaBit)
            return m_viewCodes[0];
    }
    return kViewCodeAlpha;
}

void cSceneGraph::prepareView() {
    const QSize size = m_levels.levels() > 0 ? m_levels.entry(0).plane().size() : QSize(0, 0);
    const bool fits = m_view.levels() > 0 && m_view.size() == size &&
                      m_view.level(0).channelMask() == ChannelSet(kViewBit) &&
                      m_view.level(0).channelType(DataStorage::kChannelNone) == DataStorage::kTypeU8;
    // A pyramid of the right size, channel and type is reused with its pixels and only loses its
    // profile; otherwise an empty-profile one replaces it.
    if (fits) {
        if (m_view.profile())
            m_view.setProfile(CMM::cProfile::ptr_t());
    } else {
        DataPyramid fresh(ChannelSet(kViewBit), DataStorage::kTypeU8, size, CMM::cProfile::ptr_t());
        m_view.swap(fresh);
    }
    m_viewRect = IRect();
}

std::uint32_t cSceneGraph::SetCurrentLayer(const Layer* layer, bool maskWanted, bool placeAnchor) {
    const std::uint32_t id = layer ? layer->id() : 0;
    // The same id may come with another layer object, so the pointer is refreshed although nothing
    // else happens.
    if (id == m_currentLayerId) {
        m_currentLayer = layer;
        return 0;
    }
    m_currentLayerId = id;
    m_currentLayer = layer;
    if (placeAnchor)
        PlaceAnchor(id, m_nodes);
    if (m_workingMode != kModeLayerChannel) {
        requestValidation();
        return 0;
    }
    if (layer && FindNode(id)) {
        const bool maskView = (m_workingChannels & cBaseNodeSG::kMaskBit) != 0;
        // The view survives the switch only if the new layer can supply the same channel; a mask
        // view also needs the caller to want the mask.
        const bool ok = maskView ? (maskWanted && layer->mask()) : (layer->GetKindCode() & 1u) != 0;
        if (ok) {
            m_viewDirty.assign(wholeRect(m_view.size()));
            requestValidation();
            return 0;
        }
    }
    // resetWorkingChannels has to stay first in this condition: it leaves the layer view whatever
    // the later terms yield. A validation already queued or waiting will take the change up, so no
    // second one is requested.
    if (resetWorkingChannels() && m_state == kStateStale && !m_run.validationQueued() &&
        !m_run.changeWaiting())
        requestValidation();
    return kOutputChanged;
}

std::uint32_t cSceneGraph::SetChannelRecord(const ChannelRecord* recordIn) {
    const ChannelRecord::ptr_t record(const_cast<ChannelRecord*>(recordIn));
    const std::uint32_t id = record ? record->id : 0;
    if (id != m_channelRecordId) {
        // Holds on to the old record past the assignment below, because fitSelection compares it
        // with the new one.
        const ChannelRecord::ptr_t previous = m_channelRecord;
        m_channelRecordId = id;
        m_channelRecord = record;
        // The record view cannot continue without data, so the output returns to the composite and
        // the selection is not fitted.
        if (m_workingMode == kModeChannelRecord && (!record || !record->Data())) {
            if (resetWorkingChannels() && m_state == kStateStale)
                requestValidation();
            return kOutputChanged;
        }
        const std::uint32_t flags = fitSelection(previous);
        requestValidation();
        return flags;
    }
    // Same id but a different object: the record was replaced by a newer state, and only the
    // differing area needs copying.
    if (record.get() != m_channelRecord.get()) {
        const ChannelRecord::ptr_t previous = m_channelRecord;
        m_channelRecord = record;
        findChangedArea(previous.get(), record.get());
        requestValidation();
    }
    return 0;
}

std::uint32_t cSceneGraph::fitSelection(const ChannelRecord::ptr_t& previous) {
    // The flag reports that a record appeared or vanished; exchanging one record for another gives
    // 0.
    const std::uint32_t flags = bool(previous) != bool(m_channelRecord) ? std::uint32_t(kRecordShown) : 0u;
    if (!m_channelRecord)
        return flags;
    const IRect whole = documentRect();
    const QSize size(whole.width(), whole.height());
    if (m_selection.levels() > 0 && m_selection.size() == size) {
        if (previous && previous->id == m_channelRecord->id)
            findChangedArea(previous.get(), m_channelRecord.get());
        else
            m_selectionDirty.assign(whole);
    } else {
        DataPyramid fresh(ChannelSet(kSelectionBit), DataStorage::kTypeU8, size, CMM::cProfile::ptr_t());
        m_selection.swap(fresh);
        // Nothing has been copied into the new pyramid, so no area counts as covered and the whole
        // document is dirty.
        m_selectionRect = IRect();
        m_selectionDirty.assign(whole);
    }
    return flags;
}

void cSceneGraph::findChangedArea(const ChannelRecord* a, const ChannelRecord* b) {
    const IRect whole = documentRect();
    if (a && b && a == b)
        return;
    // A tile comparison only makes sense when both records lie at the same position; a moved
    // record or one without data dirties the whole document.
    if (a && b && a->Data() && b->Data() && a->position() == b->position()) {
        RectRegion tiles;
        a->Data()->diffTiles(*b->Data(), tiles);
        for (const IRect& r : tiles) {
            // Differences are in the record's coordinates. With the record at (100, 40), a
            // rectangle from (0, 0) to (64, 64) becomes (100, 40) to (164, 104), then is clipped
            // to the document.
            const IRect moved = r.translated(b->position().x, b->position().y).intersected(whole);
            if (!moved.isEmpty())
                m_selectionDirty.add(moved);
        }
        return;
    }
    m_selectionDirty.assign(whole);
}

void cSceneGraph::updateSelectionAndViews() {
    // The selection pyramid.
    if (m_channelRecord && !m_selectionDirty.isEmpty() && m_selection.levels() > 0) {
        // The view takes over the dirty area before it is narrowed below; afterwards the parts the
        // record has left would be missing from it.
        if (m_workingMode == kModeChannelRecord)
            for (const IRect& r : m_selectionDirty)
                m_viewDirty.add(r);
        const ChannelRecord& record = *m_channelRecord;
        const IPoint pos = record.position();
        const IRect fresh = record.GetBounds().translated(pos.x, pos.y).intersected(m_selection.level(0).rect());
        // What the last record covered and this one does not. If the old span was 0 to 100 and the
        // new one is 40 to 140, the strip 0 to 40 is filled here and taken out of the copy.
        RectRegion uncovered(m_selectionRect);
        uncovered.subtract(fresh);
        if (!uncovered.isEmpty()) {
            DataStorage::fillData(m_selection, uncovered.members(), nullptr,
                                  PixelFormat(ChannelSet(kSelectionBit), DataStorage::kTypeU8));
            m_selectionDirty.subtract(uncovered);
        }
        m_selectionDirty.intersect(fresh);
        // Widening to whole grains is done only when the record's grid coincides with the
        // document's. If kGrain were 64, position (128, 64) would qualify and (130, 64) would not.
        // The second intersection cuts off grains that reach past the plane's edge.
        if (pos.x % kGrain == 0 && pos.y % kGrain == 0) {
            m_selectionDirty.coarsen(kGrain, false);
            m_selectionDirty.intersect(m_selection.level(0).rect());
        }
        if (record.Data() && !m_selectionDirty.isEmpty())
            DataStorage::copyData(m_selection, m_selectionDirty.members(), *record.Data(),
                                  DataStorage::kChannelSelection, pos);
        m_selection.emitUpdated();
        m_selectionRect = fresh;
        m_selectionDirty.clear();
    }

    if (m_workingMode != kModeLayerChannel && m_workingMode != kModeChannelRecord)
        return;
    const DataChannel* source = nullptr;
    DataChannel::ptr_t keep;
    // With no source found, the rectangle stays as it was, so nothing counts as uncovered and
    // nothing is copied.
    IRect rect = m_viewRect;
    if (m_workingMode == kModeChannelRecord) {
        if (!m_viewDirty.isEmpty() && m_selection.levels() > 0) {
            rect = m_selectionRect;
            source = m_selection.channelForRead(DataStorage::kChannelSelection);
        }
    } else if (cBaseNodeSG* node = FindNode(m_currentLayerId)) {
        const bool maskView = (m_workingChannels & cBaseNodeSG::kMaskBit) != 0;
        PlainLevelCache& cache = maskView ? node->maskCache : node->contentCache;
        const DataStorage::ChannelId id = maskView ? DataStorage::kChannelMask : DataStorage::kChannelAlpha;
        if (cache.levels() > 0) {
            // The cache's stale parts join the dirty area before refresh is called, as the view's
            // copy of them is out of date too.
            for (int g = 0; g < ChannelRegion::kGroups; ++g)
                for (const IRect& r : cache.entry(0).stale().group(g))
                    m_viewDirty.add(r);
            if (!m_viewDirty.isEmpty()) {
                rect = maskView ? node->maskRect : node->contentRect;
                PixelPlane& plane = cache.entry(0).refresh(m_viewDirty, ChannelSet(1u << id));
                // Keeps a reference to the channel beyond this block, since source is a bare
                // pointer used in the copy further down.
                keep = DataChannel::ptr_t(plane.channel(id));
                source = keep.get();
            }
        }
    }
    if (m_viewDirty.isEmpty() || m_view.levels() == 0)
        return;
    // Has to be worked out before m_viewRect takes the new rectangle, or the area left behind
    // would be lost.
    RectRegion uncovered(m_viewRect);
    uncovered.subtract(rect);
    if (!uncovered.isEmpty()) {
        DataStorage::fillData(m_view, uncovered.members(), nullptr,
                              PixelFormat(ChannelSet(kViewBit), DataStorage::kTypeU8));
        m_viewDirty.subtract(uncovered);
    }
    m_viewDirty.intersect(rect);
    if (source && !m_viewDirty.isEmpty()) {
        // No alignment test is needed here: the source is copied at offset (0, 0), so both grids
        // coincide.
        m_viewDirty.coarsen(kGrain, false);
        m_viewDirty.intersect(m_view.level(0).rect());
        DataStorage::copyData(m_view, m_viewDirty.members(), *source, DataStorage::kChannelAlpha, IPoint());
    }
    m_viewRect = rect;
    m_viewDirty.clear();
    m_view.emitUpdated();
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
