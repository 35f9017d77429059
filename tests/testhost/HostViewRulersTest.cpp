// vexlor-host --show with the test worker's view script: the zoom tool's
// band on the product's image window pulled onto the image's left edge by
// the rulers' snap search. Dragged to 3 pixels from the edge, the band's
// release fits a view that starts at image column 0, not 3. Apply still
// writes the headless result.
//
// During the drag, before the release, the grab shows the snap mark: a
// magenta line along that edge.
//
// Mode 1 previews this picture on its half-size level: the view shows a
// 1000 x 750 image, the coded picture reduced 2:1 on the Before tab.

#include "HostViewKit.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;
using namespace Zelvo::VexlorHost::Test::ViewKit;

namespace {

// The shown image's x under a grab column, fitted to what the box decodes to.
bool columnMap(const QImage& grab, const Box& box, CodedImage::AxisMap& x) {
    std::vector<CodedImage::AxisSample> xs, ys;
    decodedSamples(grab, box, xs, ys);
    return CodedImage::fitAxis(xs, x);
}

class HostWindowRulers : public HostCodedViewCase {};

TEST_F(HostWindowRulers, TheZoomBandSnapsToTheImageEdgeAndTheFitStartsThere) {
    // Zoom 1, scrolled to the image's left edge (the pivot clamps there);
    // the Before tab shows the same view as the After tab.
    const std::string start = "split 1 0\ntab 1\nzoom 1\npivot 0 375\ngrab start\n";
    ASSERT_TRUE(runScript(start, m_folder.file("first.png")));
    const auto boxes = boxesOf("start");
    const auto widget = boxesOf("start-gpu");
    ASSERT_TRUE(boxes.count("slave") && widget.count("gpu"));
    const Box view = boxes.at("slave"), gpu = widget.at("gpu");
    CodedImage::AxisMap startX;
    ASSERT_TRUE(columnMap(grabOf("start"), view, startX));
    ASSERT_NEAR(startX.scale, 1.0, 0.01) << "zoom 1";
    ASSERT_NEAR(startX.at(view.l), 0.0, 1.0) << "the view starts at the image's left edge";

    // The band from viewport (403, 200) to (3, 300), on the After tab (the
    // master viewport the search works in).
    auto inGpu = [&](int vx, int vy) { return point(view.l - gpu.l + vx, view.t - gpu.t + vy); };
    std::string script = start + "tab 0\ntool zoom\npress " + inGpu(403, 200) + " left\nmove " + inGpu(200, 250) +
                         "\nmove " + inGpu(3, 300) + "\ngrab band\nrelease " + inGpu(3, 300) +
                         " left\ntab 1\ngrab fitted\n";
    ASSERT_TRUE(runScript(script, m_folder.file("shown.png")));

    // The mark in the held band's grab: magenta pixels down the master's
    // column of image x 0, which the view starts with.
    const auto band = boxesOf("band");
    ASSERT_TRUE(band.count("master"));
    const Box master = band.at("master");
    const QImage held = grabOf("band");
    int marked = 0;
    for (int gy = master.t; gy < master.b; ++gy)
        for (int gx = std::max(0, master.l - 1); gx <= master.l + 1; ++gx)
            if ((held.pixel(gx, gy) & 0xFFFFFF) == 0xFF00FF) {
                ++marked;
                break;
            }
    EXPECT_GE(marked, 50) << "the magenta snap mark runs along the image's left edge";

    const Box fitted = boxesOf("fitted").at("slave");
    CodedImage::AxisMap fittedX;
    ASSERT_TRUE(columnMap(grabOf("fitted"), fitted, fittedX));
    // The band is wide and low: its width fills the view.
    EXPECT_NEAR(fittedX.at(fitted.r) - fittedX.at(fitted.l), 403.0, 2.0) << "the band from column 0 to 403 fitted";
    EXPECT_NEAR(fittedX.at(fitted.l), 0.0, 1.0) << "the view starts at image column 0, not 3";

    // Apply writes the headless result, whatever the view did.
    const ProcessResult ran = ViewKit::headless("1", m_in, m_folder.file("headless.png"));
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    EXPECT_EQ(QImage(QString::fromStdString(m_folder.file("shown.png"))),
              QImage(QString::fromStdString(m_folder.file("headless.png"))));
}

} // namespace

#endif
