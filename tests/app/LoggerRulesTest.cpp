// The logger's building blocks, tested in this process (nothing here
// installs the logger).
#include "app/Logger.h"

#include <QBuffer>
#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace Zelvo;
using namespace Zelvo::Logger::Detail;

namespace {

QStringList describeAll(const QVector<LogRule>& rules) {
    QStringList out;
    for (const LogRule& r : rules) out << r.describe();
    return out;
}

QVector<LogRule> parsed(const QString& text, QString* errors = nullptr) {
    QVector<LogRule> rules;
    QString e;
    parseRuleText(text, rules, e);
    if (errors) *errors = e;
    return rules;
}

} // namespace

TEST(LoggerRules, ParseValidPieces) {
    const struct {
        const char* piece;
        const char* pattern;
        quint32 level;
        quint32 kind;
    } cases[] = {
        {"lib.ds=debug", "lib.ds", LogRule::Debug, LogRule::Exact},
        {"lib.*=true", "lib.", LogRule::Debug, LogRule::Prefix},
        {" lib = info ", "lib", LogRule::Info, LogRule::Exact},
        {"*=warning", "", LogRule::Warning, LogRule::Prefix},
        {"a=critical", "a", LogRule::Critical, LogRule::Exact},
        {"a=fatal", "a", LogRule::Fatal, LogRule::Exact},
        {"a=off", "a", LogRule::Fatal, LogRule::Exact},
        {"a=none", "a", LogRule::Fatal, LogRule::Exact},
        {"a=false", "a", LogRule::Fatal, LogRule::Exact},
    };
    for (const auto& c : cases) {
        LogRule rule;
        QString errors;
        ASSERT_TRUE(LogRule::parse(c.piece, rule, errors)) << c.piece;
        EXPECT_EQ(rule.pattern, QByteArray(c.pattern)) << c.piece;
        EXPECT_EQ(rule.level, c.level) << c.piece;
        EXPECT_EQ(rule.kind, c.kind) << c.piece;
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST(LoggerRules, ParseFailuresAreReportedUntrimmed) {
    for (const char* piece : {"lib*.x=debug", "a=b=debug", "lib=verbose", "=debug", "lib=", "lib", "lib=Debug",
                              "**=debug", " x = bad "}) {
        LogRule rule;
        QString errors = QStringLiteral("before;");
        EXPECT_FALSE(LogRule::parse(piece, rule, errors)) << piece;
        EXPECT_EQ(errors, QStringLiteral("before;Logger ERROR: LogRule::parse() failed on \"%1\"").arg(piece));
    }
}

TEST(LoggerRules, RuleText) {
    EXPECT_EQ(describeAll(parsed("lib.*=debug # note;x=info")), QStringList{"lib.*=debug"});
    EXPECT_EQ(describeAll(parsed("a=debug;b*=info\nc=warning;;")), (QStringList{"a=debug", "b*=info", "c=warning"}));
    EXPECT_TRUE(parsed("  # all comment; a=debug").isEmpty());

    QString errors;
    const auto rules = parsed("lib*.x=debug;a=b=debug;lib=verbose;=debug;lib = info", &errors);
    EXPECT_EQ(describeAll(rules), QStringList{"lib=info"});
    EXPECT_EQ(errors, QStringLiteral("Logger ERROR: LogRule::parse() failed on \"lib*.x=debug\""
                                     "Logger ERROR: LogRule::parse() failed on \"a=b=debug\""
                                     "Logger ERROR: LogRule::parse() failed on \"lib=verbose\""
                                     "Logger ERROR: LogRule::parse() failed on \"=debug\""));
}

TEST(LoggerRules, RulesFileSections) {
    QByteArray text =
        "lib.before=debug\n"
        "[ Common ]   # the shared rules\n"
        "lib.ds = warning  # comment\n"
        "\n"
        "   # only a comment\n"
        "lib.a=info\n"
        "[other]\n"
        "lib.other=debug\n"
        "[VEXLOR]\n"
        "lib.kernel=off\n"
        "[common]\n"
        "lib.b=debug\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QString common, product;
    readRulesFile(buffer, "vexlor", common, product);
    EXPECT_EQ(common, QStringLiteral("lib.ds = warning;lib.a=info;lib.b=debug;"));
    EXPECT_EQ(product, QStringLiteral("lib.kernel=off;"));
}

TEST(LoggerRules, PruneDefaultsAwayUnderACatchAll) {
    QVector<LogRule> rules = builtInRules();
    EXPECT_EQ(describeAll(rules), (QStringList{"*=critical", "qt*=info"}));
    QString errors;
    parseRuleText("*=debug;lib.*=debug", rules, errors);
    pruneRules(rules);
    EXPECT_EQ(describeAll(rules), QStringList{"*=debug"});
}

TEST(LoggerRules, PruneCases) {
    const struct {
        const char* rules;
        QStringList kept;
    } cases[] = {
        // An exact rule repeated: the earlier one can never decide.
        {"a=info;a=warning", {"a=warning"}},
        // Same level as the nearest covering rule before it: nothing changes.
        {"lib.*=warning;lib.ds=warning", {"lib.*=warning"}},
        {"lib.*=warning;lib.ds=debug", {"lib.*=warning", "lib.ds=debug"}},
        // Only the nearest covering rule counts.
        {"lib.*=warning;lib.d*=debug;lib.ds=warning", {"lib.*=warning", "lib.d*=debug", "lib.ds=warning"}},
        // A later rule that matches everything an earlier one matches wins.
        {"lib.ds=debug;lib.*=warning", {"lib.*=warning"}},
        // A longer prefix does not cover a shorter one.
        {"lib.*=debug;lib.ds*=warning", {"lib.*=debug", "lib.ds*=warning"}},
        {"lib.ds*=debug;lib.ds=debug", {"lib.ds*=debug"}},
        // An exact rule never covers a prefix rule.
        {"lib.ds*=debug;lib.ds=info", {"lib.ds*=debug", "lib.ds=info"}},
    };
    for (const auto& c : cases) {
        QVector<LogRule> rules = parsed(c.rules);
        pruneRules(rules);
        EXPECT_EQ(describeAll(rules), c.kept) << c.rules;
    }
}

TEST(LoggerRules, LevelSwitches) {
    const struct {
        quint32 level;
        bool debug, info, warning, critical;
    } cases[] = {
        {LogRule::Debug, true, true, true, true},     {LogRule::Warning, false, false, true, true},
        {LogRule::Critical, false, false, false, true}, {LogRule::Fatal, false, false, false, false},
        {LogRule::Info, false, true, true, true},
    };
    QLoggingCategory category("zelvo.test.switches");
    for (const auto& c : cases) {
        applyLevel(&category, c.level);
        EXPECT_EQ(category.isDebugEnabled(), c.debug) << c.level;
        EXPECT_EQ(category.isInfoEnabled(), c.info) << c.level;
        EXPECT_EQ(category.isWarningEnabled(), c.warning) << c.level;
        EXPECT_EQ(category.isCriticalEnabled(), c.critical) << c.level;
    }
    EXPECT_STREQ(levelName(LogRule::Fatal), "fatal");
    EXPECT_STREQ(levelName(LogRule::Info), "info");
}

TEST(LoggerRules, LastMatchingRuleDecides) {
    QVector<LogRule> rules = builtInRules();
    QString errors;
    parseRuleText("lib.*=debug;lib.ds=warning", rules, errors);
    pruneRules(rules);

    QLoggingCategory kernel("lib.kernel");
    QLoggingCategory ds("lib.ds");
    QLoggingCategory dsx("lib.dsx");
    QLoggingCategory qpa("qt.qpa.test");
    QLoggingCategory other("other");
    for (QLoggingCategory* c : {&kernel, &ds, &dsx, &qpa, &other}) EXPECT_TRUE(filterCategory(rules, c));
    EXPECT_TRUE(kernel.isDebugEnabled());
    EXPECT_FALSE(ds.isDebugEnabled());
    EXPECT_TRUE(ds.isWarningEnabled());
    EXPECT_TRUE(dsx.isDebugEnabled());  // exact rules match whole names only
    EXPECT_FALSE(qpa.isDebugEnabled());
    EXPECT_TRUE(qpa.isWarningEnabled());
    EXPECT_FALSE(other.isWarningEnabled());
    EXPECT_TRUE(other.isCriticalEnabled());

    // Matching is case-sensitive; without a catch-all nothing may match.
    QLoggingCategory upper("LIB.kernel");
    EXPECT_FALSE(filterCategory(parsed("lib.*=debug"), &upper));
}

TEST(LoggerLine, Format) {
    const QMessageLogContext plain(nullptr, 0, nullptr, "lib.ds");
    EXPECT_EQ(formatLine(QtWarningMsg, plain, "text", "[4711] ", "14:03:59", "main"),
              QStringLiteral("[4711] [14:03:59] [main] [wrn] [lib.ds] text\n"));
    EXPECT_EQ(formatLine(QtDebugMsg, plain, "ends\n", "[1] ", "00:00:00", "7000012a4000"),
              QStringLiteral("[1] [00:00:00] [7000012a4000] [dbg] [lib.ds] ends\n"));

    const struct {
        QtMsgType type;
        const char* tag;
    } tags[] = {{QtDebugMsg, "[dbg]"},       {QtInfoMsg, "[inf]"},         {QtWarningMsg, "[wrn]"},
                {QtCriticalMsg, "[crt]"},    {QtFatalMsg, "[fatal]"},      {QtMsgType(5), "[#5]"}};
    for (const auto& t : tags)
        EXPECT_EQ(formatLine(t.type, plain, "m", "", "t", "main"),
                  QStringLiteral("[t] [main] %1 [lib.ds] m\n").arg(t.tag));
}

TEST(LoggerLine, SourceContextOnCriticalAndFatalOnly) {
    const QMessageLogContext both("a", 12, "f", "lib.kernel");
    const QMessageLogContext fileOnly("a", 12, nullptr, "lib.kernel");
    const QMessageLogContext functionOnly(nullptr, 12, "f", "lib.kernel");
    EXPECT_EQ(formatLine(QtCriticalMsg, both, "m", "", "t", "main"),
              QStringLiteral("[t] [main] [crt] [lib.kernel] [a:12 f] m\n"));
    EXPECT_EQ(formatLine(QtFatalMsg, fileOnly, "m", "", "t", "main"),
              QStringLiteral("[t] [main] [fatal] [lib.kernel] [a:12] m\n"));
    EXPECT_EQ(formatLine(QtCriticalMsg, functionOnly, "m", "", "t", "main"),
              QStringLiteral("[t] [main] [crt] [lib.kernel] [f] m\n"));
    EXPECT_EQ(formatLine(QtWarningMsg, both, "m", "", "t", "main"),
              QStringLiteral("[t] [main] [wrn] [lib.kernel] m\n"));
}
