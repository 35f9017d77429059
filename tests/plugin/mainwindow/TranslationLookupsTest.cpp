// The texts the main window's parts show are found at run time in every
// language: a translator installed below the application's ones records
// every lookup of these contexts that none of them answered. (That the .ts
// files carry them, finished, is the widget tests' translation check.)

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/ActionSet.h"
#include "plugin/mainwindow/OptionsUI.h"

#include <QTranslator>

using ZelvoTest::MainWindowTest;

namespace {

// The contexts of the actions, menus and the preferences dialog.
const QStringList kLookedUpContexts = {QStringLiteral("MacMenu"), QStringLiteral("OptionsUIClass")};
const QStringList kLanguages = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};

// Records the lookups that reach it, and answers none of them.
class MissRecorder : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (kLookedUpContexts.contains(QLatin1String(context)))
            misses << QStringLiteral("%1: \"%2\"").arg(QLatin1String(context), QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable QStringList misses;
};

} // namespace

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
