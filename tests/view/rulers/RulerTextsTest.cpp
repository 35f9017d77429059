// The unit names the rulers' menu shows are translated in every interface
// language.

#include "support/TranslationFiles.h"

#include "app/Units.h"

#include <gtest/gtest.h>

// Looks up each unit's title in each language's file, so a new unit or a reworded title fails here
// until the files follow.
TEST(RulerTexts, EveryUnitNameIsTranslatedInTheNineLanguages) {
    for (const char* language : TestSupport::kTranslationLanguages) {
        QString error;
        const TestSupport::TranslationContexts contexts = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("zelvolib"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << language << ": " << error.toStdString();
        // Qt keys translations by context and source text, so the titles must match the file's
        // entries exactly.
        const TestSupport::TranslatedTexts texts = contexts.value(QStringLiteral("Measure"));
        for (int i = 0; i < Zelvo::MeasureUnit::kCount; ++i) {
            const QString source = QLatin1String(Zelvo::MeasureUnit::unit(i)->title);
            ASSERT_TRUE(texts.contains(source)) << language << ": " << source.toStdString();
            // An entry can exist and still be marked unfinished or hold no text; both count as
            // untranslated.
            EXPECT_FALSE(texts.value(source).unfinished) << language << ": " << source.toStdString();
            EXPECT_FALSE(texts.value(source).translation.isEmpty()) << language << ": " << source.toStdString();
        }
    }
}
