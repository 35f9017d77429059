#pragma once
// The interface's Qt translation files (.ts, src/resources/translations) as
// the tests read them: for every context, every source text with its
// translation and whether the translation is finished; and the texts of the
// designer forms that have to stand in them.

#include <QMap>
#include <QString>

#include <utility>
#include <vector>

namespace TestSupport {

// The nine interface languages, by the code in the file names
// (<family>_<code>.ts).
inline constexpr const char* kTranslationLanguages[] = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};

struct TranslatedText {
    QString translation;
    // Marked unfinished, vanished or obsolete: no finished translation.
    bool unfinished = false;
};
using TranslatedTexts = QMap<QString, TranslatedText>;      // source -> translation
using TranslationContexts = QMap<QString, TranslatedTexts>; // context -> its texts

// <dir>/<family>_<language>.ts, e.g. family "zelvolib", language "de".
QString translationFile(const QString& dir, const QString& family, const QString& language);

// Reads one .ts file. A context named in several places is read as one; a
// source text met twice in a context counts as finished only if both are.
// When the file cannot be opened or is no well-formed XML, *error says so
// (and what was read before the fault is returned); otherwise it is cleared.
TranslationContexts readTranslationFile(const QString& path, QString* error);

// One translatable text of a designer form: the context (the form's class)
// and the source text.
using FormText = std::pair<QString, QString>;

// The translatable texts of a designer form (.ui), in the context of its
// class: every non-empty <string> not marked notr="true". *error as for
// readTranslationFile.
std::vector<FormText> readFormTexts(const QString& path, QString* error);

} // namespace TestSupport
