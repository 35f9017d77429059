// Every text of the checked translation contexts is finished in every
// language: each .ts file of src/resources/translations is read, and a
// checked context must be in all nine languages of the file family that
// holds it (zelvolib_<code>.ts or vexlor_<code>.ts), with the same source
// texts everywhere, each translation finished, not empty, and keeping the
// source's %1 .. %9 markers.
//
// A context whose texts the program shows is added to kCheckedContexts.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const char* const kCheckedContexts[] = {
    "CommonText",
    "DocumentFilters",
    "NewsButton",
    "Presets",
    "PresetsDialog",
    "QuitDialog",
    "WarningDlgClass",
};

const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};

struct Message {
    QString translation;
    bool unfinished = false;
};
// context -> source -> message
using Contexts = QMap<QString, QMap<QString, Message>>;

Contexts readTs(const QString& path, QString* error) {
    Contexts contexts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open");
        return contexts;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
            contexts[context];
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            Message m;
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            m.unfinished = type == QLatin1String("unfinished") || type == QLatin1String("vanished") ||
                           type == QLatin1String("obsolete");
            m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            contexts[context][source] = m;
        }
    }
    if (xml.hasError()) *error = xml.errorString();
    return contexts;
}

QSet<QString> markers(const QString& text) {
    QSet<QString> found;
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    auto it = marker.globalMatch(text);
    while (it.hasNext()) found.insert(it.next().captured());
    return found;
}

TEST(TranslationCheck, CheckedContextsAreFinishedInEveryLanguage) {
    const QDir dir(QStringLiteral(ZELVO_TRANSLATIONS_DIR));
    // family ("zelvolib", "vexlor") -> language -> contexts
    QMap<QString, QMap<QString, Contexts>> files;
    const QStringList names = dir.entryList({QStringLiteral("*.ts")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << "no .ts files in " << ZELVO_TRANSLATIONS_DIR;
    static const QRegularExpression fileName(QStringLiteral("^(.+)_([a-z]+)\\.ts$"));
    for (const QString& name : names) {
        const QRegularExpressionMatch match = fileName.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString() << " is not named <family>_<language>.ts";
        QString error;
        files[match.captured(1)][match.captured(2)] = readTs(dir.filePath(name), &error);
        EXPECT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
    }

    for (const char* checked : kCheckedContexts) {
        const QString context = QString::fromLatin1(checked);
        bool held = false;
        for (auto family = files.cbegin(); family != files.cend(); ++family) {
            // The family holds the context when any of its languages does.
            QMap<QString, Message> reference;
            bool inFamily = false;
            for (const Contexts& contexts : family.value())
                if (contexts.contains(context)) {
                    inFamily = true;
                    reference = contexts.value(context);
                    break;
                }
            if (!inFamily) continue;
            held = true;
            for (const char* language : kLanguages) {
                const std::string where =
                    (family.key() + QLatin1Char('_') + QLatin1String(language)).toStdString() + ".ts, " + checked;
                ASSERT_TRUE(family.value().contains(QLatin1String(language))) << where << ": no file";
                const Contexts& contexts = family.value().value(QLatin1String(language));
                ASSERT_TRUE(contexts.contains(context)) << where << ": context missing";
                const QMap<QString, Message>& messages = contexts.value(context);
                for (auto m = reference.cbegin(); m != reference.cend(); ++m)
                    EXPECT_TRUE(messages.contains(m.key())) << where << ": missing \"" << m.key().toStdString() << '"';
                for (auto m = messages.cbegin(); m != messages.cend(); ++m) {
                    const std::string text = m.key().toStdString();
                    EXPECT_TRUE(reference.contains(m.key())) << where << ": \"" << text << "\" only in this language";
                    EXPECT_FALSE(m.value().unfinished) << where << ": \"" << text << "\" unfinished";
                    EXPECT_FALSE(m.value().translation.trimmed().isEmpty()) << where << ": \"" << text << "\" empty";
                    EXPECT_EQ(markers(m.value().translation), markers(m.key()))
                        << where << ": \"" << text << "\" changes its %n markers";
                }
            }
        }
        EXPECT_TRUE(held) << checked << " is in no translation file";
    }
}

} // namespace
