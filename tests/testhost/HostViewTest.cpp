// vexlor-host --show with the test worker's view script: the image window
// of the product, driven through its split modes, tab, pivot and zoom on a
// coded picture, grabbed after each step. The Before side decodes to the
// image points the view's geometry puts there, the After side shows the
// processed picture, and Apply writes the headless result.
//
// Mode 1 previews a picture of this size on its half-size level: the view
// shows a 1000 x 750 image, the Before side the coded picture reduced 2:1 as
// the filter reduces it, the After side the mode's result of that reduced
// picture.

#include "HostViewKit.h"

#include "pixel/DataChannel.h"
#include "pixel/Rescale.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;
using namespace Zelvo::VexlorHost::Test::ViewKit;

namespace {

// The picture reduced 2:1 channel by channel, as mode 1 reduces its preview
// levels (one sample of each 2 x 2 block).
QImage reduced(const QImage& picture) {
    namespace DS = Zelvo::DataStorage;
    const int w = picture.width(), h = picture.height();
    const int rw = (w + 1) / 2, rh = (h + 1) / 2;
    QImage out(rw, rh, QImage::Format_RGB888);
    for (int c = 0; c < 3; ++c) {
        std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bytes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = picture.constScanLine(y)[3 * x + c];
        DS::DataChannel from(w, h, DS::kTypeU8);
        DS::setData(from, Zelvo::IRect(0, 0, w, h), bytes.data(), std::uint32_t(w));
        DS::DataChannel to(rw, rh, DS::kTypeU8);
        if (!DS::rescaleMethod1(to, from, Zelvo::IRect(0, 0, rw, rh), Zelvo::IRect(0, 0, w, h), nullptr)) return {};
        std::vector<unsigned char> half(std::size_t(rw) * std::size_t(rh));
        DS::getData(to, Zelvo::IRect(0, 0, rw, rh), half.data(), std::uint32_t(rw));
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) out.scanLine(y)[3 * x + c] = half[std::size_t(y) * std::size_t(rw) + std::size_t(x)];
    }
    return out;
}

std::string namesOf(const std::map<std::string, Box>& boxes) {
    std::string names;
    for (const auto& entry : boxes) names += (names.empty() ? "" : " ") + entry.first;
    return names;
}

struct ViewMap {
    CodedImage::AxisMap x, y;
    // The map of the same part of the picture shown in a box moved by (dx, dy).
    ViewMap movedBy(double dx, double dy) const {
        ViewMap m = *this;
        m.x.origin -= m.x.scale * dx;
        m.y.origin -= m.y.scale * dy;
        return m;
    }
};

// Captions sit in the outer bottom corners of the viewports in the split
// modes; samples there are left out. A caption is a 35 px line in a glow
// border of 2 px each side, 2 px above the viewport's bottom: its glow
// reaches 41 rows up, the zone has a row to spare.
constexpr int kCaptionRows = 42;

bool inCaption(const Box& box, int gx, int gy, bool captions) {
    return captions && gy >= box.b - kCaptionRows && (gx < box.l + 160 || gx >= box.r - 160);
}

// Samples of the Before side: the map fitted to what its pixels decode to,
// and every sampled pixel that the map puts on the picture (away from the
// places where two codes may mix) decoded within 1 image pixel of where the
// map puts it (within one grab pixel where that is more).
ViewMap checkBefore(const QImage& grab, const Box& box, bool captions, const char* step) {
    std::vector<CodedImage::AxisSample> xs, ys;
    decodedSamples(grab, box, xs, ys, [&](int gx, int gy) { return inCaption(box, gx, gy, captions); });
    ViewMap map;
    EXPECT_TRUE(CodedImage::fitAxis(xs, map.x) && CodedImage::fitAxis(ys, map.y))
        << step << ": the Before side shows no coded picture (" << xs.size() << " pixels decode)";
    // A reduced view mixes neighbours over about two of its pixels, and one
    // grab pixel stands for more than one image pixel.
    const double margin = 1.5 + 2 * std::max(map.x.scale, map.y.scale);
    const double tolerance = std::max(1.0, std::max(map.x.scale, map.y.scale));
    int checked = 0, wrong = 0;
    std::string first;
    for (int gy = box.t + 1; gy < box.b - 1; gy += kStep)
        for (int gx = box.l + 1; gx < box.r - 1; gx += kStep) {
            const double u = map.x.at(gx + 0.5), v = map.y.at(gy + 0.5);
            if (inCaption(box, gx, gy, captions) || u < margin || v < margin || u > kShown.width() - margin ||
                v > kShown.height() - margin || CodedImage::nearBlockEdge(u, kFactor, margin) ||
                CodedImage::nearBlockEdge(v, kFactor, margin))
                continue;
            ++checked;
            QPoint at;
            const bool decoded = CodedImage::decode(grab.pixel(gx, gy), QSize(kWidth, kHeight), at);
            if (decoded && std::abs(at.x() / kFactor + 0.5 - u) <= tolerance &&
                std::abs(at.y() / kFactor + 0.5 - v) <= tolerance)
                continue;
            if (wrong++ == 0)
                first = "(" + std::to_string(gx) + ", " + std::to_string(gy) + ") shows " +
                        QColor(grab.pixel(gx, gy)).name().toStdString() + " where (" + std::to_string(u) + ", " +
                        std::to_string(v) + ") lies";
        }
    EXPECT_GT(checked, 200) << step << ": too little of the picture in the Before side";
    EXPECT_EQ(wrong, 0) << step << ": " << wrong << " of " << checked << " Before pixels off, first " << first;
    return map;
}

// Whether the colour is the picture's within 1 image pixel of (u, v).
bool showsNear(const QImage& picture, double u, double v, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = int(std::floor(u)) + dx, y = int(std::floor(v)) + dy;
            if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
                (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    return false;
}

// Samples of the After side through the map of the part it shows: each
// shows the processed picture within 1 image pixel of its place; and the
// side shows the processed picture, not the unprocessed one.
void checkAfter(const QImage& grab, const Box& box, const ViewMap& map, const QImage& result, const QImage& input,
                const char* step) {
    int checked = 0, wrong = 0, unlikeInput = 0;
    std::string first;
    for (int gy = box.t + 1; gy < box.b - 1; gy += kStep)
        for (int gx = box.l + 1; gx < box.r - 1; gx += kStep) {
            const double u = map.x.at(gx + 0.5), v = map.y.at(gy + 0.5);
            if (inCaption(box, gx, gy, true) || u < 1 || v < 1 || u > kShown.width() - 1 || v > kShown.height() - 1)
                continue;
            ++checked;
            const QRgb shown = grab.pixel(gx, gy);
            unlikeInput += !showsNear(input, u, v, shown);
            if (showsNear(result, u, v, shown)) continue;
            if (wrong++ == 0)
                first = "(" + std::to_string(gx) + ", " + std::to_string(gy) + ") shows " +
                        QColor(shown).name().toStdString() + ", the result at (" + std::to_string(u) + ", " +
                        std::to_string(v) + ") is " +
                        QColor(result.pixel(int(u), int(v))).name().toStdString();
        }
    EXPECT_GT(checked, 200) << step << ": too little of the picture in the After side";
    EXPECT_EQ(wrong, 0) << step << ": " << wrong << " of " << checked << " After pixels off, first " << first;
    EXPECT_GT(unlikeInput, 0) << step << ": the After side shows the unprocessed picture";
}

class HostWindowView : public HostViewCase {
protected:
    ProcessResult headless(const std::string& in, const std::string& out) const {
        return ViewKit::headless("1", in, out);
    }

    // The coded picture, its half-size level as mode 1 previews it and the
    // mode's result of that level (the After side's picture).
    bool prepare() {
        const QImage picture = CodedImage::make(kWidth, kHeight);
        m_in = m_folder.file("coded.png");
        EXPECT_TRUE(picture.save(QString::fromStdString(m_in)));
        const QImage half = reduced(picture);
        EXPECT_EQ(half.size(), kShown);
        const std::string halfIn = m_folder.file("coded-half.png");
        EXPECT_TRUE(half.save(QString::fromStdString(halfIn)));
        const ProcessResult previewed = headless(halfIn, m_folder.file("half-result.png"));
        EXPECT_EQ(previewed.exitCode(), 0) << failureText(previewed);
        m_result =
            QImage(QString::fromStdString(m_folder.file("half-result.png"))).convertToFormat(QImage::Format_RGB32);
        m_input = half.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(m_result.size(), kShown);
        EXPECT_NE(m_result, m_input) << "the mode changes the picture";
        return !::testing::Test::HasFailure();
    }

    // vexlor-host --show --mode 1 on the coded picture with the test worker
    // playing the script, then Apply.
    bool runScript(const std::string& text) {
        return HostViewCase::runScript(text, m_folder.file("shown.png"));
    }

    // The navigator's box is the navigator cases' (HostNavigatorTest.cpp).
    std::map<std::string, Box> boxesOf(const std::string& name) const {
        auto boxes = HostViewCase::boxesOf(name);
        boxes.erase("navigator");
        return boxes;
    }

    QImage m_result, m_input;
};

TEST_F(HostWindowView, TheScriptedSplitViewsShowThePictureWhereTheGeometrySays) {
    ASSERT_TRUE(prepare());
    ASSERT_TRUE(runScript("split 1 0\ngrab tabbed\n"
                          "tab 1\ngrab before\n"
                          "pivot 1000 750\ngrab pivot\n"
                          "zoom 2\ngrab zoom\n"
                          "split 2 0\ngrab joined\n"
                          "split 3 0\ngrab sidebyside\n"));

    // Apply writes the headless result.
    const ProcessResult ran = headless(m_in, m_folder.file("headless.png"));
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    const QImage written(QString::fromStdString(m_folder.file("shown.png")));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written, QImage(QString::fromStdString(m_folder.file("headless.png"))))
        << "Apply in the window writes the headless result";
    const QImage& result = m_result;
    const QImage& input = m_input;

    // Tabbed: one viewport, no split line.
    const auto tabbed = boxesOf("tabbed");
    ASSERT_EQ(tabbed.size(), 1u) << namesOf(tabbed);
    ASSERT_FALSE(grabOf("tabbed").isNull());

    // The Before tab: the slave alone, at one scale on both axes.
    const auto before = boxesOf("before");
    ASSERT_EQ(namesOf(before), "slave");
    const Box slave = before.at("slave");
    const ViewMap beforeMap = checkBefore(grabOf("before"), slave, false, "before");
    EXPECT_NEAR(beforeMap.x.scale, beforeMap.y.scale, 0.01 * beforeMap.x.scale) << "square pixels";
    const Box tab = tabbed.begin()->second;
    EXPECT_TRUE(tab.l == slave.l && tab.t == slave.t && tab.r == slave.r && tab.b == slave.b)
        << "both tabs show in one place";
    if (tabbed.count("slave")) {
        const ViewMap tabbedMap = checkBefore(grabOf("tabbed"), tabbed.at("slave"), false, "tabbed");
        EXPECT_NEAR(tabbedMap.x.at(slave.cx()), beforeMap.x.at(slave.cx()), 1.0) << "the tab keeps the view";
        EXPECT_NEAR(tabbedMap.y.at(slave.cy()), beforeMap.y.at(slave.cy()), 1.0) << "the tab keeps the view";
    }

    // The pivot at the picture's corner: the view keeps its zoom and shows
    // as far as the picture goes.
    const auto pivot = boxesOf("pivot");
    ASSERT_EQ(namesOf(pivot), "slave");
    const Box pivoted = pivot.at("slave");
    const ViewMap pivotMap = checkBefore(grabOf("pivot"), pivoted, false, "pivot");
    const double s = beforeMap.x.scale;
    EXPECT_NEAR(pivotMap.x.scale, s, 0.01 * s);
    // The view pans by whole grab pixels.
    const double near = std::max(1.0, s);
    EXPECT_NEAR(pivotMap.x.at(pivoted.cx()), centreOf(1000, kShown.width(), pivoted.width(), s), near);
    EXPECT_NEAR(pivotMap.y.at(pivoted.cy()), centreOf(750, kShown.height(), pivoted.height(), s), near);
    const double cx = pivotMap.x.at(pivoted.cx()), cy = pivotMap.y.at(pivoted.cy());

    // Zoom 2 about the point at the centre: two grab pixels per image pixel
    // of the half-size level.
    const auto zoom = boxesOf("zoom");
    ASSERT_EQ(namesOf(zoom), "slave");
    const Box zoomed = zoom.at("slave");
    const ViewMap zoomMap = checkBefore(grabOf("zoom"), zoomed, false, "zoom");
    EXPECT_NEAR(zoomMap.x.scale, 0.5, 0.005);
    EXPECT_NEAR(zoomMap.y.scale, 0.5, 0.005);
    EXPECT_NEAR(zoomMap.x.at(zoomed.cx()), centreOf(cx, kShown.width(), zoomed.width(), 0.5), 1.0);
    EXPECT_NEAR(zoomMap.y.at(zoomed.cy()), centreOf(cy, kShown.height(), zoomed.height(), 0.5), 1.0);

    // Joined: Before on the left, the 3-pixel line, After on the right; the
    // picture runs on from one into the other under the line.
    for (const char* name : {"joined", "sidebyside"}) {
        SCOPED_TRACE(name);
        const bool joined = std::string(name) == "joined";
        const auto boxes = boxesOf(name);
        ASSERT_EQ(namesOf(boxes), "line master slave");
        const Box left = boxes.at("slave"), line = boxes.at("line"), right = boxes.at("master");
        EXPECT_EQ(line.l, left.r);
        EXPECT_EQ(line.width(), 3);
        EXPECT_EQ(right.l, line.r);
        EXPECT_EQ(left.t, right.t);
        EXPECT_EQ(left.b, right.b);
        EXPECT_EQ(line.t, left.t);
        EXPECT_EQ(line.b, left.b);
        if (!joined) {
            EXPECT_LE(std::abs(left.width() - right.width()), 1) << "side by side halves the area";
        }
        const QImage grab = grabOf(name);
        const ViewMap map = checkBefore(grab, left, true, name);
        EXPECT_NEAR(map.x.scale, 0.5, 0.005);
        EXPECT_NEAR(map.y.scale, 0.5, 0.005);
        // Side by side both show the same part of the picture.
        const ViewMap afterMap = joined ? map : map.movedBy(right.cx() - left.cx(), right.cy() - left.cy());
        checkAfter(grab, right, afterMap, result, input, name);
    }
}


// Joined and swapped, with the split line moved: After on the left up to
// the line at 30 % of the area, Before on the right; the picture still runs
// on from one side into the other.
TEST_F(HostWindowView, TheSwappedJoinedViewKeepsThePictureAtTheMovedDivider) {
    ASSERT_TRUE(prepare());
    ASSERT_TRUE(runScript("split 2 0\nzoom 2\nswap 1\ndivider 0.3\ngrab moved\n"));
    const auto boxes = boxesOf("moved");
    ASSERT_EQ(namesOf(boxes), "line master slave");
    const Box left = boxes.at("master"), line = boxes.at("line"), right = boxes.at("slave");
    EXPECT_EQ(line.l, left.r);
    EXPECT_EQ(line.width(), 3);
    EXPECT_EQ(right.l, line.r);
    EXPECT_EQ(left.width(), std::lround(0.3 * (left.width() + right.width()))) << "the line at 30 %";
    const QImage grab = grabOf("moved");
    const ViewMap map = checkBefore(grab, right, true, "moved");
    EXPECT_NEAR(map.x.scale, 0.5, 0.005);
    checkAfter(grab, left, map, m_result, m_input, "moved");
}

// A bad line of the script ends the run before anything is written, with
// the worker's message naming the file and the line.
TEST_F(HostWindowView, ABadScriptLineEndsTheRunNamingIt) {
    m_in = m_folder.file("small.png");
    ASSERT_TRUE(CodedImage::make(40, 30).save(QString::fromStdString(m_in)));
    const std::string script = m_folder.file("view.txt");
    writeFile(script, "split 2 0\nzoom fast\n");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", m_in,
                  m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_VIEW"] = script;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    onRealDisplay(shown);
    const ProcessResult failed = runProcess(shown);
    EXPECT_NE(failed.exitCode(), 0);
    const std::string text = failureText(failed);
    EXPECT_NE(text.find("vexlor-button-worker: VEXLOR_TEST_VIEW " + script +
                        " line 2: zoom needs a number above 0: 'zoom fast'"),
              std::string::npos)
        << text;
    EXPECT_FALSE(nameExistsIn(m_folder, "shown.png"));
    // The logs the host kept for the failure.
    const std::size_t at = failed.err.rfind("logs kept in ");
    if (at != std::string::npos) {
        std::error_code error;
        fs::remove_all(failed.err.substr(at + 13, failed.err.find('\n', at) - at - 13), error);
    }
}

} // namespace

#endif
