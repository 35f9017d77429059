/*
 * Shows a rectangle over the image in one of the window's viewports, repeats it in a navigator,
 * and lets the user drag it. A press stores the starting rectangle and point, DragTo derives each
 * new place from them, and UpdateAutoScroll keeps a timer running while the pointer is past the
 * visible part. m_effectRect follows the drag live, while m_reportedRect holds the last place
 * announced or set from outside; the release compares them and emits effectRectChanged only on a
 * difference. The preview picture is hidden during a press and dropped once the rectangle has
 * moved.
 */
#include "view/tools/PreviewRectTool.h"


#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"

#include "pixel/ImageBridge.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zelvo {
namespace DataView {

namespace {

constexpr int kFrameOrder = 2;
constexpr int kPlainColourMode = 2;
constexpr int kStripeOutlineMode = 8;
constexpr int kInvertingLinesMode = 9;
// Corner marks are drawn only when each would be longer than this many
// screen pixels.
constexpr double kMarkMinimumPixels = 10.0;
constexpr double kMarkShare = 0.15;
// Four corners with two lines each and two ends per line.
constexpr int kMarkPoints = 16;
// The marks stand this many image pixels outside the rectangle's outermost
// pixels, and at least this many screen pixels: closer, at a small zoom,
// they would lie on the outline itself and show as a coloured line along
// its edge (an inverted yellow is a pure blue).
constexpr double kMarkGap = 2.0;
constexpr double kMarkGapPixels = 2.0;

int truncated(double v) { return int(std::trunc(v)); }

} // namespace

// The shapes are created once, empty, and later only changed through their ids. A far corner of
// -1, -1 is what SetEffectRect's w - 1 and h - 1 would give for a rectangle of no size.
PreviewRectTool::PreviewRectTool(int viewport, QObject* parent) : QObject(parent), m_slave(viewport != 0) {
    m_moveCursor = DataStorage::loadCursor("move_select_16x16.png", 1, 1);

    m_frame.Init(kPlainColourMode, false, kFrameOrder, 1.0f);
    m_frame.SetColor(Qt::white);
    m_frame.SetDrawMode(kPlainColourMode);
    m_frame.AddImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), false, kPreviewShape);
    m_frame.SetDrawMode(kStripeOutlineMode);
    m_frame.AddArea(false, true, kOutlineShape, 0, 0, -1, -1);
    m_frame.SetDrawMode(kInvertingLinesMode);
    m_frame.AddLines(nullptr, 0, true, kCornerShape);
    m_frame.RecalcBounds();

    m_navigatorFrame.Init(kPlainColourMode, false, kFrameOrder, 1.0f);
    m_navigatorFrame.SetColor(Qt::white);
    m_navigatorFrame.SetStipple(kNavigatorStipple);
    m_navigatorFrame.AddArea(false, true, kOutlineShape, 0, 0, -1, -1);
    m_navigatorFrame.RecalcBounds();

    m_scrollTimer.stop();
    connect(&m_scrollTimer, &QTimer::timeout, this, &PreviewRectTool::defferedScroll);
}

PreviewRectTool::~PreviewRectTool() {
    m_scrollTimer.stop();
    // A window or navigator still holding the tool would keep the
    // decorations connected: they must not outlive their connection.
    if (m_frameViewport && m_frameViewport->IsConnected(&m_frame))
        m_frameViewport->DisconnectDecoration(&m_frame);
    if (m_navigatorViewport && m_navigatorViewport->IsConnected(&m_navigatorFrame))
        m_navigatorViewport->DisconnectDecoration(&m_navigatorFrame);
}

// ---------------------------------------------------------------- helpers

GPU::FastViewport* PreviewRectTool::GetToolViewport() const {
    ToolHost* window = GetImageWindow();
    if (!window)
        return nullptr;
    return m_slave ? window->GetSlaveViewport() : window->GetMasterViewport();
}

// True also means that the tool's viewport exists; DragTo relies on this and does not test the
// pointer again.
bool PreviewRectTool::ViewportShowsImage() const {
    GPU::FastViewport* viewport = GetToolViewport();
    if (!viewport)
        return false;
    const ISize size = viewport->GetBaseImageSize();
    return size.width() > 0 && size.height() > 0;
}

// The shapes are laid out relative to the rectangle's own corner, so moving it needs only a new
// offset. At scale 2, with the left side at 30 and the image's origin at viewport x 15, the offset
// is 2 * 30 + 15 = 75. With an empty rectangle or no image the old transform stays.
void PreviewRectTool::UpdateDecorationTransform(GPU::FastViewport* viewport, GPU::Decoration& decoration,
                                                const DPoint& scale) {
    if (!viewport || m_effectRect.isEmpty())
        return;
    const ISize size = viewport->GetBaseImageSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The gap of the marks depends on the zoom, so they are laid out anew when it changes. A plain
    // move leaves it equal and skips this.
    if (&decoration == &m_frame && m_hasMarks && MarkGap(viewport->GetImageZoom()) != m_marksGap) {
        m_frame.BeginUpdate();
        PlaceCornerMarks(viewport->GetImageZoom());
        m_frame.EndUpdate();
    }
    const DPoint origin = viewport->MapPointFromImage(DPoint(0, 0));
    decoration.SetTransform(DAffineTransform::fromEntries(scale.x(), 0, 0, 0, scale.y(), 0,
                                                          scale.x() * m_effectRect.left + origin.x(),
                                                          scale.y() * m_effectRect.top + origin.y(), 1));
}

// The zoom, move, size and split handlers all come through here. What is skipped while the tool is
// disabled is made up for by SetEnabled, which sets the transform again.
void PreviewRectTool::RefreshFrameTransform() {
    GPU::FastViewport* viewport = GetToolViewport();
    if (!m_enabled || !viewport || !viewport->IsVisible())
        return;
    UpdateDecorationTransform(viewport, m_frame, viewport->GetImageScale());
}

double PreviewRectTool::MarkGap(double zoom) {
    // At zoom 0.25 the gap is 2 / 0.25 = 8 image pixels, which is 2 on screen; from zoom 1 upwards
    // it stays at 2 image pixels. A zoom of zero or below takes the fixed gap and avoids the
    // division.
    return zoom > 0.0 ? std::max(kMarkGap, kMarkGapPixels / zoom) : kMarkGap;
}

void PreviewRectTool::PlaceCornerMarks(double zoom) {
    m_marksGap = MarkGap(zoom);
    if (!m_hasMarks || m_effectRect.isEmpty()) {
        m_frame.SetLines(kCornerShape, nullptr, 0);
        return;
    }
    const double w = m_effectRect.width();
    const double h = m_effectRect.height();
    const double cx = kMarkShare * w;
    // For a rectangle of 100 by 60 at zoom 1 the arms are 15 and 9 long. The lines stand at x -2
    // and 101 and at y -2 and 61, so the first bracket runs from (-2,9) over (-2,-2) to (15,-2).
    const double cy = kMarkShare * h;
    const double gap = m_marksGap;
    // The brackets' lines: left and top at -gap, right and bottom at gap
    // beyond the last pixel.
    const double L = -gap, T = -gap, R = w - 1 + gap, B = h - 1 + gap;
    const DPoint marks[kMarkPoints] = {{L, cy}, {L, T}, {L, T}, {cx, T}, {w - cx, T}, {R, T}, {R, T}, {R, cy},
                                       {R, h - cy}, {R, B}, {R, B}, {w - cx, B}, {cx, B}, {L, B}, {L, B}, {L, h - cy}};
    m_frame.SetLines(kCornerShape, marks, kMarkPoints);
}

DPoint PreviewRectTool::NavigatorScale() const {
    GPU::FastViewport* viewport = GetNavigatorViewport();
    DPoint scale = viewport ? viewport->GetImageScale() : DPoint(1, 1);
    if (ToolNavigator* navigator = GetNavigator()) {
        const DPoint ratio = navigator->GetImageRatio();
        // The rectangle is in pixels of the window's image, so the navigator's scale is divided by
        // the ratio before use. A ratio with a zero side is ignored.
        if (ratio.x() != 0.0 && ratio.y() != 0.0)
            scale = DPoint(scale.x() / ratio.x(), scale.y() / ratio.y());
    }
    return scale;
}

void PreviewRectTool::UpdateNavigatorTransform() {
    if (GPU::FastViewport* viewport = GetNavigatorViewport())
        UpdateDecorationTransform(viewport, m_navigatorFrame, NavigatorScale());
}

// The steps are cleared along with the timer because defferedScroll tests them, so a timeout
// without a step moves nothing.
void PreviewRectTool::StopScroll() {
    m_scrollDx = 0;
    m_scrollDy = 0;
    if (m_scrollTimer.isActive())
        m_scrollTimer.stop();
}

void PreviewRectTool::ReportIfMoved() {
    if (m_effectRect == m_reportedRect)
        return;
    // Stored before the signal goes out: a receiver that passes the same rectangle back to
    // SetEffectRect then meets its early return. The preview goes first because it was made for
    // the old place.
    m_reportedRect = m_effectRect;
    SetPreviewImage(DataStorage::PixelPlane());
    emit effectRectChanged(ToQRect(m_effectRect));
}

// ---------------------------------------------------------------- own operations

void PreviewRectTool::SetEffectRect(const IRect& rect, bool showPreview) {
    // An empty rectangle only hides the frame; the last one is kept. Setting a rectangle from here
    // does not emit effectRectChanged.
    m_frame.SetVisible(!rect.isEmpty() && m_enabled);
    if (rect.isEmpty())
        return;
    // Both must match, so a call in the middle of a drag, when the live rectangle has left the
    // reported one, still takes effect.
    if (m_effectRect == m_reportedRect && m_effectRect == rect)
        return;
    m_effectRect = rect;
    m_reportedRect = rect;
    const int w = rect.width();
    const int h = rect.height();
    GPU::FastViewport* viewport = GetToolViewport();

    m_frame.BeginUpdate();
    // The far corner is the last pixel inside, hence w - 1 and h - 1.
    m_frame.SetArea(kOutlineShape, false, 0, 0, w - 1, h - 1);
    const double zoom = viewport ? viewport->GetImageZoom() : 1.0;
    const double threshold = kMarkMinimumPixels * zoom;
    m_hasMarks = std::min(kMarkShare * w, kMarkShare * h) > threshold;
    PlaceCornerMarks(zoom);
    if (m_hasPreview)
        m_frame.SetShapeVisible(kPreviewShape, showPreview);
    m_frame.EndUpdate();
    if (viewport)
        UpdateDecorationTransform(viewport, m_frame, viewport->GetImageScale());

    m_navigatorFrame.BeginUpdate();
    m_navigatorFrame.SetArea(kOutlineShape, false, 0, 0, w - 1, h - 1);
    m_navigatorFrame.EndUpdate();
    UpdateNavigatorTransform();
}

void PreviewRectTool::SetPreviewImage(const DataStorage::PixelPlane& image) {
    const bool had = m_hasPreview;
    const QSize size = image.size();
    m_hasPreview = size.width() > 0 && size.height() > 0;
    // Clearing a preview that is not there changes nothing and skips the update.
    if (!m_hasPreview && !had)
        return;
    m_frame.BeginUpdate();
    m_frame.SetImage(kPreviewShape, image, IRect(0, 0, size.width(), size.height()), DPoint(0, 0));
    // An image that arrives while the button is held stays hidden; a release that did not move the
    // rectangle shows it.
    m_frame.SetShapeVisible(kPreviewShape, m_hasPreview && m_dragState == kIdle);
    m_frame.EndUpdate();
}

void PreviewRectTool::SetEnabled(bool enable, bool reset) {
    if (enable == m_enabled)
        return;
    m_enabled = enable;
    if (!enable) {
        m_pressed = false;
        // A drag under way is broken off without a report, and the rectangle stays where it was
        // dragged to unless reset is set.
        if (m_dragState != kIdle) {
            m_dragState = kIdle;
            StopScroll();
        }
        // m_reportedRect is left as it is. SetEffectRect compares both rectangles, so the same one
        // can be set again after a reset.
        if (reset)
            m_effectRect = IRect();
    }
    UpdateCursor(0);
    if (GPU::FastViewport* viewport = GetToolViewport()) {
        if (enable) {
            // Disabling only hides the decorations and leaves them connected, so enabling connects
            // only what is not yet in place. The transform is renewed before the frame is shown.
            if (!viewport->IsConnected(&m_frame)) {
                viewport->ConnectDecoration(&m_frame, GPU::FastViewport::kAfter, nullptr);
                m_frameViewport = viewport;
            }
            UpdateDecorationTransform(viewport, m_frame, viewport->GetImageScale());
        }
        if (!m_frame.Bounds().isEmpty())
            m_frame.SetVisible(enable);
    }
    if (GPU::FastViewport* viewport = GetNavigatorViewport()) {
        if (enable) {
            if (!viewport->IsConnected(&m_navigatorFrame)) {
                viewport->ConnectDecoration(&m_navigatorFrame, GPU::FastViewport::kAfter, nullptr);
                m_navigatorViewport = viewport;
            }
            UpdateNavigatorTransform();
        }
        if (!m_navigatorFrame.Bounds().isEmpty())
            m_navigatorFrame.SetVisible(enable);
    }
}

// ---------------------------------------------------------------- tool interface

void PreviewRectTool::Attach(ToolHost* window) {
    AbstractTool::Attach(window);
    // Hidden until the transform is set, so the frame does not appear at a place left over from an
    // earlier window.
    m_frame.SetVisible(false);
    GPU::FastViewport* viewport = GetToolViewport();
    if (!viewport)
        return;
    if (!viewport->IsConnected(&m_frame)) {
        viewport->ConnectDecoration(&m_frame, GPU::FastViewport::kAfter, nullptr);
        m_frameViewport = viewport;
    }
    if (m_enabled && ViewportShowsImage()) {
        UpdateDecorationTransform(viewport, m_frame, viewport->GetImageScale());
        m_frame.SetVisible(true);
        UpdateCursor(0);
    }
}

void PreviewRectTool::Detach() {
    StopScroll();
    m_pressed = false;
    // Uses the remembered viewport, so the frame is taken off the one it was connected to.
    if (m_frameViewport && m_frameViewport->IsConnected(&m_frame))
        m_frameViewport->DisconnectDecoration(&m_frame);
    m_frameViewport = nullptr;
    AbstractTool::Detach();
}

void PreviewRectTool::SetViewport(ToolNavigator* navigator) {
    AbstractTool::SetViewport(navigator);
    GPU::FastViewport* viewport = GetNavigatorViewport();
    if (!viewport)
        return;
    GPU::sEffectScheme pattern = viewport->GetPatternScheme();
    // Halved on every call, but a stripe period never drops below a pixel.
    pattern.size = std::max(1, pattern.size / 2);
    viewport->SetPatternScheme(pattern);
    m_navigatorFrame.SetVisible(false);
    // When the navigator's viewport changes, the frame is first taken off the old one.
    if (m_navigatorViewport && m_navigatorViewport != viewport &&
        m_navigatorViewport->IsConnected(&m_navigatorFrame))
        m_navigatorViewport->DisconnectDecoration(&m_navigatorFrame);
    if (!viewport->IsConnected(&m_navigatorFrame))
        viewport->ConnectDecoration(&m_navigatorFrame, GPU::FastViewport::kAfter, nullptr);
    m_navigatorViewport = viewport;
    // The test looks at the tool's own viewport in the window, not at the navigator's.
    if (m_enabled && ViewportShowsImage()) {
        UpdateNavigatorTransform();
        m_navigatorFrame.SetVisible(true);
    }
}

void PreviewRectTool::ClearViewport() {
    if (m_navigatorViewport && m_navigatorViewport->IsConnected(&m_navigatorFrame))
        m_navigatorViewport->DisconnectDecoration(&m_navigatorFrame);
    m_navigatorViewport = nullptr;
    AbstractTool::ClearViewport();
}

// One bit per viewport: 1 for the master, 2 for the slave.
unsigned PreviewRectTool::ViewportMask() { return m_slave ? 2u : 1u; }

void PreviewRectTool::UpdateCursor(int mode) {
    if (mode == 0 && !IsCursorShown())
        return;
    ToolHost* window = GetImageWindow();
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    // The move cursor appears from the press on, before the pointer has gone far enough to count
    // as a drag.
    if (GetToolViewport() && mode != 2 && m_enabled)
        gpu->SetWidgetCursor(m_dragState != kIdle ? m_moveCursor : QCursor(Qt::ArrowCursor));
    else
        gpu->ApplyCursor();
}

void PreviewRectTool::OnSplitModeChanged(int) { RefreshFrameTransform(); }

void PreviewRectTool::OnActiveViewportChanged(int) {
    StopScroll();
    m_pressed = false;
    RefreshFrameTransform();
}

void PreviewRectTool::OnImageZoomed(double) { RefreshFrameTransform(); }

void PreviewRectTool::OnViewportMoved(DPoint) { RefreshFrameTransform(); }

void PreviewRectTool::OnViewportSized(ISize) { RefreshFrameTransform(); }

void PreviewRectTool::OnNavigatorSized(ISize) {
    GPU::FastViewport* viewport = GetNavigatorViewport();
    if (m_enabled && viewport && viewport->IsVisible())
        UpdateNavigatorTransform();
}

// ---------------------------------------------------------------- dragging

void PreviewRectTool::DragTo(const QPoint& position) {
    GPU::FastViewport* viewport = GetToolViewport();
    if (!ViewportShowsImage() || m_effectRect.isEmpty())
        return;
    if (m_dragState == kPressed) {
        const QPoint moved = position - m_pressPosition;
        // Until the pointer has moved the platform's drag distance, counted as horizontal plus
        // vertical pixels, a press stays a click. Once passed, the distance is not tested again,
        // so the rectangle can be dragged back to its start.
        if (std::abs(moved.x()) + std::abs(moved.y()) < QApplication::startDragDistance())
            return;
        m_dragState = kDragging;
    }
    const QPoint point = viewport->MapPointToImage(position);
    // Works from the rectangle at the press, so being held at an edge does not shift the grip. In
    // an image 100 wide, a rectangle from 20 to 60 gripped at 30 and pulled to 80 would reach 70
    // to 110 and is pushed back to 60 to 100 with its size kept.
    IRect candidate = m_pressRect.translated(point.x() - m_pressImagePoint.x, point.y() - m_pressImagePoint.y);
    const ISize image = viewport->GetBaseImageSize();
    if (candidate.left < 0)
        candidate = candidate.translated(-candidate.left, 0);
    if (candidate.right > image.width())
        candidate = candidate.translated(image.width() - candidate.right, 0);
    if (candidate.top < 0)
        candidate = candidate.translated(0, -candidate.top);
    if (candidate.bottom > image.height())
        candidate = candidate.translated(0, image.height() - candidate.bottom);
    if (candidate == m_effectRect)
        return;
    m_effectRect = candidate;
    UpdateDecorationTransform(viewport, m_frame, viewport->GetImageScale());
    UpdateNavigatorTransform();
}

bool PreviewRectTool::UpdateAutoScroll(const QPoint& position) {
    GPU::FastViewport* viewport = GetToolViewport();
    if (!viewport)
        return false;
    const DRect visible = viewport->GetVisibleImageRect(nullptr, true);
    const IRect inside(truncated(visible.left), truncated(visible.top), truncated(visible.right),
                       truncated(visible.bottom));
    // While the whole rectangle is in view there is no reason to scroll, even with the pointer
    // outside.
    if (inside.contains(m_effectRect)) {
        StopScroll();
        return false;
    }
    const DPoint pointer = viewport->MapPointToImage(DPoint(position));
    const ISize image = viewport->GetBaseImageSize();
    auto step = [](double p, double low, double high, int size) {
        double d = 0.0;
        // The step is what the image still has beyond the visible edge, up to kMaxScrollStep. With
        // a side of 1000 and the view ending at 995.5, at most 3.5 pixels are left.
        if (p > high && high < size - 1)
            d = std::min(size - 1 - high, double(kMaxScrollStep));
        if (p < low && low > 0)
            d = -std::min(low, double(kMaxScrollStep));
        return d;
    };
    const double dx = step(pointer.x(), visible.left, visible.right, image.width());
    const double dy = step(pointer.y(), visible.top, visible.bottom, image.height());
    // A smaller step would truncate to zero and leave the timer running without moving the view.
    if (std::abs(dx) >= 1.0 || std::abs(dy) >= 1.0) {
        m_scrollDx = truncated(dx);
        m_scrollDy = truncated(dy);
        // The timer brings no pointer position, so defferedScroll reuses this one.
        m_lastMovePosition = position;
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start(kScrollIntervalMs);
        return true;
    }
    StopScroll();
    return false;
}

void PreviewRectTool::defferedScroll() {
    ToolHost* window = GetImageWindow();
    if (!window || (m_scrollDx == 0 && m_scrollDy == 0))
        return;
    const DPoint pivot = window->GetImagePivot() + DPoint(m_scrollDx, m_scrollDy);
    // Once the view has moved, the same viewport position maps to another image point, so DragTo
    // carries the rectangle along under a resting pointer.
    window->SetImagePivot(pivot, true);
    DragTo(m_lastMovePosition);
    // The step follows the view: at the image's edge nothing is left to
    // scroll and the timer stops.
    UpdateAutoScroll(m_lastMovePosition);
}

// ---------------------------------------------------------------- mouse

void PreviewRectTool::OnMousePress(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                   bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView(), "OnMousePress() enter\n");
    if (!CanWork())
        return;
    // Set for a press outside the rectangle too, although that press is not accepted;
    // OnMouseRelease ignores a release without it.
    m_pressed = true;
    const QPoint point = GetToolViewport()->MapPointToImage(pos);
    if (!m_effectRect.contains(point.x(), point.y()))
        return;
    if (accepted)
        *accepted = true;
    // The right button hides the preview as well, to let the image beneath be seen while it is
    // held, but it starts no drag.
    if ((button == Qt::LeftButton || button == Qt::RightButton) && m_hasPreview) {
        m_frame.BeginUpdate();
        m_frame.SetShapeVisible(kPreviewShape, false);
        m_frame.EndUpdate();
    }
    if (button == Qt::LeftButton) {
        m_dragState = kPressed;
        m_pressPosition = pos;
        m_pressImagePoint = IPoint(point.x(), point.y());
        m_pressRect = m_effectRect;
        UpdateCursor(0);
    }
}

void PreviewRectTool::OnMouseMove(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool* accepted, qint64,
                                  const TabletInfo*) {
    if (!m_enabled || m_effectRect.isEmpty() || m_dragState == kIdle)
        return;
    if (accepted)
        *accepted = true;
    // DragTo comes first because UpdateAutoScroll checks whether the rectangle just placed is
    // still in view.
    DragTo(pos);
    UpdateAutoScroll(pos);
}

void PreviewRectTool::OnMouseRelease(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                                     bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView(), "OnMouseRelease() enter\n");
    if (!CanWork() || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragState != kIdle) {
        if (accepted)
            *accepted = true;
        StopScroll();
        // Must run before the state goes idle: DragTo applies the drag distance only in the
        // pressed state, and without that a click with a slight shake would move the rectangle.
        DragTo(pos);
        m_dragState = kIdle;
        UpdateCursor(0);
        if (m_effectRect != m_reportedRect) {
            // The state is idle by now, so a preview set by a receiver of the signal is shown at
            // once. The return skips the code below, which brings back the preview of an unmoved
            // rectangle.
            ReportIfMoved();
            return;
        }
    }
    if (m_hasPreview) {
        if (accepted)
            *accepted = true;
        m_frame.BeginUpdate();
        m_frame.SetShapeVisible(kPreviewShape, true);
        m_frame.EndUpdate();
    }
}

void PreviewRectTool::OnMouseDblClick(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                      bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView(), "OnMouseDblClick() enter\n");
    if (!CanWork())
        return;
    m_pressed = true;
    if (button != Qt::LeftButton || m_dragState != kIdle)
        return;
    if (accepted)
        *accepted = true;
    GPU::FastViewport* viewport = GetToolViewport();
    const QPoint point = viewport->MapPointToImage(pos);
    const ISize image = viewport->GetBaseImageSize();
    // Only a double click inside the image but outside the rectangle moves it.
    if (!IRect(0, 0, image.width(), image.height()).contains(point.x(), point.y()) ||
        m_effectRect.contains(point.x(), point.y()))
        return;
    const int w = m_effectRect.width();
    const int h = m_effectRect.height();
    // Centred on the point: with a width of 50 and a click at 200 it spans 175 to 225.
    m_pressRect = IRect::fromSize(point.x() - w / 2, point.y() - h / 2, w, h);
    m_pressPosition = pos;
    m_pressImagePoint = IPoint(point.x(), point.y());
    // The dragging state makes DragTo skip the drag distance. Pointer and press point are the
    // same, so it shifts nothing and only keeps the rectangle inside the image.
    m_dragState = kDragging;
    DragTo(pos);
    m_dragState = kIdle;
    ReportIfMoved();
}

} // namespace DataView
} // namespace Zelvo
