// The shared colour set: its start without settings, what a stored slot
// needs to be read, which changes it takes, and the keys it leaves behind
// when the last holder lets it go.

#include "SettingsContextKit.h"
#include "WidgetTestKit.h"

#include "ui/widgets/ColorSet.h"

#include <QSignalSpy>

namespace {

using namespace WidgetTest;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::GUI::ColorSet;

// Builds a colour in the RGB model from parts between 0 and 1. Component 3 is alpha, opaque unless
// given.
ColorExchange rgb(float r, float g, float b, float a = 1) {
    ColorExchange c(ColorExchange::ModelRGB);
    c.setComponent(0, r);
    c.setComponent(1, g);
    c.setComponent(2, b);
    c.setComponent(3, a);
    return c;
}

// Gives each test a settings context of its own, so that stored colours do not carry over from one
// test to the next.
class SharedColors : public WidgetFixture {
protected:
    FileSettingsContext m_context;
};

TEST_F(SharedColors, WithoutSettingsStartsBlackOnWhiteWithEmptySlots) {
    // Settings are read when the first holder asks for the set, so anything a test wants loaded
    // must be stored before this call.
    std::shared_ptr<ColorSet> set = ColorSet::shared();
    EXPECT_TRUE(set->foregroundColor().isEqual(ColorExchange(QColor(Qt::black)), false));
    EXPECT_TRUE(set->backgroundColor().isEqual(ColorExchange(QColor(Qt::white)), false));
    for (int i = 0; i < ColorSet::kCustomColors; ++i) EXPECT_FALSE(set->customColor(i).isFilled()) << i;
    EXPECT_EQ(ColorSet::shared().get(), set.get());  // one set while it is held
}

TEST_F(SharedColors, AStoredSlotWithATransparentDrawnValueLoadsNothing) {
    QSettings& file = m_context.file();
    // The keys count slots from 1 and the code from 0, so key 3 is customColor(2). Its drawn value
    // has alpha 0, which marks the slot as empty, and the name and red component stored beside it
    // must be ignored.
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/3/drawed"), 0x00FF0000u);
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/3/name"), QStringLiteral("hidden"));
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/3/colorSpace"), 2);
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/3/R"), 1.0);
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/4/drawed"), 0xFF00FF00u);
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/4/name"), QStringLiteral("leaf"));
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/4/colorSpace"), 2);
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/4/G"), 1.0);
    // Text that is no number can't give a drawn value, so this slot counts as empty too.
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/5/drawed"), QStringLiteral("junk"));
    std::shared_ptr<ColorSet> set = ColorSet::shared();
    EXPECT_FALSE(set->customColor(2).isFilled());
    EXPECT_TRUE(set->customColor(2).name.isEmpty());
    // Red was stored as 1.0 under this slot. A 0 here shows that the components were skipped along
    // with the name.
    EXPECT_FLOAT_EQ(set->customColor(2).color.component(0), 0.0f);
    ASSERT_TRUE(set->customColor(3).isFilled());
    EXPECT_EQ(set->customColor(3).name, QStringLiteral("leaf"));
    EXPECT_FLOAT_EQ(set->customColor(3).color.component(1), 1.0f);
    EXPECT_FALSE(set->customColor(4).isFilled());
}

TEST_F(SharedColors, CustomSlotsTakeRealChangesOnly) {
    std::shared_ptr<ColorSet> set = ColorSet::shared();
    QSignalSpy custom(set.get(), &ColorSet::customChanged);
    struct Case {
        int index;
        ColorExchange color;
        bool signalled, filledAfter;
    };
    // The cases run on one set and build on each other, so their order matters: slot 0 is filled,
    // changed in alpha alone, given the same colour again, and then emptied.
    const Case cases[] = {
        {0, rgb(0, 0, 0, 0), false, false},      // transparent on an empty slot
        {0, rgb(1, 0, 0), true, true},           // filled
        {0, rgb(1, 0, 0, 0.5f), true, true},     // another alpha byte: taken
        {0, rgb(1, 0, 0, 0.5f), false, true},    // the same again
        {0, rgb(0, 0, 0, 0), true, false},       // transparent empties it
        {25, rgb(0, 1, 0), false, false},        // past the last slot
        {-1, rgb(0, 1, 0), false, false},
        {24, rgb(0, 1, 0), true, true},
    };
    for (const Case& c : cases) {
        custom.clear();
        set->setCustomColor(c.index, c.color);
        EXPECT_EQ(custom.count(), c.signalled ? 1 : 0) << c.index;
        // Without a signal the spy is empty, and reading its first entry would go out of bounds.
        if (c.signalled) {
            EXPECT_EQ(custom.at(0).at(0).toInt(), c.index);
        }
        // An index outside 0 to 24 has no slot to look at, so slot 1 is read instead. No case
        // writes to it, so it must still be empty.
        const int slot = c.index < 0 || c.index > 24 ? 1 : c.index;
        EXPECT_EQ(set->customColor(slot).isFilled(), c.filledAfter) << c.index;
    }
}

TEST_F(SharedColors, AnAlphaOnlyForegroundChangeIsDropped) {
    std::shared_ptr<ColorSet> set = ColorSet::shared();
    QSignalSpy fg(set.get(), &ColorSet::foregroundChanged);
    QSignalSpy bg(set.get(), &ColorSet::backgroundChanged);
    // The foreground starts as opaque black, and this differs from it in alpha alone. It is
    // dropped and the old alpha of 1 stays, unlike in a custom slot, where a change of alpha
    // counts.
    set->setForegroundColor(rgb(0, 0, 0, 0.3f));
    EXPECT_EQ(fg.count(), 0);
    EXPECT_FLOAT_EQ(set->foregroundColor().component(3), 1.0f);
    set->setForegroundColor(rgb(0, 0, 1));
    EXPECT_EQ(fg.count(), 1);
    // The same rule for the background, which starts as opaque white. The next call changes red
    // and is taken.
    set->setBackgroundColor(rgb(1, 1, 1, 0.5f));
    EXPECT_EQ(bg.count(), 0);
    set->setBackgroundColor(rgb(0.5f, 1, 1));
    EXPECT_EQ(bg.count(), 1);
}

TEST_F(SharedColors, TheLastReleaseWritesExactlyTheFilledSlots) {
    QSettings& file = m_context.file();
    // A leftover key that no set writes. Saving has to clear the old group first, or this key
    // would fail the prefix check below.
    file.setValue(QStringLiteral("Components/SharedColorSet/customColors/9/stale"), 1);
    {
        std::shared_ptr<ColorSet> set = ColorSet::shared();
        std::shared_ptr<ColorSet> second = ColorSet::shared();
        set->setForegroundColor(rgb(0, 0, 1));
        set->setCustomColor(1, rgb(1, 0, 0));
        set->setCustomColor(6, rgb(0, 1, 0));
        // Filled and then emptied again, so the slot must be saved as empty.
        set->setCustomColor(6, rgb(0, 0, 0, 0));
        // The second holder still keeps the set alive, so nothing may be written yet. The end of
        // the block releases it, and that triggers the save.
        set.reset();
        EXPECT_FALSE(file.contains(QStringLiteral("Components/SharedColorSet/customColors/1/drawed")));
    }
    // Inside the group the keys are relative, so they start with the slot number.
    file.beginGroup(QStringLiteral("Components/SharedColorSet/customColors"));
    QStringList keys = file.allKeys();
    file.endGroup();
    int drawed = 0;
    for (const QString& key : keys) {
        if (key.endsWith(QLatin1String("/drawed"))) {
            ++drawed;
            continue;
        }
        // Slot index 1 is stored under key 2 and is the one filled slot. Any other key besides the
        // drawn values would be a leftover or an empty slot saved in full.
        EXPECT_TRUE(key.startsWith(QLatin1String("2/"))) << key.toStdString();
    }
    // Empty slots write their drawn value as well, one for each of the 25 slots.
    EXPECT_EQ(drawed, 25);
    EXPECT_TRUE(keys.contains(QStringLiteral("2/name")));
    // Opaque red as alpha, red, green, blue. The emptied slot, index 6 under key 7, is stored as
    // 0, which reads back as empty.
    EXPECT_EQ(file.value(QStringLiteral("Components/SharedColorSet/customColors/2/drawed")).toUInt(), 0xFFFF0000u);
    EXPECT_EQ(file.value(QStringLiteral("Components/SharedColorSet/customColors/7/drawed")).toUInt(), 0u);

    // A new set reads what the last one wrote.
    std::shared_ptr<ColorSet> again = ColorSet::shared();
    // The earlier set is gone, so these values can come from the settings alone.
    EXPECT_TRUE(again->foregroundColor().isEqual(rgb(0, 0, 1), false));
    EXPECT_TRUE(again->customColor(1).isFilled());
    EXPECT_FALSE(again->customColor(6).isFilled());
}

} // namespace
