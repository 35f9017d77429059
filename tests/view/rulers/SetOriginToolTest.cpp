// The set-origin tool of the rulers' corner in a shown window: started as
// the window's assistant, it takes the press, moves, wheel and keys the
// window routes to it, draws its inverting crosshair at the snapped point,
// shows the position in the ruler unit, and makes the release point the
// rulers' new origin; the whole way from a press on the corner widget too.

#include "view/tools/ToolWindow.h"

#include "support/ViewSpies.h"
#include "view/rulers/RulersTestAccess.h"
#include "view/viewport/DecoShapes.h"
#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/Ruler.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/rulers/SetOriginTool.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Points read as points in the failure messages.
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }

using namespace ToolTest;
using namespace Zelvo::DataView;
using Zelvo::IPoint;
using Zelvo::GPU::Decoration;
using Zelvo::GPU::FastViewport;

namespace {

std::string text(const DPoint& p) {
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

class SetOrigin : public ::testing::Test {
protected:
    void open(QSize image = QSize(3000, 2000)) { w = std::make_unique<ToolWindow>(image); }

    RulersAndGuides& holder() const { return *w->window->GetRulersAndGuides(); }
    RulersAndGuidesTestAccess access() const { return RulersAndGuidesTestAccess(holder()); }
    SetOriginTool& tool() const { return holder().GetCornerWidget()->GetSetOriginTool(); }
    FastViewport* active() const { return w->window->GetActiveViewport(); }

    // The view with the image point at its centre (as far as the image lets it).
    void look(const DPoint& pivot, double zoom) {
        w->window->SetImagePivotZoom(pivot, zoom, false);
        w->settle();
    }
    // The viewport point over an image point, which the view must show exactly.
    QPoint over(const DPoint& image) const {
        const DPoint v = active()->MapPointFromImage(image);
        const QPoint q(int(std::lround(v.x())), int(std::lround(v.y())));
        const DPoint back = active()->MapPointToImage(DPoint(q));
        EXPECT_NEAR(back.x(), image.x(), 1e-9) << text(image) << " lies between the viewport's pixels";
        EXPECT_NEAR(back.y(), image.y(), 1e-9) << text(image) << " lies between the viewport's pixels";
        return q;
    }
    // Viewport pixels to pixels of the GPU widget, where the input arrives.
    QPoint widget(QPoint q) const {
        const Zelvo::IRect& r = active()->GetViewportRect();
        return q + QPoint(r.left, r.top);
    }

    // The drag as the corner widget starts it: the tool becomes the
    // assistant, then the window routes the input to it.
    void begin() { w->window->StartAssistant(&tool()); }
    void press(QPoint q, Qt::KeyboardModifiers m = {}) { w->press(widget(q), Qt::LeftButton, m); }
    void move(QPoint q) { w->move(widget(q)); }
    void release(QPoint q, Qt::KeyboardModifiers m = {}) { w->release(widget(q), Qt::LeftButton, m); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers releaseModifiers = {}) {
        begin();
        press(from);
        move(to);
        release(to, releaseModifiers);
    }
    // A key as the window system reports it, with the modifiers held before
    // it (the event itself then counts its own modifier key in or out).
    void key(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers held = {}) {
        QKeyEvent event(type, k, held);
        QCoreApplication::sendEvent(w->gpu(), &event);
    }
    void wheel(QPoint q, int delta) {
        const QPoint p = widget(q);
        QWheelEvent event(QPointF(p), QPointF(w->gpu()->mapToGlobal(p)), QPoint(), QPoint(0, delta),
                          Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->gpu(), &event);
    }

    // Where the crosshair's column and row run (viewport pixels).
    DPoint crosshair() {
        const Zelvo::GPU::DRect column = tool().Crosshair().FindShape(SetOriginTool::kColumnLine)->GetBounds();
        const Zelvo::GPU::DRect row = tool().Crosshair().FindShape(SetOriginTool::kRowLine)->GetBounds();
        const double half = tool().Crosshair().FindShape(SetOriginTool::kColumnLine)->Width() / 2;
        return DPoint(column.left + half, row.top + half);
    }
    QString panelText() const {
        MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
        auto* label = panel ? qobject_cast<QLabel*>(panel->GetContent()) : nullptr;
        return label ? label->text() : QString();
    }
    bool panelShown() const {
        MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
        return panel && panel->isVisible();
    }
    void setUnit(int unit) {
        RulerColors colors;
        holder().GetColors(colors);
        colors.unit = unit;
        holder().SetColors(colors);
    }
    // Both rulers drawn, so that a later change shows as stale.
    void drawRulers() {
        holder().GetHorizontalRuler()->grab();
        holder().GetVerticalRuler()->grab();
        ASSERT_FALSE(holder().GetHorizontalRuler()->IsStale());
        ASSERT_FALSE(holder().GetVerticalRuler()->IsStale());
    }
    std::vector<DPoint> majorGridLines() { return RulersAndGuidesTestAccess::Lines(access().Grid(0), 1); }

    // The pointer, buttons and modifiers the window reads outside the
    // events: nothing held, wherever the X pointer is.
    TestSupport::FakeInputQuery m_input;
    std::unique_ptr<ToolWindow> w;
};

} // namespace

TEST_F(SetOrigin, TheReleasePointRoundedOrCutToTensBecomesTheOrigin) {
    open(QSize(30, 20));
    access().SetGridShown(true);
    struct Case {
        double zoom;
        DPoint image;
        Qt::KeyboardModifiers modifiers;
        IPoint origin;
    };
    const Case cases[] = {
        {2.0, DPoint(-15.5, 27), Qt::ControlModifier, IPoint(-10, 20)},
        {100.0, DPoint(10.5, 3.49), Qt::NoModifier, IPoint(11, 3)},
        {10.0, DPoint(-3.7, 0), Qt::NoModifier, IPoint(-3, 0)},
        // A whole position is taken as it is, left of the image too.
        {10.0, DPoint(-3, 0), Qt::NoModifier, IPoint(-3, 0)},
        {2.0, DPoint(-20, -7), Qt::NoModifier, IPoint(-20, -7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.image));
        access().SetOrigin(IPoint(1, 1));
        look(c.image, c.zoom);
        holder().RebuildGrid(0);
        drawRulers();
        const QPoint q = over(c.image);
        drag(q + QPoint(7, -5), q, c.modifiers);
        EXPECT_EQ(holder().GetOrigin(), c.origin);
        EXPECT_TRUE(holder().GetHorizontalRuler()->IsStale());
        EXPECT_TRUE(holder().GetVerticalRuler()->IsStale());
        // The grid counts from the new origin: rebuilding it again changes nothing.
        const std::vector<DPoint> rebuilt = majorGridLines();
        holder().RebuildGrid(0);
        EXPECT_EQ(majorGridLines(), rebuilt);
        EXPECT_FALSE(w->window->IsAssistantActive()) << "the release ends the assistant";
        EXPECT_FALSE(tool().IsDragging());
    }
}

TEST_F(SetOrigin, AReleaseOutsideTheViewportKeepsTheOriginAndStillEndsTheDrag) {
    open();
    look(DPoint(1500, 1000), 1.0);
    const Zelvo::ISize size = active()->GetSize();
    const int wd = size.width(), ht = size.height();
    for (const QPoint out : {QPoint(wd, 40), QPoint(40, -1), QPoint(-1, 40), QPoint(40, ht)}) {
        SCOPED_TRACE(text(DPoint(out)));
        access().SetOrigin(IPoint(7, 4));
        drawRulers();
        begin();
        press(QPoint(100, 100));
        move(QPoint(120, 110));
        ASSERT_TRUE(panelShown());
        move(out);
        release(out);
        EXPECT_EQ(holder().GetOrigin(), IPoint(7, 4));
        EXPECT_FALSE(holder().GetHorizontalRuler()->IsStale());
        EXPECT_FALSE(w->window->IsAssistantActive());
        EXPECT_FALSE(tool().IsDragging());
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(tool().CrosshairViewport(), SetOriginTool::kNoViewport);
        EXPECT_FALSE(active()->IsConnected(&tool().Crosshair()));
    }
    // Just inside the far corner still counts.
    drag(QPoint(100, 100), QPoint(wd - 1, ht - 1));
    const DPoint corner = active()->MapPointToImage(DPoint(wd - 1, ht - 1));
    EXPECT_EQ(holder().GetOrigin(), IPoint(int(std::lround(corner.x())), int(std::lround(corner.y()))));
}

TEST_F(SetOrigin, AReleaseAtTheCurrentOriginRedrawsNothing) {
    open(QSize(30, 20));
    access().SetGridShown(true);
    // The grid would pull the points onto the origin's lines.
    access().SetSnappingOn(false);
    look(DPoint(11, 3), 10.0);
    struct Case {
        DPoint image;
        IPoint origin;
        bool redrawn;
    };
    const Case cases[] = {
        {DPoint(10.6, 3.2), IPoint(11, 3), false},
        {DPoint(11.4, 2.5), IPoint(11, 3), false},
        {DPoint(11.5, 3.0), IPoint(12, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.image));
        access().SetOrigin(IPoint(11, 3));
        holder().RebuildGrid(0);
        drawRulers();
        const std::vector<DPoint> grid = majorGridLines();
        drag(QPoint(10, 10), over(c.image));
        EXPECT_EQ(holder().GetOrigin(), c.origin);
        EXPECT_EQ(holder().GetHorizontalRuler()->IsStale(), c.redrawn);
        EXPECT_EQ(holder().GetVerticalRuler()->IsStale(), c.redrawn);
        EXPECT_EQ(majorGridLines() != grid, c.redrawn) << "the grid follows the origin";
    }
}

TEST_F(SetOrigin, ThePanelShowsThePositionInTheRulerUnit) {
    // An image smaller than the view, so that points left of it show too.
    open(QSize(60, 40));
    access().SetSnappingOn(false);
    holder().SetResolution(DPoint(72, 144));
    const auto html = [](const char* x, const char* y) {
        return QStringLiteral("<html><body><table><tr><td align=right>X: </td><td align=right>%1</td></tr>"
                              "<tr><td align=right>Y: </td><td align=right>%2</td></tr></table></body></html>")
            .arg(QLatin1String(x), QLatin1String(y));
    };
    struct Case {
        int unit;
        double zoom;
        DPoint image;
        QString text;
    };
    const Case cases[] = {
        {0, 5.0, DPoint(12.4, 7.6), html("12px", "8px")},
        {0, 5.0, DPoint(-2.6, 37.4), html("-3px", "37px")},
        // Inches: x at the horizontal resolution, y at the vertical one.
        {1, 1.0, DPoint(36, 18), html("0.500in", "0.125in")},
        {1, 1.0, DPoint(-9, 100), html("-0.125in", "0.694in")},
        // Percent of the image's width and height; its label is "%".
        {6, 1.0, DPoint(30, 10), html("50%", "25%")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.image));
        setUnit(c.unit);
        look(c.image, c.zoom);
        const QPoint q = over(c.image);
        begin();
        press(q + QPoint(3, 3));
        move(q);
        EXPECT_EQ(panelText(), c.text);
        EXPECT_TRUE(panelShown());
        release(q, Qt::AltModifier);
        EXPECT_FALSE(panelShown()) << "the release clears the panel";
    }
}

TEST_F(SetOrigin, ShiftHidesTheMarkAndRerunsTheMoveItsReleaseClearsTheWheelOffset) {
    open();
    look(DPoint(1500, 1000), 1.0);
    // A vertical guide; the pointer 3 pixels right of it, far from any other target.
    holder().SetGuidesVisible(true);
    holder().SetGuidelines({Guideline(1450, 0, 90)});
    const QPoint q = over(DPoint(1453, 1063));
    const double guide = active()->MapPointFromImage(DPoint(1450, 0)).x();
    Decoration& mark = access().SnapMark();

    begin();
    press(q + QPoint(20, 20));
    move(q);
    ASSERT_EQ(tool().SnappedX(), 1);
    ASSERT_EQ(tool().SnappedY(), 0);
    EXPECT_EQ(crosshair(), DPoint(guide, q.y()));
    EXPECT_TRUE(mark.IsVisible());

    // Pressed: the mark goes and the move runs again, which shows it again.
    holder().HideSnapMark();
    key(QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_TRUE(mark.IsVisible());
    EXPECT_FALSE(RulersAndGuidesTestAccess::Lines(mark, 1).empty());
    // With Alt held the move that follows does not snap: the mark stays hidden.
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_FALSE(mark.IsVisible());
    EXPECT_EQ(crosshair(), DPoint(q));

    // A wheel notch moves the snapped axis one image pixel off the guide.
    wheel(q, 120);
    EXPECT_EQ(tool().OffsetX(), 1.0);
    EXPECT_EQ(crosshair(), DPoint(guide - 1, q.y()));
    // Released: the offset is gone and the crosshair is back on the guide.
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(tool().OffsetX(), 0.0);
    EXPECT_EQ(crosshair(), DPoint(guide, q.y()));
    // Another key reruns the move with its modifiers: Control cuts to tens.
    key(QEvent::KeyPress, Qt::Key_Control);
    EXPECT_EQ(crosshair(), active()->MapPointFromImage(DPoint(1450, 1060)));
    release(q, Qt::AltModifier);
    EXPECT_EQ(holder().GetOrigin(), IPoint(1453, 1063)) << "with Alt the release point itself";
}

TEST_F(SetOrigin, TheCrosshairInvertsTheRowAndColumnAtTheSnappedPoint) {
    open();
    look(DPoint(1500, 1000), 1.0);
    const QPoint q = over(DPoint(1437, 1026));
    begin();
    press(q + QPoint(20, 20));
    move(q);
    // Control: the crosshair cuts to tens, here 7 and 6 pixels up and left.
    key(QEvent::KeyPress, Qt::Key_Control);
    const DPoint snapped = active()->MapPointFromImage(DPoint(1430, 1020));
    ASSERT_EQ(crosshair(), snapped);
    const QImage frame = w->grabbed();
    ASSERT_FALSE(frame.isNull()) << "no GL context";
    const QPoint s = widget(QPoint(int(snapped.x()), int(snapped.y())));
    const Zelvo::IRect& r = active()->GetViewportRect();
    // The image is one dark colour: inverted, every channel turns light.
    const auto inverted = [&](int x, int y) {
        const QRgb p = frame.pixel(x, y);
        return qRed(p) > 127 && qGreen(p) > 127 && qBlue(p) > 127;
    };
    std::vector<int> columns, rows;
    for (int x = r.left; x < r.right; ++x)
        if (inverted(x, s.y() - 40) && inverted(x, s.y() + 40))
            columns.push_back(x);
    for (int y = r.top; y < r.bottom; ++y)
        if (inverted(s.x() - 40, y) && inverted(s.x() + 40, y))
            rows.push_back(y);
    EXPECT_EQ(columns, std::vector<int>{s.x()});
    EXPECT_EQ(rows, std::vector<int>{s.y()});
    EXPECT_EQ(frame.pixel(s.x() + 20, s.y() + 20) & 0xFFFFFFu, ToolWindow::kImageColour & 0xFFFFFFu)
        << "off the lines the image is as it was";
    release(q, Qt::ControlModifier);
    EXPECT_EQ(holder().GetOrigin(), IPoint(1430, 1020));
}

TEST_F(SetOrigin, InASplitViewTheCrosshairAndThePanelGoWithTheViewportPressedIn) {
    open();
    w->window->SetSplitMode(3, 0);
    w->settle();
    FastViewport* slave = w->window->GetSlaveViewport();
    ASSERT_NE(slave, nullptr);
    const auto image = flatImage(3000, 2000, ToolWindow::kImageColour);
    slave->ConnectDataSource(image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
    look(DPoint(1500, 1000), 1.0);
    FastViewport* viewports[] = {w->window->GetMasterViewport(), slave};
    // The right-hand viewport first, then the left-hand one.
    std::sort(std::begin(viewports), std::end(viewports), [](FastViewport* a, FastViewport* b) {
        return a->GetViewportRect().left > b->GetViewportRect().left;
    });
    ASSERT_GT(viewports[0]->GetViewportRect().left, 100) << "side by side";
    for (FastViewport* v : viewports) {
        const int index = v == slave ? 1 : 0;
        SCOPED_TRACE(index);
        const Zelvo::IRect& r = v->GetViewportRect();
        const QPoint local(60, 50);
        const QPoint at = QPoint(r.left, r.top) + local;
        begin();
        w->press(at + QPoint(5, 5));
        ASSERT_EQ(w->window->GetActiveViewportIndex(), index) << "the press picks the viewport";
        w->move(at);
        EXPECT_EQ(tool().CrosshairViewport(), index);
        EXPECT_TRUE(v->IsConnected(&tool().Crosshair()));
        FastViewport* other = v == slave ? w->window->GetMasterViewport() : slave;
        EXPECT_FALSE(other->IsConnected(&tool().Crosshair()));
        // The panel stands beside the pointer, wherever the viewport lies in the GPU widget.
        MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(panel->geometry().left(), w->gpu()->mapToGlobal(at).x() - SetOriginTool::kPanelOffset);
        w->release(at);
        const DPoint p = v->MapPointToImage(DPoint(local));
        EXPECT_EQ(holder().GetOrigin(), IPoint(int(std::lround(p.x())), int(std::lround(p.y()))));
        EXPECT_FALSE(v->IsConnected(&tool().Crosshair()));
    }
    slave->DisconnectDataSource(image.get());
}

TEST_F(SetOrigin, ACornerDragSetsTheOriginAndBothRulersRedrawTheirLabelsFromIt) {
    open();
    access().SetRulersShown(true);
    access().SetSnappingOn(false);
    w->window->resize(w->window->width() + 10, w->window->height());
    w->settle();
    look(DPoint(1500, 1000), 1.0);
    CornerWidget* corner = holder().GetCornerWidget();
    Ruler* rulers[] = {holder().GetHorizontalRuler(), holder().GetVerticalRuler()};
    ASSERT_TRUE(corner->isVisible());
    // The rulers' pictures without the pointer's line.
    const auto pictures = [&] {
        holder().SetMousePosition(QPoint(0, 0));
        std::vector<QImage> out;
        for (Ruler* ruler : rulers)
            out.push_back(ruler->grab().toImage());
        return out;
    };
    const std::vector<QImage> before = pictures();

    // The press, the moves and the release as the window system delivers
    // them to the top-level window: all to the corner, which holds the
    // pointer while the button is down and forwards them to the GPU widget.
    QWindow* top = w->window->windowHandle();
    ASSERT_NE(top, nullptr);
    const auto inTop = [&](QWidget* widget, QPoint p) { return top->mapFromGlobal(widget->mapToGlobal(p)); };
    const QPoint target(237, 161);
    const QPoint at = inTop(w->gpu(), widget(target));
    QTest::mousePress(top, Qt::LeftButton, {}, inTop(corner, corner->rect().center()));
    ASSERT_EQ(w->window->GetAssistant(), &tool());
    QTest::mouseMove(top, inTop(w->gpu(), widget(QPoint(120, 90))));
    EXPECT_TRUE(panelShown()) << "the move reached the tool";
    QTest::mouseMove(top, at);
    EXPECT_EQ(tool().LastPosition(), target);
    QTest::mouseRelease(top, Qt::LeftButton, {}, at);
    const DPoint image = active()->MapPointToImage(DPoint(target));
    const IPoint origin(int(std::lround(image.x())), int(std::lround(image.y())));
    EXPECT_EQ(holder().GetOrigin(), origin);
    EXPECT_FALSE(corner->IsDragging());
    EXPECT_FALSE(w->window->IsAssistantActive());
    EXPECT_FALSE(panelShown());

    // Both rulers show another scale, the one they draw for that origin.
    const std::vector<QImage> after = pictures();
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NE(after[i], before[i]) << "ruler " << i;
    access().SetOrigin(IPoint(0, 0));
    for (Ruler* ruler : rulers)
        ruler->Invalidate();
    EXPECT_EQ(pictures(), before);
    access().SetOrigin(origin);
    for (Ruler* ruler : rulers)
        ruler->Invalidate();
    EXPECT_EQ(pictures(), after);
}
