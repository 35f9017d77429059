// The navigator on a real split-view model and real GPU widgets, in a
// classic and a modern style: the zoom edit's texts, the slider's scale,
// the zoom list, the controls' enabled state, and the thumbnail's frame and
// shade, read back from the navigator's own pixels, while the pointer drags
// the frame.
#include "view/window/GPUWidgetPixels.h"
#include "view/viewport/OverlayTestKit.h"

#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include "ui/style/Style.h"
#include "ui/widgets/SkinnedSlider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Zelvo::DPoint;
using Zelvo::ISize;
using Zelvo::DataView::MultiViewport;
using Zelvo::DataView::Navigator;
using Zelvo::GPU::FastViewport;
using Zelvo::GPU::GPUWidget;
using OverlayTest::IRect;
using OverlayTest::rgbAt;

namespace {

// qRgb sets the alpha byte to 255, so comparisons against pixels read back mask this constant with
// 0xFFFFFF first.
constexpr QRgb kImageColour = qRgb(0, 0, 255);

// The window's side: a GPU widget with a 400 x 300 master viewport of an
// 800 x 600 image in a multi viewport; beside it the navigator, whose
// viewport shows the same image, or one of half its size.
class NavigatorRig : public ::testing::TestWithParam<const char*> {
protected:
    // A fatal failure in here skips the test body, but TearDown still runs, so the raw pointers
    // start as null and TearDown checks them.
    void SetUp() override {
        // The registry is reset here and again at the end of TearDown, so no GPU capability state
        // passes from one test to the next.
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        QApplication::setStyle(Zelvo::Style::createStyle(QString::fromLatin1(GetParam())));
        ASSERT_EQ(Zelvo::Style::isModern(), modern());
        m_top.resize(640, 320);
        m_windowGpu = new GPUWidget(&m_top);
        m_windowGpu->setGeometry(0, 0, 400, 300);
        m_multi = std::make_unique<MultiViewport>();
        m_multi->SetGPUWidget(m_windowGpu);
        auto* master = new FastViewport;
        master->SetViewportRect(IRect(0, 0, 400, 300));
        master->show();
        // The rig keeps no pointer to the master viewport. Later code reads it back with
        // GetViewport(0).
        m_multi->SetViewport(0, master);
        m_navigator = new Navigator(&m_top);
        m_navigator->setGeometry(410, 0, 220, 240);
    }
    // The order matters. The images are disconnected while the viewports that show them still
    // exist, and the navigator is unlinked before it and the multi viewport are destroyed. The GPU
    // widget goes after the multi viewport that was given it. The images themselves are members,
    // so they outlive all of this. Deleting the two child widgets by hand is compatible with m_top
    // owning them, as a deleted child leaves its parent's list.
    void TearDown() override {
        if (m_navigator) {
            for (auto& source : m_navImages)
                m_navigator->GetViewport()->DisconnectDataSource(source.get());
            m_navigator->SetMultiViewport(nullptr);
        }
        if (FastViewport* master = m_multi ? m_multi->GetViewport(0) : nullptr)
            if (m_windowImage)
                master->DisconnectDataSource(m_windowImage.get());
        m_top.hide();
        delete m_navigator;
        m_multi.reset();
        delete m_windowGpu;
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    bool modern() const { return QLatin1String(GetParam()).startsWith(QLatin1String("Modern")); }

    // Shows everything, gives the window an image and the navigator its
    // copy (halfSize: a copy of half the size) and links the two.
    void showLinked(bool halfSize = false, bool link = true) {
        // The assertion below returns from this helper alone. The calling test goes on after a
        // failed exposure, though it is still reported as failed.
        m_top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_top));
        QCoreApplication::processEvents();
        m_windowImage = OverlayTest::flatRgb(800, 600, qRgb(200, 200, 200));
        m_multi->GetViewport(0)->ConnectDataSource(m_windowImage.get(), DPoint(), 0, FastViewport::kAfter, nullptr,
                                                   1.0f);
        // Puts the image centre in the middle of the window at 100%, so the 400 x 300 window sees
        // x 200 to 600 and y 150 to 450 of the image. Several tests count on this start.
        m_multi->SetImagePivotZoom(DPoint(400, 300), 1.0, true);
        // The image is kept in a list so that it stays alive while connected and TearDown can
        // disconnect each one added.
        m_navImages.push_back(OverlayTest::flatRgb(halfSize ? 400 : 800, halfSize ? 300 : 600, kImageColour));
        m_navigator->GetViewport()->ConnectDataSource(m_navImages.back().get(), DPoint(), 0, FastViewport::kAfter,
                                                      nullptr, 1.0f);
        QCoreApplication::processEvents();
        if (link)
            m_navigator->SetMultiViewport(m_multi.get());
    }

    QComboBox* zoomEdit() const { return m_navigator->findChild<QComboBox*>(QStringLiteral("ZoomEdit")); }
    ZelvoSlider* slider() const { return m_navigator->findChild<ZelvoSlider*>(QStringLiteral("ZoomSlider")); }
    QWindow* thumbnailWindow() const { return m_navigator->GetGPUWidget()->windowHandle(); }

    // Types a text into the zoom edit and finishes it with Return.
    void typeZoom(const QString& text) {
        // Selecting the whole text first makes the typed keys replace the old entry instead of
        // being added to it.
        QLineEdit* line = zoomEdit()->lineEdit();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The frame's rectangle in the navigator's viewport pixels.
    IRect frameRect() {
        // The bounds are floating point. Rounding them to whole pixels lets tests use them for
        // mouse positions and pixel reads.
        const Zelvo::GPU::DRect b = m_navigator->FrameDecoration().GetBounds();
        return IRect(int(std::lround(b.left)), int(std::lround(b.top)), int(std::lround(b.right)),
                     int(std::lround(b.bottom)));
    }

    QImage thumbnailPixels() {
        return WindowTest::settledPixels(m_navigator->GetGPUWidget(), {m_navigator->GetViewport()});
    }

    QWidget m_top;
    GPUWidget* m_windowGpu = nullptr;
    std::unique_ptr<MultiViewport> m_multi;
    Navigator* m_navigator = nullptr;
    std::unique_ptr<Zelvo::DataStorage::DataPyramid> m_windowImage;
    std::vector<std::unique_ptr<Zelvo::DataStorage::DataPyramid>> m_navImages;
};

TEST_P(NavigatorRig, ZoomEditTakesFiniteNumbersWithinTheZoomRange) {
    showLinked();
    struct Case {
        const char* text;
        double zoom;      // the window's zoom afterwards
        const char* shown; // the edit's text afterwards
        int zooms;        // ImageZoomed notifications
    };
    // The rows run in order on one rig, so each starts from the zoom and text left by the row
    // above. "150%" gives no notification because the zoom is already 1.5, and "200" keeps its
    // text without a percent sign because the zoom is already 2.0. Rejected words leave both the
    // zoom and the typed text alone. Values outside the range are clamped: "0.5" means 0.005 and
    // becomes 0.01, while "10000" means 100 and becomes 64.
    const Case cases[] = {
        {"150", 1.5, "150%", 1},   {"150%", 1.5, "150%", 0},  {"200%", 2.0, "200%", 1},
        {"word", 2.0, "word", 0},  {"200", 2.0, "200", 0},    {"nan", 2.0, "nan", 0},
        {"inf", 2.0, "inf", 0},    {"-inf%", 2.0, "-inf%", 0}, {"0.5", 0.01, "1%", 1},
        {"10000", 64.0, "6400%", 1}, {"12.5", 0.125, "12.5%", 1},
    };
    for (const Case& c : cases) {
        // A fresh spy for each row counts the notifications of that row alone.
        QSignalSpy zoomed(m_multi.get(), &MultiViewport::ImageZoomed);
        typeZoom(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(m_multi->GetImageZoom(), c.zoom) << c.text;
        EXPECT_EQ(zoomEdit()->currentText().toStdString(), c.shown) << c.text;
        EXPECT_EQ(zoomed.count(), c.zooms) << c.text;
    }
}

TEST_P(NavigatorRig, FitEntryFitsTheWindowAndShowsTheFittedPercentage) {
    showLinked();
    QComboBox* edit = zoomEdit();
    ASSERT_EQ(edit->itemText(0), m_navigator->GetFitText());
    EXPECT_EQ(edit->itemText(0), QStringLiteral("Fit image"));
    edit->setCurrentIndex(0);
    // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the test emits
    // it by hand.
    emit edit->activated(0);
    // Waits, with events running, for the zoom to leave its starting value of 1.0, so the fit need
    // not happen inside the signal call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_multi->GetImageZoom() != 1.0; }, 2000));
    // 800 x 600 into 400 x 300: half size.
    EXPECT_NEAR(m_multi->GetImageZoom(), 0.5, 1e-6);
    EXPECT_EQ(edit->currentText(), QStringLiteral("50%"));
}

TEST_P(NavigatorRig, SliderPutsHundredPercentInTheMiddleAndTheRangeAtItsEnds) {
    showLinked();
    EXPECT_EQ(slider()->value(), 80000);
    // The slider runs from 0 to 160000. Zoom 1.0 sits at the middle although the range is uneven,
    // 100 to 1 below it and 64 to 1 above. A single logarithmic scale would put 0.8 there, the
    // square root of 0.01 x 64. The row for 80000 comes last, so each setValue is a real change
    // and the zoom ends at 1.0 for the steps below.
    const std::pair<int, double> cases[] = {{0, 0.01}, {160000, 64.0}, {80000, 1.0}};
    for (const auto& c : cases) {
        slider()->setValue(c.first);
        EXPECT_NEAR(m_multi->GetImageZoom(), c.second, 1e-9) << c.first;
    }
    // The window's zoom comes back to the slider without moving the window.
    QSignalSpy zoomed(m_multi.get(), &MultiViewport::ImageZoomed);
    m_multi->SetImageZoom(2.0, true);
    // Exactly one notification shows that moving the slider to match does not zoom the window a
    // second time. Such an echo could also replace 2.0 with the zoom of a rounded slider position,
    // which the last check would catch.
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_EQ(slider()->value(), Navigator::SliderValueOfZoom(2.0));
    EXPECT_GT(slider()->value(), 80000);
    EXPECT_DOUBLE_EQ(m_multi->GetImageZoom(), 2.0);
}

TEST_P(NavigatorRig, ZoomListHoldsTheStepsOfTheStyle) {
    QComboBox* edit = zoomEdit();
    int entries = 0;
    for (int i = 0; i < edit->count(); ++i)
        if (!edit->itemText(i).isEmpty())
            ++entries;
    EXPECT_EQ(edit->count(), entries + 1) << "one separator";
    // These counts include the fit entry at index 0 but not the separator, whose text is empty.
    EXPECT_EQ(entries, modern() ? 15 : 8);
    // The classic list ends at 400%, yet typing and the slider reach 6400% in both styles.
    EXPECT_EQ(edit->itemText(edit->count() - 1), QLatin1String(modern() ? "6400%" : "400%"));
    EXPECT_TRUE(edit->itemText(1).isEmpty()) << "the separator follows the fit entry";
    EXPECT_EQ(edit->maxVisibleItems(), edit->count());
    // The buttons show in the classic style only.
    for (const char* name : {"ZoomButtonOut", "ZoomButtonIn"})
        EXPECT_EQ(m_navigator->findChild<QToolButton*>(QLatin1String(name))->isHidden(), modern()) << name;
}

TEST_P(NavigatorRig, ControlsAreDisabledUnlinkedOrWithoutImage) {
    const char* const names[] = {"ZoomEdit", "ZoomSlider", "ZoomButtonOut", "ZoomButtonIn"};
    auto enabledCount = [&] {
        int n = 0;
        for (const char* name : names)
            n += m_navigator->findChild<QWidget*>(QLatin1String(name))->isEnabled() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(enabledCount(), 0) << "unlinked";
    m_navigator->SetMultiViewport(m_multi.get());
    EXPECT_EQ(enabledCount(), 0) << "linked, no image";
    // Unlinks first, because showLinked connects the images before it links, and the next check is
    // about a link made with an image present.
    m_navigator->SetMultiViewport(nullptr);
    showLinked();
    EXPECT_EQ(enabledCount(), 4) << "linked with an image";
    EXPECT_TRUE(m_navigator->FrameDecoration().IsVisible());
    // The buttons step along the ladder.
    m_navigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonIn"))->click();
    EXPECT_GT(m_multi->GetImageZoom(), 1.0);
    m_navigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonOut"))->click();
    EXPECT_DOUBLE_EQ(m_multi->GetImageZoom(), 1.0);
    m_navigator->SetMultiViewport(nullptr);
    EXPECT_EQ(enabledCount(), 0) << "unlinked again";
    EXPECT_FALSE(m_navigator->FrameDecoration().IsVisible());
    // Unlinking leaves the last percentage in the edit.
    EXPECT_EQ(zoomEdit()->currentText(), QStringLiteral("100%"));
}

TEST_P(NavigatorRig, PressOutsideTheFrameCentresTheWindowThere) {
    showLinked();
    const IRect frame = frameRect();
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(m_navigator->FrameDecoration().IsVisible());
    FastViewport* viewport = m_navigator->GetViewport();
    // A point of the thumbnail left of the frame, on the image.
    const IRect image = viewport->MapRectFromImage(IRect(0, 0, 800, 600));
    // Halfway between the image's left edge and the frame, at mid height. With the frame starting
    // at image x 200, this is about image x 100.
    const QPoint press((image.left + frame.left) / 2, (frame.top + frame.bottom) / 2);
    const DPoint target = viewport->MapPointToImage(DPoint(press));
    // Without the window's notification the frame stays hidden.
    m_multi->blockSignals(true);
    QTest::mousePress(thumbnailWindow(), Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_FALSE(m_navigator->FrameDecoration().IsVisible());
    // The window's pivot lands on its pixel grid (zoom 1: whole pixels).
    EXPECT_NEAR(m_multi->GetImagePivot().x(), std::max(target.x(), 200.0), 0.5);
    EXPECT_NEAR(m_multi->GetImagePivot().y(), target.y(), 0.5);
    m_multi->blockSignals(false);
    m_multi->EmitViewportMoved();
    EXPECT_TRUE(m_navigator->FrameDecoration().IsVisible());
    QTest::mouseRelease(thumbnailWindow(), Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_FALSE(m_navigator->IsDragging());
    EXPECT_LT(frameRect().left, frame.left) << "the frame follows the window";
}

TEST_P(NavigatorRig, DraggingTheFrameTurnsItGreenAndPansByTheImageRatio) {
    // The navigator gets a 400 x 300 copy of the 800 x 600 image, so one of its image pixels
    // stands for two of the window's.
    showLinked(true);
    ASSERT_DOUBLE_EQ(m_navigator->GetImageRatio().x(), 2.0);
    ASSERT_DOUBLE_EQ(m_navigator->GetImageRatio().y(), 2.0);
    const IRect frame = frameRect();
    const QPoint start((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    const DPoint pivot = m_multi->GetImagePivot();
    const double thumbZoom = m_navigator->GetViewport()->GetImageZoom();
    // The same shape is read before, during and after the drag, so the colour has to change on
    // this object.
    Zelvo::GPU::cDecoShape* outline = m_navigator->FrameDecoration().FindShape(-1);
    ASSERT_NE(outline, nullptr);

    QTest::mousePress(thumbnailWindow(), Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_TRUE(m_navigator->IsDragging());
    EXPECT_EQ(outline->Color(), QColor(0, 255, 0));
    QTest::mouseMove(thumbnailWindow(), start + QPoint(10, 0));
    QCoreApplication::processEvents();
    // Within the window's pixel grid (zoom 1).
    EXPECT_NEAR(m_multi->GetImagePivot().x() - pivot.x(), 20.0 / thumbZoom, 0.5);
    EXPECT_NEAR(m_multi->GetImagePivot().y(), pivot.y(), 1e-6);
    EXPECT_EQ(outline->Color(), QColor(0, 255, 0)) << "still dragged";
    QTest::mouseRelease(thumbnailWindow(), Qt::LeftButton, Qt::NoModifier, start + QPoint(10, 0));
    EXPECT_FALSE(m_navigator->IsDragging());
    // The modern style's normal colour is left open and need only differ from the drag colour,
    // whereas the classic one is fixed.
    EXPECT_NE(outline->Color(), QColor(0, 255, 0));
    if (!modern()) {
        EXPECT_EQ(outline->Color(), QColor(190, 60, 60));
    }
}

TEST_P(NavigatorRig, ShadeCoversTheImageOutsideTheFrame) {
    showLinked();
    // At zoom 2 the window sees 200 x 150 image pixels, x 300 to 500, which widens the band left
    // of the frame from 200 to 300 image pixels.
    m_multi->SetImageZoom(2.0, true);
    const IRect frame = frameRect();
    const IRect image = m_navigator->GetViewport()->MapRectFromImage(IRect(0, 0, 800, 600));
    // The probe below lies 2 pixels inside the image edge. A band wider than 6 keeps it clear of
    // the frame's line.
    ASSERT_GT(frame.left - image.left, 6);
    const QPoint outside(image.left + 2, (frame.top + frame.bottom) / 2);
    const QPoint inside((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);

    QImage pixels = thumbnailPixels();
    ASSERT_FALSE(pixels.isNull());
    EXPECT_EQ(rgbAt(pixels, inside.x(), inside.y()), kImageColour & 0xFFFFFFu);
    EXPECT_NE(rgbAt(pixels, outside.x(), outside.y()), kImageColour & 0xFFFFFFu) << "shaded";
    int shown = 0;
    // Ids 1 to 4 are the four shade shapes, each with its own visibility.
    for (int id = 1; id <= 4; ++id) {
        Zelvo::GPU::cDecoShape* shape = m_navigator->ShadeDecoration().FindShape(id);
        ASSERT_NE(shape, nullptr);
        shown += shape->IsVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 4) << "a frame inside the image has the shade on four sides";
    // The frame line itself: in the classic style its own colour.
    if (!modern()) {
        // The frame's left column at mid height, so this pixel lies on the line and away from the
        // corners.
        const QRgb line = rgbAt(pixels, frame.left, inside.y());
        EXPECT_EQ(line, qRgb(190, 60, 60) & 0xFFFFFFu);
    }

    // At this alpha the whole shade decoration is switched off, so the outside pixel must return
    // to the plain image colour. The pixels have to be read again to see it.
    m_navigator->SetShadeColor(QColor(128, 128, 128, 250));
    EXPECT_FALSE(m_navigator->ShadeDecoration().IsVisible());
    pixels = thumbnailPixels();
    EXPECT_EQ(rgbAt(pixels, outside.x(), outside.y()), kImageColour & 0xFFFFFFu) << "no shade at alpha 250";
}

TEST_P(NavigatorRig, TextsComeFromTheNavigatorContext) {
    // No translator is installed and nothing is linked here, so the texts are the source strings
    // set when the navigator was built.
    EXPECT_EQ(m_navigator->objectName(), QStringLiteral("Navigator"));
    EXPECT_EQ(m_navigator->GetGPUWidget()->objectName(), QStringLiteral("NavigatorGPU"));
    EXPECT_EQ(m_navigator->GetViewport()->objectName(), QStringLiteral("NavigatorViewport"));
    QLabel* caption = m_navigator->findChild<QLabel*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Navigator"));
    EXPECT_EQ(zoomEdit()->toolTip(), QStringLiteral("Scaling"));
    EXPECT_EQ(m_navigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonOut"))->toolTip(),
              QStringLiteral("Reduce Scale"));
    EXPECT_EQ(m_navigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonIn"))->toolTip(),
              QStringLiteral("Increase Scale"));
    EXPECT_TRUE(zoomEdit()->property("navigatorZoomEdit").toBool());
    m_navigator->SetCaptionVisible(false);
    EXPECT_TRUE(caption->isHidden());
}

// The hint tells of the minus and plus buttons only where the style shows
// them (the modern styles hide them), in the product's English texts.
TEST_P(NavigatorRig, TheHintNamesTheZoomButtonsOnlyWhereTheyAreShown) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/vexlor_en.qm")));
    QCoreApplication::installTranslator(&english);
    // Called by name through the meta-object, so Retranslate must stay invokable under exactly
    // this name, or invokeMethod returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_navigator, "Retranslate"));
    // The hint is copied while the translator is installed. The status tip checked at the end must
    // still hold the same text, and no events are run in between that could translate it again.
    const QString hint = m_navigator->HintText();
    QCoreApplication::removeTranslator(&english);
    const bool buttons = !m_navigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonIn"))->isHidden();
    EXPECT_EQ(buttons, !modern());
    EXPECT_TRUE(hint.contains(QStringLiteral("change the zoom"))) << hint.toStdString();
    EXPECT_EQ(hint.contains(QStringLiteral("plus buttons")), buttons) << hint.toStdString();
    EXPECT_EQ(m_navigator->statusTip(), hint);
}

// Each TEST_P above runs once per name. The name both selects the style in SetUp and, by its
// "Modern" prefix, the expected results, so a new modern style needs that prefix.
INSTANTIATE_TEST_SUITE_P(Styles, NavigatorRig, ::testing::Values("ZelvoStyle", "ModernGray"));

TEST(NavigatorText, ZoomTextsReadAndShowOneDecimal) {
    // The C locale fixes the point as the decimal sign, whatever the machine's settings.
    const QLocale c(QLocale::C);
    struct Case {
        const char* text;
        bool ok;
        double percent;
    };
    // The result is in percent, rounded to one decimal with a half going up: 12.34 gives 12.3 and
    // 7.25 gives 7.3. Reading stops at the percent sign, so "1e2%x" is 100 and "%50" has no number
    // before it. Words such as "nan" and "inf" are refused, although number parsers often accept
    // them.
    const Case cases[] = {{"150", true, 150}, {"150%", true, 150},   {"12.34%", true, 12.3}, {"7.25", true, 7.3},
                          {"abc", false, 0},  {"nan", false, 0},     {"inf%", false, 0},     {"", false, 0},
                          {"1e2%x", true, 100}, {"%50", false, 0}};
    for (const Case& k : cases) {
        double percent = -1;
        EXPECT_EQ(Navigator::ParseZoomText(QString::fromLatin1(k.text), c, &percent), k.ok) << k.text;
        // The output value is compared only after a successful parse. For refused texts the test
        // makes no demand on it.
        if (k.ok) {
            EXPECT_DOUBLE_EQ(percent, k.percent) << k.text;
        }
    }
    // ZoomText takes a factor, not a percentage. It shows at most one decimal and drops a zero
    // one, so 1.0 gives "100%" and one third gives "33.3%".
    EXPECT_EQ(Navigator::ZoomText(1.0), QStringLiteral("100%"));
    EXPECT_EQ(Navigator::ZoomText(0.125), QStringLiteral("12.5%"));
    EXPECT_EQ(Navigator::ZoomText(64.0), QStringLiteral("6400%"));
    EXPECT_EQ(Navigator::ZoomText(1.0 / 3.0), QStringLiteral("33.3%"));
}

} // namespace
