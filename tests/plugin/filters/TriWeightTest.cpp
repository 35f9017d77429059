// The tone panel's colour indicator, read back from its grabbed pixels: the
// frame and the grey of an empty bar, where the segments of given weights
// start and end, weights that do not sum to one, a bar too narrow for any
// segment, and that unchanged values neither announce nor repaint.

#include "plugin/filters/TriWeight.h"

#include "support/WidgetApplication.h"

#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zelvo::Document::Filters::TriWeight;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QImage grabbed(TriWeight& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The colour of each column of a grabbed bar along one row.
std::vector<QRgb> row(const QImage& image, int y) {
    std::vector<QRgb> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.pixel(x, y) & 0xFFFFFF);
    return out;
}

TriWeight& colouredBar(TriWeight& w, float w0, float w1, float w2) {
    w.setColor(0, QColor(255, 0, 0));
    w.setColor(1, QColor(0, 255, 0));
    w.setColor(2, QColor(0, 0, 255));
    w.setWeight(0, w0);
    w.setWeight(1, w1);
    w.setWeight(2, w2);
    return w;
}

const QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
const QRgb kGray = QColor(Qt::gray).rgb() & 0xFFFFFF;

TEST(TriWeight, NewBarIsAFrameInTheLightColourAroundGrey) {
    TestSupport::widgetApplication();
    TriWeight w;
    w.resize(40, 20);
    const QImage image = grabbed(w);
    const QRgb light = w.palette().brush(QPalette::Light).color().rgb() & 0xFFFFFF;
    ASSERT_NE(light, kGray);
    // Row and column 0 carry the grey pen; 1 and the last ones the Light brush.
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, kGray);
    EXPECT_EQ(image.pixel(10, 0) & 0xFFFFFF, kGray);
    for (const QPoint p : {QPoint(1, 10), QPoint(39, 10), QPoint(10, 1), QPoint(10, 19)})
        EXPECT_EQ(image.pixel(p) & 0xFFFFFF, light) << p.x() << "," << p.y();
    for (int x = 2; x <= 38; ++x)
        for (int y = 2; y <= 18; ++y)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, kGray) << x << "," << y;
}

TEST(TriWeight, SegmentsTakeTheirShareOfTheInnerWidth) {
    TestSupport::widgetApplication();
    struct Case {
        const char* name;
        float w[3];
        // Columns 2 .. 101 of a 103-pixel bar: first column of segments 1
        // and 2 (the end of the bar when empty).
        int start1, start2;
    };
    const Case cases[] = {
        {"half and two quarters", {0.5f, 0.25f, 0.25f}, 52, 77},
        {"first alone", {1.0f, 0.0f, 0.0f}, 102, 102},
        {"unnormalised (2, 2, 0) as (0.5, 0.5, 0)", {2.0f, 2.0f, 0.0f}, 52, 102},
        {"last alone", {0.0f, 0.0f, 3.0f}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriWeight w;
        w.resize(103, 12);
        const QImage image = grabbed(colouredBar(w, c.w[0], c.w[1], c.w[2]));
        const std::vector<QRgb> line = row(image, 6);
        for (int x = 2; x <= 101; ++x) {
            const QRgb wanted = x < c.start1 ? kRed : x < c.start2 ? kGreen : kBlue;
            ASSERT_EQ(line[x], wanted) << "column " << x;
        }
        // Rows 2 to height - 2 are filled, the frame rows are not.
        EXPECT_EQ(image.pixel(c.start1 > 2 ? 2 : 101, 2) & 0xFFFFFF, c.start1 > 2 ? kRed : kBlue);
        EXPECT_EQ(image.pixel(50, 10) & 0xFFFFFF, line[50]);
        EXPECT_NE(image.pixel(50, 11) & 0xFFFFFF, line[50]);
        EXPECT_NE(line[102], line[101]);
    }
}

TEST(TriWeight, ABarOfThreePixelsShowsOnlyItsFrame) {
    TestSupport::widgetApplication();
    TriWeight w;
    w.resize(3, 12);
    const QRgb light = w.palette().brush(QPalette::Light).color().rgb() & 0xFFFFFF;
    const QImage image = grabbed(colouredBar(w, 1.0f, 1.0f, 1.0f));
    for (int y = 1; y < 12; ++y) {
        EXPECT_EQ(image.pixel(0, y) & 0xFFFFFF, kGray) << y;
        EXPECT_EQ(image.pixel(1, y) & 0xFFFFFF, light) << y;
        EXPECT_EQ(image.pixel(2, y) & 0xFFFFFF, light) << y;
    }
}

TEST(TriWeight, OnlyAChangedValueAnnouncesAndRepaints) {
    TestSupport::widgetApplication();
    TriWeight w;
    w.resize(60, 20);
    PaintCounter counter;
    w.installEventFilter(&counter);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    QSignalSpy changed(&w, &TriWeight::changed);

    w.setColor(1, QColor(Qt::yellow));
    w.setWeight(1, 0.75f);
    EXPECT_EQ(changed.count(), 2);
    int before = counter.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 2000));

    before = counter.paints;
    changed.clear();
    w.setColor(1, QColor(Qt::yellow));
    w.setWeight(1, 0.75f);
    w.setWeight(0, 0.0f);
    w.setColor(2, QColor());
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(counter.paints, before);
}

} // namespace
