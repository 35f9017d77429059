/*
 * Decides which channels the image window draws and from which pyramid: the composite, the
 * single-channel view or the selection. UpdateViewChannels computes the channel mask;
 * RefreshViewSources hands it to the master viewport or, outside composite mode, leaves the work
 * to ApplyEffectScheme, and the selection overlay follows in either case. Grid and effect colour
 * run both ways: changes made in the window are stored here and written back at a later refresh.
 * Postponed work is kept as bits in m_deferredViewWork, which SG_Validated works off.
 */
#include "workspace/WorkSpace.h"

#include "base/ChannelTypes.h"
#include "base/ColorModel.h"

namespace Zelvo {
namespace Document {

// The binding of the scene graph's outputs to the image window and the
// navigator: which channels are shown, how, and over which background.

// --- view binding -----------------------------------------------------------

namespace {

enum ViewModel { kModelRGB, kModelLab, kModelCMYK, kModelGray, kModelIndexed, kModelMixed };

ViewModel viewModelOf(std::uint32_t channels) {
    // Each test looks for bits foreign to the model, which leaves 0x1C for RGB, 0xE00 for Lab and
    // 0x1E0 for CMYK. A subset is enough, so 0x4 alone is RGB, while 0x1E contains the grey bit as
    // well and ends as mixed. Zero passes the first test and counts as RGB.
    const std::uint32_t s = channels & 0x1FFE;
    if ((s & 0x1FE2) == 0)
        return kModelRGB;
    if ((s & 0x11FE) == 0)
        return kModelLab;
    if ((s & 0x1E1E) == 0)
        return kModelCMYK;
    if (s == 0x2)
        return kModelGray;
    if (s == 0x1000)
        return kModelIndexed;
    return kModelMixed;
}

// The model of exactly the colour channels a pyramid level holds; -1 none.
int exactViewModel(std::uint32_t channels) {
    // The results share ViewModel's numbers, so they can be compared directly with those of
    // viewModelOf.
    switch (DataStorage::colorModelOf(DataStorage::ChannelSet(channels))) {
    case DataStorage::kColorModelGray: return kModelGray;
    case DataStorage::kColorModelRGB: return kModelRGB;
    case DataStorage::kColorModelCMYK: return kModelCMYK;
    case DataStorage::kColorModelLab: return kModelLab;
    case DataStorage::kColorModelIndexed: return kModelIndexed;
    default: return -1;
    }
}

// Draw kinds of the single-channel view by view code.
int drawKindOfViewCode(std::uint32_t code) {
    switch (code) {
    case Detail::cSceneGraph::kViewCodeMask: return 5;
    case Detail::cSceneGraph::kViewCodeSelection: return 6;
    default: return 3;
    }
}

// The three masks share no bit: colour takes bits 1 to 12, alpha bit 13, the extra channels bits
// 14 to 16. That lets UpdateViewChannels replace one group and keep another.
constexpr std::uint32_t kExtraViewChannels = 0x1C000;
constexpr std::uint32_t kColourViewChannels = 0x1FFE;
constexpr std::uint32_t kAlphaView = 0x2000;

} // namespace

void WorkSpace::UpdateViewChannels(bool reset) {
    if (!m_document)
        return;
    const std::uint32_t working = m_sceneGraph->workingChannels();
    const std::uint32_t extra = working & kExtraViewChannels;
    const std::uint32_t colour = working & kColourViewChannels;
    if (colour) {
        // Within one model the present choice of colours survives: with working channels 0x1C a
        // view of 0x2004 stays 0x2004, whereas reset turns it into 0x201C.
        if (m_viewChannels == 0 || reset || viewModelOf(colour) != viewModelOf(m_viewChannels))
            m_viewChannels = extra | colour | kAlphaView;
        else
            m_viewChannels = extra | (m_viewChannels & kColourViewChannels) | kAlphaView;
        return;
    }
    const DataStorage::DataPyramid& composite = m_sceneGraph->composite();
    const int shown = composite.levels() > 0 ? exactViewModel(composite.level(0).channelMask().mask()) : -1;
    // The last test is needed because an empty colour part reads as RGB in viewModelOf and would
    // match an RGB composite with no colour to show.
    if (shown >= 0 && shown == int(viewModelOf(m_viewChannels)) && (m_viewChannels & kColourViewChannels))
        m_viewChannels = extra | (m_viewChannels & kColourViewChannels) | kAlphaView;
    else
        m_viewChannels = extra | (m_document->channels() & kColourViewChannels) | kAlphaView;
}

void WorkSpace::ApplyEffectScheme() {
    if (!m_window)
        return;
    GPU::FastViewport* master = m_window->GetMasterViewport();
    if (!master)
        return;
    const std::uint32_t code = m_sceneGraph->ViewCode();
    DataStorage::DataPyramid& view = m_sceneGraph->view();
    const int kind = drawKindOfViewCode(code);
    // A source already connected only changes its draw kind; a new one is connected with the
    // pyramid's full size as its rectangle.
    if (master->IsConnected(&view)) {
        master->SetSourceKind(&view, kind, false);
    } else {
        const QSize size = view.size();
        master->ConnectDataSource(&view, GPU::DRect(0, 0, size.width(), size.height()), kind, false, 1.0);
    }
    m_viewCode = code;
    // Writing the stored values must not come back as change signals of the viewport. The earlier
    // blocking state is restored afterwards, so a block set by a caller holds.
    const bool blocked = master->blockSignals(true);
    master->SetEffectColor(m_effectColor);
    master->SetTransparencyGrid(m_grid);
    master->blockSignals(blocked);
    master->ShowDataSource(&view, true, true);
}

void WorkSpace::RefreshViewSources() {
    // Both bits go, since this refresh ends with the selection overlay.
    m_deferredViewWork &= ~std::uint32_t(kDeferFullRefresh | kDeferSelection);
    DataStorage::DataPyramid& composite = m_sceneGraph->composite();
    if (m_sceneGraph->workingMode() == Detail::cSceneGraph::kModeComposite) {
        if (m_navigator && m_overlay.changedRegion().isEmpty()) {
            if (GPU::FastViewport* viewport = m_navigator->findChild<GPU::FastViewport*>())
                viewport->ShowDataSource(&composite, true, true);
        }
        GPU::FastViewport* master = m_window ? m_window->GetMasterViewport() : nullptr;
        if (master) {
            if (master->IsConnected(&composite)) {
                m_viewCode = Detail::cSceneGraph::kViewCodeAlpha;
                const bool blocked = master->blockSignals(true);
                master->SetEffectColor(m_effectColor);
                master->SetTransparencyGrid(m_grid);
                master->blockSignals(blocked);
                master->ShowDataSource(&composite, true, true);
            }
            master->SetSourceChannels(&composite, m_viewChannels, true);
            // The single-channel view may still be connected from another mode; it is hidden here,
            // not disconnected.
            if (master->IsConnected(&m_sceneGraph->view()))
                master->ShowDataSource(&m_sceneGraph->view(), false, true);
        }
    } else if (m_window) {
        ApplyEffectScheme();
    }
    RefreshSelectionOverlay();
}

void WorkSpace::RefreshSelectionOverlay() {
    m_deferredViewWork &= ~std::uint32_t(kDeferSelection);
    GPU::FastViewport* master = m_window ? m_window->GetMasterViewport() : nullptr;
    if (!master)
        return;
    DataStorage::DataPyramid& selection = m_sceneGraph->selection();
    const bool shown = m_document && m_document->GetChannelRecord(m_activeChannelId, false) &&
                       m_sceneGraph->workingMode() != Detail::cSceneGraph::kModeChannelRecord;
    if (shown) {
        if (!master->IsConnected(&selection)) {
            const QSize size = selection.size();
            master->ConnectDataSource(&selection, GPU::DRect(0, 0, size.width(), size.height()), int(m_overlayKind),
                                      true, 1.0);
        }
        master->ShowDataSource(&selection, true, true);
    } else if (master->IsConnected(&selection)) {
        // Hidden but left connected, so the next showing skips ConnectDataSource.
        master->ShowDataSource(&selection, false, true);
    }
}

void WorkSpace::ImageWindowEffectSchemeChanged(int which) {
    GPU::FastViewport* master = m_window ? m_window->GetMasterViewport() : nullptr;
    if (!master)
        return;
    if (which == 1)
        m_grid = master->GetTransparencyGrid();
    else if (which == 3)
        m_effectColor = master->GetEffectColor();
}

void WorkSpace::ImageWindowSetBaseImage() {
    if (m_filter && m_window)
        m_filter->OnViewportSized(m_window->GetBaseImageSize());
}

void WorkSpace::ImageWindowZoomed(double zoom) { m_sceneGraph->ViewportZoomed(zoom); }
void WorkSpace::ImageWindowMoved(const DPoint&) { m_sceneGraph->ViewportPanned(); }
void WorkSpace::ImageWindowSized(const ISize&) { m_sceneGraph->ViewportPanned(); }

void WorkSpace::SG_Validated(const DocumentData* document) {
    // The full refresh includes the selection overlay, so one of the two calls is enough.
    if (m_deferredViewWork & kDeferFullRefresh)
        RefreshViewSources();
    else if (m_deferredViewWork & kDeferSelection)
        RefreshSelectionOverlay();
    // Inside a transaction the bit stays set and the requests wait for a later validation.
    if ((m_deferredViewWork & kDeferThumbnails) && !IsInTransaction())
        UpdateThumbnails(document);
}

} // namespace Document
} // namespace Zelvo
