// The product's presets dialog: its file filter and suffix, and the names
// of the file's mode on the list dialog's mode line.

#include "plugin/filters/VexlorPresetsDialog.h"

#include "ui/presets/PresetsDialogUI.h"

#include "support/WidgetApplication.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using Zelvo::XmlTools::OptionSet;
using Zelvo::XmlTools::PresetsDialogUI;
using Zelvo::XmlTools::VexlorPresetsDialog;

namespace {

// The product's dialog whose list dialog reports its mode line and is
// cancelled.
class ObservedDialog : public VexlorPresetsDialog {
public:
    using VexlorPresetsDialog::VexlorPresetsDialog;
    // The path that stands in for the user's choice; it has to be set before importPresets() is
    // called.
    QString answer;
    QString modeLine;

protected:
    QString runFileDialog(bool, const QString&, const QString&, const QString&) override { return answer; }
    bool runListDialog(PresetsDialogUI& dialog) override {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbAlgorithm"));
        // A missing label and a hidden one are reported alike, with a mark that cannot be mistaken
        // for an empty text. isHidden() is used because this dialog is never shown.
        modeLine = label && !label->isHidden() ? label->text() : QStringLiteral("<hidden>");
        // Stands for a cancelled list, which makes importPresets() return false in the test below
        // although the file was read.
        return false;
    }
};

TEST(VexlorPresetsDialog, NamesItsFilesAndModes) {
    TestSupport::widgetApplication();
    VexlorPresetsDialog dialog(2, QStringLiteral("Prepress"), nullptr);
    EXPECT_EQ(dialog.mode(), 2);
    EXPECT_EQ(dialog.modeText(), QStringLiteral("Prepress"));
    EXPECT_EQ(dialog.fileFilter(), QStringLiteral("Vexlor preset (*.vexlor)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral(".vexlor"));
    ASSERT_TRUE(dialog.optionLibrary());
    EXPECT_EQ(dialog.optionLibrary()->modes().size(), 3u);
    EXPECT_FALSE(dialog.deleteAllBeforeImport());
    EXPECT_FALSE(dialog.renameOnConflict());
}

TEST(VexlorPresetsDialog, TheModeLineNamesTheModeOfTheFile) {
    TestSupport::widgetApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.vexlor"));
    {
        VexlorPresetsDialog writer(3, QString(), nullptr);
        OptionSet p(QStringLiteral("t"), QStringLiteral("1.1"));
        writer.setPresets({p});
        ASSERT_TRUE(writer.writeFile(file));
    }
    // Starts with mode 0, while the file was written with mode 3. The mode and the mode line
    // expected below can therefore come from the file alone, and they have to be set even though
    // the import is then cancelled.
    ObservedDialog import(0, QStringLiteral("Improve Detail"), nullptr);
    import.answer = file;
    EXPECT_FALSE(import.importPresets());
    EXPECT_EQ(import.mode(), 3);
    EXPECT_EQ(import.modeLine, VexlorPresetsDialog::modeName(3));
    EXPECT_EQ(VexlorPresetsDialog::modeName(3), QStringLiteral("Smart Correction"));  // no translator loaded
    // Mode 3 is the last one with a name; a number beyond it gives an empty text.
    EXPECT_TRUE(VexlorPresetsDialog::modeName(4).isEmpty());
}

} // namespace
