#include "view/ImageWindow.h"

#include "view/opengl/GPUWidget.h"

#include <QVBoxLayout>

namespace Zelvo {
namespace DataView {

AbstractFilter::AbstractFilter() = default;
AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::Attach(ImageWindow* window) { m_window = window; }
void AbstractFilter::Detach() { m_window = nullptr; }
void AbstractFilter::SetViewport(QWidget* viewport) { m_viewport = viewport; }
void AbstractFilter::ClearViewport() { m_viewport = nullptr; }
int AbstractFilter::UpdateCursor(int) { return 0; }
void AbstractFilter::OnSplitModeChanged(int) {}
void AbstractFilter::OnSplitTabbedIndexChanged(int) {}
void AbstractFilter::OnDeferredUpdate() {}
void AbstractFilter::OnImageZoomed(double) {}
void AbstractFilter::OnViewportMoved(const DPoint&) {}
void AbstractFilter::OnViewportSized(const ISize&) {}
void AbstractFilter::OnNavigatorSized(const ISize&) {}
void AbstractFilter::OnKeyPress(int, Qt::KeyboardModifiers, bool, bool*) {}
void AbstractFilter::OnKeyRelease(int, Qt::KeyboardModifiers, bool, bool*) {}

GPU::FastViewport* AbstractFilter::GetMasterViewport() const {
    return m_window ? m_window->GetMasterViewport() : nullptr;
}

GPU::FastViewport* AbstractFilter::GetFastViewport() const {
    return m_viewport ? m_viewport->findChild<GPU::FastViewport*>() : nullptr;
}

ImageWindow::ImageWindow(QWidget* parent)
    : QWidget(parent), m_viewportWidget(new GPU::GPUWidget(this)), m_rulers(new RulersAndGuides(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_viewportWidget);
    m_master = new GPU::FastViewport(m_viewportWidget);
    m_slave = new GPU::FastViewport(this);
    m_master->AttachGPUWidget(m_viewportWidget);
    m_master->show();
    connect(m_viewportWidget, &GPU::GPUWidget::ResizeGPU, m_master, [this](int width, int height) {
        m_master->SetViewportRect(Detail::RectT<int>(0, 0, width, height));
        PlaceNewImage();
    });
    connect(m_master, &GPU::FastViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);
    connect(m_master, &GPU::FastViewport::SetBaseImage, this, &ImageWindow::PlaceNewImage);
    connect(m_master, &GPU::FastViewport::ImageZoomed, this, &ImageWindow::ImageZoomed);
    connect(m_master, &GPU::FastViewport::ViewportMoved, this, &ImageWindow::ViewportMoved);
    connect(m_master, &GPU::FastViewport::ViewportSized, this, &ImageWindow::ViewportSized);
}

ImageWindow::~ImageWindow() { SetFilter(nullptr); }

void ImageWindow::SetFilter(AbstractFilter* filter) {
    if (filter == m_filter)
        return;
    if (m_tool)
        SetTool(nullptr);
    if (m_filter) {
        if (m_filter->viewportWidget())
            m_filter->ClearViewport();
        m_filter->Detach();
    }
    m_filter = filter;
    if (m_filter) {
        m_filter->Attach(this);
        if (m_viewportShown)
            m_filter->SetViewport(m_viewportWidget);
    }
}

void ImageWindow::SetTool(AbstractTool* tool) { m_tool = tool; }

void ImageWindow::SetProgressWidget(QWidget* widget, int delayMs) {
    m_progress = widget;
    m_progressDelay = delayMs;
}

void ImageWindow::SetBaseImageSize(const ISize& size) {
    m_baseSize = size;
    emit SetBaseImage();
}

QWidget* ImageWindow::GetViewportWidget() const { return m_viewportWidget; }

void ImageWindow::Fit2Viewport(bool fit) {
    ++m_fitCalls;
    const ISize base = m_master->GetBaseImageSize();
    const ISize size = m_master->GetSize();
    if (fit && (base.width() > size.width() || base.height() > size.height()))
        m_master->FitImage(true);
    else
        m_master->ResetView();
}

void ImageWindow::PlaceNewImage() {
    const ISize base = m_master->GetBaseImageSize();
    const ISize size = m_master->GetSize();
    if (base.isEmpty()) {
        m_placedSize = ISize(0, 0);
        return;
    }
    if (size.isEmpty() || base == m_placedSize)
        return;
    m_placedSize = base;
    const int calls = m_fitCalls;
    Fit2Viewport(true);
    m_fitCalls = calls;
}

void ImageWindow::Reset() { ++m_resetCalls; }

void ImageWindow::SetCursorEnabled(bool enable, int) {
    if (enable) {
        if (m_cursorDisabled > 0)
            --m_cursorDisabled;
    } else {
        ++m_cursorDisabled;
    }
}

QWidget* ImageWindow::ViewportAt(const QPoint& global) const {
    const QPoint local = m_master->MapFromGlobal(global);
    return m_master->GetLocalRect().contains(local) ? GetViewportWidget() : nullptr;
}

void ImageWindow::SetSplitMode(int mode, int direction) {
    ++m_splitCalls;
    const bool modeChanged = mode != m_splitMode;
    const bool directionChanged = direction != m_splitDirection;
    m_splitMode = mode;
    m_splitDirection = direction;
    if (modeChanged) {
        if (m_filter)
            m_filter->OnSplitModeChanged(mode);
        emit SplitModeChanged(mode);
    }
    else if (directionChanged)
        emit SplitDirectionChanged(direction);
}

void ImageWindow::SetSplitTabbedIndex(int index, bool notify) {
    m_tabIndex = index;
    if (notify && m_splitMode == 1 && m_filter)
        m_filter->OnSplitTabbedIndexChanged(index);
}

DPoint ImageWindow::GetImagePivot() const {
    return m_master->GetBaseImageSize().isEmpty() ? m_pivot : m_master->Geometry().Pivot();
}

void ImageWindow::SetImagePivotZoom(const DPoint& pivot, double zoom, bool) {
    m_pivot = pivot;
    m_master->SetImagePivotScale(pivot, DPoint(zoom, zoom), false);
}

void ImageWindow::SetSplitSwapped(bool swapped) {
    ++m_splitCalls;
    m_splitSwapped = swapped;
}

void ImageWindow::SetBackgroundColor(const QColor& color) {
    ++m_splitCalls;
    m_master->SetBackgroundColor(color);
}

} // namespace DataView
} // namespace Zelvo
