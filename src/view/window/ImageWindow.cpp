/*
 * Ties the multi viewport, the layout, the rulers, the navigator and the input router into one
 * widget. A view change asked for through a slot goes to the multi viewport, whose signals come
 * back to handlers that refresh the scroll bars, tell the assistant, tool and filter, and then
 * emit the window's own signal. The scroll bars run the other way: a new bar value becomes a new
 * image pivot. Both paths restart one timer, and DefferedUpdate() goes out when it fires on a view
 * that differs from the last one reported. The destructor clears the member pointers as it deletes
 * their objects, and the null checks in the methods then give neutral answers.
 */
#include "view/window/ImageWindow.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include <QAction>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// Dynamic property put on the progress widget when hiding the window hid it. The Show branch of
// event() tests only that the property exists, not its value.
const char* const kReshowProgress = "ReshowProgress";

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Values beyond the int range are pinned
// to its ends, because converting them directly would be undefined.
int roundHalfAway(double v) {
    const double r = std::round(v);
    // Written as a negated comparison so that NaN, which fails every ordering test, ends here as
    // INT_MIN instead of reaching the cast.
    if (!(r > double(INT_MIN)))
        return INT_MIN;
    if (!(r < double(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(r);
}

// Sets a scroll bar with its signals blocked (the old blocking state comes back).
void setBar(QScrollBar* bar, int maximum, int value, int page, int single) {
    // Without the block, the new value would emit valueChanged, and UpdateViewportX() or
    // UpdateViewportY() would move the pivot again from a rounded bar position.
    const bool blocked = bar->blockSignals(true);
    // The range has to come before the value, since setValue() clamps to the range in force at
    // that moment.
    bar->setRange(0, maximum);
    bar->setValue(value);
    bar->setPageStep(page);
    bar->setSingleStep(single);
    bar->blockSignals(blocked);
}

// Limits the result to half the int range, which leaves UpdateScrolls() room to negate nothing
// further and still subtract the viewport size without overflowing.
int scaledSteps(double v) {
    const double r = std::round(v);
    return static_cast<int>(std::clamp(r, double(INT_MIN) / 2, double(INT_MAX) / 2));
}

} // namespace

// Builds from the inside out: GPU widget, multi viewport with its master, layout, rulers. The
// signals are connected after that, and the application-wide filter goes in last, so no routed
// input meets a half-built window.
ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ImageWindow"));
    m_gpuWidget = new GPU::GPUWidget(this);
    m_gpuWidget->setObjectName(QStringLiteral("ImageWindowGPU"));
    m_multiViewport = new MultiViewport(nullptr);
    m_multiViewport->setObjectName(QStringLiteral("ImageWindowMuliViewport"));
    m_multiViewport->SetGPUWidget(m_gpuWidget);
    auto* master = new GPU::FastViewport(nullptr);
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->setVisible(true);
    m_multiViewport->SetViewport(MultiViewport::kMaster, master);

    m_layout = new ImageWindowLayout(this, m_multiViewport);
    m_rulers = new RulersAndGuides(this);
    m_layout->SetRulersAndGuides(m_rulers);

    setAutoFillBackground(true);
    // Setting this attribute sends a MouseTrackingChange event, which event() passes on to the
    // multi viewport created above.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::WheelFocus);
    // Keyboard focus given to the frame lands on the GPU widget.
    setFocusProxy(m_gpuWidget);
    m_gpuWidget->setFocus(Qt::OtherFocusReason);
    m_gpuWidget->setAttribute(Qt::WA_MouseTracking);

    // The button ids are the tab indexes themselves, so a clicked id can go straight to
    // onTabClicked(). The group reports clicks by the user but not setChecked(), so putting a
    // button back from code does not come round again.
    auto* group = new QButtonGroup(this);
    group->addButton(m_layout->GetTabButton(ImageWindowLayout::kBefore), ImageWindowLayout::kBefore);
    group->addButton(m_layout->GetTabButton(ImageWindowLayout::kAfter), ImageWindowLayout::kAfter);
    m_layout->Retranslate();
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { onTabClicked(id); });

    // Runs before the bars are connected, so they start with the empty range of a window without
    // an image.
    UpdateScrolls();

    connect(m_gpuWidget, &GPU::GPUWidget::ResizeGPU, this, [this](int, int) { OnResizeGPU(); });
    QScrollBar* horizontal = m_layout->GetHorizontalScrollBar();
    QScrollBar* vertical = m_layout->GetVerticalScrollBar();
    connect(horizontal, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportX);
    connect(vertical, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportY);
    for (QScrollBar* bar : {horizontal, vertical}) {
        connect(bar, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(bar, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(m_multiViewport, &MultiViewport::SetBaseImage, this, &ImageWindow::OnSetBaseImage);
    connect(m_multiViewport, &MultiViewport::ImageZoomed, this, &ImageWindow::OnImageZoomed);
    connect(m_multiViewport, &MultiViewport::ViewportSized, this, &ImageWindow::OnViewportSized);
    connect(m_multiViewport, &MultiViewport::ViewportMoved, this, &ImageWindow::OnViewportMoved);
    connect(m_multiViewport, &MultiViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);

    if (QCoreApplication* app = QCoreApplication::instance()) {
        // A filter on the application sees the events of every object in the interface thread, not
        // just those of this window; eventFilter() hands them to the router. The destructor has to
        // take it out again.
        app->installEventFilter(this);
        // languageChanged(QString) is not a signal of the standard application class, so it is
        // looked up by name and connected by string only when the running application object has
        // it.
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    }
}

ImageWindow::~ImageWindow() {
    // Goes first, so that no application event is routed into the window while its parts are being
    // taken down.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_deferredTimer) {
        killTimer(m_deferredTimer);
        m_deferredTimer = 0;
    }
    // Nothing installed keeps this window once it is gone.
    m_input->SetInternalAssistant(0);
    // The tool and filter are let go while the viewports still exist, so their detach code can
    // still reach them.
    m_input->DropTool();
    m_input->DropFilter();
    delete m_rulers;
    m_rulers = nullptr;
    // Unlinks the navigator while the multi viewport is alive; otherwise it would be left with a
    // pointer to a deleted one.
    SetNavigator(nullptr);
    // The layout refers to the multi viewport: it goes first.
    delete m_layout;
    m_layout = nullptr;
    MultiViewport* multiViewport = m_multiViewport;
    // Cleared before the delete, so that a call back into the window during the deletion finds
    // null and takes the neutral path.
    m_multiViewport = nullptr;
    delete multiViewport;
}

// --- navigator

void ImageWindow::SetNavigator(Navigator* navigator) {
    if (navigator == m_navigator)
        return;
    // The old navigator is unlinked completely before the new one is stored. Tool and filter are
    // told only if they currently hold a navigator, as one that was hidden when it was set here is
    // not handed to them.
    if (m_navigator) {
        if (m_input->GetTool() && m_input->GetTool()->GetNavigator())
            m_input->GetTool()->ClearViewport();
        if (m_input->GetFilter() && m_input->GetFilter()->GetNavigator())
            m_input->GetFilter()->ClearViewport();
        if (GPU::FastViewport* viewport = m_navigator->GetViewport())
            disconnect(viewport, nullptr, this, nullptr);
        disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator->SetMultiViewport(nullptr);
    }
    m_navigator = navigator;
    if (!m_navigator)
        return;
    // The window does not own the navigator, so it has to hear of its end to drop the pointer.
    connect(m_navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (GPU::FastViewport* viewport = m_navigator->GetViewport())
        connect(viewport, &GPU::FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    m_navigator->SetMultiViewport(m_multiViewport);
    // Only a visible navigator is offered, and only to a filter or tool that has none yet.
    if (m_navigator->isVisible()) {
        if (m_input->GetFilter() && !m_input->GetFilter()->GetNavigator())
            m_input->GetFilter()->SetViewport(m_navigator);
        if (m_input->GetTool() && !m_input->GetTool()->GetNavigator())
            m_input->GetTool()->SetViewport(m_navigator);
    }
}

// Runs from QObject's own destructor, when the navigator part of the object is already gone. The
// pointer is therefore only compared, and no navigator method is called on it, unlike in
// SetNavigator().
void ImageWindow::NavigatorDestoryed(QObject* object) {
    if (!object || object != static_cast<QObject*>(m_navigator))
        return;
    if (m_input->GetTool() && m_input->GetTool()->GetNavigator())
        m_input->GetTool()->ClearViewport();
    if (m_input->GetFilter() && m_input->GetFilter()->GetNavigator())
        m_input->GetFilter()->ClearViewport();
    m_navigator = nullptr;
}

// --- split view

int ImageWindow::GetSplitMode() const { return m_multiViewport ? m_multiViewport->GetSplitMode() : 0; }
int ImageWindow::GetSplitDirection() const { return m_multiViewport ? m_multiViewport->GetSplitDirection() : 0; }
bool ImageWindow::IsSplitSwapped() const { return m_multiViewport && m_multiViewport->IsSplitSwapped(); }
int ImageWindow::GetSplitTabbedIndex() const { return m_layout ? m_layout->GetTabIndex() : 0; }

// Unknown values are refused with a warning, and a running assistant blocks the change silently.
// Otherwise either the direction alone changes or the whole mode does, and each case has its own
// signal.
void ImageWindow::SetSplitMode(int mode, int direction) {
    if (!m_multiViewport || !m_layout)
        return;
    if (mode < MultiViewport::kSingle || mode > MultiViewport::kSideBySide ||
        (direction != MultiViewport::kLeftRight && direction != MultiViewport::kTopBottom)) {
        qCWarning(GPU::lcDataView, "ImageWindow::SetSplitMode: no split mode %d with direction %d\n", mode,
                  direction);
        return;
    }
    if (m_input->IsAssistantActive())
        return;
    // With the mode unchanged only the direction is applied, and it is announced even if it is the
    // same as before. Tool and filter are not told.
    if (mode == m_multiViewport->GetSplitMode()) {
        m_layout->SetSplitDirection(direction);
        emit SplitDirectionChanged(direction);
        return;
    }
    // Applied before anybody is notified, so that tool, filter and listeners already find the new
    // arrangement. A direction that changes along with the mode gets no signal of its own.
    m_layout->ApplySplitMode(mode, direction);
    if (m_input->GetTool())
        m_input->GetTool()->OnSplitModeChanged(mode);
    if (m_input->GetFilter())
        m_input->GetFilter()->OnSplitModeChanged(mode);
    emit SplitModeChanged(mode);
}

void ImageWindow::SetSplitSwapped(bool swapped) {
    if (m_layout)
        m_layout->SetSplitSwapped(swapped);
}

// Common end of both ways to switch tabs. The layout always follows; notify decides whether tool,
// filter and listeners hear of it.
void ImageWindow::TabChanged(int index, bool notify) {
    m_layout->SetTabIndex(index);
    if (!notify)
        return;
    if (m_input->GetTool())
        m_input->GetTool()->OnActiveViewportChanged(index);
    if (m_input->GetFilter())
        m_input->GetFilter()->OnActiveViewportChanged(index);
    emit SplitTabbedIndexChanged(index);
}

void ImageWindow::SetSplitTabbedIndex(int index, bool notify) {
    if (!m_layout || (index != ImageWindowLayout::kAfter && index != ImageWindowLayout::kBefore))
        return;
    if (m_layout->GetTabIndex() == index)
        return;
    m_layout->SelectTab(index);
    // Outside tabbed mode, or when the layout already reports the new index after SelectTab(),
    // nothing is left to switch or announce.
    if (GetSplitMode() != MultiViewport::kTabbed || m_layout->GetTabIndex() == index)
        return;
    // The switch is refused while an assistant runs, so the button of the tab still shown is
    // checked again to keep buttons and view in agreement.
    if (m_input->IsAssistantActive()) {
        m_layout->GetTabButton(m_layout->GetTabIndex())->setChecked(true);
        return;
    }
    TabChanged(index, notify);
}

void ImageWindow::onTabClicked(int index, bool notify) {
    if (!m_layout || (index != ImageWindowLayout::kAfter && index != ImageWindowLayout::kBefore))
        return;
    if (m_layout->GetTabIndex() == index)
        return;
    // The click has already checked the new button by now, so refusing the switch means checking
    // the old one again.
    if (m_input->IsAssistantActive()) {
        m_layout->GetTabButton(m_layout->GetTabIndex())->setChecked(true);
        return;
    }
    TabChanged(index, notify);
}

// --- view slots

void ImageWindow::Reset() {
    if (!m_multiViewport)
        return;
    m_multiViewport->Reset();
    // Comes after the view call on purpose. If the multi viewport signals back during that call,
    // the handlers start the 100 ms wait, and this replaces it with the 30 ms one. The other view
    // slots below follow the same order.
    RestartDeferred(kDeferredFast);
}

void ImageWindow::FitRect2Viewport(const IRect& rect, bool snap) {
    if (!m_multiViewport)
        return;
    m_multiViewport->FitRect2Viewport(rect, snap);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::Fit2Viewport(bool snap) {
    if (!m_multiViewport)
        return;
    m_multiViewport->Fit2Viewport(snap);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::FitWidth2Viewport(bool snap) {
    if (!m_multiViewport)
        return;
    m_multiViewport->FitWidth2Viewport(snap);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::FitHeight2Viewport(bool snap) {
    if (!m_multiViewport)
        return;
    m_multiViewport->FitHeight2Viewport(snap);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::FitFilled2Viewport(bool snap) {
    if (!m_multiViewport)
        return;
    m_multiViewport->FitFilled2Viewport(snap);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::SetImagePivot(const DPoint& pivot, bool onlyIfChanged) {
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivot(pivot, onlyIfChanged);
    // The timer restarts even if the pivot stayed the same; timerEvent() then sees an unchanged
    // view and stays quiet.
    RestartDeferred(kDeferredFast);
}

void ImageWindow::SetImageZoom(double zoom, bool limit) {
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImageZoom(zoom, limit);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::SetImagePivotZoom(const DPoint& pivot, double zoom, bool limit) {
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivotZoom(pivot, zoom, limit);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::SetImageScale(const DPoint& scale, bool limit) {
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImageScale(scale, limit);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool limit) {
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivotScale(pivot, scale, limit);
    RestartDeferred(kDeferredFast);
}

void ImageWindow::Retranslate() {
    if (m_layout)
        m_layout->Retranslate();
    if (m_rulers)
        m_rulers->Retranslate();
}

// --- view queries

bool ImageWindow::HasImage() const { return m_multiViewport && m_multiViewport->HasImage(); }
ISize ImageWindow::GetBaseImageSize() const { return m_multiViewport ? m_multiViewport->GetBaseImageSize() : ISize(0, 0); }
IRect ImageWindow::GetBaseImageRect() const { return m_multiViewport ? m_multiViewport->GetBaseImageRect() : IRect(); }
double ImageWindow::GetImageZoom() const { return m_multiViewport ? m_multiViewport->GetImageZoom() : 1.0; }
DPoint ImageWindow::GetImageScale() const { return m_multiViewport ? m_multiViewport->GetImageScale() : DPoint(1, 1); }
DPoint ImageWindow::GetImagePivot() const { return m_multiViewport ? m_multiViewport->GetImagePivot() : DPoint(0, 0); }

DRect ImageWindow::GetVisibleImageRect(bool clip) const {
    return m_multiViewport ? m_multiViewport->GetVisibleImageRect(clip) : DRect();
}

DPoint ImageWindow::MapPointToImage(const DPoint& point) const {
    return m_multiViewport ? m_multiViewport->MapPointToImage(point, true) : DPoint(0, 0);
}

DPoint ImageWindow::MapPointFromImage(const DPoint& point) const {
    return m_multiViewport ? m_multiViewport->MapPointFromImage(point, true) : DPoint(0, 0);
}

// Maps in floating point and rounds only the result, each coordinate by itself.
QPoint ImageWindow::MapPointFromImage(const QPoint& point) const {
    const DPoint p = MapPointFromImage(DPoint(point));
    return QPoint(roundHalfAway(p.x()), roundHalfAway(p.y()));
}

// Rounds the four edges rather than position and size, so rectangles that share an edge still
// share it after mapping. Edges at 1.4 and 5.6 become 1 and 6: a width of 5 from 4.2.
IRect ImageWindow::MapRectFromImage(const IRect& rect) const {
    if (!m_multiViewport)
        return IRect();
    const DRect r = m_multiViewport->MapRectFromImage(DRect(rect.left, rect.top, rect.right, rect.bottom), true);
    return IRect(roundHalfAway(r.left), roundHalfAway(r.top), roundHalfAway(r.right), roundHalfAway(r.bottom));
}

IRect ImageWindow::MapRectToImage(const IRect& rect) const {
    if (!m_multiViewport)
        return IRect();
    const DRect r = m_multiViewport->MapRectToImage(DRect(rect.left, rect.top, rect.right, rect.bottom), true);
    return IRect(roundHalfAway(r.left), roundHalfAway(r.top), roundHalfAway(r.right), roundHalfAway(r.bottom));
}

// Compares the unscaled image with the viewport, so zoom plays no part. One dimension being larger
// is enough.
bool ImageWindow::ImageExceedsViewport() const {
    if (!m_multiViewport)
        return false;
    const ISize image = m_multiViewport->GetBaseImageSize();
    const ISize view = m_multiViewport->GetViewportSize();
    return image.width() > view.width() || image.height() > view.height();
}

bool ImageWindow::ScaledImageExceedsViewport() const {
    if (!m_multiViewport)
        return false;
    const DPoint image = m_multiViewport->GetScaledImageSize();
    const ISize view = m_multiViewport->GetViewportSize();
    // The fraction is cut off before comparing: a scaled width of 800.9 in a viewport of 800 does
    // not count as exceeding it.
    return int(image.x()) > view.width() || int(image.y()) > view.height();
}

// --- viewports

GPU::FastViewport* ImageWindow::GetViewport(int index) const {
    return m_multiViewport ? m_multiViewport->GetViewport(index) : nullptr;
}

GPU::FastViewport* ImageWindow::GetActiveViewport() const {
    return m_multiViewport ? m_multiViewport->GetActiveViewport() : nullptr;
}

int ImageWindow::GetActiveViewportIndex() const {
    return m_multiViewport ? m_multiViewport->GetActiveViewportIndex() : MultiViewport::kNone;
}

// Only tabbed mode lets the active viewport decide; the other modes answer with the master.
GPU::FastViewport* ImageWindow::GetTabbedViewport() const {
    if (!m_multiViewport)
        return nullptr;
    if (m_multiViewport->GetSplitMode() == MultiViewport::kTabbed)
        return m_multiViewport->GetActiveViewport();
    return m_multiViewport->GetViewport(MultiViewport::kMaster);
}

GPU::FastViewport* ImageWindow::ViewportAt(const QPoint& global) const {
    return m_multiViewport ? m_multiViewport->ViewportAt(global, false) : nullptr;
}

void ImageWindow::SetBackgroundColor(const QColor& color) {
    // Indexes 0 and 1 are the master and the slave; one that does not exist is skipped.
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* viewport = GetViewport(i))
            viewport->SetBackgroundColor(color);
}

// --- progress strip

void ImageWindow::SetProgressWidget(QWidget* widget, int delayMs) {
    if (!m_layout || widget == m_layout->GetProgressWidget())
        return;
    m_layout->SetProgressWidget(widget);
    // Asks the layout again because it can refuse a widget. A negative delay counts as 0, and
    // since the window is the timer's context object, the call is dropped if the window goes
    // first.
    if (m_layout->GetProgressWidget())
        QTimer::singleShot(std::max(0, delayMs), this, &ImageWindow::ShowProgressWidget);
}

QWidget* ImageWindow::GetProgressWidget() const { return m_layout ? m_layout->GetProgressWidget() : nullptr; }

void ImageWindow::ShowProgressWidget() {
    if (m_layout)
        m_layout->ShowProgress();
}

// --- notifications of the multi viewport

void ImageWindow::OnSetBaseImage() {
    UpdateScrolls();
    emit SetBaseImage();
}

void ImageWindow::OnImageZoomed(double zoom) {
    // The bars are brought in step first, then assistant, tool, filter and outside listeners hear
    // of the change in that order. An assistant or tool whose viewport mask is 0 is passed over;
    // the filter has no mask. OnViewportMoved() and OnViewportSized() work the same way.
    UpdateScrolls();
    if (m_input->IsAssistantActive() && m_input->GetAssistant()->ViewportMask() != 0)
        m_input->GetAssistant()->OnImageZoomed(zoom);
    if (m_input->GetTool() && m_input->GetTool()->ViewportMask() != 0)
        m_input->GetTool()->OnImageZoomed(zoom);
    if (m_input->GetFilter())
        m_input->GetFilter()->OnImageZoomed(zoom);
    emit ImageZoomed(zoom);
    RestartDeferredAfterChange();
}

void ImageWindow::OnViewportMoved(const DPoint& pivot) {
    UpdateScrolls();
    if (m_input->IsAssistantActive() && m_input->GetAssistant()->ViewportMask() != 0)
        m_input->GetAssistant()->OnViewportMoved(pivot);
    if (m_input->GetTool() && m_input->GetTool()->ViewportMask() != 0)
        m_input->GetTool()->OnViewportMoved(pivot);
    if (m_input->GetFilter())
        m_input->GetFilter()->OnViewportMoved(pivot);
    emit ViewportMoved(pivot);
    RestartDeferredAfterChange();
}

void ImageWindow::OnViewportSized(const ISize& size) {
    UpdateScrolls();
    if (m_input->IsAssistantActive() && m_input->GetAssistant()->ViewportMask() != 0)
        m_input->GetAssistant()->OnViewportSized(size);
    if (m_input->GetTool() && m_input->GetTool()->ViewportMask() != 0)
        m_input->GetTool()->OnViewportSized(size);
    if (m_input->GetFilter())
        m_input->GetFilter()->OnViewportSized(size);
    emit ViewportSized(size);
    RestartDeferredAfterChange();
}

void ImageWindow::OnNavigatorSized(const ISize& size) {
    // The navigator's size leaves the main view as it is, so neither the scroll bars nor the
    // deferred timer are touched. Here the router, not the viewport mask, decides whether
    // assistant and tool are told.
    if (m_input->CurrentToolApplies()) {
        if (m_input->IsAssistantActive())
            m_input->GetAssistant()->OnNavigatorSized(size);
        if (m_input->GetTool())
            m_input->GetTool()->OnNavigatorSized(size);
    }
    if (m_input->GetFilter())
        m_input->GetFilter()->OnNavigatorSized(size);
    emit NavigatorSized(size);
}

void ImageWindow::OnResizeGPU() {
    // The last caller sets the wait: this 500 ms replaces a shorter one already running, and a
    // later view change can replace it with 100 ms.
    if (HasImage())
        RestartDeferred(kDeferredResize);
}

// --- deferred update

void ImageWindow::RestartDeferredAfterChange() {
    // While a scroll-bar slider is held the view settles only on its release.
    if (!m_draggingScrollBars)
        RestartDeferred(kDeferredSlow);
}

// Each call pushes the deadline back, so a burst ends in one update. Calls with 30 ms at 0, 20 and
// 40 ms fire once, at about 70 ms.
void ImageWindow::RestartDeferred(int delayMs) {
    if (m_deferredTimer)
        killTimer(m_deferredTimer);
    m_deferredTimer = startTimer(delayMs, Qt::CoarseTimer);
}

void ImageWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_deferredTimer || m_deferredTimer == 0) {
        QFrame::timerEvent(event);
        return;
    }
    // Qt timers repeat until killed. The id is cleared before anyone is notified, so a listener
    // may start a new wait from within its update.
    killTimer(m_deferredTimer);
    m_deferredTimer = 0;
    GPU::FastViewport* active = GetActiveViewport();
    if (!active) {
        // Forgetting the viewport makes the next active one count as changed, whatever its scale
        // and visible area.
        m_lastDeferredViewport = nullptr;
        return;
    }
    const DPoint scale = active->GetImageScale();
    const DRect visible = active->GetVisibleImageRect(nullptr, true);
    // Viewport, scale and visible part must all match exactly for the update to be dropped, for
    // example after fitting an image that already fitted.
    if (active == m_lastDeferredViewport && scale == m_lastDeferredScale && visible == m_lastDeferredRect)
        return;
    m_lastDeferredViewport = active;
    m_lastDeferredScale = scale;
    m_lastDeferredRect = visible;
    // Bit n stands for viewport index n: index 0 gives 1 and index 1 gives 2. A tool with mask 2
    // is thus not told while viewport 0 is active; the filter is told for either.
    const unsigned bit = 1u << m_multiViewport->GetViewportIndex(active);
    if (m_input->IsAssistantActive() && (m_input->GetAssistant()->ViewportMask() & bit))
        m_input->GetAssistant()->OnDefferedUpdate();
    if (m_input->GetTool() && (m_input->GetTool()->ViewportMask() & bit))
        m_input->GetTool()->OnDefferedUpdate();
    if (m_input->GetFilter())
        m_input->GetFilter()->OnDefferedUpdate();
    emit DefferedUpdate();
}

// --- scroll bars (hundredths of a viewport pixel)

void ImageWindow::UpdateScrolls() {
    if (!m_multiViewport || !m_layout)
        return;
    QScrollBar* horizontal = m_layout->GetHorizontalScrollBar();
    QScrollBar* vertical = m_layout->GetVerticalScrollBar();
    // An empty range leaves nothing to scroll; page and single step keep their values.
    if (!HasImage()) {
        setBar(horizontal, 0, 0, horizontal->pageStep(), horizontal->singleStep());
        setBar(vertical, 0, 0, vertical->pageStep(), vertical->singleStep());
        return;
    }
    if (m_rulers)
        m_rulers->Refresh(true, true, true, true);
    const ISize view = m_multiViewport->GetViewportSize();
    const DPoint scaled = m_multiViewport->GetScaledImageSize();
    // The viewport position of the image's top left corner. It is negative once the image is
    // scrolled, so negating it gives the bar value.
    const DPoint origin = m_multiViewport->MapPointFromImage(DPoint(0, 0), false);
    const DPoint scale = m_multiViewport->GetImageScale();
    // Example: an image scaled to 2000 pixels in a view of 800 gives a maximum of 200000 - 80000 =
    // 120000, and an origin at -300 gives the value 30000. The single step is one image pixel, 50
    // at scale 0.5, but at least 1 so that the arrows still move at tiny scales. An image narrower
    // than the view gets maximum 0.
    setBar(horizontal, std::max(0, scaledSteps(scaled.x() * 100) - view.width() * 100), scaledSteps(-100 * origin.x()),
           view.width() * 100, std::max(1, scaledSteps(100 * scale.x())));
    setBar(vertical, std::max(0, scaledSteps(scaled.y() * 100) - view.height() * 100), scaledSteps(-100 * origin.y()),
           view.height() * 100, std::max(1, scaledSteps(100 * scale.y())));
}

void ImageWindow::UpdateViewportX() {
    if (!HasImage())
        return;
    const ISize view = m_multiViewport->GetViewportSize();
    const DPoint scale = m_multiViewport->GetImageScale();
    // Guards the division below; the negated form also stops a NaN scale.
    if (!(std::fabs(scale.x()) > 0.0))
        return;
    // Inverse of UpdateScrolls(): the image coordinate at the middle of the view. Value 30000,
    // width 800 and scale 0.5 give (300 + 400) / 0.5 = 1400.
    const double x = (m_layout->GetHorizontalScrollBar()->value() / 100.0 + view.width() * 0.5) / scale.x();
    // Keeps the other coordinate of the pivot. The move may come back through OnViewportMoved() to
    // UpdateScrolls(), but setBar() blocks the bar's signals, so the circle ends there.
    m_multiViewport->SetImagePivot(DPoint(x, m_multiViewport->GetImagePivot().y()), true);
    if (!m_draggingScrollBars)
        RestartDeferred(kDeferredSlow);
}

void ImageWindow::UpdateViewportY() {
    if (!HasImage())
        return;
    const ISize view = m_multiViewport->GetViewportSize();
    const DPoint scale = m_multiViewport->GetImageScale();
    if (!(std::fabs(scale.y()) > 0.0))
        return;
    // Uses the vertical scale, which can differ from the horizontal one.
    const double y = (m_layout->GetVerticalScrollBar()->value() / 100.0 + view.height() * 0.5) / scale.y();
    m_multiViewport->SetImagePivot(DPoint(m_multiViewport->GetImagePivot().x(), y), true);
    if (!m_draggingScrollBars)
        RestartDeferred(kDeferredSlow);
}

void ImageWindow::BeginDragScrolls() { m_draggingScrollBars = true; }

void ImageWindow::EndDragScrolls() {
    m_draggingScrollBars = false;
    // Started directly, because the changes made while the slider was held did not start the
    // timer. If the view ends where it began, timerEvent() reports nothing.
    RestartDeferred(kDeferredFast);
}

// --- events of the window itself

bool ImageWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        // The layout paints the whole background and the frame's own painting is skipped. Once the
        // destructor has deleted the layout, the event goes to QFrame.
        if (m_layout) {
            m_layout->PaintBackground(static_cast<QPaintEvent*>(event));
            return true;
        }
        break;
    case QEvent::Show:
        // Brings the strip back only if it carries the mark set by the Hide branch; one hidden
        // without that mark stays hidden.
        if (QWidget* progress = GetProgressWidget())
            if (progress->isHidden() && progress->property(kReshowProgress).isValid())
                m_layout->ShowProgress();
        break;
    case QEvent::Hide:
        // Only a visible strip is marked and hidden, so one that was already hidden gets no mark
        // here.
        if (QWidget* progress = GetProgressWidget())
            if (progress->isVisible()) {
                progress->setProperty(kReshowProgress, true);
                progress->hide();
            }
        break;
    case QEvent::ContextMenu:
        // A request not made from the keyboard is ignored, so Qt offers it to the parent widget,
        // unless the custom menu policy is set. Keyboard requests go on to QFrame.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard &&
            contextMenuPolicy() != Qt::CustomContextMenu) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::MouseTrackingChange:
        if (m_multiViewport)
            m_multiViewport->SetMouseTracking(hasMouseTracking());
        return true;
    default:
        break;
    }
    return QFrame::event(event);
}

void ImageWindow::OnMenuSplitDivider(QAction* action) {
    // The divider position can be set only in joined mode; in the others the action does nothing.
    if (!action || !m_layout || GetSplitMode() != MultiViewport::kJoined)
        return;
    // The action carries a percentage: 25 becomes 0.25. An action without a number counts as 0.
    m_layout->SetDividerPosition(action->data().toInt() / 100.0);
}

unsigned ImageWindow::GetSnapTargets() const { return m_rulers ? m_rulers->GetSnapTargets() : 0; }

bool ImageWindow::HasSnapTarget(unsigned mask) {
    // Tested against the master viewport, whichever viewport is active.
    return m_rulers && m_rulers->HasSnapTarget(mask, GetMasterViewport());
}

DPoint ImageWindow::SnapPoint(const DPoint& point, int* snapped, unsigned mask) {
    // Without rulers the result is (0, 0) and snapped is left unwritten; HasSnapHolder() tells the
    // two cases apart.
    return m_rulers ? m_rulers->SnapPoint(point, snapped, mask) : DPoint(0.0, 0.0);
}

void ImageWindow::HideSnapMark() {
    if (m_rulers)
        m_rulers->HideSnapMark();
}

} // namespace DataView
} // namespace Zelvo
