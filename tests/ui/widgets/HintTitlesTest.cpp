// Every hint the window's panels show has a title in every language: the
// translation of a hint key (a source ending in "_HINT" or "TEXT hint") of
// the main window, its tools, the three modes' panels and the modes'
// descriptions starts with a bold title in the colour the hint panels show
// white.

#include "support/TranslationFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The contexts whose hints the hint panels show.
const char* const kHintContexts[] = {"PluginUIClass", "VexlorBase", "VexlorFLParams", "FastVxl", "FastVxlTools",
                                     "Shadow",        "ShadowTools", "DocumentTools", "Zelvo::DataView::Navigator",
                                     "DocumentFilters"};

bool isHintKey(const QString& source) {
    return source.endsWith(QLatin1String("_HINT")) || source.endsWith(QLatin1String("TEXT hint"));
}

} // namespace

TEST(HintTitles, EveryHintOfTheWindowStartsWithItsTitleInEveryLanguage) {
    static const QRegularExpression titled(
        QStringLiteral("^\\s*<b>\\s*<(font color=\"#18115A\"|span style=\"color:#18115A\")>[^<]+</(font|span)>\\s*</b>"),
        QRegularExpression::CaseInsensitiveOption);
    for (const char* language : TestSupport::kTranslationLanguages) {
        QString error;
        const TestSupport::TranslationContexts contexts = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("vexlor"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        int hints = 0;
        for (const char* context : kHintContexts) {
            const TestSupport::TranslatedTexts texts = contexts.value(QLatin1String(context));
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                if (!isHintKey(it.key())) continue;
                ++hints;
                EXPECT_TRUE(titled.match(it.value().translation).hasMatch())
                    << language << " " << context << " " << it.key().toStdString() << ": "
                    << it.value().translation.left(80).toStdString();
            }
        }
        EXPECT_GT(hints, 20) << language;
    }
}
