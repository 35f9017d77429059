// The parameter rows: ZelvoParam announces a settled value once, in a fixed
// order, snapped to its step; Param maps its values onto the slider's pixels
// and reports a held drag only when it comes to rest.

#include "WidgetTestKit.h"

#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/SkinnedSlider.h"
#include "ui/widgets/ZelvoParam.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QSignalSpy>
#include <QSpinBox>

namespace {

using namespace WidgetTest;
using Zelvo::GUI::GeneralSlider;
using Zelvo::GUI::Param;

// Every signal of a ZelvoParam, in arrival order, with the time.
struct RowLog {
    // The three overloads of valueChanged write into one list under the prefixes d, i and s, so
    // comparing the list checks their relative order as well as their values. sliderChanged goes
    // to a list of its own, because it fires at other moments.
    explicit RowLog(ZelvoParam* row) {
        QObject::connect(row, qOverload<double>(&ZelvoParam::valueChanged), &context,
                         [this](double d) { add(QStringLiteral("d%1").arg(d)); });
        QObject::connect(row, qOverload<int>(&ZelvoParam::valueChanged), &context,
                         [this](int v) { add(QStringLiteral("i%1").arg(v)); });
        QObject::connect(row, qOverload<const QString&>(&ZelvoParam::valueChanged), &context,
                         [this](const QString& s) { add(QStringLiteral("s") + s); });
        QObject::connect(row, &ZelvoParam::sliderChanged, &context, [this](int v) { slider.push_back(v); });
    }
    // Text and time are appended together, so stamps.at[i] belongs to announced[i] until a test
    // clears announced on its own.
    void add(const QString& s) {
        announced.push_back(s);
        stamps.at.push_back(stamps.now());
    }
    QObject context;  // ends the connections with the log
    std::vector<QString> announced;
    std::vector<int> slider;
    Stamps stamps;
};

// The full announcement of one settled value: double, then int, then string. announcement(40, 0.0)
// gives d0, i40, s40, so a missing, doubled or reordered signal makes the comparison fail.
std::vector<QString> announcement(int v, double d) {
    return {QStringLiteral("d%1").arg(d), QStringLiteral("i%1").arg(v), QStringLiteral("s%1").arg(v)};
}

class ParamRow : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A left press puts the handle under the mouse, so a drag can start
        // anywhere on the track.
        m_style = new OptionKeepingStyle;
        // QSlider asks the style for this hint on a press. Without the answer a press on the
        // groove could page the slider, and the drags below would start from another value.
        m_style->answerHint(QStyle::SH_Slider_AbsoluteSetButtons, Qt::LeftButton);
        // QApplication takes ownership of the style, so m_style is a plain pointer that is not
        // deleted here.
        QApplication::setStyle(m_style);
    }
    // The double range is 0.0 to 0.0, which is why most tests expect 0.0 as the announced double.
    // A test that cares about the double sets a range of its own.
    ZelvoParam* makeRow(int min, int max) {
        auto* row = place(new ZelvoParam, QSize(248, 50));
        row->setRange(min, max, 0.0, 0.0);
        return row;
    }
    // Selecting everything first makes the typed text replace the old number instead of being
    // inserted into it. Return then ends the editing, which is the moment the row snaps and
    // announces.
    void typeInto(ZelvoParam* row, const QString& text) {
        QSpinBox* box = qobject_cast<QSpinBox*>(row->spinBox());
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The x of a slider value on the track of the row's slider.
    static int xOf(ZelvoSlider* slider, int v) {
        QStyleOptionSlider o;
        o.initFrom(slider);
        const int len = slider->style()->pixelMetric(QStyle::PM_SliderLength, &o, slider);
        // The handle's left edge travels over the width less the handle's length, and half a
        // length leads to its centre. With a handle of 10 on a slider 110 wide and a range of 0 to
        // 100, value 50 gives 5 + 50 = 55.
        return len / 2 + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), v,
                                                         slider->width() - len);
    }
    OptionKeepingStyle* m_style = nullptr;
};

// With steps of 5 the typed 42 lies 2 above 40 and 3 below 45, so it settles on 40.
TEST_F(ParamRow, ATypedValueIsSnappedAndAnnouncedInOrder) {
    ZelvoParam* row = makeRow(0, 100);
    row->setSteps(5);
    // The log is attached after range and steps are set, so signals of the setup cannot get into
    // it.
    RowLog log(row);
    typeInto(row, QStringLiteral("42"));
    EXPECT_EQ(row->value(), 40);
    // The box has to be rewritten too: it held the typed 42 when editing ended.
    EXPECT_EQ(qobject_cast<QSpinBox*>(row->spinBox())->value(), 40);
    EXPECT_EQ(log.announced, announcement(40, 0.0));
}

// Rounding goes to the nearest multiple: 333 is 17 short of 350, 310 is 10 past 300, and 725,
// exactly halfway, goes up to 750.
TEST_F(ParamRow, ValuesOfARangeOfFiftiesAreMultiplesOfFifty) {
    ZelvoParam* row = makeRow(300, 1000);
    row->setSteps(50);
    struct Case {
        const char* typed;
        int shown;
    };
    // Neighbouring cases settle on different values, so each one is a real change. A case that
    // repeated the value before it could end its editing without an announcement.
    for (const Case c : {Case{"333", 350}, Case{"310", 300}, Case{"999", 1000}, Case{"725", 750}}) {
        // A log per case keeps the comparison to one triple, as the previous log's connections
        // ended with it.
        RowLog log(row);
        typeInto(row, QLatin1String(c.typed));
        EXPECT_EQ(row->value(), c.shown) << c.typed;
        EXPECT_EQ(log.announced, announcement(c.shown, 0.0)) << c.typed;
    }
    // A drag ends on a multiple of fifty too.
    RowLog log(row);
    ZelvoSlider* slider = row->slider();
    press(slider, QPoint(xOf(slider, 500), 8));
    // 640 is no multiple of fifty, so a drag that skipped the snapping would show up here. The
    // exact result is left open because the slider can only resolve whole pixels.
    move(slider, QPoint(xOf(slider, 640), 8));
    release(slider, QPoint(xOf(slider, 640), 8));
    EXPECT_EQ(row->value() % 50, 0);
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(log.announced.empty());
    // The string comes last in each triple, so the last entry shows which value was announced
    // last.
    EXPECT_EQ(log.announced.back(), QStringLiteral("s%1").arg(row->value()));
}

TEST_F(ParamRow, AValueSetByCodeIsShownClampedAndNotAnnounced) {
    ZelvoParam* row = makeRow(0, 100);
    RowLog log(row);
    // 150 is above the maximum and is clamped to 100. The slider's signal reports the clamped
    // value once, while the valueChanged signals stay silent.
    row->setIntValue(150);
    EXPECT_EQ(row->value(), 100);
    EXPECT_EQ(qobject_cast<QSpinBox*>(row->spinBox())->value(), 100);
    EXPECT_EQ(log.slider, std::vector<int>({100}));
    // Ending an edit that changed nothing must not announce the value that code has set.
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    // Longer than the rest after which a drag is announced, so a late announcement by a timer
    // would be caught as well.
    QTest::qWait(300);
    EXPECT_TRUE(log.announced.empty());
    row->setIntValue(100);  // already shown: nothing at all
    EXPECT_EQ(log.slider.size(), 1u);
}

TEST_F(ParamRow, ARangeChangeAnnouncesTheNextEndOfEditingEvenUnchanged) {
    ZelvoParam* row = makeRow(0, 100);
    // The value is set before the range changes. In the other order Return would find nothing to
    // announce, as the test before this one shows.
    row->setIntValue(30);
    RowLog log(row);
    // Only the double range differs from the old one. The integer stays 30, but its double becomes
    // 0.3, and the next end of editing has to pass that on.
    row->setRange(0, 100, 0.0, 1.0);
    EXPECT_EQ(row->value(), 30);
    EXPECT_TRUE(log.announced.empty());
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    EXPECT_EQ(log.announced, announcement(30, 0.3));
    EXPECT_DOUBLE_EQ(row->doubleValue(), 0.3);
    // The second Return shows that the pending announcement is used up by the first one.
    log.announced.clear();
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    EXPECT_TRUE(log.announced.empty());
}

TEST_F(ParamRow, ADragAnnouncesAtTheReleaseOrAfterARest) {
    ZelvoParam* row = makeRow(0, 100);
    // With steps of 0 the announced value is expected to equal what the slider showed, without
    // rounding to a multiple.
    row->setSteps(0);
    ZelvoSlider* slider = row->slider();
    RowLog log(row);
    std::vector<int> seen;
    // The first value is a press and the others are moves with the button held. What the slider
    // shows is read back rather than assumed, since a pixel need not hit 10, 20 or 30 exactly.
    for (int v : {10, 20, 30}) {
        if (v == 10)
            press(slider, QPoint(xOf(slider, v), 8));
        else
            move(slider, QPoint(xOf(slider, v), 8));
        seen.push_back(slider->value());
    }
    // Taken after the last move was handled, so the span measured below can come out shorter than
    // the real rest but not longer.
    const qint64 rest = log.stamps.now();
    EXPECT_EQ(log.slider, seen);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[1], seen[2]);
    EXPECT_TRUE(log.announced.empty());
    // The button is still down here. Waiting for three entries makes sure the whole triple is in
    // before it is compared.
    ASSERT_TRUE(waitFor([&] { return log.announced.size() == 3; }));
    EXPECT_EQ(log.announced, announcement(seen[2], 0.0));
    EXPECT_GE(log.stamps.at[0] - rest, 225);
    // Released where it rested, the drag has nothing new to say, so the count stays at three.
    release(slider, QPoint(xOf(slider, 30), 8));
    QTest::qWait(50);
    EXPECT_EQ(log.announced.size(), 3u);

    // Without a pause the release announces at once.
    log.announced.clear();
    press(slider, QPoint(xOf(slider, 50), 8));
    move(slider, QPoint(xOf(slider, 60), 8));
    EXPECT_TRUE(log.announced.empty());
    release(slider, QPoint(xOf(slider, 60), 8));
    // Compared without any waiting: the release has to announce before it returns.
    EXPECT_EQ(log.announced, announcement(row->value(), 0.0));
    EXPECT_GT(row->value(), seen[2]);
    // A rest timer left running after the release would add a second triple within this time.
    QTest::qWait(350);
    EXPECT_EQ(log.announced.size(), 3u);
}

TEST_F(ParamRow, ADisabledRowFollowsTheSliderSilently) {
    ZelvoParam* row = makeRow(0, 100);
    row->setEnabled(false);
    RowLog log(row);
    // Mouse input does not reach a disabled widget, so the slider is moved through its action
    // instead.
    row->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(qobject_cast<QSpinBox*>(row->spinBox())->value(), row->slider()->value());
    // Without this check the comparison above would also hold if nothing had moved and both were
    // still 0.
    EXPECT_GT(row->value(), 0);
    QTest::qWait(300);
    // A disabled row withholds sliderChanged too, not just the announcements.
    EXPECT_TRUE(log.slider.empty());
    EXPECT_TRUE(log.announced.empty());
}

// ---------------------------------------------------------------------------

TEST(ParamScale, MapsValuesToPositionsAndBack) {
    // positions and values are counts, not maxima, and offset is the lowest value: 11 values from
    // -5 are -5 to 5, and 128 positions are 0 to 127.
    struct Case {
        int positions, values, offset;
        int value, slider;     // toSlider(value) == slider
        int position, mapped;  // toValue(position) == mapped
    };
    // First maps onto first and last onto last, rounded to the nearest. Value 128 of 256 gives 128
    // x 127 / 255 = 63.75, so position 64, while position 64 gives 64 x 255 / 127 = 128.5, so
    // value 129. A round trip can therefore shift a value by one.
    const Case cases[] = {
        {128, 256, 0, 255, 127, 127, 255},
        {128, 256, 0, 128, 64, 0, 0},
        {128, 256, 0, 0, 0, 64, 129},
        {100, 256, 0, 100, 39, 39, 100},
        {200, 11, -5, 5, 199, 199, 5},
        {0, 0, 0, 42, 42, 42, 42},       // a new row's scale is the identity
        {1, 256, 0, 200, 0, 0, 0},       // one position
        {128, 1, 7, 7, 0, 100, 7},       // one value
        {-3, 256, 0, 200, 0, 5, 0},      // no track at all
    };
    for (const Case& c : cases) {
        const Param::DrawingScaleBase scale(c.positions, c.values, c.offset);
        EXPECT_EQ(scale.toSlider(c.value), c.slider) << c.positions << "/" << c.values;
        EXPECT_EQ(scale.toValue(c.position), c.mapped) << c.positions << "/" << c.values;
    }
}

class ParamOnPixels : public ParamRow {
protected:
    // A row whose slider has the given number of positions.
    Param* makeParam(int positions, int min, int max) {
        // With a handle half of 5 the track loses 5 pixels at each end, so a width of positions +
        // 10 leaves the wanted number, and track position p lies at x = 5 + p.
        auto* row = new Param;
        row->slider()->setHandleHalf(5);
        place(row, QSize(positions + 10, 47));
        row->setRange(min, max);
        QApplication::processEvents();  // the queued resize handling
        return row;
    }
};

TEST_F(ParamOnPixels, ShowsValuesOnTheSlidersPixels) {
    Param* row = makeParam(128, 0, 255);
    // The expected positions below hold for 128 positions only, so the test stops here if the
    // layout came out differently.
    ASSERT_EQ(row->slider()->maximum(), 127);
    QSignalSpy changed(row, &Param::valueChanged);
    row->setValue(255);
    EXPECT_EQ(row->slider()->value(), 127);
    row->setValue(128);
    EXPECT_EQ(row->slider()->value(), 64);
    // The box keeps 128 although position 64 would map back to 129, so the value must not be
    // recomputed from the slider after it was set.
    EXPECT_EQ(row->spinBox()->value(), 128);
    // Unlike setIntValue of a ZelvoParam, setValue does report a change made by code, but setting
    // the same value again does not.
    EXPECT_EQ(changed.count(), 2);
    row->setValue(128);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ParamOnPixels, WithoutARangeTheBoxsOwnRangeIsShown) {
    auto* row = new Param;
    row->slider()->setHandleHalf(5);
    place(row, QSize(60, 47));  // 50 positions for the box's 0..99
    QApplication::processEvents();
    ASSERT_EQ(row->slider()->maximum(), 49);
    row->setValue(99);
    EXPECT_EQ(row->slider()->value(), 49);
    // 50 x 49 / 99 = 24.75, which rounds to position 25.
    row->setValue(50);
    EXPECT_EQ(row->slider()->value(), 25);
}

TEST_F(ParamOnPixels, AHeldDragReportsOnlyAtRestAndFinalisesAtTheRelease) {
    Param* row = makeParam(128, 0, 255);
    GeneralSlider* slider = row->slider();
    Stamps stamps;
    std::vector<int> changed, finalized;
    QObject::connect(row, &Param::valueChanged, [&](int v) {
        changed.push_back(v);
        stamps.at.push_back(stamps.now());
    });
    QObject::connect(row, &Param::finalizedValue, [&](int v) { finalized.push_back(v); });
    // 5 is the handle half, so the number added to it is the track position.
    press(slider, QPoint(5 + 10, 8));
    qint64 rest = 0;
    // The moves follow each other too quickly for a rest in between. The stamp is renewed after
    // each one, so the span checked below counts from the last move, not from the press.
    for (int x = 20; x <= 60; x += 10) {
        QTest::qWait(20);
        move(slider, QPoint(5 + x, 8));
        rest = stamps.now();
        EXPECT_TRUE(changed.empty()) << x;
    }
    ASSERT_TRUE(waitFor([&] { return !changed.empty(); }));
    EXPECT_GE(stamps.at[0] - rest, 230);
    // Position 60 stands for 60 x 255 / 127 = 120.5 at one decimal, just under the half, which
    // rounds to 120.
    EXPECT_EQ(changed, std::vector<int>({Param::DrawingScaleBase(128, 256, 0).toValue(60)}));
    EXPECT_EQ(row->spinBox()->value(), changed[0]);
    // The value was already reported at rest, so the release adds the final signal but no second
    // valueChanged.
    release(slider, QPoint(5 + 60, 8));
    EXPECT_EQ(finalized, std::vector<int>({changed[0]}));
    EXPECT_EQ(changed.size(), 1u);
    QTest::qWait(350);  // the timer ended with the drag
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(ParamOnPixels, ATypedValueMovesTheSliderAndIsReportedOnce) {
    Param* row = makeParam(128, 0, 255);
    std::vector<int> changed, finalized;
    QObject::connect(row, &Param::valueChanged, [&](int v) { changed.push_back(v); });
    QObject::connect(row, &Param::finalizedValue, [&](int v) { finalized.push_back(v); });
    // The row's box is a wrapper, and the keys have to go to the QSpinBox inside it.
    QSpinBox* box = row->spinBox()->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("200"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(row->slider()->value(), Param::DrawingScaleBase(128, 256, 0).toSlider(200));
    // 200 puts the slider on position 100, which would map back to 201. A single report of 200
    // shows that moving the slider does not feed its rounded value back.
    EXPECT_EQ(changed, std::vector<int>({200}));
    EXPECT_EQ(finalized, std::vector<int>({200}));
    QTest::qWait(350);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(ParamOnPixels, OnePositionOrOneValueStaysInRange) {
    struct Case {
        int width;
        int min, max;
    };
    // One position, no position at all, and one value: in each of them a count less one is zero or
    // below, so a plain division by it would fail.
    for (const Case c : {Case{1, 0, 255}, Case{-8, 0, 255}, Case{128, 7, 7}}) {
        // A negative width is built as 0 positions, which leaves a widget just as wide as its two
        // handle halves.
        Param* row = makeParam(c.width < 0 ? 0 : c.width, c.min, c.max);
        row->setValue(c.max);
        EXPECT_GE(row->slider()->value(), row->slider()->minimum());
        EXPECT_LE(row->slider()->value(), row->slider()->maximum());
        // A drag across the whole width sends the extreme positions through the mapping. Only the
        // limits are checked, as no exact value is meaningful here.
        press(row->slider(), QPoint(0, 8));
        move(row->slider(), QPoint(qMax(1, c.width), 8));
        release(row->slider(), QPoint(qMax(1, c.width), 8));
        EXPECT_GE(row->value(), c.min) << c.width;
        EXPECT_LE(row->value(), c.max) << c.width;
    }
}

} // namespace
