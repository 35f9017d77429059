/*
 * Keeps up to two image viewports and the split line showing one view and maps points between
 * screen and image. View changes enter through the set and fit methods, go to the current viewport
 * and come back as its signals, which HandleViewportChange filters before SyncViewports copies the
 * view to the other viewport. In the joined split both halves derive their pivot from
 * m_combinedPivot, the master-image point at the centre of the combined area. m_syncSource names
 * the viewport that drives a copy, so signals raised by the copy's target are dropped. Layout
 * changes store pending views first, and ApplyPendingViews puts them into effect.
 */
#include "view/window/MultiViewport.h"

#include "app/ZoomSteps.h"
#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelvo {
namespace DataView {

using GPU::FastViewport;

namespace {

constexpr double kEqual = GPU::cViewGeometry::kEqual;
// The smallest scale a viewport keeps.
constexpr double kSmallestScale = 1e-6;

// Guards the divisions in the fit methods; sizes and rectangle sides within kEqual of zero count
// as empty.
bool nearZero(double v) { return std::fabs(v) <= kEqual; }
bool differs(const DPoint& a, const DPoint& b) {
    return std::fabs(a.x() - b.x()) > kEqual || std::fabs(a.y() - b.y()) > kEqual;
}
bool positive(const ISize& size) { return size.width() > 0 && size.height() > 0; }
// Accepts null, so callers can test a missing viewport directly. It is also the guard ratio()
// needs before dividing by an image size.
bool hasImage(const FastViewport* viewport) { return viewport && positive(viewport->GetBaseImageSize()); }

// Per-axis ratio of two sizes; both must be positive.
DPoint ratio(const ISize& a, const ISize& b) {
    return DPoint(double(a.width()) / b.width(), double(a.height()) / b.height());
}
DPoint times(const DPoint& a, const DPoint& b) { return DPoint(a.x() * b.x(), a.y() * b.y()); }
DPoint over(const DPoint& a, const DPoint& b) { return DPoint(a.x() / b.x(), a.y() / b.y()); }

// A fitted zoom: on the zoom range and to thousandths with snap, else
// truncated to millionths.
double fittedZoom(double z, bool snap) {
    // Truncation rounds down, so an unsnapped fit never grows past the area it was computed for:
    // 0.6666667 becomes 0.666666. A value below one millionth becomes 0, which callers that divide
    // by the zoom must catch.
    if (!snap)
        return std::trunc(z * 1e6) / 1e6;
    if (z < ZoomLadder::minimum())
        return ZoomLadder::minimum();
    if (z > ZoomLadder::maximum())
        return ZoomLadder::maximum();
    return std::round(z * 1000.0) / 1000.0;
}

// One axis of a pivot clamped so that the split area shows no more than the
// image: centred when the image is the smaller.
double clampAxis(double pivot, double image, double area) {
    // With an image of 1000 and an area of 400, m is 200 and the pivot stays within 200 to 800.
    // With an area of 1600, m is 500 and both limits meet at 500, the centre.
    const double m = std::min(image, area) / 2;
    return pivot < m ? m : std::min(pivot, image - m);
}

} // namespace

// The line viewport has no parent object, so the destructor must delete it. It starts hidden, and
// its decoration is filled and its bounds computed before it is connected.
MultiViewport::MultiViewport(QObject* parent) : QObject(parent), m_lineViewport(new FastViewport) {
    m_lineViewport->setObjectName(QStringLiteral("SplitterLine"));
    m_lineViewport->setVisible(false);
    m_lineDecoration.Init(GPU::kDrawColour, false, 4, 1.0f);
    m_lineDecoration.AddLine(true, kSplitLineShape, 0, 0, 0, 0);
    m_lineDecoration.RecalcBounds();
    m_lineViewport->ConnectDecoration(&m_lineDecoration, FastViewport::kAfter, nullptr);
}

MultiViewport::~MultiViewport() {
    for (FastViewport*& viewport : m_viewports) {
        if (!viewport)
            continue;
        // Disconnecting first keeps signals raised while the viewport detaches or dies from
        // reaching the sync slots of an object that is being destroyed.
        disconnect(viewport, nullptr, this, nullptr);
        viewport->AttachGPUWidget(nullptr);
        delete viewport;
        viewport = nullptr;
    }
    // The decoration is a member and outlives this body, but the viewport holds a connection to
    // it, so the link is cut before the viewport is deleted.
    m_lineViewport->DisconnectDecoration(&m_lineDecoration);
    m_lineViewport->AttachGPUWidget(nullptr);
    delete m_lineViewport;
    m_lineViewport = nullptr;
}

// --- raw state

double MultiViewport::GetSplitPosition() const { return m_splitPositions[m_splitDirection == kLeftRight ? 0 : 1]; }

// Each split direction keeps its own position, so switching direction brings back the one last set
// for it. The value is stored as given: no range check, relayout or signal happens here.
void MultiViewport::SetSplitPosition(double position) {
    m_splitPositions[m_splitDirection == kLeftRight ? 0 : 1] = position;
}

int MultiViewport::GetSplitTabbedIndex() const { return m_splitMode == kTabbed ? m_activeIndex : 0; }

// --- viewports

FastViewport* MultiViewport::GetViewport(int index) const {
    return index == kMaster || index == kSlave ? m_viewports[index] : nullptr;
}

FastViewport* MultiViewport::GetActiveViewport() const { return GetViewport(m_activeIndex); }

int MultiViewport::GetViewportIndex(const FastViewport* viewport) const {
    if (!viewport)
        return kNone;
    if (viewport == m_viewports[kMaster])
        return kMaster;
    if (viewport == m_viewports[kSlave])
        return kSlave;
    return kNone;
}

// Outside the tabbed mode the master is the reference even when the slave is active, so the image
// queries and view setters work in master pixels. In tabbed mode the result can be kNone, and
// GetCurrentViewport then returns null.
int MultiViewport::CurrentIndex() const { return m_splitMode == kTabbed ? m_activeIndex : kMaster; }

FastViewport* MultiViewport::GetCurrentViewport() const { return GetViewport(CurrentIndex()); }

void MultiViewport::ConnectViewport(int index, FastViewport* viewport) {
    viewport->AttachGPUWidget(m_widget);
    connect(viewport, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    // Only the master reports scheme changes. The slave receives its background from
    // OnEffectSchemeChanged, and wiring it too would bring that copy back as a second change.
    if (index == kMaster)
        connect(viewport, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

void MultiViewport::DisconnectViewport(FastViewport* viewport) {
    viewport->AttachGPUWidget(nullptr);
    disconnect(viewport, nullptr, this, nullptr);
}

// Takes ownership of the new viewport; null empties the slot. Passing the viewport already there
// does nothing, which keeps it from being scheduled for deletion.
void MultiViewport::SetViewport(int index, FastViewport* viewport) {
    if (index != kMaster && index != kSlave)
        return;
    FastViewport* old = m_viewports[index];
    if (old == viewport)
        return;
    if (old) {
        // The old viewport is unhooked at once but deleted later, so it may be replaced from
        // within one of its own signals. Until it dies it can no longer start a sync.
        DisconnectViewport(old);
        old->deleteLater();
    }
    m_viewports[index] = viewport;
    if (viewport)
        ConnectViewport(index, viewport);
}

void MultiViewport::AttachAll(GPU::GPUWidget* widget) {
    for (FastViewport* viewport : m_viewports)
        if (viewport)
            viewport->AttachGPUWidget(widget);
    m_lineViewport->AttachGPUWidget(widget);
}

void MultiViewport::SetGPUWidget(GPU::GPUWidget* widget) {
    if (widget == m_widget)
        return;
    if (m_widget) {
        // The viewports leave the old widget while m_widget still points to it. Its signals are
        // cut next, so that the later destruction of a replaced widget cannot clear the new
        // m_widget in OnDestroyedGPU.
        AttachAll(nullptr);
        disconnect(m_widget, nullptr, this, nullptr);
    }
    m_widget = widget;
    AttachAll(widget);
    if (widget) {
        connect(widget, &GPU::GPUWidget::ResizeGPU, this, &MultiViewport::OnResizeGPU);
        connect(widget, &QObject::destroyed, this, &MultiViewport::OnDestroyedGPU);
    }
}

void MultiViewport::SetMouseTracking(bool on) {
    if (m_widget)
        m_widget->setMouseTracking(on);
}

// Takes global coordinates. When another widget covers the GPU widget at that point the result is
// null, even if a viewport lies beneath.
FastViewport* MultiViewport::ViewportAt(const QPoint& global, bool withSplitLine) const {
    if (!m_widget || QApplication::widgetAt(global) != m_widget)
        return nullptr;
    FastViewport* candidates[3] = {m_viewports[kMaster], m_viewports[kSlave],
                                   withSplitLine ? m_lineViewport : nullptr};
    for (FastViewport* viewport : candidates) {
        if (!viewport || !viewport->IsVisible())
            continue;
        const QPoint p = viewport->MapFromGlobal(global);
        const ISize size = viewport->GetSize();
        // The far edges are exclusive: a viewport 300 wide takes x from 0 to 299. On an overlap
        // the master wins over the slave, and both win over the line.
        if (p.x() >= 0 && p.x() < size.width() && p.y() >= 0 && p.y() < size.height())
            return viewport;
    }
    return nullptr;
}

// --- joined split geometry

MultiViewport::sSide MultiViewport::SideOf(int index) const {
    const double p = GetSplitPosition();
    const double s = m_swapped ? 1.0 : -1.0;
    DPoint vector = m_splitDirection == kLeftRight ? DPoint(s, 0) : DPoint(0, s);
    double factor = 1.0 - p;
    if (index == kSlave) {
        vector = -vector;
        factor = p;
    }
    return sSide{vector * factor};
}

// Gives the origin of the combined area in the viewport's own coordinates. With a slave 300 wide
// on the left, a master 500 wide on the right and a line of width L, the slave gets 0 and the
// master 500 - 800 - L = -300 - L.
DPoint MultiViewport::OffsetOf(int index, const ISize& size, const ISize& combined) const {
    const DPoint v = SideOf(index).vector;
    return DPoint(v.x() < 0 ? size.width() - combined.width() - kSplitLineWidth : 0,
                  v.y() < 0 ? size.height() - combined.height() - kSplitLineWidth : 0);
}

// Sizes add up along the split axis, and the larger counts across it: 500x600 beside 300x600 gives
// 800x600. The width of the split line is not part of the sum; OffsetOf accounts for it. Outside
// the joined split this is the current viewport's size.
ISize MultiViewport::GetViewportSize() const {
    if (m_splitMode != kJoined) {
        const FastViewport* current = GetCurrentViewport();
        return current ? current->GetSize() : ISize(0, 0);
    }
    const FastViewport* master = m_viewports[kMaster];
    if (!master)
        return ISize(0, 0);
    ISize size = master->GetSize();
    const DPoint mv = SideOf(kMaster).vector;
    // A negative size is raised to 0 only across the split axis, where the master's vector is 0.
    // Without a slave no maximum follows that could do it.
    if (size.width() < 0 && mv.x() == 0)
        size.setWidth(0);
    if (size.height() < 0 && mv.y() == 0)
        size.setHeight(0);
    if (const FastViewport* slave = m_viewports[kSlave]) {
        const ISize s = slave->GetSize();
        const DPoint sv = SideOf(kSlave).vector;
        size.setWidth(sv.x() != 0 ? size.width() + s.width() : std::max(size.width(), s.width()));
        size.setHeight(sv.y() != 0 ? size.height() + s.height() : std::max(size.height(), s.height()));
    }
    return size;
}

DRect MultiViewport::GetCombinedRect(int index, const ISize& size, const ISize& combinedSize) const {
    const DPoint o = OffsetOf(index, size, combinedSize);
    return DRect(o.x(), o.y(), o.x() + combinedSize.width(), o.y() + combinedSize.height());
}

// Works in master-image pixels, which is why the combined size is divided by the scale: 800 screen
// pixels at scale 2 cover 400 image pixels, so a 1000-pixel image allows pivots from 200 to 800.
// Without a master the image size is 0 and the pivot becomes 0. The scale must not be 0.
DPoint MultiViewport::ClampedPivot(const ISize&, const DRect& combined, const DPoint& pivot,
                                   const DPoint& scale) const {
    const ISize image = m_viewports[kMaster] ? m_viewports[kMaster]->GetBaseImageSize() : ISize(0, 0);
    return DPoint(clampAxis(pivot.x(), image.width(), combined.width() / scale.x()),
                  clampAxis(pivot.y(), image.height(), combined.height() / scale.y()));
}

// Turns the shared pivot into the image point at this viewport's own centre. For a slave 300 wide
// at the left of an 800-wide area, the two centres are 400 - 150 = 250 screen pixels apart, so at
// scale 2 its pivot lies 125 image pixels left of the clamped one.
DPoint MultiViewport::ViewportPivotFrom(const ISize& size, const DRect& combined, const DPoint& pivot,
                                        const DPoint& scale) const {
    const DPoint clamped = ClampedPivot(size, combined, pivot, scale);
    const DPoint centre((combined.left + combined.right) / 2 - size.width() / 2.0,
                        (combined.top + combined.bottom) / 2 - size.height() / 2.0);
    return clamped - over(centre, scale);
}

// The result is in master-image pixels for either index. For the slave, SyncViewports still has to
// divide it by the ratio of the two images.
DPoint MultiViewport::GetViewportPivot(int index, const DPoint& pivot, const DPoint& scale) const {
    const FastViewport* viewport = GetViewport(index);
    const ISize size = viewport ? viewport->GetSize() : ISize(0, 0);
    return ViewportPivotFrom(size, GetCombinedRect(index, size, GetViewportSize()), pivot, scale);
}

// Returns what must be added to a screen point to get the master's own coordinates, because in the
// joined split mapping goes through the master. A non-local point counts from the combined area's
// origin, a local one from the active viewport's. Outside the joined split nothing is shifted.
DPoint MultiViewport::MappingOffset(bool local) const {
    if (m_splitMode != kJoined || !m_viewports[kMaster])
        return DPoint(0, 0);
    if (local && m_activeIndex == kMaster)
        return DPoint(0, 0);
    const ISize combined = GetViewportSize();
    const DPoint master = OffsetOf(kMaster, m_viewports[kMaster]->GetSize(), combined);
    if (!local || m_activeIndex != kSlave)
        return master;
    // A point of the slave's own: first into combined coordinates (the
    // slave starts after the master and the line when swapped).
    const ISize slaveSize = m_viewports[kSlave] ? m_viewports[kSlave]->GetSize() : ISize(0, 0);
    return master - OffsetOf(kSlave, slaveSize, combined);
}

// --- image queries

DPoint MultiViewport::GetImagePivot() const {
    if (m_splitMode == kJoined)
        return m_combinedPivot;
    const FastViewport* current = GetCurrentViewport();
    return current ? current->Geometry().Pivot() : DPoint(0, 0);
}

DPoint MultiViewport::GetImageScale() const {
    const FastViewport* current = GetCurrentViewport();
    return current ? current->GetImageScale() : DPoint(1, 1);
}

// One number stands for both axes: y in a left-right joined split, x otherwise. They agree only
// while the scale is uniform; GetImageScale gives both.
double MultiViewport::GetImageZoom() const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return 1.0;
    const DPoint scale = current->GetImageScale();
    return m_splitMode == kJoined && m_splitDirection == kLeftRight ? scale.y() : scale.x();
}

ISize MultiViewport::GetBaseImageSize() const {
    const FastViewport* current = GetCurrentViewport();
    return current ? current->GetBaseImageSize() : ISize(0, 0);
}

IRect MultiViewport::GetBaseImageRect() const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return IRect();
    const ISize size = current->GetBaseImageSize();
    return IRect(0, 0, size.width(), size.height());
}

DPoint MultiViewport::GetScaledImageSize() const {
    const FastViewport* current = GetCurrentViewport();
    return current ? current->GetScaledImageSize() : DPoint(0, 0);
}

// Prefers the active viewport, then the master, then the slave. In tabbed mode there is no
// fallback, so an active tab without an image gives kNone even if the other tab has one.
int MultiViewport::FindImageViewport() const {
    if (m_activeIndex != kNone && hasImage(GetViewport(m_activeIndex)))
        return m_activeIndex;
    if (m_splitMode == kTabbed)
        return kNone;
    if (m_activeIndex != kMaster && hasImage(m_viewports[kMaster]))
        return kMaster;
    if (m_activeIndex != kSlave && hasImage(m_viewports[kSlave]))
        return kSlave;
    return kNone;
}

DRect MultiViewport::GetVisibleImageRect(bool clip) const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return DRect();
    if (m_splitMode != kJoined)
        return current->GetVisibleImageRect(nullptr, clip);
    const ISize size = current->GetSize();
    // The combined rectangle in master coordinates reaches past the master's own edges, so the
    // result includes the part of the image shown by the slave's half, in master-image pixels.
    DRect r = current->MapRectToImage(GetCombinedRect(kMaster, size, GetViewportSize()));
    if (clip && !r.isEmpty()) {
        const ISize image = current->GetBaseImageSize();
        r.left = std::max(r.left, 0.0);
        r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, double(image.width()));
        r.bottom = std::min(r.bottom, double(image.height()));
    }
    return r;
}

DPoint MultiViewport::MapPointFromImage(const DPoint& point, bool local) const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return DPoint(0, 0);
    // The offset is subtracted here and added in MapPointToImage, which makes the two inverse to
    // each other for the same value of local.
    return current->MapPointFromImage(point) - MappingOffset(local);
}

DRect MultiViewport::MapRectFromImage(const DRect& rect, bool local) const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return DRect();
    const DPoint o = MappingOffset(local);
    const DRect r = current->MapRectFromImage(rect);
    return DRect(r.left - o.x(), r.top - o.y(), r.right - o.x(), r.bottom - o.y());
}

DPoint MultiViewport::MapPointToImage(const DPoint& point, bool local) const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return DPoint(0, 0);
    return current->MapPointToImage(point + MappingOffset(local));
}

DRect MultiViewport::MapRectToImage(const DRect& rect, bool local) const {
    const FastViewport* current = GetCurrentViewport();
    if (!current)
        return DRect();
    const DPoint o = MappingOffset(local);
    return current->MapRectToImage(DRect(rect.left + o.x(), rect.top + o.y(), rect.right + o.x(), rect.bottom + o.y()));
}

// --- notifications

void MultiViewport::EmitSetBaseImage() { emit SetBaseImage(); }

void MultiViewport::EmitViewportMoved() { emit ViewportMoved(GetImagePivot()); }

// --- view slots

void MultiViewport::SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool limit) {
    FastViewport* current = GetCurrentViewport();
    if (!current || m_syncSource != kNone)
        return;
    const int index = CurrentIndex();
    // Marks the current viewport as the source before it changes: its signals then pass
    // HandleViewportChange, while those of the viewport being copied to are ignored.
    m_syncSource = index;
    if (m_splitMode == kJoined) {
        // The pivot of the master's own follows from the scale it will take:
        // a zoom the range limits must not shift the two halves apart.
        const double z = limit ? fittedZoom(scale.x(), true) : std::max(fittedZoom(scale.x(), false), kSmallestScale);
        const DPoint k(z, z);
        const ISize size = current->GetSize();
        const DRect combined = GetCombinedRect(index, size, GetViewportSize());
        const DPoint q = ViewportPivotFrom(size, combined, pivot, k);
        // This must be stored before the viewport is changed, because the signals of that change
        // run SyncViewports, which places the other half from m_combinedPivot.
        m_combinedPivot = ClampedPivot(size, combined, pivot, k);
        current->SetImagePivotScale(q, scale, limit);
    } else {
        current->SetImagePivotScale(pivot, scale, limit);
        // Outside the joined split the pivot is read back afterwards, so that it holds what the
        // viewport accepted.
        m_combinedPivot = current->Geometry().Pivot();
    }
    m_syncSource = kNone;
}

void MultiViewport::SetImagePivot(const DPoint& pivot, bool onlyIfChanged) {
    FastViewport* current = GetCurrentViewport();
    if (!current || m_syncSource != kNone)
        return;
    const int index = CurrentIndex();
    m_syncSource = index;
    if (m_splitMode == kJoined) {
        const ISize size = current->GetSize();
        const DPoint scale = current->GetImageScale();
        const DRect combined = GetCombinedRect(index, size, GetViewportSize());
        const DPoint q = ViewportPivotFrom(size, combined, pivot, scale);
        m_combinedPivot = ClampedPivot(size, combined, pivot, scale);
        current->SetImagePivot(q, onlyIfChanged);
    } else {
        current->SetImagePivot(pivot, onlyIfChanged);
        m_combinedPivot = current->Geometry().Pivot();
    }
    m_syncSource = kNone;
}

void MultiViewport::SetImageZoom(double zoom, bool limit) {
    SetImagePivotScale(GetImagePivot(), DPoint(zoom, zoom), limit);
}

void MultiViewport::SetImagePivotZoom(const DPoint& pivot, double zoom, bool limit) {
    SetImagePivotScale(pivot, DPoint(zoom, zoom), limit);
}

void MultiViewport::SetImageScale(const DPoint& scale, bool limit) {
    SetImagePivotScale(GetImagePivot(), scale, limit);
}

// Takes the smaller of the two axis zooms so that the whole rectangle fits: 1000x500 in 800x600
// gives min(0.8, 1.2) = 0.8. An area or rectangle that is empty on both axes, or a negative
// rectangle, leaves the view unchanged.
void MultiViewport::FitRect2Viewport(const IRect& rect, bool snap) {
    const ISize v = GetViewportSize();
    const double dw = rect.width(), dh = rect.height();
    if (nearZero(v.width()) && nearZero(v.height()))
        return;
    if ((nearZero(dw) && nearZero(dh)) || dw < 0 || dh < 0)
        return;
    const double inf = std::numeric_limits<double>::infinity();
    // A side of zero length gets an infinite zoom, so the other side alone decides: 0x300 in an
    // area 600 high gives 2.
    const double z = std::min(nearZero(dw) ? inf : v.width() / dw, nearZero(dh) ? inf : v.height() / dh);
    const double zoom = fittedZoom(z, snap);
    SetImagePivotScale(DPoint((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0), DPoint(zoom, zoom),
                       false);
}

void MultiViewport::Fit2Viewport(bool snap) { FitRect2Viewport(GetBaseImageRect(), snap); }

void MultiViewport::FitWidth2Viewport(bool snap) {
    const ISize v = GetViewportSize();
    const ISize image = GetBaseImageSize();
    if (nearZero(v.width()) || nearZero(image.width()))
        return;
    const double zoom = fittedZoom(double(v.width()) / image.width(), snap);
    SetImagePivotScale(DPoint(image.width() / 2.0, image.height() / 2.0), DPoint(zoom, zoom), false);
}

void MultiViewport::FitHeight2Viewport(bool snap) {
    const ISize v = GetViewportSize();
    const ISize image = GetBaseImageSize();
    if (nearZero(v.height()) || nearZero(image.height()))
        return;
    const double zoom = fittedZoom(double(v.height()) / image.height(), snap);
    SetImagePivotScale(DPoint(image.width() / 2.0, image.height() / 2.0), DPoint(zoom, zoom), false);
}

// Fills the area by choosing the larger axis zoom. Multiplying crosswise compares the zooms
// without dividing by a possibly empty image: for 1000x500 in 800x600, 600000 exceeds 400000, so
// the height decides and the zoom is 1.2. The snap argument is ignored.
void MultiViewport::FitFilled2Viewport(bool) {
    const ISize v = GetViewportSize();
    const ISize image = GetBaseImageSize();
    if (double(v.height()) * image.width() > double(v.width()) * image.height())
        FitHeight2Viewport(false);
    else
        FitWidth2Viewport(false);
}

void MultiViewport::Reset() {
    DPoint pivot(0, 0);
    if (FindImageViewport() != kNone) {
        const ISize image = GetBaseImageSize();
        pivot = DPoint(image.width() / 2.0, image.height() / 2.0);
    }
    SetImagePivotScale(pivot, DPoint(1, 1), false);
}

// Does nothing unless the GPU widget is a direct child of an ImageWindow.
void MultiViewport::EmitDefferedUpdate(bool slow) {
    if (auto* window = qobject_cast<ImageWindow*>(m_widget ? m_widget->parentWidget() : nullptr))
        window->StartDefferedUpdate(slow);
}

void MultiViewport::Repaint(int delay) {
    for (FastViewport* viewport : m_viewports)
        if (viewport)
            viewport->Repaint(delay);
    if (m_lineViewport->IsVisible())
        m_lineViewport->Repaint(delay);
}

// --- keeping the viewports in step

bool MultiViewport::HandleViewportChange(int flag) {
    const int source = GetViewportIndex(qobject_cast<FastViewport*>(sender()));
    if (m_syncSource != kNone && source != m_syncSource)
        return false;  // an echo of the copy under way
    // These modes show one viewport at a time, so nothing is copied.
    if (m_splitMode == kSingle || m_splitMode == kTabbed)
        return true;
    if (flag == kBaseImage) {
        // A new image triggers a full copy right away, which makes earlier pending changes
        // redundant.
        m_pendingFlags = 0;
        m_pendingSource = kNone;
        const int saved = m_syncSource;
        m_syncSource = source;
        SyncViewports(source, kNone, false);
        m_syncSource = saved;
        return true;
    }
    // A pending master change is not displaced by one from the slave, so the master's view wins.
    if (m_pendingSource != kMaster)
        m_pendingSource = source;
    m_pendingFlags |= flag;
    FlushPendingSync();
    return false;
}

void MultiViewport::FlushPendingSync() {
    if (m_pendingSource == kNone)
        return;
    const int flags = m_pendingFlags;
    const int source = m_pendingSource;
    // The pending state is cleared before copying, so a nested change starts afresh and is not
    // announced twice.
    m_pendingFlags = 0;
    m_pendingSource = kNone;
    // The previous source is put back afterwards, because this often runs inside a setter whose
    // own guard must last until it returns.
    const int saved = m_syncSource;
    m_syncSource = source;
    SyncViewports(source, kNone, false);
    m_syncSource = saved;
    const FastViewport* viewport = GetViewport(source);
    if (!viewport)
        return;
    if (flags & kZoomed)
        emit ImageZoomed(viewport->GetImageZoom());
    if (flags & kMoved)
        emit ViewportMoved(viewport->Geometry().Pivot());
    if (flags & kSized)
        emit ViewportSized(viewport->GetSize());
}

// Copies the view so that both images cover the same screen area despite different resolutions.
// From a 2000-pixel source to a 1000-pixel target the ratio is 2, so scale 0.5 and pivot 800
// become 1.0 and 400. A to of kNone means every viewport but the source; pending reads and writes
// stored views instead of the ones in effect.
void MultiViewport::SyncViewports(int from, int to, bool pending) {
    if (from == to)
        return;
    FastViewport* source = GetViewport(from);
    if (!hasImage(source))
        return;
    const ISize sourceSize = source->GetBaseImageSize();
    const DPoint sourcePivot = pending ? source->Geometry().PendingPivot() : source->Geometry().Pivot();
    const DPoint sourceScale = pending ? source->Geometry().PendingScale() : source->GetImageScale();
    for (int index = kMaster; index <= kSlave; ++index) {
        if (index == from || (to != kNone && to != index))
            continue;
        FastViewport* target = m_viewports[index];
        if (!target)
            continue;
        if (!hasImage(target)) {
            // With no target image there is no ratio, so the source's view is stored unconverted.
            target->SetPendingPivotScale(sourcePivot, sourceScale);
            continue;
        }
        const DPoint r = ratio(sourceSize, target->GetBaseImageSize());
        DPoint scale = times(sourceScale, r);
        DPoint pivot = over(sourcePivot, r);
        // In the joined split the source's pivot is not used: each half is placed from
        // m_combinedPivot, which keeps the image continuous across the line.
        if (m_splitMode == kJoined) {
            if (index == kMaster) {
                const ISize size = target->GetSize();
                pivot = ViewportPivotFrom(size, GetCombinedRect(kMaster, size, GetViewportSize()), m_combinedPivot,
                                          scale);
            } else {
                // The source is the master here, whose image is not empty.
                const FastViewport* master = m_viewports[kMaster];
                const DPoint r2 = ratio(master->GetBaseImageSize(), target->GetBaseImageSize());
                const DPoint masterScale = pending ? master->Geometry().PendingScale() : master->GetImageScale();
                scale = times(masterScale, r2);
                pivot = over(GetViewportPivot(kSlave, m_combinedPivot, masterScale), r2);
            }
        }
        if (pending)
            target->SetPendingPivotScale(pivot, scale);
        else
            target->SetImagePivotScale(pivot, scale, false);
    }
}

void MultiViewport::OnImageZoomed(double zoom) {
    // While m_syncBlock is above zero, a change is neither copied nor announced. The other view
    // slots follow the same rule.
    if (m_syncBlock > 0)
        return;
    if (HandleViewportChange(kZoomed))
        emit ImageZoomed(zoom);
}

void MultiViewport::OnViewportMoved(const DPoint& pivot) {
    if (m_syncBlock > 0)
        return;
    if (HandleViewportChange(kMoved))
        emit ViewportMoved(pivot);
}

void MultiViewport::OnViewportSized(const ISize& size) {
    if (m_syncBlock > 0)
        return;
    if (HandleViewportChange(kSized))
        emit ViewportSized(size);
}

void MultiViewport::OnSetBaseImage() {
    if (m_syncBlock > 0)
        return;
    if (m_splitMode == kJoined) {
        FastViewport* master = m_viewports[kMaster];
        if (qobject_cast<FastViewport*>(sender()) != master || !master) {
            m_pendingFlags = 0;
            m_pendingSource = kNone;
            const int saved = m_syncSource;
            m_syncSource = kMaster;
            // The slave takes the master's view before HandleViewportChange copies back from the
            // slave. With images of 2000 and 1000 pixels, a master scale of 0.5 gives the slave
            // 1.0, which converts back to 0.5, so a new slave image does not disturb the master's
            // zoom.
            SyncViewports(kMaster, kSlave, false);
            m_syncSource = saved;
        } else {
            // A new master image may differ in size, so setting the same view again clamps the
            // combined pivot to it and limits the scale.
            SetImagePivotScale(GetImagePivot(), master->GetImageScale(), true);
        }
    }
    if (HandleViewportChange(kBaseImage))
        emit SetBaseImage();
}

void MultiViewport::OnEffectSchemeChanged(int code) {
    if (code == FastViewport::kSchemeBackground && m_viewports[kMaster] && m_viewports[kSlave])
        m_viewports[kSlave]->SetBackgroundColor(m_viewports[kMaster]->GetBackgroundColor());
    emit EffectSchemeChanged(code);
}

void MultiViewport::OnResizeGPU(int, int) {}

void MultiViewport::OnDestroyedGPU() {
    // The widget is past its own destructor: the viewports must not call it.
    for (FastViewport* viewport : m_viewports)
        if (viewport)
            viewport->ForgetGPUWidget();
    m_lineViewport->ForgetGPUWidget();
    // Cleared so that a later SetGPUWidget does not try to detach from the dead widget.
    m_widget = nullptr;
}

// --- layout operations

void MultiViewport::SetCombinedPivotFrom(int index) {
    FastViewport* master = m_viewports[kMaster];
    FastViewport* slave = m_viewports[kSlave];
    if (index == kSlave && hasImage(slave)) {
        if (!hasImage(master)) {
            // No ratio to the master's image: the master's view stays.
            if (master)
                m_combinedPivot = master->Geometry().Pivot();
            return;
        }
        const DPoint r = ratio(slave->GetBaseImageSize(), master->GetBaseImageSize());
        const DPoint scale = times(slave->GetImageScale(), r);
        if (differs(scale, master->GetImageScale()))
            master->SetPendingScale(scale);
        m_combinedPivot = over(slave->Geometry().Pivot(), r);
        return;
    }
    if (FastViewport* viewport = GetViewport(index))
        m_combinedPivot = viewport->Geometry().Pivot();
}

// The size and rectangle are passed in, so views can be prepared for a layout the viewports do not
// have yet. The slave's view builds on the master's pending one, so the master must be prepared
// first.
void MultiViewport::SetPendingFromCombined(int index, const ISize& size, const DRect& combined) {
    FastViewport* viewport = GetViewport(index);
    if (!viewport)
        return;
    FastViewport* master = m_viewports[kMaster];
    if (index == kSlave && hasImage(viewport)) {
        if (!hasImage(master)) {
            if (master)
                viewport->SetPendingPivotScale(master->Geometry().PendingPivot(), master->Geometry().PendingScale());
            return;
        }
        const DPoint masterScale = master->Geometry().PendingScale();
        const DPoint q = ViewportPivotFrom(size, combined, m_combinedPivot, masterScale);
        const DPoint r = ratio(master->GetBaseImageSize(), viewport->GetBaseImageSize());
        viewport->SetPendingPivotScale(over(q, r), times(r, masterScale));
        return;
    }
    viewport->SetPendingPivot(ViewportPivotFrom(size, combined, m_combinedPivot, viewport->Geometry().PendingScale()));
}

// Gives both viewports the combined centre as their own pivot, so each shows the same image point
// in its middle once the split is no longer joined. The views are only stored; ApplyPendingViews
// must follow.
void MultiViewport::LeaveJoinedSplit() {
    FastViewport* master = m_viewports[kMaster];
    FastViewport* slave = m_viewports[kSlave];
    for (FastViewport* viewport : m_viewports)
        if (viewport)
            viewport->SetAlignMode(0);
    if (master)
        master->SetPendingPivot(m_combinedPivot);
    if (!slave)
        return;
    const DPoint masterScale = master ? master->GetImageScale() : DPoint(1, 1);
    if (!hasImage(master) || !hasImage(slave)) {
        // The ratio of the two images is undefined: the master's view.
        slave->SetPendingPivotScale(m_combinedPivot, masterScale);
        return;
    }
    const DPoint r = ratio(master->GetBaseImageSize(), slave->GetBaseImageSize());
    slave->SetPendingPivotScale(over(m_combinedPivot, r), times(masterScale, r));
}

void MultiViewport::ApplyPendingViews() {
    for (FastViewport* viewport : m_viewports)
        if (viewport && viewport->HasPendingView() && hasImage(viewport))
            viewport->ApplyPendingView();
}

} // namespace DataView
} // namespace Zelvo
