// The kit of the product cases that drive vexlor-host --show through the
// test worker's view script on the coded picture: the picture's size and
// the half-size level mode 1 previews it on, the boxes the worker writes
// beside each grab, the run of a script, and a fixture that gives each case
// a display check and user settings of its own.
#pragma once

#include "CodedImage.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

namespace Zelvo {
namespace VexlorHost {
namespace Test {
namespace ViewKit {

// The coded picture; mode 1 previews a picture of this size on its
// half-size level.
constexpr int kWidth = 2000;
constexpr int kHeight = 1500;
constexpr int kFactor = 2;
inline const QSize kShown(kWidth / kFactor, kHeight / kFactor);
// Grab pixels between two samples.
constexpr int kStep = 6;

// A viewport, the split line, the GPU widget or the navigator in grab
// pixels, right and bottom exclusive.
struct Box {
    int l = 0, t = 0, r = 0, b = 0;
    int width() const { return r - l; }
    int height() const { return b - t; }
    double cx() const { return 0.5 * (l + r); }
    double cy() const { return 0.5 * (t + b); }
};

// The worker's geometry file of a grab: name -> box.
inline std::map<std::string, Box> readBoxes(const std::string& path) {
    std::map<std::string, Box> boxes;
    std::istringstream in(readFile(path));
    std::string name;
    Box box;
    while (in >> name >> box.l >> box.t >> box.r >> box.b) boxes[name] = box;
    return boxes;
}

// A point of a script line.
inline std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The image point at the centre of a view of n grab pixels at scale s
// (image pixels per grab pixel) asked to centre on p, on an axis of an image
// of size i: the picture is centred when it fits and never shows beyond its
// edges otherwise.
inline double centreOf(double p, double i, double n, double s) {
    if (i / s <= n) return i / 2;
    return std::min(std::max(p, n * s / 2), i - n * s / 2);
}

// The samples inside the box (its edge rows and columns left out) that
// decode to a point of the coded picture, in pixels of the half-size level
// the view shows; skip(gx, gy) leaves a sample out.
template <class Skip>
void decodedSamples(const QImage& grab, const Box& box, std::vector<CodedImage::AxisSample>& xs,
                    std::vector<CodedImage::AxisSample>& ys, Skip skip) {
    for (int gy = box.t + 1; gy < box.b - 1; gy += kStep)
        for (int gx = box.l + 1; gx < box.r - 1; gx += kStep) {
            QPoint at;
            if (skip(gx, gy) || !CodedImage::decode(grab.pixel(gx, gy), QSize(kWidth, kHeight), at)) continue;
            xs.push_back({gx, at.x() / kFactor});
            ys.push_back({gy, at.y() / kFactor});
        }
}
inline void decodedSamples(const QImage& grab, const Box& box, std::vector<CodedImage::AxisSample>& xs,
                           std::vector<CodedImage::AxisSample>& ys) {
    decodedSamples(grab, box, xs, ys, [](int, int) { return false; });
}

// The headless run of the real worker in the mode.
inline ProcessResult headless(const char* mode, const std::string& in, const std::string& out) {
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", mode, in, out};
    return runProcess(p);
}

// A case with user settings of its own (the window keeps its state there),
// skipped without an X display; its script runs write their grabs and boxes
// into its folder.
class HostViewCase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display";
        m_settings.enter(m_folder.file("config"));
    }
    void TearDown() override { m_settings.leave(); }

    // The coded picture saved as the case's input.
    bool saveCoded() {
        m_in = m_folder.file("coded.png");
        return CodedImage::make(kWidth, kHeight).save(QString::fromStdString(m_in));
    }

    // vexlor-host --show in the mode on the input with the test worker
    // playing the script (written to the named file of the folder), grabbing
    // into grab.png and ending with the button.
    ProcessResult show(const std::string& scriptName, const std::string& text, const char* mode,
                       const std::string& out, const char* button = "apply") const {
        const std::string script = m_folder.file(scriptName);
        writeFile(script, text);
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", mode, m_in, out};
        shown.env["VEXLOR_TEST_VIEW"] = script;
        shown.env["VEXLOR_TEST_GRAB"] = m_folder.file("grab.png");
        shown.env["VEXLOR_TEST_BUTTON"] = button;
        onRealDisplay(shown);
        return runProcess(shown);
    }
    // The same in mode 1 with the script in m_script, expected to end with
    // Apply.
    bool runScript(const std::string& text, const std::string& out) const {
        const ProcessResult applied = show(m_script, text, "1", out);
        EXPECT_EQ(applied.exitCode(), 0) << failureText(applied);
        return applied.exitCode() == 0;
    }

    QImage grabOf(const std::string& name) const {
        return QImage(QString::fromStdString(m_folder.file("grab." + name + ".png")))
            .convertToFormat(QImage::Format_RGB32);
    }
    std::map<std::string, Box> boxesOf(const std::string& name) const {
        return readBoxes(m_folder.file(name + ".txt"));
    }

    TempFolder m_folder;
    std::string m_in;
    std::string m_script = "view.txt";
    OwnUserSettings m_settings;
};

// The same with the coded picture as its input.
class HostCodedViewCase : public HostViewCase {
protected:
    void SetUp() override {
        HostViewCase::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(saveCoded());
    }
};

} // namespace ViewKit
} // namespace Test
} // namespace VexlorHost
} // namespace Zelvo

#endif
