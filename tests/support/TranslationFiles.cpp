#include "TranslationFiles.h"

#include <QFile>
#include <QXmlStreamReader>

namespace TestSupport {

QString translationFile(const QString& dir, const QString& family, const QString& language) {
    return dir + QLatin1Char('/') + family + QLatin1Char('_') + language + QStringLiteral(".ts");
}

TranslationContexts readTranslationFile(const QString& path, QString* error) {
    error->clear();
    TranslationContexts contexts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return contexts;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
            contexts[context];
        } else if (name == QLatin1String("message")) {
            source.clear();
        } else if (name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            TranslatedText text;
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            text.unfinished = type == QLatin1String("unfinished") || type == QLatin1String("vanished") ||
                              type == QLatin1String("obsolete");
            // Plural forms are <numerusform> children.
            text.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            TranslatedTexts& texts = contexts[context];
            const auto earlier = texts.constFind(source);
            if (earlier != texts.cend()) {
                // The same source text twice (told apart by a comment): a
                // finished one must not hide an unfinished or empty one.
                if (earlier->unfinished)
                    text.unfinished = true;
                if (earlier->translation.trimmed().isEmpty())
                    text.translation = earlier->translation;
            }
            texts.insert(source, text);
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1, line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return contexts;
}

std::vector<FormText> readFormTexts(const QString& path, QString* error) {
    error->clear();
    std::vector<FormText> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return out;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("class") && context.isEmpty())
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("string") &&
                 xml.attributes().value(QLatin1String("notr")) != QLatin1String("true")) {
            const QString text = xml.readElementText();
            if (!text.isEmpty())
                out.emplace_back(context, text);
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1, line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return out;
}

} // namespace TestSupport
