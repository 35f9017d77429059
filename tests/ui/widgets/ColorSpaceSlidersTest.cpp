// The colour component sliders: the rows and spacers of each model, the Lab
// ranges, a colour of another model shown converted but kept until an edit,
// one report per settled drag, and the popup model read from the settings.

#include "SettingsContextKit.h"
#include "WidgetTestKit.h"

#include "ui/widgets/ColorSpaceSliders.h"
#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QAbstractSpinBox>
#include <QLayout>
#include <QSignalSpy>

#include <cmath>

namespace {

using namespace WidgetTest;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::GUI::ColorSpaceSliders;

// Sets the listed numbers from component 0 upwards, each in the range 0 to 1. The calls below end
// the list with the alpha, so an RGB or Lab colour takes four numbers and a CMYK colour five.
ColorExchange value(std::uint32_t model, std::initializer_list<float> components) {
    ColorExchange c(model);
    int i = 0;
    for (float v : components) c.setComponent(i++, v);
    return c;
}

// Counts the layout items that are spacers. A row widget's item returns null from spacerItem(), so
// the rows, shown or hidden, do not add to the number.
int spacers(const ColorSpaceSliders& s) {
    int n = 0;
    for (int i = 0; i < s.layout()->count(); ++i) n += s.layout()->itemAt(i)->spacerItem() ? 1 : 0;
    return n;
}

// Which of the four rows show, as "1110".
std::string shownRows(const ColorSpaceSliders& s) {
    // isVisibleTo() asks whether a row would show if its parent did. Several tests leave the
    // sliders unshown, where isVisible() would be false for each row.
    std::string out;
    for (int i = 0; i < ColorSpaceSliders::kRows; ++i) out += s.row(i)->isVisibleTo(&s) ? '1' : '0';
    return out;
}

class ComponentSliders : public WidgetFixture {};

TEST_F(ComponentSliders, EachModelShowsItsRowsBetweenSpacers) {
    ColorSpaceSliders sliders;
    EXPECT_EQ(sliders.colorModel(), 2);
    EXPECT_EQ(shownRows(sliders), "1110");
    EXPECT_EQ(spacers(sliders), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sliders.row(i)->value(), 0) << i;

    // One widget goes through the cases in order, so each case starts from the rows and spacers
    // that the one before it left behind.
    struct Case {
        int model;
        const char* rows;
        int spacers;
    };
    // Visible rows alternate with spacers, outer ends included: three rows need 4 and four rows
    // need 5. A single row stands without spacers, and so does the empty model 5. The unknown
    // number 9 gets the same layout as 2 and 4.
    for (const Case c : {Case{1, "0100", 0}, Case{3, "1111", 5}, Case{4, "1110", 4}, Case{0, "0100", 0},
                         Case{5, "0000", 0}, Case{9, "1110", 4}, Case{2, "1110", 4}}) {
        sliders.setColorModel(c.model);
        EXPECT_EQ(shownRows(sliders), c.rows) << c.model;
        EXPECT_EQ(spacers(sliders), c.spacers) << c.model;
    }
    // The last case was model 2, so the layout holds the four row widgets, one of them hidden, and
    // 4 spacers. A higher count would mean that spacers of an earlier model were left in.
    EXPECT_EQ(sliders.layout()->count(), 4 + 4);
}

TEST_F(ComponentSliders, LabRowsRunFromMinus128To127) {
    ColorSpaceSliders sliders;
    sliders.setColorModel(4);
    // The middle component 0.5 must land on exactly 0 for a and b, although the range -128 to 127
    // has its arithmetic middle at -0.5. The lightness runs to 100, so its 0.5 shows as 50.
    sliders.setColor(value(ColorExchange::ModelLab, {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(sliders.row(0)->value(), 50);
    EXPECT_EQ(sliders.row(1)->value(), 0);
    EXPECT_EQ(sliders.row(2)->value(), 0);
    sliders.setColor(value(ColorExchange::ModelLab, {1, 0, 1, 1}));
    EXPECT_EQ(sliders.row(1)->value(), -128);
    EXPECT_EQ(sliders.row(2)->value(), 127);
}

TEST_F(ComponentSliders, AColourOfAnotherModelIsShownConvertedAndKeptUntilAnEdit) {
    auto* sliders = place(new ColorSpaceSliders, QSize(300, 160));
    QSignalSpy changed(sliders, &ColorSpaceSliders::colorChanged);
    const ColorExchange cyanInk = value(ColorExchange::ModelCMYK, {1, 0, 0, 0, 1});
    sliders->setColor(cyanInk);
    ColorExchange asRGB(ColorExchange::ModelRGB);
    // The expected numbers come from the same conversion, so the test does not depend on the
    // values a colour profile gives for pure cyan.
    cyanInk.convertTo(asRGB);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sliders->row(i)->value(), int(std::lround(asRGB.component(i) * 255))) << i;
    EXPECT_LT(sliders->row(0)->value(), sliders->row(2)->value());  // bluish, not the ink's numbers
    // Showing the converted numbers must not replace the stored colour, and a colour set by the
    // program is not reported as an edit.
    EXPECT_EQ(sliders->color().model(), ColorExchange::ModelCMYK);
    EXPECT_EQ(changed.count(), 0);

    Zelvo::GUI::GeneralSlider* slider = sliders->row(0)->slider();
    const int y = slider->height() / 2;
    // Six pixels from the right end is near enough to drive the slider to its maximum of 255.
    press(slider, QPoint(slider->width() - 6, y));
    release(slider, QPoint(slider->width() - 6, y));
    ASSERT_EQ(changed.count(), 1);
    // The edit turns the colour into the model of the rows; 255 on the first row comes back as
    // component 255 / 255 = 1.
    EXPECT_EQ(sliders->color().model(), ColorExchange::ModelRGB);
    EXPECT_EQ(sliders->row(0)->value(), 255);
    EXPECT_FLOAT_EQ(sliders->color().component(0), 1.0f);
}

TEST_F(ComponentSliders, ADragIsReportedOnceAtTheReleaseAndNotWhenItEndsWhereItStarted) {
    auto* sliders = place(new ColorSpaceSliders, QSize(300, 160));
    QSignalSpy changed(sliders, &ColorSpaceSliders::colorChanged);
    Zelvo::GUI::GeneralSlider* slider = sliders->row(1)->slider();
    const int y = slider->height() / 2;
    press(slider, QPoint(20, y));
    move(slider, QPoint(40, y));
    move(slider, QPoint(60, y));
    EXPECT_EQ(changed.count(), 0);
    release(slider, QPoint(60, y));
    ASSERT_EQ(changed.count(), 1);
    // The position to value mapping depends on the slider's width, so the reported component is
    // compared with the row's own value and not with a fixed number.
    const int green = sliders->row(1)->value();
    EXPECT_GT(green, 0);
    EXPECT_NEAR(changed.at(0).at(0).value<ColorExchange>().component(1), green / 255.0, 1e-6);

    // The second drag starts where the first ended, passes through another value at 90 and
    // returns, so the value at the release equals the one at the press and the count stays at 1.
    press(slider, QPoint(60, y));
    move(slider, QPoint(90, y));
    move(slider, QPoint(60, y));
    release(slider, QPoint(60, y));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(sliders->row(1)->value(), green);
}

TEST_F(ComponentSliders, ATypedValueWaitsForTheNextSliderRelease) {
    auto* sliders = place(new ColorSpaceSliders, QSize(300, 160));
    QSignalSpy changed(sliders, &ColorSpaceSliders::colorChanged);
    Zelvo::GUI::SliderAndSpinBox* blue = sliders->row(2);
    const int before = blue->slider()->value();
    QAbstractSpinBox* box = blue->spinBox()->innerSpinBox();
    box->setFocus(Qt::TabFocusReason);
    // Selecting the old text first makes the typed digits replace it; Return then commits the
    // number.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("200"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(blue->value(), 200);
    EXPECT_NE(blue->slider()->value(), before);  // the slider followed
    EXPECT_EQ(changed.count(), 0);

    Zelvo::GUI::GeneralSlider* red = sliders->row(0)->slider();
    const int y = red->height() / 2;
    // The release on the red row reports the whole colour, and so carries the blue value typed
    // earlier, 200 / 255.
    press(red, QPoint(30, y));
    release(red, QPoint(30, y));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_NEAR(changed.at(0).at(0).value<ColorExchange>().component(2), 200 / 255.0, 1e-6);
}

TEST_F(ComponentSliders, ThePopupModelOutsideItsRangeIsRGB) {
    // Without application settings the popup model is RGB.
    ColorSpaceSliders sliders;
    // Starting from model 3 shows that the next call really switches to 2.
    sliders.setColorModel(3);
    sliders.SetSlidersAccordingColorSpace();
    EXPECT_EQ(sliders.colorModel(), 2);
    EXPECT_EQ(sliders.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_FALSE(sliders.row(0)->statusTip().isEmpty());

    FileSettingsContext context;
    struct Case {
        int stored, model;
        Qt::ContextMenuPolicy policy;
    };
    // The stored 1 and 4 are taken as they are, while 6 and -1 fall back to 2. Among these cases
    // model 1 alone turns the custom context menu off.
    for (const Case c : {Case{1, 1, Qt::NoContextMenu}, Case{4, 4, Qt::CustomContextMenu},
                         Case{6, 2, Qt::CustomContextMenu}, Case{-1, 2, Qt::CustomContextMenu}}) {
        context.file().setValue(QStringLiteral("colorSpaceForPopup"), c.stored);
        sliders.SetSlidersAccordingColorSpace();
        EXPECT_EQ(sliders.colorModel(), c.model) << c.stored;
        EXPECT_EQ(sliders.contextMenuPolicy(), c.policy) << c.stored;
    }
}

} // namespace
