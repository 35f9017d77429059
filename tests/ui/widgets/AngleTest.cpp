// The angle dial and its row: wrapping into one turn, angles from the mouse
// with their snaps, the row kept in step without echoing code, the wheel
// over the box, the painting, and the row's texts in every language.

#include "WidgetTestKit.h"

#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/ZelvoAngle.h"
#include "support/RecordingPaintDevice.h"

#include <QFile>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>
#include <QXmlStreamReader>

namespace {

using namespace WidgetTest;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;
using Zelvo::GUI::ZelvoAngle;

// Adds nothing to WidgetFixture and serves to name the suite. The unnamed namespace reopened at
// the end of the file is the same one, so the scale test there belongs to this suite too.
class Angle : public WidgetFixture {};

// Both ends of the range are kept as they are: 180 stays 180 and -180 stays -180, although they
// are the same direction. A value one past an end moves by a full turn, so 181 becomes 181 - 360 =
// -179.
TEST_F(Angle, WrapsIntoOneTurn) {
    ZelvoAngle dial;
    struct Case {
        int in, out;
    };
    // Whole turns are taken off and the sign of the input is kept, so 540 ends at 180 but -540 at
    // -180. The int limits guard the arithmetic: 2147483647 is 5965232 turns and 127 degrees, and
    // adding an offset of 180 before the division would overflow.
    for (const Case c : {Case{-180, -180}, Case{180, 180}, Case{181, -179}, Case{-181, 179}, Case{540, 180},
                         Case{-540, -180}, Case{0, 0}, Case{359, -1}, Case{std::numeric_limits<int>::max(), 127},
                         Case{std::numeric_limits<int>::min(), -128}}) {
        EXPECT_EQ(dial.wrap(c.in), c.out) << c.in;
        // The setter has to wrap just as wrap() does. One dial serves all the cases, so a result
        // must not depend on the value set before it.
        dial.setValue(c.in);
        EXPECT_EQ(dial.value(), c.out) << c.in;
    }
}

TEST_F(Angle, AClickPointsTheDialAtTheMouse) {
    auto* dial = place(new ZelvoAngle, QSize(41, 41));
    // The click points below are chosen around this centre, so the test stops if it moves. A side
    // of 41 has a middle pixel, 20, with 20 pixels on either side.
    ASSERT_EQ(dial->centre(), QPointF(20, 20));
    QSignalSpy released(dial, &ZelvoAngle::valueChanged);
    QSignalSpy shifted(dial, &ZelvoAngle::shiftChanged);
    // The point lies 14 pixels right of the centre at the same height, which is angle 0.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(dial, QPoint(34, 20)));
    EXPECT_EQ(dial->value(), 0);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 0);
    EXPECT_EQ(shifted.count(), 2);  // press and release
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(dial, QPoint(20, 6)));
    EXPECT_EQ(dial->value(), -90);
    // Reversed is the starting state. The same point straight above the centre reads -90 before
    // this call and 90 after it, because the sign of the vertical direction flips.
    dial->setReversed(false);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(dial, QPoint(20, 6)));
    EXPECT_EQ(dial->value(), 90);
    // Straight left is the seam of the range, where 180 and -180 meet. The mouse gives the
    // positive end.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(dial, QPoint(6, 20)));
    EXPECT_EQ(dial->value(), 180);
}

TEST_F(Angle, ShiftSnapsToFiveAndControlToTen) {
    auto* dial = place(new ZelvoAngle, QSize(41, 41));
    dial->setReversed(false);
    // (30, 9) and (30, 31) lie at about 47.7 and -47.7 degrees.
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        int value;
    };
    const Case cases[] = {{QPoint(30, 9), Qt::NoModifier, 48},  {QPoint(30, 9), Qt::ShiftModifier, 45},
                          {QPoint(30, 9), Qt::ControlModifier, 40}, {QPoint(30, 31), Qt::ShiftModifier, -45},
                          {QPoint(30, 31), Qt::ControlModifier, -40},
                          {QPoint(30, 9), Qt::ShiftModifier | Qt::ControlModifier, 45}};
    for (const Case& c : cases) {
        QTest::mouseClick(handle(), Qt::LeftButton, c.modifiers, inWindow(dial, c.at));
        EXPECT_EQ(dial->value(), c.value) << c.at.x() << "," << c.at.y() << " " << int(c.modifiers);
    }
}

TEST_F(Angle, TheSizeHintIsTwiceTheScaledRadiusPlusOne) {
    ZelvoAngle dial;
    // At scale 1 the radius is 20, so the side is 2 * 20 + 1 = 41. The extra pixel gives the dial
    // a true middle.
    EXPECT_EQ(dial.sizeHint(), QSize(41, 41));
}

// What the dial draws on the recording device.
std::vector<PaintedPrimitive> paintDial(ZelvoAngle& dial) {
    // The recording takes the dial's present size, so a caller must resize the dial first.
    RecordingPaintDevice device(dial.size());
    // An empty region means the whole widget. The empty flags leave out the window background and
    // child widgets, so the list holds what the dial's own painting produced.
    dial.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.primitives();
}

TEST_F(Angle, PaintsLineCircleAndDotOrOnlyItsFrameWhenTiny) {
    ZelvoAngle dial;
    dial.resize(41, 41);
    // The end point of the line follows from this value: the circle has radius 18 around (20, 20),
    // and pointing down adds to y, so the line ends at (20, 38).
    dial.setValue(90);  // reversed: pointing down
    const std::vector<PaintedPrimitive> drawn = paintDial(dial);
    std::vector<PaintedPrimitive> ellipses, lines;
    for (const PaintedPrimitive& p : drawn) {
        if (p.kind == PaintedPrimitive::Ellipse) ellipses.push_back(p);
        if (p.kind == PaintedPrimitive::Line) lines.push_back(p);
    }
    // The entries are indexed next, so a wrong count must end the test here. The circle is drawn
    // first as a bare outline, then the dot as a filled shape 4 pixels wide around the same
    // centre.
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].rect, QRectF(2, 2, 36, 36));
    EXPECT_EQ(ellipses[0].brush.style(), Qt::NoBrush);
    EXPECT_EQ(ellipses[1].rect, QRectF(18, 18, 4, 4));
    EXPECT_NE(ellipses[1].brush.style(), Qt::NoBrush);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line.p1(), QPointF(20, 20));
    // The end point comes from a sine and a cosine, and the cosine of 90 degrees is not exactly
    // zero in floating point, hence the small tolerance.
    EXPECT_NEAR(lines[0].line.p2().x(), 20, 1e-9);
    EXPECT_NEAR(lines[0].line.p2().y(), 38, 1e-9);
    EXPECT_TRUE(lines[0].antialiasing);
    EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), 1.2);

    ZelvoAngle tiny;
    // With a frame style set there is something left to paint, so the check that the recording is
    // not empty has a meaning.
    tiny.setFrameStyle(QFrame::Box | QFrame::Plain);
    tiny.resize(7, 7);  // margin 3, inner 1 x 1
    const std::vector<PaintedPrimitive> frameOnly = paintDial(tiny);
    EXPECT_FALSE(frameOnly.empty());
    for (const PaintedPrimitive& p : frameOnly) {
        EXPECT_NE(p.kind, PaintedPrimitive::Ellipse);
        // The frame may itself be made of lines, so the kind alone can't tell a dial line from a
        // frame line. The dial's line is antialiased, as checked above, and would show up here.
        EXPECT_FALSE(p.antialiasing);
    }
}

// Names the suite for the row that joins a dial and a spin box. It adds nothing to the shared
// fixture.
class AngleRow : public WidgetFixture {};

TEST_F(AngleRow, AValueSetByCodeIsWrappedIntoDialAndBoxWithoutASignal) {
    ZelvoAngleParam row;
    QSignalSpy changed(&row, &ZelvoAngleParam::valueChanged);
    // 200 becomes 200 - 360 = -160 before it reaches the box. Handed over unwrapped, it would be
    // clamped by the box to its maximum of 180, and dial and box would disagree. The change stays
    // silent, so code that sets the row from a listener does not trigger itself again.
    row.setValue(200);
    EXPECT_EQ(row.dial()->value(), -160);
    EXPECT_EQ(row.spinBox()->value(), -160);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(row.spinBox()->minimum(), -180);
    EXPECT_EQ(row.spinBox()->maximum(), 180);
}

TEST_F(AngleRow, SteppingTheBoxPastTheTopWrapsAndIsReported) {
    ZelvoAngleParam row;
    row.setValue(180);
    QSignalSpy changed(&row, &ZelvoAngleParam::valueChanged);
    // The box wraps from its maximum to its minimum, so the step gives -180 and not the -179 that
    // wrap(181) would give. The dial must take the same value, and the two updates together make
    // one signal.
    row.spinBox()->stepUp();
    EXPECT_EQ(row.spinBox()->value(), -180);
    EXPECT_EQ(row.dial()->value(), -180);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), -180);
}

TEST_F(AngleRow, TheDialReportsItsReleaseThroughTheRow) {
    auto* row = place(new ZelvoAngleParam, QSize(201, 41));
    QSignalSpy changed(row, &ZelvoAngleParam::valueChanged);
    ZelvoAngle* dial = row->dial();
    // This is the point on the circle level with the centre. Going up by the same radius gives
    // equal distances right and up, so the click lies at 45 degrees whatever size the layout gives
    // the dial. Upwards counts as negative here, hence -45.
    const QPoint right = dial->centre().toPoint() + QPoint(int(dial->radius()), 0);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(dial, right + QPoint(0, -int(dial->radius()))));
    EXPECT_EQ(dial->value(), -45);
    EXPECT_EQ(row->spinBox()->value(), -45);
    // The release changes the dial and then the box, but the box's update must not come out as a
    // second report.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), -45);
}

// Counts the wheel events that reach an object's own filters.
class WheelCounter : public QObject {
public:
    int wheels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Wheel) ++wheels;
        // Returning false lets the event go on, so counting does not change how the box behaves.
        return false;
    }
};

TEST_F(AngleRow, AWheelNotchOverTheBoxStepsByFiveWithShiftOrTenWithControl) {
    auto* row = place(new ZelvoAngleParam, QSize(201, 41));
    QSpinBox* box = row->spinBox();
    WheelCounter counter;
    // Qt asks the filter installed last first, so this one runs ahead of other filters on the box.
    // A count of zero at the end therefore means the wheel was consumed before the box's own
    // filters had a turn, which is the stage where application-wide filters run.
    box->installEventFilter(&counter);
    QSignalSpy changed(row, &ZelvoAngleParam::valueChanged);
    struct Case {
        int delta;
        Qt::KeyboardModifiers modifiers;
        int value;
    };
    // The cases build on each other from a start at 0, so their order matters. One notch is 120:
    // Shift adds 5, Control adds 10 to make 15, two plain notches down take off 1 each to make 13,
    // and a Shift notch down gives 8.
    const Case cases[] = {{120, Qt::ShiftModifier, 5},    {120, Qt::ControlModifier, 15}, {-240, Qt::NoModifier, 13},
                          {-120, Qt::ShiftModifier, 8}};
    for (const Case& c : cases) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false);
        // Delivery is synchronous, so the event can live on the stack and the box can be read
        // straight after.
        QApplication::sendEvent(box, &wheel);
        EXPECT_EQ(box->value(), c.value) << c.delta;
        EXPECT_TRUE(wheel.isAccepted());
    }
    EXPECT_EQ(row->dial()->value(), 8);
    // One report for each wheel event, including the one that carried two notches.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(counter.wheels, 0);
}

TEST_F(AngleRow, TheTextPropertyKeepsTheUnitBesideANonEmptyLabel) {
    ZelvoAngleParam row;
    EXPECT_EQ(row.text(), QStringLiteral("Angle"));
    // Going by the property name checks that the row declares a writable "text" property. For an
    // unknown name Qt would just attach a dynamic property, and text() would still return the old
    // label.
    row.setProperty("text", QStringLiteral("Direction"));
    EXPECT_EQ(row.text(), QStringLiteral("Direction"));
    auto* unit = row.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(unit, nullptr);
    // The two bytes are the degree sign in UTF-8. The unit sits in a label of its own, so changing
    // the text leaves it alone.
    EXPECT_EQ(unit->text(), QString::fromUtf8(", \xc2\xb0"));
    // Without a label the unit goes as well, otherwise a lone comma and degree sign would remain.
    row.setText(QString());
    EXPECT_TRUE(unit->text().isEmpty());
}

// Every text the widget kit shows exists, finished, in each language's
// library file.
TEST(WidgetTexts, AreTranslatedInEveryLanguage) {
    // Pairs of context and source text. Together they form the key, since the same source may
    // occur in several contexts.
    const std::pair<const char*, const char*> texts[] = {{"ZelvoAngleParamClass", "Angle"},
                                                         {"ZelvoAngleParamClass", ", \xc2\xb0"},
                                                         {"ColorDialog", "Select Color"},
                                                         {"ColorComponentClass", "ColorComponent_Sliders_HINT"}};
    for (const char* language : {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
        QFile file(QStringLiteral(ZELVO_TRANSLATIONS_DIR "/zelvolib_%1.ts").arg(QLatin1String(language)));
        // A missing file ends the whole test, so the languages after it are not looked at.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        QXmlStreamReader xml(&file);
        QString context, source;
        QMap<QString, QString> found;  // "context|source" -> translation, empty when unfinished
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            // The context holds for the messages that follow, until the next name element replaces
            // it. The source is kept in the same way until its translation arrives.
            if (xml.name() == QLatin1String("name")) context = xml.readElementText();
            if (xml.name() == QLatin1String("source")) source = xml.readElementText();
            if (xml.name() == QLatin1String("translation")) {
                // The attribute has to be read first, because readElementText() moves the reader
                // on to the end tag, where the attributes are gone.
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString translation = xml.readElementText();
                // An unfinished entry is stored as an empty string and not skipped, so the checks
                // below can tell a text that is absent from one that is still to be translated.
                found.insert(context + QLatin1Char('|') + source, unfinished ? QString() : translation);
            }
        }
        // The loop also ends when the reader hits malformed XML, since atEnd() is true then too.
        // Without this check a cut-off file would look like one with missing texts.
        ASSERT_FALSE(xml.hasError()) << language;
        for (const auto& t : texts) {
            const QString key = QLatin1String(t.first) + QLatin1Char('|') + QString::fromUtf8(t.second);
            ASSERT_TRUE(found.contains(key)) << language << ": " << t.second;
            EXPECT_FALSE(found.value(key).isEmpty()) << language << ": " << t.second << " unfinished";
        }
    }
}

} // namespace

namespace {

// The kit's own lengths follow the interface scale of the program's style.
TEST_F(Angle, TheDialAndTheColourSliderFollowTheInterfaceScale) {
    auto* style = new Zelvo::Style::ZelvoStyle;
    style->setUIScaleValue(2.0);
    // The application takes ownership of the style. The pointer stays usable below because the
    // style remains installed.
    QApplication::setStyle(style);
    ASSERT_DOUBLE_EQ(Zelvo::Style::uiScale(), 2.0);
    ZelvoAngle dial;
    // The radius of 20 doubles to 40 and the middle pixel is added once, unscaled: 2 * 40 + 1 =
    // 81.
    EXPECT_EQ(dial.sizeHint(), QSize(81, 81));
    dial.resize(81, 81);
    std::vector<PaintedPrimitive> ellipses;
    for (const PaintedPrimitive& p : paintDial(dial))
        if (p.kind == PaintedPrimitive::Ellipse) ellipses.push_back(p);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[1].rect.size(), QSizeF(8, 8));  // the dot: radius 2 at scale 1

    Zelvo::GUI::ColorSliderNew slider;
    EXPECT_EQ(slider.handleHalf(), 10);
    style->setUIScaleValue(1.5);
    // The slider picks up the new scale when it handles a StyleChange, so the event is sent to it
    // directly.
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(&slider, &change);
    // The half width goes from 10 at scale 2 to 7 at scale 1.5. In proportion it would be 7.5, and
    // the fraction is dropped.
    EXPECT_EQ(slider.handleHalf(), 7);
}

} // namespace
