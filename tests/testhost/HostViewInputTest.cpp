// vexlor-host --show with the test worker's input commands: the Before tab
// of the product's image window on the coded picture, zoomed with Alt and
// the wheel around a point, scrolled a notch, dragged with the Space-bar
// hand and zoomed to a band with the zoom tool, grabbed after each step. The
// grabs decode to the image points the input puts there, and Apply still
// writes the headless result.
//
// Mode 1 previews this picture on its half-size level: the view shows a
// 1000 x 750 image, the coded picture reduced 2:1.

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

// Grab pixel to image pixel of the shown (half-size) picture, per axis.
struct ViewMap {
    CodedImage::AxisMap x, y;
    double u(double gx) const { return x.at(gx); }
    double v(double gy) const { return y.at(gy); }
    // The grab pixel whose centre shows image point u (v).
    double gx(double u) const { return (u - x.origin) / x.scale; }
    double gy(double v) const { return (v - y.origin) / y.scale; }
};

// The map the box's pixels decode to.
ViewMap mapOf(const QImage& grab, const Box& box, const char* step) {
    std::vector<CodedImage::AxisSample> xs, ys;
    decodedSamples(grab, box, xs, ys);
    ViewMap map;
    EXPECT_TRUE(CodedImage::fitAxis(xs, map.x) && CodedImage::fitAxis(ys, map.y))
        << step << ": no coded picture (" << xs.size() << " pixels decode)";
    return map;
}

// The shown image point a grab pixel decodes to.
bool decodedAt(const QImage& grab, int gx, int gy, double& u, double& v) {
    QPoint at;
    if (!CodedImage::decode(grab.pixel(gx, gy), QSize(kWidth, kHeight), at))
        return false;
    u = at.x() / double(kFactor);
    v = at.y() / double(kFactor);
    return true;
}

class HostWindowInput : public HostCodedViewCase {
protected:
    HostWindowInput() { m_script = "input.txt"; }
};

TEST_F(HostWindowInput, TheWheelTheHandAndTheZoomBandMoveTheBeforeTabWhereTheyShould) {
    // A first run finds where the Before tab and the GPU widget are.
    const std::string start = "split 1 0\ntab 1\nzoom 1\npivot 500 375\ngrab start\n";
    ASSERT_TRUE(runScript(start, m_folder.file("first.png")));
    const auto boxes = boxesOf("start");
    const auto widget = boxesOf("start-gpu");
    ASSERT_TRUE(boxes.count("slave") && widget.count("gpu"));
    const Box slave = boxes.at("slave"), gpu = widget.at("gpu");
    const ViewMap startMap = mapOf(grabOf("start"), slave, "start");
    ASSERT_NEAR(startMap.x.scale, 1.0, 0.01) << "zoom 1 to start with";

    // GPU widget pixels of grab pixels.
    auto inGpu = [&](double gx, double gy) { return point(int(gx) - gpu.l, int(gy) - gpu.t); };
    const int px = int(slave.cx()) + 37, py = int(slave.cy()) + 23;
    const int cx = int(slave.cx()), cy = int(slave.cy());
    std::string script = start;
    script += "wheel " + inGpu(px, py) + " 120 alt\ngrab alt\n";
    script += "wheel " + inGpu(cx, cy) + " 120\ngrab notch\n";
    script += "key Space press\npress " + inGpu(cx, cy) + " left\nmove " + inGpu(cx - 40, cy + 30) +
              "\nrelease " + inGpu(cx - 40, cy + 30) + " left\nkey Space release\ngrab hand\n";
    ASSERT_TRUE(runScript(script, m_folder.file("shown.png")));

    // Alt and the wheel: zoom 1.25, the point under the pointer stays.
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    ASSERT_TRUE(decodedAt(grabOf("start"), px, py, u0, v0));
    const QImage alt = grabOf("alt");
    const ViewMap altMap = mapOf(alt, boxesOf("alt").at("slave"), "alt");
    EXPECT_NEAR(altMap.x.scale, 1 / 1.25, 0.005);
    EXPECT_NEAR(altMap.y.scale, 1 / 1.25, 0.005);
    ASSERT_TRUE(decodedAt(alt, px, py, u1, v1));
    EXPECT_NEAR(u1, u0, 1.0);
    EXPECT_NEAR(v1, v0, 1.0);

    // A notch up: the centre moves 20 screen pixels up.
    const ViewMap notchMap = mapOf(grabOf("notch"), boxesOf("notch").at("slave"), "notch");
    EXPECT_NEAR(notchMap.u(cx + 0.5), altMap.u(cx + 0.5), 0.5);
    EXPECT_NEAR(notchMap.v(cy + 0.5) - altMap.v(cy + 0.5), -20 / 1.25, 1.0);

    // Space and a drag by (-40, 30): the picture follows the pointer.
    const ViewMap handMap = mapOf(grabOf("hand"), boxesOf("hand").at("slave"), "hand");
    EXPECT_NEAR(handMap.u(cx + 0.5) - notchMap.u(cx + 0.5), 40 / 1.25, 1.0);
    EXPECT_NEAR(handMap.v(cy + 0.5) - notchMap.v(cy + 0.5), -30 / 1.25, 1.0);

    // The zoom tool on the start view: a band from the image point
    // (100, 100) to (400, 300) fits it, on the axis where it fills the view.
    std::string band = start + "tool zoom\npress " + inGpu(startMap.gx(100), startMap.gy(100)) + " left\n" +
                       "move " + inGpu(startMap.gx(250), startMap.gy(200)) + "\nmove " +
                       inGpu(startMap.gx(400), startMap.gy(300)) + "\nrelease " +
                       inGpu(startMap.gx(400), startMap.gy(300)) + " left\ngrab band\n";
    ASSERT_TRUE(runScript(band, m_folder.file("band.png")));
    const Box after = boxesOf("band").at("slave");
    const ViewMap bandMap = mapOf(grabOf("band"), after, "band");
    const double zoom = 1 / bandMap.x.scale;
    const double wide = (after.r - after.l) / 300.0, tall = (after.b - after.t) / 200.0;
    EXPECT_NEAR(zoom, std::min(wide, tall), 0.02) << "the band fills the view on one axis";
    if (wide <= tall) {
        EXPECT_NEAR(bandMap.u(after.l), 100, 1 + 1 / zoom);
        EXPECT_NEAR(bandMap.u(after.r), 400, 1 + 1 / zoom);
    } else {
        EXPECT_NEAR(bandMap.v(after.t), 100, 1 + 1 / zoom);
        EXPECT_NEAR(bandMap.v(after.b), 300, 1 + 1 / zoom);
    }

    // Apply writes the headless result, whatever the view did.
    const ProcessResult ran = ViewKit::headless("1", m_in, m_folder.file("headless.png"));
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    const QImage headless(QString::fromStdString(m_folder.file("headless.png")));
    EXPECT_EQ(QImage(QString::fromStdString(m_folder.file("shown.png"))), headless);
    EXPECT_EQ(QImage(QString::fromStdString(m_folder.file("band.png"))), headless);
}

} // namespace

#endif
