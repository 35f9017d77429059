// The guide tool in a shown image window with its rulers on: every drag
// starts with a press on a ruler, played on the window's native window, so
// that the ruler makes the tool the window's assistant and forwards the
// press, the moves and the release to the GPU widget, which the window hands
// to the tool. The scroll timer's events are sent by the cases.

#include "GuideToolTestAccess.h"
#include "view/tools/ToolWindow.h"

#include "app/Units.h"
#include "support/ViewSpies.h"
#include "view/rulers/RulersTestAccess.h"
#include "view/rulers/ShownViewportKit.h"
#include "view/rulers/GuideTool.h"
#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/Ruler.h"
#include "view/rulers/RulersAndGuides.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>
#include <QTranslator>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataView;
using Zelvo::DPoint;
using Zelvo::ISize;

namespace {

// The tool with the document's part played by a record of its calls and of
// the holder's list at each.
class RecordingGuideTool final : public GuideTool {
public:
    RecordingGuideTool() : GuideTool(kModeRulers) {}
    // Stores the text and a copy of the list at the same index, so a case can tell whether the
    // guide was already in the holder when the commit came. Without a holder the copy is empty.
    void CommitGuidelines(const QString& undoText) override {
        commits.push_back(undoText);
        lists.push_back(holder ? holder->GetGuidelines() : std::vector<Guideline>());
    }
    void Clear() {
        commits.clear();
        lists.clear();
    }
    // Not owned. open() points it at the window's holder, so it is valid only while that window
    // lives.
    RulersAndGuides* holder = nullptr;
    std::vector<QString> commits;
    std::vector<std::vector<Guideline>> lists;
};

// The key presses that reach the GPU widget itself, after the window's
// application-wide filter let them through.
class KeyWitness : public QObject {
public:
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // Returning false passes the event on, so watching the widget does not change how it
        // handles the key.
        return false;
    }
};

// The ruler a drag starts from sets the guide's direction: the vertical ruler gives a guide at
// angle 90 that is placed by x, the horizontal one a guide at angle 0 that is placed by y.
enum class From { kVerticalRuler, kHorizontalRuler };

// A case calls open() first, then view(), then plays the drag with press, moveTo and releaseAt or
// with drop. Their positions are pixels of the GPU widget, translated to the native window on the
// way, so the rulers can be reached with coordinates outside the viewport.
class GuideDrag : public ::testing::Test {
public:
    void open(QSize image) {
        m_w = std::make_unique<ToolTest::ToolWindow>(image);
        access().SetRulersShown(true);
        access().SetRulersStartGuideDrags(true);
        window().resize(window().width() + 10, window().height());
        m_w->settle();
        ASSERT_TRUE(holder().GetVerticalRuler()->isVisible());
        // From here on a drag out of a ruler runs m_tool, whose commits are recorded. TearDown
        // takes it back before the window goes.
        holder().SetContext(&m_tool);
        m_tool.holder = &holder();
    }
    // The scroll case also calls this in the middle of a test to change the image, so it must work
    // before any open() and leave the fixture ready for another one.
    void TearDown() override {
        if (!m_w)
            return;
        // A case that stops on a failed assertion can leave a drag running. The assistant is ended
        // while the tool, the holder and the window still exist.
        if (window().IsAssistantActive())
            window().StartAssistant(nullptr);
        holder().SetContext(nullptr);
        m_w.reset();
    }

    ImageWindow& window() const { return *m_w->window; }
    RulersAndGuides& holder() const { return *window().GetRulersAndGuides(); }
    RulersAndGuidesTestAccess access() const { return RulersAndGuidesTestAccess(holder()); }
    GuideToolTestAccess tool() { return GuideToolTestAccess(m_tool); }
    Zelvo::GPU::GPUWidget* gpu() const { return m_w->gpu(); }
    QWindow* top() const { return window().windowHandle(); }
    ISize gpuSize() const { return ISize(gpu()->width(), gpu()->height()); }

    void view(double zoom, const DPoint& pivot) {
        window().SetImagePivotZoom(pivot, zoom);
        m_w->settle();
        // The cases work out pixels from the zoom they asked for, so a view that settles at
        // another one is reported here and not as a wrong guide position.
        ASSERT_DOUBLE_EQ(window().GetImageZoom(), zoom);
    }
    // The GPU widget's pixel that shows an image point.
    QPoint at(const DPoint& image) const {
        // Rounding to a whole pixel can move the point: at zoom 1 an image x of 120.5 has no pixel
        // of its own. Cases that need a fraction pick a zoom and pivot that give it one and check
        // with imageAt.
        const DPoint p = window().MapPointFromImage(image);
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }
    DPoint imageAt(const QPoint& gpuPoint) const { return window().MapPointToImage(DPoint(gpuPoint)); }
    // A point of the window's native window over a pixel of the GPU widget.
    QPoint onTop(const QPoint& gpuPoint) const { return window().mapFromGlobal(gpu()->mapToGlobal(gpuPoint)); }
    // The middle of a ruler, in GPU widget pixels (outside the viewport).
    QPoint rulerPoint(From from) const {
        Ruler* ruler = from == From::kVerticalRuler ? holder().GetVerticalRuler() : holder().GetHorizontalRuler();
        // The ruler and the GPU widget are separate widgets, so the point goes through global
        // coordinates.
        return gpu()->mapFromGlobal(ruler->mapToGlobal(QPoint(ruler->width() / 2, ruler->height() / 2)));
    }

    void press(From from, Qt::KeyboardModifiers m = {}) {
        // The press goes to the native window and not to the ruler widget, so the normal delivery
        // has to find the ruler under the point.
        QTest::mousePress(top(), Qt::LeftButton, m, onTop(rulerPoint(from)));
    }
    void moveTo(const QPoint& gpuPoint, Qt::KeyboardModifiers m = {}) {
        QTest::mouseEvent(QTest::MouseMove, top(), Qt::NoButton, m, onTop(gpuPoint));
    }
    void releaseAt(const QPoint& gpuPoint, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(top(), Qt::LeftButton, m, onTop(gpuPoint));
    }
    // A whole drag out of a ruler to a pixel of the GPU widget.
    void drop(From from, const QPoint& gpuPoint, Qt::KeyboardModifiers m = {}) {
        // The press carries no modifiers; they apply from the first move on.
        press(from);
        // Stopping 7 pixels away first makes the move to the target a real one, even if the
        // pointer was already there.
        moveTo(gpuPoint + QPoint(7, 7), m);
        moveTo(gpuPoint, m);
        releaseAt(gpuPoint, m);
    }
    // Clears the guides and the records between the cases of one window. The view, the ruler unit
    // and the visibility of the guides stay as they were.
    void reset() {
        holder().SetGuidelines({});
        m_tool.Clear();
    }

    // Declared before m_w, so it is destroyed after the window that may still refer to it.
    RecordingGuideTool m_tool;
    std::unique_ptr<ToolTest::ToolWindow> m_w;
};

std::string text(const QString& s) { return s.toStdString(); }

} // namespace

// --- drops

TEST_F(GuideDrag, ADropAddsTheRoundedGuideAlsoInTheMarginAndOnTheControlGrid) {
    open(QSize(200, 150));
    struct Case {
        const char* name;
        From from;
        double zoom;
        // Chosen so that a whole pixel shows the target. At zoom 5 pixels are 0.2 image pixels
        // apart, and a pivot of 57.8 puts one exactly on 57.8.
        DPoint pivot;
        double target;  // x of a vertical guide, y of a horizontal one
        Qt::KeyboardModifiers modifiers;
        double expected;
    };
    const Case cases[] = {
        {"inside the image, half up", From::kVerticalRuler, 2.0, DPoint(100, 75), 120.5, {}, 121.0},
        {"grey margin, negative, half away from zero", From::kVerticalRuler, 2.0, DPoint(100, 75), -3.5, {}, -4.0},
        {"grey margin past the image", From::kVerticalRuler, 2.0, DPoint(100, 75), 212.0, {}, 212.0},
        {"Control cuts to tens", From::kVerticalRuler, 5.0, DPoint(57.8, 75), 57.8, Qt::ControlModifier, 50.0},
        {"Control cuts toward zero", From::kVerticalRuler, 1.0, DPoint(100, 75), -15.0, Qt::ControlModifier, -10.0},
        {"Control with Alt still cuts", From::kVerticalRuler, 5.0, DPoint(57.8, 75), 57.8,
         Qt::ControlModifier | Qt::AltModifier, 50.0},
        {"Alt and Shift follow the pointer, Control or not", From::kVerticalRuler, 5.0, DPoint(57.8, 75), 57.8,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 58.0},
        {"horizontal, half up", From::kHorizontalRuler, 2.0, DPoint(100, 75), 40.5, {}, 41.0},
        {"horizontal, grey margin above", From::kHorizontalRuler, 2.0, DPoint(100, 75), -3.5, {}, -4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        view(c.zoom, c.pivot);
        const bool vertical = c.from == From::kVerticalRuler;
        const QPoint target = at(vertical ? DPoint(c.target, 75) : DPoint(100, c.target));
        // If the pixel showed another value, rounding 120.5 up or -3.5 away from zero would not be
        // tested at all.
        ASSERT_DOUBLE_EQ(vertical ? imageAt(target).x() : imageAt(target).y(), c.target) << "a pixel shows it";
        drop(c.from, target, c.modifiers);
        EXPECT_FALSE(window().IsAssistantActive()) << "the drag gave the window back";
        ASSERT_EQ(holder().GetGuidelines().size(), 1u);
        const Guideline& g = holder().GetGuidelines()[0];
        if (vertical) {
            EXPECT_EQ(g.x, c.expected);
            // The coordinate along the guide is the middle of the image, 150 / 2, and not the
            // pointer's row: further down a drop at (61, 40) gives 75 as well.
            EXPECT_EQ(g.y, 75.0);
            EXPECT_EQ(g.angle, 90.0f);
        } else {
            EXPECT_EQ(g.x, 100.0);
            EXPECT_EQ(g.y, c.expected);
            EXPECT_EQ(g.angle, 0.0f);
        }
        ASSERT_EQ(m_tool.commits.size(), 1u);
        EXPECT_EQ(text(m_tool.commits[0]), "New Guidelines");
        // The copy taken during the commit already holds the guide, so an undo step made there
        // would include it.
        EXPECT_EQ(m_tool.lists[0].size(), 1u) << "committed after the guide was added";
    }
}

TEST_F(GuideDrag, NoMoveADropOnTheRulerOrADuplicateAddsNothing) {
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    const QPoint inside = at(DPoint(120, 75));
    struct Case {
        const char* name;
        std::vector<Guideline> before;
        // A plain function pointer takes lambdas without captures, so the fixture is handed in as
        // an argument.
        void (*play)(GuideDrag&, QPoint inside);
    };
    const Case cases[] = {
        {"press and release without a move", {},
         [](GuideDrag& f, QPoint) {
             f.press(From::kVerticalRuler);
             f.releaseAt(f.rulerPoint(From::kVerticalRuler));
         }},
        {"dropped back on the ruler", {},
         [](GuideDrag& f, QPoint p) {
             f.press(From::kVerticalRuler);
             f.moveTo(p);
             // Two pixels right and nine down from the press: still on the ruler, but not the
             // pressed pixel, which the next case covers.
             f.moveTo(f.rulerPoint(From::kVerticalRuler) + QPoint(2, 9));
             f.releaseAt(f.rulerPoint(From::kVerticalRuler) + QPoint(2, 9));
         }},
        {"dropped back on the pixel it was pressed at", {},
         [](GuideDrag& f, QPoint p) {
             f.press(From::kVerticalRuler);
             f.moveTo(p);
             f.moveTo(f.rulerPoint(From::kVerticalRuler));
             f.releaseAt(f.rulerPoint(From::kVerticalRuler));
         }},
        {"a guide already there", {Guideline(120, 75, 90)},
         [](GuideDrag& f, QPoint p) { f.drop(From::kVerticalRuler, p); }},
        {"a guide already there, loaded with another y", {Guideline(120, 0, 90)},
         [](GuideDrag& f, QPoint p) { f.drop(From::kVerticalRuler, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Must follow reset(), which empties the list.
        holder().SetGuidelines(c.before);
        c.play(*this, inside);
        // Two vertical guides count as the same when their x agrees. The one loaded with y 0
        // therefore blocks the drop at x 120, and it keeps its own y.
        EXPECT_EQ(holder().GetGuidelines(), c.before);
        EXPECT_TRUE(m_tool.commits.empty());
        EXPECT_FALSE(window().IsAssistantActive());
        EXPECT_FALSE(tool().DragLine().IsVisible());
    }
}

// --- the label, the keys and the snapping

TEST_F(GuideDrag, ThePanelShowsThePositionInTheRulerUnitBesideThePointer) {
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    struct Case {
        int unit;
        From from;
        DPoint target;
        const char* label;
    };
    // The same 120 pixels read 1.667 inches at 72 pixels per inch (120 / 72), and row 30 of 150 is
    // 20 percent.
    const Case cases[] = {
        {Zelvo::MeasureUnit::Pixels, From::kVerticalRuler, DPoint(120, 75), "X: 120px"},
        {Zelvo::MeasureUnit::Inches, From::kVerticalRuler, DPoint(120, 75), "X: 1.667in"},
        {Zelvo::MeasureUnit::Percent, From::kHorizontalRuler, DPoint(100, 30), "Y: 20%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        RulerColors colors;
        // The current colors are read first so that changing the unit keeps the other settings.
        holder().GetColors(colors);
        colors.unit = c.unit;
        holder().SetColors(colors);
        const QPoint p = at(c.target);
        press(c.from);
        moveTo(p);
        MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        auto* label = qobject_cast<QLabel*>(panel->GetContent());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(text(label->text()), c.label);
        // A panel's position is in screen coordinates, so the pointer's pixel is mapped to global
        // before the two are compared.
        EXPECT_EQ(panel->pos().x(), gpu()->mapToGlobal(p).x() + 10) << "10 px right of the pointer";
        releaseAt(p);
        EXPECT_FALSE(panel->isVisible());
    }
}

// The axis of the label and the name of the undo step are texts of the
// interface language: a translator that marks the guide tool's texts shows
// in both.
TEST_F(GuideDrag, TheLabelsAxisAndTheUndoStepAreTranslated) {
    struct Marking : QTranslator {
        QString translate(const char* context, const char* source, const char*, int) const override {
            // A null string tells Qt that this translator has no entry, so texts of other contexts
            // stay as they are.
            return qstrcmp(context, "GuideTool") == 0 ? QStringLiteral("<%1>").arg(QLatin1String(source)) : QString();
        }
        // A translator that has loaded no file reports itself empty, and Qt treats installing an
        // empty one as a failure.
        bool isEmpty() const override { return false; }
    } marking;
    // Taken out again also when a case stops the test.
    struct Installed {
        QTranslator& translator;
        explicit Installed(QTranslator& t) : translator(t) { QCoreApplication::installTranslator(&translator); }
        // Runs before marking is destroyed, because locals go in reverse order, so the application
        // does not keep a pointer to a dead translator.
        ~Installed() { QCoreApplication::removeTranslator(&translator); }
    } installed(marking);
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    struct Case {
        From from;
        DPoint target;
        const char* label;
    };
    // Only the axis letter stands inside the marks: the colon, the number and the unit are added
    // outside the translated text.
    const Case cases[] = {
        {From::kVerticalRuler, DPoint(120, 75), "<X>: 120px"},
        {From::kHorizontalRuler, DPoint(100, 30), "<Y>: 30px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        const QPoint p = at(c.target);
        press(c.from);
        moveTo(p);
        MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
        ASSERT_NE(panel, nullptr);
        auto* label = qobject_cast<QLabel*>(panel->GetContent());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(text(label->text()), c.label);
        releaseAt(p);
        ASSERT_EQ(m_tool.commits.size(), 1u);
        EXPECT_EQ(text(m_tool.commits[0]), "<New Guidelines>");
    }
}

// Side by side, the master viewport (where guides are dragged) is the right
// half: the panel still stands beside the pointer.
TEST_F(GuideDrag, InASplitViewThePanelStaysBesideThePointer) {
    open(QSize(200, 150));
    window().SetSplitMode(3, 0);
    m_w->settle();
    const Zelvo::IRect r = window().GetMasterViewport()->GetViewportRect();
    ASSERT_GT(r.left, 0) << "the master is the right half";
    // A third of the way into the right half, in pixels of the GPU widget. A panel placed from
    // coordinates relative to the viewport would be off by r.left.
    const QPoint p(r.left + (r.right - r.left) / 3, r.top + (r.bottom - r.top) / 3);
    // With both held the guide follows the pointer without snapping or the tens grid.
    const Qt::KeyboardModifiers exact = Qt::AltModifier | Qt::ShiftModifier;
    press(From::kVerticalRuler);
    moveTo(p + QPoint(7, 7), exact);
    moveTo(p, exact);
    MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos().x(), gpu()->mapToGlobal(p).x() + 10) << "10 px right of the pointer";
    releaseAt(p, exact);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(GuideDrag, EscapeDropsTheGuideAndKeepsTheKey) {
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    KeyWitness witness;
    gpu()->installEventFilter(&witness);
    const QPoint p = at(DPoint(120, 75));
    press(From::kVerticalRuler);
    moveTo(p);
    // Proves that a drag is running; otherwise the checks for a hidden line after Escape would
    // pass without one.
    ASSERT_TRUE(tool().DragLine().IsVisible());
    m_w->keyPress(Qt::Key_Escape);
    EXPECT_FALSE(tool().DragLine().IsVisible());
    EXPECT_FALSE(window().IsAssistantActive());
    EXPECT_FALSE(holder().GetMouseInfoPanel(true)->isVisible());
    EXPECT_TRUE(witness.keys.empty()) << "the window kept the key the tool accepted";
    // The button is still down after Escape. Letting it go must not bring the dropped guide back
    // or commit anything.
    releaseAt(p);
    EXPECT_TRUE(holder().GetGuidelines().empty());
    EXPECT_TRUE(m_tool.commits.empty());
    gpu()->removeEventFilter(&witness);
}

TEST_F(GuideDrag, AltLeavesTheSnapAtOnceAndItsReleaseSnapsAgain) {
    open(QSize(200, 150));
    // At zoom 10 the image's left edge snaps within half an image pixel.
    view(10.0, DPoint(0, 75));
    // 0.3 image pixels are 3 screen pixels at zoom 10, inside the snap distance of 5, which is
    // half an image pixel here.
    const QPoint p = at(DPoint(0.3, 75));
    ASSERT_NEAR(imageAt(p).x(), 0.3, 1e-9);
    TestSupport::FakeInputQuery input;
    // A key event carries no pointer position, so the cursor is set to p for the part where Alt is
    // pressed with the mouse still.
    input.cursorPos = gpu()->mapToGlobal(p);

    // The modifiers of the move itself.
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        double x;
    };
    const Case cases[] = {
        {"nothing: onto the edge", {}, 0.0},
        {"Shift: onto the edge", Qt::ShiftModifier, 0.0},
        {"Alt: the pointer", Qt::AltModifier, 0.3},
        {"Alt and Shift: the pointer", Qt::AltModifier | Qt::ShiftModifier, 0.3},
    };
    press(From::kVerticalRuler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going 20 pixels down and back keeps x the same while making the last move a real one
        // with this case's modifiers.
        moveTo(p + QPoint(0, 20), c.modifiers);
        moveTo(p, c.modifiers);
        EXPECT_NEAR(tool().DragGuide().x, c.x, 1e-9);
    }

    // The Alt key alone, the pointer still (a move to where it is already
    // is no move at all).
    moveTo(p + QPoint(0, 20));
    moveTo(p);
    ASSERT_EQ(tool().DragGuide().x, 0.0);
    m_w->keyPress(Qt::Key_Alt);
    // The key alone must move the guide from the edge back to the pointer, with no mouse event to
    // trigger it.
    EXPECT_NEAR(tool().DragGuide().x, 0.3, 1e-9);
    EXPECT_FALSE(access().SnapMark().IsVisible());
    m_w->keyRelease(Qt::Key_Alt);
    EXPECT_EQ(tool().DragGuide().x, 0.0);
    EXPECT_TRUE(access().SnapMark().IsVisible());
    releaseAt(p);
    ASSERT_EQ(holder().GetGuidelines().size(), 1u);
    EXPECT_EQ(holder().GetGuidelines()[0].x, 0.0);
    EXPECT_FALSE(access().SnapMark().IsVisible()) << "the release hides the mark";
}

TEST_F(GuideDrag, ADraggedGuideKeepsItsAxisAndNeverSnapsOntoAnotherGuide) {
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    // The idle mask, which must return after the last drag. During a drag one more bit is set:
    // 0x200 for a vertical guide (0x2F7), 0x100 for a horizontal one (0x1F7).
    EXPECT_EQ(m_tool.GetSnapMask(), 0xF7u) << "idle";
    struct Case {
        From from;
        Guideline other;
        DPoint target;  // 1 image pixel from the other guide, well within the tolerance of 5
        unsigned mask;
        // Had the guide snapped onto its neighbour, it would have become a duplicate and the list
        // would still hold one entry.
        Guideline dropped;
    };
    const Case cases[] = {
        {From::kVerticalRuler, Guideline(60, 75, 90), DPoint(61, 40), 0x2F7u, Guideline(61, 75, 90)},
        {From::kHorizontalRuler, Guideline(100, 60, 0), DPoint(40, 62), 0x1F7u, Guideline(100, 62, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        reset();
        holder().SetGuidelines({c.other});
        // The neighbour is made visible, so hidden guides cannot be the reason that nothing snaps
        // to it.
        holder().SetGuidesVisible(true);
        press(c.from);
        moveTo(at(c.target));
        EXPECT_EQ(m_tool.GetSnapMask(), c.mask);
        releaseAt(at(c.target));
        EXPECT_EQ(holder().GetGuidelines(), (std::vector<Guideline>{c.other, c.dropped}));
    }
    EXPECT_EQ(m_tool.GetSnapMask(), 0xF7u);
}

TEST_F(GuideDrag, TheFirstGuideShowsHiddenGuidesOnce) {
    open(QSize(200, 150));
    view(1.0, DPoint(100, 75));
    ASSERT_FALSE(holder().AreGuidesVisible());
    // Counts the window's signal over both drops: one for showing the guides, none for the second
    // drop, when they are already visible.
    QSignalSpy changed(&window(), &ImageWindow::InternalAssistantChanged);
    drop(From::kVerticalRuler, at(DPoint(120, 75)));
    EXPECT_TRUE(holder().AreGuidesVisible());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(m_tool.commits.size(), 1u);
    EXPECT_EQ(text(m_tool.commits[0]), "New Guidelines");
    // The holder's own line list must hold one vertical line, at the viewport pixel where the new
    // guide lies.
    EXPECT_EQ(RulersTest::verticalLines(RulersAndGuidesTestAccess::Lines(access().Guides(), 1)),
              (std::vector<double>{double(at(DPoint(120, 75)).x())}))
        << "the holder draws it";

    drop(From::kHorizontalRuler, at(DPoint(100, 40)));
    EXPECT_EQ(changed.count(), 1) << "already shown";
    EXPECT_EQ(m_tool.commits.size(), 2u);
}

// --- automatic scroll

TEST_F(GuideDrag, PastTheEdgeTheViewScrollsAboutSixScreenPixelsATick) {
    struct Case {
        QSize image;
        double zoom;
        double step;  // image pixels per tick; 0: no scroll
    };
    // Six screen pixels are divided by the zoom and rounded to whole image pixels: 6 / 12 = 0.5
    // gives 1, while 6 / 13 = 0.46 gives 0 and no scroll starts. The small image fits in the view
    // at zoom 1, so there is nowhere to scroll.
    const Case cases[] = {
        {QSize(3000, 2000), 1.0, 6.0},
        {QSize(3000, 2000), 12.0, 1.0},
        {QSize(3000, 2000), 13.0, 0.0},
        {QSize(200, 150), 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image.width()) + " zoom " + std::to_string(c.zoom));
        // The window is rebuilt only when the image size changes. The first pass has no window
        // yet, and the test for that comes first so that window() is not used without one.
        if (!m_w || window().GetBaseImageSize() != ISize(c.image.width(), c.image.height())) {
            TearDown();
            open(c.image);
        }
        reset();
        view(c.zoom, DPoint(c.image.width() / 2.0, c.image.height() / 2.0));
        // Four pixels beyond the right edge of the widget, where a held pointer asks for a scroll
        // to the right.
        const QPoint past(gpuSize().width() + 4, gpuSize().height() / 2);
        press(From::kVerticalRuler);
        moveTo(past - QPoint(20, 0));
        moveTo(past);
        if (c.step == 0.0) {
            EXPECT_FALSE(tool().IsScrolling());
        } else {
            ASSERT_TRUE(tool().IsScrolling());
            for (int tick = 0; tick < 3; ++tick) {
                const DPoint before = window().GetImagePivot();
                QTimerEvent event(tool().ScrollTimerId());
                // Sending the event directly runs one tick at once, so the test does not wait for
                // the timer or depend on its interval.
                QCoreApplication::sendEvent(&m_tool, &event);
                EXPECT_NEAR(window().GetImagePivot().x() - before.x(), c.step, 1e-9) << "tick " << tick;
                EXPECT_EQ(window().GetImagePivot().y(), before.y());
                if (c.zoom == 1.0) {
                    // The pointer has not moved, but another image column lies under it after each
                    // tick, so the tick itself has to update the guide.
                    EXPECT_EQ(tool().DragGuide().x, imageAt(past).x()) << "under the still pointer";
                }
            }
        }
        releaseAt(past);
        // The release must stop the timer even though the pointer is still past the edge.
        EXPECT_FALSE(tool().IsScrolling());
    }
}

TEST_F(GuideDrag, TheScrollStopsWhenTheViewStopsMoving) {
    open(QSize(3000, 2000));
    const int w = gpuSize().width();
    // The view ends 3 image pixels short of the image's right edge.
    view(1.0, DPoint(3000 - 3 - w / 2.0, 1000));
    ASSERT_EQ(window().GetVisibleImageRect(true).right, 2997.0);
    const QPoint past(w + 4, gpuSize().height() / 2);
    press(From::kVerticalRuler);
    moveTo(past);
    ASSERT_TRUE(tool().IsScrolling());
    int ticks = 0;
    // The limit of 5 ticks ends the loop with a failed check below if the scroll does not stop by
    // itself.
    while (tool().IsScrolling() && ticks < 5) {
        QTimerEvent event(tool().ScrollTimerId());
        QCoreApplication::sendEvent(&m_tool, &event);
        ++ticks;
    }
    EXPECT_FALSE(tool().IsScrolling());
    EXPECT_EQ(tool().ScrollStep(), DPoint(0, 0));
    // The first tick wants 6 pixels but the image ends after 3, so the view stops exactly at the
    // right edge.
    EXPECT_EQ(window().GetVisibleImageRect(true).right, 3000.0);
    // The view now ends at 3000 and the pointer is 4 pixels beyond it, so it points outside the
    // image.
    EXPECT_EQ(imageAt(past).x(), 3004.0);
    EXPECT_EQ(tool().DragGuide().x, 3000.0) << "under the pointer, snapped onto the image's edge 4 px away";
    EXPECT_LE(ticks, 2) << "the 3 pixels left, then a tick that moved nothing";
    releaseAt(past);
}

// --- the whole path

TEST_F(GuideDrag, ARulerDragLeavesACyanGuideAtTheReleaseRow) {
    open(QSize(3000, 2000));
    view(1.0, DPoint(1500, 1000));
    // A pixel of the GPU widget and not an image point; the guide's row is checked against
    // imageAt(end).
    const QPoint end(200, 180);
    press(From::kHorizontalRuler);
    moveTo(QPoint(150, 100));
    moveTo(end);
    MouseInfoPanel* panel = holder().GetMouseInfoPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    releaseAt(end);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(window().IsAssistantActive());
    ASSERT_EQ(holder().GetGuidelines().size(), 1u);
    const Guideline& g = holder().GetGuidelines()[0];
    EXPECT_TRUE(g.IsHorizontal());
    EXPECT_EQ(g.y, imageAt(end).y());

    const QImage frame = m_w->grabbed();
    // Maps the stored guide back to a screen row, so the frame is compared with the guide itself
    // and not with the mouse position.
    const int row = at(DPoint(0, g.y)).y();
    // Allows some deviation per channel instead of asking for the exact color.
    const auto cyan = [](QRgb c) { return qRed(c) < 40 && qGreen(c) > 215 && qBlue(c) > 215; };
    // Near both sides and at the release point: the guide has to run across the whole view and not
    // just around the pointer.
    for (int x : {10, end.x(), gpuSize().width() - 10}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(cyan(frame.pixel(x, row))) << std::hex << frame.pixel(x, row);
        // Four rows above and below must not be cyan, which rules out a thick band or a frame
        // filled with the color.
        EXPECT_FALSE(cyan(frame.pixel(x, row - 4)));
        EXPECT_FALSE(cyan(frame.pixel(x, row + 4)));
    }
}
