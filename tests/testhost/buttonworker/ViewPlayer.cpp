#include "ViewPlayer.h"

#include "InputPlayer.h"

#include "plugin/PluginUI.h"
#include "plugin/filters/FastVexlor.h"
#include "plugin/filters/Shadow.h"
#include "scenegraph/SceneGraph.h"
#include "ui/widgets/ColorBasket.h"
#include "view/panels/SplitPanel.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/DecoShapes.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/VirtualImage.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ViewScript {

namespace {

using Zelvo::DataView::ImageWindow;
using Zelvo::GPU::FastViewport;

ImageWindow& imageWindowOf(PluginUI& ui, Fail fail) {
    auto* window = ui.findChild<ImageWindow*>(QStringLiteral("mainView"));
    if (!window || !window->GetGPUWidget()) fail("no image window in the window");
    return *window;
}

// The viewport that draws the split line; null when the window has none.
FastViewport* splitLineOf(ImageWindow& window) {
    Zelvo::DataView::MultiViewport* multi = window.GetMultiViewport();
    return multi ? multi->GetSplitLineViewport() : nullptr;
}

// Whether the viewport owes nothing but the next step of its moving
// stripes: no redraw or other repaint pending and, for an image viewport, a
// base image shown with every tile uploaded in the last frame.
bool viewportSettled(FastViewport& viewport, bool showsImage) {
    if (viewport.FullRedrawPending()) return false;
    if (viewport.TimerRunning() && !viewport.OwesOnlyAnimation()) return false;
    if (!showsImage) return true;
    if (viewport.GetBaseImageSize().isEmpty()) return false;
    for (Zelvo::GPU::DrawItemWO* item : viewport.Items())
        if (auto* image = dynamic_cast<Zelvo::GPU::VirtualImage*>(item))
            if (image->IsVisible() && image->PendingUploads() != 0) return false;
    return true;
}

// Whether a shown viewport of the window draws moving stripes (a preview
// frame, a zoom band), which keep frames coming however still the view is.
bool windowAnimates(ImageWindow& window) {
    for (int i = 0; i < 2; ++i) {
        FastViewport* viewport = window.GetViewport(i);
        if (viewport && viewport->IsVisible() && viewport->OwesOnlyAnimation()) return true;
    }
    return false;
}

bool windowSettled(ImageWindow& window) {
    if (window.IsDeferredPending()) return false;
    for (int i = 0; i < 2; ++i) {
        FastViewport* viewport = window.GetViewport(i);
        if (viewport && viewport->IsVisible() && !viewportSettled(*viewport, true)) return false;
    }
    FastViewport* line = splitLineOf(window);
    return !line || !line->IsVisible() || viewportSettled(*line, false);
}

QByteArray rectLine(const char* what, const Zelvo::Detail::RectT<int>& r, const QPoint& offset) {
    return QByteArray(what) + ' ' + QByteArray::number(r.left + offset.x()) + ' ' +
           QByteArray::number(r.top + offset.y()) + ' ' + QByteArray::number(r.right + offset.x()) + ' ' +
           QByteArray::number(r.bottom + offset.y()) + '\n';
}

// The shown preview rectangle's outline of mode 2 or 3, "preview L T R B":
// the pixels its line runs through, right and bottom inclusive, in grab
// pixels.
void writePreviewFrame(PluginUI& ui, QFile& file, const QPoint& offset) {
    Zelvo::DataView::PreviewRectTool* tool = nullptr;
    if (ui.currentMode() == 2 && ui.prepressFilter()) tool = &ui.prepressFilter()->previewTool();
    if (ui.currentMode() == 3 && ui.toneFilter()) tool = &ui.toneFilter()->previewTool();
    FastViewport* viewport = tool ? tool->GetToolViewport() : nullptr;
    if (!viewport || !viewport->IsVisible() || !tool->FrameDecoration().IsVisible()) return;
    const Zelvo::GPU::cDecoShape* outline =
        tool->FrameDecoration().FindShape(Zelvo::DataView::PreviewRectTool::kOutlineShape);
    if (!outline || !outline->IsVisible() || outline->Vertices().size() < 8) return;
    const std::vector<float>& v = outline->Vertices();
    float l = v[0], t = v[1], r = v[0], b = v[1];
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        l = std::min(l, v[i]);
        r = std::max(r, v[i]);
        t = std::min(t, v[i + 1]);
        b = std::max(b, v[i + 1]);
    }
    const QPoint at = offset + QPoint(viewport->GetViewportRect().left, viewport->GetViewportRect().top);
    file.write(rectLine("preview", Zelvo::Detail::RectT<int>(int(l), int(t), int(r), int(b)), at));
}

void writeGeometry(PluginUI& ui, ImageWindow& window, const std::string& path, Fail fail) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) fail("cannot write " + QByteArray::fromStdString(path));
    // Viewport rectangles are in GPU widget pixels; the grab shows the
    // window's client area.
    const QPoint offset = window.GetGPUWidget()->mapTo(&ui, QPoint(0, 0));
    const char* names[2] = {"master", "slave"};
    for (int i = 0; i < 2; ++i) {
        FastViewport* viewport = window.GetViewport(i);
        if (viewport && viewport->IsVisible()) file.write(rectLine(names[i], viewport->GetViewportRect(), offset));
    }
    FastViewport* line = splitLineOf(window);
    if (line && line->IsVisible()) file.write(rectLine("line", line->GetViewportRect(), offset));
    file.write(NavScript::geometryLine(ui));
    writePreviewFrame(ui, file, offset);
}

// The visible colour basket of that name.
Zelvo::GUI::ColorBasket* basketOf(PluginUI& ui, const std::string& name, Fail fail) {
    for (auto* basket : ui.findChildren<Zelvo::GUI::ColorBasket*>(QString::fromStdString(name)))
        if (basket->isVisible()) return basket;
    fail("no visible colour basket " + QByteArray::fromStdString(name));
    return nullptr;
}

// Presses on the colour's marker and, once the drag runs, moves over the
// other basket and lets go there, through the window's native window as
// the window system gives it. Escape ends a drag the release did not.
void dragColour(PluginUI& ui, const Command& c, Fail fail) {
    Zelvo::GUI::ColorBasket* from = basketOf(ui, c.name, fail);
    Zelvo::GUI::ColorBasket* to = basketOf(ui, c.to, fail);
    const int k = from->indexOf(c.first);
    if (k < 0) fail("line " + QByteArray::number(c.line) + ": " + QByteArray::fromStdString(c.name) +
                    " holds no colour " + QByteArray::number(c.first));
    if (to->indexOf(c.first) >= 0) fail("line " + QByteArray::number(c.line) + ": " + QByteArray::fromStdString(c.to) +
                                        " holds colour " + QByteArray::number(c.first) + " already");
    QWindow* handle = ui.windowHandle();
    const int d = from->markerSize();
    const QPoint start = from->mapTo(&ui, from->markerPos(k) + QPoint(d / 2, d / 2));
    const QPoint end = to->mapTo(&ui, to->rect().center());
    QTimer drop, cancel;
    drop.setSingleShot(true);
    cancel.setSingleShot(true);
    QObject::connect(&drop, &QTimer::timeout, [handle, start, end] {
        QTest::mouseMove(handle, (start + end) / 2);
        QTest::mouseMove(handle, end);
        QTest::mouseMove(handle, end + QPoint(1, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end + QPoint(1, 0));
    });
    QObject::connect(&cancel, &QTimer::timeout, [handle] { QTest::keyClick(handle, Qt::Key_Escape); });
    drop.start(20);
    cancel.start(4000);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QCoreApplication::processEvents();
    if (to->indexOf(c.first) < 0 || from->indexOf(c.first) >= 0)
        fail("line " + QByteArray::number(c.line) + ": the drag did not move colour " + QByteArray::number(c.first) +
             " to " + QByteArray::fromStdString(c.to));
}

QByteArray lineText(const Command& c) { return "line " + QByteArray::number(c.line) + ": "; }

void clickWithMouse(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QCoreApplication::processEvents();
}

void clickButton(PluginUI& ui, const Command& c, Fail fail) {
    QAbstractButton* button = nullptr;
    for (QAbstractButton* candidate : ui.findChildren<QAbstractButton*>(QString::fromStdString(c.name)))
        if (candidate->isVisible()) button = candidate;
    if (!button) fail(lineText(c) + "no visible button " + QByteArray::fromStdString(c.name));
    if (!button->isEnabled()) fail(lineText(c) + "the button " + QByteArray::fromStdString(c.name) + " is disabled");
    clickWithMouse(button);
    if (!ui.waitForIdle()) fail(lineText(c) + "the window stays busy after " + QByteArray::fromStdString(c.name));
}

// The split control's button, through its mode menu for the modes; the
// window must show the mode (or the swap) it stands for afterwards.
void useSplitControl(PluginUI& ui, ImageWindow& window, const Command& c, Fail fail) {
    using Zelvo::GUI::SplitPanel;
    auto* panel = ui.findChild<SplitPanel*>();
    if (!panel || !panel->button(SplitPanel::kSwap)) fail(lineText(c) + "the window has no split control");
    if (c.first == 9) {
        const bool swapped = window.IsSplitSwapped();
        clickWithMouse(panel->button(SplitPanel::kSwap));
        if (window.IsSplitSwapped() == swapped) fail(lineText(c) + "the split control's swap changed nothing");
        return;
    }
    struct Mode {
        SplitPanel::Button button;
        int mode, direction;
    };
    static const Mode kModes[] = {{SplitPanel::kTabs, 1, -1},
                                  {SplitPanel::kVert1, 2, 0},
                                  {SplitPanel::kVert2, 3, 0},
                                  {SplitPanel::kHor1, 2, 1},
                                  {SplitPanel::kHor2, 3, 1}};
    const Mode& wanted = kModes[c.first];
    // A click on the menu's button a moment after an earlier popup of the
    // window went can see the new menu shut again at once, under load one
    // time in ten or so (the click itself arrives, and it is reported twice);
    // a user's next click comes later than that. The player waits as long.
    QTest::qWait(100);
    clickWithMouse(panel->button(SplitPanel::kModeMenuButton));
    QMenu* menu = panel->modeMenu();
    if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        fail(lineText(c) + "the split control's mode menu does not open");
    QToolButton* button = panel->button(wanted.button);
    if (!button || !button->isVisible()) fail(lineText(c) + "the mode menu shows no such mode");
    clickWithMouse(button);
    if (menu->isVisible()) menu->close();
    if (window.GetSplitMode() != wanted.mode ||
        (wanted.direction >= 0 && window.GetSplitDirection() != wanted.direction))
        fail(lineText(c) + "the split control's mode did not reach the view");
}

void playOne(PluginUI& ui, ImageWindow& window, const Command& c, const char* grabPath, Fail fail) {
    switch (c.kind) {
    case Kind::Split: window.SetSplitMode(c.first, c.second); break;
    case Kind::Swap: window.SetSplitSwapped(c.first != 0); break;
    case Kind::Tab: window.SetSplitTabbedIndex(c.first, true); break;
    case Kind::Divider: {
        Zelvo::DataView::ImageWindowLayout* layout = window.GetLayout();
        if (!layout) fail("the image window has no layout");
        layout->SetDividerPosition(c.x);
        break;
    }
    case Kind::Zoom: window.SetImageZoom(c.x); break;
    case Kind::Pivot: window.SetImagePivot(Zelvo::DPoint(c.x, c.y)); break;
    case Kind::Basket: dragColour(ui, c, fail); break;
    case Kind::Click: clickButton(ui, c, fail); break;
    case Kind::SplitControl: useSplitControl(ui, window, c, fail); break;
    case Kind::Nav: {
        std::string error;
        if (!NavScript::play(ui, c.nav, error)) fail("line " + QByteArray::number(c.line) + ": " + QByteArray::fromStdString(error));
        break;
    }
    case Kind::Grab: {
        if (!grabPath || !*grabPath) fail("a view script grab without VEXLOR_TEST_GRAB");
        grabWindow(ui, grabFile(grabPath, c.name), fail);
        writeGeometry(ui, window, geometryFile(grabPath, c.name), fail);
        InputScript::writeWidgetRect(ui, window, geometryFile(grabPath, c.name + "-gpu"));
        break;
    }
    case Kind::Input: {
        std::string error;
        if (!InputScript::player().play(ui, window, c.input, error))
            fail("line " + QByteArray::number(c.line) + ": " + QByteArray::fromStdString(error));
        break;
    }
    }
}

} // namespace

void settle(PluginUI& ui, Fail fail) {
    ImageWindow& window = imageWindowOf(ui, fail);
    Zelvo::GPU::GPUWidget* widget = window.GetGPUWidget();
    // The filter's result first, then what the scene graph still owes the
    // view.
    if (!ui.waitForIdle()) fail("the window stays busy before the view settles");
    ui.workSpace().sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(widget, &Zelvo::GPU::GPUWidget::TestPaintGPU, [&frames](bool, int*, int*) { ++frames; });
    widget->RequestUpdate();
    // Settled after a frame, and still so after the next round of events
    // without another frame; while stripes move, still so after the next
    // frame (which then drew nothing but their step).
    int settledAt = -1;
    bool settled = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (frames == 0 || !widget->HasContext() || !ui.isIdle() || !windowSettled(window)) {
            settledAt = -1;
            continue;
        }
        if (settledAt == frames || (settledAt >= 0 && settledAt < frames && windowAnimates(window))) {
            settled = true;
            break;
        }
        settledAt = frames;
    }
    QObject::disconnect(counting);
    if (!settled) fail("the image view did not settle");
}

void grabWindow(PluginUI& ui, const std::string& path, Fail fail) {
    settle(ui, fail);
    const QPixmap shot = ui.windowHandle()->screen()->grabWindow(ui.winId());
    if (!shot.save(QString::fromStdString(path), "PNG")) fail("cannot write the grab " + QByteArray::fromStdString(path));
}

void play(PluginUI& ui, const std::vector<Command>& commands, const char* grabPath, Fail fail) {
    ImageWindow& window = imageWindowOf(ui, fail);
    for (const Command& c : commands) {
        // During a drag the view may animate (the zoom tool's band): the
        // next input line follows at once.
        if (c.kind != Kind::Input || !InputScript::player().HoldsButtons()) settle(ui, fail);
        playOne(ui, window, c, grabPath, fail);
    }
}

} // namespace ViewScript
