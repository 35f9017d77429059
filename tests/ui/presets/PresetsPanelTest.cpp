// The preset panel: ids, saving under built-in and user names, the modified
// states and Reset, deleting, merging imports, retranslating.

#include "ui/presets/PresetsPanelUI.h"

#include "ui/widgets/DialogTestKit.h"
#include "ui/widgets/WidgetTestKit.h"
#include "ui/widgets/ZelvoComboBox.h"

#include "app/UserNotice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using Zelvo::XmlTools::OptionSet;

// The embedded translations, registered at global scope as the macro needs.
static void registerTranslations() {
    Q_INIT_RESOURCE(zelvolib_translations);
}

namespace {

// The tests read this value back with a fallback of 0, so a set that lost it cannot pass for one
// holding 77 or 51.
constexpr quint64 kSaturation = 0x73465374u;  // sFSt

// The set keeps the name "Default" until the caller overwrites it; the refresh test imports it
// under that name.
OptionSet options(int saturation) {
    OptionSet set(QStringLiteral("Default"), QStringLiteral("1.1"));
    set.setIntValue(kSaturation, saturation);
    return set;
}

// A panel with three built-in presets, the separator and one user preset,
// numbered as a filter numbers them; questions are answered by the test.
class PresetPanel : public WidgetTest::WidgetFixture {
protected:
    // The resulting order is fixed and the tests rely on it by index: 0 to 2 are built in, 3 is
    // the separator and 4 is "Mine", the first user preset. The 4 handed to setPresets is that
    // index.
    void SetUp() override {
        WidgetFixture::SetUp();
        // Questions have to open a real box here so that answering() can find it and click;
        // TearDown sets the variable again.
        qunsetenv("ZELVO_NONINTERACTIVE");
        m_panel = place(new PresetsPanelUI, QSize(250, 68));
        QList<OptionSet> list;
        for (const char* name : {"Soft", "Portrait", "Strong"}) {
            // The size is read before the append, so the three built-in presets get the
            // saturations 0, 10 and 20.
            OptionSet p = options(int(list.size()) * 10);
            p.name = QLatin1String(name);
            // Ids come from the panel's own counter, so an id handed out later by a save or an
            // import compares greater than these.
            p.id = m_panel->nextPresetId();
            list << p;
        }
        // An entry with an empty name stands for the separator. It takes no id from the counter,
        // and names() reports it as an empty string at index 3.
        list << OptionSet();  // the separator
        OptionSet mine = options(33);
        mine.name = QStringLiteral("Mine");
        mine.id = m_panel->nextPresetId();
        list << mine;
        m_panel->setPresets(list, 4);
        // fillPresets works from the list set just before, and the combo box needs its items
        // before one of them can be selected.
        m_panel->fillPresets();
        m_panel->setCurrentPreset(0);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable must be set again or tests
        // running later would open boxes nobody answers.
        qputenv("ZELVO_NONINTERACTIVE", "1");
        WidgetFixture::TearDown();
    }

    ZelvoComboBox* combo() const { return m_panel->comboBox(); }
    QStringList names() const {
        QStringList out;
        for (const OptionSet& p : m_panel->presets())
            out << p.name;
        return out;
    }
    // Taken before a save or an import, this is the baseline that new ids have to exceed.
    int maxId() const {
        int m = 0;
        for (const OptionSet& p : m_panel->presets())
            m = std::max(m, p.id);
        return m;
    }
    // Combo items mirror the list: texts, separator and ids.
    void expectMirrored() const {
        // The sizes must agree before the loop, since it uses the combo box's count to index the
        // preset list. The ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(combo()->count(), m_panel->presets().size());
        for (int i = 0; i < combo()->count(); ++i) {
            const OptionSet& p = m_panel->presets()[i];
            if (p.name.isEmpty())
                continue;
            EXPECT_EQ(combo()->itemText(i), p.name) << i;
            EXPECT_EQ(combo()->itemData(i, PresetsPanelUI::kIdRole).toInt(), p.id) << i;
        }
    }
    // Runs f, which asks a question, and answers it with the button.
    template <class F>
    void answering(QDialogButtonBox::StandardButton button, F f, const char* expectedText) {
        // The call in f waits inside the question, so the click cannot simply follow it; it is
        // passed as a second function that receives the open box. The check of the text comes
        // before the click because the click closes the box.
        WidgetTest::answerModal(
            [&] {
                // The 0 is not used: callers get the result of f through a variable it captures,
                // such as saved.
                f();
                return 0;
            },
            [&](QWidget* modal) {
                // The pointer is tested inside the same expression, so a box without a label fails
                // the check instead of dereferencing null.
                EXPECT_TRUE(modal->findChild<QLabel*>() &&
                            modal->findChild<QLabel*>()->text() == QLatin1String(expectedText));
                auto* box = modal->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(box);
                QTest::mouseClick(box->button(button), Qt::LeftButton);
            });
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Replaced by each SetUp, also when a test calls SetUp itself, so pointers taken from the
    // earlier panel do not follow.
    PresetsPanelUI* m_panel = nullptr;
};

TEST_F(PresetPanel, SavingUnderABuiltInNameAddsAUniqueUserPreset) {
    expectMirrored();
    m_panel->setCurrentPreset(1);
    // The panel must be modified first: savePreset refuses while the combo box is not editable,
    // and the typed name goes into that edit field.
    m_panel->setModified();
    m_panel->setPresetName(QStringLiteral("Portrait"));
    const int before = maxId();
    ASSERT_TRUE(m_panel->savePreset(options(77)));
    EXPECT_EQ(names().last(), QStringLiteral("Portrait (1)"));
    EXPECT_GT(m_panel->presets().last().id, before);
    EXPECT_EQ(m_panel->presets().last().intValue(kSaturation, 0), 77);
    // Three built-in presets, the separator and "Mine" fill 0 to 4, so the appended preset lands
    // at 5.
    EXPECT_EQ(combo()->currentIndex(), 5);
    EXPECT_EQ(m_panel->currentPreset(), 5);
    EXPECT_FALSE(combo()->isEditable());
    // Saving ends the modified state, so Save and Reset are off, while Delete is on because the
    // selection is now a user preset.
    EXPECT_FALSE(m_panel->saveButton()->isEnabled());
    EXPECT_TRUE(m_panel->deleteButton()->isEnabled());
    EXPECT_FALSE(m_panel->resetButton()->isEnabled());
    expectMirrored();

    // Saving again under the new name asks first.
    m_panel->setModified();
    // A modified user preset keeps its own name, unlike a built-in one, which is offered under a
    // numbered name. That is why saving now meets an existing user preset and asks.
    EXPECT_EQ(m_panel->presetName(), QStringLiteral("Portrait (1)"));
    // Starts as the opposite of the expected result, so the check fails if the save never ran.
    bool saved = true;
    answering(QDialogButtonBox::No, [&] { saved = m_panel->savePreset(options(78)); }, "Overwrite this preset?");
    EXPECT_FALSE(saved);
    // Refusing leaves the whole name selected, so typing replaces it; the list still has six
    // entries and the old value 77, not 78.
    EXPECT_EQ(combo()->lineEdit()->selectedText(), QStringLiteral("Portrait (1)"));
    EXPECT_EQ(m_panel->presets().size(), 6);
    EXPECT_EQ(m_panel->presets().last().intValue(kSaturation, 0), 77);
}

TEST_F(PresetPanel, SavingUnderAUserNameAsksToOverwrite) {
    m_panel->setCurrentPreset(4);
    m_panel->setModified();
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_EQ(combo()->currentIndex(), 4);  // the user preset stays selected
    EXPECT_EQ(m_panel->presetName(), QStringLiteral("Mine"));
    // Kept to show that a refused overwrite leaves the id alone and an accepted one changes it.
    const int oldId = m_panel->presets()[4].id;

    bool saved = true;
    answering(QDialogButtonBox::No, [&] { saved = m_panel->savePreset(options(50)); }, "Overwrite this preset?");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_EQ(combo()->lineEdit()->selectedText(), QStringLiteral("Mine"));
    EXPECT_EQ(m_panel->presets()[4].id, oldId);

    // No second setModified is needed, because the refused save left the field editable with the
    // name still in it.
    answering(QDialogButtonBox::Yes, [&] { saved = m_panel->savePreset(options(51)); }, "Overwrite this preset?");
    EXPECT_TRUE(saved);
    EXPECT_EQ(m_panel->presets().size(), 5);
    EXPECT_EQ(m_panel->presets()[4].name, QStringLiteral("Mine"));
    EXPECT_EQ(m_panel->presets()[4].intValue(kSaturation, 0), 51);
    // The overwritten preset stays at index 4 but gets a fresh id. refreshPresets keeps items
    // whose id stayed, so reusing the old id could leave a stale item in the combo box.
    EXPECT_GT(m_panel->presets()[4].id, oldId);
    expectMirrored();
}

TEST_F(PresetPanel, NothingIsSavedWithoutAnEditedName) {
    EXPECT_FALSE(m_panel->savePreset(options(1)));  // not editable
    m_panel->setModified();
    // An editable field with an empty name is the second ground for refusal; neither refusal opens
    // a question or adds an entry.
    m_panel->setPresetName(QString());
    EXPECT_FALSE(m_panel->savePreset(options(1)));
    EXPECT_EQ(m_panel->presets().size(), 5);
}

TEST_F(PresetPanel, AModifiedBuiltInShowsAUniqueNameAndResetReturnsToIt) {
    // The spy is set up before the selection and the modification, so the count of 1 after Reset
    // also shows that neither of those emits the signal.
    QSignalSpy changed(m_panel, &PresetsPanelUI::PresetChanged);
    m_panel->setCurrentPreset(2);
    m_panel->setModified();
    EXPECT_TRUE(m_panel->isModified());
    EXPECT_TRUE(combo()->isEditable());
    // A modified built-in preset is no longer selected, hence -1 in both places. Only
    // lastDefaultPreset still holds 2, the index Reset returns to.
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(m_panel->currentPreset(), -1);
    EXPECT_EQ(m_panel->lastDefaultPreset(), 2);
    EXPECT_EQ(m_panel->presetName(), QStringLiteral("Strong (1)"));
    EXPECT_TRUE(m_panel->saveButton()->isEnabled());
    EXPECT_FALSE(m_panel->deleteButton()->isEnabled());
    EXPECT_TRUE(m_panel->resetButton()->isEnabled());

    click(m_panel->resetButton());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(combo()->currentIndex(), 2);
    EXPECT_FALSE(combo()->isEditable());
    EXPECT_FALSE(m_panel->isModified());
    EXPECT_EQ(m_panel->currentPreset(), 2);
}

TEST_F(PresetPanel, DeletingTheOnlyUserPresetSelectsTheLastBuiltIn) {
    QSignalSpy changed(m_panel, &PresetsPanelUI::PresetChanged);
    m_panel->setCurrentPreset(1);
    EXPECT_FALSE(m_panel->deleteButton()->isEnabled());
    // Called directly, since the disabled button would swallow a click. No answer is prepared, so
    // this must return without asking.
    m_panel->OnDeletePresetClicked();  // a built-in preset is never deleted
    EXPECT_EQ(m_panel->presets().size(), 5);

    m_panel->setCurrentPreset(4);
    answering(QDialogButtonBox::No, [&] { click(m_panel->deleteButton()); }, "Delete this preset?");
    EXPECT_EQ(m_panel->presets().size(), 5);
    answering(QDialogButtonBox::Yes, [&] { click(m_panel->deleteButton()); }, "Delete this preset?");
    // The separator stays although no user preset follows it. The selection therefore cannot fall
    // to the last entry, 3, and goes to 2.
    EXPECT_EQ(names(), (QStringList{"Soft", "Portrait", "Strong", ""}));
    EXPECT_EQ(combo()->currentIndex(), 2);
    EXPECT_EQ(m_panel->currentPreset(), 2);
    // One signal for the whole test: selecting, the refused call and the question answered with No
    // emit nothing.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    expectMirrored();
}

TEST_F(PresetPanel, ImportsRenameOrReplace) {
    auto named = [](std::initializer_list<const char*> list) {
        QList<OptionSet> out;
        for (const char* n : list) {
            OptionSet p = options(5);
            p.name = QLatin1String(n);
            // Far above the ids in use, so an import that kept it would fail the id check below.
            p.id = 999;  // whatever the file or dialog held
            out << p;
        }
        return out;
    };
    // In each row count is both the expected return value and the number of entries at the end of
    // expected that came from the import. Replacing removes the old "Mine" and appends the new
    // one; a built-in name is numbered instead. Names are compared with the presets already there,
    // not within one import, so "Y" may appear twice. Deleting all happens even when nothing is
    // imported.
    const struct {
        const char* what;
        QList<OptionSet> imported;
        bool deleteAll, rename;
        QStringList expected;
        int count;
    } cases[] = {
        {"replace a user preset", named({"Mine"}), false, false, {"Soft", "Portrait", "Strong", "", "Mine"}, 1},
        {"replace a built-in name", named({"Portrait"}), false, false,
         {"Soft", "Portrait", "Strong", "", "Mine", "Portrait (1)"}, 1},
        {"rename", named({"Mine", "New"}), false, true, {"Soft", "Portrait", "Strong", "", "Mine", "Mine (1)", "New"}, 2},
        {"delete all first", named({"Mine", "X"}), true, false, {"Soft", "Portrait", "Strong", "", "Mine", "X"}, 2},
        {"the same new name twice", named({"Y", "Y"}), false, false, {"Soft", "Portrait", "Strong", "", "Mine", "Y", "Y"}, 2},
        {"nothing", {}, true, false, {"Soft", "Portrait", "Strong", ""}, 0},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp once; running it again gives each row a new panel,
        // untouched by the row before.
        SetUp();
        const int before = maxId();
        const int mineId = m_panel->presets()[4].id;
        EXPECT_EQ(m_panel->importPresets(c.imported, c.deleteAll, c.rename), c.count) << c.what;
        EXPECT_EQ(names(), c.expected) << c.what;
        int id = before;
        for (int i = 0; i < m_panel->presets().size(); ++i) {
            const OptionSet& p = m_panel->presets()[i];
            // With rename, 7 expected names minus 2 imported gives 5, so indexes 5 and 6 must hold
            // before + 1 and before + 2, while "Mine" at 4 keeps its id. When "Mine" is replaced,
            // 5 - 1 = 4, and index 4 must hold the new id instead.
            if (i >= c.expected.size() - c.count) {
                EXPECT_EQ(p.id, ++id) << c.what << ": imported presets get new ids in order";
            } else if (i == 4) {
                EXPECT_EQ(p.id, mineId) << c.what;
            }
        }
        m_panel->refreshPresets();
        expectMirrored();
    }
}

// An import past the bound of user presets takes the first presets of the
// file and tells how many were left out.
TEST_F(PresetPanel, AnImportKeepsAtMostTheBoundOfUserPresets) {
    const int users = m_panel->presets().size() - 4;  // after the built-in ones and their separator
    ASSERT_EQ(users, 1);
    QList<OptionSet> imported;
    // This makes 1005 presets, P0 to P1004. One user preset exists, so 999 fit, the last taken is
    // P998, and 6 are left out.
    for (int i = 0; i < PresetsPanelUI::kMaxUserPresets + 5; ++i) {
        OptionSet p = options(5);
        p.name = QStringLiteral("P%1").arg(i);
        imported << p;
    }
    QStringList notices;
    // Clears notices that may still be waiting, so that they cannot be mixed with the one expected
    // here.
    Zelvo::UserNoticeDetail::clearPending();
    const Zelvo::UserNoticeSink previous =
        Zelvo::setUserNoticeSink([&notices](const QString& text) { notices << text; });
    const int taken = m_panel->importPresets(imported, false, false);
    // The sink refers to the local list, so it must be replaced before the test ends, and before
    // the ASSERT below, which could leave the test early.
    Zelvo::setUserNoticeSink(previous);
    EXPECT_EQ(taken, PresetsPanelUI::kMaxUserPresets - users);
    ASSERT_EQ(m_panel->presets().size(), 4 + PresetsPanelUI::kMaxUserPresets);
    EXPECT_EQ(m_panel->presets().last().name, QStringLiteral("P%1").arg(taken - 1));
    EXPECT_EQ(notices, QStringList{QStringLiteral("6 of the 1005 presets of the file were not imported: a mode "
                                                  "keeps at most 1000 user presets")});
}

TEST_F(PresetPanel, RefreshKeepsItemsWhoseIdStayed) {
    // A mark the panel knows nothing of: it survives the refresh only if the item itself is kept
    // rather than built again.
    combo()->setItemData(0, QStringLiteral("kept"), Qt::UserRole + 5);
    m_panel->importPresets({options(1)}, false, false);  // "Default", appended
    QList<OptionSet> list = m_panel->presets();
    // The new id is what makes the refresh treat this entry as changed.
    list[2].id = m_panel->nextPresetId();  // "Strong" changed
    list[2].name = QStringLiteral("Stronger");
    // Drops "Default" and "Mine", leaving the built-in presets and the separator. The 4 passed
    // below then equals the size of the list, meaning no user presets.
    list.removeLast();
    list.removeLast();
    m_panel->setPresets(list, 4);
    m_panel->refreshPresets();
    expectMirrored();
    EXPECT_EQ(combo()->itemData(0, Qt::UserRole + 5).toString(), QStringLiteral("kept"));
    EXPECT_EQ(combo()->itemText(2), QStringLiteral("Stronger"));
    EXPECT_EQ(combo()->count(), 4);
}

TEST_F(PresetPanel, RetranslatesItsTexts) {
    registerTranslations();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    QCoreApplication::installTranslator(&german);
    // A foreign text, so the check below proves that Retranslate sets the tip anew.
    m_panel->setComboStatusTip(QStringLiteral("something else"));
    m_panel->Retranslate();
    auto* label = m_panel->findChild<QLabel*>(QStringLiteral("presetLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Vorgaben"));
    EXPECT_EQ(m_panel->saveButton()->text(), QStringLiteral("Speichern"));
    EXPECT_TRUE(combo()->statusTip().contains(QStringLiteral("#18115A")));  // back to the form's hint
    // Without the translator the source texts apply again, and the second Retranslate must bring
    // them back into the same label.
    QCoreApplication::removeTranslator(&german);
    m_panel->Retranslate();
    EXPECT_EQ(label->text(), QStringLiteral("Presets"));
}

} // namespace
