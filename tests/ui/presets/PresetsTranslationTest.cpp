// The texts of the preset forms and of the boxes and captions the preset
// code shows exist, finished, in all nine languages; the status-tip keys
// translate to the rich-text hints the hint panels show.

#include "ui/presets/PresetsUI.h"

#include "ui/widgets/WidgetTestKit.h"
#include "support/TranslationFiles.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

static void registerPresetTranslations() {
    Q_INIT_RESOURCE(zelvolib_translations);
}

namespace {

using Text = TestSupport::FormText;  // context, source

// Reads one file per language and looks up each text by context and source. A missing text ends
// the whole function through ASSERT, leaving later texts and languages unchecked, while an
// unfinished or empty one is reported and the loop goes on.
void expectTranslated(const char* family, const std::vector<Text>& texts) {
    for (const char* language : TestSupport::kTranslationLanguages) {
        const QString file = TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QLatin1String(family),
                                                          QLatin1String(language));
        QString error;
        const TestSupport::TranslationContexts found = TestSupport::readTranslationFile(file, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        for (const Text& t : texts) {
            // Used only in the failure messages, as "context|source"; the lookup itself takes the
            // two parts separately.
            const std::string key = (t.first + QLatin1Char('|') + t.second).toStdString();
            const TestSupport::TranslatedTexts context = found.value(t.first);
            ASSERT_TRUE(context.contains(t.second)) << family << " " << language << ": " << key;
            const TestSupport::TranslatedText text = context.value(t.second);
            EXPECT_FALSE(text.unfinished) << family << " " << language << ": " << key << " unfinished";
            EXPECT_FALSE(text.translation.isEmpty()) << family << " " << language << ": " << key << " empty";
            // Such a source is a key, not a readable text, so a translation that merely repeats it
            // would pass the checks above. The opening markup proves that a real hint was put in.
            if (t.second.endsWith(QLatin1String("TEXT hint"))) {
                EXPECT_TRUE(text.translation.contains(QLatin1String("<b><span style=\"color:#18115A\">")))
                    << language << ": " << key << " is no rich-text hint";
            }
        }
    }
}

TEST(PresetTexts, FormsAndMessagesExistInNineLanguages) {
    std::vector<Text> texts;
    for (const char* form : {"PresetsPanelUI.ui", "PresetsDialogUI.ui", "PresetsUI.ui"}) {
        QString error;
        const std::vector<Text> t =
            TestSupport::readFormTexts(QStringLiteral(ZELVO_PRESET_FORMS_DIR "/") + QLatin1String(form), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // A form that yields no texts would otherwise pass without anything being compared.
        EXPECT_FALSE(t.empty()) << form;
        texts.insert(texts.end(), t.begin(), t.end());
    }
    // These texts are added by hand because they are shown from code, so reading the forms does
    // not collect them. A new message in the preset code needs an entry here to be covered.
    for (const char* s : {"User presets", "Import", "Export", "Import presets", "Export presets"})
        texts.emplace_back(QStringLiteral("PresetsDialogUIClass"), QLatin1String(s));
    for (const char* s : {"Overwrite this preset?", "Delete this preset?", "Warning"})
        texts.emplace_back(QStringLiteral("PresetsPanelUIClass"), QLatin1String(s));
    expectTranslated("zelvolib", texts);

    // The second family has its own files and contexts, so it is checked in a separate call.
    expectTranslated("vexlor", {{QStringLiteral("Vexlor"), QStringLiteral("Vexlor preset")},
                                {QStringLiteral("PluginUIClass"), QStringLiteral("Vexlor")},
                                {QStringLiteral("PluginUIClass"), QStringLiteral("Prepress")},
                                {QStringLiteral("PluginUIClass"), QStringLiteral("Smart Correction")}});
}

// The document presets form, hidden in the filter forms, keeps its texts in
// the interface language.
class DocumentPresetsForm : public WidgetTest::WidgetFixture {};

TEST_F(DocumentPresetsForm, RetranslatesWithoutAStore) {
    registerPresetTranslations();
    // Nothing is connected to the panel, so its empty state is expected: mode 0, no items and a
    // disabled action button.
    Zelvo::Document::PresetsUI panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("Presets"));
    EXPECT_EQ(panel.mode(), 0);
    EXPECT_FALSE(panel.actionButton()->isEnabled());
    EXPECT_EQ(panel.comboBox()->count(), 0);
    auto* label = panel.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_TRUE(label);
    // Checked before a translator is installed, so the Russian text below must come from
    // Retranslate.
    EXPECT_EQ(label->text(), QStringLiteral("Presets"));

    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/translate/Translations/zelvolib_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    panel.Retranslate();
    // The literals hold UTF-8 bytes outside Latin-1, so they need fromUtf8 to compare correctly.
    EXPECT_EQ(label->text(), QString::fromUtf8("Пресеты"));
    EXPECT_EQ(panel.exportButton()->toolTip(), QString::fromUtf8("Экспорт пресета"));
    EXPECT_EQ(panel.importButton()->toolTip(), QString::fromUtf8("Импорт пресета"));
    QCoreApplication::removeTranslator(&russian);
}

} // namespace
