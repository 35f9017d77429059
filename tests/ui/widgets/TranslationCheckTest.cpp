// Every text of the checked translation contexts is finished in every
// language: each .ts file of src/resources/translations is read, and a
// checked context must be in all nine languages of the file family that
// holds it (zelvolib_<code>.ts or vexlor_<code>.ts), with the same source
// texts everywhere, each translation finished, not empty, and keeping the
// source's %1 .. %9 markers.
//
// A context whose texts the program shows is added to kCheckedContexts.

#include "support/TranslationFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::kTranslationLanguages;
using TestSupport::TranslatedTexts;
using TestSupport::TranslationContexts;

// One name a line, so that additions merge line by line.
// clang-format off
const char* const kCheckedContexts[] = {
    "ColorComponentClass",
    "ColorDialog",
    "CombinerUIClass",
    "Combiners",
    "CommonText",
    "compileprogressuiClass",
    "DocumentFilters",
    "DocumentTools",
    "FastVxl",
    "FastVxlTools",
    "GPUWidget",
    "GradientEditor",
    "GuideTool",
    "ImageWindow",
    "MacMenu",
    "NewsButton",
    "NewsWidgetsContainer",
    "OptionsUIClass",
    "PluginUI",
    "PluginUIClass",
    "Presets",
    "PresetsDialog",
    "PresetsDialogUIClass",
    "PresetsPanelUIClass",
    "QApplication",
    "QuitDialog",
    "Shadow",
    "ShadowTools",
    "ShapesLayerUIClass",
    "SplitPanel",
    "StyleName",
    "UndoRedo",
    "Vexlor",
    "VexlorBase",
    "VexlorFLParams",
    "WarningDlgClass",
    "Zelvo::DataView::Navigator",
    "ZelvoAngleParamClass",
};
// clang-format on

QSet<QString> markers(const QString& text) {
    // A set, so a translation may change the order of the markers or repeat one: "%2 of %1"
    // matches "%1 of %2". Only the percent sign and one digit from 1 to 9 are taken, so "%n" does
    // not count and "%10" counts as "%1".
    QSet<QString> found;
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    auto it = marker.globalMatch(text);
    while (it.hasNext()) found.insert(it.next().captured());
    return found;
}

// Works in two passes: it first reads all files into a map by family and language, then looks up
// each checked context in every family. Most checks are EXPECTs, so one run lists many bad texts
// at once; a missing file or context ends the test, since there would be nothing to compare.
TEST(TranslationCheck, CheckedContextsAreFinishedInEveryLanguage) {
    const QDir dir(QStringLiteral(ZELVO_TRANSLATIONS_DIR));
    // family ("zelvolib", "vexlor") -> language -> contexts
    QMap<QString, QMap<QString, TranslationContexts>> files;
    const QStringList names = dir.entryList({QStringLiteral("*.ts")}, QDir::Files);
    // Tells of a wrong folder directly, instead of through one failure for each context.
    ASSERT_FALSE(names.isEmpty()) << "no .ts files in " << ZELVO_TRANSLATIONS_DIR;
    // The first group is greedy, so the language is what follows the last underscore:
    // "zelvolib_de.ts" gives "zelvolib" and "de". Capitals in the language part do not match and
    // fail the test.
    static const QRegularExpression fileName(QStringLiteral("^(.+)_([a-z]+)\\.ts$"));
    for (const QString& name : names) {
        const QRegularExpressionMatch match = fileName.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString() << " is not named <family>_<language>.ts";
        QString error;
        // Indexing the map creates the family and the language when they are first met.
        files[match.captured(1)][match.captured(2)] = TestSupport::readTranslationFile(dir.filePath(name), &error);
        // A reading error does not stop the loop, so every broken file is named in one run.
        EXPECT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
    }

    for (const char* checked : kCheckedContexts) {
        const QString context = QString::fromLatin1(checked);
        bool held = false;
        for (auto family = files.cbegin(); family != files.cend(); ++family) {
            // The family holds the context when any of its languages does.
            TranslatedTexts reference;
            bool inFamily = false;
            // The first language in key order that has the context becomes the reference. Which
            // one it is does not matter, because the texts are compared in both directions below.
            for (const TranslationContexts& contexts : family.value())
                if (contexts.contains(context)) {
                    inFamily = true;
                    reference = contexts.value(context);
                    break;
                }
            // A family without the context is not at fault; the context only has to be complete
            // where it is held.
            if (!inFamily) continue;
            held = true;
            // Goes through the fixed list of languages and not through the files found, so a
            // language whose file is absent is noticed.
            for (const char* language : kTranslationLanguages) {
                const std::string where =
                    (family.key() + QLatin1Char('_') + QLatin1String(language)).toStdString() + ".ts, " + checked;
                ASSERT_TRUE(family.value().contains(QLatin1String(language))) << where << ": no file";
                const TranslationContexts& contexts = family.value().value(QLatin1String(language));
                ASSERT_TRUE(contexts.contains(context)) << where << ": context missing";
                const TranslatedTexts& messages = contexts.value(context);
                // Both directions are needed. If the reference has "Done" and "Open" and this
                // language has "Done" and "Close", this loop reports "Open" as missing and the
                // next one reports "Close" as extra.
                for (auto m = reference.cbegin(); m != reference.cend(); ++m)
                    EXPECT_TRUE(messages.contains(m.key())) << where << ": missing \"" << m.key().toStdString() << '"';
                for (auto m = messages.cbegin(); m != messages.cend(); ++m) {
                    const std::string text = m.key().toStdString();
                    EXPECT_TRUE(reference.contains(m.key())) << where << ": \"" << text << "\" only in this language";
                    EXPECT_FALSE(m.value().unfinished) << where << ": \"" << text << "\" unfinished";
                    // A translation of nothing but spaces counts as empty.
                    EXPECT_FALSE(m.value().translation.trimmed().isEmpty()) << where << ": \"" << text << "\" empty";
                    // The key is the source text itself, so its markers are what the translation
                    // has to keep.
                    EXPECT_EQ(markers(m.value().translation), markers(m.key()))
                        << where << ": \"" << text << "\" changes its %n markers";
                }
            }
        }
        // Catches a misspelt or removed context name, which would otherwise pass because no family
        // is checked for it.
        EXPECT_TRUE(held) << checked << " is in no translation file";
    }
}

// The reader the checks stand on: what it calls finished is what the
// program shows, and a broken file is reported, never read as empty.
class TranslationFiles : public ::testing::Test {
protected:
    // Returns the full path, ready for the reader. The file object closes at the end of the
    // function, so the content is written out before the caller reads it.
    QString write(const char* name, const QByteArray& content) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
        return path;
    }

    // The folder is removed together with its files when the test object is destroyed, so each
    // test starts with an empty one.
    QTemporaryDir m_dir;
};

TEST_F(TranslationFiles, UnfinishedTextsAreToldApartInTheirContexts) {
    const QString path = write("sample_de.ts", R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Panel</name>
    <message><source>Done</source><translation>Fertig</translation></message>
    <message><source>Open</source><translation type="unfinished">Offen</translation></message>
    <message><source>Gone</source><translation type="vanished">Weg</translation></message>
    <message><source>Old</source><translation type="obsolete">Alt</translation></message>
    <message><source>Twice</source><comment>a</comment><translation type="unfinished"></translation></message>
    <message><source>Twice</source><comment>b</comment><translation>Zweimal</translation></message>
    <message><source>Blank</source><comment>a</comment><translation></translation></message>
    <message><source>Blank</source><comment>b</comment><translation>Leer</translation></message>
    <message numerus="yes"><source>%n files</source><translation><numerusform>%n Datei</numerusform><numerusform>%n Dateien</numerusform></translation></message>
</context>
<context>
    <name>Dialog</name>
    <message><source>Done</source><translation type="unfinished">Erledigt</translation></message>
</context>
<context>
    <name>Panel</name>
    <message><source>Later</source><translation>Später</translation></message>
</context>
</TS>
)");
    // Filled beforehand to show that a successful read clears an old message.
    QString error = QStringLiteral("left from before");
    const TranslationContexts contexts = TestSupport::readTranslationFile(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The map sorts its keys, so "Dialog" comes first although "Panel" opens the sample, and the
    // two "Panel" parts give one key.
    EXPECT_EQ(contexts.keys(), (QStringList{QStringLiteral("Dialog"), QStringLiteral("Panel")}));

    struct Case {
        const char* context;
        const char* source;
        const char* translation;
        bool unfinished;
    };
    // Vanished and obsolete texts count as unfinished, just like those marked so. For a source
    // text that occurs twice, the worse twin wins: "Twice" is empty and unfinished despite
    // "Zweimal", and "Blank" is empty although marked finished, which is why the check above tests
    // for both. The plural forms are joined without a space between them.
    const Case cases[] = {
        {"Panel", "Done", "Fertig", false},
        {"Panel", "Open", "Offen", true},
        {"Panel", "Gone", "Weg", true},
        {"Panel", "Old", "Alt", true},
        // A finished twin does not hide an unfinished or empty one.
        {"Panel", "Twice", "", true},
        {"Panel", "Blank", "", false},
        {"Panel", "%n files", "%n Datei%n Dateien", false},
        // The second part of a context named twice is kept.
        {"Panel", "Later", "Später", false},
        // The same source text in another context is that context's own.
        {"Dialog", "Done", "Erledigt", true},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.context) + ", " + c.source;
        const TranslatedTexts texts = contexts.value(QLatin1String(c.context));
        // Checked first, because value() on an absent key would return a default entry and hide
        // the real cause.
        ASSERT_TRUE(texts.contains(QString::fromUtf8(c.source))) << where;
        EXPECT_EQ(texts.value(QString::fromUtf8(c.source)).translation.toStdString(), c.translation) << where;
        EXPECT_EQ(texts.value(QString::fromUtf8(c.source)).unfinished, c.unfinished) << where;
    }
    // The two "Panel" parts hold ten messages, but "Twice" and "Blank" each stand there two times,
    // which leaves eight different source texts.
    EXPECT_EQ(contexts.value(QStringLiteral("Panel")).size(), 8);
}

TEST_F(TranslationFiles, AMissingOrBrokenFileIsAnError) {
    QString error;
    // Only the message matters here, and it has to name the file, since the translation check
    // reads many of them.
    TestSupport::readTranslationFile(m_dir.filePath(QStringLiteral("absent_de.ts")), &error);
    EXPECT_TRUE(error.contains(QLatin1String("absent_de.ts"))) << error.toStdString();

    // The text breaks off inside the second translation, after one complete message.
    const QString cut = write("cut_de.ts", R"(<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="de">
<context>
    <name>Panel</name>
    <message><source>Done</source><translation>Fertig</translation></message>
    <message><source>Open</source><translation>Off)");
    // Without this, a message left from the absent file could be mistaken for the one expected
    // now.
    error.clear();
    const TranslationContexts contexts = TestSupport::readTranslationFile(cut, &error);
    EXPECT_TRUE(error.contains(QLatin1String("cut_de.ts"))) << error.toStdString();
    // What came before the fault is still there for the message.
    EXPECT_TRUE(contexts.value(QStringLiteral("Panel")).contains(QStringLiteral("Done")));
}

} // namespace
