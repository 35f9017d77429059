/*
 * Runs one guide drag as a small state machine fed by mouse, wheel, key and timer events. A press
 * stores a starting guide, and every later position is worked out afresh as that guide plus the
 * distance from the press point, measured in image pixels. Release, wheel and Alt replay a mouse
 * move, so the button test, snapping and scrolling live in one place, while the scroll timer calls
 * the drag step directly. m_dragging gates the handlers, and m_viewport is null while the tool is
 * detached. CancelDrag has to come last in a handler, because it detaches the tool.
 */
#include "view/rulers/GuideTool.h"

#include "app/Units.h"
#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/DecoShapes.h"
#include "view/viewport/FastViewport.h"
#include "view/tools/InputQuery.h"
#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/rulers/RulersHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimerEvent>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// Tolerance for comparing guide coordinates and angles, and for treating a scroll step as zero.
constexpr double kEqual = 1e-6;
// Order value of the drag line among the viewport's overlays: above the
// guides and the snap mark.
constexpr int kOrderDragLine = 4;
// The mouse info panel stands above the pointer, 10 px to its right.
constexpr int kPanelOffset = -10;
// Control cuts the dragged position to this grid (image pixels).
constexpr double kControlGrid = 10.0;

// Snap-target bits of the guide tool's mask: the holder's targets without
// the guides themselves, and the axis a guide keeps.
constexpr unsigned kTargetsWithoutGuides = 0xF7;
constexpr unsigned kKeepX = 0x100;
constexpr unsigned kKeepY = 0x200;

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v) { return std::round(v); }

bool near(double a, double b) { return std::fabs(a - b) <= kEqual; }

// Angles are compared as plain numbers, so 0 and 180 count as different here.
bool samePlace(const Guideline& a, const Guideline& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(double(a.angle), double(b.angle));
}

// Whether two guides draw the same line: vertical ones by their x alone,
// horizontal ones by their y alone (the other coordinate of a guide loaded
// from the document may be anything), angled ones by point and angle.
bool sameLine(const Guideline& a, const Guideline& b) {
    // One vertical guide is enough to decide the result here, so a vertical and an angled guide
    // never reach the comparison by point below.
    if (a.IsVertical() || b.IsVertical())
        return a.IsVertical() && b.IsVertical() && near(a.x, b.x);
    if (a.IsHorizontal() || b.IsHorizontal())
        return a.IsHorizontal() && b.IsHorizontal() && near(a.y, b.y);
    return samePlace(a, b);
}

// Cuts towards zero, not down: 37.9 gives 30 and -37.9 gives -30, so everything between -10 and 10
// lands on 0.
DPoint cutToGrid(const DPoint& m) {
    return DPoint(std::trunc(m.x() / kControlGrid) * kControlGrid, std::trunc(m.y() / kControlGrid) * kControlGrid);
}

} // namespace

GuideTool::GuideTool(int mode) : QObject(nullptr), m_mode(mode) {
    m_dragLine.Init(GPU::kDrawColour, false, kOrderDragLine, 1.0f);
    // The ends are placeholders. The shape has to exist before Attach colours it and DragGuide
    // moves its ends, since both address it by kLineShape.
    m_dragLine.AddLine(true, kLineShape, 0.0, 0.0, 0.0, 0.0);
    m_dragLine.RecalcBounds();
}

// A line still connected when it goes would end the process: the viewport
// treats a decoration destroyed while connected as a programming error.
GuideTool::~GuideTool() {
    if (m_scrollTimer.isActive())
        m_scrollTimer.stop();
    DisconnectLine();
}

// Can be called twice: the pointer is cleared at the end, so the destructor's call after a Detach
// does nothing. m_viewport is a QPointer and turns null by itself if the viewport is destroyed
// first.
void GuideTool::DisconnectLine() {
    if (m_viewport && m_viewport->IsConnected(&m_dragLine))
        m_viewport->DisconnectDecoration(&m_dragLine);
    m_viewport = nullptr;
}

RulersAndGuides* GuideTool::Holder() const {
    // The cast gives null both without a window and for a window that is no RulersHost, so callers
    // have to test the result.
    auto* host = dynamic_cast<RulersHost*>(GetImageWindow());
    return host ? host->GetRulersAndGuides() : nullptr;
}

bool GuideTool::HasScrollStep() const {
    return std::fabs(m_scrollStep.x()) > kEqual || std::fabs(m_scrollStep.y()) > kEqual;
}

void GuideTool::HideInfoPanel() {
    if (MouseInfoPanel* panel = Holder() ? Holder()->GetMouseInfoPanel(false) : nullptr)
        panel->HideIfVisible();
}

void GuideTool::Attach(ToolHost* window) {
    // The base class goes first, because the viewport and the holder are looked up through the
    // attached window. Without a viewport the tool stays idle, as OnMousePress then starts no
    // drag.
    AbstractTool::Attach(window);
    m_viewport = GetMasterViewport();
    if (!m_viewport)
        return;
    GuideLineStyle style;
    // The style is read once per attach, so a change made during a drag shows from the next attach
    // on. Without a holder the defaults of GuideLineStyle apply.
    if (RulersAndGuides* holder = Holder())
        holder->GetGuideLineStyle(style);
    m_dragLine.BeginUpdate();
    m_dragLine.SetShapeColor(kLineShape, style.color);
    m_dragLine.SetShapeStipple(kLineShape, style.stipple);
    m_dragLine.EndUpdate();
    m_viewport->ConnectDecoration(&m_dragLine, GPU::FastViewport::kAfter, nullptr);
}

void GuideTool::Detach() {
    // The panel is reached through the window, so its content has to be cleared before the base
    // class detaches.
    if (MouseInfoPanel* panel = Holder() ? Holder()->GetMouseInfoPanel(false) : nullptr)
        panel->SetContent(nullptr);
    if (m_viewport) {
        m_scrollTimer.stop();
        DisconnectLine();
    }
    AbstractTool::Detach();
}

unsigned GuideTool::ViewportMask() { return 1; }

void GuideTool::UpdateCursor(int mode) {
    // Only kCursorRemove has an effect; CancelDrag sends it when it ends a drag that had begun to
    // move.
    if (mode != kCursorRemove || !m_viewport)
        return;
    if (GPU::GPUWidget* widget = m_viewport->Widget())
        widget->ApplyCursor();
}

unsigned GuideTool::GetSnapMask() {
    if (!m_dragging || !m_viewport)
        return kTargetsWithoutGuides;
    // The axis bit is added to the common targets: a vertical guide gets 0xF7 | 0x200 = 0x2F7, a
    // horizontal one 0xF7 | 0x100 = 0x1F7. Angled guides move on both axes and keep neither.
    if (m_dragGuide.IsVertical())
        return kTargetsWithoutGuides | kKeepY;
    if (m_dragGuide.IsHorizontal())
        return kTargetsWithoutGuides | kKeepX;
    return kTargetsWithoutGuides;
}

// Leaves m_dragging alone, so the handlers that end a drag clear it before they call this. Ending
// the assistant is the last step because it detaches the tool and so clears m_viewport.
void GuideTool::CancelDrag() {
    if (!m_viewport)
        return;
    if (m_dragPhase != 0) {
        m_dragPhase = 0;
        UpdateCursor(kCursorRemove);
    }
    m_dragLine.SetVisible(false);
    if (ToolHost* window = GetImageWindow())
        window->StartAssistant(nullptr);
}

void GuideTool::OnMousePress(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                             bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMousePress() enter\n");
    ToolHost* window = GetImageWindow();
    if (button != Qt::LeftButton || !m_viewport || !window)
        return;
    const DPoint m = m_viewport->MapPointToImage(DPoint(pos));
    const ISize size = m_viewport->GetBaseImageSize();
    // The coordinate along the guide is set to the middle of the image and has no say in where the
    // line lies. On an 800 x 600 image pressed at (-12, 250), the vertical ruler gives the point
    // (-12, 300) at angle 90, otherwise it is (400, 250) at angle 0.
    if (Holder() && Holder()->GetDragRuler() == RulersAndGuides::kDragVertical)
        m_pressGuide = Guideline(m.x(), size.height() * 0.5, 90.0f);
    else
        m_pressGuide = Guideline(size.width() * 0.5, m.y(), 0.0f);
    *accepted = true;
    m_dragging = true;
    m_pressPosition = pos;
    m_dragGuide = m_pressGuide;
    // Phase 0 means pressed but not yet moved; OnMouseRelease uses it to tell a plain click from a
    // drag.
    m_dragPhase = 0;
    ResetSnap();
}

// A double click neither starts nor changes a drag, and accepted stays as the caller set it.
void GuideTool::OnMouseDblClick(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*, qint64,
                                const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMouseDblClick() enter\n");
}

void GuideTool::OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                            qint64, const TabletInfo*) {
    ToolHost* window = GetImageWindow();
    // The left button must be the only one held; with a second button down the guide stays where
    // it is. Handlers that replay a move after a release or a key therefore pass Qt::LeftButton
    // themselves.
    if (!m_dragging || !m_viewport || !window || buttons != Qt::LeftButton)
        return;
    *accepted = true;
    if (m_dragPhase == 0)
        m_dragPhase = m_mode;
    DragGuide(pos, modifiers);

    if (window->ScaledImageExceedsViewport()) {
        // The step starts from zero on each move, so bringing the pointer back inside stops the
        // timer below.
        m_scrollStep = DPoint(0.0, 0.0);
        const DRect visible = m_viewport->GetVisibleImageRect(nullptr, true);
        const DPoint m = m_viewport->MapPointToImage(DPoint(pos));
        const bool inside =
            visible.left <= m.x() && m.x() < visible.right && visible.top <= m.y() && m.y() < visible.bottom;
        if (!inside) {
            const ISize size = m_viewport->GetBaseImageSize();
            // Converts the 6 screen pixels into whole image pixels: 3 at zoom 2, 12 at zoom 0.5.
            const double s = roundHalfAway(kScrollScreenStep / m_viewport->GetImageZoom());
            double dx = 0.0, dy = 0.0;
            // Each side scrolls only while the image goes on beyond the visible edge there.
            if (m.x() > visible.right && visible.right < size.width())
                dx = s;
            if (m.x() < visible.left && visible.left > 0.0)
                dx = -s;
            if (m.y() > visible.bottom && visible.bottom < size.height())
                dy = s;
            if (m.y() < visible.top && visible.top > 0.0)
                dy = -s;
            if (dx != 0.0 || dy != 0.0) {
                m_scrollStep = DPoint(dx, dy);
                m_lastPosition = pos;
                // Remembers which image point was pressed, so that timerEvent can find where it
                // lies on screen after each scroll step.
                const DPoint press = m_viewport->MapPointToImage(DPoint(m_pressPosition));
                m_pressImagePoint = IPoint(int(roundHalfAway(press.x())), int(roundHalfAway(press.y())));
            }
        }
    }
    if (HasScrollStep()) {
        // A running timer is not restarted, since moves arriving faster than the interval would
        // keep putting off its next tick.
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start(kScrollInterval, this);
    } else if (m_scrollTimer.isActive()) {
        m_scrollTimer.stop();
    }
}

void GuideTool::DragGuide(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    if (!m_viewport)
        return;
    const ISize size = m_viewport->GetSize();
    const DRect visible = m_viewport->MapRectToImage(DRect(0, 0, size.width(), size.height()));
    if (pos == m_pressPosition) {
        // Back where the drag started: the guide goes back to where it was
        // pressed (on the ruler), so that a release here adds nothing.
        m_dragGuide = m_pressGuide;
        m_dragGuide.ComputeSegment(visible);
        m_dragLine.SetVisible(false);
        return;
    }
    DPoint p(pos);
    const bool alt = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Alt with Shift takes the pointer as it is, even with Control held. Otherwise Control cuts to
    // the 10-pixel grid, Alt alone turns snapping off, and with neither of them the snap offset is
    // added.
    if (!(alt && shift)) {
        DPoint m = m_viewport->MapPointToImage(p);
        bool adjusted = false;
        if (modifiers & Qt::ControlModifier) {
            m = cutToGrid(m);
            adjusted = true;
        } else if (!alt && CanSnap()) {
            m += Snap(m);
            adjusted = true;
        }
        // The adjusted point goes back to viewport pixels so that both the guide and the label
        // follow it; an unadjusted pointer skips the round trip.
        if (adjusted)
            p = m_viewport->MapPointFromImage(m);
    }

    const DPoint start = m_viewport->MapPointToImage(DPoint(m_pressPosition));
    const DPoint current = m_viewport->MapPointToImage(p);

    // Starting from the pressed guide each time keeps errors from adding up over many moves. A
    // vertical guide pressed at x = -12 with the pointer now at 88 moves by 100 to x = 88, and the
    // y distance is ignored.
    m_dragGuide = m_pressGuide;
    const DPoint d = current - start;
    if (m_pressGuide.IsVertical()) {
        m_dragGuide.x += d.x();
    } else if (m_pressGuide.IsHorizontal()) {
        m_dragGuide.y += d.y();
    } else {
        m_dragGuide.x += d.x();
        m_dragGuide.y += d.y();
    }
    m_dragGuide.ComputeSegment(visible);

    // The rectangle merely carries the two segment ends, first in left and top, second in right
    // and bottom, so it need not be ordered.
    const DRect ends = m_viewport->MapRectFromImageExact(
        DRect(m_dragGuide.first.x(), m_dragGuide.first.y(), m_dragGuide.second.x(), m_dragGuide.second.y()));
    m_dragLine.BeginUpdate();
    m_dragLine.SetLine(kLineShape, ends.left, ends.top, ends.right, ends.bottom);
    m_dragLine.EndUpdate();
    // A guide outside the area the viewport shows has no segment: no line
    // (not a dot at the image's origin).
    m_dragLine.SetVisible(!(m_dragGuide.first == DPoint(0.0, 0.0) && m_dragGuide.second == DPoint(0.0, 0.0)));

    ShowLabel(current, QPoint(int(roundHalfAway(p.x())), int(roundHalfAway(p.y()))));
}

// Needs m_viewport to be set; DragGuide, the one caller, has checked it. A vertical guide shows
// its X, any other its Y, with the unit's number of decimals: 12.5 with two decimals reads 12.50.
void GuideTool::ShowLabel(const DPoint& image, const QPoint& at) {
    MouseInfoPanel* panel = Holder() ? Holder()->GetMouseInfoPanel(true) : nullptr;
    if (!panel)
        return;
    const MeasureUnit& unit = panel->Unit();
    const DPoint position = panel->InUnits(image, m_viewport->GetBaseImageSize());
    const bool vertical = m_dragGuide.IsVertical();
    panel->GetLabel()->setText(QStringLiteral("%1: %2%3")
                                   .arg(vertical ? QCoreApplication::translate("GuideTool", "X")
                                                 : QCoreApplication::translate("GuideTool", "Y"))
                                   .arg(vertical ? position.x() : position.y(), 0, 'f', unit.decimals)
                                   .arg(MeasureUnit::label(unit.code)));
    panel->MoveNear(*m_viewport, at, kPanelOffset);
}

void GuideTool::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_scrollTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    ToolHost* window = GetImageWindow();
    if (!HasScrollStep() || !window)
        return;
    window->SetImagePivot(window->GetImagePivot() + m_scrollStep, true);
    // Finds where the pressed image point lies after the scroll. An unchanged place means the view
    // could not move, so the timer ends.
    const QPoint press = window->MapPointFromImage(QPoint(m_pressImagePoint.x, m_pressImagePoint.y));
    if (press == m_pressPosition) {
        // The view did not move: it has reached the image's edge.
        m_scrollStep = DPoint(0.0, 0.0);
        m_scrollTimer.stop();
        return;
    }
    // The pointer rests while the press point travels with the image, so the guide advances by the
    // distance scrolled: a step of 3 image pixels moves it 3 further. The modifiers are read live,
    // as no mouse event brings them.
    m_pressPosition = press;
    DragGuide(m_lastPosition, InputQuery::Current().KeyboardModifiers());
}

void GuideTool::OnMouseRelease(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) {
    qCDebug(GPU::lcDataView, "OnMouseRelease() enter\n");
    ToolHost* window = GetImageWindow();
    if (button != Qt::LeftButton || !m_dragging || !window || !Holder())
        return;
    // Replays the move so that the guide ends exactly at the release point. This has to happen
    // while m_dragging is still true, or OnMouseMove would return at once. A click without
    // movement skips it.
    if (pos != m_pressPosition || m_dragPhase != 0) {
        bool moved = false;
        OnMouseMove(pos, Qt::LeftButton, modifiers, &moved, time, tablet);
    }
    HideInfoPanel();
    m_dragging = false;
    *accepted = true;
    // Stopped after the replay, which may itself have started the timer.
    m_scrollTimer.stop();

    // Guides are stored on whole image pixels, and rounding before the comparisons lets near
    // misses count as duplicates: with a vertical guide at 100, one dropped at 100.3 becomes 100
    // and is not added.
    m_dragGuide.x = roundHalfAway(m_dragGuide.x);
    m_dragGuide.y = roundHalfAway(m_dragGuide.y);
    RulersAndGuides* holder = Holder();
    std::vector<Guideline>& guidelines = holder->GetGuidelines();
    const bool moved = !samePlace(m_dragGuide, m_pressGuide);
    // Two equal ends mean the guide has no segment in the viewport, so nothing is added for it.
    const bool inView =
        !(near(m_dragGuide.first.x(), m_dragGuide.second.x()) && near(m_dragGuide.first.y(), m_dragGuide.second.y()));
    bool duplicate = false;
    for (const Guideline& g : guidelines)
        duplicate = duplicate || sameLine(g, m_dragGuide);
    if (moved && inView && !duplicate) {
        guidelines.push_back(m_dragGuide);
        // A new guide would not be seen while guides are hidden, so they are switched on and the
        // window announces the change.
        if (!holder->AreGuidesVisible()) {
            holder->SetGuidesVisible(true);
            window->EmitInternalAssistantChanged();
        }
        holder->RedrawGuides(true);
        // Comes after the guide is in the list, because the subclass records the list as it stands
        // at this call.
        CommitGuidelines(QCoreApplication::translate("GuideTool", "New Guidelines"));
    }
    // With the phase already 0, CancelDrag skips its cursor update; on Escape the phase is left
    // for it to clear.
    m_dragPhase = 0;
    HideSnapMark();
    CancelDrag();
}

void GuideTool::OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                             Qt::Orientation, bool* accepted, qint64 time) {
    if (!m_dragging || !m_viewport || !CanSnap())
        return;
    // The nudge shows only through the replayed move, which applies the snap again at the same
    // pointer position. That move reports into a local flag, and the wheel event is accepted
    // either way.
    WheelNudge(delta);
    bool moved = false;
    OnMouseMove(pos, buttons, modifiers, &moved, time, nullptr);
    *accepted = true;
}

void GuideTool::OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, qint64 time) {
    if (!m_dragging || !m_viewport)
        return;
    *accepted = true;
    // The guide joins the holder's list only on release, so Escape has no list change to take
    // back. The panel and the snap mark are hidden first, while the tool is still attached.
    if (key == Qt::Key_Escape) {
        HideInfoPanel();
        m_dragging = false;
        m_scrollTimer.stop();
        HideSnapMark();
        CancelDrag();
    } else if (key == Qt::Key_Alt) {
        HideSnapMark();
        bool moved = false;
        // Replays a move at the current cursor position, so the line reacts to Alt at once instead
        // of at the next mouse move.
        OnMouseMove(m_viewport->MapFromGlobal(InputQuery::Current().CursorPos()), Qt::LeftButton, modifiers, &moved,
                    time, nullptr);
    }
}

void GuideTool::OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, qint64 time) {
    if (!m_dragging || !m_viewport)
        return;
    *accepted = true;
    if (key == Qt::Key_Alt) {
        // Snapping starts afresh once Alt is up. The Alt bit is masked out of the replayed move,
        // so DragGuide snaps again even if the event still carries it.
        ResetSnap();
        bool moved = false;
        OnMouseMove(m_viewport->MapFromGlobal(InputQuery::Current().CursorPos()), Qt::LeftButton,
                    modifiers & ~Qt::KeyboardModifiers(Qt::AltModifier), &moved, time, nullptr);
    }
}

} // namespace DataView
} // namespace Zelvo
