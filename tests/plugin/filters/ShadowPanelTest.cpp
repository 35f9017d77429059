// Mode 3's panel: the colour sets against the record (drops, clicks, loading
// records whose sets are odd), the parameter bridge and settings, the colour
// indicator under the mouse, and the texts in nine languages.

#include "plugin/filters/ShadowTestKit.h"

#include "plugin/filters/TriWeight.h"

#include "ui/presets/PresetsPanelUI.h"
#include "view/opengl/GPUWidget.h"
#include <cmath>
#include "view/viewport/FastViewport.h"

#include "support/TranslationFiles.h"

#include <QLabel>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace ShadowTest;
namespace F = Zelvo::Document::Filters;

// A filter with its panel shown on screen, loaded with a record.
class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        widget = filter.GetOptionsWidget();
        widget->resize(300, 360);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
    void TearDown() override { widget->hide(); }
    void load(const char* text) { ASSERT_TRUE(filter.setParam(2, QVariantList{QString::fromLatin1(text)})); }
    ColorBasket* set(int s) { return filter.colorSet(s); }
    static int row(const ZelvoParam* r) { return r->value(); }
    void click(ColorBasket* basket) {
        const QPoint p = besideMarkers(basket);
        ASSERT_GE(p.x(), 0);
        QTest::mouseClick(widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, basket->mapTo(widget, p));
        QApplication::processEvents();
    }

    Shadow filter;
    QWidget* widget = nullptr;
};

TEST_F(Panel, ANewPanelHoldsEveryColourInTheSelectedFirstSet) {
    EXPECT_EQ(colours(set(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(colours(set(1)).empty());
    EXPECT_TRUE(colours(set(2)).empty());
    EXPECT_EQ(filter.selectedSet(), 0);
    EXPECT_EQ(set(0)->markerCount(), 7);
    EXPECT_EQ(set(1)->markerCount(), 3);
    EXPECT_EQ(set(2)->markerCount(), 3);
    EXPECT_EQ(row(filter.form()->ap_SH_Radius), 30);
    EXPECT_TRUE(filter.form()->previewSize->isHidden());
    EXPECT_TRUE(filter.form()->presetsManagerBlock->isHidden());
    EXPECT_TRUE(filter.form()->btnRun->isHidden());
    // Rows limit what the panel shows: the radius to 1..60, amounts to 0..100.
    load("0;-5/140/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
    EXPECT_EQ(row(filter.form()->ap_SH_Radius), 1);
    EXPECT_EQ(row(filter.form()->ap_AmountShadow), 0);
    EXPECT_EQ(row(filter.form()->ap_AmountLight), 100);
    // The record keeps what it was given until the panel writes it back.
    EXPECT_EQ(filter.options().radius, 0);
    EXPECT_EQ(filter.options().amounts[0].nLightAmount, 140);
}

TEST_F(Panel, ADroppedColourTakesTheAmountsOfItsNewSet) {
    struct Case {
        const char* name;
        const char* record;
        int colour, from, to;
        int shadow, light;  // the colour's amounts afterwards
    };
    // Red 10/20 in set 1, the others 30/40 in set 0 (the selected set, whose
    // colours take the rows' amounts at every change).
    const char* const start = "30;10/20/1;30/40/0;30/40/0;30/40/0;30/40/0;30/40/0;30/40/0";
    const Case cases[] = {
        {"into a set whose first colour comes before it", start, 2, 0, 1, 10, 20},
        {"into a set holding one colour after which it sorts", start, 1, 0, 1, 10, 20},
        // Red goes first in set 0: the first other colour is yellow.
        {"into a set whose first other colour sorts after it", start, 0, 1, 0, 30, 40},
        {"into an empty set it keeps its own", "30;10/20/1;30/40/0;50/60/1;30/40/0;30/40/0;30/40/0;30/40/0", 2,
         1, 2, 50, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.record);
        const ShadowOptions before = filter.options();
        ASSERT_TRUE(dropColour(set(c.from), set(c.to), c.colour));
        const ShadowOptions& after = filter.options();
        EXPECT_EQ(after.basket[c.colour], c.to) << text(after);
        EXPECT_EQ(after.amounts[c.colour].nShadowAmount, c.shadow) << text(after);
        EXPECT_EQ(after.amounts[c.colour].nLightAmount, c.light) << text(after);
        // The receiving set is selected and the rows show its amounts.
        EXPECT_EQ(filter.selectedSet(), c.to);
        EXPECT_EQ(row(filter.form()->ap_AmountShadow), c.shadow);
        EXPECT_EQ(row(filter.form()->ap_AmountLight), c.light);
        // No other colour changed.
        for (int k = 0; k < 7; ++k) {
            if (k == c.colour)
                continue;
            EXPECT_EQ(after.amounts[k].nShadowAmount, before.amounts[k].nShadowAmount) << k;
            EXPECT_EQ(after.amounts[k].nLightAmount, before.amounts[k].nLightAmount) << k;
            EXPECT_EQ(after.basket[k], before.basket[k]) << k;
        }
        EXPECT_TRUE(filter.presetsPanel()->isModified());
    }
}

TEST_F(Panel, AFullSetRefusesADrop) {
    load("30;0/0/1;0/0/1;0/0/1;9/9/0;0/0/0;0/0/0;0/0/0");
    EXPECT_FALSE(dropColour(set(0), set(1), 3));
    EXPECT_EQ(filter.options().basket[3], 0);
    EXPECT_EQ(filter.options().amounts[3].nShadowAmount, 9);
}

TEST_F(Panel, LoadingARecordKeepsTheSelectedSetUnlessItEndsEmpty) {
    load("25;10/20/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
    click(set(1));
    EXPECT_EQ(filter.selectedSet(), 1);
    EXPECT_EQ(row(filter.form()->ap_AmountShadow), 10);
    // Set 1 still holds a colour: it stays selected and shows red's amounts.
    load("25;15/25/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;33/44/0");
    EXPECT_EQ(filter.selectedSet(), 1);
    EXPECT_EQ(row(filter.form()->ap_AmountShadow), 15);
    EXPECT_EQ(row(filter.form()->ap_AmountLight), 25);
    // Set 1 empty now: set 0 is selected, showing red, its first colour.
    load("45;0/0/0;7/8/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
    EXPECT_EQ(filter.selectedSet(), 0);
    EXPECT_EQ(row(filter.form()->ap_AmountShadow), 0);
    EXPECT_EQ(row(filter.form()->ap_SH_Radius), 45);
    // Loading announces nothing: the record is what was loaded.
    EXPECT_EQ(text(filter.options()), "45;0/0/0;7/8/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
}

TEST_F(Panel, ARecordMayOverfillASetAndNameNoSet) {
    // Four colours in set 1, which has three cells: all four show there.
    load("30;1/1/1;2/2/1;3/3/1;4/4/1;5/5/2;6/6/0;7/7/0");
    EXPECT_EQ(colours(set(1)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(colours(set(2)), (std::vector<int>{4}));
    EXPECT_EQ(colours(set(0)), (std::vector<int>{5, 6}));
    // A set number no set has shows the colour in set 0; the record keeps it.
    load("30;1/1/7;2/2/1;3/3/0;4/4/0;5/5/0;6/6/0;7/7/0");
    EXPECT_EQ(colours(set(0)), (std::vector<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(filter.options().basket[0], 7);
    // Set 0 is edited: red takes the rows' amounts and keeps its byte.
    filter.form()->ap_AmountShadow->setIntValue(55);
    filter.OnFilterValueChanged();
    EXPECT_EQ(filter.options().amounts[0].nShadowAmount, 55);
    EXPECT_EQ(filter.options().amounts[6].nShadowAmount, 55);
    EXPECT_EQ(filter.options().amounts[1].nShadowAmount, 2);
    EXPECT_EQ(filter.options().basket[0], 7);
    // With no colour in set 0, set 0 selected shows no amounts: the amount
    // rows keep theirs, the radius follows the record.
    filter.form()->ap_AmountLight->setIntValue(12);
    load("40;1/1/1;2/2/1;3/3/2;4/4/2;5/5/2;6/6/1;7/7/2");
    EXPECT_TRUE(colours(set(0)).empty());
    EXPECT_EQ(filter.selectedSet(), 0);
    EXPECT_EQ(row(filter.form()->ap_AmountLight), 12);
    EXPECT_EQ(row(filter.form()->ap_SH_Radius), 40);
}

TEST_F(Panel, ClickingASetGivesEveryColourTheFirstOnesAmounts) {
    load("30;0/0/0;30/40/1;0/0/0;0/0/0;70/80/1;0/0/0;0/0/0");
    ASSERT_EQ(filter.selectedSet(), 0);
    click(set(1));
    EXPECT_EQ(filter.selectedSet(), 1);
    EXPECT_TRUE(set(1)->isSelected());
    EXPECT_FALSE(set(0)->isSelected());
    EXPECT_EQ(row(filter.form()->ap_AmountShadow), 30);
    EXPECT_EQ(row(filter.form()->ap_AmountLight), 40);
    EXPECT_EQ(text(filter.options()), "30;0/0/0;30/40/1;0/0/0;0/0/0;30/40/1;0/0/0;0/0/0");
    EXPECT_TRUE(filter.presetsPanel()->isModified());
    // A click on an empty set selects nothing.
    click(set(2));
    EXPECT_EQ(filter.selectedSet(), 1);
}

// ---------------------------------------------------------------- parameters

TEST(ShadowParams, BridgeAnswersAndRefuses) {
    TestSupport::widgetApplication();
    Shadow filter;
    // Nothing computed yet: the last result is all zero.
    EXPECT_EQ(filter.getParam(2).toList(), QVariantList{QStringLiteral("0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")});
    EXPECT_EQ(filter.getParam(1).toInt(), 500);
    EXPECT_FALSE(filter.setParam(1, QStringLiteral("x")));
    EXPECT_FALSE(filter.setParam(1, QStringLiteral("600")));
    EXPECT_FALSE(filter.setParam(1, QVariant()));
    EXPECT_EQ(filter.getParam(1).toInt(), 500);
    // An empty list changes nothing and makes no panel.
    EXPECT_FALSE(filter.setParam(2, QVariantList()));
    EXPECT_FALSE(filter.setParam(2, QStringLiteral("30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")));
    EXPECT_EQ(filter.form(), nullptr);
    EXPECT_EQ(text(filter.options()), "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");

    // A record makes the panel and shows there.
    EXPECT_TRUE(filter.setParam(2, QVariantList{QStringLiteral("12;-3/70/2;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")}));
    ASSERT_NE(filter.form(), nullptr);
    EXPECT_EQ(colours(filter.colorSet(2)), std::vector<int>{0});
    EXPECT_EQ(filter.options().amounts[0].nShadowAmount, -3);
    EXPECT_TRUE(filter.presetsPanel()->isModified());
    // The preview size goes to the hidden row without announcing itself.
    EXPECT_TRUE(filter.setParam(1, 700));
    EXPECT_EQ(filter.getParam(1).toInt(), 700);
    EXPECT_EQ(filter.form()->previewSize->value(), 700);

    EXPECT_TRUE(filter.setParam(4, false));
    EXPECT_TRUE(filter.getParam(4).toBool());
    EXPECT_FALSE(filter.setParam(3, true));
    EXPECT_FALSE(filter.getParam(3).toBool());
    EXPECT_FALSE(filter.setParam(5, QStringList()));
    EXPECT_EQ(filter.getParam(6).toInt(), 0);
    EXPECT_FALSE(filter.getParam(7).isValid());
    EXPECT_FALSE(filter.getParam(0).isValid());
    // The result record is not what the panel holds.
    EXPECT_EQ(filter.getParam(2).toList().first().toString(),
              QStringLiteral("0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
}

TEST(ShadowParams, ConnectingSizesTheTileRecordsAllZero) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{196, 196}, Case{197, 30}, Case{400, 590}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ShadowHarness h(photo(c.w, c.h));
        h.attach();
        ASSERT_TRUE(h.settleTimers());
        const std::size_t tiles = std::size_t((c.w + 195) / 196) * std::size_t((c.h + 195) / 196);
        ASSERT_EQ(h.filter->tileOptions().size(), tiles);
        for (const ShadowOptions& o : h.filter->tileOptions())
            ASSERT_EQ(o, ShadowOptions::allZero());
        EXPECT_EQ(h.filter->imageOptions(), ShadowOptions::allZero());
        EXPECT_EQ(h.filter->getParam(2).toList(),
                  QVariantList{QStringLiteral("0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")});
        EXPECT_FALSE(h.filter->getParam(3).toBool());
    }
}

TEST(ShadowSettings, AFullWriteKeepsTheGroupsOtherKeys) {
    TestSupport::widgetApplication();
    WidgetTest::FileSettingsContext context;
    Zelvo::SettingsGroupRW base(context.settings(), QStringLiteral("Base"));
    Zelvo::SettingsGroupRW(base, QStringLiteral("Shadow")).setValue(QStringLiteral("Other/kept"), 5);

    Shadow filter;
    filter.GetOptionsWidget();
    ASSERT_TRUE(filter.setParam(2, QVariantList{QStringLiteral("30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")}));
    filter.form()->ap_AmountShadow->setIntValue(40);
    filter.form()->ap_SH_Radius->setIntValue(12);
    ASSERT_TRUE(filter.setParam(1, 650));
    filter.SaveSettings(base, false);
    QSettings& file = context.file();
    EXPECT_EQ(file.value(QStringLiteral("Base/Shadow/Other/kept")).toInt(), 5);
    // The write reads the panel first.
    EXPECT_EQ(file.value(QStringLiteral("Base/Shadow/Filter/ShadowOptions")).toString(),
              QStringLiteral("12;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0"));
    EXPECT_EQ(file.value(QStringLiteral("Base/Shadow/Option/PreviewSize")).toInt(), 650);

    // Read back into another filter; its panel shows the record.
    Shadow other;
    other.GetOptionsWidget();
    other.LoadSettings(base, false);
    EXPECT_EQ(text(other.options()), "12;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0");
    EXPECT_EQ(other.form()->ap_AmountShadow->value(), 40);
    EXPECT_EQ(other.previewSize(), 650);
    // An empty value is the default record.
    Zelvo::SettingsGroupRW(base, QStringLiteral("Shadow")).setValue(QStringLiteral("Filter/ShadowOptions"), QString());
    other.LoadSettings(base, false);
    EXPECT_EQ(other.options(), ShadowOptions());

    // The screen preset carries the record under "sHOp" without touching the rows.
    filter.SaveSettings(base, true);
    Shadow third;
    third.GetOptionsWidget();
    third.LoadSettings(base, true);
    EXPECT_EQ(text(third.options()), "12;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0");
    EXPECT_EQ(third.form()->ap_AmountShadow->value(), 0);
    EXPECT_TRUE(third.presetsPanel()->isModified());
}

// ---------------------------------------------------------------- picking

// An RGB image of 8 bits: a pure red left half, mid grey on the right.
Zelvo::DataStorage::PixelPlane redAndGrey(int w, int h) {
    using namespace Zelvo::DataStorage;
    PixelPlane plane(ChannelSet(0x1C), kTypeU8, QSize(w, h));
    std::vector<unsigned char> r(std::size_t(w * h)), gb(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y * w + x);
            r[i] = x < w / 2 ? 255 : 128;
            gb[i] = x < w / 2 ? 0 : 128;
        }
    setData(*plane.channelForWrite(2), plane.rect(), r.data(), std::uint32_t(w));
    setData(*plane.channelForWrite(3), plane.rect(), gb.data(), std::uint32_t(w));
    setData(*plane.channelForWrite(4), plane.rect(), gb.data(), std::uint32_t(w));
    return plane;
}

TEST(ShadowPicking, TheIndicatorShowsTheColoursUnderTheMouse) {
    ShadowHarness h(redAndGrey(40, 20));
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settleTimers());
    QWidget* gpu = h.window.GetGPUWidget();
    h.window.resize(300, 180);
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    // The viewport of the tab shown fills the GPU widget; one image pixel is
    // two screen pixels, and the 80 x 40 image sits in its middle.
    Zelvo::GPU::FastViewport* viewport = h.window.GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    const Zelvo::ISize size = viewport->GetSize();
    ASSERT_GE(size.width(), 200);
    ASSERT_GE(size.height(), 100);
    viewport->SetImagePivotScale(Zelvo::DPoint(20, 10), Zelvo::DPoint(2, 2), false);
    // Where an image point is in the GPU widget (the viewport starts at its corner).
    auto screenOf = [&](double x, double y) {
        const Zelvo::DPoint local = viewport->MapPointFromImage(Zelvo::DPoint(x, y));
        return QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
    };
    F::TriWeight* indicator = h.filter->form()->dozeView;
    auto moveTo = [&](const QPoint& p) {
        // The GPU widget is a native window of its own.
        QTest::mouseMove(gpu->windowHandle(), p);
        QApplication::processEvents();
    };

    moveTo(screenOf(5.25, 5.25));  // red
    EXPECT_EQ(indicator->color(0), QColor(Qt::red));
    EXPECT_EQ(indicator->weight(0), 1.0f);
    EXPECT_EQ(indicator->weight(1), 0.0f);
    EXPECT_EQ(indicator->weight(2), 0.0f);
    EXPECT_EQ(indicator->color(2), QColor(0x80, 0x80, 0x80));

    moveTo(screenOf(35.25, 5.25));  // grey
    EXPECT_EQ(indicator->weight(0), 0.0f);
    EXPECT_EQ(indicator->weight(1), 0.0f);
    EXPECT_EQ(indicator->weight(2), 1.0f);

    // Outside the image (x 45 > 40) and outside the viewport: unchanged.
    moveTo(screenOf(5.25, 5.25));
    moveTo(screenOf(45.25, 5.25));
    EXPECT_EQ(indicator->weight(2), 0.0f) << "the red pixel";
    const QPoint beyond(size.width() - 10, screenOf(5.25, 5.25).y());
    viewport->SetViewportRect(Zelvo::IRect(0, 0, size.width() - 50, size.height()));
    moveTo(beyond);
    EXPECT_EQ(indicator->weight(0), 1.0f) << "no viewport under the point";
    viewport->SetViewportRect(Zelvo::IRect(0, 0, size.width(), size.height()));
    moveTo(screenOf(17.5, 30));
    EXPECT_EQ(indicator->weight(0), 1.0f) << "outside the image";

    // Detached, the widget's moves reach the filter no more.
    h.ws.SetFilter(WorkSpaceFilter::ptr_t());
    moveTo(screenOf(35.25, 5.25));  // grey, were it still picked
    EXPECT_EQ(indicator->weight(0), 1.0f);
    h.window.hide();
}

// ---------------------------------------------------------------- texts

TEST(ShadowTexts, FormHintsAndLabelsExistInNineLanguages) {
    QString error;
    std::vector<TestSupport::FormText> texts =
        TestSupport::readFormTexts(QStringLiteral(ZELVO_FILTER_FORMS_DIR "/Shadow.ui"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GE(texts.size(), 5u);
    for (const char* s : {"Radius", "Shadows", "Highlights", "Preview window size (pixels)"})
        texts.emplace_back(QStringLiteral("Shadow"), QLatin1String(s));
    for (const char* s : {"Preview", "btnPreview_HINT"})
        texts.emplace_back(QStringLiteral("ShadowTools"), QLatin1String(s));
    texts.emplace_back(QStringLiteral("UndoRedo"), QStringLiteral("Shadow"));
    texts.emplace_back(QStringLiteral("DocumentFilters"), QStringLiteral("Shadow_HINT"));
    for (const char* language : TestSupport::kTranslationLanguages) {
        const TestSupport::TranslationContexts found = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("vexlor"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << language << ": " << error.toStdString();
        for (const TestSupport::FormText& t : texts) {
            const std::string where = std::string(language) + ": " + (t.first + QLatin1Char('|') + t.second).toStdString();
            ASSERT_TRUE(found.value(t.first).contains(t.second)) << where;
            EXPECT_FALSE(found.value(t.first).value(t.second).unfinished) << where;
        }
    }
}

} // namespace
