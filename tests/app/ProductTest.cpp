#include "app/Product.h"

#include "AppTestSupport.h"

#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>

using namespace Zelvo;

namespace {

// A translator with a few English texts of the shared library, so that the
// menu texts can be seen going through translation.
class EnglishMenuTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        if (std::strcmp(context, "MacMenu") != 0) return QString();
        if (std::strcmp(source, "&help...") == 0) return QStringLiteral("&Help...");
        if (std::strcmp(source, "%1 home page...") == 0) return QStringLiteral("Go to %1 Home Page");
        if (std::strcmp(source, "About ZELVO") == 0) return QStringLiteral("About ZELVO!");
        if (std::strcmp(source, "Quit") == 0) return QStringLiteral("Leave");
        if (std::strcmp(source, "Cancel") == 0) return QStringLiteral("Abort");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(ProductConstants, NamesAndVersions) {
    EXPECT_EQ(productName(), QStringLiteral("Vexlor"));
    EXPECT_EQ(productVersion(), QStringLiteral("17.7"));
    EXPECT_EQ(makerName(), QStringLiteral("ZELVO"));
    EXPECT_EQ(fullVersionText(), QStringLiteral("17.7.2540.25358 plugin (64bit)"));
}

TEST(ProductMenuTexts, UntranslatedTexts) {
    EXPECT_EQ(MacMenu::apply(), QStringLiteral("Apply"));
    EXPECT_EQ(MacMenu::run(), QStringLiteral("&Run"));
    EXPECT_EQ(MacMenu::helpMenu(), QStringLiteral("&Help"));
    EXPECT_EQ(MacMenu::help(), QStringLiteral("ZELVO Vexlor &help..."));
    EXPECT_EQ(MacMenu::webSite(), QStringLiteral("ZELVO web-site"));
    EXPECT_EQ(MacMenu::about(), QStringLiteral("About ZELVO Vexlor..."));
    EXPECT_EQ(MacMenu::preferences(), QStringLiteral("Preferences..."));
    EXPECT_EQ(MacMenu::cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(MacMenu::quit(), QStringLiteral("Quit ZELVO Vexlor"));
    EXPECT_EQ(MacMenu::homePage(), QStringLiteral("ZELVO Vexlor home page..."));
}

TEST(ProductMenuTexts, TranslatedPartsOnly) {
    ZelvoTest::AppScope app;
    EnglishMenuTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Only the translated part changes; the product name and its frame stay.
    EXPECT_EQ(MacMenu::help(), QStringLiteral("ZELVO Vexlor &Help..."));
    EXPECT_EQ(MacMenu::homePage(), QStringLiteral("Go to ZELVO Vexlor Home Page"));
    EXPECT_EQ(MacMenu::about(), QStringLiteral("About ZELVO! Vexlor..."));
    EXPECT_EQ(MacMenu::quit(), QStringLiteral("Leave ZELVO Vexlor"));
    EXPECT_EQ(MacMenu::cancel(), QStringLiteral("Abort"));
    EXPECT_EQ(MacMenu::apply(), QStringLiteral("Apply"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(MacMenu::help(), QStringLiteral("ZELVO Vexlor &help..."));
}
