// The blend-mode menus and the blend properties panel: the grouped mode box
// with and without Pass Through, the translated names and rich hints, and
// the panel on a workspace that records the transactions, invalidation
// levels and change flags it is asked for; on a real workspace and scene
// graph, Multiply chosen in the box composites as a direct Multiply combine,
// and accepting leaves one undo step.

#include "workspace/CombinerUI.h"

#include "app/Settings.h"
#include "compositing/CombineFunctions.h"
#include "ui/widgets/RangeGradientSlider.h"
#include "ui/widgets/ZelvoParam.h"
#include "ui/widgets/ZelvoSpinBox.h"
#include "workspace/ModeComboBox.h"
#include "workspace/WorkSpaceTestSupport.h"
#include "base/JobsPool.h"
#include "support/EventLoopWait.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The resources library's translations bundle; Q_INIT_RESOURCE must be used
// outside any namespace.
static void initTranslationsBundle() {
    // Resources linked in from a static library may stay unregistered until this macro runs, and
    // the ":/translate/..." paths would then not be found. Both the English helper and the German
    // test call it before they load a file.
    Q_INIT_RESOURCE(zelvolib_translations);
}

namespace {

using namespace WorkSpaceTest;
using Zelvo::GUI::RangeGradientSlider;

// Bits 2, 3 and 4 are red, green and blue, and bit 13 is alpha: 0x4 + 0x8 + 0x10 + 0x2000 =
// 0x201C. The tests below use single bits of it, such as 1u << 2 for the first channel box and
// 8192 for alpha.
constexpr std::uint32_t kRGBA = 0x201C;

// The English library and product translations, installed while it lives.
class English {
public:
    // Needs a running application object, so tests call widgetApplication() first. Qt asks the
    // translator installed last first, so a text found in both files comes from the product's
    // file. A failed load is recorded as a failure but does not stop the test.
    English() {
        initTranslationsBundle();
        EXPECT_TRUE(m_library.load(QStringLiteral(":/translate/Translations/zelvolib_en.qm")));
        EXPECT_TRUE(m_product.load(QStringLiteral(":/translate/Translations/vexlor_en.qm")));
        QCoreApplication::installTranslator(&m_library);
        QCoreApplication::installTranslator(&m_product);
    }
    // Takes the translators out again so that later tests in the same process see the untranslated
    // source texts. Removal runs in the reverse order of installation, while both members are
    // still alive.
    ~English() {
        QCoreApplication::removeTranslator(&m_product);
        QCoreApplication::removeTranslator(&m_library);
    }

private:
    QTranslator m_library;
    QTranslator m_product;
};

// Reads the mode ids back out of a box in row order. A separator row carries no Qt::UserRole data,
// so its invalid QVariant becomes 0, the same marker kPlainMenu uses; 0 is not the id of a listed
// mode.
std::vector<int> idsOf(const QComboBox& box) {
    std::vector<int> ids;
    for (int i = 0; i < box.count(); ++i) {
        const QVariant id = box.itemData(i, Qt::UserRole);
        ids.push_back(id.isValid() ? id.toInt() : 0);
    }
    return ids;
}

// The menu without Pass Through, 0 for a separator.
const std::vector<int> kPlainMenu = {2,  3,  0,  10, 11, 12, 13, 14, 0,  20, 21, 22, 23, 24, 0,  30,
                                     31, 32, 34, 33, 35, 36, 0,  40, 41, 42, 43, 0,  51, 52, 53, 54};

// The expected 32 rows are 27 modes plus the 5 separators between the six families. Id 21 sits at
// row 10, so the selection has to move away from the first row, yet the box may report just one
// change of index for the whole fill.
TEST(ModeComboBox, FreshBoxListsTheFamiliesAndSelectsTheMode) {
    TestSupport::widgetApplication();
    QComboBox box;
    QSignalSpy changed(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    FillModeComboBox(&box, false, 21);
    EXPECT_EQ(idsOf(box), kPlainMenu);
    EXPECT_EQ(box.count(), 32);
    // The typeTag property tells the two layouts apart: 1 without Pass Through, 3 with it. A
    // second fill is expected to adapt or keep the rows according to the layout already there, as
    // the next two tests check.
    EXPECT_EQ(box.property("typeTag").toInt(), 1);
    EXPECT_EQ(box.maxVisibleItems(), 32);
    EXPECT_EQ(box.currentData().toInt(), 21);
    EXPECT_EQ(box.currentText(), QStringLiteral("Screen"));
    EXPECT_EQ(box.itemData(box.currentIndex(), Qt::UserRole + 1).toString(), LayerCombiner::ModeHint(21));
    EXPECT_EQ(changed.count(), 1);

    // An unlisted id selects the first item, Pass Through when offered.
    QComboBox unlisted;
    // Id 7 lies in a gap of the id range, between Dissolve (3) and the family that starts at 10.
    // The fallback is the first row, which is id 2 in the plain layout and id 1 when Pass Through
    // heads the list.
    FillModeComboBox(&unlisted, false, 7);
    EXPECT_EQ(unlisted.currentIndex(), 0);
    QComboBox group;
    FillModeComboBox(&group, true, 7);
    EXPECT_EQ(group.currentData().toInt(), 1);
    EXPECT_EQ(group.property("typeTag").toInt(), 3);
}

TEST(ModeComboBox, PassThroughComesAndGoesInPlace) {
    TestSupport::widgetApplication();
    QComboBox box;
    FillModeComboBox(&box, false, 11);
    // Data of an item the adaptation must not touch.
    box.setItemData(box.findData(43), QStringLiteral("kept"), Qt::UserRole + 7);
    // The spies are attached after the first fill, so they count just the adaptation. Together
    // with the marker on item 43 they show that rows are added and taken away in place and that
    // the list is not built anew.
    QSignalSpy reset(box.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(box.model(), &QAbstractItemModel::rowsRemoved);

    FillModeComboBox(&box, true, 11);
    std::vector<int> withPassThrough = {1, 0};
    withPassThrough.insert(withPassThrough.end(), kPlainMenu.begin(), kPlainMenu.end());
    EXPECT_EQ(idsOf(box), withPassThrough);
    EXPECT_EQ(box.property("typeTag").toInt(), 3);
    EXPECT_EQ(box.maxVisibleItems(), 34);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Pass Through"));
    EXPECT_EQ(box.itemData(0, Qt::UserRole + 1).toString(), LayerCombiner::ModeHint(1));
    EXPECT_EQ(box.currentData().toInt(), 11);
    // Two insertions: the Pass Through item and the separator under it, which is why the visible
    // row limit goes from 32 to 34. Id 11 moves down by two rows and must stay the current one.
    EXPECT_EQ(inserted.count(), 2);

    FillModeComboBox(&box, false, 11);
    EXPECT_EQ(idsOf(box), kPlainMenu);
    EXPECT_EQ(box.property("typeTag").toInt(), 1);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(box.itemData(box.findData(43), Qt::UserRole + 7).toString(), QStringLiteral("kept"));
}

TEST(ModeComboBox, SameLayoutOnlyMovesTheSelection) {
    TestSupport::widgetApplication();
    QComboBox box;
    FillModeComboBox(&box, true, 34);
    QSignalSpy changed(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
    // Filling with the same layout and the same mode has to be silent. Code connected to
    // currentIndexChanged would otherwise take a plain refresh for a choice by the user.
    FillModeComboBox(&box, true, 34);
    EXPECT_EQ(changed.count(), 0);
    FillModeComboBox(&box, true, 3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(box.currentData().toInt(), 3);
    // Id 9 is unlisted, so the fallback to the first row also applies when the rows are reused,
    // and still no row is inserted.
    FillModeComboBox(&box, true, 9);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(inserted.count(), 0);
}

TEST(ModeNames, NamesAndRichHintsOfTheListedIds) {
    TestSupport::widgetApplication();
    English english;
    // Ids outside the table give a null string, not merely an empty one. The three probes are 0,
    // the id 55 just past the last listed 54, and 7 from a gap in the middle.
    EXPECT_TRUE(LayerCombiner::ModeName(0).isNull());
    EXPECT_TRUE(LayerCombiner::ModeHint(55).isNull());
    EXPECT_TRUE(LayerCombiner::ModeName(7).isNull());
    // One name is checked against a literal, because the loop below compares with the table's own
    // names and would accept a wrong row there.
    EXPECT_EQ(LayerCombiner::ModeName(34), QStringLiteral("Vivid Light"));
    for (const CombinerMode& row : CombinerModes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LayerCombiner::ModeName(int(row.id)), QLatin1String(row.name));
        // A rich hint starts with the translated name in bold and a fixed colour. The size check
        // after it demands some text beyond this heading, so a hint whose description lacks a
        // translation and comes out empty fails.
        const QString heading = QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>").arg(row.name);
        const QString hint = LayerCombiner::ModeHint(int(row.id));
        EXPECT_TRUE(hint.startsWith(heading)) << hint.toStdString();
        EXPECT_GT(hint.size(), heading.size());
    }
}

// --- the panel on a recording workspace --------------------------------------

struct Invalidation {
    // The channel set is kept as its bit mask, so that a recorded call can be compared with a
    // plain literal such as {1, -2, 8192}.
    std::uint32_t layerId;
    int level;
    std::uint32_t channels;
    bool operator==(const Invalidation& o) const {
        return layerId == o.layerId && level == o.level && channels == o.channels;
    }
};

// GoogleTest picks this operator up when it prints a failed comparison; without it the output
// would be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Invalidation& i) {
    return out << "{layer " << i.layerId << ", level " << i.level << ", channels " << i.channels << "}";
}

// A workspace that records what it is asked for and then does it.
class RecordingWorkSpace : public WorkSpace {
public:
    RecordingWorkSpace() : WorkSpace(QThread::NormalPriority, false) {}

    using WorkSpace::InvalidateLayer;
    // The log entry is the name and the numeric flags, for example "begin Blend Property 18"; the
    // icon is not recorded. The entry is written before the base class runs, so anything the base
    // call triggers is logged after it.
    void BeginTransaction(const QString& name, const QString& icon, std::uint32_t flags) override {
        transactions.push_back("begin " + name.toStdString() + " " + std::to_string(flags));
        WorkSpace::BeginTransaction(name, icon, flags);
    }
    void CommitTransaction() override {
        transactions.push_back("commit");
        WorkSpace::CommitTransaction();
    }
    void RollbackTransaction() override {
        transactions.push_back("rollback");
        WorkSpace::RollbackTransaction();
    }
    // Overriding one overload hides the others of the same name in the base class, which is what
    // the using declaration above undoes. The layer id, level and channel mask are noted before
    // the call is passed on.
    void InvalidateLayer(std::uint32_t layerId, int level, DataStorage::ChannelSet channels) override {
        invalidations.push_back({layerId, level, channels.mask()});
        WorkSpace::InvalidateLayer(layerId, level, channels);
    }
    void ProcessChanges(std::uint32_t flags) override {
        processed.push_back(flags);
        WorkSpace::ProcessChanges(flags);
    }
    // The transaction log is left alone on purpose of use: tests read its last entry after accept
    // to learn whether the step was committed or rolled back, while invalidations and flags are
    // counted from a fresh start.
    void forget() {
        invalidations.clear();
        processed.clear();
    }

    std::vector<std::string> transactions;
    std::vector<Invalidation> invalidations;
    std::vector<std::uint32_t> processed;
};

LayerCombiner::ptr_t combinerOf(std::uint32_t mode, float opacity) {
    LayerCombiner::ptr_t combiner(new LayerCombiner());
    combiner->SetMode(mode);
    combiner->SetOpacity(opacity);
    return combiner;
}

// The eight bytes are MinBeg, MinEnd, MaxBeg, MaxEnd for this layer, then the same four for the
// underlying layer. {0, 0, 255, 255} in both halves is the identity, which lets all brightness
// values through.
LayerCombinerFilter::ptr_t filterOf(std::array<std::uint8_t, 8> ranges) {
    LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter());
    filter->ranges = ranges;
    return filter;
}

// A workspace holding one layer (id 1) in a document of the given channels,
// and a panel for that layer, started or not.
struct Panel {
    // Member order matters: members are destroyed in reverse, so the panel goes away before the
    // layer and the workspace it was given raw pointers to.
    RecordingWorkSpace ws;
    Layer::ptr_t layer;
    std::unique_ptr<CombinerUI> panel;
    std::map<QString, QVariant> command;
    int commands = 0;

    // Builds the document with the layer selected and sets its channels before the workspace
    // receives it, then creates the panel. The panel is not started here, so that tests can watch
    // the start itself or act on an unstarted panel.
    explicit Panel(Layer::ptr_t l, std::uint32_t documentChannels = kRGBA) : layer(std::move(l)) {
        TestSupport::widgetApplication();
        DocumentList list = documentOf({layer}, {layer->id()});
        list.entries.back().document->SetChannels(documentChannels);
        ws.SetDocument(list, QStringLiteral("Image"));
        panel.reset(new CombinerUI(layer.get()));
        // Laid out, so that the opacity row's slider has its positions.
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QCoreApplication::processEvents();
        // Collects the settings the panel writes out as a command into a flat map with full paths
        // as keys, such as "Combiner/Mode". The counter lets tests demand that exactly one
        // command, or none, was sent.
        QObject::connect(panel.get(), &BaseAutomationUI::WriteCommand, panel.get(),
                         [this](const char* name, WorkSpace* workspace, SettingsGroupRO* group) {
                             ++commands;
                             EXPECT_STREQ(name, "SetLayerBlendParams");
                             EXPECT_EQ(workspace, &ws);
                             for (const QString& key : group->allKeys())
                                 command[key] = group->value(key);
                         });
    }
    // Opens the panel's transaction, then drops what loading the document and starting have
    // recorded, so a test's invalidation index 0 is its own first edit.
    void start() {
        panel->start(&ws);
        ws.forget();
    }

    template <class T>
    T* find(const char* name) const {
        // Looks the widget up by object name and type among all descendants. A missing widget is
        // recorded as a failure and null is returned; the helpers that use the result directly
        // would then crash, so renaming a widget in the panel means renaming it here.
        T* widget = panel->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QComboBox* modes() const { return find<QComboBox>("cbBlendMode"); }
    // The slider row is a composite: Param holds a spin box wrapper, which in turn holds the
    // QSpinBox that takes the keys and shows whole percents.
    QSpinBox* opacityBox() const { return find<Zelvo::GUI::Param>("slOpacity")->spinBox()->spinBox(); }
    // Chooses a mode by typing the start of its name into the box; Pass
    // Through, the first item of a group's box, by Home.
    void choose(const char* name) const {
        // A closed, non-editable combo box selects on every typed letter, matching the letters
        // collected so far. Tests that count one invalidation therefore rely on the first letter
        // already reaching the wanted mode: from Normal, "M" lands on Multiply and the remaining
        // letters keep it. A name whose first letter meets another mode on the way would cause an
        // extra change.
        if (QLatin1String(name) == QLatin1String("Home"))
            QTest::keyClick(modes(), Qt::Key_Home);
        else
            QTest::keyClicks(modes(), QLatin1String(name));
    }
    // Puts the four handles of a range slider and lets it report, as at the
    // end of a drag.
    void dropHandles(const char* slider, std::vector<float> values) const {
        // The values run from 0 to 1 in the order MinBeg, MinEnd, MaxBeg, MaxEnd. Setting them
        // only places the handles; invoking the signal by name emits it, and the panel's slot is
        // run with the slider as its sender.
        RangeGradientSlider* s = find<RangeGradientSlider>(slider);
        s->setValues(values);
        QMetaObject::invokeMethod(s, "defferedValueChanged");
    }
    // Looks the layer up anew in the current document on every call. Edits replace the document
    // and the layer by copies, so a reference taken before an edit may describe the old state; the
    // tests call this again after each step.
    const Layer& documentLayer() const { return *ws.document()->FindLayer(1); }
};

// The pixel data has all four channels whatever the mask is; the mask only limits which of them
// take part in blending. Passing 0x200C, for instance, leaves blue out while its data is still
// there.
Layer::ptr_t raster(std::uint32_t mask = kRGBA) {
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 16, 8);
    layer->SetChannelMask(mask);
    return layer;
}

Layer::ptr_t group() { return makeLayer<LayerGroup>(1); }

TEST(CombinerUI, ShowsTheLayersBlendSettingsOrTheKindsDefaults) {
    // A layer without a combiner shows the default of its kind: Pass Through (1) for a group,
    // Normal (2) for a raster layer. Pass Through is offered in the group's box alone, hence the
    // different typeTag.
    Panel forGroup(group());
    EXPECT_EQ(forGroup.modes()->currentData().toInt(), 1);
    EXPECT_EQ(forGroup.modes()->property("typeTag").toInt(), 3);

    Panel forRaster(raster());
    EXPECT_EQ(forRaster.modes()->currentData().toInt(), 2);
    EXPECT_EQ(forRaster.modes()->property("typeTag").toInt(), 1);
    EXPECT_EQ(forRaster.find<Zelvo::GUI::Param>("slOpacity")->value(), 100);
    EXPECT_EQ(forRaster.find<QLabel>("vThisLayerMin")->text(), QStringLiteral("0"));
    EXPECT_EQ(forRaster.find<QLabel>("vUnderLayerMax")->text(), QStringLiteral("255"));

    Layer::ptr_t set = raster();
    set->SetCombiner(combinerOf(34, 0.375f));
    set->SetCombinerFilter(filterOf({{10, 20, 200, 255, 0, 0, 90, 90}}));
    Panel forSet(set);
    EXPECT_EQ(forSet.modes()->currentData().toInt(), 34);
    // 0.375 is 37.5 percent and is shown rounded up as 38. Showing it must not write the rounded
    // value back to the layer.
    EXPECT_EQ(forSet.find<Zelvo::GUI::Param>("slOpacity")->value(), 38);
    // A label shows both halves of a split handle, "10 / 20", and a single number when the two are
    // equal, as with 0 and 90 for the underlying layer.
    EXPECT_EQ(forSet.find<QLabel>("vThisLayerMin")->text(), QStringLiteral("10 / 20"));
    EXPECT_EQ(forSet.find<QLabel>("vThisLayerMax")->text(), QStringLiteral("200 / 255"));
    EXPECT_EQ(forSet.find<QLabel>("vUnderLayerMin")->text(), QStringLiteral("0"));
    EXPECT_EQ(forSet.find<QLabel>("vUnderLayerMax")->text(), QStringLiteral("90"));
    // Slider positions are the stored bytes scaled by 1/255, so the second handle, MinEnd, stands
    // at 20 / 255, about 0.078.
    EXPECT_FLOAT_EQ(forSet.find<RangeGradientSlider>("slThisLayer")->value(1), 20 * 0.003921569f);
    EXPECT_EQ(forSet.panel->size(), QSize(277, 190));
    EXPECT_EQ(forSet.panel->minimumSize(), QSize(230, 190));
    EXPECT_EQ(forSet.panel->objectName(), QStringLiteral("CombinerUIClass"));
}

TEST(CombinerUI, StartOpensTheBlendStep) {
    Panel p(raster());
    p.panel->start(&p.ws);
    EXPECT_TRUE(p.ws.IsInTransaction());
    // Comparing the whole log, not just its last entry, also shows that loading the document and
    // building the panel opened no transaction of their own.
    EXPECT_EQ(p.ws.transactions, std::vector<std::string>({"begin Blend Property 18"}));
    p.panel->accept(true);
    // Nothing changed: no empty step.
    EXPECT_EQ(p.ws.transactions.back(), "rollback");
    EXPECT_FALSE(p.ws.IsInTransaction());
}

struct ModeCase {
    // Also used as the suffix of the generated test name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* what;
    bool isGroup;
    std::uint32_t before; // 0: no blend settings
    const char* typed;
    std::uint32_t chosen;
    // The expected level depends on both the old and the new mode: -4 when Pass Through is entered
    // or left, -3 when Dissolve is on either side, and -2 between two other modes. Leaving
    // Dissolve for Multiply is thus -3, although Multiply chosen from Normal is -2.
    int level; // 0: nothing happens
};

// Gives GoogleTest a readable parameter; it would otherwise print the bytes of the struct,
// pointers included.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.what; }

class CombinerUIModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CombinerUIModes, ModeChangesRecombineAtTheirLevel) {
    const ModeCase& c = GetParam();
    Layer::ptr_t layer = c.isGroup ? group() : raster();
    if (c.before)
        layer->SetCombiner(combinerOf(c.before, 1.0f));
    Panel p(layer);
    p.start();
    p.choose(c.typed);
    ASSERT_EQ(p.modes()->currentData().toUInt(), c.chosen);
    // Choosing the mode that is already shown must leave no trace at all: no invalidation, no
    // processed change, and the panel still works on the original layer object and not on a copy.
    if (c.level == 0) {
        EXPECT_TRUE(p.ws.invalidations.empty());
        EXPECT_TRUE(p.ws.processed.empty());
        EXPECT_EQ(p.panel->currentLayer(), layer.get());
        return;
    }
    ASSERT_EQ(p.ws.invalidations.size(), 1u);
    // A mode change affects all channels of the layer, so the whole mask is invalidated, unlike an
    // opacity step, which touches alpha alone.
    EXPECT_EQ(p.ws.invalidations[0], (Invalidation{1, c.level, kRGBA}));
    EXPECT_EQ(p.ws.processed, std::vector<std::uint32_t>({128}));
    // The document's layer is the panel's private copy in the new mode; the
    // layer the panel was made for stays as it was.
    ASSERT_NE(p.panel->currentLayer(), layer.get());
    EXPECT_EQ(&p.documentLayer(), p.panel->currentLayer());
    ASSERT_TRUE(p.documentLayer().combiner());
    EXPECT_EQ(p.documentLayer().combiner()->mode(), c.chosen);
    // Reads a missing combiner as 0, matching the table's "no blend settings", so one comparison
    // covers both kinds of starting layer.
    EXPECT_EQ(layer->combiner() ? layer->combiner()->mode() : 0u, c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CombinerUIModes,
    ::testing::Values(ModeCase{"RasterNormalStays", false, 0, "Normal", 2, 0},
                      ModeCase{"RasterDissolveRebuilds", false, 0, "Dissolve", 3, -3},
                      ModeCase{"RasterFromDissolveRebuilds", false, 3, "Multiply", 11, -3},
                      ModeCase{"RasterMultiplyRecombines", false, 2, "Multiply", 11, -2},
                      ModeCase{"GroupPassThroughStays", true, 0, "Home", 1, 0},
                      ModeCase{"GroupNormalLeavesPassThrough", true, 0, "Normal", 2, -4},
                      ModeCase{"GroupPassThroughAgain", true, 2, "Home", 1, -4}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.what); });

TEST(CombinerUI, OpacityStepsRecombineTheAlphaAndEqualValuesChangeNothing) {
    Layer::ptr_t layer = raster();
    layer->SetCombiner(combinerOf(2, 0.5f));
    Panel p(layer);
    p.start();
    // Within 1e-6 of the stored opacity: no copy, nothing invalidated.
    QMetaObject::invokeMethod(p.panel.get(), "OnOpacityChanged", Q_ARG(int, 50));
    EXPECT_TRUE(p.ws.invalidations.empty());
    EXPECT_EQ(p.panel->currentLayer(), layer.get());

    // One key press steps from 50 to 51 percent. The mask 8192 is 1 << 13, the alpha bit, and the
    // level is the same -2 as for a change between ordinary modes.
    QTest::keyClick(p.opacityBox(), Qt::Key_Up);
    ASSERT_EQ(p.ws.invalidations.size(), 1u);
    EXPECT_EQ(p.ws.invalidations[0], (Invalidation{1, -2, 8192}));
    EXPECT_EQ(p.ws.processed, std::vector<std::uint32_t>({128}));
    EXPECT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.51f);
    EXPECT_FLOAT_EQ(layer->combiner()->opacity(), 0.5f);

    // Set before accept, as in the other tests that expect a command. Accepting then commits the
    // step and sends its settings through WriteCommand, where the Panel's handler collects them.
    p.panel->recording = 1;
    p.panel->accept(true);
    EXPECT_EQ(p.ws.transactions.back(), "commit");
    ASSERT_EQ(p.commands, 1);
    EXPECT_FLOAT_EQ(p.command[QStringLiteral("Combiner/OpacityCoeff")].toFloat(), 0.51f);
    // The channel mask was not edited, so its group is absent from the command and not written
    // with its unchanged value.
    EXPECT_EQ(p.command.count(QStringLiteral("BlendChannels/Set")), 0u);
}

TEST(CombinerUI, OpacityStepsBackToTheStartStoreTheStartValue) {
    Layer::ptr_t layer = raster();
    layer->SetCombiner(combinerOf(2, 0.5f));
    Panel p(layer);
    p.start();
    // Stepped without focus on the box: each step reaches the panel at once.
    p.modes()->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(p.opacityBox()->hasFocus());
    QTest::keyClick(p.opacityBox(), Qt::Key_Up);
    EXPECT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.51f);
    QTest::keyClick(p.opacityBox(), Qt::Key_Down);
    EXPECT_EQ(p.opacityBox()->value(), 50);
    // The step down must arrive at the original 0.5 and not near it, because accept compares the
    // settings with those at the start. The way back is still an edit of its own: it invalidates
    // and is processed like the first, which gives two of each.
    EXPECT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.5f);
    EXPECT_EQ(p.ws.invalidations.size(), 2u);
    EXPECT_EQ(p.ws.processed, std::vector<std::uint32_t>({128, 128}));
    // Back where it started: accepting leaves no step.
    p.panel->recording = 1;
    p.panel->accept(true);
    EXPECT_EQ(p.ws.transactions.back(), "rollback");
    EXPECT_EQ(p.commands, 0);
}

// After a first change the document, the layer's combiner and its ranges are
// held elsewhere, as a pass of the scene graph holds them while it composites
// on its thread. Every kind of edit then changes copies: what is held keeps
// its values, the document shows the edit.
TEST(CombinerUI, EditsLeaveWhatOthersHoldAsItWas) {
    struct Edit {
        // Names the edit in the trace; apply performs it through the widgets, and shows tells from
        // the document's layer whether it arrived.
        const char* what;
        std::function<void(Panel&)> apply;
        std::function<bool(const Layer&)> shows;
    };
    const std::vector<Edit> edits = {
        {"Mode", [](Panel& p) { p.choose("Multiply"); },
         [](const Layer& l) { return l.combiner()->mode() == 11u; }},
        {"Opacity", [](Panel& p) { QTest::keyClick(p.opacityBox(), Qt::Key_Up); },
         [](const Layer& l) { return l.combiner()->opacity() == 0.52f; }},
        {"Channel", [](Panel& p) { QTest::keyClick(p.find<QCheckBox>("checkBoxCh1"), Qt::Key_Space); },
         [](const Layer& l) { return l.channelMask() == (kRGBA & ~(1u << 2)); }},
        {"Range", [](Panel& p) { p.dropHandles("slUnderLayer", {0.1f, 0.2f, 0.8f, 0.9f}); },
         [](const Layer& l) {
             // The first four bytes are those the layer began with, since only the underlying
             // slider was moved. Its handles give 0.1 * 255 = 25.5, stored as 26, then 51, 204,
             // and 229.5 stored as 230.
             return l.combinerFilter()->ranges == std::array<std::uint8_t, 8>{{10, 20, 200, 255, 26, 51, 204, 230}};
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        Layer::ptr_t layer = raster();
        layer->SetCombiner(combinerOf(2, 0.5f));
        layer->SetCombinerFilter(filterOf({{10, 20, 200, 255, 0, 0, 255, 255}}));
        Panel p(layer);
        p.start();
        p.modes()->setFocus(Qt::OtherFocusReason);
        // This first change already gives the document a private layer and combiner. Without it,
        // the edits below would copy anyway because the original is shared, and the test would say
        // nothing about edits on objects the panel made itself.
        QTest::keyClick(p.opacityBox(), Qt::Key_Up);
        ASSERT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.51f);

        // These three references stand in for a compositing pass: while they exist the document,
        // combiner and filter are shared, so an edit has to replace them and may not write into
        // them.
        const DocumentData::ptr_t heldDocument = p.ws.document();
        const LayerCombiner::ptr_t heldCombiner = p.documentLayer().combiner();
        const LayerCombinerFilter::ptr_t heldFilter = p.documentLayer().combinerFilter();
        edit.apply(p);
        EXPECT_TRUE(edit.shows(p.documentLayer()));
        // All held values are checked after every kind of edit, including those the edit was not
        // about, since a copy made at the wrong depth would show up in a neighbouring setting.
        EXPECT_EQ(heldCombiner->mode(), 2u);
        EXPECT_FLOAT_EQ(heldCombiner->opacity(), 0.51f);
        EXPECT_EQ(heldFilter->ranges, (std::array<std::uint8_t, 8>{{10, 20, 200, 255, 0, 0, 255, 255}}));
        const Layer& heldLayer = *heldDocument->FindLayer(1);
        EXPECT_EQ(heldLayer.channelMask(), kRGBA);
        // The held document must still point to the very same combiner and filter objects, not
        // just to equal ones.
        EXPECT_EQ(heldLayer.combiner(), heldCombiner);
        EXPECT_EQ(heldLayer.combinerFilter(), heldFilter);

        // The undo step holds the edits; rolled back, the layer is as before.
        p.panel->accept(false);
        // Rolling back undoes the first step as well, so the opacity returns to 0.5 and not to the
        // 0.51 that was held.
        EXPECT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.5f);
        EXPECT_EQ(p.documentLayer().combiner()->mode(), 2u);
        EXPECT_EQ(p.documentLayer().channelMask(), kRGBA);
        EXPECT_EQ(p.documentLayer().combinerFilter()->ranges[4], 0u);
    }
}

TEST(CombinerUI, EditsBroughtBackToTheStartLeaveNoStep) {
    Layer::ptr_t layer = raster();
    layer->SetCombiner(combinerOf(2, 0.5f));
    Panel p(layer);
    p.panel->recording = 1;
    p.start();
    p.dropHandles("slThisLayer", {0.1f, 0.2f, 0.7f, 0.9f});
    // Identity ranges have the same meaning as no filter, and that is what the layer started with.
    // Both drops invalidate, but on accept the net change is nothing, so the step is rolled back
    // and the layer ends without a filter, even with recording on.
    p.dropHandles("slThisLayer", {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(p.ws.invalidations.size(), 2u);
    p.panel->accept(true);
    EXPECT_EQ(p.ws.transactions.back(), "rollback");
    EXPECT_EQ(p.commands, 0);
    EXPECT_FALSE(p.documentLayer().combinerFilter());
}

TEST(CombinerUI, RangeHandlesAreStoredInOrderWithTheirLabels) {
    Panel p(raster());
    p.start();
    p.dropHandles("slThisLayer", {0.0f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(p.documentLayer().combinerFilter());
    // 0.5 * 255 = 127.5 is stored as 128. The other half, for the slider that was not moved, is
    // filled with the identity 0, 0, 255, 255.
    EXPECT_EQ(p.documentLayer().combinerFilter()->ranges,
              (std::array<std::uint8_t, 8>{{0, 128, 128, 255, 0, 0, 255, 255}}));
    EXPECT_EQ(p.find<QLabel>("vThisLayerMin")->text(), QStringLiteral("0 / 128"));
    EXPECT_EQ(p.find<QLabel>("vThisLayerMax")->text(), QStringLiteral("128 / 255"));
    ASSERT_EQ(p.ws.invalidations.size(), 1u);
    // A range change works at level -3 on all channels, one level further than an ordinary mode or
    // opacity change.
    EXPECT_EQ(p.ws.invalidations[0], (Invalidation{1, -3, kRGBA}));
    EXPECT_EQ(p.ws.processed, std::vector<std::uint32_t>({128}));
    // A layer without blend settings gets a Normal combiner with them.
    ASSERT_TRUE(p.documentLayer().combiner());
    EXPECT_EQ(*p.documentLayer().combiner(), LayerCombiner());

    // MinEnd dragged past MaxBeg is stored as MaxBeg; the handle stays.
    p.dropHandles("slUnderLayer", {0.1f, 0.9f, 0.6f, 0.8f});
    // 0.9 would give 230, but MaxBeg is 0.6 * 255 = 153, so MinEnd is cut to 153. The stored bytes
    // keep MinBeg <= MinEnd <= MaxBeg <= MaxEnd although the handles on screen are out of order;
    // the labels show the stored values.
    EXPECT_EQ(p.documentLayer().combinerFilter()->ranges,
              (std::array<std::uint8_t, 8>{{0, 128, 128, 255, 26, 153, 153, 204}}));
    EXPECT_EQ(p.find<QLabel>("vUnderLayerMin")->text(), QStringLiteral("26 / 153"));
    EXPECT_EQ(p.find<QLabel>("vUnderLayerMax")->text(), QStringLiteral("153 / 204"));
    EXPECT_FLOAT_EQ(p.find<RangeGradientSlider>("slUnderLayer")->value(1), 0.9f);

    // The same range again changes nothing.
    p.ws.forget();
    // The handles are compared after conversion and ordering, so the out-of-order position that
    // gives the stored bytes again counts as no change.
    p.dropHandles("slUnderLayer", {0.1f, 0.9f, 0.6f, 0.8f});
    EXPECT_TRUE(p.ws.invalidations.empty());
}

TEST(CombinerUI, IdentityRangesOnAcceptRemoveTheFilter) {
    Layer::ptr_t layer = raster();
    layer->SetCombinerFilter(filterOf({{10, 20, 200, 255, 0, 0, 255, 255}}));
    Panel p(layer);
    p.panel->recording = 1;
    p.start();
    p.dropHandles("slThisLayer", {0.0f, 0.0f, 1.0f, 1.0f});
    // Until accepted the layer holds an identity filter of its own.
    ASSERT_TRUE(p.documentLayer().combinerFilter());
    // The edit works on a filter of the panel's own; the one belonging to the layer passed in
    // keeps its ranges, as the last check confirms.
    EXPECT_NE(p.documentLayer().combinerFilter().get(), layer->combinerFilter().get());
    p.panel->accept(true);
    // Here the layer began with real ranges, so removing the filter is a net change and is
    // committed. The command then carries a single remove key in place of the eight range values.
    EXPECT_EQ(p.ws.transactions.back(), "commit");
    EXPECT_FALSE(p.documentLayer().combinerFilter());
    ASSERT_EQ(p.commands, 1);
    EXPECT_EQ(p.command[QStringLiteral("CombinerFilter/remove")], QVariant(true));
    // The Normal combiner the edit gave the layer is recorded too.
    EXPECT_EQ(p.command[QStringLiteral("Combiner/Mode")].toString(), QStringLiteral("Normal"));
    EXPECT_FALSE(layer->combinerFilter()->isIdentity());
}

TEST(CombinerUI, TheCommandCarriesTheChangedGroups) {
    // 0x200C is the usual mask without bit 4, so the blue box starts unchecked and the space key
    // below switches blue on.
    Layer::ptr_t layer = raster(0x200C);
    Panel p(layer);
    p.panel->recording = 1;
    p.start();
    p.choose("Multiply");
    QTest::keyClick(p.find<QCheckBox>("checkBoxCh3"), Qt::Key_Space);
    ASSERT_EQ(p.ws.invalidations.size(), 2u);
    // Toggling a channel invalidates just that channel's bit. Its change flags are 192, which is
    // the 128 of the other blend edits plus 64.
    EXPECT_EQ(p.ws.invalidations[1], (Invalidation{1, -2, 1u << 4}));
    EXPECT_EQ(p.ws.processed, std::vector<std::uint32_t>({128, 192}));
    p.dropHandles("slUnderLayer", {0.0f, 0.25f, 1.0f, 1.0f});
    p.panel->accept(true);
    EXPECT_EQ(p.ws.transactions.back(), "commit");
    ASSERT_EQ(p.commands, 1);
    // A changed group is written in full: the opacity appears although only the mode was edited,
    // and all eight range values appear although one handle moved. That handle is 0.25 * 255 =
    // 63.75, stored as 64. Alpha is not listed among the blend channels.
    const std::map<QString, QVariant> want = {
        {QStringLiteral("Combiner/Mode"), QStringLiteral("Multiply")},
        {QStringLiteral("Combiner/OpacityCoeff"), 1.0f},
        {QStringLiteral("BlendChannels/Set"), QStringLiteral("Red|Green|Blue")},
        {QStringLiteral("CombinerFilter/ThisLayer/MinBeg"), 0},
        {QStringLiteral("CombinerFilter/ThisLayer/MinEnd"), 0},
        {QStringLiteral("CombinerFilter/ThisLayer/MaxBeg"), 255},
        {QStringLiteral("CombinerFilter/ThisLayer/MaxEnd"), 255},
        {QStringLiteral("CombinerFilter/UnderlyingLayer/MinBeg"), 0},
        {QStringLiteral("CombinerFilter/UnderlyingLayer/MinEnd"), 64},
        {QStringLiteral("CombinerFilter/UnderlyingLayer/MaxBeg"), 255},
        {QStringLiteral("CombinerFilter/UnderlyingLayer/MaxEnd"), 255},
    };
    // The sizes are compared first because operator[] in the loop below inserts missing keys.
    // Values are compared as strings, so the exact type inside each QVariant does not matter.
    EXPECT_EQ(p.command.size(), want.size());
    for (const auto& kv : want)
        EXPECT_EQ(p.command[kv.first].toString(), kv.second.toString()) << kv.first.toStdString();
}

TEST(CombinerUI, AcceptFalseRestoresTheDocument) {
    Layer::ptr_t layer = raster();
    layer->SetCombiner(combinerOf(2, 0.5f));
    Panel p(layer);
    // Kept to compare identity: rolling back must bring back the same document object, not one
    // rebuilt with equal content.
    const DocumentData* before = p.ws.document().get();
    p.start();
    p.choose("Dissolve");
    QTest::keyClick(p.opacityBox(), Qt::Key_Up);
    QTest::keyClick(p.find<QCheckBox>("checkBoxCh1"), Qt::Key_Space);
    p.dropHandles("slThisLayer", {0.2f, 0.3f, 0.8f, 0.9f});
    // Makes sure the four edits did replace the document; the identity check after the rollback
    // would otherwise prove nothing.
    ASSERT_NE(p.ws.document().get(), before);
    p.panel->accept(false);
    EXPECT_EQ(p.ws.transactions.back(), "rollback");
    EXPECT_EQ(p.ws.document().get(), before);
    EXPECT_EQ(p.documentLayer().combiner()->mode(), 2u);
    EXPECT_FLOAT_EQ(p.documentLayer().combiner()->opacity(), 0.5f);
    EXPECT_EQ(p.documentLayer().channelMask(), kRGBA);
    EXPECT_FALSE(p.documentLayer().combinerFilter());
}

struct BoxCase {
    // Serves as test name suffix and printed parameter, as in ModeCase. The number of entries in
    // texts decides how many boxes must be visible.
    const char* what;
    std::uint32_t channels;
    std::vector<const char*> texts;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

class CombinerUIBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CombinerUIBoxes, TheDocumentsColourChannelsGetBoxes) {
    const BoxCase& c = GetParam();
    Layer::ptr_t layer = makeLayer<LayerGroup>(1);
    // The mask equals the document's channels, so each visible box has to start checked. A group
    // is used because it needs no pixel data in these colour models.
    layer->SetChannelMask(c.channels);
    Panel p(layer, c.channels);
    p.start();
    const char* names[] = {"checkBoxCh1", "checkBoxCh2", "checkBoxCh3", "checkBoxCh4"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        QCheckBox* box = p.find<QCheckBox>(names[i]);
        ASSERT_TRUE(box);
        if (i < c.texts.size()) {
            // Asks for the explicit hidden state of the box itself, which does not depend on
            // whether its parents are on screen.
            EXPECT_FALSE(box->isHidden());
            EXPECT_EQ(box->text(), QLatin1String(c.texts[i]));
            EXPECT_TRUE(box->isChecked());
        } else {
            EXPECT_TRUE(box->isHidden());
        }
    }
}

// Boxes follow the colour bits from low to high: 0x21E0 holds bits 5 to 8 for C, M, Y, K, and
// 0x2E00 holds bits 9 to 11 for L, A, B. Bit 13, alpha, is set in all five masks and gets no box.
// 0x21FC has seven colour bits, of which the lowest four are shown.
INSTANTIATE_TEST_SUITE_P(Documents, CombinerUIBoxes,
                         ::testing::Values(BoxCase{"RGB", 0x201C, {"R", "G", "B"}},
                                           BoxCase{"CMYK", 0x21E0, {"C", "M", "Y", "K"}},
                                           BoxCase{"Gray", 0x2002, {"Gray"}},
                                           BoxCase{"Lab", 0x2E00, {"L", "A", "B"}},
                                           // More colour ids than boxes: the first four.
                                           BoxCase{"Mixed", 0x21FC, {"R", "G", "B", "C"}}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.what); });

TEST(CombinerUI, SlotsActOnlyInsideTheTransactionAndForTheirSenders) {
    Layer::ptr_t layer = raster();
    Panel p(layer);
    // Not started: the widgets change, the document does not.
    p.choose("Multiply");
    QTest::keyClick(p.opacityBox(), Qt::Key_Down);
    p.dropHandles("slThisLayer", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_TRUE(p.ws.invalidations.empty());
    EXPECT_EQ(p.panel->currentLayer(), layer.get());

    // The panel is started with widgets that no longer agree with the layer, and starting must not
    // push those leftovers into the document.
    p.start();
    // A sender of the wrong type, and no sender at all.
    QCheckBox stranger;
    QObject::connect(&stranger, &QCheckBox::stateChanged, p.panel.get(), &CombinerUI::OnCombinerFilterChanged);
    QTest::keyClick(&stranger, Qt::Key_Space);
    RangeGradientSlider slider;
    // The slider carries a channelType property of its own, so having the property is not enough;
    // the slot has to look at the sender's class as well.
    slider.setProperty("channelType", 2);
    QObject::connect(&slider, &RangeGradientSlider::defferedValueChanged, p.panel.get(),
                     &CombinerUI::OnChannelsChanged);
    slider.setValues({0.1f, 0.2f, 0.3f, 0.4f});
    emit slider.defferedValueChanged();
    // Called by name and not through a signal, the slots have no sender() and must cope with null.
    // The index -1 that follows is what a combo box reports when it has no current item.
    QMetaObject::invokeMethod(p.panel.get(), "OnChannelsChanged");
    QMetaObject::invokeMethod(p.panel.get(), "OnCombinerFilterChanged");
    QMetaObject::invokeMethod(p.panel.get(), "OnBlendModeChanged", Q_ARG(int, -1));
    EXPECT_TRUE(p.ws.invalidations.empty());
    EXPECT_EQ(p.panel->currentLayer(), layer.get());

    // After accept the panel is closed, also inside a later transaction.
    p.panel->accept(true);
    // With another transaction open, asking the workspace whether it is in a transaction is not
    // enough: the panel has to remember that its own has ended, or its late edits would land in
    // someone else's undo step.
    p.ws.BeginTransaction(QStringLiteral("Other"), QString(), 0);
    QTest::keyClick(p.opacityBox(), Qt::Key_Down);
    EXPECT_TRUE(p.ws.invalidations.empty());
    p.ws.RollbackTransaction();
}

TEST(CombinerUI, EnglishTextsOnTheGrabbedPanel) {
    TestSupport::widgetApplication();
    English english;
    Layer::ptr_t layer = raster();
    Panel p(layer);
    p.panel->Retranslate();
    EXPECT_EQ(p.find<QGroupBox>("groupBox_General")->title(), QStringLiteral("General"));
    EXPECT_EQ(p.find<QGroupBox>("groupBoxBlendIf")->title(), QStringLiteral("Blend by Brightness"));
    EXPECT_EQ(p.find<QLabel>("label")->text(), QStringLiteral("Blend Mode"));
    EXPECT_EQ(p.find<QLabel>("label_3")->text(), QStringLiteral("Channels"));
    EXPECT_EQ(p.find<QLabel>("label_4")->text(), QStringLiteral("This Layer"));
    EXPECT_EQ(p.find<QLabel>("label_5")->text(), QStringLiteral("Underlying Layer"));
    EXPECT_EQ(p.modes()->currentText(), QStringLiteral("Normal"));

    p.panel->show();
    QLabel* title = p.find<QLabel>("label_4");
    const QImage shot = p.panel->grab().toImage();
    // The grabbed image is measured in device pixels, so the widget's size is multiplied by the
    // pixel ratio before the comparison.
    ASSERT_EQ(shot.size(), p.panel->size() * p.panel->devicePixelRatioF());
    // The label's text is drawn: its cell holds pixels of more than one colour.
    const QRect cell(title->mapTo(p.panel.get(), QPoint(0, 0)), title->size());
    QSet<QRgb> colours;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 1);
}

TEST(CombinerUI, RetranslateFollowsTheInstalledLanguage) {
    TestSupport::widgetApplication();
    initTranslationsBundle();
    Layer::ptr_t layer = raster();
    layer->SetChannelMask(kRGBA);
    Panel p(layer);
    p.start();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    QCoreApplication::installTranslator(&german);
    p.panel->Retranslate();
    // Removed right after Retranslate, so that no later test runs in German. The checks below read
    // texts already stored in the widgets and do not need the translator any more.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(p.find<QGroupBox>("groupBoxBlendIf")->title(), QStringLiteral("Nach Helligkeit mischen"));
    EXPECT_EQ(p.modes()->itemText(p.modes()->findData(11)), QStringLiteral("Multiplizieren"));
    EXPECT_TRUE(p.modes()->itemData(p.modes()->findData(11), Qt::UserRole + 1)
                    .toString()
                    .startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>Multiplizieren</b></FONT><br><br>")));
    // The channel boxes keep the names start gave them.
    EXPECT_EQ(p.find<QCheckBox>("checkBoxCh1")->text(), QStringLiteral("R"));
    // Closes the transaction start opened, before the workspace is destroyed.
    p.panel->accept(false);
}

// --- the panel on a real workspace and scene graph ---------------------------

// 8-bit RGBA, every pixel distinct; alpha varied when translucent.
Layer::ptr_t layerFor(std::uint32_t id, bool translucent, QSize size = QSize(150, 70)) {
    RasterLayer::ptr_t layer = makeRaster(id, ChannelSet(kRGBA), kTypeU8, size.width(), size.height());
    if (translucent) {
        // The alpha values are written into a plane made from the layer's data, which is then
        // handed to the layer. Because 37 shares no factor with 256, any 256 consecutive pixels
        // take each alpha value once, starting 11, 48, 85, so fully transparent and fully opaque
        // pixels are both covered.
        PixelPlane::ptr_t plane(new PixelPlane(layer->GetData()));
        std::vector<std::uint8_t> alpha(std::size_t(size.width()) * std::size_t(size.height()));
        for (std::size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = std::uint8_t((i * 37 + 11) % 256);
        setData(*plane->channelForWrite(kChannelAlpha), plane->rect(), alpha.data(), std::uint32_t(size.width()));
        static_cast<RasterLayer*>(layer.get())->SetData(plane);
    }
    return layer;
}

DocumentList documentOfSize(const std::vector<Layer::ptr_t>& layers, std::uint32_t selected,
                            QSize size = QSize(150, 70)) {
    DocumentList list = documentOf(layers, {selected});
    list.entries.back().document->SetSize(size);
    return list;
}

std::vector<std::uint8_t> channelBytes(const DataChannel& channel) {
    // Sized for the 150 by 70 pictures of the direct combine test, with a row stride of 150. The
    // concurrency test uses a larger picture and reads it with its own helper.
    std::vector<std::uint8_t> bytes(150 * 70);
    getData(channel, IRect(0, 0, 150, 70), bytes.data(), 150);
    return bytes;
}

TEST(CombinerUIOnTheSceneGraph, MultiplyChosenInTheBoxCompositesAsTheDirectCombine) {
    TestSupport::widgetApplication();
    English english;
    const Layer::ptr_t bottom = layerFor(1, false);
    const Layer::ptr_t top = layerFor(2, true);

    // The backdrop: the composite of the bottom layer alone.
    WorkSpace below(QThread::NormalPriority, false);
    below.SetDocument(documentOfSize({bottom}, 1), QStringLiteral("Below"));
    const auto& backdropLevel = below.GetCompositePyramid(2).level(0);
    // Holds one byte array per channel in the iteration order of the channel set; the lambda below
    // walks the same set with a running index and depends on that order.
    std::vector<std::vector<std::uint8_t>> backdrop;
    for (ChannelId id : ChannelSet(kRGBA))
        backdrop.push_back(channelBytes(*backdropLevel.channelForRead(IRect(0, 0, 150, 70), id)));
    // The top layer multiplied directly onto it at an opacity.
    const auto multiplied = [&](float opacity) {
        PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize(150, 70)));
        std::size_t k = 0;
        for (ChannelId id : ChannelSet(kRGBA))
            setData(*plane->channelForWrite(id), IRect(0, 0, 150, 70), backdrop[k++].data(), 150);
        CombinerBufferPool pool;
        // The plane is filled with the backdrop first and then passed as both destination and
        // backdrop, so the combine works in place. The top layer's alpha is handed over separately
        // from its colour data.
        CmbFn_Multiply(*plane, Zelvo::Detail::RectRegion(IRect(0, 0, 150, 70)), ChannelSet(kRGBA), *plane,
                       plane->channel(kChannelAlpha), top->GetData(), top->GetData().channel(kChannelAlpha),
                       IPoint(), IPoint(), &pool, opacity);
        return plane;
    };
    const auto expectComposite = [&](WorkSpace& ws, float opacity) {
        const PixelPlane::ptr_t expected = multiplied(opacity);
        const auto& level = ws.GetCompositePyramid(2).level(0);
        for (ChannelId id : ChannelSet(kRGBA)) {
            SCOPED_TRACE(int(id));
            EXPECT_TRUE(channelBytes(*level.channelForRead(IRect(0, 0, 150, 70), id)) ==
                        channelBytes(*expected->channel(id)));
        }
    };

    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOfSize({bottom, top}, 2), QStringLiteral("Image"));
    // Composited once before any edit, so the comparisons below test how an existing composite is
    // updated and not how one is first built.
    ws.GetCompositePyramid(2);
    const std::size_t stepsBefore = ws.undoTree().currentRecord().root->steps.size();

    // The panel comes from the combiner's own factory here, and the cast confirms that the generic
    // interface hides a CombinerUI. The pointer is declared after the workspace, so the panel is
    // destroyed first.
    std::unique_ptr<BaseAutomationUI> made(LayerCombiner().CreateAutomationUI(top.get()));
    auto* panel = qobject_cast<CombinerUI*>(made.get());
    ASSERT_TRUE(panel);
    panel->start(&ws);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QCoreApplication::processEvents();
    QTest::keyClicks(panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode")), QStringLiteral("Multiply"));
    {
        SCOPED_TRACE("Multiply");
        expectComposite(ws, 1.0f);
    }
    // Opacity steps on the combiner the first change made private.
    QSpinBox* opacity = panel->findChild<Zelvo::GUI::Param*>(QStringLiteral("slOpacity"))->spinBox()->spinBox();
    // Two steps down from 100 give 98 percent, hence the 0.98 in the expected combine.
    QTest::keyClick(opacity, Qt::Key_Down);
    QTest::keyClick(opacity, Qt::Key_Down);
    {
        SCOPED_TRACE("opacity 0.98");
        expectComposite(ws, 0.98f);
    }

    panel->accept(true);
    const auto& steps = ws.undoTree().currentRecord().root->steps;
    // The mode change and both opacity steps were made in one transaction, so they add a single
    // undo step.
    ASSERT_EQ(steps.size(), stepsBefore + 1);
    // The step stores a source text, which is translated when it is shown; the English file turns
    // it into the expected title.
    EXPECT_EQ(QCoreApplication::translate("UndoRedo", steps.back().name.toUtf8().constData()),
              QStringLiteral("Blend Mode"));
    EXPECT_EQ(ws.document()->FindLayer(2)->combiner()->mode(), 11u);
}

// Opacity steps through the panel on a workspace with an image window, whose
// scene graph composites on its work thread: the steps come while passes
// run. The combiner a node composites with is never changed under it (each
// step changes a copy the node takes up when the graph recombines), and the
// settled composite is the one of the layer given the final opacity
// directly, on one pool thread and on eight.
TEST(CombinerUIConcurrency, OpacityStepsWhileTheSceneGraphCompositesOnItsThread) {
    using SceneGraph = Zelvo::Document::Detail::cSceneGraph;
    TestSupport::widgetApplication();
    // Much larger than the other pictures, so that a pass has a chance to be still running when
    // the next key press comes; the test demands that this happens at least once.
    const QSize size(640, 480);
    const Layer::ptr_t bottom = layerFor(1, false, size);
    const Layer::ptr_t top = layerFor(2, true, size);
    const IRect all(0, 0, size.width(), size.height());
    const auto levelBytes = [&](WorkSpace& ws) {
        const auto& level = ws.GetCompositePyramid(2).level(0);
        std::vector<std::vector<std::uint8_t>> bytes;
        for (ChannelId id : ChannelSet(kRGBA)) {
            std::vector<std::uint8_t> channel(std::size_t(size.width()) * std::size_t(size.height()));
            getData(*level.channelForRead(all, id), all, channel.data(), std::uint32_t(size.width()));
            bytes.push_back(std::move(channel));
        }
        return bytes;
    };

    for (const std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        // Limits the parallel threads for this round of the loop; the cap is an object and ends
        // with its scope, before the next count is tried.
        Zelvo::DataStorage::ParallelThreadCap cap(threads);
        // Declared before the workspace so that it outlives it; the workspace is also detached
        // from it after accept.
        Zelvo::DataView::ImageWindow window;
        WorkSpace ws(QThread::NormalPriority, false);
        ws.SetImageWindow(&window);
        ws.SetDocument(documentOfSize({bottom, top}, 2, size), QStringLiteral("Image"));
        // Computed at once: from now on the composite matches the graph, and
        // validations run on the graph's thread.
        ws.GetCompositePyramid(2);

        std::unique_ptr<BaseAutomationUI> made(LayerCombiner().CreateAutomationUI(top.get()));
        auto* panel = qobject_cast<CombinerUI*>(made.get());
        ASSERT_TRUE(panel);
        panel->start(&ws);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode"))->setFocus(Qt::OtherFocusReason);
        QSpinBox* opacity =
            panel->findChild<Zelvo::GUI::Param*>(QStringLiteral("slOpacity"))->spinBox()->spinBox();
        ASSERT_FALSE(opacity->hasFocus());

        SceneGraph& graph = ws.sceneGraph();
        int duringPass = 0;
        // Every third press goes up and the others down: 24 down and 12 up make a net 12, so the
        // value ends at 88. It runs 99, 98, 99, 98, 97 and so on, without touching the upper
        // limit.
        for (int i = 0; i < 36; ++i) {
            SCOPED_TRACE(i);
            // The step before asked for a validation: its pass starts (or is
            // already over) once the queued request is taken up.
            ASSERT_TRUE(TestSupport::eventually(
                [&] { return graph.IsBusy() || graph.state() == SceneGraph::kStateValid; }));
            // Looked up again in each round and not kept, while the combiner is held by a counted
            // reference that survives the node's switch to a newer copy. A node may have none at
            // first, which is read as full opacity.
            const Zelvo::Document::Detail::cBaseNodeSG* node = graph.FindNode(2);
            ASSERT_TRUE(node);
            const LayerCombiner::ptr_t held = node->combiner;
            const float heldOpacity = held ? held->opacity() : 1.0f;
            if (graph.IsBusy())
                ++duringPass;
            QTest::keyClick(opacity, i % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
            if (held) {
                // Compared exactly and not with a tolerance: the object held must be untouched,
                // not merely close.
                EXPECT_EQ(held->opacity(), heldOpacity);
            }
            // The document shows the new opacity as soon as the key press returns, whether or not
            // a pass is still at work on the old one.
            EXPECT_FLOAT_EQ(ws.document()->FindLayer(2)->combiner()->opacity(), float(opacity->value()) / 100.0f);
        }
        EXPECT_GT(duringPass, 0);
        ASSERT_TRUE(TestSupport::eventually(
            [&] { return !graph.IsBusy() && graph.state() == SceneGraph::kStateValid; }));
        const float final = float(opacity->value()) / 100.0f;
        EXPECT_EQ(opacity->value(), 88);
        // Read after the graph has settled and before accept, so it is the result of the steps
        // themselves.
        const auto composite = levelBytes(ws);
        panel->accept(true);
        ws.SetImageWindow(nullptr);

        // The same opacity given to the layer directly, computed at once.
        Layer::ptr_t direct(top->Clone());
        // A default combiner is a Normal one, which is what the opacity steps left on the layer,
        // so setting the opacity is enough. It goes onto a clone, because the top layer is used
        // again for the next thread count.
        LayerCombiner::ptr_t combiner(new LayerCombiner());
        combiner->SetOpacity(final);
        direct->SetCombiner(combiner);
        WorkSpace reference(QThread::NormalPriority, false);
        reference.SetDocument(documentOfSize({bottom, direct}, 2, size), QStringLiteral("Reference"));
        EXPECT_TRUE(composite == levelBytes(reference));
    }
}

} // namespace
