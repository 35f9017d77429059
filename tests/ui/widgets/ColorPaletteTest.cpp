// The spectrum palette: where its area lies and what a click there picks,
// clicks on the frame, hovering, the screen conversion, the grey disabled
// picture, and areas too small to hold a spectrum.

#include "ScreenProfileKit.h"
#include "WidgetTestKit.h"

#include "ui/widgets/ColorPalette.h"

#include <QSignalSpy>

namespace {

using namespace WidgetTest;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::GUI::ColorPalette;

// Watches the palette's four signals together, so a test can also ask that none of them was sent.
struct PaletteSpies {
    explicit PaletteSpies(ColorPalette* p)
        : finished(p, &ColorPalette::colorFinished), selected(p, &ColorPalette::colorSelected),
          hover(p, &ColorPalette::colorHoverEnter), leave(p, &ColorPalette::colorHoverLeave) {}
    int total() const { return finished.count() + selected.count() + hover.count() + leave.count(); }
    QSignalSpy finished, selected, hover, leave;
};

// The signals carry a ColorExchange as their first argument. It is turned into a QColor so that it
// can be compared with plain RGB values.
QColor colorOf(const QList<QVariant>& args) { return args.at(0).value<ColorExchange>().toQColor(); }

class Palette : public WidgetFixture {
protected:
    // A press picks the colour and the release reports it as finished, so a click inside the
    // spectrum gives one signal of each kind.
    void click(ColorPalette* p, const QPoint& at) {
        press(p, at);
        release(p, at);
    }
};

TEST_F(Palette, PicksTheSpectrumInsideItsFrame) {
    auto* palette = place(new ColorPalette, QSize(100, 20));
    // The frame takes 2 pixels on every side, which leaves 100 - 4 = 96 by 20 - 4 = 16.
    EXPECT_EQ(palette->spectrumRect(), QRect(2, 2, 96, 16));
    PaletteSpies spies(palette);
    struct Case {
        QPoint at;
        QColor picked;
    };
    // Lightness falls from 1 in the top row to 0 in the bottom row, over 15 steps. The point (2,
    // 5) is row 3 of the area, so its lightness is 1 - 3 / 15 = 0.8. At hue 0 that is full red
    // with green and blue at 0.6 * 255 = 153.
    for (const Case& c : {Case{{2, 2}, QColor(255, 255, 255)}, Case{{97, 17}, QColor(0, 0, 0)},
                          Case{{2, 5}, QColor(255, 153, 153)}}) {
        spies.selected.clear();
        spies.finished.clear();
        click(palette, c.at);
        ASSERT_EQ(spies.selected.count(), 1) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(colorOf(spies.selected.at(0)), c.picked) << c.at.x() << "," << c.at.y();
        ASSERT_EQ(spies.finished.count(), 1);
        EXPECT_EQ(colorOf(spies.finished.at(0)), c.picked);
    }
    // Hue 1 at half lightness is red again: the right column equals the left.
    ColorExchange right, left;
    // colorAt() counts from the corner of the spectrum, not of the widget, so its columns run from
    // 0 to 95 and 96 is refused.
    ASSERT_TRUE(palette->colorAt(95, 7, right));
    ASSERT_TRUE(palette->colorAt(0, 7, left));
    EXPECT_EQ(right.toQColor(), left.toQColor());
    EXPECT_FALSE(palette->colorAt(96, 0, right));
    EXPECT_FALSE(palette->colorAt(-1, 0, right));

    // The frame picks nothing; the release finishes with the last pick.
    spies.selected.clear();
    spies.finished.clear();
    click(palette, QPoint(0, 0));
    click(palette, QPoint(99, 10));
    EXPECT_EQ(spies.selected.count(), 0);
    ASSERT_EQ(spies.finished.count(), 2);
    EXPECT_EQ(colorOf(spies.finished.at(1)), QColor(255, 153, 153));
}

TEST_F(Palette, HoveringReportsWithoutPicking) {
    auto* palette = place(new ColorPalette, QSize(100, 20));
    PaletteSpies spies(palette);
    move(palette, QPoint(2, 2));
    move(palette, QPoint(50, 10));
    // Two moves lie over the spectrum and are reported. This one on the frame adds nothing, and
    // the current colour is still the initial black.
    move(palette, QPoint(0, 10));  // the frame
    EXPECT_EQ(spies.hover.count(), 2);
    EXPECT_EQ(spies.selected.count(), 0);
    EXPECT_EQ(spies.finished.count(), 0);
    EXPECT_EQ(palette->currentColor().toQColor(), QColor(0, 0, 0));

    press(palette, QPoint(10, 10));
    // With the button held a move picks instead of hovering, so press and move make two picks. The
    // last point is the top left corner, hence white.
    move(palette, QPoint(2, 2));
    EXPECT_EQ(spies.selected.count(), 2);
    EXPECT_EQ(palette->currentColor().toQColor(), QColor(255, 255, 255));
    release(palette, QPoint(2, 2));
}

TEST_F(Palette, ShowsTheSpectrumInTheScreensProfileAndGreyWhenDisabled) {
    auto* palette = place(new ColorPalette, QSize(100, 20));
    // Row 3 of 16 is lightness 0.8: at hue 0 sRGB (255, 153, 153).
    const QPoint pale(2, 2 + 3);
    const QImage plain = palette->grab().toImage();
    EXPECT_NEAR(qGreen(plain.pixel(pale)), 153, 1);
    {
        ScreenProfileSwap gammaScreen;
        // The picture is rebuilt when the size changes, and resizing to the same size would do
        // nothing. Going out and back forces a rebuild and keeps the pixel positions comparable.
        palette->resize(101, 20);
        palette->resize(100, 20);
        const QImage converted = palette->grab().toImage();
        // sRGB 153 is 31.9 % linear light, which gamma 1.8 encodes as 135.
        EXPECT_NEAR(qGreen(converted.pixel(pale)), 135, 3);
        // A full channel stays full under any gamma, so red must not move.
        EXPECT_EQ(qRed(converted.pixel(pale)), 255);
    }

    // Rebuilds the picture once more, now that the swapped profile's scope has ended.
    palette->resize(101, 20);
    palette->resize(100, 20);
    const QImage enabled = palette->grab().toImage();
    palette->setEnabled(false);
    const QImage grey = palette->grab().toImage();
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 98; ++x) {
            const QRgb p = enabled.pixel(x, y);
            // The weights 11, 16 and 5 add up to 32. The pale red (255, 153, 153) gives (2805 +
            // 2448 + 765) / 32 = 188, with the fraction dropped.
            const int g = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
            ASSERT_EQ(grey.pixel(x, y), qRgb(g, g, g)) << x << "," << y;
        }

    PaletteSpies spies(palette);
    move(palette, QPoint(20, 10));
    click(palette, QPoint(20, 10));
    move(palette, QPoint(120, 30));
    // Disabled, the palette reports no hover, no pick, no finish and no leaving, the last tried
    // with a point outside it.
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(palette->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Palette, AnAreaOfOnePixelOrLessShowsAndPicksNothing) {
    // After the frame is taken off these leave -1 x -1, 1 x 26, -3 x -3 and 56 x 1. One side of a
    // single pixel is enough to rule a spectrum out.
    for (const QSize size : {QSize(3, 3), QSize(5, 30), QSize(1, 1), QSize(60, 5)}) {
        auto* palette = place(new ColorPalette, size);
        // A minimum height could keep the widget taller than asked, so it is lifted and the size
        // set again. The grabbed image then proves the size.
        palette->setMinimumHeight(0);
        palette->resize(size);
        PaletteSpies spies(palette);
        const QImage image = palette->grab().toImage();
        EXPECT_EQ(image.size(), size);
        click(palette, QPoint(size.width() / 2, size.height() / 2));
        EXPECT_EQ(spies.selected.count(), 0) << size.width() << "x" << size.height();
        ColorExchange out;
        EXPECT_FALSE(palette->colorAt(0, 0, out));
    }
}

} // namespace
