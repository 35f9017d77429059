// The translations of the texts the main window's parts show: every .ts
// file of the resources read as it is, and the texts looked up at run time.
//
// In each listed context, every one of the nine languages carries every
// text that any of them has, each with a finished, non-empty translation.
// At run time no text of these contexts falls through to its source: a
// translator installed below the application's ones records every lookup
// that none of them answered.

#include "MainWindowTestKit.h"

#include "gui/mainwindow/ActionSet.h"
#include "gui/mainwindow/OptionsUI.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <set>

using ZelvoTest::MainWindowTest;

namespace {

// The contexts this check covers; each later part of the window adds its own.
const QStringList kCheckedContexts = {QStringLiteral("MacMenu"), QStringLiteral("OptionsUIClass")};
const QStringList kLanguages = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};

struct Message {
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty
};

// context -> its messages, of one .ts file; problems of the file's form are
// appended to `problems`.
QMap<QString, QList<Message>> readTs(const QString& name, const QByteArray& text, QStringList& problems) {
    QMap<QString, QList<Message>> contexts;
    QXmlStreamReader xml(text);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef tag = xml.name();
            if (tag == QLatin1String("context")) {
                context.clear();
            } else if (tag == QLatin1String("name")) {
                context = xml.readElementText();
                contexts[context];
            } else if (tag == QLatin1String("message")) {
                message = Message();
            } else if (tag == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (tag == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            contexts[context] << message;
        }
    }
    if (xml.hasError())
        problems << QStringLiteral("%1: %2 at line %3").arg(name, xml.errorString()).arg(xml.lineNumber());
    return contexts;
}

// The problems of a set of .ts files (file name "<family>_<language>.ts" ->
// content) for the listed contexts; empty when every language is complete.
QStringList translationProblems(const QMap<QString, QByteArray>& files, const QStringList& contexts,
                                const QStringList& languages) {
    QStringList problems;
    // family -> language -> context -> messages
    QMap<QString, QMap<QString, QMap<QString, QList<Message>>>> families;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString base = QFileInfo(it.key()).completeBaseName();
        const int cut = base.lastIndexOf(QLatin1Char('_'));
        if (cut <= 0) {
            problems << QStringLiteral("%1: no language in the file name").arg(it.key());
            continue;
        }
        families[base.left(cut)][base.mid(cut + 1)] = readTs(it.key(), it.value(), problems);
    }
    for (const QString& context : contexts) {
        // The family whose files hold the context.
        QString family;
        for (auto f = families.begin(); f != families.end(); ++f)
            for (const auto& language : f.value())
                if (language.contains(context))
                    family = f.key();
        if (family.isEmpty()) {
            problems << QStringLiteral("context %1: in no file").arg(context);
            continue;
        }
        const auto& byLanguage = families[family];
        QSet<QString> sources;
        for (const auto& language : byLanguage)
            for (const Message& m : language.value(context))
                sources << m.source;
        for (const QString& language : languages) {
            const QString file = QStringLiteral("%1_%2.ts").arg(family, language);
            if (!byLanguage.contains(language)) {
                problems << QStringLiteral("%1: missing").arg(file);
                continue;
            }
            QSet<QString> present;
            for (const Message& m : byLanguage[language].value(context)) {
                present << m.source;
                if (!m.type.isEmpty())
                    problems << QStringLiteral("%1: %2 \"%3\" is %4").arg(file, context, m.source, m.type);
                else if (m.translation.trimmed().isEmpty())
                    problems << QStringLiteral("%1: %2 \"%3\" has no translation").arg(file, context, m.source);
            }
            for (const QString& source : sources)
                if (!present.contains(source))
                    problems << QStringLiteral("%1: %2 \"%3\" missing").arg(file, context, source);
        }
    }
    problems.sort();
    return problems;
}

QMap<QString, QByteArray> translationFiles() {
    QMap<QString, QByteArray> files;
    QDirIterator it(QString::fromUtf8(ZELVO_TRANSLATIONS_DIR), {QStringLiteral("*.ts")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[it.fileName()] = file.readAll();
    }
    return files;
}

QByteArray ts(const char* language, const char* messages) {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"") +
           language + QByteArrayLiteral("\">\n<context>\n<name>Menu</name>\n") + messages +
           QByteArrayLiteral("</context>\n</TS>\n");
}

// Records the lookups that reach it, and answers none of them.
class MissRecorder : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (kCheckedContexts.contains(QLatin1String(context)))
            misses << QStringLiteral("%1: \"%2\"").arg(QLatin1String(context), QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable QStringList misses;
};

} // namespace

TEST(TranslationCheck, EveryLanguageCarriesEveryTextOfTheCheckedContexts) {
    const QMap<QString, QByteArray> files = translationFiles();
    ASSERT_FALSE(files.isEmpty()) << ZELVO_TRANSLATIONS_DIR;
    const QStringList problems = translationProblems(files, kCheckedContexts, kLanguages);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The check itself: an unfinished, an empty and a missing translation, and
// a language without its file, are each reported.
TEST(TranslationCheck, TheCheckReportsWhatIsUnfinished) {
    const QMap<QString, QByteArray> files = {
        {"lib_en.ts", ts("en", "<message><source>Open</source><translation>Open</translation></message>\n"
                               "<message><source>Save</source><translation>Save</translation></message>\n")},
        {"lib_de.ts", ts("de", "<message><source>Open</source><translation type=\"unfinished\">Öffnen</translation></message>\n"
                               "<message><source>Save</source><translation></translation></message>\n")},
        {"lib_fr.ts", ts("fr", "<message><source>Open</source><translation>Ouvrir</translation></message>\n")},
    };
    EXPECT_EQ(translationProblems(files, {"Menu"}, {"en", "de", "fr", "ru"}),
              QStringList({"lib_de.ts: Menu \"Open\" is unfinished", "lib_de.ts: Menu \"Save\" has no translation",
                           "lib_fr.ts: Menu \"Save\" missing", "lib_ru.ts: missing"}));
    EXPECT_EQ(translationProblems(files, {"Other"}, {"en"}), QStringList({"context Other: in no file"}));
}

class TranslationLookups : public MainWindowTest {};

// The action set with its menus and the preferences dialog, built in each
// language, find every text of their contexts.
TEST_F(TranslationLookups, TheActionsAndThePreferencesFindTheirTextsInEveryLanguage) {
    startApp();
    MissRecorder recorder;
    // Asked after the language under test, before the application's own.
    QCoreApplication::installTranslator(&recorder);
    for (const QString& language : kLanguages) {
        SCOPED_TRACE(language.toStdString());
        QTranslator library, product;
        ASSERT_TRUE(library.load(QStringLiteral(":/translate/Translations/zelvolib_%1.qm").arg(language)));
        ASSERT_TRUE(product.load(QStringLiteral(":/translate/Translations/vexlor_%1.qm").arg(language)));
        QCoreApplication::installTranslator(&library);
        QCoreApplication::installTranslator(&product);
        {
            QWidget window;
            TVexlorActionSet set(&window);
            set.OnLanguageChanged(language);
            OptionsUI preferences(&window);
        }
        EXPECT_TRUE(recorder.misses.isEmpty()) << recorder.misses.join(QLatin1Char('\n')).toStdString();
        recorder.misses.clear();
        QCoreApplication::removeTranslator(&product);
        QCoreApplication::removeTranslator(&library);
    }
    QCoreApplication::removeTranslator(&recorder);
}
