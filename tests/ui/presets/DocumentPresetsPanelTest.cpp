// The document presets panel over a store of the tests' own preset type:
// its list, saving under new, reserved and shown names, deleting, cancelling
// and the changes the store signals.

#include "DocumentPresetsKit.h"

#include "ui/presets/PresetsUI.h"

#include "ui/widgets/DialogTestKit.h"
#include "ui/widgets/WidgetTestKit.h"
#include "support/MessageCapture.h"

#include <QComboBox>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace DocumentPresetsTest;
using Zelvo::Document::Presets;
using Zelvo::Document::PresetsUI;

namespace {

// A panel wired to its store the way an owner does, in a shown window; the
// owner's parameters are a text the test sets.
class DocumentPresetsPanel : public WidgetTest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        m_panel = place(new PresetsUI, QSize(265, 48));
        wire(m_panel);
    }

    // Makes the connections a panel needs from its owner. Also used for a second panel, which then
    // shares the store and the parameters of the first.
    void wire(PresetsUI* panel) {
        QObject::connect(panel->comboBox(), QOverload<int>::of(&QComboBox::activated), panel,
                         &PresetsUI::OnCbPresets_activated);
        QObject::connect(panel->actionButton(), &QToolButton::clicked, panel, &PresetsUI::OnBnCustomAction_clicked);
        QObject::connect(&m_store, &Presets::changed, panel, &PresetsUI::OnPresets_changed);
        // The signal carries p by reference and the slot runs within the emit, so the panel finds
        // the preset there afterwards. With an empty m_params p stays as it came, which is how an
        // owner says that it has no parameters.
        QObject::connect(panel, &PresetsUI::getParams, panel, [this](Presets::Preset::ptr_t& p) {
            if (!m_params.isEmpty())
                p = preset(m_params);
        });
        // The panel sees the combo box's events first; the Return and Escape of a naming are sent
        // to that box.
        panel->comboBox()->installEventFilter(panel);
        // Comes last, so the handlers are in place when the panel gets its store.
        panel->setStore(&m_store);
    }

    // The entries' texts, "-" for a separator.
    static QStringList entries(const PresetsUI* panel) {
        QStringList out;
        const QComboBox* combo = panel->comboBox();
        // Qt marks a combo box separator by the text "separator" in this role, which tells it from
        // an entry with an empty text.
        for (int i = 0; i < combo->count(); ++i)
            out << (combo->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                        ? QStringLiteral("-")
                        : combo->itemText(i));
        return out;
    }
    QStringList entries() const { return entries(m_panel); }
    // The user's pick of an entry.
    void pick(int index) {
        // Selecting by code does not emit activated, which Qt keeps for the user's choice, so the
        // slot is called by hand.
        m_panel->comboBox()->setCurrentIndex(index);
        m_panel->OnCbPresets_activated(index);
    }
    QString current() const { return m_panel->comboBox()->currentText(); }

    // From "Custom", the action button starts naming; the name is typed and
    // confirmed with Return.
    void startNaming() {
        // The action button depends on the mode: from kCustom it starts a naming, from kStored it
        // deletes the preset. Hence the mode is checked before the click.
        m_panel->ActivatePreset(QStringLiteral("Custom"));
        ASSERT_EQ(m_panel->mode(), PresetsUI::kCustom);
        QTest::mouseClick(m_panel->actionButton(), Qt::LeftButton);
        ASSERT_EQ(m_panel->mode(), PresetsUI::kNaming);
        ASSERT_TRUE(m_panel->comboBox()->lineEdit());
    }
    // Works only while a naming is under way, as the combo box has a line edit just then. Return
    // confirms the name, and the parameters are asked for at that point, so a test may set
    // m_params up to this call.
    void typeName(const QString& name) {
        QLineEdit* edit = m_panel->comboBox()->lineEdit();
        ASSERT_TRUE(edit);
        edit->setText(name);
        // Keys reach the combo box, the line edit's focus proxy.
        QTest::keyClick(m_panel->comboBox(), Qt::Key_Return);
    }

    TextPresets m_store;
    QString m_params = QStringLiteral("current");
    PresetsUI* m_panel = nullptr;
};

// The list follows the store through its change signal, without a call to the panel. A separator
// closes each group that has entries: with built-in presets alone there are two, with own ones as
// well three.
TEST_F(DocumentPresetsPanel, ListsBuiltInThenOwnPresetsBetweenDefaultAndCustom) {
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Custom"}));
    EXPECT_FALSE(m_panel->exportButton()->isEnabled()) << "nothing of the user's to export";
    EXPECT_TRUE(m_panel->importButton()->isEnabled());

    m_store.fill({".Soft"});
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Soft", "-", "Custom"}));
    EXPECT_FALSE(m_panel->exportButton()->isEnabled()) << "built-in presets are never exported";

    // Added in the wrong order on purpose; Alpha must still come before beta.
    m_store.fill({"beta", "Alpha"});
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Soft", "-", "Alpha", "beta", "-", "Custom"}));
    EXPECT_TRUE(m_panel->exportButton()->isEnabled());
    const QComboBox* combo = m_panel->comboBox();
    // Index 2 is Soft, after Default at 0 and the separator at 1. Its data is the name the store
    // knows, while the shown text lacks the dot.
    EXPECT_EQ(combo->itemData(2).toString(), QStringLiteral(".Soft")) << "the data keeps the dot";
    EXPECT_EQ(combo->maxVisibleItems(), 8);
}

TEST_F(DocumentPresetsPanel, AnEntryTheOwnerRefusesIsGreyedAndCannotBePicked) {
    // The panel asks through this signal whether the owner can use a preset, and ok carries the
    // answer back by reference. fill() gives the preset "bad" the text "bad text", so that one
    // alone is refused; a null preset would be refused too.
    QObject::connect(m_panel, &PresetsUI::validate, [](bool, const Presets::Preset* p, bool& ok) {
        const auto* text = dynamic_cast<const TextPreset*>(p);
        ok = text && text->text() != QStringLiteral("bad text");
    });
    m_store.fill({"bad", "good"});
    const QComboBox* combo = m_panel->comboBox();
    // The grey is a foreground colour set on the entry; an accepted entry has no value in this
    // role.
    EXPECT_TRUE(combo->itemData(2, Qt::ForegroundRole).isValid()) << "bad";
    EXPECT_FALSE(combo->itemData(3, Qt::ForegroundRole).isValid()) << "good";
    QSignalSpy picked(m_panel, &PresetsUI::activatedPreset);
    // A refused pick emits nothing and falls back to showing Custom, but in mode kNothing, unlike
    // a real choice of Custom.
    pick(2);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(m_panel->mode(), PresetsUI::kNothing);
    EXPECT_EQ(current(), QStringLiteral("Custom"));
    pick(3);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), QStringLiteral("good"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kStored);
    EXPECT_EQ(m_panel->actionButton()->toolTip(), QStringLiteral("Delete custom preset"));
}

TEST_F(DocumentPresetsPanel, ReservedNamesAreRefusedAndTheNameStaysEditable) {
    m_store.fill({".Soft", "Alpha", "beta"});
    for (const char* reserved : {"Default", "Custom"}) {
        SCOPED_TRACE(reserved);
        startNaming();
        // Made after the naming has begun, so it holds only what the typed name brings about.
        ZelvoTest::MessageCapture capture;
        typeName(QLatin1String(reserved));
        EXPECT_TRUE(capture.messages().join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Preset name \"%1\" reservied").arg(QLatin1String(reserved))));
        EXPECT_EQ(m_panel->mode(), PresetsUI::kNaming);
        EXPECT_TRUE(m_panel->comboBox()->isEditable());
        EXPECT_EQ(m_store.names(), QStringList({".Soft", "Alpha", "beta"}));
        // Escape cancels the naming.
        QTest::keyClick(m_panel->comboBox(), Qt::Key_Escape);
        // Waits because the naming may end only after further events. The next round needs kCustom
        // again to start its own naming.
        ASSERT_TRUE(WidgetTest::waitFor([&] { return m_panel->mode() == PresetsUI::kCustom; }));
        EXPECT_FALSE(m_panel->comboBox()->isEditable());
    }
}

TEST_F(DocumentPresetsPanel, ANewNameIsInsertedInNameOrder) {
    struct Case {
        const char* name;
        QStringList expected;
    };
    // Capitals sort before small letters, so Gamma lands between Alpha and beta, and zeta goes to
    // the end of the own presets.
    const Case cases[] = {
        {"zeta", {"Default", "-", "Soft", "-", "Alpha", "beta", "zeta", "-", "Custom"}},
        {"Gamma", {"Default", "-", "Soft", "-", "Alpha", "Gamma", "beta", "-", "Custom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // names() returns a list of its own, so removing from the store does not disturb the loop.
        for (const QString& name : m_store.names())
            m_store.remove(name);
        m_store.fill({".Soft", "Alpha", "beta"});
        startNaming();
        EXPECT_TRUE(m_panel->comboBox()->lineEdit()->text().startsWith(QStringLiteral("Custom_")));
        // A text of its own for each case, so the last check shows that the preset holds the
        // parameters of this save and not those of the round before.
        m_params = QLatin1String(c.name) + QStringLiteral(" params");
        typeName(QLatin1String(c.name));
        EXPECT_EQ(entries(), c.expected);
        EXPECT_EQ(current(), QLatin1String(c.name));
        EXPECT_EQ(m_panel->mode(), PresetsUI::kStored);
        EXPECT_FALSE(m_panel->comboBox()->isEditable());
        EXPECT_EQ(textOf(m_store.find(QLatin1String(c.name))), m_params);
    }
}

// A save inserts its entry into the existing list, so the separator between the built-in and the
// own group has to be added with it.
TEST_F(DocumentPresetsPanel, TheFirstOwnPresetBesideOnlyBuiltInOnesGetsItsSeparator) {
    m_store.fill({".Soft"});
    startNaming();
    typeName(QStringLiteral("mine"));
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Soft", "-", "mine", "-", "Custom"}));
    // A new panel lists the whole store from nothing, which gives the reference for the list that
    // grew by insertion.
    EXPECT_EQ(entries(), [&] {
        PresetsUI fresh;
        fresh.setStore(&m_store);
        return entries(&fresh);
    }()) << "the same list a rebuild gives";
}

// Without built-in presets the new group comes right after the first separator and brings one
// more: three entries become five.
TEST_F(DocumentPresetsPanel, TheFirstPresetOfAnEmptyStoreGetsItsSeparator) {
    startNaming();
    typeName(QStringLiteral("mine"));
    EXPECT_EQ(entries(), QStringList({"Default", "-", "mine", "-", "Custom"}));
    EXPECT_TRUE(m_panel->exportButton()->isEnabled());
}

// The store has ".Soft" and no "Soft", yet the user sees "Soft" in the list, so the clash is
// judged by the shown name. Even a Yes leaves the built-in preset alone and saves under the next
// free name, Soft1.
TEST_F(DocumentPresetsPanel, TheShownNameOfABuiltInPresetAsksAndSavesNumbered) {
    m_store.fill({".Soft", "Alpha", "beta"});
    // Unset so that the question comes up as a window that answerModal can click. The variable
    // belongs to the whole process, so it is set again after the loop.
    qunsetenv("ZELVO_NONINTERACTIVE");
    // No comes first because it keeps the naming open; Yes ends it.
    for (QDialogButtonBox::StandardButton answer : {QDialogButtonBox::No, QDialogButtonBox::Yes}) {
        SCOPED_TRACE(int(answer));
        // After the No the panel is still naming, so the second round types into the same naming
        // instead of starting another.
        if (m_panel->mode() != PresetsUI::kNaming)
            startNaming();
        WidgetTest::answerModal(
            [&] {
                typeName(QStringLiteral("Soft"));
                return 0;
            },
            [&](QWidget* modal) {
                auto* label = modal->findChild<QLabel*>();
                EXPECT_TRUE(label && label->text() == QStringLiteral("Preset name \"Soft\" already exist, override ?"));
                auto* box = modal->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(box);
                QTest::mouseClick(box->button(answer), Qt::LeftButton);
            });
        if (answer == QDialogButtonBox::No) {
            EXPECT_EQ(m_panel->mode(), PresetsUI::kNaming);
            EXPECT_EQ(m_store.names(), QStringList({".Soft", "Alpha", "beta"}));
        }
    }
    qputenv("ZELVO_NONINTERACTIVE", "1");
    // Soft1 stands before beta for the same reason as any capital: the names are not sorted alike
    // for both cases.
    EXPECT_EQ(m_store.names(), QStringList({".Soft", "Alpha", "Soft1", "beta"}));
    EXPECT_EQ(textOf(m_store.find(QStringLiteral(".Soft"))), QStringLiteral(".Soft text")) << "untouched";
    EXPECT_EQ(current(), QStringLiteral("Soft1"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kStored);
}

TEST_F(DocumentPresetsPanel, SavingAShownOwnNameReplacesIt) {
    m_store.fill({"Alpha"});
    // Created after fill(), so the adding of Alpha is not counted.
    QSignalSpy changed(&m_store, &Presets::changed);
    startNaming();
    m_params = QStringLiteral("newer");
    WidgetTest::answerModal(
        [&] {
            // The variable is lifted only around the key press that raises the question.
            qunsetenv("ZELVO_NONINTERACTIVE");
            typeName(QStringLiteral("Alpha"));
            qputenv("ZELVO_NONINTERACTIVE", "1");
            return 0;
        },
        [&](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes), Qt::LeftButton);
        });
    EXPECT_EQ(textOf(m_store.find(QStringLiteral("Alpha"))), QStringLiteral("newer"));
    // One signal of kind Replaced: the store must not report a removal followed by an addition,
    // which would make other panels drop a selected Alpha.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).toInt(), int(Presets::Replaced));
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Alpha", "-", "Custom"}));
}

TEST_F(DocumentPresetsPanel, NoParametersEndTheNamingWithoutAPreset) {
    // Nothing is left for the getParams slot to hand over, so the confirmed name has no preset to
    // go with it. The panel ends in kNothing and neither the store nor the list changes.
    m_params.clear();
    startNaming();
    typeName(QStringLiteral("nothing"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kNothing);
    EXPECT_TRUE(m_store.names().isEmpty());
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Custom"}));
}

TEST_F(DocumentPresetsPanel, DeletingTheOnlyOwnPresetDropsTheDoubledSeparator) {
    m_store.fill({".Soft", "Alpha"});
    // A second panel over the same store follows the change.
    PresetsUI other;
    wire(&other);
    // Index 4 is Alpha: Default, separator, Soft and separator take 0 to 3.
    pick(4);
    ASSERT_EQ(current(), QStringLiteral("Alpha"));
    ASSERT_EQ(m_panel->mode(), PresetsUI::kStored);
    // A panel emits validate for the presets it lists, so these counts show which panel rebuilt
    // its list. Both spies span the deletion and the later addition.
    QSignalSpy ownListing(m_panel, &PresetsUI::validate);
    QSignalSpy otherListing(&other, &PresetsUI::validate);
    QTest::mouseClick(m_panel->actionButton(), Qt::LeftButton);
    // Taking out entry 4 alone would leave the separators before and after it side by side; one of
    // them has to go too.
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Soft", "-", "Custom"}));
    EXPECT_EQ(current(), QStringLiteral("Custom"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kCustom);
    EXPECT_EQ(m_store.names(), QStringList({".Soft"}));
    EXPECT_EQ(entries(&other), QStringList({"Default", "-", "Soft", "-", "Custom"}));

    // Its own additions do not rebuild its list; the other panel rebuilds.
    startNaming();
    typeName(QStringLiteral("Beta"));
    EXPECT_EQ(ownListing.count(), 0);
    EXPECT_GT(otherListing.count(), 0);
    EXPECT_EQ(entries(&other), entries());
}

TEST_F(DocumentPresetsPanel, ABuiltInPresetCannotBeDeleted) {
    m_store.fill({".Soft", "Alpha"});
    // A preset is activated by its stored name, with the dot, while the box shows it without.
    m_panel->ActivatePreset(QStringLiteral(".Soft"));
    EXPECT_EQ(current(), QStringLiteral("Soft"));
    // kStored is kept for the user's own presets. A built-in one gives kNothing, and its disabled
    // action button leaves no way to delete it.
    EXPECT_EQ(m_panel->mode(), PresetsUI::kNothing);
    EXPECT_FALSE(m_panel->actionButton()->isEnabled());
}

TEST_F(DocumentPresetsPanel, AWholeImportKeepsTheSelection) {
    m_store.fill({"Alpha", "beta"});
    m_panel->ActivatePreset(QStringLiteral("beta"));
    Zelvo::SettingsMap file;
    // The array belongs to "Sharpen", the name of the test's store. Aaron sorts before both
    // existing presets and zulu after them.
    writeArray(file, QStringLiteral("Sharpen"), {{"Aaron", "a"}, {"zulu", "z"}});
    m_store.importFrom(&file, chosen({"Aaron", "zulu"}), false, false);
    EXPECT_EQ(entries(), QStringList({"Default", "-", "Aaron", "Alpha", "beta", "zulu", "-", "Custom"}));
    // The selection is kept by name and not by index: Aaron moves beta from 3 to 4.
    EXPECT_EQ(current(), QStringLiteral("beta"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kStored);
    // Another panel's removal of the current entry leaves "Custom".
    m_store.remove(QStringLiteral("beta"));
    EXPECT_EQ(current(), QStringLiteral("Custom"));
    EXPECT_EQ(m_panel->mode(), PresetsUI::kCustom);
}

} // namespace
