// ModernStyle's control elements on the recording device and on real
// widgets under ModernGray and ModernStyle.

#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/WidgetMarks.h"
#include "support/RecordingPaintDevice.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

// Calls drawControl with options filled in by hand and checks the result in three ways: as
// recorded primitives, as pixels of an image where a thickness is counted, and as grabs of real
// widgets where only some variation is required. The options are reused and changed between calls,
// so the order of the steps within a test matters. Several checks look at the painter or the
// option after the call, because the style may alter both while it paints and has to put them
// back. The scale belongs to the installed style and can be changed in the middle of a test.
class ModernControls : public StyleTest::StyleFixture {};

TEST_F(ModernControls, NorthTabsShareTheirBorderAndTheSelectedOneOpensIntoThePane) {
    ModernStyle* style = install<ModernStyle>();
    const struct {
        int left;
        QStyleOptionTab::TabPosition position;
        bool selected;
        // Where the bottom line should end. The first two tabs reach one pixel past their own last
        // column, 49 to 50 and 99 to 100, and so share the neighbour's first column. The last tab
        // has no neighbour and stops at its own last column, 149.
        int boxRight;
    } tabs[] = {{0, QStyleOptionTab::Beginning, true, 50},
                {50, QStyleOptionTab::Middle, false, 100},
                {100, QStyleOptionTab::End, false, 149}};
    for (const auto& t : tabs) {
        auto o = option<QStyleOptionTab>(QRect(t.left, 0, 50, 24),
                                         QStyle::State_Enabled | (t.selected ? QStyle::State_Selected : QStyle::State_None));
        o.shape = QTabBar::RoundedNorth;
        o.position = t.position;
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawControl(QStyle::CE_TabBarTabShape, &o, &p, nullptr);
        }
        const auto lines = device.ofKind(PaintedPrimitive::Line);
        ASSERT_EQ(lines.size(), 1u);
        const QColor expected = t.selected ? ext(style, ActiveTabHeaderColor, o.palette.color(QPalette::Dark))
                                           : ext(style, TabLineHighlight, o.palette.color(QPalette::Dark));
        EXPECT_EQ(lines[0].pen.color(), expected);
        // The selected tab's line is one shorter at both ends: from 1 to 49 instead of 0 to 50. It
        // runs at y = 22, the second row from the bottom of a tab 24 high.
        const int inset = t.selected ? 1 : 0;
        EXPECT_EQ(lines[0].line, QLineF(t.left + inset, 22, t.boxRight - inset, 22)) << t.left;
    }
}

TEST_F(ModernControls, TheSelectedTabIsElidedInBoldAndWestLabelsTurn) {
    ModernStyle* style = install<ModernStyle>();
    QTabBar bar;
    bar.setElideMode(Qt::ElideRight);
    bar.addTab(QStringLiteral("A rather long title of the only tab"));
    auto o = option<QStyleOptionTab>(QRect(0, 0, 90, 24), QStyle::State_Enabled | QStyle::State_Selected);
    o.shape = QTabBar::RoundedNorth;
    // Differs from the bar's title on purpose: the recorded text starts with "A rather", so the
    // style must have taken it from the widget and elided it anew.
    o.text = QStringLiteral("given");
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawControl(QStyle::CE_TabBarTab, &o, &p, &bar);
        // Read while the painter is still active. A bold font left on it would show up in whatever
        // the caller paints next.
        EXPECT_NE(p.font().weight(), 75) << "the font is put back";
    }
    const auto texts = device.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].text.startsWith(QStringLiteral("A rather")));
    EXPECT_TRUE(texts[0].text.endsWith(QChar(0x2026)));

    // The option is used again with a tall, narrow rectangle and no widget, so this part concerns
    // only the rotation.
    o.shape = QTabBar::RoundedWest;
    o.rect = QRect(0, 30, 24, 80);
    RecordingPaintDevice west;
    {
        QPainter p(&west);
        style->drawControl(QStyle::CE_TabBarTabLabel, &o, &p, nullptr);
    }
    const auto turned = west.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(turned.size(), 1u);
    QTransform expected;
    // The origin moves to the bottom of the tab, 30 + 80 = 110, and is then turned a quarter
    // anticlockwise. A point (x, y) of the label lands at (y, 110 - x), so the text reads upwards.
    expected.translate(0, 110);
    expected.rotate(-90);
    EXPECT_EQ(turned[0].transform, expected);
}

TEST_F(ModernControls, MenuSeparatorShortcutAndCheckBox) {
    ModernStyle* style = install<ModernStyle>();
    auto item = option<QStyleOptionMenuItem>(QRect(0, 0, 200, 9));
    item.menuItemType = QStyleOptionMenuItem::Separator;
    RecordingPaintDevice separator;
    {
        QPainter p(&separator);
        style->drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    const auto lines = separator.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The line lies in the middle row, 9 / 2 = 4, and keeps clear of both sides: it starts at 5
    // and ends at 196, while the last column is 199.
    EXPECT_EQ(lines[0].line, QLineF(5, 4, 196, 4));

    item.rect = QRect(0, 0, 200, 22);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    // The tab character divides the label from the shortcut, so one item yields two recorded
    // texts. The shortcut is painted first.
    item.text = QStringLiteral("Open\tCtrl+O");
    item.font = QApplication::font();
    item.tabWidth = 40;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    RecordingPaintDevice normal;
    {
        QPainter p(&normal);
        style->drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    const auto texts = normal.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Ctrl+O"));
    EXPECT_EQ(texts[1].text, QStringLiteral("Open"));
    // The check column is at least 14 wide even if no item has an icon. With maxIconWidth at its
    // default of 0 the label starts at 3 + 14 = 17.
    const int cw = std::max(14, item.maxIconWidth);
    // Counted from the last column: 199 less the 40 of the shortcut column and a margin of 15,
    // plus 1, is 145. The shortcut starts 4 further on, at 149.
    const int textRight = 199 - 40 - 15 + 1;
    EXPECT_EQ(int(texts[0].point.x()), textRight + 4);
    EXPECT_EQ(int(texts[1].point.x()), 3 + cw);
}

TEST_F(ModernControls, ScrollPillComboLabelAndFrames) {
    ModernStyle* style = install<ModernStyle>(1.5);
    // Replaces the 1.5 given at installation, so the pill and combo box parts are measured at
    // scale 1. The frame part sets 1.5 again.
    style->setUIScaleValue(1.0);
    auto bar = option<QStyleOptionSlider>(QRect(0, 0, 60, 16));
    bar.orientation = Qt::Horizontal;
    RecordingPaintDevice pill;
    {
        QPainter p(&pill);
        style->drawControl(QStyle::CE_ScrollBarSlider, &bar, &p, nullptr);
        // Drawn on the same device as the handle. The count of one path below therefore also shows
        // that the add-line part contributes none.
        style->drawControl(QStyle::CE_ScrollBarAddLine, &bar, &p, nullptr);
    }
    const auto paths = pill.ofKind(PaintedPrimitive::Path);
    ASSERT_EQ(paths.size(), 1u);
    // The pill is 1.5 in from the top and the bottom of a bar 16 high, which leaves it 13 thick.
    EXPECT_DOUBLE_EQ(paths[0].rect.top(), 1.5);
    EXPECT_DOUBLE_EQ(paths[0].rect.bottom(), 14.5);

    auto combo = option<QStyleOptionComboBox>(QRect(0, 0, 30, 23));
    combo.currentText = QStringLiteral("Wide text");
    RecordingPaintDevice narrow;
    {
        QPainter p(&narrow);
        style->drawControl(QStyle::CE_ComboBoxLabel, &combo, &p, nullptr);
    }
    EXPECT_TRUE(narrow.ofKind(PaintedPrimitive::Text).empty()) << "an edit field under 9 px shows no text";
    combo.rect = QRect(0, 0, 120, 23);
    // The rectangle is now wide enough, so the missing text is due to editable alone: an editable
    // combo box shows its text in its own line edit, and painting it here too would double it.
    combo.editable = true;
    RecordingPaintDevice editable;
    {
        QPainter p(&editable);
        style->drawControl(QStyle::CE_ComboBoxLabel, &combo, &p, nullptr);
    }
    EXPECT_TRUE(editable.ofKind(PaintedPrimitive::Text).empty());

    style->setUIScaleValue(1.5);
    auto frame = option<QStyleOptionFrame>(QRect(0, 0, 40, 30));
    frame.frameShape = QFrame::Box;
    frame.lineWidth = 1;
    // Measures the left border by counting pixels of the frame colour inwards along row 15, half
    // way down, where the top and bottom borders cannot interfere. The white fill ends the count,
    // and 20, half the width, bounds it. The option is captured by reference, so it is used as it
    // stands at the time of the call.
    const auto thickness = [&](const QWidget* w) {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            style->drawControl(QStyle::CE_ShapedFrame, &frame, &p, w);
        }
        int n = 0;
        while (n < 20 && image.pixel(n, 15) == frame.palette.color(QPalette::Active, QPalette::Midlight).rgb()) ++n;
        return n;
    };
    QFrame scaled, ignoring;
    ignoring.setProperty("IgnoreScale", true);
    // A line width of 1 at scale 1.5 comes out as 2. With IgnoreScale set the frame keeps the
    // plain 1.
    EXPECT_EQ(thickness(&scaled), 2);
    EXPECT_EQ(thickness(&ignoring), 1);

    // A fake-disabled frame is painted enabled, and the option is the
    // caller's again afterwards.
    QWidget parent;
    QFrame fake(&parent);
    setFakeDisabled(&fake, 1, false);
    // The state and colour group a disabled widget would have. The mark on the widget is what
    // makes the style paint it as enabled, and for that it must change both for the time of the
    // call.
    frame.state = QStyle::State_None;
    frame.palette.setCurrentColorGroup(QPalette::Disabled);
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawControl(QStyle::CE_ShapedFrame, &frame, &p, &fake);
        style->drawControl(QStyle::CE_Splitter, &frame, &p, &fake);
    }
    EXPECT_FALSE(frame.state & QStyle::State_Enabled);
    EXPECT_EQ(frame.palette.currentColorGroup(), QPalette::Disabled);

    // The same for a tab, whose label is in the enabled text colour, and a
    // menu item.
    QTabBar fakeBar(&parent);
    setFakeDisabled(&fakeBar, 1, false);
    auto tab = option<QStyleOptionTab>(QRect(0, 0, 60, 24), QStyle::State_None);
    tab.shape = QTabBar::RoundedNorth;
    tab.text = QStringLiteral("Tab");
    // The two groups get different colours so that the pen of the recorded label tells which one
    // was used. (200, 100, 50) belongs to the active group.
    tab.palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(1, 2, 3));
    tab.palette.setColor(QPalette::Active, QPalette::WindowText, QColor(200, 100, 50));
    tab.palette.setCurrentColorGroup(QPalette::Disabled);
    RecordingPaintDevice tabDevice;
    {
        QPainter p(&tabDevice);
        style->drawControl(QStyle::CE_TabBarTabLabel, &tab, &p, &fakeBar);
    }
    const auto texts = tabDevice.ofKind(PaintedPrimitive::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().pen.color(), QColor(200, 100, 50));
    EXPECT_FALSE(tab.state & QStyle::State_Enabled);
    EXPECT_EQ(tab.palette.currentColorGroup(), QPalette::Disabled);
    auto item = option<QStyleOptionMenuItem>(QRect(0, 0, 120, 22), QStyle::State_None);
    item.text = QStringLiteral("Item");
    item.palette.setCurrentColorGroup(QPalette::Disabled);
    {
        QPainter p(&tabDevice);
        // The tab bar serves as the widget only because it carries the mark. The device may be
        // shared with the label above, since nothing recorded on it is read after this.
        style->drawControl(QStyle::CE_MenuItem, &item, &p, &fakeBar);
    }
    EXPECT_FALSE(item.state & QStyle::State_Enabled);
    EXPECT_EQ(item.palette.currentColorGroup(), QPalette::Disabled);
}

TEST_F(ModernControls, RealWidgetsPaintInBothModernStyles) {
    for (const bool gray : {true, false})
        for (const double scale : {1.0, 1.5}) {
            ModernStyle* style = gray ? new ModernGray : new ModernStyle;
            // The scale is set before the style becomes the application's, so the widgets created
            // below meet the final sizes from the start.
            style->setUIScaleValue(scale);
            QApplication::setStyle(style);
            // Declared before its children, so it is destroyed after them. The other way round the
            // window would delete child widgets that live on the stack. The model stands before
            // the header for a similar reason: the view goes first.
            QWidget window;
            QPushButton button(QStringLiteral("Push"), &window);
            QTabBar north(&window), south(&window), west(&window), east(&window);
            // Matched with bars by index, so the two arrays must keep the same order and length.
            const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                             QTabBar::RoundedEast};
            QTabBar* bars[] = {&north, &south, &west, &east};
            for (int i = 0; i < 4; ++i) {
                bars[i]->setShape(shapes[i]);
                bars[i]->addTab(QStringLiteral("One"));
                bars[i]->addTab(QStringLiteral("Two"));
            }
            QMenu menu(&window);
            menu.addAction(QStringLiteral("Open"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
            menu.addSeparator();
            menu.addMenu(QStringLiteral("More"))->addAction(QStringLiteral("Inner"));
            QStandardItemModel model(2, 3);
            QHeaderView header(Qt::Horizontal, &window);
            header.setModel(&model);
            QScrollBar scroll(Qt::Vertical, &window);
            scroll.setRange(0, 40);
            QComboBox combo(&window);
            combo.addItems({QStringLiteral("One"), QStringLiteral("Two")});
            QWidget* widgets[] = {&button, &north, &south, &west, &east, &menu, &header, &scroll, &combo};
            for (QWidget* w : widgets) {
                w->adjustSize();
                // A widget whose natural width is under 20 becomes 60 wide and at least 20 high,
                // which gives the style room to paint something visible.
                if (w->width() < 20) w->resize(60, std::max(20, w->height()));
                const QImage image = w->grab().toImage();
                ASSERT_FALSE(image.isNull());
                // One pixel that differs from the top left corner is enough to show that something
                // was painted over a plain background. Both loops stop at the first difference.
                const QRgb first = image.pixel(0, 0);
                bool varied = false;
                for (int y = 0; y < image.height() && !varied; ++y)
                    for (int x = 0; x < image.width() && !varied; ++x) varied = image.pixel(x, y) != first;
                EXPECT_TRUE(varied) << gray << " " << scale << " " << w->metaObject()->className();
            }
        }
}

// Notes where the check mark of a menu item is painted and then paints it as usual. It depends on
// ModernStyle handing the mark on to the virtual drawPrimitive instead of drawing it in place.
class CheckMarkProbe : public ModernStyle {
public:
    // Mutable because drawPrimitive is const. It holds one rectangle per mark, in the order of the
    // calls.
    mutable std::vector<QRect> marks;
    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        if (e == PE_IndicatorMenuCheckMark && o) marks.push_back(o->rect);
        ModernStyle::drawPrimitive(e, o, p, w);
    }
};

TEST_F(ModernControls, PushButtonLabelsAndTheMenuCheckBox) {
    ModernStyle* style = install<ModernStyle>();
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    auto button = option<QStyleOptionButton>(QRect(0, 0, 80, 25));
    button.icon = QIcon(pm);
    button.iconSize = QSize(16, 16);
    // Captures the button by reference, so each call paints the option as it stands then: first
    // without text, then with it, then pressed.
    const auto paint = [&](RecordingPaintDevice& device) {
        QPainter p(&device);
        style->drawControl(QStyle::CE_PushButtonLabel, &button, &p, nullptr);
    };
    RecordingPaintDevice iconOnly;
    paint(iconOnly);
    const auto pixmaps = iconOnly.ofKind(PaintedPrimitive::Pixmap);
    ASSERT_EQ(pixmaps.size(), 1u);
    // Centred in whole numbers: (80 - 16) / 2 = 32 across and (25 - 16) / 2 = 4 down. A gap
    // reserved for absent text would move the icon to the left.
    EXPECT_EQ(pixmaps[0].rect, QRectF(32, 4, 16, 16)) << "no gap without text";

    button.text = QStringLiteral("Go");
    RecordingPaintDevice up, down;
    paint(up);
    // Added only after the raised button is recorded, so the two devices differ in nothing but the
    // press.
    button.state |= QStyle::State_Sunken;
    paint(down);
    // The shift is asked of the style and not written as a number. Icon and text must both move by
    // it, otherwise the distance between them would change during a press.
    const int sx = style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &button, nullptr);
    const int sy = style->pixelMetric(QStyle::PM_ButtonShiftVertical, &button, nullptr);
    ASSERT_EQ(up.ofKind(PaintedPrimitive::Pixmap).size(), 1u);
    ASSERT_EQ(down.ofKind(PaintedPrimitive::Pixmap).size(), 1u);
    ASSERT_EQ(up.ofKind(PaintedPrimitive::Text).size(), 1u);
    ASSERT_EQ(down.ofKind(PaintedPrimitive::Text).size(), 1u);
    EXPECT_EQ(down.ofKind(PaintedPrimitive::Pixmap)[0].rect.topLeft() - up.ofKind(PaintedPrimitive::Pixmap)[0].rect.topLeft(),
              QPointF(sx, sy));
    EXPECT_EQ(down.ofKind(PaintedPrimitive::Text)[0].point - up.ofKind(PaintedPrimitive::Text)[0].point, QPointF(sx, sy));
    const double textLeft = up.ofKind(PaintedPrimitive::Text)[0].point.x();
    EXPECT_GE(textLeft, up.ofKind(PaintedPrimitive::Pixmap)[0].rect.right() + 4) << "4 px between icon and text";

    // From here on the probe is used in place of style, since QApplication deletes a style it owns
    // when another one is set.
    auto* probe = new CheckMarkProbe;
    QApplication::setStyle(probe);
    auto item = option<QStyleOptionMenuItem>(QRect(0, 0, 150, 22));
    item.text = QStringLiteral("Check");
    item.font = QApplication::font();
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    RecordingPaintDevice menu;
    {
        QPainter p(&menu);
        probe->drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    // Exactly one mark for the one checked item. It is a square of 13 that starts 2 from the left
    // edge.
    ASSERT_EQ(probe->marks.size(), 1u);
    EXPECT_EQ(probe->marks[0].size(), QSize(13, 13));
    EXPECT_EQ(probe->marks[0].left(), 2);
}

} // namespace
