// The common action texts on a tool button, through the library's built
// translations: the home page with the product name, the rich status tips
// with their coloured heading, ids outside the table, and fresh texts after
// a change of language.

#include "WidgetTestKit.h"

#include "ui/widgets/CommonText.h"

#include <QTextDocument>
#include <QTranslator>
#include <QToolButton>

#include <memory>

// The resources library's translations bundle; Q_INIT_RESOURCE must be
// used outside any namespace.
static void initTranslationsBundle() {
    // Resources linked in from a static library are not registered by themselves; this call does
    // it. It runs in each SetUp(), and repeating it does no harm.
    Q_INIT_RESOURCE(zelvolib_translations);
}

namespace {

using namespace WidgetTest;

class CommonTexts : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The bundle has to be registered before use(), which loads its file from the ":/"
        // resource path.
        initTranslationsBundle();
        use("en");
    }
    void TearDown() override {
        // The application keeps a bare pointer to an installed translator, so it is taken out
        // before it is deleted.
        if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        WidgetFixture::TearDown();
    }
    // Swaps the language. The old translator leaves first, so a text missing in the new language
    // cannot be answered by the previous one.
    void use(const char* language) {
        if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset(new QTranslator);
        // A failing ASSERT returns from this helper alone: the translator is then not installed,
        // but the calling test runs on.
        ASSERT_TRUE(m_translator->load(QStringLiteral(":/translate/Translations/zelvolib_%1.qm")
                                           .arg(QLatin1String(language))))
            << language;
        QCoreApplication::installTranslator(m_translator.get());
    }
    std::unique_ptr<QTranslator> m_translator;
};

// The markup each status tip has to start with, up to the heading's own text.
const QString kHeading = QStringLiteral("<b><font color=\"#18115A\">");

TEST_F(CommonTexts, TheHomePageNamesTheProductAndHasNoStatusTip) {
    QToolButton button;
    // The old label and status tip are there to show that apply() clears both and does not merely
    // leave empty fields empty.
    button.setText(QStringLiteral("label"));
    button.setStatusTip(QStringLiteral("old"));
    CommonText::apply(&button, CommonText::HomePage);
    EXPECT_EQ(button.text(), QString());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Go to Vexlor Home Page"));
    EXPECT_EQ(button.statusTip(), QString());
}

TEST_F(CommonTexts, StatusTipsAreRichTextUnderAColouredHeading) {
    struct Case {
        int id;
        const char* toolTip;
        const char* heading;
        const char* body;
    };
    // The texts are compared as the English translation has them, the space after "Run" and the
    // double spaces included; tidying them here would break the match.
    const Case cases[] = {
        {CommonText::Apply, "Apply", "Apply", "The button applies the result to the image and closes the plugin."},
        {CommonText::LoadImage, "Open Image", "Open Image", "You can also drag the  image into the workspace"},
        {CommonText::Run, "Run", "Run ", "you have to press the button  to have the image processed"},
        {CommonText::Help, "Help", "Help", "The hot key is <b>F1</b>."},
        {CommonText::About, "About the Program", "About the Program", "the version of the program"},
    };
    for (const Case& c : cases) {
        QToolButton button;
        CommonText::apply(&button, c.id);
        EXPECT_EQ(button.text(), QString()) << c.id;
        EXPECT_EQ(button.toolTip(), QLatin1String(c.toolTip)) << c.id;
        const QString tip = button.statusTip();
        // Qt decides by this same test whether a text is shown as markup or with its tags visible.
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << c.id;
        EXPECT_TRUE(tip.startsWith(kHeading + QLatin1String(c.heading) + QStringLiteral("</font></b><br><br>")))
            << c.id << ": " << tip.toStdString();
        EXPECT_TRUE(tip.contains(QLatin1String(c.body))) << c.id << ": " << tip.toStdString();
    }
}

TEST_F(CommonTexts, EveryTopBarButtonGetsItsTextsInEveryLanguage) {
    // The ids the main window sets, in its order.
    const int ids[] = {12, 1, 2, 3, 13, 8, 6, 7, 5, 4};
    // The codes are parts of the translation file names, so "jp" and "cn" must stay as they are.
    for (const char* language : {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
        use(language);
        for (int id : ids) {
            QToolButton button;
            CommonText::apply(&button, id);
            EXPECT_FALSE(button.toolTip().isEmpty()) << language << " " << id;
            if (id == CommonText::HomePage) {
                EXPECT_TRUE(button.toolTip().contains(QStringLiteral("Vexlor"))) << language;
                // The home page button has no status tip, so the checks below do not apply to it.
                continue;
            }
            EXPECT_TRUE(button.statusTip().startsWith(kHeading)) << language << " " << id;
            // Qt returns the source string when a translation is missing; a tip ending in _HINT
            // would be such an untranslated key.
            EXPECT_FALSE(button.statusTip().endsWith(QStringLiteral("_HINT"))) << language << " " << id;
        }
    }
}

TEST_F(CommonTexts, AgainAfterALanguageChangeEveryTextIsReplaced) {
    QToolButton button;
    CommonText::apply(&button, CommonText::Apply);
    // The main window appends the shortcut to the tool tip.
    button.setToolTip(button.toolTip() + QStringLiteral(" (Ctrl+Return)"));
    // The second apply() has to replace the whole tool tip. Adding to it, or keeping it because it
    // is not empty, would leave the English text or the shortcut behind.
    use("de");
    CommonText::apply(&button, CommonText::Apply);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Anwenden"));
    EXPECT_TRUE(button.statusTip().startsWith(kHeading + QStringLiteral("Anwenden</font></b><br><br>")));
}

TEST_F(CommonTexts, IdsOutsideTheTableClearEverythingAndANullButtonIsLeftAlone) {
    for (int id : {15, -1, 1000}) {
        QToolButton button;
        // The button is filled first, with a label added since apply() leaves the text empty. All
        // three fields therefore depend on the second call to clear them.
        CommonText::apply(&button, CommonText::Preferences);
        button.setText(QStringLiteral("label"));
        ASSERT_FALSE(button.toolTip().isEmpty());
        CommonText::apply(&button, id);
        EXPECT_EQ(button.text(), QString()) << id;
        EXPECT_EQ(button.toolTip(), QString()) << id;
        EXPECT_EQ(button.statusTip(), QString()) << id;
    }
    QToolButton none;
    none.setToolTip(QStringLiteral("kept"));
    // None behaves like an id outside the table: it clears the tool tip and does not leave the
    // button as it was.
    CommonText::apply(&none, CommonText::None);
    EXPECT_EQ(none.toolTip(), QString());
    CommonText::apply(nullptr, CommonText::Apply);  // nothing to do, no crash
}

} // namespace
