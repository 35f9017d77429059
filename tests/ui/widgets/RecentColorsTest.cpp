// The recent-colours strip: newest first without copies, the oldest falling
// off, emptied swatches reused, clicks reported, and the settings it shares
// with every other strip.

#include "WidgetTestKit.h"

#include "app/Settings.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/RecentColors.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace WidgetTest;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::GUI::ColorWidget;
using Zelvo::GUI::RecentColors;

ColorExchange named(Qt::GlobalColor c) { return ColorExchange(QColor(c)); }

// The strip as colour names: "red", "-" for an empty swatch, over the
// swatches in use.
std::vector<std::string> shown(const RecentColors& strip) {
    // Only the first count() swatches are read, so "-" marks a swatch emptied inside the used
    // range, never one that was not yet filled.
    std::vector<std::string> out;
    for (int i = 0; i < strip.count(); ++i) {
        const ColorWidget* s = strip.swatch(i);
        out.push_back(s->isFilled() ? s->color().toQColor().name().toStdString() : std::string("-"));
    }
    return out;
}

// Spelled as QColor::name() writes them, in lower case with six digits, because shown() compares
// them as text.
const std::string kRed = "#ff0000", kGreen = "#00ff00", kBlue = "#0000ff", kWhite = "#ffffff", kBlack = "#000000",
                  kCyan = "#00ffff";

class Recent : public WidgetFixture {};

TEST_F(Recent, NewColoursComeFirstAndKnownOnesMoveToTheFront) {
    auto* strip = place(new RecentColors(nullptr, 5), QSize(100, 17));
    EXPECT_EQ(strip->count(), 0);
    strip->PushColor(named(Qt::red));
    strip->PushColor(named(Qt::green));
    strip->PushColor(named(Qt::blue));
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kBlue, kGreen, kRed}));
    // Green is already at index 1: it moves to the front and blue shifts back, so the count stays
    // 3 and no second green appears.
    strip->PushColor(named(Qt::green));
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kGreen, kBlue, kRed}));

    // The spy sits on the front swatch, so pushing the colour that is already there must not even
    // rewrite that swatch with the same value.
    QSignalSpy first(strip->swatch(0), &ColorWidget::colorChanged);
    strip->PushColor(named(Qt::green));
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kGreen, kBlue, kRed}));

    strip->PushColor(named(Qt::white));
    // The strip is now full: black, white, green, blue, red. The next push has to drop red, the
    // oldest, and keep the count at five.
    strip->PushColor(named(Qt::black));
    EXPECT_EQ(strip->count(), 5);
    strip->PushColor(named(Qt::cyan));
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kCyan, kBlack, kWhite, kGreen, kBlue}));
}

TEST_F(Recent, ASwatchEmptiedByTheUserIsReused) {
    auto* strip = place(new RecentColors(nullptr, 5), QSize(100, 17));
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue}) strip->PushColor(named(c));
    ColorWidget* middle = strip->swatch(1);
    // A right click empties the swatch but does not close the gap: the count stays 3 and red keeps
    // index 2.
    QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, inWindow(middle, QPoint(7, 7)));
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kBlue, "-", kRed}));
    // White takes index 0 and blue moves into the gap at index 1. Red does not move, so the gap is
    // used up before the strip grows.
    strip->PushColor(named(Qt::white));
    EXPECT_EQ(shown(*strip), (std::vector<std::string>{kWhite, kBlue, kRed}));
}

TEST_F(Recent, AClickOnAFilledSwatchReportsItsColour) {
    auto* strip = place(new RecentColors(nullptr, 5), QSize(100, 17));
    QSignalSpy selected(strip, &RecentColors::ColorSelected);
    strip->PushColor(named(Qt::red));
    QApplication::processEvents();
    const QPoint onFirst = inWindow(strip->swatch(0), QPoint(7, 7));
    // Index 3 lies beyond the count of 1, yet the swatch exists and can be clicked: swatch()
    // reaches the unused swatches too.
    const QPoint onEmpty = inWindow(strip->swatch(3), QPoint(7, 7));
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, onEmpty);
    EXPECT_EQ(selected.count(), 0);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, onFirst);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected.at(0).at(0).value<ColorExchange>().isEqual(named(Qt::red), false));
}

TEST_F(Recent, SettingsAreSharedAndTheStoredCountIsKeptInRange) {
    QTemporaryDir dir;
    // The directory is declared before the settings, so it is destroyed after them and the file's
    // folder still exists when QSettings writes its last changes.
    QSettings file(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    Zelvo::TSettings<QSettings> adapter(&file);
    // The given group's own prefix does not matter.
    const Zelvo::SettingsGroupRW somewhere(&adapter, QStringLiteral("Elsewhere/Deep"));

    RecentColors nine(nullptr, 9);
    // Seven pushes leave magenta at 0, then cyan, black, white, blue, green, and red at 6.
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, Qt::cyan, Qt::magenta})
        nine.PushColor(named(c));
    // Black at index 2 is emptied in place. The gap still counts, which is why the saved count is
    // 7 and Point_2 is stored as empty.
    nine.swatch(2)->dropColor();
    nine.saveSettings(somewhere);
    EXPECT_EQ(file.value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 7);
    EXPECT_TRUE(file.value(QStringLiteral("Gradient/RecentColors/Point_2/Empty")).toBool());

    RecentColors five(nullptr, 5);
    // Five swatches take the first five of the seven stored entries, gap included. Reading through
    // a root group finds what was saved through "Elsewhere/Deep", as both use the same full keys.
    five.loadSettings(Zelvo::SettingsGroupRO(&adapter, QString()));
    EXPECT_EQ(five.count(), 5);
    EXPECT_EQ(shown(five), (std::vector<std::string>{"#ff00ff", kCyan, "-", kWhite, kBlue}));

    // A stored count larger than the strip is cut to its five swatches, so loading cannot index
    // past them.
    file.setValue(QStringLiteral("Gradient/RecentColors/Count"), 9);
    RecentColors again(nullptr, 5);
    again.loadSettings(somewhere);
    EXPECT_EQ(again.count(), 5);

    // A negative count is read as 0, and the push that follows shows that the strip still works
    // from that state.
    file.setValue(QStringLiteral("Gradient/RecentColors/Count"), -3);
    RecentColors none(nullptr, 5);
    none.loadSettings(somewhere);
    EXPECT_EQ(none.count(), 0);
    none.PushColor(named(Qt::red));
    EXPECT_EQ(shown(none), (std::vector<std::string>{kRed}));
}

// A strip of fewer swatches than the settings hold colours reads the first
// ones; what it writes back leaves the colours beyond its swatches, and the
// count that reaches them, as they were.
TEST_F(Recent, ColoursBeyondTheSwatchesStayInTheSettings) {
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    Zelvo::TSettings<QSettings> adapter(&file);
    const Zelvo::SettingsGroupRW root(&adapter, QString());
    RecentColors nine(nullptr, 9);
    // Nine pushes fill the strip from gray at 0 to red at 8. White, blue, green and red at 5 to 8
    // are the entries a strip of five cannot reach.
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, Qt::cyan, Qt::magenta, Qt::yellow,
                              Qt::gray})
        nine.PushColor(named(c));
    nine.saveSettings(root);
    QMap<QString, QVariant> beyond;
    // The prefix up to "Point_" is 28 characters long, so the character at 28 is the index. One
    // digit is enough for indices 0 to 8.
    for (const QString& key : file.allKeys())
        if (key.startsWith(QLatin1String("Gradient/RecentColors/Point_")) &&
            key.midRef(28, 1).toInt() >= 5)
            beyond.insert(key, file.value(key));
    // With nothing collected, the comparison loop further down would pass without checking
    // anything.
    ASSERT_FALSE(beyond.isEmpty());

    RecentColors five(nullptr, 5);
    five.loadSettings(root);
    // The strip held gray, yellow, magenta, cyan and black; dark red pushes black out. Saving
    // rewrites entries 0 to 4, while the count must stay 9 or entries 5 to 8 would no longer be
    // reached.
    five.PushColor(named(Qt::darkRed));
    five.saveSettings(root);
    EXPECT_EQ(file.value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 9);
    for (auto it = beyond.begin(); it != beyond.end(); ++it)
        EXPECT_EQ(file.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(file.value(QStringLiteral("Gradient/RecentColors/Point_0/Empty")).toBool(), false);
}

} // namespace
