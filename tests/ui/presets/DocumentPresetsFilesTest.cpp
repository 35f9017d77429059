// The document presets dialogs and their ".presets" files: the export's
// proposed and cleaned file names, the remembered folder, a file of another
// effect, the check boxes of the list and a round trip through a file.

#include "DocumentPresetsKit.h"

#include "ui/presets/DocumentPresetsDialog.h"

#include "ui/widgets/SettingsContextKit.h"
#include "ui/widgets/WidgetTestKit.h"
#include "support/MessageCapture.h"

#include "app/Locations.h"
#include "app/SettingsXML.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace DocumentPresetsTest;

namespace {

// A presets files dialog whose file question the test answers; `asked`
// keeps what the dialog asked with: the path the export proposes, the folder
// the import starts in.
template <class Dialog>
class Answered : public Dialog {
public:
    // The answer is fixed for the life of the dialog; an empty one plays a user who cancels the
    // file question.
    Answered(Zelvo::Document::Presets* store, const QString& answer) : Dialog(store, nullptr), m_answer(answer) {}
    QString asked;

protected:
    // Both subclasses route their override through here, passing on the one argument the tests
    // look at, so that no real file window opens.
    QString answerTo(const QString& question) {
        asked = question;
        return m_answer;
    }

private:
    QString m_answer;
};

class AnsweredExport : public Answered<Zelvo::Document::ExportPresetsDialog> {
public:
    using Answered::Answered;

protected:
    QString askSaveFileName(const QString&, const QString& path, const QString&) override { return answerTo(path); }
};

class AnsweredImport : public Answered<Zelvo::Document::ImportPresetsDialog> {
public:
    using Answered::Answered;

protected:
    QString askOpenFileName(const QString&, const QString& start, const QString&) override { return answerTo(start); }
};

// Gives each test a fresh temporary folder, and a store with one built-in preset, marked by its
// leading dot, and two of the user's own.
class DocumentPresetsFiles : public WidgetTest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_store.fill({".Soft", "Alpha", "beta"});
        // No such file is created; the dialogs only need the folder part of the remembered path.
        setLastPath(m_dir.path() + QStringLiteral("/earlier.presets"));
    }
    // The dialogs keep their last file under this key. The tests set it to steer where a dialog
    // starts and read it back to see what was kept.
    void setLastPath(const QString& path) {
        m_context.file().setValue(QStringLiteral("Filters/LastPresetsPath"), path);
    }
    QString lastPath() { return m_context.file().value(QStringLiteral("Filters/LastPresetsPath")).toString(); }

    template <class T>
    static T* child(QWidget* dialog, const char* name) {
        return dialog->findChild<T*>(QLatin1String(name));
    }

    WidgetTest::FileSettingsContext m_context;
    QTemporaryDir m_dir;
    TextPresets m_store;
};

TEST_F(DocumentPresetsFiles, ExportProposesTheStoresNameAndCleansTheAnswer) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The first answer loses its trailing blanks and its dot before the extension is added, which
    // gives "my presets.presets" and not "my presets..presets". The second shows that an extension
    // in capitals counts as present and keeps its case.
    const Case cases[] = {
        {"my presets.   ", "my presets.presets"},
        {"x.PRESETS", "x.PRESETS"},
        {"plain", "plain.presets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The name is joined with a backslash on purpose: the saved path expected below has '/' in
        // that place.
        AnsweredExport dialog(&m_store, m_dir.path() + QLatin1Char('\\') + QLatin1String(c.typed));
        dialog.show();
        const std::vector<QString> listed = dialog.presetNames();
        EXPECT_EQ(listed, chosen({"Alpha", "beta"})) << "built-in presets are not offered";
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QString saved = m_dir.path() + QLatin1Char('/') + QLatin1String(c.saved);
        // The proposal is the store's name, "Sharpen", with "_exported" in the remembered folder.
        // It is the same in every round, because each file is saved in that same folder.
        EXPECT_EQ(dialog.asked, m_dir.path() + QStringLiteral("/Sharpen_exported"));
        EXPECT_EQ(lastPath(), saved) << "kept with '/' only";
        ASSERT_TRUE(QFileInfo::exists(saved));
        // Reads the file back through the store's own reader, so the check covers what an import
        // would find in it.
        Zelvo::SettingsXML file(saved, true);
        std::vector<QString> names;
        EXPECT_TRUE(m_store.readPresetNames(&file, names));
        EXPECT_EQ(names, chosen({"Alpha", "beta"}));
        // The next proposal starts in the folder of this file.
        setLastPath(saved);
    }
}

TEST_F(DocumentPresetsFiles, ImportListsTheFileAllTickedAndMergesTheTickedOnes) {
    const QString path = m_dir.filePath(QStringLiteral("in.presets"));
    {
        // The block ends the settings object before the dialog opens the same path. Alpha is also
        // in the store, with another text, so the import below meets a name clash.
        Zelvo::SettingsXML file(path);
        writeArray(file, QStringLiteral("Sharpen"), {{"Alpha", "from file"}, {"Night", "n"}, {"Day", "d"}});
    }
    AnsweredImport dialog(&m_store, path);
    dialog.show();
    EXPECT_EQ(dialog.asked, m_dir.path());
    auto* list = child<QListWidget>(&dialog, "lsPresets");
    auto* all = child<QCheckBox>(&dialog, "ckGlobal");
    auto* ok = child<QPushButton>(&dialog, "btnOk");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(&dialog, "grpAction")->isVisible());

    // The click goes 6 pixels from the left edge, onto the box itself; the middle of a wide check
    // box can lie beyond its label, where a click does nothing.
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(6, all->height() / 2));
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    // The rows follow the order of the file, so 0 and 2 are Alpha and Day. Night at row 1 stays
    // unticked and must be missing from the store at the end.
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(ok->isEnabled());

    // Deleting first disables the clash choice.
    child<QCheckBox>(&dialog, "chkDeleteAll")->setChecked(true);
    EXPECT_FALSE(child<QGroupBox>(&dialog, "grpAction")->isEnabled());
    child<QCheckBox>(&dialog, "chkDeleteAll")->setChecked(false);

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The clash is solved by a number: the store's Alpha stays and the file's comes in as Alpha1,
    // whose text is checked next to tell the two apart.
    EXPECT_EQ(m_store.names(), QStringList({".Soft", "Alpha", "Alpha1", "Day", "beta"}));
    EXPECT_EQ(textOf(m_store.find(QStringLiteral("Alpha1"))), QStringLiteral("from file"));
    EXPECT_EQ(lastPath(), path);
}

TEST_F(DocumentPresetsFiles, AFileOfAnotherEffectSaysSoAndCloses) {
    const QString path = m_dir.filePath(QStringLiteral("blur.presets"));
    {
        Zelvo::SettingsXML file(path);
        writeArray(file, QStringLiteral("Blur"), {{"Alpha", "a"}});
    }
    // A file written for the "Blur" store and a path where no file exists must both end in the
    // same message and a rejected dialog.
    for (const QString& answer : {path, m_dir.filePath(QStringLiteral("missing.presets"))}) {
        SCOPED_TRACE(answer.toStdString());
        AnsweredImport dialog(&m_store, answer);
        // The capture has to exist before show(), since the file is asked for and read while the
        // dialog is being shown.
        ZelvoTest::MessageCapture capture;
        dialog.show();
        EXPECT_TRUE(capture.messages().join(QLatin1Char('\n'))
                        .contains(QStringLiteral("The presets file is designed for another effect")));
        // The dialog need not be closed yet when show() returns, so events are run until it is.
        EXPECT_TRUE(WidgetTest::waitFor([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(m_store.names(), QStringList({".Soft", "Alpha", "beta"}));
}

TEST_F(DocumentPresetsFiles, WithoutARememberedPathTheUsersPresetFolderIsTheStart) {
    // A null path stands for a user who has never saved or loaded presets; the null answer below
    // then cancels the question.
    setLastPath(QString());
    AnsweredImport dialog(&m_store, QString());
    dialog.show();
    EXPECT_EQ(dialog.asked, Zelvo::Locations::writable(Zelvo::Locations::UserPresets));
    EXPECT_TRUE(WidgetTest::waitFor([&] { return !dialog.isVisible(); })) << "cancelled: nothing to list";
}

} // namespace
