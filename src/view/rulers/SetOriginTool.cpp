/*
 * Moves the rulers' origin by a drag. A left press sets m_dragging; each move turns the pointer
 * into an image point through Snapped and shows it with a crosshair and the info panel; the
 * release runs the same Snapped and hands the rounded point to the holder's MoveOrigin. Wheel and
 * key events during the drag replay a move, so crosshair and panel are updated without the mouse
 * moving. The crosshair is connected to one viewport at a time and moves to the active one.
 */
#include "view/rulers/SetOriginTool.h"

#include "app/Units.h"
#include "view/opengl/GLLogging.h"
#include "view/viewport/DecoShapes.h"
#include "view/viewport/FastViewport.h"
#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/RulersAndGuides.h"

#include <QLabel>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// The image, the grid, the selection bounds, the guides and the centre
// lines of rectangles.
constexpr unsigned kSnapMask = kSnapImage | kSnapGrid | kSnapSelection | kSnapGuides | kSnapCentres;
static_assert(kSnapMask == 0x8F, "the set-origin tool's snap targets");

// The crosshair draws above the guides and the snap mark.
constexpr int kCrosshairOrder = 4;

// Control moves the origin in steps of this many image pixels.
constexpr double kControlStep = 10.0;

// Coordinates this close to a whole number are that number.
constexpr double kWhole = double(1e-6f);

// Cuts toward zero, not to the nearest ten: 37.8 gives 30 and -37.8 gives -30.
DPoint toTens(const DPoint& p) {
    return DPoint(std::trunc(p.x() / kControlStep) * kControlStep, std::trunc(p.y() / kControlStep) * kControlStep);
}

// A coordinate of the new origin: half a pixel up, truncated toward zero.
// A whole coordinate (cut to tens, snapped onto a whole target) stays as it
// is: truncating it half a pixel up would move a negative one a pixel right
// of what the crosshair and the panel showed.
int originCoordinate(double v) {
    // -20 stays -20 here, where trunc(-19.5) would give -19. A value such as 12.6 goes on to
    // trunc(13.1) = 13.
    const double whole = std::round(v);
    if (std::fabs(v - whole) <= kWhole)
        return int(whole);
    return int(std::trunc(v + 0.5));
}

} // namespace

SetOriginTool::SetOriginTool(RulersAndGuides* holder) : m_holder(holder) {
    m_crosshair.Init(GPU::kDrawInverting, false, kCrosshairOrder, 1.0f);
    m_crosshair.AddLine(true, kColumnLine, 0, 0, 0, 0);
    m_crosshair.AddLine(true, kRowLine, 0, 0, 0, 0);
    m_crosshair.RecalcBounds();
}

// A crosshair still connected would end the process when it goes: the
// viewport treats a decoration destroyed while connected as a programming
// error.
SetOriginTool::~SetOriginTool() { DisconnectCrosshair(); }

unsigned SetOriginTool::GetSnapMask() { return kSnapMask; }

unsigned SetOriginTool::ViewportMask() { return 3; }

// The corner widget set the cross cursor for the drag.
void SetOriginTool::UpdateCursor(int) {}

void SetOriginTool::Attach(ToolHost* window) {
    AbstractTool::Attach(window);
    FollowActiveViewport();
}

// The panel and the crosshair are dealt with before the base class detaches, while GetImageWindow
// can still give the window. Asking for the panel with false keeps the cleanup from creating one.
void SetOriginTool::Detach() {
    if (GetImageWindow() && m_holder) {
        if (MouseInfoPanel* panel = m_holder->GetMouseInfoPanel(false))
            panel->SetContent(nullptr);
    }
    DisconnectCrosshair();
    AbstractTool::Detach();
}

void SetOriginTool::DisconnectCrosshair() {
    if (m_crosshairTarget && m_crosshairTarget->IsConnected(&m_crosshair))
        m_crosshairTarget->DisconnectDecoration(&m_crosshair);
    m_crosshairTarget = nullptr;
    m_crosshairViewport = kNoViewport;
}

void SetOriginTool::FollowActiveViewport() {
    ToolHost* window = GetImageWindow();
    const int active = window ? window->GetActiveViewportIndex() : kNoViewport;
    // The same index alone is not enough: if the target is null under that index, the crosshair
    // has to be connected anew.
    if (active == m_crosshairViewport && (active == kNoViewport || m_crosshairTarget))
        return;
    DisconnectCrosshair();
    GPU::FastViewport* viewport = active >= 0 && active < kNoViewport ? window->GetViewport(active) : nullptr;
    if (!viewport)
        return;
    viewport->ConnectDecoration(&m_crosshair, GPU::FastViewport::kAfter, nullptr);
    m_crosshairViewport = active;
    m_crosshairTarget = viewport;
}

// Zero-length lines take the crosshair out of view. With false the visibility is left as it is,
// not switched off.
void SetOriginTool::CollapseCrosshair(bool visible) {
    m_crosshair.BeginUpdate();
    m_crosshair.SetLine(kColumnLine, 0, 0, 0, 0);
    m_crosshair.SetLine(kRowLine, 0, 0, 0, 0);
    if (visible)
        m_crosshair.SetVisible(true);
    m_crosshair.EndUpdate();
}

// Returns the point to draw at, in viewport pixels, and writes the matching image point to i.
// Control takes precedence and skips snapping; Alt turns snapping off. With Control, the image
// point (37.8, 52.1) becomes (30, 50) and is mapped back, so the crosshair stands where the origin
// would go.
DPoint SetOriginTool::Snapped(GPU::FastViewport& v, const DPoint& q, Qt::KeyboardModifiers modifiers, DPoint& i) {
    i = v.MapPointToImage(q);
    if (modifiers & Qt::ControlModifier) {
        i = toTens(i);
        return v.MapPointFromImage(i);
    }
    if (!(modifiers & Qt::AltModifier) && CanSnap()) {
        i = i + Snap(i);
        return v.MapPointFromImage(i);
    }
    return q;
}

QString SetOriginTool::PositionText(const DPoint& inUnits, const MeasureUnit& unit) {
    const QString label = MeasureUnit::label(unit.code);
    // The four-argument arg fills all markers in one pass, so a percent sign in the label is not
    // taken for another marker, as it could be with chained calls.
    return QStringLiteral("<html><body><table><tr><td align=right>X: </td><td align=right>%1%2</td></tr>"
                          "<tr><td align=right>Y: </td><td align=right>%3%4</td></tr></table></body></html>")
        .arg(QString::number(inUnits.x(), 'f', unit.decimals), label,
             QString::number(inUnits.y(), 'f', unit.decimals), label);
}

void SetOriginTool::ShowPosition(GPU::FastViewport& v, const QPoint& pos, const DPoint& image) {
    MouseInfoPanel* panel = m_holder ? m_holder->GetMouseInfoPanel(true) : nullptr;
    if (!panel)
        return;
    panel->GetLabel()->setText(PositionText(panel->InUnits(image, v.GetBaseImageSize()), panel->Unit()));
    panel->MoveNear(v, pos, kPanelOffset);
}

void SetOriginTool::OnMousePress(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                 bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMousePress() enter\n");
    if (button != Qt::LeftButton || !GetImageWindow())
        return;
    m_dragging = true;
    *accepted = true;
    // The press position is not used: the crosshair stays collapsed until the first move gives it
    // a place.
    FollowActiveViewport();
    CollapseCrosshair(true);
    ResetSnap();
}

void SetOriginTool::OnMouseMove(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool* accepted,
                                qint64, const TabletInfo*) {
    if (!GetImageWindow())
        return;
    *accepted = true;
    // Kept for the key handlers, which get no pointer position of their own.
    m_lastPosition = pos;
    GPU::FastViewport* v = GetActiveViewport();
    if (!v)
        return;
    DPoint image;
    const DPoint q = Snapped(*v, DPoint(pos), modifiers, image);
    FollowActiveViewport();
    const ISize size = v->GetSize();
    m_crosshair.BeginUpdate();
    m_crosshair.SetLine(kColumnLine, q.x(), 0, q.x(), size.height());
    m_crosshair.SetLine(kRowLine, 0, q.y(), size.width(), q.y());
    m_crosshair.EndUpdate();
    ShowPosition(*v, pos, image);
}

void SetOriginTool::OnMouseRelease(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                   Qt::MouseButton button, bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMouseRelease() enter\n");
    ToolHost* window = GetImageWindow();
    if (button != Qt::LeftButton || !window || !m_dragging)
        return;
    if (MouseInfoPanel* panel = m_holder ? m_holder->GetMouseInfoPanel(false) : nullptr)
        panel->SetContent(nullptr);
    m_dragging = false;
    *accepted = true;
    // Without an active viewport the drag still ends below, with the origin unchanged.
    if (GPU::FastViewport* v = GetActiveViewport()) {
        DPoint i;
        const DPoint q = Snapped(*v, DPoint(pos), modifiers, i);
        const ISize size = v->GetSize();
        // The test uses the snapped point, not the pointer: in a viewport 800 wide, a q.x() of
        // 799.5 counts and 800 does not. A drop outside leaves the origin as it was.
        if (m_holder && q.x() >= 0 && q.x() < size.width() && q.y() >= 0 && q.y() < size.height())
            m_holder->MoveOrigin(IPoint(originCoordinate(i.x()), originCoordinate(i.y())));
    }
    // The tool's own state is settled before StartAssistant, because that call detaches the tool.
    FollowActiveViewport();
    CollapseCrosshair(false);
    HideSnapMark();
    // Ends this tool's time as the assistant: the window detaches it.
    window->StartAssistant(nullptr);
}

void SetOriginTool::OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                                 Qt::Orientation, bool* accepted, qint64 time) {
    if (!m_dragging)
        return;
    // The nudge comes first, so that the replayed move works with its result.
    WheelNudge(delta);
    OnMouseMove(pos, buttons, modifiers, accepted, time, nullptr);
    *accepted = true;
}

void SetOriginTool::OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, qint64 time) {
    if (!m_dragging)
        return;
    if (key == Qt::Key_Shift)
        HideSnapMark();
    // Replays the last position with this event's modifiers, so a changed modifier can act while
    // the mouse is still.
    OnMouseMove(m_lastPosition, Qt::LeftButton, modifiers, accepted, time, nullptr);
    *accepted = true;
}

void SetOriginTool::OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, qint64 time) {
    if (!m_dragging)
        return;
    // The reset comes before the replay below, which may snap again.
    if (key == Qt::Key_Shift)
        ResetSnap();
    OnMouseMove(m_lastPosition, Qt::LeftButton, modifiers, accepted, time, nullptr);
    *accepted = true;
}

} // namespace DataView
} // namespace Zelvo
