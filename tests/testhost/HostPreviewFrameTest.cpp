// vexlor-host --show with the test worker: the preview rectangle of modes 2
// and 3 as the X display shows it after the mode was switched in the
// window's mode combo. Its outline is drawn in the stripe pattern's black
// and white only, with stripes of one length all round it, corners
// included, and nothing else touches its edge: the inverting corner marks,
// which turn a yellow picture pure blue, stand clear of it at the small
// zoom of the fitted view.

#include "HostViewKit.h"

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;
using namespace Zelvo::VexlorHost::Test::ViewKit;

namespace {

// The viewport's stripes are this many pixels long (its pattern's default
// period).
constexpr int kStripe = 4;
// A picture in the yellow of a flower: its inverse is pure blue.
const QColor kYellow(230, 200, 40);

struct SwitchCase {
    const char* from;
    const char* to;
};

class HostWindowPreviewFrame : public HostViewCase {
protected:
    // The window opened in one mode, switched to the other by the keyboard
    // in its mode combo, then grabbed as "after" with its boxes.
    bool showSwitched(const SwitchCase& c) {
        m_in = m_folder.file("yellow.png");
        QImage picture(1600, 1200, QImage::Format_RGB888);
        picture.fill(kYellow);
        if (!picture.save(QString::fromStdString(m_in))) return false;
        const std::string script = m_folder.file("view.txt");
        writeFile(script, "grab after\n");
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", c.from, m_in,
                      m_folder.file(std::string("shown-") + c.from + c.to + ".png")};
        shown.env["VEXLOR_TEST_MODE"] = c.to;
        shown.env["VEXLOR_TEST_VIEW"] = script;
        shown.env["VEXLOR_TEST_GRAB"] = m_folder.file("grab.png");
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        EXPECT_EQ(applied.exitCode(), 0) << failureText(applied);
        return applied.exitCode() == 0;
    }
};

// The outline's pixels in order round the rectangle, clockwise from its top
// left corner, each once; the box is inclusive.
std::vector<QPoint> outlinePath(const Box& box) {
    std::vector<QPoint> path;
    for (int x = box.l; x < box.r; ++x) path.emplace_back(x, box.t);
    for (int y = box.t; y < box.b; ++y) path.emplace_back(box.r, y);
    for (int x = box.r; x > box.l; --x) path.emplace_back(x, box.b);
    for (int y = box.b; y > box.t; --y) path.emplace_back(box.l, y);
    return path;
}

// The lengths of the runs of one colour round the closed path; the run
// through the starting point is counted once.
std::vector<int> runsRound(const QImage& grab, const std::vector<QPoint>& path) {
    std::vector<int> runs;
    if (path.empty()) return runs;
    const std::size_t n = path.size();
    auto colour = [&](std::size_t i) { return grab.pixel(path[i % n]) & 0xFFFFFF; };
    std::size_t start = 0;
    while (start < n && colour(start) == colour(start + n - 1)) ++start;
    if (start == n) return {int(n)};
    int run = 0;
    for (std::size_t i = start; i < start + n; ++i) {
        if (i > start && colour(i) != colour(i - 1)) {
            runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    runs.push_back(run);
    return runs;
}

std::string hex(QRgb c) {
    return QColor(c).name().toStdString();
}

} // namespace

TEST_F(HostWindowPreviewFrame, AfterAModeSwitchTheOutlineHoldsOnlyItsStripesEvenRoundTheCorners) {
    for (const SwitchCase& c : {SwitchCase{"2", "3"}, SwitchCase{"3", "2"}}) {
        SCOPED_TRACE(std::string("mode ") + c.from + " to " + c.to);
        ASSERT_TRUE(showSwitched(c));
        const QImage grab = grabOf("after");
        ASSERT_FALSE(grab.isNull());
        const auto boxes = boxesOf("after");
        ASSERT_EQ(boxes.count("preview"), 1u) << "the worker found no shown preview rectangle";
        const Box box = boxes.at("preview");
        ASSERT_GT(box.width(), 8 * kStripe);
        ASSERT_GT(box.height(), 8 * kStripe);
        ASSERT_GE(box.l, 8);
        ASSERT_GE(box.t, 8);
        ASSERT_LT(box.r + 8, grab.width());
        ASSERT_LT(box.b + 8, grab.height());

        // Only the stripes' black and white on the outline.
        const std::vector<QPoint> path = outlinePath(box);
        int foreign = 0;
        for (const QPoint& p : path) {
            const QRgb c = grab.pixel(p) & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF && ++foreign <= 5)
                ADD_FAILURE() << hex(c) << " on the outline at " << p.x() << "," << p.y();
        }
        EXPECT_EQ(foreign, 0);

        // Stripes of one length round it: the pattern is stretched to a
        // whole number of repeats, so a stripe may gain or lose a pixel.
        const std::vector<int> runs = runsRound(grab, path);
        EXPECT_GE(runs.size(), path.size() / (kStripe + 1));
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_TRUE(runs[i] >= kStripe - 1 && runs[i] <= kStripe + 1)
                << "stripe " << i << " of " << runs.size() << " is " << runs[i] << " px long";

        // The ring of pixels just outside the outline shows the picture
        // as the plain view beside it does.
        const QRgb plain = grab.pixel(box.l - 8, (box.t + box.b) / 2) & 0xFFFFFF;
        ASSERT_NE(plain, 0u);
        int touching = 0;
        const Box ring{box.l - 1, box.t - 1, box.r + 1, box.b + 1};
        for (const QPoint& p : outlinePath(ring)) {
            const QRgb c = grab.pixel(p) & 0xFFFFFF;
            if (c != plain && ++touching <= 5)
                ADD_FAILURE() << hex(c) << " beside the outline at " << p.x() << "," << p.y() << ", the view shows "
                              << hex(plain);
        }
        EXPECT_EQ(touching, 0);
    }
}

#endif
