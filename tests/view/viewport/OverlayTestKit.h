#pragma once
// A viewport of 400 x 300 in a shown GPU widget for the overlay tests: frames
// run until nothing is left to do, the widget's back buffer read back, and
// the frame's test and paint phases run by hand.

#include "ViewportPixels.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "support/GPUWidgetReadback.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <memory>
#include <vector>

namespace OverlayTest {

using IRect = Zelvo::Detail::RectT<int>;

class ShownOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_top.resize(420, 320);
        m_gpu = new Zelvo::GPU::GPUWidget(&m_top);
        m_gpu->setGeometry(0, 0, 400, 300);
        QObject::connect(m_gpu, &Zelvo::GPU::GPUWidget::TestPaintGPU, [this](bool, int*, int*) { ++m_frames; });
        m_viewport = std::make_unique<Zelvo::GPU::FastViewport>();
        m_viewport->SetViewportRect(IRect(0, 0, 400, 300));
        m_viewport->AttachGPUWidget(m_gpu);
        m_viewport->show();
    }
    void TearDown() override {
        for (auto& p : m_sources)
            m_viewport->DisconnectDataSource(p.get());
        for (Zelvo::GPU::Decoration* d : std::vector<Zelvo::GPU::Decoration*>(m_viewport->Decorations()))
            m_viewport->DisconnectDecoration(d);
        if (m_gpu->HasContext() && m_gpu->MakeCurrent()) {
            m_viewport->OnCleanupGPU(false);
            m_gpu->DoneCurrent();
        }
        m_viewport.reset();
        delete m_gpu;
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    bool showWindow() {
        m_top.show();
        return QTest::qWaitForWindowExposed(&m_top) && m_gpu->windowHandle() &&
               QTest::qWaitForWindowExposed(m_gpu->windowHandle()) && m_gpu->HasContext();
    }
    Zelvo::DataStorage::DataPyramid* connect(std::unique_ptr<Zelvo::DataStorage::DataPyramid> p, int kind,
                                             const Zelvo::DPoint& offset = Zelvo::DPoint()) {
        m_sources.push_back(std::move(p));
        m_viewport->ConnectDataSource(m_sources.back().get(), offset, kind, Zelvo::GPU::FastViewport::kAfter, nullptr,
                                      1.0f);
        return m_sources.back().get();
    }
    // Connects the decoration for the guard's life (declare it after the
    // decoration: a decoration destroyed while connected ends the process).
    struct Attached {
        Zelvo::GPU::FastViewport* viewport;
        Zelvo::GPU::Decoration* decoration;
        ~Attached() {
            if (viewport->IsConnected(decoration))
                viewport->DisconnectDecoration(decoration);
        }
    };
    Attached attach(Zelvo::GPU::Decoration& decoration) {
        m_viewport->ConnectDecoration(&decoration, Zelvo::GPU::FastViewport::kAfter, nullptr);
        return Attached{m_viewport.get(), &decoration};
    }
    // Frames until the viewport has nothing left to upload (animated items
    // keep asking: then after a few frames).
    bool settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) {
            const int before = m_frames;
            m_gpu->RequestUpdate();
            if (!QTest::qWaitFor([&] { return m_frames > before; }, 3000))
                return false;
            QTest::qWait(20);
            if (!m_viewport->TimerRunning() && m_viewport->FrameRegion().isEmpty() && i > 1)
                return true;
        }
        return true;
    }
    // One frame's phases by hand; the paint only when the test asked for it.
    int testPaint(bool force = false) {
        int paint = 0, flush = 0;
        m_viewport->OnTestPaintGPU(force, &paint, &flush);
        return paint;
    }
    // The frame the widget last drew, read back from its buffer.
    QImage grabbed() { return TestSupport::backBuffer(m_gpu); }

    QWidget m_top;
    Zelvo::GPU::GPUWidget* m_gpu = nullptr;
    std::unique_ptr<Zelvo::GPU::FastViewport> m_viewport;
    std::vector<std::unique_ptr<Zelvo::DataStorage::DataPyramid>> m_sources;
    int m_frames = 0;
};

inline QRgb rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// The bounding rectangle of the pixels that differ between two frames.
inline IRect changedRect(const QImage& a, const QImage& b) {
    IRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y))
                changed = changed.isEmpty() ? IRect(x, y, x + 1, y + 1) : changed.united(IRect(x, y, x + 1, y + 1));
    return changed;
}

// An RGB pyramid of one colour.
inline std::unique_ptr<Zelvo::DataStorage::DataPyramid> flatRgb(int width, int height, QRgb colour) {
    using namespace ViewportTest;
    return pyramidOf(planeOf(formatOf({2, 3, 4}, -1), QSize(width, height),
                             [colour](int, int, unsigned char* p) {
                                 p[0] = std::uint8_t(qRed(colour));
                                 p[1] = std::uint8_t(qGreen(colour));
                                 p[2] = std::uint8_t(qBlue(colour));
                             }),
                     "");
}

} // namespace OverlayTest
