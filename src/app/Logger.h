#pragma once
// The process-wide sink of diagnostic messages. One message handler and one
// category filter decide, from the logging rules, which messages pass, and
// write each as one line to the system log, standard error and the
// application log file (which starts with a header describing the process).
// The file is bounded: a line that would take it past 8 MiB (or the size
// ZELVO_LOG_MAX_BYTES gives, at least 16 KiB) first moves it to "<path>.1",
// replacing the one there, and a new file starts with the header; a line
// longer than a quarter of the bound is cut in the file.
//
// Rules come, in this order (later rules win), from the built-in defaults
// (*=critical and qt*=info), the environment variable ZELVO_LOG_RULES, and the
// sections [common] and [vexlor] of "LogRules.txt" in the log folders (read
// only when it is a regular file of at most 64 KiB; anything else there is
// refused with an error line). A rule is a category name, or a prefix ending
// in '*', '=' and a level word.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QIODevice;
class QLoggingCategory;
class QMessageLogContext;

namespace Zelvo {

struct LogRule {
    enum Kind : quint32 { Exact = 0, Prefix = 1 };
    enum Level : quint32 { Debug = 0, Warning = 1, Critical = 2, Fatal = 3, Info = 4 };

    QByteArray pattern;
    quint32 level = Critical;
    quint32 kind = Exact;

    // Parses one rule "pattern=level". On failure appends
    // "Logger ERROR: LogRule::parse() failed on "<piece>"" to errors.
    static bool parse(const QString& piece, LogRule& out, QString& errors);

    bool matches(const char* categoryName) const;
    // Whether this rule covers `other` (makes an earlier `other` useless).
    bool covers(const LogRule& other) const;
    // The rule as the log header lists it: pattern, '*' for a prefix, '=', level name.
    QString describe() const;
};

namespace Logger {

// Sets the log file path (UTF-8; null gives an empty path). Has no effect once
// the log file has been opened by the first message.
void setLogFilePath(const char* utf8Path);

// One-time set-up: reads the rules, installs the category filter and the
// message handler and prepares the log header. Later calls return at once.
void init();

// Opens the log file (writing its header) now instead of at the first
// message; nothing when that was done or tried already.
void openLogFile();

// Building blocks of the logger, exposed for the tests.
namespace Detail {
const char* levelName(quint32 level);
// Sets the category's four switches from a level.
void applyLevel(QLoggingCategory* category, quint32 level);
QVector<LogRule> builtInRules();
// Parses a text of rules separated by ';' or line feeds, up to its first '#'.
void parseRuleText(const QString& text, QVector<LogRule>& rules, QString& errors);
// Collects the lines of the sections "common" and `productSection` of a rules
// file, each followed by ';'.
void readRulesFile(QIODevice& device, const QString& productSection, QString& common, QString& product);
// Drops rules that later rules make useless.
void pruneRules(QVector<LogRule>& rules);
// Applies the last matching rule to the category; false when none matches.
bool filterCategory(const QVector<LogRule>& rules, QLoggingCategory* category);
// One log line, ending in a line feed.
QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                   const QString& processPrefix, const QString& time, const QString& thread);
QString executablePath();
QString cpuBrand();
// False when the system reports no feature list.
bool cpuFeatures(QString& features);
} // namespace Detail

} // namespace Logger
} // namespace Zelvo
