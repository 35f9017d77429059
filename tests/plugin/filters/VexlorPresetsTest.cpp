// The presets of the Laplace filter: the built-in lists as the resources
// hold them, the list the filter builds from them and the settings, what it
// writes back, the restored panel state and imports; the concurrency of
// control changes against running jobs; and the texts of the filter's forms
// in the nine languages.

#include "plugin/filters/VexlorTestKit.h"

#include "plugin/filters/FilterFrameParts.h"
#include "plugin/filters/VexlorPresetsDialog.h"

#include "filters/records/OptionValues.h"

#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/ZelvoParam.h"
#include "support/MessageCapture.h"
#include "support/TranslationFiles.h"


#include <gtest/gtest.h>

namespace {

using namespace VexlorTest;
using Zelvo::XmlTools::OptionSet;
using Zelvo::XmlTools::VexlorPresetsDialog;
using ZelvoTest::MessageCapture;

// Returns the first entry of that name, or null. The pointer leads into the list that was passed
// and is good only as long as that list stays alive and unchanged.
const OptionSet* findPreset(const QList<OptionSet>& list, const QString& name) {
    for (const OptionSet& p : list)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Writes the text with OptionSet itself, so the seeded settings have the form that
// fromParamString() reads. An empty option list gives a preset with just a name.
QString paramString(const QString& name, std::initializer_list<std::pair<quint64, int>> options) {
    OptionSet set(name, QStringLiteral("1.1"));
    for (const auto& o : options)
        set.setIntValue(o.first, o.second);
    QString text;
    set.toParamString(text);
    return text;
}

// A filter with its form, its presets loaded from settings seeded first.
class PresetsFixture : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::widgetApplication(); }
    // Opens the group the filter reads its presets from. Values have to be written here before
    // load(), which reads them once.
    Zelvo::SettingsGroupRW presets() {
        Zelvo::SettingsGroupRW group = settings.settingsGroup(QStringLiteral("VexlorFastLaplace"));
        return Zelvo::SettingsGroupRW(group, QStringLiteral("Presets"));
    }
    VexlorFastLaplace& load() {
        // The form comes first, since loading the presets sets the rows and the presets panel that
        // belong to it.
        filter.GetOptionsWidget();
        filter.loadPresets();
        return filter;
    }
    // Declared before the filter, so it exists when the filter is constructed and is destroyed
    // after it.
    WidgetTest::FileSettingsContext settings;
    VexlorFastLaplace filter;
};

TEST_F(PresetsFixture, BuiltInListsHoldTheTables) {
    VexlorPresetsDialog fl(1, QString(), nullptr);
    ASSERT_TRUE(fl.loadFile(QStringLiteral(":/vexlor/resources/presetsFL.vexlor")));
    EXPECT_EQ(fl.mode(), 1);
    ASSERT_EQ(fl.presets().size(), 12);
    const OptionSet* hard = findPreset(fl.presets(), QStringLiteral("ZELVO Hard Light"));
    ASSERT_NE(hard, nullptr);
    const std::pair<quint64, int> values[] = {{code("sFSt"), -50}, {code("sFDc"), 10}, {code("sFDf"), 45},
                                              {code("sFBl"), 1},   {code("sFll"), 40}, {code("sFhl"), 20}};
    // The fallback of -999 is not among the expected values, so an option missing from the file
    // fails here instead of passing by chance.
    for (const auto& v : values)
        EXPECT_EQ(hard->intValue(v.first, -999), v.second);
    // A preset without options stands for the default of every control.
    EXPECT_TRUE(findPreset(fl.presets(), QStringLiteral("ZELVO Default"))->options.isEmpty());

    VexlorPresetsDialog fv(2, QString(), nullptr);
    ASSERT_TRUE(fv.loadFile(QStringLiteral(":/vexlor/resources/presetsFV.vexlor")));
    EXPECT_EQ(fv.mode(), 2);
    ASSERT_EQ(fv.presets().size(), 4);
    EXPECT_EQ(findPreset(fv.presets(), QStringLiteral("ZELVO Impressive"))->intValue(code("sFvL"), 0), -32);

    VexlorPresetsDialog sh(3, QString(), nullptr);
    ASSERT_TRUE(sh.loadFile(QStringLiteral(":/vexlor/resources/presetsSh.vexlor")));
    EXPECT_EQ(sh.mode(), 3);
    ASSERT_EQ(sh.presets().size(), 11);
    // This option is one string of several fields, so it is compared as text and not through
    // intValue().
    EXPECT_EQ(findPreset(sh.presets(), QStringLiteral("ZELVO Intensify Blue"))->stringValue(code("sHOp")),
              QStringLiteral("30;0/0/0;0/0/0;0/0/0;83/65/2;83/65/2;83/65/2;0/0/0"));
}

TEST_F(PresetsFixture, WithoutUserPresetsTheListEndsAtTheSeparator) {
    Zelvo::SettingsGroupRW stale = presets();
    // A fourth preset with no count beside it. Loading must not pick it up, and saving must remove
    // its key.
    stale.setValue(QStringLiteral("UserPreset4"), paramString(QStringLiteral("Old"), {}));
    MessageCapture log("default");
    load();
    // The 12 built-in presets plus the separator, which is an ordinary entry with an empty name
    // and counts as built-in.
    EXPECT_EQ(filter.presets().size(), 13);
    EXPECT_EQ(filter.builtinCount(), 13);
    EXPECT_TRUE(filter.presets().back().name.isEmpty());
    EXPECT_EQ(filter.getParam(5).toStringList().size(), 13);
    filter.savePresets();
    QSettings& file = settings.file();
    EXPECT_EQ(file.value(QStringLiteral("VexlorFastLaplace/Presets/UserPresetCount")).toInt(), 0);
    for (const QString& key : file.allKeys())
        EXPECT_FALSE(key.contains(QLatin1String("UserPreset%1").arg(4))) << key.toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("VexlorFastLaplace/Presets/userScreenPreset")));
    // Compares the whole log, so the order counts too: two lines from loading, then two from
    // saving. Any further message in this category fails the test.
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("lPr.0\n"), QStringLiteral("lPr.99\n"),
                                           QStringLiteral("sPr.0\n"), QStringLiteral("sPr.2\n")}));
}

TEST_F(PresetsFixture, StoredIndexesAreBroughtIntoRange) {
    struct Row {
        const char* name;
        int users;
        int stored;
        int selected;
    };
    // Indexes 0 to 11 are the presets, 12 is the separator and 13 the first user preset. A stored
    // 12 moves on to 13 if there is a user preset, and falls back to 0 if there is none. With one
    // user preset the list ends at 13, so 40 becomes 0 as well, while 3 is kept.
    const Row rows[] = {{"separator with a user preset", 1, 12, 13},
                        {"separator without one", 0, 12, 0},
                        {"beyond the list", 1, 40, 0},
                        {"a built-in preset", 0, 3, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own settings, made before its filter, so nothing stored for one row
        // reaches the next.
        WidgetTest::FileSettingsContext context;
        Zelvo::SettingsGroupRW group = context.settingsGroup(QStringLiteral("VexlorFastLaplace"));
        Zelvo::SettingsGroupRW p(group, QStringLiteral("Presets"));
        p.setValue(QStringLiteral("UserPresetCount"), row.users);
        for (int i = 1; i <= row.users; ++i)
            p.setValue(QStringLiteral("UserPreset%1").arg(i), paramString(QStringLiteral("Mine"), {{code("sFSt"), 7}}));
        p.setValue(QStringLiteral("UserCurrentPreset"), row.stored);
        VexlorFastLaplace f;
        f.GetOptionsWidget();
        f.loadPresets();
        EXPECT_EQ(f.getParam(6).toInt(), row.selected);
        EXPECT_FALSE(f.presetsPanel()->isModified());
    }
}

TEST_F(PresetsFixture, ModifiedOrNegativeIndexRestoresTheScreenParameters) {
    Zelvo::SettingsGroupRW p = presets();
    // The changed flag below is false, so the negative index alone has to bring back the stored
    // screen parameters.
    p.setValue(QStringLiteral("UserCurrentPreset"), -1);
    p.setValue(QStringLiteral("UserChangedPreset"), false);
    p.setValue(QStringLiteral("userScreenPreset"),
               paramString(QStringLiteral("Evening"), {{code("sFSt"), 20}, {code("sFDf"), 44}}));
    load();
    EXPECT_EQ(filter.row(0)->value(), 20);
    EXPECT_EQ(filter.row(6)->value(), 44);
    EXPECT_EQ(filter.row(5)->value(), 10);  // absent: the default
    EXPECT_TRUE(filter.presetsPanel()->isModified());
    EXPECT_EQ(filter.presetsPanel()->presetName(), QStringLiteral("Evening"));
    // The list has no entry -1, so the selected index reads 0 while the panel shows the name from
    // the stored parameters and counts as modified.
    EXPECT_EQ(filter.getParam(6).toInt(), 0);

    // Saving writes the edited name with the controls.
    filter.savePresets();
    OptionSet screen;
    ASSERT_TRUE(screen.fromParamString(
        settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/userScreenPreset")).toString()));
    EXPECT_EQ(screen.name, QStringLiteral("Evening"));
    EXPECT_EQ(screen.intValue(code("sFSt"), 0), 20);
    // Stored as false before loading; it is true now because the restored panel counts as
    // modified.
    EXPECT_TRUE(settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/UserChangedPreset")).toBool());
}

TEST_F(PresetsFixture, AnUnreadableStoredPresetCostsOnlyItself) {
    Zelvo::SettingsGroupRW p = presets();
    p.setValue(QStringLiteral("UserPresetCount"), 3);
    p.setValue(QStringLiteral("UserPreset1"), paramString(QStringLiteral("First"), {{code("sFSt"), 5}}));
    p.setValue(QStringLiteral("UserPreset2"), QStringLiteral("not a preset"));
    p.setValue(QStringLiteral("UserPreset3"), paramString(QStringLiteral("Third"), {{code("sFSt"), 9}}));
    MessageCapture log("default");
    load();
    // The 13 built-in entries and two readable presets out of three. The third moves up to index
    // 14, so no gap is left where the second one failed.
    ASSERT_EQ(filter.presets().size(), 15);
    EXPECT_EQ(filter.presets()[13].name, QStringLiteral("First"));
    EXPECT_EQ(filter.presets()[14].name, QStringLiteral("Third"));
    EXPECT_EQ(count(log.messages(), QStringLiteral("user preset 2")), 1);
    filter.savePresets();
    // The count written is that of the presets kept, which are numbered anew without a gap.
    EXPECT_EQ(settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/UserPresetCount")).toInt(), 2);
}

TEST_F(PresetsFixture, MoreUserPresetsThanTheMostKeptAreRefusedWithOneLine) {
    using Zelvo::Document::Filters::FrameParts::kMaxUserPresets;
    Zelvo::SettingsGroupRW p = presets();
    // Worked out from the limit itself, so the test still goes beyond it if the limit is changed.
    const int stored = kMaxUserPresets + 5;
    p.setValue(QStringLiteral("UserPresetCount"), stored);
    for (int i = 1; i <= stored; ++i)
        p.setValue(QStringLiteral("UserPreset%1").arg(i), paramString(QStringLiteral("Mine %1").arg(i), {{code("sFSt"), 5}}));
    MessageCapture log("user.notice");
    load();
    // The presets up to the limit are kept in their stored order and those after it are left out.
    // The log has one line for all of them, not one for each.
    ASSERT_EQ(filter.presets().size(), 13 + kMaxUserPresets);
    EXPECT_EQ(filter.presets().last().name, QStringLiteral("Mine %1").arg(kMaxUserPresets));
    EXPECT_EQ(count(log.messages(), QStringLiteral("more than the")), 1);
}

// The presets beyond the shown ones were never read: a preset saved in the
// session goes after the shown ones, and those beyond follow it with their
// stored texts.
TEST_F(PresetsFixture, SavingAPresetKeepsTheUserPresetsBeyondTheShownOnes) {
    using Zelvo::Document::Filters::FrameParts::kMaxUserPresets;
    Zelvo::SettingsGroupRW p = presets();
    const int stored = kMaxUserPresets + 40;
    QStringList texts;
    // The texts are kept so that every stored preset can be compared with exactly what was
    // written, after its place may have changed.
    for (int i = 1; i <= stored; ++i)
        texts << paramString(QStringLiteral("Mine %1").arg(i), {{code("sFSt"), i % 50}});
    p.setValue(QStringLiteral("UserPresetCount"), stored);
    for (int i = 1; i <= stored; ++i)
        p.setValue(QStringLiteral("UserPreset%1").arg(i), texts[i - 1]);
    load();
    filter.row(0)->setIntValue(12);
    // Marks the panel as edited and then names it, as a user would before saving; the name becomes
    // that of the stored preset.
    filter.presetsPanel()->setModified();
    filter.presetsPanel()->setPresetName(QStringLiteral("Twelve"));
    filter.OnSavePresetClicked();
    const QString key = QStringLiteral("VexlorFastLaplace/Presets/UserPreset%1");
    EXPECT_EQ(settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/UserPresetCount")).toInt(), stored + 1);
    OptionSet saved;
    ASSERT_TRUE(saved.fromParamString(settings.file().value(key.arg(kMaxUserPresets + 1)).toString()));
    EXPECT_EQ(saved.name, QStringLiteral("Twelve"));
    int wrong = 0;
    for (int i = 1; i <= stored; ++i) {
        // The new preset takes the place just after the limit, so presets up to the limit keep
        // their number and later ones move up by one. The first preset past the limit, for
        // example, is now found two places after it.
        const int at = i <= kMaxUserPresets ? i : i + 1;
        // Adds 1 for each text that differs. One check of the sum at the end replaces a failure
        // message for every preset.
        wrong += settings.file().value(key.arg(at)).toString() != texts[i - 1];
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PresetsFixture, SelectingAPresetSetsTheControls) {
    load();
    // Looks the preset up by name, so a change in the order of the built-in list does not matter
    // here.
    const int hard = filter.getParam(5).toStringList().indexOf(QStringLiteral("ZELVO Hard Light"));
    ASSERT_GE(hard, 0);
    // Set to true first, so that the false expected after the selection shows that selecting a
    // preset clears it.
    filter.setParam(4, true);
    filter.selectPreset(hard);
    EXPECT_EQ(filter.row(0)->value(), -50);
    EXPECT_EQ(filter.row(2)->value(), 40);  // Highlights carries sFll
    EXPECT_EQ(filter.row(3)->value(), 20);  // Lowlights carries sFhl
    EXPECT_EQ(filter.getParam(6).toInt(), hard);
    EXPECT_FALSE(filter.getParam(4).toBool());
    // An index beyond the list is ignored and the former selection stays.
    filter.selectPreset(99);
    EXPECT_EQ(filter.getParam(6).toInt(), hard);
    // The separator has no options: every control takes its default.
    filter.selectPreset(12);
    EXPECT_EQ(filter.row(0)->value(), 0);
    EXPECT_EQ(filter.row(6)->value(), 10);
}

// Carries a ready list of presets, so an import can be tested without a file.
class ImportDriver : public VexlorPresetsDialog {
public:
    ImportDriver(const QList<OptionSet>& list) : VexlorPresetsDialog(0, QString(), nullptr) { setPresets(list); }
};

TEST_F(PresetsFixture, AnImportedBuiltInNameKeepsBoth) {
    load();
    OptionSet portrait(QStringLiteral("ZELVO Portrait"), QStringLiteral("1.1"));
    portrait.setIntValue(code("sFSt"), 33);
    ImportDriver driver({portrait});
    filter.OnLoadPresetsClicked(driver);
    const QStringList names = filter.getParam(5).toStringList();
    // The built-in preset keeps its name, and the imported one gets a suffix in brackets. Both are
    // then in the list, with the new one at 13, after the separator, and selected.
    EXPECT_EQ(names.count(QStringLiteral("ZELVO Portrait")), 1);
    ASSERT_EQ(names.size(), 14);
    EXPECT_TRUE(names.last().startsWith(QLatin1String("ZELVO Portrait ("))) << names.last().toStdString();
    EXPECT_EQ(filter.getParam(6).toInt(), 13);
    EXPECT_EQ(filter.row(0)->value(), 33);

    // An import that adds nothing selects the last entry.
    VexlorFastLaplace fresh;
    fresh.GetOptionsWidget();
    fresh.loadPresets();
    ImportDriver nothing({});
    fresh.OnLoadPresetsClicked(nothing);
    // Nothing was added, so the last entry is the separator at index 12.
    EXPECT_EQ(fresh.getParam(6).toInt(), 12);
}

TEST_F(PresetsFixture, SavingAPresetStoresItAsAUserPreset) {
    load();
    filter.row(0)->setIntValue(12);
    filter.presetsPanel()->setModified();
    filter.presetsPanel()->setPresetName(QStringLiteral("Twelve"));
    filter.OnSavePresetClicked();
    // savePresets() is not called here: the click itself has to write the preset and the count to
    // the settings.
    EXPECT_EQ(settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/UserPresetCount")).toInt(), 1);
    OptionSet stored;
    ASSERT_TRUE(stored.fromParamString(
        settings.file().value(QStringLiteral("VexlorFastLaplace/Presets/UserPreset1")).toString()));
    EXPECT_EQ(stored.name, QStringLiteral("Twelve"));
    EXPECT_EQ(stored.intValue(code("sFSt"), 0), 12);
}

// ---------------------------------------------------------------- concurrency

TEST(VexlorConcurrency, ControlsMovedWhileJobsRunEachResultMatchesItsStart) {
    Harness h(photo(80, 56));
    h.filter->GetOptionsWidget();
    // Each run is held for 20 ms, while the loop below pauses for 5, 12 or 19 ms between changes,
    // so changes fall at different points of a run.
    h.filter->holdMs = 20;
    h.attach();
    // Waits for the first run, so the controls are already moved while jobs are under way.
    ASSERT_TRUE(TestSupport::eventually([&] { return h.filter->runs.load() >= 1; }));
    ZelvoParam* fine = h.filter->row(6);
    ZelvoParam* saturation = h.filter->row(0);
    for (int i = 0; i < 6; ++i) {
        fine->setIntValue(12 + 5 * i);
        fine->calculateNowSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * (i % 3)));
        // The pause blocks this thread. Queued starts and reports from the jobs are delivered
        // here, between the two changes of a round.
        QCoreApplication::processEvents();
        saturation->setIntValue(-10 + 4 * i);
        saturation->calculateNowSignal();
        // Changes the level in the middle of the sequence, so that jobs may be cancelled and
        // started across two levels as well.
        if (i == 3)
            h.filter->setParam(2, 1);
    }
    h.filter->holdMs = 0;
    ASSERT_TRUE(h.settle());
    const std::vector<HookedLaplace::Run> runs = h.filter->finished();
    ASSERT_FALSE(runs.empty());
    // Level 0 is the 80 x 56 picture and level 1 its 40 x 28 reduction, both made apart from the
    // filter.
    PixelPlane sources[2] = {PixelPlane(h.ws.GetCompositePyramid(2).level(0)), PixelPlane()};
    sources[1] = halvedPlane(sources[0]);
    // Each finished run is compared with the core for the level and parameters it was started
    // with. A run that picked up a control moved after its start would not match its own record.
    for (const HookedLaplace::Run& run : runs) {
        // Guards the index into the two sources used in the next check.
        ASSERT_LT(run.level, 2);
        EXPECT_TRUE(sameColour(run.result, coreOn(sources[run.level], run.params)))
            << "level " << run.level << " detail_fine " << run.params.detail_fine;
    }
    // The last result is the one the controls ask for.
    const LaplaceParams last = h.filter->lastRenderedParams();
    // The last round has i = 5, which gives 12 + 25 = 37 for the details and -10 + 20 = 10 for the
    // saturation. An earlier value here would mean that the last change was lost.
    EXPECT_EQ(last.detail_fine, F::optionToValue(F::OptionCodes::kLevelOfDetails, 37));
    EXPECT_EQ(last.s, F::optionToValue(F::OptionCodes::kSaturation, 10));
    EXPECT_TRUE(sameColour(h.result(1), coreOn(sources[1], last)));
}

// ---------------------------------------------------------------- texts

using Text = TestSupport::FormText; // context, source

TEST(VexlorTexts, FormsLabelsAndMessagesExistInNineLanguages) {
    std::vector<Text> texts;
    for (const char* form : {"VexlorBase.ui", "VexlorFLParams.ui"}) {
        QString error;
        const std::vector<Text> t =
            TestSupport::readFormTexts(QStringLiteral(ZELVO_FILTER_FORMS_DIR "/") + QLatin1String(form), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // A form that is read without an error but yields hardly any text would make the checks
        // below pass on nothing.
        EXPECT_GE(t.size(), 5u) << form;
        texts.insert(texts.end(), t.begin(), t.end());
    }
    // Added by hand to the texts read from the forms, each under the context in which its
    // translation is looked up.
    for (const char* s : {"Discretization", "Lowlights", "Highlights", "Saturation", "Details Coarse", "Details Fine",
                          "Blur", "Dark Detail", "Light Detail"})
        texts.emplace_back(QStringLiteral("VexlorFLParams"), QLatin1String(s));
    texts.emplace_back(QStringLiteral("VexlorBase"), QStringLiteral("button preset list TEXT hint"));
    texts.emplace_back(QStringLiteral("UndoRedo"), QStringLiteral("VexlorFastLaplace"));
    texts.emplace_back(QStringLiteral("Vexlor"), QStringLiteral("Vexlor preset"));
    for (const char* s : {"Work Space not defined", "Work Space in transaction", "No layer selected",
                          "More than one layer selected", "Layer data has non-raster type", "Layer inaccessible",
                          "All layer data locked", "VexlorFL_HINT"})
        texts.emplace_back(QStringLiteral("DocumentFilters"), QLatin1String(s));
    // Whether the contexts are finished everywhere is the translation
    // check's; here every text the filter shows has its entry.
    for (const char* language : TestSupport::kTranslationLanguages) {
        QString error;
        const TestSupport::TranslationContexts found = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("vexlor"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << language << ": " << error.toStdString();
        for (const Text& t : texts) {
            const std::string where = std::string(language) + ": " + (t.first + QLatin1Char('|') + t.second).toStdString();
            // Has to stop the test: value() returns a default entry for a text that is not there,
            // and the two checks below would then judge that entry instead of a translation.
            ASSERT_TRUE(found.value(t.first).contains(t.second)) << where;
            EXPECT_FALSE(found.value(t.first).value(t.second).unfinished) << where;
            // A translation made of spaces alone counts as empty.
            EXPECT_FALSE(found.value(t.first).value(t.second).translation.trimmed().isEmpty()) << where;
        }
    }
}

} // namespace
