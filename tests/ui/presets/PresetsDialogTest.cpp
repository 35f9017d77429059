// The presets import and export dialog: file names and their setting, the
// list dialog's ticks and buttons, and the import and export roads.

#include "ui/presets/PresetsDialog.h"
#include "ui/presets/PresetsDialogUI.h"

#include "ui/widgets/DialogTestKit.h"
#include "ui/widgets/SettingsContextKit.h"
#include "ui/widgets/WidgetTestKit.h"

#include "app/Locations.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using Zelvo::XmlTools::OptionSet;
using Zelvo::XmlTools::PresetsDialog;
using Zelvo::XmlTools::PresetsDialogUI;

namespace {

// A preset with one stored value; tests tell presets apart by name only.
OptionSet named(const QString& name) {
    OptionSet set(name, QStringLiteral("1.1"));
    set.setStringValue(0x73465374u /* sFSt */, QStringLiteral("10"));
    return set;
}

// The dialog over the product's library; the file dialog answers what the
// test says and counts its calls.
class ScriptedDialog : public PresetsDialog {
public:
    explicit ScriptedDialog(int mode, QWidget* parent = nullptr) : PresetsDialog(mode, QStringLiteral("Filter"), parent) {}
    // The library is a member, so the pointer is good for as long as this dialog lives.
    const Zelvo::XmlTools::OptionLibrary* optionLibrary() const override { return &m_library; }
    QString defaultSuffix() const override { return QStringLiteral(".vexlor"); }
    QString fileFilter() const override { return QStringLiteral("Presets (*.vexlor)"); }

    // An empty answer stands for a cancelled file dialog.
    QString answer;
    // The path the file dialog was told to start at in the latest call.
    QString lastStart;
    int listDialogs = 0;

protected:
    QString runFileDialog(bool, const QString&, const QString& start, const QString&) override {
        lastStart = start;
        return answer;
    }
    bool runListDialog(PresetsDialogUI& dialog) override {
        // Counted before the dialog runs, so a list that was cancelled counts too.
        ++listDialogs;
        return PresetsDialog::runListDialog(dialog);
    }

private:
    Zelvo::XmlTools::VexlorOptionLibrary m_library;
};

// The form's widgets by their object names.
struct Form {
    // Looks up the widgets at the moment of construction and owns none of them. It is cheap enough
    // to be built anew for a single check, and must not be used after its dialog is gone.
    explicit Form(QWidget* dialog)
        : presetList(find<QListWidget>(dialog, "presetList")), ckGlobal(find<QCheckBox>(dialog, "ckGlobal")),
          chkDeleteAll(find<QCheckBox>(dialog, "chkDeleteAll")), grpAction(find<QGroupBox>(dialog, "grpAction")),
          btnRename(find<QRadioButton>(dialog, "btnRename")), btnReplace(find<QRadioButton>(dialog, "btnReplace")),
          btnOk(find<QPushButton>(dialog, "btnOk")), btnCancel(find<QPushButton>(dialog, "btnCancel")),
          lbAlgorithm(find<QLabel>(dialog, "lbAlgorithm")), line_2(find<QWidget>(dialog, "line_2")) {}
    template <class T>
    static T* find(QWidget* dialog, const char* name) {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        // A missing widget is reported by its name. An ASSERT cannot be used here, as it returns
        // without a value; the null pointer is handed on instead.
        EXPECT_TRUE(w) << name;
        return w;
    }
    QListWidget* presetList;
    QCheckBox* ckGlobal;
    QCheckBox* chkDeleteAll;
    QGroupBox* grpAction;
    QRadioButton* btnRename;
    QRadioButton* btnReplace;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QLabel* lbAlgorithm;
    QWidget* line_2;
};

// Tests that use files put them in the temporary directory, and the remembered path can be read
// back from the settings context.
class PresetsDialogs : public WidgetTest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // The list dialog shown and filled.
    static void showFilled(PresetsDialogUI& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The list is filled some time after the dialog is shown, so ticks and buttons mean
        // nothing before this. The wait needs at least one preset; a test with an empty list
        // cannot use this helper.
        ASSERT_TRUE(WidgetTest::waitFor([&] { return Form(&dialog).presetList->count() > 0; }));
    }
    // Toggles item i by keyboard, as the user does.
    static void toggle(PresetsDialogUI& dialog, int i) {
        QListWidget* list = Form(&dialog).presetList;
        list->setFocus();
        list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Clicks near the left edge and not in the middle: a check box reacts only on its indicator
    // and label, and the middle of a wide one can lie beyond both.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2)); }

    WidgetTest::FileSettingsContext m_settings;
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------- file names

TEST_F(PresetsDialogs, SaveNamesAreCleanedAndRemembered) {
    // What the cases show, in turn: blanks around the name and dots at its end go before the
    // suffix is added; a suffix in capitals counts as present and is kept; backslashes become
    // slashes; a complete name stays as it is.
    const struct {
        const char* answer;
        const char* stored;
    } cases[] = {
        {"  my presets.. ", "my presets.vexlor"},
        {"x.VEXLOR", "x.VEXLOR"},
        {"C:\\Users\\me\\look", "C:/Users/me/look.vexlor"},
        {"/tmp/a.vexlor", "/tmp/a.vexlor"},
    };
    ScriptedDialog dialog(1);
    for (const auto& c : cases) {
        dialog.answer = QString::fromUtf8(c.answer);
        EXPECT_EQ(dialog.askSaveFileName(), QLatin1String(c.stored)) << c.answer;
        // Read from the settings after each call, so the name must be stored right away and not
        // when the dialog is destroyed.
        EXPECT_EQ(m_settings.file().value(QStringLiteral("presetsFilePath")).toString(), QLatin1String(c.stored));
        EXPECT_EQ(dialog.lastPresetsPath(), QLatin1String(c.stored));
    }
    dialog.answer.clear();
    EXPECT_TRUE(dialog.askSaveFileName().isEmpty());
    EXPECT_EQ(dialog.lastPresetsPath(), QStringLiteral("/tmp/a.vexlor"));  // a cancel keeps the last one
}

TEST_F(PresetsDialogs, OpenNamesAreRememberedAndTheStartIsThePresetsLocation) {
    ScriptedDialog dialog(1);
    // Nothing has been stored yet, so the path falls back to the presets location.
    EXPECT_EQ(dialog.lastPresetsPath(), Zelvo::Locations::writable(Zelvo::Locations::Presets));
    dialog.answer = QStringLiteral("D:\\shared\\x.vexlor");
    EXPECT_EQ(dialog.askOpenFileName(), QStringLiteral("D:/shared/x.vexlor"));
    EXPECT_EQ(m_settings.file().value(QStringLiteral("presetsFilePath")).toString(), QStringLiteral("D:/shared/x.vexlor"));
    // The second call shows where the file dialog starts once a name is remembered: at that file,
    // with its slashes already turned.
    dialog.askOpenFileName();
    EXPECT_EQ(dialog.lastStart, QStringLiteral("D:/shared/x.vexlor"));
}

// ---------------------------------------------------------------- list dialog

TEST_F(PresetsDialogs, TicksDriveSelectAllAndOk) {
    QList<OptionSet> presets = {named(QStringLiteral("a")), named(QStringLiteral("b")), named(QStringLiteral("c"))};
    QList<bool> selection;
    // The first argument picks the kind of list: 1 for import, 0 for export. The dialog reads the
    // presets through the pointer and writes the ticks into selection, so both must outlive it.
    PresetsDialogUI dialog(1, nullptr, &presets, &selection, QString());
    // The widgets exist from the constructor on, so they can be looked up and checked before the
    // dialog is shown.
    Form ui(&dialog);
    EXPECT_FALSE(ui.btnOk->isEnabled());  // until the list is filled
    showFilled(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("User presets"));
    EXPECT_EQ(ui.btnOk->text(), QStringLiteral("Import"));
    EXPECT_TRUE(ui.btnCancel->isDefault());
    // Hidden because no text was passed for it.
    EXPECT_FALSE(ui.lbAlgorithm->isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("emptyNote"))->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.presetList->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Checked);
    EXPECT_TRUE(ui.btnOk->isEnabled());

    // All start ticked, so one flip of each leaves none, and with nothing ticked there is nothing
    // to confirm.
    for (int i = 0; i < 3; ++i)
        toggle(dialog, i);
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ui.btnOk->isEnabled());

    toggle(dialog, 1);
    // One tick of three is the middle state, and a single tick is enough to confirm.
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(ui.btnOk->isEnabled());

    // From the middle state a click ticks everything; the next click, from the ticked state,
    // clears everything.
    click(ui.ckGlobal);
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Checked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.presetList->item(i)->checkState(), Qt::Checked) << i;
    click(ui.ckGlobal);
    EXPECT_EQ(ui.presetList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ui.btnOk->isEnabled());

    toggle(dialog, 2);
    click(ui.btnOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One entry for each preset in list order, ticked or not: only the third was ticked last.
    EXPECT_EQ(selection, (QList<bool>{false, false, true}));
}

TEST_F(PresetsDialogs, ImportChoicesShowOnlyOnImport) {
    QList<OptionSet> presets = {named(QStringLiteral("a"))};
    QList<bool> selection;
    PresetsDialogUI import(1, nullptr, &presets, &selection, QStringLiteral("Tone Correction"));
    showFilled(import);
    Form ui(&import);
    EXPECT_TRUE(ui.chkDeleteAll->isVisible());
    EXPECT_TRUE(ui.grpAction->isVisible());
    // Renaming is the choice made beforehand; replacing has to be picked.
    EXPECT_TRUE(ui.btnRename->isChecked());
    EXPECT_TRUE(ui.lbAlgorithm->isVisible());
    EXPECT_EQ(ui.lbAlgorithm->text(), QStringLiteral("Tone Correction"));
    // When all old presets are to go, no name can clash, so the choice between renaming and
    // replacing is switched off with its whole group. A second click brings it back.
    click(ui.chkDeleteAll);
    EXPECT_TRUE(import.deleteAllChecked());
    EXPECT_FALSE(ui.grpAction->isEnabled());
    EXPECT_FALSE(ui.btnReplace->isEnabled());
    click(ui.chkDeleteAll);
    EXPECT_TRUE(ui.grpAction->isEnabled());

    PresetsDialogUI exportList(0, nullptr, &presets, &selection, QString());
    showFilled(exportList);
    EXPECT_FALSE(Form(&exportList).chkDeleteAll->isVisible());
    EXPECT_FALSE(Form(&exportList).grpAction->isVisible());
    EXPECT_FALSE(Form(&exportList).line_2->isVisible());
    EXPECT_EQ(Form(&exportList).btnOk->text(), QStringLiteral("Export"));
}

// ---------------------------------------------------------------- roads

TEST_F(PresetsDialogs, ImportKeepsTheTickedPresetsAndTheChoices) {
    const QString file = m_dir.filePath(QStringLiteral("in.vexlor"));
    {
        // This dialog's mode, 3, goes into the file with the presets and is what the import below
        // must find.
        ScriptedDialog writer(3);
        writer.setPresets({named(QStringLiteral("one")), named(QStringLiteral("two")), named(QStringLiteral("three"))});
        ASSERT_TRUE(writer.writeFile(file));
    }
    // Starts with mode 0, so the 3 checked later can only have come from the file.
    ScriptedDialog dialog(0);
    dialog.answer = file;
    int callbackMode = -1;
    // The callback gets the mode read from the file and can put a text for it into the list
    // dialog.
    dialog.setModeTextCallback([&](const int& mode, PresetsDialogUI* ui) {
        callbackMode = mode;
        ui->setModeText(QStringLiteral("mode %1").arg(mode));
    });
    // importPresets() blocks in the modal list dialog; the second function acts on that dialog
    // while it is open. The result is the bool as an int, so 1 means accepted.
    const int accepted = WidgetTest::answerModal([&] { return int(dialog.importPresets()); },
                                                 [&](QWidget* modal) {
                                                     auto* ui = qobject_cast<PresetsDialogUI*>(modal);
                                                     ASSERT_TRUE(ui);
                                                     // Flipping a row before the list is filled would
                                                     // have no effect.
                                                     ASSERT_TRUE(WidgetTest::waitFor(
                                                         [&] { return Form(ui).presetList->count() == 3; }));
                                                     EXPECT_EQ(Form(ui).lbAlgorithm->text(), QStringLiteral("mode 3"));
                                                     // Unticks "two".
                                                     toggle(*ui, 1);
                                                     click(Form(ui).btnReplace);
                                                     click(Form(ui).btnOk);
                                                 });
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(callbackMode, 3);
    EXPECT_EQ(dialog.mode(), 3);
    EXPECT_FALSE(dialog.deleteAllBeforeImport());
    EXPECT_FALSE(dialog.renameOnConflict());
    // After the import only the ticked presets are left, in the order of the file.
    ASSERT_EQ(dialog.presets().size(), 2);
    EXPECT_EQ(dialog.presets()[0].name, QStringLiteral("one"));
    EXPECT_EQ(dialog.presets()[1].name, QStringLiteral("three"));
}

TEST_F(PresetsDialogs, AFailedReadShowsNoList) {
    const QString file = m_dir.filePath(QStringLiteral("bad.vexlor"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A root element alone with version 2, which the reader does not accept.
    f.write("<preset_list version=\"2\"/>");
    f.close();
    ScriptedDialog dialog(1);
    dialog.answer = file;
    EXPECT_FALSE(dialog.importPresets());
    // The failure is known before any list is shown. That is also why no modal answer is needed
    // here.
    EXPECT_EQ(dialog.listDialogs, 0);
    dialog.answer.clear();  // a cancelled file dialog
    EXPECT_FALSE(dialog.importPresets());
    EXPECT_EQ(dialog.listDialogs, 0);
}

// A preset file that is a named pipe is refused at once, never opened for
// reading (which would wait for a writer). A writer comes after 5 s so that
// a blocked opening ends too.
TEST_F(PresetsDialogs, APresetFileThatIsANamedPipeIsRefusedAtOnce) {
    const QString file = m_dir.filePath(QStringLiteral("pipe.vexlor"));
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    // Set by the test thread and read by the writer thread, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // With O_NONBLOCK the opening fails at once if nobody reads the pipe, so this thread
        // cannot get stuck itself. If loadFile() does hang in its opening, this one succeeds and
        // lets it go on, and the close then gives it the end of the file.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    ScriptedDialog dialog(1);
    QElapsedTimer timer;
    timer.start();
    // An EXPECT and not an ASSERT: returning here would destroy a thread that has not been joined,
    // which ends the program.
    EXPECT_FALSE(dialog.loadFile(file));
    const qint64 elapsed = timer.elapsed();
    // Lets the writer leave its loop within about 5 ms instead of after the full 5 s.
    done = true;
    writer.join();
    // Half of the writer's 5 s: a blocked opening takes at least the full time and fails clearly,
    // while a slow machine still has room.
    EXPECT_LT(elapsed, 2500) << "the opening waited for a writer";
    EXPECT_TRUE(dialog.presets().isEmpty());
}

TEST_F(PresetsDialogs, ExportWritesTheTickedPresets) {
    // The name has no suffix on purpose; the file is read back below as out.vexlor.
    const QString file = m_dir.filePath(QStringLiteral("out"));
    ScriptedDialog dialog(2);
    dialog.answer = file;
    const int written = WidgetTest::answerModal(
        [&] { return int(dialog.exportPresets({named(QStringLiteral("p")), named(QStringLiteral("q"))})); },
        [&](QWidget* modal) {
            auto* ui = qobject_cast<PresetsDialogUI*>(modal);
            ASSERT_TRUE(ui);
            ASSERT_TRUE(WidgetTest::waitFor([&] { return Form(ui).presetList->count() == 2; }));
            // Unticks "p", so only "q" is to be written.
            toggle(*ui, 0);
            click(Form(ui).btnOk);
        });
    EXPECT_EQ(written, 1);
    ScriptedDialog reader(1);
    ASSERT_TRUE(reader.loadFile(file + QStringLiteral(".vexlor")));
    // The reader was made with mode 1; the 2 is the exporter's mode, carried by the file.
    EXPECT_EQ(reader.mode(), 2);
    ASSERT_EQ(reader.presets().size(), 1);
    EXPECT_EQ(reader.presets()[0].name, QStringLiteral("q"));
}

TEST_F(PresetsDialogs, AnEmptyExportCannotBeConfirmed) {
    ScriptedDialog dialog(1);
    dialog.answer = m_dir.filePath(QStringLiteral("never.vexlor"));
    const int written = WidgetTest::answerModal([&] { return int(dialog.exportPresets({})); },
                                                [&](QWidget* modal) {
                                                    auto* ui = qobject_cast<PresetsDialogUI*>(modal);
                                                    ASSERT_TRUE(ui);
                                                    // There is no row to wait for, so the event loop
                                                    // simply runs for a moment and gives the filling its
                                                    // chance.
                                                    QTest::qWait(20);
                                                    EXPECT_EQ(Form(ui).presetList->count(), 0);
                                                    EXPECT_FALSE(Form(ui).btnOk->isEnabled());
                                                    // The user is told why.
                                                    auto* note = ui->findChild<QLabel*>(QStringLiteral("emptyNote"));
                                                    ASSERT_TRUE(note);
                                                    EXPECT_TRUE(note->isVisible());
                                                    EXPECT_EQ(note->text(),
                                                              QStringLiteral("There are no user presets to export."));
                                                    EXPECT_FALSE(Form(ui).ckGlobal->isEnabled());
                                                    click(Form(ui).btnCancel);
                                                });
    EXPECT_EQ(written, 0);
    // The answer already ends in the suffix, so this is the very name an export would have written
    // to.
    EXPECT_FALSE(QFile::exists(dialog.answer));
}

} // namespace
