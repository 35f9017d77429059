// The workspace: installing a document, transactions and the change flags
// they dispatch, isolation groups, the busy-state stack, guides in the
// document's metadata, default layer names and the layer rectangles handed
// to the rulers.

#include "workspace/WorkSpace.h"

#include "cmm/Managers.h"
#include "workspace/WorkSpaceTestSupport.h"
#include "support/WidgetApplication.h"
#include "view/opengl/GPUWidget.h"
#include "view/rulers/RulersTestAccess.h"
#include "view/rulers/Ruler.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

using namespace WorkSpaceTest;
using Zelvo::DataView::Guideline;
using Zelvo::DataView::ImageWindow;

namespace {

// The value is 0x1247F5 and the test compares for equality, so one extra or missing bit in the
// dispatch fails it.
constexpr std::uint32_t kSetDocumentFlags = 0x4015 | 0x7E0 | 0x20000 | 0x100000;

// A workspace holding a 16 x 8 document with one raster layer (id 1).
struct Fixture {
    // Both transactions and rollbacks in the tests start from the state the constructor installs,
    // so a test counting steps or emissions has to read or connect after the fixture is built.
    WorkSpace ws{QThread::NormalPriority, true};
    Fixture() {
        TestSupport::widgetApplication();
        ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 16, 8)}, {1}), QStringLiteral("Image"));
    }
    // Changes the layer inside the open transaction.
    void touchLayer() {
        // The reference points into the document that MutableDocument made writable, so the new
        // name lands in the transaction's copy and not in the state the history holds. Without an
        // open transaction MutableDocument ends the process.
        Layer::ptr_t& slot = ws.MutableLayer(ws.MutableDocument(), 1, 0);
        slot->SetName(QStringLiteral("changed"));
    }
};

// The caller passes a document obtained from MutableDocument, since the section is fetched for
// change and written in place. The unit 2 means inches in the TIFF tag of that name, which fits a
// value in pixels per inch.
void setResolution(DocumentData& document, double ppi) {
    MetaDataSection::ptr_t& std = document.GetMetaSectionForChange("/STD");
    std->SetValue("XResolution", ppi);
    std->SetValue("YResolution", ppi);
    std->SetValue("ResolutionUnit", 2);
}

} // namespace

TEST(WorkSpace, SetDocumentInstallsTheOpenedDocumentWithOneDispatch) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, true);
    // Connected before SetDocument, so the log holds the whole installation: it must arrive as one
    // emission with all flags merged, not as one per step.
    ChangeLog log(ws);
    PixelPlane::ptr_t plane = makeRgbPlane(500, 400);
    DocumentList list = documentFromPlane(plane);
    ws.SetDocument(list, QStringLiteral("Photo"));
    ASSERT_EQ(log.emitted.size(), 1u);
    EXPECT_EQ(log.emitted[0], kSetDocumentFlags);
    ASSERT_TRUE(ws.HasDocument());
    EXPECT_EQ(ws.name(), QStringLiteral("Photo"));
    // The plane comes without a profile, as the check on the caller's list below shows, and the
    // workspace fills in sRGB on its own state.
    EXPECT_EQ(ws.document()->profile(),
              Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB")));
    EXPECT_TRUE(ws.document()->metaData());
    EXPECT_EQ(ws.selection().ids, (std::vector<std::uint32_t>{1}));
    // The root of the history is the same document object as the current one, profile and metadata
    // included. If defaults were added after the history was set up, the two would differ.
    EXPECT_EQ(ws.undoTree().GetRootDocument(), ws.document());
    // The caller's state is left as it was.
    EXPECT_FALSE(list.entries[0].document->profile());
    EXPECT_EQ(ws.document()->FindLayer(1)->GetData().channel(kChannelRed), plane->channel(kChannelRed));

    // An empty list leaves no document and dispatches nothing.
    ws.SetDocument(DocumentList(), QString());
    EXPECT_FALSE(ws.HasDocument());
    EXPECT_TRUE(ws.selection().ids.empty());
    EXPECT_EQ(log.emitted.size(), 1u);
}

// New names continue from numbers already in use. "Layer 3 copy" counts as 3 despite its suffix,
// so the unnamed layer becomes "Layer 4"; had it been ignored, "Layer 2" would be the highest and
// the result "Layer 3". Groups are numbered apart from layers, hence "Group 1".
TEST(WorkSpace, UnnamedLayersAndEarlierEntriesGetNames) {
    TestSupport::widgetApplication();
    RasterLayer::ptr_t named = makeRaster(1, 0x201C, kTypeU8, 4, 4);
    named->SetName(QStringLiteral("Layer 1"));
    RasterLayer::ptr_t copy = makeRaster(2, 0x201C, kTypeU8, 4, 4);
    copy->SetName(QStringLiteral("Layer 3 copy"));
    RasterLayer::ptr_t other = makeRaster(3, 0x201C, kTypeU8, 4, 4);
    other->SetName(QStringLiteral("Layer 2"));
    RasterLayer::ptr_t unnamed = makeRaster(4, 0x201C, kTypeU8, 4, 4);
    LayerGroup::ptr_t group = makeLayer<LayerGroup>(5);
    DocumentList list = documentOf({named, copy, other, unnamed, group}, {1});
    // Two earlier states, one named with a number, one without a name.
    DocumentList history;
    // All three entries share one document, so only their names tell them apart. The last entry is
    // the one opened, the two before it become earlier steps.
    history.entries = {{list.entries[0].document, QStringLiteral("Saved 4")},
                       {list.entries[0].document, QString()},
                       {list.entries[0].document, QString()}};
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetDocument(history, QString());
    EXPECT_EQ(ws.document()->FindLayer(4)->name(), QStringLiteral("Layer 4"));
    EXPECT_EQ(ws.document()->FindLayer(5)->name(), QStringLiteral("Group 1"));
    // True asks for a layer name, false for a group name. The names given during SetDocument count
    // too: after "Layer 4" and "Group 1" come 5 and 2.
    EXPECT_EQ(ws.MakeNewLayerName(true), QStringLiteral("Layer 5"));
    EXPECT_EQ(ws.MakeNewLayerName(false), QStringLiteral("Group 2"));
    const auto& steps = ws.undoTree().currentRecord().root->steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].name, QStringLiteral("Saved 4"));
    // The unnamed earlier state takes the number after the 4 in "Saved 4", although that name has
    // a different prefix. The last unnamed entry is called "Open" and takes no number.
    EXPECT_EQ(steps[1].name, QStringLiteral("Snapshot 5"));
    EXPECT_EQ(steps[2].name, QStringLiteral("Open"));
}

TEST(WorkSpaceDeathTest, ChangeOutsideATransactionEndsTheProcess) {
    // In this style googletest starts the test binary afresh for the child instead of only
    // forking, which matters once Qt may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fixture is built inside the statement, so it lives in the child process that is expected
    // to die. The message must match as well, so a crash for another reason does not pass.
    EXPECT_DEATH(
        {
            Fixture f;
            f.ws.MutableDocument();
        },
        "Attempt change document outside transaction");
    // Storing guides changes document metadata and therefore falls under the same rule as a direct
    // call of MutableDocument.
    EXPECT_DEATH(
        {
            Fixture f;
            f.ws.StoreGuidelines({Guideline(1, 2, 0)});
        },
        "Attempt change document outside transaction");
}

TEST(WorkSpace, CommitDispatchesAccumulatedFlagsAndMarksNewSteps) {
    Fixture f;
    ChangeLog log(f.ws);
    // Outside a commit 0x40 only accumulates.
    f.ws.ProcessChanges(0x40);
    EXPECT_TRUE(log.emitted.empty());
    EXPECT_EQ(f.ws.pendingChanges(), 0x40u);

    // The 0x40 left over from the call above is still pending here; the commit sends it together
    // with its own flags in a single emission.
    f.ws.BeginTransaction(QStringLiteral("Rename"), QString(), 0);
    f.touchLayer();
    f.ws.CommitTransaction();
    ASSERT_EQ(log.emitted.size(), 1u);
    // The step goes into the node already seen: no 0x8000.
    EXPECT_EQ(log.emitted[0], 0x40u | 0x4000u | 0x20000u | 0x100000u);
    EXPECT_EQ(f.ws.pendingChanges(), 0u);
    // Two steps: the opened document and "Rename".
    EXPECT_EQ(f.ws.undoTree().currentRecord().root->steps.size(), 2u);

    // A group is a new current step.
    const int group = f.ws.CreateIsolationGroup(QStringLiteral("Filter"), QString(), "Filter", 1);
    ASSERT_EQ(log.emitted.size(), 2u);
    // Creating the group dispatches by itself, without a transaction. 0x40 is gone because the
    // commit cleared the pending flags, and 0x20000 is absent, unlike in the commit that changed
    // the document.
    EXPECT_EQ(log.emitted[1], 0x4000u | 0x8000u | 0x100000u);
    f.ws.EndIsolationGroup(group, true);
}

TEST(WorkSpace, RollbackDispatchesOnlyWhenTheDocumentChanged) {
    Fixture f;
    ImageWindow window;
    f.ws.SetImageWindow(&window);
    ChangeLog log(f.ws);

    // The transaction never asks for a mutable document, so rollback has nothing to restore and
    // stays silent, yet it must still leave the busy state at 0.
    f.ws.BeginTransaction(QStringLiteral("Nothing"), QString(), 0);
    f.ws.RollbackTransaction();
    EXPECT_TRUE(log.emitted.empty());
    EXPECT_EQ(f.ws.GetBusyState(), 0u);

    // A change of the pixels, the resolution and the guides.
    const DocumentData::ptr_t before = f.ws.document();
    // This guide is set on the rulers only and never stored. Rollback reloads the rulers from the
    // restored document, which has no guides, so this one disappears along with the one stored
    // below.
    window.GetRulersAndGuides()->SetGuidelines({Guideline(5, 0, 90)});
    f.ws.BeginTransaction(QStringLiteral("Change"), QString(), 0);
    f.touchLayer();
    setResolution(*f.ws.MutableDocument(), 300.0);
    f.ws.StoreGuidelines({Guideline(1, 2, 0)});
    // Set by hand to a value other than 72, so the 72 checked after the rollback shows that the
    // rulers were refreshed and not merely left alone.
    window.GetRulersAndGuides()->SetResolution(QPointF(300, 300));
    f.ws.RollbackTransaction();
    ASSERT_EQ(log.emitted.size(), 1u);
    // Only the bits 0x10000, 0x4000, 0x10 and 0x1 are required here; further bits may be set,
    // except the two ruled out on the next line.
    EXPECT_EQ(log.emitted[0] & 0x14011u, 0x14011u);
    EXPECT_EQ(log.emitted[0] & 0x1800000u, 0u);  // consumed by the rulers
    // Compares pointers: the very object from before the transaction is back, not an equal copy.
    EXPECT_EQ(f.ws.document(), before);
    EXPECT_EQ(window.GetRulersAndGuides()->GetResolution(), QPointF(72, 72));
    EXPECT_TRUE(window.GetRulersAndGuides()->GetGuidelines().empty());
}

// The effective state is the newest entry, unless an entry has bit 0 set: that one then wins over
// later entries without the bit. With {3, 4} the answer is 3, as 3 is odd and 4 is even. An empty
// stack answers 0.
TEST(WorkSpace, BusyStackKeepsTheFirstStateWithBitZero) {
    TestSupport::widgetApplication();
    struct Op {
        // True pushes the state; false removes the newest entry equal to it, or simply the newest
        // entry if none is equal.
        bool push;
        std::uint32_t state;
    };
    struct Row {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::uint32_t> stack;
        std::uint32_t effective;
        // Counts changes of the effective state, not calls, so a push or pop that leaves it as it
        // was emits nothing.
        int emissions;
    };
    // "pops the newest equal" traced: four pushes give 4, 6, 4, 8 and four emissions. Popping 4
    // removes the third entry and leaves {4, 6, 8}; the effective state stays 8, so no fifth
    // emission. In "pop zero" the 6 goes, being the newest, while 1 was effective throughout, so
    // only the first push emits.
    const Row rows[] = {
        {"push", {{true, 4}}, {4}, 4, 1},
        {"pop on empty", {{false, 0}}, {}, 0, 0},
        {"no bit 0 above bit 0", {{true, 3}, {true, 4}}, {3, 4}, 3, 1},
        {"absent state pops newest", {{true, 2}, {true, 4}, {true, 6}, {false, 9}}, {2, 4}, 4, 4},
        {"pops the newest equal", {{true, 4}, {true, 6}, {true, 4}, {true, 8}, {false, 4}}, {4, 6, 8}, 8, 4},
        {"pop zero", {{true, 1}, {true, 6}, {false, 0}}, {1}, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new workspace for each row, so every stack starts empty.
        WorkSpace ws(QThread::NormalPriority, true);
        int emissions = 0;
        QObject::connect(&ws, &WorkSpace::WorkSpaceBusyChanged, [&emissions] { ++emissions; });
        for (const Op& op : row.ops)
            ws.PushBusyState(op.push, op.state);
        EXPECT_EQ(ws.busyStack(), row.stack);
        EXPECT_EQ(ws.GetBusyState(), row.effective);
        EXPECT_EQ(emissions, row.emissions);
    }
}

TEST(WorkSpace, GuidelinesLiveInTheDocumentMetadata) {
    Fixture f;
    const std::vector<Guideline> guides{Guideline(10, 0, 90), Guideline(0, 4.5, 0)};
    f.ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
    f.ws.StoreGuidelines(guides);
    f.ws.CommitTransaction();
    const MetaDataSection::ptr_t& section = f.ws.document()->GetMetaSection("/ZELVO");
    ASSERT_TRUE(section);
    // Each guide is written as x:y:angle with a closing semicolon, the last one included.
    EXPECT_EQ(section->GetValue("Guidelines").toString(), QStringLiteral("10:0:90;0:4.5:0;"));
    std::vector<Guideline> loaded;
    f.ws.LoadGuidelines(loaded);
    EXPECT_EQ(loaded, guides);

    // Bad parts are skipped.
    f.ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
    // Writes the text directly to reach input StoreGuidelines would not produce. Of the five
    // parts, "bad", the empty one and "4:5" with only two numbers are dropped; the parts after
    // them are still read.
    f.ws.MutableDocument()->GetMetaSectionForChange("/ZELVO")->SetValue("Guidelines", QStringLiteral("1:2:3;bad;;4:5;6:7:8;"));
    f.ws.CommitTransaction();
    loaded.clear();
    f.ws.LoadGuidelines(loaded);
    EXPECT_EQ(loaded, (std::vector<Guideline>{Guideline(1, 2, 3), Guideline(6, 7, 8)}));

    // None: the key goes, and the section with it when nothing else is in it.
    f.ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
    f.ws.StoreGuidelines({});
    f.ws.CommitTransaction();
    EXPECT_FALSE(f.ws.document()->GetMetaSection("/ZELVO"));

    f.ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
    // A second key keeps the section alive when the guides are removed. Both stores run in one
    // transaction, so the later, empty one decides what is committed.
    f.ws.MutableDocument()->GetMetaSectionForChange("/ZELVO")->SetValue("Other", 1);
    f.ws.StoreGuidelines(guides);
    f.ws.StoreGuidelines({});
    f.ws.CommitTransaction();
    ASSERT_TRUE(f.ws.document()->GetMetaSection("/ZELVO"));
    EXPECT_FALSE(f.ws.document()->GetMetaSection("/ZELVO")->HasValue("Guidelines"));
}

TEST(WorkSpace, GuideToolRecordsOneStepUnderBusyState5) {
    Fixture f;
    ImageWindow window;
    f.ws.SetImageWindow(&window);
    // Attaching a window also makes the workspace's guide tool the context of its rulers.
    EXPECT_EQ(window.GetRulersAndGuides()->GetContext(), &f.ws.guideTool());
    std::vector<std::uint32_t> busy;
    QObject::connect(&f.ws, &WorkSpace::WorkSpaceBusyChanged, [&] { busy.push_back(f.ws.GetBusyState()); });
    const std::size_t stepsBefore = f.ws.undoTree().currentRecord().root->steps.size();
    window.GetRulersAndGuides()->SetGuidelines({Guideline(3, 0, 90)});
    // The tool takes the guides from the rulers and runs the transaction itself, so none is opened
    // here.
    f.ws.guideTool().CommitGuidelines(QStringLiteral("Move Guide"));
    const auto& steps = f.ws.undoTree().currentRecord().root->steps;
    ASSERT_EQ(steps.size(), stepsBefore + 1);
    EXPECT_EQ(steps.back().name, QStringLiteral("Move Guide"));
    // 5 is pushed before the change and popped after it. Being odd, it would also stay effective
    // over even states pushed meanwhile.
    EXPECT_EQ(busy, (std::vector<std::uint32_t>{5, 0}));
    std::vector<Guideline> loaded;
    f.ws.LoadGuidelines(loaded);
    EXPECT_EQ(loaded, (std::vector<Guideline>{Guideline(3, 0, 90)}));
}

namespace {

// A shown image window bound to the fixture's workspace, its rulers and
// their guide drags switched on, zoomed so that a screen pixel is a quarter
// of an image pixel. Drags are played on the window's native window: a
// press on the horizontal ruler makes the workspace's guide tool the
// window's assistant.
struct BoundWindow {
    Fixture f;
    ImageWindow window;
    BoundWindow() {
        window.resize(420, 320);
        window.show();
        QCoreApplication::processEvents();
        f.ws.SetImageWindow(&window);
        Zelvo::DataView::RulersAndGuidesTestAccess rulers(holder());
        rulers.SetRulersShown(true);
        rulers.SetRulersStartGuideDrags(true);
        // The width differs from the first 420, so Qt sends a real resize now that the rulers are
        // shown. The zoom is set afterwards, on the final size.
        window.resize(430, 320);
        window.SetImagePivotZoom(Zelvo::DPoint(16, 8), 4.0);
        QCoreApplication::processEvents();
    }
    // Members are destroyed in reverse order, the window before the fixture. Detaching here, while
    // both still exist, keeps the workspace from holding a destroyed window.
    ~BoundWindow() { f.ws.SetImageWindow(nullptr); }

    Zelvo::DataView::RulersAndGuides& holder() { return *window.GetRulersAndGuides(); }
    // The events go to the top-level native window, so GPU widget pixels are converted through
    // global coordinates into that window's own.
    QPoint onTop(const QPoint& gpuPoint) {
        return window.mapFromGlobal(window.GetGPUWidget()->mapToGlobal(gpuPoint));
    }
    // The GPU widget pixel of an image point.
    QPoint at(double x, double y) {
        // Rounding is off by at most half a screen pixel, which at zoom 4 is 0.125 image pixels,
        // far less than the 2 that separate row 6 from the nearest snap target.
        const Zelvo::DPoint p = window.MapPointFromImage(Zelvo::DPoint(x, y));
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }
    void pressOnRuler() {
        Zelvo::DataView::Ruler* ruler = holder().GetHorizontalRuler();
        const QPoint p = window.mapFromGlobal(ruler->mapToGlobal(QPoint(ruler->width() / 2, ruler->height() / 2)));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void moveTo(const QPoint& gpuPoint) {
        QTest::mouseEvent(QTest::MouseMove, window.windowHandle(), Qt::NoButton, Qt::NoModifier, onTop(gpuPoint));
    }
    void releaseAt(const QPoint& gpuPoint) {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTop(gpuPoint));
    }
    QVariant storedGuidelines() const {
        const Zelvo::Document::MetaDataSection* section = f.ws.document()->GetMetaSection("/ZELVO").get();
        // Without the section the result is an invalid QVariant, which is what the tests check for
        // when no guide is to be stored.
        return section ? section->GetValue("Guidelines") : QVariant();
    }
};

} // namespace

TEST(WorkSpace, AGuideDraggedOutOfARulerIsOneUndoStepInTheDocument) {
    BoundWindow b;
    ASSERT_TRUE(b.window.GetMasterViewport()->IsVisible());
    std::vector<std::uint32_t> busy;
    QObject::connect(&b.f.ws, &WorkSpace::WorkSpaceBusyChanged, [&] { busy.push_back(b.f.ws.GetBusyState()); });
    // A group whose steps can be dropped again: the way back to the state before.
    const std::size_t stepsBefore = b.f.ws.undoTree().currentRecord().root->steps.size();
    const int group = b.f.ws.CreateIsolationGroup(QStringLiteral("Guides"), QString(), "Test", 1);
    // Looks the current node up anew on each call, because the history may have changed between
    // calls and an old reference may no longer fit.
    const auto& groupSteps = [&]() -> const std::vector<Zelvo::Document::UndoRedoStep>& {
        return b.f.ws.undoTree().FindCurrentNode(b.f.ws.undoTree().currentRecord())->steps;
    };
    const std::size_t groupBefore = groupSteps().size();

    // Row 6: clear of the snap targets (the layer's centre line at 4 and its
    // edge at 8 lie 2 image pixels away, the tolerance is 1.25).
    b.pressOnRuler();
    b.moveTo(b.at(20, 4));
    b.moveTo(b.at(20, 6));
    b.releaseAt(b.at(20, 6));
    EXPECT_FALSE(b.window.IsAssistantActive());
    ASSERT_EQ(b.holder().GetGuidelines().size(), 1u);
    // The pointer was let go at x 20, but the canvas is 16 wide and the stored x is 16. The y is
    // the row dragged to, and angle 0 is a horizontal guide.
    EXPECT_EQ(b.storedGuidelines().toString(), QStringLiteral("16:6:0;"));
    // The press, both moves and the release together make one step; the moves in between record
    // nothing.
    ASSERT_EQ(groupSteps().size(), groupBefore + 1);
    EXPECT_EQ(groupSteps().back().name, QStringLiteral("New Guidelines"));
    EXPECT_EQ(busy, (std::vector<std::uint32_t>{5, 0}));

    // Undone: the document and the rulers lose it.
    b.f.ws.EndIsolationGroup(group, false);
    // The step went into the group's own node, so dropping the group leaves the root's steps at
    // the earlier count.
    EXPECT_EQ(b.f.ws.undoTree().currentRecord().root->steps.size(), stepsBefore);
    EXPECT_FALSE(b.storedGuidelines().isValid());
    EXPECT_TRUE(b.holder().GetGuidelines().empty());
}

TEST(WorkSpace, AnotherWindowMidDragCancelsTheGuide) {
    BoundWindow b;
    ImageWindow other;
    const std::size_t stepsBefore = b.f.ws.undoTree().currentRecord().root->steps.size();
    b.pressOnRuler();
    b.moveTo(b.at(20, 4));
    b.moveTo(b.at(20, 6));
    // Makes sure the drag is really under way; otherwise the checks below would pass without
    // anything having been cancelled.
    ASSERT_EQ(b.window.GetAssistant(), &b.f.ws.guideTool());
    b.f.ws.SetImageWindow(&other);
    EXPECT_FALSE(b.window.IsAssistantActive());
    // The release still reaches the old window, after the cancel, and must not complete the guide
    // there or in the new window.
    b.releaseAt(b.at(20, 6));
    EXPECT_TRUE(b.holder().GetGuidelines().empty());
    EXPECT_TRUE(other.GetRulersAndGuides()->GetGuidelines().empty());
    EXPECT_FALSE(b.storedGuidelines().isValid());
    EXPECT_EQ(b.f.ws.undoTree().currentRecord().root->steps.size(), stepsBefore);
}

TEST(WorkSpace, RulersGetTheVisibleLayerRectangles) {
    TestSupport::widgetApplication();
    ImageWindow window;
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetImageWindow(&window);
    // One layer covering the canvas: nothing is handed over.
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    // Checks the number of updates, not an empty list: for a single covering layer the rulers are
    // not called at all.
    EXPECT_EQ(window.GetRulersAndGuides()->layerBoundsUpdates(), 0);

    RasterLayer::ptr_t small = makeRaster(2, 0x201C, kTypeU8, 4, 4);
    small->SetPosition(IPoint(3, 2));
    ws.SetDocument(documentOf({small, makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    const auto& rects = window.GetRulersAndGuides()->GetLayerBounds();
    ASSERT_EQ(rects.size(), 2u);
    // The rectangle holds edges, not a size: position (3, 2) plus 4 x 4 gives right 7 and bottom
    // 6. The order follows the document's layer list, so the small layer comes first.
    EXPECT_EQ(rects[0], Zelvo::DataView::DRect(3, 2, 7, 6));

    // Back to the single full layer: the rulers drop what they held.
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    EXPECT_TRUE(window.GetRulersAndGuides()->GetLayerBounds().empty());
}

TEST(WorkSpace, MutableLayerDetachesThePathAndFindsOnlyExistingLayers) {
    Fixture f;
    // This reference keeps the opened state alive during the edit, so the raw layer pointer taken
    // from it stays valid for the comparisons.
    const DocumentData::ptr_t before = f.ws.document();
    const Layer* layerBefore = before->FindLayer(1).get();
    f.ws.BeginTransaction(QStringLiteral("Edit"), QString(), 0);
    Layer::ptr_t& slot = f.ws.MutableLayer(f.ws.MutableDocument(), 1, 0);
    ASSERT_TRUE(slot);
    // Both the layer and the document holding it are replaced by copies, while the opened state
    // keeps its originals for the rollback.
    EXPECT_NE(slot.get(), layerBefore);
    EXPECT_NE(f.ws.document(), before);
    // An unknown id yields an empty slot, as does asking for a shapes layer with the id of a
    // raster layer, so callers must test the slot before using it.
    EXPECT_FALSE(f.ws.MutableLayer(f.ws.MutableDocument(), 42, 0));
    EXPECT_FALSE(f.ws.MutableShapesLayer(f.ws.MutableDocument(), 1, 0));
    EXPECT_TRUE(f.ws.GetRasterLayerData(1));
    EXPECT_FALSE(f.ws.GetRasterLayerData(42));
    f.ws.RollbackTransaction();
    EXPECT_EQ(f.ws.document(), before);
    EXPECT_EQ(f.ws.document()->FindLayer(1).get(), layerBefore);
}

TEST(WorkSpace, MutableShapesLayerAnswersOnlyShapesLayers) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, false);
    ShapesLayer::ptr_t shapes = makeLayer<ShapesLayer>(2);
    ws.SetDocument(documentOf({shapes, makeRaster(1, 0x201C, kTypeU8, 8, 8)}, {2}), QString());
    const Layer* before = ws.document()->FindLayer(2).get();
    ws.BeginTransaction(QStringLiteral("Edit"), QString(), 0);
    // A reference to the workspace's own pointer: if a call detaches the document, the variable
    // shows the new object, which the comparison with the raw pointer relies on.
    DocumentData::ptr_t& document = ws.MutableDocument();
    const DocumentData* shared = document.get();
    EXPECT_FALSE(ws.MutableShapesLayer(document, 1, 0));
    EXPECT_EQ(document.get(), shared);  // nothing detached for a raster layer
    Layer::ptr_t& slot = ws.MutableShapesLayer(document, 2, 0);
    ASSERT_TRUE(slot);
    // The slot has the base type Layer, so the copy's real type is checked: detaching must keep it
    // a shapes layer.
    EXPECT_TRUE(qobject_cast<ShapesLayer*>(slot.get()));
    EXPECT_NE(slot.get(), before);
    ws.RollbackTransaction();
}

TEST(WorkSpace, EndingAGroupSyncsTheDocumentWithTheHistory) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Fixture f;
        const DocumentData::ptr_t opened = f.ws.document();
        const int group = f.ws.CreateIsolationGroup(QStringLiteral("Filter"), QString(), "Filter", 1);
        f.ws.BeginTransaction(QStringLiteral("Step"), QString(), 0x12);
        f.touchLayer();
        f.ws.CommitTransaction();
        const DocumentData::ptr_t changed = f.ws.document();
        // Connected after the commit, so the one emission counted below comes from ending the
        // group.
        ChangeLog log(f.ws);
        f.ws.EndIsolationGroup(group, keep);
        ASSERT_EQ(log.emitted.size(), 1u);
        // Dropped: the opened state is back and the layers changed; kept:
        // the same state, nothing to re-evaluate.
        EXPECT_EQ(f.ws.document(), keep ? changed : opened);
        // Bits 0x4000 and 0x10 are set either way; 0x1 appears only when the group is dropped and
        // the document goes back to the opened one.
        EXPECT_EQ(log.emitted[0] & 0x4011u, keep ? 0x4010u : 0x4011u);
        // Ending a group moves the history to another current step whether its result is kept or
        // not, so this bit is set in both rounds.
        EXPECT_EQ(log.emitted[0] & 0x8000u, 0x8000u);
        EXPECT_EQ(f.ws.GetBusyState(), 0u);
    }
}
