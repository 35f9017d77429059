#pragma once
// A shown image window with an image for the view tool tests: input played
// through QTest on the GPU widget's native window (mouse) and on the widget
// (keys), the way the window system delivers it, the deferred update's
// signal counted, the GPU widget's cursor compared by picture and the drawn
// frame read back.

#include "pixel/DataPyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/window/GPUWidgetPixels.h"
#include "view/window/ViewSettled.h"
#include "view/window/ImageWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The embedded cursors (outside any namespace, as the resource macros need).
inline void toolTestResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(zelvolib);
        return true;
    }();
    (void)done;
}

namespace ToolTest {

using Zelvo::DPoint;
using Zelvo::IRect;

// An RGB image of one colour.
inline std::unique_ptr<Zelvo::DataStorage::DataPyramid> flatImage(int width, int height, QRgb colour) {
    using namespace Zelvo::DataStorage;
    const ChannelId ids[] = {2, 3, 4};
    const PixelFormat format(ids, 3, ChannelType(-1));
    PixelPlane plane(format, QSize(width, height));
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<unsigned char>(qRed(colour));
        pixels[i + 1] = static_cast<unsigned char>(qGreen(colour));
        pixels[i + 2] = static_cast<unsigned char>(qBlue(colour));
    }
    tSetData(plane, plane.rect(), pixels.data(), 0, format);
    return std::make_unique<DataPyramid>(plane);
}

// Whether two cursors show the same picture (or are the same shape).
inline bool sameCursor(const QCursor& a, const QCursor& b) {
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    return a.pixmap().toImage() == b.pixmap().toImage() && a.hotSpot() == b.hotSpot();
}

class ToolWindow {
public:
    // The window without an image when the size is empty.
    explicit ToolWindow(QSize image = QSize(3000, 2000), QSize size = QSize(620, 420)) {
        toolTestResources();
        window = std::make_unique<Zelvo::DataView::ImageWindow>();
        window->resize(size);
        // Away from the corner where other programs' windows open, and on
        // top: the viewport under the pointer is the one the display shows.
        window->move(900, 600);
        // The display's own pointer goes off the window first: one left over
        // it by an earlier program (the display is shared) brings crossing
        // and motion events of the window system, which take the hovered
        // viewport and the cursor from the input the cases play.
        const QPoint away(5, 1100);
        QCursor::setPos(away);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == away; }, 5000));
        window->show();
        window->raise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(gpu()->windowHandle() && QTest::qWaitForWindowExposed(gpu()->windowHandle()));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::widgetAt(gpu()->mapToGlobal(gpu()->rect().center())) == gpu(); }, 3000))
            << "another window covers the GPU widget";
        if (!image.isEmpty()) {
            m_image = flatImage(image.width(), image.height(), kImageColour);
            window->GetMasterViewport()->ConnectDataSource(m_image.get(), DPoint(), 0,
                                                           Zelvo::GPU::FastViewport::kAfter, nullptr, 1.0f);
        }
        settle();
        deferred = std::make_unique<QSignalSpy>(window.get(), &Zelvo::DataView::ImageWindow::DefferedUpdate);
    }
    ~ToolWindow() {
        window->SetTool(nullptr);
        m_tool.reset();
        if (m_image)
            window->GetMasterViewport()->DisconnectDataSource(m_image.get());
        deferred.reset();
        window.reset();
    }

    static constexpr QRgb kImageColour = 0xFF204060u;

    // A tool of the fixture's, installed; it goes after the window let it go.
    template <class Tool>
    Tool& install() {
        auto tool = std::make_unique<Tool>();
        Tool& ref = *tool;
        m_tool = std::move(tool);
        window->SetTool(&ref);
        return ref;
    }

    Zelvo::GPU::GPUWidget* gpu() const { return window->GetGPUWidget(); }
    QWindow* handle() const { return gpu()->windowHandle(); }

    // The zoom, the image's centre in the middle of the view, settled.
    void view(double zoom) {
        window->SetImageZoom(zoom);
        const Zelvo::ISize size = window->GetBaseImageSize();
        window->SetImagePivot(DPoint(size.width() / 2.0, size.height() / 2.0));
        settle();
    }

    // Until no deferred update is pending and no shown viewport owes a
    // frame. The software GL of a loaded machine can take seconds for the
    // updates.
    static constexpr int kSettleTimeoutMs = 20000;
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return WindowTest::viewSettled(*window); }, kSettleTimeoutMs))
            << "the view did not settle";
    }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(handle(), b, m, p);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(handle(), b, m, p);
    }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    // A double click event on its own, as Qt sends it after the second press.
    void doubleClick(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(p), QPointF(gpu()->mapToGlobal(p)), b, b,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(gpu(), &event);
    }
    void keyPress(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyPress(gpu(), k, m); }
    void keyRelease(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyRelease(gpu(), k, m); }

    // The image point under a point of the active viewport.
    DPoint imageAt(QPoint p) const { return window->MapPointToImage(DPoint(p)); }

    // The frame the GPU widget drew last, read back from its buffer.
    QImage grabbed() {
        EXPECT_TRUE(WindowTest::settleFrames(gpu(), {}, 10, 2000)) << "a frame asked for never came";
        return WindowTest::backBuffer(gpu());
    }

    std::unique_ptr<Zelvo::DataView::ImageWindow> window;
    std::unique_ptr<QSignalSpy> deferred;

private:
    std::unique_ptr<Zelvo::DataStorage::DataPyramid> m_image;
    std::unique_ptr<Zelvo::DataView::AbstractTool> m_tool;
};

} // namespace ToolTest
