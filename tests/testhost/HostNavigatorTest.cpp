// vexlor-host --show with the test worker's navigator commands: a click on
// the navigator's thumbnail centres the image window on the image point
// under it, and a zoom typed into the navigator's edit zooms the window, on
// a coded picture whose grabbed pixels tell where they came from. Apply
// writes the headless result.
//
// Mode 1 previews a picture of this size on its half-size level: the view
// shows the coded picture reduced 2:1, the navigator the whole picture.

#include "HostViewKit.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;
using namespace Zelvo::VexlorHost::Test::ViewKit;

namespace {

// The thumbnail point the script clicks.
constexpr int kClickX = 40;
constexpr int kClickY = 40;

struct ViewMap {
    CodedImage::AxisMap x, y;
};

// The map of the Before side from what its pixels decode to (in pixels of
// the half-size level the view shows).
bool beforeMap(const QImage& grab, const Box& box, ViewMap& map) {
    std::vector<CodedImage::AxisSample> xs, ys;
    decodedSamples(grab, box, xs, ys);
    return xs.size() > 200 && CodedImage::fitAxis(xs, map.x) && CodedImage::fitAxis(ys, map.y);
}

class HostWindowNavigator : public HostCodedViewCase {};

TEST_F(HostWindowNavigator, ThumbnailClickCentresTheViewAndTheZoomEditZooms) {
    const ProcessResult applied =
        show("view.txt",
             "split 1 0\ntab 1\nzoom 3\ngrab start\nnavclick " + std::to_string(kClickX) + " " +
                 std::to_string(kClickY) + "\ngrab clicked\nnavedit 200\ngrab zoomed\n",
             "1", m_folder.file("shown.png"));
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    const ProcessResult ran = headless("1", m_in, m_folder.file("headless.png"));
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    EXPECT_EQ(QImage(QString::fromStdString(m_folder.file("shown.png"))),
              QImage(QString::fromStdString(m_folder.file("headless.png"))))
        << "Apply in the window writes the headless result";

    // Before the click: three grab pixels a pixel of the level shown.
    const auto start = boxesOf("start");
    ASSERT_EQ(start.count("slave"), 1u);
    ASSERT_EQ(start.count("navigator"), 1u);
    const Box thumb = start.at("navigator");
    ASSERT_GT(thumb.width(), 2 * kClickX);
    ASSERT_GT(thumb.height(), 2 * kClickY);
    ViewMap before;
    ASSERT_TRUE(beforeMap(grabOf("start"), start.at("slave"), before)) << "the Before side shows the picture";
    EXPECT_NEAR(before.x.scale, 1.0 / 3.0, 0.005);

    // The thumbnail shows the whole picture fitted and centred: the clicked
    // point of it, in pixels of the level the view shows.
    const double z = std::min(double(thumb.width()) / kWidth, double(thumb.height()) / kHeight);
    const double px = ((kClickX - thumb.width() / 2.0) / z + kWidth / 2.0) / kFactor;
    const double py = ((kClickY - thumb.height() / 2.0) / z + kHeight / 2.0) / kFactor;
    const double slack = 2.0 / z / kFactor + 1.0;

    const auto clicked = boxesOf("clicked");
    ASSERT_EQ(clicked.count("slave"), 1u);
    const Box view = clicked.at("slave");
    ViewMap map;
    ASSERT_TRUE(beforeMap(grabOf("clicked"), view, map));
    const double s = map.x.scale;
    EXPECT_NEAR(map.x.at(view.cx()), centreOf(px, kShown.width(), view.width(), s), slack);
    EXPECT_NEAR(map.y.at(view.cy()), centreOf(py, kShown.height(), view.height(), s), slack);
    EXPECT_NEAR(s, before.x.scale, 0.01 * s) << "a click keeps the zoom";

    // 200 %: the decoded x steps every second grab pixel.
    const auto zoomed = boxesOf("zoomed");
    ASSERT_EQ(zoomed.count("slave"), 1u);
    ViewMap zoom;
    ASSERT_TRUE(beforeMap(grabOf("zoomed"), zoomed.at("slave"), zoom));
    EXPECT_NEAR(zoom.x.scale, 0.5, 0.005);
    EXPECT_NEAR(zoom.y.scale, 0.5, 0.005);
}

// The bounding box of the pure white pixels inside the box: the preview
// rectangle's dashed outline in the navigator (nothing else there is white:
// the coded picture's blue never reaches 255).
bool whiteBox(const QImage& grab, const Box& box, Box& out) {
    bool found = false;
    for (int y = box.t; y < box.b; ++y)
        for (int x = box.l; x < box.r; ++x) {
            if ((grab.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                continue;
            if (!found)
                out = Box{x, y, x + 1, y + 1};
            out.l = std::min(out.l, x);
            out.t = std::min(out.t, y);
            out.r = std::max(out.r, x + 1);
            out.b = std::max(out.b, y + 1);
            found = true;
        }
    return found;
}

TEST_F(HostWindowNavigator, APreviewDragMovesTheNavigatorsOutline) {
    auto run = [&](const std::string& text, const char* button) {
        return show("view.txt", text, "2", m_folder.file("shown.png"), button);
    };
    // Where the Before side lies: the preview rectangle starts in the middle
    // of the picture, which a view at zoom 1 shows in its middle.
    const std::string setUp = "split 1 0\ntab 1\ntool preview\nzoom 1\npivot 1000 750\n";
    const ProcessResult probed = run(setUp + "grab probe\n", "cancel");
    ASSERT_EQ(probed.exitCode(), 7) << "closed without Apply: " << failureText(probed);
    const auto probe = boxesOf("probe");
    ASSERT_EQ(probe.count("slave"), 1u);
    ASSERT_EQ(probe.count("navigator"), 1u);
    // In the tabbed view the Before side is the GPU widget's top-left part.
    const int x = probe.at("slave").width() / 2, y = probe.at("slave").height() / 2;
    auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
    const ProcessResult applied = run(setUp + "grab before\npress " + at(x, y) + " left\nmove " + at(x + 50, y + 25) +
                                          "\nmove " + at(x + 100, y + 50) + "\nrelease " + at(x + 100, y + 50) +
                                          " left\ngrab after\n",
                                      "apply");
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    const Box thumb = boxesOf("before").at("navigator");
    Box outline, moved;
    ASSERT_TRUE(whiteBox(grabOf("before"), thumb, outline)) << "the navigator shows the preview's outline";
    ASSERT_TRUE(whiteBox(grabOf("after"), boxesOf("after").at("navigator"), moved));
    const double z = std::min(double(thumb.width()) / kWidth, double(thumb.height()) / kHeight);
    EXPECT_NEAR(moved.l - outline.l, 100 * z, 1.0);
    EXPECT_NEAR(moved.t - outline.t, 50 * z, 1.0);

    const ProcessResult ran = headless("2", m_in, m_folder.file("headless.png"));
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    EXPECT_EQ(QImage(QString::fromStdString(m_folder.file("shown.png"))),
              QImage(QString::fromStdString(m_folder.file("headless.png"))))
        << "Apply in the window writes the headless result";
}

} // namespace

#endif
