// The gradient stop panel: what an end stop may change and how it looks,
// the colour flag and the colour pickers, the popup height by the component
// sliders, colours from the palette, the swatch's dialog and the recent
// colours, and the recent colours kept in the settings.

#include "SettingsContextKit.h"
#include "WidgetTestKit.h"

#include "ui/widgets/ColorPalette.h"
#include "ui/widgets/ColorSpaceSliders.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/GradientContextUI.h"
#include "ui/widgets/RecentColors.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

using WidgetTest::waitFor;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::GUI::GradientContextUI;

namespace {

// Passed through a global because the dialog hook is a plain function pointer, which can carry no
// state of its own. A test sets it before the click.
ColorExchange g_dialogAnswer;

// The colour dialog answers at once with g_dialogAnswer.
void answeringDialog(ColorExchange*, QWidget* parent, const QString&) {
    // The hook's parent is the swatch that asked for a colour. For any other parent the cast gives
    // null and nothing is answered.
    if (auto* button = qobject_cast<Zelvo::GUI::ColorWidget*>(parent))
        button->onColorSelected(g_dialogAnswer);
}

class StopPanel : public WidgetTest::WidgetFixture {
protected:
    void TearDown() override {
        // The hook is global to the program. Resetting it here also covers a test that an ASSERT
        // ended early.
        Zelvo::GUI::ColorDialogFunction = &Zelvo::GUI::defaultColorDialog;
        WidgetFixture::TearDown();
    }
    // A shown panel holding a stop.
    GradientContextUI* make(float position, bool endStop, bool color = true, bool opacity = true) {
        // The stop's fields are written directly, and updateControls() then carries them into the
        // controls. Each call builds a new panel and points m_panel at it, so a test must not keep
        // pointers into the one before.
        auto* panel = new GradientContextUI;
        panel->stop.position = position;
        panel->stop.isColorStop = color ? 1 : 0;
        panel->stop.isOpacityStop = opacity ? 1 : 0;
        panel->stop.opacity = 70;
        panel->stop.color = ColorExchange(QColor(40, 90, 200));
        panel->endStop = endStop;
        panel->updateControls();
        m_panel = place(panel, QSize(260, 250));
        return m_panel;
    }
    // (x, y) counts from the corner of the colour field, not of the picker around it. The result
    // is in window coordinates, as the mouse calls on handle() need.
    QPoint inPalette(int x, int y) const {
        const QRect area = m_panel->palettePicker()->spectrumRect();
        return inWindow(m_panel->palettePicker(), area.topLeft() + QPoint(x, y));
    }

    // As a member it exists before SetUp() and until after TearDown(), so panels can read and save
    // settings all that time. Every panel of one test shares it.
    WidgetTest::FileSettingsContext m_settings;
    GradientContextUI* m_panel = nullptr;
};

TEST_F(StopPanel, AnEndStopKeepsItsPlaceAndFlagsWithoutLookingGreyed) {
    for (float end : {0.0f, 1.0f}) {
        SCOPED_TRACE(end);
        make(end, true);
        EXPECT_EQ(m_panel->positionBox()->value(), int(end * 100));
        EXPECT_FALSE(m_panel->positionBox()->isEnabled());
        EXPECT_FALSE(m_panel->positionLabel()->isEnabled());
        EXPECT_FALSE(m_panel->colorCheck()->isEnabled());
        EXPECT_FALSE(m_panel->opacityCheck()->isEnabled());
        EXPECT_TRUE(m_panel->palettePicker()->isEnabled()) << "its colour stays editable";
        EXPECT_TRUE(m_panel->opacityBox()->isEnabled()) << "its opacity stays editable";
    }
    // The check boxes of a shown panel look as they do when enabled.
    const QImage fixed = m_panel->colorCheck()->grab().toImage();
    m_panel->endStop = false;
    m_panel->updateControls();
    ASSERT_TRUE(m_panel->colorCheck()->isEnabled());
    const QImage enabled = m_panel->colorCheck()->grab().toImage();
    EXPECT_EQ(fixed, enabled);
    // Hidden, the panel drops that look: a disabled box is greyed again.
    m_window->hide();
    m_panel->endStop = true;
    m_panel->updateControls();
    EXPECT_NE(m_panel->colorCheck()->grab().toImage(), enabled) << "the comparison can tell the looks apart";
}

TEST_F(StopPanel, ClearingColorLeavesAnOpacityStopAndDisablesTheColourPickers) {
    // A stop between the ends, whose flags can be changed. Both are set at the start.
    make(0.42f, false);
    QSignalSpy changed(m_panel, &GradientContextUI::ParamsChanged);
    QTest::mouseClick(m_panel->colorCheck(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_panel->stop.isColorStop, 0);
    EXPECT_EQ(m_panel->stop.isOpacityStop, 1);
    EXPECT_FLOAT_EQ(m_panel->stop.position, 0.42f);
    // Clearing the flag leaves the rest of the stop as make() set it, including the opacity of 70.
    EXPECT_EQ(m_panel->stop.opacity, 70);
    EXPECT_FALSE(m_panel->palettePicker()->isEnabled());
    EXPECT_FALSE(m_panel->swatch()->isEnabled());
    EXPECT_FALSE(m_panel->sliders()->isEnabled());
    EXPECT_TRUE(m_panel->opacityBox()->isEnabled());
    QTest::mouseClick(m_panel->opacityCheck(), Qt::LeftButton);
    // The spy is not cleared, so 2 means one signal for each click.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(m_panel->opacityBox()->isEnabled());
}

TEST_F(StopPanel, ThePopupIsAsHighAsItsComponentSlidersNeed) {
    struct Case {
        int colorSpace;
        int height;
        Qt::ContextMenuPolicy menu;
    };
    for (const Case c :
         {Case{1, 158, Qt::NoContextMenu}, Case{2, 228, Qt::CustomContextMenu}, Case{3, 265, Qt::CustomContextMenu}}) {
        SCOPED_TRACE(c.colorSpace);
        // Written before the panel is made, because the choice of sliders is read from the
        // settings.
        m_settings.file().setValue(QStringLiteral("colorSpaceForPopup"), c.colorSpace);
        make(0.5f, false);
        // make() asks for a height of 250, but the window ends up at the height the chosen sliders
        // need, lower or higher.
        EXPECT_EQ(m_window->height(), c.height);
        EXPECT_EQ(m_panel->sliders()->contextMenuPolicy(), c.menu);
    }
}

TEST_F(StopPanel, DraggingOnThePaletteShowsTheColourAndTheReleaseAppliesIt) {
    make(0.5f, false);
    QSignalSpy changed(m_panel, &GradientContextUI::ParamsChanged);
    QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, inPalette(10, 10));
    QTest::mouseMove(handle(), inPalette(60, 25));
    // The colour under the pointer in mid-drag. The release below happens at the same point, so
    // this stays the expected colour to the end.
    const ColorExchange picked = m_panel->palettePicker()->currentColor();
    EXPECT_EQ(changed.count(), 0) << "the gradient does not follow the drag";
    EXPECT_TRUE(m_panel->swatch()->color().isEqual(picked, false)) << "the swatch does";
    EXPECT_EQ(m_panel->sliders()->color().toQColor(), picked.toQColor()) << "so do the sliders";
    EXPECT_EQ(m_panel->recentColors()->count(), 0);
    QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, inPalette(60, 25));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_panel->stop.color.toQColor(), picked.toQColor());
    // The colour joins the recent ones only at the release. The ASSERT keeps swatch(0) from being
    // read in an empty list.
    ASSERT_EQ(m_panel->recentColors()->count(), 1);
    EXPECT_TRUE(m_panel->recentColors()->swatch(0)->color().isEqual(picked, false)) << "first among the recent";
}

TEST_F(StopPanel, ColoursOfOtherModelsAreStoredAsRGB) {
    // The components become 0.1, 0.3, 0.5 and 0.7, all different, so a lost or swapped channel
    // would show in the colour.
    ColorExchange cmyk(ColorExchange::ModelCMYK);
    for (int i = 0; i < 4; ++i)
        cmyk.setComponent(i, 0.1f + 0.2f * float(i));
    ColorExchange lab(ColorExchange::ModelLab);
    lab.setComponent(0, 0.6f);
    lab.setComponent(1, 0.3f);
    lab.setComponent(2, 0.7f);
    Zelvo::GUI::ColorDialogFunction = &answeringDialog;
    for (const ColorExchange& answer : {cmyk, lab}) {
        SCOPED_TRACE(answer.model());
        make(0.5f, false);
        QSignalSpy changed(m_panel, &GradientContextUI::ParamsChanged);
        g_dialogAnswer = answer;
        QTest::mouseClick(m_panel->swatch(), Qt::LeftButton);
        // The answer may reach the panel only after the click has returned, so the event loop is
        // given time.
        ASSERT_TRUE(waitFor([&] { return changed.count() == 1; }));
        EXPECT_EQ(m_panel->stop.color.model(), ColorExchange::ModelRGB);
        EXPECT_FALSE(m_panel->stop.color.profile());
        const QColor expected = answer.toQColor();
        const QColor stored = m_panel->stop.color.toQColor();
        // One step of tolerance covers the rounding when the colour is converted to RGB before it
        // is stored.
        EXPECT_NEAR(stored.red(), expected.red(), 1);
        EXPECT_NEAR(stored.green(), expected.green(), 1);
        EXPECT_NEAR(stored.blue(), expected.blue(), 1);
        // Picked again from the recent colours, it is RGB as well.
        m_panel->stop.color = ColorExchange(QColor(Qt::black));
        QTest::mouseClick(m_panel->recentColors()->swatch(0), Qt::LeftButton);
        ASSERT_EQ(changed.count(), 2);
        EXPECT_EQ(m_panel->stop.color.model(), ColorExchange::ModelRGB);
        EXPECT_EQ(m_panel->stop.color.toQColor(), stored);
    }
}

TEST_F(StopPanel, RecentColoursAreSavedOnHideAndLoadedOnShow) {
    make(0.5f, false);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inPalette(30, 12));
    ASSERT_EQ(m_panel->recentColors()->count(), 1);
    // Copied out of the swatch, because the next make() replaces the panel.
    const ColorExchange kept = m_panel->recentColors()->swatch(0)->color();
    // Hiding the window is what writes the list, and the count is in the settings right
    // afterwards.
    m_window->hide();
    EXPECT_EQ(m_settings.file().value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 1);

    // A new panel with the same settings: its one recent colour can only have come from the saved
    // list.
    make(0.5f, false);
    ASSERT_EQ(m_panel->recentColors()->count(), 1);
    EXPECT_TRUE(m_panel->recentColors()->swatch(0)->color().isEqual(kept, false));
}

} // namespace
