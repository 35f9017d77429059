// Real widgets under the skinned style, checked by their grabbed pixels: a
// button's style icon after a scale change, a fake-disabled panel against
// an enabled one; the style bundle across application objects; and the
// style texts in every interface language.
#include "StyleTestFixture.h"

#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Zelvo::Style;

namespace {

class StyledWidgets : public StyleTest::StyleFixture {};

// Counts exact matches only; pixels blended with the background at an edge are left out.
int countPixels(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

// Every call builds the same texts, states and size, as the panels are compared pixel by pixel.
// The caller owns the panel; the layout makes the widgets its children, so they are deleted with
// it.
QWidget* buildPanel() {
    auto* panel = new QWidget;
    panel->resize(220, 160);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QPushButton(QStringLiteral("Apply")));
    auto* check = new QCheckBox(QStringLiteral("Sharpen"));
    check->setChecked(true);
    layout->addWidget(check);
    layout->addWidget(new QRadioButton(QStringLiteral("Detail")));
    layout->addWidget(new QLabel(QStringLiteral("Strength")));
    auto* edit = new QLineEdit(QStringLiteral("42"));
    // Otherwise the edit of the enabled panel could take the focus and draw it, which a disabled
    // panel never can, and the images would differ for that reason alone.
    edit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit);
    return panel;
}

} // namespace

TEST_F(StyledWidgets, AStyleIconButtonGrowsWithTheScale) {
    // Needed for the change below: this screen allows scales up to 2.0, while the test platform's
    // own small one would hold the scale at 1.0.
    poseScreen(1920, 1080);
    installTestKit(1.0);
    QToolButton button;
    setupButton(&button, "testkit/svgbare", "ToolButton", QSize(16, 16));
    button.show();
    // Shrinks the button to its size hint, which is the bare icon here, so the grabbed image has
    // the icon's size.
    button.adjustSize();
    const QColor red(0xc0, 0, 0);
    const QImage before = button.grab().toImage();
    const int redBefore = countPixels(before, red);
    // Without this, an icon that isn't drawn would pass the last check as well, with 0 equal to 4
    // * 0.
    EXPECT_GT(redBefore, 0);
    EXPECT_EQ(before.size(), QSize(16, 16));

    // Goes through the full change rather than setUIScaleValue, because the button's icon size has
    // to follow as well as the style's own value.
    changeUIScale(2.0);
    button.adjustSize();
    const QImage after = button.grab().toImage();
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    EXPECT_EQ(after.size(), QSize(32, 32));
    // Twice as wide and high: four times the icon's visible pixels.
    EXPECT_EQ(countPixels(after, red), 4 * redBefore);
}

TEST_F(StyledWidgets, AFakeDisabledPanelLooksLikeTheEnabledOne) {
    install(QStringLiteral("ModernGray"), QStringLiteral(":/Styles/ModernGray/"));
    // Set before the panels are built, so that all three take their colours from this style's
    // palette.
    QApplication::setPalette(QApplication::style()->standardPalette());
    std::unique_ptr<QWidget> enabled(buildPanel());
    std::unique_ptr<QWidget> fake(buildPanel());
    std::unique_ptr<QWidget> disabled(buildPanel());
    // The fake panel is really disabled for Qt; the mark set next only changes how it is drawn.
    fake->setEnabled(false);
    setFakeDisabled(fake.get(), kEnterFakeDisabled, true);
    disabled->setEnabled(false);
    for (QWidget* w : {enabled.get(), fake.get(), disabled.get()}) w->show();
    // Lets the pending show, layout and style events run before the grabs, so no panel is caught
    // half laid out.
    QCoreApplication::processEvents();
    const QImage reference = enabled->grab().toImage();
    EXPECT_EQ(fake->grab().toImage(), reference);
    // The plainly disabled one does differ, or the check shows nothing.
    EXPECT_NE(disabled->grab().toImage(), reference);

    // The panel was never enabled again, so removing the mark must bring back the look of the
    // plainly disabled one.
    setFakeDisabled(fake.get(), kLeaveFakeDisabled, true);
    EXPECT_EQ(fake->grab().toImage(), disabled->grab().toImage());
}

namespace {
// One application object's life, outside a fixture.
class ApplicationRound : public StyleTest::StyleFixture {
public:
    // TestBody is pure virtual in the test base class; an empty one lets the class be created by
    // hand. The two lines after it make the protected SetUp and TearDown callable from outside.
    void TestBody() override {}
    using StyleTest::StyleFixture::SetUp;
    using StyleTest::StyleFixture::TearDown;
};
} // namespace

TEST(StyleBundle, ReadsAfterTwoApplicationObjectsEnded) {
    // Two rounds, because a bundle that survives the first application could still be lost when
    // the second registers it again and ends.
    for (int round = 0; round < 2; ++round) {
        ApplicationRound r;
        r.SetUp();
        // Created and deleted without being installed, so the style's destructor runs while the
        // application still exists.
        delete new ZelvoStyle;
        r.TearDown();
    }
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Qt resources can be read without an application object, so this fails only if the bundle
    // itself is gone or its content has changed.
    QFile file(QStringLiteral(":/Styles/ModernGray/Standard.palette"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<color name=\"Window\""));
}

// Every text the styles show exists, finished, in each language's library
// file.
TEST(StyleTexts, AreTranslatedInEveryLanguage) {
    struct Text {
        const char* context;
        const char* source;
    };
    const Text texts[] = {{"QApplication", "Auto"},       {"StyleName", "ModernStyle"}, {"StyleName", "ModernGray"},
                          {"StyleName", "ZelvoStyle"},   {"StyleName", "DarkStyle"},   {"StyleName", "MidStyle"},
                          {"StyleName", "%1 (classic)"},
                          // the OpenCL compile progress dialog
                          {"compileprogressuiClass", "Compilation Progress"},
                          {"compileprogressuiClass", "Preparing for GPU acceleration..."},
                          {"compileprogressuiClass", "Cancel"},
                          {"compileprogressuiClass", "Warning"},
                          {"compileprogressuiClass", "Process will be canceled, you are assured ?"},
                          {"compileprogressuiClass", "Process is canceled, wait for end..."}};
    const char* languages[] = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};
    for (const char* language : languages) {
        QFile file(QStringLiteral(ZELVO_TRANSLATIONS_DIR "/zelvolib_%1.ts").arg(QLatin1String(language)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        QXmlStreamReader xml(&file);
        // Both keep their last value while the reader moves on. In a .ts file a context's name
        // precedes its messages and a source precedes its translation, so at each translation they
        // hold the pair it belongs to.
        QString context, source;
        QMap<QString, QString> found;  // "context|source" -> translation ("" when unfinished)
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("name")) context = xml.readElementText();
            if (xml.name() == QLatin1String("source")) source = xml.readElementText();
            if (xml.name() == QLatin1String("translation")) {
                // Has to be read before the text: readElementText moves the reader to the closing
                // tag, where the attributes are no longer available.
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString translation = xml.readElementText();
                // An unfinished entry is kept with an empty text, so the checks below can tell a
                // text that is absent from one that waits for its translation.
                found.insert(context + QLatin1Char('|') + source, unfinished ? QString() : translation);
            }
        }
        // A syntax error also ends the loop, with only part of the file read. Checked first, so
        // that a broken file isn't reported as a missing text.
        ASSERT_FALSE(xml.hasError()) << language;
        for (const Text& t : texts) {
            const QString key = QLatin1String(t.context) + QLatin1Char('|') + QLatin1String(t.source);
            ASSERT_TRUE(found.contains(key)) << language << ": " << t.source;
            EXPECT_FALSE(found.value(key).isEmpty()) << language << ": " << t.source << " unfinished";
        }
    }
}
